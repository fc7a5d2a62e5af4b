// Where the render thread's replay stands: the id of the command whose
// executor runs (0 outside the command list) and a sequence number counting
// every wrapped command. Written by the wrappers on the render thread; the
// library overrides read the id from any guest thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace native {

uint32_t CurrentCommand();
uint32_t ReplaySequence();

// Marks `id` as the current command for its lifetime and puts the previous
// id back afterwards, so nested wrappers see the innermost command.
class ScopedCommand {
public:
    explicit ScopedCommand(uint32_t id);
    ~ScopedCommand();
    ScopedCommand(const ScopedCommand&) = delete;
    ScopedCommand& operator=(const ScopedCommand&) = delete;

private:
    uint32_t saved_;
};

// Counts one wrapped command.
void AdvanceReplaySequence();

// Zero id and sequence, as at start (for tests).
void ResetReplayPosition();

}  // namespace native
