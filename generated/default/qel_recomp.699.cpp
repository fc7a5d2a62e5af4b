// Translated functions: the race rules' progress tick, its start and reset
// handlers and the course set-up they use.
//   sub_82167610 RaceRules::UpdateProgress    the racing state's tick: the checks the rule bits select, the outcome
//   sub_82164458 RaceRules::OnProgressStart   message 28: the set-up (start kinds other than 2 and 3), every distance
//   sub_821643E0 RaceRules::OnProgressReset   message 26: the racers' start snapshot, the set-up of kinds 2 and 3
//   sub_821635D0 RaceRules::SetUpProgress     the start position, the set-up section list and the racers' paths
//   sub_82162330 RaceRules::SetUpCourse       the set-up section list and the race and checkpoint distances
//
// The handlers take r3 = the race rules module (its word +9624 the race
// progress record R) and r4 = the game messages (+36 of the race mode).
// Integer code apart from the distances' single rounding.

#include "base/log.h"
#include "guest_frames.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "race_route_sections.h"
#include "records/message_tables.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_progress.h"
#include "records/race_tasks.h"

using namespace ppc_ops;

namespace {

namespace rp = race_progress;
namespace slot = racer_slot;
namespace module = race_rules_module;
namespace sections = race_route_sections;

constexpr uint64_t High(uint32_t address) {
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>((address + 0x8000u) & 0xFFFF0000u)));
}
constexpr int32_t Low(uint32_t address) { return static_cast<int16_t>(address & 0xFFFFu); }

// The messages the tick posts on an outcome.
constexpr uint32_t kRaceEndMessage = 34;
constexpr uint32_t kRetryMessage = 24;
constexpr uint32_t kRivalOutcome = 9;

// The checks' result buffer in the tick's frame.
constexpr uint32_t kResultSlot = 80;

// Race data flags (+367332).
constexpr uint32_t kSnapshotTaken = 0x80;  // the start snapshot needs no retaking
constexpr uint32_t kSnapshotFlag = 0x20;

// Race entry flags.
constexpr uint32_t kPlayerRacer = 0x04;

constexpr int32_t kNoSection = -1;
constexpr uint32_t kPathLimit = rp::kPathEntries;

// Calls and the return addresses of the tick (0x82167610 .. 0x82167970).
constexpr uint32_t kTickAfterDistance = 0x821676A8u;
constexpr uint32_t kTickAfterCountTime = 0x821676D8u;
constexpr uint32_t kTickAfterSplit = 0x82167700u;
constexpr uint32_t kTickAfterHits = 0x82167728u;
constexpr uint32_t kTickAfterGoal = 0x82167750u;
constexpr uint32_t kTickAfterContacts = 0x82167788u;
constexpr uint32_t kTickAfterDrain = 0x821677D8u;
constexpr uint32_t kTickAfterRival = 0x82167810u;
constexpr uint32_t kTickAfterRank = 0x82167840u;
constexpr uint32_t kTickAfterClearAi = 0x821678F0u;
// Of the handlers (0x82164458 .. 0x821644D8, 0x821643E0 .. 0x82164458).
constexpr uint32_t kStartAfterSetUp = 0x82164488u;
constexpr uint32_t kStartAfterDistance = 0x821644ACu;
constexpr uint32_t kResetAfterSnapshot = 0x82164414u;
constexpr uint32_t kResetAfterSetUp = 0x82164440u;
// Of the set-up (0x821635D0 .. 0x82163920).
constexpr uint32_t kSetUpAfterLookup = 0x82163618u;
constexpr uint32_t kSetUpAfterCopy = 0x82163628u;
constexpr uint32_t kSetUpAfterCourse = 0x82163670u;
constexpr uint32_t kSetUpAfterVehicle = 0x821636B0u;
constexpr uint32_t kSetUpAfterIdentity = 0x821636BCu;
constexpr uint32_t kSetUpAfterLinked = 0x82163728u;
// Of the course (0x82162330 .. 0x82162D80).
constexpr uint32_t kCourseAfterLookup = 0x82162370u;
constexpr uint32_t kCourseAfterCopy = 0x82162380u;
constexpr uint32_t kCourseAfterLast = 0x82162390u;
constexpr uint32_t kCourseAfterGoalDistance = 0x82162C70u;
constexpr uint32_t kCourseAfterAt = 0x82162CB8u;
constexpr uint32_t kCourseAfterCheckpointDistance = 0x82162CE8u;

uint32_t ProgressOf(uint8_t* base, uint64_t module_address) {
    return PPC_LOAD_U32(U32(module_address) + module::kProgress);
}

}  // namespace

// sub_82167610 RaceRules::UpdateProgress(r3 module, r4 messages): the tick
// counter; per racer the distance, then the checks of rule flags B in their
// order; then the race-level checks of rule flags A. The first check that
// reports ends the checks; its outcome (or {0, 0}) is stored, and an outcome
// posts 24 (code 9) or 34 and clears the AI drivers.
PPC_FUNC_IMPL(__imp__sub_82167610) {
    constexpr uint32_t kFrame = 144;
    // r31 module, r30 messages, r29 R, r28 racer, r27 code, r26 parameter.
    constexpr unsigned kSaved = 6;
    static_assert(kResultSlot + 8 <= kFrame - 8 - 8 * kSaved);
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    ctx.r29 = ProgressOf(base, ctx.r31);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kProgressTicks);
    ctx.r11 = U32(ctx.r11 + 1);
    PPC_STORE_U32(U32(ctx.r29) + rp::kProgressTicks, ctx.r11);
    ctx.r27 = 0;
    ctx.r26 = 0;
    const uint32_t result = U32(ctx.r1) + kResultSlot;

    // A looked-at check: its result taken; true when it ends the checks.
    auto looked_at = [&]() {
        ctx.r27 = PPC_LOAD_U32(result + 0);
        ctx.r26 = PPC_LOAD_U32(result + 4);
        return U32(ctx.r27) != 0;
    };
    auto per_racer = [&](uint32_t return_address, PPCFunc* check) {
        ctx.r3 = result;
        ctx.r4 = ctx.r29;
        ctx.r5 = ctx.r28;
        ctx.lr = return_address;
        check(ctx, base);
    };
    auto race_level = [&](uint32_t return_address, PPCFunc* check) {
        ctx.r3 = result;
        ctx.r4 = ctx.r29;
        ctx.lr = return_address;
        check(ctx, base);
    };

    bool ended = false;
    for (ctx.r28 = 0; !ended; ctx.r28 = U32(ctx.r28 + 1)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRacerCount);
        if (S32(ctx.r28) >= S32(ctx.r11)) break;      // cmpw cr6,r28,r11; bge
        per_racer(kTickAfterDistance, sub_82163C50);  // RaceRules::UpdateRacerDistance
        if (looked_at()) {
            ended = true;
            break;
        }
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRuleFlagsB);
        if ((U32(ctx.r11) & rp::rule_b::kCountRacerTime) != 0)
            per_racer(kTickAfterCountTime, sub_82162E08);  // RaceRules::CountRacerTime
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRuleFlagsB);
        if ((U32(ctx.r11) & rp::rule_b::kCheckSplit) != 0)
            per_racer(kTickAfterSplit, sub_82164090);  // RaceRules::CheckSplit
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRuleFlagsB);
        if ((U32(ctx.r11) & (rp::rule_b::kCountHitsA | rp::rule_b::kCountHitsB | rp::rule_b::kCountHitsC)) != 0)
            per_racer(kTickAfterHits, sub_82164F08);  // RaceRules::CountHits
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRuleFlagsB);
        if ((U32(ctx.r11) & rp::rule_b::kCheckGoal) != 0) {
            per_racer(kTickAfterGoal, sub_82164E18);  // RaceRules::CheckGoal
            if (looked_at()) {
                ended = true;
                break;
            }
        }
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRuleFlagsB);
        if ((U32(ctx.r11) & rp::rule_b::kCheckContacts) != 0) {
            per_racer(kTickAfterContacts, sub_82164228);  // RaceRules::CheckContacts
            if (looked_at()) {
                ended = true;
                break;
            }
        }
    }
    if (!ended) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRuleFlagsA);
        if ((U32(ctx.r11) & rp::rule_a::kDrainTrailers) != 0) {
            race_level(kTickAfterDrain, sub_821650A0);  // RaceRules::DrainTrailers
            ended = looked_at();
        }
    }
    if (!ended) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRuleFlagsA);
        if ((U32(ctx.r11) & rp::rule_a::kCheckRivalEnergy) != 0) {
            race_level(kTickAfterRival, sub_821653E8);  // RaceRules::CheckRivalEnergy
            ended = looked_at();
        }
    }
    if (!ended) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r29) + rp::kRuleFlagsA);
        if ((U32(ctx.r11) & rp::rule_a::kRankRacers) != 0) {
            ctx.r3 = ctx.r29;
            ctx.lr = kTickAfterRank;
            sub_82162D80(ctx, base);  // RaceRules::RankRacers
        }
    }
    PPC_STORE_U32(U32(ctx.r29) + rp::kOutcome, ctx.r27);
    PPC_STORE_U32(U32(ctx.r29) + rp::kOutcomeParameter, ctx.r26);
    if (U32(ctx.r27) != 0) {
        game_core::PostMessage(base, U32(ctx.r30), U32(ctx.r27) == kRivalOutcome ? kRetryMessage : kRaceEndMessage, 0,
                               0);
        ctx.lr = kTickAfterClearAi;
        sub_8213A140(ctx, base);  // AiDrivers::ClearAll
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_82164458 RaceRules::OnProgressStart(r3 module): the set-up unless the
// start kind is 3 or 2 (OnProgressReset set those up), then every racer's
// distance once (results not looked at).
PPC_FUNC_IMPL(__imp__sub_82164458) {
    constexpr uint32_t kFrame = 128;
    constexpr unsigned kSaved = 3;  // r31 module, r30 R, r29 racer
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ProgressOf(base, ctx.r31);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rp::kStartKind);
    if (U32(ctx.r11) != 3 && U32(ctx.r11) != 2) {
        ctx.r3 = ctx.r31;
        ctx.lr = kStartAfterSetUp;
        sub_821635D0(ctx, base);  // RaceRules::SetUpProgress
    }
    for (ctx.r29 = 0;; ctx.r29 = U32(ctx.r29 + 1)) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + rp::kRacerCount);
        if (S32(ctx.r29) >= S32(ctx.r11)) break;
        ctx.r3 = U32(ctx.r1) + kResultSlot;
        ctx.r4 = ctx.r30;
        ctx.r5 = ctx.r29;
        ctx.lr = kStartAfterDistance;
        sub_82163C50(ctx, base);  // RaceRules::UpdateRacerDistance
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_821643E0 RaceRules::OnProgressReset(r3 module): with the race flag
// 0x80 clear, the racers' start snapshot (0x82104D40) and the flag 0x20; the
// set-up for start kinds 3 and 2; the state's tick counter cleared.
PPC_FUNC_IMPL(__imp__sub_821643E0) {
    constexpr uint32_t kFrame = 112;
    constexpr unsigned kSaved = 1;  // r31 module
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r11 = High(race_data::kPointer);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_data::kPointer)));
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + race_data::kRaceFlags);
    if ((U32(ctx.r10) & kSnapshotTaken) == 0) {
        ctx.lr = kResetAfterSnapshot;
        sub_82104D40(ctx, base);  // the racers' start snapshot (race data)
        ctx.r11 = High(race_data::kPointer);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r11 + Low(race_data::kPointer)));
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + race_data::kRaceFlags);
        ctx.r10 = U32(ctx.r10) | kSnapshotFlag;
        PPC_STORE_U32(U32(ctx.r11) + race_data::kRaceFlags, ctx.r10);
    }
    ctx.r11 = ProgressOf(base, ctx.r31);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + rp::kStartKind);
    if (U32(ctx.r11) == 3 || U32(ctx.r11) == 2) {
        ctx.r3 = ctx.r31;
        ctx.lr = kResetAfterSetUp;
        sub_821635D0(ctx, base);  // RaceRules::SetUpProgress
    }
    ctx.r11 = 0;
    PPC_STORE_U32(U32(ctx.r31) + module::kStateTicks, ctx.r11);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

namespace {

// Appends a section to a path (u16 entries, length word) while it is
// shorter than 256.
void Append(uint8_t* base, uint32_t path, uint32_t length_word, uint64_t section) {
    const uint32_t length = PPC_LOAD_U32(length_word);
    if (S32(length) >= static_cast<int32_t>(kPathLimit)) return;
    PPC_STORE_U16(path + 2 * length, static_cast<uint16_t>(section));
    PPC_STORE_U32(length_word, length + 1);
}

// Appends a section to the path of every slot whose race entry is set, and
// to the course path.
void AppendToAll(uint8_t* base, uint32_t progress, uint64_t section) {
    for (uint32_t s = 0; s < rp::kSlotCount; ++s) {
        const uint32_t at = progress + rp::Slot(s);
        if (PPC_LOAD_U32(at + slot::kRaceEntry) == 0) continue;
        Append(base, at + slot::kSectionPath, at + slot::kSectionPathLength, section);
    }
    Append(base, progress + rp::kCoursePath, progress + rp::kCoursePathLength, section);
}

// The lead racer: the first of the four slots whose race entry is set and
// has the local player's flag. Its vehicle's route position's packed word
// in r3 and true, or false.
bool LeadPosition(PPCContext& ctx, uint8_t* base, uint32_t progress) {
    for (uint32_t s = 0; s < rp::kSlotCount; ++s) {
        const uint32_t entry = PPC_LOAD_U32(progress + rp::Slot(s) + slot::kRaceEntry);
        if (entry == 0) continue;
        if ((PPC_LOAD_U32(entry + racer_entry::kFlags) & kPlayerRacer) == 0) continue;
        ctx.r3 = PPC_LOAD_U32(entry + racer_entry::kVehicle);
        ctx.lr = kSetUpAfterVehicle;
        sub_820C0468(ctx, base);  // Vehicle::Get
        ctx.lr = kSetUpAfterIdentity;
        sub_820C0168(ctx, base);  // Vehicle::Identity: the 96-byte record, its Pair at +4
        ctx.r3 = PPC_LOAD_U32(U32(ctx.r3) + 4);
        return true;
    }
    return false;
}

void SetStartPositions(uint8_t* base, uint32_t progress, uint32_t position) {
    PPC_STORE_U32(progress + rp::kStartPosition, position);
    const uint32_t count = PPC_LOAD_U32(progress + rp::kRacerCount);
    for (uint32_t s = 0; S32(s) < S32(count); ++s)
        PPC_STORE_U32(progress + rp::Slot(s) + slot::kStartPosition, position);
}

}  // namespace

// sub_821635D0 RaceRules::SetUpProgress(r3 module). Start kinds 3 and 1:
// every racer starts from the set-up's position 0, the set-up section list
// is built, and the sections of the list from the start section to the
// lead racer's section (or one linked to it) enter every racer's path and
// the course path. Other kinds: every racer starts from the lead racer's
// position, whose section enters the paths.
PPC_FUNC_IMPL(__imp__sub_821635D0) {
    constexpr uint32_t kFrame = 384;
    constexpr uint32_t kSetup = 96;  // the 184-byte set-up entry
    constexpr uint32_t kStart = 84;  // the start pair
    constexpr unsigned kSaved = 6;   // r31 module, r30 R, r29 lead section, r28 m, r27 list length, r26 j
    static_assert(kSetup + 184 <= kFrame - 8 - 8 * kSaved);
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;
    ctx.r30 = ProgressOf(base, ctx.r31);
    const uint32_t progress = U32(ctx.r30);
    ctx.r11 = PPC_LOAD_U32(progress + rp::kStartKind);
    if (U32(ctx.r11) == 3 || U32(ctx.r11) == 1) {
        ctx.r3 = U32(ctx.r1) + kSetup;
        ctx.r4 = PPC_LOAD_U32(progress + rp::kSetupKey);
        ctx.lr = kSetUpAfterLookup;
        sub_820FFF50(ctx, base);  // RaceSetups::Lookup
        ctx.r3 = U32(ctx.r1) + kStart;
        ctx.r4 = U32(ctx.r1) + kSetup;
        ctx.lr = kSetUpAfterCopy;
        sub_820FFE98(ctx, base);  // Pair::Copy: position 0
        SetStartPositions(base, progress, PPC_LOAD_U32(U32(ctx.r1) + kStart));
        ctx.r3 = progress;
        ctx.r4 = PPC_LOAD_U32(progress + rp::kSetupKey);
        ctx.lr = kSetUpAfterCourse;
        sub_82162330(ctx, base);  // RaceRules::SetUpCourse
        ctx.r29 = LeadPosition(ctx, base, progress) ? SignHalf(U32(ctx.r3) >> 16) : SignWord(kNoSection);
        ctx.r27 = PPC_LOAD_U32(progress + rp::kSetupSectionsLength);
        bool found = false;
        for (ctx.r28 = 0; S32(ctx.r28) < S32(ctx.r27); ctx.r28 = U32(ctx.r28 + 1)) {
            ctx.r4 = SignHalf(PPC_LOAD_U16(progress + rp::kSetupSections + 2 * U32(ctx.r28)));
            if (S32(ctx.r4) == S32(ctx.r29)) {
                found = true;
                break;
            }
            ctx.r3 = ctx.r29;
            ctx.lr = kSetUpAfterLinked;
            sub_82162F78(ctx, base);  // RaceRules::SectionsLinked(c, list[m])
            if (U32(ctx.r3) != 0) {
                found = true;
                break;
            }
        }
        if (found) {
            // qel-fix: the title appended list[1] .. list[m + 1], one entry
            // past the lead racer's, and never the start section list[0]. A
            // grid in the start section (m = 0, where the set-up types put the
            // local players) then began every path at the next section, and
            // every distance covered was measured from {list[1], the start
            // slice}: it fell back to 0 as the car crossed into list[1] and
            // stayed short by the start section's length, so the goal never
            // counted on its first pass; and a lead racer in the list's last
            // section appended the -1 beyond it. The paths now take list[0]
            // .. list[m], the sections up to the lead racer's, as the start
            // position's section begins them for the other start kinds.
            for (ctx.r26 = 0; S32(ctx.r26) <= S32(ctx.r28); ctx.r26 = U32(ctx.r26 + 1))
                AppendToAll(base, progress, PPC_LOAD_U16(progress + rp::kSetupSections + 2 * U32(ctx.r26)));
        }
    } else {
        if (LeadPosition(ctx, base, progress)) SetStartPositions(base, progress, U32(ctx.r3));
        AppendToAll(base, progress, PPC_LOAD_U16(progress + rp::kStartPosition));
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

namespace {

// The section record of section s (s >= 0).
uint32_t SectionRecord(uint8_t* base, int32_t s) {
    const uint32_t data = PPC_LOAD_U32(sections::kRouteWord);  // the route record's word +0
    const uint32_t table = PPC_LOAD_U32(data + sections::kSectionTable);
    return PPC_LOAD_U32(table + 4 * static_cast<uint32_t>(s));
}

int32_t LinkOf(uint8_t* base, int32_t s, uint32_t k) {
    return static_cast<int16_t>(PPC_LOAD_U16(SectionRecord(base, s) + sections::Link(k)));
}

// Whether section r7 (>= 0) is one the area walk of `key` takes: of kind 0
// or 5 (r10, the low four bits), with its area (r11) one of the key's codes;
// keys 6 and 7 take the one area in r9 (-1 none). r3 = 1 when taken, else 0.
void TestArea(PPCContext& ctx, uint8_t* base, uint32_t key) {
    const uint32_t record = SectionRecord(base, S32(ctx.r7));
    ctx.r3 = 0;
    ctx.r10 = PPC_LOAD_U8(record + sections::kKind) & sections::kKindMask;  // lbz; clrlwi r10,r10,28
    if (U32(ctx.r10) != 0 && U32(ctx.r10) != 5) return;                     // cmplwi cr6,r10,0 / 5; bne
    ctx.r11 = PPC_LOAD_U8(record + sections::kArea);                        // lbz r11,3(record)
    const uint32_t area = U32(ctx.r11);
    if (key == 0) {
        if (area == 2 || area == 6) ctx.r3 = 1;
    } else if (key == 1) {
        if (area == 1 || area == 5) ctx.r3 = 1;
    } else if (key == 2) {
        if (area == 4 || area == 5 || area == 14) ctx.r3 = 1;
    } else if (key == 3) {
        if (area == 3 || area == 6 || area == 13) ctx.r3 = 1;
    } else if (key == 4) {
        if (area == 11 || area == 1) ctx.r3 = 1;
    } else if (key == 5) {
        if (area == 12 || area == 1) ctx.r3 = 1;
    } else if (S32(ctx.r9) != kNoSection && area == U32(ctx.r9)) {  // cmpwi cr6,r9,-1; cmpw cr6,r11,r9
        ctx.r3 = 1;
    }
}

// The area walks' step from section `last`: its first link (the following
// sections 0 to 2, then the parallel ones 6 to 9; never the preceding 3 to
// 5) whose section TestArea takes, in r3; -1 when none. r8 the link k, r7
// its section.
void AreaStep(PPCContext& ctx, uint8_t* base, uint32_t key, int32_t last) {
    for (ctx.r8 = 0; U32(ctx.r8) <= 9; ctx.r8 = U32(ctx.r8 + 1)) {
        if (U32(ctx.r8) == sections::kFirstBack) ctx.r8 = sections::kFirstParallel;
        ctx.r7 = SignWord(static_cast<uint32_t>(LinkOf(base, last, U32(ctx.r8))));
        if (S32(ctx.r7) < 0) continue;  // cmpwi cr6,r7,0; blt
        TestArea(ctx, base, key);
        if (U32(ctx.r3) != 0) {
            ctx.r3 = ctx.r7;
            return;
        }
    }
    ctx.r3 = SignWord(static_cast<uint32_t>(kNoSection));
}

constexpr int32_t kKeySequences[2][14] = {{14, 4, 2, 12, 12, 2, 11, 11, 2, 4, 14, -1, -1, -1},
                                          {3, 1, 11, 11, 1, 12, 12, 1, 3, 3, 13, 8, 3, -1}};
constexpr uint32_t kWaypoints = 24;  // in the set-up entry: 32-bit section words
constexpr uint32_t kSetupEntrySize = 184;
constexpr uint32_t kWaypointCount = 40;  // the words from +24 to the entry's end
static_assert(kWaypoints + 4 * kWaypointCount == kSetupEntrySize);
constexpr uint32_t kFollowingKey = 8;
constexpr uint32_t kFirstStartOnlyKey = 9;
constexpr uint32_t kFirstWaypointKey = 11;

}  // namespace

// sub_82162330 RaceRules::SetUpCourse(r3 R, r4 key): the set-up section
// list from the start section to the goal's by the key's walk, then the race
// distance and the checkpoints' distances over that list.
PPC_FUNC_IMPL(__imp__sub_82162330) {
    constexpr uint32_t kFrame = 384;
    constexpr uint32_t kSetup = 96;  // the 184-byte set-up entry (its waypoints changed locally)
    constexpr uint32_t kStart = 80;
    constexpr uint32_t kGoal = 84;
    constexpr uint32_t kCheckpoint = 88;
    constexpr unsigned kSaved = 5;  // r31 R, r30 key, r29 list length, r28 q, r27 k
    static_assert(kSetup + kSetupEntrySize <= kFrame - 8 - 8 * kSaved);
    guest_frames::Open(ctx, base, kFrame, kSaved);
    EnterScalar(ctx);
    ctx.r31 = ctx.r3;
    ctx.r30 = ctx.r4;
    const uint32_t progress = U32(ctx.r31);
    const uint32_t setup = U32(ctx.r1) + kSetup;
    ctx.r3 = setup;
    ctx.r4 = ctx.r30;
    ctx.lr = kCourseAfterLookup;
    sub_820FFF50(ctx, base);  // RaceSetups::Lookup
    ctx.r3 = U32(ctx.r1) + kStart;
    ctx.r4 = setup;
    ctx.lr = kCourseAfterCopy;
    sub_820FFE98(ctx, base);  // Pair::Copy: position 0
    ctx.r3 = U32(ctx.r1) + kGoal;
    ctx.r4 = setup;
    ctx.lr = kCourseAfterLast;
    sub_820FFEB0(ctx, base);  // Pairs::Last: the goal

    const uint32_t list = progress + rp::kSetupSections;
    const int32_t goal = static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r1) + kGoal));
    PPC_STORE_U16(list, PPC_LOAD_U16(U32(ctx.r1) + kStart));
    ctx.r29 = 1;
    PPC_STORE_U32(progress + rp::kSetupSectionsLength, ctx.r29);
    const uint32_t key = U32(ctx.r30);
    ctx.r28 = 0;  // q of the sequence walks

    if (key != kFirstStartOnlyKey && key != kFirstStartOnlyKey + 1) {
        for (;;) {
            // qel-fix: the title walked until it had appended the goal
            // section with no other end, so a step that found no link looped
            // for ever and a route that came round without the goal wrote past
            // the 256 entries into the list's length and the start position.
            // The walk now stops when a step finds no section or the list is
            // full, with one error line, and the distances are measured over
            // the list as built.
            if (U32(ctx.r29) >= kPathLimit) {
                base::Log(base::LogLevel::kError,
                          "RaceRules::SetUpCourse: key {} filled the 256 sections of the set-up list without reaching "
                          "goal section {}; the walk stops",
                          key, goal);
                break;
            }
            const uint32_t c = U32(ctx.r29) - 1;
            const int32_t last = static_cast<int16_t>(PPC_LOAD_U16(list + 2 * c));  // lha
            int32_t next = kNoSection;
            if (last < 0) {
                next = kNoSection;
            } else if (key == kFollowingKey) {
                for (uint32_t k = 0; k < 3 && next == kNoSection; ++k) next = LinkOf(base, last, k);
            } else if (key < 6) {
                AreaStep(ctx, base, key, last);
                next = S32(ctx.r3);
            } else if (key < kFollowingKey) {
                // The sequence's next area first (q + 1, at most entry 13),
                // which moves q on; else the area at q.
                const int32_t* sequence = kKeySequences[key - 6];
                ctx.r6 = U32(ctx.r28 + 1);          // addi r6,r28,1
                if (S32(ctx.r6) > 13) ctx.r6 = 13;  // cmpwi cr6,r6,13; ble
                ctx.r9 = SignWord(static_cast<uint32_t>(sequence[U32(ctx.r6)]));
                AreaStep(ctx, base, key, last);
                if (S32(ctx.r3) != kNoSection) {
                    ctx.r28 = ctx.r6;
                } else {
                    ctx.r9 = SignWord(static_cast<uint32_t>(sequence[U32(ctx.r28)]));
                    AreaStep(ctx, base, key, last);
                }
                next = S32(ctx.r3);
            } else if (c >= kWaypointCount) {
                // qel-fix: the title read waypoint c past the 40 of the local
                // set-up entry and wrote waypoint c - 1 there, over the rest
                // of the frame, the saved registers and the caller's frame.
                // The waypoint walk ends at the copy's last waypoint, as a
                // step that found no section.
                next = kNoSection;
            } else {
                static_assert(kFirstWaypointKey == kFirstStartOnlyKey + 2);
                const int32_t w = S32(PPC_LOAD_U32(setup + kWaypoints + 4 * c));
                for (uint32_t k = 0; k < 3; ++k)
                    if (w != kNoSection && LinkOf(base, last, k) == w) next = w;
                if (next == kNoSection && w != kNoSection) {
                    for (uint32_t k = 6; k <= 9 && next == kNoSection; ++k) {
                        const int32_t p = LinkOf(base, last, k);
                        if (p == kNoSection) continue;
                        for (uint32_t n = 0; n < 3; ++n) {
                            if (LinkOf(base, p, n) != w) continue;
                            PPC_STORE_U16(list + 2 * c, static_cast<uint16_t>(p));
                            PPC_STORE_U32(setup + kWaypoints + 4 * (c - 1), static_cast<uint32_t>(p));
                            next = w;
                            break;
                        }
                    }
                }
            }
            if (next == kNoSection) {
                base::Log(base::LogLevel::kError,
                          "RaceRules::SetUpCourse: key {} found no section after section {} (entry {}) before goal "
                          "section {}; the walk stops",
                          key, last, c, goal);
                break;
            }
            PPC_STORE_U16(list + 2 * U32(ctx.r29), static_cast<uint16_t>(next));
            ctx.r29 = U32(ctx.r29 + 1);
            PPC_STORE_U32(progress + rp::kSetupSectionsLength, ctx.r29);
            if (next == goal) break;
        }
    }

    // The race distance and the checkpoints' over the list.
    ctx.r3 = High(sections::kRouteWord);
    ctx.r3 = U32(ctx.r3 + Low(sections::kRouteWord));
    ctx.r4 = PPC_LOAD_U32(U32(ctx.r1) + kStart);
    ctx.r5 = PPC_LOAD_U32(U32(ctx.r1) + kGoal);
    ctx.r6 = list;
    ctx.r7 = ctx.r29;
    ctx.lr = kCourseAfterGoalDistance;
    sub_820FA9D0(ctx, base);  // TrackRoute::PathDistance
    EnterScalar(ctx);
    ctx.f0 = Frsp(ctx.f1);
    Stfs(base, progress + rp::kRaceDistance, ctx.f0);
    for (ctx.r27 = 1; U32(ctx.r27) <= 4; ctx.r27 = U32(ctx.r27 + 1)) {
        ctx.r3 = U32(ctx.r1) + kCheckpoint;
        ctx.r4 = setup;
        ctx.r5 = ctx.r27;
        ctx.lr = kCourseAfterAt;
        sub_820FFF10(ctx, base);  // Pairs::At
        if (static_cast<int16_t>(PPC_LOAD_U16(U32(ctx.r1) + kCheckpoint)) == kNoSection) break;
        ctx.r3 = High(sections::kRouteWord);
        ctx.r3 = U32(ctx.r3 + Low(sections::kRouteWord));
        ctx.r4 = PPC_LOAD_U32(U32(ctx.r1) + kStart);
        ctx.r5 = PPC_LOAD_U32(U32(ctx.r1) + kCheckpoint);
        ctx.r6 = list;
        ctx.r7 = ctx.r29;
        ctx.lr = kCourseAfterCheckpointDistance;
        sub_820FA9D0(ctx, base);  // TrackRoute::PathDistance
        EnterScalar(ctx);
        Stfs(base, progress + rp::kCheckpointDistances + 4 * U32(ctx.r27), ctx.f1);
    }
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
