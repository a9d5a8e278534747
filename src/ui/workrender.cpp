/*
 * Renders a button's style and caption into up to three images on one background thread. Submit
 * fills the pending slot and wakes Run, which renders with the mutex released, stores the result
 * for Take and then calls ready_. The mutex guards both slots and the two flags, so Wait and Idle
 * count a job as unfinished until its result is stored.
 */
#include "ui/workrender.h"

#include <utility>

#include "platform/error.h"

WorkRenderResult RenderWorkJob(const WorkRenderJob& job, ButtonRenderer& own, ButtonRenderer& shown,
                               ButtonRenderer& beside) {
    WorkRenderResult r;
    r.job = job;
    const ButtonStyle& s = job.style;
    try {
        // A width or height below 1 gives a result with no images and no error.
        if (s.FWidth >= 1 && s.FHeight >= 1) {
            if (job.own) {
                RenderOptions options;
                options.alphaKey = job.key;
                options.contrast = true;
                r.own = own.Render(s, job.caption, options);
            }
            // An own style at scale 1 needs no second render; at scale 2 it gets both.
            if (!job.own || job.scale > 1) {
                RenderOptions options;
                options.alphaKey = job.key;
                options.contrast = !job.own;
                options.scale = job.scale;
                r.shown = shown.Render(s, job.caption, options);
            }
            if (job.besideScale) {
                RenderOptions options;
                options.alphaKey = job.key;
                options.scale = job.besideScale;
                r.beside = beside.Render(s, job.caption, options);
            }
        }
    } catch (const BrevinError& e) {
        r.own.reset();
        r.shown.reset();
        r.beside.reset();
        r.error = e.message();
    }
    return r;
}

WorkRender::WorkRender(std::function<void()> ready)
    : ready_(std::move(ready)), thread_([this] { Run(); }) {}

WorkRender::~WorkRender() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        pending_.reset();
    }
    wake_.notify_all();
    thread_.join();
}

void WorkRender::Submit(WorkRenderJob job) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(job);
    }
    wake_.notify_all();
}

std::optional<WorkRenderResult> WorkRender::Take() {
    std::lock_guard lock(mutex_);
    // Moving alone would leave done_ engaged, to be taken twice.
    return std::exchange(done_, std::nullopt);
}

void WorkRender::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !running_ && !pending_; });
}

bool WorkRender::Idle() const {
    std::lock_guard lock(mutex_);
    return !running_ && !pending_;
}

void WorkRender::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_) return;
        const WorkRenderJob job = std::move(*pending_);
        // The moved-from optional still counts as full; uncleared, it would start another render.
        pending_.reset();
        running_ = true;
        lock.unlock();
        WorkRenderResult result = RenderWorkJob(job, own_, shown_, beside_);
        lock.lock();
        done_ = std::move(result);
        running_ = false;
        if (!pending_) idle_.notify_all();
        // Unlocked, ready_ may call Take or Submit without deadlock; Wait can return before it
        // runs.
        lock.unlock();
        ready_();
        lock.lock();
    }
}
