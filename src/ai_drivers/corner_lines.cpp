// Writing the corners' ideal line into the path entries: each point once,
// when the path first reaches it, bent by the corner's joins.
#include <bit>

#include "ai_drivers/corners.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"
#include "ppc_double_ops.h"
#include "ppc_float_ops.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
namespace pa = path;
namespace co = corner;
namespace cp = corner_profile;

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}

constexpr uint32_t kStart = co::kCornerId + 2, kNext = co::kCornerId + 6;

}  // namespace

// void AiPath::ApplyCornerLine(AiPath* path, const int* index): the points of
// the corner from its nextPoint on, into the entries the path holds.
void ApplyCornerLine(uint8_t* base, uint32_t p, uint32_t index_address) {
    LogRunning(kApplyCornerLineLabel);
    const uint32_t rec = p + pa::kCorners + co::kSize * Word(base, index_address);
    const uint32_t profile = Word(base, rec + co::kProfile);
    const uint32_t points = Word(base, rec + co::kPoints);
    if (profile == 0 || points == 0) return;
    const int32_t point_count = Half(base, profile + cp::kPointCount);
    if (Half(base, rec + kNext) >= point_count) return;
    const int32_t entries = Half(base, p + pa::kEntryCount);
    int32_t i = Half(base, rec + kStart) + Half(base, rec + kNext);
    if (i >= entries) return;
    if (i < 0) {
        PutHalf(base, rec + kNext, -Half(base, rec + kStart));
        i = 0;
    }
    const int32_t head = Half(base, p + pa::kHeadIndex);
    const int32_t entry_point = Half(base, profile + cp::kEntryPoint);
    const int32_t apex = Half(base, profile + cp::kApexPoint);
    for (int32_t q = Half(base, rec + kNext); i < entries && q < point_count; q = Half(base, rec + kNext)) {
        const int32_t slot = (head + i) % static_cast<int32_t>(pa::kRingEntries);
        const uint32_t ideal = p + pa::kRing + entry::kSize * static_cast<uint32_t>(slot) + entry::kLaneOffset;
        MoveWord(base, ideal, points + cp::kPointSize * static_cast<uint32_t>(q) + cp::kPointOffset);
        if (Byte(base, rec + co::kEntryJoined) == 1 && q < entry_point)
            PutSingle(
                base, ideal,
                ppc_ops::Fmadds(ppc_ops::WordToSingle(entry_point - q), Single(base, rec + co::kEntrySlope), Single(base, ideal)));
        if (Byte(base, rec + co::kExitJoined) == 1 && q > apex)
            PutSingle(base, ideal,
                      ppc_ops::Fmadds(ppc_ops::WordToSingle(q - apex), Single(base, rec + co::kExitSlope), Single(base, ideal)));
        PutHalf(base, rec + kNext, q + 1);
        ++i;
    }
}

// void AiPath::ApplyCornerLines(AiPath* path): ApplyCornerLine for each
// corner in use, the index in the frame's word +80 and the count read again
// each time.
void ApplyCornerLines(uint8_t* base, uint32_t p, uint32_t frame) {
    LogRunning(kApplyCornerLinesLabel);
    const uint32_t index = frame + corner_frames::kIndexWord;
    for (PutWord(base, index, 0); static_cast<int32_t>(Word(base, index)) < Half(base, p + pa::kCornerCount);
         PutWord(base, index, Word(base, index) + 1))
        ApplyCornerLine(base, p, index);
}

// void AiPath::ClearCornerKind(AiCorner* corner).
void ClearCornerKind(uint8_t* base, uint32_t rec) {
    LogRunning(kClearCornerKindLabel);
    PutWord(base, rec + co::kCornerKind, 0);
}

}  // namespace ai_drivers
