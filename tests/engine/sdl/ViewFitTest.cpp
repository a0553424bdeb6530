#include <gtest/gtest.h>

#include "engine/sdl/ViewFit.h"

using engine::Rect;
using engine::Vector2;
using engine::ViewFit;

TEST(ViewFit, TheReferenceScreenIsScaledToFitAndCentred)
{
    struct Case {
        int width;
        int height;
        float scale;
        Vector2 offset;
    };
    const Case cases[] = {
        {720, 1280, 1.0f, {0, 0}},     // the reference size itself
        {1440, 2560, 2.0f, {0, 0}},    // a HiDPI window: twice the pixels per unit
        {1280, 1280, 1.0f, {280, 0}},  // wider: bars left and right
        {720, 2000, 1.0f, {0, 360}},   // taller: bars above and below
        {360, 1280, 0.5f, {0, 320}},   // narrower: smaller, centred vertically
    };
    for (const Case& c : cases) {
        const ViewFit fit = ViewFit::Fit({720, 1280}, c.width, c.height);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(fit.offset, c.offset) << c.width << "x" << c.height;
    }
}

TEST(ViewFit, LayoutPointsArePixelsTheOtherWayUp)
{
    const ViewFit fit = ViewFit::Fit({720, 1280}, 1280, 1280);
    EXPECT_EQ(fit.ToPixel({0, 1280}), (Vector2{280, 0}));     // the layout's top-left corner
    EXPECT_EQ(fit.ToPixel({720, 0}), (Vector2{1000, 1280}));  // its bottom-right corner
    EXPECT_EQ(fit.ToLayout(fit.ToPixel({100, 200})), (Vector2{100, 200}));
    EXPECT_EQ(fit.ToPixels(Rect(10, 20, 30, 40)), Rect(290, 1220, 30, 40));
    EXPECT_EQ(fit.ScreenPixels(), Rect(280, 0, 720, 1280));
    // An output of no size keeps a usable fit.
    EXPECT_FLOAT_EQ(ViewFit::Fit({720, 1280}, 0, 0).scale, 1.0f);
}
