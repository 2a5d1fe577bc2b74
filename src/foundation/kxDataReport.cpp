/*
 * Prints short, counted lines about faults in data files, and reads and clamps numbers taken from
 * data. kxDataScope counts lines per kind (the format pointer) for the file being read; kxDataHold
 * keeps lines back until a file is accepted; kxDataQuiet silences them. Every printing path ends
 * in put, which applies the innermost scope's count first, then quiet and any hold, and only then
 * writes to stdout. vformat re-runs printf one conversion at a time so each %s text passes through
 * shown before printing. kxDataRange builds field names from a record name and reports through
 * kxDataReport::error, so its lines are counted like any other.
 */
#include "foundation/kxDataReport.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "foundation/kxColor.h"
#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxNumberText.h"
#include "foundation/kxString.h"
#include "foundation/kxXmlNode.h"

namespace {

// Takes node off the stack of its kind whose innermost is current: they normally end innermost
// first, and one that outlives an inner one is unlinked in place.
template <class T>
void unlink_node(T*& current, T* node, T* T::*outer) {
    // The usual case: scopes and holds end innermost first, so the node is simply popped.
    if (current == node) {
        current = node->*outer;
        return;
    }
    // A node that outlives an inner one is spliced out of the chain in place; a node not on the
    // chain leaves it unchanged.
    for (T* n = current; n; n = n->*outer)
        if (n->*outer == node) {
            n->*outer = node->*outer;
            break;
        }
}

}  // namespace

// One counted kind in a scope: kind is the pointer lines are matched by, count how many arrived,
// first the text of the first one, quoted in the closing line.
struct kxDataScope::Kind {
    const void* kind = nullptr;
    int count = 0;
    std::string first;
};

// A null file name is kept as "", so current_file and the closing line need no null check.
kxDataScope::kxDataScope(const char* name, const char* rest_format)
    : file(name ? name : ""), rest(rest_format), outer(current) {
    current = this;
}

// Only kinds past shown_per_kind get a closing line; under a kxDataQuiet none are written at all.
kxDataScope::~kxDataScope() {
    for (int i = 0; i < kind_count && !kxDataQuiet::is_on(); ++i) {
        const int held = kinds[i].count - kxDataReport::shown_per_kind;
        if (held <= 0) continue;
        std::string line;
        // The caller's rest format takes the held count as its one %d, cut to 255 characters.
        if (rest) {
            char text[256];
            snprintf(text, sizeof(text), rest, held);
            line = text;
        } else {
            line = (file.empty() ? "" : kxDataReport::shown(file.c_str()) + ": ") + std::to_string(held) +
                   " more lines like \"" + kinds[i].first + "\" not shown\n";
        }
        // The closing line goes through the current hold like any other line, so an unreleased
        // hold drops it too.
        if (!kxDataHold::keep(line)) fwrite(line.data(), 1, line.size(), stdout);
    }
    // The scope leaves the chain only after its count lines are written, so they name this scope's
    // file rather than the outer one.
    unlink_node(current, this, &kxDataScope::outer);
}

// Kinds match by pointer identity, not by text: two identical formats at different addresses are
// counted apart.
bool kxDataScope::count(const void* kind, const std::string& line) {
    // The table of 32 kinds is built on the first counted line, so a scope that sees no faults
    // allocates nothing.
    if (!kinds) kinds.reset(new Kind[kind_capacity]);
    Kind* k = nullptr;
    for (int i = 0; i < kind_count && !k; ++i)
        if (kinds[i].kind == kind) k = &kinds[i];
    if (!k) {
        // a file with more kinds than the table shares the last entry among the rest
        k = &kinds[kind_count < kind_capacity ? kind_count++ : kind_capacity - 1];
        // A shared last entry already in use keeps its first kind and text; later kinds only add
        // to its count, so they share its 20 shown lines.
        if (k->count == 0) {
            k->kind = kind;
            k->first = line;
            while (!k->first.empty() && k->first.back() == '\n') k->first.pop_back();
        }
    }
    // True for the first 20 lines of the kind (the 1st through the 20th); the 21st and later are
    // only counted.
    return ++k->count <= kxDataReport::shown_per_kind;
}

// ---- formatting ---------------------------------------------------------------------------------

size_t kxDataReport::cut_length(const char* text, size_t n, size_t max) {
    // Text already within max is kept whole. Otherwise text[max] is the first byte cut off; while
    // it is a UTF-8 continuation byte the cut steps back, so a character split by the cut is
    // dropped whole.
    if (n <= max) return n;
    // a UTF-8 character whose first byte would go stays out whole
    size_t keep = max;
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    // With max 256 and a two-byte character in bytes 255 and 256, text[256] is a continuation
    // byte, so 255 bytes are kept.
    return keep;
}

std::string kxDataReport::shown(const char* text, size_t n) {
    if (!text) return std::string();
    // Only text reaching past name_max is cut; n at most name_max keeps all n bytes.
    std::string out(text, cut_length(text, n, name_max));
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        // NUL bytes inside the n bytes become '?' as well, so a kxString with embedded NULs still
        // prints as one line.
        if ((u < 0x20 && u != '\t') || u == 0x7F) c = '?';
    }
    // The "..." marks a cut and is added after the cut, so a shown text can be up to name_max plus
    // 3 bytes.
    if (n > name_max) out += "...";
    return out;
}

std::string kxDataReport::shown(const char* text) {
    if (!text) return std::string();
    // Reads at most name_max + 1 bytes: a length of 257 is enough to know the text must be cut,
    // without scanning a huge or unterminated text to its end.
    return shown(text, strnlen(text, name_max + 1));
}

std::string kxDataReport::shown(const kxString& text) {
    // Uses the string's own length rather than a NUL scan.
    return shown(text.get_chars(), static_cast<size_t>(text.get_length()));
}

// ---- printing -----------------------------------------------------------------------------------

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
namespace {
// One conversion (its text from '%' to the letter) with its '*' width and precision and its
// value, appended as printf would write it.
template <class T>
void append_conversion(std::string& out, const std::string& conversion, const int* stars, int star_count, T value) {
    // The star values go before the value in the order printf reads them: width, then precision.
    auto write = [&](char* to, size_t size) {
        if (star_count == 2) return snprintf(to, size, conversion.c_str(), stars[0], stars[1], value);
        if (star_count == 1) return snprintf(to, size, conversion.c_str(), stars[0], value);
        return snprintf(to, size, conversion.c_str(), value);
    };
    // Most conversions fit this buffer; snprintf's return tells the full length whether or not it
    // fit.
    char small[128];
    const int n = write(small, sizeof small);
    if (n < 0) return;
    // A negative return means snprintf failed, and nothing is appended.
    if (static_cast<size_t>(n) < sizeof small) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    // Longer output is written straight into the string, sized for n characters plus the NUL that
    // snprintf writes, then trimmed back to n.
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) + 1);
    write(&out[at], static_cast<size_t>(n) + 1);
    out.resize(at + static_cast<size_t>(n));
}
}  // namespace

// printf's own formatting, one conversion at a time, so that each text argument is shown first.
std::string kxDataReport::vformat(const char* format, va_list args) {
    std::string out;
    if (!format) return out;
    va_list ap;
    // Works on a copy, so the caller's va_list is not advanced here.
    va_copy(ap, args);
    const char* p = format;
    while (*p) {
        const char* percent = strchr(p, '%');
        if (!percent) {
            out.append(p);
            break;
        }
        out.append(p, static_cast<size_t>(percent - p));
        // %[flags][width][.precision][length]conversion
        const char* q = percent + 1;
        // Flags are skipped but stay in the conversion text, which is handed whole to snprintf.
        q += strspn(q, "-+ #0'");
        int stars[2];
        int star_count = 0;
        // A '*' width takes its int argument now, before the value, in the order printf would read
        // them.
        if (*q == '*') {
            stars[star_count++] = va_arg(ap, int);
            ++q;
        }
        q += strspn(q, "0123456789");
        long precision = -1;  // none: a %s text runs to its NUL
        if (*q == '.') {
            ++q;
            if (*q == '*') {
                // A '*' precision is both passed on to snprintf and kept here to bound how far a
                // %s text is read.
                precision = stars[star_count++] = va_arg(ap, int);
                ++q;
            } else {
                precision = strtol(q, nullptr, 10);
            }
            q += strspn(q, "0123456789");
        }
        const char* length = q;
        q += strspn(q, "hlLqjzt");
        const char letter = *q;
        // A format that ends inside a conversion stops here; that unfinished conversion adds
        // nothing to the line.
        if (!letter) break;
        p = q + 1;
        // The conversion text runs from '%' to the letter, so snprintf applies the same flags,
        // width, precision and length modifier to the one value.
        const std::string conversion(percent, p);
        // ll (or q, L): long long; l: long; z, t: the size types; j: intmax_t; h, hh: int
        const bool longs = (q - length >= 2 && *length == 'l') || *length == 'q' || *length == 'L';
        const bool one_long = q - length == 1 && *length == 'l';
        const bool sizes = *length == 'z' || *length == 't', widest = *length == 'j';
        switch (letter) {
            case '%':
                out += '%';
                break;
            case 's': {
                // printf reads no further than the precision: the text need not end in a NUL
                const char* text = va_arg(ap, const char*);
                size_t reach = name_max + 1;
                // A precision below 257 reads only that many bytes: with "%.3s" over an
                // unterminated buffer at most 3 bytes are read.
                if (precision >= 0 && static_cast<unsigned long>(precision) < reach) reach = static_cast<size_t>(precision);
                // The shown text is formatted again by the same conversion, so width and precision
                // apply to what shown returned; the temporary string lives until append_conversion
                // returns.
                append_conversion(out, conversion, stars, star_count, text ? shown(text, strnlen(text, reach)).c_str() : "(null)");
                break;
            }
            case 'd':
            case 'i':
                // z and t both read a signed ptrdiff_t for d and i; each va_arg type matches what
                // the length modifier in the conversion makes snprintf expect.
                if (sizes) append_conversion(out, conversion, stars, star_count, va_arg(ap, ptrdiff_t));
                else if (widest) append_conversion(out, conversion, stars, star_count, va_arg(ap, intmax_t));
                else if (longs) append_conversion(out, conversion, stars, star_count, va_arg(ap, long long));
                else if (one_long) append_conversion(out, conversion, stars, star_count, va_arg(ap, long));
                else append_conversion(out, conversion, stars, star_count, va_arg(ap, int));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                if (sizes) append_conversion(out, conversion, stars, star_count, va_arg(ap, size_t));
                else if (widest) append_conversion(out, conversion, stars, star_count, va_arg(ap, uintmax_t));
                else if (longs) append_conversion(out, conversion, stars, star_count, va_arg(ap, unsigned long long));
                else if (one_long) append_conversion(out, conversion, stars, star_count, va_arg(ap, unsigned long));
                else append_conversion(out, conversion, stars, star_count, va_arg(ap, unsigned int));
                break;
            case 'c':
                append_conversion(out, conversion, stars, star_count, va_arg(ap, int));
                break;
            case 'p':
                append_conversion(out, conversion, stars, star_count, va_arg(ap, void*));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                // Only L selects long double; l has no effect on floating conversions, so those
                // read a double.
                if (*length == 'L') append_conversion(out, conversion, stars, star_count, va_arg(ap, long double));
                else append_conversion(out, conversion, stars, star_count, va_arg(ap, double));
                break;
            default:
                // %n and letters printf does not know: written as they stand, no argument taken
                out += conversion;
                break;
        }
    }
    va_end(ap);
    return out;
}
#pragma GCC diagnostic pop

std::string kxDataReport::format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    return line;
}

void kxDataReport::print_line(const void* kind, kxMessageLimit* limit, const std::string& line) {
    // Inside a scope the limit is never consulted; the scope's per-kind count governs instead.
    if (limit && !kxDataScope::get_current() && !limit->allow()) return;
    put(kind, limit, line);
}

void kxDataReport::vprint(const void* kind, kxMessageLimit* limit, const char* format, va_list args) {
    // a frame fault held back costs no formatting
    if (limit && !kxDataScope::get_current() && !limit->allow()) return;
    put(kind, limit, vformat(format, args));
}

bool kxDataReport::is_due(kxMessageLimit& limit) {
    // Inside a scope a limited line is always due; otherwise would_allow decides, and a line not
    // due is passed to limit.hold().
    if (kxDataScope::get_current() || limit.would_allow()) return true;
    limit.hold();
    return false;
}

void kxDataReport::put(const void* kind, kxMessageLimit* limit, const std::string& line) {
    kxDataScope* scope = kxDataScope::get_current();
    // The scope counts the line before quiet or a hold is checked, so a quiet or held line still
    // counts toward the 20.
    if (scope && !scope->count(kind, line)) return;
    if (kxDataQuiet::is_on() || kxDataHold::keep(line)) return;
    fwrite(line.data(), 1, line.size(), stdout);
    // report_dropped runs only after the line was written, and only outside a scope, where the
    // limit governs.
    if (limit && !scope) limit->report_dropped();
}

void kxDataReport::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The format pointer serves as the kind, so each call site's format is counted separately.
    vprint(format, nullptr, format, args);
    va_end(args);
}

void kxDataReport::error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string rest = vformat(format, args);
    va_end(args);
    const char* file = kxDataScope::current_file();
    // Also counted by its format; error never goes through a limit. The file prefix is passed
    // through shown like any text argument.
    put(format, nullptr, *file ? "ERROR " + shown(file) + ": " + rest : "ERROR " + rest);
}

void kxDataReport::print_limited(kxMessageLimit& limit, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(format, &limit, format, args);
    va_end(args);
}

void kxDataReport::print_limited_as(const void* kind, kxMessageLimit& limit, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(kind, &limit, format, args);
    va_end(args);
}

kxDataHold::~kxDataHold() { unlink_node(current, this, &kxDataHold::outer); }

void kxDataHold::release() {
    std::string kept;
    // Swapping empties this hold, so a second release, or the destructor, outputs nothing again.
    kept.swap(lines);
    if (outer) outer->lines += kept;
    else fwrite(kept.data(), 1, kept.size(), stdout);
}

bool kxDataHold::keep(const std::string& line) {
    // A live Pass makes every hold let lines through, so a line refusing the file prints even
    // inside nested holds.
    if (!current || passing > 0) return false;
    current->lines += line;
    return true;
}

// ---- ranges -------------------------------------------------------------------------------------

namespace {
// Every range line comes through here, so each goes out as an error with the current file's name.
void report_range(const char* what, const char* value, const char* lo, const char* hi, const char* outcome) {
    kxDataReport::error("%s %s lies outside %s to %s, %s\n", what, value, lo, hi, outcome);
}

void report_range(const char* what, const char* value, long long lo, long long hi, const char* outcome) {
    report_range(what, value, std::to_string(lo).c_str(), std::to_string(hi).c_str(), outcome);
}

void report_range(const char* what, long long value, long long lo, long long hi, const char* outcome) {
    report_range(what, std::to_string(value).c_str(), lo, hi, outcome);
}

// The number as data would write it: the whole part, then the fraction without its trailing
// zeros.
void fixed_text(char (&out)[32], kxFixed f) {
    // The raw value counts thousandths, as read_fixed compares parsed thousandths with value.
    const long long raw = f.value;
    const long long whole = raw / 1000;
    // Division truncates toward zero, so the whole part loses the sign for values between -1 and
    // 0; the "-" is written separately in that case.
    long long fraction = raw % 1000 < 0 ? -(raw % 1000) : raw % 1000;
    // For raw -500: whole 0, fraction 500, so "-0" is written here and ".5" below, giving "-0.5".
    int n = snprintf(out, sizeof(out), "%s%lld", raw < 0 && whole == 0 ? "-" : "", whole);
    if (fraction == 0) return;
    int digits = 3;
    // Trailing zeros drop with the digit count: 250 becomes 25 over 2 digits, so raw -1250 prints
    // "-1.25".
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    // The zero padding keeps leading zeros: raw 5 is fraction 5 over 3 digits, giving "0.005".
    snprintf(out + n, sizeof(out) - static_cast<size_t>(n), ".%0*lld", digits, fraction);
}
}  // namespace

long long kxDataReport::clamp(const char* what, long long value, long long lo, long long hi) {
    if (value >= lo && value <= hi) return value;
    // For example clamp("object x", 5000, -100, 100) returns 100 and prints "... object x 5000
    // lies outside -100 to 100, 100 used".
    const long long bound = value < lo ? lo : hi;
    char used[32];
    snprintf(used, sizeof(used), "%lld used", bound);
    report_range(what, value, lo, hi, used);
    return bound;
}

bool kxDataReport::check(const char* what, long long value, long long lo, long long hi) {
    if (value >= lo && value <= hi) return true;
    report_range(what, value, lo, hi, "skipped");
    return false;
}

kxFixed kxDataReport::clamp(const char* what, kxFixed value, int lo, int hi) {
    const kxFixed low = kxFixed::from_int(lo), high = kxFixed::from_int(hi);
    // The whole-number bounds are turned into kxFixed first, so the comparison is exact at
    // thousandths.
    if (value >= low && value <= high) return value;
    char shown_value[32];
    fixed_text(shown_value, value);
    char used[32];
    // The bound is printed as the int given, while the value out of range is printed as a decimal.
    snprintf(used, sizeof(used), "%d used", value < low ? lo : hi);
    report_range(what, shown_value, lo, hi, used);
    return value < low ? low : high;
}

// ---- records --------------------------------------------------------------------------------

void kxDataRange::clamp(const char* field, kxFixed& value, int lo, int hi) const {
    // The field is named "<record> <field>" for the line; the value is replaced by the clamped
    // result.
    value = kxDataReport::clamp((record + " " + field).c_str(), value, lo, hi);
}

void kxDataRange::clamp(const char* field, int& value, int lo, int hi) const {
    // lo and hi are ints, so the clamped long long always fits back into an int.
    value = static_cast<int>(kxDataReport::clamp((record + " " + field).c_str(), value, lo, hi));
}

namespace {
// A decimal of a line: at most ten digits, without trailing zeros ("0.001", "-3", "10000").
std::string decimal_text(double v) {
    char text[32];
    // %.10g drops trailing zeros and switches to exponent form only for very large or very small
    // values.
    snprintf(text, sizeof(text), "%.10g", v);
    return text;
}

std::string fixed_string(kxFixed f) {
    char text[32];
    fixed_text(text, f);
    return text;
}
}  // namespace

bool kxDataRange::report(const char* key, const char* text, bool number, const char* kind, const std::string& lo,
                         const std::string& hi, const std::string& used) const {
    // A record with an empty name names the field by its key alone.
    const std::string field = record.empty() ? std::string(key) : record + " " + key;
    // A refusing record ends the line with its refusal text (empty when it is null); any other
    // ends it with "<value> used".
    const std::string outcome = mend == Mend::refuse ? std::string(refusal ? refusal : "") : used + " used";
    if (number) {
        report_range(field.c_str(), text, lo.c_str(), hi.c_str(), outcome.c_str());
    } else {
        kxDataReport::error("%s \"%s\" is not %s, %s\n", field.c_str(), text, kind, outcome.c_str());
    }
    // The return follows the mend alone: only refuse gives false.
    return mend != Mend::refuse;
}

bool kxDataRange::read_int(const kxXmlNode& node, const char* key, int& out, int lo, int hi, int fallback) const {
    // out holds the fallback before anything can fail, so an absent attribute or a refusal leaves
    // it there.
    out = fallback;
    if (!node.has_attribute(key)) return true;
    const char* text = node.get_string(key);
    long long v = 0;
    const bool number = kxNumberText::parse_whole(text, v);
    if (number && v >= lo && v <= hi) {
        out = static_cast<int>(v);
        return true;
    }
    // With the nearest_bound mend, tile_size limited to 1..4096 and text "5000", used is 4096;
    // with text "abc", used is the fallback either way.
    const int used = !number || mend == Mend::fallback ? fallback : (v < lo ? lo : hi);
    if (mend != Mend::refuse) out = used;
    return report(key, text, number, "a whole number", std::to_string(lo), std::to_string(hi), std::to_string(used));
}

bool kxDataRange::read_float(const kxXmlNode& node, const char* key, float& out, double lo, double hi,
                             double fallback) const {
    // The fallback is written even when the record refuses, as with read_int.
    out = static_cast<float>(fallback);
    if (!node.has_attribute(key)) return true;
    const char* text = node.get_string(key);
    double v = 0;
    const bool number = kxNumberText::parse_decimal(text, v);
    if (number && v >= lo && v <= hi) {
        out = static_cast<float>(v);
        return true;
    }
    // Same choice as read_int, in doubles: a number below lo takes lo and one above hi takes hi.
    const double used = !number || mend == Mend::fallback ? fallback : (v < lo ? lo : hi);
    if (mend != Mend::refuse) out = static_cast<float>(used);
    return report(key, text, number, "a number", decimal_text(lo), decimal_text(hi), decimal_text(used));
}

bool kxDataRange::read_fixed(const kxXmlNode& node, const char* key, kxFixed& out, kxFixed lo, kxFixed hi,
                             kxFixed fallback) const {
    out = fallback;
    if (!node.has_attribute(key)) return true;
    const char* text = node.get_string(key);
    long long v = 0;
    const bool number = kxNumberText::parse_thousandths(text, v);
    // Parsed thousandths compare straight with the raw values of the bounds, with no conversion
    // back and forth.
    if (number && v >= lo.value && v <= hi.value) {
        // The narrowing to int32_t happens only for values already between lo and hi.
        out = kxFixed::from_raw(static_cast<int32_t>(v));
        return true;
    }
    const kxFixed used = !number || mend == Mend::fallback ? fallback : (v < lo.value ? lo : hi);
    if (mend != Mend::refuse) out = used;
    return report(key, text, number, "a number", fixed_string(lo), fixed_string(hi), fixed_string(used));
}

void kxDataRange::report_fixed_outside(const kxXmlNode& node, const char* key, kxFixed lo, kxFixed hi,
                                       kxFixed used) const {
    // The text is reported as the attribute writes it, and the mended value is chosen by the
    // caller, not by this range.
    report(key, node.get_string(key), true, "a number", fixed_string(lo), fixed_string(hi), fixed_string(used));
}

bool kxDataRange::read_color(const kxXmlNode& node, kxColor& out) const {
    static const char* const keys[4] = {"r", "g", "b", "a"};
    unsigned char* channels[4] = {&out.r, &out.g, &out.b, &out.a};
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        int v = 255;
        // read_int is called before ok is tested, so each of the four channels is read and
        // reported even after one fails.
        ok = read_int(node, keys[i], v, 0, 255, 255) && ok;
        *channels[i] = static_cast<unsigned char>(v);
    }
    return ok;
}

void kxDataRange::clamp_corners(kxFixedCube& cube, int reach) const {
    // corner_names lists the first corner's x, y and z, then the second's, in this same order.
    clamp(corner_names[0], cube.top_left.x, -reach, reach);
    clamp(corner_names[1], cube.top_left.y, -reach, reach);
    clamp(corner_names[2], cube.top_left.z, -reach, reach);
    clamp(corner_names[3], cube.bottom_right.x, -reach, reach);
    clamp(corner_names[4], cube.bottom_right.y, -reach, reach);
    clamp(corner_names[5], cube.bottom_right.z, -reach, reach);
}


void kxDataReport::cut_name(const char* what, kxString& name) {
    const int n = name.get_length();
    // A name within name_max bytes is left untouched and reported nothing.
    if (n <= static_cast<int>(name_max)) return;
    const char* text = name.get_chars();
    // The kept length may be below 256 when the cut would split a character, though the line still
    // says 256.
    const int keep = static_cast<int>(cut_length(text, static_cast<size_t>(n), name_max));
    error("%s of %d bytes cut at %d\n", what, n, static_cast<int>(name_max));
    kxString kept;
    kept.set_chars(text, keep);
    // The name is rebuilt from the kept bytes and replaces the original.
    name = kept;
}
