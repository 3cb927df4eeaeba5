#pragma once
// The window part of the raster benchmark: start-up to the first presented
// frame through our device and swap chain, and the time of a present, next to
// what an SDL renderer on the same kind of window costs for the same picture.

namespace bench {

void reportPresentation();

} // namespace bench
