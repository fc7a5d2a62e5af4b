// Unpacking a compressed resource: a run of chunks {big-endian unpacked size,
// big-endian stored size, data} from byte 18 of the staging buffer, each
// NRV2B-compressed or stored, ended by an unpacked size of 0.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace game_data::archive {

inline constexpr uint32_t kChunkRunStart = 18;

// Unpacks the run at guest source into guest destination. Only the first
// source_bytes bytes of the source are read (the bytes actually in the
// staging buffer); nothing is written outside [destination, destination +
// capacity) or past the top of the guest window. Stored chunks are copied
// with the title's memcpy (so the copy is tracked), through ctx. True when
// the chunks add up to exactly the capacity.
bool UnpackChunks(PPCContext& ctx, uint8_t* base, uint32_t destination, uint32_t source, uint32_t capacity,
                  uint64_t source_bytes);

}  // namespace game_data::archive
