/*
 * Reads, stores and walks a computer's file tree held in the computer's file list. load_xml and
 * serialize each fill one node, then add every child with new_file and recurse into it, so nodes
 * refer to each other only by list index. Both readers stop at max_depth levels below the root.
 * get_path walks the parent links upward and print walks the children downward, and each has a
 * bound on its steps or indent.
 */
#include "minigames/desktop/kxComputerFile.h"

#include <cstdio>
#include <cstring>

#include "foundation/kxBinaryFile.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxXmlNode.h"
#include "minigames/desktop/kxComputerStore.h"

int kxComputerFile::parse_type(const char* text) {
    if (strcmp(text, "image") == 0) return IMAGE;
    if (strcmp(text, "text") == 0) return TEXT;
    if (strcmp(text, "trash") == 0) return TRASH;
    if (strcmp(text, "disk") == 0) return DISK;
    if (strcmp(text, "browser") == 0) return BROWSER;
    return FOLDER;
}

// new_file calls this on every new slot before it sets the parent.
void kxComputerFile::reset() {
    name = "";
    data = "";
    type = FOLDER;
    data_id = 0;
    script_id = -1;
    parent = -1;
    children.clear();
}

void kxComputerFile::cut_names() {
    kxDataReport::cut_name("file name", name);
    // a picture's data names its sprite; a text's is its content
    if (type == IMAGE) kxDataReport::cut_name("picture name", data);
}

void kxComputerFile::load_xml(const kxXmlNode& node, kxComputerData& computer, int index, int depth) {
    {
        // The reference is kept inside this block because new_file below may move the list and
        // leave the reference dangling.
        kxComputerFile& f = computer.files[index];
        f.children.clear();
        f.type = parse_type(node.get_string("type"));
        f.name = node.get_string("name");
        f.data = node.get_string("data");
        // A file without a script attribute gets -1.
        f.script_id = node.has_attribute("script") ? node.get_int("script") : -1;
        f.cut_names();
    }
    for (kxXmlNode c = node.get_child("file"); c.is_valid(); c = c.get_next("file")) {
        // The test is made per child. A node at max_depth keeps its own fields but loses its
        // children, and each skipped child prints one line.
        if (depth + 1 > max_depth) {
            kxDataReport::print("ERROR kxComputerFile: deeper than %d levels, skipped: %s\n", max_depth,
                                c.get_string("name"));
            continue;
        }
        // the list may move here: the parent is found again by its index
        const int child = computer.new_file(index);
        // The index is added before the recursion, so the children keep the order of the XML.
        computer.files[index].children.push_back(child);
        load_xml(c, computer, child, depth + 1);
    }
}

bool kxComputerFile::serialize(kxBinaryFile& file, kxComputerData& computer, int index, int depth) {
    {
        kxComputerFile& f = computer.files[index];
        file.serialize_string(f.name);
        file.serialize_string(f.data);
        // The reader and the writer share this order: name, data, then type, data id and script
        // id.
        file.serialize_fields(f.type, f.data_id, f.script_id);
        // after the type, which says whether the data names a picture; a computer whose cache
        // stops before this is not loaded (kxComputerStore::load_computer)
        if (file.is_reading()) f.cut_names();
    }
    if (file.is_writing()) {
        // When writing, the child count comes first, then each subtree in turn. A failed child
        // stops the walk at once.
        int n = computer.files[index].children.get_count();
        file.serialize_int(n);
        for (int i = 0; i < n; ++i)
            if (!serialize(file, computer, computer.files[index].children[i], depth + 1)) return false;
        return true;
    }
    int n = 0;
    // The count is read through serialize_count with min_stored_size, the least number of bytes a
    // stored file takes. A false result ends the read.
    if (!file.serialize_count(n, min_stored_size)) return false;
    computer.files[index].children.clear();
    // A node at max_depth may still hold zero children, but any child at that depth refuses the
    // whole cache.
    if (n > 0 && depth + 1 > max_depth) {
        kxDataReport::print("ERROR kxComputerFile: cache deeper than %d levels\n", max_depth);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const int child = computer.new_file(index);
        computer.files[index].children.push_back(child);
        if (!serialize(file, computer, child, depth + 1)) return false;
    }
    // Returns false when the file is neither reading nor writing.
    return file.is_reading();
}

void kxComputerFile::get_path(kxString& out, const kxComputerData& computer) const {
    const int files = computer.files.get_count();
    int kept[max_depth];
    int count = 0;
    // the steps are bounded by the list, so a broken link cannot loop
    int p = parent;
    // The walk collects up to max_depth ancestors, nearest first. For example, a.txt in Docs under
    // the root keeps [Docs, root], drops the root and yields "Docs/a.txt".
    for (int steps = 0; p >= 0 && p < files && steps < files; ++steps) {
        if (count < max_depth) kept[count++] = p;
        p = computer.files[p].parent;
    }
    if (count > 0) --count;  // the root folder
    out = "";
    for (int i = count - 1; i >= 0; --i) {
        out += computer.files[kept[i]].name.get_chars();
        out += "/";
    }
    out += name.get_chars();
}

void kxComputerFile::print(int depth, const kxComputerData& computer) const {
    // the tree is at most max_depth deep; the indent is bounded all the same
    char indent[2 * (max_depth + 2) + 1];
    // The depth is clamped to the range 0 to max_depth+1, so the indent of 2 spaces per level
    // always fits the buffer.
    int n = depth < 0 ? 0 : (depth > max_depth + 1 ? max_depth + 1 : depth);
    memset(indent, ' ', 2 * n);
    indent[2 * n] = 0;
    printf("%sname: %s\n", indent, name.get_chars());
    printf("%sdata: %s\n", indent, data.get_chars());
    printf("%stype: %d\n", indent, type);
    printf("%sdata id: %d\n", indent, data_id);
    printf("%sscript id: %d\n", indent, script_id);
    for (int c : children)
        if (c >= 0 && c < computer.files.get_count()) computer.files[c].print(depth + 1, computer);
}
