/*
 * Checks that UsableCores follows the affinity mask of the calling thread, by pinning the thread
 * to one and then two cores and counting inside and after that scope.
 */
#include "platform/cores.h"

#include <gtest/gtest.h>

#include <thread>

#include "pinned_thread.h"

TEST(UsableCores, CountsTheAffinityMaskNotTheMachine) {
    EXPECT_EQ(UsableCores(), PinnedThread::MaskCores());
    for (int cores : {1, 2}) {
        SCOPED_TRACE(cores);
        if (PinnedThread::MaskCores() < cores) GTEST_SKIP() << "fewer than " << cores << " cores";
        {
            const PinnedThread pinned(cores);
            ASSERT_TRUE(pinned.Ok());
            EXPECT_EQ(UsableCores(), cores);
            // A thread started meanwhile inherits the narrower mask.
            int seen = 0;
            std::thread([&] { seen = UsableCores(); }).join();
            EXPECT_EQ(seen, cores);
        }
        // The pinned scope has ended, so the full mask must be back.
        EXPECT_EQ(UsableCores(), PinnedThread::MaskCores());
    }
}
