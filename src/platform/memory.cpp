#include "platform/memory.h"

#include <cstddef>  // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks up to 64 MB come from the heap rather than from mappings of their own, and the
    // heap keeps up to 256 MB free at its top before it shrinks.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}
