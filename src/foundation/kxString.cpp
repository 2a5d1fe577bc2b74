/*
 * Implements the out-of-line parts of the text type: the slow paths of assignment and appending
 * that move text between the inline buffer and the owned heap block, number formatting and
 * parsing, sub-strings, trimming, case changes and splitting into lists. Every writer keeps data
 * pointing at inline_buffer or heap and data[length] a NUL. The old block is freed only after the
 * bytes it may hold are copied, since the source can be the string's own text.
 */
#include "foundation/kxString.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "foundation/kxDataReport.h"
#include "foundation/kxFixed.h"

namespace {

// The set's terminator ends the loop before any comparison, so a NUL c is never found in the set.
inline bool in_set(const char* set, char c) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

}  // namespace

// The source may lie inside this string's own text (s = s.get_chars_from(2)): it is then
// never longer than the text, so the block in use is kept and memmove copies it safely.
void kxString::set_chars_slow(const char* text, int n) {
    if (n < 0) n = 0;
    // Assigning a string's own full text changes nothing, so it returns before any block could be
    // touched.
    if (text == data && n == length) return;
    if (n + 1 > INLINE_SIZE) {
        // A source inside the own text has n at most length, so a heap block holding it already
        // fits n+1 and is never freed here.
        if (heap_capacity < n + 1) {
            free_heap();
            heap = new char[n + 1];
            heap_capacity = n + 1;
        }
        data = heap;
        memmove(data, text, n);
    } else {
        memmove(inline_buffer, text, n);  // before the block that may hold the source is freed
        data = inline_buffer;
        free_heap();
    }
    data[n] = 0;
    length = n;
}

void kxString::set_int(int value) {
    char buf[16];
    // Sixteen bytes hold any int's text: eleven characters at most, plus the NUL.
    int n = snprintf(buf, sizeof(buf), "%d", value);
    set_chars(buf, n);
}

void kxString::set_float(float value) {
    char buf[64];
    int n = snprintf(buf, sizeof(buf), "%4.2f", static_cast<double>(value));
    // snprintf returns the length it would have written, so n is clamped to what the buffer holds,
    // and a negative return gives an empty text.
    if (n < 0) n = 0;
    if (n > static_cast<int>(sizeof(buf)) - 1) n = sizeof(buf) - 1;
    set_chars(buf, n);
}

void kxString::set_fixed(kxFixed value) {
    char buf[32];
    set_chars(value.get_text(buf, 3));
}

void kxString::set_length(int n) {
    if (n < 0) n = 0;
    // The old block is freed even when it is large enough, so the content is lost and a heap
    // length always gets an exact block of n+1.
    free_heap();
    if (n > MAX_INLINE_LENGTH) {
        heap = new char[n + 1];
        heap_capacity = n + 1;
        data = heap;
    } else {
        data = inline_buffer;
    }
    length = n;
    data[n] = 0;
}

// The source may be this string's own text (s += s): it is copied before any old block is freed.
void kxString::append_chars_slow(const char* text, int n) {
    if (n <= 0) return;
    int m = length;
    int t = m + n;
    if (t + 1 > INLINE_SIZE && heap_capacity < t + 1) {
        int size = t + 1;
        // Example: a heap text of 100 characters in a block of 101 growing by one character gets a
        // block of 201, not 102, while an inline text growing onto the heap gets exactly t+1.
        if (heap && 2 * m + 1 > size) size = 2 * m + 1;
        char* block = new char[size];
        memcpy(block, data, m);
        memcpy(block + m, text, n);
        free_heap();
        heap = block;
        heap_capacity = size;
        data = heap;
    } else {
        // The text fits the present buffer, inline or heap, and memmove tolerates a source inside
        // that same buffer.
        memmove(data + m, text, n);
    }
    data[t] = 0;
    length = t;
}

void kxString::append_int(int value) {
    char buf[16];
    int n = snprintf(buf, sizeof(buf), "%d", value);
    append_chars(buf, n);
}

kxString kxString::operator+(const kxString& other) const {
    kxString r(*this);
    r.append_chars(other.data, other.length);
    return r;
}

kxString kxString::operator+(const char* text) const {
    kxString r(*this);
    r.append_chars(text);
    return r;
}

kxString kxString::operator+(char c) const {
    kxString r(*this);
    r.append_char(c);
    return r;
}

kxString operator+(const char* text, const kxString& s) {
    kxString r(text);
    r += s;
    return r;
}

// atoi and atof read only a leading number and give 0 when the text does not begin with one.
int kxString::get_int() const { return atoi(data); }

float kxString::get_float() const { return static_cast<float>(atof(data)); }

kxFixed kxString::get_fixed() const {
    kxFixed f;
    f.parse_text(data);
    return f;
}

bool kxString::is_int() const {
    if (length == 0) return false;
    // Example: "-12  " is accepted, "1 2" is rejected because a digit follows a space, and "-"
    // passes because the loop never runs.
    int i = data[0] == '-' ? 1 : 0;
    for (; i < length; ++i) {
        char c = data[i];
        if (c >= '0' && c <= '9') continue;
        if (c != ' ') return false;
        for (; i < length; ++i)
            if (data[i] != ' ') return false;
        return true;
    }
    return true;
}

kxString kxString::sub_str(int begin, int count) const {
    kxString r;
    if (begin < 0 || begin >= length) {
        kxDataReport::print("Error kxString sub_str: too far beginning index\n");
        return r;
    }
    // Example: on "hello", sub_str(1, -1) gives "ello" and sub_str(3, 10) is cut to "lo".
    if (count < 0) count = length - begin;
    if (count == 0) return r;
    if (count > length - begin) count = length - begin;
    r.set_length(count);
    memcpy(r.data, data + begin, count);
    return r;
}

kxString kxString::get_last(int n) const {
    // a negative n gives a begin past the end, so it takes the error path too
    int64_t begin = static_cast<int64_t>(length) - n;
    // An n longer than the text clamps begin to 0, so get_last(10) of "abc" gives "abc" once
    // sub_str cuts the count.
    if (begin < 0) begin = 0;
    if (begin > length) begin = static_cast<int64_t>(length) + 1;
    return sub_str(static_cast<int>(begin), n);
}

kxString kxString::get_reversed() const {
    kxString r;
    r.set_length(length);
    for (int i = 0; i < length; ++i) r.data[i] = data[length - 1 - i];
    return r;
}

bool kxString::begins_with(const char* text) const {
    for (const char* p = data; *text; ++p, ++text)
        if (*p != *text) return false;  // also stops at our terminator
    return true;
}

int kxString::find(const char* text) const {
    const char* p = strstr(data, text);
    return p ? static_cast<int>(p - data) : -1;
}

void kxString::trim(const char* set) {
    if (!set) return;
    int lead = 0;
    while (lead < length && in_set(set, data[lead])) ++lead;
    if (lead == length) {
        set_chars("", 0);
        return;
    }
    int trail = 0;
    while (trail < length - lead && in_set(set, data[length - 1 - trail])) ++trail;
    if (lead == 0 && trail == 0) return;
    int n = length - lead - trail;
    // A heap text now short enough moves back inline, with memcpy because the two buffers are
    // apart; otherwise it shifts down in its own buffer, where memmove handles the overlap.
    if (n <= MAX_INLINE_LENGTH && heap) {
        memcpy(inline_buffer, data + lead, n);
        data = inline_buffer;
        free_heap();
    } else if (lead) {
        memmove(data, data + lead, n);
    }
    data[n] = 0;
    length = n;
}

void kxString::to_lower() {
    // The cast to unsigned char keeps bytes above 127 within the range tolower and toupper accept.
    for (int i = 0; i < length; ++i) data[i] = static_cast<char>(tolower(static_cast<unsigned char>(data[i])));
}

void kxString::to_upper() {
    for (int i = 0; i < length; ++i) data[i] = static_cast<char>(toupper(static_cast<unsigned char>(data[i])));
}

namespace {

// Growing out may free the block holding this very string: split a copy instead.
bool lies_in(const kxString* s, const kxStringList& out) {
    uintptr_t p = reinterpret_cast<uintptr_t>(s);
    uintptr_t b = reinterpret_cast<uintptr_t>(out.get_data());
    // The address is compared as an integer against the room of out's storage, so any string lying
    // in out's elements, used or not, takes the copying path.
    return p >= b && p - b < sizeof(kxString) * static_cast<size_t>(out.get_room());
}

}  // namespace

void kxString::split(kxStringList& out, const char* separators) const {
    // The copy lives on the stack, outside out, so the second call goes on to split.
    if (lies_in(this, out)) {
        kxString copy(*this);
        copy.split(out, separators);
        return;
    }
    int i = 0;
    while (i < length) {
        // Example: "a,,b" with "," gives "a" and "b"; separators at either end add no empty token.
        if (in_set(separators, data[i])) {
            ++i;
            continue;
        }
        int start = i;
        while (i < length && !in_set(separators, data[i])) ++i;
        out.alloc()->set_chars(data + start, i - start);
    }
}

void kxString::split_quoted(kxStringList& out, const char* separators) const {
    if (lies_in(this, out)) {
        kxString copy(*this);
        copy.split_quoted(out, separators);
        return;
    }
    // A token starts at its first non-separator, a quote included, and ends at a separator outside
    // quotes. Example: say "a b" c split on space gives say, "a b" with its quotes, and c.
    bool quoting = false;
    int start = -1;
    for (int i = 0; i < length; ++i) {
        char c = data[i];
        if (quoting) {
            if (c == '"') quoting = false;
            continue;
        }
        if (c == '"') {
            if (start < 0) start = i;
            quoting = true;
        } else if (in_set(separators, c)) {
            if (start >= 0) out.alloc()->set_chars(data + start, i - start);
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    // A token still open at the end, an unclosed quote included, runs to the end of the text.
    if (start >= 0) out.alloc()->set_chars(data + start, length - start);
}

void kxString::split_words(kxString* words, int& count, int max) const {
    count = 0;
    int i = 0;
    while (i < length) {
        char c = data[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            ++i;
            continue;
        }
        int start = i;
        while (i < length && data[i] != ' ' && data[i] != '\t' && data[i] != '\n') ++i;
        // Words past max are scanned but dropped, so count never exceeds max.
        if (count < max) words[count++].set_chars(data + start, i - start);
    }
}

std::ostream& operator<<(std::ostream& os, const kxString& s) {
    // Writes exactly length bytes instead of stopping at a NUL.
    return os.write(s.get_chars(), s.get_length());
}
