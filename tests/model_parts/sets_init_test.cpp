// The part sets' initialisers and the front-end view's three routines on the
// block, on both title-word sets: each initialiser over a canary-filled
// record (its parts reset and named from its table, through the second name
// for its first parts, its own words stored, nothing else of the record
// touched), its calls against a script written from the table, the switches
// touching their two words only, and the slot-10 value in f1 as lfs widens
// the float.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model_parts/sets_fixture.h"
#include "model_parts/sets_names.h"
#include "qel_pch.h"
#include "support/call_script.h"
#include "support/first_difference.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_sets_test;
using test_support::GuestImage;
using test_support::ScriptedCall;

// The initialisers' table: the set's place in the block, the words it stores
// first (offset from the set, value) in their order, its part count and
// first part's offset, its name table and how many first parts take the
// second name.
struct InitRow {
    const char* set;
    PPCFunc* function;
    uint32_t at;  // from B
    std::vector<std::pair<uint32_t, uint32_t>> words;
    uint32_t parts;
    uint32_t first;
    uint32_t names;
    uint32_t second;
};
const InitRow kInitRows[] = {
    {"slot 0", &sub_820DE0E0, 0, {{2648, 0}, {2644, 0}, {2640, 1}}, 11, 0, 0x826025F4u, 0},
    {"slot 2", &sub_820DE2C8, 2896, {{1680, 1}, {1684, 0}}, 7, 0, 0x82602624u, 0},
    {"slot 4", &sub_820DE498, 4832, {}, 3, 0, 0x82602644u, 0},
    {"slot 5", &sub_820DE548, 5552, {}, 2, 0, 0x82602650u, 1},
    {"slot 6, mode 0", &sub_820DE600, 6032, {{6080, 0}}, 25, 0, 0x82602658u, 2},
    {"slot 7, mode 0", &sub_820DE7E8, 12128, {}, 25, 0, 0x826026C0u, 2},
    {"slot 6, mode 1", &sub_820DE9D0, 18224, {}, 23, 0, 0x82602728u, 0},
    {"slot 11", &sub_820DEBF0, 27680, {}, 15, 0, 0x826027BCu, 8},
    {"slot 12", &sub_820DECD0, 31280, {}, 7, 0, 0x826027F8u, 0},
    {"slot 13", &sub_820DEE88, 32960, {}, 5, 0, 0x82602814u, 0},
    {"slot 14", &sub_820DF020, 34160, {}, 2, 0, 0x82602828u, 0},
    {"slot 15", &sub_820DF0C0, 34640, {}, 5, 256, 0x82602830u, 4},
    {"slot 16, mode 1", &sub_820DF128, 36096, {{960, 0}}, 4, 0, 0x82602844u, 0},
};

uint32_t PartAt(const InitRow& row, uint32_t i) { return kBlock + row.at + row.first + kPartSize * i; }

std::vector<uint32_t> Identity() {
    std::vector<uint32_t> m;
    for (uint32_t e = 0; e < 16; ++e) m.push_back(e % 5 == 0 ? 0x3F800000u : 0u);
    return m;
}
std::vector<uint32_t> Words(const GuestImage& image, uint32_t at, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < count; ++k) words.push_back(image.Read<uint32_t>(at + 4 * k));
    return words;
}

// ---------------------------------------------------------------------------
// The state an initialiser leaves.

TEST(PartSetInit, EachSetIsResetNamedAndItsWordsStoredWithNothingElseTouched) {
    for (const ConstantSet set : kSets) {
        for (const InitRow& row : kInitRows) {
            SCOPED_TRACE(row.set);
            World world(set);
            world.Fill(kRecord - 256, kRecordSize + 512, kCanary);
            const GuestImage before = world.image.Clone();
            world.Call(row.function, {kBlock + row.at});

            const uint32_t zero = test_support::physics::TitleWordValue(test_support::physics::kZeroWord, set);
            const uint32_t one = test_support::physics::TitleWordValue(kOneWord, set);
            std::vector<std::pair<uint32_t, uint32_t>> allowed;
            for (uint32_t i = 0; i < row.parts; ++i) {
                const uint32_t p = PartAt(row, i);
                allowed.emplace_back(p, kPartSize);
                SCOPED_TRACE("part " + std::to_string(i));
                EXPECT_EQ(Words(world.image, p, 3), (std::vector<uint32_t>{0, 0, 0}));
                EXPECT_EQ(world.Word(p + 12), 0xA5A5A5A5u);
                EXPECT_EQ(Words(world.image, p + 16, 16), Identity());
                EXPECT_EQ(Words(world.image, p + 80, 16), Identity());
                EXPECT_EQ(Words(world.image, p + 144, 4), (std::vector<uint32_t>{zero, zero, zero, one}));
                EXPECT_EQ(world.Word(p + 224), 0xFFFFFFFFu);
                EXPECT_EQ(world.Word(p + 228), 0xFFFFFFFFu);
                EXPECT_EQ(Words(world.image, p + 232, 2), (std::vector<uint32_t>{0xA5A5A5A5u, 0xA5A5A5A5u}));
                const std::string name = NameText(row.names, i);
                if (i < row.second) {
                    EXPECT_EQ(TextAt(world.image, p + 160), name);
                    EXPECT_EQ(TextAt(world.image, p + 192), "");
                } else {
                    EXPECT_EQ(TextAt(world.image, p + 160), "");
                    EXPECT_EQ(TextAt(world.image, p + 192), name);
                }
            }
            for (const auto& [offset, value] : row.words) {
                EXPECT_EQ(world.Word(kBlock + row.at + offset), value) << "set word +" << offset;
                allowed.emplace_back(kBlock + row.at + offset, 4);
            }
            EXPECT_EQ(ChangedOutside(before, world.image, kRecord - 256, kRecordSize + 512, allowed),
                      std::vector<uint32_t>{});
        }
    }
}

// The calls, against the table: the set's words are in place before the
// first reset; each part is reset, then named with its table entry; the
// slot-7 set then hands its parts 7 to 10, just reset, the value V with model
// 0 and node -1 (the value stays off those parts until a binding).
TEST(PartSetInit, CallsFollowTheTableAndTheSetWordsComeFirst) {
    for (const InitRow& row : kInitRows) {
        SCOPED_TRACE(row.set);
        World world(ConstantSet::kScrambled);
        world.Fill(kRecord, kRecordSize, kCanary);
        world.RecordPartCalls();
        std::vector<uint32_t> words_at_first_reset;
        world.on_reset = [&](uint32_t) {
            if (!words_at_first_reset.empty() || row.words.empty()) return;
            for (const auto& [offset, value] : row.words) words_at_first_reset.push_back(world.Word(kBlock + row.at + offset));
        };
        world.Call(row.function, {kBlock + row.at});

        std::vector<ScriptedCall> script;
        for (uint32_t i = 0; i < row.parts; ++i) {
            script.push_back({kReset, {PartAt(row, i)}, {}, {}});
            script.push_back({i < row.second ? kSetName2 : kSetName, {PartAt(row, i), NameAddress(row.names, i)}, {}, {}});
        }
        if (row.function == &sub_820DE7E8) {
            const double v = std::bit_cast<float>(world.Word(kValueWord));
            for (uint32_t i = 7; i <= 10; ++i) script.push_back({kSetEntryValueAndWord, {0, 0xFFFFFFFFu}, v, {}});
        }
        EXPECT_EQ(test_support::FirstDifferingCall(world.PartCalls(), script), "");

        std::vector<uint32_t> stored;
        for (const auto& word : row.words) stored.push_back(word.second);
        EXPECT_EQ(words_at_first_reset, stored);
    }
}

// A second initialisation of a set gives the state of the first, and the
// names come from the table as it is at each initialisation.
TEST(PartSetInit, ASecondInitialisationGivesTheSameStateWithTheTableAsItIsThen) {
    for (const InitRow& row : kInitRows) {
        SCOPED_TRACE(row.set);
        World world(ConstantSet::kPlausible);
        world.Fill(kRecord, kRecordSize, kCanary);
        world.Call(row.function, {kBlock + row.at});
        const GuestImage first = world.image.Clone();
        world.Call(row.function, {kBlock + row.at});
        EXPECT_EQ(test_support::FirstDifference(first, world.image, kRecord, kRecordSize), "");

        const uint32_t last = row.parts - 1;
        world.image.Write<uint32_t>(row.names + 4 * last, NameAddress(row.names, 0));
        world.Call(row.function, {kBlock + row.at});
        EXPECT_EQ(TextAt(world.image, PartAt(row, last) + (last < row.second ? 160 : 192)), NameText(row.names, 0));
    }
}

// ---------------------------------------------------------------------------
// The front-end view's routines.

TEST(PartSetSwitches, ShowAndHideTouchOnlyTheSlot0AndSlot2Switches) {
    World world(ConstantSet::kScrambled);
    world.Fill(kRecord - 256, kRecordSize + 512, kCanary);
    const std::vector<std::pair<uint32_t, uint32_t>> switches = {{kBlock + 2640, 4}, {kBlock + 2896 + 1680, 4}};
    for (const auto& [routine, value] : {std::pair{&sub_820DF190, 0u}, std::pair{&sub_820DF180, 1u},
                                         std::pair{&sub_820DF190, 0u}}) {
        const GuestImage before = world.image.Clone();
        world.Call(routine, {kBlock});
        EXPECT_EQ(world.Word(kBlock + 2640), value);
        EXPECT_EQ(world.Word(kBlock + 4576), value);
        EXPECT_EQ(ChangedOutside(before, world.image, kRecord - 256, kRecordSize + 512, switches),
                  std::vector<uint32_t>{});
    }
    // The sets' initialisers turn both switches on again.
    world.Call(&sub_820DE0E0, {kBlock});
    world.Call(&sub_820DE2C8, {kBlock + 2896});
    EXPECT_EQ(world.Word(kBlock + 2640), 1u);
    EXPECT_EQ(world.Word(kBlock + 4576), 1u);
}

// f1 is the float at B + 27664 (the slot-10 set's +3184) as a double: the
// exact widening, a denormal normalised, a signalling NaN kept signalling.
TEST(PartSetSlot10Value, IsTheSetsFloatWidenedToDouble) {
    struct Case {
        uint32_t bits;
        uint64_t widened;
    };
    const Case cases[] = {
        {0x3DCCCCCDu, 0x3FB99999A0000000ull},  // 0.1f, not 0.1
        {0xC2F6E979u, 0xC05EDD2F20000000ull},  // -123.456f
        {0x00000001u, 0x36A0000000000000ull},  // the least denormal, 2^-149
        {0x80000000u, 0x8000000000000000ull},  // -0
        {0x7F800001u, 0x7FF0000020000000ull},  // a signalling NaN
        {0xFF800000u, 0xFFF0000000000000ull},  // -infinity
    };
    World world(ConstantSet::kPlausible);
    for (const Case& c : cases) {
        world.image.Write<uint32_t>(kBlock + 27664, c.bits);
        const PPCContext ctx = world.Call(&sub_820DF1A0, {kBlock});
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), c.widened) << std::hex << c.bits;
        EXPECT_EQ(ctx.r3, kBlock);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
