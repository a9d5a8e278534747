#pragma once
// The desktop colour scheme that system colours resolve to. There is no desktop colour
// service to ask, so this is a fixed classic scheme.

#include <cstdint>

// The RGB value (0x00BBGGRR) of desktop colour number `index`; 0 (black) for an index
// that the scheme does not define.
uint32_t SystemColorRGB(int index);
