#pragma once
// Integer text as the project, settings and language files write it.

#include <QString>
#include <cstdint>

// Reads a 32-bit integer: leading blanks skipped, an optional "+" or "-", then decimal
// digits (value must fit a signed 32-bit integer), or a hexadecimal number introduced by
// "$", "x", "X", "0x" or "0X" with 1 to 8 digits taken as a 32-bit pattern. The whole
// text must be used up. Returns false (and leaves `out` alone) for any other text.
bool TryStrToInt(const QString& text, int32_t& out);
