/*
 * Lays out a message box once, in the constructor, and paints it on demand into a plain array of
 * pixels. Text is decoded from UTF-8 to whole characters, measured and wrapped in that form, and
 * stored as UTF-8 lines; drawing decodes it again and hands it to GDI as UTF-16. Measuring goes
 * through one device context that keeps the text font selected, and the widths it yields are
 * cached per character. Wrapping, shortening and button sizes all rest on those widths, so the
 * fonts must exist before any layout starts. Without them the box stays empty and draws nothing.
 */
#include "host/win32/MessageBoxPicture.h"

#include <algorithm>
#include <cmath>

#include "host/gdi/GdiText.h"
#include "host/win32/MessageBox.h"

namespace host {
namespace {

constexpr int kPadding = 16;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonGap = 8;
constexpr int kButtonMinWidth = 84;
// Gives way to the screen: on a very narrow one the box becomes smaller than this.
constexpr int kNarrowestBox = 240;
constexpr char32_t kEllipsis = U'\u2026';

// Colours are 0x00RRGGBB, the same form as the pixels of the canvas.
constexpr std::uint32_t kBackground = 0xF0F0F0;
constexpr std::uint32_t kCaptionBar = 0x2B4A73;
constexpr std::uint32_t kFrame = 0x404040;
constexpr std::uint32_t kButtonFace = 0xE1E1E1;
constexpr std::uint32_t kButtonEdge = 0xADADAD;
constexpr std::uint32_t kFocusEdge = 0x0078D7;

// Bytes that are not UTF-8 become U+FFFD; tabs become blanks and the other
// control characters but the line break are dropped, so that nothing
// unprintable reaches the font.
std::u32string decodeBoxText(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte tell the length: 0xC3 starts two bytes, 0xE2 three. A
        // continuation byte standing alone gets 0 and is invalid.
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // The smallest character that needs each length, indexed by that length. It rejects
        // overlong forms: 0xC0 0xAF decodes to 0x2F, which is below 0x80. The check after it also
        // refuses surrogates and values past U+10FFFF.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && c >= smallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        // After a bad sequence only one byte is skipped, so a good character right behind it is
        // still read. A sequence cut off after two bytes thus gives two U+FFFD.
        i += valid ? length : 1;
        if (!valid) {
            c = 0xFFFD;
        }
        if (c == U'\t') {
            out.push_back(U' ');
        } else if (c >= 0x20 || c == U'\n') {
            out.push_back(c);
        }
    }
    return out;
}

std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Characters from U+10000 up become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00.
std::u16string encodeUtf16(const std::u32string& text) {
    std::u16string out;
    for (const char32_t c : text) {
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

HFONT systemFont(LONG emHeight, LONG weight) {
    LOGFONTW font;
    // A negative height asks GDI for the size of the characters themselves, not of the line cell.
    // The caller owns the font and must delete it.
    font.lfHeight = -emHeight;
    font.lfWeight = weight;
    font.lfQuality = DEFAULT_QUALITY;
    return CreateFontIndirectW(&font);
}

// Where a word too long for its line may break: after one of these, as paths
// and compound names do.
bool breaksAfter(char32_t c) { return c == U'/' || c == U'\\' || c == U'-' || c == U'_' || c == U'.' || c == U','; }

// A 32-bit top-down bitmap selected into a memory context, with the text
// drawn over what is there.
class BoxCanvas {
public:
    BoxCanvas(int width, int height) : width_(width), height_(height) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // The negative height puts the top row first, which the index y * width_ + x relies on.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // On success bits points into the bitmap's own memory, so direct writes and GDI's text
        // land in the same pixels. On failure it stays null and ready() reports false; nothing may
        // be painted then.
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        SelectObject(dc_, bitmap_);
        SetBkMode(dc_, TRANSPARENT);
    }
    ~BoxCanvas() {
        // The context goes first, because GDI does not delete a bitmap that is still selected into
        // one.
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    BoxCanvas(const BoxCanvas&) = delete;
    BoxCanvas& operator=(const BoxCanvas&) = delete;

    bool ready() const { return pixels_ != nullptr; }
    void fill(int left, int top, int width, int height, std::uint32_t colour) {
        // Clipped to the canvas on all four sides, so a rectangle may reach over the edge.
        for (int y = std::max(top, 0); y < std::min(top + height, height_); ++y) {
            for (int x = std::max(left, 0); x < std::min(left + width, width_); ++x) {
                pixels_[y * width_ + x] = colour;
            }
        }
    }
    void frame(int left, int top, int width, int height, int thickness, std::uint32_t colour) {
        // All four strips lie inside the rectangle, so a thicker frame does not make a button
        // larger.
        fill(left, top, width, thickness, colour);
        fill(left, top + height - thickness, width, thickness, colour);
        fill(left, top, thickness, height, colour);
        fill(left + width - thickness, top, thickness, height, colour);
    }
    // A disc with a soft edge, for the icon.
    void disc(int left, int top, int size, std::uint32_t colour) {
        const float radius = size / 2.0f;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
                // Measured from the pixel's centre: one lying exactly on the radius is covered by
                // half, and full cover starts half a pixel further in. Only the right and bottom
                // edges are clipped below, so left and top must not be negative.
                const float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
                if (cover > 0.0f && left + x < width_ && top + y < height_) {
                    std::uint32_t& pixel = pixels_[(top + y) * width_ + left + x];
                    pixel = mix(pixel, colour, cover);
                }
            }
        }
    }
    void text(HFONT font, std::uint32_t colour, int x, int y, const std::u32string& text) {
        SelectObject(dc_, font);
        // GDI keeps red in the lowest byte, the reverse of the canvas's order, so the channels are
        // taken apart and repacked.
        SetTextColor(dc_, RGB(BYTE(colour >> 16), BYTE(colour >> 8), BYTE(colour)));
        const std::u16string units = encodeUtf16(text);
        TextOutW(dc_, x, y, units.data(), static_cast<int>(units.size()));
    }
    std::vector<std::uint32_t> pixels() const {
        // A copy, since the bitmap's memory ends with the canvas.
        return std::vector<std::uint32_t>(pixels_, pixels_ + std::size_t(width_) * std::size_t(height_));
    }

private:
    static std::uint32_t mix(std::uint32_t under, std::uint32_t over, float cover) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const float a = float((under >> shift) & 0xFF), b = float((over >> shift) & 0xFF);
            // Blends each channel by itself and rounds to the nearest: 0xF0 under 0x2F at half
            // cover gives 144. The top byte stays zero.
            out |= std::uint32_t(a + (b - a) * cover + 0.5f) << shift;
        }
        return out;
    }

    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
};

} // namespace

// The order of the steps matters. The line height comes before the buttons, the wrapped lines
// before the width, the width before the caption is shortened, and the height before the buttons
// are placed.
MessageBoxPicture::MessageBoxPicture(const std::string& caption, const std::string& text, UINT flags,
                                     int screenWidth, int screenHeight) {
    measuring_ = CreateCompatibleDC(nullptr);
    textFont_ = systemFont(13, FW_NORMAL);
    captionFont_ = systemFont(13, FW_BOLD);
    usable_ = measuring_ != nullptr && textFont_ != nullptr && captionFont_ != nullptr;
    // Sizes stay zero and there are no lines or buttons, which the other methods have to allow
    // for.
    if (!usable_) {
        return;
    }
    SelectObject(measuring_, textFont_);
    TEXTMETRICW metrics;
    GetTextMetricsW(measuring_, &metrics);
    // The two extra pixels are spacing; draw() starts each text one pixel down to share them out.
    lineHeight_ = metrics.tmHeight + 2;
    captionHeight_ = lineHeight_ + 12;
    const UINT kind = flags & 0xF0;
    // An icon value that is not one of the three shows no icon and takes no room.
    icon_ = kind == MB_ICONERROR || kind == MB_ICONWARNING || kind == MB_ICONINFORMATION ? kind : 0;
    const int iconSpace = icon_ != 0 ? kIconSize + kIconGap : 0;
    const int widest = std::max(1, screenWidth - 2 * kScreenMargin);
    const int tallest = std::max(1, screenHeight - 2 * kScreenMargin);
    // On a screen 1024 wide with an icon, 960 - 32 - 44 = 884 is held to kLongestLine; on one 400
    // wide the limit is 336 - 32 - 44 = 260. The lower bound of 1 keeps the limit positive for
    // wrapping.
    lineLimit_ = std::clamp(widest - 2 * kPadding - iconSpace, 1, kLongestLine);

    std::vector<std::u32string> lines = wrap(decodeBoxText(text), lineLimit_);
    layOutButtons(flags);
    const int buttonHeight = buttons_.front().height;
    // Everything but the text: the caption bar, the buttons, and the padding above the text, above
    // the buttons and below them.
    const int chrome = captionHeight_ + 3 * kPadding + buttonHeight;
    if (chrome + int(lines.size()) * lineHeight_ > tallest) {
        // With a line height of 18 the chrome is 30 + 48 + 28 = 106, so a screen 768 high leaves
        // (704 - 106) / 18 = 33 lines. At least one is kept, however low the screen.
        fitHeight(lines, std::max(1, (tallest - chrome) / lineHeight_));
    }
    int longest = 0;
    for (const std::u32string& line : lines) {
        longest = std::max(longest, widthOf(line));
        lines_.push_back(encodeUtf8(line));
    }
    int row = kButtonGap * int(buttons_.size() - 1);
    for (const Button& button : buttons_) {
        row += button.width;
    }
    std::u32string title = decodeBoxText(caption);
    const int content = std::max({iconSpace + longest, row, widthOf(title)});
    // The screen's bound is applied last, so it wins over both the content and kNarrowestBox.
    width_ = std::min(std::max(content + 2 * kPadding, kNarrowestBox), widest);
    // A caption wider than the box is cut short rather than drawn over its edge.
    if (widthOf(title) > width_ - 2 * kPadding) {
        while (!title.empty() && widthOf(title + kEllipsis) > width_ - 2 * kPadding) {
            title.pop_back();
        }
        title.push_back(kEllipsis);
    }
    caption_ = encodeUtf8(title);

    const int textHeight = int(lines_.size()) * lineHeight_;
    const int body = std::max(textHeight, icon_ != 0 ? kIconSize : 0);
    textLeft_ = kPadding + iconSpace;
    // Text shorter than the icon is centred beside it: one line of 18 next to 32 pixels starts 7
    // lower.
    textTop_ = captionHeight_ + kPadding + (body - textHeight) / 2;
    height_ = captionHeight_ + kPadding + body + kPadding + buttonHeight + kPadding;

    // Buttons sit at the right under the text, narrowed alike when the row is
    // wider than the box.
    const int room = width_ - 2 * kPadding;
    if (row > room) {
        // Two buttons in a room of 118 get (118 - 8) / 2 = 55 each.
        const int each = std::max(1, (room - kButtonGap * int(buttons_.size() - 1)) / int(buttons_.size()));
        for (Button& button : buttons_) {
            button.width = each;
        }
        row = each * int(buttons_.size()) + kButtonGap * int(buttons_.size() - 1);
    }
    // Starting from the row's full width makes the last button end exactly at the right padding.
    int x = width_ - kPadding - row;
    for (Button& button : buttons_) {
        button.left = x;
        button.top = height_ - kPadding - buttonHeight;
        x += button.width + kButtonGap;
    }
}

MessageBoxPicture::~MessageBoxPicture() {
    // Deleted before the fonts, as textFont_ is still selected into it.
    DeleteDC(measuring_);
    DeleteObject(textFont_);
    DeleteObject(captionFont_);
}

void MessageBoxPicture::layOutButtons(UINT flags) {
    // The order within each list carries meaning: the first button is the default, and the last
    // gives the answer of Escape.
    const UINT kind = flags & 0xF;
    if (kind == MB_YESNO) {
        buttons_ = {{"Yes", IDYES}, {"No", IDNO}};
    } else if (kind == MB_OKCANCEL) {
        buttons_ = {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    } else {
        buttons_ = {{"OK", IDOK}};
    }
    for (Button& button : buttons_) {
        // Leaves 12 pixels on each side of a label that is wider than the minimum allows.
        button.width = std::max(kButtonMinWidth, textWidth(button.label) + 24);
        button.height = lineHeight_ + 10;
    }
}

int MessageBoxPicture::escapeAnswer() const {
    // Happens only when the fonts failed and no buttons were laid out.
    if (buttons_.empty()) {
        return IDOK;
    }
    return buttons_.size() == 1 ? buttons_.front().answer : buttons_.back().answer;
}

int MessageBoxPicture::buttonAt(int x, int y) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        // The right and bottom edges are exclusive, so a point in the gap between two buttons hits
        // neither.
        if (x >= b.left && x < b.left + b.width && y >= b.top && y < b.top + b.height) {
            return int(i);
        }
    }
    return -1;
}

int MessageBoxPicture::textWidth(const std::string& utf8) const { return usable_ ? widthOf(decodeBoxText(utf8)) : 0; }

// The font draws each character at its advance without kerning, so a run's
// width is the sum of its characters' advances, each measured once.
int MessageBoxPicture::advanceOf(char32_t c) const {
    // The cache has no key for the font, so it holds only while textFont_ is the one selected into
    // measuring_. A character that cannot be measured is remembered with width 0.
    const auto known = advances_.find(c);
    if (known != advances_.end()) {
        return known->second;
    }
    const std::u16string units = encodeUtf16(std::u32string(1, c));
    SIZE size;
    const int advance =
        GetTextExtentPoint32W(measuring_, units.data(), int(units.size()), &size) != FALSE ? int(size.cx) : 0;
    advances_.emplace(c, advance);
    return advance;
}

int MessageBoxPicture::widthOf(const std::u32string& text) const {
    int width = 0;
    for (const char32_t c : text) {
        width += advanceOf(c);
    }
    return width;
}

std::vector<std::u32string> MessageBoxPicture::wrap(const std::u32string& text, int limit) const {
    // Fills each line with as many words as fit, paragraph by paragraph. The result has at least
    // one line, and an empty paragraph keeps its own: "a", two line breaks and "b" give three
    // lines.
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find(U'\n', start), text.size());
        std::u32string line;
        int lineWidth = 0;
        const int blank = advanceOf(U' ');
        std::size_t at = start;
        while (at < end) {
            // The search may run past this paragraph or find nothing; the bound brings it back to
            // the paragraph's end, and the loop then stops.
            const std::size_t wordEnd = std::min(text.find(U' ', at), end);
            std::u32string word = text.substr(at, wordEnd - at);
            at = wordEnd + 1;
            if (word.empty()) {
                continue; // runs of blanks count as one
            }
            const int wordWidth = widthOf(word);
            // With a limit of 100, a line of 60 and a blank of 4 still take a word of 36, but one
            // of 37 starts a new line.
            if (!line.empty() && lineWidth + blank + wordWidth <= limit) {
                line += U' ' + word;
                lineWidth += blank + wordWidth;
                continue;
            }
            if (!line.empty()) {
                lines.push_back(line);
            }
            // The full line must be stored before this call, which appends the front pieces of a
            // long word to the same list. What is left in word opens the next line, and later
            // words may join it.
            breakLongWord(word, limit, lines);
            line = word;
            lineWidth = widthOf(word);
        }
        lines.push_back(line);
        if (end >= text.size()) {
            return lines;
        }
        start = end + 1;
    }
}

// Moves whole lines off the front of a word until the rest fits one line.
void MessageBoxPicture::breakLongWord(std::u32string& word, int limit, std::vector<std::u32string>& into) const {
    while (widthOf(word) > limit) {
        std::size_t fits = 0;
        // Counts the characters from the front that fit within the limit.
        for (int width = 0; fits < word.size() && width + advanceOf(word[fits]) <= limit; ++fits) {
            width += advanceOf(word[fits]);
        }
        fits = std::max<std::size_t>(fits, 1); // a line holds at least one character
        std::size_t cut = fits;
        // Walks back to the nearest separator: if 8 characters of "dir/filename" fit, the cut
        // moves from 8 to 4 and "dir/" goes first.
        while (cut > 1 && !breaksAfter(word[cut - 1])) {
            --cut;
        }
        // Without a separator past the first character the line is filled completely. A lone
        // leading slash therefore does not get a line of its own.
        if (cut <= 1 || fits == word.size()) {
            cut = fits;
        }
        into.push_back(word.substr(0, cut));
        word.erase(0, cut);
    }
}

void MessageBoxPicture::fitHeight(std::vector<std::u32string>& lines, int room) const {
    // room is at least 1, so there is a last line to take the ellipsis. That line gives up
    // characters until both fit within lineLimit_, which must be set by now.
    lines.resize(std::size_t(room));
    std::u32string& last = lines.back();
    while (!last.empty() && widthOf(last + kEllipsis) > lineLimit_) {
        last.pop_back();
    }
    last.push_back(kEllipsis);
}

// Paints from back to front, since text and the icon's soft edge blend with what is already there.
// The result is empty when the fonts or the bitmap are not available.
std::vector<std::uint32_t> MessageBoxPicture::draw(int focused) const {
    if (!usable_) {
        return {};
    }
    BoxCanvas canvas(width_, height_);
    if (!canvas.ready()) {
        return {};
    }
    canvas.fill(0, 0, width_, height_, kBackground);
    canvas.fill(0, 0, width_, captionHeight_, kCaptionBar);
    canvas.text(captionFont_, 0xFFFFFF, kPadding, (captionHeight_ - lineHeight_) / 2 + 1, decodeBoxText(caption_));
    // Comes after the caption bar, which would otherwise cover the frame's upper part.
    canvas.frame(0, 0, width_, height_, 1, kFrame);

    if (icon_ != 0) {
        // Must follow the same body height as the constructor. Beside four lines of 18 the icon
        // sits (72 - 32) / 2 = 20 lower.
        const int top = captionHeight_ + kPadding + (std::max(int(lines_.size()) * lineHeight_, kIconSize) - kIconSize) / 2;
        const std::uint32_t colour = icon_ == MB_ICONERROR ? 0xD83B3B : icon_ == MB_ICONWARNING ? 0xF2B600 : 0x2F6FCB;
        const std::u32string mark = icon_ == MB_ICONERROR ? U"\u00D7" : icon_ == MB_ICONWARNING ? U"!" : U"i";
        canvas.disc(kPadding, top, kIconSize, colour);
        HFONT markFont = systemFont(22, FW_BOLD);
        if (markFont != nullptr) {
            // The mark is measured directly and not through widthOf(), whose cache belongs to the
            // text font. textFont_ has to be selected again before anything else is measured, or
            // wrong widths would enter the cache and stay there.
            SelectObject(measuring_, markFont);
            TEXTMETRICW metrics;
            GetTextMetricsW(measuring_, &metrics);
            const std::u16string units = encodeUtf16(mark);
            SIZE size;
            GetTextExtentPoint32W(measuring_, units.data(), int(units.size()), &size);
            SelectObject(measuring_, textFont_);
            canvas.text(markFont, icon_ == MB_ICONWARNING ? 0x000000 : 0xFFFFFF, kPadding + (kIconSize - size.cx) / 2,
                        top + (kIconSize - metrics.tmHeight) / 2, mark);
            DeleteObject(markFont);
        }
    }

    for (std::size_t i = 0; i < lines_.size(); ++i) {
        canvas.text(textFont_, 0x000000, textLeft_, textTop_ + int(i) * lineHeight_ + 1, decodeBoxText(lines_[i]));
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const Button& b = buttons_[i];
        canvas.fill(b.left, b.top, b.width, b.height, kButtonFace);
        // An index that matches no button, such as -1, leaves them all unmarked.
        const bool marked = int(i) == focused;
        canvas.frame(b.left, b.top, b.width, b.height, marked ? 2 : 1, marked ? kFocusEdge : kButtonEdge);
        const int labelWidth = textWidth(b.label);
        canvas.text(textFont_, 0x000000, b.left + (b.width - labelWidth) / 2, b.top + (b.height - lineHeight_) / 2 + 1,
                    decodeBoxText(b.label));
    }
    return canvas.pixels();
}

} // namespace host
