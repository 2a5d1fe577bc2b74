// {id, name}: the head of many data records. Sorted by id.
#pragma once

#include "foundation/kxString.h"

class kxXmlNode;

class kxIdName {
public:
    int id = 0;
    kxString name;

    // int attribute "id" and string attribute "name"; a missing one keeps its value
    void load_xml(const kxXmlNode& node);
    void save_xml(const kxXmlNode& node) const;
    // id (int), then name (string); in the header so that list readers take it inline
    template <class File>
    void serialize(File& file) {
        file.serialize_int(id);
        file.serialize_string(name);
    }

    bool operator<(const kxIdName& other) const { return id < other.id; }
};
