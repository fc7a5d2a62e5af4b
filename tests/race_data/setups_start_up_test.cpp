// The race set-up table as the program's start leaves it: the title's entry
// writes the 23 entries before any title code runs, each entry's float the
// word of the title constant it names in the loaded image, and the race's
// set-up readers (RaceData::Reset's default, RaceData::FillSetup,
// RaceSetups::StartForType) then read the title's set-ups with no table
// written by the test.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hooks/heap_setup.h"
#include "qel_pch.h"
#include "setups_fixture.h"
#include "support/fake_callees.h"
#include "support/title_constants.h"

namespace setups_test {
namespace {
namespace QEL_TEST_UNIT {

namespace entry = race_data::setup_entry;
namespace setup = race_data::race_setup;
namespace race = test_support::race;
namespace physics = test_support::physics;
using test_support::FakeCallees;

// The title functions the entry calls before and after main, faked.
constexpr uint32_t kEntryCallees[] = {0x82297B38u, 0x825AA708u, 0x82297AC0u, 0x822979E0u, 0x825AA388u};
constexpr uint32_t kMain = 0x82090108u;

// A race image without the set-up table, started through the title's entry;
// `first_word` is the table's first word when the first title callee ran.
struct Started {
    explicit Started(ConstantSet set) : image(race::MakeRaceImage({.constants = set})), fakes(image) {
        for (const uint32_t address : kEntryCallees)
            fakes.Bind(address, [this](PPCContext&, uint8_t*) {
                if (!first_word) first_word = image.Read<uint32_t>(entry::kTable);
            });
        fakes.Bind(hooks::kHeapCreator, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x00A00000u; });
        fakes.Bind(kMain, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
        // The racer records' reset constructs its time records through the
        // function table, as the runtime fills it.
        image.PlaceInLookupTable(0x820FF558u, &sub_820FF558);
        PPCContext ctx = test_support::MakeContext();
        __imp__xstart(ctx, image.base());
    }

    GuestImage image;
    FakeCallees fakes;
    std::optional<uint32_t> first_word;
};

// The program's table holds the title's pairs and ids whatever constant set
// the image carries; only each entry's float comes from the image.
std::vector<uint32_t> ExpectedWords(uint32_t key, ConstantSet set) {
    std::vector<uint32_t> words = EntryWords(key, ConstantSet::kPlausible);
    words.back() = ConstantWord(TitleSetupTable()[key].float_address, set);
    return words;
}

class StartedTable : public testing::TestWithParam<ConstantSet> {};

TEST_P(StartedTable, HoldsEveryEntryBeforeAnyTitleCodeRuns) {
    const Started started(GetParam());
    ASSERT_TRUE(started.first_word.has_value());
    EXPECT_EQ(*started.first_word, PairWord({248, 0})) << "written before the first title callee";
    for (uint32_t key = 0; key < entry::kEntryCount; ++key) {
        const std::vector<uint32_t> expected = ExpectedWords(key, GetParam());
        for (uint32_t w = 0; w < expected.size(); ++w)
            EXPECT_EQ(started.image.Read<uint32_t>(entry::kTable + entry::kSize * key + 4 * w), expected[w])
                << "entry " << key << " word " << w;
    }
    EXPECT_EQ(started.image.Read<uint32_t>(entry::kTable + entry::kSize * entry::kEntryCount), 0u)
        << "nothing after the table";
}

TEST_P(StartedTable, GivesTheRaceItsDefaultAndItsSetUps) {
    const Started started(GetParam());
    const GuestImage& image = started.image;
    const uint32_t record = race::RaceField(race_data::kSetup);
    const auto pairs = [&] {
        return std::vector<uint32_t>{image.Read<uint32_t>(record + setup::kKey), image.Read<uint32_t>(record + setup::kType),
                                     image.Read<uint32_t>(record + setup::kFirstPair),
                                     image.Read<uint32_t>(record + setup::kLastPair)};
    };

    PPCContext ctx = EntryContext();
    ctx.r3 = race::kRaceData;
    Call(sub_821020F0, ctx, image);  // RaceData::Reset
    EXPECT_EQ(pairs(), (std::vector<uint32_t>{0, 20, PairWord({248, 0}), PairWord({247, 0})}));

    ctx = EntryContext();
    ctx.r3 = 13;
    ctx.r4 = setup::kOwnType;
    Call(sub_82101D38, ctx, image);  // RaceData::FillSetup
    EXPECT_EQ(pairs(), (std::vector<uint32_t>{13, 33, PairWord({231, 48}), PairWord({193, 43})}));

    for (int32_t type = 14; type <= 42; ++type) {
        const uint32_t key = type <= 19 ? static_cast<uint32_t>(11 + 2 * (type - 14)) : static_cast<uint32_t>(type - 20);
        ctx = EntryContext();
        ctx.r3 = static_cast<uint32_t>(type);
        Call(sub_82101A98, ctx, image);  // RaceSetups::StartForType
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), PairWord(TitleSetupTable()[key].pairs[0])) << "type " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, StartedTable, testing::ValuesIn(kBothSets),
                         [](const auto& info) { return std::string(SetName(info.param)); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace setups_test
