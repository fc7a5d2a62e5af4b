// The racers' save-flag tests and the current stage's test, run through the
// translations on the overlay image's save slot (every combination of the
// three flags over the ids) and checked against a host model that reads the
// same records: ids 399 and 400, and ids whose high bit is set.
#include <cstdint>

#include <gtest/gtest.h>

#include "overlay_fixture.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/race_image.h"

namespace race_overlays_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace sf = ::overlay_views::save_flags;
namespace oi = ::test_support::overlay_image;
namespace race = ::test_support::race;

class RacerTests : public OverlayTest {
protected:
    RacerTests() {
        // The records past the table: a test that read them would answer 1.
        for (uint32_t id = sf::kRacers; id < sf::kRacers + 4; ++id)
            for (uint32_t f = 0; f < 6; f += 2) image_.Write<uint16_t>(oi::SaveRacerRecord(id) + f, 0xFFFFu);
    }
    bool Flag(uint64_t id, uint32_t flag) const {
        const uint32_t n = static_cast<uint32_t>(id);
        return n < sf::kRacers && image_.Read<uint16_t>(oi::SaveRacerRecord(n) + flag) != 0;
    }
};

const uint64_t kIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 200, 398, 399, 400, 401, 0x80000000u, 0xFFFFFFFFu,
                         0xFFFFFFFF00000007ull};

TEST_P(RacerTests, SaveFlagsOfEveryKindOfId) {
    for (const uint64_t id : kIds) {
        SCOPED_TRACE(id);
        const bool a = Flag(id, sf::kFlag199F8), b = Flag(id, sf::kFlag199FA), c = Flag(id, sf::kFlag199FC);
        const bool in = static_cast<uint32_t>(id) < sf::kRacers;
        const Arguments args{.r3 = 0xDEADBEEFu, .r4 = id};
        EXPECT_EQ(Run(__imp__sub_82126C08, args).r3, a ? 1u : 0u);
        EXPECT_EQ(Run(__imp__sub_82126BB0, args).r3, b ? 1u : 0u);
        EXPECT_EQ(Run(__imp__sub_82126C58, args).r3, c ? 1u : 0u);
        EXPECT_EQ(Run(__imp__sub_82126CB0, args).r3, (a || c) ? 1u : 0u);
        EXPECT_EQ(Run(__imp__sub_82127198, args).r3, (in && !b && !(a || c)) ? 1u : 0u);
    }
}

// The save data is SaveData::Of(0), read through its table on every call.
TEST_P(RacerTests, SaveFlagsReadSlotZerosRecord) {
    constexpr uint32_t kOther = 0x4A000000u;
    image_.Write<uint32_t>(race::kSaveDataTable, kOther);
    image_.Write<uint16_t>(kOther + sf::kRecords + sf::kRecordSize * 9 + sf::kFlag199FA, 0x0002u);
    EXPECT_EQ(Run(__imp__sub_82126BB0, {.r4 = 9}).r3, 1u);
    EXPECT_EQ(Run(__imp__sub_82126C08, {.r4 = 9}).r3, 0u);
}

TEST_P(RacerTests, CurrentStageAsksTheStagesWithTheRacersIndex) {
    fakes_.BindBody(ov::fn::kRacersIndexOf, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = ctx.r4 == 399 ? ~0ull : ctx.r4 - 100;
    });
    fakes_.BindBody(ov::fn::kStagesHasRacer, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x5Au; });
    for (const uint64_t id : {105ull, 399ull, 400ull, 0xFFFFFFFFull}) {
        SCOPED_TRACE(id);
        const uint64_t before = fakes_.CallCount(ov::fn::kStagesHasRacer);
        const PPCContext ctx = Run(__imp__sub_82126B50, {.r3 = 0xDEADBEEFu, .r4 = id});
        if (id >= sf::kRacers) {
            EXPECT_EQ(ctx.r3, 0u);
            EXPECT_EQ(fakes_.CallCount(ov::fn::kStagesHasRacer), before);
            continue;
        }
        EXPECT_EQ(ctx.r3, 0x5Au);
        const auto index = fakes_.CallsTo(ov::fn::kRacersIndexOf).back().at_entry;
        EXPECT_EQ(index.r3, race::RaceField(ov::race::kEntries));
        EXPECT_EQ(index.r4, id);
        EXPECT_EQ(index.lr, ov::sites::kStageIndexOf);
        const auto stage = fakes_.CallsTo(ov::fn::kStagesHasRacer).back().at_entry;
        EXPECT_EQ(stage.r3, race::RaceField(ov::race::kStages));
        EXPECT_EQ(stage.r4, id == 399 ? ~0ull : id - 100);
        EXPECT_EQ(stage.r5, ~0ull);
        EXPECT_EQ(stage.lr, ov::sites::kStageHasRacer);
    }
}

TEST_P(RacerTests, RaceModeIsTheRaceDatasWord) {
    image_.Write<uint32_t>(race::RaceField(ov::race::kRaceMode), 0x80000004u);
    EXPECT_EQ(Run(__imp__sub_82126D18, {.r3 = 0xFFFFFFFFFFFFFFFFull}).r3, 0x80000004u);
}

INSTANTIATE_TEST_SUITE_P(Sets, RacerTests, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_test
