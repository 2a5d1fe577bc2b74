/*
 * Reads and writes a record's id and name as the XML attributes "id" and "name" through kxXmlNode.
 */
#include "foundation/kxIdName.h"

#include "foundation/kxXmlNode.h"

void kxIdName::load_xml(const kxXmlNode& node) {
    node.read_int("id", &id);
    node.read_string("name", &name);
}

void kxIdName::save_xml(const kxXmlNode& node) const {
    node.set_int("id", id);
    node.set_string("name", name.get_chars());
}
