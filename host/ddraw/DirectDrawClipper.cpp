/*
 * Stores the clip rectangles and window that a surface consults when it blits and presents, and
 * deletes itself when its last reference is released.
 */
#include "host/ddraw/DirectDrawClipper.h"

namespace host {

HRESULT DirectDrawClipper::SetClipList(const RGNDATA* region, DDWORD) {
    if (region == nullptr) {
        rects_.clear();
        hasList_ = false;
        return DD_OK;
    }
    if (region->rdh.iType != RDH_RECTANGLES || (region->rdh.nCount > 0 && region->rects == nullptr))
        return DDERR_INVALIDPARAMS;
    // A count of 0 still sets a list, one that lets nothing be written, whereas a null region
    // removes the list.
    rects_.assign(region->rects, region->rects + region->rdh.nCount);
    hasList_ = true;
    return DD_OK;
}

HRESULT DirectDrawClipper::SetHWnd(DDWORD, void* window) {
    window_ = window;
    return DD_OK;
}

unsigned long DirectDrawClipper::Release() {
    const unsigned long left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

} // namespace host
