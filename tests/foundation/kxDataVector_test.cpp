#include "foundation/kxDataVector.h"

#include <gtest/gtest.h>

#include "support/kxTestUtil.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/kxString.h"
#include "render/kxVertexTypes.h"

// Element types named like the engine's, so the messages show their mangled names.
struct kxTestVertex {
    float x, y;
    unsigned color;
};
struct kxTestOwner {
    struct kxTestRaw {
        int n;
    };
};

namespace {

using kxtest::capture_stdout;

}  // namespace

TEST(kxDataVector, StartsEmptyWithoutBlock) {
    kxDataVector<int> v;
    EXPECT_EQ(v.get_data(), nullptr);
    EXPECT_EQ(v.get_capacity(), 0);
    EXPECT_EQ(v.get_count(), 0);
}

TEST(kxDataVector, AllocFillsThenRefusesNamingTheType) {
    kxDataVector<kxTestVertex> v;
    v.create(2);
    kxTestVertex* a = v.alloc();
    kxTestVertex* b = v.alloc();
    EXPECT_EQ(a, &v[0]);
    EXPECT_EQ(b, &v[1]);
    kxTestVertex* c = reinterpret_cast<kxTestVertex*>(1);
    std::string out = capture_stdout([&] { c = v.alloc(); });
    EXPECT_EQ(out, "ERROR kxDataVector: No room when calling alloc for 12kxTestVertex\n");
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(v.get_count(), 2);

    // clearing keeps the block; the next alloc gets slot 0 again
    v.clear();
    EXPECT_EQ(v.alloc(), a);
}

TEST(kxDataVector, TypeNamesAreMangled) {
    kxDataVector<kxString> s;
    kxDataVector<kxTestOwner::kxTestRaw> r;
    EXPECT_EQ(capture_stdout([&] { s.alloc(); }), "ERROR kxDataVector: No room when calling alloc for 8kxString\n");
    EXPECT_EQ(capture_stdout([&] { r.alloc(); }),
              "ERROR kxDataVector: No room when calling alloc for N11kxTestOwner9kxTestRawE\n");
    kxDataVector<kxBasicVertex> vertices;
    EXPECT_EQ(capture_stdout([&] { vertices.alloc(); }),
              "ERROR kxDataVector: No room when calling alloc for 13kxBasicVertex\n");
}

TEST(kxDataVector, AllocResizeDoublesAndKeepsValues) {
    kxDataVector<kxTestVertex> v;
    v.create(4);
    for (int i = 0; i < 4; ++i) *v.alloc_resize() = kxTestVertex{float(i), float(-i), unsigned(i * 10)};
    kxTestVertex* fifth = nullptr;
    std::string out = capture_stdout([&] { fifth = v.alloc_resize(); });
    EXPECT_EQ(out, "Resizing kxDataVector for size 4 and type 12kxTestVertex\n");
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth, &v[4]);
    EXPECT_EQ(v.get_capacity(), 8);
    EXPECT_EQ(v.get_count(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, float(i));
        EXPECT_EQ(v[i].color, unsigned(i * 10));
    }
}

TEST(kxDataVector, PushBackResizeGrowsAndKeepsStrings) {
    kxDataVector<kxString> v;
    v.create(1);
    v.push_back_resize(kxString("alpha"));
    std::string out = capture_stdout([&] {
        v.push_back_resize(kxString("beta"));
        v.push_back_resize(v[0]);  // an element of the block being replaced
    });
    EXPECT_EQ(out,
              "resizing for kxDataVector 8kxString\n"
              "resizing for kxDataVector 8kxString\n");
    ASSERT_EQ(v.get_count(), 3);
    EXPECT_EQ(v.get_capacity(), 4);
    EXPECT_STREQ(v[0].get_chars(), "alpha");
    EXPECT_STREQ(v[1].get_chars(), "beta");
    EXPECT_STREQ(v[2].get_chars(), "alpha");
    EXPECT_TRUE(v[2].is_inline());
}

TEST(kxDataVector, GrowingRefusesWithoutBlock) {
    struct Case {
        bool create_zero;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        kxMessageLimit::forget_all();  // each case sees every line once
        kxDataVector<int> v;
        if (c.create_zero) v.create(0);
        EXPECT_EQ(v.get_data() != nullptr, c.create_zero);
        int* p = reinterpret_cast<int*>(1);
        EXPECT_EQ(capture_stdout([&] { v.push_back_resize(7); }), "Error kxDataVector push_back_resize: data not created\n");
        EXPECT_EQ(capture_stdout([&] { p = v.alloc_resize(); }), "ERROR kxDataVector alloc_resize: data not created.\n");
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(capture_stdout([&] { p = v.alloc(); }), "ERROR kxDataVector: No room when calling alloc for i\n");
        EXPECT_EQ(p, nullptr);
        EXPECT_EQ(v.get_count(), 0);
    }
}

int64_t fake_ms = 0;
int64_t fake_clock() { return fake_ms; }

// A store left without room by a data file refuses every frame: each refusal line prints at
// most once a second, and the next one says how many were held back.
TEST(kxDataVector, RefusalLinesPrintAtMostOnceASecond) {
    kxMessageLimit::set_clock(fake_clock);
    struct Case {
        const char* line;
        void (*refuse)(kxDataVector<kxTestVertex>&);
    } cases[] = {
        {"ERROR kxDataVector alloc_resize: data not created.\n", [](kxDataVector<kxTestVertex>& v) { v.alloc_resize(); }},
        {"Error kxDataVector push_back_resize: data not created\n",
         [](kxDataVector<kxTestVertex>& v) { v.push_back_resize(kxTestVertex{}); }},
        {"ERROR kxDataVector: No room when calling alloc for 12kxTestVertex\n",
         [](kxDataVector<kxTestVertex>& v) { v.alloc(); }},
    };
    for (const Case& c : cases) {
        kxMessageLimit::forget_all();
        fake_ms = 5000;
        kxDataVector<kxTestVertex> v;
        // 180 frames within one second: one line
        std::string out = capture_stdout([&] {
            for (int frame = 0; frame < 180; ++frame) {
                fake_ms = 5000 + frame * 999 / 179;
                c.refuse(v);
            }
        });
        EXPECT_EQ(out, c.line);
        fake_ms = 6000;
        EXPECT_EQ(capture_stdout([&] { c.refuse(v); }),
                  std::string(c.line) + "(repeats of the line above not printed: 179)\n");
        EXPECT_EQ(capture_stdout([&] { c.refuse(v); }), "");
        fake_ms = 9000;
        EXPECT_EQ(capture_stdout([&] { c.refuse(v); }),
                  std::string(c.line) + "(repeats of the line above not printed: 1)\n");
        EXPECT_EQ(v.get_count(), 0);
    }
    // the type is part of the alloc line: another type has a limit of its own
    fake_ms = 9000;
    kxDataVector<int> ints;
    EXPECT_EQ(capture_stdout([&] { ints.alloc(); }), "ERROR kxDataVector: No room when calling alloc for i\n");
    kxMessageLimit::set_clock(nullptr);
}

TEST(kxDataVector, CreateReplacesBlockAndDestroyEmpties) {
    kxDataVector<kxString> v;
    v.create(3);
    v.push_back_resize(kxString("a"));
    v.push_back_resize(kxString("b"));
    v.create(5);
    EXPECT_EQ(v.get_count(), 0);
    EXPECT_EQ(v.get_capacity(), 5);
    EXPECT_STREQ(v[0].get_chars(), "");  // fresh default elements
    v.destroy();
    EXPECT_EQ(v.get_data(), nullptr);
    EXPECT_EQ(v.get_capacity(), 0);
}

TEST(kxDataVector, ResizeToSameCapacityKeepsBlock) {
    kxDataVector<int> v;
    v.create(4);
    int* block = v.get_data();
    v.resize(4);
    EXPECT_EQ(v.get_data(), block);
    v.push_back_resize(1);
    v.push_back_resize(2);
    v.resize(16);
    EXPECT_EQ(v.get_capacity(), 16);
    EXPECT_EQ(v.get_count(), 2);
    EXPECT_EQ(v[1], 2);
}

TEST(kxDataVector, CopyIsDeep) {
    kxDataVector<kxString> a;
    a.create(2);
    a.push_back_resize(kxString("one"));
    kxDataVector<kxString> b(a);
    EXPECT_NE(b.get_data(), a.get_data());
    EXPECT_EQ(b.get_capacity(), 2);
    ASSERT_EQ(b.get_count(), 1);
    EXPECT_STREQ(b[0].get_chars(), "one");
    b = b;
    EXPECT_EQ(b.get_count(), 1);
}

namespace {
// Plain bytes, but a default value that is not all zero: built one by one, not taken as zeros.
struct kxTestTinted {
    float x = 0.0f;
    unsigned color = 0xffffffffu;
};
}  // namespace

// Fresh slots hold the type's default value, whether the block is built element by element
// (a default colour is white) or taken zeroed from the system (plain types whose default is all
// zero bytes), on create, on growth and in a copy.
TEST(kxDataVector, FreshSlotsHoldTheDefaultValue) {
    kxDataVector<kxTestTinted> tinted;
    tinted.create(2);
    tinted.alloc()->color = 5;
    tinted.resize(4096);
    EXPECT_EQ(tinted[0].color, 5u);
    EXPECT_EQ(tinted[1].color, 0xffffffffu);
    EXPECT_EQ(tinted[4095].color, 0xffffffffu);

    kxDataVector<kxBasicVertex> vertices;
    vertices.create(100000);
    vertices.alloc()->color = kxColor(1, 2, 3, 4);
    vertices.resize(200000);
    EXPECT_EQ(vertices[0].color, kxColor(1, 2, 3, 4));
    EXPECT_EQ(vertices[199999].color, kxBasicVertex().color);
    EXPECT_EQ(vertices[199999].position.x, 0.0f);
    kxDataVector<kxBasicVertex> copy(vertices);
    EXPECT_EQ(copy[0].color, kxColor(1, 2, 3, 4));
    EXPECT_EQ(copy[150000].color, kxBasicVertex().color);

    kxDataVector<kxLiteVertex> lite;
    lite.create(0);
    lite.resize(100000);
    lite.alloc()->uv = kxTexCoord(3, 4);
    lite.resize(200000);
    EXPECT_EQ(lite[0].uv.u, 3);
    EXPECT_EQ(lite[199999].uv.v, 0);
    EXPECT_EQ(lite[199999].position.y, 0.0f);
    kxDataVector<kxLiteVertex> lite_copy;
    lite_copy = lite;
    EXPECT_EQ(lite_copy[0].uv.v, 4);
    EXPECT_EQ(lite_copy[150000].position.x, 0.0f);
    lite.destroy();
    EXPECT_EQ(lite.get_data(), nullptr);

    // blocks of small sizes, sizes about the 2 KiB run it is copied in, and odd large ones: each
    // element, the last too, is the default
    const int run = static_cast<int>(2048 / sizeof(kxBasicVertex));
    for (int n : {0, 1, 2, 3, 5, 8, 33, run - 1, run, run + 1, 2 * run + 1, 1000, 65537}) {
        kxDataVector<kxBasicVertex> block;
        block.create(n);
        ASSERT_NE(block.get_data(), nullptr) << n;
        int wrong = 0;
        for (int i = 0; i < n; ++i) wrong += !(block[i].color == kxBasicVertex().color) || block[i].position.x != 0.0f;
        EXPECT_EQ(wrong, 0) << n;
    }
}

namespace {
// Pages of [p, p + bytes) that are resident.
int resident_pages(const void* p, size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(p) / page * page;
    const size_t pages = (reinterpret_cast<uintptr_t>(p) + bytes - first + page - 1) / page;
    std::vector<unsigned char> in(pages);
    if (mincore(reinterpret_cast<void*>(first), pages * page, in.data()) != 0) return -1;
    int n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
}
}  // namespace

// A large store of zeroed elements costs memory only as it fills, also after the heap served
// and freed large blocks (which moves its threshold for blocks of their own up past the store's
// size, so that it would clear the store by hand, page by page).
TEST(kxDataVector, ALargeZeroedStoreTakesNoPagesUntilFilled) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "sanitizer builds take every block from their own allocator";
#endif
    for (int round = 0; round < 2; ++round) {
        std::vector<char*> used;
        for (size_t bytes : {size_t(8) << 20, size_t(2) << 20, size_t(1) << 20}) {
            char* b = static_cast<char*>(malloc(bytes));
            memset(b, 7, bytes);
            used.push_back(b);
        }
        for (char* b : used) free(b);
        kxDataVector<kxLiteVertex> store;
        store.create(40000);
        const size_t bytes = sizeof(kxLiteVertex) * 40000;
        EXPECT_LE(resident_pages(store.get_data(), bytes), 1) << round;
        for (int i = 0; i < 100; ++i) store.alloc()->position.x = 1.0f;
        EXPECT_LE(resident_pages(store.get_data(), bytes), 3) << round;
        EXPECT_EQ(store[39999].position.x, 0.0f);
        EXPECT_EQ(store[0].position.x, 1.0f);
    }
}
