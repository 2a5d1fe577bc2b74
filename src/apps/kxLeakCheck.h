// Programs built with AddressSanitizer run their leak check before SDL shuts down: SDL_Quit
// unloads the GL driver and D-Bus, and the memory those keep for the life of the process would
// then show up as leaks of modules no longer loaded, which no suppression can name. Everything
// the program itself allocated and gave up is already unreachable here; the check runs once,
// the one at exit is skipped.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KX_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_LEAK_CHECK 1
#endif
#endif

#if defined(KX_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

inline void check_leaks_before_sdl_quit() {
#if defined(KX_LEAK_CHECK)
    __lsan_do_leak_check();
#endif
}
