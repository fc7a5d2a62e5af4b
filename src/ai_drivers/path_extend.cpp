// Extending the path along the route: up to ten entries a tick, each filled
// by the path's normalizer from the route position after the last one, its
// limits taken from the slice and narrowed towards the entry before, the
// sections it enters added to the path's list; an empty path starts where
// the car is, on the best-rated branch beside it. Then the corners' lines
// and whether the steering's target entry lies in a corner.
#include "ai_drivers/branches.h"
#include "ai_drivers/corners.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/path.h"
#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_drivers/route_step.h"
#include "car_physics/guest_singles.h"
#include "guest/truncate_to_integer.h"
#include "ppc_float_ops.h"
#include "track_route/locating.h"
#include "track_route/normalising.h"
#include "track_route/route_index.h"
#include "vehicle_accessors/vehicle_members.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
using ppc_ops::Fsubs;
namespace pa = path;
namespace en = entry;
namespace dr = driver;
namespace pf = path_frames;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kMarginFactor = 0x8200222Cu;
constexpr uint32_t kMarginCapFactor = 0x82001FBCu;
constexpr uint32_t kLookAhead = 0x820027A4u;
constexpr uint32_t kRouteSectionTable = 12;  // TrackRoute u32
constexpr uint32_t kLinks = 52;              // RouteSection: four s16 link slots, 4 bytes apart
constexpr uint32_t kLinkSlots = 4;
constexpr uint32_t kLinkStride = 4;
// RouteSlice fields.
constexpr uint32_t kCentreX = 0, kCentreY = 4, kCentreZ = 8, kLowest = 24, kHighest = 28, kAcrossX = 36,
                   kAcrossZ = 40;
// The CornerProfile's span start and exit point, the AiCorner's first entry.
constexpr uint32_t kProfileSpanStart = 48, kProfileExitPoint = 54, kCornerStartIndex = 10;
constexpr int32_t kMostAppended = 10;
constexpr uint32_t kPlanModeLane = 1;

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}

uint32_t Route(uint8_t* base) { return Word(base, kRouteWord); }
uint32_t SectionRecord(uint8_t* base, int32_t section) {
    return Word(base, Word(base, Route(base) + kRouteSectionTable) + 4u * static_cast<uint32_t>(section));
}

// An entry's initial values; +56 to +63 stay.
void InitEntry(uint8_t* base, uint32_t e) {
    for (uint32_t lane = 0; lane < 12; lane += 4) MoveWord(base, e + en::kPoint + lane, kZero);
    MoveWord(base, e + en::kEntryFactor, 0x82000A30u);
    PutWord(base, e + en::kSection, 0xFFFFFFFFu);
    PutWord(base, e + en::kEntryLane, 0xFFFFFFFFu);
    for (uint32_t field = en::kLineOffset; field <= en::kLaneOffset; field += 4) MoveWord(base, e + field, kZero);
    PutWord(base, e + en::kSliceRecord, 0);
}

// The entry's limits and bounds from its slice.
void LimitsFromSlice(uint8_t* base, uint32_t e, uint32_t s) {
    MoveWord(base, e + en::kLowLimit, s + kLowest);
    MoveWord(base, e + en::kLowBound, s + kLowest);
    MoveWord(base, e + en::kHighLimit, s + kHighest);
    MoveWord(base, e + en::kHighBound, s + kHighest);
}

// The entry's section at the end of the path's list.
void AppendSection(uint8_t* base, uint32_t p, uint32_t e) {
    const int32_t count = Half(base, p + pa::kSectionCount);
    // qel-fix: the title appended without a bound, so the ninth section
    // went into cornerCount (the word after the eight slots) and every
    // corner loop then ran over thousands of records past the path; this
    // appends no more once the eight slots are held (the corners are still
    // dropped, and DropPassedSections frees slots as the car moves on).
    if (count >= static_cast<int32_t>(pa::kSectionSlots)) return;
    PutHalf(base, p + pa::kSections + 2u * static_cast<uint32_t>(count), Half(base, e + en::kSection));
    PutHalf(base, p + pa::kSectionCount, count + 1);
}

// The normalizer of the path: the two natives by their guest addresses, any
// other through the call-back, on this frame.
uint32_t Normalize(uint8_t* base, uint32_t p, uint32_t e, uint32_t masks, const PathCalls& calls, uint32_t frame) {
    const uint32_t normalizer = Word(base, p + pa::kNormalizer);
    const uint32_t position = frame + pf::kCurrentWord, lane = frame + pf::kLaneCellWord;
    if (normalizer == kNormalizeByBranch) return NormalizeByBranch(base, p, e, position, lane, masks);
    if (normalizer == kNormalizeByLane) return NormalizeByLane(base, e, position, lane, masks);
    // The mask list's address reaches a guest normalizer as the translated
    // code leaves it in r7: sign-extended, as the list page's lis gives it.
    const uint64_t r7 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(masks)));
    return static_cast<uint32_t>(calls.normalize(calls.context, normalizer, frame, p, e, position, lane, r7));
}

}  // namespace

uint64_t FindSideSection(uint8_t* base, uint32_t p, uint32_t start, uint32_t position, uint32_t masks,
                         uint32_t frame) {
    LogRunning(kFindSideSectionLabel);
    const uint32_t candidate = frame + pf::kCandidateWord, current = frame + pf::kCurrentWord,
                   clamped = frame + pf::kClampedWord;
    const uint32_t vehicle = Word(base, Word(base, p + pa::kOwner) + dr::kVehicle);
    const uint32_t tp = vehicle_accessors::VehicleIdentity(vehicle);
    track_route::ClampPosition(base, candidate, Word(base, tp + 4));
    const int32_t section = Half(base, candidate);
    if (section < 0) return static_cast<uint64_t>(static_cast<int64_t>(section));
    const int32_t slice = Half(base, candidate + 2);
    if (slice < 0) return static_cast<uint32_t>(section);
    MoveWord(base, current, candidate);
    const uint32_t orig = SectionRecord(base, section);
    uint32_t cur = orig;
    for (uint32_t k = 0; k < kLinkSlots; ++k) {
        const uint32_t slot = orig + kLinks + kLinkStride * k;
        const int32_t link = Half(base, slot);
        if (link < 0) continue;
        const uint32_t other = SectionRecord(base, link);
        if (CompareBranches(base, p, cur, other, current, slot, masks) < 1) continue;
        PutHalf(base, candidate, link);
        PutHalf(base, candidate + 2, slice);
        track_route::Normalize(base, kRouteWord, candidate, masks);
        if (track_route::OnSlice(base, kRouteWord, position, candidate, 0, frame - pf::kOnSliceFrame) == 0) continue;
        track_route::ClampPosition(base, clamped, Word(base, candidate));
        MoveWord(base, current, clamped);
        cur = other;
    }
    const uint32_t word = Word(base, current);
    PutWord(base, start, word);
    return word;
}

uint32_t Extend(uint8_t* base, uint32_t p, uint32_t position, const PathCalls& calls, uint32_t frame) {
    LogRunning(kExtendLabel);
    const uint32_t lane_cell = frame + pf::kLaneCellWord, current = frame + pf::kCurrentWord;
    const uint32_t margin = frame + pf::kMarginWord, margin_cap = frame + pf::kMarginCapWord;
    const double step = RouteStep(base);
    PutSingle(base, margin, Fmuls(step, Single(base, kMarginFactor)));
    PutSingle(base, margin_cap, Fmuls(step, Single(base, kMarginCapFactor)));
    int32_t fill = guest::TruncateToInt32(Fdivs(Single(base, kLookAhead), step));
    if (fill > static_cast<int32_t>(pa::kRingEntries)) fill = static_cast<int32_t>(pa::kRingEntries);
    const int32_t most = Half(base, p + pa::kEntryCount) + kMostAppended;
    if (fill > most) fill = most;
    PutHalf(base, lane_cell, 0);
    PutWord(base, current, 0);
    const uint32_t masks = BranchMasks(base, p, frame - branch_frames::kBranchMasks.size);

    const uint32_t owner = Word(base, p + pa::kOwner);
    uint32_t prev = 0;
    const int32_t count = Half(base, p + pa::kEntryCount);
    if (count <= 0) {
        FindSideSection(base, p, current, position, masks, frame - pf::kFindSideSection.size);
        PutHalf(base, lane_cell,
                Word(base, p + pa::kPlanMode) == kPlanModeLane ? Half(base, owner + dr::kLane) : -1);
    } else {
        prev = PathEntry(base, p, count - 1);
        PutHalf(base, current, Half(base, prev + en::kSection));
        PutHalf(base, current + 2, Half(base, prev + en::kSlice) + 1);
        PutHalf(base, lane_cell, Half(base, prev + en::kEntryLane + 2));
    }

    while (Half(base, p + pa::kEntryCount) < fill) {
        const uint32_t e = PathEntry(base, p, Half(base, p + pa::kEntryCount));
        InitEntry(base, e);
        if (Normalize(base, p, e, masks, calls, frame) != 1) break;
        PutHalf(base, current, Half(base, e + en::kSection));
        PutHalf(base, current + 2, Half(base, e + en::kSlice) + 1);
        const uint32_t s = Word(base, e + en::kSliceRecord);
        if (prev != 0) {
            if (Half(base, prev + en::kSection) == Half(base, e + en::kSection)) {
                MoveWord(base, e + en::kFrameShift, kZero);
            } else {
                const uint32_t ps = Word(base, prev + en::kSliceRecord);
                const double dx = Fsubs(Single(base, ps + kCentreX), Single(base, s + kCentreX));
                const double dz = Fsubs(Single(base, ps + kCentreZ), Single(base, s + kCentreZ));
                PutSingle(base, e + en::kFrameShift,
                          Fmadds(dz, Single(base, s + kAcrossZ), Fmuls(Single(base, s + kAcrossX), dx)));
                AppendSection(base, p, e);
                DropOffRouteCorners(base, p);
            }
            LimitsFromSlice(base, e, s);
            NarrowToOther(base, e, prev, margin, e + en::kFrameShift);
            NarrowBehind(base, p, e, prev, margin, margin_cap, frame - range_frames::kNarrowBehind);
        } else {
            LimitsFromSlice(base, e, s);
            const double dx = Fsubs(Single(base, position + 0), Single(base, s + kCentreX));
            const double dz = Fsubs(Single(base, position + 8), Single(base, s + kCentreZ));
            const double across_x = Single(base, s + kAcrossX), across_z = Single(base, s + kAcrossZ);
            const double c = Fmadds(dz, across_z, Fmuls(across_x, dx));
            PutSingle(base, e + en::kLineOffset, c);
            PutSingle(base, e + en::kPoint + 0, Fmadds(across_x, c, Single(base, s + kCentreX)));
            MoveWord(base, e + en::kPoint + 4, s + kCentreY);
            PutSingle(base, e + en::kPoint + 8, Fmadds(across_z, c, Single(base, s + kCentreZ)));
            AppendSection(base, p, e);
            DropOffRouteCorners(base, p);
        }
        AddCornersAt(base, p, e, frame - corner_frames::kAddCornersAt.size);
        PutHalf(base, p + pa::kEntryCount, Half(base, p + pa::kEntryCount) + 1);
        prev = e;
    }

    if (Word(base, p + pa::kPlanMode) != kPlanModeLane)
        ApplyCornerLines(base, p, frame - corner_frames::kApplyCornerLines.size);
    const uint32_t owner_now = Word(base, p + pa::kOwner);
    if (owner_now == 0) return 0;
    uint32_t in_corner = 0;
    const int32_t target = Half(base, p + pa::kTargetEntry);
    const int32_t corners = Half(base, p + pa::kCornerCount);
    for (int32_t j = 0; j < corners; ++j) {
        const uint32_t c = p + pa::kCorners + corner::kSize * static_cast<uint32_t>(j);
        const uint32_t profile = Word(base, c + corner::kProfile);
        if (profile == 0) continue;
        const int32_t first = Half(base, c + kCornerStartIndex);
        if (first + Half(base, profile + kProfileSpanStart) > target) continue;
        if (target > first + Half(base, profile + kProfileExitPoint)) continue;
        in_corner = 1;
        break;
    }
    PutWord(base, owner_now + dr::kTargetInCorner, in_corner);
    return owner_now;
}

}  // namespace ai_drivers
