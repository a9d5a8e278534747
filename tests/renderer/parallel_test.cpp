#include "renderer/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "pinned_thread.h"
#include "platform/cores.h"

TEST(ShareRows, EveryRowOnceInRangesOfTheChunkSize) {
    struct Case {
        int n, chunk;
        int64_t work;
    };
    // With n = 0 any call would fail, since no range fits 0 <= begin < end <= 0. A chunk of 0 must
    // act like 1, hence the max() in the size check.
    const Case cases[] = {{0, 4, 10'000'000},    {1, 4, 10'000'000}, {7, 1, 10'000'000},
                          {1001, 8, 10'000'000}, {1001, 8, 399'999}, {1000, 1000, 10'000'000},
                          {999, 0, 10'000'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << (&c - &cases[0]));
        std::vector<std::atomic<int>> seen(size_t(c.n));
        raster::ShareRows(c.n, c.chunk, c.work, [&](int begin, int end) {
            // A failed ASSERT leaves only this callback, so the rows of that range also stay
            // uncounted and show up in the loop below.
            ASSERT_LE(0, begin);
            ASSERT_LT(begin, end);
            ASSERT_LE(end, c.n);
            ASSERT_LE(end - begin, std::max(c.chunk, 1));
            for (int i = begin; i < end; ++i) ++seen[size_t(i)];
        });
        for (int i = 0; i < c.n; ++i) ASSERT_EQ(seen[size_t(i)].load(), 1) << "n " << c.n;
    }
}

TEST(ShareRows, AFailureReachesTheCallerAndLaterRangesDoNotStart) {
    // Shared or not, the failure reaches the caller and no range runs twice. Alone, the
    // ranges run in order and none starts after the failing one; shared, how far the other
    // thread got depends on the scheduler.
    for (int64_t work : {int64_t(10), int64_t(10'000'000)})
        for (int failing : {0, 17, 99}) {
            std::vector<std::atomic<int>> runs(100);
            EXPECT_THROW(raster::ShareRows(100, 1, work,
                                           [&](int begin, int) {
                                               // Counted before the throw, so the failing range
                                               // shows as run once.
                                               ++runs[size_t(begin)];
                                               if (begin == failing)
                                                   throw std::runtime_error("row failed");
                                           }),
                         std::runtime_error);
            int started = 0;
            for (const std::atomic<int>& r : runs) {
                ASSERT_LE(r.load(), 1);
                started += r.load();
            }
            EXPECT_EQ(runs[size_t(failing)].load(), 1);
            // With this little work the ranges run in order: failing = 17 means ranges 0 to 17
            // started, which is 18.
            if (work == 10) {
                EXPECT_EQ(started, failing + 1);
            }
        }
}

TEST(ShareRows, CallersOnSeveralThreadsAndNestedCallsEachCoverTheirRows) {
    // Two threads share rows at once, and the ranges of one call share rows again: every
    // call still covers its rows once.
    std::vector<std::atomic<int>> seen(4 * 300);
    const auto share = [&](int part) {
        raster::ShareRows(300, 10, 10'000'000, [&](int begin, int end) {
            for (int i = begin; i < end; ++i)
                raster::ShareRows(4, 1, 10'000'000, [&](int b, int e) {
                    // Row i owns slots 4i to 4i + 3, so row 299 ends at slot 1199, the last one.
                    for (int j = b; j < e; ++j) ++seen[size_t(i * 4 + j)];
                });
            (void)part;
        });
    };
    std::thread other(share, 1);
    share(0);
    other.join();
    // Both callers cover the same slots, hence 2.
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 2) << i;
}

TEST(ShareRows, NoSharingKeepsEveryRangeOnTheCallingThread) {
    const auto threadsUsed = [] {
        std::mutex lock;
        std::vector<std::thread::id> ids;
        raster::ShareRows(400, 1, 10'000'000, [&](int, int) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            const std::lock_guard hold(lock);
            if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) == ids.end())
                ids.push_back(std::this_thread::get_id());
        });
        return ids;
    };
    {
        const raster::NoSharing outer;
        { const raster::NoSharing inner; }
        // Still held back by the outer one.
        EXPECT_FALSE(raster::SharingAllowed());
        EXPECT_EQ(threadsUsed(), std::vector{std::this_thread::get_id()});
    }
    EXPECT_EQ(raster::SharingThreads(), UsableCores());
    EXPECT_EQ(raster::SharingAllowed(), UsableCores() >= 2);
}

// Runs ShareRows over `ranges` ranges of one row and gives how many threads ran them. Each
// thread's first range waits until `expected` threads have come (at most a few seconds),
// so every thread that ShareRows sets to work shows up however the scheduler runs them.
size_t ThreadsThatShare(int ranges, size_t expected) {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::thread::id> ids;
    raster::ShareRows(ranges, 1, 10'000'000, [&](int, int) {
        std::unique_lock hold(lock);
        if (std::find(ids.begin(), ids.end(), std::this_thread::get_id()) != ids.end()) return;
        ids.push_back(std::this_thread::get_id());
        arrived.notify_all();
        arrived.wait_for(hold, std::chrono::seconds(5), [&] { return ids.size() >= expected; });
    });
    return ids.size();
}

TEST(ShareRows, KeepsAsManyThreadsBusyAsTheAffinityMaskHasCores) {
    // The calling thread and one fewer helpers than the cores it may use, and no more
    // helpers than ranges besides the caller's.
    struct Case {
        int cores, ranges;
        size_t threads;
    };
    const Case cases[] = {{1, 100, 1}, {2, 100, 2}, {3, 100, 3}, {4, 100, 4}, {4, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cores << " cores, " << c.ranges << " ranges");
        if (PinnedThread::MaskCores() < c.cores) continue;
        const PinnedThread pinned(c.cores);
        ASSERT_TRUE(pinned.Ok());
        EXPECT_EQ(raster::SharingThreads(), c.cores);
        EXPECT_EQ(ThreadsThatShare(c.ranges, c.threads), c.threads);
    }
    // The helpers started for more cores stay; a caller with fewer cores takes fewer.
    if (PinnedThread::MaskCores() >= 2) {
        const PinnedThread pinned(2);
        EXPECT_EQ(ThreadsThatShare(100, 2), 2u);
    }
}
