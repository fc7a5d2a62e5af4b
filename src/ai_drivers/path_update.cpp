// One tick of the driver's path: the leader's branch followed, the passed
// entries dropped, the path extended, the entries' room fitted to the road,
// the corners and the other cars, the line planned and its points placed.
#include "ai_drivers/avoid.h"
#include "ai_drivers/branches.h"
#include "ai_drivers/drop.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/line.h"
#include "ai_drivers/others.h"
#include "ai_drivers/path.h"
#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_drivers/route_step.h"
#include "car_physics/guest_singles.h"
#include "guest/truncate_to_integer.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
using ppc_ops::Fadds;
using ppc_ops::Fdivs;
using ppc_ops::Fmadds;
using ppc_ops::Fmuls;
namespace pa = path;
namespace en = entry;
namespace dr = driver;
namespace pf = path_frames;

// These three are guest addresses of single-precision words, not values, and are read through
// Single at each use.
constexpr uint32_t kLineAhead = 0x82008D44u;
constexpr uint32_t kSpeedFloor = 0x82002568u;
constexpr uint32_t kStepTimeFactor = 0x82002C78u;
constexpr uint32_t kCentreX = 0, kCentreY = 4, kCentreZ = 8, kAcrossX = 36, kAcrossZ = 40;
constexpr uint32_t kPlanModeLane = 1;

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}

}  // namespace

void RefreshPoints(uint8_t* base, uint32_t p) {
    LogRunning(kRefreshPointsLabel);
    // Entry 0 keeps the point it has, and a line count of 0 or 1 writes nothing.
    for (int32_t i = 1; i < Half(base, p + pa::kLineCount); ++i) {
        const uint32_t e = PathEntry(base, p, i);
        const uint32_t s = Word(base, e + en::kSliceRecord);
        const double offset = Single(base, e + en::kLineOffset);
        // The point is the slice centre moved along its across direction: centre X 100, across X
        // 0.6 and offset 5 give 103. The height is the centre's, whatever the offset.
        PutSingle(base, e + en::kPoint + 0, Fmadds(Single(base, s + kAcrossX), offset, Single(base, s + kCentreX)));
        MoveWord(base, e + en::kPoint + 4, s + kCentreY);
        PutSingle(base, e + en::kPoint + 8, Fmadds(Single(base, s + kAcrossZ), offset, Single(base, s + kCentreZ)));
    }
}

void UpdatePath(uint8_t* base, uint32_t p, uint32_t frame, const PathCalls& calls, uint64_t* out) {
    *out = p;
    // The path lies inside the driver record, so kPath is taken off to get the record address the
    // span test expects.
    if (!RecordSpanUsable(p - dr::kPath)) return;
    LogRunning(kUpdatePathLabel);
    const uint32_t count = frame + pf::kRangeCountWord;
    PutWord(base, count, 0);
    const uint32_t d = Word(base, p + pa::kOwner);
    if (Half(base, d + dr::kLane) < 0) return;
    FollowLeaderBranch(base, p);
    // Passed entries go first because Extend fills up to a total entry count, so each one dropped
    // leaves room for a new one.
    DropPassed(base, p, d + dr::kPosition, frame - drop_frames::kDropPassed.size);
    *out = Extend(base, p, d + dr::kPosition, calls, frame - pf::kExtend.size);

    const double step = RouteStep(base);
    // The quotient is cut toward zero: 7.9 gives n = 7, target entry 12 then gives a line of 12 -
    // 7 + 1 = 6, and a path of 4 entries lowers that to 4.
    const int32_t n = static_cast<int16_t>(guest::TruncateToInt32(Fdivs(Single(base, kLineAhead), step)));
    int32_t line = static_cast<int16_t>(Half(base, p + pa::kTargetEntry) - n + 1);
    const int32_t entries = Half(base, p + pa::kEntryCount);
    if (entries < line) line = entries;
    PutHalf(base, p + pa::kLineCount, line);
    // From here an early return leaves Extend's result in `out` and the new line count stored, but
    // the step time and points as they were.
    if (entries < 2) return;
    if ((Word(base, d + dr::kFlags) & dr::kPathHold) != 0) return;

    const int32_t ranges = 4 * Half(base, p + pa::kLineCount);
    // Must be stored before the two calls that take its address. A line count of 6 gives 24
    // ranges, or 20 when the path holds only 20 entries.
    PutWord(base, count, static_cast<uint32_t>(ranges < entries ? ranges : entries));
    // The floor word is added to the speed, not applied as a minimum.
    const double speed = Fadds(Single(base, d + dr::kSpeedKmh), Single(base, kSpeedFloor));
    PutSingle(base, p + pa::kStepTime, Fmuls(Fdivs(step, speed), Single(base, kStepTimeFactor)));
    SetRanges(base, p, count, frame - range_frames::kSetRanges);
    ReactToOthers(base, d, count, frame - others_frames::kReactToOthers);
    const int32_t k = static_cast<int32_t>(Word(base, d + dr::kReactionList));
    // A negative index means no car to avoid, and it must be tested before it is used to address a
    // record.
    if (k >= 0 && Half(base, d + dr::kOthers + other::kSize * static_cast<uint32_t>(k) + other::kMeetEntry) >= 0)
        AvoidOthers(base, p, frame - avoid_frames::kAvoidOthers);
    if (Word(base, p + pa::kPlanMode) == kPlanModeLane)
        FollowTargets(base, p, frame - line_frames::kFollowTargets);
    else
        PlanLine(base, p, frame - line_frames::kPlanLine);
    // Runs last because the points are computed from the line offsets as they stand after
    // planning.
    RefreshPoints(base, p);
    *out = p;
}

}  // namespace ai_drivers
