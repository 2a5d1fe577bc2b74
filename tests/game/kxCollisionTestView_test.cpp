#include "game/kxCollisionTestView.h"

#include <gtest/gtest.h>

#include "support/kxTestUtil.h"

namespace {

TEST(kxCollisionTestView, PrintsTheSelfTestAndFitsTheViewToTheWindow) {
    kxCollisionTestView view;
    const std::string out = kxtest::capture_stdout([&] { view.init(kxPair(1280, 720)); });
    EXPECT_EQ(out,
              "view size: (1280, 720)\n"
              "top_left: (165.000, 1680.000), bottom_right: (180.000, 1692.000)\n"
              "top_left: (144.500, 1698.000), bottom_right: (159.500, 1710.000)\n"
              "collides? 0\n"
              "second test: 1\n");
    EXPECT_EQ(view.get_swept_box_count(), 1);
    // the swept box spans (144.5, 1680) .. (180, 1710): grown by a quarter to 44.375 x 37.5,
    // then widened to 16:9 around its centre
    const kxRect& r = view.get_view();
    EXPECT_NEAR(r.h, 37.5f, 1e-3);
    EXPECT_NEAR(r.w, 37.5f * 16.0f / 9.0f, 1e-3);
    EXPECT_NEAR(r.x + r.w / 2, 162.25f, 1e-3);
    EXPECT_NEAR(r.y + r.h / 2, 1695.0f, 1e-3);

    // a tall window widens the height instead
    view.fit_view(kxPair(100, 400));
    EXPECT_NEAR(view.get_view().w, 44.375f, 1e-3);
    EXPECT_NEAR(view.get_view().h, 44.375f * 4.0f, 1e-3);
}

}  // namespace
