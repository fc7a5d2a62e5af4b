// Translated functions: the racer list and the race data's reset. A car
// entry's reset (Car::ResetEntry, sub_820FF808), the racer list's reset
// (Racers::Reset, sub_820FF978) and its append (Racers::Add, sub_820FF860),
// a local player's car added to the race data (RaceData::AddPlayer,
// sub_821017C0) and the race data's reset (RaceData::Reset, sub_821020F0).
//
// The float fields are stored with stfs; scalar mode is entered at entry and
// again after each call before the store, so that the stored word is the one
// lfs read or the argument's single, a denormal or a signalling NaN
// included, whatever flush mode the caller or a callee left.
//
// The racer list's two refusals that a race should know of are logged once
// per race: the once state is cleared by RaceData::Reset, which every front
// end runs before it sets a race up, so each line comes on the first refusal
// after a reset.
#include "qel_pch.h"


#include "base/log.h"
#include "guest_frames.h"
#include "once_since_reset.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "records/race_data.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace racers = race_data::racers;
namespace entry = race_data::car_entry;
namespace flags = race_data::racer_flags;

using race_data_halves::Ha;
using race_data_halves::kGlobalsHigh;
using race_data_halves::kPointer;
using race_data_halves::Lo;

constexpr int32_t kModelLimit = racers::kLastModel + 1;  // cmpwi r11,72

// ResetEntry, Racers::Reset, AddPlayer and Reset: 96 bytes, r31 (and r30)
// saved at the top. Racers::Add: 128 bytes, r28 to r31 and f31.
constexpr uint32_t kFrame = 96;
constexpr uint32_t kAddFrame = 128;

// The refusals logged since the last RaceData::Reset.
OnceSinceReset g_full_list;
OnceSinceReset g_player_refusal;

void ForgetRefusals() {
    g_full_list.Rearm();
    g_player_refusal.Rearm();
}

void LogFullList(uint32_t count, int32_t model) {
    if (!g_full_list.First()) return;
    base::Log(base::LogLevel::kError,
              "Racers::Add: racer count {} leaves no room in the {} car entries; car (model {}) refused, nothing "
              "written",
              count, racers::kEntryCount, model);
}

void LogPlayerRefused(int32_t model) {
    if (!g_player_refusal.First()) return;
    base::Log(base::LogLevel::kWarning, "AddPlayer: car refused (model {}), player still counted", model);
}

}  // namespace

// sub_820FF808 Car::ResetEntry(r3 car entry): Car::Clear on the entry, then
// the race fields: +3920 = K34 (lfs/stfs), the racer id and the second id
// -1, both start position halves -1, +3924 = 0.
PPC_FUNC_IMPL(__imp__sub_820FF808) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.lr = 0x820FF820;
    sub_820CD5D8(ctx, base);  // Car::Clear
    EnterScalar(ctx);         // whatever mode Car::Clear left
    ctx.r11 = kConstantsHigh;                         // lis r11,-32256
    ctx.r10 = ~uint64_t{0};                           // li r10,-1
    ctx.r9 = 0;                                       // li r9,0
    ctx.f0 = Lfs(base, ctx.r11 + kZero);              // lfs f0,2612(r11)
    Stfs(base, ctx.r31 + entry::kAddFloat, ctx.f0);   // stfs f0,3920(r31)
    PPC_STORE_U32(ctx.r31 + entry::kRacerId, ctx.r10);       // stw r10,3912(r31)
    PPC_STORE_U32(ctx.r31 + entry::kSecondId, ctx.r10);      // stw r10,3916(r31)
    PPC_STORE_U16(ctx.r31 + entry::kStartSection, ctx.r10);  // sth r10,3904(r31)
    PPC_STORE_U16(ctx.r31 + entry::kStartSlice, ctx.r10);    // sth r10,3906(r31)
    PPC_STORE_U32(ctx.r31 + entry::kAddWord, ctx.r9);        // stw r9,3924(r31)
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820FF860 Racers::Add(r3 racer list, r4 car entry, f1 value, r5 word):
// a car whose model word is negative or above 71 is refused with r3 = -1;
// otherwise entry [count] is reset, takes the car's first 3904 bytes, the
// value at +3920 and the word at +3924, the count grows by one and r3 = the
// new index.
PPC_FUNC_IMPL(__imp__sub_820FF860) {
    EnterScalar(ctx);
    guest_frames::Open(ctx, base, kAddFrame, 4, 1);
    ctx.r11 = PPC_LOAD_U32(ctx.r4 + entry::kModel);  // lwz r11,12(r4)
    ctx.r31 = ctx.r3;                         // mr r31,r3
    ctx.r30 = ctx.r4;                         // mr r30,r4
    ctx.r29 = ctx.r5;                         // mr r29,r5
    ctx.f31 = ctx.f1;                         // fmr f31,f1
    if (S32(ctx.r11) < 0 || S32(ctx.r11) >= kModelLimit) {  // cmpwi r11,0; blt; cmpwi r11,72; bge
        ctx.r3 = ~uint64_t{0};                              // li r3,-1
        guest_frames::Close(ctx, base, kAddFrame, 4, 1);
        return;
    }
    ctx.r11 = ctx.r31 + Ha(racers::kCount);                    // addis r11,r31,6
    ctx.r28 = PPC_LOAD_U32(ctx.r11 + Lo(racers::kCount));      // lwz r28,-27168(r11)
    // qel-fix: the title appended at entry [count] whatever the count, so a
    // 94th car was written over the racer count and the stage list after the
    // 93 entries (and a count read from a saved race could aim anywhere).
    // A count of 93 or more (unsigned) refuses the car with -1, writes
    // nothing and logs once per race.
    if (U32(ctx.r28) >= racers::kEntryCount) {  // cmplwi r28,93; bge
        LogFullList(U32(ctx.r28), S32(PPC_LOAD_U32(ctx.r30 + entry::kModel)));
        ctx.r3 = ~uint64_t{0};  // li r3,-1
        guest_frames::Close(ctx, base, kAddFrame, 4, 1);
        return;
    }
    ctx.r11 = Mulli(ctx.r28, racers::kEntrySize);  // mulli r11,r28,3936
    ctx.r3 = U32(ctx.r11 + ctx.r31);               // add r3,r11,r31: the entry
    ctx.lr = 0x820FF8B0;
    sub_820FF808(ctx, base);  // Car::ResetEntry
    ctx.r11 = Mulli(ctx.r28, racers::kEntrySize);  // mulli r11,r28,3936
    ctx.r5 = entry::kCopiedByAdd;                  // li r5,3904
    ctx.r4 = ctx.r30;                              // mr r4,r30
    ctx.r3 = U32(ctx.r11 + ctx.r31);               // add r3,r11,r31
    ctx.lr = 0x820FF8C8;
    sub_825A7410(ctx, base);  // memcpy
    EnterScalar(ctx);         // whatever mode Car::ResetEntry and memcpy left
    ctx.r11 = Mulli(ctx.r28, racers::kEntrySize);       // mulli r11,r28,3936
    ctx.r11 = U32(ctx.r11 + ctx.r31);                   // add r11,r11,r31
    Stfs(base, ctx.r11 + entry::kAddFloat, ctx.f31);    // stfs f31,3920(r11)
    PPC_STORE_U32(ctx.r11 + entry::kAddWord, ctx.r29);  // stw r29,3924(r11)
    ctx.r11 = ctx.r31 + Ha(racers::kCount);             // addis r11,r31,6
    ctx.r10 = ctx.r28 + 1;                              // addi r10,r28,1
    PPC_STORE_U32(ctx.r11 + Lo(racers::kCount), ctx.r10);  // stw r10,-27168(r11)
    ctx.r3 = ctx.r28;                                      // mr r3,r28
    guest_frames::Close(ctx, base, kAddFrame, 4, 1);
}

// sub_820FF978 Racers::Reset(r3 racer list): the count, the player count,
// the extra-racers word and +366060 = 0, then Car::ResetEntry on the 93
// entries from index 0.
PPC_FUNC_IMPL(__imp__sub_820FF978) {
    guest_frames::Open(ctx, base, kFrame, 2);
    ctx.r11 = ctx.r3 + Ha(racers::kCount);  // addis r11,r3,6
    ctx.r10 = 0;                            // li r10,0
    ctx.r31 = ctx.r3;                       // mr r31,r3
    PPC_STORE_U32(ctx.r11 + Lo(racers::kCount), ctx.r10);        // stw r10,-27168(r11)
    PPC_STORE_U32(ctx.r11 + Lo(racers::kPlayerCount), ctx.r10);  // stw r10,-27164(r11)
    PPC_STORE_U32(ctx.r11 + Lo(racers::kExtraRacers), ctx.r10);  // stw r10,-27160(r11)
    PPC_STORE_U32(ctx.r11 + Lo(racers::kWord366060), ctx.r10);   // stw r10,-27156(r11)
    ctx.r30 = racers::kEntryCount;  // li r30,93
    do {
        ctx.r3 = ctx.r31;  // mr r3,r31
        ctx.lr = 0x820FF9B8;
        sub_820FF808(ctx, base);  // Car::ResetEntry
        ctx.r30 = ctx.r30 - 1;                  // addic. r30,r30,-1
        ctx.r31 = ctx.r31 + racers::kEntrySize;  // addi r31,r31,3936
    } while (S32(ctx.r30) != 0);                // bne
    guest_frames::Close(ctx, base, kFrame, 2);
}

// sub_821017C0 RaceData::AddPlayer(r3 car entry, f1 value, r4 flag, r5
// word): the car's racer flags take 0x1 for the first local player and 0x80
// for the second, 0x400 when the flag is non-zero; the player count grows by
// one, then r3 = Racers::Add on the race data's list (the flags stay in the
// caller's entry too).
PPC_FUNC_IMPL(__imp__sub_821017C0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r11 = kGlobalsHigh;                            // lis r11,-32148
    ctx.r31 = ctx.r3;                                  // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(ctx.r11 + kPointer);        // lwz r11,23340(r11)
    ctx.r10 = ctx.r11 + Ha(rd::kPlayerCount);          // addis r10,r11,6
    ctx.r9 = PPC_LOAD_U32(ctx.r10 + Lo(rd::kPlayerCount));  // lwz r9,-27116(r10)
    if (S32(ctx.r9) == 0) {                                 // cmpwi r9,0; bne
        ctx.r8 = PPC_LOAD_U32(ctx.r3 + entry::kFlags);      // lwz r8,3888(r3)
        ctx.r8 = ctx.r8 | flags::kFirstPlayer;              // ori r8,r8,1
        PPC_STORE_U32(ctx.r3 + entry::kFlags, ctx.r8);      // stw r8,3888(r3)
    } else if (S32(ctx.r9) == 1) {                          // cmpwi r9,1; bne
        ctx.r8 = PPC_LOAD_U32(ctx.r3 + entry::kFlags);      // lwz r8,3888(r3)
        ctx.r8 = ctx.r8 | flags::kSecondPlayer;             // ori r8,r8,128
        PPC_STORE_U32(ctx.r3 + entry::kFlags, ctx.r8);      // stw r8,3888(r3)
    }
    if (U32(ctx.r4) != 0) {                                 // cmpwi r4,0; beq
        ctx.r8 = PPC_LOAD_U32(ctx.r3 + entry::kFlags);      // lwz r8,3888(r3)
        ctx.r8 = ctx.r8 | flags::kPlayerFlag;               // ori r8,r8,1024
        PPC_STORE_U32(ctx.r3 + entry::kFlags, ctx.r8);      // stw r8,3888(r3)
    }
    ctx.r9 = ctx.r9 + 1;                                    // addi r9,r9,1
    PPC_STORE_U32(ctx.r10 + Lo(rd::kPlayerCount), ctx.r9);  // stw r9,-27116(r10)
    ctx.r4 = ctx.r3;                                        // mr r4,r3
    ctx.r3 = ctx.r11 + rd::kRacers;                         // addi r3,r11,48
    ctx.lr = 0x82101818;
    sub_820FF860(ctx, base);  // Racers::Add
    // qel-fix: the player is counted whether or not the car was taken (the
    // callers read the count), as the title does; the refusal, which leaves
    // that player without a car in the race, is logged once per race.
    if (S32(ctx.r3) == -1) LogPlayerRefused(S32(PPC_LOAD_U32(ctx.r31 + entry::kModel)));
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_821020F0 RaceData::Reset(r3 record): the set-up's default (key 0,
// type 20), the set-up's flags and the words +24, +28 and +32 = 0, the racer
// list, the stage list and the racer records reset, then the tail words: 1,
// seven 0s, the set-up origin 7 and the race mode 2.
PPC_FUNC_IMPL(__imp__sub_821020F0) {
    guest_frames::Open(ctx, base, kFrame, 1);
    // qel-fix: a reset starts a new race for the racer list's once-per-race
    // refusal lines (host state only; no guest word changes).
    ForgetRefusals();
    ctx.r31 = ctx.r3;                    // mr r31,r3
    ctx.r3 = ctx.r31 + rd::kSetup;       // addi r3,r31,4
    ctx.lr = 0x82102108;
    sub_82101990(ctx, base);  // RaceSetup::SetDefault
    ctx.r11 = 0;                                       // li r11,0
    PPC_STORE_U32(ctx.r31 + rd::kSetupFlags, ctx.r11);  // stw r11,20(r31)
    PPC_STORE_U32(ctx.r31 + rd::kWord24, ctx.r11);      // stw r11,24(r31)
    PPC_STORE_U32(ctx.r31 + rd::kWord28, ctx.r11);      // stw r11,28(r31)
    PPC_STORE_U32(ctx.r31 + rd::kWord32, ctx.r11);      // stw r11,32(r31)
    ctx.r3 = ctx.r31 + rd::kRacers;                     // addi r3,r31,48
    ctx.lr = 0x82102124;
    sub_820FF978(ctx, base);  // Racers::Reset
    ctx.r3 = ctx.r31 + Ha(rd::kStages);  // addis r3,r31,6
    ctx.r3 = ctx.r3 + Lo(rd::kStages);   // addi r3,r3,-27104
    ctx.lr = 0x82102130;
    sub_82101860(ctx, base);  // Stages::Reset
    ctx.r3 = ctx.r31 + Ha(rd::kRacerRecords);  // addis r3,r31,6
    ctx.r3 = ctx.r3 + Lo(rd::kRacerRecords);   // addi r3,r3,-25880
    ctx.lr = 0x8210213C;
    sub_82101FD0(ctx, base);  // RacerRecords::Reset
    ctx.r11 = ctx.r31 + Ha(rd::kWord670416);  // addis r11,r31,10
    ctx.r10 = 1;                              // li r10,1
    ctx.r9 = 0;                               // li r9,0
    PPC_STORE_U32(ctx.r11 + Lo(rd::kWord670416), ctx.r10);  // stw r10,15056(r11)
    for (uint32_t k = 0; k < rd::kTailZeroCount; ++k)       // stw r9,15060(r11) to stw r9,15084(r11)
        PPC_STORE_U32(ctx.r11 + Lo(rd::kTailZeros + 4 * k), ctx.r9);
    ctx.r10 = rd::kSetupOriginAfterReset;                   // li r10,7
    ctx.r9 = rd::kRaceModeAfterReset;                       // li r9,2
    PPC_STORE_U32(ctx.r11 + Lo(rd::kSetupOrigin), ctx.r10);  // stw r10,15088(r11)
    PPC_STORE_U32(ctx.r11 + Lo(rd::kRaceMode), ctx.r9);      // stw r9,15092(r11)
    guest_frames::Close(ctx, base, kFrame, 1);
}
