// Lines about faults in data, kept few and short.
//
// A loader opens a kxDataScope for the file it reads (kx_read_xml_file and kx_read_xml_root of
// kxXmlDocument.h do for an XML file, once it could be read). Lines printed through kxDataReport
// while it is open are counted by kind (their format): the first 20 of a kind print, the rest are
// only counted, and when the scope closes one line says how many were held back. Scopes nest; the
// innermost one counts. Outside every scope a line prints; a line that a fault would print every
// frame goes through print_limited, at most once a second.
//
// A line is formatted by printf's rules, and the compiler checks its arguments against the
// format as it does printf's; every text argument (a const char* for a %s) is first shown as
// shown() gives it: cut at 256 bytes (never inside a character, with "...") and with its control
// bytes as '?', so a huge or binary name in a damaged file costs one short line. The flags,
// width and precision of a %s apply to the shown text. Positional arguments ("%1$s"), wide texts
// (%ls) and %n are not taken.
//
//   kxDataScope scope(path);
//   for (...) kxDataReport::print("Can't find sprite data: %s\n", name);
//   x = kxDataReport::clamp("object x", x, -kxWorldLimits::max_units, kxWorldLimits::max_units);
#pragma once

#include <cstdarg>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

class kxColor;
class kxFixed;
class kxFixedCube;
class kxMessageLimit;
class kxString;
class kxXmlNode;

class kxDataScope {
public:
    // rest: the format of the closing count line, with one %d for the number held back; null
    // gives "<file>: <N> more lines like \"<first of them>\" not shown".
    explicit kxDataScope(const char* file, const char* rest = nullptr);
    ~kxDataScope();
    kxDataScope(const kxDataScope&) = delete;
    kxDataScope& operator=(const kxDataScope&) = delete;

    const char* get_file() const { return file.c_str(); }
    // The innermost open scope; null when none is.
    static kxDataScope* get_current() { return current; }
    // Its file; "" when no scope is open.
    static const char* current_file() { return current ? current->get_file() : ""; }

private:
    friend class kxDataReport;
    struct Kind;
    static const int kind_capacity = 32;

    // Counts a line of that kind; true while it is among the first 20.
    bool count(const void* kind, const std::string& line);

    std::string file;
    const char* rest;
    std::unique_ptr<Kind[]> kinds;  // made on the first line
    int kind_count = 0;
    kxDataScope* outer;
    static inline kxDataScope* current = nullptr;
};

class kxDataReport {
public:
    static const int shown_per_kind = 20;
    static const size_t name_max = 256;

    // One line: printf's format, its text arguments shown as below.
    static void print(const char* format, ...) __attribute__((__format__(__printf__, 1, 2)));
    // "ERROR <file>: " and the formatted rest, the file the innermost scope reads; "ERROR " and
    // the rest outside every scope.
    static void error(const char* format, ...) __attribute__((__format__(__printf__, 1, 2)));
    // The same for a fault that repeats every frame: outside a scope at most once a second
    // through limit, with its count of held-back lines.
    static void print_limited(kxMessageLimit& limit, const char* format, ...)
        __attribute__((__format__(__printf__, 2, 3)));
    // The same with the kind a scope counts the line by given (lines of one format that say
    // different things).
    static void print_limited_as(const void* kind, kxMessageLimit& limit, const char* format, ...)
        __attribute__((__format__(__printf__, 3, 4)));
    // For a limited line whose arguments cost work to build: false when the limit holds it back
    // now (counted as held back, as print_limited counts it), so the caller builds nothing;
    // after true, print_limited prints it.
    static bool is_due(kxMessageLimit& limit);
    // A line built in parts (format's results, shown texts) printed as it is, counted by kind;
    // with a limit, as print_limited does.
    static void print_line(const void* kind, kxMessageLimit* limit, const std::string& line);

    // The text as a line shows it: cut at 256 bytes, back to the start of a character the cut
    // would split, with "..."; control bytes (tab aside) and DEL as '?'.
    static std::string shown(const char* text, size_t n);
    static std::string shown(const char* text);
    static std::string shown(const kxString& text);
    // The line print would print, as a string (for a line built in parts).
    static std::string format(const char* format, ...) __attribute__((__format__(__printf__, 1, 2)));
    static std::string vformat(const char* format, va_list args);

    // A number from data checked against lo..hi: outside, one line naming the current file,
    // what and the value, and the nearest bound is used:
    // "ERROR <file>: <what> <value> lies outside <lo> to <hi>, <bound> used".
    static long long clamp(const char* what, long long value, long long lo, long long hi);
    // The same check for a value that cannot be mended: false with
    // "ERROR <file>: <what> <value> lies outside <lo> to <hi>, skipped".
    static bool check(const char* what, long long value, long long lo, long long hi);
    // The clamp of a kxFixed against whole numbers lo..hi, the value shown as a decimal
    // ("2000000", "-0.5").
    static kxFixed clamp(const char* what, kxFixed value, int lo, int hi);

    // A name from data kept to name_max bytes, what a window or a line shows of it (laid out
    // every frame, a longer one only costs): cut before a character that would be split, with
    // "ERROR <file>: <what> of <n> bytes cut at 256".
    static void cut_name(const char* what, kxString& name);
    // The bytes of a name kept by a cut at most max long: never inside a character.
    static size_t cut_length(const char* text, size_t n, size_t max);

private:
    // A line allowed by its limit: counted within a file, printed (unless quiet), then the limit's
    // count of held-back lines.
    static void put(const void* kind, kxMessageLimit* limit, const std::string& line);
    static void vprint(const void* kind, kxMessageLimit* limit, const char* format, va_list args);
};

// The numbers of one record of data, each checked with kxDataReport::clamp and named
// "<record> <field>":
//
//   kxDataRange hero("hero 1");
//   hero.clamp("body d", size.z, 0, kxWorldLimits::max_part);
//
// The read_ operations take a number from its text in an attribute, checked as a whole
// (kxNumberText): the one reader of settings numbers.
//
//   kxDataRange stats("stats", kxDataRange::Mend::fallback);
//   stats.read_int(node, "tile_size", tile_size, 1, 4096, 48);
class kxDataRange {
public:
    // What a read_ operation does with text that is no number, or a number outside its range:
    // nearest_bound takes the nearer end of the range (the fallback for text that is no number),
    // fallback takes the fallback, refuse takes neither and refuses the record.
    enum class Mend { nearest_bound, fallback, refuse };

    // refusal: how a refusing record's lines end (a text that lives as long as the program).
    explicit kxDataRange(std::string record_name, Mend mend = Mend::nearest_bound, const char* refusal = "skipped")
        : record(std::move(record_name)), mend(mend), refusal(refusal) {}
    // The record's part, its fields named "<record> <part> <field>", mended alike.
    kxDataRange part(const char* name) const { return kxDataRange(record + " " + name, mend, refusal); }
    const std::string& get_name() const { return record; }
    void clamp(const char* field, kxFixed& value, int lo, int hi) const;
    void clamp(const char* field, int& value, int lo, int hi) const;

    // The number in the node's attribute key, within lo..hi. An absent attribute gives the
    // fallback without a line. Text that is not one number as a whole (blanks around it
    // aside), or a number outside lo..hi, prints one line naming the current file, the field
    // "<record> <key>", the text as written and the value used:
    //   "ERROR <file>: <field> "<text>" is not a whole number, <fallback> used"
    //   "ERROR <file>: <field> "<text>" is not a number, <fallback> used" (decimals)
    //   "ERROR <file>: <field> <text> lies outside <lo> to <hi>, <value> used"
    // A refusing record ends the line with its refusal instead, keeps the fallback and gives
    // false; otherwise true.
    bool read_int(const kxXmlNode& node, const char* key, int& out, int lo, int hi, int fallback) const;
    // A finite decimal, written back as the nearest float.
    bool read_float(const kxXmlNode& node, const char* key, float& out, double lo, double hi, double fallback) const;
    // A decimal to thousandths, truncated toward zero as kxFixed::parse_text does.
    bool read_fixed(const kxXmlNode& node, const char* key, kxFixed& out, kxFixed lo, kxFixed hi, kxFixed fallback) const;
    // The line of read_fixed for a number outside lo..hi that its reader mends its own way, the
    // text as the node's attribute writes it and used the value the reader keeps.
    void report_fixed_outside(const kxXmlNode& node, const char* key, kxFixed lo, kxFixed hi, kxFixed used) const;
    // The channels "r", "g", "b", "a", each 0 to 255 and 255 when absent (the fields
    // "<record> r" and so on).
    bool read_color(const kxXmlNode& node, kxColor& out) const;
    // Both corners of a cube within reach of 0 on every axis, named by corner_names.
    void clamp_corners(kxFixedCube& cube, int reach) const;
    // The names of a cube's six corner numbers in a line: x, y, z of the first, then the second.
    static constexpr const char* corner_names[6] = {"x", "y", "z", "right", "bottom", "far z"};

private:
    // The line of a number the field cannot take, with the texts of its range and of the value
    // used; false when the record refuses.
    bool report(const char* key, const char* text, bool number, const char* kind, const std::string& lo,
                const std::string& hi, const std::string& used) const;

    std::string record;
    Mend mend;
    const char* refusal;
};


// While one lives, data lines print nothing (scopes still count, and their count lines are held
// back too): for a file read again only to warm stores up, whose faults its real read reports.
class kxDataQuiet {
public:
    kxDataQuiet() { ++depth; }
    ~kxDataQuiet() { --depth; }
    kxDataQuiet(const kxDataQuiet&) = delete;
    kxDataQuiet& operator=(const kxDataQuiet&) = delete;
    static bool is_on() { return depth > 0; }

private:
    static inline int depth = 0;
};

// While one lives, data lines are kept instead of printed, the count lines of scopes that close
// meanwhile too: for a file whose lines about its values mean something only once the whole file
// is accepted. release() prints what was kept, in order (into the hold around it, when holds
// nest); a hold that ends unreleased drops its lines. A line that refuses the file itself goes
// past every hold through a kxDataHold::Pass.
//
//   kxDataHold hold;
//   record.serialize(file);
//   if (file.check_end() && !file.has_error()) hold.release();
class kxDataHold {
public:
    kxDataHold() : outer(current) { current = this; }
    ~kxDataHold();
    kxDataHold(const kxDataHold&) = delete;
    kxDataHold& operator=(const kxDataHold&) = delete;
    void release();

    // True when the innermost hold kept the line: the caller prints nothing.
    static bool keep(const std::string& line);

    // While one lives, lines print as if no hold were open.
    class Pass {
    public:
        Pass() { ++passing; }
        ~Pass() { --passing; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    };

private:
    std::string lines;
    kxDataHold* outer;
    static inline kxDataHold* current = nullptr;
    static inline int passing = 0;
};
