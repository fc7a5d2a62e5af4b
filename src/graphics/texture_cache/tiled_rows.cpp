#include "graphics/texture_cache/tiled_rows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texel_conversion.h"
#include "graphics/texture_cache/texel_lanes.h"
#include "graphics/texture_cache/texture_staging.h"
#include "graphics/texture_cache/tiled_address.h"

namespace native {
namespace {

// One contiguous run of a row: read, swapped and widened in registers.
template <uint32_t kBpb, uint32_t kEndian, bool kWiden>
struct Run {
    static constexpr uint32_t kBlocks = TiledRunBlocks(kBpb);
    static constexpr uint32_t kBytes = kBlocks * kBpb;  // 8 for one-byte blocks, else 16
    static constexpr uint32_t kOutBlockBytes = kWiden ? 2 * kBpb : kBpb;
    static constexpr uint32_t kOutBytes = kBlocks * kOutBlockBytes;

    static void Whole(const uint8_t* from, uint8_t* to) {
        if constexpr (kBytes == 16) {
            lanes::ConvertGroup<kEndian, kWiden>(from, to);
        } else {
            lanes::Store8(to, lanes::Swap<kEndian>(lanes::Load8(from)));
        }
    }

    // Two whole runs of 8 bytes that follow each other in the row, written
    // with one 16-byte store.
    static void Pair(const uint8_t* first, const uint8_t* second, uint8_t* to) {
        static_assert(kBytes == 8 && !kWiden);
        const __m128i both = _mm_castpd_si128(
            _mm_loadh_pd(_mm_castsi128_pd(lanes::Load8(first)), reinterpret_cast<const double*>(second)));
        lanes::Store(to, lanes::Swap<kEndian>(both));
    }

    // The first or last run of a row, cut short by the row's ends.
    static void Part(const uint8_t* from, uint32_t count, uint8_t* to) {
        uint8_t run[16];
        const uint32_t bytes = count * kBpb;
        std::memcpy(run, from, bytes);
        SwapEndian(run, bytes, kEndian);
        if constexpr (kWiden) {
            Expand4444(run, count, to);
        } else {
            std::memcpy(to, run, bytes);
        }
    }
};

// Where each run starts inside a macro tile, by the row's place in the tile
// (y AND 31): the same for every tile and every level of a block size.
template <uint32_t kBpb>
struct RunPlaces {
    static constexpr uint32_t kRunBlocks = TiledRunBlocks(kBpb);
    static constexpr uint32_t kRunsPerTile = 32 / kRunBlocks;
    using Row = std::array<uint32_t, kRunsPerTile>;
    static constexpr std::array<Row, 32> kByRow = [] {
        std::array<Row, 32> rows{};
        for (uint32_t y = 0; y < 32; ++y) {
            for (uint32_t k = 0; k < kRunsPerTile; ++k) {
                rows[y][k] = TiledOffset(k * kRunBlocks, y, 32, Log2BytesPerBlock(kBpb));
            }
        }
        return rows;
    }();
};

// How many rows, from a multiple of that count, are copied together tile by
// tile: one-byte blocks, whose 8-byte runs of 8 rows (y AND NOT 7 .. + 7)
// share each cache line of a tile, are taken 8 rows at a time, so that each
// line is read by all of them one after the other; larger blocks (a line
// shared by 2 or 4 rows) go row by row, which writes one staging row at a
// time and measures faster for them.
constexpr uint32_t BandRows(uint32_t bytes_per_block) { return bytes_per_block == 1 ? 8u : 1u; }

// Rows y .. y + rows - 1 below 512 MiB and inside one band, row r at
// out + r x out_stride, from the level's host bytes: each run at its macro
// tile's base (worked out once per tile for the whole band) plus its place
// inside the tile.
template <uint32_t kBpb, uint32_t kEndian, bool kWiden>
void CopyBand(const uint8_t* level, uint32_t row_pitch, uint32_t x, uint32_t y, uint32_t rows, uint32_t blocks,
              uint8_t* out, uint64_t out_stride) {
    using R = Run<kBpb, kEndian, kWiden>;
    using Places = RunPlaces<kBpb>;
    constexpr uint32_t kLog2 = Log2BytesPerBlock(kBpb);
    const uint32_t end = x + blocks;
    const uint32_t first_tile = std::min(end, (x + 31) & ~31u);  // where whole tiles start
    const uint32_t last_tile = std::max(first_tile, end & ~31u);  // and end
    // The runs of row r from block `from` to block `to`, one by one: those of
    // the partial macro tiles at either end.
    const auto runs = [&](uint32_t r, uint32_t from, uint32_t to) {
        const typename Places::Row& inside = Places::kByRow[(y + r) & 31];
        uint8_t* o = out + r * out_stride + uint64_t{from - x} * R::kOutBlockBytes;
        for (uint32_t bx = from; bx < to;) {
            const uint32_t count = std::min(R::kBlocks - (bx & (R::kBlocks - 1)), to - bx);
            const uint8_t* run = level + TiledTileBase(bx >> 5, y, row_pitch, kLog2) +
                                 inside[(bx & 31) / R::kBlocks] + (bx & (R::kBlocks - 1)) * kBpb;
            if (count == R::kBlocks) {
                R::Whole(run, o);
            } else {
                R::Part(run, count, o);
            }
            o += count * R::kOutBlockBytes;
            bx += count;
        }
    };
    for (uint32_t r = 0; r < rows; ++r) runs(r, x, first_tile);
    for (uint32_t bx = first_tile; bx < last_tile; bx += 32) {
        const uint8_t* tile = level + TiledTileBase(bx >> 5, y, row_pitch, kLog2);
        for (uint32_t r = 0; r < rows; ++r) {
            const typename Places::Row& inside = Places::kByRow[(y + r) & 31];
            uint8_t* o = out + r * out_stride + uint64_t{bx - x} * R::kOutBlockBytes;
            if constexpr (R::kBytes == 8) {
#pragma GCC unroll 32
                for (uint32_t k = 0; k < Places::kRunsPerTile; k += 2) {
                    R::Pair(tile + inside[k], tile + inside[k + 1], o + k * R::kOutBytes);
                }
            } else {
#pragma GCC unroll 32
                for (uint32_t k = 0; k < Places::kRunsPerTile; ++k) R::Whole(tile + inside[k], o + k * R::kOutBytes);
            }
        }
    }
    for (uint32_t r = 0; r < rows; ++r) runs(r, last_tile, end);
}

// Rows y .. y + rows - 1, row r at out + r x out_stride.
template <uint32_t kBpb, uint32_t kEndian, bool kWiden>
void CopyRows(const uint8_t* level, uint32_t row_pitch, uint32_t x, uint32_t y, uint32_t rows, uint32_t blocks,
              uint8_t* out, uint64_t out_stride) {
    constexpr uint32_t kBand = BandRows(kBpb);
    for (uint32_t r = 0; r < rows;) {
        const uint32_t n = std::min(rows - r, kBand - ((y + r) & (kBand - 1)));
        CopyBand<kBpb, kEndian, kWiden>(level, row_pitch, x, y + r, n, blocks, out + r * out_stride, out_stride);
        r += n;
    }
}

using RowCopy = void (*)(const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint8_t*, uint64_t);

template <uint32_t kBpb, bool kWiden>
constexpr std::array<RowCopy, 4> kByEndian = {CopyRows<kBpb, 0, kWiden>, CopyRows<kBpb, 1, kWiden>,
                                              CopyRows<kBpb, 2, kWiden>, CopyRows<kBpb, 3, kWiden>};

// The copy of a block size in an endian mode; null for a size the tiled
// layout has no runs for, or a widening of texels that are not 16-bit.
RowCopy CopyFor(uint32_t bytes_per_block, uint32_t endian, bool widen) {
    if (widen) return bytes_per_block == 2 ? kByEndian<2, true>[endian] : nullptr;
    switch (bytes_per_block) {
        case 1:
            return kByEndian<1, false>[endian];
        case 2:
            return kByEndian<2, false>[endian];
        case 4:
            return kByEndian<4, false>[endian];
        case 8:
            return kByEndian<8, false>[endian];
        case 16:
            return kByEndian<16, false>[endian];
        default:
            return nullptr;
    }
}

// The bytes of one unit of an endian mode's swap.
constexpr uint32_t SwapUnitBytes(uint32_t endian) { return endian == 0 ? 1u : endian == 1 ? 2u : 4u; }

// Whether every run of rows .. y_last of blocks x .. x + blocks - 1 lies
// below 512 MiB: the last row's last macro tile is the highest of them, and
// past the end of its span nothing of the rows lies.
bool BelowEnd(uint64_t level_address, uint32_t row_pitch, uint32_t log2, uint32_t x, uint32_t y_last,
              uint32_t blocks) {
    const uint64_t last_page =
        level_address + (TiledTileBase((x + blocks - 1) >> 5, y_last, row_pitch, log2) & ~0xFFFu);
    return last_page + TiledTileSpan(log2) <= kPhysicalSize;
}

}  // namespace

void StageTiledRows(const uint8_t* base, uint64_t level_address, uint32_t row_pitch, uint32_t bytes_per_block,
                    uint32_t x, uint32_t y, uint32_t rows, uint32_t blocks, uint32_t endian, bool widen,
                    uint8_t* scratch, uint8_t* out, uint64_t out_stride) {
    if (blocks == 0 || rows == 0) return;
    endian &= 3;
    const uint32_t log2 = Log2BytesPerBlock(bytes_per_block);
    const uint64_t row_bytes = uint64_t{blocks} * bytes_per_block;
    // A row swaps in units counted from block x; run by run the swap is the
    // same when the row's first block starts a unit, since every run
    // boundary (a multiple of 8 or 16 bytes from a multiple of the run)
    // then does too.
    const bool swap_by_runs = ((uint64_t{x} * bytes_per_block) & (SwapUnitBytes(endian) - 1)) == 0;
    const RowCopy converting = CopyFor(bytes_per_block, swap_by_runs ? endian : 0, swap_by_runs && widen);
    const uint8_t* level = PhysicalByte(base, static_cast<uint32_t>(level_address));
    if (converting != nullptr && swap_by_runs && BelowEnd(level_address, row_pitch, log2, x, y + rows - 1, blocks)) {
        converting(level, row_pitch, x, y, rows, blocks, out, out_stride);
        return;
    }
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* row_out = out + r * out_stride;
        const bool row_below_end = converting != nullptr && BelowEnd(level_address, row_pitch, log2, x, y + r, blocks);
        if (row_below_end && swap_by_runs) {
            converting(level, row_pitch, x, y + r, 1, blocks, row_out, 0);
            continue;
        }
        uint8_t* row = widen ? scratch : row_out;
        if (row_below_end) {
            converting(level, row_pitch, x, y + r, 1, blocks, row, 0);
        } else {
            // A row reaching past 512 MiB is read run by run, each checked.
            ReadTiledRow(base, level_address, row_pitch, bytes_per_block, x, y + r, blocks, row);
        }
        SwapEndian(row, row_bytes, endian);
        if (widen) Expand4444(row, blocks, row_out);
    }
}

}  // namespace native
