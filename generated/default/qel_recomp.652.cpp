// Translated functions: race times, time records and running averages. A
// race time is one packed word: bit 31 the sign, bits 16 to 30 the minutes,
// 10 to 15 the seconds, 0 to 9 the milliseconds. RaceTime::FromMs
// (sub_82101700) packs signed milliseconds; RaceTime::Add (sub_820FF458),
// RaceTime::Less (sub_820FF708) and RaceTime::Greater (sub_820FF680) work on
// the milliseconds of times passed by address, their fields read as stored;
// RaceTime::Clamp (sub_820FF790) keeps a time within the title's limits. An
// Entry76 holds fifteen times, a count (+60), an adjustment time (+64) and
// two words: Entry76::Clear (sub_820FF558), Entry76::Preset (sub_820FF5A0),
// Entry76::Total (sub_820FF4D0) and Entry76::AdjustedTotal (sub_820FF628).
// Average::Add (sub_82101698) folds a weighted value into a running mean in
// single precision. RaceTime::FromTicks is with the AI drivers
// (qel_recomp.564.cpp).
//
// Frames: FromMs, Less, Greater, Clear and Average::Add are leaves (the
// average converts its integers through the doubleword below r1); Add,
// Clamp, Preset, Total and AdjustedTotal open frames with their back chain,
// the saved LR at the caller's r1 - 8 and their temporaries at +80. Only
// Average::Add runs float code: it clears the flush bits on entry.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"

using namespace ppc_ops;

namespace {

namespace entry76 = race_data::entry76;
namespace average = race_data::average;

// The divisions of an unsigned word by 60,000 and by 1,000 as multiplications
// by reciprocals: the high word of n * m shifted right by 15 and by 9 is the
// quotient for every word n, since each reciprocal's excess over the exact
// 2^47 / 60,000 and 2^41 / 1,000, times n < 2^32, adds less than one (about
// 0.14 and 0.875) to n's remainder.
constexpr uint64_t kPerMinute = 0x8BCF64E6u;
constexpr uint64_t kPerSecond = 0x83126E98u;
constexpr int32_t kMsPerSecond = 1000;

// The time limits on the constant page (lis r11,-32256: kConstantsHigh).
constexpr int32_t kLowestTime = static_cast<int32_t>(race_data::kLowestTime - 0x82000000u);    // 26916
constexpr int32_t kHighestTime = static_cast<int32_t>(race_data::kHighestTime - 0x82000000u);  // 26920

// Entry76::Preset's words: 10:00.000 fifteen times, -9:59.999, 99 and 99.
constexpr uint64_t kPresetTime = 0x000A0000u;
constexpr uint32_t kPresetAdjustment = 0x8009EFE7u;
constexpr uint64_t kPresetWord = 99;

// The frames: Add and Clamp keep LR (Clamp its time at +80), Preset r31
// too; Total keeps r29 to r31, its sum at +80 and a clamped time at +84;
// AdjustedTotal keeps r30 and r31 and the total at +80.
constexpr uint32_t kAddFrame = 96;
constexpr uint32_t kClampFrame = 96;
constexpr uint32_t kPresetFrame = 96;
constexpr uint32_t kTotalFrame = 128;
constexpr uint32_t kAdjustedTotalFrame = 112;
constexpr int32_t kSlot = 80;
constexpr int32_t kClampedSlot = 84;

// The doubleword below r1 that Average::Add converts its integers through
// (extsw; std rT,-16(r1); lfd fT,-16(r1); fcfid; frsp).
constexpr int32_t kConvertSlot = -16;

// ms := the milliseconds of the time at `at`, each field read as stored and
// the sum negated when the sign bit is set (r11 to r9 scratch):
//   lwz r11,0(at); rlwinm r10,r11,16,17,31; mulli r10,r10,60
//   rlwinm r9,r11,22,26,31; add r10,r10,r9; mulli r10,r10,1000
//   clrlwi r9,r11,22; add ms,r10,r9; cmpwi cr6,r11,0; bge cr6,1f; neg ms,ms
// The largest time, 32,767 minutes 63 seconds 1,023 ms, is below 2^31 ms.
void Milliseconds(PPCContext& ctx, uint8_t* base, uint64_t at, uint64_t& ms) {
    ctx.r11 = PPC_LOAD_U32(at);
    ctx.r10 = Rlwinm(ctx.r11, 16, 17, 31);  // the minutes
    ctx.r10 = Mulli(ctx.r10, 60);
    ctx.r9 = Rlwinm(ctx.r11, 22, 26, 31);   // the seconds
    ctx.r10 = ctx.r10 + ctx.r9;
    ctx.r10 = Mulli(ctx.r10, kMsPerSecond);
    ctx.r9 = Rlwinm(ctx.r11, 0, 22, 31);    // the milliseconds
    ms = ctx.r10 + ctx.r9;
    if (S32(ctx.r11) < 0) ms = 0 - ms;      // neg
}

}  // namespace

// sub_82101700 RaceTime::FromMs(r3 milliseconds) -> r3: the sign of the
// milliseconds in bit 31, then of their magnitude a the minutes a / 60,000
// (their low 15 bits) at 16; of what the minutes field leaves, the seconds
// (their low 6 bits) at 10 and the milliseconds below a whole second at 0.
PPC_FUNC_IMPL(__imp__sub_82101700) {
    uint8_t carry = 0;
    ctx.r11 = Srawi(ctx.r3, 31, carry);           // srawi r11,r3,31
    ctx.r10 = ctx.r3 ^ ctx.r11;                   // xor r10,r3,r11
    // qel-fix: the magnitude and everything after it are unsigned words, so
    // that -2^31 (a time from the save data's rank tables is hostile input)
    // gives 2^31 and its fields wrap as the guest's; a signed negation
    // would overflow on the host.
    ctx.r10 = ctx.r10 - ctx.r11;                  // subf r10,r11,r10: |ms|
    ctx.r9 = SignWord(kPerMinute);                // lis r9,-29745; ori r9,r9,25830
    ctx.r9 = Mulhwu(ctx.r10, ctx.r9);             // mulhwu r9,r10,r9
    ctx.r9 = Rlwinm(ctx.r9, 17, 17, 31);          // the minutes: srwi 15, then 15 bits
    ctx.r8 = Mulli(ctx.r9, 60);                   // mulli r8,r9,60
    ctx.r8 = Mulli(ctx.r8, kMsPerSecond);         // mulli r8,r8,1000: the field's milliseconds
    ctx.r10 = ctx.r10 - ctx.r8;                   // subf r10,r8,r10: the rest
    ctx.r7 = SignWord(kPerSecond);                // lis r7,-31982; ori r7,r7,28312
    ctx.r7 = Mulhwu(ctx.r10, ctx.r7);             // mulhwu r7,r10,r7
    ctx.r7 = Rlwinm(ctx.r7, 23, 9, 31);           // srwi r7,r7,9: the seconds
    ctx.r6 = Mulli(ctx.r7, kMsPerSecond);         // mulli r6,r7,1000
    ctx.r6 = ctx.r10 - ctx.r6;                    // subf r6,r6,r10
    ctx.r6 = Rlwinm(ctx.r6, 0, 22, 31);           // clrlwi r6,r6,22: the milliseconds
    ctx.r3 = Rlwinm(ctx.r3, 0, 0, 0);             // rlwinm r3,r3,0,0,0: the sign
    ctx.r3 = Rlwimi(ctx.r3, ctx.r9, 16, 1, 15);   // rlwimi r3,r9,16,1,15
    ctx.r3 = Rlwimi(ctx.r3, ctx.r7, 10, 16, 21);  // rlwimi r3,r7,10,16,21
    ctx.r3 = ctx.r3 | ctx.r6;                     // or r3,r3,r6
}

// sub_820FF458 RaceTime::Add(r3 time a, r4 time b) -> r3: RaceTime::FromMs
// of the two times' milliseconds summed in 32 bits.
PPC_FUNC_IMPL(__imp__sub_820FF458) {
    guest_frames::Open(ctx, base, kAddFrame, 0);
    Milliseconds(ctx, base, ctx.r3, ctx.r8);
    Milliseconds(ctx, base, ctx.r4, ctx.r7);
    // qel-fix: two times' milliseconds can sum past 2^31 - 1 (hostile times
    // from the save data); the sum is an unsigned register sum and wraps in
    // 32 bits as the guest's add does, where a signed host sum would be
    // undefined.
    ctx.r3 = ctx.r8 + ctx.r7;  // add r3,r8,r7
    ctx.lr = 0x820FF4B4;
    sub_82101700(ctx, base);   // RaceTime::FromMs
    guest_frames::Close(ctx, base, kAddFrame, 0);
}

// sub_820FF708 RaceTime::Less(r3 time a, r4 time b) -> r3: 1 when a's
// milliseconds are below b's (a signed comparison), else 0.
PPC_FUNC_IMPL(__imp__sub_820FF708) {
    Milliseconds(ctx, base, ctx.r3, ctx.r8);
    Milliseconds(ctx, base, ctx.r4, ctx.r7);
    ctx.r3 = 0;                             // li r3,0
    if (S32(ctx.r8) >= S32(ctx.r7)) return;  // cmpw cr6,r8,r7; bgelr cr6
    ctx.r3 = 1;                             // li r3,1
}

// sub_820FF680 RaceTime::Greater(r3 time a, r4 time b) -> r3: 1 when a's
// milliseconds are above b's, else 0.
PPC_FUNC_IMPL(__imp__sub_820FF680) {
    Milliseconds(ctx, base, ctx.r3, ctx.r8);
    Milliseconds(ctx, base, ctx.r4, ctx.r7);
    ctx.r3 = 0;                             // li r3,0
    if (S32(ctx.r8) <= S32(ctx.r7)) return;  // cmpw cr6,r8,r7; blelr cr6
    ctx.r3 = 1;                             // li r3,1
}

// sub_820FF790 RaceTime::Clamp(r3 time) -> r3: the lower limit's word when
// the time is below it, else the upper limit's word when the time is above
// it, else the time. The limits are returned as the title image holds them.
PPC_FUNC_IMPL(__imp__sub_820FF790) {
    guest_frames::Open(ctx, base, kClampFrame, 0);
    PPC_STORE_U32(ctx.r1 + kSlot, ctx.r3);       // stw r3,80(r1)
    ctx.r11 = kConstantsHigh;                     // lis r11,-32256
    ctx.r4 = ctx.r11 + kLowestTime;               // addi r4,r11,26916
    ctx.r3 = ctx.r1 + kSlot;                      // addi r3,r1,80
    ctx.lr = 0x820FF7B0;
    sub_820FF708(ctx, base);                      // RaceTime::Less
    if (U32(ctx.r3) != 0) {                       // cmpwi cr6,r3,0; beq cr6
        ctx.r11 = kConstantsHigh;
        ctx.r3 = PPC_LOAD_U32(ctx.r11 + kLowestTime);   // lwz r3,26916(r11)
    } else {
        ctx.r11 = kConstantsHigh;
        ctx.r4 = ctx.r11 + kHighestTime;          // addi r4,r11,26920
        ctx.r3 = ctx.r1 + kSlot;
        ctx.lr = 0x820FF7D4;
        sub_820FF680(ctx, base);                  // RaceTime::Greater
        ctx.r11 = kConstantsHigh;
        if (U32(ctx.r3) != 0)
            ctx.r3 = PPC_LOAD_U32(ctx.r11 + kHighestTime);  // lwz r3,26920(r11)
        else
            ctx.r3 = PPC_LOAD_U32(ctx.r1 + kSlot);          // lwz r3,80(r1)
    }
    guest_frames::Close(ctx, base, kClampFrame, 0);
}

// sub_820FF558 Entry76::Clear(r3 record): the fifteen times and the count,
// then the count, the adjustment and the words +68 and +72, zeroed; r3 kept.
PPC_FUNC_IMPL(__imp__sub_820FF558) {
    ctx.r11 = 0;                                   // li r11,0
    ctx.r10 = ctx.r3;                              // mr r10,r3
    ctx.ctr = 16;                                  // li r9,16; mtctr r9
    do {
        PPC_STORE_U32(ctx.r10 + 0, ctx.r11);       // stw r11,0(r10)
        ctx.r10 = U32(ctx.r10 + 4);                // addi r10,r10,4
        ctx.ctr = U32(ctx.ctr - 1);
    } while (U32(ctx.ctr) != 0);                   // bdnz
    PPC_STORE_U32(ctx.r3 + entry76::kCount, ctx.r11);       // stw r11,60(r3)
    PPC_STORE_U32(ctx.r3 + entry76::kAdjustment, ctx.r11);  // stw r11,64(r3)
    PPC_STORE_U32(ctx.r3 + entry76::kWord68, ctx.r11);      // stw r11,68(r3)
    PPC_STORE_U32(ctx.r3 + entry76::kWord72, ctx.r11);      // stw r11,72(r3)
}

// sub_820FF5A0 Entry76::Preset(r3 record): Entry76::Clear, then 10:00.000
// appended fifteen times (each at the count's index, the count raised after
// it), the adjustment -9:59.999 and 99 in the words +68 and +72.
PPC_FUNC_IMPL(__imp__sub_820FF5A0) {
    guest_frames::Open(ctx, base, kPresetFrame, 1);
    ctx.r31 = ctx.r3;                              // mr r31,r3
    ctx.lr = 0x820FF5B8;
    sub_820FF558(ctx, base);                       // Entry76::Clear
    ctx.r9 = kPresetTime;                          // lis r9,10
    ctx.ctr = entry76::kTimeCount;                 // li r11,15; mtctr r11
    do {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + entry76::kCount);  // lwz r11,60(r31)
        ctx.r10 = Rlwinm(ctx.r11, 2, 0, 29);                // slwi r10,r11,2
        PPC_STORE_U32(ctx.r10 + ctx.r31, ctx.r9);           // stwx r9,r10,r31
        ctx.r11 = U32(ctx.r11 + 1);                         // addi r11,r11,1
        PPC_STORE_U32(ctx.r31 + entry76::kCount, ctx.r11);  // stw r11,60(r31)
        ctx.ctr = U32(ctx.ctr - 1);
    } while (U32(ctx.ctr) != 0);                   // bdnz
    ctx.r11 = SignWord(kPresetAdjustment & 0xFFFF0000u);    // lis r11,-32759
    ctx.r11 = ctx.r11 | (kPresetAdjustment & 0xFFFFu);      // ori r11,r11,61415
    PPC_STORE_U32(ctx.r31 + entry76::kAdjustment, ctx.r11); // stw r11,64(r31)
    ctx.r11 = kPresetWord;                                  // li r11,99
    PPC_STORE_U32(ctx.r31 + entry76::kWord68, ctx.r11);     // stw r11,68(r31)
    PPC_STORE_U32(ctx.r31 + entry76::kWord72, ctx.r11);     // stw r11,72(r31)
    guest_frames::Close(ctx, base, kPresetFrame, 1);
}

// sub_820FF4D0 Entry76::Total(r3 result word, r4 record): the sum, from 0,
// of each time in use clamped (RaceTime::Clamp, then RaceTime::Add on the
// frame's sum and clamped words), and the sum clamped into the result. The
// count is read again after every time and compared unsigned.
PPC_FUNC_IMPL(__imp__sub_820FF4D0) {
    guest_frames::Open(ctx, base, kTotalFrame, 3);
    ctx.r30 = ctx.r3;                                // mr r30,r3
    ctx.r31 = ctx.r4;                                // mr r31,r4
    ctx.r11 = 0;                                     // li r11,0
    PPC_STORE_U32(ctx.r1 + kSlot, ctx.r11);          // stw r11,80(r1): the sum
    ctx.r29 = 0;                                     // li r29,0: i
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + entry76::kCount);  // lwz r11,60(r31)
    // qel-fix: the count comes from the save data, and a count above 15
    // would take the record's own words and then the next records' as
    // times (0xFFFFFFFF four billion of them); at most the fifteen times
    // are taken.
    while (U32(ctx.r29) < U32(ctx.r11) && U32(ctx.r29) < entry76::kTimeCount) {  // cmplw cr6,r29,r11; bge cr6
        ctx.r11 = Rlwinm(ctx.r29, 2, 0, 29);         // slwi r11,r29,2
        ctx.r3 = PPC_LOAD_U32(ctx.r11 + ctx.r31);    // lwzx r3,r11,r31
        ctx.lr = 0x820FF50C;
        sub_820FF790(ctx, base);                     // RaceTime::Clamp
        PPC_STORE_U32(ctx.r1 + kClampedSlot, ctx.r3);  // stw r3,84(r1)
        ctx.r4 = ctx.r1 + kClampedSlot;              // addi r4,r1,84
        ctx.r3 = ctx.r1 + kSlot;                     // addi r3,r1,80
        ctx.lr = 0x820FF51C;
        sub_820FF458(ctx, base);                     // RaceTime::Add
        PPC_STORE_U32(ctx.r1 + kSlot, ctx.r3);       // stw r3,80(r1)
        ctx.r29 = U32(ctx.r29 + 1);                  // addi r29,r29,1
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + entry76::kCount);  // lwz r11,60(r31)
    }
    ctx.r3 = PPC_LOAD_U32(ctx.r1 + kSlot);           // lwz r3,80(r1)
    ctx.lr = 0x820FF538;
    sub_820FF790(ctx, base);                         // RaceTime::Clamp
    PPC_STORE_U32(ctx.r30, ctx.r3);                  // stw r3,0(r30)
    guest_frames::Close(ctx, base, kTotalFrame, 3);
}

// sub_820FF628 Entry76::AdjustedTotal(r3 result word, r4 record): the
// record's Entry76::Total (into the frame's +80) plus its adjustment
// (RaceTime::Add), clamped into the result.
PPC_FUNC_IMPL(__imp__sub_820FF628) {
    guest_frames::Open(ctx, base, kAdjustedTotalFrame, 2);
    ctx.r30 = ctx.r3;                                // mr r30,r3
    ctx.r31 = ctx.r4;                                // mr r31,r4
    ctx.r3 = ctx.r1 + kSlot;                         // addi r3,r1,80
    ctx.lr = 0x820FF644;
    sub_820FF4D0(ctx, base);                         // Entry76::Total
    ctx.r4 = ctx.r31 + entry76::kAdjustment;         // addi r4,r31,64
    ctx.r3 = ctx.r1 + kSlot;                         // addi r3,r1,80
    ctx.lr = 0x820FF650;
    sub_820FF458(ctx, base);                         // RaceTime::Add
    ctx.lr = 0x820FF654;
    sub_820FF790(ctx, base);                         // RaceTime::Clamp
    PPC_STORE_U32(ctx.r30, ctx.r3);                  // stw r3,0(r30)
    guest_frames::Close(ctx, base, kAdjustedTotalFrame, 2);
}

// sub_82101698 Average::Add(r3 average, f1 value, r5 weight): n = the total
// weight + the weight in 32 bits; with n 0 nothing changes. Else the total
// weight becomes n and the mean (old total x mean + weight x value) / n,
// each integer converted to single, the product rounded to single, the sum
// one fused multiply-add rounded once, the quotient single.
PPC_FUNC_IMPL(__imp__sub_82101698) {
    EnterScalar(ctx);
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + average::kWeight);                    // lwz r11,4(r3)
    ctx.r10 = U32(ctx.r11 + ctx.r5);                                      // add r10,r11,r5
    if (S32(ctx.r10) == 0) return;                                        // cmpwi cr6,r10,0; beqlr cr6
    PPC_STORE_U32(ctx.r3 + average::kWeight, ctx.r10);                    // stw r10,4(r3)
    ctx.f0 = WordToSingleThrough(base, ctx.r1 + kConvertSlot, ctx.r5);    // the weight
    ctx.f0 = Fmuls(ctx.f0, ctx.f1);                                       // fmuls f0,f0,f1
    ctx.f13 = WordToSingleThrough(base, ctx.r1 + kConvertSlot, ctx.r11);  // the old total
    ctx.f12 = Lfs(base, ctx.r3 + average::kMean);                         // lfs f12,0(r3)
    ctx.f0 = Fmadds(ctx.f13, ctx.f12, ctx.f0);                            // fmadds f0,f13,f12,f0
    ctx.f13 = WordToSingleThrough(base, ctx.r1 + kConvertSlot, ctx.r10);  // n
    ctx.f0 = Fdivs(ctx.f0, ctx.f13);                                      // fdivs f0,f0,f13
    Stfs(base, ctx.r3 + average::kMean, ctx.f0);                          // stfs f0,0(r3)
}
