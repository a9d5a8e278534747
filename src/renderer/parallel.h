#pragma once
// Sharing a loop of independent rows between the two cores of the machine.

#include <cstdint>
#include <functional>

namespace raster {

// Calls fn(begin, end) for ranges of at most `chunk` units that together cover [0, n) once
// each, in no set order, and returns when all calls have returned. With at least `minWork`
// units of work (`work` in all) and a second core, a helper thread that stays for later
// calls takes ranges as well; the calling thread works through the ranges meanwhile and
// never waits for the helper while ranges are left, so a busy second core costs no more
// than working alone. After a call throws no further ranges start; the exception reaches
// the caller once the running calls are done. fn must not depend on the order of the
// ranges; ShareRows may be called from several threads (one of them gets the helper).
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

// Whether work on this thread may be shared with the helper: there is a second core and no
// NoSharing lives here.
bool SharingAllowed();

}  // namespace raster
