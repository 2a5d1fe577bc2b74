// Links the whole foundation library and nothing above it: a foundation file that calls into a
// higher layer fails this program's link. Runs as a test: the bindings read through the config.
#include <cstdio>
#include <cstring>

#include "foundation/kxConfig.h"

int main() {
    kxConfig config;
    config.parse_line("key_up=w");
    if (config.key_bindings.get_key(KX_KEY_ACTION_UP) != KX_KEY_W) {
        std::printf("key_up=w did not bind w\n");
        return 1;
    }
    if (std::strcmp(kxKeyNames::get_button_name(KX_BUTTON_START), "start") != 0) return 1;
    return 0;
}
