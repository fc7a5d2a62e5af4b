// Translated functions: matrix products, copies and construction. The
// products are vector code: they set the flush bits (flush-to-zero,
// denormals-are-zero) for their multiply-sums and leave them set.
#include <bit>

#include "qel_pch.h"

#include "ppc_float_ops.h"

using namespace ppc_ops;

namespace {

// The sixteen dot products of rows v0..v3 (A) against the columns of v4..v7
// (B), leaving the product's rows in v12..v15. The rows are moved by word,
// never converted.
inline void ProductRows(PPCContext& ctx) {
    Vmrghw(ctx.v[16], ctx.v[4], ctx.v[6]);
    Vmrghw(ctx.v[17], ctx.v[5], ctx.v[7]);
    Vmrglw(ctx.v[18], ctx.v[4], ctx.v[6]);
    Vmrglw(ctx.v[19], ctx.v[5], ctx.v[7]);
    Vmrghw(ctx.v[8], ctx.v[16], ctx.v[17]);   // column 0
    Vmrglw(ctx.v[9], ctx.v[16], ctx.v[17]);   // column 1
    Vmrghw(ctx.v[10], ctx.v[18], ctx.v[19]);  // column 2
    Vmrglw(ctx.v[11], ctx.v[18], ctx.v[19]);  // column 3
    for (int i = 0; i < 4; ++i) {
        Vmsum4fp(ctx.v[20], ctx.v[i], ctx.v[8]);
        Vmsum4fp(ctx.v[21], ctx.v[i], ctx.v[9]);
        Vmsum4fp(ctx.v[22], ctx.v[i], ctx.v[10]);
        Vmsum4fp(ctx.v[23], ctx.v[i], ctx.v[11]);
        Vmrghw(ctx.v[24], ctx.v[20], ctx.v[21]);
        Vmrghw(ctx.v[25], ctx.v[22], ctx.v[23]);
        Vsldoi8(ctx.v[12 + i], ctx.v[24], ctx.v[25]);
    }
}

}  // namespace

// sub_82090000 Matrix::FromRows(r3 out, r4..r10 and the stack argument slots
// r1 + 84 ... r1 + 148: sixteen element pointers): the one word into the four
// w elements, then element k = the word pointer k addresses, in order.
PPC_FUNC_IMPL(__imp__sub_82090000) {
    ctx.r11 = kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 28, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 44, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 60, ctx.r11);
    for (unsigned k = 0; k < 7; ++k) {
        ctx.r11 = PPC_LOAD_U32(ctx.gpr(4 + k));
        PPC_STORE_U32(ctx.r3 + 4 * k, ctx.r11);
    }
    for (unsigned k = 7; k < 16; ++k) {
        ctx.r12 = PPC_LOAD_U32(ctx.r1 + 84 + 8 * (k - 7));
        ctx.r11 = PPC_LOAD_U32(ctx.r12);
        PPC_STORE_U32(ctx.r3 + 4 * k, ctx.r11);
    }
}

// sub_8209B038 SetWsToOne(r3 m), an element constructor: the one word, as a
// raw word, into the w of each row (m + 12, + 28, + 44, + 60); nothing else
// is written and r3 stays m. It enters as scalar code: the flush bits go.
PPC_FUNC_IMPL(__imp__sub_8209B038) {
    EnterScalar(ctx);
    ctx.r11 = kConstantsHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kOne);
    PPC_STORE_U32(ctx.r3 + 12, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 28, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 44, ctx.r11);
    PPC_STORE_U32(ctx.r3 + 60, ctx.r11);
}

// sub_8209BD50 Matrix::Multiply(r3 out, r4 A, r5 B): A and B staged in the
// 128 bytes below r1, then out = A x B stored as four aligned rows.
PPC_FUNC_IMPL(__imp__sub_8209BD50) {
    for (int k = 0; k < 64; k += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r4 + k);
        PPC_STORE_U32(ctx.r1 - 128 + k, ctx.r11);
    }
    for (int k = 0; k < 64; k += 4) {
        ctx.r11 = PPC_LOAD_U32(ctx.r5 + k);
        PPC_STORE_U32(ctx.r1 - 64 + k, ctx.r11);
    }
    for (int i = 0; i < 4; ++i) PPC_LOAD_V128(ctx.v[i], ctx.r1 - 128 + 16 * i);
    for (int i = 0; i < 4; ++i) PPC_LOAD_V128(ctx.v[4 + i], ctx.r1 - 64 + 16 * i);
    EnterVector(ctx);
    ProductRows(ctx);
    QEL_FP_FENCE();
    for (int i = 0; i < 4; ++i) PPC_STORE_V128(ctx.r3 + 16 * i, ctx.v[12 + i]);
}

// sub_820A0AC0 Matrix::Copy(r3 dst, r4 src): two passes by words, one by
// doublewords, two more by words, each word read before it is written.
PPC_FUNC_IMPL(__imp__sub_820A0AC0) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 64; k += 4) {
            ctx.r11 = PPC_LOAD_U32(ctx.r4 + k);
            PPC_STORE_U32(ctx.r3 + k, ctx.r11);
        }
    }
    for (int k = 0; k < 64; k += 8) {
        ctx.r11 = PPC_LOAD_U64(ctx.r4 + k);
        PPC_STORE_U64(ctx.r3 + k, ctx.r11);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 64; k += 4) {
            ctx.r11 = PPC_LOAD_U32(ctx.r4 + k);
            PPC_STORE_U32(ctx.r3 + k, ctx.r11);
        }
    }
}

// sub_820AFB78 Matrix::CopyRows(r3 dst, r4 src): Vec4::Copy of rows 0 to 3 in
// a 112-byte frame; r3 = dst on return.
PPC_FUNC_IMPL(__imp__sub_820AFB78) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    PPC_STORE_U64(ctx.r1 - 24, ctx.r30);
    PPC_STORE_U64(ctx.r1 - 16, ctx.r31);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 112;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    static constexpr uint32_t kReturns[4] = {0x820AFBA4, 0x820AFBB0, 0x820AFBBC, 0x820AFBC8};
    for (int row = 0; row < 4; ++row) {
        ctx.r3 = ctx.r31 + 16 * row;
        ctx.r4 = ctx.r30 + 16 * row;
        ctx.lr = kReturns[row];
        sub_822940E0(ctx, base);
    }
    ctx.r3 = ctx.r31;
    ctx.r1 = ctx.r1 + 112;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
    ctx.r30 = PPC_LOAD_U64(ctx.r1 - 24);
    ctx.r31 = PPC_LOAD_U64(ctx.r1 - 16);
}

// sub_820B0D68 Matrix::MultiplyTranslation(r3 out, r4 M, r5 v): in a 192-byte
// frame, v.z, v.y, v.x and the one word at frame + 80 ... + 92, T(v) at
// frame + 112, then Matrix::Multiply(out, M, T(v)) returning to 0x820B0E00.
PPC_FUNC_IMPL(__imp__sub_820B0D68) {
    ctx.r12 = ctx.lr;
    PPC_STORE_U32(ctx.r1 - 8, ctx.r12);
    const uint32_t caller_r1 = static_cast<uint32_t>(ctx.r1);
    ctx.r1 = caller_r1 - 192;
    PPC_STORE_U32(ctx.r1, caller_r1);
    ctx.r11 = PPC_LOAD_U32(ctx.r5 + 8);
    PPC_STORE_U32(ctx.r1 + 80, ctx.r11);
    ctx.r10 = PPC_LOAD_U32(ctx.r5 + 4);
    PPC_STORE_U32(ctx.r1 + 84, ctx.r10);
    ctx.r9 = PPC_LOAD_U32(ctx.r5 + 0);
    PPC_STORE_U32(ctx.r1 + 88, ctx.r9);
    ctx.r8 = kConstantsHigh;
    ctx.r8 = PPC_LOAD_U32(ctx.r8 + kOne);
    PPC_STORE_U32(ctx.r1 + 92, ctx.r8);
    ctx.r7 = 0x3F800000u;  // lis r7,16256
    ctx.r6 = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            PPC_STORE_U32(ctx.r1 + 112 + 16 * row + 4 * column, row == column ? ctx.r7 : ctx.r6);
    PPC_STORE_U32(ctx.r1 + 160, PPC_LOAD_U32(ctx.r1 + 88));
    PPC_STORE_U32(ctx.r1 + 164, PPC_LOAD_U32(ctx.r1 + 84));
    PPC_STORE_U32(ctx.r1 + 168, PPC_LOAD_U32(ctx.r1 + 80));
    PPC_STORE_U32(ctx.r1 + 172, PPC_LOAD_U32(ctx.r1 + 92));
    ctx.r5 = static_cast<uint32_t>(ctx.r1 + 112);
    ctx.lr = 0x820B0E00;
    sub_8209BD50(ctx, base);
    ctx.r1 = ctx.r1 + 192;
    ctx.r12 = PPC_LOAD_U32(ctx.r1 - 8);
    ctx.lr = ctx.r12;
}

// sub_822B8F78 Matrix::MultiplyUnaligned(r3 out, r4 A, r5 B): A and B loaded
// at their exact addresses, out = A x B stored word by word at out exactly;
// r3 = out.
PPC_FUNC_IMPL(__imp__sub_822B8F78) {
    for (int i = 0; i < 4; ++i) LoadUnaligned(base, ctx.v[i], ctx.r4 + 16 * i);
    for (int i = 0; i < 4; ++i) LoadUnaligned(base, ctx.v[4 + i], ctx.r5 + 16 * i);
    EnterVector(ctx);
    ProductRows(ctx);
    QEL_FP_FENCE();
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) PPC_STORE_U32(ctx.r3 + 16 * i + 4 * k, VWord(ctx.v[12 + i], k));
}

// sub_822B9158 Matrix::TransposeUnaligned(r3 out, r4 src): all sixteen words
// read, then out(i, j) = src(j, i) word by word in ascending order; r3 = out.
PPC_FUNC_IMPL(__imp__sub_822B9158) {
    for (int i = 0; i < 4; ++i) LoadUnaligned(base, ctx.v[i], ctx.r4 + 16 * i);
    Vmrghw(ctx.v[16], ctx.v[0], ctx.v[2]);
    Vmrghw(ctx.v[17], ctx.v[1], ctx.v[3]);
    Vmrglw(ctx.v[18], ctx.v[0], ctx.v[2]);
    Vmrglw(ctx.v[19], ctx.v[1], ctx.v[3]);
    Vmrghw(ctx.v[4], ctx.v[16], ctx.v[17]);
    Vmrglw(ctx.v[5], ctx.v[16], ctx.v[17]);
    Vmrghw(ctx.v[6], ctx.v[18], ctx.v[19]);
    Vmrglw(ctx.v[7], ctx.v[18], ctx.v[19]);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) PPC_STORE_U32(ctx.r3 + 16 * i + 4 * k, VWord(ctx.v[4 + i], k));
}
