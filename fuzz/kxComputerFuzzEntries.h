// Entry of the computer fuzz target, shared with the test that replays its corpus. The first
// byte picks what is read (mod 3):
// - 0: the rest as a desktop theme file;
// - 1: the rest as a computer file: its file tree and its wallpaper record (the data files it
//   names are not opened);
// - 2: the rest as a computer cache. When it reads whole, its file tree is written, read back
//   and written again: the two writes must be equal.
// Every tree read must stay linked: each child's parent is the file that lists it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kxFuzzEntries.h"
#include "minigames/desktop/kxComputerStore.h"

namespace kxfuzz {

inline void check_tree(const kxComputerData& data) {
    const int n = data.files.get_count();
    for (int i = 0; i < n; ++i)
        for (int c : data.files[i].children) check(c > 0 && c < n && data.files[c].parent == i, "tree link");
}

inline std::string write_tree(kxComputerData& data) {
    kxBinaryFileMemory f;
    f.open_write("tree.bin");
    kxComputerFile::serialize(f, data, data.root);
    f.close();
    return f.get_written();
}

// The bytes as a computer cache (kind 2 below); whether they read whole, and so went through the
// round trip.
inline bool computer_cache_entry(const uint8_t* data, size_t size) {
    kxBinaryFileMemory in;
    in.set_source(data, size);
    in.open_read("computer.bin");
    std::unique_ptr<kxComputerData> computer(new kxComputerData());
    const bool whole = computer->serialize(in);
    in.close();
    check_tree(*computer);
    if (!whole) return false;

    const std::string first = write_tree(*computer);
    kxBinaryFileMemory again;
    again.set_source(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    again.open_read("tree.bin");
    std::unique_ptr<kxComputerData> back(new kxComputerData());
    back->root = back->new_file(-1);
    check(kxComputerFile::serialize(again, *back, back->root), "written tree does not read back");
    again.close();
    check_tree(*back);
    check(write_tree(*back) == first, "tree read back writes other bytes");
    return true;
}

inline int computer_entry(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 3;
    if (kind < 2) {
        kxXmlDocument::set_parse_error_handler(throw_parse_error);
        kxXmlDocument doc;
        if (!parse(doc, reinterpret_cast<const char*>(data + 1), size - 1)) return 0;
        if (kind == 0) {
            std::unique_ptr<kxComputerTheme> theme(new kxComputerTheme());
            theme->load_xml(doc.get_root());
            return 0;
        }
        std::unique_ptr<kxComputerData> computer(new kxComputerData());
        computer->root = computer->new_file(-1);
        kxComputerFile::load_xml(doc.get_root().get_child("file"), *computer, computer->root);
        computer->background.load_xml(doc.get_root().get_child("background"));
        check_tree(*computer);
        return 0;
    }
    computer_cache_entry(data + 1, size - 1);
    return 0;
}

}  // namespace kxfuzz
