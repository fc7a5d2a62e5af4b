// Translated functions: the blink lights' four timers stepped once per drawn
// frame (each entry's period from its float c in double precision), the
// change of blink modes that restarts them, and the two lamp values: the
// single lamp's brightness over its blink period and a row lamp's within its
// window of the period, each through the title's guarded 64-bit division.
#include <cstdint>

#include "blink_phase.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/blink_lights.h"
#include "title_word_loads.h"

namespace bl = blink_lights;
namespace blk = blink_block;
namespace bm = blink_modes;
namespace bk = blink_lights_k;
namespace bfn = blink_lights_fn;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The four timers: the frame timer, then the three entries'.
constexpr uint32_t kTimers = 1 + blk::kTimerCount;
static_assert(blk::kFrameTimer + 8 == blk::Timer(0));

// A row lamp's window spans five of the row's N + 5 steps.
constexpr uint32_t kWindowSpan = 5;

// SetModes' calls return inside it.
constexpr uint32_t kSetModesAfterCopy = bfn::kSetModes + 0x30;
constexpr uint32_t kSetModesAfterWords = bfn::kSetModes + 0x44;
static_assert(kSetModesAfterWords < bfn::kDrawSingle[0]);
static_assert(bfn::kCopyModes == 0x820DCB70u && bfn::kSetEntryWords144 == 0x820D17D8u);

// The red-zone doublewords below r1 that the leaf routines convert through.
constexpr int32_t kConvertLow = -16, kConvertHigh = -8;

// lis r11,word@ha; lfd fD,word@l(r11): a double of the title's data.
double LoadD(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r11 = Lis(word);
    return Lfd(base, Join(ctx.r11, Low(word)));
}

// std rS,ea; lfd fD,ea; fcfid fD,fD: a 64-bit integer as a double.
double IntegerToDouble(uint8_t* base, uint32_t ea, uint64_t reg) {
    PPC_STORE_U64(ea, reg);
    return Fcfid(Lfd(base, ea));
}

// The lamp scale into f12: SCALE2 in the race scene (scene mode 1) while the
// race data's word +32 is 2, else SCALE; the race data is read only then.
void LoadScale(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = LoadWord(ctx, base, bk::kSceneGlobal);                                // lis r11; lwz r11,scene@l(r11)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + blink_scene::kMode);                    // lwz r10,4(r11)
    if (S32(ctx.r10) == static_cast<int32_t>(blink_scene::kRaceMode)) {             // cmpwi cr6,r10,1; bne cr6
        ctx.r11 = LoadWord(ctx, base, bk::kRaceData);                               // lis r11; lwz r11,race@l(r11)
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + blink_race_data::kWord32);          // lwz r10,32(r11)
        if (S32(ctx.r10) == static_cast<int32_t>(blink_race_data::kSecondScale)) {  // cmpwi cr6,r10,2; bne cr6
            ctx.f12 = LoadK(ctx, base, bk::kScale2);                                // lfs f12,SCALE2@l(r11)
            return;
        }
    }
    ctx.f12 = LoadK(ctx, base, bk::kScale);  // lfs f12,SCALE@l(r11)
}

// The value's last steps: above ONE the scale, below F0 the F0, otherwise
// v times the scale. f1 = the result.
void ClampAndScale(PPCContext& ctx, double v, double one, double f0) {
    if (v > one) {         // fcmpu cr6,f0,f10; bgt cr6
        ctx.f1 = ctx.f12;  // fmr f1,f12
    } else if (v < f0) {   // fcmpu cr6,f0,f11; blt cr6
        ctx.f1 = f0;       // fmr f1,f11
    } else {
        ctx.f1 = Fmuls(v, ctx.f12);  // fmuls f1,f0,f12
    }
}

}  // namespace

// sub_820DC958 BlinkLights::StepTimers(r3 blink block): the frame timer and
// the three entry timers +1; an entry in mode 2 or above whose period
// (c x D1 + D2) x D3, fused and in double, is not above its new timer starts
// that timer again.
PPC_FUNC_IMPL(__imp__sub_820DC958) {
    EnterScalar(ctx);
    for (uint32_t t = 0; t < kTimers; ++t) {
        const uint32_t at = Low32(Low32(ctx.r3) + blk::kFrameTimer + 8 * t);
        ctx.r11 = PPC_LOAD_U64(at);  // ld r11,8+8t(r3)
        ctx.r11 = ctx.r11 + 1;       // addi r11,r11,1
        PPC_STORE_U64(at, ctx.r11);  // std r11,8+8t(r3)
    }
    ctx.r9 = PPC_LOAD_U32(Low32(ctx.r3) + blk::kModes);  // lwz r9,0(r3)
    for (uint32_t e = 0; e < bm::kEntryCount; ++e) {
        const uint32_t entry = Low32(Low32(ctx.r9) + bm::Entry(e));
        ctx.r11 = PPC_LOAD_U32(entry + bm::kMode);       // lwz r11,4+16e(r9)
        if (S32(ctx.r11) < bm::kRowFirst) continue;      // cmpwi cr6,r11,2; blt cr6
        ctx.f0 = Lfs(base, entry + bm::kC);              // lfs f0,16+16e(r9)
        ctx.f13 = LoadD(ctx, base, bk::kPeriodScaleD);   // lis r11; lfd f13,D1@l(r11)
        ctx.f12 = LoadD(ctx, base, bk::kPeriodOffsetD);  // lfd f12,D2@l(r11)
        ctx.f0 = Fmadd(ctx.f0, ctx.f13, ctx.f12);        // fmadd f0,f0,f13,f12
        ctx.f13 = LoadD(ctx, base, bk::kPeriodFactorD);  // lfd f13,D3@l(r11)
        ctx.f0 = Fmul(ctx.f0, ctx.f13);                  // fmul f0,f0,f13
        const uint32_t timer = Low32(Low32(ctx.r3) + blk::Timer(e));
        ctx.r11 = PPC_LOAD_U64(timer);                                          // ld r11,16+8e(r3)
        ctx.f13 = IntegerToDouble(base, Low32(ctx.r1 + kConvertLow), ctx.r11);  // std r11,-16(r1); lfd f13; fcfid
        Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                        // fcmpu cr6,f0,f13
        if (ctx.cr6.gt) continue;                                               // bgt cr6
        ctx.r11 = 0;                                                            // li r11,0
        PPC_STORE_U64(timer, ctx.r11);                                          // std r11,16+8e(r3)
    }
}

// sub_820DCBC0 BlinkLights::SetModes(r3 record, r4 52-byte block): the four
// timers 0, the block copied to the record and its pool-A object, and the
// entry word sent to every part of the bound model.
PPC_FUNC_IMPL(__imp__sub_820DCBC0) {
    constexpr uint32_t kFrame = 112;
    constexpr unsigned kSaved = 2;
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    ctx.r11 = 0;              // li r11,0
    for (uint32_t t = 0; t < kTimers; ++t)
        PPC_STORE_U64(Low32(Low32(ctx.r31) + bl::kFrameTimer + 8 * t), ctx.r11);  // std r11,104+8t(r31)
    ctx.r4 = Low32(ctx.r30);                                                      // mr r4,r30
    ctx.r3 = Low32(ctx.r31);                                                      // mr r3,r31
    Call(ctx, base, &sub_820DCB70, kSetModesAfterCopy);                           // BlinkLights::CopyModes
    ctx.r5 = static_cast<uint64_t>(-1);                                           // li r5,-1
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + bl::kModes + bm::kEntryWord);          // lwz r4,32(r31)
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + bl::kBoundModel);                      // lwz r3,13152(r31)
    Call(ctx, base, &sub_820D17D8, kSetModesAfterWords);                          // ModelDraw::SetEntryWords144
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_820DC4B0 BlinkGroup::SingleValue(r3 timer, f1 a, f2 b, f3 c) -> f1: the
// phase p of the timer in n = c x K1 + K2 frames (fused, single); below a the
// scale; with b = F0 the F0; otherwise the larger of the falling and rising
// edges of width b (1 - a), clamped and scaled.
PPC_FUNC_IMPL(__imp__sub_820DC4B0) {
    EnterScalar(ctx);
    ctx.f0 = LoadK(ctx, base, bk::kPeriodScale);                                   // lis r11; lfs f0,K1@l(r11)
    ctx.f13 = LoadK(ctx, base, bk::kPeriodOffset);                                 // lis r11; lfs f13,K2@l(r11)
    ctx.f0 = Fmadds(ctx.f3, ctx.f0, ctx.f13);                                      // fmadds f0,f3,f0,f13
    ctx.r11 = blink_phase::PeriodWord(base, Low32(ctx.r1 + kConvertLow), ctx.f0);  // fctiwz; stfd; lwz; extsw
    ctx.f0 = blink_phase::Phase(ctx, base, Low32(ctx.r1 + kConvertLow), ctx.r3, ctx.r11);
    LoadScale(ctx, base);
    if (ctx.f0 < ctx.f1) {  // fcmpu cr6,f0,f1; blt cr6
        ctx.f1 = ctx.f12;   // fmr f1,f12
        return;
    }
    ctx.f11 = LoadK(ctx, base, bk::kZero);  // lis r11; lfs f11,F0@l(r11)
    if (ctx.f2 == ctx.f11) {                // fcmpu cr6,f2,f11; beq cr6
        ctx.f1 = ctx.f11;                   // fmr f1,f11
        return;
    }
    ctx.f10 = LoadK(ctx, base, bk::kOne);        // lis r11; lfs f10,ONE@l(r11)
    ctx.f9 = Fsubs(ctx.f10, ctx.f1);             // fsubs f9,f10,f1
    ctx.f9 = Fmuls(ctx.f2, ctx.f9);              // fmuls f9,f2,f9
    ctx.f9 = Fdivs(ctx.f10, ctx.f9);             // fdivs f9,f10,f9: s
    ctx.f8 = Fsubs(ctx.f0, ctx.f1);              // fsubs f8,f0,f1
    ctx.f8 = Fnmsubs(ctx.f8, ctx.f9, ctx.f10);   // fnmsubs f8,f8,f9,f10: fall
    ctx.f7 = Fsubs(ctx.f10, ctx.f0);             // fsubs f7,f10,f0
    ctx.f7 = Fnmsubs(ctx.f7, ctx.f9, ctx.f10);   // fnmsubs f7,f7,f9,f10: rise
    ctx.f0 = ctx.f7 > ctx.f8 ? ctx.f7 : ctx.f8;  // fcmpu cr6,f7,f8; bgt cr6; fmr f0,f8 / fmr f0,f7
    ClampAndScale(ctx, ctx.f0, ctx.f10, ctx.f11);
}

// sub_820DC5C8 BlinkGroup::RowValue(r3 timer, r7 row length N, r8 lamp i, f3
// c) -> f1: the phase p of the timer in n = c x D1 + D2 frames (fused,
// double); lamp i lights within [i, i + 5] / (N + 5) of the period, rising
// by RISE up to KNEE of its window and falling by FALL after, clamped and
// scaled; outside its window F0.
PPC_FUNC_IMPL(__imp__sub_820DC5C8) {
    EnterScalar(ctx);
    ctx.f13 = LoadD(ctx, base, bk::kPeriodScaleD);                                 // lis r11; lfd f13,D1@l(r11)
    ctx.f12 = LoadD(ctx, base, bk::kPeriodOffsetD);                                // lfd f12,D2@l(r11)
    ctx.f0 = Fmadd(ctx.f3, ctx.f13, ctx.f12);                                      // fmadd f0,f3,f13,f12
    ctx.r11 = blink_phase::PeriodWord(base, Low32(ctx.r1 + kConvertLow), ctx.f0);  // fctiwz; stfd; lwz; extsw
    ctx.f0 = blink_phase::Phase(ctx, base, Low32(ctx.r1 + kConvertLow), ctx.r3, ctx.r11);
    ctx.r9 = Low32(Low32(ctx.r7) + kWindowSpan);                                // addi r9,r7,5
    ctx.r10 = Low32(Low32(ctx.r8) + kWindowSpan);                               // addi r10,r8,5
    ctx.f13 = WordToSingleThrough(base, Low32(ctx.r1 + kConvertLow), ctx.r8);   // extsw; std; lfd; fcfid; frsp f13
    ctx.f11 = WordToSingleThrough(base, Low32(ctx.r1 + kConvertHigh), ctx.r9);  // extsw; std; lfd; fcfid; frsp f11
    ctx.f10 = WordToSingleThrough(base, Low32(ctx.r1 + kConvertLow), ctx.r10);  // extsw; std; lfd; fcfid; frsp f10
    ctx.f13 = Fdivs(ctx.f13, ctx.f11);                                          // fdivs f13,f13,f11: w
    ctx.f10 = Fdivs(ctx.f10, ctx.f11);                                          // fdivs f10,f10,f11: x
    ctx.f11 = Fsubs(ctx.f10, ctx.f13);                                          // fsubs f11,f10,f13: d
    LoadScale(ctx, base);
    const double f0 = LoadK(ctx, base, bk::kZero);  // lis r11; lfs f9,F0@l(r11)
    ctx.f9 = f0;
    if (ctx.f0 < ctx.f13 || ctx.f0 > ctx.f10) {  // fcmpu cr6,f0,f13; blt cr6; fcmpu cr6,f0,f10; bgt cr6
        ctx.f1 = ctx.f9;                         // fmr f1,f9
        return;
    }
    ctx.f0 = Fsubs(ctx.f0, ctx.f13);           // fsubs f0,f0,f13
    ctx.f0 = Fdivs(ctx.f0, ctx.f11);           // fdivs f0,f0,f11: u
    ctx.f13 = LoadK(ctx, base, bk::kKnee);     // lis r11; lfs f13,KNEE@l(r11)
    ctx.f8 = LoadK(ctx, base, bk::kOne);       // lis r11; lfs f8,ONE@l(r11)
    if (ctx.f0 < ctx.f13) {                    // fcmpu cr6,f0,f13; bge cr6
        ctx.f7 = LoadK(ctx, base, bk::kRise);  // lis r11; lfs f7,RISE@l(r11)
        ctx.f0 = Fmuls(ctx.f0, ctx.f7);        // fmuls f0,f0,f7
    } else {
        ctx.f7 = LoadK(ctx, base, bk::kFall);      // lis r11; lfs f7,FALL@l(r11)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);           // fsubs f0,f0,f13
        ctx.f0 = Fnmsubs(ctx.f0, ctx.f7, ctx.f8);  // fnmsubs f0,f0,f7,f8
    }
    ClampAndScale(ctx, ctx.f0, ctx.f8, ctx.f9);
}
