// A window whose elements are built on its first use. The owner hands the build over instead
// of calling init; each entry point of the window calls ensure_built first, and a resize before
// then is left to the build, which lays the window out for the size of that moment. A window
// built through init directly has nothing held.
#pragma once

#include <functional>
#include <utility>

class kxLateBuild {
public:
    void build_later(std::function<void()> build) { pending = std::move(build); }
    bool is_built() const { return !pending; }
    // Const so that queries can call it too: the build reaches the window through its owner.
    void ensure_built() const {
        if (!pending) return;
        std::function<void()> build = std::move(pending);
        pending = nullptr;
        build();
    }

private:
    mutable std::function<void()> pending;
};
