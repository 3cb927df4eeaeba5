#pragma once
// Draws with one kernel set for as long as it lives, then puts back the set
// that was in use: a test that picks a set leaves the others as it found them.

#include "host/raster/SpanKernels.h"

namespace host::raster {

class KernelSetScope {
public:
    explicit KernelSetScope(KernelIsa isa) : saved_(kernelIsa()) { setKernelIsa(isa); }
    ~KernelSetScope() { setKernelIsa(saved_); }
    KernelSetScope(const KernelSetScope&) = delete;
    KernelSetScope& operator=(const KernelSetScope&) = delete;

private:
    KernelIsa saved_;
};

} // namespace host::raster
