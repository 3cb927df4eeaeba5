#pragma once
#include "assets/Image.h"

namespace assets {

// Frames of the classic opening animation (640 x 480), for the encoder and the contact sheet.
int introFrameCount();
Image introFrame(int frame);

} // namespace assets
