// Unpacking a compressed resource: a run of chunks {big-endian unpacked size,
// big-endian stored size, data} from byte 18 of the staging buffer, each
// NRV2B-compressed or stored, ended by an unpacked size of 0.
#pragma once

#include <cstdint>

#include "kivo/ppc_context.h"

namespace game_data::archive {

inline constexpr uint32_t kChunkRunStart = 18;

// The decompressor fetches its 32-bit control words whole: it may read this
// many bytes past the compressed bytes it is given, and no compressed chunk
// is shorter (its first control word).
inline constexpr uint32_t kControlWordBytes = 4;

// Unpacks the run at guest source into guest destination. Only the first
// source_bytes bytes of the source are read (the bytes actually in the
// staging buffer); nothing is written outside [destination, destination +
// capacity) or past the top of the guest window. Stored chunks are copied
// with the title's memcpy (so the copy is tracked), through ctx. True when
// the chunks add up to exactly the capacity.
bool UnpackChunks(PPCContext& ctx, uint8_t* base, uint32_t destination, uint32_t source, uint32_t capacity,
                  uint64_t source_bytes);

// Decompresses one NRV2B chunk of `stored` bytes at guest `from` into guest
// `to`, writing at most `size` bytes. `bound` is the first guest address (in
// 64 bits) that may not be read: a chunk that ends within kControlWordBytes
// of it is unpacked from a zero-padded host copy, so the decompressor's
// whole-word fetches never read past it. Logs a chunk that did not unpack.
void DecompressChunk(uint8_t* base, uint32_t from, uint32_t stored, uint32_t to, uint32_t size, uint64_t bound,
                     uint32_t source, uint64_t pos);

// The refusals both forms of the unpacking log before they answer false.
void ReportTruncatedRun(uint32_t source, uint64_t pos, uint64_t need, uint64_t limit);
void ReportShortCompressedChunk(uint32_t source, uint64_t pos, uint32_t stored, uint32_t size);
void ReportDestinationPastTheTop(uint32_t destination, uint32_t capacity);

}  // namespace game_data::archive
