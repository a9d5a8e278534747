#pragma once
// The memory that the C library's allocator has handed out and not taken back: what the
// data structures of the process hold, allocator overhead included. Unknown where that
// allocator is not the one in use (the sanitizers bring their own) or cannot tell.

#include <cstddef>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define BREVIN_TEST_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BREVIN_TEST_OWN_ALLOCATOR 1
#endif

inline std::optional<ptrdiff_t> HeapBytesInUse() {
#if defined(BREVIN_TEST_OWN_ALLOCATOR) || !defined(__GLIBC__)
    return std::nullopt;
#else
    const struct mallinfo2 info = mallinfo2();
    return ptrdiff_t(info.uordblks + info.hblkhd);
#endif
}
