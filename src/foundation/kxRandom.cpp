#include "foundation/kxRandom.h"

#include <cstdint>
#include <ctime>

#include "foundation/kxGeometry.h"

void kxRandom::seed_from_time() {
    seed = static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)));
}

int kxRandom::get_int_range(int a, int b) {
    const float f = get_float() * static_cast<float>(static_cast<int64_t>(b) - a);
    return a + round_to_int(f);
}
