/*
 * Runs a stack of screens in which the last child is the one in use. Each update first removes
 * finished screens from the top, activates what is then uppermost, ticks it, and only afterwards
 * looks at Back, fire and navigation input, so the screen's own tick has the first chance to claim
 * an event. pTop holds the screen chosen for this update, while topScreen() reads the live list
 * and can already differ after a push. Closing is a request: bFinished is set now and acted on at
 * the start of a later update.
 */
#include "engine/render/gui/ContextManager.h"

#include <cmath>

#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/platform/PointerFocus.h"
#include "engine/platform/PointerTracker.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/ConfirmDialog.h"
#include "engine/render/gui/IrisWipe.h"
#include "engine/render/gui/MousePointer.h"
#include "engine/render/gui/NavigationTarget.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"

namespace {

constexpr std::int32_t kEscape = 1;
constexpr std::int32_t kMouseBack = 3;
// Button 1 of joysticks 0 and 1: back, in key navigation only.
constexpr std::int32_t kJoystickBack[] = {273, 321};
// Keyboard code, then the code of joysticks 0 to 3, per navigation action.
constexpr std::int32_t kUpKey = 200, kDownKey = 208, kLeftKey = 203, kRightKey = 205, kSelectKey = 28;
// Each joystick table rises by 48 per joystick: joystick 2's up code is 256 + 2 * 48 = 352.
// claimAction reads kMaxJoysticks entries, so every table must be at least that long.
constexpr std::int32_t kUpJoy[] = {256, 304, 352, 400};
constexpr std::int32_t kDownJoy[] = {257, 305, 353, 401};
constexpr std::int32_t kLeftJoy[] = {258, 306, 354, 402};
constexpr std::int32_t kRightJoy[] = {259, 307, 355, 403};
constexpr std::int32_t kSelectJoy[] = {272, 320, 368, 416};
// Most recent input kinds that leave key navigation: a mouse button or the
// wheel, and touch.
constexpr std::int32_t kMouseInput = 1;
constexpr std::int32_t kTouchInput = 2;

const VColor kGraphTop{127, 0, 0, 255};
const VColor kGraphBar{255, 0, 0, 255};

VekInput* input() { return vek != nullptr ? vek->input : nullptr; }

// Without a clock the time stays 0, and frameRateText then never passes its refresh time.
double monotonicTime() { return vek != nullptr && vek->timeKeeper != nullptr ? vek->timeKeeper->getMonotonicTime() : 0.0; }

void clearKeyboardFocus() {
    if (vek != nullptr && vek->pointerFocus != nullptr)
        vek->pointerFocus->setFocus(nullptr);
}

// A game point in window pixels, through the graphics service when there is
// one, else through the input service's viewport.
Vec3f gameToWindow(const Vec3f& game) {
    if (vek != nullptr && vek->graphics != nullptr) {
        const GraphicsPoint p = vek->graphics->gameToWindow(GraphicsPoint{game.x, game.y, game.z});
        return Vec3f{p.x, p.y, p.z};
    }
    return VekInput::viewportSource().gameToWindow(game);
}

void putGraphVertex(Vertex& v, float x, float y, const VColor& colour) {
    v.x = x;
    v.y = y;
    v.z = 0.0f;
    v.color = colour;
}

} // namespace

ClassInfo& ContextManager::staticClassInfo() {
    // Built on the first call, so it depends on no particular order of static initialisation.
    static ClassInfo record(classNameHash(U"ContextManager"), U"ContextManager", &Context::staticClassInfo(),
                            sizeof(ContextManager), nullptr);
    return record;
}

ClassInfo* ContextManager::classInfo() const { return &staticClassInfo(); }

ContextManager* ContextManager::above(const VekBase* object) {
    // Starts at the parent, so a manager passed in is not its own answer. A null object gives
    // null.
    for (VekBase* up = object != nullptr ? object->parentObject() : nullptr; up != nullptr; up = up->parentObject())
        if (auto* manager = dynamic_cast<ContextManager*>(up))
            return manager;
    return nullptr;
}

ContextManager::Profile& ContextManager::profileFor(const VekBase* object) {
    // One profile shared by all objects outside a manager: a change made through the returned
    // reference is seen by the others.
    static Profile standalone;
    ContextManager* manager = above(object);
    return manager != nullptr ? manager->profile : standalone;
}

// The two layers are not added as children of the manager: lastChild must be a screen, and a layer
// in that list would be taken for one. They are therefore ticked, drawn and deleted by hand.
ContextManager::ContextManager()
    : pPointerLayer(new Context()), pPointer(new MousePointer()), pIrisLayer(new Context()), pIris(new IrisWipe()) {
    pPointerLayer->addChild(pPointer);
    // The wipe covers the whole view whatever the camera: never culled.
    pIris->noBounds = 1;
    pIrisLayer->addChild(pIris);
}

ContextManager::~ContextManager() {
    // The screens belong to whoever pushed them.
    while (lastChild != nullptr)
        unlinkChild(lastChild);
    delete pPointerLayer;
    delete pIrisLayer;
}

void ContextManager::push(Context* screen) {
    // onActivate receives 1 the first time and 0 when the screen is merely uncovered later.
    // Clearing bFinished lets a closed screen be pushed again.
    screen->bActivatePending = 1;
    screen->bFinished = 0;
    addChild(screen);
}

Context* ContextManager::topScreen() const { return dynamic_cast<Context*>(lastChild); }

Context* ContextManager::screenBeneath(Context* screen) const {
    return screen != nullptr ? dynamic_cast<Context*>(screen->prev) : nullptr;
}

// Asks the live top rather than pTop, so a screen pushed during this update already receives
// pointer queries and the one it covers no longer does.
VekBase* ContextManager::findHit(int& skip) {
    Context* top = topScreen();
    return top != nullptr ? top->findHit(skip) : nullptr;
}

void ContextManager::findBest(VekBase*& best, float& bestScore) {
    if (Context* top = topScreen())
        top->findBest(best, bestScore);
}

void ContextManager::inputModeChanged() {
    if (input() != nullptr && input()->inputMode == 2)
        setNavigationMode(kPointerNavigation);
}

void ContextManager::setNavigationMode(std::int32_t mode) {
    // Key navigation calls this for every action it claims, so the early return keeps the log to
    // real changes.
    if (mode == navigationMode)
        return;
    Vek::log(format(U"Setting menu navigation mode to {^}", mode));
    navigationMode = mode;
}

void ContextManager::movePointer(const Vec3f& position) {
    if (VekInput* in = input()) {
        in->setInputMode(1);
        in->setMousePosition(position);
    }
}

void ContextManager::onUpdate(double time, double dt) {
    retireFinishedScreens();
    if (lastChild == nullptr) {
        bFinished = 1; // the quit signal
        return;
    }
    activateTop();
    pPointerLayer->tick(time, dt);
    pIrisLayer->tick(time, dt);
    pTop->tick(time, dt);
    // Back is left alone when the tick pushed another screen or already finished this one.
    // bCloseOnAnyInput counts only together with bCloseOnBack.
    if (pTop == topScreen() && pTop->bFinished == 0 && pTop->bCloseOnBack != 0) {
        backAction();
        if (pTop->bCloseOnAnyInput != 0 && claimAnyInput())
            pTop->bFinished = 1;
    }
    // Comes after the tick, in which a dialog may have stored its answer, and while pTop is still
    // that dialog.
    applyConfirmAnswer();
    keyNavigation();
    navigationBookkeeping();
}

// Works from the top down and stops at the first open screen, so a finished screen under an open
// one waits until that one closes. With a finished dialog above a finished screen above an open
// menu, the loop removes two and leaves the menu.
void ContextManager::retireFinishedScreens() {
    // A dialog and the screen it closed can go in the same update.
    for (Context* screen = topScreen(); screen != nullptr && screen->bFinished != 0; screen = topScreen()) {
        unlinkChild(screen);
        // The argument 1 means closing, against the 0 that activateTop passes to a screen that is
        // only being covered.
        screen->onDeactivate(1);
        clearKeyboardFocus();
        // Both pointers are let go before the delete, so neither is left on a freed screen. A null
        // pActive also makes activateTop activate the screen that comes to light.
        pActive = nullptr;
        if (screen == pTop)
            pTop = nullptr;
        if (screen->bDeleteWhenClosed != 0)
            delete screen;
    }
}

void ContextManager::activateTop() {
    // Needs a non-empty stack, which onUpdate has checked: pTop is used below without a null test.
    pTop = topScreen();
    if (pTop == pActive)
        return;
    // pActive is null at the first activation and after a retirement, where onDeactivate(1) has
    // already been called.
    if (pActive != nullptr)
        pActive->onDeactivate(0);
    clearKeyboardFocus();
    pTop->onActivate(pTop->bActivatePending);
    pTop->bActivatePending = 0;
    pIris->target = 0.0f; // whatever wipe was closing opens on the new screen
    pActive = pTop;
}

bool ContextManager::claimBack() {
    VekInput* in = input();
    if (in == nullptr)
        return false;
    // These two count in both navigation modes. The first successful claim ends the search, so one
    // call takes one event.
    if (in->claimCodeEvent(this, kEscape, VekInput::kAnyModifiers) || in->claimButtonEvent(this, kMouseBack))
        return true;
    if (navigationMode != kKeyNavigation)
        return false;
    for (std::int32_t code : kJoystickBack)
        if (in->claimCodeEvent(this, code, VekInput::kAnyModifiers))
            return true;
    return false;
}

void ContextManager::backAction() {
    if (!claimBack())
        return;
    if (pTop->bConfirmClose != 0 && profile.bConfirmChoices != 0) {
        // The dialog answers through pResult in a later update, where applyConfirmAnswer picks it
        // up. With bConfirmChoices off this branch is skipped and the screen closes without
        // asking.
        auto* dialog = new ConfirmDialog();
        dialog->message = textOf(TextKey::CONFIRM);
        dialog->firstCaption = textOf(TextKey::YES);
        dialog->secondCaption = textOf(TextKey::NO);
        dialog->pResult = &confirmAnswer;
        dialog->build();
        push(dialog); // the screen stays open until the answer
        return;
    }
    pTop->bFinished = 1;
}

bool ContextManager::claimAnyInput() {
    VekInput* in = input();
    if (in == nullptr)
        return false;
    const std::int32_t codes[] = {profile.fireKey[0], profile.fireKey[1], profile.fireButton[0], profile.fireButton[1]};
    for (std::int32_t code : codes)
        if (in->claimCodeEvent(this, code, VekInput::kAnyModifiers))
            return true;
    for (BasicLink* node = in->pointerTrackers.firstChild; node != nullptr; node = node->next) {
        auto* tracker = dynamic_cast<PointerTracker*>(node);
        if (tracker == nullptr || node->pendingDelete != 0)
            continue;
        // A press that something else claimed during the screen's tick is not free, so it does not
        // also dismiss the screen.
        const bool free = tracker->claimedBy == nullptr || tracker->claimedBy == this;
        if (free && tracker->justPressed != 0) {
            tracker->claimedBy = this;
            return true;
        }
    }
    return false;
}

void ContextManager::applyConfirmAnswer() {
    if (confirmAnswer != kAnswerConfirm)
        return; // 1 (the second button) is left for the next dialog to overwrite
    // The dialog is pTop, so the screen beneath it is the one that asked. Resetting the answer
    // afterwards makes it close one screen only; left at 0, it would close the screen under the
    // next top as well.
    if (Context* asking = screenBeneath(pTop))
        asking->bFinished = 1;
    confirmAnswer = kNoAnswer;
}

bool ContextManager::claimAction(const std::int32_t* joystickCodes, std::int32_t keyCode) {
    // There is no null test here: keyNavigation has already checked the input service.
    VekInput* in = input();
    if (in->claimCodeEvent(this, keyCode, VekInput::kAnyModifiers))
        return true;
    for (int j = 0; j < VekInput::kMaxJoysticks; ++j)
        if (in->claimCodeEvent(this, joystickCodes[j], VekInput::kAnyModifiers))
            return true;
    return false;
}

void ContextManager::keyNavigation() {
    if (input() == nullptr)
        return;
    // All five actions are claimed before one is acted on, so a direction pressed together with
    // select is used up too, and select wins.
    const bool up = claimAction(kUpJoy, kUpKey);
    const bool down = claimAction(kDownJoy, kDownKey);
    const bool left = claimAction(kLeftJoy, kLeftKey);
    const bool right = claimAction(kRightJoy, kRightKey);
    const bool select = claimAction(kSelectJoy, kSelectKey);
    if (!(up || down || left || right || select))
        return;
    setNavigationMode(kKeyNavigation);
    if (select) {
        clickAtPointer();
        return;
    }
    // Right with up gives (1, 1), length 1.414, hence about (0.707, 0.707, 0). Opposite directions
    // cancel to zero, which must skip the division; the target search then gets no direction, as
    // in navigationBookkeeping.
    Vec3f direction{float(int(right) - int(left)), float(int(up) - int(down)), 0.0f};
    const float length = direction.length();
    if (length != 0.0f)
        direction = Vec3f{direction.x / length, direction.y / length, 0.0f};
    movePointer(findNavigationTarget(input()->mousePosition, direction));
}

void ContextManager::clickAtPointer() {
    VekInput* in = input();
    auto* tracker = new PointerTracker();
    // The tracker's positions are in window pixels while mousePosition is a game point. All three
    // positions are equal, so the click carries no movement.
    const Vec3f at = gameToWindow(in->mousePosition);
    tracker->startWindowPosition = at;
    tracker->windowPosition = at;
    tracker->previousWindowPosition = at;
    const double now = monotonicTime();
    tracker->sampleTime = now;
    tracker->previousSampleTime = now;
    // A press and a release in the next frame: the item under the pointer
    // sees an ordinary click.
    tracker->pressFrame = vek->frameNumber + 1;
    tracker->releaseFrame = vek->frameNumber + 1;
    tracker->touchId = -1;
    in->pointerTrackers.addChild(tracker);
}

void ContextManager::navigationBookkeeping() {
    if (navigationMode != kKeyNavigation || input() == nullptr)
        return;
    // While the counter lasts, each update in key navigation moves the pointer to a target found
    // without a direction. In pointer navigation the counter stands still.
    if (snapCounter > 0) {
        movePointer(findNavigationTarget(input()->mousePosition, Vec3f{}));
        --snapCounter;
    }
    // Moving the mouse alone does not count: only a click, the wheel or touch.
    const std::int32_t kind = input()->lastDevice;
    if (kind == kMouseInput || kind == kTouchInput)
        setNavigationMode(kPointerNavigation);
}

// Draws pTop, so a screen pushed during an update first appears once the next update has activated
// it. pTop is null before the first update.
void ContextManager::drawContents() {
    if (lastChild == nullptr || pTop == nullptr)
        return;
    pTop->render();
    if (pTop->bShowPointer != 0 && vek->hasFocus)
        pPointerLayer->render();
    pIrisLayer->render(); // over the pointer too
    if (profile.bShowFrameRate == 0)
        return;
    if (vek->graphics != nullptr && vek->graphics->dx_context) {
        VertexBuffer graph(kGraphVertices);
        buildFrameGraph(graph, vek->frameMsHistory, vek->frameNumber, vek->graphics->gameWidth,
                        vek->graphics->gameHeight);
        // The graph's vertices are already view coordinates measured from the centre, so a world
        // transform left by earlier drawing must not apply.
        vek->graphics->resetWorldMatrix();
        graph.draw(nullptr, VColor{255, 255, 255, 255}, false, VertexBuffer::kNoPixelShader,
                   VertexBuffer::kTriangleStrip, 0, -1);
    }
    if (pTop->bHideFpsText == 0)
        drawFrameRate();
}

// Writes one quad per frame in strip order, two vertices on the right edge and then two on the
// left. Neighbouring quads meet at the same x, so the triangles joining them have no area. In an
// 800 x 600 view the newest bar spans x 400 to 399, and 16 ms hangs from y 300 to 284.
void ContextManager::buildFrameGraph(VertexBuffer& buffer, const std::int32_t* frameMsHistory,
                                     std::int32_t frameNumber, std::int32_t viewWidth, std::int32_t viewHeight) {
    buffer.setup(kGraphVertices, VertexBuffer::kIndexNone, 0, 0);
    const float w = float(viewWidth / 2);
    const float h = float(viewHeight / 2);
    const std::int32_t n = Vek::kFrameHistoryLength;
    // The current frame's entry is not written yet: start at the one before.
    const std::int32_t newest = std::int32_t(std::uint32_t(frameNumber) % std::uint32_t(n)) - 1;
    for (int i = 0; i < kGraphFrames; ++i) {
        // newest is -1 when frameNumber is a multiple of n, and k then wraps to n - 1. One
        // addition is enough as long as the history holds at least kGraphFrames entries.
        std::int32_t k = newest - i;
        if (k < 0)
            k += n;
        const float v = float(frameMsHistory[k]);
        const float x = w - float(i);
        putGraphVertex(buffer.vertices[4 * i], x, h, kGraphTop);
        putGraphVertex(buffer.vertices[4 * i + 1], x, h - v, kGraphBar);
        putGraphVertex(buffer.vertices[4 * i + 2], x - 1.0f, h, kGraphTop);
        putGraphVertex(buffer.vertices[4 * i + 3], x - 1.0f, h - v, kGraphBar);
    }
    buffer.dirty = true;
}

VString ContextManager::frameRateText(double now) {
    // A refresh at 10.0 s holds the number until the time is past 10.125 s, so it does not change
    // on every frame.
    if (now > nextFpsRefresh) {
        nextFpsRefresh = now + kFpsRefreshInterval;
        shownFps = float(vek != nullptr ? vek->framesPerSecond : 0.0);
    }
    return format(U"^", DoubleArg(1, double(shownFps)));
}

void ContextManager::drawFrameRate() {
    const VString text = frameRateText(monotonicTime());
    // While the game is loading its fonts are not made yet.
    auto* font = vek->resourceManager != nullptr
                     ? dynamic_cast<FontQuad2*>(vek->resourceManager->find(U"fontSmall", false))
                     : nullptr;
    if (font == nullptr || vek->graphics == nullptr)
        return;
    // The view's origin is its centre, so (w, h) is the top right corner; the text keeps 2 units
    // away from both edges.
    const float w = float(vek->graphics->gameWidth / 2);
    const float h = float(vek->graphics->gameHeight / 2);
    font->drawTextAt(Vec3f{w - 2.0f, h - 2.0f, 0.0f}, VColor{255, 255, 255, 255}, kFpsTextFlags, text);
}
