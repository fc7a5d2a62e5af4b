// Picking up the route's corners as the path grows, and dropping the corners
// whose sections the path has left.
#include <cstring>

#include "ai_drivers/corners.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/path_calls.h"
#include "ai_drivers/records.h"
#include "car_physics/guest_singles.h"

namespace ai_drivers {
namespace {

using namespace car_physics::guest_singles;
namespace pa = path;
namespace co = corner;
namespace cp = corner_profile;

int32_t Half(uint8_t* base, uint32_t address) { return guest::load_be<int16_t>(base, address); }
uint32_t Unsigned(uint8_t* base, uint32_t address) { return guest::load_be<uint16_t>(base, address); }
void PutHalf(uint8_t* base, uint32_t address, int32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}
// The corner's s16 indexes after its number.
constexpr uint32_t kStart = co::kCornerId + 2, kEnd = co::kCornerId + 4, kNext = co::kCornerId + 6;

uint32_t CornerAt(uint32_t p, int32_t c) { return p + pa::kCorners + co::kSize * static_cast<uint32_t>(c); }

// A corner slot's cleared values; the bytes +38 and +39 are not written.
void ClearCorner(uint8_t* base, uint32_t rec) {
    PutWord(base, rec + co::kProfile, 0);
    PutWord(base, rec + co::kPoints, 0);
    for (uint32_t half = 0; half < 8; half += 2) PutHalf(base, rec + co::kCornerId + half, 0);
    MoveWord(base, rec + co::kTurnSign, corner_words::kOne);
    MoveWord(base, rec + co::kCornerRoom, corner_words::kZero);
    PutWord(base, rec + co::kWord24, 0);
    MoveWord(base, rec + co::kEntrySlope, corner_words::kZero);
    MoveWord(base, rec + co::kExitSlope, corner_words::kZero);
    PutByte(base, rec + co::kEntryJoined, 0);
    PutByte(base, rec + co::kExitJoined, 0);
    PutWord(base, rec + co::kCornerKind, 0);
}

}  // namespace

// int AiPath::SharesSections(AiPath* path, CornerProfile* profile): the
// first section the two lists share, then both lists walked from the start
// that aligns them at it until either ends.
uint32_t SharesSections(uint8_t* base, uint32_t p, uint32_t profile) {
    LogRunning(kSharesSectionsLabel);
    const int32_t n = Half(base, p + pa::kSectionCount);
    const int32_t m = Half(base, profile + cp::kSectionCount);
    if (n <= 0 || m <= 0) return 0;
    const auto ours = [&](int32_t i) { return Half(base, p + pa::kSections + 2 * static_cast<uint32_t>(i)); };
    const auto theirs = [&](int32_t j) { return Half(base, profile + cp::kSections + 2 * static_cast<uint32_t>(j)); };
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < m; ++j) {
            if (ours(i) != theirs(j)) continue;
            const int32_t d = i < j ? i : j;
            for (int32_t a = i - d, b = j - d; a < n && b < m; ++a, ++b)
                if (ours(a) != theirs(b)) return 0;
            return 1;
        }
    }
    return 0;
}

// void AiCorner::Init(AiCorner* corner, CornerProfile* profile,
// CornerReference* reference, const int16_t* count): the fields +0 to +16
// and +40; the others hold their cleared values already.
void InitCorner(uint8_t* base, uint32_t rec, uint32_t profile, uint32_t reference, uint32_t count_address) {
    LogRunning(kInitCornerLabel);
    const int32_t n = Half(base, count_address);
    const int32_t offset = static_cast<int32_t>(Unsigned(base, reference + 2));
    PutWord(base, rec + co::kProfile, profile);
    PutWord(base, rec + co::kPoints, profile + cp::kPoints);
    PutHalf(base, rec + co::kCornerId, Half(base, reference));
    PutHalf(base, rec + kStart, n - offset);
    PutHalf(base, rec + kNext, 0);
    PutHalf(base, rec + kEnd, n + Half(base, profile + cp::kPointCount) - offset);
    const bool below = Single(base, profile + cp::kTurn) < Single(base, corner_words::kZero);
    MoveWord(base, rec + co::kTurnSign, below ? corner_words::kTurnBelow : corner_words::kOne);
    PutWord(base, rec + co::kCornerKind, 0);
}

// void AiPath::AddCornersAt(AiPath* path, AiPathEntry* entry): at most one
// corner of the entry's slice, once the last corner ends at or before it.
void AddCornersAt(uint8_t* base, uint32_t p, uint32_t entry_address, uint32_t frame) {
    LogRunning(kAddCornersAtLabel);
    const uint32_t slice = Word(base, entry_address + entry::kSliceRecord);
    const int32_t references = Half(base, slice + kSliceReferenceCount);
    if (references <= 0) return;
    const int32_t k = Half(base, p + pa::kCornerCount);
    if (k > 0 && Half(base, p + pa::kEntryCount) < Half(base, CornerAt(p, k - 1) + kEnd)) return;
    for (int32_t r = 0; r < references; ++r) {
        const uint32_t reference = slice + kSliceReferences + 4 * static_cast<uint32_t>(r);
        const int32_t number = Half(base, reference);
        bool in_use = false;
        for (int32_t c = 0; c < k && !in_use; ++c) in_use = Half(base, CornerAt(p, c) + co::kCornerId) == number;
        if (in_use) continue;
        const uint32_t table = Word(base, Word(base, kRouteWord) + kRouteCornerTable);
        const uint32_t profile = Word(base, table + 4 * static_cast<uint32_t>(number));
        if (profile == 0) continue;
        if (static_cast<int32_t>(Unsigned(base, reference + 2)) >= Half(base, profile + cp::kExitPoint)) continue;
        if (SharesSections(base, p, profile) != 1) continue;
        if (k >= static_cast<int32_t>(pa::kCornerSlots)) return;
        InitCorner(base, CornerAt(p, k), profile, reference, p + pa::kEntryCount);
        if (k > 0)
            JoinCornerPair(base, p, CornerAt(p, k), CornerAt(p, k - 1), frame - corner_frames::kJoinCornerPair.size);
        PutHalf(base, p + pa::kCornerCount, k + 1);
        return;
    }
}

// void AiPath::DropOffRouteCorners(AiPath* path): the first corner whose
// sections the path no longer shares goes, with every corner after it. A
// join into it from the corner before is undone, except that of corner 0.
void DropOffRouteCorners(uint8_t* base, uint32_t p) {
    LogRunning(kDropOffRouteCornersLabel);
    for (int32_t i = 0; i < Half(base, p + pa::kCornerCount); ++i) {
        const uint32_t profile = Word(base, CornerAt(p, i) + co::kProfile);
        if (profile != 0 && SharesSections(base, p, profile) == 1) continue;
        if (i >= 2) {
            const uint32_t before = CornerAt(p, i - 1);
            if (Byte(base, before + co::kExitJoined) == 1) {
                PutByte(base, before + co::kExitJoined, 0);
                const int32_t next = Half(base, before + kNext);
                const int32_t apex = Half(base, Word(base, before + co::kProfile) + cp::kApexPoint);
                PutHalf(base, before + kNext, next < apex ? next : apex);
                MoveWord(base, before + co::kExitSlope, corner_words::kZero);
            }
        }
        const int32_t count = Half(base, p + pa::kCornerCount);
        for (int32_t c = i; c < count; ++c) ClearCorner(base, CornerAt(p, c));
        PutHalf(base, p + pa::kCornerCount, i);
        return;
    }
}

// void AiPath::AdvanceCorners(AiPath* path, const int16_t* dropped): every
// corner's indexes move back by the dropped count; a corner the head has
// passed entirely leaves, the corners after it moving one slot down.
void AdvanceCorners(uint8_t* base, uint32_t p, uint32_t dropped_address, uint32_t* last) {
    LogRunning(kAdvanceCornersLabel);
    *last = p;
    // The moves below are host copies of the records: only for a path whose
    // corner records and the words after them lie in one region of the map.
    if (!RecordSpanUsable(p - driver::kPath)) return;
    const int32_t d = Half(base, dropped_address);
    if (Half(base, p + pa::kCornerCount) <= 0) return;
    for (int32_t c = Half(base, p + pa::kCornerCount) - 1; c >= 0; --c) {
        const uint32_t rec = CornerAt(p, c);
        const int32_t end = Half(base, rec + kEnd) - d;
        PutHalf(base, rec + kEnd, end);
        PutHalf(base, rec + kStart, Half(base, rec + kStart) - d);
        if (static_cast<int16_t>(end) > 0) continue;
        const int32_t count = Half(base, p + pa::kCornerCount);
        for (int32_t j = c; j < count - 1; ++j) {
            std::memcpy(base + CornerAt(p, j), base + CornerAt(p, j + 1), co::kSize);
            *last = CornerAt(p, j);
        }
        ClearCorner(base, CornerAt(p, count - 1));
        PutHalf(base, p + pa::kCornerCount, count - 1);
    }
}

}  // namespace ai_drivers
