#include "foundation/kxDataReport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/kxFixed.h"
#include "foundation/kxFixedCube.h"
#include "foundation/kxMessageLimit.h"
#include "foundation/kxString.h"

struct kxDataScope::Kind {
    const char* format = nullptr;
    int count = 0;
    std::string first;
};

kxDataScope::kxDataScope(const char* name, const char* rest_format)
    : file(name ? name : ""), rest(rest_format), outer(current) {
    current = this;
}

kxDataScope::~kxDataScope() {
    for (int i = 0; i < kind_count && !kxDataQuiet::is_on(); ++i) {
        const int held = kinds[i].count - kxDataReport::shown_per_kind;
        if (held <= 0) continue;
        if (rest) printf(rest, held);
        else if (file.empty()) printf("%d more lines like \"%s\" not shown\n", held, kinds[i].first.c_str());
        else printf("%s: %d more lines like \"%s\" not shown\n", kxDataReport::shown(file.c_str()).c_str(), held,
                    kinds[i].first.c_str());
    }
    // scopes normally close innermost first; one that outlives an inner one is unlinked in place
    if (current == this) {
        current = outer;
        return;
    }
    for (kxDataScope* s = current; s; s = s->outer)
        if (s->outer == this) {
            s->outer = outer;
            break;
        }
}

bool kxDataScope::count(const char* format, const std::string& line) {
    if (!kinds) kinds.reset(new Kind[kind_capacity]);
    Kind* k = nullptr;
    for (int i = 0; i < kind_count && !k; ++i)
        if (kinds[i].format == format) k = &kinds[i];
    if (!k) {
        // a file with more kinds than the table shares the last entry among the rest
        k = &kinds[kind_count < kind_capacity ? kind_count++ : kind_capacity - 1];
        if (k->count == 0) {
            k->format = format;
            k->first = line;
            while (!k->first.empty() && k->first.back() == '\n') k->first.pop_back();
        }
    }
    return ++k->count <= kxDataReport::shown_per_kind;
}

// ---- formatting ---------------------------------------------------------------------------------

std::string kxDataReport::shown(const char* text, size_t n) {
    if (!text) return std::string();
    std::string out(text, n < name_max ? n : name_max);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F) c = '?';
    }
    if (n > name_max) out += "...";
    return out;
}

std::string kxDataReport::shown(const char* text) {
    if (!text) return std::string();
    return shown(text, strnlen(text, name_max + 1));
}

namespace {

void append_formatted(std::string& out, const char* conversion, ...) __attribute__((format(printf, 2, 3)));
void append_formatted(std::string& out, const char* conversion, ...) {
    char small[128];
    va_list args;
    va_start(args, conversion);
    va_list again;
    va_copy(again, args);
    const int n = vsnprintf(small, sizeof(small), conversion, args);
    va_end(args);
    if (n >= 0 && static_cast<size_t>(n) < sizeof(small)) {
        out.append(small, static_cast<size_t>(n));
    } else if (n > 0) {
        std::string big(static_cast<size_t>(n) + 1, '\0');
        vsnprintf(&big[0], big.size(), conversion, again);
        out.append(big.c_str(), static_cast<size_t>(n));
    }
    va_end(again);
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string kxDataReport::format(const char* format, va_list args) {
    std::string out;
    if (!format) return out;
    va_list ap;
    va_copy(ap, args);
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* next = strchr(p, '%');
            const size_t n = next ? static_cast<size_t>(next - p) : strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        // one conversion: %[flags][width][.precision][length]type
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        while (*p && strchr("-+ #0", *p)) ++p;
        bool star_width = false;
        if (*p == '*') {
            star_width = true;
            ++p;
        }
        while (*p >= '0' && *p <= '9') ++p;
        bool star_precision = false;
        bool has_precision = false;
        long precision = -1;
        if (*p == '.') {
            has_precision = true;
            ++p;
            if (*p == '*') {
                star_precision = true;
                ++p;
            } else {
                precision = strtol(p, nullptr, 10);
                while (*p >= '0' && *p <= '9') ++p;
            }
        }
        int longs = 0;
        char size = 0;
        while (*p && strchr("hlLqjzt", *p)) {
            if (*p == 'l') ++longs;
            else size = *p;
            ++p;
        }
        const char type = *p;
        if (!type) break;
        ++p;
        const int width = star_width ? va_arg(ap, int) : 0;
        if (star_precision) precision = va_arg(ap, int);
        if (type == 's') {
            const char* text = va_arg(ap, const char*);
            if (!text) text = "(null)";
            const size_t limit = has_precision && precision >= 0 ? static_cast<size_t>(precision) : name_max + 1;
            const std::string s = shown(text, strnlen(text, limit < name_max + 1 ? limit : name_max + 1));
            // the width and the '-' flag still apply; the precision was taken above
            std::string conversion(start, static_cast<size_t>(p - start));
            const size_t dot = conversion.find('.');
            if (dot != std::string::npos) conversion = conversion.substr(0, dot) + "s";
            if (star_width) append_formatted(out, conversion.c_str(), width, s.c_str());
            else append_formatted(out, conversion.c_str(), s.c_str());
            continue;
        }
        // every other conversion goes back to printf with the arguments taken by its type
        std::string conversion(start, static_cast<size_t>(p - start));
        auto put = [&](auto value) {
            if (star_width && star_precision) append_formatted(out, conversion.c_str(), width, static_cast<int>(precision), value);
            else if (star_width) append_formatted(out, conversion.c_str(), width, value);
            else if (star_precision) append_formatted(out, conversion.c_str(), static_cast<int>(precision), value);
            else append_formatted(out, conversion.c_str(), value);
        };
        switch (type) {
            case 'd':
            case 'i':
                if (size == 'z' || size == 't') put(va_arg(ap, ptrdiff_t));
                else if (size == 'j') put(va_arg(ap, intmax_t));
                else if (longs >= 2 || size == 'q') put(va_arg(ap, long long));
                else if (longs == 1) put(va_arg(ap, long));
                else put(va_arg(ap, int));
                break;
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                if (size == 'z' || size == 't') put(va_arg(ap, size_t));
                else if (size == 'j') put(va_arg(ap, uintmax_t));
                else if (longs >= 2 || size == 'q') put(va_arg(ap, unsigned long long));
                else if (longs == 1) put(va_arg(ap, unsigned long));
                else put(va_arg(ap, unsigned int));
                break;
            case 'c':
                put(va_arg(ap, int));
                break;
            case 'p':
                put(va_arg(ap, void*));
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (size == 'L') put(va_arg(ap, long double));
                else put(va_arg(ap, double));
                break;
            default:
                // not a conversion this layer knows: shown as written, no argument taken
                out += conversion;
                break;
        }
    }
    va_end(ap);
    return out;
}
#pragma GCC diagnostic pop

// ---- printing -----------------------------------------------------------------------------------

void kxDataReport::vprint(const char* format_text, va_list args) {
    const std::string line = format(format_text, args);
    kxDataScope* scope = kxDataScope::get_current();
    if (scope && !scope->count(format_text, line)) return;
    if (kxDataQuiet::is_on()) return;
    fwrite(line.data(), 1, line.size(), stdout);
}

void kxDataReport::print(const char* format_text, ...) {
    va_list args;
    va_start(args, format_text);
    vprint(format_text, args);
    va_end(args);
}

void kxDataReport::print_limited(kxMessageLimit& limit, const char* format_text, ...) {
    if (!kxDataScope::get_current() && !limit.allow()) return;
    va_list args;
    va_start(args, format_text);
    vprint(format_text, args);
    va_end(args);
    if (!kxDataScope::get_current()) limit.report_dropped();
}

// ---- ranges -------------------------------------------------------------------------------------

namespace {
void report_range(const char* what, const char* value, long long lo, long long hi, const char* outcome) {
    const char* file = kxDataScope::current_file();
    if (*file)
        kxDataReport::print("ERROR %s: %s %s lies outside %lld to %lld, %s\n", file, what, value, lo, hi, outcome);
    else
        kxDataReport::print("ERROR %s %s lies outside %lld to %lld, %s\n", what, value, lo, hi, outcome);
}

void report_range(const char* what, long long value, long long lo, long long hi, const char* outcome) {
    char text[32];
    snprintf(text, sizeof(text), "%lld", value);
    report_range(what, text, lo, hi, outcome);
}

// The number as data would write it: the whole part, then the fraction without its trailing
// zeros.
void fixed_text(char (&out)[32], kxFixed f) {
    const long long raw = f.value;
    const long long whole = raw / 1000;
    long long fraction = raw % 1000 < 0 ? -(raw % 1000) : raw % 1000;
    int n = snprintf(out, sizeof(out), "%s%lld", raw < 0 && whole == 0 ? "-" : "", whole);
    if (fraction == 0) return;
    int digits = 3;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    snprintf(out + n, sizeof(out) - static_cast<size_t>(n), ".%0*lld", digits, fraction);
}
}  // namespace

long long kxDataReport::clamp(const char* what, long long value, long long lo, long long hi) {
    if (value >= lo && value <= hi) return value;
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
    if (value >= low && value <= high) return value;
    char shown_value[32];
    fixed_text(shown_value, value);
    char used[32];
    snprintf(used, sizeof(used), "%d used", value < low ? lo : hi);
    report_range(what, shown_value, lo, hi, used);
    return value < low ? low : high;
}

// ---- records --------------------------------------------------------------------------------

void kxDataRange::clamp(const char* field, kxFixed& value, int lo, int hi) const {
    value = kxDataReport::clamp((record + " " + field).c_str(), value, lo, hi);
}

void kxDataRange::clamp(const char* field, int& value, int lo, int hi) const {
    value = static_cast<int>(kxDataReport::clamp((record + " " + field).c_str(), value, lo, hi));
}

void kxDataRange::clamp_corners(kxFixedCube& cube, int reach) const {
    clamp("x", cube.top_left.x, -reach, reach);
    clamp("y", cube.top_left.y, -reach, reach);
    clamp("z", cube.top_left.z, -reach, reach);
    clamp("right", cube.bottom_right.x, -reach, reach);
    clamp("bottom", cube.bottom_right.y, -reach, reach);
    clamp("far z", cube.bottom_right.z, -reach, reach);
}


void kxDataReport::cut_name(const char* what, kxString& name) {
    const int n = name.get_length();
    if (n <= static_cast<int>(name_max)) return;
    const char* text = name.get_chars();
    int keep = static_cast<int>(name_max);
    // a UTF-8 character whose first byte would go stays out whole
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    const char* file = kxDataScope::current_file();
    if (*file) print("ERROR %s: %s of %d bytes cut at %d\n", file, what, n, static_cast<int>(name_max));
    else print("ERROR %s of %d bytes cut at %d\n", what, n, static_cast<int>(name_max));
    kxString kept;
    kept.set_chars(text, keep);
    name = kept;
}
