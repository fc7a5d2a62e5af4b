// Translated functions: the race flow's racer-group drivers (sub_8215FA68
// RaceFlow::AllByAi, sub_8215FB08 RaceFlow::AllByAiRacing, sub_821606D0
// RaceFlow::PlayersAndHeldAi, sub_821607A0 RaceFlow::PlayersAndAi,
// sub_82160880 RaceFlow::PlayersAndAiNoPause).
//
// Each walks the race object's active racers from slot 0 and asks
// Race::RacerCount again after every racer (cmpw: a count of 0 or less runs
// nothing). A racer's entry gives its vehicle index (+20) and its race data
// car entry (+24); the vehicle's flag word (+6148) tells the first player's
// car (0x1, tested first) and the second player's (0x80) from the AI cars.
// The module's words +9612 and +9616 are the two cars' local player numbers.
//
// Register use: r31 the module, r30 the queue, r29 the slot, r28 the
// vehicle index, r27 the car entry, r26 the last first-player update's
// result (or the entry flags), r25 the entry flags. AllByAiRacing keeps
// only the slot, in r31.
//
// Integer code throughout: the flush bits are left as the callees leave
// them.
#include "qel_pch.h"

#include "guest_frames.h"
#include "ppc_int_ops.h"
#include "racer_controllers/racer_loop.h"
#include "records/race_flow.h"

using namespace ppc_ops;

// Race::RacerCount, Vehicle::Get, RacerControl::DriveByAi,
// RacerControl::DriveByAiWithPad and PlayerControl::Update.
PPC_FUNC(sub_821705F8);
PPC_FUNC(sub_820C0468);
PPC_FUNC(sub_8215F968);
PPC_FUNC(sub_8215F7E8);
PPC_FUNC(sub_821604C8);

namespace {

namespace rf = race_flow;
namespace re = race_flow::racer_entry;
namespace ve = race_flow::vehicle;
namespace mo = race_flow::module;

// lis r11,-32146; lwz r11,-32012(r11): the race object's word 0x826D82F4.
constexpr uint64_t kRaceWordHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceWordLow = -32012;
static_assert(static_cast<uint32_t>(kRaceWordHigh) + static_cast<uint32_t>(kRaceWordLow) ==
              rf::race_object::kPointer);

// Frames and the saved registers of each (from r31 down).
constexpr uint32_t kDriverFrame = rf::frame::kGroupDriver;
constexpr uint32_t kRacingFrame = rf::frame::kAllByAiRacing;
constexpr unsigned kAllByAiSaved = 4;         // r31 to r28
constexpr unsigned kHeldAiSaved = 6;          // r31 to r26
constexpr unsigned kPlayersAndAiSaved = 7;    // r31 to r25
constexpr unsigned kNoPauseSaved = 6;         // r31 to r26
constexpr unsigned kAllByAiRacingSaved = 1;   // r31

// bl Race::RacerCount returning to `return_address`.
void AskRacerCount(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.lr = return_address;
    sub_821705F8(ctx, base);
}

// r11 := the entry of racer slot `slot`: lis r11,-32146; lwz r11,-32012(r11);
// rlwinm r10,slot,2,0,29; add r11,r10,r11; lwz r11,2308(r11).
void LoadEntry(PPCContext& ctx, uint8_t* base, uint64_t slot) {
    ctx.r11 = kRaceWordHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceWordLow);
    ctx.r10 = Rlwinm(slot, 2, 0, 29);
    ctx.r11 = U32(ctx.r10 + ctx.r11);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rf::race_object::kActiveEntries);
}

// addi slot,slot,1; bl Race::RacerCount; cmpw slot,r3; blt: true while
// another racer follows.
bool NextRacer(PPCContext& ctx, uint8_t* base, uint64_t& slot, uint32_t return_address) {
    slot = U32(slot + 1);
    AskRacerCount(ctx, base, return_address);
    return S32(slot) < S32(ctx.r3);
}

// mr r3,r28; bl Vehicle::Get: r3 the vehicle record of the racer's index.
// qel-fix: without a vehicle table Vehicle::Get gives 0, and the title read
// the flag word at guest 6148 (and its callees read and marked guest 2249);
// such a racer is skipped with one error line per driver for the run
// (cmplwi r3,0; beq next). False for a skipped racer.
bool LoadVehicle(PPCContext& ctx, uint8_t* base, const char* driver, uint32_t return_address) {
    ctx.r3 = ctx.r28;
    ctx.lr = return_address;
    sub_820C0468(ctx, base);  // Vehicle::Get
    if (U32(ctx.r3) != 0) return true;
    racer_controllers::ReportNoVehicle(driver, U32(ctx.r28));
    return false;
}

// mr r3,r28; li r4,hold or the hold in r4; bl RacerControl::DriveByAi.
void DriveByAi(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    ctx.r3 = ctx.r28;
    ctx.lr = return_address;
    sub_8215F968(ctx, base);  // RacerControl::DriveByAi
}

// The player update of the car in r27/r28 for the local player number at
// module + `player_word`, with the permission in r7 set by the caller: lwz
// r5,player(r31); mr r6,r30; mr r4,r28; mr r3,r27; bl PlayerControl::Update.
void UpdatePlayer(PPCContext& ctx, uint8_t* base, uint32_t player_word, uint32_t return_address) {
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + player_word);
    ctx.r6 = ctx.r30;
    ctx.r4 = ctx.r28;
    ctx.r3 = ctx.r27;
    ctx.lr = return_address;
    sub_821604C8(ctx, base);  // PlayerControl::Update
}

// The hold by race entry flags in r4: 0 when r25 has 0x10 and not 0x4000,
// else 1 (rlwinm r9,r25,0,27,27; cmplwi; beq; rlwinm r9,r25,0,17,17;
// cmplwi; li r4,0; beq; li r4,1).
void HoldByEntryFlags(PPCContext& ctx, uint64_t flags) {
    ctx.r9 = Rlwinm(flags, 0, 27, 27);
    if (U32(ctx.r9) != 0) {
        ctx.r9 = Rlwinm(flags, 0, 17, 17);
        ctx.r4 = 0;
        if (U32(ctx.r9) == 0) return;
    }
    ctx.r4 = 1;
}

// The three player drivers' shared shape: which permission the players get
// and how an AI car's hold is formed.
enum class Permission {
    kFirstThenUnlessPaused,  // the first player 1, the second 1 while r26 is 0
    kNone,                   // li r7,0 for both
};
enum class AiHold {
    kHeld,         // li r4,1
    kEntryFlags,   // HoldByEntryFlags on r25
    kHeldFlagOnly, // rlwinm r4,r26,18,31,31: the entry's 0x4000 bit
};

struct PlayersDriver {
    const char* name;
    uint32_t start;  // the function's address; the call sites below lie at fixed offsets from it
    unsigned saved;
    Permission permission;
    AiHold hold;
};

// Offsets of the call sites' return addresses from the function's start.
struct CallSites {
    uint32_t first_count, vehicle, first_update, second_update, drive, next_count;
};
constexpr CallSites kHeldAiSites{0x20, 0x4C, 0x70, 0x9C, 0xAC, 0xB4};
constexpr CallSites kPlayersAndAiSites{0x20, 0x54, 0x78, 0xA4, 0xD0, 0xD8};
constexpr CallSites kNoPauseSites{0x1C, 0x4C, 0x6C, 0x84, 0x98, 0xA0};

void RunPlayersDriver(PPCContext& ctx, uint8_t* base, const PlayersDriver& d, const CallSites& sites) {
    guest_frames::Open(ctx, base, kDriverFrame, d.saved);
    ctx.r31 = ctx.r3;  // mr r31,r3: the module
    ctx.r30 = ctx.r4;  // mr r30,r4: the queue
    ctx.r29 = 0;       // li r29,0: slot 0
    if (d.permission == Permission::kFirstThenUnlessPaused) ctx.r26 = 0;  // li r26,0
    AskRacerCount(ctx, base, d.start + sites.first_count);
    if (S32(ctx.r3) > 0) {  // cmpwi r3,0; ble done
        do {
            LoadEntry(ctx, base, ctx.r29);
            if (d.hold == AiHold::kEntryFlags) ctx.r25 = PPC_LOAD_U32(U32(ctx.r11) + re::kFlags);
            if (d.hold == AiHold::kHeldFlagOnly) ctx.r26 = PPC_LOAD_U32(U32(ctx.r11) + re::kFlags);
            ctx.r28 = PPC_LOAD_U32(U32(ctx.r11) + re::kVehicle);
            ctx.r27 = PPC_LOAD_U32(U32(ctx.r11) + re::kCarEntry);
            if (!LoadVehicle(ctx, base, d.name, d.start + sites.vehicle)) continue;
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ve::kFlags);  // lwz r11,6148(r3)
            if ((ctx.r11 & ve::kFirstPlayer) != 0) {           // andi. r10,r11,1; beq
                ctx.r7 = d.permission == Permission::kFirstThenUnlessPaused ? 1 : 0;  // li r7
                UpdatePlayer(ctx, base, mo::kFirstPlayer, d.start + sites.first_update);
                if (d.permission == Permission::kFirstThenUnlessPaused) ctx.r26 = ctx.r3;  // mr r26,r3
            } else if ((ctx.r11 & ve::kSecondPlayer) != 0) {  // andi. r10,r11,128; beq
                if (d.permission == Permission::kFirstThenUnlessPaused) {
                    ctx.r11 = Cntlzw(ctx.r26);             // cntlzw r11,r26
                    ctx.r7 = Rlwinm(ctx.r11, 27, 31, 31);  // rlwinm r7,r11,27,31,31: r26 == 0
                } else {
                    ctx.r7 = 0;
                }
                UpdatePlayer(ctx, base, mo::kSecondPlayer, d.start + sites.second_update);
            } else {
                switch (d.hold) {
                    case AiHold::kHeld: ctx.r4 = 1; break;
                    case AiHold::kEntryFlags: HoldByEntryFlags(ctx, ctx.r25); break;
                    case AiHold::kHeldFlagOnly: ctx.r4 = Rlwinm(ctx.r26, 18, 31, 31); break;
                }
                DriveByAi(ctx, base, d.start + sites.drive);
            }
        } while (NextRacer(ctx, base, ctx.r29, d.start + sites.next_count));
    }
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, kDriverFrame, d.saved);
}

}  // namespace

// sub_8215FA68 RaceFlow::AllByAi(r3 module, r4 queue) -> r3 = 1, frame 144:
// every racer by its AI driver with hold 1; a player's car through
// RacerControl::DriveByAiWithPad(r3 = the queue, vehicle, 1, its local player
// number), every other through RacerControl::DriveByAi(vehicle, 1).
PPC_FUNC_IMPL(__imp__sub_8215FA68) {
    guest_frames::Open(ctx, base, kDriverFrame, kAllByAiSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r30 = ctx.r4;  // mr r30,r4
    ctx.r29 = 0;       // li r29,0
    AskRacerCount(ctx, base, 0x8215FA84);
    if (S32(ctx.r3) > 0) {  // cmpwi r3,0; ble done
        do {
            LoadEntry(ctx, base, ctx.r29);
            ctx.r28 = PPC_LOAD_U32(U32(ctx.r11) + re::kVehicle);  // lwz r28,20(r11)
            if (!LoadVehicle(ctx, base, "RaceFlow::AllByAi", 0x8215FAAC)) continue;
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ve::kFlags);  // lwz r11,6148(r3)
            ctx.r10 = ctx.r11 & ve::kFirstPlayer;              // andi. r10,r11,1; bne first
            if (ctx.r10 == 0) {
                ctx.r10 = ctx.r11 & ve::kSecondPlayer;  // andi. r10,r11,128; beq ai
                if (ctx.r10 == 0) {
                    ctx.r4 = 1;  // li r4,1
                    DriveByAi(ctx, base, 0x8215FAEC);
                    continue;
                }
                ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + mo::kSecondPlayer);  // lwz r6,9616(r31); b pad
            } else {
                ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + mo::kFirstPlayer);  // first: lwz r6,9612(r31)
            }
            ctx.r3 = ctx.r30;  // pad: mr r3,r30
            ctx.r4 = ctx.r28;  // mr r4,r28
            ctx.r5 = 1;        // li r5,1
            ctx.lr = 0x8215FADC;
            sub_8215F7E8(ctx, base);  // RacerControl::DriveByAiWithPad
        } while (NextRacer(ctx, base, ctx.r29, 0x8215FAF4));
    }
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, kDriverFrame, kAllByAiSaved);
}

// sub_8215FB08 RaceFlow::AllByAiRacing(r3 module, r4 queue) -> r3 = 1,
// frame 128: every racer through RacerControl::DriveByAi(vehicle, hold by
// race entry flags); player cars are not told apart and no vehicle is read.
PPC_FUNC_IMPL(__imp__sub_8215FB08) {
    guest_frames::Open(ctx, base, kRacingFrame, kAllByAiRacingSaved);
    ctx.r31 = 0;  // li r31,0
    AskRacerCount(ctx, base, 0x8215FB1C);
    if (S32(ctx.r3) > 0) {  // cmpwi r3,0; ble done
        do {
            LoadEntry(ctx, base, ctx.r31);
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + re::kFlags);   // lwz r10,0(r11)
            ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + re::kVehicle);  // lwz r3,20(r11)
            HoldByEntryFlags(ctx, ctx.r10);
            ctx.lr = 0x8215FB64;
            sub_8215F968(ctx, base);  // RacerControl::DriveByAi
        } while (NextRacer(ctx, base, ctx.r31, 0x8215FB6C));
    }
    ctx.r3 = 1;  // li r3,1
    guest_frames::Close(ctx, base, kRacingFrame, kAllByAiRacingSaved);
}

// sub_821606D0 RaceFlow::PlayersAndHeldAi(r3 module, r4 queue) -> r3 = 1,
// frame 144: players through PlayerControl::Update(car entry, vehicle,
// player number, queue, permission), the first player with permission 1,
// the second with 1 while the last first-player update of this call left 0;
// AI cars through RacerControl::DriveByAi(vehicle, 1).
PPC_FUNC_IMPL(__imp__sub_821606D0) {
    RunPlayersDriver(ctx, base,
                     {"RaceFlow::PlayersAndHeldAi", 0x821606D0, kHeldAiSaved, Permission::kFirstThenUnlessPaused,
                      AiHold::kHeld},
                     kHeldAiSites);
}

// sub_821607A0 RaceFlow::PlayersAndAi(r3 module, r4 queue) -> r3 = 1, frame
// 144: players as PlayersAndHeldAi's; AI cars held by their race entry
// flags (hold 0 with 0x10 set and 0x4000 clear, else 1).
PPC_FUNC_IMPL(__imp__sub_821607A0) {
    RunPlayersDriver(ctx, base,
                     {"RaceFlow::PlayersAndAi", 0x821607A0, kPlayersAndAiSaved, Permission::kFirstThenUnlessPaused,
                      AiHold::kEntryFlags},
                     kPlayersAndAiSites);
}

// sub_82160880 RaceFlow::PlayersAndAiNoPause(r3 module, r4 queue) -> r3 =
// 1, frame 144: players through PlayerControl::Update with permission 0; AI
// cars held while their entry flags have 0x4000.
PPC_FUNC_IMPL(__imp__sub_82160880) {
    RunPlayersDriver(ctx, base,
                     {"RaceFlow::PlayersAndAiNoPause", 0x82160880, kNoPauseSaved, Permission::kNone,
                      AiHold::kHeldFlagOnly},
                     kNoPauseSites);
}
