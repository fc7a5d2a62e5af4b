// The panel's mode-2 tick, translated, on recording fakes and the race
// clock's own sum and difference: the race time, the lap's splits, and each
// new split's difference against the reference splits.
#include "modes_world.h"

PPC_FUNC(sub_82214E78);  // HudPanel::UpdateMode2

namespace race_hud_test {
namespace {

namespace p = rh::panel;
namespace fn = rm::fn;
namespace s = rm::splits;
namespace sd = rm::side;

inline constexpr uint32_t kRaceData = test_support::kScratch + 0x400000;

uint32_t Ms(uint32_t ms) { return ((ms / 60000u) << 16) | ((ms / 1000u % 60u) << 10) | (ms % 1000u); }
int64_t MsOf(uint32_t t) {
    const int64_t v = ((t >> 16) & 0x7FFF) * 60000 + ((t >> 10) & 0x3F) * 1000 + (t & 0x3FF);
    return (t & 0x80000000u) ? -v : v;
}

// The mode-2 world with the time digits' own step.
class Mode2Digits : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        fakes_.Bind(fn::kShowSplits);
        fakes_.BindBody(fn::kFromTicks, [](PPCContext& ctx, uint8_t*) { ctx.r3 = Ms(static_cast<uint32_t>(ctx.r3) * 100u / 3u); });
        SetWord(s::kRaceData, kRaceData);
        for (uint32_t j = 0; j < 4; ++j) SetWord(kPanel + rm::panel::kReferenceSplits + 4 * j, Ms(20000 + 1000 * j));
    }
    uint32_t Lap(uint32_t k) const { return kSide + sd::kLaps + sd::kLapBytes * k; }
};

// The time digits recorded as (time, field).
class Mode2 : public Mode2Digits {
protected:
    void SetUp() override {
        Mode2Digits::SetUp();
        fakes_.BindBody(fn::kShowTimeAt, [this](PPCContext& ctx, uint8_t*) {
            shown_.push_back({Word(static_cast<uint32_t>(ctx.r4)), static_cast<uint32_t>(ctx.r5)});
        });
    }
    std::vector<std::pair<uint32_t, uint32_t>> shown_;  // (time, field)
};

// The tick's race time reaches movie 12's seven digits from field 33 as
// pictures digit + 1, through the panel's time digits.
TEST_P(Mode2Digits, TheRaceTimeShowsOnMovie12FromField33) {
    SetWord(kSide + sd::kLap, 0);
    SetWord(Lap(0) + sd::kSplitCount, 0);
    SetWord(kSide + sd::kTicks, 1951);  // 65.033 s: 1:05.033
    Run(&sub_82214E78, {kPanel});
    EXPECT_EQ(Pictures(MovieOf(12), -1, 33, 7), (std::vector<uint32_t>{1, 2, 1, 6, 1, 4, 4}));
    EXPECT_EQ(Word(Node(MovieOf(12), -1, 40) + rh::node::kPicture), 0u) << "no eighth digit";
}

// A lap of splits over ticks: the time every tick; a new split shows its
// difference (ahead or behind) and plays its animation, which closes 60
// ticks later; the stage without reference splits compares with 59:59.999.
TEST_P(Mode2, SplitsCompareWithTheReferenceSplits) {
    struct Step {
        uint32_t ticks, count;
        uint16_t reference;
        uint32_t split;  // the split the count adds (ms)
    };
    SetWord(kSide + sd::kLap, 2);
    SetWord(kPanel + rm::panel::kSplitSeen, 0);
    SetWord(kPanel + rm::panel::kSplitShowing, 0);
    const uint32_t movie = MovieOf(12);
    int32_t countdown = 0;
    bool showing = false, behind = false;
    uint32_t seen = 0;
    const uint32_t splits[4] = {Ms(19500), Ms(22000), Ms(21000), Ms(23500)};
    for (uint32_t j = 0; j < 4; ++j) SetWord(Lap(2) + 4 * j, splits[j]);
    uint32_t count = 0;
    for (uint32_t tick = 1; tick <= 200; ++tick) {
        const bool new_split = tick == 10 || tick == 40 || tick == 120;
        if (new_split) ++count;
        const uint16_t reference = tick == 120 ? 0 : 1;
        image_.Write<uint16_t>(kRaceData + s::kStageList + s::kReferenceWord, reference);
        SetWord(Lap(2) + sd::kSplitCount, count);
        SetWord(kSide + sd::kTicks, tick);
        SCOPED_TRACE(testing::Message() << "tick " << tick << " count " << count);
        ClearCalls();
        shown_.clear();
        Run(&sub_82214E78, {kPanel});
        std::vector<std::pair<uint32_t, uint32_t>> expected{{Ms(tick * 100u / 3u), 33u}};
        std::vector<uint32_t> plays;
        std::vector<uint32_t> stops;
        if (showing) {
            if (--countdown == 0) {
                showing = false;
                plays.push_back(behind ? 3u : 1u);
            }
        }
        if (count != seen) {
            int64_t a = 0, b = 0;
            for (uint32_t j = 0; j <= seen; ++j) {
                a += MsOf(splits[j]);
                b += MsOf(Word(kPanel + rm::panel::kReferenceSplits + 4 * j));
            }
            if (reference == 0) b = MsOf(0x3BEFE7u);
            const int64_t d = a - b;
            const uint32_t diff = (d < 0 ? 0x80000000u : 0u) | Ms(static_cast<uint32_t>(d < 0 ? -d : d));
            expected.push_back({diff, 9u});
            stops = {0u, 2u};
            behind = d < 0;
            plays.push_back(behind ? 2u : 0u);
            countdown = 60;
            showing = true;
            seen = count;
        }
        EXPECT_EQ(shown_, expected);
        std::vector<uint32_t> got_plays, got_stops;
        for (const auto& c : Args3(callee::kPlayNamed)) {
            EXPECT_EQ(c[0], movie);
            got_plays.push_back(c[1]);
        }
        for (const auto& c : Args3(callee::kStopNamed)) got_stops.push_back(c[1]);
        EXPECT_EQ(got_plays, plays);
        EXPECT_EQ(got_stops, stops);
        EXPECT_EQ(Word(kPanel + rm::panel::kSplitSeen), seen);
        EXPECT_EQ(Word(kPanel + rm::panel::kSplitShowing), showing ? 1u : 0u);
        EXPECT_EQ(Word(kPanel + rm::panel::kSplitBehind), behind ? 1u : 0u);
        if (showing) {
            EXPECT_EQ(Word(kPanel + rm::panel::kSplitTicks), static_cast<uint32_t>(countdown));
        }
        const auto rows = CallsTo(fn::kShowSplits);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(static_cast<uint32_t>(rows[0].at_entry.r4), Lap(2));
    }
}

// The first split after the start compares split 0 with reference split 0;
// with the stage word 0 the difference is against 59:59.999 and negative.
TEST_P(Mode2, TheFirstSplitAndTheStageWithoutReferences) {
    for (uint16_t reference : {uint16_t{1}, uint16_t{0}}) {
        SCOPED_TRACE(testing::Message() << "reference word " << reference);
        SetWord(kSide + sd::kLap, 0);
        SetWord(Lap(0), Ms(21250));
        SetWord(Lap(0) + sd::kSplitCount, 1);
        SetWord(kPanel + rm::panel::kSplitSeen, 0);
        SetWord(kPanel + rm::panel::kSplitShowing, 0);
        image_.Write<uint16_t>(kRaceData + s::kStageList + s::kReferenceWord, reference);
        shown_.clear();
        Run(&sub_82214E78, {kPanel});
        ASSERT_EQ(shown_.size(), 2u);
        EXPECT_EQ(shown_[1].second, 9u);
        EXPECT_EQ(shown_[1].first, reference ? Ms(1250) : (0x80000000u | Ms(3599999 - 21250)));
        EXPECT_EQ(Word(kPanel + rm::panel::kSplitBehind), reference ? 0u : 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Mode2, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);
INSTANTIATE_TEST_SUITE_P(BothSets, Mode2Digits, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_hud_test
