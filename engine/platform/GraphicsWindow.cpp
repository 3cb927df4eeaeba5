/*
 * Answers desktop and monitor questions from the outputs of the first DXGI adapter and passes
 * moves and show commands on to the engine's window, when it has one. The displays are enumerated
 * afresh for each question, so nothing is cached. A move or show command is stored before the
 * window is touched, which keeps the object usable with no window at all.
 */
#include "engine/platform/GraphicsWindow.h"

#include "engine/core/Vek.h"
#include "host/d3d11/IDXGIFactory.h"
#include "host/win32/Window.h"

namespace {

// Not owned. Null makes current() fall back to its own static object.
GraphicsWindow* gInstalled = nullptr;

// The engine's window, when the program made one.
host::HWND engineWindow() { return vek != nullptr ? static_cast<host::HWND>(vek->hWindowHandle) : nullptr; }

// The displays of the graphics stand-in, in its order (display 0 first).
std::vector<IntRect> displayRects() {
    std::vector<IntRect> rects;
    host::ComPtr<host::IDXGIFactory> factory;
    if (host::FAILED(host::CreateDXGIFactory(factory.ReleaseAndGetAddressOf())))
        return rects;
    host::ComPtr<host::IDXGIAdapter> adapter;
    if (host::FAILED(factory->EnumAdapters(0, adapter.ReleaseAndGetAddressOf())))
        return rects;
    // The loop ends at the first index the adapter refuses.
    for (host::UINT i = 0;; ++i) {
        host::ComPtr<host::IDXGIOutput> output;
        if (host::FAILED(adapter->EnumOutputs(i, output.ReleaseAndGetAddressOf())))
            break;
        host::DXGI_OUTPUT_DESC desc;
        // A display without a description is left out, so later ones move up and a list index need
        // not equal the output's index.
        if (host::FAILED(output->GetDesc(&desc)))
            continue;
        const auto& c = desc.DesktopCoordinates;
        rects.emplace_back(c.left, c.top, c.right, c.bottom);
    }
    return rects;
}

} // namespace

GraphicsWindow& GraphicsWindow::current() {
    static GraphicsWindow headless;
    return gInstalled ? *gInstalled : headless;
}

void GraphicsWindow::install(GraphicsWindow* window) { gInstalled = window; }

void GraphicsWindow::desktopSize(std::int32_t& width, std::int32_t& height) {
    const std::vector<IntRect> rects = displayRects();
    // Without any display the design screen's size stands in.
    width = rects.empty() ? 640 : rects.front().width();
    height = rects.empty() ? 480 : rects.front().height();
}

// False leaves the argument untouched, so the caller must not read it.
bool GraphicsWindow::desktopRefreshRate(std::uint32_t&) { return false; }

bool GraphicsWindow::workArea(IntRect&) { return false; }

std::vector<GraphicsWindow::Monitor> GraphicsWindow::monitors() {
    std::vector<Monitor> list;
    const std::vector<IntRect> rects = displayRects();
    // Primary is decided by position alone: the first display listed.
    for (std::size_t i = 0; i < rects.size(); ++i)
        list.push_back(Monitor{rects[i], i == 0, true});
    if (list.empty())
        list.push_back(Monitor{IntRect(0, 0, 640, 480), true, true});
    return list;
}

// The rectangle stays as it is, as for a window without a frame.
void GraphicsWindow::adjustWindowRect(IntRect&, std::uint32_t) {}

bool GraphicsWindow::isIconic() {
    const host::HWND window = engineWindow();
    return window != nullptr && host::IsIconic(window) != 0;
}

bool GraphicsWindow::setWindowPos(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    placedRect = IntRect(left, top, left + width, top + height);
    const host::HWND window = engineWindow();
    // Having no window counts as success, since the rectangle was stored.
    return window == nullptr || host::SetWindowPos(window, left, top, width, height) != 0;
}

void GraphicsWindow::showWindow(std::int32_t command) {
    lastShowCommand = command;
    if (const host::HWND window = engineWindow())
        host::ShowWindow(window, command);
}

bool GraphicsWindow::getWindowPlacement(Placement& placement) {
    placement = Placement();
    placement.normal = placedRect;
    // The place the window really has, which a display may have refused to
    // change or changed again since.
    host::RECT real;
    // With no window, or when the query fails, the rectangle stored by setWindowPos stands.
    if (const host::HWND window = engineWindow(); window != nullptr && host::GetWindowRect(window, &real))
        placement.normal = IntRect(real.left, real.top, real.right, real.bottom);
    return true;
}
