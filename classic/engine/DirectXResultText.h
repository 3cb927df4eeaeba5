#pragma once

#include <cstdint>
#include <string>

namespace classic {

// The one-sentence description of a DirectDraw, DirectSound or general COM result code, looked up
// by exact value; "No description" for any other code.
std::string directXResultText(std::uint32_t code);

// How many codes have a description.
int directXResultTextCount();

} // namespace classic
