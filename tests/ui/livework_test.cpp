// The work area stays live while a large button renders: its image renders on a worker, so
// input is handled while the renders run, and the image shown at the end is the style's.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "renderer/buttonrenderer.h"
#include "renderer/zandel.h"
#include "ui/workarea.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

// Records when each key press reaches a widget.
class KeyTimes : public QObject {
  public:
    explicit KeyTimes(QObject* watched) { watched->installEventFilter(this); }
    std::vector<qint64> times;
    QElapsedTimer clock;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) times.push_back(clock.elapsed());
        return false;
    }
};

class LiveWorkArea : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form = Start();
        u = &form->Form();
    }
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }
    std::unique_ptr<TMainForm> form;
    Ui::TMainForm* u = nullptr;
};

// A large shadowed button at S = 9 renders for far longer than a frame on the window
// thread. The button's width goes up one pixel at a time by keys posted every few
// milliseconds, as a held arrow key sends them: every key is handled without waiting for
// a render, and once the renders settle the button shows the render of its final style.
TEST_F(LiveWorkArea, InputIsHandledWhileALargeButtonRendersAndTheLastImageIsTheStyles) {
    ProjectState& state = form->State();
    state.SetAntiAliasIndex(4);  // S = 9
    state.SetUseShadow(true);
    u->iButtonHeight->setValue(600);
    u->iButtonWidth->setValue(800);
    ZandelView* view = form->Work()->View();
    view->WaitForRender();
    ASSERT_TRUE(form->Button().Shadowed());
    ASSERT_EQ(form->Button().Sampling(), 9);
    ASSERT_EQ(form->Button().FinalImage().size(), QSize(800, 600));

    QSpinBox* box = u->iButtonWidth;
    box->setFocus();
    KeyTimes handled(box);
    constexpr int kSteps = 40;
    int posted = 0;
    QTimer ticks;
    ticks.setInterval(4);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (posted == kSteps) return ticks.stop();
        ++posted;
        QCoreApplication::postEvent(box,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
        QCoreApplication::postEvent(box,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier));
    });
    handled.clock.start();
    ticks.start();
    for (int i = 0; i < 3000 && int(handled.times.size()) < kSteps; ++i) QTest::qWait(2);
    ASSERT_EQ(int(handled.times.size()), kSteps);
    EXPECT_EQ(form->Button().Width(), 800 + kSteps);
    qint64 longest = 0;
    for (size_t i = 1; i < handled.times.size(); ++i)
        longest = std::max(longest, handled.times[i] - handled.times[i - 1]);
    // One render of this button on the window thread takes several times this; a generous
    // bound keeps a loaded two-core machine from failing it.
    EXPECT_LT(longest, 100) << "the longest gap between handled keys, in ms";

    view->WaitForRender();
    ButtonRenderer fresh;
    RenderOptions options;
    options.contrast = true;
    const RenderedButton expected =
        fresh.Render(form->Button().Style(), form->Button().Caption(), options);
    EXPECT_EQ(form->Button().FinalImage(), expected.final);
    EXPECT_EQ(form->Button().ResultBitmap(), expected.result);
    EXPECT_EQ(form->Button().Contrast(), expected.contrast);
    EXPECT_EQ(view->Contrast(), expected.contrast);
    // What the view paints is that image.
    EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_RGB32),
              expected.final.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
