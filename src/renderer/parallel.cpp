#include "renderer/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/cores.h"

namespace raster {

namespace {

// How many NoSharing live on this thread.
thread_local int sharingHeldBack = 0;

// One thread that runs posted jobs, one at a time, for the life of the program.
class Helper {
  public:
    Helper() = default;
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    ~Helper() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Hands `job` to the helper unless another caller is using it or its thread cannot be
    // started; true when posted.
    bool Post(const std::function<void()>* job) {
        const std::lock_guard lock(mutex_);
        if (state_ != kIdle) return false;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        job_ = job;
        state_ = kPosted;
        wake_.notify_all();
        return true;
    }

    // Takes the posted job back if the helper has not started it; otherwise waits until it
    // has finished. Either way the helper is free again afterwards.
    void Finish() {
        std::unique_lock lock(mutex_);
        if (state_ == kPosted) {
            state_ = kIdle;
            return;
        }
        done_.wait(lock, [&] { return state_ == kDone; });
        state_ = kIdle;
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || state_ == kPosted; });
            if (stop_) return;
            state_ = kRunning;
            const std::function<void()>* job = job_;
            lock.unlock();
            (*job)();
            lock.lock();
            state_ = kDone;
            done_.notify_all();
        }
    }

    enum State { kIdle, kPosted, kRunning, kDone };
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    State state_ = kIdle;
    bool stop_ = false;
    const std::function<void()>* job_ = nullptr;
    std::thread thread_;
};

// The helpers of all callers: it grows to one fewer than the most cores a caller could
// use, and its threads stay for later calls. A caller takes the helpers that are idle.
class HelperPool {
  public:
    // Posts `job` to up to `wanted` idle helpers, starting new ones while the pool is
    // smaller than `wanted`; gives the helpers that took it. Never throws: the helpers
    // that took the job run it, so a caller that cannot wait for them must not unwind.
    std::vector<Helper*> Post(const std::function<void()>* job, int wanted) noexcept {
        std::vector<Helper*> posted;
        if (wanted <= 0) return posted;
        try {
            posted.reserve(size_t(wanted));
            const std::lock_guard lock(mutex_);
            for (const std::unique_ptr<Helper>& helper : helpers_) {
                if (int(posted.size()) == wanted) return posted;
                if (helper->Post(job)) posted.push_back(helper.get());
            }
            while (int(helpers_.size()) < wanted && int(posted.size()) < wanted) {
                helpers_.push_back(std::make_unique<Helper>());
                if (!helpers_.back()->Post(job)) break;  // no more threads to be had
                posted.push_back(helpers_.back().get());
            }
        } catch (...) {
            // Out of memory for the pool: the helpers posted so far share the rows.
        }
        return posted;
    }

  private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Helper>> helpers_;  // never shrinks: callers hold pointers
};

}  // namespace

void ShareRows(int n, int chunk, int64_t work, const std::function<void(int, int)>& fn,
               int64_t minWork) {
    if (n <= 0) return;
    chunk = std::max(chunk, 1);
    const int ranges = (n - 1) / chunk + 1;
    const int threads = ranges < 2 || work < minWork ? 1 : SharingThreads();
    if (threads < 2) {
        for (int begin = 0; begin < n; begin += chunk) fn(begin, std::min(n, begin + chunk));
        return;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureMutex;
    // Takes ranges until none are left or a call has failed.
    const std::function<void()> take = [&] {
        for (int i = next++; i < ranges && !failed; i = next++) {
            try {
                fn(i * chunk, std::min(n, (i + 1) * chunk));
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                failed = true;
            }
        }
    };
    static HelperPool pool;
    // No more helpers than ranges besides the caller's first.
    const std::vector<Helper*> helpers = pool.Post(&take, std::min(threads, ranges) - 1);
    take();
    for (Helper* helper : helpers) helper->Finish();
    if (failure) std::rethrow_exception(failure);
}

NoSharing::NoSharing() {
    ++sharingHeldBack;
}

NoSharing::~NoSharing() {
    --sharingHeldBack;
}

int SharingThreads() {
    return sharingHeldBack == 0 ? UsableCores() : 1;
}

bool SharingAllowed() {
    return SharingThreads() >= 2;
}

}  // namespace raster
