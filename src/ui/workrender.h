#pragma once
// The work area's renders, on a thread of their own so that the window answers its input
// while a large button renders. The window thread submits a job (the style as a value, the
// caption and what to render of it); the worker renders one job at a time. A job submitted
// while another renders waits in the one pending slot, and a newer job replaces it: at most
// one render runs and one waits. Each finished job is kept until taken, and the `ready`
// callback, called on the worker, tells the window to take it (by a queued call).

#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "renderer/buttonrenderer.h"
#include "renderer/buttonstyle.h"

// What the work area shows of a style.
struct WorkRenderJob {
    ButtonStyle style;
    QString caption;
    std::optional<TColor> key;  // the alpha key shown
    // The button's own style: also rendered at scale 1, the button's images and the
    // caption's contrast; another style gives its contrast at the screen's scale.
    bool own = true;
    int scale = 1;        // the screen's
    int besideScale = 0;  // 0 (none), 2 or 3
    bool operator==(const WorkRenderJob&) const = default;
};

struct WorkRenderResult {
    WorkRenderJob job;
    std::optional<RenderedButton> own;     // at scale 1, for a job of the button's own style
    std::optional<RenderedButton> shown;   // at the screen's scale where it is not the above
    std::optional<RenderedButton> beside;  // at the beside scale
    // Not empty: a step failed with this message, and the images above are empty.
    QString error;
};

// Renders a job as the worker does, on the caller's thread, with the renderers given.
WorkRenderResult RenderWorkJob(const WorkRenderJob& job, ButtonRenderer& own, ButtonRenderer& shown,
                               ButtonRenderer& beside);

class WorkRender {
  public:
    explicit WorkRender(std::function<void()> ready);
    // Waits for the job being rendered; the pending one is dropped.
    ~WorkRender();
    WorkRender(const WorkRender&) = delete;
    WorkRender& operator=(const WorkRender&) = delete;

    // Queues `job`, replacing the one pending.
    void Submit(WorkRenderJob job);
    // The last finished job not yet taken.
    std::optional<WorkRenderResult> Take();
    // Returns once no job renders or waits.
    void Wait();
    bool Idle() const;

  private:
    void Run();

    std::function<void()> ready_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job is pending, or the worker is to stop
    std::condition_variable idle_;  // the worker has nothing to do
    std::optional<WorkRenderJob> pending_;
    std::optional<WorkRenderResult> done_;
    bool running_ = false;
    bool stop_ = false;
    // Used by the worker alone.
    ButtonRenderer own_, shown_, beside_;
    std::thread thread_;  // last: it starts once everything above is made
};
