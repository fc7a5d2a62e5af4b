#include "graphics/wrappers/replay_position.h"

namespace native {
namespace {

// Relaxed atomics: only the render thread writes them, other threads only
// look at the id.
std::atomic<uint32_t> g_current_command{0};
std::atomic<uint32_t> g_replay_sequence{0};

}  // namespace

uint32_t CurrentCommand() { return g_current_command.load(std::memory_order_relaxed); }
uint32_t ReplaySequence() { return g_replay_sequence.load(std::memory_order_relaxed); }

ScopedCommand::ScopedCommand(uint32_t id) : saved_(CurrentCommand()) {
    g_current_command.store(id, std::memory_order_relaxed);
}

ScopedCommand::~ScopedCommand() { g_current_command.store(saved_, std::memory_order_relaxed); }

void AdvanceReplaySequence() {
    g_replay_sequence.store(ReplaySequence() + 1, std::memory_order_relaxed);  // wraps at 2^32
}

void ResetReplayPosition() {
    g_current_command.store(0, std::memory_order_relaxed);
    g_replay_sequence.store(0, std::memory_order_relaxed);
}

}  // namespace native
