// Binary file with one typed read-or-write operation per kind of value: a record's single
// serialize(kxBinaryFile&) both writes its cache and reads it back, so the two directions
// cannot drift apart.
//
// Layout: the plain concatenation of the visited values, little-endian, no header. int,
// unsigned, float and kxFixed (raw) 4 bytes; bool, char 1 byte; unsigned short 2 bytes;
// kxColor its bytes r, g, b, a; a string its length as an int then its bytes; a list its
// count as an int then its elements.
//
// The base decodes from and encodes into one byte buffer in memory; a subclass only moves
// whole files (open_read loads the file into the buffer, close stores it). That keeps the
// per-field cost at one test and a copy (the read cursor and its limit meet unless reading,
// so the same test covers the mode and the bounds; a run of plain fields given to
// serialize_fields takes one test for all), and lets every back end share the checks:
// - every count and string length read is checked against the bytes left in the file;
// - a short read is reported;
// and each of those prints one line and stops the file (mode back to closed, so every later
// field keeps the value it had). Callers test is_reading() or has_error().
// A number that must lie in a range is read as a checked field (serialize_checked, or checked()
// among serialize_fields' values): it is held to its range as it is read, so no check after the
// record's later fields can be skipped because the file ran short meanwhile. Its line is a data
// line like any other: a caller that takes a file only when it is read whole keeps such lines in
// a kxDataHold until then, while the file's own refusal above prints at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/kxColor.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxFixed.h"
#include "foundation/kxString.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "binary caches are stored little-endian: add byte swapping for this machine"
#endif

class kxImage;
class kxSound;
class kxSong;
class kxTexture;

// A number, the range lo .. hi it must lie in, and what a line calls it: what, or
// "<record> <what>" for a field of a record (see kxBinaryFile::serialize_checked).
template <class T>
struct kxCheckedField {
    T& value;
    int lo, hi;
    const char* what;
    const kxDataRange* record = nullptr;
};

class kxBinaryFile {
public:
    enum Mode { MODE_CLOSED = 0, MODE_READING = 1, MODE_WRITING = 2 };

    kxBinaryFile() = default;
    virtual ~kxBinaryFile();
    kxBinaryFile(const kxBinaryFile&) = delete;
    kxBinaryFile& operator=(const kxBinaryFile&) = delete;

    // True when the file-status query succeeds (a folder counts too).
    virtual bool exists(const char* path);
    // Loads the whole file; mode 1 on success, 0 on failure.
    virtual bool open_read(const char* path) = 0;
    // Starts a new file; mode 2 on success, 0 on failure.
    virtual bool open_write(const char* path) = 0;
    // Mode 0. After writing, stores the file; false (and one line) when that failed.
    virtual bool close() = 0;

    // Media; a back end without them stores nothing.
    virtual void serialize_image(kxImage& image);
    virtual void serialize_sound(kxSound& sound);
    virtual void serialize_song(kxSong& song);
    virtual void serialize_texture(kxTexture& texture);

    int get_mode() const { return mode; }
    bool is_reading() const { return mode == MODE_READING; }
    bool is_writing() const { return mode == MODE_WRITING; }
    // A bad count, a bad length, a short read or a failed store since the last open.
    bool has_error() const { return error; }
    const char* get_path() const { return path.c_str(); }

    // ---- arrays: count elements, bytes unchanged; mode 0 does nothing ----
    void serialize_float_array(float* p, int count) { move_array(p, count); }
    void serialize_int_array(int* p, int count) { move_array(p, count); }
    void serialize_uint_array(unsigned int* p, int count) { move_array(p, count); }
    void serialize_char_array(char* p, int count) { move_array(p, count); }
    void serialize_uchar_array(unsigned char* p, int count) { move_array(p, count); }
    void serialize_schar_array(signed char* p, int count) { move_array(p, count); }
    void serialize_ushort_array(unsigned short* p, int count) { move_array(p, count); }
    // One byte each; any non-zero byte reads as true.
    void serialize_bool_array(bool* p, int count);

    // ---- single values ----
    void serialize_int(int& v) { move_one(v); }
    void serialize_uint(unsigned int& v) { move_one(v); }
    void serialize_float(float& v) { move_one(v); }
    void serialize_char(char& v) { move_one(v); }
    void serialize_uchar(unsigned char& v) { move_one(v); }
    void serialize_schar(signed char& v) { move_one(v); }
    void serialize_ushort(unsigned short& v) { move_one(v); }
    void serialize_bool(bool& v) {
        if (left() >= 1) {
            v = *cursor != 0;
            ++cursor;
            return;
        }
        unsigned char b = v ? 1 : 0;
        move_one(b);
        v = b != 0;
    }
    void serialize_fixed(kxFixed& v) { move_one(v.value); }

    // ---- numbers held to a range as they are read ----
    // An int or a kxFixed, stored as serialize_int or serialize_fixed stores it. A value read
    // outside lo .. hi takes the nearest bound, with one line through kxDataReport::clamp
    // ("ERROR <file>: <what> <value> lies outside <lo> to <hi>, <bound> used"), at once: a file
    // cut short later leaves it checked all the same. A value the file was too short to hold
    // keeps what it had. Writing stores the value as it is.
    template <class T>
    void serialize_checked(T& value, int lo, int hi, const char* what) {
        serialize_checked(checked(value, lo, hi, what));
    }
    template <class T>
    void serialize_checked(const kxCheckedField<T>& field) {
        static_assert(is_checkable<T>(), "a checked field is an int or a kxFixed");
        const bool whole = left() >= sizeof(T);
        serialize_item(field.value);
        if (whole) hold(field);
    }
    // The same as one of serialize_fields' values:
    //   file.serialize_fields(name_id, kxBinaryFile::checked(scale, 1, 8, "font scale"), colour);
    template <class T>
    static kxCheckedField<T> checked(T& value, int lo, int hi, const char* what) {
        return kxCheckedField<T>{value, lo, hi, what};
    }
    // A field of a record, named as kxDataRange names it ("<record> <field>"); the record
    // outlives the call.
    template <class T>
    static kxCheckedField<T> checked(T& value, int lo, int hi, const kxDataRange& record, const char* field) {
        return kxCheckedField<T>{value, lo, hi, field, &record};
    }

    void serialize_int2(int* p) { move_array(p, 2); }
    void serialize_int3(int* p) { move_array(p, 3); }
    void serialize_int4(int* p) { move_array(p, 4); }
    void serialize_int6(int* p) { move_array(p, 6); }
    void serialize_fixed2(kxFixed* p) { move_array(p, 2); }
    void serialize_fixed3(kxFixed* p) { move_array(p, 3); }
    void serialize_fixed4(kxFixed* p) { move_array(p, 4); }
    void serialize_fixed6(kxFixed* p) { move_array(p, 6); }
    void serialize_float2(float* p) { move_array(p, 2); }
    void serialize_float4(float* p) { move_array(p, 4); }
    void serialize_ushort2(unsigned short* p) { move_array(p, 2); }

    // r, g, b, a
    void serialize_color(kxColor& c) {
        if (left() >= 4) {
            c = kxColor(cursor[0], cursor[1], cursor[2], cursor[3]);
            cursor += 4;
            return;
        }
        unsigned char bytes[4] = {c.r, c.g, c.b, c.a};
        if (mode == MODE_READING) {
            if (!take(bytes, 4)) return;
            c = kxColor(bytes[0], bytes[1], bytes[2], bytes[3]);
        } else if (mode == MODE_WRITING) {
            put(bytes, 4);
        }
    }
    // Length as an int, then the bytes. A negative length or one past the end of the file
    // empties the string, prints one line and stops the file. A NUL among the stored bytes
    // ends the text (a string holds no NUL of its own).
    void serialize_string(kxString& s) {
        if (left() >= 4) {
            int n;
            memcpy(&n, cursor, 4);
            if (n >= 0 && static_cast<size_t>(n) <= left() - 4) {
                const char* src = reinterpret_cast<const char*>(cursor + 4);
                cursor += 4 + static_cast<size_t>(n);
                set_text(s, src, n);
                return;
            }
        }
        serialize_string_slow(s);
    }

    // An enumeration as an int.
    template <class E>
    void serialize_enum(E& v) {
        int n = static_cast<int>(v);
        if (mode == MODE_READING) {
            if (!take(&n, 4)) return;
            v = static_cast<E>(n);
        } else if (mode == MODE_WRITING) {
            put(&n, 4);
        }
    }
    // The same, refusing a stored value outside 0 .. limit - 1 (one line, the file stops).
    template <class E>
    void serialize_enum(E& v, int limit) {
        int n = static_cast<int>(v);
        if (mode == MODE_READING) {
            const size_t at = get_position();
            if (!take(&n, 4)) return;
            if (n < 0 || n >= limit) {
                fail_value("value", n, at);
                return;
            }
            v = static_cast<E>(n);
        } else if (mode == MODE_WRITING) {
            put(&n, 4);
        }
    }

    // A format's version word: writing stores wanted; reading refuses any other value (one
    // line, the file stops). False unless the word is there and matches.
    bool serialize_version(int wanted) {
        int n = wanted;
        if (mode == MODE_WRITING) {
            put(&n, 4);
            return true;
        }
        if (mode != MODE_READING) return false;
        const size_t at = get_position();
        if (!take(&n, 4)) return false;
        if (n == wanted) return true;
        fail_value("version", n, at);
        return false;
    }
    // After the last field of a file being read: true when every byte was read; otherwise one
    // line ("<path> has N bytes after the end of its data") and the file stops, so has_error()
    // tells the caller that the file was not what its reader expects. True when not reading.
    bool check_end();

    // ---- lists: the count as an int, then each element ----
    // Reads or writes a count for a list whose elements take at least min_element_size bytes
    // each. Reading refuses n < 0 or n > bytes left / min_element_size: one line, the file
    // stops, count keeps its value, and the result is false.
    bool serialize_count(int& count, int min_element_size) {
        if (mode == MODE_READING) {
            const size_t at = get_position();
            int n = 0;
            if (!take(&n, 4)) return false;
            const uint64_t unit = min_element_size > 0 ? static_cast<uint64_t>(min_element_size) : 1;
            if (n < 0 || static_cast<uint64_t>(n) * unit > left()) {
                fail_value("count", n, at);
                return false;
            }
            count = n;
            return true;
        }
        if (mode == MODE_WRITING) {
            put(&count, 4);
            return true;
        }
        return false;
    }

    // A list of fixed capacity: count elements of items[0 .. capacity-1] in use. Stored
    // elements beyond the capacity are read into a scratch record and dropped, so every
    // later field stays aligned. min_element_size 0 takes the element type's own.
    template <class T>
    void serialize_list(T* items, int& count, int capacity, int min_element_size = 0) {
        if constexpr (is_plain<T>()) {
            // the count and every element there: one test, one copy
            if (left() >= 4) {
                int n;
                memcpy(&n, cursor, 4);
                const uint64_t unit = static_cast<uint64_t>(element_size<T>(min_element_size));
                const uint64_t bytes = sizeof(T) * static_cast<uint64_t>(n);
                const uint64_t room = left() - 4;
                if (n >= 0 && bytes <= room && static_cast<uint64_t>(n) * unit <= room) {
                    const int keep = n < capacity ? n : (capacity > 0 ? capacity : 0);
                    copy_small(items, cursor + 4, sizeof(T) * static_cast<size_t>(keep));
                    cursor += 4 + bytes;
                    count = keep;
                    return;
                }
            }
        }
        serialize_list_each(items, count, capacity, min_element_size);
    }

    // ---- the rest of serialize_list (writing, records, faults), kept out of the callers ----
    template <class T>
    [[gnu::noinline]] void serialize_list_each(T* items, int& count, int capacity, int min_element_size) {
        if (mode == MODE_WRITING) {
            int n = count < 0 ? 0 : (count > capacity ? capacity : count);
            put(&n, 4);
            put_items(items, n);
            return;
        }
        if (mode != MODE_READING) return;
        int n = 0;
        if (!serialize_count(n, element_size<T>(min_element_size))) return;
        if constexpr (is_plain<T>()) {
            // one copy, then the elements past the capacity are passed over
            const int keep = n < capacity ? n : (capacity > 0 ? capacity : 0);
            if (take_array(items, keep) && (n == keep || skip_bytes(sizeof(T) * static_cast<size_t>(n - keep)))) {
                count = keep;
            }
            return;
        }
        count = 0;
        std::unique_ptr<T> scratch;
        for (int i = 0; i < n && mode == MODE_READING; ++i) {
            if (i < capacity) {
                serialize_item(items[i]);
                if (mode == MODE_READING) count = i + 1;
            } else {
                if (!scratch) scratch.reset(new T());
                serialize_item(*scratch);
            }
        }
    }

    // A growable array: reading makes room for the stored number first (the old block is
    // reused when it is large enough).
    template <class T>
    void serialize_list(kxDataVector<T>& list, int min_element_size = 0) {
        if (mode == MODE_WRITING) {
            int n = list.get_count();
            put(&n, 4);
            put_items(list.get_data(), n);
            return;
        }
        if (mode != MODE_READING) return;
        int n = 0;
        if (!serialize_count(n, element_size<T>(min_element_size))) return;
        if (n > list.get_capacity() || list.get_data() == nullptr) list.create(n);
        list.clear();
        if constexpr (is_plain<T>()) {
            if (take_array(list.get_data(), n)) list.set_count(n);
            return;
        }
        list.set_count(read_items(list.get_data(), n));
    }

    template <class T, int N>
    void serialize_list(kxDataListDynamic<T, N>& list, int min_element_size = 0) {
        if (mode == MODE_WRITING) {
            int n = list.get_count();
            put(&n, 4);
            put_items(list.get_data(), n);
            return;
        }
        if (mode != MODE_READING) return;
        int n = 0;
        if (!serialize_count(n, element_size<T>(min_element_size))) return;
        list.clear();
        if (n > list.get_room()) list.create(n);
        if constexpr (is_plain<T>()) {
            if (take_array(list.get_data(), n)) list.set_count(n);
            return;
        }
        list.set_count(read_items(list.get_data(), n));
    }

    // One element of a list: plain values by their operation, records by their serialize.
    void serialize_item(int& v) { serialize_int(v); }
    void serialize_item(unsigned int& v) { serialize_uint(v); }
    void serialize_item(float& v) { serialize_float(v); }
    void serialize_item(bool& v) { serialize_bool(v); }
    void serialize_item(char& v) { serialize_char(v); }
    void serialize_item(unsigned char& v) { serialize_uchar(v); }
    void serialize_item(signed char& v) { serialize_schar(v); }
    void serialize_item(unsigned short& v) { serialize_ushort(v); }
    void serialize_item(kxFixed& v) { serialize_fixed(v); }
    void serialize_item(kxString& v) { serialize_string(v); }
    void serialize_item(kxColor& v) { serialize_color(v); }
    template <class T>
    void serialize_item(T& v) {
        v.serialize(*this);
    }

    // A run of plain values (int, unsigned, float, kxFixed, kxColor, bool, char and their
    // fixed arrays) one after the other, as the single operations would store them: reading
    // tests once that the whole run is there. A short file falls back to the values one by one,
    // so the line and the values kept are those of the single operations.
    template <class... V>
    void serialize_fields(V&&... values) {
        constexpr size_t total = (field_size<std::remove_reference_t<V>>() + ...);
        if (left() >= total) {
            const unsigned char* p = cursor;
            (load_field(values, p), ...);
            cursor = p;
            return;
        }
        (serialize_field(values), ...);
    }

    // ---- raw bytes, for back ends embedding media and for records with their own layout ----
    size_t get_position() const { return static_cast<size_t>(cursor - buffer.get()); }
    // Bytes not yet read (0 unless reading).
    size_t get_bytes_left() const { return left(); }
    // The unread bytes (valid until the next open or close).
    const unsigned char* get_read_cursor() const { return cursor; }
    // Reads n bytes; a short file reports and stops, leaving dst unchanged.
    bool read_bytes(void* dst, size_t n) { return mode == MODE_READING && take(dst, n); }
    // Passes over n bytes that were read some other way (a decoder working on the cursor).
    bool skip_bytes(size_t n);
    void write_bytes(const void* src, size_t n) {
        if (mode == MODE_WRITING) put(src, n);
    }

protected:
    // Back ends: open_read fills reserve_read(n)[0 .. n-1] and calls start_reading(n) (a
    // second reserve_read that grows the buffer keeps its first keep bytes); open_write calls
    // start_writing; close stores get_written_* and calls finish (or fail_store).
    unsigned char* reserve_read(size_t n, size_t keep = 0);
    // The whole file at path into the buffer, then start_reading (kxFileCheck::read_into: to
    // the stream's end, within the binary cap); false and mode 0 when it could not be read.
    bool load_file(const char* path);
    void start_reading(const char* file_path, size_t n);
    void start_writing(const char* file_path);
    const unsigned char* get_written_data() const { return buffer.get(); }
    size_t get_written_size() const { return size; }
    // Mode 0; the buffer's storage is kept for the next file.
    void finish();
    // "ERROR binary file: can't write <path>", mode 0.
    void fail_store();

private:
    // Element types stored as their own bytes, so a list of them moves in one copy.
    template <class T>
    static constexpr bool is_plain() {
        return (std::is_arithmetic<T>::value && !std::is_same<T, bool>::value) || std::is_same<T, kxFixed>::value;
    }
    template <class T>
    void put_items(T* items, int n) {
        if constexpr (is_plain<T>()) {
            if (n > 0) put(items, sizeof(T) * static_cast<size_t>(n));
        } else {
            for (int i = 0; i < n; ++i) serialize_item(items[i]);
        }
    }
    template <class T>
    bool take_array(T* p, int count) {
        if (count <= 0) return true;
        return take(p, sizeof(T) * static_cast<size_t>(count));
    }

    template <class T>
    static constexpr int element_size(int given) {
        if (given > 0) return given;
        if (std::is_arithmetic<T>::value || std::is_enum<T>::value) return static_cast<int>(sizeof(T));
        if (std::is_same<T, kxFixed>::value || std::is_same<T, kxString>::value || std::is_same<T, kxColor>::value) return 4;
        return 1;
    }

    // Unread bytes; 0 unless reading (the cursor and its limit meet), so one test covers both.
    size_t left() const { return static_cast<size_t>(limit - cursor); }

    template <class T>
    void move_one(T& v) {
        if (left() >= sizeof(T)) {
            T value;  // a typed store: the cursor stays in a register across fields
            memcpy(&value, cursor, sizeof(T));
            v = value;
            cursor += sizeof(T);
        } else if (mode == MODE_WRITING) {
            put(&v, sizeof(T));
        } else if (mode == MODE_READING) {
            fail_short(sizeof(T));
        }
    }
    template <class T>
    void move_array(T* p, int count) {
        if (count <= 0 || p == nullptr) return;
        const size_t n = sizeof(T) * static_cast<size_t>(count);
        if (left() >= n) {
            copy_small(p, cursor, n);
            cursor += n;
        } else if (mode == MODE_READING) {
            take(p, n);
        } else if (mode == MODE_WRITING) {
            put(p, n);
        }
    }

    // Callers have tested the mode.
    bool take(void* dst, size_t n) {
        if (left() >= n) {
            copy_small(dst, cursor, n);
            cursor += n;
            return true;
        }
        fail_short(n);
        return false;
    }
    void put(const void* src, size_t n) {
        if (capacity - size < n) grow(size + n);
        memcpy(buffer.get() + size, src, n);
        size += n;
    }

    // n bytes; up to 32 by two overlapping fixed-size moves instead of a library call.
    static void copy_small(void* dst, const void* src, size_t n) {
        unsigned char* d = static_cast<unsigned char*>(dst);
        const unsigned char* s = static_cast<const unsigned char*>(src);
        if (n >= 16 && n <= 32) {
            unsigned char a[16], b[16];
            memcpy(a, s, 16);
            memcpy(b, s + n - 16, 16);
            memcpy(d, a, 16);
            memcpy(d + n - 16, b, 16);
        } else if (n >= 8 && n < 16) {
            uint64_t a, b;
            memcpy(&a, s, 8);
            memcpy(&b, s + n - 8, 8);
            memcpy(d, &a, 8);
            memcpy(d + n - 8, &b, 8);
        } else if (n >= 4 && n < 8) {
            uint32_t a, b;
            memcpy(&a, s, 4);
            memcpy(&b, s + n - 4, 4);
            memcpy(d, &a, 4);
            memcpy(d + n - 4, &b, 4);
        } else if (n < 4) {
            for (size_t i = 0; i < n; ++i) d[i] = s[i];
        } else {
            memcpy(d, s, n);
        }
    }

    // s = the characters of src[0 .. n-1] before the first NUL, found eight bytes at a time
    // where the buffer allows; a short text is copied as one block.
    void set_text(kxString& s, const char* src, int n) const {
        const unsigned char* from = reinterpret_cast<const unsigned char*>(src);
        const size_t readable = static_cast<size_t>(limit - from);
#if defined(__SSE2__)
        if (n <= 16 && readable >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
            const int at = __builtin_ctz(zeros | (1u << n));  // the first NUL, or n
            s.set_chars_block(src, at, readable < 64 ? static_cast<int>(readable) : 64);
            return;
        }
#endif
        int k = 0;
        while (k < n) {
            if (limit - (from + k) < 8) {
                if (from[k] == 0) break;
                ++k;
                continue;
            }
            uint64_t w;
            memcpy(&w, from + k, 8);
            const uint64_t zero = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
            if (zero != 0) {
                const int at = k + (__builtin_ctzll(zero) >> 3);
                k = at < n ? at : n;
                break;
            }
            k += 8;
        }
        s.set_chars_block(src, k < n ? k : n, readable < 64 ? static_cast<int>(readable) : 64);
    }

    template <class T>
    static constexpr bool is_checkable() {
        return std::is_same<T, int>::value || std::is_same<T, kxFixed>::value;
    }
    template <class T>
    struct is_checked_field : std::false_type {};
    template <class T>
    struct is_checked_field<kxCheckedField<T>> : std::true_type {};

    template <class T>
    static T bound(int n) {
        if constexpr (std::is_same<T, kxFixed>::value) return kxFixed::from_int(n);
        else return n;
    }
    template <class T>
    static void hold(const kxCheckedField<T>& field) {
        if (field.value < bound<T>(field.lo) || field.value > bound<T>(field.hi)) report(field);
    }
    // The one place a checked field reports.
    template <class T>
    [[gnu::noinline]] static void report(const kxCheckedField<T>& field) {
        const std::string name = field.record ? field.record->get_name() + " " + field.what : field.what;
        field.value = static_cast<T>(kxDataReport::clamp(name.c_str(), field.value, field.lo, field.hi));
    }

    // The plain values serialize_fields takes, with their stored sizes.
    template <class T>
    static constexpr size_t field_size() {
        if constexpr (is_checked_field<T>::value) {
            return sizeof(decltype(std::declval<T>().value));
        } else if constexpr (std::is_array<T>::value) {
            return std::extent<T>::value * field_size<typename std::remove_extent<T>::type>();
        } else if constexpr (std::is_same<T, kxColor>::value) {
            return 4;
        } else if constexpr (std::is_same<T, bool>::value) {
            return 1;
        } else {
            static_assert(is_plain<T>(), "serialize_fields takes plain values only");
            return sizeof(T);
        }
    }
    template <class T>
    static void load_field(T& v, const unsigned char*& p) {
        if constexpr (is_checked_field<T>::value) {
            load_field(v.value, p);
            hold(v);
        } else if constexpr (std::is_array<T>::value) {
            using E = typename std::remove_all_extents<T>::type;
            if constexpr (is_plain<E>()) {
                memcpy(&v, p, sizeof(T));  // stored as in memory: one fixed-size move
                p += sizeof(T);
            } else {
                for (auto& e : v) load_field(e, p);
            }
        } else if constexpr (std::is_same<T, kxColor>::value) {
            v = kxColor(p[0], p[1], p[2], p[3]);
            p += 4;
        } else if constexpr (std::is_same<T, bool>::value) {
            v = *p != 0;
            p += 1;
        } else {
            T value;
            memcpy(&value, p, sizeof(T));
            v = value;
            p += sizeof(T);
        }
    }
    template <class T>
    void serialize_field(T& v) {
        if constexpr (is_checked_field<T>::value) {
            serialize_checked(v);
        } else if constexpr (std::is_array<T>::value) {
            // an array as one value, as serialize_fixed3 and the like move it
            using E = typename std::remove_all_extents<T>::type;
            constexpr int count = static_cast<int>(sizeof(T) / sizeof(E));
            if constexpr (is_plain<E>()) {
                move_array(reinterpret_cast<E*>(&v), count);
            } else if constexpr (std::is_same<E, bool>::value) {
                serialize_bool_array(reinterpret_cast<bool*>(&v), count);
            } else {
                for (auto& e : v) serialize_field(e);
            }
        } else {
            serialize_item(v);
        }
    }

    // Reads n records into items; the number read whole. Flattened: each record's serialize
    // and the field operations it calls are laid out in the loop, so the cursor stays in a
    // register from field to field (the rare paths stay out of line). The records a few places
    // ahead are fetched for writing meanwhile: a list of records is larger than its bytes in
    // the file, and otherwise each record's first store waits for its memory.
    template <class T>
    [[gnu::flatten]] int read_items(T* items, int n) {
        int i = 0;
        for (; i < n; ++i) {
            if (i + 4 < n) {
                const char* ahead = reinterpret_cast<const char*>(items + i + 4);
                // a large record's first lines: its later fields come in order anyway
                for (size_t k = 0; k < sizeof(T) && k < 256; k += 64) __builtin_prefetch(ahead + k, 1);
            }
            serialize_item(items[i]);
            if (mode != MODE_READING) break;
        }
        return i;
    }

    void serialize_string_slow(kxString& s);
    void grow(size_t needed);
    // A file being read that cannot be read on: one line, printed at once past any kxDataHold
    // (the file's own refusal, by which its held lines are dropped), then has_error() and mode 0,
    // every later field keeping its value.
    void refuse(const char* format, ...) __attribute__((__format__(__printf__, 2, 3)));
    void fail_short(size_t needed);
    void fail_value(const char* what, int n, size_t at);

    std::unique_ptr<unsigned char[]> buffer;
    size_t capacity = 0;
    size_t size = 0;  // bytes of the file (reading) or written so far (writing)
    // Reading: the next byte and the end of the file. Otherwise both at the same place.
    const unsigned char* cursor = nullptr;
    const unsigned char* limit = nullptr;
    int mode = MODE_CLOSED;
    bool error = false;
    std::string path;
};
