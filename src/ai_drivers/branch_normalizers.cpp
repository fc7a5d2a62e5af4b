// The two path normalizers a path names in its `normalizer` word: each
// carries a route position over section ends through the route, then fills
// the path entry from the slice it lands on. NormalizeByBranch follows the
// mask list (and the preferred sections of path modes 4 and 5) and takes the
// slice's point; NormalizeByLane keeps a lane across the section ends and
// takes that lane's centre as the entry's offsets.
#include "ai_drivers/branches.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "guest/byte_order.h"
#include "ppc_float_ops.h"
#include "track_route/lane_stepping.h"
#include "track_route/normalising.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;

constexpr uint32_t kZero = 0x82000A34u;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kHalf = 0x82001BE4u;
constexpr uint32_t kRouteSectionTable = 12;  // TrackRoute: u32 section table
constexpr uint32_t kSectionSlices = 124;     // RouteSection: slices from here
constexpr uint32_t kSliceSize = 84;
constexpr uint32_t kSliceWidth = 12;         // RouteSlice f32
constexpr uint32_t kSliceLanes = 56;         // RouteSlice u8, low nibble

int16_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int16_t value) { guest::store_be<int16_t>(base, address, value); }

// The entry's section, slice, lane and slice record from the normalised
// position; answers the slice record.
uint32_t FillPosition(uint8_t* base, uint32_t entry, uint32_t position, uint32_t lane_address) {
    const int16_t section = Half(base, position);
    const int16_t slice = Half(base, position + 2);
    const uint32_t route = Word(base, kRouteWord);
    const uint32_t table = Word(base, route + kRouteSectionTable);
    const uint32_t record = Word(base, table + 4u * static_cast<uint32_t>(static_cast<int32_t>(section)));
    const uint32_t at = record + kSectionSlices + kSliceSize * static_cast<uint32_t>(static_cast<int32_t>(slice));
    PutWord(base, entry + entry::kSliceRecord, at);
    PutHalf(base, entry + entry::kSection, section);
    PutHalf(base, entry + entry::kSlice, slice);
    PutWord(base, entry + entry::kEntryLane, static_cast<uint32_t>(static_cast<int32_t>(Half(base, lane_address))));
    return at;
}

}  // namespace

// void AiPathEntry::SetLaneOffset()
void SetLaneOffset(uint8_t* base, uint32_t entry) {
    LogRunning(kSetLaneOffsetLabel);
    const uint32_t slice = Word(base, entry + entry::kSliceRecord);
    const uint32_t lanes = Byte(base, slice + kSliceLanes) & 0x0F;
    auto lane = static_cast<int32_t>(Word(base, entry + entry::kEntryLane));
    if (lane < 0) lane = 0;
    if (static_cast<uint32_t>(lane) >= lanes) lane = lanes >= 2 ? static_cast<int32_t>(lanes) - 1 : 0;
    PutWord(base, entry + entry::kEntryLane, static_cast<uint32_t>(lane));

    // w x (lane - (n - one) x half) / n in single precision, in that order;
    // on a slice of no lanes the division is by zero, as the title's is.
    const double n = static_cast<double>(lanes);
    const double d = ppc_ops::Fsubs(n, Single(base, kOne));
    const double t = ppc_ops::Fmsubs(d, Single(base, kHalf), static_cast<double>(lane));
    const double q = ppc_ops::Fdivs(ppc_ops::Fneg(t), n);
    const double offset = ppc_ops::Fmuls(Single(base, slice + kSliceWidth), q);
    PutSingle(base, entry + entry::kLineOffset, offset);
    PutSingle(base, entry + entry::kLaneOffset, offset);
}

// int AiPath::NormalizeByBranch(AiPathEntry* e, RoutePosition* position, s16* lane,
//                               const BranchMaskList* masks)
uint32_t NormalizeByBranch(uint8_t* base, uint32_t path, uint32_t entry, uint32_t position, uint32_t lane_address,
                           uint32_t masks) {
    LogRunning(kNormalizeByBranchLabel);
    const uint32_t d = Word(base, path + path::kOwner);
    const uint32_t record = Word(base, d + driver::kParams);
    uint32_t normal = 0;
    const int16_t mode = record != 0 ? Half(base, record + params::kPathMode) : 0;
    if (record != 0 && (mode == 4 || mode == 5)) {
        const uint32_t preferred =
            PreferredSections(base, record + params::kBranchKind, record + params::kPreferredSide);
        normal = track_route::NormalizePath(base, kRouteWord, position, preferred, masks);
    } else {
        normal = track_route::Normalize(base, kRouteWord, position, masks);
    }
    if (normal == 0) return 0;

    const uint32_t slice = FillPosition(base, entry, position, lane_address);
    MoveWord(base, entry + entry::kLineOffset, kZero);
    MoveWord(base, entry + entry::kLaneOffset, kZero);
    for (uint32_t k = 0; k < 12; k += 4) MoveWord(base, entry + entry::kPoint + k, slice + k);
    return 1;
}

// int AiPath::NormalizeByLane(AiPathEntry* e, RoutePosition* position, s16* lane,
//                             const BranchMaskList* masks)
uint32_t NormalizeByLane(uint8_t* base, uint32_t entry, uint32_t position, uint32_t lane_address, uint32_t masks) {
    LogRunning(kNormalizeByLaneLabel);
    const uint32_t normal = masks == 0
                                ? track_route::NormalizeLane(base, kRouteWord, position, lane_address)
                                : track_route::NormalizeLaneMasked(base, kRouteWord, position, lane_address, masks);
    if (normal == 0) return 0;
    FillPosition(base, entry, position, lane_address);
    SetLaneOffset(base, entry);
    return 1;
}

}  // namespace ai_drivers
