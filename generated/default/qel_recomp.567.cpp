// Translated functions without a guest address (ai_drivers_guest.h) that
// AiDriver::ReadVehicle runs last: AiDriver::UpdateAgainstPlayer, the gap to
// the local player's car and the stuck detector, and AiDriver::IsFree.
#include "qel_pch.h"

#include "ai_drivers/reading.h"
#include "ai_drivers_guest.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"

using namespace ppc_ops;

// Race::RacerCount and Vehicle::Get.
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_820C0468);

namespace {

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }
int32_t Signed(uint64_t reg) { return static_cast<int32_t>(static_cast<uint32_t>(reg)); }

// Words of the constant pages: 0x820029D0 (lis r11,-32256), and 0x82008034
// and 0x82008238 (lis r11,-32255).
constexpr int32_t kSlowSpeed = 10704;
constexpr uint64_t kConstantsHigh2 = 0xFFFFFFFF82010000ull;
constexpr int32_t kStuckSpeed = -32716;
constexpr int32_t kStuckCount = -32200;
// lis r11,-32146; lwz r11,-32012(r11): the race object word at 0x826D82F4.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRace = -32012;
constexpr int32_t kRaceEntries = 2308, kEntrySlot = 20;
constexpr int32_t kActiveSlots = 7;

// The driver record's fields, an AiOther's, the vehicle's flag word.
constexpr int32_t kSlot = 0, kFlags = 16, kState = 32, kSpeedKmh = 100, kVehicle = 160, kOthers = 172;
constexpr int32_t kPassedByPlayer = 484, kPassedPlayer = 486, kGapToPlayer = 488, kStuckCounter = 492;
constexpr int32_t kOtherSize = 40, kOtherGap = 0, kBothMarked = 32, kRelationFlags = 34;
constexpr int32_t kFlagWord = 6148;
constexpr uint32_t kLatched = 0x2, kStuck = 0x20, kLocalPlayer = 0x81;

using ai_drivers::reading_frames::kUpdateAgainstPlayer;

// fctiwz f0,f0 with the word moved to r10 through the register file: the
// integer's low half-word, as the counter takes it.
void TruncateToR10(PPCContext& __restrict ctx) {
    ctx.f0 = Fctiwz(ctx.f0);
    ctx.r10 = static_cast<uint32_t>(std::bit_cast<uint64_t>(ctx.f0));
}

}  // namespace

namespace ai_guest {

// AiDriver::IsFree(r3 driver): r3 = 0 without a vehicle, 0 for a local
// player's car unless latched, else 1 for the pace states 0 and 6. A leaf.
void AiDriver_IsFree(PPCContext& __restrict ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kVehicle);
    if (Low(ctx.r11) == 0) {
        ctx.r3 = 0;
        return;
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kFlagWord);
    if ((Low(ctx.r11) & kLocalPlayer) != 0) {  // andi. r11,r11,129
        ctx.r10 = PPC_LOAD_U32(ctx.r3 + kFlags);
        if ((Low(ctx.r10) & kLatched) == 0) {
            ctx.r3 = 0;
            return;
        }
    }
    ctx.r11 = PPC_LOAD_U32(ctx.r3 + kState);
    ctx.r3 = (Signed(ctx.r11) == 0 || Signed(ctx.r11) == 6) ? 1 : 0;
}

// AiDriver::UpdateAgainstPlayer(r3 driver): the first local player's car in
// race order gives the gap and the pass counters; then the stuck detector.
// r3 is left as the last call left it.
void AiDriver_UpdateAgainstPlayer(PPCContext& __restrict ctx, uint8_t* base) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kUpdateAgainstPlayer, 4);
    ctx.r31 = ctx.r3;
    ctx.r11 = kConstantsHigh;
    ctx.r10 = 0;
    ctx.f0 = Lfs(base, ctx.r11 + kZero);
    Stfs(base, ctx.r31 + kGapToPlayer, ctx.f0);
    PPC_STORE_U16(ctx.r31 + kPassedByPlayer, static_cast<uint16_t>(ctx.r10));
    PPC_STORE_U16(ctx.r31 + kPassedPlayer, static_cast<uint16_t>(ctx.r10));
    ctx.lr = 0x82146B1C;
    sub_821705F8(ctx, base);  // Race::RacerCount
    ctx.r30 = ctx.r3;
    // qel-fix: the title walks as many racer entries as the count says, past
    // the race's seven active slots for a larger count; cmpwi r30,7; ble;
    // li r30,7 stops the walk at the seventh.
    if (Signed(ctx.r30) > kActiveSlots) ctx.r30 = kActiveSlots;
    ctx.r29 = 0;
    while (Signed(ctx.r29) < Signed(ctx.r30)) {
        ctx.r11 = kRaceHigh;
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRace);
        ctx.r10 = Low(ctx.r29) << 2;
        ctx.r11 = Low(ctx.r11 + ctx.r10);
        ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceEntries);
        ctx.r28 = SignWord(PPC_LOAD_U32(ctx.r11 + kEntrySlot));
        ctx.r10 = PPC_LOAD_U32(ctx.r31 + kSlot);
        if (Signed(ctx.r28) >= 0 && Low(ctx.r28) != Low(ctx.r10)) {
            ctx.r3 = ctx.r28;
            ctx.lr = 0x82146B68;
            sub_820C0468(ctx, base);  // Vehicle::Get
            ctx.r11 = PPC_LOAD_U32(ctx.r3 + kFlagWord);
            if ((Low(ctx.r11) & kLocalPlayer) != 0) {
                ctx.r11 = Low(ctx.r28 * kOtherSize);  // mulli
                ctx.r11 = Low(ctx.r11 + ctx.r31);
                ctx.r10 = PPC_LOAD_U8(ctx.r11 + kOthers + kBothMarked);
                if (Low(ctx.r10) == 1) {
                    ctx.r10 = PPC_LOAD_U16(ctx.r11 + kOthers + kRelationFlags);
                    if ((Low(ctx.r10) & 0x2) != 0) {
                        ctx.r9 = PPC_LOAD_U16(ctx.r31 + kPassedByPlayer);
                        ctx.r9 = ctx.r9 + 1;
                        PPC_STORE_U16(ctx.r31 + kPassedByPlayer, static_cast<uint16_t>(ctx.r9));
                    }
                    if ((Low(ctx.r10) & 0x4) != 0) {
                        ctx.r9 = PPC_LOAD_U16(ctx.r31 + kPassedPlayer);
                        ctx.r9 = ctx.r9 + 1;
                        PPC_STORE_U16(ctx.r31 + kPassedPlayer, static_cast<uint16_t>(ctx.r9));
                    }
                }
                ctx.f0 = Lfs(base, ctx.r11 + kOthers + kOtherGap);
                Stfs(base, ctx.r31 + kGapToPlayer, ctx.f0);
                break;
            }
        }
        ctx.r29 = Low(ctx.r29 + 1);
    }

    // The stuck detector.
    ctx.r11 = kConstantsHigh2;
    ctx.f0 = Lfs(base, ctx.r31 + kSpeedKmh);
    ctx.f13 = Lfs(base, ctx.r11 + kStuckSpeed);
    bool free = false;
    if (ctx.f0 < ctx.f13) {
        ctx.r3 = ctx.r31;
        ctx.lr = 0x82146BF0;
        ai_guest::AiDriver_IsFree(ctx, base);
        free = Low(ctx.r3) == 1;
    }
    if (free) {
        ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
        ctx.r9 = SignHalf(PPC_LOAD_U16(ctx.r31 + kStuckCounter));  // lha
        if ((Low(ctx.r11) & kStuck) != 0) {
            ctx.f0 = Lfs(base, ctx.r31 + kSpeedKmh);
            TruncateToR10(ctx);
            ctx.r9 = ctx.r9 - SignHalf(ctx.r10);
            ctx.r9 = SignHalf(ctx.r9);  // extsh
            if (Signed(ctx.r9) >= 1) {
                PPC_STORE_U16(ctx.r31 + kStuckCounter, static_cast<uint16_t>(ctx.r9));
                guest_frames::Close(ctx, base, kUpdateAgainstPlayer, 4);
                return;
            }
        } else {
            // The counter as a single: its 64-bit integer through the
            // register file, fcfid, frsp.
            ctx.f0 = std::bit_cast<double>(ctx.r9);
            ctx.f0 = Frsp(Fcfid(ctx.f0));
            ctx.r10 = kConstantsHigh2;
            ctx.f13 = Lfs(base, ctx.r10 + kStuckCount);
            if (ctx.f0 >= ctx.f13) {
                ctx.r11 = Low(ctx.r11) | kStuck;
                PPC_STORE_U32(ctx.r31 + kFlags, Low(ctx.r11));
            } else {
                ctx.r10 = kConstantsHigh;
                ctx.f0 = Lfs(base, ctx.r31 + kSpeedKmh);
                ctx.f13 = Lfs(base, ctx.r10 + kSlowSpeed);
                if (ctx.f0 < ctx.f13) {
                    ctx.f0 = Fsubs(ctx.f0, ctx.f13);
                    TruncateToR10(ctx);
                    ctx.r9 = ctx.r9 - SignHalf(ctx.r10);
                    PPC_STORE_U16(ctx.r31 + kStuckCounter, static_cast<uint16_t>(ctx.r9));
                }
            }
            guest_frames::Close(ctx, base, kUpdateAgainstPlayer, 4);
            return;
        }
    }
    ctx.r10 = 0;
    PPC_STORE_U16(ctx.r31 + kStuckCounter, static_cast<uint16_t>(ctx.r10));
    ctx.r11 = PPC_LOAD_U32(ctx.r31 + kFlags);
    ctx.r11 = Low(ctx.r11) & ~kStuck;  // rlwinm r11,r11,0,27,25
    PPC_STORE_U32(ctx.r31 + kFlags, Low(ctx.r11));
    guest_frames::Close(ctx, base, kUpdateAgainstPlayer, 4);
}

}  // namespace ai_guest
