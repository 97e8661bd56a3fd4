#pragma once

#include <utility>

namespace talvo {

// Runs `undo` when the scope ends, however it ends: for a call whose undo takes no handle of its
// own to own (an apartment entered, an object selected into a device context). The undo must not
// throw.
template <typename Undo>
class ScopeExit {
public:
    explicit ScopeExit(Undo undo) : undo_(std::move(undo)) {}
    ~ScopeExit() { undo_(); }

    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Undo undo_;
};

}  // namespace talvo
