#include "platform/cores.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>

#include <cerrno>
#endif

namespace {

int MachineCores() {
    return std::max(1, int(std::thread::hardware_concurrency()));
}

}  // namespace

int UsableCores() {
#if defined(__linux__)
    // A mask of CPU_SETSIZE bits covers most machines; a larger machine refuses it with
    // EINVAL and gets a larger one.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) break;
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const int status = sched_getaffinity(0, bytes, set);
        const int count = status == 0 ? CPU_COUNT_S(bytes, set) : 0;
        const int error = errno;
        CPU_FREE(set);
        if (status == 0) return std::max(1, count);
        if (error != EINVAL) break;
    }
#endif
    return MachineCores();
}
