// Hiding coincident faces that look at each other by comparing every face with every later
// one: the search kxRenderer3d::hide_opposite_faces replaced with a hash of corner cells, kept
// for the tests and the benchmark that compare against it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "render/kxRenderer3d.h"

namespace kxtest {

// Hides each shown face of list[0 .. count-1] together with the first later shown face that is
// its reversal (n corners).
inline void hide_opposite_faces_pairwise(kxRenderer3d::kxRenderRaw* list, int count, int n) {
    for (int i = 0; i < count; ++i) {
        if (list[i].is_hidden()) continue;
        for (int j = i + 1; j < count; ++j) {
            if (list[j].is_hidden() || !list[i].is_reverse_of(list[j], n)) continue;
            list[i].hide();
            list[j].hide();
            break;
        }
    }
}

// Which faces each search hid; the two must agree face by face. The number hid.
inline int expect_same_faces_hidden(const std::vector<kxRenderer3d::kxRenderRaw>& faces, int n, const char* what) {
    std::vector<kxRenderer3d::kxRenderRaw> pairwise = faces, hashed = faces;
    kxRenderer3d projector;
    hide_opposite_faces_pairwise(pairwise.data(), static_cast<int>(pairwise.size()), n);
    projector.hide_opposite_faces(hashed.data(), static_cast<int>(hashed.size()), n);
    int hidden = 0;
    for (size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(hashed[i].is_hidden(), pairwise[i].is_hidden()) << what << ": face " << i;
        hidden += pairwise[i].is_hidden() && faces[i].color.a != 0;
    }
    // the same projector again (its scratch reused) gives the same
    std::vector<kxRenderer3d::kxRenderRaw> again = faces;
    projector.hide_opposite_faces(again.data(), static_cast<int>(again.size()), n);
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(again[i].is_hidden(), pairwise[i].is_hidden()) << what;
    return hidden;
}

}  // namespace kxtest
