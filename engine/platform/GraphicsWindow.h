#pragma once
// The window and desktop calls the graphics service makes (desktop metrics,
// work area, monitor list, window style, placement and showing), behind one
// narrow face. The base class takes the desktop and the monitors from the
// displays the graphics stand-in lists, and moves, shows and minimises the
// engine's window (when there is one) through the window stand-in; the style
// bits and the placement are kept here, as the stand-in holds neither. A test
// installs a face of its own.

#include <cstdint>
#include <vector>

#include "engine/core/IntRect.h"

class GraphicsWindow {
public:
    // Window style bits the service changes.
    static constexpr std::uint32_t WS_POPUP = 0x80000000u;
    static constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
    static constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
    // ShowWindow commands.
    static constexpr std::int32_t SW_SHOWNORMAL = 1;
    static constexpr std::int32_t SW_SHOWMINIMIZED = 2;

    struct Monitor {
        IntRect rect;
        bool primary = false;
        // GetMonitorInfoW succeeded; a monitor without information is skipped.
        bool infoAvailable = true;
    };

    struct Placement {
        std::uint32_t flags = 0;
        std::uint32_t showCmd = 1;
        std::int32_t minX = -1, minY = -1, maxX = -1, maxY = -1;
        IntRect normal;
    };

    virtual ~GraphicsWindow() = default;

    // The installed window face (a headless one when none was installed).
    static GraphicsWindow& current();
    // Null puts back the headless face; the object must outlive its use.
    static void install(GraphicsWindow* window);

    // GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN).
    virtual void desktopSize(std::int32_t& width, std::int32_t& height);
    // EnumDisplaySettingsW of the primary display; false when it fails.
    virtual bool desktopRefreshRate(std::uint32_t& hertz);
    // SystemParametersInfoW(SPI_GETWORKAREA); false when it fails.
    virtual bool workArea(IntRect& area);
    // EnumDisplayMonitors, in enumeration order.
    virtual std::vector<Monitor> monitors();

    // GetWindowLongW / SetWindowLongW with GWL_STYLE.
    virtual std::uint32_t getStyle() { return style_; }
    virtual void setStyle(std::uint32_t style) { style_ = style; }
    // AdjustWindowRect without a menu: the client rectangle grows by the frame.
    virtual void adjustWindowRect(IntRect& rect, std::uint32_t style);
    virtual bool isIconic();
    // SetWindowPos(HWND_TOP, ..., SWP_SHOWWINDOW); false with lastError set.
    virtual bool setWindowPos(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    // The window's normal rectangle is where it really is (the last placement
    // asked for without a window).
    virtual bool getWindowPlacement(Placement& placement);
    virtual std::uint32_t lastError() { return 0; }
    virtual void showWindow(std::int32_t command);

    // The window as placed last (headless bookkeeping, read by tests).
    IntRect placedRect;
    std::int32_t lastShowCommand = 0;

private:
    std::uint32_t style_ = 0;
};
