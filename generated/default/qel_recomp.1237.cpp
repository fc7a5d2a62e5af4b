// Translated function: the pause menu's settings loaded when it opens. The
// values in force come from save slot 0's option area as stored (the switch
// words, the level and adjustment bytes sign-extended; they are bounded
// where they are used, never here), the defaults are written, and for menu
// kinds 0 to 2 the information words are filled from the save and from
// vehicle 0's record. Return addresses the title's layout does not fix are
// chosen inside the function.
#include <bit>
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_double_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/pause_menu.h"
#include "records/race_dialog.h"

namespace ps = pause_menu::settings;
namespace sv = pause_menu::save;
namespace vh = pause_menu::vehicle;
namespace fn = pause_menu::fn;
namespace st = race_dialog::settings;

using namespace ppc_ops;

namespace {

// r31 the settings block, r30 save slot 0's block, r29 the option area; the
// save's 6,044 bytes from +48 are copied into the frame at kCopyAt; the
// conversions go through the doubleword at kConvertAt.
constexpr uint32_t kFrame = 6176, kSaved = 3;
constexpr uint32_t kCopyAt = 80, kConvertAt = kCopyAt + 6048;
static_assert(kConvertAt + 8 <= kFrame - 8 * kSaved - 8);

constexpr uint32_t kLoad = fn::kLoadSettings;

// lwz r11,from(r29); stw r11,to(r31) for `count` words.
void CopyWords(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + from + 4 * k);                  // lwz r11,from+4k(r29)
        PPC_STORE_U32(U32(ctx.r31) + to + 4 * k, U32(ctx.r11));               // stw r11,to+4k(r31)
    }
}

// lbz r11,from(r29); extsb r11,r11; stw r11,to(r31) for `count` bytes.
void CopyBytes(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        ctx.r11 = PPC_LOAD_U8(U32(ctx.r29) + from + k);                       // lbz r11,from+k(r29)
        ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(ctx.r11)));  // extsb r11,r11
        PPC_STORE_U32(U32(ctx.r31) + to + 4 * k, U32(ctx.r11));               // stw r11,to+4k(r31)
    }
}

// li r11,value; stw r11,at+4k(r31) for `count` words.
void Fill(PPCContext& ctx, uint8_t* base, uint32_t at, uint32_t count, uint32_t value) {
    ctx.r11 = value;                                                          // li r11,value
    for (uint32_t k = 0; k < count; ++k) PPC_STORE_U32(U32(ctx.r31) + at + 4 * k, U32(ctx.r11));
}

// A signed word limited above: cmpwi cr6,r11,1000; blt cr6; li r11,999.
void AtMostShown(PPCContext& ctx) {
    Cmpw(ctx.cr6, static_cast<int32_t>(U32(ctx.r11)), sv::kMaxShown + 1);
    if (!ctx.cr6.lt) ctx.r11 = sv::kMaxShown;
}

// lfs f0,field(r3); lis r11,hi; lfs f13,lo(r11) (the low bound); fcmpu
// cr6,f0,f13; bge cr6; fmr f0,f13; lis r11,hi; lfs f13,lo(r11) (the high
// bound); fcmpu cr6,f0,f13; ble cr6; fmr f0,f13; fctiwz f0,f0; stfd
// f0,at(r1); lwz r11,at+4(r1); stw r11,to(r31). A NaN passes both
// comparisons (they are false) and converts as the processor converts it.
void ClampedWord(PPCContext& ctx, uint8_t* base, uint32_t field, uint32_t high, uint32_t to) {
    ctx.f0 = PPC_LOAD_F32(U32(ctx.r3) + field);                               // lfs f0,field(r3)
    ctx.r11 = Lis(vh::kLow);                                                  // lis r11,-32256
    ctx.f13 = PPC_LOAD_F32(U32(ctx.r11 + Low(vh::kLow)));                     // lfs f13,2612(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                          // fcmpu cr6,f0,f13
    if (ctx.cr6.lt) ctx.f0 = ctx.f13;                                          // bge cr6; fmr f0,f13
    ctx.r11 = Lis(high);                                                      // lis r11,-32256
    ctx.f13 = PPC_LOAD_F32(U32(ctx.r11 + Low(high)));                         // lfs f13,lo(r11)
    Fcmpu(ctx.cr6, ctx.f0, ctx.f13);                                          // fcmpu cr6,f0,f13
    if (ctx.cr6.gt) ctx.f0 = ctx.f13;                                          // ble cr6; fmr f0,f13
    ctx.f0 = Fctiwz(ctx.f0);                                                  // fctiwz f0,f0
    PPC_STORE_U64(U32(ctx.r1) + kConvertAt, std::bit_cast<uint64_t>(ctx.f0)); // stfd f0,at(r1)
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r1) + kConvertAt + 4);                     // lwz r11,at+4(r1)
    PPC_STORE_U32(U32(ctx.r31) + to, U32(ctx.r11));                           // stw r11,to(r31)
}

}  // namespace

// sub_8220F840 PauseMenu::LoadSettings.
PPC_FUNC_IMPL(__imp__sub_8220F840) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r11 = Lis(race_dialog::settings::kPointer);                           // lis r11,-32146
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11 + Low(st::kPointer)));                 // lwz r31,-31532(r11)
    ctx.r3 = 0;                                                               // li r3,0
    ctx.lr = kLoad + 0x24;
    PPC_CALL_UNBUILT(kLoad + 0x20, fn::kSaveDataOf);                          // bl SaveData::Of
    ctx.r30 = U32(ctx.r3);                                                    // mr r30,r3
    ctx.r29 = Addis(ctx.r30, sv::kOptions);                                   // addis r29,r30,2
    ctx.r29 = U32(ctx.r29 + Low(sv::kOptions));                               // addi r29,r29,-1956

    // The values in force as stored, then the defaults.
    CopyWords(ctx, base, 0, st::kSwitches, st::kSwitchCount);
    CopyBytes(ctx, base, sv::kLevelsInOptions, st::kLevels, st::kLevelCount);
    CopyBytes(ctx, base, sv::kAdjustmentsInOptions, st::kAdjustments, st::kAdjustmentCount);
    Fill(ctx, base, st::kDefaults + st::kSwitches, st::kSwitchCount, st::kDefaultSwitch);
    Fill(ctx, base, st::kDefaults + st::kLevels, st::kLevelCount, st::kDefaultLevel);
    Fill(ctx, base, st::kDefaults + st::kAdjustments, st::kAdjustmentCount, st::kDefaultAdjustment);

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ps::kKind);                         // lwz r11,132(r31)
    Cmplw(ctx.cr6, U32(ctx.r11), ps::kInfoKinds);                             // cmplwi cr6,r11,2
    if (!ctx.cr6.gt) {                                                        // bgt cr6
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sv::kCount);                    // lwz r11,6116(r30)
        PPC_STORE_U32(U32(ctx.r31) + ps::kCount, U32(ctx.r11));               // stw r11,108(r31)

        // The weekday: lwz r11,6100(r30); li r10,7; divw r9,r11,r10; mulli
        // r9,r9,7; subf r9,r9,r11: the signed remainder.
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sv::kDays);                     // lwz r11,6100(r30)
        ctx.r10 = 7;                                                          // li r10,7
        ctx.r9 = Divw(ctx.r11, ctx.r10);                                      // divw r9,r11,r10
        ctx.r9 = static_cast<uint64_t>(static_cast<int64_t>(ctx.r9) * 7);     // mulli r9,r9,7
        ctx.r9 = ctx.r11 - ctx.r9;                                            // subf r9,r9,r11
        // qel-fix: the remainder of a negative day count is -6..-1 and would
        // index before the weekday pictures; it is taken as 0..6.
        if (static_cast<int32_t>(U32(ctx.r9)) < 0) ctx.r9 = U32(ctx.r9 + 7);
        PPC_STORE_U32(U32(ctx.r31) + ps::kWeekday, U32(ctx.r9));              // stw r9,112(r31)
        AtMostShown(ctx);
        PPC_STORE_U32(U32(ctx.r31) + ps::kDays, U32(ctx.r11));                // stw r11,116(r31)

        // The 6,044 bytes from save +48 into the frame; the 16-bit value at
        // the copy's +5970.
        for (uint32_t k = 0; k < sv::kCopyBytes; k += 4) {
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + sv::kCopyFrom + k);         // lwz r11,48+k(r30)
            PPC_STORE_U32(U32(ctx.r1) + kCopyAt + k, U32(ctx.r11));           // stw r11,80+k(r1)
        }
        ctx.r11 = static_cast<uint64_t>(static_cast<int64_t>(
            static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r1) + kCopyAt + sv::kShortInCopy))));  // lha r11,6050(r1)
        if (static_cast<int32_t>(U32(ctx.r11)) < 0) ctx.r11 = 0;              // cmpwi; bge; li r11,0
        AtMostShown(ctx);
        PPC_STORE_U32(U32(ctx.r31) + ps::kShort, U32(ctx.r11));               // stw r11,120(r31)

        ctx.r3 = 0;                                                           // li r3,0
        ctx.lr = kLoad + 0xF4;
        PPC_CALL_UNBUILT(kLoad + 0xF0, fn::kVehicleGet);                      // bl Vehicle::Get
        if (U32(ctx.r3) == 0) {
            // qel-fix: with no vehicle table Vehicle::Get answers 0 and the
            // title read its floats from guest address 6244; the fields show
            // 0 then.
            ctx.r11 = 0;
            PPC_STORE_U32(U32(ctx.r31) + ps::kFirstFloat, U32(ctx.r11));
            PPC_STORE_U32(U32(ctx.r31) + ps::kSecondFloat, U32(ctx.r11));
        } else {
            ClampedWord(ctx, base, vh::kFirstFloat, vh::kFirstHigh, ps::kFirstFloat);
            ClampedWord(ctx, base, vh::kSecondFloat, vh::kSecondHigh, ps::kSecondFloat);
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
