/*
 * Runs one layer's frame: update steps the clock, the camera and the pointer before onUpdate, and
 * draw clears, applies the camera and draws the contents. tick and render lead into these two.
 * Both handle pBackground before this context and pForeground after it, so linked contexts run
 * from back to front. vek->currentContext names this context just while its own part runs; the
 * linked ones set it for themselves.
 */
#include "engine/render/Context.h"

#include <algorithm>

#include "engine/core/ClassInfo.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Camera.h"

namespace {

// Sets the engine's current context for a scope and puts the previous one
// back, also when the scope is left by an exception.
class CurrentContextScope {
public:
    explicit CurrentContextScope(Context* context) : previous(vek->currentContext) { vek->currentContext = context; }
    ~CurrentContextScope() { vek->currentContext = previous; }
    // A copy would put the previous context back a second time.
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

private:
    Context* previous;
};

// Without a time keeper the step is 0 and the clocks stand still. With a maxFrameStep of 0.1, a
// 2-second stall counts as 0.1.
double frameStep() {
    const double delta = vek->timeKeeper ? vek->timeKeeper->frameDelta.load() : 0.0;
    // A long stall (loading, a dragged window) advances a context by at most this.
    return std::min(delta, vek->maxFrameStep);
}

} // namespace

ClassInfo& Context::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Context"), U"Context", &VekBase::staticClassInfo(), sizeof(Context),
                            &createAs<Context, BasicLink>);
    return record;
}

ClassInfo* Context::classInfo() const { return &staticClassInfo(); }

Context::Context() : pCamera(new Camera()) {}

Context::~Context() {
    // The camera is not among the children, so it has to be deleted here.
    delete pCamera;
    pCamera = nullptr;
}

void Context::tick(double frameTime, double frameDt) { update(frameTime, frameDt); }

void Context::render() { draw(); }

void Context::onActivate(std::uint8_t) {}

void Context::onDeactivate(std::uint8_t) {}

// An override that leaves out this call stops the children's updates.
void Context::onUpdate(double contextTime, double contextDt) { VekBase::update(contextTime, contextDt); }

void Context::drawContents() { VekBase::draw(); }

void Context::update(double, double) {
    if (pBackground)
        pBackground->update(time, dt); // this context's clock before its own step
    {
        CurrentContextScope scope(this);
        dt = frameStep();
        time += dt;
        // A duration of 0 means no limit. Passing the limit just raises the flag; the rest of the
        // frame still runs.
        if (duration != 0.0 && time > duration)
            bFinished = 1;
        if (pCamera) {
            // The camera goes first so that the pointer is mapped through its new eye. Movement
            // made in afterUpdate reaches the pointer in the next frame.
            pCamera->update(time, dt);
            refreshPointer();
        }
        onUpdate(time, dt);
        if (pCamera)
            pCamera->afterUpdate(time, dt);
    }
    if (pForeground)
        pForeground->update(time, dt);
}

void Context::draw() {
    if (pBackground)
        pBackground->draw();
    {
        CurrentContextScope scope(this);
        VekGraphics* graphics = vek->graphics;
        const bool hasDevice = graphics != nullptr && graphics->dx_context;
        // A colour with all four channels 0 means no clearing, which keeps what pBackground drew.
        // Opaque black still clears, since its alpha is not 0.
        if (hasDevice && (clearColor.r | clearColor.g | clearColor.b | clearColor.a) != 0) {
            float rgba[4] = {clearColor.r / 255.0f, clearColor.g / 255.0f, clearColor.b / 255.0f,
                             clearColor.a / 255.0f};
            if (graphics->bTakingScreenshot != 0)
                std::fill(rgba, rgba + 4, 0.0f); // a transparent capture keeps its background clear
            graphics->dx_context->ClearRenderTargetView(graphics->dx_renderTargetView.Get(), rgba);
        }
        // Saved before the camera replaces it, so the contexts drawn later find the view they
        // would have had without this one.
        const Matrix4 savedView = hasDevice ? graphics->viewMatrix : Matrix4();
        if (pCamera)
            pCamera->draw();
        drawContents();
        if (hasDevice)
            graphics->setViewMatrix(savedView);
    }
    if (pForeground)
        pForeground->draw();
}

void Context::refreshPointer() {
    // A second pass in the same frame would copy pointerPosition into pointerPrevious and turn
    // pointerDelta into 0.
    if (pointerFrame >= vek->frameNumber || pCamera == nullptr)
        return; // already refreshed in this frame
    pointerPrevious = pointerPosition;
    const float width = static_cast<float>(gameViewWidth());
    const Vec3f mouse = vek->input ? vek->input->mousePosition : Vec3f{};
    const float depth = pCamera->target.z - pCamera->eye.z;
    // World units per view pixel on the plane z = 0. With width 640, eye.z -320 gives 1 and eye.z
    // -160 gives 0.5.
    const float scale = -pCamera->eye.z / (width * 0.5f);
    // With the default 640 x 480 view, mouse (0, 0) maps to (-320, -240) and mouse (320, 240) to
    // the origin.
    pointerPosition = {pCamera->eye.x - depth + mouse.x * scale,
                       pCamera->eye.y - depth * pCamera->aspect + mouse.y * scale, 0.0f};
    pointerDelta = pointerPosition - pointerPrevious;
    pointerFrame = vek->frameNumber;
}

Vec3f Context::getPointerPosition() {
    refreshPointer();
    return pointerPosition;
}
