#include "platform/memory.h"

#include <cstddef>  // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks up to 16 MB come from the heap rather than from mappings of their own, and the
    // heap keeps up to 32 MB free at its top before it shrinks.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}
