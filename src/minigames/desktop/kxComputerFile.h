// One node of a computer's file tree. Every node lives in the file list of its computer
// record and the tree links them by their indices in that list, so the list may grow and move
// while a tree is read without leaving a link dangling. Pointers to files are taken only once
// a computer is loaded.
#pragma once

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxComputerData;
class kxXmlNode;

class kxComputerFile {
public:
    enum Type { IMAGE = 0, TEXT = 1, FOLDER = 2, DISK = 3, TRASH = 4, BROWSER = 5 };
    // Levels below the root folder a tree may hold (the title walk's reach).
    static const int max_depth = 32;
    // Bytes of a stored file without its texts' characters.
    static const int min_stored_size = 24;

    kxString name;
    kxString data;  // an image's sprite name or a text's text
    int type = FOLDER;
    int data_id = 0;  // carried and printed, read by nothing else
    int script_id = -1;
    int parent = -1;  // index in the computer's file list; -1 for the root folder
    kxDataListDynamic<int, 32> children;  // indices in the computer's file list, in order

    // "image" 0, "text" 1, "disk" 3, "trash" 4, "browser" 5, anything else 2; exact case.
    static int parse_type(const char* text);

    // Reads the "file" element into the file at index and its subtree, taking the children from
    // the computer's list. A child deeper than max_depth is skipped with one line.
    static void load_xml(const kxXmlNode& node, kxComputerData& computer, int index, int depth = 0);
    // The file at index and its subtree, depth first. Reading a cache deeper than max_depth, or
    // a bad count, stops: false.
    static bool serialize(kxBinaryFile& file, kxComputerData& computer, int index, int depth = 0);

    // The window title: the names of the ancestors below the root, each followed by "/", then
    // the file's own name.
    void get_path(kxString& out, const kxComputerData& computer) const;
    // The subtree on standard output, two spaces per depth level.
    void print(int depth, const kxComputerData& computer) const;

    void reset();
    // The name, and a picture's sprite name, kept to what a window shows (kxDataReport::cut_name).
    void cut_names();
};
