// The work area on a screen with a device pixel ratio of 2: it shows the render at scale 2
// at the button's size, not the render at scale 1 magnified. A program of its own, since
// the ratio is set (QT_SCALE_FACTOR) before the application starts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSpinBox>
#include <QTemporaryDir>

#include "renderer/buttonrenderer.h"
#include "ui/workarea.h"
#include "ui/zandelview.h"
#include "ui_mainform.h"
#include "window_test.h"

namespace {

class DeviceRatioWindow : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        form = Start();
        form->State().SetAntiAliasIndex(0);  // quick renders
        form->Form().iButtonWidth->setValue(64);
        form->Form().iButtonHeight->setValue(22);
        view = form->Work()->View();
        QTest::qWait(1);
    }
    void TearDown() override {
        form.reset();
        WindowTest::TearDown();
    }
    // The device pixels of a widget, painted now.
    QImage Grab(QWidget* w) {
        QTest::qWait(1);
        view->WaitForRender();
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage Render(int scale) {
        RenderOptions options;
        options.scale = scale;
        ButtonRenderer renderer;
        const TZandel& b = form->Button();
        return renderer.Render(b.Style(), b.Caption(), options)
            .final.convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<TMainForm> form;
    ZandelView* view = nullptr;
};

}  // namespace

TEST_F(DeviceRatioWindow, TheWorkAreaShowsTheRenderAtTheScreensScale) {
    ASSERT_EQ(view->devicePixelRatioF(), 2);
    EXPECT_EQ(view->RenderScale(), 2);
    EXPECT_EQ(view->size(), QSize(64, 22));
    const QImage shown = Grab(view);
    const QImage two = Render(2);
    ASSERT_EQ(two.size(), QSize(128, 44));
    EXPECT_EQ(shown, two);
    // The render at scale 1, magnified, is another image.
    const QImage one = Render(1);
    EXPECT_NE(shown, one.scaled(one.size() * 2));
    // The button's own render stays the one at scale 1.
    EXPECT_EQ(form->Button().FinalImage().size(), QSize(64, 22));
}

// A rounded button shows its render at scale 2 with its transparent corners.
TEST_F(DeviceRatioWindow, ARoundedButtonShowsItsRenderAtScale2) {
    form->State().SetShapeRadius(10);
    const QImage shown = Grab(view);
    ASSERT_EQ(shown.size(), QSize(128, 44));
    const QImage two = Render(2);
    const QPoint middle(64, 22);
    EXPECT_EQ(shown.pixel(middle), two.pixel(middle));
    EXPECT_EQ(QColor(shown.pixel(0, 0)), form->Work()->CanvasColor());
}

// Zoomed to 200 % on this screen, a pixel of the render at scale 2 is a block of 2 x 2
// device pixels.
TEST_F(DeviceRatioWindow, At200PerCentAPixelOfTheScale2RenderIsATwoByTwoBlock) {
    form->Work()->SetZoom(2);
    const QImage shown = Grab(view);
    const QImage two = Render(2);
    ASSERT_EQ(shown.size(), two.size() * 2);
    int differing = 0;
    for (int y = 0; y < two.height(); ++y)
        for (int x = 0; x < two.width(); ++x)
            for (int d = 0; d < 4; ++d)
                differing += shown.pixel(2 * x + d % 2, 2 * y + d / 2) != two.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

int main(int argc, char** argv) {
    // Before the application exists: the screens then have a pixel ratio of 2.
    qputenv("QT_SCALE_FACTOR", "2");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
