// AiPath::CompareBranches on two fixture sections (only their kind byte +2
// and branch id +3 are read): the kinds that lose, the branch ids reserved
// for flagged cars, the preferred sections of path modes 4 and 5 and the mask
// walk that starts where the preferred walk stopped, also past the end of the
// mask list into the title's following lists.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ai_branch_guest.h"
#include "ai_drivers/branches.h"
#include "branch_fixture.h"
#include "guest/fp_mode.h"

namespace branch_test {
namespace {
namespace QEL_TEST_UNIT {

namespace bf = ai_drivers::branch_frames;

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

constexpr uint32_t kSectionA = kRecords, kSectionB = kRecords + 0x100;
constexpr uint32_t kPositionA = kWords + 0x40, kPositionB = kWords + 0x44;
constexpr uint32_t kFixtureMasks = kRecords + 0x200;
constexpr int16_t kNumberA = 12, kNumberB = 13;  // the positions' section numbers
constexpr int8_t kListedKind = 5;                 // racer kind 5, side 0: preferred list 2
constexpr uint32_t kListedList = 2;

enum class Vehicle { kNone, kPlain, kFlag04 };

struct CompareCase {
    const char* name;
    uint8_t kind_a, id_a, kind_b, id_b;  // section bytes +2 and +3
    int32_t expected;
    Vehicle vehicle = Vehicle::kFlag04;
    std::optional<int16_t> path_mode;   // the parameter record's; unset: no record
    int8_t racer_kind = kListedKind;
    std::vector<int16_t> preferred;     // written over preferred list 2 when not empty
    std::vector<uint32_t> masks;        // the fixture mask list; empty: no list (0)
    std::optional<uint32_t> masks_at;   // a title list instead
    int16_t number_b = kNumberB;        // position B's section number
};

void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

// Masks admitting A (id 3) only, B (id 5) only, and both.
constexpr uint32_t kA = 1u << 3, kB = 1u << 5, kBoth = kA | kB;

const CompareCase kCases[] = {
    {"KindOneOnBLoses", 0, 3, 1, 5, -1},
    {"KindFourOnALoses", 4, 3, 0, 5, 1},
    {"BothOfKindsOneToFourBDecides", 2, 3, 3, 5, -1},
    {"OnlyTheLowNibbleIsTheKind", 0x35, 3, 0x30, 5, 0},
    {"KindTwoLosesEvenToBranchIdSeven", 2, 3, 0, 7, 1, Vehicle::kNone},
    {"BranchIdEightOnBWithoutFlag04", 0, 3, 0, 8, -1, Vehicle::kPlain},
    {"BranchIdSevenOnAWithoutAVehicle", 0, 7, 0, 5, 1, Vehicle::kNone},
    {"BranchIdsSevenAndEightGoToTheMasksWithFlag04", 0, 7, 0, 8, -1, Vehicle::kFlag04, {}, kListedKind, {},
     {1u << 7}},
    {"NoMasksNeitherPreferred", 0, 3, 0, 5, 0},
    {"MaskAdmittingBothNeitherPreferred", 0, 3, 0, 5, 0, Vehicle::kFlag04, {}, kListedKind, {}, {kBoth}},
    {"MaskAdmittingOnlyA", 0, 3, 0, 5, -1, Vehicle::kFlag04, {}, kListedKind, {}, {kA}},
    {"MaskAdmittingOnlyB", 0, 3, 0, 5, 1, Vehicle::kFlag04, {}, kListedKind, {}, {kB}},
    {"AMaskAdmittingNeitherPassesToTheNext", 0, 3, 0, 5, 1, Vehicle::kFlag04, {}, kListedKind, {}, {0x1, kB}},
    {"TheListsZeroEndsTheWalk", 0, 3, 0, 5, 0, Vehicle::kFlag04, {}, kListedKind, {}, {0x1, 0, kA}},
    {"AnIdWithBit20IsNeverAdmitted", 0, 0x23, 0, 5, 1, Vehicle::kFlag04, {}, kListedKind, {}, {kBoth}},
    {"BranchId31", 0, 31, 0, 5, -1, Vehicle::kFlag04, {}, kListedKind, {}, {0x80000000u}},
    // The preferred sections of path modes 4 and 5.
    {"PreferredListNamingA", 0, 3, 0, 5, -1, Vehicle::kFlag04, 4, kListedKind, {20, kNumberA, kNumberB, -1}, {kB}},
    {"PreferredListNamingBFirst", 0, 3, 0, 5, 1, Vehicle::kFlag04, 5, kListedKind, {kNumberB, kNumberA, -1}, {kA}},
    // Both positions on the listed section: A is tested first.
    {"BothPositionsOnTheListedSectionPreferA", 0, 3, 0, 5, -1, Vehicle::kFlag04, 4, kListedKind, {20, kNumberA, -1},
     {kB}, std::nullopt, kNumberA},
    // A list of three naming neither: the masks from the fourth word on.
    {"PathMode4StartsTheMaskWalkAtEntryM", 0, 3, 0, 5, 1, Vehicle::kFlag04, 4, kListedKind, {20, 21, 22, -1},
     {kA, kA, kA, kB}},
    {"PathMode5WithOneSection", 0, 3, 0, 5, 1, Vehicle::kFlag04, 5, kListedKind, {20, -1}, {kA, kB}},
    {"PathMode3IgnoresTheList", 0, 3, 0, 5, -1, Vehicle::kFlag04, 3, kListedKind, {20, 21, 22, -1},
     {kA, kA, kA, kB}},
    {"AListStartingNegativeIsNotWalked", 0, 3, 0, 5, -1, Vehicle::kFlag04, 4, kListedKind, {-1, 20, 21, 22},
     {kA, kB}},
    {"ARacerKindWithoutAListStartsAtEntry0", 0, 3, 0, 5, -1, Vehicle::kFlag04, 4, 3, {20, 21, 22, -1},
     {kA, kA, kA, kB}},
    {"NoMasksAfterTheListNeitherPreferred", 0, 3, 0, 5, 0, Vehicle::kFlag04, 4, kListedKind, {20, -1}},
    // Four sections naming neither, the masks of kind 1: the walk starts at
    // its fifth word, the first of kind 2's list (scrambled: 0x600 admits id
    // 9 only; kind 1's own 0x30 would admit id 4 first).
    {"TheMaskWalkReadsOnIntoTheNextTitleList", 0, 9, 0, 4, -1, Vehicle::kFlag04, 4, kListedKind,
     {20, 21, 22, 23, -1}, {}, MaskList(1)},
    {"TheSameListFromItsStart", 0, 9, 0, 4, 1, Vehicle::kFlag04, 3, kListedKind, {20, 21, 22, 23, -1}, {},
     MaskList(1)},
};

class CompareBranchesTable : public testing::TestWithParam<CompareCase> {
protected:
    void SetUp() override {
        const CompareCase& c = GetParam();
        image_.image().Write<uint8_t>(kSectionA + 2, c.kind_a);
        image_.image().Write<uint8_t>(kSectionA + 3, c.id_a);
        image_.image().Write<uint8_t>(kSectionB + 2, c.kind_b);
        image_.image().Write<uint8_t>(kSectionB + 3, c.id_b);
        image_.image().Write<int16_t>(kPositionA, kNumberA);
        image_.image().Write<int16_t>(kPositionA + 2, 1);
        image_.image().Write<int16_t>(kPositionB, c.number_b);
        image_.image().Write<int16_t>(kPositionB + 2, 2);
        if (c.vehicle != Vehicle::kNone) image_.Car({.flag_word = c.vehicle == Vehicle::kFlag04 ? 0x04u : 0x02u});
        if (c.path_mode) image_.Params({.branch_kind = c.racer_kind, .path_mode = *c.path_mode});
        for (size_t i = 0; i < c.preferred.size(); ++i)
            image_.image().Write<int16_t>(PreferredList(kListedList) + 2 * static_cast<uint32_t>(i), c.preferred[i]);
        for (size_t i = 0; i < c.masks.size(); ++i)
            image_.image().Write<uint32_t>(kFixtureMasks + 4 * static_cast<uint32_t>(i), c.masks[i]);
    }

    PPCContext Entry() const {
        const CompareCase& c = GetParam();
        PPCContext ctx = image_.Entry();
        ctx.r3 = kGarbageHigh | image_.Path();
        ctx.r4 = kGarbageHigh | kSectionA;
        ctx.r5 = kGarbageHigh | kSectionB;
        ctx.r6 = kGarbageHigh | kPositionA;
        ctx.r7 = kGarbageHigh | kPositionB;
        ctx.r8 = kGarbageHigh | (c.masks_at ? *c.masks_at : c.masks.empty() ? 0u : kFixtureMasks);
        return ctx;
    }

    BranchImage image_;
};

Form NativeCompareBranches() {
    return [](PPCContext& c, uint8_t* base) {
        guest::ClearFlushMode(c);
        c.r3 = static_cast<uint64_t>(static_cast<int64_t>(ai_drivers::CompareBranches(
            base, Low(c.r3), Low(c.r4), Low(c.r5), Low(c.r6), Low(c.r7), Low(c.r8))));
    };
}

TEST_P(CompareBranchesTable, PrefersAsTheRowSays) {
    for (const Form& form : {Translated(&ai_guest::AiPath_CompareBranches), NativeCompareBranches()})
        EXPECT_EQ(image_.RunOne(Entry(), form).ctx.r3, static_cast<uint64_t>(int64_t{GetParam().expected}));
}

TEST_P(CompareBranchesTable, BothFormsAgree) {
    ExpectSame(image_.Compare(Entry(), Translated(&ai_guest::AiPath_CompareBranches), NativeCompareBranches(),
                              Frames({Frame(bf::kCompareBranches.size, bf::kCompareBranches.saved)})));
}

INSTANTIATE_TEST_SUITE_P(Pairs, CompareBranchesTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace branch_test
