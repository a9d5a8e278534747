#pragma once
// Sharing a loop of independent rows between the cores the process may use.

#include <cstdint>
#include <functional>

namespace raster {

// Calls fn(begin, end) for ranges of at most `chunk` units that together cover [0, n) once
// each, in no set order, and returns when all calls have returned. With at least `minWork`
// units of work (`work` in all) and more than one usable core, helper threads that stay
// for later calls take ranges as well, up to one fewer than SharingThreads() and than the
// ranges; the calling thread works through the ranges meanwhile and never waits for a
// helper while ranges are left, so busy cores cost no more than working alone. After a
// call throws no further ranges start; the exception reaches the caller once the running
// calls are done. fn must not depend on the order of the ranges; ShareRows may be called
// from several threads, and from within fn (each call takes the helpers that are idle).
void ShareRows(int n, int chunk, int64_t work, const std::function<void(int, int)>& fn,
               int64_t minWork = 400'000);

// While one lives on a thread, ShareRows there works through all its ranges alone and
// SharingAllowed() is false: for threads that already keep the cores busy between them,
// where a helper would only compete with them.
class NoSharing {
  public:
    NoSharing();
    ~NoSharing();
    NoSharing(const NoSharing&) = delete;
    NoSharing& operator=(const NoSharing&) = delete;
};

// How many threads ShareRows on this thread may keep busy, the caller included: the cores
// the process may use (UsableCores), or 1 while a NoSharing lives here.
int SharingThreads();

// Whether work on this thread may be shared with helpers: SharingThreads() is at least 2.
bool SharingAllowed();

}  // namespace raster
