/*
 * Looks up image formats by spellings of their names and compares the optional result, so an
 * unknown spelling must give an empty optional, not an error.
 */
#include "export/formats.h"

#include <gtest/gtest.h>

// The exporter's -f takes a format's name or its other name, in any case.
TEST(FormatNamed, TakesNamesAndAliasesInAnyCase) {
    const struct {
        const char* name;
        std::optional<ImageFormat> format;
    } cases[] = {
        {"png", ImageFormat::Png},   {"PNG", ImageFormat::Png},   {"bmp", ImageFormat::Bmp},
        {"gif", ImageFormat::Gif},   {"jpg", ImageFormat::Jpeg},  {"jpeg", ImageFormat::Jpeg},
        {"JPEG", ImageFormat::Jpeg}, {"Jpg", ImageFormat::Jpeg},  {"webp", ImageFormat::Webp},
        {"WebP", ImageFormat::Webp}, {"tiff", std::nullopt},      {"", std::nullopt},
        {"avif", ImageFormat::Avif}, {"AVIF", ImageFormat::Avif}, {"avi", std::nullopt},
        {"jpe", std::nullopt},       {"png ", std::nullopt},      {".png", std::nullopt},
    };
    // The quotation marks in the failure message make the blank in "png " and the empty name
    // visible.
    for (const auto& c : cases)
        EXPECT_EQ(FormatNamed(QString::fromLatin1(c.name)), c.format) << '"' << c.name << '"';
}
