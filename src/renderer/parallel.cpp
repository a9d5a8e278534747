#include "renderer/parallel.h"

#include <exception>
#include <thread>

namespace raster {

int SplitPoint(int n, int64_t work, int64_t minWork) {
    static const bool twoCores = std::thread::hardware_concurrency() >= 2;
    return n < 2 || work < minWork || !twoCores ? n : n / 2;
}

void SplitRows(int n, int64_t work, const std::function<void(int, int)>& fn, int64_t minWork) {
    const int half = SplitPoint(n, work, minWork);
    if (half >= n) {
        if (n > 0) fn(0, n);
        return;
    }
    std::exception_ptr failure;
    std::thread upper([&] {
        try {
            fn(half, n);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    try {
        fn(0, half);
    } catch (...) {
        upper.join();
        throw;
    }
    upper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace raster
