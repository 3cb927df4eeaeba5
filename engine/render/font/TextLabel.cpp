/*
 * Keeps one line of text laid out as quads and lays it out again only when needed. Changes merely
 * set bDirty; draw also sets it when the font cache has reused the label's row, then calls
 * rebuild. That puts right-to-left text into display order, has the font fill the soup, and
 * squeezes a layout that is too wide. The remembered head and its id link the label to the cache
 * between frames.
 */
#include "engine/render/font/TextLabel.h"

#include "engine/core/ArabicShaping.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/QuadSoup.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/font/FontCacheEntry.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"

namespace {

// The language's own number characters, looked up only when a character of
// the right-to-left ranges needs them.
class NumberCharacters {
public:
    bool contains(char32_t c) {
        load();
        return c == decimal || c == thousands || digits.find(c) != VString::npos;
    }

private:
    void load() {
        if (loaded)
            return;
        // Set before the table is looked for, so a missing table is not tried again; contains then
        // finds no number characters.
        loaded = true;
        if (vek == nullptr || vek->textTable == nullptr)
            return;
        TextTable& table = *vek->textTable;
        const VString& d = table.text(TextKey::DECIMALSEPARATOR);
        const VString& g = table.text(TextKey::THOUSANDSEPARATOR);
        // An absent separator becomes 0, which cannot match, because only characters of the
        // right-to-left ranges are asked about.
        decimal = d.empty() ? 0 : d[0];
        thousands = g.empty() ? 0 : g[0];
        digits = table.text(TextKey::NUMERICDIGITS);
    }

    bool loaded = false;
    char32_t decimal = 0;
    char32_t thousands = 0;
    VString digits;
};

// The second range includes the Arabic presentation forms, the joined letter shapes.
bool inRightToLeftRange(char32_t c) { return (c >= 0x591 && c <= 0x7FF) || (c >= 0xFB50 && c <= 0xFEFF); }

// Moves a finished left-to-right run into out: its leading spaces stay before
// it, its trailing spaces after it, and the run itself is reversed so that the
// final reversal of the whole text restores its reading order.
void flushRun(VString& out, VString& run) {
    if (run.empty())
        return;
    std::size_t begin = 0;
    while (begin < run.size() && run[begin] == U' ') {
        out.push_back(U' ');
        ++begin;
    }
    std::size_t end = run.size();
    while (end > begin && run[end - 1] == U' ')
        --end;
    // The run " ab 12 " is written as " 21 ba ". In a run of spaces alone, begin has already
    // reached the end, so nothing is written twice.
    for (std::size_t i = end; i > begin; --i)
        out.push_back(run[i - 1]);
    out.append(run.size() - end, U' ');
    run.clear();
}

} // namespace

TextLabel::TextLabel(float x, float y, float z, FontQuad2* font, VColor colour, std::uint32_t textFlags,
                     const VString& labelText)
    : flags(textFlags), pFont(font), text(labelText) {
    setSkin(new QuadSoup);
    ownsSkin = 1;
    position = Vec3f{x, y, z};
    updateTransform();
    color = colour;
}

TextLabel::~TextLabel() = default;

// The cast is unchecked and relies on the skin still being the QuadSoup set in the constructor.
QuadSoup& TextLabel::soup() const { return *static_cast<QuadSoup*>(pSkin); }

void TextLabel::setText(const VString& newText) {
    if (newText == text)
        return;
    text = newText;
    bDirty = 1;
}

bool TextLabel::readsRightToLeft() const {
    return (flags & kNoRtl) == 0 && vek != nullptr && vek->textTable != nullptr &&
           vek->textTable->isRightToLeftText(text);
}

// With right-to-left letters R and S, "RS 12" becomes "RS 21", which the caller's reversal turns
// into "12 SR": read from the right, the letters come first and the number still reads 12. The
// language's own digits and separators join a run although they lie in the right-to-left ranges.
VString TextLabel::reorderRightToLeft(const VString& s) {
    NumberCharacters numbers;
    VString out;
    VString run;
    for (char32_t c : s) {
        if (inRightToLeftRange(c) && !numbers.contains(c)) {
            flushRun(out, run);
            out.push_back(c);
        } else {
            run.push_back(c);
        }
    }
    // Without this last flush, a text ending in a left-to-right run would lose it.
    flushRun(out, run);
    return out;
}

void TextLabel::rebuild() {
    if (bDirty == 0)
        return;
    TextSize size{width, height};
    FontCacheEntry* head = nullptr;
    if (readsRightToLeft()) {
        // Shaping comes before any reordering because a letter's form depends on its neighbours in
        // reading order. With kRtlReverseWhole the reordering is skipped, so embedded
        // left-to-right runs end up backwards.
        VString s = shapeArabic(text);
        if ((flags & kRtlReverseWhole) == 0)
            s = reorderRightToLeft(s);
        const VString display(s.rbegin(), s.rend());
        head = pFont->layoutText(soup(), display, flags, &size);
    } else {
        head = pFont->layoutText(soup(), text, flags, &size);
    }
    width = size.width;
    height = size.height;
    pCacheHead = head;
    // A maxWidth of 0 or less means no limit.
    if (maxWidth > 0 && width > maxWidth)
        shrinkToMaxWidth();
    updateTransform();
    if (head != nullptr)
        cacheHeadId = head->id;
    bDirty = 0;
}

// Scales the finished quads instead of laying out again: width 300 and maxWidth 240 give sx = 0.8,
// and the height follows only with bKeepAspect. The label's own width and height keep the
// unsqueezed size; the soup's fields carry the new one. The caller guarantees that width is above
// zero.
void TextLabel::shrinkToMaxWidth() {
    const float sx = static_cast<float>(maxWidth) / static_cast<float>(width);
    const float sy = bKeepAspect != 0 ? sx : 1.0f;
    QuadSoup& s = soup();
    VertexBuffer& buffer = s.vertexBuffer;
    for (std::int32_t i = 0; i < buffer.vertexCount; ++i) {
        buffer.vertices[i].x *= sx;
        buffer.vertices[i].y *= sy;
    }
    buffer.dirty = true;
    s.width *= sx;
    s.height *= sy;
    s.centre.x *= sx;
    s.centre.y *= sy;
    s.origin.x *= sx;
    s.origin.y *= sy;
    // Snap to whole device pixels: a squeezed label would otherwise sit
    // between pixels and blur.
    const VekGraphics* g = vek != nullptr ? vek->graphics : nullptr;
    if (g == nullptr)
        return;
    const float pw = static_cast<float>(g->presentation_current.viewport.width());
    const float ph = static_cast<float>(g->presentation_current.viewport.height());
    const float lw = static_cast<float>(g->gameWidth);
    const float lh = static_cast<float>(g->gameHeight);
    if (pw <= 0.0f || ph <= 0.0f || lw <= 0.0f || lh <= 0.0f)
        return;
    // With a 1920-pixel viewport for a game width of 1280, x = 101 falls on device pixel 151.5 and
    // is cut to 151, which is 100.67 in game units. The origin takes up the difference of 0.33, so
    // position itself stays unchanged.
    const float qx = static_cast<float>(static_cast<std::int32_t>(pw / lw * position.x));
    const float qy = static_cast<float>(static_cast<std::int32_t>(ph / lh * position.y));
    s.origin.x -= qx * (lw / pw) - position.x;
    s.origin.y -= qy * (lh / ph) - position.y;
}

void TextLabel::draw() {
    if (hidden != 0)
        return;
    // A changed id means the cache gave the row to another text: the soup's
    // quads no longer show ours.
    if (bDirty == 0 && pCacheHead != nullptr && cacheHeadId != pCacheHead->id)
        bDirty = 1;
    // Must precede the frame stamp below, since it may replace pCacheHead.
    rebuild();
    // Drawing keeps the cached string alive.
    if (pCacheHead != nullptr)
        pCacheHead->lastUsedFrame = vek->frameNumber;
    Renderable::draw();
}

void TextLabel::presentationChanged(std::int32_t from, std::int32_t to) {
    if (from == 2 && to == 1)
        bDirty = 1;
}

void TextLabel::purge() { bDirty = 1; }

void drawSolidRect(float x0, float y0, float x1, float y1, VColor colour) {
    VertexBuffer buffer(4);
    // A triangle strip needs this zigzag order: corners 0, 1, 2 and 1, 2, 3 form the two halves of
    // the rectangle.
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (int i = 0; i < 4; ++i) {
        Vertex& v = buffer.vertices[i];
        v.x = corners[i][0];
        v.y = corners[i][1];
        v.z = 0.0f;
        v.color = colour;
        v.u = 0.0f;
        v.v = 0.0f;
    }
    buffer.dirty = true;
    // Clears the transform left by earlier drawing, which would otherwise move the corners.
    vek->graphics->resetWorldMatrix();
    buffer.draw(nullptr, VColor{255, 255, 255, 255}, false, VertexBuffer::kNoPixelShader,
                VertexBuffer::kTriangleStrip, 0, -1);
}
