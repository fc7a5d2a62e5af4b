// The steps around the model draws' matrix calls: an identity stored from
// literal words, the four rows' w of a local set to the title's one (the
// float at 0x82000A30) before a product is written there, and the calls of
// Matrix::Multiply and Matrix::Copy with their return addresses.
#pragma once

#include <cstdint>

#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "title_word_loads.h"

namespace matrix_product_steps {

// The identity at `at` from exact words: `one` takes 1.0f (lis one,16256),
// `zero` 0 (li zero,0), each in the register the translation names.
inline void StoreIdentity(uint8_t* base, uint32_t at, uint64_t& one, uint64_t& zero) {
    zero = 0;                         // li zero,0
    one = ppc_ops::Lis(0x3F800000u);  // lis one,16256
    for (uint32_t k = 0; k < 16; ++k)
        PPC_STORE_U32(at + 4 * k, static_cast<uint32_t>(k % 5 == 0 ? one : zero));  // stw one/zero,4k(at)
}
static_assert(ppc_ops::Lis(0x3F800000u) == 0x3F800000u);

// stfs f0,12(at) ... stfs f0,60(at): f0 as the w of the four rows at `at`.
inline void StoreRowsW(PPCContext& ctx, uint8_t* base, uint32_t at) {
    for (uint32_t row = 0; row < 4; ++row)
        ppc_ops::Stfs(base, static_cast<uint32_t>(at + model_part::kRowSize * row + 12), ctx.f0);
}

// lis r11; lfs f0,0xA30(r11); then the rows' w of `at`.
inline void SetRowsW(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.f0 = title_word_loads::LoadK(ctx, base, model_parts_k::kOne);
    StoreRowsW(ctx, base, at);
}

// The rows' w of `out`, then Matrix::Multiply(out, first, second).
inline void Product(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t first, uint32_t second, uint32_t site) {
    SetRowsW(ctx, base, out);
    ctx.r3 = out;                                   // addi r3,r1,out (or the set's matrix)
    ctx.r4 = first;                                 // addi r4,...
    ctx.r5 = second;                                // addi r5,...
    ppc_ops::Call(ctx, base, &sub_8209BD50, site);  // Matrix::Multiply
}

// Matrix::Copy(out, from).
inline void CopyMatrix(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t from, uint32_t site) {
    ctx.r3 = out;                                   // addi r3,...
    ctx.r4 = from;                                  // addi r4,...
    ppc_ops::Call(ctx, base, &sub_820A0AC0, site);  // Matrix::Copy
}

}  // namespace matrix_product_steps
