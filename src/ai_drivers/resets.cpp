// A driver record's full reset and its path's resets, natively.
#include "ai_drivers/resets.h"

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "ai_drivers/reset_steps.h"
#include "ai_drivers/reset_words.h"

namespace ai_drivers {
namespace {

using namespace reset_words;
namespace dr = driver;
namespace pa = path;
namespace en = entry;
namespace co = corner;
namespace ot = other;

// The pace plan's two vectors: (0, 0, 0, 1) each.
void ClearPlanVectors(uint8_t* base, uint32_t d) {
    for (const uint32_t vector : {dr::kPlanVectorA, dr::kPlanVectorB}) {
        // Byte offsets 0, 4 and 8 take the zero; the fourth float at +12 then takes the one.
        for (uint32_t lane = 0; lane < 12; lane += 4) CopyWord(base, d + vector + lane, kZero);
        CopyWord(base, d + vector + 12, kOne);
    }
}

// A cleared AiOther record; bytes +38 and +39 are not written.
void ClearOther(uint8_t* base, uint32_t record) {
    CopyWord(base, record + ot::kGap, kFarGap);
    CopyWord(base, record + ot::kClosingRate, kZero);
    CopyWord(base, record + ot::kGapStep, kZero);
    CopyWord(base, record + ot::kReactionScale, kOne);
    CopyWord(base, record + ot::kOtherSpeed, kZero);
    CopyWord(base, record + ot::kContactTime, kNoContact);
    SetHalf(base, record + ot::kRelation, 0);
    // The field is read as an s16, so this is -1, distinct from entry index 0.
    SetHalf(base, record + ot::kMeetEntry, 0xFFFF);
    SetHalf(base, record + ot::kReactionFlags, 0);
    SetHalf(base, record + ot::kPassTimer, 0);
    SetByte(base, record + ot::kBothMarked, 0);
    SetByte(base, record + ot::kByte33, 0);
    SetHalf(base, record + ot::kRelationFlags, 0);
    SetHalf(base, record + ot::kHalf36, 0);
}

// AiDriver::ClearFollow.
void ClearFollow(uint8_t* base, uint32_t d) {
    LogRunning(kClearFollowLabel);
    CopyWord(base, d + dr::kFixedTargetSpeed, kFarSpeed);
    SetHalf(base, d + dr::kLane, 0xFFFF);
    SetWord(base, d + dr::kFlags, 0);
    // One word store covers two fields, the section at +4 and the slice at +6, leaving 0xFFFF in
    // each.
    SetWord(base, d + dr::kRouteSection, 0xFFFFFFFFu);
    SetWord(base, d + dr::kState, 0);
    SetWord(base, d + dr::kPreviousState, 0);
    SetHalf(base, d + dr::kTargetMask, 0);
    // Sets both s16 halves of the pair to -1. The word lies at +42, so the store is unaligned and
    // must go through an accessor that allows that.
    SetWord(base, d + dr::kPlanPair, 0xFFFFFFFFu);
    ClearPlanVectors(base, d);
}

// AiDriver::ClearCarState; the vehicle word (+160) is not written.
void ClearCarState(uint8_t* base, uint32_t d) {
    LogRunning(kClearCarStateLabel);
    for (uint32_t lane = 0; lane < 12; lane += 4) CopyWord(base, d + dr::kPosition + lane, kZero);
    CopyWord(base, d + dr::kPosition + 12, kOne);
    // The reset leaves index 0 here, whereas ReadVehicle ends by storing -1. Code that runs
    // between the two sees 0.
    SetWord(base, d + dr::kTargetIndex, 0);
    // heading, speed, the yaw term and the thirteen floats +108 to +156.
    for (uint32_t field = dr::kHeading; field <= dr::kAlongOffset; field += 4) CopyWord(base, d + field, kZero);
    // Both caps come from the same guest constant that ReadVehicle copies, so the first read of
    // the vehicle does not change them.
    CopyWord(base, d + dr::kSpeedCapA, kFarSpeed);
    CopyWord(base, d + dr::kSpeedCapB, kFarSpeed);
    ClearOthers(base, d);
}

// AiDriver::ResetOthers: the AiOther record that every other driver keeps
// about this one is cleared too. Returns the last one cleared.
uint32_t ResetOthers(uint8_t* base, uint32_t d) {
    LogRunning(kResetOthersLabel);
    ClearOthers(base, d);
    // The slot has to be right before a reset starts: no step of the reset writes it, and it
    // selects which record is cleared in the other drivers.
    const uint32_t slot = Word(base, d + dr::kSlot);
    uint32_t last = 0;
    for (uint32_t b = 0; b < kDriverCount; ++b) {
        // This driver's own seven records were cleared by ClearOthers above, its own slot's
        // included, so only the other six drivers remain.
        if (b == slot) continue;
        const uint32_t other = Word(base, kDriverTableWord) + kDriverSize * b;
        // For slot 2 this is +172 + 40 x 2 = +252 in each other driver. The last address returned
        // lies in driver 6, or in driver 5 when the slot is 6.
        last = other + dr::kOthers + ot::kSize * slot;
        ClearOther(base, last);
    }
    return last;
}

// AiPath::ResetFor: mode 1 with the lane normalizer, stored directly.
void ResetPathFor(uint8_t* base, uint32_t p, uint32_t owner) {
    LogRunning(kPathResetForLabel);
    // The owner goes in before ResetPath runs, because ResetPath reads it back to find the driver
    // whose pass timers it clears.
    SetWord(base, p + pa::kOwner, owner);
    CopyWord(base, p + pa::kStepTime, kZero);
    // SetMode could not do this job: it returns early when the mode word already holds 1, which
    // would leave the normalizer and the path as they were.
    SetWord(base, p + pa::kNormalizer, kNormalizeByLane);
    SetWord(base, p + pa::kGroupBranchKind, 0xFFFFFFFFu);
    SetWord(base, p + pa::kPlanMode, 1);
    SetWord(base, p + pa::kLeaderBranchKind, 0xFFFFFFFFu);
    reset_steps::ResetPath(base, p);
}

// AiPath::ClearCorners: the bytes +38 and +39 of each corner stay.
void ClearCorners(uint8_t* base, uint32_t p) {
    LogRunning(kClearCornersLabel);
    SetHalf(base, p + pa::kCornerCount, 0);
    // All eight slots are cleared whatever the count was. The last ends at 5164 + 8 x 44 = 5516,
    // exactly where the step time begins, so a larger slot count or corner size would overwrite
    // it.
    for (uint32_t c = 0; c < pa::kCornerSlots; ++c) {
        const uint32_t rec = p + pa::kCorners + co::kSize * c;
        SetWord(base, rec + co::kProfile, 0);
        SetWord(base, rec + co::kPoints, 0);
        // Four s16 fields in a row: id, start, end and next point.
        for (uint32_t half = 0; half < 8; half += 2) SetHalf(base, rec + co::kCornerId + half, 0);
        CopyWord(base, rec + co::kTurnSign, kOne);
        CopyWord(base, rec + co::kCornerRoom, kZero);
        SetWord(base, rec + co::kWord24, 0);
        CopyWord(base, rec + co::kEntrySlope, kZero);
        CopyWord(base, rec + co::kExitSlope, kZero);
        SetByte(base, rec + co::kEntryJoined, 0);
        SetByte(base, rec + co::kExitJoined, 0);
        SetWord(base, rec + co::kCornerKind, 0);
    }
}

// AiDriver::ClearOtherIndexes: each AiOther's pass timer, nothing else.
void ClearOtherIndexes(uint8_t* base, uint32_t d) {
    LogRunning(kClearOtherIndexesLabel);
    // The timers are indexed by the other car's slot; slot 3 has its timer at +172 + 120 + 30 =
    // +322 of the driver.
    for (uint32_t k = 0; k < kDriverCount; ++k) SetHalf(base, d + dr::kOthers + ot::kSize * k + ot::kPassTimer, 0);
}

}  // namespace

namespace reset_steps {

uint32_t ResetPath(uint8_t* base, uint32_t p) {
    LogRunning(kPathResetLabel);
    SetHalf(base, p + pa::kTargetEntry, 1);
    SetHalf(base, p + pa::kEntryCount, 0);
    SetHalf(base, p + pa::kHeadIndex, 0);
    SetHalf(base, p + pa::kLineCount, 0);
    // Every ring entry is rewritten although the count is already 0, so no stale point or slice
    // address survives. The ring ends at 16 + 80 x 64 = 5136, where the entry count lies.
    for (uint32_t k = 0; k < pa::kRingEntries; ++k) {
        const uint32_t e = p + pa::kRing + en::kSize * k;
        for (uint32_t lane = 0; lane < 12; lane += 4) CopyWord(base, e + en::kPoint + lane, kZero);
        CopyWord(base, e + en::kEntryFactor, kOne);
        // Covers the section at +16 and the slice at +18 together, making both -1.
        SetWord(base, e + en::kSection, 0xFFFFFFFFu);
        SetWord(base, e + en::kEntryLane, 0xFFFFFFFFu);
        // Seven floats, +24 to +48 inclusive; the slice address follows at +52 and is cleared as
        // an integer.
        for (uint32_t field = en::kLineOffset; field <= en::kLaneOffset; field += 4) CopyWord(base, e + field, kZero);
        SetWord(base, e + en::kSliceRecord, 0);
    }
    ClearCorners(base, p);
    SetHalf(base, p + pa::kSectionCount, 0);
    for (uint32_t s = 0; s < pa::kSectionSlots; ++s) SetHalf(base, p + pa::kSections + 2 * s, 0xFFFF);
    const uint32_t owner = Word(base, p + pa::kOwner);
    // The pass timers lie in the driver record, outside the path block, so they can be reached
    // only through the owner. A path without an owner skips them and the function returns 0.
    if (owner != 0) ClearOtherIndexes(base, owner);
    return owner;
}

uint32_t ClearPlan(uint8_t* base, uint32_t d) {
    LogRunning(kClearPlanLabel);
    // Clears the plan fields that ClearFollow also clears, but leaves the lane, flags, route
    // position and fixed target speed alone, so the driver keeps its place on the route.
    SetWord(base, d + dr::kPlanPair, 0xFFFFFFFFu);
    SetWord(base, d + dr::kState, 0);
    SetWord(base, d + dr::kPreviousState, 0);
    SetHalf(base, d + dr::kTargetMask, 0);
    ClearPlanVectors(base, d);
    const uint32_t p = d + dr::kPath;
    // The path is rebuilt only if a branch kind was set. With a group kind of 2 and a leader kind
    // of -1, both become -1 and the path is reset; a second call then finds both at -1 and keeps
    // the path. The plan mode and normalizer stay in either case.
    if (Word(base, p + pa::kGroupBranchKind) == 0xFFFFFFFFu && Word(base, p + pa::kLeaderBranchKind) == 0xFFFFFFFFu)
        return d;
    SetWord(base, p + pa::kGroupBranchKind, 0xFFFFFFFFu);
    SetWord(base, p + pa::kLeaderBranchKind, 0xFFFFFFFFu);
    return ResetPath(base, p);
}

}  // namespace reset_steps

// AiDriver::Reset(r3 driver).
uint32_t ResetDriver(uint8_t* base, uint32_t d) {
    LogRunning(kResetLabel);
    // qel-fix: the racers' reset hands over AiDriver::Of(v), which is 0 while
    // no driver table exists; the title's reset then wrote a record's worth of
    // page 0 and its ResetOthers wrote at 6,160 x b. A null driver is left at
    // once, with r3 = 0.
    if (d == 0) return 0;
    LogRunning(kResetFollowLabel);
    // The steps below leave the slot, vehicle, parameter record and skill block as they are, so
    // whoever sets up a driver must handle those separately.
    ClearFollow(base, d);
    ClearCarState(base, d);
    ResetPathFor(base, d + dr::kPath, d);
    // The target speed is at +6088 and the target point at +6096; the word between them, +6092, is
    // deliberately absent from the list and keeps its value.
    for (const uint32_t field : {dr::kTargetSpeed, dr::kTargetPoint, dr::kTargetPoint + 4, dr::kTargetPoint + 8})
        CopyWord(base, d + field, kZero);
    CopyWord(base, d + dr::kTargetPoint + 12, kOne);
    SetByte(base, d + dr::kHandbrakeRequest, 0);
    CopyWord(base, d + dr::kCourseError, kZero);
    // The per-tick step is held as a guest address, so a reset driver starts again from this entry
    // whatever step it had reached.
    SetWord(base, d + dr::kUpdateEntry, kObserveFirst);
    // Two loops are needed because the handbrake byte at +6132 sits between the float groups.
    // These cover +6116 to +6128 and +6136 to +6144, and bytes +6133 to +6135 are not written.
    for (uint32_t field = dr::kTargetAngle; field <= dr::kBrakeOutput; field += 4) CopyWord(base, d + field, kZero);
    for (uint32_t field = dr::kSteerAccumulator; field <= dr::kBrakeDemand; field += 4)
        CopyWord(base, d + field, kZero);
    // ClearCarState has already run ClearOthers, and ResetOthers runs it again with the same
    // result; what this call adds is the clearing in the other drivers' records.
    return ResetOthers(base, d);
}

// AiDriver::ClearOthers(r3 driver).
void ClearOthers(uint8_t* base, uint32_t d) {
    LogRunning(kClearOthersLabel);
    CopyWord(base, d + dr::kGapToPlayer, kZero);
    SetHalf(base, d + dr::kPassedByPlayer, 0);
    SetHalf(base, d + dr::kPassedPlayer, 0);
    SetHalf(base, d + dr::kStuckCount, 0);
    SetWord(base, d + dr::kTargetInCorner, 0);
    for (uint32_t k = 0; k < kDriverCount; ++k) {
        ClearOther(base, d + dr::kOthers + ot::kSize * k);
        // The list ends at the first -1, so filling it with -1 makes it empty from entry 0.
        SetWord(base, d + dr::kReactionList + 4 * k, 0xFFFFFFFFu);
    }
}

// AiPath::Reset(r3 path).
void ResetPath(uint8_t* base, uint32_t p) { reset_steps::ResetPath(base, p); }

// AiPath::SetMode(r3 path, r4 address of the mode): the same mode changes
// nothing; another is stored, with its normalizer for 0 and 1, and resets the
// path.
void SetMode(uint8_t* base, uint32_t p, uint32_t mode_address) {
    LogRunning(kSetModeLabel);
    const uint32_t mode = Word(base, mode_address);
    // Calling this repeatedly with an unchanged mode keeps the planned path; without the early
    // return, each call would throw the ring and corners away.
    if (mode == Word(base, p + pa::kPlanMode)) return;
    SetWord(base, p + pa::kPlanMode, mode);
    // A mode other than 0 or 1 is stored and resets the path, but the previous normalizer address
    // stays in place.
    if (mode == 0) SetWord(base, p + pa::kNormalizer, kNormalizeByBranch);
    else if (mode == 1) SetWord(base, p + pa::kNormalizer, kNormalizeByLane);
    reset_steps::ResetPath(base, p);
}

// AiDriver::ClearPlan(r3 driver).
void ClearPlan(uint8_t* base, uint32_t d) { reset_steps::ClearPlan(base, d); }

}  // namespace ai_drivers
