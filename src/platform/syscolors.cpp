#include "platform/syscolors.h"

#include <array>
#include <cstddef>

namespace {

// Indexed by colour number; values are 0x00BBGGRR.
constexpr std::array<uint32_t, 0x1F> kScheme = {
    0x00C8C8C8,  // 0x00 scroll bar
    0x00000000,  // 0x01 background (desktop)
    0x00D1B499,  // 0x02 active caption
    0x00DBCDBF,  // 0x03 inactive caption
    0x00F0F0F0,  // 0x04 menu
    0x00FFFFFF,  // 0x05 window
    0x00646464,  // 0x06 window frame
    0x00000000,  // 0x07 menu text
    0x00000000,  // 0x08 window text
    0x00000000,  // 0x09 caption text
    0x00B4B4B4,  // 0x0A active border
    0x00FCF7F4,  // 0x0B inactive border
    0x00ABABAB,  // 0x0C application workspace
    0x00FF9933,  // 0x0D highlight
    0x00FFFFFF,  // 0x0E highlight text
    0x00F0F0F0,  // 0x0F button face
    0x00A0A0A0,  // 0x10 button shadow
    0x006D6D6D,  // 0x11 gray text
    0x00000000,  // 0x12 button text
    0x00544E43,  // 0x13 inactive caption text
    0x00FFFFFF,  // 0x14 button highlight
    0x00696969,  // 0x15 3D dark shadow
    0x00E3E3E3,  // 0x16 3D light
    0x00000000,  // 0x17 tooltip text
    0x00E1FFFF,  // 0x18 tooltip background
    0x00000000,  // 0x19 (unused)
    0x00CC6600,  // 0x1A hot-tracked item
    0x00EAD1B9,  // 0x1B active caption gradient
    0x00F2E4D7,  // 0x1C inactive caption gradient
    0x00FF9933,  // 0x1D menu highlight
    0x00F0F0F0,  // 0x1E menu bar
};

}  // namespace

uint32_t SystemColorRGB(int index) {
    if (index < 0 || index >= int(kScheme.size())) return 0;
    return kScheme[std::size_t(index)];
}
