// The object editor tests' shared pieces: the light window's record, the preview's batchers and
// sprites, a part of an object and the centre of a panel element.
#pragma once

#include <string>

#include "foundation/kxFixedIsoCube.h"
#include "foundation/kxXmlDocument.h"
#include "gui/kxGuiElement.h"
#include "support/kxFakeEngine.h"
#include "world/kxStaticObjectData.h"

namespace kxobject_editor_test {

const char light_window_xml[] =
    "<light_window><slider bg=\"bar\" fg=\"fill\" active=\"knob_on\" inactive=\"knob\"/>"
    "<size text=\"80\" slider=\"120\" number=\"40\" direction=\"80\" height=\"20\"/>"
    "<sprites checkbox_on=\"check\" box=\"white\" checkbox_bg=\"check_box\"/>"
    "<header_color r=\"40\" g=\"60\" b=\"90\"/><background_color r=\"20\" g=\"20\" b=\"20\"/>"
    "<text_color r=\"250\" g=\"250\" b=\"250\"/><checkbox_background_color r=\"1\" g=\"2\" b=\"3\"/>"
    "<radius_range min_value=\"10\" max_value=\"410\" exp=\"2\"/></light_window>";

// Batcher definitions the preview binds that the fake engine does not define.
const char preview_batchers[] =
    "<resources><batchers>"
    "<batcher name=\"world_batcher\"><types base=\"double\" pixel=\"quad\"/><stats render_layer=\"20\" init_count=\"4096\"/></batcher>"
    "<batcher name=\"point_light_batcher\"><types base=\"short\" pixel=\"quad\"/><stats render_layer=\"24\" init_count=\"4096\"/></batcher>"
    "<batcher name=\"spot_light_batcher\"><types base=\"spot\" pixel=\"quad\"/><stats render_layer=\"25\" init_count=\"4096\"/></batcher>"
    "<batcher name=\"color_batcher\"><types base=\"simple\" pixel=\"quad\"/><stats render_layer=\"40\" init_count=\"4096\"/></batcher>"
    "</batchers></resources>";

inline void add_preview_batchers(kxFakeEngine& engine) {
    kxXmlDocument doc;
    doc.read_text(preview_batchers, sizeof(preview_batchers) - 1);
    engine.get_resources().load(doc.get_root());
}

// The sprites the preview tests name.
const char object_atlas[] =
    "<TextureAtlas imagePath=\"town.png\" width=\"128\" height=\"128\">"
    "<sprite n=\"blank_white\" x=\"0\" y=\"0\" w=\"8\" h=\"8\"/>"
    "<sprite n=\"post\" x=\"8\" y=\"0\" w=\"16\" h=\"48\"/>"
    "<sprite n=\"halo\" x=\"24\" y=\"0\" w=\"32\" h=\"32\"/>"
    "<sprite n=\"shade\" x=\"56\" y=\"0\" w=\"40\" h=\"20\"/>"
    "</TextureAtlas>";

inline kxVector2 centre(const kxGuiElement& e) { return e.get_box().get_anchor_point(4); }

// A part of type and box whose sprite is "post".
inline kxStaticObjectBodyData part(int type, const kxFixedCube& box, bool collision) {
    kxStaticObjectBodyData p;
    p.type = type;
    p.bounds = box;
    p.collision = collision;
    p.sprite = "post";
    return p;
}

}  // namespace kxobject_editor_test
