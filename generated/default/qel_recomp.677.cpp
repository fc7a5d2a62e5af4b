// Translated function: the online racer-state exchange (sub_821743A8
// OnlineRacers::Exchange), one pass a tick of the racers' driving module in
// an online race. Each active racer is, by its car entry's flags (+3,888):
// a remote racer (0x400), whose states from the peer are taken into the
// module's history and replayed on its body when the local race time reaches
// them; the followed racer without 0x400 (0x4), left alone; or a local
// racer, whose state fills the type-12 message. After the last racer the
// message goes to the single peer (peer-socket switch 0) or to every peer of
// the list.
//
// Frame of 256 bytes: LR at the caller's r1 - 8, r31 to r24 saved below it
// (r1 + 184 to r1 + 247); the message at r1 + 80 (u16 length, the type byte
// at +82, the 72-byte racer state at +83 to +154); the position vector the
// replay hands RigidBody::SetPosition at r1 + 160. Registers: r31 the
// module, r30 the active slot, r29 its racer entry, r28 its vehicle, r27 the
// vehicle's rigid body, r26 the car entry's flags (then the history slot
// chosen, 0 for none), r25 the race time now in milliseconds, r24 1 once a
// local racer filled the message.
//
// The history's times and the received time are compared unsigned, so a
// negative race time counts as a late one. The record fields are copied as
// words (lwz/stw), which keep every bit; the position's w is the float
// constant at 0x82000A30 through lfs/stfs, which keep its word. Integer
// code: the flush bits are left as they came, apart from what the callees'
// overrides do.
#include "qel_pch.h"

#include "guest_frames.h"
#include "online_pose_check.h"
#include "ppc_float_ops.h"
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
namespace st = online_racers::state;
namespace msg = online_racers::message;
namespace mod = racer_driving::module;
namespace rules = race_flow::race_rules;
namespace halves = race_data_halves;

constexpr uint32_t kFrame = 256;
constexpr unsigned kSaved = 8;  // r31 to r24
constexpr int32_t kMessage = 80;
constexpr int32_t kBody = kMessage + static_cast<int32_t>(msg::kBody);
constexpr int32_t kPositionVector = 160;
static_assert(kMessage + msg::kDatagramSize <= kPositionVector);
static_assert(kPositionVector + 16 + 8 * kSaved + 8 <= kFrame);

// lis r11,-32148: the race data's pointer and the car-input table.
constexpr uint64_t kGlobalsHigh = halves::kGlobalsHigh;
constexpr int32_t kRaceDataLow = halves::kPointer;
constexpr int32_t kInputTableLow = halves::Lo(rd::kCarInputTable);
static_assert(U32(kGlobalsHigh + kInputTableLow) == rd::kCarInputTable);

// lis r11,-32146: the race object and the race rules record.
constexpr uint64_t kRaceHigh = 0xFFFFFFFF826E0000ull;
constexpr int32_t kRaceLow = halves::Lo(ro::kPointer);
constexpr int32_t kRulesLow = halves::Lo(rules::kPointer);
static_assert(U32(kRaceHigh + kRaceLow) == ro::kPointer && U32(kRaceHigh + kRulesLow) == rules::kPointer);

// lis r11,-32148 again for the online layer's page (0x826C....).
constexpr int32_t kReceivedTimeLow = halves::Lo(on::kReceivedTime);
constexpr int32_t kReceivedInputLow = halves::Lo(on::kReceivedInput);
constexpr int32_t kReceivedRulesLow = halves::Lo(on::kReceivedRules);
constexpr int32_t kReceivedOrientationLow = halves::Lo(on::kReceivedOrientation);
constexpr int32_t kReceivedPositionLow = halves::Lo(on::kReceivedPosition);
constexpr int32_t kIdentityLow = halves::Lo(on::kIdentity);
constexpr int32_t kPadIdentitiesLow = halves::Lo(on::kPadIdentities);
constexpr int32_t kPadWordLow = halves::Lo(on::kPadWord);
constexpr int32_t kSwitchLow = halves::Lo(on::kPeerSocketSwitch);
constexpr int32_t kPeerLow = halves::Lo(on::kPeerAddress);
constexpr int32_t kPeerBeginLow = halves::Lo(on::kPeerListBegin);
constexpr int32_t kPeerEndLow = halves::Lo(on::kPeerListEnd);
static_assert(U32(kGlobalsHigh + kReceivedTimeLow) == on::kReceivedTime);
static_assert(U32(kGlobalsHigh + kReceivedInputLow) == on::kReceivedInput);
static_assert(U32(kGlobalsHigh + kReceivedRulesLow) == on::kReceivedRules);
static_assert(U32(kGlobalsHigh + kReceivedOrientationLow) == on::kReceivedOrientation);
static_assert(U32(kGlobalsHigh + kReceivedPositionLow) == on::kReceivedPosition);
static_assert(U32(kGlobalsHigh + kIdentityLow) == on::kIdentity);
static_assert(U32(kGlobalsHigh + kPadIdentitiesLow) == on::kPadIdentities);
static_assert(U32(kGlobalsHigh + kPadWordLow) == on::kPadWord);
static_assert(U32(kGlobalsHigh + kSwitchLow) == on::kPeerSocketSwitch);
static_assert(U32(kGlobalsHigh + kPeerLow) == on::kPeerAddress);
static_assert(U32(kGlobalsHigh + kPeerBeginLow) == on::kPeerListBegin);
static_assert(U32(kGlobalsHigh + kPeerEndLow) == on::kPeerListEnd);

// lis r11,-32256; lfs f0,2608(r11): the position's w.
constexpr uint64_t kK30High = 0xFFFFFFFF82000000ull;
constexpr int32_t kK30Low = 2608;
static_assert(U32(kK30High + kK30Low) == 0x82000A30u);

// addis r11,r11,6; lwz r11,-25884(r11): the race flags (race data +367,332).
constexpr int64_t kRaceFlagsHigh = halves::Ha(rd::kRaceFlags);
constexpr int32_t kRaceFlagsLow = halves::Lo(rd::kRaceFlags);
static_assert(kRaceFlagsHigh + kRaceFlagsLow == rd::kRaceFlags);
constexpr uint32_t kRecordBit = race_flow::race_bits::kRecord;  // 0x20

// The car entry's flags from the race data: + 48 + 3,888 in one displacement.
constexpr int32_t kCarFlagsDisplacement = static_cast<int32_t>(rd::kRacers + rd::car_entry::kFlags);
static_assert(kCarFlagsDisplacement < 0x8000);
constexpr uint32_t kRemoteRacer = rd::racer_flags::kPlayerFlag;  // 0x400
constexpr uint32_t kReserveCar = rd::racer_flags::kReserveCar;   // 0x4: left alone

// The module's words (all below 0x8000).
constexpr int32_t kCurrentTime = static_cast<int32_t>(mod::kCurrentState + st::kTime);
constexpr int32_t kCurrentInput = static_cast<int32_t>(mod::kCurrentState + st::kInput);
constexpr int32_t kCurrentRules = static_cast<int32_t>(mod::kCurrentState + st::kRules);
constexpr int32_t kCurrentOrientation = static_cast<int32_t>(mod::kCurrentState + st::kOrientation);
constexpr int32_t kCurrentPosition = static_cast<int32_t>(mod::kCurrentState + st::kPosition);
static_assert(mod::kHistory == mod::kCurrentState + st::kSize);
static_assert(mod::kHistory + mod::kHistorySlots * st::kSize == mod::kHistoryCount);

constexpr uint64_t kNone = ~uint64_t{0};  // li rX,-1

// 60,000 does not fit mulli's immediate: li r8,0; ori r8,r8,60000.
constexpr uint64_t kMsPerMinute = 60000;

// Return addresses, in code order: the replay, the fill, the count, the sends.
constexpr uint32_t kAfterFirstCount = 0x821743D8u;
constexpr uint32_t kAfterVehicleGet = 0x82174400u;
constexpr uint32_t kAfterReplayTicks = 0x82174470u;
constexpr uint32_t kAfterSetPosition = 0x821746E0u;
constexpr uint32_t kAfterFirstSync = 0x821746E8u;
constexpr uint32_t kAfterFirstPlace = 0x821746F4u;
constexpr uint32_t kAfterSetOrientation = 0x82174704u;
constexpr uint32_t kAfterSecondSync = 0x8217470Cu;
constexpr uint32_t kAfterSecondPlace = 0x82174718u;
constexpr uint32_t kAfterFillTicks = 0x821748A0u;
constexpr uint32_t kAfterNextCount = 0x82174A10u;
constexpr uint32_t kAfterSendOne = 0x82174A50u;
constexpr uint32_t kAfterSendEach = 0x82174A90u;

// `words` words from `from` to `to`, through r11.
void CopyWords(PPCContext& ctx, uint8_t* base, uint64_t to, uint64_t from, uint32_t words) {
    for (uint32_t w = 0; w < words; ++w) {
        ctx.r11 = PPC_LOAD_U32(U32(from) + 4 * w);
        PPC_STORE_U32(U32(to) + 4 * w, ctx.r11);
    }
}

// r3 := the race rules record (lis r11,-32146; lwz r3,-32024(r11)).
void LoadRules(PPCContext& ctx, uint8_t* base, uint64_t& reg) {
    ctx.r11 = kRaceHigh;
    reg = PPC_LOAD_U32(U32(ctx.r11) + kRulesLow);
}

// rD := the address of the racer's rules word: rules + key x 972 + 2,972
// (lwz r10,24(r29); mulli r10,r10,972; add r10,r10,rules; addi r10,r10,2972).
uint64_t RulesWord(PPCContext& ctx, uint8_t* base) {
    LoadRules(ctx, base, ctx.r9);
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + re::kCarEntry);
    ctx.r10 = Mulli(ctx.r10, rules::kBlockSize);
    ctx.r10 = U32(ctx.r10 + ctx.r9);
    return U32(ctx.r10 + rules::kRulesWord);
}

// r3 := RaceTime::FromTicks(the rules record's tick counter), then
// r3 := its milliseconds: (t & 0x3FF) + ((t >> 10) & 0x3F) x 1,000 +
// ((t >> 16) & 0x7FFF) x 60,000, negated when bit 31 is set.
void RaceTimeNow(PPCContext& ctx, uint8_t* base, uint32_t return_address) {
    LoadRules(ctx, base, ctx.r11);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + rules::kClock);  // lwz r3,6116(r11)
    ctx.lr = return_address;
    sub_82101760(ctx, base);                             // RaceTime::FromTicks
    ctx.r11 = Rlwinm(ctx.r3, 22, 26, 31);                // seconds
    ctx.r10 = Rlwinm(ctx.r3, 16, 17, 31);                // minutes
    ctx.r9 = Rlwinm(ctx.r3, 0, 22, 31);                  // milliseconds
    ctx.r8 = kMsPerMinute;
    ctx.r11 = Mulli(ctx.r11, 1000);
    ctx.r10 = Mullw(ctx.r10, ctx.r8);
    ctx.r11 = U32(ctx.r11 + ctx.r9);
    ctx.r11 = U32(ctx.r11 + ctx.r10);
    if (S32(ctx.r3) < 0) ctx.r11 = U32(0 - ctx.r11);  // cmpwi r3,0; bge; neg r11,r11
    ctx.r3 = ctx.r11;
}

// r11 := history slot k's address.
uint64_t Slot(PPCContext& ctx, uint32_t k) { return U32(ctx.r31 + mod::kHistory + st::kSize * k); }

// Replay step 1: bit 0x20 clear, every time -1 and the count 0.
void ResetHistory(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = kNone;
    ctx.r11 = kGlobalsHigh;
    PPC_STORE_U32(U32(ctx.r11) + kReceivedTimeLow, ctx.r10);
    PPC_STORE_U32(U32(ctx.r31) + kCurrentTime, ctx.r10);
    for (uint32_t k = 0; k < mod::kHistorySlots; ++k) PPC_STORE_U32(Slot(ctx, k) + st::kTime, ctx.r10);
    PPC_STORE_U32(U32(ctx.r31) + mod::kLastTaken, ctx.r10);
    ctx.r9 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kHistoryCount, ctx.r9);
}

// Replay step 4: the received state into the first free slot (counted), or
// over the slot with the smallest time when all 30 are taken.
void TakeReceived(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r7 = PPC_LOAD_U32(U32(ctx.r11) + kReceivedTimeLow);  // the received time
    ctx.r6 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentTime);
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r31) + mod::kLastTaken);
    if (!(U32(ctx.r6) == U32(kNone) || U32(ctx.r6) < U32(ctx.r7))) return;  // cmpwi -1; cmplw; bge
    if (U32(ctx.r7) == U32(ctx.r5)) return;                                 // cmplw r7,r5; beq

    ctx.r4 = 0;  // the slot taken
    for (uint32_t k = 0; k < mod::kHistorySlots; ++k) {
        ctx.r10 = PPC_LOAD_U32(Slot(ctx, k) + st::kTime);
        if (U32(ctx.r10) == U32(kNone)) {
            ctx.r4 = Slot(ctx, k);
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + mod::kHistoryCount);
            ctx.r10 = U32(ctx.r10 + 1);
            PPC_STORE_U32(U32(ctx.r31) + mod::kHistoryCount, ctx.r10);
            break;
        }
    }
    if (U32(ctx.r4) == 0) {  // every slot taken: the smallest time, the first such slot
        ctx.r4 = Slot(ctx, 0);
        ctx.r9 = PPC_LOAD_U32(U32(ctx.r4) + st::kTime);
        for (uint32_t k = 1; k < mod::kHistorySlots; ++k) {
            ctx.r10 = PPC_LOAD_U32(Slot(ctx, k) + st::kTime);
            if (U32(ctx.r10) < U32(ctx.r9)) {  // cmplw r10,r9; bge
                ctx.r9 = ctx.r10;
                ctx.r4 = Slot(ctx, k);
            }
        }
    }
    // The record: the time and the received fields; the identities stay as
    // the slot held them.
    PPC_STORE_U32(U32(ctx.r4) + st::kTime, ctx.r7);
    ctx.r11 = kGlobalsHigh;
    CopyWords(ctx, base, ctx.r4 + st::kInput, U32(kGlobalsHigh + kReceivedInputLow), 5);
    ctx.r11 = kGlobalsHigh;
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kReceivedRulesLow);
    PPC_STORE_U32(U32(ctx.r4) + st::kRules, ctx.r10);
    CopyWords(ctx, base, ctx.r4 + st::kOrientation, U32(kGlobalsHigh + kReceivedOrientationLow), 4);
    CopyWords(ctx, base, ctx.r4 + st::kPosition, U32(kGlobalsHigh + kReceivedPositionLow), 3);
    PPC_STORE_U32(U32(ctx.r31) + mod::kLastTaken, ctx.r7);  // stw r7,11848(r31)
}

// Replay step 5: r26 := the slot chosen for now (r25), or 0; a chosen slot
// becomes the current record.
void ChooseState(PPCContext& ctx, uint8_t* base) {
    ctx.r26 = 0;
    for (uint32_t k = 0; k < mod::kHistorySlots; ++k) {
        ctx.r10 = PPC_LOAD_U32(Slot(ctx, k) + st::kTime);
        if (U32(ctx.r10) == U32(ctx.r25)) {  // cmplw r10,r25; bne
            ctx.r26 = Slot(ctx, k);
            break;
        }
    }
    if (U32(ctx.r26) == 0) {
        ctx.r8 = 0;  // the best slot
        ctx.r9 = 0;  // its time
        for (uint32_t k = 0; k < mod::kHistorySlots; ++k) {
            ctx.r10 = PPC_LOAD_U32(Slot(ctx, k) + st::kTime);
            if (U32(ctx.r10) == 0 || U32(ctx.r10) >= U32(ctx.r25)) continue;  // 0 < t < now
            if (U32(ctx.r8) != 0 && U32(ctx.r10) <= U32(ctx.r9)) continue;    // the first wins a tie
            ctx.r8 = Slot(ctx, k);
            ctx.r9 = ctx.r10;
        }
        if (U32(ctx.r8) != 0) {
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentTime);
            if (U32(ctx.r10) == U32(kNone) || U32(ctx.r10) < U32(ctx.r9)) ctx.r26 = ctx.r8;
        }
    }
    if (U32(ctx.r26) != 0) CopyWords(ctx, base, ctx.r31 + mod::kCurrentState, ctx.r26, st::kSize / 4);
}

// Replay step 6.2: the body moved to the current record's position (w the
// float constant) and orientation, each followed by the vehicle's sync and
// the collision object's placement; then the racer's rules word.
void MoveBody(PPCContext& ctx, uint8_t* base) {
    CopyWords(ctx, base, ctx.r1 + kPositionVector, ctx.r31 + kCurrentPosition, 3);
    ctx.r11 = kK30High;
    ctx.f0 = Lfs(base, U32(ctx.r11) + kK30Low);
    Stfs(base, U32(ctx.r1) + kPositionVector + 12, ctx.f0);
    ctx.r4 = U32(ctx.r1 + kPositionVector);
    ctx.r3 = ctx.r27;
    ctx.lr = kAfterSetPosition;
    sub_820B6710(ctx, base);  // RigidBody::SetPosition
    ctx.r3 = ctx.r28;
    ctx.lr = kAfterFirstSync;
    sub_820B13C8(ctx, base);  // Vehicle::SyncFromBody
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r28) + 340);
    ctx.lr = kAfterFirstPlace;
    sub_820B7998(ctx, base);  // CollisionObject::PlaceAtBody
    ctx.r4 = U32(ctx.r31 + kCurrentOrientation);
    ctx.r3 = ctx.r27;
    ctx.lr = kAfterSetOrientation;
    sub_820B71E8(ctx, base);  // RigidBody::SetOrientation
    ctx.r3 = ctx.r28;
    ctx.lr = kAfterSecondSync;
    sub_820B13C8(ctx, base);  // Vehicle::SyncFromBody
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r28) + 340);
    ctx.lr = kAfterSecondPlace;
    sub_820B7998(ctx, base);  // CollisionObject::PlaceAtBody
    const uint64_t word = RulesWord(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentRules);
    PPC_STORE_U32(U32(word), ctx.r11);
}

// r11 := the car input record of the racer's vehicle: the table word at
// 0x826C5B30 + 4 x (vehicle index & 0xFF).
uint64_t CarInputOf(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = PPC_LOAD_U8(U32(ctx.r29) + re::kVehicle + 3);  // lbz r10,23(r29)
    ctx.r10 = Rlwinm(ctx.r10, 2, 0, 29);
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = U32(ctx.r11 + kInputTableLow);
    return PPC_LOAD_U32(U32(ctx.r11 + ctx.r10));
}

// A remote racer (car flags 0x400).
void Replay(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
    ctx.r11 = U32(ctx.r11 + kRaceFlagsHigh);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceFlagsLow);
    if ((U32(ctx.r11) & kRecordBit) == 0) {  // rlwinm. r11,r11,0,26,26; bne
        ResetHistory(ctx, base);
        return;
    }
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kReceivedTimeLow);
    if (U32(ctx.r11) == U32(kNone)) return;  // cmpwi r11,-1; beq

    RaceTimeNow(ctx, base, kAfterReplayTicks);
    ctx.r25 = ctx.r3;
    TakeReceived(ctx, base);
    ChooseState(ctx, base);

    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentTime);
    if (U32(ctx.r11) != U32(kNone)) {
        const uint64_t input = CarInputOf(ctx, base);
        CopyWords(ctx, base, input, ctx.r31 + kCurrentInput, 5);
        if (U32(ctx.r26) != 0) {
            // qel-fix: the state comes from a peer; the title moved the body to
            // whatever it carried, and a NaN or infinite pose is never
            // separated by the collision code, which then carries it into the
            // local cars through the contacts. A pose with a non-finite float
            // leaves the body (and the rules word that goes with the pose) as
            // they are, with one line per second of race time; the car input
            // above is still copied.
            if (online_pose_check::PoseIsFinite(base, U32(ctx.r31 + mod::kCurrentState))) {
                MoveBody(ctx, base);
            } else {
                online_pose_check::NoteRefused(S32(ctx.r25),
                                               PPC_LOAD_U32(U32(ctx.r31) + kCurrentTime));
            }
        }
    }

    // Step 7: every slot not above the current time freed.
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r31) + mod::kHistoryCount);
    ctx.r8 = PPC_LOAD_U32(U32(ctx.r31) + kCurrentTime);
    if (U32(ctx.r9) == 0 || U32(ctx.r8) == U32(kNone)) return;
    ctx.r7 = kNone;
    for (uint32_t k = 0; k < mod::kHistorySlots; ++k) {
        ctx.r10 = PPC_LOAD_U32(Slot(ctx, k) + st::kTime);
        if (U32(ctx.r10) > U32(ctx.r8)) continue;  // cmplw r10,r8; bgt
        PPC_STORE_U32(Slot(ctx, k) + st::kTime, ctx.r7);
        ctx.r9 = U32(ctx.r9 - 1);
    }
    PPC_STORE_U32(U32(ctx.r31) + mod::kHistoryCount, ctx.r9);
}

// A local racer: the message's racer state, when a pad is signed in.
void Fill(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = kGlobalsHigh;
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kPadWordLow);
    // The first pad k whose bit 1 << k is set (tested 1, 2, 4, 8).
    ctx.r10 = kNone;
    for (uint32_t k = 0; k < on::kPadCount; ++k) {
        if ((U32(ctx.r11) & (1u << k)) != 0) {
            ctx.r10 = k;
            break;
        }
    }
    if (U32(ctx.r10) == U32(kNone)) return;

    CopyWords(ctx, base, ctx.r1 + kBody + st::kSender, U32(kGlobalsHigh + kIdentityLow), 2);
    ctx.r10 = Rlwinm(ctx.r10, 3, 0, 28);  // slwi r10,r10,3
    CopyWords(ctx, base, ctx.r1 + kBody + st::kPlayer, U32(kGlobalsHigh + kPadIdentitiesLow) + ctx.r10, 2);
    RaceTimeNow(ctx, base, kAfterFillTicks);
    PPC_STORE_U32(U32(ctx.r1) + kBody + st::kTime, ctx.r3);
    const uint64_t input = CarInputOf(ctx, base);
    CopyWords(ctx, base, ctx.r1 + kBody + st::kInput, input, 5);
    const uint64_t word = RulesWord(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(word));
    PPC_STORE_U32(U32(ctx.r1) + kBody + st::kRules, ctx.r11);
    CopyWords(ctx, base, ctx.r1 + kBody + st::kOrientation, ctx.r27 + 80, 4);
    CopyWords(ctx, base, ctx.r1 + kBody + st::kPosition, ctx.r27 + 208, 3);
    ctx.r24 = 1;
}

// OnlineNet::SendTo(r3 the message, r4 the address).
void Send(PPCContext& ctx, uint8_t* base, uint64_t address, uint32_t return_address) {
    ctx.r4 = address;
    ctx.r3 = U32(ctx.r1 + kMessage);
    ctx.lr = return_address;
    sub_8214AA70(ctx, base);  // OnlineNet::SendTo
}

}  // namespace

// sub_821743A8 OnlineRacers::Exchange(r3 module): one pass over the active
// racers (the count asked again after every racer), then the message sent.
// No result.
PPC_FUNC_IMPL(__imp__sub_821743A8) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r24 = 0;
    ctx.r11 = msg::kRacerState;
    PPC_STORE_U8(U32(ctx.r1) + kMessage + msg::kType, static_cast<uint8_t>(ctx.r11));  // li r11,12; stb r11,82(r1)
    ctx.r30 = 0;
    ctx.lr = kAfterFirstCount;
    sub_821705F8(ctx, base);  // Race::RacerCount
    if (S32(ctx.r3) > 0) {
        do {
            ctx.r11 = kRaceHigh;
            ctx.r10 = Rlwinm(ctx.r30, 2, 0, 29);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceLow);
            ctx.r11 = U32(ctx.r10 + ctx.r11);
            ctx.r29 = PPC_LOAD_U32(U32(ctx.r11) + ro::kActive);  // lwz r29,2308(r11)
            ctx.r3 = PPC_LOAD_U8(U32(ctx.r29) + re::kVehicle + 3);  // lbz r3,23(r29)
            ctx.lr = kAfterVehicleGet;
            sub_820C0468(ctx, base);  // Vehicle::Get
            ctx.r28 = ctx.r3;
            ctx.r27 = PPC_LOAD_U32(U32(ctx.r28) + 336);  // the rigid body
            ctx.r11 = kGlobalsHigh;
            ctx.r10 = PPC_LOAD_U32(U32(ctx.r29) + re::kCarEntry);
            ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
            ctx.r10 = Mulli(ctx.r10, rd::racers::kEntrySize);
            ctx.r11 = U32(ctx.r10 + ctx.r11);
            ctx.r26 = PPC_LOAD_U32(U32(ctx.r11) + kCarFlagsDisplacement);  // lwz r26,3936(r11)
            if ((U32(ctx.r26) & kRemoteRacer) != 0) {
                Replay(ctx, base);
            } else if ((U32(ctx.r26) & kReserveCar) == 0) {
                Fill(ctx, base);
            }
            ctx.lr = kAfterNextCount;
            sub_821705F8(ctx, base);  // Race::RacerCount
            ctx.r30 = U32(ctx.r30 + 1);
        } while (S32(ctx.r30) < S32(ctx.r3));
    }

    // qel-fix: a pass in which no local racer filled the message (none, or
    // no pad signed in) sent the message buffer's stale frame words as a
    // racer state; such a pass sends nothing.
    if (U32(ctx.r24) != 0) {
        ctx.r11 = kGlobalsHigh;
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kSwitchLow);
        if (U32(ctx.r10) == 0) {
            Send(ctx, base, PPC_LOAD_U32(U32(kGlobalsHigh + kPeerLow)), kAfterSendOne);
        } else {
            ctx.r11 = kGlobalsHigh;
            ctx.r29 = PPC_LOAD_U32(U32(ctx.r11) + kPeerBeginLow);
            for (;;) {
                ctx.r11 = kGlobalsHigh;
                ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + kPeerEndLow);
                if (U32(ctx.r29) >= U32(ctx.r10)) break;  // cmplw r29,r10; bge
                Send(ctx, base, PPC_LOAD_U32(U32(ctx.r29) + on::kPeerAddressOffset), kAfterSendEach);
                ctx.r29 = U32(ctx.r29 + on::kPeerSize);
            }
        }
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
