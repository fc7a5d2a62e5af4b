// Translated functions: morphing. Skinning::BlendJobVertices picks the morph
// routine by the MorphJob's stream-2 code; each routine copies the base
// streams to the destinations, then adds, target after target, the weight
// vector (w, w, w, K34) times the target's difference from the base, lane by
// lane. Vector code: the flush bits are set from the first instruction and
// left set.
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/model.h"
#include "records/skinning.h"

namespace mj = skinning::morph_job;

using namespace ppc_ops;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

constexpr uint32_t kFrame = 128;
constexpr uint32_t kWeightAt = 48;  // the 16-byte weight vector on the stack (r1 is 16-aligned)

// lwz r10,4*r9+80(r31) three times into the scratch vector, lwz r8,K34 as its
// fourth word; lvx v7. E_i = (w_i, w_i, w_i, K34).
void LoadWeightVector(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U32(Low(ctx.r31) + mj::kWeights + 4 * Low(ctx.r30));
    ctx.r8 = PPC_LOAD_U32(model::kZeroWord);
    const uint32_t at = (Low(ctx.r1) + kWeightAt) & ~15u;
    PPC_STORE_U32(at + 0, Low(ctx.r10));
    PPC_STORE_U32(at + 4, Low(ctx.r10));
    PPC_STORE_U32(at + 8, Low(ctx.r10));
    PPC_STORE_U32(at + 12, Low(ctx.r8));
    PPC_LOAD_V128(ctx.v[7], at);
}

// `count` vectors from r4 to r5: lvx / stvx, 16 bytes a step.
void CopyVectors(PPCContext& ctx, uint8_t* base, uint32_t count) {
    for (ctx.r6 = count; Signed(ctx.r6) > 0; ctx.r6 = Low(ctx.r6) - 1) {
        PPC_LOAD_V128(ctx.v[0], Low(ctx.r4));
        PPC_STORE_V128(Low(ctx.r5), ctx.v[0]);
        ctx.r4 = Low(ctx.r4) + skinning::kVectorSize;
        ctx.r5 = Low(ctx.r5) + skinning::kVectorSize;
    }
}

// destination += v7 * (target - base) at r5, r4 and r6: vsubfp, vmulfp,
// vaddfp; v1 is left holding the target's vector.
void AddDifference(PPCContext& ctx, uint8_t* base) {
    PPC_LOAD_V128(ctx.v[1], Low(ctx.r4));
    PPC_LOAD_V128(ctx.v[2], Low(ctx.r6));
    PPC_LOAD_V128(ctx.v[3], Low(ctx.r5));
    Vsubfp(ctx.v[4], ctx.v[1], ctx.v[2]);
    Vmulfp(ctx.v[4], ctx.v[7], ctx.v[4]);
    Vaddfp(ctx.v[3], ctx.v[3], ctx.v[4]);
    PPC_STORE_V128(Low(ctx.r5), ctx.v[3]);
}

// The morph of `second` stream-2 vectors a vertex (0, 1 or 2). r31 = the job,
// r30 = the target, r29 = the vertex count, r28 = the vertex, r27 = the
// target count; r27 to r31 saved below the caller's r1.
void MorphLoop(PPCContext& ctx, uint8_t* base, uint32_t second) {
    EnterVector(ctx);
    const uint32_t caller_r1 = Low(ctx.r1);
    for (int k = 0; k < 5; ++k) PPC_STORE_U64(caller_r1 - 8 - 8 * k, ctx.gpr(31 - k));
    ctx.r1 = caller_r1 - kFrame;
    PPC_STORE_U32(Low(ctx.r1), caller_r1);
    ctx.r31 = Low(ctx.r3);
    ctx.r29 = PPC_LOAD_U32(Low(ctx.r31) + mj::kVertices);
    // qel-fix: the title morphs stream 2 through the job's destination
    // whatever it holds, so a part whose second block gives no size
    // (destination 0) had its vectors written at guest address 0. Without a
    // destination stream 2 is neither copied nor morphed.
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + mj::kDestination2);
    if (Low(ctx.r11) == 0) second = 0;
    ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + mj::kBase1);
    ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + mj::kDestination1);
    CopyVectors(ctx, base, Low(ctx.r29));
    if (second != 0) {
        ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + mj::kBase2);
        ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + mj::kDestination2);
        CopyVectors(ctx, base, Low(ctx.r29) * second);
    }
    ctx.r27 = PPC_LOAD_U32(Low(ctx.r31) + mj::kTargetCount);
    // qel-fix: the title reads as many targets as the count says, past the
    // job's seven words when it is above 7; it is taken as at most 7 here, as
    // Model::PrepareSkinJob fills it.
    if (Low(ctx.r27) > mj::kMostTargets) ctx.r27 = mj::kMostTargets;
    for (ctx.r30 = 0; Low(ctx.r30) < Low(ctx.r27); ctx.r30 = Low(ctx.r30) + 1) {
        LoadWeightVector(ctx, base);
        for (ctx.r28 = 0; Signed(ctx.r28) < Signed(ctx.r29); ctx.r28 = Low(ctx.r28) + 1) {
            ctx.r11 = Low(ctx.r28) << 4;
            ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + mj::kTargets1 + 4 * Low(ctx.r30));
            ctx.r4 = Low(ctx.r4) + Low(ctx.r11);
            ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + mj::kBase1);
            ctx.r6 = Low(ctx.r6) + Low(ctx.r11);
            ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + mj::kDestination1);
            ctx.r5 = Low(ctx.r5) + Low(ctx.r11);
            AddDifference(ctx, base);
            if (second == 0) continue;
            ctx.r11 = Low(ctx.r28) * (skinning::kVectorSize * second);
            for (uint32_t k = 0; k < second; ++k) {
                ctx.r4 = PPC_LOAD_U32(Low(ctx.r31) + mj::kTargets2 + 4 * Low(ctx.r30));
                ctx.r4 = Low(ctx.r4) + Low(ctx.r11) + skinning::kVectorSize * k;
                ctx.r6 = PPC_LOAD_U32(Low(ctx.r31) + mj::kBase2);
                ctx.r6 = Low(ctx.r6) + Low(ctx.r11) + skinning::kVectorSize * k;
                ctx.r5 = PPC_LOAD_U32(Low(ctx.r31) + mj::kDestination2);
                ctx.r5 = Low(ctx.r5) + Low(ctx.r11) + skinning::kVectorSize * k;
                AddDifference(ctx, base);
            }
            if (second == 2) {
                // The second vector's fourth float is the target's own:
                // lwz r10,12(r4); stw r10,12(r5).
                ctx.r10 = PPC_LOAD_U32(Low(ctx.r4) + 12);
                PPC_STORE_U32(Low(ctx.r5) + 12, Low(ctx.r10));
            }
        }
    }
    ctx.r1 = caller_r1;
    for (int k = 0; k < 5; ++k) ctx.gpr(31 - k) = PPC_LOAD_U64(caller_r1 - 8 - 8 * k);
}

}  // namespace

// Skinning::Morph6 (0x8258B578): r3 = MorphJob. Stream 1 only.
PPC_FUNC_IMPL(__imp__sub_8258B578) { MorphLoop(ctx, base, 0); }

// Skinning::Morph7 (0x8258B678): r3 = MorphJob. Stream 1 and one stream-2
// vector a vertex.
PPC_FUNC_IMPL(__imp__sub_8258B678) { MorphLoop(ctx, base, 1); }

// Skinning::Morph8 (0x8258B7E0): r3 = MorphJob. Stream 1 and two stream-2
// vectors a vertex, the second's fourth float then taken from the target.
PPC_FUNC_IMPL(__imp__sub_8258B7E0) { MorphLoop(ctx, base, 2); }

// Skinning::BlendJobVertices (0x8258BD28): r3 = MorphJob. Code 6, 7 or 8 at
// +120 branches to its morph routine; any other code does nothing.
PPC_FUNC_IMPL(__imp__sub_8258BD28) {
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r3) + mj::kCode);
    if (Low(ctx.r11) == skinning::kCodeNoStream2) return sub_8258B578(ctx, base);
    if (Low(ctx.r11) == skinning::kCodeOneDirection) return sub_8258B678(ctx, base);
    if (Low(ctx.r11) == skinning::kCodeTwoDirections) return sub_8258B7E0(ctx, base);
}
