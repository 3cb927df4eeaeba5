/*
 * Builds and runs a modal question box whose size follows from its message. The constructor sets
 * default caption and icons, build measures the message and places box, text, title and buttons
 * around it, and each update then turns a pressed button into an answer. The answer goes through
 * pResult, after which bFinished is set. Texts and pResult must be set before build, which reads
 * them once.
 */
#include "engine/render/gui/ConfirmDialog.h"

#include <algorithm>

#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuBox.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/render/gui/ModalBackdrop.h"
#include "engine/render/gui/RenderableParagraph2.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"

namespace {

constexpr float kCell = float(ConfirmDialog::kCell);
// Two cells of 48, so each width tried is a whole number of cells.
constexpr float kWidthStep = 96.0f;
constexpr std::int32_t kBoxBorder = 3;
// Title: left end, vertically centred.
constexpr std::uint32_t kTitleFlags = FontQuad2::kLeft | FontQuad2::kMiddle;
constexpr std::uint32_t kCentred = FontQuad2::kCentre | FontQuad2::kMiddle;


// The alpha counts as well, so opaque black is not zero.
bool isZero(VColor c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

} // namespace

// Needs the global vek. Without a text table firstCaption stays empty, and build counts no button
// for it unless the opener sets one.
ConfirmDialog::ConfirmDialog() {
    if (vek->textTable != nullptr)
        firstCaption = vek->textTable->text(TextKey::OK);
    pCheckIcon = requiredSkin(U"ui-icons32x32:2");
    pCrossIcon = requiredSkin(U"ui-icons32x32:3");
    bDeleteWhenClosed = 1;
    auto* backdrop = new ModalBackdrop();
    backdrop->mode = ModalBackdrop::kModeVeilAndCircle;
    addChild(backdrop);
}

ConfirmDialog::~ConfirmDialog() = default;

void ConfirmDialog::build() {
    if (pResult != nullptr)
        *pResult = kNoAnswer;
    const int buttons = (firstCaption.empty() ? 0 : 1) + (secondCaption.empty() ? 0 : 1);
    // The box's centre lies a whole number of cells below the top of the view.
    const auto off = float((gameViewHeight() / 2) % kCell);

    auto* text = new RenderableParagraph2(requiredFont(U"fontSmall"), GUIcolors.accent, kCentred);
    text->emphasisColor = GUIcolors.pale;
    // The first width of 192, 288, ... at which the text is no taller than
    // half its width.
    float w = kWidthStep;
    do {
        w += kWidthStep;
        text->wrapWidth = w;
        text->maxHeight = -1.0f;
        text->lineHeight = -1;
        text->layoutOptions = 0;
        text->text = message;
        text->bDirty = 1;
        // A height of 120 at width 192 is more than the 96 allowed, so 288 is tried next, where up
        // to 144 passes.
        text->build();
    } while (!(double(text->contentHeight) <= double(w) * 0.5));
    float cols = w / kCell;
    // The added cell leaves half a cell above and below the message. At width 288 and height 120
    // this gives 6 columns and 3.5 rows; with margins, title and buttons it becomes 8 by 5.5, a
    // box of 384 by 264.
    float rows = (text->contentHeight + kCell) / kCell;
    text->position = Vec3f{0.0f, off, 0.0f};

    cols += 2.0f; // a margin cell on each side
    if (!title.empty())
        rows += 1.0f;
    if (buttons > 0)
        rows += 1.0f;
    rows = std::max(rows, 4.0f);
    auto* box = new MenuBox(kBoxBorder, std::int32_t(cols * kCell), std::int32_t(rows * kCell));
    box->position = Vec3f{0.0f, off, 0.0f};
    box->color = GUIcolors.baseDark;
    box->updateTransform();
    addChild(box);
    addChild(text);
    const float half = rows * 0.5f;
    const float inner = cols * kCell - 4.0f;

    if (!title.empty()) {
        FontQuad2* medium = requiredFont(U"fontMedium");
        // The margin that centres the font in a cell also serves as the title's side margin: a
        // font height of 32 gives 8.
        const std::int32_t m = (ConfirmDialog::kCell - medium->height) / 2;
        auto* heading = new TextLabel(-cols * 24.0f + float(m), (half - 0.5f) * kCell + off, 0.0f, medium,
                                      GUIcolors.flashPanel, kTitleFlags, title);
        heading->bKeepAspect = 0;
        heading->bDirty = 1;
        heading->maxWidth = std::int32_t(std::int32_t(inner) - 2 * m);
        heading->updateTransform();
        addChild(heading);
        // Half a cell down makes room for the title row, and the button row below moves the text
        // half a cell up. With both, the shifts cancel out.
        text->position.y -= 24.0f;
    }

    // The middle of the bottom row: with 5.5 rows and off 12, (0.5 - 2.75) * 48 + 12 = -96, which
    // is 24 above the box's lower edge.
    const float y = (0.5f - half) * kCell + off;
    if (buttons == 1) {
        // One button takes the first caption and the check mark, whichever
        // caption was set.
        pFirstButton = new MenuButton(0.0f, y, 0.0f);
        pFirstButton->setContent(std::int32_t(inner), kButtonHeight, firstCaption, pCheckIcon,
                                 MenuButton::kIconBesideCaption);
        addChild(pFirstButton);
    } else if (buttons == 2) {
        // Each button gets half the box less 4 units. For 8 columns that is 188, centred at -96
        // and 96.
        const auto bw = std::int32_t(cols * 0.5f * kCell - 4.0f);
        pFirstButton = new MenuButton(-cols * 12.0f, y, 0.0f);
        pFirstButton->setContent(bw, kButtonHeight, firstCaption, pCheckIcon, MenuButton::kIconBesideCaption);
        pSecondButton = new MenuButton(cols * 12.0f, y, 0.0f);
        pSecondButton->setContent(bw, kButtonHeight, secondCaption, pCrossIcon, MenuButton::kIconBesideCaption);
        addChild(pFirstButton);
        addChild(pSecondButton);
    }
    if (buttons > 0)
        text->position.y += 24.0f;
    else
        bCloseOnAnyInput = 1;
    text->updateTransform();
    // Their initial state shows in the first frame.
    for (MenuButton* button : {pFirstButton, pSecondButton})
        if (button != nullptr)
            button->update(0.0, 0.0);
}

void ConfirmDialog::onActivate(std::uint8_t pending) { MenuScreenContext::onActivate(pending); }

// Clearing bActivated makes each press count once. pResult is written here, long after build, so
// the integer must live until the dialog is answered or gone.
void ConfirmDialog::answerFrom(MenuButton* button, std::int32_t answer) {
    if (button == nullptr || button->bActivated == 0)
        return;
    button->bActivated = 0;
    if (pResult != nullptr)
        *pResult = answer;
    bFinished = 1;
}

void ConfirmDialog::onUpdate(double time, double dt) {
    // The children go first, so an activation they set is answered in this same update. If both
    // buttons are activated at once, the second answer overwrites the first.
    VekBase::update(time, dt);
    answerFrom(pFirstButton, kFirstButton);
    answerFrom(pSecondButton, kSecondButton);
}

void ConfirmDialog::drawContents() {
    // The manager draws only its top screen: the screen asking the question
    // is drawn here, under the veil.
    if (dynamic_cast<ContextManager*>(parentObject()) != nullptr && isZero(clearColor)) {
        // The cast gives null when there is no previous sibling or it is no Context; then only the
        // dialog is drawn.
        if (auto* beneath = dynamic_cast<Context*>(prev))
            beneath->render();
    }
    VekBase::draw();
}
