// brevin-render's contrast figures: "contrast" per image in --json against a measurement of the
// written files decoded by PIL, the warning for each image below AA, fatal with --strict.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <vector>

#include "cli_support.h"
#include "pil.h"

namespace {

double Luminance(const uchar* rgb) {
    double l = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double c = rgb[i] / 255.0;
        l += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return l;
}

double MedianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The ratio of the caption in `image` from `mask` (the caption alone, black on white), both
// decoded by PIL, over the whole image: on a face of one colour the face's median is that
// colour's wherever the text rectangle ends. -1 when either side has no pixel.
double RatioOf(const Decoded& image, const Decoded& mask) {
    const auto px = [](const Decoded& d, int i) {
        return reinterpret_cast<const uchar*>(d.rgba.constData()) + 4 * i;
    };
    const int n = image.width * image.height;
    int most = 0;
    for (int i = 0; i < n; ++i) most = std::max(most, 255 - px(mask, i)[2]);
    std::vector<double> text, face;
    for (int i = 0; i < n; ++i) {
        if (px(image, i)[3] != 255) continue;
        const int cover = 255 - px(mask, i)[2];
        if (cover == 0)
            face.push_back(Luminance(px(image, i)));
        else if (4 * cover >= 3 * most)
            text.push_back(Luminance(px(image, i)));
    }
    if (text.empty() || face.empty()) return -1;
    const double a = MedianOf(text), b = MedianOf(face);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The caption alone: black on a white face, every other layer off or white.
const QStringList kMaskKeys = {"--set", "colors.background=clWhite",
                               "--set", "colors.font=clBlack",
                               "--set", "colors.uppercolor=clWhite",
                               "--set", "colors.downcolor=clWhite",
                               "--set", "colors.border=clWhite",
                               "--set", "shadow.use=0",
                               "--set", "font.style=0"};

QJsonArray FilesOf(const Result& r) {
    return QJsonDocument::fromJson(r.out.toUtf8()).object().value("files").toArray();
}

}  // namespace

TEST(ContrastCli, TheJsonFigureIsTheOneMeasuredOnTheWrittenFile) {
    struct Case {
        const char* name;
        QStringList keys;
    };
    const Case cases[] = {
        {"the example: white on blue", {}},
        {"light grey on a lighter face", {"--set", "colors.font=$00A0A0A0"}},
        {"shadowed text", {"--set", "shadow.use=1", "--set", "shadow.color=clBlack"}},
        {"raised text", {"--set", "font.style=1"}},
        {"recessed text, dark on light",
         {"--set", "font.style=2", "--set", "colors.font=$00202020", "--set",
          "colors.background=$00D0F0F0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir("image");
        QDir(dir.path()).mkdir("mask");
        WriteFile(dir.filePath("captions.txt"), "Home\n");
        const QStringList common = {"--captions", dir.filePath("captions.txt")};
        const Result r =
            Render(common + c.keys + QStringList{"--json", "-o", dir.filePath("image"), kExample});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const Result m = Render(common + c.keys + kMaskKeys +
                                QStringList{"-q", "-o", dir.filePath("mask"), kExample});
        ASSERT_EQ(m.exitCode, 0) << m.err.toStdString();
        const QJsonArray files = FilesOf(r);
        ASSERT_EQ(files.size(), 1);
        const QJsonObject file = files[0].toObject();
        ASSERT_TRUE(file.contains("contrast")) << r.out.toStdString();
        const double own = RatioOf(DecodeWithPil(dir.filePath("image/menu_home.png")),
                                   DecodeWithPil(dir.filePath("mask/menu_home.png")));
        ASSERT_GT(own, 0);
        // --json gives the ratio rounded down to two decimals.
        EXPECT_DOUBLE_EQ(file.value("contrast").toDouble(), std::floor(own * 100 + 1e-9) / 100);
        // The key comes after the image's size, before its bytes.
        EXPECT_LT(r.out.indexOf("\"height\""), r.out.indexOf("\"contrast\""));
        EXPECT_LT(r.out.indexOf("\"contrast\""), r.out.indexOf("\"bytes\""));
    }
}

TEST(ContrastCli, AnImageBelowAAIsAWarningAndFatalWithStrict) {
    // Grey on grey: 16 points bold is large text, which needs 3:1.
    const QStringList grey = {"--set", "colors.font=$00B0B0B0", "--set",
                              "colors.background=$00C8C8C8"};
    QTemporaryDir dir;
    WriteFile(dir.filePath("captions.txt"), "Home\nAbout\n");
    const QStringList common = {"--captions", dir.filePath("captions.txt"), "-o", dir.path()};
    Result r = Render(common + grey + QStringList{"-q", kExample});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* name : {"menu_home.png", "menu_about.png"}) {
        const QString line = "warning: " + QDir::toNativeSeparators(dir.filePath(name)) +
                             ": the caption's contrast 1.";
        EXPECT_TRUE(r.err.contains(line)) << r.err.toStdString();
    }
    EXPECT_EQ(r.err.count(QStringLiteral("is below AA for large text (3:1)")), 2)
        << r.err.toStdString();
    // --strict fails the run, with every file written.
    r = Render(common + grey + QStringList{"-q", "--strict", kExample});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--strict: 2 warning(s)")) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("menu_home.png")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("menu_about.png")));
    // --json lists the warnings too.
    r = Render(common + grey + QStringList{"--json", kExample});
    const QJsonArray warnings =
        QJsonDocument::fromJson(r.out.toUtf8()).object().value("warnings").toArray();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].toString().endsWith("is below AA for large text (3:1)"));
    // Normal text (12 points, not bold) is held to 4.5:1: white on the example's blue
    // (about 7.4:1) passes, white on a mid grey (about 3.9:1) does not.
    const QStringList small = {"--set", "font.size=12", "--set", "font.bold=0"};
    r = Render(common + small + QStringList{"-q", "--strict", kExample});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    r = Render(common + small +
               QStringList{"-q", "--set", "colors.background=$00808080", "--strict", kExample});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("is below AA for normal text (4.5:1)")) << r.err.toStdString();
    // The example projects all read: no warning.
    for (const QString& example : {kExample, kStatesExample}) {
        QTemporaryDir out;
        r = Render({"-q", "--strict", "-o", out.path(), example});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
}

TEST(ContrastCli, OnlyImagesWithACaptionHaveAFigureAndASheetHasOnePerState) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("captions.txt"), "Home\n \n");
    Result r = Render(
        {"--json", "--captions", dir.filePath("captions.txt"), "-o", dir.path(), kStatesExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    int figures = 0, without = 0;
    for (const QJsonValue& v : FilesOf(r)) {
        const QJsonObject file = v.toObject();
        if (file.value("kind").toString() != "image") continue;
        const bool blank = file.value("caption").toString().trimmed().isEmpty();
        EXPECT_EQ(file.contains("contrast"), !blank) << file.value("path").toString().toStdString();
        if (!blank) {
            EXPECT_GT(file.value("contrast").toDouble(), 1.0);
            EXPECT_LE(file.value("contrast").toDouble(), 21.0);
        }
        ++(blank ? without : figures);
    }
    EXPECT_EQ(figures, 3);  // normal, hover and pressed of "Home"
    EXPECT_EQ(without, 3);
    // A sprite sheet: one figure per state, in the sheet's order.
    QTemporaryDir sheets;
    r = Render({"--json", "--sprite", "--captions", dir.filePath("captions.txt"), "-o",
                sheets.path(), kStatesExample});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject home = FilesOf(r)[0].toObject();
    ASSERT_EQ(home.value("caption").toString(), "Home");
    EXPECT_FALSE(home.contains("contrast"));
    ASSERT_EQ(home.value("contrasts").toArray().size(), home.value("sheet").toArray().size());
    for (const QJsonValue& c : home.value("contrasts").toArray()) EXPECT_GT(c.toDouble(), 1.0);
    // A dry run renders nothing and has no figures.
    r = Render({"--json", "--dry-run", "-o", sheets.path(), kStatesExample});
    EXPECT_FALSE(r.out.contains("contrast")) << r.out.toStdString();
}
