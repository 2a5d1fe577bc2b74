/*
 * Checks kxMemoryAllocator, a bump allocator over one block sized by create. alloc hands out
 * consecutive addresses from the start of the block. A request larger than the remaining room, a
 * negative size, or any request before create returns nullptr, prints kNoRoom with no line end,
 * and consumes nothing. reset rewinds to the start, and release drops the block and zeroes
 * capacity and use.
 */
#include "foundation/kxMemoryAllocator.h"

#include <gtest/gtest.h>

#include "support/kxTestUtil.h"

#include <cstdio>
#include <string>

namespace {

using kxtest::capture_stdout;

const char* const kNoRoom = "Error kxMemoryAllocator. No room for alloc.";

}  // namespace

TEST(kxMemoryAllocator, BumpsAndResets) {
    kxMemoryAllocator m;
    m.create(100);
    unsigned char* a = m.alloc(60);
    ASSERT_NE(a, nullptr);
    unsigned char* fail = a;
    // The failed request for 50 leaves use at 60, so the next 40 still fits exactly at a + 60 and
    // fills the block.
    EXPECT_EQ(capture_stdout([&] { fail = m.alloc(50); }), kNoRoom);  // no line end
    EXPECT_EQ(fail, nullptr);
    EXPECT_EQ(m.get_used(), 60);
    EXPECT_EQ(m.alloc(40), a + 60);
    EXPECT_EQ(m.get_free(), 0);
    m.reset();
    EXPECT_EQ(m.alloc(100), a);
}

TEST(kxMemoryAllocator, RefusesWithoutBlockOrNegative) {
    kxMemoryAllocator m;
    unsigned char* p = nullptr;
    EXPECT_EQ(capture_stdout([&] { p = m.alloc(1); }), kNoRoom);
    EXPECT_EQ(p, nullptr);
    m.create(8);
    EXPECT_EQ(capture_stdout([&] { p = m.alloc(-1); }), kNoRoom);
    EXPECT_EQ(m.get_used(), 0);
    // A zero-size request succeeds and returns a non-null pointer.
    EXPECT_NE(m.alloc(0), nullptr);
    m.release();
    EXPECT_EQ(m.get_capacity(), 0);
    EXPECT_EQ(m.get_used(), 0);
}
