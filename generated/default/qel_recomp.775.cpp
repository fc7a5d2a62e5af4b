// Translated functions: the engine model's two constant blocks and the part
// visibility test. Model::RecordTransforms records the object block (the
// product of the two matrices, the copy of the second, a fixed vector) and
// Model::RecordPartExtras the lighting block (a fixed matrix and vector, the
// lighting state through Lighting::FillBlock, the second lighting block).
// Each block is a chunk of its own in the current command list, ended by
// command 36; its command-7 slot is the answer. Model::IsPartVisible
// projects the part's box corners. The part sequences are in
// qel_recomp.776.cpp, the recorders that queue them in qel_recomp.777.cpp.
#include "command_list/checked_slots.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/model.h"
#include "records/model_drawing.h"

namespace md = model_drawing;

using namespace ppc_ops;
using game_core::Call;

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lis r11,-32106: the high half of the draw's engine words (0x8296xxxx).
constexpr uint32_t kEngineHigh = 0x82960000u;
static_assert(kEngineHigh + (md::kCurrentList & 0xFFFFu) == md::kCurrentList);

// Return addresses of the calls, in each function's range.
constexpr uint32_t kTransformsOpen = 0x825953F8u;
constexpr uint32_t kTransformsSlots = 0x82595410u;
constexpr uint32_t kTransformsCopy = 0x82595448u;
constexpr uint32_t kTransformsEnd = 0x82595468u;
constexpr uint32_t kTransformsClose = 0x82595480u;
constexpr uint32_t kExtrasOpen = 0x825954B4u;
constexpr uint32_t kExtrasSlots = 0x825954C8u;
constexpr uint32_t kExtrasFill = 0x82595510u;
constexpr uint32_t kExtrasSecond = 0x82595520u;
constexpr uint32_t kExtrasEnd = 0x82595530u;
constexpr uint32_t kExtrasClose = 0x82595540u;
constexpr uint32_t kVisibleProduct = 0x82595214u;

constexpr uint32_t kFrame = 112;
// IsPartVisible's product on its frame.
constexpr uint32_t kVisibleFrame = 224;
constexpr uint32_t kVisibleProductAt = 64;

// r3 = the current list; its chunk closed.
void CloseList(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t site) {
    ctx.r3 = list;
    Call(ctx, base, &sub_8258CA50, site);
}

// The slot's id, count and third word through r10.
void Header(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t id, uint32_t count, uint32_t third) {
    ctx.r10 = id;
    PPC_STORE_U32(slot + md::kId, Low(ctx.r10));
    ctx.r10 = count;
    PPC_STORE_U32(slot + md::kCount, Low(ctx.r10));
    ctx.r10 = third;
    PPC_STORE_U32(slot + md::kThird, Low(ctx.r10));
}

// The lighting state's vector at `from` normalised into `to` on the vector
// unit: d = the three-lane multiply-sum, e = the reciprocal square root
// estimate, one refinement r = e (1.5 - (0.5 d) e^2), all four lanes times
// r; d equal to zero (a denormal d too, flushed) selects the zero vector.
// v0 holds 0, v1 0.5 and v2 1.5.
void NormaliseInto(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
    PPC_LOAD_V128(ctx.v[3], from);                   // lvx v3
    Vmsum3fp(ctx.v[4], ctx.v[3], ctx.v[3]);         // d
    Vrsqrtefp(ctx.v[5], ctx.v[4]);                  // e
    Vmulfp(ctx.v[6], ctx.v[5], ctx.v[5]);           // e^2
    Vmulfp(ctx.v[7], ctx.v[4], ctx.v[1]);           // 0.5 d
    Vmulfp(ctx.v[7], ctx.v[7], ctx.v[6]);           // 0.5 d e^2
    Vsubfp(ctx.v[7], ctx.v[2], ctx.v[7]);           // 1.5 - 0.5 d e^2
    Vmulfp(ctx.v[5], ctx.v[5], ctx.v[7]);           // r
    Vcmpeqfp(ctx.v[8], ctx.v[4], ctx.v[0]);         // d == 0
    Vmulfp(ctx.v[3], ctx.v[3], ctx.v[5]);
    Vsel(ctx.v[3], ctx.v[3], ctx.v[0], ctx.v[8]);
    PPC_STORE_V128(to, ctx.v[3]);                    // stvx v3
}

// `vectors` 16-byte vectors from `from` to `to` through v3.
void CopyVectors(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to, uint32_t vectors) {
    for (uint32_t k = 0; k < vectors; ++k) {
        PPC_LOAD_V128(ctx.v[3], from + 16 * k);
        PPC_STORE_V128(to + 16 * k, ctx.v[3]);
    }
}

}  // namespace

// Model::RecordTransforms (0x825953D0): r3 = model (not read), r4 = matrix A,
// r5 = matrix B. A chunk with {7, 9, 0x00010009}: c0 to c3 = B x A through
// Matrix::Multiply (returning to 0x82595438, where the frame pacing pairs
// the object's products), c4 to c7 = B through Matrix::Copy, c8 = the
// title's vector at 0x8265ECE0; then {36}. r3 = the command-7 slot.
//
// qel-fix: the title writes both commands through whatever the list
// answers, so a full list had the block written at guest address 0. A
// refused slot ends the block here: the chunk is closed and r3 = 0, which
// the recorders take as nothing to queue.
PPC_FUNC_IMPL(__imp__sub_825953D0) {
    guest_frames::Open(ctx, base, kFrame, 4);
    ctx.r30 = Low(ctx.r4);  // A
    ctx.r29 = Low(ctx.r5);  // B
    ctx.r11 = kEngineHigh;
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r11) + (md::kCurrentList & 0xFFFFu));
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8258C9D0, kTransformsOpen);
    ctx.r28 = command_list::ReserveSlots(ctx, base, Low(ctx.r31), 1 + md::kObjectRegisters, kTransformsSlots);
    if (Low(ctx.r28) == 0) {
        CloseList(ctx, base, Low(ctx.r31), kTransformsClose);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, 4);
        return;
    }
    Header(ctx, base, Low(ctx.r28), md::kShaderConstants, md::kObjectRegisters, md::kObjectBlock);
    ctx.r3 = Low(ctx.r28) + md::kProductAt;
    ctx.r4 = ctx.r29;
    ctx.r5 = ctx.r30;
    Call(ctx, base, &sub_8209BD50, md::kObjectProductReturn);
    ctx.r3 = Low(ctx.r28) + md::kCopyAt;
    ctx.r4 = ctx.r29;
    Call(ctx, base, &sub_820A0AC0, kTransformsCopy);
    guest_frames::CopyWords(ctx, base, Low(ctx.r28) + md::kObjectVectorAt, model::kObjectVector);
    ctx.r11 = command_list::ReserveSlots(ctx, base, Low(ctx.r31), 1, kTransformsEnd);
    if (Low(ctx.r11) == 0) {
        CloseList(ctx, base, Low(ctx.r31), kTransformsClose);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, 4);
        return;
    }
    Header(ctx, base, Low(ctx.r11), md::kEnd, 0, 0);
    CloseList(ctx, base, Low(ctx.r31), kTransformsClose);
    ctx.r3 = ctx.r28;
    guest_frames::Close(ctx, base, kFrame, 4);
}

// Model::RecordPartExtras (0x82595490): arguments not read. A chunk with
// {7, 63, 0x0101003F}: c0 to c3 the title's matrix at 0x8265ECA0, c4 its
// vector at 0x8265ECE0, c5 to c39 Lighting::FillBlock, c40 to c62 the
// engine's second lighting block (0x82589B58); then {36}. r3 = the
// command-7 slot.
//
// qel-fix: a refused slot ends the block as in Model::RecordTransforms
// (chunk closed, r3 = 0) instead of writing it at guest address 0.
PPC_FUNC_IMPL(__imp__sub_82595490) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r11 = kEngineHigh;
    ctx.r31 = PPC_LOAD_U32(Low(ctx.r11) + (md::kCurrentList & 0xFFFFu));
    ctx.r3 = ctx.r31;
    Call(ctx, base, &sub_8258C9D0, kExtrasOpen);
    ctx.r30 = command_list::ReserveSlots(ctx, base, Low(ctx.r31), 1 + md::kLightingRegisters, kExtrasSlots);
    if (Low(ctx.r30) == 0) {
        CloseList(ctx, base, Low(ctx.r31), kExtrasClose);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, 2);
        return;
    }
    Header(ctx, base, Low(ctx.r30), md::kShaderConstants, md::kLightingRegisters, md::kLightingBlock);
    for (uint32_t row = 0; row < 4; ++row)
        guest_frames::CopyWords(ctx, base, Low(ctx.r30) + md::kLightingMatrixAt + 16 * row, model::kExtrasMatrix + 16 * row);
    guest_frames::CopyWords(ctx, base, Low(ctx.r30) + md::kLightingVectorAt, model::kObjectVector);
    ctx.r3 = Low(ctx.r30) + md::kFillAt;
    Call(ctx, base, &sub_8258B980, kExtrasFill);
    ctx.r3 = Low(ctx.r30) + md::kSecondBlockAt;
    Call(ctx, base, &sub_82589B58, kExtrasSecond);
    ctx.r11 = command_list::ReserveSlots(ctx, base, Low(ctx.r31), 1, kExtrasEnd);
    if (Low(ctx.r11) == 0) {
        CloseList(ctx, base, Low(ctx.r31), kExtrasClose);
        ctx.r3 = 0;
        guest_frames::Close(ctx, base, kFrame, 2);
        return;
    }
    Header(ctx, base, Low(ctx.r11), md::kEnd, 0, 0);
    CloseList(ctx, base, Low(ctx.r31), kExtrasClose);
    ctx.r3 = ctx.r30;
    guest_frames::Close(ctx, base, kFrame, 2);
}

// Lighting::FillBlock (0x8258B980): r3 = destination (pixel c5). c5 to c7 =
// the three vectors at 0x8296B950 normalised; c8 to c23 = the 256 bytes at
// 0x8296B9E0; c24 to c31 = the eight vectors at 0x8296BBE0 normalised; c32
// to c39 = the 128 bytes at 0x8296BC60. Vector code with flush-to-zero and
// denormals-are-zero on, left on.
PPC_FUNC_IMPL(__imp__sub_8258B980) {
    namespace li = md::lighting;
    EnterVector(ctx);
    Vspltisw(ctx.v[0], 0);
    Vspltisw(ctx.v[1], 1);
    Vcfsx(ctx.v[1], ctx.v[1], 1);  // 0.5
    Vspltisw(ctx.v[2], 3);
    Vcfsx(ctx.v[2], ctx.v[2], 1);  // 1.5
    ctx.r11 = Low(ctx.r3);
    for (uint32_t k = 0; k < li::kDirectionCount; ++k)
        NormaliseInto(ctx, base, model::kLightVectors + 16 * k, Low(ctx.r11) + 16 * k);
    ctx.r11 = Low(ctx.r11) + 16 * li::kDirectionCount;
    CopyVectors(ctx, base, model::kLightCopied, Low(ctx.r11), li::kFirstCopyVectors);
    ctx.r11 = Low(ctx.r11) + 16 * li::kFirstCopyVectors;
    for (uint32_t k = 0; k < li::kSecondDirectionCount; ++k)
        NormaliseInto(ctx, base, model::kLightMore + 16 * k, Low(ctx.r11) + 16 * k);
    ctx.r11 = Low(ctx.r11) + 16 * li::kSecondDirectionCount;
    CopyVectors(ctx, base, model::kLightCopied2, Low(ctx.r11), li::kSecondCopyVectors);
}

// Model::IsPartVisible (0x825951E0): r3 = model, r4 = matrix A, r5 = matrix
// B, r6 = part index. M = B x A (Matrix::Multiply onto the frame); each of
// the part's eight box corners (part +96) goes to (x, y, z, w) = p x M and
// r = C1 / w. Behind the eye (w < C0): count_z + 1 and the projected x, y =
// x r K1, y r K1; else z r < C0 counts count_z - 1 and the projected x, y =
// x r, y r. A projected x above Xmax counts count_x + 1, below Xmin - 1; y
// alike. r3 = 0 when a count is 8 or -8, else 1. Scalar single precision.
PPC_FUNC_IMPL(__imp__sub_825951E0) {
    guest_frames::Open(ctx, base, kVisibleFrame, 4, 5);
    EnterScalar(ctx);
    ctx.r31 = Low(ctx.r3);
    ctx.r30 = Low(ctx.r6);
    ctx.r3 = Low(ctx.r1) + kVisibleProductAt;
    ctx.r6 = ctx.r4;  // A
    ctx.r4 = ctx.r5;  // B first
    ctx.r5 = ctx.r6;
    Call(ctx, base, &sub_8209BD50, kVisibleProduct);
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(Low(ctx.r31) + model::kParts);
    ctx.r10 = Low(ctx.r30) * model::kPartSize;  // mulli r10,r30,544
    ctx.r29 = Low(ctx.r11) + Low(ctx.r10) + model::kPartCorners;
    ctx.r28 = Low(ctx.r1) + kVisibleProductAt;
    ctx.r11 = kConstantsHigh;
    ctx.f31 = Lfs(base, Low(ctx.r11) + kZero);  // C0
    ctx.f30 = Lfs(base, Low(ctx.r11) + kOne);   // C1
    ctx.f29 = Lfs(base, model::kProjectScale);      // K1
    ctx.f28 = Lfs(base, model::kClipHigh);         // Xmax
    ctx.f27 = Lfs(base, model::kClipLow);          // Xmin
    int32_t count_x = 0, count_y = 0, count_z = 0;  // r8, r9, r10
    for (uint32_t corner = 0; corner < model::kCornerCount; ++corner) {
        const uint32_t p = Low(ctx.r29) + model::kCornerSize * corner;
        double out[4];
        for (uint32_t j = 0; j < 4; ++j) {
            const uint32_t m = Low(ctx.r28) + 4 * j;
            ctx.f0 = Lfs(base, p + 0);
            ctx.f13 = Lfs(base, m + 0);
            ctx.f12 = Fmuls(ctx.f0, ctx.f13);
            for (uint32_t i = 1; i < 4; ++i) {
                ctx.f0 = Lfs(base, p + 4 * i);
                ctx.f13 = Lfs(base, m + 16 * i);
                ctx.f12 = Fmadds(ctx.f0, ctx.f13, ctx.f12);
            }
            out[j] = ctx.f12;
        }
        ctx.f1 = out[0], ctx.f2 = out[1], ctx.f3 = out[2], ctx.f4 = out[3];
        ctx.f5 = Fdivs(ctx.f30, ctx.f4);  // r
        if (ctx.f4 < ctx.f31) {
            ++count_z;
            ctx.f6 = Fmuls(Fmuls(ctx.f1, ctx.f5), ctx.f29);
            ctx.f7 = Fmuls(Fmuls(ctx.f2, ctx.f5), ctx.f29);
        } else {
            ctx.f0 = Fmuls(ctx.f3, ctx.f5);
            if (ctx.f0 < ctx.f31) --count_z;
            ctx.f6 = Fmuls(ctx.f1, ctx.f5);
            ctx.f7 = Fmuls(ctx.f2, ctx.f5);
        }
        if (ctx.f6 > ctx.f28) {
            ++count_x;
        } else if (ctx.f6 < ctx.f27) {
            --count_x;
        }
        if (ctx.f7 > ctx.f28) {
            ++count_y;
        } else if (ctx.f7 < ctx.f27) {
            --count_y;
        }
    }
    ctx.r8 = static_cast<uint32_t>(count_x);
    ctx.r9 = static_cast<uint32_t>(count_y);
    ctx.r10 = static_cast<uint32_t>(count_z);
    const auto outside = [](int32_t count) { return count == 8 || count == -8; };
    ctx.r3 = outside(count_x) || outside(count_y) || outside(count_z) ? 0 : 1;
    guest_frames::Close(ctx, base, kVisibleFrame, 4, 5);
}
