#include "foundation/kxSortPredicates.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/kxString.h"

namespace {

struct Record {
    int key;
    int tag;
    bool operator<(const Record& o) const { return key < o.key; }
};

// A draw order that is not a strict weak order: every record with flag set is drawn before
// every other record, including those with flag set (a < b and b < a both hold).
struct Drawn {
    int id;
    bool flag;
    bool is_drawn_before(const Drawn& o) const { return flag || id < o.id; }
};

}  // namespace

TEST(kxSortPredicates, StableByOwnLessThan) {
    for (int n : {5, 32, 33, 200}) {
        std::vector<Record> r;
        for (int i = 0; i < n; ++i) r.push_back(Record{(i * 7) % 5, i});
        kx_sort(r.data(), n);
        for (int i = 1; i < n; ++i) {
            ASSERT_LE(r[i - 1].key, r[i].key);
            if (r[i - 1].key == r[i].key) {
                ASSERT_LT(r[i - 1].tag, r[i].tag) << "n=" << n;
            }
        }
    }
}

TEST(kxSortPredicates, PointersCompareTheirTargets) {
    kxString a("pear"), b("Apple"), c("apple");
    kxString* p[] = {&a, &b, &c};
    kx_sort(p, 3, kx_sort_less_ptr<kxString>);
    EXPECT_EQ(p[0], &b);  // capitals first
    EXPECT_EQ(p[1], &c);
    EXPECT_EQ(p[2], &a);
}

TEST(kxSortPredicates, DrawOrderThatIsNotAStrictWeakOrderStaysInBounds) {
    for (int n : {10, 100, 1000}) {
        std::vector<Drawn> d;
        for (int i = 0; i < n; ++i) d.push_back(Drawn{(i * 37) % n, i % 3 == 0});
        kx_sort(d.data(), n, kx_sort_drawn_before<Drawn>);
        std::vector<int> seen(n, 0);
        for (const Drawn& x : d) ++seen[x.id];  // a permutation: nothing lost or duplicated
        for (int s : seen) EXPECT_EQ(s, 1);
    }
    Drawn a{2, false}, b{1, false};
    Drawn* p[] = {&a, &b};
    kx_sort(p, 2, kx_sort_drawn_before_ptr<Drawn>);
    EXPECT_EQ(p[0], &b);
}
