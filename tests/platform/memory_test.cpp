#include "platform/memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>  // defines __GLIBC__ with the C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BREVIN_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BREVIN_OWN_ALLOCATOR 1
#endif

TEST(Memory, AFreedLargeBlockStaysWithTheAllocator) {
#if defined(BREVIN_OWN_ALLOCATOR) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's allocator is not the one in use";
#else
    KeepFreedMemoryForReuse();
    // Tests before this one may have left free memory at the top of the heap, where the
    // block would be carved from (and given back with) instead of growing the heap.
    malloc_trim(0);
    // By default a block of 8 MB is a mapping of its own, given back when freed; kept, it
    // comes from the heap, which does not shrink when it is freed.
    constexpr size_t kBytes = size_t(8) << 20;
    char* const before = static_cast<char*>(sbrk(0));
    char* block = static_cast<char*>(std::malloc(kBytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBytes);
    char* const grown = static_cast<char*>(sbrk(0));
    std::free(block);
    EXPECT_GE(grown - before, static_cast<ptrdiff_t>(kBytes));
    EXPECT_EQ(static_cast<char*>(sbrk(0)), grown);
#endif
}
