#pragma once
// Narrows the calling thread's affinity mask for a test, as `taskset` narrows a process's.

#include <sched.h>

// Restricts the calling thread to the first `cores` cores of its mask while it lives (the
// threads it starts meanwhile inherit that), and gives the thread its mask back afterwards.
// Ok() is false where the mask has fewer cores or cannot be set.
class PinnedThread {
  public:
    explicit PinnedThread(int cores) {
        saved_ok_ = sched_getaffinity(0, sizeof(saved_), &saved_) == 0;
        if (!saved_ok_) return;
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &fewer);
                ++taken;
            }
        ok_ = taken == cores && sched_setaffinity(0, sizeof(fewer), &fewer) == 0;
    }
    ~PinnedThread() {
        if (saved_ok_) sched_setaffinity(0, sizeof(saved_), &saved_);
    }
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;

    bool Ok() const { return ok_; }

    // The cores in the calling thread's mask now; -1 where it cannot be read.
    static int MaskCores() {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof(set), &set) != 0) return -1;
        return CPU_COUNT(&set);
    }

  private:
    cpu_set_t saved_;
    bool saved_ok_ = false;
    bool ok_ = false;
};
