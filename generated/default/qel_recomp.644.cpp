// Translated functions: the car record's reset. Car::Reset (sub_820CD7F0)
// clears the model word and the header and runs the five region resets
// (Car::ResetChoices sub_820CD618, Car::ResetSettings sub_820CD760,
// Car::ResetPartGroups sub_820CC4A0, Car::ResetSingleParts sub_820CCBF0,
// Car::ResetMarks sub_820CCC70) before it fills the three value rows;
// Car::Clear (sub_820CD5D8) resets the car of a car entry and the entry's
// two racer words. Each region reset takes the region's address, not the
// car's.
//
// The float fields take K30 and K34 through lfs/stfs, as the title's float
// stores are made; scalar mode is entered first, so that stfs gives back the
// word lfs read, a denormal or a signalling NaN included, whatever flush mode
// the caller left.
#include "qel_pch.h"

#include "car_specs/car_record.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace car = car_specs::car;
namespace part = car_specs::car_part;
namespace level = car_specs::tuning_level;

// Reset and Clear: 96 bytes, r31 saved.
constexpr uint32_t kFrame = 96;

// The choice block from its first word (car + 1648).
constexpr int32_t kChoiceFlag = car::kModelFlag - car::kChoices;          // +4
constexpr int32_t kChoiceFlagCopy = car::kModelFlagCopy - car::kChoices;  // +12
constexpr int32_t kChoiceZerosFirst = 16;                                 // +16 to +167
constexpr int32_t kChoiceZerosLast = 164;
constexpr int32_t kChoiceThree = car::kChoice1816 - car::kChoices;  // +168
constexpr int32_t kChoiceAfterThree = kChoiceThree + 4;              // +172
constexpr int32_t kChoiceLevels = car::kTuningLevels - car::kChoices;  // +176

// The settings region from the nine half-words (car + 16): the setting bytes
// S0 to S22 start at +56.
constexpr int32_t kSettingBytes = car::kSettings - car::kHalves;

// The marks region from M0 (car + 1568): the mark word at +16.
constexpr int32_t kMarkWord = car::kMarkWord - car::kMarks;

// The value rows' words.
constexpr int32_t kRowFirst = 0, kRowSecond = 4, kRowFloats = 8;

// The record's words from the first byte of a car entry.
constexpr int32_t kEntryRacerFlags = car_specs::car_entry::kRacerFlags;
constexpr int32_t kEntryWord3892 = car_specs::car_entry::kWord3892;

// f0 := K30, f13 := K34 (lis r11,-32256; lfs f0,2608(r11); lfs f13,2612(r11)),
// r10 := -1 and r9 := 0 for the part slots' words.
void LoadSlotValues(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kConstantsHigh;                // lis r11,-32256
    ctx.r10 = ~uint64_t{0};                  // li r10,-1
    ctx.r9 = 0;                              // li r9,0
    ctx.f0 = Lfs(base, ctx.r11 + kOne);      // lfs f0,2608(r11)
    ctx.f13 = Lfs(base, ctx.r11 + kZero);    // lfs f13,2612(r11)
}

// The loop that resets `count` part slots from r11 on: the ten stores of
// one slot, r11 stepped by 32, under ctr.
void ResetSlots(PPCContext& ctx, uint8_t* base, uint32_t count) {
    ctx.r8 = count;    // li r8,count
    ctx.ctr = ctx.r8;  // mtctr r8
    do {
        Stfs(base, ctx.r11 + part::kV0, ctx.f0);          // stfs f0,0(r11)
        Stfs(base, ctx.r11 + part::kV1, ctx.f0);          // stfs f0,4(r11)
        Stfs(base, ctx.r11 + part::kV2, ctx.f13);         // stfs f13,8(r11)
        Stfs(base, ctx.r11 + part::kV3, ctx.f13);         // stfs f13,12(r11)
        Stfs(base, ctx.r11 + part::kV4, ctx.f13);         // stfs f13,16(r11)
        PPC_STORE_U16(ctx.r11 + part::kPackedHalf, ctx.r9);   // sth r9,20(r11)
        PPC_STORE_U8(ctx.r11 + part::kPackedByte0, ctx.r9);   // stb r9,22(r11)
        PPC_STORE_U8(ctx.r11 + part::kPackedByte1, ctx.r9);   // stb r9,23(r11)
        PPC_STORE_U32(ctx.r11 + part::kId, ctx.r10);          // stw r10,24(r11)
        PPC_STORE_U32(ctx.r11 + part::kMirror, ctx.r9);       // stw r9,28(r11)
        ctx.r11 = ctx.r11 + part::kSize;                      // addi r11,r11,32
        ctx.ctr = ctx.ctr - 1;                                // bdnz
    } while (U32(ctx.ctr) != 0);
}

}  // namespace

// sub_820CD618 Car::ResetChoices(r3 choice block = car + 1648, r4 flag): a
// leaf; +4 = 1 when the flag's word is non-zero, +12 = 1 when +4 reads back
// as 1, +168 = 3, the five tuning levels {1, 0, 0}, every other word 0.
PPC_FUNC_IMPL(__imp__sub_820CD618) {
    ctx.r11 = 0;                                    // li r11,0
    ctx.r10 = Cntlzw(ctx.r4);                       // cntlzw r10,r4
    PPC_STORE_U32(ctx.r3 + 0, ctx.r11);             // stw r11,0(r3)
    ctx.r10 = Rlwinm(ctx.r10, 27, 5, 31);           // srwi r10,r10,5
    ctx.r10 = ctx.r10 ^ 1;                          // xori r10,r10,1
    PPC_STORE_U32(ctx.r3 + kChoiceFlag, ctx.r10);   // stw r10,4(r3)
    PPC_STORE_U32(ctx.r3 + 8, ctx.r11);             // stw r11,8(r3)
    ctx.r9 = PPC_LOAD_U32(ctx.r3 + kChoiceFlag);    // lwz r9,4(r3)
    ctx.r9 = ctx.r9 ^ 1;                            // xori r9,r9,1
    ctx.r9 = Cntlzw(ctx.r9);                        // cntlzw r9,r9
    ctx.r9 = Rlwinm(ctx.r9, 27, 5, 31);             // srwi r9,r9,5
    PPC_STORE_U32(ctx.r3 + kChoiceFlagCopy, ctx.r9);  // stw r9,12(r3)
    // stw r11,16(r3) to stw r11,164(r3), unrolled.
    for (int32_t at = kChoiceZerosFirst; at <= kChoiceZerosLast; at += 4) PPC_STORE_U32(ctx.r3 + at, ctx.r11);
    ctx.r8 = 3;                                          // li r8,3
    PPC_STORE_U32(ctx.r3 + kChoiceThree, ctx.r8);        // stw r8,168(r3)
    PPC_STORE_U32(ctx.r3 + kChoiceAfterThree, ctx.r11);  // stw r11,172(r3)
    ctx.r7 = 1;                                          // li r7,1
    for (int32_t k = 0; k < static_cast<int32_t>(car::kTuningLevelCount); ++k) {
        const int32_t at = kChoiceLevels + static_cast<int32_t>(level::kSize) * k;
        PPC_STORE_U32(ctx.r3 + at + level::kLevel, ctx.r7);   // stw r7,176+12k(r3)
        PPC_STORE_U32(ctx.r3 + at + level::kStep, ctx.r11);   // stw r11,180+12k(r3)
        PPC_STORE_U32(ctx.r3 + at + level::kValue, ctx.r11);  // stw r11,184+12k(r3)
    }
}

// sub_820CD760 Car::ResetSettings(r3 = car + 16): a leaf; the nine
// half-words 0, then the setting bytes: S0 to S3 = 2, S4 = 3, S5 = 7, S6 to
// S20 = 0, S21 = 10, S22 = 0. The floats between them are left alone.
PPC_FUNC_IMPL(__imp__sub_820CD760) {
    ctx.r11 = 0;  // li r11,0
    // sth r11,0(r3) to sth r11,16(r3).
    for (int32_t k = 0; k < static_cast<int32_t>(car::kHalfCount); ++k) PPC_STORE_U16(ctx.r3 + 2 * k, ctx.r11);
    ctx.r10 = 2;   // li r10,2
    ctx.r9 = 3;    // li r9,3
    ctx.r8 = 7;    // li r8,7
    ctx.r7 = 10;   // li r7,10
    PPC_STORE_U8(ctx.r3 + kSettingBytes + 0, ctx.r10);  // stb r10,56(r3)
    PPC_STORE_U8(ctx.r3 + kSettingBytes + 1, ctx.r10);  // stb r10,57(r3)
    PPC_STORE_U8(ctx.r3 + kSettingBytes + 2, ctx.r10);  // stb r10,58(r3)
    PPC_STORE_U8(ctx.r3 + kSettingBytes + 3, ctx.r10);  // stb r10,59(r3)
    PPC_STORE_U8(ctx.r3 + kSettingBytes + 4, ctx.r9);   // stb r9,60(r3)
    PPC_STORE_U8(ctx.r3 + kSettingBytes + 5, ctx.r8);   // stb r8,61(r3)
    // stb r11,62(r3) to stb r11,76(r3): S6 to S20.
    for (int32_t k = 6; k <= 20; ++k) PPC_STORE_U8(ctx.r3 + kSettingBytes + k, ctx.r11);
    PPC_STORE_U8(ctx.r3 + kSettingBytes + 21, ctx.r7);   // stb r7,77(r3)
    PPC_STORE_U8(ctx.r3 + kSettingBytes + 22, ctx.r11);  // stb r11,78(r3)
}

// sub_820CCBF0 Car::ResetSingleParts(r3 = car + 96): a leaf; the six single
// part slots {K30, K30, K34, K34, K34, 0, 0, 0, -1, 0} in one loop.
PPC_FUNC_IMPL(__imp__sub_820CCBF0) {
    EnterScalar(ctx);
    LoadSlotValues(ctx, base);
    ctx.r11 = ctx.r3;  // mr r11,r3
    ResetSlots(ctx, base, car::kSinglePartCount);
}

// sub_820CC4A0 Car::ResetPartGroups(r3 = car + 288): a leaf; the forty
// grouped part slots as eight loops of five, one a group, each starting
// again from r3 + 160 g.
PPC_FUNC_IMPL(__imp__sub_820CC4A0) {
    EnterScalar(ctx);
    LoadSlotValues(ctx, base);
    for (int32_t g = 0; g < static_cast<int32_t>(car::kPartGroupCount); ++g) {
        ctx.r11 = ctx.r3 + static_cast<int64_t>(car::kPartGroupSize) * g;  // addi r11,r3,160g
        ResetSlots(ctx, base, car::kPartsPerGroup);
    }
}

// sub_820CCC70 Car::ResetMarks(r3 = car + 1568): a leaf; the mark word 0,
// the mark bytes M0 to M12 {0, 0, 5, 0, 0, 1, 2, 1, 2, 2, 2, 2, 0}. The three
// bytes after M12 keep their values.
PPC_FUNC_IMPL(__imp__sub_820CCC70) {
    ctx.r11 = 0;   // li r11,0
    ctx.r10 = 5;   // li r10,5
    ctx.r9 = 1;    // li r9,1
    ctx.r8 = 2;    // li r8,2
    PPC_STORE_U32(ctx.r3 + kMarkWord, ctx.r11);  // stw r11,16(r3)
    PPC_STORE_U8(ctx.r3 + 0, ctx.r11);           // stb r11,0(r3)
    PPC_STORE_U8(ctx.r3 + 1, ctx.r11);           // stb r11,1(r3)
    PPC_STORE_U8(ctx.r3 + 12, ctx.r11);          // stb r11,12(r3)
    PPC_STORE_U8(ctx.r3 + 2, ctx.r10);           // stb r10,2(r3)
    PPC_STORE_U8(ctx.r3 + 3, ctx.r11);           // stb r11,3(r3)
    PPC_STORE_U8(ctx.r3 + 4, ctx.r11);           // stb r11,4(r3)
    PPC_STORE_U8(ctx.r3 + 5, ctx.r9);            // stb r9,5(r3)
    PPC_STORE_U8(ctx.r3 + 6, ctx.r8);            // stb r8,6(r3)
    PPC_STORE_U8(ctx.r3 + 7, ctx.r9);            // stb r9,7(r3)
    PPC_STORE_U8(ctx.r3 + 8, ctx.r8);            // stb r8,8(r3)
    PPC_STORE_U8(ctx.r3 + 9, ctx.r8);            // stb r8,9(r3)
    PPC_STORE_U8(ctx.r3 + 10, ctx.r8);           // stb r8,10(r3)
    PPC_STORE_U8(ctx.r3 + 11, ctx.r8);           // stb r8,11(r3)
}

// sub_820CD7F0 Car::Reset(r3 car): the model word 0; the choices with flag 0;
// the header (H2 = -1, the rest 0); the settings, the part groups, the single
// parts and the marks; then the three value rows {0, 0, K34, K34, K34}.
PPC_FUNC_IMPL(__imp__sub_820CD7F0) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = ctx.r3;                               // mr r31,r3
    ctx.r11 = 0;                                    // li r11,0
    PPC_STORE_U32(ctx.r31 + car::kModel, ctx.r11);  // stw r11,12(r31)
    ctx.r4 = 0;                                     // li r4,0
    ctx.r3 = ctx.r31 + car::kChoices;               // addi r3,r31,1648
    ctx.lr = 0x820CD81C;
    sub_820CD618(ctx, base);  // Car::ResetChoices

    ctx.r11 = 0;            // li r11,0
    ctx.r10 = ~uint64_t{0};  // li r10,-1
    PPC_STORE_U16(ctx.r31 + car::kH1, ctx.r11);  // sth r11,2(r31)
    PPC_STORE_U16(ctx.r31 + car::kH0, ctx.r11);  // sth r11,0(r31)
    PPC_STORE_U16(ctx.r31 + car::kH3, ctx.r11);  // sth r11,6(r31)
    PPC_STORE_U16(ctx.r31 + car::kH4, ctx.r11);  // sth r11,8(r31)
    PPC_STORE_U8(ctx.r31 + car::kH5, ctx.r11);   // stb r11,10(r31)
    PPC_STORE_U16(ctx.r31 + car::kH2, ctx.r10);  // sth r10,4(r31)
    PPC_STORE_U8(ctx.r31 + car::kH6, ctx.r11);   // stb r11,11(r31)

    ctx.r3 = ctx.r31 + car::kHalves;  // addi r3,r31,16
    ctx.lr = 0x820CD848;
    sub_820CD760(ctx, base);  // Car::ResetSettings
    ctx.r3 = ctx.r31 + car::kPartGroups;  // addi r3,r31,288
    ctx.lr = 0x820CD850;
    sub_820CC4A0(ctx, base);  // Car::ResetPartGroups
    ctx.r3 = ctx.r31 + car::kSingleParts;  // addi r3,r31,96
    ctx.lr = 0x820CD858;
    sub_820CCBF0(ctx, base);  // Car::ResetSingleParts
    ctx.r3 = ctx.r31 + car::kMarks;  // addi r3,r31,1568
    ctx.lr = 0x820CD860;
    sub_820CCC70(ctx, base);  // Car::ResetMarks

    ctx.r11 = kConstantsHigh;              // lis r11,-32256
    ctx.r10 = 0;                           // li r10,0
    ctx.f0 = Lfs(base, ctx.r11 + kZero);   // lfs f0,2612(r11)
    ctx.r11 = ctx.r31 + car::kValueRows;   // addi r11,r31,1588
    for (int32_t k = 0; k < static_cast<int32_t>(car::kValueRowCount); ++k) {
        PPC_STORE_U32(ctx.r11 + kRowFirst, ctx.r10);   // stw r10,0(r11)
        PPC_STORE_U32(ctx.r11 + kRowSecond, ctx.r10);  // stw r10,4(r11)
        Stfs(base, ctx.r11 + kRowFloats + 0, ctx.f0);  // stfs f0,8(r11)
        Stfs(base, ctx.r11 + kRowFloats + 4, ctx.f0);  // stfs f0,12(r11)
        Stfs(base, ctx.r11 + kRowFloats + 8, ctx.f0);  // stfs f0,16(r11)
        ctx.r11 = ctx.r11 + car::kValueRowSize;        // addi r11,r11,20
    }
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820CD5D8 Car::Clear(r3 car entry): Car::Reset on the entry's car, then
// the entry's racer flags 0 and its word +3892 1.
PPC_FUNC_IMPL(__imp__sub_820CD5D8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.lr = 0x820CD5EC;
    sub_820CD7F0(ctx, base);  // Car::Reset
    ctx.r11 = 0;  // li r11,0
    ctx.r10 = 1;  // li r10,1
    PPC_STORE_U32(ctx.r31 + kEntryRacerFlags, ctx.r11);  // stw r11,3888(r31)
    PPC_STORE_U32(ctx.r31 + kEntryWord3892, ctx.r10);    // stw r10,3892(r31)
    guest_frames::Close(ctx, base, kFrame, 1);
}
