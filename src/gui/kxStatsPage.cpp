/*
 * Builds and keeps current the stats half of a framed page: a header button with the hero's name,
 * a stat box of labelled values with karma, three equipment boxes, and an avatar box holding the
 * avatar and a karma icon. init lays everything out from the status-frame record and must come
 * before open. open binds the progress and hero and forces every value to be written again. update
 * advances the avatar animation and calls refresh, which rewrites only values that differ from the
 * cached shown array; without a progress or a record, refresh does nothing.
 */
#include "gui/kxStatsPage.h"

#include <climits>

#include "foundation/kxString.h"
#include "game/kxGameProgress.h"
#include "gui/kxGuiContext.h"
#include "gui/kxGuiLayoutRecords.h"
#include "world/kxCharactersData.h"

namespace {
// Indices into the record's colors. The last three pick the karma value's color by its band.
enum { COLOR_KARMA_TEXT = 4, COLOR_NEGATIVE = 5, COLOR_NEUTRAL = 6, COLOR_POSITIVE = 7 };
enum { POSITION_AVATAR_BOX = 3 };
// One label per stat plus karma, in the order of the stats enum. start_values fill the four stat
// texts until the first refresh.
const char* const label_texts[] = {"Charisma :", "Strength :", "Intelligence :", "Agility :", "Karma :"};
const char* const start_values[] = {"8", "8", "5", "6"};

}  // namespace

kxStatsPage::kxStatsPage() {
    // INT_MIN marks every value as not yet shown, so the first refresh writes them all.
    for (int& s : shown) s = INT_MIN;
}

// For example, 3 gives "+3" and 0 gives "0".
void kxStatsPage::format_karma(int karma, kxString& out) {
    out = "";
    if (karma >= 1) out.append_char('+');
    out.append_int(karma);
}

void kxStatsPage::init(const kxGuiStatusFrameData& d, const kxKeyGlyphTable*, const kxButtonGlyphTable*,
                       const kxGuiContext& context) {
    screen_size = context.screen_size;
    batcher = context.batcher;
    data = &d;
    kxSpriteDataContainer* sprites = context.sprite_container;
    frame.init(d.grid_box, sprites);
    kxGuiElement& root = frame.get_root();

    header.init(d.header, sprites, context.font);
    root.add_child(&header.get_root());
    header.get_root().place_in_parent(0, point_of(d.header_position));
    stat_box.init_from_data(d.stat_box, sprites);
    root.add_child(&stat_box.get_root());
    stat_box.get_root().place_in_parent(0, point_of(d.stat_box_position));

    for (kxGuiPicture& e : equipment) root.add_child(&e);
    root.add_child(&avatar_box);
    avatar_box.add_child(&avatar);
    avatar_box.add_child(&karma_icon);
    // The batcher is set here and again at the end; the second call also follows the texts added
    // to the stat box after this one.
    root.set_batcher(batcher, true);
    root.set_sprite_container(sprites, true);
    for (int i = 0; i < 3; ++i) {
        equipment[i].set_sprite(d.item_box_sprite.get_chars());
        equipment[i].place_in_parent(0, point_of(d.positions[i]));
    }
    avatar_box.set_sprite(d.avatar_box_sprite.get_chars());
    avatar_box.place_in_parent(0, point_of(d.positions[POSITION_AVATAR_BOX]));
    karma_icon.set_sprite(d.karma_neutral.get_chars());
    const kxVector2 icon = karma_icon.get_size();
    karma_icon.place_in_parent(2, kxVector2(icon.x * 0.5f, -icon.y * 0.5f));
    avatar.set_sprite(d.karma_neutral.get_chars());
    avatar.place_in_parent(4, kxVector2(0.0f, 0.0f));

    kxGuiElement& box = stat_box.get_root();
    kxGuiTextStyle style;
    style.font = context.font;
    // Labels and values share one single-line box as wide as the stat box; only the align differs
    // between them.
    style.set_size_for_lines(box.get_size().x, 1);
    for (int i = 0; i <= STAT_COUNT; ++i) {
        box.add_child(&labels[i]);
        style.align = 0;
        // colors[i] gives each label, karma's included, its own color. Each value takes its
        // label's color, while karma's value starts with the neutral one.
        style.color = d.colors[i];
        labels[i].set_text_with_style(label_texts[i], style);
        style.align = 2;
        if (i < STAT_COUNT) {
            box.add_child(&values[i]);
            values[i].set_text_with_style(start_values[i], style);
        } else {
            box.add_child(&karma_value);
            style.color = d.colors[COLOR_NEUTRAL];
            karma_value.set_text_with_style("0", style);
        }
    }
    const kxGuiMargins& m = d.stats_margin;
    const float step = float(m.line) + labels[0].get_size().y;
    for (int i = 0; i < STAT_COUNT; ++i) {
        labels[i].place_in_parent(0, kxVector2(float(m.left), float(m.top) + float(i) * step));
        values[i].place_in_parent(2, kxVector2(-float(m.right), float(m.top) + float(i) * step));
    }
    // The karma row is placed from anchors 6 and 8 with the bottom margin, independent of the stat
    // rows' step.
    labels[STAT_COUNT].place_in_parent(6, kxVector2(float(m.left), -float(m.bottom)));
    karma_value.place_in_parent(8, kxVector2(-float(m.right), -float(m.bottom)));

    root.set_batcher(batcher, true);
    root.set_pixel_snap(context.pixel_snap, true);
    root.update_transform();
}

void kxStatsPage::open(kxGameProgress* p, const kxHeroData* hero, const kxInputState* in) {
    input = in;
    progress = p;
    // Without a hero, the avatar, name and animation stay as they were.
    if (hero) {
        const kxCharacterIconData& icon = hero->menu_icon;
        avatar.set_sprite(icon.main_sprite.get_chars());
        avatar.set_uniform_scale(icon.scale.get_float());
        header.get_text().set_text(icon.name.get_chars());
        header.get_text().set_text_color(icon.text_color);
        // The animation resolves its frames through the avatar's sprite container; without one,
        // the static sprite stays.
        if (avatar.get_sprite_container()) {
            animation.set_data(icon.animation, *avatar.get_sprite_container(), true);
            animation.reset();
            // without frames the main sprite stays
            if (animation.get_frame_count() > 0) avatar.set_sprite_data(animation.get_current());
        }
        avatar.place_in_parent(4, kxVector2(0.0f, 0.0f));
    }
    // Forgetting the shown values makes refresh rewrite every text for the newly bound progress.
    for (int& s : shown) s = INT_MIN;
    refresh();
    frame.get_root().update_transform();
}

void kxStatsPage::update() {
    // The avatar changes only when the animation moves to a different frame.
    if (animation.get_frame_count() > 0) {
        const kxSpriteData* before = animation.get_current();
        animation.update();
        if (animation.get_current() != before) {
            avatar.set_sprite_data(animation.get_current());
            avatar.update_transform();
        }
    }
    refresh();
}

void kxStatsPage::refresh() {
    if (!progress || !data) return;
    const int stats[STAT_COUNT + 1] = {progress->charisma, progress->strength, progress->intelligence, progress->agility,
                                       progress->karma};
    kxString text;
    for (int i = 0; i < STAT_COUNT; ++i) {
        // Only changed values are laid out and transformed again.
        if (stats[i] == shown[i]) continue;
        shown[i] = stats[i];
        text = "";
        text.append_int(stats[i]);
        values[i].set_text(text.get_chars());
        values[i].update_transform();
    }
    const int karma = stats[STAT_COUNT];
    // Unchanged karma returns before the icon and color, so those are recomputed only together
    // with the number.
    if (karma == shown[STAT_COUNT]) return;
    shown[STAT_COUNT] = karma;
    format_karma(karma, text);
    karma_value.set_text(text.get_chars());
    const kxString* icon = &data->karma_neutral;
    int color = COLOR_NEUTRAL;
    // The good threshold is tested first, so it wins if both match. With thresholds 10 and -10,
    // karma 12 is good, -10 is bad and 0 is neutral.
    if (karma >= data->karma_good_threshold) {
        icon = &data->karma_good;
        color = COLOR_POSITIVE;
    } else if (karma <= data->karma_bad_threshold) {
        icon = &data->karma_bad;
        color = COLOR_NEGATIVE;
    }
    karma_value.set_text_color(data->colors[color]);
    karma_icon.set_sprite(icon->get_chars());
    karma_value.update_transform();
    karma_icon.update_transform();
}
