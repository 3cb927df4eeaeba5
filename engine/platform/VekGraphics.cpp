/*
 * Turns display settings into a concrete window, back buffer and viewport, and applies them to the
 * window and the DXGI swap chain. The state passes through three Presentation objects: desired
 * holds what was asked for, computePendingPresentation derives pending from it, and current is
 * what is in effect. applySettings copies pending to current at once for small changes and
 * otherwise requests a restart of the presentation; presentationChanged puts pending into effect
 * when the level steps from 1 to 2. The coordinate conversions read the current viewport.
 */
#include "engine/platform/VekGraphics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/NameHash.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/Vek.h"
#include "engine/platform/FrameCounter.h"
#include "engine/platform/GraphicsWindow.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/ScreenSize.h"
#include "host/win32/Window.h"

namespace {

const char32_t* const kGraphicsSection = U"VekGraphics";

MemoryIniFile* graphicsSettingsFile() { return vek != nullptr ? vek->settings : nullptr; }

// Default first; written when the section lacks the key; then read back.
VString graphicsSettingText(const VString& key, const VString& fallback) {
    MemoryIniFile* file = graphicsSettingsFile();
    if (!file)
        return fallback;
    if (!file->hasKey(kGraphicsSection, key))
        file->setString(kGraphicsSection, key, fallback);
    return file->getString(kGraphicsSection, key);
}

std::int32_t readGraphicsInt(const VString& key, std::int32_t fallback) {
    return parseInt(graphicsSettingText(key, format(U"^", fallback)));
}

float readGraphicsFloat(const VString& key, double fallback) {
    MemoryIniFile* file = graphicsSettingsFile();
    if (!file)
        return static_cast<float>(fallback);
    if (!file->hasKey(kGraphicsSection, key))
        file->setDouble(kGraphicsSection, key, fallback);
    return static_cast<float>(file->getDouble(kGraphicsSection, key));
}

bool readGraphicsBool(const VString& key, bool fallback) {
    const VString text = graphicsSettingText(key, fallback ? U"Yes" : U"No");
    // Only a capital Y in first place counts as true: Yes is true, while yes, true and 1 are
    // false.
    return !text.empty() && text[0] == U'Y';
}

// A counter as a signed count (the same object: signed and unsigned alias).
std::int32_t& counter(FrameStatistics& frame, FrameCounter which) {
    return reinterpret_cast<std::int32_t&>(frame.counters[which]);
}

// The argument order matters for NaN: std::max returns its first argument when the comparison is
// false, so NaN becomes 0.
float clampUnit(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// Integer division drops the remainder: 7 becomes 6 and -7 becomes -6.
std::int32_t evenTowardZero(std::int32_t v) { return v / 2 * 2; }

} // namespace

ClassInfo& VekGraphics::staticClassInfo() {
    static ClassInfo record(classNameHash(U"VekGraphics"), U"VekGraphics", &record, sizeof(VekGraphics), nullptr);
    return record;
}

ClassInfo* VekGraphics::classInfo() const { return &staticClassInfo(); }

VekGraphics::Statistics::Statistics(FrameStatistics& frame)
    : worldMatrixUploads(counter(frame, kWorldMatrixUploads)), viewMatrixUploads(counter(frame, kViewMatrixUploads)),
      projectionMatrixUploads(counter(frame, kProjectionMatrixUploads)), colourUploads(counter(frame, kColourUploads)),
      pixelShaderBinds(counter(frame, kPixelShaderBinds)), blendBinds(counter(frame, kBlendBinds)),
      textureBinds(counter(frame, kTextureBinds)), vertexUploads(counter(frame, kVertexUploads)),
      elementsSubmitted(counter(frame, kElementsSubmitted)), texturesUsed(counter(frame, kTexturesUsed)),
      texelsUsed(counter(frame, kTexelsUsed)), textureUploads(counter(frame, kTextureUploads)),
      renderablesConsidered(counter(frame, kRenderablesConsidered)),
      renderablesInView(counter(frame, kRenderablesInView)), transformUpdates(counter(frame, kTransformUpdates)),
      matrixInversions(counter(frame, kMatrixInversions)), collisionTests(counter(frame, kCollisionTests)) {}

// Needs vek in place, since the initialisers dereference it without the null test that the
// settings helpers make.
VekGraphics::VekGraphics() : statisticsEnabled(vek->statisticsEnabled), statistics(vek->frameStatistics) {
    Vek::log(U"Starting...");
    MemoryImageFile::installArchiveFormWriter();
    // Swap chains present into the SDL window behind the engine's handle.
    host::DXGISetWindowLookup(host::sdlWindowOf);
    readSettings();
    // Follows readSettings so that the switch wins over the stored mode. It changes the desired
    // values in memory; nothing is written to the settings here.
    if (hasCommandLineArgument(U"-safe")) {
        presentation_desired.screenMode = Presentation::kWindowed;
        presentation_desired.windowed_windowSizeA = 1.0f;
    }
    // Height over width, here 0.75. The fit, letterbox and pillarbox calculations rely on this
    // orientation.
    gameAspect = static_cast<float>(480.0f / 640.0f);
    GraphicsWindow& window = GraphicsWindow::current();
    window.desktopSize(desktopWidth, desktopHeight);
    Vek::log(format(U"Desktop resolution is ^x^", desktopWidth, desktopHeight));
    std::uint32_t hertz = 0;
    if (window.desktopRefreshRate(hertz))
        Vek::log(format(U"Desktop refresh rate is ^", hertz));
    desktopWorkArea = IntRect(0, 0, desktopWidth, desktopHeight);
    IntRect area;
    if (window.workArea(area))
        desktopWorkArea = area;
    Vek::log(format(U"Desktop working area is (^,^)-(^,^).", desktopWorkArea.left, desktopWorkArea.top,
                    desktopWorkArea.right, desktopWorkArea.bottom));
    buildMonitorList();
    enumerateAdapters();
    // -1 is the default for a size not yet chosen. One negative value replaces both, so that width
    // and height come from the same source.
    if (presentation_desired.fullscreen_videoModeWidth < 0 || presentation_desired.fullscreen_videoModeHeight < 0) {
        presentation_desired.fullscreen_videoModeWidth = desktopWidth;
        presentation_desired.fullscreen_videoModeHeight = desktopHeight;
    }
    // Comes last because it reads the desktop size, the work area and the lists of monitors and
    // video modes. Current starts as a copy of pending, so a computed viewport is there before the
    // first level step.
    computePendingPresentation();
    presentation_current = presentation_pending;
    Vek::log(U"Started.");
}

VekGraphics::~VekGraphics() {
    destroyDevice();
    currentTexture = nullptr;
    videoModes.deleteChildren();
    monitors.deleteChildren();
}

void VekGraphics::readSettings() {
    Presentation& d = presentation_desired;
    d.screenMode = readGraphicsInt(U"presentation_desired.screenMode", 1);
    d.fullscreen_videoModeWidth = readGraphicsInt(U"presentation_desired.fullscreen_videoModeWidth", -1);
    d.fullscreen_videoModeHeight = readGraphicsInt(U"presentation_desired.fullscreen_videoModeHeight", -1);
    d.borderless_whichMonitor = readGraphicsInt(U"presentation_desired.borderless_whichMonitor", 0);
    d.borderless_qualityA = readGraphicsFloat(U"presentation_desired.borderless_qualityA", 1.0);
    d.windowed_windowSizeA = readGraphicsFloat(U"presentation_desired.windowed_windowSizeA", 1.0);
    d.bBilinearFilter = readGraphicsBool(U"presentation_desired.bBilinearFilter", true);
    d.bUseVSync = readGraphicsBool(U"presentation_desired.bUseVSync", true);
    d.bAllowLetterbox = readGraphicsBool(U"presentation_desired.bAllowLetterbox", true);
    // A damaged settings file must not end every start: the mode and the
    // monitor index are kept within their ranges (an index past the monitor
    // list still falls back to the primary monitor when the presentation is
    // computed).
    d.screenMode = std::clamp(d.screenMode, Presentation::kWindowed, Presentation::kFullscreen);
    d.borderless_whichMonitor = std::max(0, d.borderless_whichMonitor);
    bEnableFontCache = readGraphicsBool(U"bEnableFontCache", true);
    bSimulate256x256TextureHW = readGraphicsBool(U"bSimulate256x256TextureHW", true);
}

void VekGraphics::saveSettings() {
    MemoryIniFile* file = graphicsSettingsFile();
    if (!file)
        return;
    // Writes the desired values, not the pending ones, so a fallback made by
    // computePendingPresentation does not replace what was asked for. The key names must match
    // those in readSettings.
    const Presentation& d = presentation_desired;
    file->setInt(kGraphicsSection, U"presentation_desired.screenMode", d.screenMode);
    file->setInt(kGraphicsSection, U"presentation_desired.fullscreen_videoModeWidth", d.fullscreen_videoModeWidth);
    file->setInt(kGraphicsSection, U"presentation_desired.fullscreen_videoModeHeight", d.fullscreen_videoModeHeight);
    file->setInt(kGraphicsSection, U"presentation_desired.borderless_whichMonitor", d.borderless_whichMonitor);
    file->setDouble(kGraphicsSection, U"presentation_desired.borderless_qualityA", d.borderless_qualityA);
    file->setDouble(kGraphicsSection, U"presentation_desired.windowed_windowSizeA", d.windowed_windowSizeA);
    file->setBool(kGraphicsSection, U"presentation_desired.bBilinearFilter", d.bBilinearFilter != 0);
    file->setBool(kGraphicsSection, U"presentation_desired.bUseVSync", d.bUseVSync != 0);
    file->setBool(kGraphicsSection, U"presentation_desired.bAllowLetterbox", d.bAllowLetterbox != 0);
}

void VekGraphics::computePendingPresentation() {
    const Presentation& d = presentation_desired;
    Vek::log(U"Desired: " + d.describe());
    // A fresh object: fields that do not matter in the chosen mode keep their defaults, so
    // applySettings does not see a change in them.
    Presentation p;
    p.bBilinearFilter = d.bBilinearFilter;
    p.screenMode = d.screenMode;
    switch (d.screenMode) {
    case Presentation::kWindowed: {
        // The largest scale at which the game fits the work area less 32 pixels in each direction.
        // A 1600 by 992 area and a 640 by 480 game give the smaller of 2.45 and 2.0.
        const float fit = std::min(float(desktopWorkArea.width() - 32) / float(gameWidth),
                                   float(desktopWorkArea.height() - 32) / float(gameHeight));
        p.windowed_windowSizeA = d.windowed_windowSizeA;
        const float t = clampUnit(d.windowed_windowSizeA);
        // The size setting runs from half of the fit to all of it. With a fit of 2.0 and a 640 by
        // 480 game, setting 0 gives 640 by 480, 0.5 gives 960 by 720 and 1 gives 1280 by 960.
        const std::int32_t w0 = static_cast<std::int32_t>((0.5f * t + 0.5f) * float(gameWidth) * fit);
        const std::int32_t width = evenTowardZero(w0);
        const std::int32_t height = evenTowardZero(static_cast<std::int32_t>(float(w0) * gameAspect));
        p.bUseVSync = 0;
        p.bAllowLetterbox = 0;
        p.windowRect = IntRect(0, 0, width, height);
        break;
    }
    case Presentation::kBorderless: {
        p.bAllowLetterbox = d.bAllowLetterbox;
        p.borderless_whichMonitor = d.borderless_whichMonitor;
        p.borderless_qualityA = d.borderless_qualityA;
        p.bUseVSync = 0;
        // The stored index may lie past the monitors present now. The pending copy falls back to
        // the first one, while the desired index is kept.
        if (p.borderless_whichMonitor >= monitors.childCount)
            p.borderless_whichMonitor = 0;
        VEK_ASSERT(monitors.childCount > 0 && p.borderless_whichMonitor >= 0);
        p.windowRect = static_cast<ScreenSize*>(monitors.childAt(p.borderless_whichMonitor))->rect();
        break;
    }
    case Presentation::kFullscreen: {
        const std::int32_t wantedW = d.fullscreen_videoModeWidth < 0 ? desktopWidth : d.fullscreen_videoModeWidth;
        const std::int32_t wantedH = d.fullscreen_videoModeHeight < 0 ? desktopHeight : d.fullscreen_videoModeHeight;
        const ScreenSize* chosen = nullptr;
        // Keeps the last listed mode that fits in both directions, so the result depends on the
        // order of the list. From 640x480, 800x600, 1024x768 and 1920x1080 in that order, a wish
        // for 1280x720 picks 800x600, as 768 is too high.
        for (BasicLink* node = videoModes.firstChild; node; node = node->next) {
            const auto* mode = static_cast<const ScreenSize*>(node);
            if (mode->width <= wantedW && mode->height <= wantedH)
                chosen = mode;
        }
        // When nothing fits, the first listed mode is taken although it exceeds the wish; with an
        // empty list chosen stays null.
        if (!chosen)
            chosen = static_cast<const ScreenSize*>(videoModes.firstChild);
        std::int32_t modeW = 0, modeH = 0;
        if (chosen) {
            modeW = chosen->width;
            modeH = chosen->height;
        } else {
            // No mode was listed: the desktop's own size is the one mode there is.
            modeW = desktopWidth;
            modeH = desktopHeight;
        }
        VEK_ASSERT(modeW != 0 && modeH != 0);
        p.bUseVSync = d.bUseVSync;
        p.bAllowLetterbox = d.bAllowLetterbox;
        p.fullscreen_videoModeWidth = modeW;
        p.fullscreen_videoModeHeight = modeH;
        p.windowRect = IntRect(0, 0, modeW, modeH);
        break;
    }
    default:
        VEK_ERROR(U"Unknown screenMode.");
    }
    // Only borderless mode scales the back buffer: quality 0 gives 0.35 of the window size, 0.5
    // gives 0.675 and 1 the full size.
    float q = 1.0f;
    if (p.screenMode == Presentation::kBorderless)
        q = 0.35f + 0.65f * clampUnit(d.borderless_qualityA);
    const std::int32_t W = p.windowRect.width();
    const std::int32_t H = p.windowRect.height();
    // Halving, truncating and doubling yields an even size. At scale 1 a width of 1365 gives
    // 682.5, then 682, then 1364.
    p.backBufferSize[0] = static_cast<std::int32_t>(2 * static_cast<std::int64_t>(float(W) * q * 0.5f));
    p.backBufferSize[1] = static_cast<std::int32_t>(2 * static_cast<std::int64_t>(float(H) * q * 0.5f));
    const float windowAspect = static_cast<float>(1.0 / (double(H) / double(W)));
    const float fovAspect = static_cast<float>(1.0 / double(gameAspect));
    Vek::log(format(U"Window aspect ratio = ^, fov aspect ratio = ^", double(windowAspect), double(fovAspect)));
    const bool closeEnough = std::fabs(windowAspect - fovAspect) < 0.01f;
    Vek::log(format(U"bCloseEnough=^", closeEnough));
    // The viewport is in window pixels, not back buffer pixels, and fills the window unless bars
    // are needed. The windowed case cleared bAllowLetterbox above, so it gets no bars.
    p.viewport = IntRect(0, 0, W, H);
    if (!closeEnough && p.bAllowLetterbox) {
        if (gameAspect > float(H) / float(W)) {
            Vek::log(U"Pillarboxing.");
            // The window is wider than the game: full height, with bars left and right. For 1920
            // by 1080, 1080 / 0.75 gives 1440, left is 240 and the viewport spans 240 to 1680.
            const std::int32_t vw = evenTowardZero(static_cast<std::int32_t>(float(H) / gameAspect));
            const std::int32_t left = (W - vw) / 2;
            p.viewport = IntRect(left, 0, left + vw, H);
        } else {
            Vek::log(U"Letterboxing.");
            // The window is taller than the game: full width, with bars above and below. For 1280
            // by 1024, 1280 * 0.75 gives 960, top is 32 and the viewport spans 32 to 992.
            const std::int32_t vh = evenTowardZero(static_cast<std::int32_t>(float(W) * gameAspect));
            const std::int32_t top = (H - vh) / 2;
            p.viewport = IntRect(0, top, W, top + vh);
        }
    }
    p.viewportAspect = float(p.viewport.height()) / float(p.viewport.width());
    presentation_pending = p;
    Vek::log(U"Pending: " + p.describe());
}

void VekGraphics::applySettings() {
    const Presentation before = presentation_pending;
    computePendingPresentation();
    const Presentation& now = presentation_pending;
    // Compares what needs the window or device set up again. Filter, vertical sync and letterbox
    // changes are left out and so reach current at once; the two float fields allow 0.001 for
    // rounding.
    const bool same = now.screenMode == before.screenMode &&
                      now.fullscreen_videoModeWidth == before.fullscreen_videoModeWidth &&
                      now.fullscreen_videoModeHeight == before.fullscreen_videoModeHeight &&
                      now.borderless_whichMonitor == before.borderless_whichMonitor &&
                      std::fabs(now.windowed_windowSizeA - before.windowed_windowSizeA) <= 0.001f &&
                      std::fabs(now.borderless_qualityA - before.borderless_qualityA) <= 0.001f;
    if (same) {
        Vek::log(U"Applying immediately.");
        presentation_current = presentation_pending;
    } else {
        Vek::log(U"Restarting to apply configuration.");
        // Current keeps the old values until presentationChanged steps from 1 to 2 and copies
        // pending.
        if (vek)
            vek->reapplyPresentation = true;
    }
}

void VekGraphics::logPlacement(const char32_t* prefix) {
    GraphicsWindow::Placement pl;
    if (!GraphicsWindow::current().getWindowPlacement(pl))
        VEK_ERROR(format(U"GetWindowPlacement failed 0x^.", HexArg(GraphicsWindow::current().lastError(), 8)));
    Vek::log(format(U"^GetWindowPlacement: flags=0x^ showCmd=0x^ ptMinPosition=(^,^) ptMaxPosition=(^,^) "
                    U"rcNormalPosition=(^,^)-(^,^)",
                    prefix, HexArg(pl.flags, 1), HexArg(pl.showCmd, 1), pl.minX, pl.minY, pl.maxX, pl.maxY,
                    pl.normal.left, pl.normal.top, pl.normal.right, pl.normal.bottom));
}

void VekGraphics::placeWindow() {
    GraphicsWindow& window = GraphicsWindow::current();
    const Presentation& c = presentation_current;
    std::uint32_t style = window.getStyle();
    const bool windowed = c.screenMode == Presentation::kWindowed;
    if (windowed) {
        style &= ~(GraphicsWindow::WS_POPUP | GraphicsWindow::WS_CAPTION | GraphicsWindow::WS_SYSMENU);
        style |= GraphicsWindow::WS_CAPTION | GraphicsWindow::WS_SYSMENU;
    } else {
        style &= ~(GraphicsWindow::WS_CAPTION | GraphicsWindow::WS_SYSMENU);
        style |= GraphicsWindow::WS_POPUP;
    }
    // The style goes first, since the frame that adjustWindowRect adds depends on it.
    window.setStyle(style);
    IntRect target = c.windowRect;
    if (windowed) {
        const std::int32_t W = c.windowRect.width();
        const std::int32_t H = c.windowRect.height();
        std::int32_t left = (desktopWorkArea.width() - W) / 2;
        std::int32_t top = (desktopWorkArea.height() - H) / 2;
        if (hasCommandLineArgument(U"-windowPosX"))
            positionFromSwitches(W, H, left, top);
        target = IntRect(left, top, left + W, top + H);
        // Grows the rectangle by the title bar and borders, so that the client area, not the whole
        // window, measures W by H.
        window.adjustWindowRect(target, window.getStyle());
    }
    const bool iconic = window.isIconic();
    Vek::log(format(U"About to SetWindowPos (^,^) ^x^ IsIconic=^", target.left, target.top, target.width(),
                    target.height(), std::int32_t(iconic ? 1 : 0)));
    if (!window.setWindowPos(target.left, target.top, target.width(), target.height()))
        VEK_ERROR(format(U"SetWindowPos failed 0x^.", HexArg(window.lastError(), 8)));
    logPlacement(U"");
}

void VekGraphics::positionFromSwitches(std::int32_t W, std::int32_t H, std::int32_t& left, std::int32_t& top) const {
    const VString textX = getCommandLineValue(U"-windowPosX");
    const VString textY = getCommandLineValue(U"-windowPosY");
    const double px = parseInt(textX);
    const double py = parseInt(textY);
    // 0 percent leaves 20 pixels at the left edge and 100 percent leaves 20 at the right. For a
    // work area from 0 to 1920 and a window 1280 wide, xmin is 20, xmax is 620 and 50 percent
    // gives 320. Working in double keeps the product with a huge percentage from overflowing.
    const double xmin = desktopWorkArea.left + 20, xmax = desktopWorkArea.right - 20 - W;
    const double ymin = desktopWorkArea.top + 20, ymax = desktopWorkArea.bottom - 20 - H;
    const double x = std::trunc(xmin + (xmax - xmin) * px / 100.0);
    const double y = std::trunc(ymin + (ymax - ymin) * py / 100.0);
    // Percentages beyond 0 to 100 put the window beyond the work area, as
    // asked; but no window lies past the display's 16-bit coordinates, and
    // a huge value would not even fit the window's rectangle.
    const double limit = kFarthestWindowCoordinate;
    if (std::fabs(x) > limit || std::fabs(y) > limit) {
        Vek::log(format(U"Ignored -windowPosX ^ -windowPosY ^: the window would lie beyond the screen coordinates.",
                        textX, textY));
        // left and top keep the centred position that placeWindow passed in.
        return;
    }
    left = static_cast<std::int32_t>(x);
    top = static_cast<std::int32_t>(y);
}

void VekGraphics::syncFullscreenState() {
    if (bFullscreenWanted == bFullscreenActual || !dx_swapChain)
        return;
    const host::HRESULT hr = dx_swapChain->SetFullscreenState(bFullscreenWanted != 0, nullptr);
    // The system can refuse the switch for the moment. Actual then still differs from wanted, so
    // the next call tries again.
    if (hr == host::DXGI_ERROR_NOT_CURRENTLY_AVAILABLE)
        return;
    VEK_CHECK_RESULT(hr, U"hr");
    bFullscreenActual = bFullscreenWanted;
    // Entering full screen may move the window again: the log tells where.
    if (bFullscreenActual)
        logPlacement(U"");
    // The back buffer may be held by the frame's view; let it go first.
    dx_renderTargetView = nullptr;
    // DXGI expects the buffers to be resized after a full screen switch. The view released above
    // is not created again here, so that has to happen before the next drawing into the back
    // buffer.
    VEK_CHECK_RESULT(dx_swapChain->ResizeBuffers(2, presentation_current.backBufferSize[0],
                                                 presentation_current.backBufferSize[1],
                                                 host::DXGI_FORMAT_R8G8B8A8_UNORM,
                                                 host::DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH),
                     U"dx_swapChain->ResizeBuffers( get_backBufferCount(), get_backBufferWidth(), "
                     U"get_backBufferHeight(), get_backBufferFormat(), DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH )");
}

GraphicsPoint VekGraphics::windowToGame(const GraphicsPoint& p, bool clamp) const {
    const IntRect& v = presentation_current.viewport;
    const float W = float(presentation_current.windowRect.width());
    const float H = float(presentation_current.windowRect.height());
    float x = p.x, y = p.y;
    // Without clamp the point is held inside the window but may lie in the bars, which gives
    // coordinates outside the game: with a viewport from 240 to 1680, window x 0 becomes about
    // -106.7 in a game 640 wide.
    if (!clamp) {
        x = std::min(W, std::max(0.0f, x));
        y = std::min(H, std::max(0.0f, y));
    }
    float tx = v.width() != 0 ? (x - float(v.left)) / float(v.width()) : 0.0f;
    // Window y grows downwards and game y upwards, so the distance is taken from the bottom edge.
    // In a viewport 1080 high, y 270 gives 0.75, which is 360 of 480. An empty viewport yields 0
    // instead of a division by zero.
    float ty = v.height() != 0 ? (float(v.bottom) - y) / float(v.height()) : 0.0f;
    if (clamp) {
        tx = clampUnit(tx);
        ty = clampUnit(ty);
    }
    return GraphicsPoint{float(gameWidth) * tx, float(gameHeight) * ty, p.z};
}

GraphicsPoint VekGraphics::gameToWindow(const GraphicsPoint& p) const {
    const IntRect& v = presentation_current.viewport;
    // Reverses windowToGame for points inside the game; others land on the viewport's edge. With a
    // viewport of 240 to 1680 by 0 to 1080, game (320, 360) maps to window (960, 270).
    const float tx = clampUnit(p.x / float(gameWidth));
    const float ty = clampUnit(p.y / float(gameHeight));
    return GraphicsPoint{float(v.left) + float(v.width()) * tx, float(v.bottom) - float(v.height()) * ty, p.z};
}

// Handles single steps of the level. A jump such as 1 to 3 matches no branch and does nothing, so
// the caller has to go through 2.
void VekGraphics::presentationChanged(std::int32_t from, std::int32_t to) {
    GraphicsWindow& window = GraphicsWindow::current();
    const bool fullscreen = presentation_current.screenMode == Presentation::kFullscreen;
    if (from == 1 && to == 2) {
        window.showWindow(GraphicsWindow::SW_SHOWNORMAL);
        Vek::log(U"Applying presentation.");
        // Precedes placeWindow, which takes the mode and rectangle from presentation_current.
        presentation_current = presentation_pending;
        placeWindow();
        createDevice();
        createWindowResources();
    } else if (from == 2 && to == 3) {
        if (fullscreen) {
            // The step down from full screen left the window minimised, so it is shown again
            // before the swap chain switches.
            window.showWindow(GraphicsWindow::SW_SHOWNORMAL);
            bFullscreenWanted = 1;
            syncFullscreenState();
        }
    } else if (from == 3 && to == 2) {
        if (fullscreen) {
            bFullscreenWanted = 0;
            // Full screen is left before the window is minimised, and before a later step from 2
            // to 1 destroys the device: DXGI does not allow a swap chain to be released while it
            // is full screen.
            syncFullscreenState();
            window.showWindow(GraphicsWindow::SW_SHOWMINIMIZED);
        }
    } else if (from == 2 && to == 1) {
        destroyDevice();
    }
}

void* VekGraphics::windowHandle() const { return vek != nullptr ? vek->hWindowHandle : nullptr; }

// The game's view is reported as 640 by 480 while no graphics service exists, so callers can ask
// at any time.
std::int32_t gameViewWidth() { return vek != nullptr && vek->graphics != nullptr ? vek->graphics->gameWidth : 640; }

std::int32_t gameViewHeight() { return vek != nullptr && vek->graphics != nullptr ? vek->graphics->gameHeight : 480; }
