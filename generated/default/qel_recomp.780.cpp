// Translated functions: matrix-palette skinning. Skinning::BlendVertices picks
// the blend routine by the SkinJob's two layout codes; each routine skins V
// vertices: for every influence the bone's matrix transforms the vertex's
// point (four-lane dot products with the rows) and directions (three-lane),
// and each output vector is K plus the sum of the weight records times the
// transformed vectors, lane by lane. Vector code: the flush bits are set from
// the first instruction and left set. The morph routines are in
// qel_recomp.781.cpp.
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model.h"
#include "records/skinning.h"

namespace sj = skinning::skin_job;

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// Registers of the blend loop: r4 counts, r5 weight records, r6 bone
// indexes, r7 / r8 stream-1 source and destination, r9 / r10 stream-2
// source and destination, r11 the palette, r3 the vertices left, r12 the
// influences left, r0 the bone's matrix. v0 = K; v1 to v3 the vertex's
// stream-1 vectors, v19, v20 its stream-2 vectors; v4 to v6 and v21, v22
// their sums; v7 the weight record; v8 to v11 the matrix rows.
void LoadJob(PPCContext& ctx, uint8_t* base) {
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r3) + sj::kCounts);
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r3) + sj::kRecords);
    ctx.r6 = PPC_LOAD_U32(Low(ctx.r3) + sj::kBones);
    ctx.r7 = PPC_LOAD_U32(Low(ctx.r3) + sj::kSource1);
    ctx.r8 = PPC_LOAD_U32(Low(ctx.r3) + sj::kDestination1);
    ctx.r9 = PPC_LOAD_U32(Low(ctx.r3) + sj::kSource2);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + sj::kDestination2);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sj::kPalette);
    ctx.r3 = PPC_LOAD_U32(Low(ctx.r3) + sj::kVertices);
    ctx.r12 = model::kSkinBias;  // lis r12,-32250; addi r12,r12,-16512
    PPC_LOAD_V128(ctx.v[0], Low(ctx.r12));
}

// The four dot products in v12 to v15 gathered into `out`: vmrghw v16,v12,v13;
// vmrghw v17,v14,v15; vsldoi out,v16,v17,8.
void Gather(PPCContext& ctx, PPCVRegister& out) {
    Vmrghw(ctx.v[16], ctx.v[12], ctx.v[13]);
    Vmrghw(ctx.v[17], ctx.v[14], ctx.v[15]);
    Vsldoi8(out, ctx.v[16], ctx.v[17]);
}

// sum += v7 * (rows . point), the dot products over all four lanes.
void AddPoint(PPCContext& ctx, PPCVRegister& sum, const PPCVRegister& point) {
    Vmsum4fp(ctx.v[12], ctx.v[8], point);
    Vmsum4fp(ctx.v[13], ctx.v[9], point);
    Vmsum4fp(ctx.v[14], ctx.v[10], point);
    Vmsum4fp(ctx.v[15], ctx.v[11], point);
    Gather(ctx, ctx.v[18]);
    Vmulfp(ctx.v[18], ctx.v[7], ctx.v[18]);
    Vaddfp(sum, sum, ctx.v[18]);
}

// sum += v7 * (rows . direction), the dot products over x, y and z.
void AddDirection(PPCContext& ctx, PPCVRegister& sum, const PPCVRegister& direction) {
    Vmsum3fp(ctx.v[12], ctx.v[8], direction);
    Vmsum3fp(ctx.v[13], ctx.v[9], direction);
    Vmsum3fp(ctx.v[14], ctx.v[10], direction);
    Vmsum3fp(ctx.v[15], ctx.v[11], direction);
    Gather(ctx, ctx.v[18]);
    Vmulfp(ctx.v[18], ctx.v[7], ctx.v[18]);
    Vaddfp(sum, sum, ctx.v[18]);
}

// The loop every blend routine runs, for `first` vectors of stream 1 (a
// point, then directions) and `second` directions of stream 2. A vertex's
// first influence is always taken (the count is tested after it), so a count
// of 0 reads one record like a count of 1.
void BlendLoop(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t second) {
    EnterVector(ctx);
    LoadJob(ctx, base);
    // qel-fix: the title writes the stream-2 vectors through the job's
    // destination whatever it holds, so a part whose second block gives no
    // size (destination 0) had its directions written at guest address 0.
    // Without a destination stream 2 is neither read nor written.
    if (Low(ctx.r10) == 0) second = 0;
    PPCVRegister* const in1[3] = {&ctx.v[1], &ctx.v[2], &ctx.v[3]};
    PPCVRegister* const sum1[3] = {&ctx.v[4], &ctx.v[5], &ctx.v[6]};
    PPCVRegister* const in2[2] = {&ctx.v[19], &ctx.v[20]};
    PPCVRegister* const sum2[2] = {&ctx.v[21], &ctx.v[22]};
    for (; Signed(ctx.r3) > 0; ctx.r3 = Low(ctx.r3) - 1) {
        for (uint32_t k = 0; k < first; ++k) {
            PPC_LOAD_V128(*in1[k], Low(ctx.r7) + skinning::kVectorSize * k);
            *sum1[k] = ctx.v[0];
        }
        for (uint32_t k = 0; k < second; ++k) {
            PPC_LOAD_V128(*in2[k], Low(ctx.r9) + skinning::kVectorSize * k);
            *sum2[k] = ctx.v[0];
        }
        ctx.r12 = PPC_LOAD_U32(Low(ctx.r4));
        ctx.r4 = Low(ctx.r4) + 4;
        do {
            ctx.r0 = PPC_LOAD_U32(Low(ctx.r6));
            ctx.r6 = Low(ctx.r6) + 4;
            ctx.r0 = Low(ctx.r0) << skinning::kBoneShift;
            ctx.r0 = Low(ctx.r0) + Low(ctx.r11);
            PPC_LOAD_V128(ctx.v[8], Low(ctx.r0) + 0);
            PPC_LOAD_V128(ctx.v[9], Low(ctx.r0) + 16);
            PPC_LOAD_V128(ctx.v[10], Low(ctx.r0) + 32);
            PPC_LOAD_V128(ctx.v[11], Low(ctx.r0) + 48);
            PPC_LOAD_V128(ctx.v[7], Low(ctx.r5));
            ctx.r5 = Low(ctx.r5) + skinning::kVectorSize;
            AddPoint(ctx, *sum1[0], *in1[0]);
            for (uint32_t k = 1; k < first; ++k) AddDirection(ctx, *sum1[k], *in1[k]);
            for (uint32_t k = 0; k < second; ++k) AddDirection(ctx, *sum2[k], *in2[k]);
            ctx.r12 = Low(ctx.r12) - 1;
        } while (Signed(ctx.r12) > 0);
        for (uint32_t k = 0; k < first; ++k) PPC_STORE_V128(Low(ctx.r8) + skinning::kVectorSize * k, *sum1[k]);
        for (uint32_t k = 0; k < second; ++k) PPC_STORE_V128(Low(ctx.r10) + skinning::kVectorSize * k, *sum2[k]);
        ctx.r7 = Low(ctx.r7) + skinning::kVectorSize * first;
        ctx.r8 = Low(ctx.r8) + skinning::kVectorSize * first;
        ctx.r9 = Low(ctx.r9) + skinning::kVectorSize * second;
        ctx.r10 = Low(ctx.r10) + skinning::kVectorSize * second;
    }
}

}  // namespace

// Skinning::Blend5And6 (0x8258AC58): r3 = SkinJob. Stream 1 of points (16
// bytes a vertex); stream 2 holds nothing computed.
PPC_FUNC_IMPL(__imp__sub_8258AC58) { BlendLoop(ctx, base, 1, 0); }

// Skinning::Blend5And7 (0x8258ADA0): r3 = SkinJob. Stream 1 of points,
// stream 2 of one direction a vertex.
PPC_FUNC_IMPL(__imp__sub_8258ADA0) { BlendLoop(ctx, base, 1, 1); }

// Skinning::Blend5And8 (0x8258AF80): r3 = SkinJob. Stream 1 of points,
// stream 2 of two directions a vertex (32 bytes).
PPC_FUNC_IMPL(__imp__sub_8258AF80) { BlendLoop(ctx, base, 1, 2); }

// Skinning::Blend9 (0x8258B1C0): r3 = SkinJob. Stream 1 of a point and a
// direction a vertex (32 bytes); no stream 2.
PPC_FUNC_IMPL(__imp__sub_8258B1C0) { BlendLoop(ctx, base, 2, 0); }

// Skinning::Blend10 (0x8258B368): r3 = SkinJob. Stream 1 of a point and two
// directions a vertex (48 bytes); no stream 2.
PPC_FUNC_IMPL(__imp__sub_8258B368) { BlendLoop(ctx, base, 3, 0); }

// Skinning::BlendVertices (0x8258BCD8): r3 = SkinJob. Stream-1 code 5 with
// stream-2 code 6, 7 or 8, code 9 or code 10 branches to its blend routine;
// any other pair of codes does nothing.
PPC_FUNC_IMPL(__imp__sub_8258BCD8) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + sj::kCode1);
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r3) + sj::kCode2);
    if (Low(ctx.r11) == skinning::kCodePoint) {
        if (Low(ctx.r10) == skinning::kCodeNoStream2) return sub_8258AC58(ctx, base);
        if (Low(ctx.r10) == skinning::kCodeOneDirection) return sub_8258ADA0(ctx, base);
        if (Low(ctx.r10) == skinning::kCodeTwoDirections) return sub_8258AF80(ctx, base);
        return;
    }
    if (Low(ctx.r11) == skinning::kCodePointDirection) return sub_8258B1C0(ctx, base);
    if (Low(ctx.r11) == skinning::kCodePointTwoDirections) return sub_8258B368(ctx, base);
}
