// Rows of blocks of a tiled level as the staging wants them: read from their
// runs in guest memory, swapped by the texture's endian and, for 4-4-4-4
// texels, widened to 8-8-8-8, in one pass.
#pragma once

#include <cstdint>

namespace native {

// Rows y .. y + rows - 1 of the tiled level at `level_address` (row pitch
// `row_pitch` blocks, a multiple of 32), blocks x .. x + blocks - 1 of each,
// every row swapped by `endian` as one row starting at block x (a trailing
// partial unit left as it is) and, with `widen`, each 16-bit texel widened as
// Expand4444 does. Row r goes to out + r x out_stride: blocks x
// bytes_per_block bytes (twice that widened). Runs that would end past
// 512 MiB read as zeros. `scratch` holds blocks x bytes_per_block bytes for
// the rows that cannot be done in one pass.
void StageTiledRows(const uint8_t* base, uint64_t level_address, uint32_t row_pitch, uint32_t bytes_per_block,
                    uint32_t x, uint32_t y, uint32_t rows, uint32_t blocks, uint32_t endian, bool widen,
                    uint8_t* scratch, uint8_t* out, uint64_t out_stride);

}  // namespace native
