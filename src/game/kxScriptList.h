// Script files: every block "script <name> <id> { ... };" of a text file becomes one kxScript,
// its lines normalised so that the interpreter can cut each line at single spaces (comments
// gone, braces on lines of their own, spaces around comparisons, none inside call
// parentheses, no semicolons, one-statement condition bodies wrapped in braces).
#pragma once

#include <cstddef>

#include "foundation/kxDataListDynamic.h"
#include "foundation/kxString.h"

class kxBinaryFile;
class kxStoreSizes;

class kxScript {
public:
    // Provided, so that arrays of scripts are not zero-filled before their members' own
    // initialisers run.
    kxScript() {}

    int id = 0;
    kxString name;
    kxScriptLineList lines;
    // The file it was read from (a script file or a cache), named in the lines about its faults;
    // not stored in the cache.
    kxString source;

    // id, name, line count, lines; reading keeps at most max_lines of them.
    void serialize(kxBinaryFile& file);
    // The same, reading keeps lines while the budget lasts (it is used up by them, and is -1
    // once a line was read over).
    void serialize(kxBinaryFile& file, int& line_budget);
};

class kxScriptList {
public:
    kxScriptList() = default;
    kxScriptList(const kxScriptList&) = delete;
    kxScriptList& operator=(const kxScriptList&) = delete;

    // The count goes to 0; the storage stays for later appends.
    void clear() { scripts.clear(); }
    // The list's block and every script's line list (see kxStoreSizes).
    void store_sizes(kxStoreSizes& sizes);
    // A list holds at most this many scripts and lines in all: a file past either gets one line
    // and the rest of it is not read.
    static constexpr int max_scripts = 4096;
    static constexpr int max_lines = 1 << 18;
    // A line longer than any window or call needs: its script is left out with one line.
    static constexpr int max_line_bytes = 16384;

    // Appends the scripts of a text file; "Can't open script file: <path>" when it cannot be read.
    // A script that is cut (no "};" before the end of the file), never opens, has unbalanced
    // braces, a negative id or one no int holds, a number in its lines that no int holds, or a
    // line of more than max_line_bytes is left out with one line naming it and the file; a file
    // without any script gets one line too, and so do a do_script call by a literal id that no
    // script of the list answers and a script whose id an earlier one of the list has.
    void load_file(const char* path);
    // The same for text held in memory; source names it in the lines.
    void load_text(const char* text, size_t length, const char* source = nullptr);

    kxScript* get_script(int id);
    kxScript* get_script_by_name(const char* name);
    int get_count() const { return scripts.get_count(); }
    kxScript& operator[](int i) { return scripts[i]; }
    const kxScript& operator[](int i) const { return scripts[i]; }

    // The count, then every script; reading replaces the list, keeping max_scripts scripts and
    // max_lines lines (the rest are read over, with one line).
    void serialize(kxBinaryFile& file);
    // Debug dump of every script and its lines.
    void print() const;

private:
    // Every room holds a list: a few scripts inline, the rest on the heap, sized by what was
    // loaded (the block stays for the next load).
    kxDataListDynamic<kxScript, 4> scripts;
};

// Removes a "//" comment outside double quotes, turns tabs outside quotes into spaces, trims.
void strip_script_comment(kxString& line);
// Normalises one source line and appends the compiled line or lines.
void split_script_line(const kxString& line, kxStringList& out);
// "if", "while", "else if" with "(" or a space after, "else" alone, or "else " and a statement.
bool is_script_condition_line(const kxString& line);
// Normalises a condition line: the condition first, then a wrapped one-statement body.
void split_script_condition(const kxString& line, kxStringList& out);
