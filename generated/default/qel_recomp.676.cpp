// Translated functions: the racers' driving module's builder and its tick.
//
//   sub_82174D28 RacerDriving::Register  the module's words and its 24 registrations
//   sub_82174BC0 RacerDriving::Tick      the exchange (or the rules words' clearing), then
//                                        the active racers, the AI drivers, the vehicles,
//                                        the car-to-car contacts and the wheel contacts
//
// Register's frame, 176 bytes: LR at the caller's r1 - 8, r31 to r28 saved
// below it; r31 the module, r30 zero, r29 the member-function delegate
// class, r28 the empty delegate class. The registration blocks
// (module_registration.h) build the key at r1 + 80 and the handler
// description at r1 + 96. The online exchange switch is 1 for a race of set-up
// origin 6 whose current stage holds two racers or more (Stages::Word76 of
// stage -1, whose override answers through the accessors' native under
// native_vehicle_accessors).
//
// Tick's frame, 112 bytes: LR at the caller's r1 - 8, r31 to r29 below it;
// r31 the module, r30 the car entry index of the rules words' walk, r29 the
// flag mask the walk picks car entries by. AiDrivers::UpdateAll is a call
// whatever the switches: its override runs the AI drivers' native under
// native_ai_drivers, with the scratch 176 bytes below this r1.
//
// Integer code: the flush bits are left as they came, apart from what the
// callees' overrides do.
#include "qel_pch.h"

#include "guest_frames.h"
#include "module_registration.h"
#include "ppc_int_ops.h"
#include "race_data_halves.h"
#include "records/online_racers.h"
#include "records/race_data.h"
#include "records/race_flow.h"
#include "records/race_object.h"
#include "records/racer_driving.h"

using namespace ppc_ops;

namespace {

namespace rd = race_data;
namespace ro = race_object;
namespace re = racer_entry;
namespace on = online_racers;
namespace mod = racer_driving::module;
namespace rules = race_flow::race_rules;
namespace halves = race_data_halves;
namespace reg = module_registration;

// lis r11,-32148: the race data's pointer, the course collision object's,
// the seat byte and the peer-socket switch.
constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;
constexpr int32_t kRaceDataLow = halves::kPointer;
constexpr int32_t kCollisionLow = halves::Lo(racer_driving::kCourseCollisionWord);
constexpr int32_t kSeatLow = halves::Lo(on::kSeatByte);
constexpr int32_t kSwitchLow = halves::Lo(on::kPeerSocketSwitch);
static_assert(U32(kGlobalsHigh + kCollisionLow) == racer_driving::kCourseCollisionWord);
static_assert(U32(kGlobalsHigh + kSeatLow) == on::kSeatByte && U32(kGlobalsHigh + kSwitchLow) == on::kPeerSocketSwitch);

// lis r11,-32146: the race object and the race rules record.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = halves::Lo(ro::kPointer);
constexpr int32_t kRulesLow = halves::Lo(rules::kPointer);
static_assert(U32(kRaceHigh + kRaceLow) == ro::kPointer && U32(kRaceHigh + kRulesLow) == rules::kPointer);

// The race data's words as addis and a displacement.
constexpr int64_t kOriginHigh = halves::Ha(rd::kSetupOrigin);
constexpr int32_t kOriginLow = halves::Lo(rd::kSetupOrigin);
constexpr int64_t kStagesHigh = halves::Ha(rd::kStages);
constexpr int32_t kStagesLow = halves::Lo(rd::kStages);
constexpr int64_t kRaceFlagsHigh = halves::Ha(rd::kRaceFlags);
constexpr int32_t kRaceFlagsLow = halves::Lo(rd::kRaceFlags);
constexpr int64_t kCarCountHigh = halves::Ha(rd::kRacerCount);
constexpr int32_t kCarCountLow = halves::Lo(rd::kRacerCount);
static_assert(kOriginHigh + kOriginLow == rd::kSetupOrigin && kStagesHigh + kStagesLow == rd::kStages);
static_assert(kRaceFlagsHigh + kRaceFlagsLow == rd::kRaceFlags && kCarCountHigh + kCarCountLow == rd::kRacerCount);
constexpr int32_t kCarFlagsDisplacement = static_cast<int32_t>(rd::kRacers + rd::car_entry::kFlags);
static_assert(kCarFlagsDisplacement < 0x8000);

constexpr uint32_t kOnlineOrigin = race_flow::kOnlineOrigin;
constexpr uint32_t kExchangeRacers = 2;  // the current stage's racers an exchange needs
constexpr uint64_t kCurrentStage = ~uint64_t{0};  // li r4,-1
constexpr uint32_t kRecordBit = race_flow::race_bits::kRecord;  // 0x20
constexpr uint32_t kFirstPlayer = rd::racer_flags::kFirstPlayer;    // 0x1
constexpr uint32_t kSecondPlayer = rd::racer_flags::kSecondPlayer;  // 0x80

// ---------------------------------------------------------------- Register

constexpr uint32_t kRegister = 0x82174D28u;
constexpr uint32_t kRegisterFrame = 176;
constexpr unsigned kRegisterSaved = 4;  // r31 to r28
static_assert(reg::kRecordsEnd + 8 * kRegisterSaved + 8 <= kRegisterFrame);

// The handlers the table binds.
constexpr uint32_t kLoadCollision = 0x82170550u;
constexpr uint32_t kDebugPrint = 0x82170560u;
constexpr uint32_t kEndRace = 0x82171250u;
constexpr uint32_t kAbandon = 0x82171308u;
constexpr uint32_t kClearStageFlags = 0x82171360u;
constexpr uint32_t kMarkStageRacers = 0x821713C0u;
constexpr uint32_t kSetUpAndUpdate = 0x82173A90u;
constexpr uint32_t kTick = 0x82174BC0u;
constexpr uint32_t kEmptyFunction = 0x82106540u;  // EmptyDestructor, as a member handler

using reg::kKeep;
using reg::kNoHandler;
using reg::Registration;

// In registration order; (24, 0) comes twice, the second call rewriting the
// entry the first made.
constexpr Registration kTable[] = {
    {1, 0, kLoadCollision, 2},     {2, 3, kSetUpAndUpdate, kKeep}, {2, 0, kEmptyFunction, kKeep},
    {2, 4, kNoHandler, 3},         {3, 5, kClearStageFlags, 7},    {3, 46, kClearStageFlags, 7},
    {3, 17, kMarkStageRacers, 7},  {3, 42, kNoHandler, 24},        {7, 0, kTick, kKeep},
    {7, 28, kClearStageFlags, kKeep}, {7, 29, kNoHandler, 24},     {7, 31, kNoHandler, 24},
    {7, 58, kNoHandler, 24},       {7, 44, kAbandon, 32},          {24, 0, kDebugPrint, kKeep},
    {24, 29, kNoHandler, 7},       {24, 58, kNoHandler, 7},        {24, 44, kAbandon, 32},
    {24, 0, kDebugPrint, kKeep},   {24, 31, kNoHandler, 7},        {7, 49, kNoHandler, 37},
    {24, 49, kNoHandler, 37},      {37, 0, kEmptyFunction, kKeep}, {37, 50, kEndRace, 35},
};
static_assert(std::size(kTable) == 24);

// Instruction counts, for the return addresses: the prologue (7), the
// module's words and the origin test up to Stages::Word76's bl (12), the
// switch's store (4), the two class addresses (4); then the registration
// blocks.
constexpr uint32_t kAfterWord76 = kRegister + 4 * (7 + 12);
constexpr uint32_t kFirstBlock = kRegister + 4 * (7 + 12 + 4 + 4);

// ---------------------------------------------------------------- Tick

constexpr uint32_t kTickFrame = 112;
constexpr unsigned kTickSaved = 3;  // r31 to r29
constexpr uint32_t kAfterFindEntry = 0x82174C5Cu;
constexpr uint32_t kAfterExchange = 0x82174CB0u;
constexpr uint32_t kAfterActiveUpdate = 0x82174CC0u;
constexpr uint32_t kAfterUpdateAll = 0x82174CC4u;
constexpr uint32_t kAfterUpdateVehicles = 0x82174CCCu;
constexpr uint32_t kAfterCarContacts = 0x82174CD8u;
constexpr uint32_t kAfterSyncVehicles = 0x82174CE0u;

// r29 := the flag mask of the car entries whose rules words the tick
// clears: seat 0 the second player's (0x80) with the switch 0, else the
// first's; seat 1 the other way round; any other seat both.
void ChooseMask(PPCContext& ctx, uint8_t* base, uint32_t seat) {
    ctx.r11 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kSwitchLow);
    if (seat == 0) {
        ctx.r29 = U32(ctx.r10) == 0 ? kSecondPlayer : kFirstPlayer;
    } else if (seat == 1) {
        ctx.r29 = U32(ctx.r10) == 0 ? kFirstPlayer : kSecondPlayer;
    } else {
        ctx.r29 = kFirstPlayer | kSecondPlayer;
    }
}

// The rules word of every car entry whose flags hold a bit of r29 cleared,
// the car entry count asked again after each entry.
void ClearRulesWords(PPCContext& ctx, uint8_t* base) {
    ctx.r30 = 0;
    for (;;) {
        ctx.r11 = kGlobalsHigh;
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
        ctx.r10 = U32(ctx.r11 + kCarCountHigh);
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + kCarCountLow);
        if (S32(ctx.r30) >= S32(ctx.r10)) return;  // cmpw cr6,r30,r10; bge cr6
        ctx.r10 = Mulli(ctx.r30, rd::racers::kEntrySize);
        ctx.r11 = U32(ctx.r10 + ctx.r11);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kCarFlagsDisplacement);
        if ((U32(ctx.r11) & U32(ctx.r29)) != 0) {
            ctx.r3 = ctx.r30;
            ctx.lr = kAfterFindEntry;
            sub_821705A8(ctx, base);  // Race::FindRacerEntry
            // qel-fix: the title read the key through the entry it got back,
            // and with no entry (a car entry the set-up made none for) it took
            // guest word 24 as the key and cleared a word it named beyond the
            // rules record. Such a car entry is skipped.
            if (U32(ctx.r3) != 0) {
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r3) + re::kCarEntry);
                ctx.r11 = kRaceHigh;
                ctx.r10 = Mulli(ctx.r10, rules::kBlockSize);
                ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRulesLow);
                ctx.r11 = U32(ctx.r10 + ctx.r11);
                ctx.r10 = 0;
                PPC_STORE_U32(U32(ctx.r11) + rules::kRulesWord, ctx.r10);
            }
        }
        ctx.r30 = U32(ctx.r30 + 1);
    }
}

}  // namespace

// sub_82174D28 RacerDriving::Register(r3 module): state 1, the exchange
// switch, then the 24 registrations in order. No result.
PPC_FUNC_IMPL(__imp__sub_82174D28) {
    guest_frames::Open(ctx, base, kRegisterFrame, kRegisterSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = 1;
    ctx.r30 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kState, ctx.r11);           // stw r11,9604(r31)
    PPC_STORE_U32(U32(ctx.r31) + mod::kOnlineExchange, ctx.r30);  // stw r30,9608(r31)
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
    ctx.r11 = U32(ctx.r3 + kOriginHigh);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kOriginLow);
    if (U32(ctx.r11) == kOnlineOrigin) {  // cmpwi cr6,r11,6; bne cr6
        ctx.r3 = U32(ctx.r3 + kStagesHigh);
        ctx.r3 = U32(ctx.r3 + kStagesLow);
        ctx.r4 = kCurrentStage;
        ctx.lr = kAfterWord76;
        sub_820FFC70(ctx, base);  // Stages::Word76: the current stage's racer count
        if (S32(ctx.r3) >= static_cast<int32_t>(kExchangeRacers)) {  // cmpwi cr6,r3,2; blt cr6
            ctx.r11 = 1;
            PPC_STORE_U32(U32(ctx.r31) + mod::kOnlineExchange, ctx.r11);
        }
    }
    reg::LoadDelegateClasses(ctx);
    reg::RegisterAll(ctx, base, kTable, kFirstBlock);
    guest_frames::Close(ctx, base, kRegisterFrame, kRegisterSaved);
}

// sub_82174BC0 RacerDriving::Tick(r3 module). No result.
PPC_FUNC_IMPL(__imp__sub_82174BC0) {
    guest_frames::Open(ctx, base, kTickFrame, kTickSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + mod::kOnlineExchange);
    if (U32(ctx.r11) != 0) {  // cmpwi cr6,r11,0; beq cr6
        ctx.r11 = kGlobalsHigh;
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
        ctx.r10 = U32(ctx.r10 + kRaceFlagsHigh);
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r10) + kRaceFlagsLow);
        ctx.r9 = PPC_LOAD_U8(U32(ctx.r11) + kSeatLow);  // lbz r9,27404(r11)
        if ((U32(ctx.r10) & kRecordBit) != 0 && U32(ctx.r9) != on::kNoSeat) {
            ChooseMask(ctx, base, U32(ctx.r9));
            ClearRulesWords(ctx, base);
        } else {
            ctx.r3 = ctx.r31;
            ctx.lr = kAfterExchange;
            sub_821743A8(ctx, base);  // OnlineRacers::Exchange
        }
    }
    ctx.r11 = kRaceHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kRaceLow);
    ctx.lr = kAfterActiveUpdate;
    sub_82174338(ctx, base);  // ActiveRacers::Update
    ctx.lr = kAfterUpdateAll;
    sub_82139628(ctx, base);  // AiDrivers::UpdateAll
    ctx.r3 = ctx.r31;
    ctx.lr = kAfterUpdateVehicles;
    sub_821714D8(ctx, base);  // Racers::UpdateVehicles
    ctx.r11 = kGlobalsHigh;
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + kCollisionLow);
    ctx.lr = kAfterCarContacts;
    sub_820FF050(ctx, base);  // Racers::UpdateCarContacts
    ctx.r3 = ctx.r31;
    ctx.lr = kAfterSyncVehicles;
    sub_82171560(ctx, base);  // Racers::SyncVehicles
    guest_frames::Close(ctx, base, kTickFrame, kTickSaved);
}
