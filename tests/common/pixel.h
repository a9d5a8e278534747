#pragma once
// Reading the renderer's images in tests.

#include <gtest/gtest.h>

#include <QImage>

#include "renderer/raster.h"

// The colour at (x, y), as a TColor.
inline TColor At(const QImage& image, int x, int y) {
    return raster::ColorOf(image.pixel(x, y));
}

// Every pixel value of `actual` against `expected`, as QImage::pixel gives them.
inline ::testing::AssertionResult SamePixels(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return ::testing::AssertionFailure()
                       << "at " << x << "," << y << ": " << std::hex << actual.pixel(x, y)
                       << ", expected " << expected.pixel(x, y);
    return ::testing::AssertionSuccess();
}
