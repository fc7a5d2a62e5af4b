// The start-up build of the default part sets: every word of the five
// globals against the tables of partsets_tables.h, over garbage so that a
// set left uncleared shows; nothing else on the data page written (the
// record the Extra accessor names among it); the caller's saved registers
// and stack given back.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "partsets_tables.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace car_specs_partsets_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

// The page the sets lie on, from well before the first set to past the last.
constexpr uint32_t kPageFrom = 0x826C3000u;
constexpr uint32_t kPageTo = 0x826C5200u;

// A word of garbage that differs from address to address and has bits both
// set and clear in every byte.
uint32_t Garbage(uint32_t address) { return 0xA5C3965Au ^ (address * 0x9E3779B1u); }

struct Global {
    std::string name;
    uint32_t address;
    std::vector<uint32_t> words;  // what the build leaves there
};

void PrintTo(const Global& global, std::ostream* os) { *os << global.name; }

std::vector<Global> Globals() {
    std::vector<uint32_t> groups;
    for (std::string_view parts : GroupParts()) {
        const std::vector<uint32_t> set = WordsOf(parts, kPartSetWords);
        groups.insert(groups.end(), set.begin(), set.end());
    }
    return {
        {"GroupTableHoldsTheFortyNineGroups", kGroupSets, groups},
        {"DefaultSlotIdsAreZeroTo60", kDefaultSlotIds, WordsOf("0-60", kSlotIdSetWords)},
        {"TheFilledPartSetEndsEmpty", kScratchParts, WordsOf("", kPartSetWords)},
        {"DefaultPartsAreTheListedRuns", kDefaultParts, WordsOf(kDefaultPartList, kPartSetWords)},
        {"AllSlotIdsAreZeroTo198", kAllSlotIds, WordsOf("0-198", kSlotIdSetWords)},
    };
}

class PartSetsBuild : public ::testing::Test {
protected:
    PartSetsBuild() {
        for (uint32_t at = kPageFrom; at < kPageTo; at += 4) image_.Write<uint32_t>(at, Garbage(at));
    }
    void Build() { sub_820CCDC0(ctx_, image_.base()); }

    GuestImage image_;
    PPCContext ctx_ = test_support::MakeContext();
};

class BuiltGlobal : public PartSetsBuild, public ::testing::WithParamInterface<Global> {};

TEST_P(BuiltGlobal, HoldsExactlyItsTable) {
    const Global& global = GetParam();
    Build();
    for (uint32_t k = 0; k < global.words.size(); ++k) {
        const uint32_t at = global.address + 4 * k;
        EXPECT_EQ(image_.Read<uint32_t>(at), global.words[k]) << fmt::format("word {} at {:#x}", k, at);
    }
}

INSTANTIATE_TEST_SUITE_P(Globals, BuiltGlobal, ::testing::ValuesIn(Globals()),
                         [](const auto& info) { return info.param.name; });

TEST_F(PartSetsBuild, WritesNothingElseOnThePage) {
    std::vector<bool> written((kPageTo - kPageFrom) / 4, false);
    for (const Global& global : Globals())
        for (uint32_t k = 0; k < global.words.size(); ++k) written[(global.address - kPageFrom) / 4 + k] = true;
    Build();
    for (uint32_t at = kPageFrom; at < kPageTo; at += 4) {
        if (written[(at - kPageFrom) / 4]) continue;
        EXPECT_EQ(image_.Read<uint32_t>(at), Garbage(at)) << fmt::format("{:#x}", at);
    }
    // The Extra accessor's record lies in the untouched gap.
    EXPECT_FALSE(written[(kExtra - kPageFrom) / 4]);
}

TEST_F(PartSetsBuild, GivesBackTheCallersRegistersAndStack) {
    ctx_.r30 = 0x3030303030303030ull;
    ctx_.r31 = 0x3131313131313131ull;
    ctx_.lr = 0x82105884u;
    const uint64_t entry_r1 = ctx_.r1;
    Build();
    EXPECT_EQ(ctx_.r1, entry_r1);
    EXPECT_EQ(ctx_.lr, 0x82105884u);
    EXPECT_EQ(ctx_.r30, 0x3030303030303030ull);
    EXPECT_EQ(ctx_.r31, 0x3131313131313131ull);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_specs_partsets_test
