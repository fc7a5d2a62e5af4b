// The archive's native start-up and streaming thread: reads through the game
// data folder with plain host reads, unpacks compressed resources and runs
// the requests' callbacks on the streaming thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "kivo/ppc_context.h"

namespace game_data::archive {

// The game data handle of a guest path on the game device, or none (logged).
std::optional<uint32_t> OpenImagePath(uint8_t* base, uint32_t name);

// Reads the named file from offset 0 into guest memory; true when the reads
// succeeded (a short file still succeeds).
bool ReadWhole(uint8_t* base, uint32_t name, uint32_t destination, uint32_t size);

// The streaming loop. It never returns unless stop is given: then it returns
// when a wake-up of the work semaphore finds stop set.
void RunStreaming(PPCContext& ctx, uint8_t* base, const std::atomic<bool>* stop);

// The title's disc error (its damaged-disc screen and relaunch), which on the
// host ends the program with a line and exit code 1.
[[noreturn]] void DiscError();

}  // namespace game_data::archive
