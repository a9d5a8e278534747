#include "renderer/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

TEST(SplitRows, EveryRowOnceWhetherSplitOrNot) {
    struct Case {
        int n;
        int64_t work;
    };
    const Case cases[] = {{0, 0},          {1, 10'000'000}, {2, 10'000'000}, {7, 10},
                          {7, 10'000'000}, {1001, 400'000}, {1001, 399'999}};
    for (const Case& c : cases) {
        std::vector<std::atomic<int>> seen(size_t(c.n));
        std::atomic<int> calls{0};
        raster::SplitRows(c.n, c.work, [&](int begin, int end) {
            ASSERT_LE(0, begin);
            ASSERT_LT(begin, end);
            ASSERT_LE(end, c.n);
            ++calls;
            for (int i = begin; i < end; ++i) ++seen[size_t(i)];
        });
        for (int i = 0; i < c.n; ++i) ASSERT_EQ(seen[size_t(i)].load(), 1) << "n " << c.n;
        EXPECT_LE(calls.load(), 2) << "n " << c.n;
        if (c.n == 0) {
            EXPECT_EQ(calls.load(), 0);
        }
    }
}

TEST(SplitRows, AFailureInEitherHalfReachesTheCaller) {
    for (bool upper : {false, true}) {
        std::atomic<int> finished{0};
        EXPECT_THROW(raster::SplitRows(100, 10'000'000,
                                       [&](int begin, int) {
                                           if ((begin > 0) == upper)
                                               throw std::runtime_error("row failed");
                                           ++finished;
                                       }),
                     std::runtime_error);
        EXPECT_LE(finished.load(), 1);
    }
}
