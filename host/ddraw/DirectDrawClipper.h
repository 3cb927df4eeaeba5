#pragma once

#include <vector>

#include "host/ddraw/DDrawTypes.h"

namespace host {

// A clip list of rectangles (or a window's client area) that limits blits onto
// the surface it is attached to. Reference counted like the COM object.
class DirectDrawClipper {
public:
    DirectDrawClipper() = default;

    HRESULT SetClipList(const RGNDATA* region, DDWORD flags);
    HRESULT SetHWnd(DDWORD flags, void* window);
    // The rectangles a blit may write into; empty when none was ever set.
    const std::vector<RECT>& clipRects() const { return rects_; }
    bool hasClipList() const { return hasList_; }
    void* window() const { return window_; }

    unsigned long AddRef() { return ++refs_; }
    unsigned long Release();

private:
    ~DirectDrawClipper() = default;
    std::vector<RECT> rects_;
    bool hasList_ = false;
    void* window_ = nullptr;
    unsigned long refs_ = 1;
};

} // namespace host
