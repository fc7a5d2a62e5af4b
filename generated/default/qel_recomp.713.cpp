// Translated functions: a car's model configuration from a car entry of the
// race data.
//   sub_8215AAD0 Race::SlotOfCode          a car code's model slot
//   sub_8215AC70 Race::SetUpSceneColours   the paint colours from the colour choice
//   sub_8215B0E0 Race::SetUpSceneCodes     the variation bytes as words
//   sub_8215B1A0 Race::SetUpScenePaint     one paint triple's three words
//   sub_8215B238 Race::SetUpSceneMeasures  the wheel measures
//   sub_8215B878 Race::SetUpScene          the whole configuration (M) of a car entry (E)
//
// A colour of the car entry is {u16 h, u8 a, u8 b}; it becomes three floats:
// h, a * k and b * k (k the float at 0x82002200), each product rounded to
// single precision.
//
// Frames: SetUpScene 224 bytes with r31 to r28 saved (M, E, the colour
// choice, the kind), the nine part addresses at r1 + 80 and the aero entry at
// r1 + 128; SetUpSceneMeasures 112 bytes with r31 and r30 saved. The others
// are leaves. Return addresses of the calls (assumed) lie inside each
// function's range, increasing.
//
// Car entries come from the user's saved car lists, so the indices
// SetUpScene takes from them are checked before they reach memory (qel-fix,
// below): an index of the step table outside 0..4 gives 0, a parts word
// whose row lies outside the title's parts rows counts as no parts, a colour
// index whose record would lie past the car entry gives record 0; each with
// one error line. The car entry itself is left as it was.
#include "qel_pch.h"

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "records/race_car_config.h"

using namespace ppc_ops;

PPC_FUNC(sub_820D9810);  // ModelConfig::Init
PPC_FUNC(sub_820D34B8);  // ModelDraw::InitRecord24
PPC_FUNC(sub_820C9E00);  // Params::GetCarParts
PPC_FUNC(sub_820CBC90);  // AeroParts::Get82
PPC_FUNC(sub_8215AAD0);  // Race::SlotOfCode
PPC_FUNC(sub_8215AC70);  // Race::SetUpSceneColours
PPC_FUNC(sub_8215B0E0);  // Race::SetUpSceneCodes
PPC_FUNC(sub_8215B1A0);  // Race::SetUpScenePaint
PPC_FUNC(sub_8215B238);  // Race::SetUpSceneMeasures

namespace {

namespace cc = race_car_config;
namespace m = race_car_config::config;
namespace e = race_car_config::entry;
namespace t = race_car_config::title;

static_assert(Built(t::kColourScale) == t::kColourScale);
static_assert(Built(t::kPartsRows) == t::kPartsRows);

constexpr uint32_t kSetUpFrame = 224;
constexpr unsigned kSetUpSaved = 4;  // r31 M, r30 E, r29 colour choice, r28 kind
constexpr uint32_t kPartAddresses = 80;  // r1 + 80: nine words
constexpr uint32_t kAeroEntry = 128;     // r1 + 128: the aero entry (36 bytes)
static_assert(kPartAddresses + 36 <= kAeroEntry && kAeroEntry + 36 <= kSetUpFrame - 8 * kSetUpSaved - 8);
constexpr uint32_t kMeasuresFrame = 112;
constexpr unsigned kMeasuresSaved = 2;  // r31 M, r30 E

// Return addresses (assumed).
constexpr uint32_t kAfterInit = 0x8215B8A8u, kAfterSlot = 0x8215B8F4u, kAfterMeasures = 0x8215B904u;
constexpr uint32_t kAfterColours = 0x8215B914u, kAfterRecord24 = 0x8215B928u;
constexpr uint32_t kAfterPaint[5] = {0x8215BAB4u, 0x8215BAC8u, 0x8215BADCu, 0x8215BAF0u, 0x8215BB04u};
constexpr uint32_t kAfterParts = 0x8215BC38u, kAfterAero = 0x8215BC4Cu, kAfterCodes = 0x8215C0B8u;

// The configuration's kinds.
constexpr uint32_t kMarkedCar = 1, kPlayerCar = 2, kOtherCar = 3;
constexpr uint32_t kPlayerBits = ::race_data::racer_flags::kFirstPlayer | ::race_data::racer_flags::kSecondPlayer;
constexpr uint32_t kMarkedBit = 0x2;

constexpr uint32_t kSteps[t::kSteps] = {0, 1, 1, 2, 2};
constexpr uint32_t kNoColourEntry = 13;  // M+3728 for E+1756 = -1
constexpr uint32_t kNone = 0xFFFFFFFFu;  // a parts row word that leaves the default

// lwz r11,from(r30); stw r11,to(r31).
inline void Move(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + from));
    PPC_STORE_U32(U32(ctx.r31 + to), U32(ctx.r11));
}
inline void Put(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t value) {
    ctx.r11 = value;
    PPC_STORE_U32(U32(ctx.r31 + to), U32(ctx.r11));
}
inline int32_t EntryWord(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    return static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r30 + offset)));
}

// The colour at `from` (guest) into three floats at `to`: lhz, lbz, lbz;
// the halfword and the bytes converted (fcfid, frsp), the bytes times k.
void ConvertColour(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from) {
    ctx.r11 = Lis(t::kColourScale);
    ctx.f0 = Lfs(base, U32(ctx.r11 + Low(t::kColourScale)));
    ctx.r10 = PPC_LOAD_U16(from);
    ctx.r9 = PPC_LOAD_U8(from + 2);
    ctx.r8 = PPC_LOAD_U8(from + 3);
    ctx.f13 = UnsignedWordToSingle(ctx.r10);
    ctx.f12 = Fmuls(UnsignedWordToSingle(ctx.r9), ctx.f0);
    ctx.f11 = Fmuls(UnsignedWordToSingle(ctx.r8), ctx.f0);
    Stfs(base, to, ctx.f13);
    Stfs(base, to + 4, ctx.f12);
    Stfs(base, to + 8, ctx.f11);
}

// The layer copy: E's 32-byte record r into M's 64-byte slot s.
void CopyLayer(PPCContext& ctx, uint8_t* base, uint32_t group, uint32_t slot, uint32_t record) {
    const uint32_t s = m::kLayers + m::kLayerGroupSize * group + m::kLayerSlotSize * slot;
    const uint32_t r = e::kLayers + e::kLayerSize * record;
    Move(ctx, base, s + 0, r + 24);
    Move(ctx, base, s + 4, r + 28);
    Move(ctx, base, s + 16, r + 8);
    Move(ctx, base, s + 20, r + 12);
    Move(ctx, base, s + 32, r + 16);
    Move(ctx, base, s + 48, r + 0);
    Move(ctx, base, s + 52, r + 4);
}

// The first layer record of groups 1 to 8 (five slots each).
constexpr uint32_t kLayerGroupStart[9] = {0, 6, 16, 11, 21, 26, 31, 41, 36};
static_assert(41 + 4 < e::kLayerCount);

// qel-fix: the step table L has five entries and the title indexed it with
// E+1716 and E+1724 unchecked; an index outside 0..4 gives 0.
uint32_t Step(PPCContext& ctx, uint8_t* base, uint32_t offset) {
    const int32_t index = EntryWord(ctx, base, offset);
    if (index >= 0 && index < static_cast<int32_t>(t::kSteps)) return kSteps[index];
    base::Log(base::LogLevel::kError, "Race::SetUpScene: car entry {:#x}: step index {} at +{} is outside 0..4; 0 used",
              U32(ctx.r30), index, offset);
    return 0;
}

// Paint from the triple at E+from into M+to: ld r4,from(r30); ld r5,from+8(r30).
void Paint(PPCContext& ctx, uint8_t* base, uint32_t to, uint32_t from, uint32_t return_address) {
    ctx.r3 = U32(ctx.r31 + to);
    ctx.r4 = PPC_LOAD_U64(U32(ctx.r30 + from));
    ctx.r5 = PPC_LOAD_U64(U32(ctx.r30 + from + 8));
    Call(ctx, base, sub_8215B1A0, return_address);
}

// Step 6: the local players' paint and part words.
void SetUpPlayerPaint(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = U32(ctx.r31 + m::kRecord24);
    Call(ctx, base, sub_820D34B8, kAfterRecord24);  // ModelDraw::InitRecord24
    Move(ctx, base, 3892, 1760);
    Move(ctx, base, 3896, 1760);
    Move(ctx, base, 3900, 1768);
    Move(ctx, base, 3904, 1772);
    Move(ctx, base, 3908, 1780);
    Move(ctx, base, 3864, 1808);
    Move(ctx, base, 3868, 1804);
    Move(ctx, base, 3872, 1800);
    Move(ctx, base, 3696, 1812);
    // (M+3880, M+3876) by v = E+1708 (signed), v kept in r10.
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r30 + 1708));  // lwz r10,1708(r30)
    ctx.r11 = 0;                                   // li r11,0 (not marked)
    ctx.r9 = 0;                                    // li r9,0 (not wide)
    if (S32(ctx.r10) >= 1) {                       // cmpwi cr6,r10,1; blt cr6
        if (S32(ctx.r10) <= 2) {                   // cmpwi cr6,r10,2; bgt cr6
            ctx.r11 = 1;                           // li r11,1
        } else if (S32(ctx.r10) <= 5) {            // cmpwi cr6,r10,5; bgt cr6
            ctx.r11 = 1;                           // li r11,1
            ctx.r9 = 1;                            // li r9,1
        } else if (S32(ctx.r10) == 6) {            // cmpwi cr6,r10,6; bne cr6
            ctx.r11 = 1;                           // li r11,1
            ctx.r9 = 2;                            // li r9,2
        }
    }
    PPC_STORE_U32(U32(ctx.r31 + m::kMarked), U32(ctx.r11));  // stw r11,3880(r31)
    PPC_STORE_U32(U32(ctx.r31 + m::kWide), U32(ctx.r9));     // stw r9,3876(r31)
    // The paint pair: r3 = M+P for the first call, r29 (the colour choice,
    // dead since step 5) = M+Q across it.
    ctx.r3 = U32(ctx.r31 + 3804);                  // addi r3,r31,3804
    ctx.r29 = U32(ctx.r31 + 3816);                 // addi r29,r31,3816
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30 + e::kObjectWide));
    if (S32(ctx.r11) == 1) {                       // cmpwi cr6,r11,1; bne cr6
        PPC_STORE_U32(U32(ctx.r31 + m::kWide), U32(ctx.r11));  // stw r11,3876(r31)
    } else {
        ctx.r11 = U32(ctx.r10 - 3);                // addi r11,r10,-3
        if (U32(ctx.r11) > 3) {                    // cmplwi cr6,r11,3; ble cr6: wide
            ctx.r3 = U32(ctx.r31 + 3780);          // addi r3,r31,3780
            ctx.r29 = U32(ctx.r31 + 3792);         // addi r29,r31,3792
        }
    }
    ctx.r4 = PPC_LOAD_U64(U32(ctx.r30 + 1860));
    ctx.r5 = PPC_LOAD_U64(U32(ctx.r30 + 1860 + 8));
    Call(ctx, base, sub_8215B1A0, kAfterPaint[0]);  // Race::SetUpScenePaint into M+P
    ctx.r3 = ctx.r29;                              // mr r3,r29
    ctx.r4 = PPC_LOAD_U64(U32(ctx.r30 + 1872));
    ctx.r5 = PPC_LOAD_U64(U32(ctx.r30 + 1872 + 8));
    Call(ctx, base, sub_8215B1A0, kAfterPaint[1]);  // into M+Q
    Paint(ctx, base, 3852, 1824, kAfterPaint[2]);
    Paint(ctx, base, 3840, 1836, kAfterPaint[3]);
    Paint(ctx, base, 3828, 1848, kAfterPaint[4]);
    if (EntryWord(ctx, base, 1816) != 3) {
        Move(ctx, base, 3884, 1816);
        Move(ctx, base, 3888, 1820);
    }
}

// Step 8: the parts. qel-fix: the title took the parts row (M+16) x 2 +
// (a - 1) for a = E+1784 without a check; a whose row lies outside the
// title's rows counts as 0 (no parts), with one error line.
void SetUpParts(PPCContext& ctx, uint8_t* base) {
    int32_t a = EntryWord(ctx, base, e::kParts);
    const int64_t row = static_cast<int64_t>(static_cast<int32_t>(PPC_LOAD_U32(U32(ctx.r31 + m::kModelSlot)))) * 2 +
                        (static_cast<int64_t>(a) - 1);
    if (a != 0 && (row < 0 || row >= static_cast<int64_t>(t::kPartsRowCount))) {
        base::Log(base::LogLevel::kError,
                  "Race::SetUpScene: car entry {:#x}: parts word {} gives row {}, outside the {} parts rows; 0 used",
                  U32(ctx.r30), a, row, t::kPartsRowCount);
        a = 0;
    }
    const auto colour_entry = [&] {
        const int32_t w = EntryWord(ctx, base, 1756);
        Put(ctx, base, 3728, w == -1 ? kNoColourEntry : static_cast<uint32_t>(w));
    };
    const auto wheels = [&] {
        Move(ctx, base, 3732, 1760);
        Put(ctx, base, 3708, EntryWord(ctx, base, 1764) == 1 ? 1u : 0u);
    };
    if (a == 0) {
        Move(ctx, base, 3712, 1744);
        Move(ctx, base, 3720, 1752);
        Move(ctx, base, 3724, 1748);
        colour_entry();
        wheels();
        Put(ctx, base, 3736, 0);
        Move(ctx, base, 3752, 1780);
        return;
    }
    ctx.r3 = U32(ctx.r1 + kPartAddresses);
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r30 + e::kCode));
    Call(ctx, base, sub_820C9E00, kAfterParts);  // Params::GetCarParts
    ctx.r3 = U32(ctx.r1 + kAeroEntry);
    ctx.r4 = U32(ctx.r1 + kPartAddresses);
    ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(a));
    Call(ctx, base, sub_820CBC90, kAfterAero);  // AeroParts::Get82
    const uint32_t f = PPC_LOAD_U32(U32(ctx.r1 + kAeroEntry + 24));
    ctx.r11 = Lis(t::kPartsRows);
    ctx.r11 = U32(ctx.r11 + Low(t::kPartsRows));
    const uint32_t at = U32(ctx.r11 + t::kPartsRowSize * static_cast<uint32_t>(row));
    uint32_t words[6];
    for (uint32_t w = 0; w < 6; ++w) words[w] = PPC_LOAD_U32(at + 4 * w);
    if (words[0] != kNone) Put(ctx, base, 3712, words[0]);
    if (words[1] != kNone) Put(ctx, base, 3720, words[1]);
    if (words[2] != kNone) Put(ctx, base, 3724, words[2]);
    if (f & 0x2) {
        colour_entry();
    } else if (words[5] != kNone) {
        Put(ctx, base, 3728, words[5]);
    }
    if (f & 0x1) {
        wheels();
    } else if (words[4] != kNone) {
        Put(ctx, base, 3732, words[4]);
    }
    Put(ctx, base, 3736, (f & 0x8) ? static_cast<uint32_t>(a) : 0u);
    if (words[3] != kNone) Put(ctx, base, 3752, words[3]);
}

}  // namespace

// sub_8215AAD0 Race::SlotOfCode(r3 = code): the code's model slot, 0 for 67
// and every code outside 1..71. One bounds check on code - 1, then one arm
// per slot; the second codes 55..70 share their slot's arm.
PPC_FUNC_IMPL(__imp__sub_8215AAD0) {
    ctx.r11 = U32(ctx.r3 - cc::kFirstCode);  // addi r11,r3,-1
    static_assert(cc::kFirstCode == 1 && cc::kLastCode == 71);
    switch (U32(ctx.r11)) {  // cmplwi cr6,r11,70; bgt cr6: slot 0 (a negative code among them)
        case 1 - 1: case 64 - 1: ctx.r3 = 1; break;  // li r3,1
        case 2 - 1: ctx.r3 = 18; break;  // li r3,18
        case 3 - 1: ctx.r3 = 19; break;  // li r3,19
        case 4 - 1: case 65 - 1: ctx.r3 = 2; break;  // li r3,2
        case 5 - 1: case 61 - 1: ctx.r3 = 4; break;  // li r3,4
        case 6 - 1: case 66 - 1: ctx.r3 = 3; break;  // li r3,3
        case 7 - 1: case 59 - 1: ctx.r3 = 10; break;  // li r3,10
        case 8 - 1: case 63 - 1: ctx.r3 = 9; break;  // li r3,9
        case 9 - 1: ctx.r3 = 21; break;  // li r3,21
        case 10 - 1: case 60 - 1: ctx.r3 = 5; break;  // li r3,5
        case 11 - 1: case 69 - 1: ctx.r3 = 8; break;  // li r3,8
        case 12 - 1: case 70 - 1: ctx.r3 = 7; break;  // li r3,7
        case 13 - 1: case 62 - 1: ctx.r3 = 6; break;  // li r3,6
        case 14 - 1: case 56 - 1: ctx.r3 = 12; break;  // li r3,12
        case 15 - 1: case 55 - 1: ctx.r3 = 11; break;  // li r3,11
        case 16 - 1: case 58 - 1: ctx.r3 = 13; break;  // li r3,13
        case 17 - 1: case 68 - 1: ctx.r3 = 14; break;  // li r3,14
        case 18 - 1: ctx.r3 = 20; break;  // li r3,20
        case 19 - 1: case 57 - 1: ctx.r3 = 15; break;  // li r3,15
        case 20 - 1: ctx.r3 = 22; break;  // li r3,22
        case 21 - 1: ctx.r3 = 17; break;  // li r3,17
        case 22 - 1: ctx.r3 = 16; break;  // li r3,16
        case 23 - 1: case 24 - 1: case 25 - 1: case 26 - 1: case 27 - 1: case 28 - 1:
        case 29 - 1: case 30 - 1: case 31 - 1: case 32 - 1: case 33 - 1: case 34 - 1:
            ctx.r3 = U32(ctx.r3);  // the code itself: clrldi r3,r3,32
            break;
        case 35 - 1: case 36 - 1: case 37 - 1: case 38 - 1: case 39 - 1: case 40 - 1:
        case 41 - 1: case 42 - 1: case 43 - 1: case 44 - 1: case 45 - 1: case 46 - 1:
            ctx.r3 = 35;  // li r3,35
            break;
        case 47 - 1: ctx.r3 = 41; break;  // li r3,41
        case 48 - 1: ctx.r3 = 42; break;  // li r3,42
        case 49 - 1: ctx.r3 = 43; break;  // li r3,43
        case 50 - 1: ctx.r3 = 44; break;  // li r3,44
        case 51 - 1: ctx.r3 = 36; break;  // li r3,36
        case 52 - 1: ctx.r3 = 37; break;  // li r3,37
        case 53 - 1: ctx.r3 = 38; break;  // li r3,38
        case 54 - 1: ctx.r3 = 39; break;  // li r3,39
        case 71 - 1: ctx.r3 = 40; break;  // li r3,40
        default: ctx.r3 = 0; break;  // 67, and every code outside 1..71: li r3,0
    }
}

// sub_8215B1A0 Race::SetUpScenePaint(r3 = d, r4:r5 = {w0, w1, w2} by value).
PPC_FUNC_IMPL(__imp__sub_8215B1A0) {
    const uint32_t w0 = static_cast<uint32_t>(ctx.r4 >> 32);
    const uint32_t w1 = U32(ctx.r4);
    const uint32_t w2 = static_cast<uint32_t>(ctx.r5 >> 32);
    if (w2 == 0) {
        PPC_STORE_U32(U32(ctx.r3), 0);
        return;
    }
    uint32_t g = 0;
    if (w0 == 1 && w1 == 0) g = 1;
    else if (w0 == 1 && w1 == 1) g = 2;
    else if (w0 == 2 && w1 == 1) g = 1;
    PPC_STORE_U32(U32(ctx.r3), 1);
    PPC_STORE_U32(U32(ctx.r3 + 4), U32(w2 - 1));
    PPC_STORE_U32(U32(ctx.r3 + 8), U32(3 * (w0 - 1) + g));
}

// sub_8215B0E0 Race::SetUpSceneCodes(r3 = M + 16, r4 = E + 1568): the
// variation bytes 1..11 as words from M+3652, byte 0 at M+3700.
PPC_FUNC_IMPL(__imp__sub_8215B0E0) {
    constexpr uint32_t kBase = m::kModelSlot;
    PPC_STORE_U32(U32(ctx.r3 + m::kCodesClear - kBase), 0);
    for (uint32_t i = 0; i < 11; ++i) {
        ctx.r11 = SignWord(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r4 + 1 + i))))));
        PPC_STORE_U32(U32(ctx.r3 + m::kCodes - kBase + 4 * i), U32(ctx.r11));
    }
    ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(PPC_LOAD_U8(U32(ctx.r4)))));
    PPC_STORE_U32(U32(ctx.r3 + m::kFirstCodeByte - kBase), U32(ctx.r11));
}

// sub_8215B238 Race::SetUpSceneMeasures(r3 = M, r4 = E).
PPC_FUNC_IMPL(__imp__sub_8215B238) {
    guest_frames::Open(ctx, base, kMeasuresFrame, kMeasuresSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    Put(ctx, base, 4052, U32(EntryWord(ctx, base, 3308) - 1));
    Put(ctx, base, 4068, U32(EntryWord(ctx, base, 3356) - 1));
    Move(ctx, base, 4104, 1696);
    Move(ctx, base, 4124, 1692);
    if (EntryWord(ctx, base, e::kObjectMeasure) != 0) Move(ctx, base, 4124, e::kObjectMeasure);
    EnterScalar(ctx);
    ctx.f0 = Lfs(base, t::kMeasureScale1);
    ctx.f13 = Lfs(base, t::kMeasureScale2);
    const auto triplet = [&](uint32_t to, uint32_t whole, uint32_t first, uint32_t second) {
        ctx.f12 = Fctiwz(Lfs(base, U32(ctx.r30 + whole)));
        Stfiwx(base, U32(ctx.r31 + to), ctx.f12);  // trunc: toward zero, saturating, NaN 0x80000000
        Stfs(base, U32(ctx.r31 + to + 4), Fmuls(Lfs(base, U32(ctx.r30 + first)), ctx.f0));
        Stfs(base, U32(ctx.r31 + to + 8), Fmuls(Lfs(base, U32(ctx.r30 + second)), ctx.f13));
    };
    triplet(m::kMeasures, 3164, 3132, 3168);
    triplet(m::kSecondMeasures, 3256, 3224, 3260);
    guest_frames::Close(ctx, base, kMeasuresFrame, kMeasuresSaved);
}

// sub_8215AC70 Race::SetUpSceneColours(r3 = M, r4 = E, r5 = colour choice).
// qel-fix: the title read the colour record E+3376 + 20x for any x; an x
// whose record would lie outside the car entry (below -168 or above 27)
// reads record 0, with one error line (M+176 of a kind-3 car keeps the choice: it is no read).
PPC_FUNC_IMPL(__imp__sub_8215AC70) {
    const uint64_t saved_r31 = ctx.r31, saved_r30 = ctx.r30;
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    EnterScalar(ctx);
    int32_t x = S32(ctx.r5);
    if (x == cc::kOwnColour) x = static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r30 + e::kColourIndex)));
    if (PPC_LOAD_U32(U32(ctx.r31 + m::kKind)) == kOtherCar) {
        Put(ctx, base, m::kColourIndex, static_cast<uint32_t>(x));
    } else if (x != cc::kSingleColour) {
        if (x < e::kFirstColourIndex || x > e::kLastColourIndex) {
            base::Log(base::LogLevel::kError,
                      "Race::SetUpScene: car entry {:#x}: colour index {} puts its record outside the entry (indices {} "
                      "to {}); 0 used",
                      U32(ctx.r30), x, e::kFirstColourIndex, e::kLastColourIndex);
            x = 0;
        }
        for (uint32_t j = 0; j < 3; ++j)
            ConvertColour(ctx, base, U32(ctx.r31 + m::kColours + m::kColourStride * j),
                          U32(ctx.r30 + e::kColourTable + e::kColourRecordSize * static_cast<uint32_t>(x) + 4 * j));
    } else {
        for (uint32_t j = 0; j < 3; ++j)
            ConvertColour(ctx, base, U32(ctx.r31 + m::kColours + m::kColourStride * j), U32(ctx.r30 + e::kColourTable + 4 * j));
        ConvertColour(ctx, base, U32(ctx.r31 + m::kColours), U32(ctx.r30 + e::kSingleColour));
        ConvertColour(ctx, base, U32(ctx.r31 + m::kColours + m::kColourStride), U32(ctx.r30 + e::kSingleColour));
        const uint32_t mode = PPC_LOAD_U16(U32(ctx.r30 + e::kSingleMode));
        if (mode == 0) {
            ctx.f0 = Lfs(base, t::kZero);
            Stfs(base, U32(ctx.r31 + 64), ctx.f0);
            Stfs(base, U32(ctx.r31 + 68), ctx.f0);
            Stfs(base, U32(ctx.r31 + 72), Lfs(base, t::kSingleW));
        } else if (mode == 1) {
            Stfs(base, U32(ctx.r31 + 64), UnsignedWordToSingle(PPC_LOAD_U16(U32(ctx.r30 + e::kSingleColour))));
            Stfs(base, U32(ctx.r31 + 72), Lfs(base, t::kSingleW1));
            ctx.f0 = Fmuls(Lfs(base, t::kSingleScale), UnsignedWordToSingle(PPC_LOAD_U8(U32(ctx.r30 + e::kSingleColour + 2))));
            ctx.f0 = Fmuls(ctx.f0, Lfs(base, t::kColourScale));
            Stfs(base, U32(ctx.r31 + 68), ctx.f0);
        }
    }
    Put(ctx, base, m::kColoursSet, 1);
    ConvertColour(ctx, base, U32(ctx.r31 + 80), U32(ctx.r30 + 3276));
    ConvertColour(ctx, base, U32(ctx.r31 + 96), U32(ctx.r30 + 3288));
    ConvertColour(ctx, base, U32(ctx.r31 + 112), U32(ctx.r30 + 3292));
    ConvertColour(ctx, base, U32(ctx.r31 + 128), U32(ctx.r30 + 3324));
    ConvertColour(ctx, base, U32(ctx.r31 + 144), U32(ctx.r30 + 3336));
    ConvertColour(ctx, base, U32(ctx.r31 + 160), U32(ctx.r30 + 3340));
    Move(ctx, base, 4056, 3296);
    Move(ctx, base, 4060, 3284);
    Move(ctx, base, 4072, 3344);
    Move(ctx, base, 4076, 3332);
    ctx.r31 = saved_r31;
    ctx.r30 = saved_r30;
}

// sub_8215B878 Race::SetUpScene(r3 = M, r4 = E, r5 = colour choice: -1 the
// entry's own, -2 its single colour, else that index). No result.
PPC_FUNC_IMPL(__imp__sub_8215B878) {
    guest_frames::Open(ctx, base, kSetUpFrame, kSetUpSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ctx.r5;
    Call(ctx, base, sub_820D9810, kAfterInit);  // ModelConfig::Init(M)

    const uint32_t flags = PPC_LOAD_U32(U32(ctx.r30 + e::kFlags));
    ctx.r28 = (flags & kPlayerBits) ? kPlayerCar : (flags & kMarkedBit) ? kMarkedCar : kOtherCar;
    Put(ctx, base, m::kKind, U32(ctx.r28));
    const bool shown = U32(ctx.r28) != kOtherCar;

    ctx.r3 = PPC_LOAD_U32(U32(ctx.r30 + e::kCode));
    Call(ctx, base, sub_8215AAD0, kAfterSlot);  // Race::SlotOfCode
    Put(ctx, base, m::kModelSlot, U32(ctx.r3));
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    Call(ctx, base, sub_8215B238, kAfterMeasures);  // Race::SetUpSceneMeasures
    ctx.r3 = ctx.r31;
    ctx.r4 = ctx.r30;
    ctx.r5 = ctx.r29;
    Call(ctx, base, sub_8215AC70, kAfterColours);  // Race::SetUpSceneColours

    if (U32(ctx.r28) == kPlayerCar) SetUpPlayerPaint(ctx, base);
    if (shown) {
        const int32_t look = EntryWord(ctx, base, 1656);
        Move(ctx, base, 3756, 1656);
        Put(ctx, base, 3776, look < 3 ? 0u : look <= 6 ? 1u : 2u);
        Move(ctx, base, 3716, 1664);
        Move(ctx, base, 3760, 1668);
        Move(ctx, base, 3740, 1768);
        Move(ctx, base, 3744, 1772);
        Move(ctx, base, 3748, 1776);
        SetUpParts(ctx, base);
    }
    Move(ctx, base, m::kWord3704, 1792);
    if (shown) {
        for (uint32_t s = 0; s < 3; ++s) CopyLayer(ctx, base, 0, s, 2 - s);
        for (uint32_t s = 3; s < 6; ++s) CopyLayer(ctx, base, 0, s, 8 - s);
        for (uint32_t g = 1; g < 9; ++g)
            for (uint32_t s = 0; s < 5; ++s) CopyLayer(ctx, base, g, s, kLayerGroupStart[g] + s);
    }
    const uint32_t kind_word = PPC_LOAD_U16(U32(ctx.r30 + e::kKindWord));
    Put(ctx, base, 3768, (kind_word == 1 || kind_word == 2 || kind_word == 4) ? 1u : 0u);
    if (shown) {
        static constexpr uint32_t kAppearanceFrom[13] = {1592, 1588, 1596, 1600, 1604, 1608, 1616,
                                                         1620, 1624, 1628, 1636, 1640, 1644};
        for (uint32_t w = 0; w < 13; ++w) Move(ctx, base, m::kAppearance + 4 * w, kAppearanceFrom[w]);
        Put(ctx, base, m::kStepA, Step(ctx, base, e::kStepA));
        Put(ctx, base, m::kStepB, Step(ctx, base, e::kStepB));
    }
    ctx.r3 = U32(ctx.r31 + m::kModelSlot);
    ctx.r4 = U32(ctx.r30 + e::kVariation);
    Call(ctx, base, sub_8215B0E0, kAfterCodes);  // Race::SetUpSceneCodes
    guest_frames::Close(ctx, base, kSetUpFrame, kSetUpSaved);
}
