// Translated functions: the camera updater's accessors. Leaf functions on the
// updater record: the override bits and the pending overrides, the three
// matrices and their frame getters, single floats and flag words, and the
// queries on the game camera that answer nothing while the updater is not
// active.
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/camera_updater.h"

namespace cu = camera_updater;

using namespace ppc_ops;

// CameraUpdater::SetOverrideBit (0x820A8050): r3 updater, r4 n. Bit n of
// the override word is set; slw gives 0 for n of 32 to 63, so those set
// nothing.
PPC_FUNC_IMPL(__imp__sub_820A8050) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + cu::kOverrideBits);  // lwz r11,4(r3)
    ctx.r10 = 1;                                              // li r10,1
    ctx.r9 = Rlwinm(ctx.r4, 0, 26, 31);                       // clrlwi r9,r4,26
    ctx.r10 = Slw(ctx.r10, ctx.r9);                           // slw r10,r10,r9
    ctx.r11 = ctx.r11 | ctx.r10;                              // or r11,r11,r10
    PPC_STORE_U32(U32(ctx.r3) + cu::kOverrideBits, U32(ctx.r11));  // stw r11,4(r3)
}

// CameraUpdater::TestOverride (0x820A8068): r3 = 1 when bit n of the
// override word is set (n = low six bits of r4; 32 to 63 answer 0).
PPC_FUNC_IMPL(__imp__sub_820A8068) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + cu::kOverrideBits);  // lwz r11,4(r3)
    ctx.r10 = 1;                                              // li r10,1
    ctx.r9 = Rlwinm(ctx.r4, 0, 26, 31);                       // clrlwi r9,r4,26
    ctx.r10 = Slw(ctx.r10, ctx.r9);                           // slw r10,r10,r9
    ctx.r11 = ctx.r11 & ctx.r10;                              // and r11,r11,r10
    ctx.r3 = Cntlzw(ctx.r11);                                 // cntlzw r11,r11
    ctx.r3 = Rlwinm(ctx.r3, 27, 31, 31);                      // rlwinm r11,r11,27,31,31
    ctx.r3 = ctx.r3 ^ 1;                                      // xori r3,r11,1
}

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// lwz r11,k(src); stw r11,k(dst) for k = 0, 4, ... (count words): the copies
// of the vec4 overrides and the three words of the camera's +720.
void CopyWords(PPCContext& ctx, uint8_t* base, uint32_t dst, uint32_t src, uint32_t count) {
    for (uint32_t k = 0; k < 4 * count; k += 4) {
        ctx.r11 = PPC_LOAD_U32(src + k);
        PPC_STORE_U32(dst + k, Low32(ctx.r11));
    }
}

// lwz r11,4(r3); ori r11,r11,bit; stw r11,4(r3).
void SetBit(PPCContext& ctx, uint8_t* base, uint32_t bit) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + cu::kOverrideBits);
    ctx.r11 = ctx.r11 | bit;
    PPC_STORE_U32(Low32(ctx.r3) + cu::kOverrideBits, Low32(ctx.r11));
}

// lwz r11,at(r3); cntlzw r11,r11; rlwinm r11,r11,27,31,31; xori r3,r11,1:
// 1 when the word at r3 + at is not zero.
void NonZeroWord(PPCContext& ctx, uint8_t* base, uint32_t at) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + at);
    ctx.r11 = Cntlzw(ctx.r11);
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);
    ctx.r3 = ctx.r11 ^ 1;
}

// The frame getters: r3 out, r4 the sub-object the matrix is read through.
// The four w words of out take the one word, then memcpy(out, r4 + from, 64)
// as a tail call (it returns out in r3).
void FrameFrom(PPCContext& ctx, uint8_t* base, uint32_t from) {
    ctx.r11 = Lis(cu::words::kOne);                                  // lis r11,-32256
    ctx.r10 = PPC_LOAD_U32(Join(ctx.r11, Low(cu::words::kOne)));     // lwz r10,2608(r11)
    for (uint32_t row = 0; row < 4; ++row)
        PPC_STORE_U32(Low32(ctx.r3) + 16 * row + 12, Low32(ctx.r10));  // stw r10,12+16*row(r3)
    ctx.r5 = cu::kMatrixSize;                                        // li r5,64
    ctx.r4 = Low32(ctx.r4) + from;                                   // addi r4,r4,from
    sub_825A7410(ctx, base);                                         // b memcpy
}

// The camera queries while the updater is active: lwz r11,340(r3);
// cmpwi cr6,r11,0; the caller branches on it.
bool Active(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + cu::kActive);
    return Low32(ctx.r11) != 0;
}

// lis r11,-32256; lfs f1,2612(r11): the zero word as the answer of an
// inactive updater's float queries.
void ZeroAnswer(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(cu::words::kZero);
    ctx.f1 = Lfs(base, Join(ctx.r11, Low(cu::words::kZero)));
}

}  // namespace

// CameraUpdater::SetEyeOverride (0x820A89C0): bit 0 set; +48 := the vec4 at r4.
PPC_FUNC_IMPL(__imp__sub_820A89C0) {
    SetBit(ctx, base, 1);
    CopyWords(ctx, base, Low32(ctx.r3) + cu::kEyeOverride, Low32(ctx.r4), 4);
}

// CameraUpdater::SetGoalOverride (0x820A89E0): bit 1 set; +64 := the vec4 at r4.
PPC_FUNC_IMPL(__imp__sub_820A89E0) {
    SetBit(ctx, base, 2);
    CopyWords(ctx, base, Low32(ctx.r3) + cu::kGoalOverride, Low32(ctx.r4), 4);
}

// CameraUpdater::SetScalarA (0x820A8910): bit 2 set; +80 := the float at r4.
PPC_FUNC_IMPL(__imp__sub_820A8910) {
    ctx.f0 = Lfs(base, Low32(ctx.r4));                  // lfs f0,0(r4)
    SetBit(ctx, base, 4);
    Stfs(base, Low32(ctx.r3) + cu::kScalarA, ctx.f0);   // stfs f0,80(r3)
}

// CameraUpdater::SetScalarB (0x820A8928): bit 3 set; +84 := the float at r4.
PPC_FUNC_IMPL(__imp__sub_820A8928) {
    ctx.f0 = Lfs(base, Low32(ctx.r4));                  // lfs f0,0(r4)
    SetBit(ctx, base, 8);
    Stfs(base, Low32(ctx.r3) + cu::kScalarB, ctx.f0);   // stfs f0,84(r3)
}

// CameraUpdater::GetEyeOverride (0x820A8A18): r3 out, r4 updater; out := +48.
PPC_FUNC_IMPL(__imp__sub_820A8A18) {
    CopyWords(ctx, base, Low32(ctx.r3), Low32(ctx.r4) + cu::kEyeOverride, 4);
}

// CameraUpdater::GetGoalOverride (0x820A8A30): r3 out, r4 updater; out := +64.
PPC_FUNC_IMPL(__imp__sub_820A8A30) {
    CopyWords(ctx, base, Low32(ctx.r3), Low32(ctx.r4) + cu::kGoalOverride, 4);
}

// CameraUpdater::GetScalarA / GetScalarB (0x820A8990 / 0x820A8998): lfs f1.
PPC_FUNC_IMPL(__imp__sub_820A8990) { ctx.f1 = Lfs(base, Low32(ctx.r3) + cu::kScalarA); }
PPC_FUNC_IMPL(__imp__sub_820A8998) { ctx.f1 = Lfs(base, Low32(ctx.r3) + cu::kScalarB); }

// CameraUpdater::SetMatrix1 / 2 / 3 (0x820A8A00 / 0x820A8A08 / 0x820A8A10):
// addi r3,r3,offset; b Matrix::Copy (r4 the source).
PPC_FUNC_IMPL(__imp__sub_820A8A00) {
    ctx.r3 = Low32(ctx.r3) + cu::kMatrix1;
    sub_820A0AC0(ctx, base);
}
PPC_FUNC_IMPL(__imp__sub_820A8A08) {
    ctx.r3 = Low32(ctx.r3) + cu::kMatrix2;
    sub_820A0AC0(ctx, base);
}
PPC_FUNC_IMPL(__imp__sub_820A8A10) {
    ctx.r3 = Low32(ctx.r3) + cu::kMatrix3;
    sub_820A0AC0(ctx, base);
}

// CameraUpdater::Frame1 / Frame2 (0x820A8A48 / 0x820A8A98), r4 = updater + 8,
// and Frame3 (0x820A8AE8), r4 = updater + 12.
PPC_FUNC_IMPL(__imp__sub_820A8A48) { FrameFrom(ctx, base, cu::kFrame1FromSecond); }
PPC_FUNC_IMPL(__imp__sub_820A8A98) { FrameFrom(ctx, base, cu::kFrame2FromSecond); }
PPC_FUNC_IMPL(__imp__sub_820A8AE8) { FrameFrom(ctx, base, cu::kFrame3FromThird); }

// CameraUpdater::GetFloat216 / 220 / 292 / 296: lfs f1,offset(r3).
PPC_FUNC_IMPL(__imp__sub_820A89A0) { ctx.f1 = Lfs(base, Low32(ctx.r3) + cu::kFloat216); }
PPC_FUNC_IMPL(__imp__sub_820A89A8) { ctx.f1 = Lfs(base, Low32(ctx.r3) + cu::kFloat220); }
PPC_FUNC_IMPL(__imp__sub_820A89B0) { ctx.f1 = Lfs(base, Low32(ctx.r3) + cu::kFloat292); }
PPC_FUNC_IMPL(__imp__sub_820A89B8) { ctx.f1 = Lfs(base, Low32(ctx.r3) + cu::kFloat296); }

// CameraUpdater::SetFloat228 / 304 / 308: stfs f1,offset(r3) (rounded to
// single by the store).
PPC_FUNC_IMPL(__imp__sub_820A8940) { Stfs(base, Low32(ctx.r3) + cu::kFloat228, ctx.f1); }
PPC_FUNC_IMPL(__imp__sub_820A8948) { Stfs(base, Low32(ctx.r3) + cu::kFloat304, ctx.f1); }
PPC_FUNC_IMPL(__imp__sub_820A8950) { Stfs(base, Low32(ctx.r3) + cu::kFloat308, ctx.f1); }

// CameraUpdater::GetCamera (0x820A8958): lwz r3,28(r3).
PPC_FUNC_IMPL(__imp__sub_820A8958) { ctx.r3 = PPC_LOAD_U32(Low32(ctx.r3) + cu::kCamera); }

// CameraUpdater::SetMode (0x820A81A8): cmplwi cr6,r4,1; bgtlr cr6; stw r4,316(r3).
PPC_FUNC_IMPL(__imp__sub_820A81A8) {
    if (Low32(ctx.r4) > 1) return;
    PPC_STORE_U32(Low32(ctx.r3) + cu::kMode, Low32(ctx.r4));
}

// CameraUpdater::SetFlag324 / SetFlag328 (0x820A8088 / 0x820A8098):
// clrlwi r11,r4,24; stw r11,offset(r3).
PPC_FUNC_IMPL(__imp__sub_820A8088) {
    ctx.r11 = Rlwinm(ctx.r4, 0, 24, 31);
    PPC_STORE_U32(Low32(ctx.r3) + cu::kFlag324, Low32(ctx.r11));
}
PPC_FUNC_IMPL(__imp__sub_820A8098) {
    ctx.r11 = Rlwinm(ctx.r4, 0, 24, 31);
    PPC_STORE_U32(Low32(ctx.r3) + cu::kFlag328, Low32(ctx.r11));
}

// CameraUpdater::IsFlag324 / IsFlag328 (0x820A8960 / 0x820A8978).
PPC_FUNC_IMPL(__imp__sub_820A8960) { NonZeroWord(ctx, base, cu::kFlag324); }
PPC_FUNC_IMPL(__imp__sub_820A8978) { NonZeroWord(ctx, base, cu::kFlag328); }

// CameraUpdater::SetFlag320 (0x820A8420): +320 := r4's low byte, +332 := r5,
// +336 := r6.
PPC_FUNC_IMPL(__imp__sub_820A8420) {
    ctx.r11 = Rlwinm(ctx.r4, 0, 24, 31);                        // clrlwi r11,r4,24
    PPC_STORE_U32(Low32(ctx.r3) + cu::kCount332, Low32(ctx.r5));  // stw r5,332(r3)
    PPC_STORE_U32(Low32(ctx.r3) + cu::kCount336, Low32(ctx.r6));  // stw r6,336(r3)
    PPC_STORE_U32(Low32(ctx.r3) + cu::kFlag320, Low32(ctx.r11));  // stw r11,320(r3)
}

// CameraUpdater::ClearActive (0x820A80F8): li r11,0; stw r11,340(r3).
PPC_FUNC_IMPL(__imp__sub_820A80F8) {
    ctx.r11 = 0;
    PPC_STORE_U32(Low32(ctx.r3) + cu::kActive, Low32(ctx.r11));
}

// CameraUpdater::IsActive (0x820A88F8).
PPC_FUNC_IMPL(__imp__sub_820A88F8) { NonZeroWord(ctx, base, cu::kActive); }

// CameraUpdater::CameraWord736 (0x820A8460): 0 while inactive; else 1 when
// the camera's word +736 is not zero.
PPC_FUNC_IMPL(__imp__sub_820A8460) {
    if (!Active(ctx, base)) {
        ctx.r3 = 0;  // li r3,0; blr
        return;
    }
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r3) + cu::kCamera);  // lwz r3,28(r3)
    NonZeroWord(ctx, base, cu::game_camera::kWord736);
}

// CameraUpdater::CameraFloat696 / CameraFloat732 (0x820A8438 / 0x820A84C0):
// the zero word while inactive; else lwz r11,28(r3); lfs f1,offset(r11).
PPC_FUNC_IMPL(__imp__sub_820A8438) {
    if (!Active(ctx, base)) {
        ZeroAnswer(ctx, base);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + cu::kCamera);
    ctx.f1 = Lfs(base, Low32(ctx.r11) + cu::game_camera::kFloat696);
}
PPC_FUNC_IMPL(__imp__sub_820A84C0) {
    if (!Active(ctx, base)) {
        ZeroAnswer(ctx, base);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r3) + cu::kCamera);
    ctx.f1 = Lfs(base, Low32(ctx.r11) + cu::game_camera::kFloat732);
}

// CameraUpdater::CameraVec720 (0x820A8490): while active the camera's three
// words +720, +724, +728 go to r4, r4 + 4, r4 + 8.
PPC_FUNC_IMPL(__imp__sub_820A8490) {
    if (!Active(ctx, base)) return;
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r3) + cu::kCamera);  // lwz r10,28(r3)
    CopyWords(ctx, base, Low32(ctx.r4), Low32(ctx.r10) + cu::game_camera::kVec720, 3);
}
