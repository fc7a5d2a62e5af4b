// One row of an untiled level as the staging wants it: copied, swapped by
// the texture's endian and, for 4-4-4-4 texels, widened, in one pass.
#pragma once

#include <cstdint>

namespace native {

// The `bytes` bytes of the row at physical `row_address`, swapped by
// `endian` (units counted from the row's start, a trailing partial unit left
// as it is) and, with `widen`, each 16-bit texel widened as Expand4444 does,
// into `out` (`bytes` bytes, twice that widened). A row that would end past
// 512 MiB reads as zeros.
void StageLinearRow(const uint8_t* base, uint64_t row_address, uint64_t bytes, uint32_t endian, bool widen,
                    uint8_t* out);

}  // namespace native
