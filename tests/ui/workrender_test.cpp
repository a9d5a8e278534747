// The work area's worker: one render at a time, one job waiting, a newer job replacing the
// waiting one, and the images those of the renderer.
#include "ui/workrender.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "renderer/buttonrenderer.h"

namespace {

WorkRenderJob JobOfWidth(int width) {
    WorkRenderJob job;
    job.style.FWidth = width;
    job.style.FHeight = 12;
    job.caption = QStringLiteral("Go");
    return job;
}

// The worker's first `ready` waits until the test lets it go: the jobs submitted meanwhile
// find a render running.
struct HeldReady {
    std::mutex mutex;
    std::condition_variable cv;
    bool held = true;
    int calls = 0;
    void operator()() {
        std::unique_lock lock(mutex);
        if (++calls == 1) cv.wait(lock, [this] { return !held; });
    }
    void Release() {
        {
            std::lock_guard lock(mutex);
            held = false;
        }
        cv.notify_all();
    }
    bool FirstCalled() {
        std::lock_guard lock(mutex);
        return calls >= 1;
    }
};

TEST(WorkRender, ANewerJobReplacesTheWaitingOneAndTheLastResultIsTheNewest) {
    HeldReady ready;
    {
        WorkRender worker([&] { ready(); });
        // A failed assertion lets the worker go too, so that its end does not wait for ever.
        const std::unique_ptr<HeldReady, void (*)(HeldReady*)> letGo(
            &ready, [](HeldReady* r) { r->Release(); });
        worker.Submit(JobOfWidth(10));
        while (!ready.FirstCalled()) std::this_thread::yield();
        std::optional<WorkRenderResult> first = worker.Take();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->job.style.FWidth, 10);
        worker.Submit(JobOfWidth(11));
        worker.Submit(JobOfWidth(12));  // replaces 11, which never renders
        ready.Release();
        worker.Wait();
        EXPECT_TRUE(worker.Idle());
        std::optional<WorkRenderResult> last = worker.Take();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->job.style.FWidth, 12);
        ASSERT_TRUE(last->own);
        EXPECT_EQ(last->own->final.width(), 12);
        EXPECT_FALSE(worker.Take());  // taken once
    }
    EXPECT_EQ(ready.calls, 2);  // 10 and 12
}

TEST(WorkRender, TheImagesAreTheRenderersAndAFailureGivesItsMessage) {
    struct Case {
        const char* name;
        bool own;
        int scale, besideScale;
    };
    for (const Case& c : {Case{"own", true, 1, 0}, Case{"own at 2, beside 3", true, 2, 3},
                          Case{"another style at 2", false, 2, 0}}) {
        SCOPED_TRACE(c.name);
        WorkRenderJob job = JobOfWidth(30);
        job.style.FShadowed = true;
        job.own = c.own;
        job.scale = c.scale;
        job.besideScale = c.besideScale;
        ButtonRenderer a, b, d, fresh;
        const WorkRenderResult r = RenderWorkJob(job, a, b, d);
        EXPECT_TRUE(r.error.isEmpty());
        const auto expected = [&](int scale, bool contrast) {
            RenderOptions options;
            options.scale = scale;
            options.contrast = contrast;
            return fresh.Render(job.style, job.caption, options);
        };
        ASSERT_EQ(r.own.has_value(), c.own);
        if (c.own) {
            EXPECT_EQ(r.own->final, expected(1, true).final);
            EXPECT_EQ(r.own->contrast, expected(1, true).contrast);
        }
        ASSERT_EQ(r.shown.has_value(), !c.own || c.scale > 1);
        if (r.shown) {
            EXPECT_EQ(r.shown->final, expected(c.scale, !c.own).final);
            EXPECT_EQ(r.shown->contrast, expected(c.scale, !c.own).contrast);
        }
        ASSERT_EQ(r.beside.has_value(), c.besideScale > 0);
        if (r.beside) {
            EXPECT_EQ(r.beside->final, expected(c.besideScale, false).final);
        }
    }
    // Too large for any machine: the renderer's message, no images.
    WorkRenderJob huge = JobOfWidth(1 << 20);
    huge.style.FHeight = 1 << 20;
    huge.style.FSampling = 9;
    ButtonRenderer a, b, d;
    const WorkRenderResult r = RenderWorkJob(huge, a, b, d);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(r.own);
    EXPECT_FALSE(r.shown);
}

}  // namespace
