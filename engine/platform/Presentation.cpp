/*
 * Renders the display settings and the sizes computed from them as one line of text. Rectangles,
 * the size pair and the braced mode are formatted into strings first, then passed to the outer
 * template as ready arguments.
 */
#include "engine/platform/Presentation.h"

#include "engine/core/Format.h"

namespace {

// Left 0, top 0, right 640 and bottom 480 read "(0,0)-(640,480)".
VString rectText(const IntRect& r) {
    return format(U"(^,^)-(^,^)", r.left, r.top, r.right, r.bottom);
}

} // namespace

VString Presentation::describe() const {
    // Sixteen ^ marks take sixteen arguments in order, so a field added to the text needs its
    // argument at the same position.
    return format(U"screenMode=^ fullscreen_videoModeWidth=^ fullscreen_videoModeHeight=^ borderless_whichMonitor=^ "
                  U"borderless_qualityA=^ windowed_windowSizeA=^ bUseVSync=^ bBilinearFilter=^ bAllowLetterbox=^, "
                  U"backBufferSize=^, windowRect=^ ^x^, viewport=^ ^x^",
                  format(U"{^}", screenMode), fullscreen_videoModeWidth, fullscreen_videoModeHeight,
                  borderless_whichMonitor, double(borderless_qualityA), double(windowed_windowSizeA), bUseVSync != 0,
                  bBilinearFilter != 0, bAllowLetterbox != 0,
                  format(U"(^,^)", backBufferSize[0], backBufferSize[1]), rectText(windowRect), windowRect.width(),
                  windowRect.height(), rectText(viewport), viewport.width(), viewport.height());
}
