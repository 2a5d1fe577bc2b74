// The text type: fixed object size, up to 67 characters in an inline buffer, longer
// texts in one heap block the string owns. Records hold thousands of these by value, so a
// short text costs no allocation.
#pragma once

#include <cstring>
#include <iosfwd>

#include "foundation/kxDataListDynamic.h"

class kxString;
class kxFixed;

// Tokens of a split: 16 inline, then 32, 64 ...
typedef kxDataListDynamic<kxString, 16> kxStringList;
// Lines of one script: 16 inline, then 32, 64 ... (held by every script of every room: most
// scripts are short)
typedef kxDataListDynamic<kxString, 16> kxScriptLineList;

class kxString {
public:
    // Inline room including the terminator: texts of up to 67 characters stay inside.
    static const int INLINE_SIZE = 68;
    static const int MAX_INLINE_LENGTH = INLINE_SIZE - 1;

    kxString() : heap(nullptr), heap_capacity(0), data(inline_buffer), length(0) { inline_buffer[0] = 0; }
    kxString(const char* text) : kxString() { set_chars(text); }
    kxString(const kxString& other) : kxString() { set_chars(other.data, other.length); }
    explicit kxString(int value) : kxString() { set_int(value); }
    ~kxString() {
        if (heap) delete[] heap;
    }

    // Assignment: exact block of n+1 when the text needs the heap and the present block is
    // too small; a large enough block is reused; 67 characters or fewer go inline.
    void set_chars(const char* text) {
        if (!text) text = "";
        if (text == data) return;  // own full text
        set_chars(text, static_cast<int>(strlen(text)));
    }
    // The first n characters of text (no NUL among them).
    void set_chars(const char* text, int n) {
        if (n >= 0 && n <= MAX_INLINE_LENGTH && !heap) {
            memmove(inline_buffer, text, static_cast<size_t>(n));  // the source may be our own text
            inline_buffer[n] = 0;
            length = n;
            return;
        }
        set_chars_slow(text, n);
    }
    // The same where readable bytes can be read from text (a file's buffer): a short text
    // then moves as one block of 16, 32 or 64 bytes instead of through a library call.
    void set_chars_block(const char* text, int n, int readable) {
        if (n >= 0 && !heap) {
            if (n < 16 && readable >= 16) return set_inline_block<16>(text, n);
            if (n < 32 && readable >= 32) return set_inline_block<32>(text, n);
            if (n < 64 && readable >= 64) return set_inline_block<64>(text, n);
        }
        set_chars(text, n);
    }
    kxString& operator=(const char* text) {
        set_chars(text);
        return *this;
    }
    kxString& operator=(const kxString& other) {
        if (this != &other) set_chars(other.data, other.length);
        return *this;
    }

    void set_int(int value);
    void set_float(float value);  // "%4.2f"
    void set_fixed(kxFixed value);  // three fraction digits

    // Resizes without keeping the content; the caller fills get_buffer()[0 .. n-1].
    void set_length(int n);
    // Keeps the first n characters in place (all of them when n is past the end).
    void keep_first(int n) {
        if (n < 0) n = 0;
        if (n >= length) return;
        data[n] = 0;
        length = n;
    }

    // Appending never moves a heap text back inline; growth is max(t+1, 2*old+1).
    void append_chars(const char* text) {
        if (text) append_chars(text, static_cast<int>(strlen(text)));
    }
    void append_chars(const char* text, int n) {
        if (n > 0 && length + n + 1 <= (heap ? heap_capacity : INLINE_SIZE)) {
            memmove(data + length, text, static_cast<size_t>(n));
            length += n;
            data[length] = 0;
            return;
        }
        append_chars_slow(text, n);
    }
    void append_char(char c) {
        if (c == 0) return;
        if (length + 2 <= (heap ? heap_capacity : INLINE_SIZE)) {
            data[length] = c;
            data[++length] = 0;
            return;
        }
        append_chars(&c, 1);
    }
    void append_int(int value);  // "%d"

    kxString& operator+=(const char* text) {
        append_chars(text);
        return *this;
    }
    kxString& operator+=(const kxString& other) {
        append_chars(other.data, other.length);
        return *this;
    }
    kxString& operator+=(char c) {
        append_char(c);
        return *this;
    }

    kxString operator+(const kxString& other) const;
    kxString operator+(const char* text) const;
    kxString operator+(char c) const;

    int get_length() const { return length; }
    bool is_empty() const { return length == 0; }
    const char* get_chars() const { return data; }
    const char* c_str() const { return data; }
    // Writable characters, for filling after set_length. Keep them NUL-free.
    char* get_buffer() { return data; }

    // Unsigned byte at index 0 .. length (no bounds check; index length gives 0).
    int get_char(int index) const { return static_cast<unsigned char>(data[index]); }
    int operator[](int index) const { return static_cast<unsigned char>(data[index]); }
    int get_first_char() const { return static_cast<unsigned char>(data[0]); }
    int get_last_char() const { return length ? static_cast<unsigned char>(data[length - 1]) : 0; }
    const char* get_chars_from(int index) const { return data + index; }

    int get_int() const;
    float get_float() const;
    kxFixed get_fixed() const;
    // Optional '-', digits, then only spaces. A lone "-" counts.
    bool is_int() const;

    // Sub-strings print "Error kxString sub_str: too far beginning index" for a begin
    // outside 0 .. length-1 and give an empty string. A negative count takes the rest.
    kxString sub_str(int begin, int count) const;
    kxString get_last(int n) const;
    kxString get_reversed() const;

    bool begins_with(const char* text) const;
    int find(const char* text) const;  // -1 when absent, 0 for an empty text

    bool operator==(const kxString& other) const {
        return length == other.length && memcmp(data, other.data, static_cast<size_t>(length)) == 0;
    }
    bool operator==(const char* text) const { return strcmp(data, text) == 0; }
    bool operator!=(const kxString& other) const { return !(*this == other); }
    bool operator!=(const char* text) const { return !(*this == text); }
    bool operator<(const kxString& other) const { return compare(other) < 0; }
    bool operator<(const char* text) const { return compare(text) < 0; }
    bool operator>(const kxString& other) const { return compare(other) > 0; }
    bool operator>(const char* text) const { return compare(text) > 0; }
    // Byte order (unsigned), a proper prefix first: the sign of strcmp.
    int compare(const kxString& other) const {
        // including the shorter one's terminator gives a proper prefix the lower rank
        int n = length < other.length ? length : other.length;
        return memcmp(data, other.data, static_cast<size_t>(n) + 1);
    }
    int compare(const char* text) const { return strcmp(data, text); }

    // Strips leading and trailing characters of the set; a result of 67 characters or
    // fewer moves back inline.
    void trim(const char* set);
    // The blanks a text line is trimmed of: line feed, tab, vertical tab, return, form feed, space.
    static constexpr const char* blanks = "\n\t\v\r\f ";
    void to_lower();
    void to_upper();

    // Append the tokens to out (not cleared): runs of separators give no empty token.
    void split(kxStringList& out, const char* separators) const;
    // As split, but double-quoted parts (quotes kept) do not split.
    void split_quoted(kxStringList& out, const char* separators) const;
    // Words separated by space, tab or line feed into words[0 .. max-1]; count gets the number stored.
    void split_words(kxString* words, int& count, int max) const;

    // Size of the owned heap block in bytes, 0 while the text is inline.
    int get_heap_capacity() const { return heap_capacity; }
    bool is_inline() const { return data == inline_buffer; }

private:
    template <int B>
    void set_inline_block(const char* text, int n) {
        static_assert(B <= INLINE_SIZE, "the block fits the inline buffer");
        char block[B];
        memcpy(block, text, B);
        memcpy(inline_buffer, block, B);
        inline_buffer[n] = 0;
        length = n;
    }
    void set_chars_slow(const char* text, int n);
    void append_chars_slow(const char* text, int n);
    void free_heap() {
        if (heap) delete[] heap;
        heap = nullptr;
        heap_capacity = 0;
    }

    char inline_buffer[INLINE_SIZE];
    char* heap;
    int heap_capacity;
    char* data;  // inline_buffer or heap, never null
    int length;
};

kxString operator+(const char* text, const kxString& s);
std::ostream& operator<<(std::ostream& os, const kxString& s);

// A name with a fixed array of 16 strings (minigame and character data).
struct kxNamedStringList {
    kxString name;
    kxString strings[16];
};
