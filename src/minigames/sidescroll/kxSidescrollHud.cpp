/*
 * Reads the HUD layout from XML into kxSidescrollHudData, writes it to a binary file, and builds
 * and drives the GUI tree that shows it. open keeps a pointer to the data, attaches the children
 * on its first call only, applies sprites, fonts and text styles, and then calls layout. Layout
 * turns each record's anchor and offset into a position on a screen rect centred on the origin, so
 * resize only has to reset the root size and lay out again. The setters change a text or hide row
 * pictures between frames, and update and draw then run the tree.
 */
#include "minigames/sidescroll/kxSidescrollHud.h"

#include <cstdio>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxRect.h"
#include "foundation/kxXmlNode.h"
#include "render/kxBasicBatcher.h"

namespace {
// Keeps a count within 0..row_length: 7 becomes 4 and -2 becomes 0.
int clamp_row(int n) { return n < 0 ? 0 : (n > kxSidescrollHud::row_length ? kxSidescrollHud::row_length : n); }
}  // namespace

// Each child is read only when present, so a missing one keeps whatever the record already held.
void kxSidescrollHudCounter::load_xml(const kxXmlNode& node) {
    // a missing element leaves its record empty, without a line
    const kxXmlNode p = node.get_child("picture"), cross = node.get_child("cross_text"), number = node.get_child("number_text");
    if (p.is_valid()) picture.read_xml(p);
    if (cross.is_valid()) cross_text.read_xml(cross);
    if (number.is_valid()) number_text.read_xml(number);
}

void kxSidescrollHudRow::load_xml(const kxXmlNode& node) {
    sprite = node.get_string("sprite");
    const kxXmlNode p = node.get_child("position");
    position = kxPair(p.get_int("x"), p.get_int("y"));
    o_x = p.get_int("o_x");
    place = p.get_int("place");
}

void kxSidescrollHudData::load_xml(const kxXmlNode& node) {
    score_text.read_xml(node.get_child("score_text"));
    score_value_text.read_xml(node.get_child("score_value_text"));
    time_text.read_xml(node.get_child("time_text"));
    time_value_text.read_xml(node.get_child("time_value_text"));
    stage_text.read_xml(node.get_child("stage_text"));
    stage_value_text.read_xml(node.get_child("stage_value_text"));
    heart_text.read_xml(node.get_child("heart_text"));
    const kxXmlNode bg = node.get_child("background");
    background_sprite = bg.get_string("sprite");
    background_place = bg.get_int("place");
    const kxXmlNode size = bg.get_child("size");
    background_size = kxPair(size.get_int("x"), size.get_int("y"));
    const kxXmlNode color = bg.get_child("color");
    // Each channel starts at 255 and is only changed by the read_int call for it, so a colour with
    // no channels comes out as opaque white.
    int rgba[4] = {255, 255, 255, 255};
    color.read_int("r", rgba[0]);
    color.read_int("g", rgba[1]);
    color.read_int("b", rgba[2]);
    color.read_int("a", rgba[3]);
    // The casts keep the low eight bits, so a value of 256 becomes 0 and 300 becomes 44.
    background_color = kxColor(static_cast<uint8_t>(rgba[0]), static_cast<uint8_t>(rgba[1]),
                               static_cast<uint8_t>(rgba[2]), static_cast<uint8_t>(rgba[3]));
    heart_picture.load_xml(node.get_child("heart_picture"));
    collectable_picture.load_xml(node.get_child("collectable_picture"));
    weapon.load_xml(node.get_child("weapon"));
    lives.load_xml(node.get_child("lives"));
}

// The write order is fixed and is not the load order; the two rows also differ, the collectable
// row going place, position, gap, sprite and the heart row sprite, position, gap, place, so
// whatever reads this back depends on the exact sequence.
void kxSidescrollHudData::serialize(kxBinaryFile& file) {
    file.serialize_string(background_sprite);
    file.serialize_color(background_color);
    background_size.serialize(file);
    file.serialize_int(background_place);
    score_text.serialize(file);
    score_value_text.serialize(file);
    time_text.serialize(file);
    time_value_text.serialize(file);
    stage_text.serialize(file);
    stage_value_text.serialize(file);
    file.serialize_int(collectable_picture.place);
    collectable_picture.position.serialize(file);
    file.serialize_int(collectable_picture.o_x);
    file.serialize_string(collectable_picture.sprite);
    weapon.cross_text.serialize(file);
    weapon.number_text.serialize(file);
    weapon.picture.serialize(file);
    lives.picture.serialize(file);
    lives.cross_text.serialize(file);
    lives.number_text.serialize(file);
    heart_text.serialize(file);
    file.serialize_string(heart_picture.sprite);
    heart_picture.position.serialize(file);
    file.serialize_fields(heart_picture.o_x, heart_picture.place);
}

// ---- the tree ----

void kxSidescrollHud::open(kxPair size, int pixel_snap, const kxSidescrollHudData* hud_data, const kxSpriteFont* font,
                           kxSpriteDataContainer* sprites, kxBasicBatcher* batcher) {
    // Only the pointer is stored, so the data has to outlive the HUD or be replaced by another
    // open.
    data = hud_data;
    screen_size = kxVector2(static_cast<float>(size.x), static_cast<float>(size.y));
    root.reset_to_size(screen_size);
    // Reopening resizes and restyles the same elements; without the flag each open would attach
    // every child to the root again.
    if (!built) {
        root.add_child(&background);
        for (kxGuiPicture& p : collectables) root.add_child(&p);
        root.add_child(&weapon_picture);
        root.add_child(&weapon_cross);
        root.add_child(&weapon_number);
        root.add_child(&lives_picture);
        root.add_child(&lives_cross);
        root.add_child(&lives_number);
        root.add_child(&heart_label);
        for (kxGuiPicture& p : hearts) root.add_child(&p);
        root.add_child(&time_label);
        root.add_child(&time_value);
        root.add_child(&score_label);
        root.add_child(&score_value);
        root.add_child(&stage_label);
        root.add_child(&stage_value);
        built = true;
    }
    // The container is set on the tree before the sprite names below are looked up.
    root.set_sprite_container(sprites, true);
    // With no data the tree is built and sized but carries no sprites or texts, and layout later
    // returns at once.
    if (!data) return;
    // pictures the layout leaves out stay without a sprite (and without a line)
    set_sprite(background, data->background_sprite);
    for (kxGuiPicture& p : collectables) set_sprite(p, data->collectable_picture.sprite);
    for (kxGuiPicture& p : hearts) set_sprite(p, data->heart_picture.sprite);
    background.set_picture_color(data->background_color);
    // A counter picture is only initialised when the layout names a sprite for it.
    if (!data->weapon.picture.sprite.is_empty()) weapon_picture.init_from_data(data->weapon.picture);
    weapon_cross.init_from_data(font, data->weapon.cross_text);
    weapon_number.init_from_data(font, data->weapon.number_text);
    if (!data->lives.picture.sprite.is_empty()) lives_picture.init_from_data(data->lives.picture);
    lives_cross.init_from_data(font, data->lives.cross_text);
    lives_number.init_from_data(font, data->lives.number_text);
    struct Placed {
        kxGuiText& text;
        const kxMinigamePlacedText& record;
    };
    // Pairs each label with its record so that all seven get the same font, colour, box and
    // alignment in one loop.
    const Placed placed[] = {{score_label, data->score_text}, {score_value, data->score_value_text},
                             {time_label, data->time_text},   {time_value, data->time_value_text},
                             {stage_label, data->stage_text}, {stage_value, data->stage_value_text},
                             {heart_label, data->heart_text}};
    for (const Placed& p : placed) {
        kxGuiTextStyle style;
        style.font = font;
        p.record.color.apply_to_style(style);
        style.box = kxVector2(static_cast<float>(p.record.box.x), static_cast<float>(p.record.box.y));
        style.align = p.record.align;
        p.text.set_text_with_style(p.record.value.get_chars(), style);
    }
    root.set_pixel_snap(pixel_snap, true);
    root.set_batcher(batcher, true);
    // Transforms are refreshed before layout because layout reads picture sizes and the screen
    // rect, and layout refreshes them again after moving everything.
    root.update_transform();
    layout();
}

void kxSidescrollHud::set_sprite(kxGuiPicture& picture, const kxString& name) {
    // An empty name clears the picture's sprite data instead of looking up a sprite by an empty
    // name.
    if (name.is_empty()) picture.set_sprite_data(nullptr);
    else picture.set_sprite(name.get_chars());
}

void kxSidescrollHud::resize(kxPair size, int pixel_snap) {
    screen_size = kxVector2(static_cast<float>(size.x), static_cast<float>(size.y));
    root.reset_to_size(screen_size);
    root.set_pixel_snap(pixel_snap, true);
    root.update_transform();
    layout();
}

kxRect kxSidescrollHud::screen_rect() const {
    // Centred on the origin: a 320 by 240 screen gives the rect -160, -120, 320, 240.
    return kxRect(-screen_size.x / 2.0f, -screen_size.y / 2.0f, screen_size.x, screen_size.y);
}

void kxSidescrollHud::place_row(kxGuiPicture* row, const kxSidescrollHudRow& record) {
    const kxVector2 p = screen_rect().get_anchor_point(record.place) +
                        kxVector2(static_cast<float>(record.position.x), static_cast<float>(record.position.y));
    // Every picture in the row is stepped by the first one's width, since all of them get the same
    // sprite; with a width of 16, a gap of 2 and a start x of 10 the pictures land at 10, 28, 46
    // and 64.
    const float w = row[0].get_size().x;
    for (int i = 0; i < row_length; ++i) row[i].set_position(kxVector2(p.x + i * (record.o_x + w), p.y), 0);
}

void kxSidescrollHud::place_text(kxGuiText& text, const kxMinigamePlacedText& record) {
    // The anchor of the screen rect chosen by the record's place, moved by the record's position.
    const kxVector2 p = screen_rect().get_anchor_point(record.place) +
                        kxVector2(static_cast<float>(record.position.x), static_cast<float>(record.position.y));
    text.set_position(p, 0);
}

void kxSidescrollHud::layout() {
    if (!data) return;
    weapon_picture.place_from_data(data->weapon.picture);
    weapon_cross.place_from_data(data->weapon.cross_text);
    weapon_number.place_from_data(data->weapon.number_text);
    lives_picture.place_from_data(data->lives.picture);
    lives_cross.place_from_data(data->lives.cross_text);
    lives_number.place_from_data(data->lives.number_text);
    place_row(collectables, data->collectable_picture);
    place_row(hearts, data->heart_picture);
    place_text(heart_label, data->heart_text);
    place_text(score_label, data->score_text);
    place_text(score_value, data->score_value_text);
    place_text(stage_label, data->stage_text);
    place_text(stage_value, data->stage_value_text);
    place_text(time_label, data->time_text);
    place_text(time_value, data->time_value_text);
    // A size of 0 on an axis takes the screen's size on that axis, so (0, 40) on a 320 by 240
    // screen gives 320 by 40.
    const float w = data->background_size.x == 0 ? screen_size.x : static_cast<float>(data->background_size.x);
    const float h = data->background_size.y == 0 ? screen_size.y : static_cast<float>(data->background_size.y);
    background.scale_to_size(kxVector2(w, h));
    // The background is set at its place anchor in the root with no extra offset.
    background.place_in_parent(data->background_place, kxVector2(0.0f, 0.0f));
    root.update_transform();
}

void kxSidescrollHud::set_number(kxGuiText& text, int n) {
    char buffer[16];
    // Sixteen characters hold any int written with %d, including the sign and the terminating
    // zero.
    snprintf(buffer, sizeof(buffer), "%d", n);
    text.set_text(buffer);
    text.update_transform();
}

// Partial seconds round up, so 61 frames show 2, 60 show 1 and 0 show 0.
void kxSidescrollHud::set_time_frames(int frames) { set_time(frames / 60 + (frames % 60 > 0 ? 1 : 0)); }
void kxSidescrollHud::set_time(int seconds) { set_number(time_value, seconds); }
void kxSidescrollHud::set_score(int score) { set_number(score_value, score); }
void kxSidescrollHud::set_weapon_count(int n) { set_number(weapon_number, n); }
void kxSidescrollHud::set_lives(int n) { set_number(lives_number, n); }
void kxSidescrollHud::set_stage(int n) { set_number(stage_value, n); }

void kxSidescrollHud::set_stage_name(const char* text) {
    // Shares the stage value text with set_stage, so the text shows whichever of the two was
    // called last.
    stage_value.set_text(text);
    stage_value.update_transform();
}

void kxSidescrollHud::set_hearts(int n) {
    n = clamp_row(n);
    // Pictures at indexes from n on are hidden, so n = 2 shows the first two and hides the other
    // two.
    for (int i = 0; i < row_length; ++i) hearts[i].set_hidden(i >= n);
}

void kxSidescrollHud::set_collectables(int n) {
    n = clamp_row(n);
    for (int i = 0; i < row_length; ++i) collectables[i].set_hidden(i >= n);
}

void kxSidescrollHud::draw() {
    // Before drawing, the batcher's view is set to the screen size with its corner at 0, 0; a root
    // without a batcher is drawn without this.
    if (kxBasicBatcher* batcher = root.get_batcher()) batcher->set_view(kxRect(0.0f, 0.0f, screen_size.x, screen_size.y));
    root.draw();
}
