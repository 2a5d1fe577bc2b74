/*
 * Tests the serializer in which one serialize method per record both writes and reads, depending
 * on the mode the file was opened in, on a disk back end and a memory one. The helpers build
 * expected bytes by hand as little-endian 32-bit values, write one call's output into a fresh
 * temporary folder, or read a record back and demand that every byte was used without error.
 * Record<N> chains every field kind between two int sentinels, so the corrupt-file cases can place
 * faults at known byte offsets and check that fields after a fault keep their values. Error lines
 * are checked by starting gtest's stdout capture before a call and collecting it with captured().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <random>
#include <string>
#include <sys/stat.h>

#include "foundation/kxBinaryFileMemory.h"
#include "foundation/kxBinaryFileStd.h"
#include "foundation/kxColor.h"
#include "foundation/kxDataReport.h"
#include "foundation/kxDataListDynamic.h"
#include "foundation/kxDataVector.h"
#include "foundation/kxFixed.h"
#include "foundation/kxIdName.h"
#include "foundation/kxResource.h"
#include "foundation/kxString.h"
#include "support/kxTestUtil.h"

namespace {

// Flushes first so that lines still buffered in stdout reach the capture; it ends a capture that
// each caller starts with testing::internal::CaptureStdout just before the call it checks.
std::string captured() {
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Each int is narrowed to one char, so 0xFF yields the byte 255 and a list reads like a hex dump
// of the expected file.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// Four bytes, lowest first; going through unsigned gives negatives their two's complement, so
// le32(-1) is FF FF FF FF and le32(1500) is DC 05 00 00.
std::string le32(int v) {
    unsigned u = static_cast<unsigned>(v);
    return bytes({int(u & 255), int((u >> 8) & 255), int((u >> 16) & 255), int(u >> 24)});
}

// Writes one value through its serialize call and returns the file's bytes.
template <class F>
std::string written(F serialize_call) {
    // A fresh folder per call keeps earlier output out. EXPECT is used rather than ASSERT because
    // gtest's ASSERT macros only compile in functions returning void, and this one returns the
    // bytes.
    kxtest::TempDir dir;
    const std::string path = dir.file("v.bin");
    kxBinaryFileStd file;
    EXPECT_TRUE(file.open_write(path.c_str()));
    serialize_call(file);
    EXPECT_TRUE(file.close());
    return kxtest::read_file(path);
}

// Three values, so reads that pass the count 3 accept 0 to 2 and report anything else, as the bad
// enumeration case does with 9.
enum class Weather { SUN, RAIN, SNOW };

// A record of every kind of field, with a list of capacity N.
template <int N>
struct Record {
    // head and tail bracket the other fields: a read that falls out of step or stops early shows
    // up in tail, and the corrupt cases expect head to be the one value read.
    int head = 0;
    kxIdName items[N];
    int item_count = 0;
    kxString text;
    int numbers[N] = {};
    int number_count = 0;
    kxFixed speed = kxFixed::zero;
    kxColor colour = kxColor(0, 0, 0, 0);
    bool flags[2] = {false, false};
    Weather weather = Weather::SUN;
    kxFixed box[4] = {};
    unsigned short tex[2] = {0, 0};
    int tail = 0;

    // The same calls write or read depending on the file's mode, so their order is the file
    // layout: head 4 bytes, item count then each id and length-prefixed name, string, number count
    // then values, fixed 4, colour 4, two bools 1 each, enum 4, four fixed 16, two ushorts 4, tail
    // 4. The offsets in the corrupt cases follow from this order.
    void serialize(kxBinaryFile& f) {
        f.serialize_int(head);
        f.serialize_list(items, item_count, N);
        f.serialize_string(text);
        f.serialize_list(numbers, number_count, N);
        f.serialize_fixed(speed);
        f.serialize_color(colour);
        f.serialize_bool_array(flags, 2);
        f.serialize_enum(weather, 3);
        f.serialize_fixed4(box);
        f.serialize_ushort2(tex);
        f.serialize_int(tail);
    }
};

// Fills the first count slots with ids 1 upward, names that are the decimal text of i * 1000 and
// numbers 10 * i, and gives most other fields values unlike their defaults, so a field that is not
// read back is noticed.
template <int N>
Record<N> sample(int count) {
    Record<N> r;
    r.head = -5;
    r.item_count = count;
    r.number_count = count;
    for (int i = 0; i < count; ++i) {
        r.items[i].id = i + 1;
        r.items[i].name = kxString(i * 1000);
        r.numbers[i] = 10 * i;
    }
    r.text = std::string(100, 'q').c_str();  // past the inline buffer
    r.speed = kxFixed::from_raw(-1500);
    r.colour = kxColor(255, 0, 128, 255);
    r.flags[1] = true;
    r.weather = Weather::SNOW;
    for (int i = 0; i < 4; ++i) r.box[i] = kxFixed::from_raw(i * 111);
    r.tex[0] = 65535;
    r.tex[1] = 7;
    r.tail = 0x12345678;
    return r;
}

// Succeeds only when the file opened, the record read without stopping (is_reading still true), no
// byte is left over and no error is set after close; a record that reads fewer bytes than were
// stored fails here.
template <class T>
bool read_back(const std::string& path, T& record) {
    kxBinaryFileStd file;
    if (!file.open_read(path.c_str())) return false;
    record.serialize(file);
    const bool whole = file.is_reading() && file.get_bytes_left() == 0;
    file.close();
    return whole && !file.has_error();
}

// A failed ASSERT returns only from this void helper, not from the test, so callers go on and rely
// on their later checks failing when the write did not happen.
template <class T>
void write_record(const std::string& path, T& record) {
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_write(path.c_str()));
    record.serialize(file);
    ASSERT_TRUE(file.close());
}

}  // namespace

// ---- byte layout ----

TEST(kxBinaryFile, ByteExactLayout) {
    // An id name is its id as four bytes followed by its name as a string: a four-byte length and
    // the bytes, with no terminator.
    kxIdName id_name;
    id_name.id = 7;
    id_name.name = "ab";
    EXPECT_EQ(written([&](kxBinaryFile& f) { id_name.serialize(f); }), bytes({7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));

    // A colour is its four channels as single bytes in constructor order.
    kxColor c(255, 0, 128, 255);
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_color(c); }), bytes({0xFF, 0x00, 0x80, 0xFF}));

    // A fixed stores its raw integer: raw 1500 gives DC 05 00 00.
    kxFixed x = kxFixed::from_raw(1500);
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_fixed(x); }), le32(1500));

    // A bool is one byte, alone or in an array.
    bool t = true;
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_bool(t); }), bytes({1}));
    bool pair[2] = {true, false};
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_bool_array(pair, 2); }), bytes({1, 0}));

    // An empty string is only its zero length.
    kxString abc = "abc", empty;
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_string(abc); }), bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_string(empty); }), bytes({0, 0, 0, 0}));

    // Each ushort is two bytes, low first, so 0x0102 is stored as 02 01.
    unsigned short us[2] = {0x0102, 0xFFFF};
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_ushort2(us); }), bytes({2, 1, 0xFF, 0xFF}));

    // Without a count argument an enumeration is still written as a four-byte int, RAIN being 1.
    Weather w = Weather::RAIN;
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_enum(w); }), le32(1));

    // Only the count in use is stored, here 2 of capacity 3, followed by those elements; the 9 in
    // the third slot does not appear.
    int list[3] = {5, -1, 9};
    int count = 2;
    EXPECT_EQ(written([&](kxBinaryFile& f) { f.serialize_list(list, count, 3); }), le32(2) + le32(5) + le32(-1));
}

// The bytes are 2, 0 and 0xFF. The starting values are the opposite of the expected ones, so each
// check shows a value was actually read; both 2 and 0xFF give true.
TEST(kxBinaryFile, AnyNonZeroByteReadsAsTrue) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("b.bin"), bytes({2, 0, 0xFF})));
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(dir.file("b.bin").c_str()));
    bool b[3] = {false, true, false};
    file.serialize_bool(b[0]);
    file.serialize_bool_array(b + 1, 2);
    EXPECT_TRUE(b[0]);
    EXPECT_FALSE(b[1]);
    EXPECT_TRUE(b[2]);
}

// ---- round trips ----

TEST(kxBinaryFile, RoundTripKeepsEveryField) {
    kxtest::TempDir dir;
    const std::string path = dir.file("r.bin");
    Record<4> out = sample<4>(3);
    write_record(path, out);
    // Stores go through a temporary file beside the target; none may remain after a successful
    // close.
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());

    Record<4> in;
    ASSERT_TRUE(read_back(path, in));
    ASSERT_EQ(in.item_count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(in.items[i].id, out.items[i].id);
        EXPECT_TRUE(in.items[i].name == out.items[i].name);
        EXPECT_EQ(in.numbers[i], out.numbers[i]);
    }
    EXPECT_EQ(in.head, -5);
    EXPECT_TRUE(in.text == out.text);
    // A length of 100 checks that a text longer than the inline buffer keeps its full length.
    EXPECT_EQ(in.text.get_length(), 100);
    EXPECT_EQ(in.speed.value, -1500);
    EXPECT_EQ(in.colour.get_hex(), out.colour.get_hex());
    EXPECT_FALSE(in.flags[0]);
    EXPECT_TRUE(in.flags[1]);
    EXPECT_EQ(in.weather, Weather::SNOW);
    EXPECT_EQ(in.box[3].value, 333);
    EXPECT_EQ(in.tex[0], 65535);
    EXPECT_EQ(in.tail, 0x12345678);
}

// The memory back end stores the bytes the file one stores, and reads them back under the same
// checks: a file cut short by a byte is reported and leaves the rest as it was.
TEST(kxBinaryFile, MemoryBackEndMatchesTheFileOne) {
    Record<4> out = sample<4>(3);
    // written_of gives the bytes an in-memory write produces; they must equal what the disk back
    // end stores for the same record.
    const std::string bytes = kxBinaryFileMemory::written_of(out);
    EXPECT_EQ(bytes, written([&](kxBinaryFile& f) { out.serialize(f); }));

    Record<4> in;
    EXPECT_TRUE(kxBinaryFileMemory::read_whole(bytes, [&](kxBinaryFile& f) { in.serialize(f); }));
    // Encoding the record read from those bytes gives them back exactly, so no field was lost or
    // changed on the way.
    EXPECT_EQ(kxBinaryFileMemory::written_of(in), bytes);

    Record<4> cut;
    testing::internal::CaptureStdout();
    kxBinaryFileMemory file;
    // One byte short means the last field, tail, cannot be read: the error line names the file
    // given to open_read, tail keeps its default 0, and head, read first, is -5.
    file.set_source(bytes.data(), bytes.size() - 1);
    EXPECT_TRUE(file.open_read("cut.bin"));
    cut.serialize(file);
    EXPECT_TRUE(file.has_error());
    EXPECT_FALSE(file.is_reading());
    EXPECT_NE(captured().find("cut.bin"), std::string::npos);
    EXPECT_EQ(cut.tail, 0);
    EXPECT_EQ(cut.head, -5);
}

TEST(kxBinaryFile, ListPastCapacityKeepsFirstElementsAndAlignment) {
    kxtest::TempDir dir;
    const std::string path = dir.file("r.bin");
    // Written with capacity 8 and six entries, read with capacity 4: the reader keeps the first
    // four and must still pass over the other two so the fields after the lists line up. read_back
    // demands no bytes left, and nothing is printed, since a count past capacity is not an error.
    Record<8> out = sample<8>(6);
    write_record(path, out);

    Record<4> in;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(read_back(path, in));
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(in.item_count, 4);
    EXPECT_EQ(in.number_count, 4);
    EXPECT_EQ(in.items[3].id, 4);
    EXPECT_STREQ(in.items[3].name.get_chars(), "3000");
    EXPECT_EQ(in.numbers[3], 30);
    // the fields behind the lists are still in step
    EXPECT_TRUE(in.text == out.text);
    EXPECT_EQ(in.weather, Weather::SNOW);
    EXPECT_EQ(in.tail, 0x12345678);
}

TEST(kxBinaryFile, GrowableListsRoundTrip) {
    kxtest::TempDir dir;
    const std::string path = dir.file("l.bin");
    struct Lists {
        kxDataVector<kxIdName> vector;
        kxDataListDynamic<int, 2> dynamic;
        kxDataVector<kxString> empty;
        void serialize(kxBinaryFile& f) {
            f.serialize_list(vector);
            f.serialize_list(dynamic);
            f.serialize_list(empty);
        }
    };
    // The vector has room for 10 but holds five; the dynamic list starts at capacity 2 and grows
    // past it to nine entries; the third list stays empty to cover a zero count.
    Lists out;
    out.vector.create(10);
    for (int i = 0; i < 5; ++i) {
        kxIdName* e = out.vector.alloc();
        e->id = 100 + i;
        e->name = "n";
    }
    for (int i = 0; i < 9; ++i) out.dynamic.push_back(i * i);
    write_record(path, out);

    Lists in;
    in.vector.create(2);  // too small: made again to the stored size
    ASSERT_TRUE(read_back(path, in));
    ASSERT_EQ(in.vector.get_count(), 5);
    // The capacity after reading is the stored count, 5, not the writer's 10.
    EXPECT_EQ(in.vector.get_capacity(), 5);
    EXPECT_EQ(in.vector[4].id, 104);
    ASSERT_EQ(in.dynamic.get_count(), 9);
    // The ninth entry is 8 * 8 = 64.
    EXPECT_EQ(in.dynamic[8], 64);
    EXPECT_EQ(in.empty.get_count(), 0);
}

// ---- files that cannot be used ----

TEST(kxBinaryFile, MissingFileLeavesValuesAndPrintsNothing) {
    kxtest::TempDir dir;
    kxBinaryFileStd file;
    testing::internal::CaptureStdout();
    // A missing file is not an error: nothing is printed and the file stays closed, so later
    // serialize calls leave the caller's value, here 42, untouched.
    EXPECT_FALSE(file.open_read(dir.file("none.bin").c_str()));
    EXPECT_EQ(captured(), "");
    EXPECT_EQ(file.get_mode(), kxBinaryFile::MODE_CLOSED);
    int v = 42;
    file.serialize_int(v);
    EXPECT_EQ(v, 42);
}

TEST(kxBinaryFile, FailedStoreReportsAndKeepsOldFile) {
    kxtest::TempDir dir;
    // the target is a folder: the temporary file is written but cannot replace it
    const std::string path = dir.file("folder");
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    kxBinaryFileStd file;
    // open_write succeeds because it only creates the temporary file; the failure comes at close,
    // when the rename cannot replace the folder, and the temporary file is removed.
    ASSERT_TRUE(file.open_write(path.c_str()));
    int v = 1;
    file.serialize_int(v);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(file.close());
    EXPECT_EQ(captured(), "ERROR binary file: can't write " + path + "\n");
    EXPECT_TRUE(file.has_error());
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());

    // A missing parent folder fails at open_write itself, with the same line, and the file is not
    // left in write mode.
    const std::string nowhere = dir.file("no/such.bin");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(file.open_write(nowhere.c_str()));
    EXPECT_EQ(captured(), "ERROR binary file: can't write " + nowhere + "\n");
    EXPECT_FALSE(file.is_writing());
}

TEST(kxBinaryFile, ExistsCountsFilesAndFolders) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("f"), "x"));
    kxBinaryFileStd file;
    // exists is true for the temporary folder itself as well as for a file in it.
    EXPECT_TRUE(file.exists(dir.file("f").c_str()));
    EXPECT_TRUE(file.exists(dir.path().c_str()));
    EXPECT_FALSE(file.exists(dir.file("g").c_str()));
}

// ---- corrupt files ----

struct CorruptCase {
    const char* what;
    // data is the whole file; message is compared against the single printed line.
    std::string data;
    std::string message;  // after "ERROR binary file: "
};

TEST(kxBinaryFile, CorruptFilesGiveOneLineAndStop) {
    kxtest::TempDir dir;
    const std::string path = dir.file("c.bin");
    // layout: head, id/name list (capacity 4), string, number list, ...
    const std::string id_ab = le32(7) + le32(2) + "ab";
    // Each case begins with head = 1 and reports the offset where the faulty value starts. Counts
    // and string lengths are judged against the bytes left before anything is read: three numbers
    // at byte 12 need 12 bytes but only 8 follow, and a string of length 2 with one byte left is a
    // bad length, not a cut. A count of 2 records passes, yet the second id at byte 18 (4 + 4 +
    // 10) is missing. The enumeration lies at byte 26: five four-byte values, four colour bytes,
    // two flag bytes.
    const CorruptCase cases[] = {
        {"negative count", le32(1) + le32(-1) + id_ab, "bad count -1 at byte 4 of " + path},
        {"huge count", le32(1) + le32(0x7FFFFFFF) + id_ab, "bad count 2147483647 at byte 4 of " + path},
        {"count past the end", le32(1) + le32(0) + le32(0) + le32(3) + le32(1) + le32(2),
         "bad count 3 at byte 12 of " + path},
        {"record cut short", le32(1) + le32(2) + id_ab, path + " is cut short, 4 bytes needed at byte 18"},
        {"huge string length", le32(1) + le32(1) + le32(7) + le32(0x7FFFFFF0) + "ab",
         "bad string length 2147483632 at byte 12 of " + path},
        {"negative string length", le32(1) + le32(0) + le32(-3) + "abc",
         "bad string length -3 at byte 8 of " + path},
        {"cut in a string", le32(1) + le32(1) + le32(7) + le32(2) + "a", "bad string length 2 at byte 12 of " + path},
        {"cut in an int", le32(1) + le32(0) + le32(0) + le32(0) + "\x01\x02",
         path + " is cut short, 4 bytes needed at byte 16"},
        {"cut in a list's count", le32(1) + le32(0) + le32(0) + "\x01",
         path + " is cut short, 4 bytes needed at byte 12"},
        {"bad enumeration", le32(1) + le32(0) + le32(0) + le32(0) + le32(0) + bytes({1, 2, 3, 4, 0, 1}) + le32(9),
         "bad value 9 at byte 26 of " + path},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(kxtest::write_file(path, c.data));
        // Starting from a full sample with tail set to 99 lets the checks below tell which fields
        // the reader reached.
        Record<4> r = sample<4>(2);
        r.tail = 99;
        testing::internal::CaptureStdout();
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_read(path.c_str()));
        r.serialize(file);
        // Exactly one line each time: after the first fault the file stops reading, so the later
        // fields neither print nor change.
        EXPECT_EQ(captured(), "ERROR binary file: " + c.message + "\n");
        EXPECT_FALSE(file.is_reading());
        EXPECT_TRUE(file.has_error());
        // the fields after the fault keep their values
        EXPECT_EQ(r.head, 1);
        EXPECT_EQ(r.tail, 99);
        EXPECT_EQ(r.weather, Weather::SNOW);
        // close on a file that stopped while reading still returns true; only has_error records
        // the fault.
        EXPECT_TRUE(file.close());
    }
}

TEST(kxBinaryFile, HugeCountAllocatesNothing) {
    kxtest::TempDir dir;
    const std::string path = dir.file("h.bin");
    // The count 0x40000000 (1073741824) is checked against the four bytes that follow before the
    // list is touched.
    ASSERT_TRUE(kxtest::write_file(path, le32(0x40000000) + le32(1)));
    kxDataVector<int> list;
    list.create(3);
    list.push_back_resize(5);
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    testing::internal::CaptureStdout();
    file.serialize_list(list);
    EXPECT_EQ(captured(), "ERROR binary file: bad count 1073741824 at byte 0 of " + path + "\n");
    // Capacity stays 3 and count 1, so the list was not resized for the bad count.
    EXPECT_EQ(list.get_capacity(), 3);
    EXPECT_EQ(list.get_count(), 1);
}

TEST(kxBinaryFile, NextOpenClearsTheError) {
    kxtest::TempDir dir;
    ASSERT_TRUE(kxtest::write_file(dir.file("short.bin"), "ab"));
    ASSERT_TRUE(kxtest::write_file(dir.file("good.bin"), le32(11)));
    kxBinaryFileStd file;
    int v = 0;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(file.open_read(dir.file("short.bin").c_str()));
    // Two bytes cannot hold an int: the line gives the four needed at byte 0, and v keeps 0.
    file.serialize_int(v);
    EXPECT_EQ(captured(), "ERROR binary file: " + dir.file("short.bin") + " is cut short, 4 bytes needed at byte 0\n");
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(file.has_error());
    // Opening another file clears both the error and the stopped state, so the same object reads
    // normally again.
    ASSERT_TRUE(file.open_read(dir.file("good.bin").c_str()));
    EXPECT_FALSE(file.has_error());
    file.serialize_int(v);
    EXPECT_EQ(v, 11);
    EXPECT_TRUE(file.is_reading());
}

// ---- names and ids ----

TEST(kxResource, OrdersNamesByBytes) {
    kxResource zeta, alpha;
    // Names compare by byte value, with case counting: 'Z' is 0x5A and 'a' is 0x61, so Zeta sorts
    // first, and alpha comes after Beta.
    zeta.set_name("Zeta");
    alpha.set_name("alpha");
    EXPECT_TRUE(zeta < alpha);
    EXPECT_FALSE(alpha < zeta);
    EXPECT_TRUE(alpha.is_name("alpha"));
    EXPECT_FALSE(alpha.is_name("Alpha"));
    EXPECT_TRUE(alpha == "alpha");
    EXPECT_TRUE(alpha < "beta");
    EXPECT_TRUE(alpha > "Beta");
    EXPECT_STREQ(kxResource().get_name(), "");
}

TEST(kxIdName, SortsById) {
    kxIdName list[3];
    const int ids[3] = {3, 1, 2};
    const char* names[3] = {"a", "c", "b"};
    for (int i = 0; i < 3; ++i) {
        list[i].id = ids[i];
        list[i].name = names[i];
    }
    // The names are given out of id order, so the last check shows sorting is by id and each name
    // moves with its id: id 1 carries 'c'.
    std::sort(list, list + 3);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[1].id, 2);
    EXPECT_EQ(list[2].id, 3);
    EXPECT_STREQ(list[0].name.get_chars(), "c");
}

TEST(kxBinaryFile, RawBytesForEmbeddedData) {
    kxtest::TempDir dir;
    const std::string path = dir.file("raw.bin");
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_write(path.c_str()));
        // A zero-length write adds nothing; the file holds 'png!' and the int 5, eight bytes.
        file.write_bytes("", 0);
        file.write_bytes("png!", 4);
        int after = 5;
        file.serialize_int(after);
        ASSERT_TRUE(file.close());
    }
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    EXPECT_EQ(file.get_bytes_left(), 8u);
    // get_read_cursor points at the loaded bytes at the current position, so embedded data can be
    // decoded in place and then passed over with skip_bytes.
    EXPECT_EQ(memcmp(file.get_read_cursor(), "png!", 4), 0);
    ASSERT_TRUE(file.skip_bytes(4));  // a decoder read them in place
    char four[4];
    testing::internal::CaptureStdout();
    // read_bytes copies the int 5 as its raw little-endian bytes. After it nothing is left, so
    // skipping one more byte is a cut at byte 8 that stops the file, and the later read_bytes
    // fails even for one byte.
    EXPECT_TRUE(file.read_bytes(four, 4));
    EXPECT_FALSE(file.skip_bytes(1));
    EXPECT_EQ(captured(), "ERROR binary file: " + path + " is cut short, 1 bytes needed at byte 8\n");
    EXPECT_EQ(memcmp(four, "\x05\0\0\0", 4), 0);
    EXPECT_FALSE(file.read_bytes(four, 1));  // stopped
}

// ---- the fast reading paths give what the field-by-field reading gives ----

// Strings of every length around the block sizes, with and without a NUL among their bytes,
// as the last field of the file and with a few or many bytes after them, read into a string
// that held a short text and one that held a long (heap) text.
TEST(kxBinaryFile, StringsNearBlockSizesAndTheFileEnd) {
    kxtest::TempDir dir;
    const std::string path = dir.file("s.bin");
    // Lengths sit on both sides of 8, 16, 32 and 64; tails of 0 to 70 bytes put the string at the
    // very end of the file or before other data.
    const int lengths[] = {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 67, 68, 100};
    const int tails[] = {0, 3, 20, 70};
    for (int n : lengths) {
        // nul of -1 means no NUL; positions at or past the length are skipped, so length 0 runs
        // only with -1 (twice, as n - 1 is also -1) and length 1 with -1 and 0.
        for (int nul : {-1, 0, 5, n - 1}) {
            if (nul >= n) continue;
            std::string text;
            for (int i = 0; i < n; ++i) text += static_cast<char>(i == nul ? 0 : 'a' + i % 26);
            // The string read ends at its first NUL: length 7 with a NUL at 5 gives 'abcde',
            // length 5, yet all seven bytes are consumed, as the bytes-left check shows.
            const std::string expected = nul < 0 ? text : text.substr(0, static_cast<size_t>(nul));
            for (int tail : tails) {
                for (bool was_long : {false, true}) {
                    SCOPED_TRACE("length " + std::to_string(n) + ", NUL at " + std::to_string(nul) + ", tail " +
                                 std::to_string(tail) + (was_long ? ", on a heap text" : ""));
                    ASSERT_TRUE(kxtest::write_file(path, le32(n) + text + std::string(static_cast<size_t>(tail), 'z')));
                    // Reading into a 90-character heap text checks that the old text and its
                    // length are fully replaced.
                    kxString s = was_long ? kxString(std::string(90, 'x').c_str()) : kxString("old");
                    kxBinaryFileStd file;
                    ASSERT_TRUE(file.open_read(path.c_str()));
                    file.serialize_string(s);
                    EXPECT_EQ(std::string(s.get_chars()), expected);
                    EXPECT_EQ(s.get_length(), static_cast<int>(expected.size()));
                    EXPECT_EQ(file.get_bytes_left(), static_cast<size_t>(tail));
                    EXPECT_FALSE(file.has_error());
                }
            }
        }
    }
}

// serialize_fields stores what the single operations store, and a file cut inside the run
// gives the single operations' line and keeps the same values.
TEST(kxBinaryFile, FieldRunsMatchTheSingleOperations) {
    struct Run {
        int id = 0;
        kxFixed pos[3];
        kxColor colour;
        bool flag = false;
        unsigned short tex[2] = {0, 0};
        float f = 0.0f;
    };
    // One serialize_fields call for several fields, compared with the same fields through their
    // single operations in the same order.
    auto by_run = [](kxBinaryFile& f, Run& r) { f.serialize_fields(r.id, r.pos, r.colour, r.flag, r.tex, r.f); };
    auto one_by_one = [](kxBinaryFile& f, Run& r) {
        f.serialize_int(r.id);
        f.serialize_fixed3(r.pos);
        f.serialize_color(r.colour);
        f.serialize_bool(r.flag);
        f.serialize_ushort2(r.tex);
        f.serialize_float(r.f);
    };
    Run out;
    out.id = -7;
    out.pos[0] = kxFixed::from_raw(1);
    out.pos[2] = kxFixed::from_raw(-300);
    out.colour = kxColor(1, 2, 3, 4);
    out.flag = true;
    out.tex[1] = 65000;
    out.f = 2.5f;
    const std::string stored = written([&](kxBinaryFile& f) { by_run(f, out); });
    EXPECT_EQ(stored, written([&](kxBinaryFile& f) { one_by_one(f, out); }));
    // 25 bytes: int 4, three fixed 12, colour 4, bool 1, two ushorts 4, float 4, with nothing
    // between fields.
    ASSERT_EQ(stored.size(), 4u + 12u + 4u + 1u + 4u + 4u);

    kxtest::TempDir dir;
    const std::string path = dir.file("f.bin");
    // Cuts: the whole file, inside the float (24), just before the ushorts (21), just before the
    // bool (20), inside the first fixed (5) and empty. For each, both readers must print the same
    // line and leave the same values.
    for (size_t cut : {stored.size(), stored.size() - 1, size_t{21}, size_t{20}, size_t{5}, size_t{0}}) {
        SCOPED_TRACE("file of " + std::to_string(cut) + " bytes");
        ASSERT_TRUE(kxtest::write_file(path, stored.substr(0, cut)));
        Run a, b;
        // f and tex[0] start away from their defaults in both copies, so a path that changed a
        // field it could not read would show against the other.
        a.f = b.f = 9.0f;
        a.tex[0] = b.tex[0] = 11;
        std::string lines[2];
        Run* runs[2] = {&a, &b};
        for (int k = 0; k < 2; ++k) {
            kxBinaryFileStd file;
            ASSERT_TRUE(file.open_read(path.c_str()));
            testing::internal::CaptureStdout();
            if (k == 0) by_run(file, *runs[k]);
            else one_by_one(file, *runs[k]);
            lines[k] = captured();
            // Only the whole file leaves the reader still reading; every cut stops it.
            EXPECT_EQ(file.is_reading(), cut == stored.size());
        }
        EXPECT_EQ(lines[0], lines[1]);
        EXPECT_EQ(lines[0].empty(), cut == stored.size());
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.pos[2].value, b.pos[2].value);
        EXPECT_EQ(a.colour, b.colour);
        EXPECT_EQ(a.flag, b.flag);
        EXPECT_EQ(a.tex[0], b.tex[0]);
        EXPECT_EQ(a.tex[1], b.tex[1]);
        EXPECT_EQ(a.f, b.f);
    }
}

// Random bytes cut at random lengths read through one run as through the single operations
// the records used before: the same values, the same line, the same bytes left.
TEST(kxBinaryFile, FieldRunsMatchTheSingleOperationsOnRandomFiles) {
    struct Fields {
        int a = 1;
        kxFixed b = kxFixed::from_raw(2);
        float c = 3.0f;
        bool d = false;
        kxColor e = kxColor(5, 6, 7, 8);
        unsigned char f = 9;
        unsigned short g = 10;
        int h[3] = {11, 12, 13};
        kxFixed i[2] = {kxFixed::from_raw(14), kxFixed::from_raw(15)};
        bool j = true;
        // Prints every field on one line; %a writes the float in hexadecimal, so its exact value
        // is compared rather than a rounded decimal.
        std::string text() const {
            char s[256];
            snprintf(s, sizeof s, "%d %d %a %d %d,%d,%d,%d %d %d %d,%d,%d %d,%d %d", a, b.value, c, d, e.r, e.g, e.b, e.a,
                     f, g, h[0], h[1], h[2], i[0].value, i[1].value, j);
            return s;
        }
    };
    auto by_run = [](kxBinaryFile& f, Fields& r) { f.serialize_fields(r.a, r.b, r.c, r.d, r.e, r.f, r.g, r.h, r.i, r.j); };
    auto one_by_one = [](kxBinaryFile& f, Fields& r) {
        f.serialize_int(r.a);
        f.serialize_fixed(r.b);
        f.serialize_float(r.c);
        f.serialize_bool(r.d);
        f.serialize_color(r.e);
        f.serialize_uchar(r.f);
        f.serialize_ushort(r.g);
        f.serialize_int3(r.h);
        f.serialize_fixed2(r.i);
        f.serialize_bool(r.j);
    };
    // 41 bytes when every field is read.
    const size_t full = 4 + 4 + 4 + 1 + 4 + 1 + 2 + 12 + 8 + 1;
    kxtest::TempDir dir;
    const std::string path = dir.file("r.bin");
    // A fixed seed makes the 200 rounds the same on every run.
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        // Lengths from 0 to 46 cover files cut at every point and files with bytes to spare.
        std::string stored(rng() % (full + 6), '\0');
        // About a quarter of the bytes are zero, so false bools and zero values turn up often; the
        // rest come from a second full random draw.
        for (char& c : stored) c = static_cast<char>(rng() % 4 == 0 ? 0 : rng());
        ASSERT_TRUE(kxtest::write_file(path, stored));
        Fields got[2];
        std::string lines[2];
        size_t left[2];
        for (int k = 0; k < 2; ++k) {
            kxBinaryFileStd file;
            ASSERT_TRUE(file.open_read(path.c_str()));
            testing::internal::CaptureStdout();
            if (k == 0) by_run(file, got[k]);
            else one_by_one(file, got[k]);
            lines[k] = captured();
            // The bytes left must match too, so both paths consume the same amount even when they
            // stop.
            left[k] = file.get_bytes_left();
        }
        SCOPED_TRACE("file of " + std::to_string(stored.size()) + " bytes");
        EXPECT_EQ(got[0].text(), got[1].text());
        EXPECT_EQ(lines[0], lines[1]);
        EXPECT_EQ(left[0], left[1]);
        // written back, the same bytes (a few rounds: each store is flushed to disk)
        if (round % 100 == 0) {
            EXPECT_EQ(written([&](kxBinaryFile& f) { by_run(f, got[0]); }),
                      written([&](kxBinaryFile& f) { one_by_one(f, got[1]); }));
        }
    }
}

// A list of plain values checks its count against the element size the caller gives.
TEST(kxBinaryFile, PlainListCountAgainstTheGivenElementSize) {
    kxtest::TempDir dir;
    const std::string path = dir.file("n.bin");
    // Count 3 followed by three four-byte ints: 12 bytes after the count.
    ASSERT_TRUE(kxtest::write_file(path, le32(3) + le32(1) + le32(2) + le32(3)));
    int values[4] = {9, 9, 9, 9};
    int count = 9;
    {
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_read(path.c_str()));
        testing::internal::CaptureStdout();
        file.serialize_list(values, count, 4, 8);  // 3 x 8 bytes are not there
        // With an element size of 8 the count needs 24 bytes, so it is rejected and count and
        // values keep their 9s.
        EXPECT_EQ(captured(), "ERROR binary file: bad count 3 at byte 0 of " + path + "\n");
        EXPECT_EQ(count, 9);
        EXPECT_EQ(values[0], 9);
    }
    kxBinaryFileStd file;
    ASSERT_TRUE(file.open_read(path.c_str()));
    file.serialize_list(values, count, 2);  // the first two kept, the third passed over
    // The third int is read and dropped, leaving no bytes, while values[2], past the capacity of
    // 2, keeps 9.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 9);
    EXPECT_EQ(file.get_bytes_left(), 0u);
}

// A checked field is held to its range as it is read, on every read path: alone or in a run of
// fields, from a whole file or from one cut after it (the value was read all the same). A value
// the cut left unread keeps what it had; writing stores the value as it is.
TEST(kxBinaryFile, CheckedFieldsAreHeldToTheirRangeAsTheyAreRead) {
    struct Checked {
        int a = 1;
        kxFixed b = kxFixed::from_raw(500);
        int c = 2;
    };
    // Both lambdas read the same fields: a held to -10..10, b to 0..2, c unchecked.
    auto alone = [](kxBinaryFile& f, Checked& r) {
        f.serialize_checked(r.a, -10, 10, "number a");
        f.serialize_checked(r.b, 0, 2, "number b");
        f.serialize_int(r.c);
    };
    auto in_a_run = [](kxBinaryFile& f, Checked& r) {
        f.serialize_fields(kxBinaryFile::checked(r.a, -10, 10, "number a"), kxBinaryFile::checked(r.b, 0, 2, "number b"),
                           r.c);
    };
    Checked far;
    far.a = 50;
    far.b = kxFixed::from_raw(-3500);
    far.c = 7;
    // The file is written with plain calls so the out-of-range values reach it unchanged: 50, raw
    // -3500 and 7.
    const std::string plain = written([&](kxBinaryFile& f) {
        f.serialize_int(far.a);
        f.serialize_fixed(far.b);
        f.serialize_int(far.c);
    });
    ASSERT_EQ(plain, le32(50) + le32(-3500) + le32(7));

    kxtest::TempDir dir;
    const std::string path = dir.file("c.bin");
    const std::string line_a = "ERROR " + path + ": number a 50 lies outside -10 to 10, 10 used\n";
    // b's raw -3500 is printed as -3.5; a is set to the top, 10, and b to the bottom, 0.
    const std::string line_b = "ERROR " + path + ": number b -3.5 lies outside 0 to 2, 0 used\n";
    // 12 bytes: all read, both clamped. 8: a and b read and clamped, c cut at byte 8 keeps 2. 6: a
    // read, b needs 4 bytes at byte 4 with 2 left and keeps raw 500. 0: nothing read, one cut
    // line.
    const struct {
        size_t bytes;
        int a, b, c;
        std::string lines;
    } cases[] = {
        {12, 10, 0, 7, line_a + line_b},
        {8, 10, 0, 2, line_a + line_b + "ERROR binary file: " + path + " is cut short, 4 bytes needed at byte 8\n"},
        {6, 10, 500, 2, line_a + "ERROR binary file: " + path + " is cut short, 4 bytes needed at byte 4\n"},
        {0, 1, 500, 2, "ERROR binary file: " + path + " is cut short, 4 bytes needed at byte 0\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(kxtest::write_file(path, plain.substr(0, c.bytes)));
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE("file of " + std::to_string(c.bytes) + (run ? " bytes, in a run" : " bytes, alone"));
            Checked got;
            kxBinaryFileStd file;
            ASSERT_TRUE(file.open_read(path.c_str()));
            testing::internal::CaptureStdout();
            {
                // The range lines start with 'ERROR ' and the scope's text, here the path, rather
                // than the 'binary file' prefix the format errors use.
                kxDataScope scope(path.c_str());
                if (run) in_a_run(file, got);
                else alone(file, got);
            }
            EXPECT_EQ(captured(), c.lines);
            EXPECT_EQ(got.a, c.a);
            EXPECT_EQ(got.b.value, c.b);
            EXPECT_EQ(got.c, c.c);
        }
    }

    // a field of a record is named after it
    {
        ASSERT_TRUE(kxtest::write_file(path, plain));
        kxBinaryFileStd file;
        ASSERT_TRUE(file.open_read(path.c_str()));
        // A record name passed with the field goes before the field name in the line, giving 'hero
        // 2 speed'.
        const kxDataRange hero("hero 2");
        int speed = 0;
        testing::internal::CaptureStdout();
        {
            kxDataScope scope(path.c_str());
            // speed reads 50 from the first four bytes, and the range 0 to 32 clamps it to 32.
            file.serialize_fields(kxBinaryFile::checked(speed, 0, 32, hero, "speed"));
        }
        EXPECT_EQ(captured(), "ERROR " + path + ": hero 2 speed 50 lies outside 0 to 32, 32 used\n");
        EXPECT_EQ(speed, 32);
    }

    // writing stores the values as they are and says nothing
    for (int run = 0; run < 2; ++run) {
        // Writing passes the values through unclamped and prints nothing, alone or in a run.
        Checked out = far;
        testing::internal::CaptureStdout();
        EXPECT_EQ(written([&](kxBinaryFile& f) { run ? in_a_run(f, out) : alone(f, out); }), plain);
        EXPECT_EQ(captured(), "");
        EXPECT_EQ(out.a, 50);
        EXPECT_EQ(out.b.value, -3500);
    }
}
