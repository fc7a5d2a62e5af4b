// Dropping the path entries the car has passed: the head entry is tested
// against the car's point (ahead of it by more than a route step, behind it
// by more, beside the road beyond the verges, on a branch the path does not
// keep, off the road one car reach ahead, or in another lane), dropped while
// the car has left it, and the car is projected onto the new head.
#include "ai_drivers/branches.h"
#include "ai_drivers/corners.h"
#include "ai_drivers/drop.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_drivers/reset_steps.h"
#include "ai_drivers/route_step.h"
#include "car_physics/guest_singles.h"
#include "guest/truncate_to_integer.h"
#include "ppc_float_ops.h"
#include "track_route/lanes.h"
#include "track_route/locating.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fneg;
using ppc_ops::Fsubs;
namespace pa = path;
namespace en = entry;
namespace dr = driver;
namespace df = drop_frames;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kHalf = 0x82001BE4u;
constexpr uint32_t kRouteSectionTable = 12;  // TrackRoute u32
// RouteSlice fields.
constexpr uint32_t kCentreX = 0, kCentreY = 4, kCentreZ = 8, kWidth = 12, kLowVerge = 16, kHighVerge = 20;
constexpr uint32_t kAcrossX = 36, kAcrossZ = 40, kAlongX = 44, kAlongZ = 48;
constexpr int32_t kMostDrops = 6;  // the drop that resets the path

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}


// An entry's initial values; +56 to +63 stay.
void InitEntry(uint8_t* base, uint32_t e) {
    for (uint32_t lane = 0; lane < 12; lane += 4) MoveWord(base, e + en::kPoint + lane, kZero);
    MoveWord(base, e + en::kEntryFactor, kOne);
    PutWord(base, e + en::kSection, 0xFFFFFFFFu);  // section and slice
    PutWord(base, e + en::kEntryLane, 0xFFFFFFFFu);
    for (uint32_t field = en::kLineOffset; field <= en::kLaneOffset; field += 4) MoveWord(base, e + field, kZero);
    PutWord(base, e + en::kSliceRecord, 0);
}

}  // namespace

uint32_t WithinRoadAt(uint8_t* base, uint32_t p, uint32_t offset_address) {
    LogRunning(kWithinRoadAtLabel);
    const uint32_t d = Word(base, p + pa::kOwner);
    const double ahead = Fdivs(Single(base, d + dr::kReach), RouteStep(base));
    const auto t = static_cast<int32_t>(static_cast<uint32_t>(guest::TruncateToInt32(ahead)) + 1u);
    if (t >= Half(base, p + pa::kEntryCount)) return 0;
    // qel-fix: the title went on with a negative entry number (a route step
    // of 0 makes the quotient infinite, and its conversion plus one wraps to
    // 0x80000000), whose ring slot -79..0 lies before the ring, in the path's
    // header or the records before it; this answers 0 for it.
    if (t < 0) return 0;
    const uint32_t s = Word(base, PathEntry(base, p, t) + en::kSliceRecord);
    const double half = Fmuls(Single(base, kHalf), Single(base, s + kWidth));
    const double lat = Single(base, offset_address);
    if (lat > Fadds(half, Single(base, s + kHighVerge))) return 0;
    if (lat < Fsubs(Fneg(Single(base, s + kLowVerge)), half)) return 0;
    return 1;
}

uint32_t KeepBranch(uint8_t* base, uint32_t p, uint32_t entry_position, uint32_t car_position, uint32_t position,
                    uint32_t frame) {
    LogRunning(kKeepBranchLabel);
    const uint32_t masks = BranchMasks(base, p, frame - branch_frames::kBranchMasks.size);
    const uint32_t table = Word(base, Word(base, kRouteWord) + kRouteSectionTable);
    const uint32_t a = Word(base, table + 4u * static_cast<uint32_t>(Half(base, entry_position)));
    const uint32_t b = Word(base, table + 4u * static_cast<uint32_t>(Half(base, car_position)));
    const int32_t c = CompareBranches(base, p, a, b, entry_position, car_position, masks);
    if (c < 0) return 1;
    if (c > 0) return 0;
    return track_route::LocateAt(base, kRouteWord, position, car_position, frame - df::kLocateAtFrame);
}

uint32_t LeftEntry(uint8_t* base, uint32_t p, uint32_t position, uint32_t e, uint32_t frame) {
    LogRunning(kLeftEntryLabel);
    const uint32_t d = Word(base, p + pa::kOwner);
    const auto lane = static_cast<int32_t>(Word(base, e + en::kEntryLane));
    if (Word(base, e + en::kSection) == Word(base, d + dr::kRouteSection) &&
        (lane < 0 || lane == Half(base, d + dr::kLane)))
        return 0;

    const uint32_t s = Word(base, e + en::kSliceRecord);
    const double dx = Fsubs(Single(base, position + 0), Single(base, s + kCentreX));
    const double dz = Fsubs(Single(base, position + 8), Single(base, s + kCentreZ));
    const double step = RouteStep(base);
    const double ahead = Fmadds(Single(base, s + kAlongX), dx, Fmuls(Single(base, s + kAlongZ), dz));
    if (ahead > step) return 1;
    if (ahead < Fneg(step)) {
        // More than a step behind: the path is lost (DropPassed resets it).
        PutHalf(base, p + pa::kEntryCount, 0);
        return 1;
    }
    const double lat = Fmadds(Single(base, s + kAcrossX), dx, Fmuls(Single(base, s + kAcrossZ), dz));
    PutSingle(base, frame + df::kOffsetWord, lat);
    const double half = Fmuls(Single(base, s + kWidth), Single(base, kHalf));
    if (lat > half || lat < Fneg(half)) {
        // Beside the road: still on the entry only within the verges, on a
        // branch the path keeps, and within the road one reach ahead.
        if (lat > Fadds(Single(base, s + kHighVerge), half)) return 1;
        if (lat < Fsubs(Fneg(half), Single(base, s + kLowVerge))) return 1;
        if (KeepBranch(base, p, e + en::kSection, d + dr::kRouteSection, position, frame - df::kKeepBranch.size) == 0)
            return 1;
        if (WithinRoadAt(base, p, frame + df::kOffsetWord) == 0) return 1;
    }
    int32_t l = 0;
    if (lane >= 0) {
        l = static_cast<int16_t>(track_route::LaneAt(base, kRouteWord, position, e + en::kSection));
        if (l != lane) return 1;
    }
    PutHalf(base, d + dr::kRouteSection, Half(base, e + en::kSection));
    PutHalf(base, d + dr::kRouteSlice, Half(base, e + en::kSlice));
    PutHalf(base, d + dr::kLane, l);
    return 0;
}

uint32_t DropPassed(uint8_t* base, uint32_t p, uint32_t position, uint32_t frame) {
    LogRunning(kDropPassedLabel);
    PutWord(base, frame + df::kDroppedWord, 0xFFFFFFFFu);
    if (Half(base, p + pa::kHeadIndex) < 0) return p;
    const int32_t initial = Half(base, p + pa::kEntryCount);
    if (initial <= 0) return p;
    const uint32_t left_frame = frame - df::kLeftEntry.size;
    if (LeftEntry(base, p, position, PathEntry(base, p, 0), left_frame) == 0) return 0;
    for (int32_t drops = 1;; ++drops) {
        InitEntry(base, PathEntry(base, p, 0));
        const int32_t count = static_cast<int16_t>(Half(base, p + pa::kEntryCount) - 1);
        PutHalf(base, p + pa::kEntryCount, count);
        // Every entry dropped, or a sixth drop in one tick: the path is lost.
        if (count <= 0 || drops == kMostDrops) return reset_steps::ResetPath(base, p);
        PutHalf(base, p + pa::kHeadIndex, (Half(base, p + pa::kHeadIndex) + 1) % static_cast<int32_t>(pa::kRingEntries));
        if (LeftEntry(base, p, position, PathEntry(base, p, 0), left_frame) == 0) break;
    }
    const int32_t count = Half(base, p + pa::kEntryCount);
    if (count <= 0) return 0;
    PutHalf(base, frame + df::kDroppedWord, initial - count);
    uint32_t last = 0;
    AdvanceCorners(base, p, frame + df::kDroppedWord, &last);
    DropPassedSections(base, p);

    // The car projected across the new head's slice.
    const uint32_t e = PathEntry(base, p, 0);
    const uint32_t s = Word(base, e + en::kSliceRecord);
    const double dx = Fsubs(Single(base, position + 0), Single(base, s + kCentreX));
    const double dz = Fsubs(Single(base, position + 8), Single(base, s + kCentreZ));
    const double across_x = Single(base, s + kAcrossX);
    const double across_z = Single(base, s + kAcrossZ);
    const double c = Fmadds(dz, across_z, Fmuls(across_x, dx));
    PutSingle(base, e + en::kLineOffset, c);
    PutSingle(base, e + en::kPoint + 0, Fmadds(across_x, c, Single(base, s + kCentreX)));
    MoveWord(base, e + en::kPoint + 4, s + kCentreY);
    PutSingle(base, e + en::kPoint + 8, Fmadds(across_z, c, Single(base, s + kCentreZ)));
    return p;
}

}  // namespace ai_drivers
