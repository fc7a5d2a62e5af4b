// Translated functions: the race object and its racer entries.
// sub_821715B8 Race::Create allocates the 363,592-byte race object, stores
// its address at 0x826D82F4 and sets every entry and table to its starting
// value; sub_82170668 Race::ResetRacers takes the in-use vehicles' collision
// away, resets all seven AI drivers and the collision world; sub_82170578
// Race::VehicleOfRacer, sub_821705A8 Race::FindRacerEntry and sub_82170608
// Race::FindFlaggedRacer answer the racers' questions. Race::RacerCount
// (sub_821705F8) is built with the course collision.
//
// Create's and ResetRacers' frames: LR at the caller's r1 - 8, r31 (Create)
// or r31 to r29 (ResetRacers) saved below it. ResetRacers keeps the race in
// r31, the vehicle index in r30 and the race + 4 v in r29; the index goes to
// AiDriver::Of by address, from the frame's word +80. The other three are
// leaves; VehicleOfRacer ends with a branch to Vehicle::Get.
//
// The word at 0x826D82F4 is reached as 0x826E << 16 - 32,012; the section
// list counts (race + 362,392) as race + 6 << 16 - 30,824. K34 (0x82000A34)
// goes through lfs/stfs, which keep its word as it is. No arithmetic on
// floats: the flush bits are left as they came, apart from what the callees'
// overrides do (AiDriver::Of's and Reset's clear them under native_ai_drivers).
#include "qel_pch.h"

#include <fmt/format.h>

#include "base/title_end.h"
#include "guest_frames.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "racers_refusal.h"
#include "records/race_object.h"

using namespace ppc_ops;

namespace {

namespace ro = race_object;
namespace re = racer_entry;

// lis r11,-32146; -32012(r11): the race object's pointer word.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = -32012;
static_assert(static_cast<uint32_t>(kRaceHigh + kRaceLow) == ro::kPointer);

// lis r11,-32256; 2612(r11): K34.
constexpr uint64_t kK34High = 0xFFFFFFFF82000000ull;
constexpr int32_t kK34Low = 2612;

// lis r11,-32148: the course collision object's word (+23,336) and the
// collision world's float word (+11,648).
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kCourseLow = 23336;
constexpr int32_t kWorldFloatLow = 11648;

// lis r3,5; ori r3,r3,35912: the race object's size.
constexpr uint64_t kSizeHigh = 5;
constexpr uint64_t kSizeLow = 35912;
static_assert((kSizeHigh << 16 | kSizeLow) == ro::kSize);

// addis 6, addi -30,824: the section list counts.
constexpr uint64_t kCountsHigh = 6;
constexpr int32_t kCountsLow = -30824;
static_assert((kCountsHigh << 16) + kCountsLow == ro::kSectionListCounts);

constexpr uint32_t kCreateFrame = 96;
constexpr unsigned kCreateSaved = 1;
constexpr uint32_t kResetFrame = 128;  // r29 to r31 saved at +96..+119, clear of the index word
constexpr unsigned kResetSaved = 3;
constexpr int32_t kIndexWord = 80;  // ResetRacers' frame word AiDriver::Of reads

// Return addresses.
constexpr uint32_t kAfterNew = 0x821715D8u;
constexpr uint32_t kAfterVehicleGet = 0x821706A0u;
constexpr uint32_t kAfterDestroyCollision = 0x821706A8u;
constexpr uint32_t kAfterAiOf = 0x821706C0u;
constexpr uint32_t kAfterAiReset = 0x821706C8u;
constexpr uint32_t kAfterResetWorld = 0x821706E0u;

// r11 := the race object (lis r11,-32146; lwz r11,-32012(r11)).
void LoadRace(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kRaceHigh;
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kRaceLow);
}

// One entry at r11 from r10 (0), r9 (-1), r8 (the word for +4) and f0
// (K34); r11 moves on by 28.
void StartEntry(PPCContext& ctx, uint8_t* base) {
    PPC_STORE_U32(U32(ctx.r11) + re::kFlags, ctx.r10);       // stw r10,0(r11)
    PPC_STORE_U32(U32(ctx.r11) + re::kCode, ctx.r8);         // stw r8,4(r11)
    PPC_STORE_U16(U32(ctx.r11) + re::kSection, ctx.r9);      // sth r9,8(r11)
    PPC_STORE_U16(U32(ctx.r11) + re::kSlice, ctx.r9);        // sth r9,10(r11)
    Stfs(base, U32(ctx.r11) + re::kProgress, ctx.f0);        // stfs f0,12(r11)
    PPC_STORE_U32(U32(ctx.r11) + re::kPatternCounter, ctx.r10);  // stw r10,16(r11)
    PPC_STORE_U32(U32(ctx.r11) + re::kVehicle, ctx.r9);      // stw r9,20(r11)
    PPC_STORE_U32(U32(ctx.r11) + re::kCarEntry, ctx.r9);     // stw r9,24(r11)
    ctx.r11 = U32(ctx.r11 + re::kSize);                      // addi r11,r11,28
}

// mtctr / bdnz over `count` entries.
void StartEntries(PPCContext& ctx, uint8_t* base, uint32_t count) {
    ctx.ctr = count;
    do {
        StartEntry(ctx, base);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);
}

}  // namespace

// sub_821715B8 Race::Create(): the race object from operator new, its
// address at 0x826D82F4 (also when 0), then, when there is one, every entry
// and table at its starting value. r3 the race object.
PPC_FUNC_IMPL(__imp__sub_821715B8) {
    guest_frames::Open(ctx, base, kCreateFrame, kCreateSaved);
    ctx.r3 = kSizeHigh << 16;                 // lis r3,5
    ctx.r3 = ctx.r3 | kSizeLow;               // ori r3,r3,35912
    ctx.lr = kAfterNew;
    sub_825A6880(ctx, base);                  // operator new
    ctx.r11 = kRaceHigh;
    PPC_STORE_U32(ctx.r11 + kRaceLow, ctx.r3);  // stw r3,-32012(r11)
    ctx.r31 = ctx.r3;
    if (U32(ctx.r31) == 0) {
        // qel-fix: the title stopped here and left 0 in the pointer word;
        // the module's set-up and every racer routine then read and wrote
        // the race object's fields at low guest addresses. Nothing can race
        // without it, so the title ends here with one line instead.
        base::EndTitle(1, fmt::format("race object: operator new({}) gave no record; ending the program", ro::kSize));
    }
    // A new race object is a new race: the racers' refusal lines may be
    // written once more.
    racers_refusal::Rearm();
    ctx.r10 = 0;                                              // li r10,0
    PPC_STORE_U32(U32(ctx.r31) + ro::kWord0, ctx.r10);        // stw r10,0(r31)
    ctx.r9 = ~0ull;                                           // li r9,-1
    ctx.r11 = kK34High;
    ctx.f0 = Lfs(base, ctx.r11 + kK34Low);                    // lfs f0,2612(r11)
    ctx.r11 = U32(ctx.r31 + ro::kEntries);                    // addi r11,r31,4
    ctx.r8 = ctx.r9;                                          // mr r8,r9: main entries' +4
    StartEntries(ctx, base, ro::kMainEntryCount);
    ctx.r8 = ctx.r10;                                         // mr r8,r10: extra entries' +4
    StartEntries(ctx, base, ro::kExtraEntryCount);

    ctx.r11 = U32(ctx.r31 + ro::kExtraCars);                  // addi r11,r31,2244
    ctx.ctr = ro::kExtraCarCount;
    do {
        PPC_STORE_U32(U32(ctx.r11), ctx.r9);                  // stw r9,0(r11)
        ctx.r11 = U32(ctx.r11 + 4);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);

    for (const uint32_t field : {ro::kRacerCount, ro::kMainCount, ro::kActiveMain, ro::kActiveExtra, ro::kExtraLimit,
                                 ro::kExtraCarWords, ro::kSpawnTimer})
        PPC_STORE_U32(U32(ctx.r31) + field, ctx.r10);         // stw r10,2364(r31) ... 2388(r31)
    ctx.r11 = ctx.r31;
    ctx.ctr = ro::kVehicleCount;
    do {
        PPC_STORE_U32(U32(ctx.r11) + ro::kActive, ctx.r10);   // stw r10,2308(r11)
        PPC_STORE_U32(U32(ctx.r11) + ro::kSlots, ctx.r10);    // stw r10,2336(r11)
        ctx.r11 = U32(ctx.r11 + 4);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);

    ctx.r11 = U32(ctx.r31 + (kCountsHigh << 16));             // addis r11,r31,6
    ctx.r11 = U32(ctx.r11 + kCountsLow);                      // addi r11,r11,-30824
    ctx.ctr = ro::kSectionCount;
    do {
        PPC_STORE_U32(U32(ctx.r11), ctx.r10);                 // stw r10,0(r11)
        ctx.r11 = U32(ctx.r11 + 4);
        ctx.ctr = ctx.ctr - 1;
    } while (U32(ctx.ctr) != 0);

    ctx.r3 = ctx.r31;
    guest_frames::Close(ctx, base, kCreateFrame, kCreateSaved);
}

// sub_82170668 Race::ResetRacers(r3 race): for v = 0..6 the collision of an
// in-use vehicle (slot word > 0) removed and its slot word set to 0, and AI
// driver v reset whatever its slot; then the collision world reset, K34 in
// the world's float word 0x826C2D80 and the spawn timer at 0.
PPC_FUNC_IMPL(__imp__sub_82170668) {
    guest_frames::Open(ctx, base, kResetFrame, kResetSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = 0;                                              // li r30,0
    ctx.r29 = ctx.r3;                                         // mr r29,r3
    do {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + ro::kSlots);    // lwz r11,2336(r29)
        if (S32(ctx.r11) > 0) {                               // cmpwi r11,0; ble
            ctx.r3 = ctx.r30;
            ctx.lr = kAfterVehicleGet;
            sub_820C0468(ctx, base);                          // Vehicle::Get
            ctx.lr = kAfterDestroyCollision;
            sub_820C20E0(ctx, base);                          // Vehicle::DestroyCollision
            ctx.r11 = 0;
            PPC_STORE_U32(U32(ctx.r29) + ro::kSlots, ctx.r11);  // stw r11,2336(r29)
        }
        PPC_STORE_U32(U32(ctx.r1) + kIndexWord, ctx.r30);     // stw r30,80(r1)
        // Both are real calls in the title; their overrides choose the
        // natives under native_ai_drivers (flush mode off, as every native).
        ctx.r3 = U32(ctx.r1 + kIndexWord);                    // addi r3,r1,80
        ctx.lr = kAfterAiOf;
        sub_82139728(ctx, base);                              // AiDriver::Of
        ctx.lr = kAfterAiReset;
        sub_8213AAA8(ctx, base);                              // AiDriver::Reset
        ctx.r30 = U32(ctx.r30 + 1);                           // addi r30,r30,1
        ctx.r29 = U32(ctx.r29 + 4);                           // addi r29,r29,4
    } while (S32(ctx.r30) < static_cast<int32_t>(ro::kVehicleCount));  // cmpwi r30,7; blt

    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(ctx.r11 + kCourseLow);              // lwz r3,23336(r11)
    ctx.lr = kAfterResetWorld;
    sub_820FEAF8(ctx, base);                                  // TrackCollision::ResetWorld
    ctx.r11 = kK34High;
    ctx.f0 = Lfs(base, ctx.r11 + kK34Low);                    // lfs f0,2612(r11)
    ctx.r10 = kGlobalsHigh;
    Stfs(base, ctx.r10 + kWorldFloatLow, ctx.f0);             // stfs f0,11648(r10)
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + ro::kSpawnTimer, ctx.r11);   // stw r11,2388(r31)
    guest_frames::Close(ctx, base, kResetFrame, kResetSaved);
}

// sub_82170578 Race::VehicleOfRacer(r3 active slot n) -> r3 the vehicle of
// the slot's entry (Vehicle::Get of its +20), 0 without a race object. The
// slot is not checked against the racer count.
PPC_FUNC_IMPL(__imp__sub_82170578) {
    LoadRace(ctx, base);
    if (U32(ctx.r11) == 0) {                                  // cmplwi r11,0; bne
        ctx.r3 = 0;
        return;
    }
    ctx.r10 = Rlwinm(ctx.r3, 2, 0, 29);                       // rlwinm r10,r3,2,0,29
    ctx.r11 = U32(ctx.r11 + ctx.r10);                         // add r11,r11,r10
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + ro::kActive);       // lwz r11,2308(r11)
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + re::kVehicle);       // lwz r3,20(r11)
    sub_820C0468(ctx, base);                                  // b Vehicle::Get
}

// sub_821705A8 Race::FindRacerEntry(r3 car entry index) -> r3 the first main
// entry (0 .. count - 1) whose +24 equals it; 0 when none, when the count is
// 0 or negative, or without a race object.
PPC_FUNC_IMPL(__imp__sub_821705A8) {
    LoadRace(ctx, base);
    if (U32(ctx.r11) != 0) {                                  // cmplwi r11,0; beq
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + ro::kMainCount);  // lwz r10,2368(r11)
        if (S32(ctx.r10) > 0) {                               // cmpwi r10,0; ble
            ctx.r11 = U32(ctx.r11 + ro::kEntries);            // addi r11,r11,4
            ctx.ctr = ctx.r10;                                // mtctr r10
            do {
                ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + re::kCarEntry);  // lwz r9,24(r11)
                if (U32(ctx.r9) == U32(ctx.r3)) {             // cmpw r9,r3; beq
                    ctx.r3 = ctx.r11;
                    return;
                }
                ctx.r11 = U32(ctx.r11 + re::kSize);           // addi r11,r11,28
                ctx.ctr = ctx.ctr - 1;
            } while (U32(ctx.ctr) != 0);                      // bdnz
        }
    }
    ctx.r3 = 0;
}

// sub_82170608 Race::FindFlaggedRacer(r3 race, r4 selector) -> r3 the first
// main entry whose flags have 0x4 (selector non-zero) or 0x8 (selector 0);
// 0 when none or the count is 0 or negative.
PPC_FUNC_IMPL(__imp__sub_82170608) {
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + ro::kMainCount);     // lwz r10,2368(r3)
    if (S32(ctx.r10) > 0) {                                   // cmpwi r10,0; ble
        ctx.r8 = U32(ctx.r4) != 0 ? re::kFollowed : re::kChosenFirst;  // cmpwi r4,0; li r8,4 / li r8,8
        ctx.r11 = U32(ctx.r3 + ro::kEntries);                 // addi r11,r3,4
        ctx.ctr = ctx.r10;                                    // mtctr r10
        do {
            ctx.r9 = PPC_LOAD_U32(U32(ctx.r11) + re::kFlags);  // lwz r9,0(r11)
            if ((ctx.r9 & ctx.r8) != 0) {                     // and. r9,r9,r8; bne
                ctx.r3 = ctx.r11;
                return;
            }
            ctx.r11 = U32(ctx.r11 + re::kSize);               // addi r11,r11,28
            ctx.ctr = ctx.ctr - 1;
        } while (U32(ctx.ctr) != 0);                          // bdnz
    }
    ctx.r3 = 0;
}
