// The tool-bar pictures on screens of any device pixel ratio: each pixmap has the device
// pixels of its size at that ratio, drawn at that size rather than scaled up from a smaller
// picture, in every mode a tool button asks for.
#include "ui/icons.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "ui/mainform.h"
#include "ui_mainform.h"

namespace {

constexpr int kIconSide = 20;

// The object names of the tool buttons on the window's two tool bars.
QStringList ToolButtonNames() {
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QStringList names;
    {
        TMainForm form;
        for (QWidget* bar : {form.Form().Panel1, form.Form().Panel21})
            for (QToolButton* b : bar->findChildren<QToolButton*>()) names << b->objectName();
    }
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
    return names;
}

// The number of pixels in which two images of one size differ.
int DifferentPixels(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) count += x.pixel(col, row) != y.pixel(col, row);
    return count;
}

TEST(ToolIcons, EveryToolBarButtonHasAPictureOfItsName) {
    const QStringList names = ToolButtonNames();
    // The command bar's eight and the format bar's twenty-four.
    EXPECT_EQ(names.size(), 32) << names.join(' ').toStdString();
    for (const QString& name : names) EXPECT_FALSE(ToolIcon(name).isNull()) << name.toStdString();
    EXPECT_TRUE(ToolIcon(QStringLiteral("NoSuchButton")).isNull());
}

TEST(ToolIcons, PixmapsHaveTheDevicePixelsOfEveryRatio) {
    const QSize logical(kIconSide, kIconSide);
    for (const QString& name : ToolButtonNames()) {
        const QIcon icon = ToolIcon(name);
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0, 4.0}) {
            SCOPED_TRACE(name.toStdString() + " at ratio " + std::to_string(ratio));
            const QPixmap pm = icon.pixmap(logical, ratio);
            const QSize device = (QSizeF(logical) * ratio).toSize();
            EXPECT_EQ(pm.size(), device);
            EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), ratio);
            EXPECT_EQ(pm.deviceIndependentSize().toSize(), logical);
            // The same picture as the icon drawn directly at the device size.
            EXPECT_EQ(DifferentPixels(pm.toImage(), icon.pixmap(device, 1.0).toImage()), 0);
        }
    }
}

// A picture scaled up from the 2x one has none of the 3x drawing's own edge pixels: the 3x
// pixmap differs from the 2x one enlarged, whichever way it is enlarged.
TEST(ToolIcons, TheThreefoldPictureIsNotTheTwofoldOneEnlarged) {
    const QSize logical(kIconSide, kIconSide);
    for (const QString& name : ToolButtonNames()) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = ToolIcon(name);
        const QImage three = icon.pixmap(logical, 3.0).toImage();
        const QImage two = icon.pixmap(logical, 2.0).toImage();
        ASSERT_EQ(three.size(), QSize(60, 60));
        for (const Qt::TransformationMode how : {Qt::FastTransformation, Qt::SmoothTransformation})
            EXPECT_GT(DifferentPixels(three, two.scaled(three.size(), Qt::IgnoreAspectRatio, how)),
                      0);
    }
}

// A disabled tool button shows its picture greyed at the full device pixels too.
TEST(ToolIcons, DisabledPicturesAreGreyAtEveryRatio) {
    const QSize logical(kIconSide, kIconSide);
    const QIcon icon = ToolIcon(QStringLiteral("BtnSave"));
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap normal = icon.pixmap(logical, ratio, QIcon::Normal);
        const QPixmap disabled = icon.pixmap(logical, ratio, QIcon::Disabled);
        EXPECT_EQ(disabled.size(), normal.size());
        EXPECT_GT(DifferentPixels(disabled.toImage(), normal.toImage()), 0);
        const QImage grey = disabled.toImage();
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QColor c = grey.pixelColor(x, y);
                if (c.alpha() == 0) continue;
                ASSERT_LE(std::abs(c.red() - c.blue()), 2) << x << "," << y;
            }
    }
}

}  // namespace
