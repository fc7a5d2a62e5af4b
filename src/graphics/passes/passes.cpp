// The passes' handle and its State, made once and never destroyed.
#include "graphics/passes/passes.h"

#include "graphics/passes/state.h"

namespace native {

Passes::State::State() = default;

// qel-fix: the State is value-initialised, never a zero-filled block: it
// holds vectors and maps, which zero bytes would not make empty.
Passes::Passes() : state_(new State{}) { state_->registers.values.fill(0); }

VkImage Passes::shown() const { return state_->output.image; }

uint64_t Passes::frame_resolve_count() const { return state_->last_frame_resolves; }

}  // namespace native
