// Translated functions: a car record given a model (Car::SetModel,
// sub_820CD8A8), which fills the car's defaults from the model's car
// specification and draws five mark bytes from the title's rand; and the car
// handed to the vehicle's set-up (Car::ToVehicleSetup, sub_820CD5C8), a tail
// call with the two arguments swapped.
#include "qel_pch.h"

#include "car_specs/car_record.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

namespace {

namespace car = car_specs::car;
namespace level = car_specs::tuning_level;

// SetModel: 128 bytes, r29 to r31 saved (r31 the car, r30 its car
// specification, r29 the model); the conversions' doubleword at +80.
constexpr uint32_t kFrame = 128;
constexpr int32_t kTemporary = 80;

// The car specification's words that the set-up reads.
constexpr int32_t kSpecBandKind = 356;    // u32: 0 or 1 leave byte +93 alone
constexpr int32_t kSpecBandValue = 364;   // f32: byte +93's input
constexpr int32_t kSpecModelFloat0 = 372;  // to car +36
constexpr int32_t kSpecModelFloats = 388;  // eight words to car +40
constexpr int32_t kSpecSetting4 = 632;    // low byte to S4 (+76)
constexpr int32_t kSpecSetting5 = 636;    // low byte to S5 (+77)
constexpr int32_t kSpecMarkLimit0 = 648;  // u32, at most 2000 for the first mark pair
constexpr int32_t kSpecFlagByte = 709;    // u8: the choices' flag
constexpr int32_t kSpecMarkLimit1 = 716;  // u32, at most 4700
constexpr int32_t kSpecMarkLimit2 = 720;  // u32, at most 2000
constexpr int32_t kSpecMarkLimit3 = 724;  // u32, at most 1700
constexpr int32_t kSpecChoice1676 = 772;
constexpr int32_t kSpecChoice1796 = 776;
constexpr int32_t kSpecChoice1680 = 780;
constexpr int32_t kSpecChoice1684 = 784;
constexpr int32_t kSpecChoice1700 = 788;
constexpr int32_t kSpecChoice1704 = 792;
constexpr int32_t kSpecSetting2 = 800;    // low byte to S2 (+74)
constexpr int32_t kSpecSetting0 = 804;    // low byte to S0 (+72)
constexpr int32_t kSpecSetting3 = 808;    // low byte to S3 (+75)
constexpr int32_t kSpecValueRows = 812;   // three rows of five words, 20 bytes apart
constexpr int32_t kSpecTireGroup0 = 884;
constexpr int32_t kSpecTireIndex0 = 888;
constexpr int32_t kSpecTireGroup1 = 892;
constexpr int32_t kSpecTireIndex1 = 896;
constexpr int32_t kSpecTuning = 900;      // five {value, index} pairs, 8 bytes apart
constexpr int32_t kSpecTuningIndex = 4;
constexpr int32_t kSpecTuningSize = 8;

// The car record's fields the set-up writes that have no name of their own.
constexpr int32_t kSetting0 = car::kSettings + 0, kSetting2 = car::kSettings + 2, kSetting3 = car::kSettings + 3;
constexpr int32_t kSetting4 = car::kSettings + 4, kSetting5 = car::kSettings + 5;
constexpr int32_t kBandKnown = car::kSettings + 20;  // S20 (+92)
constexpr int32_t kBandByte = car::kSettings + 21;   // S21 (+93)
constexpr int32_t kChoice1676 = 1676, kChoice1680 = 1680, kChoice1684 = 1684, kChoice1700 = 1700,
                  kChoice1704 = 1704, kChoice1796 = 1796;
constexpr int32_t kMark1 = car::kMarks + 1, kMark2 = car::kMarks + 2, kMark3 = car::kMarks + 3;
constexpr int32_t kMark4 = car::kMarks + 4, kMark5 = car::kMarks + 5, kMark6 = car::kMarks + 6;
constexpr int32_t kMark7 = car::kMarks + 7, kMark8 = car::kMarks + 8, kMark12 = car::kMarks + 12;

// The constants page's factors of byte +93 (lis r11,-32256).
constexpr int32_t kBandScale1 = 0x2A0C;  // 0x82002A0C
constexpr int32_t kBandScale2 = 0x2568;  // 0x82002568
constexpr int32_t kBandScale3 = 0x222C;  // 0x8200222C

// lwz r11,offset(r30); cmplwi cr6,r11,limit: the word above its limit.
bool WordAbove(PPCContext& ctx, uint8_t* base, int32_t offset, uint32_t limit) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + offset);
    return U32(ctx.r11) > limit;
}

// r10 := rand() mod divisor: bl rand; li r11,divisor; divw r10,r3,r11;
// mulli r10,r10,divisor; subf r10,r10,r3.
void DrawRemainder(PPCContext& ctx, uint8_t* base, int32_t divisor, uint32_t return_address) {
    ctx.lr = return_address;
    sub_82293568(ctx, base);  // rand
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(divisor));
    ctx.r10 = Divw(ctx.r3, ctx.r11);
    ctx.r10 = Mulli(ctx.r10, divisor);
    ctx.r10 = ctx.r3 - ctx.r10;
}

// r10 := rand() mod 10, and 10 for a remainder of 0 (cmpwi cr6,r10,0; bne;
// li r10,10).
void DrawTenth(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    DrawRemainder(ctx, base, 10, return_address);
    if (S32(ctx.r10) == 0) ctx.r10 = 10;
}

// r10 := rand() mod 9 + 1 (addi r10,r10,1).
void DrawNinth(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    DrawRemainder(ctx, base, 9, return_address);
    ctx.r10 = ctx.r10 + 1;
}

// The mark after a mark at `previous`: a tenth after a 10, else a ninth.
void DrawAfter(PPCContext& ctx, uint8_t* base, int32_t previous, uint32_t after_ten, uint32_t otherwise) {
    ctx.r11 = PPC_LOAD_U8(ctx.r31 + previous);  // lbz r11,previous(r31)
    if (U32(ctx.r11) == 10)                     // cmplwi cr6,r11,10; bne cr6
        DrawTenth(ctx, base, after_ten);
    else
        DrawNinth(ctx, base, otherwise);
}

// lwz r11,from(r30); stw r11,to(r31).
void CopyWord(PPCContext& ctx, uint8_t* base, int32_t to, int32_t from) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + from);
    PPC_STORE_U32(ctx.r31 + to, ctx.r11);
}

// lwz r11,from(r30); stb r11,to(r31): a word's low byte.
void CopyLowByte(PPCContext& ctx, uint8_t* base, int32_t to, int32_t from) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + from);
    PPC_STORE_U8(ctx.r31 + to, ctx.r11);
}

// The signed word at r30 + from as a single at r31 + to: lwz; extsw; std
// to the frame's doubleword; lfd; fcfid; frsp; stfs.
void CopyIntegerAsSingle(PPCContext& ctx, uint8_t* base, int32_t to, int32_t from) {
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + from);  // lwz r11,from(r30)
    ctx.r11 = SignWord(ctx.r11);             // extsw r11,r11
    // std r11,80(r1); lfd f0,80(r1); fcfid f0,f0; frsp f0,f0
    ctx.f0 = WordToSingleThrough(base, ctx.r1 + kTemporary, ctx.r11);
    Stfs(base, ctx.r31 + to, ctx.f0);  // stfs f0,to(r31)
}

}  // namespace

// sub_820CD8A8 Car::SetModel(r3 car, r4 model): stores the model; with the
// parameter tables loaded, resets the choices with the model's flag byte and
// fills the car's defaults from the model's car specification, then draws
// M1 and M5 to M8 from rand (five draws) and sets M12 for models 56, 64 to
// 68 and 70. r3 is what the last callee left.
PPC_FUNC_IMPL(__imp__sub_820CD8A8) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 3);
    ctx.r31 = ctx.r3;                              // mr r31,r3
    ctx.r29 = ctx.r4;                              // mr r29,r4
    PPC_STORE_U32(ctx.r31 + car::kModel, ctx.r4);  // stw r4,12(r31)
    ctx.lr = 0x820CD8CC;
    sub_820C9DD8(ctx, base);        // Params::Exists
    ctx.r11 = Rlwinm(ctx.r3, 0, 24, 31);  // clrlwi r11,r3,24
    if (U32(ctx.r11) == 0) {              // cmplwi cr6,r11,0; beq cr6
        guest_frames::Close(ctx, base, kFrame, 3);
        return;
    }

    ctx.r3 = PPC_LOAD_U32(ctx.r31 + car::kModel);  // lwz r3,12(r31)
    ctx.lr = 0x820CD8E0;
    sub_820C9E98(ctx, base);  // Params::GetCarSpec
    ctx.r30 = ctx.r3;         // mr r30,r3
    ctx.r4 = PPC_LOAD_U8(ctx.r30 + kSpecFlagByte);  // lbz r4,709(r30)
    ctx.r3 = ctx.r31 + car::kChoices;               // addi r3,r31,1648
    ctx.lr = 0x820CD8F0;
    sub_820CD618(ctx, base);  // Car::ResetChoices

    // The model floats as raw words.
    CopyWord(ctx, base, car::kModelFloat0, kSpecModelFloat0);
    for (int32_t k = 0; k < static_cast<int32_t>(car::kModelFloatCount); ++k)
        CopyWord(ctx, base, car::kModelFloats + 4 * k, kSpecModelFloats + 4 * k);

    // The setting bytes; S1 keeps its value.
    CopyLowByte(ctx, base, kSetting4, kSpecSetting4);
    CopyLowByte(ctx, base, kSetting5, kSpecSetting5);
    CopyLowByte(ctx, base, kSetting2, kSpecSetting2);
    CopyLowByte(ctx, base, kSetting3, kSpecSetting3);
    CopyLowByte(ctx, base, kSetting0, kSpecSetting0);

    // Byte +92, and byte +93 from the band value when the kind is above 1.
    ctx.r11 = PPC_LOAD_U32(ctx.r30 + kSpecBandKind);  // lwz r11,356(r30)
    if (U32(ctx.r11) <= 1) {                          // cmplwi cr6,r11,1; bgt cr6
        ctx.r11 = 0;                                  // li r11,0
        PPC_STORE_U8(ctx.r31 + kBandKnown, ctx.r11);  // stb r11,92(r31)
    } else {
        ctx.r11 = 1;                                       // li r11,1
        PPC_STORE_U8(ctx.r31 + kBandKnown, ctx.r11);       // stb r11,92(r31)
        ctx.r11 = kConstantsHigh;                          // lis r11,-32256
        ctx.f0 = Lfs(base, ctx.r11 + kOne);                // lfs f0,2608(r11)
        ctx.f13 = Lfs(base, ctx.r30 + kSpecBandValue);     // lfs f13,364(r30)
        ctx.f0 = Fsubs(ctx.f0, ctx.f13);                   // fsubs f0,f0,f13
        ctx.f13 = Lfs(base, ctx.r11 + kBandScale1);        // lfs f13,10764(r11)
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);                   // fmuls f0,f13,f0
        ctx.f13 = Lfs(base, ctx.r11 + kBandScale2);        // lfs f13,9576(r11)
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);                   // fmuls f0,f13,f0
        ctx.f13 = Lfs(base, ctx.r11 + kBandScale3);        // lfs f13,8748(r11)
        ctx.f0 = Fmuls(ctx.f13, ctx.f0);                   // fmuls f0,f13,f0
        ctx.f0 = Fctiwz(ctx.f0);                           // fctiwz f0,f0
        PPC_STORE_F64(ctx.r1 + kTemporary, ctx.f0);        // stfd f0,80(r1)
        ctx.r11 = PPC_LOAD_U32(ctx.r1 + kTemporary + 4);   // lwz r11,84(r1): the low word
        PPC_STORE_U8(ctx.r31 + kBandByte, ctx.r11);        // stb r11,93(r31)
    }

    // The choice words.
    CopyWord(ctx, base, kChoice1676, kSpecChoice1676);
    CopyWord(ctx, base, kChoice1796, kSpecChoice1796);
    CopyWord(ctx, base, kChoice1684, kSpecChoice1684);
    CopyWord(ctx, base, kChoice1680, kSpecChoice1680);
    CopyWord(ctx, base, kChoice1700, kSpecChoice1700);
    CopyWord(ctx, base, kChoice1704, kSpecChoice1704);

    // The value rows: two words, then three integers as singles.
    for (int32_t k = 0; k < static_cast<int32_t>(car::kValueRowCount); ++k) {
        const int32_t to = car::kValueRows + static_cast<int32_t>(car::kValueRowSize) * k;
        const int32_t from = kSpecValueRows + static_cast<int32_t>(car::kValueRowSize) * k;
        CopyWord(ctx, base, to + 0, from + 0);
        CopyWord(ctx, base, to + 4, from + 4);
        CopyIntegerAsSingle(ctx, base, to + 8, from + 8);
        CopyIntegerAsSingle(ctx, base, to + 12, from + 12);
        CopyIntegerAsSingle(ctx, base, to + 16, from + 16);
    }

    // The tires.
    CopyWord(ctx, base, car::kTireIndex0, kSpecTireIndex0);
    CopyWord(ctx, base, car::kTireGroup0, kSpecTireGroup0);
    CopyWord(ctx, base, car::kTireIndex1, kSpecTireIndex1);
    CopyWord(ctx, base, car::kTireGroup1, kSpecTireGroup1);

    // The tuning levels: the value word, then level i / 3 + 1 and step
    // i - 3 (i / 3) of the index i.
    ctx.r7 = 3;  // li r7,3
    for (int32_t k = 0; k < static_cast<int32_t>(car::kTuningLevelCount); ++k) {
        const int32_t to = car::kTuningLevels + static_cast<int32_t>(level::kSize) * k;
        const int32_t from = kSpecTuning + kSpecTuningSize * k;
        CopyWord(ctx, base, to + level::kValue, from);
        ctx.r11 = PPC_LOAD_U32(ctx.r30 + from + kSpecTuningIndex);  // lwz r11,904+8k(r30)
        ctx.r10 = Divw(ctx.r11, ctx.r7);                            // divw r10,r11,r7
        ctx.r9 = ctx.r10 + 1;                                       // addi r9,r10,1
        PPC_STORE_U32(ctx.r31 + to + level::kLevel, ctx.r9);        // stw r9,1824+12k(r31)
        ctx.r10 = Mulli(ctx.r10, 3);                                // mulli r10,r10,3
        ctx.r10 = ctx.r11 - ctx.r10;                                // subf r10,r10,r11
        PPC_STORE_U32(ctx.r31 + to + level::kStep, ctx.r10);        // stw r10,1828+12k(r31)
    }

    // M2 and M3: 5 and 0 when the four words are within their limits
    // (unsigned), else 3 and 3; M4 0.
    ctx.r9 = 5;  // li r9,5
    ctx.r10 = 0;  // li r10,0
    if (WordAbove(ctx, base, kSpecMarkLimit0, 2000) || WordAbove(ctx, base, kSpecMarkLimit1, 4700) ||
        WordAbove(ctx, base, kSpecMarkLimit2, 2000) || WordAbove(ctx, base, kSpecMarkLimit3, 1700)) {
        ctx.r9 = 3;   // li r9,3
        ctx.r10 = 3;  // li r10,3
    }
    ctx.r11 = 0;                                 // li r11,0
    PPC_STORE_U8(ctx.r31 + kMark2, ctx.r9);      // stb r9,1570(r31)
    PPC_STORE_U8(ctx.r31 + kMark3, ctx.r10);     // stb r10,1571(r31)
    PPC_STORE_U8(ctx.r31 + kMark4, ctx.r11);     // stb r11,1572(r31)

    // The five draws.
    DrawRemainder(ctx, base, 14, 0x820CDB44);
    PPC_STORE_U8(ctx.r31 + kMark1, ctx.r10);  // stb r10,1569(r31)
    DrawTenth(ctx, base, 0x820CDB64);
    PPC_STORE_U8(ctx.r31 + kMark5, ctx.r10);  // stb r10,1573(r31)
    DrawAfter(ctx, base, kMark5, 0x820CDB8C, 0x820CDBB0);
    PPC_STORE_U8(ctx.r31 + kMark6, ctx.r10);  // stb r10,1574(r31)
    DrawAfter(ctx, base, kMark6, 0x820CDBD8, 0x820CDBFC);
    PPC_STORE_U8(ctx.r31 + kMark7, ctx.r10);  // stb r10,1575(r31)
    DrawNinth(ctx, base, 0x820CDC14);
    PPC_STORE_U8(ctx.r31 + kMark8, ctx.r10);  // stb r10,1576(r31)

    // M12 for models 56, 64 to 68 and 70, compared unsigned.
    ctx.r11 = ctx.r29 - 64;  // addi r11,r29,-64
    if (U32(ctx.r29) == 56 || U32(ctx.r11) <= 4 || U32(ctx.r29) == 70) {
        ctx.r10 = 1;                               // li r10,1
        PPC_STORE_U8(ctx.r31 + kMark12, ctx.r10);  // stb r10,1580(r31)
    }
    guest_frames::Close(ctx, base, kFrame, 3);
}

// sub_820CD5C8 Car::ToVehicleSetup(r3 car, r4 vehicle): Vehicle::SetUpFromSpec
// with r3 = vehicle and r4 = car, as a tail call (b): the link register is
// the caller's and the set-up's r3 is the result.
PPC_FUNC_IMPL(__imp__sub_820CD5C8) {
    ctx.r11 = ctx.r3;  // mr r11,r3
    ctx.r3 = ctx.r4;   // mr r3,r4
    ctx.r4 = ctx.r11;  // mr r4,r11
    sub_820C27E8(ctx, base);  // b Vehicle::SetUpFromSpec
}
