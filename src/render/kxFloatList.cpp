/*
 * Sizes the heap float array; old contents are never carried over.
 */
#include "render/kxFloatList.h"

#include <cstdio>

#include "foundation/kxDataReport.h"

void kxFloatList::resize(int n) {
    // The array is freed first, so a rejected size still leaves the list empty.
    delete[] data;
    data = nullptr;
    count = 0;
    if (n < 0 || n > max_count) {
        kxDataReport::print("ERROR kxFloatList: can't hold %d floats\n", n);
        return;
    }
    data = new float[n];
    count = n;
}
