// The side-scroller game: the stone meter, the hero's play, the state machine, room slots,
// events, display values and drawing, played on the fake engine.
#include <gtest/gtest.h>

#include <string>

#include "minigames/sidescroll/kxSidescrollObjectData.h"
#include "minigames/sidescroll/kxStoneMeter.h"
#include "render/kxSpriteData.h"

TEST(StoneMeter, RocksInsideItsRangeCountsChangesAndPacesTheSound) {
    kxStoneMeterData record;
    record.range = 6;
    record.move_time = 4;
    record.delay = 3;
    kxSpriteData left, middle, right;
    kxStoneMeter meter;
    meter.data = &record;
    meter.left = &left;
    meter.middle = &middle;
    meter.right = &right;
    meter.clear();

    // stick x, then value, moves, sound now and the image (left below -1, right above 1)
    struct Step {
        int dx, value, moves;
        bool sound;
        const kxSpriteData* image;
    };
    const Step steps[] = {{1, 1, 1, true, &middle},  {1, 2, 2, false, &right}, {1, 3, 3, false, &right},
                          {1, 3, 3, false, &right},  {0, 3, 3, false, &right}, {-1, 2, 4, true, &right},
                          {-1, 1, 5, false, &middle}, {-1, 0, 6, false, &middle}, {-1, -1, 7, true, &middle},
                          {-1, -2, 8, false, &left},  {-1, -3, 9, false, &left}, {-1, -3, 9, false, &left}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        meter.feed(s.dx);
        EXPECT_EQ(meter.value, s.value);
        EXPECT_EQ(meter.moves, s.moves);
        EXPECT_EQ(meter.sound_now, s.sound);
        EXPECT_EQ(meter.get_image(false), s.image);
        EXPECT_EQ(meter.get_image(true), s.image == &left ? &right : (s.image == &right ? &left : &middle));
        EXPECT_EQ(meter.is_free(), s.moves >= 4);
    }

    // odd ranges divide toward zero: range 5 gives -2..2 with thirds at -1 and 1
    record.range = 5;
    meter.clear();
    for (int i = 0; i < 4; ++i) meter.feed(-1);
    EXPECT_EQ(meter.value, -2);
    EXPECT_EQ(meter.get_image(false), &left);
    meter.feed(1);
    EXPECT_EQ(meter.get_image(false), &middle);
}
