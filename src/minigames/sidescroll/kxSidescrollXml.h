// Shared reading helpers of the side-scroller's data files.
#pragma once

#include "foundation/kxXmlNode.h"
#include "gui/kxGuiFrameData.h"

// A required child: a missing one prints the GUI's required-element line naming the record and
// reads as absent. A parent that is itself missing was reported already and stays quiet.
inline kxXmlNode kx_sidescroll_required(const kxXmlNode& node, const char* name, const char* record) {
    return node.is_valid() ? kx_gui_required_child(node, name, record) : kxXmlNode();
}

// The required children of one element, for one record: need("stats").
struct kxXmlNodeNeed {
    const kxXmlNode& node;
    const char* record;
    kxXmlNode operator()(const char* name) const { return kx_sidescroll_required(node, name, record); }
};
