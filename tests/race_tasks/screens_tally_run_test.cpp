// The day's tally reached as the running program reaches it: RaceMenus::
// FinishDay builds the day report block from the racer record and the save
// data and opens the tally with it, then each tick RaceMenus::UpdateFinished
// runs the tally's screen and RaceMenus::DrawFinished its update, until the
// tally's last screen answers 1 and the module moves on to the results. The
// tally's opening, screen run and update run as translated (their stand-ins
// forward to the translations), its screens and steps through the lookup
// table; movie 6, its nodes and texts, player 0's pad and the sound are the
// tally suite's fakes, and every call they log is checked against that
// suite's host model fed with the block FinishDay handed over.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "guest/image_layout.h"
#include "kivo/guest_execution.h"
#include "race_tally/tally_model.h"
#include "records/race_tally.h"
#include "screens_fixture.h"

PPC_FUNC(sub_8216E150);  // RaceMenus::FinishDay
PPC_FUNC(sub_8216DFD0);  // RaceMenus::UpdateFinished
PPC_FUNC(sub_8216D6D0);  // RaceMenus::DrawFinished

// The tally's three functions beneath their stand-ins (screens_tally_stand_ins.cpp).
extern "C" void __real_sub_8221A1F0(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8221A090(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_8221A2F8(PPCContext& __restrict ctx, uint8_t* base);

namespace screens_test {
namespace {
namespace QEL_TEST_UNIT {

namespace rt = ::race_tally;
namespace tm = ::race_tally_test;
namespace ms = ::race_menus::state;

// A day: the racer record and save data FinishDay reads, and what the block
// it builds must hold for the tally's pages.
struct Day {
    const char* name;
    uint32_t finish, result;
    bool opponents;
    uint16_t list_count;
    float value;
    std::vector<float> entries;
    bool second_page;   // +20 above 0
    bool record_page;   // record 0's value above the threshold
    bool more_records;  // +160 above 0
};

const Day kDays[] = {
    // A won race: the opponents' bonus in +20, the value and two pairs.
    {"AWonDayShowsEveryPageAndTheRecords", 1, 1, true, 3, 100.0f, {40.0f, 64.0f, 7.0f}, true, true, true},
    // Second place: no bonus, a value and no pairs: the record page ends on
    // its first press.
    {"ASecondPlaceSkipsTheSecondPageAndEndsTheRecordPageOnOnePress", 1, 2, true, 1, 64.0f, {5.0f}, false, true,
     false},
    // Third place with an empty list: the value is the zero word, not above
    // the threshold, so the first page goes straight to the end.
    {"AThirdPlaceWithAnEmptyListEndsAfterTheFirstPage", 1, 3, true, 0, 64.0f, {}, false, false, false},
};

struct RunCase {
    Day day;
    ConstantSet set;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.day.name; }

class TallyRun : public ::testing::TestWithParam<RunCase> {
protected:
    TallyRun() : s(GetParam().set) {
        BuildLookupTableUnderFakes(s.world.image_.base());
        tally.Bind();
        s.world.FakeBody(rt::fn::kOpen, "DayReport::Open", [](PPCContext& c, uint8_t* b) { __real_sub_8221A1F0(c, b); });
        s.world.FakeBody(rt::fn::kRunScreen, "DayReport::Update",
                         [](PPCContext& c, uint8_t* b) { __real_sub_8221A090(c, b); });
        s.world.FakeBody(rt::fn::kUpdate, "DayReport::Draw", [](PPCContext& c, uint8_t* b) { __real_sub_8221A2F8(c, b); });
        s.SetRace(1, 2);
        s.SetModule(1);
        s.SetStages(3, 0, 0);
        s.RecordFloat(rec::kDistance, 40000.0f);
        s.SetDayCounter(20);
        s.SetSaveWord(sv::kReportTotal, 1000);
        tally.PlaceGroups(tm::Groups{});
        // The tally's record: the UI's day report slot and the tally's
        // pointer name the one block, as the race UI's set-up leaves them.
        for (uint32_t k = 0; k < rt::kRecordBytes; k += 4) s.world.Write<uint32_t>(kDayReport + k, 0xC3000000u + k);
        s.world.Write<uint32_t>(rt::kPointer, kDayReport);
    }

    // The source the tally kept: the 168 bytes FinishDay handed over.
    tm::Source Kept() const {
        const auto word = [this](uint32_t offset) { return s.world.Read<uint32_t>(kDayReport + offset); };
        const auto number = [&](uint32_t offset) { return static_cast<int32_t>(word(offset)); };
        tm::Source source;
        source.kind = number(rt::kKind);
        source.first_a = number(rt::kFirstA);
        source.first_b = number(rt::kFirstB);
        source.first_value = std::bit_cast<float>(word(rt::kFirstValue));
        source.base = number(rt::kBase);
        source.second = number(rt::kSecond);
        for (uint32_t j = 0; j < rt::kRecordSlots; ++j) {
            source.values[j] = std::bit_cast<float>(word(rt::RecordValue(j)));
            source.numbers[j] = number(rt::RecordNumber(j));
        }
        source.count = number(rt::kCount);
        source.bonus = number(rt::kBonus);
        return source;
    }

    // One tick as the finished state runs it: the update, then the draw.
    std::vector<std::string> Tick(const tm::Press& press) {
        tally.press = press;
        s.Handle(&sub_8216DFD0);
        s.Handle(&sub_8216D6D0);
        tally.NoteScrolls();
        return tally.Take();
    }

    ScreensWorld s;
    tm::TallyFakes tally{s.world.image_, s.world.fakes_};
};

bool Logged(const std::vector<std::string>& events, const std::string& event) {
    for (const std::string& e : events)
        if (e == event) return true;
    return false;
}

TEST_P(TallyRun, TheFinishedStateRunsTheTallyToItsEndThenMovesToTheResults) {
    const Day& day = GetParam().day;
    s.SetFinish(day.finish, day.result);
    if (day.opponents)
        s.SetOpponents({{399, 3, 4, {0, 1, 0}}, {120, 1, 0, {0, 0, 0}}, {0xFFFFFFFFu, 0, 0, {0, 0, 0}}});
    s.SetList(day.list_count, day.value, day.entries);

    s.Run(&sub_8216E150);
    ASSERT_EQ(s.CallsOf("DayReport::Open").size(), 1u);
    EXPECT_EQ(s.CallsOf("DayReport::Open").front()[0], kDayReport);
    const tm::Source source = Kept();
    // The day is the one the case names.
    EXPECT_EQ(source.second > 0, day.second_page) << "+20 " << source.second;
    EXPECT_EQ(source.values[0] > s.K(rt::words::kThreshold), day.record_page) << "value " << source.values[0];
    EXPECT_EQ(source.count > 0, day.more_records) << "+160 " << source.count;
    EXPECT_EQ(source.bonus, 1000) << "the total before the day";

    tm::TallyModel model(source, tm::Groups{}, GetParam().set);
    EXPECT_EQ(tally.Take(), model.Open());
    EXPECT_EQ(static_cast<int32_t>(s.world.Read<uint32_t>(kDayReport + rt::kTotal)), model.total());

    // Select pressed on every fourth tick, back held on some others; the
    // state moves on only on the tick the tally answers 1.
    s.SetState(ms::kFinished);
    std::vector<std::string> all;
    bool ended = false;
    for (uint32_t t = 0; t < 200 && !ended; ++t) {
        const tm::Press press{.select = t % 4 == 3, .back = t % 11 == 10};
        uint32_t answer = 0;
        const std::vector<std::string> expected = model.Tick(press, answer);
        const std::vector<std::string> got = Tick(press);
        ASSERT_EQ(got, expected) << "tick " << t;
        ASSERT_EQ(s.State(), answer == 1 ? ms::kResults : ms::kFinished) << "tick " << t;
        all.insert(all.end(), got.begin(), got.end());
        ended = answer == 1;
    }
    ASSERT_TRUE(ended) << "the tally did not end";
    EXPECT_EQ(model.shown(), source.count);
    EXPECT_TRUE(s.world.Queued().empty()) << "no message is posted after a day that is not the first";

    // The pages the day took: the second page's animation only with +20
    // above 0, the next record's only with +160 above 0, and the record
    // page's end (6) from it, the second page's (5) or the first's (4).
    const auto play = [](uint32_t a) { return "play " + std::to_string(a); };
    EXPECT_EQ(Logged(all, play(rt::anim::kFirstToSecond)), day.second_page);
    EXPECT_EQ(Logged(all, play(rt::anim::kNextRecord)), day.more_records);
    const uint32_t last = day.record_page ? rt::anim::kRecordsToEnd
                          : day.second_page ? rt::anim::kSecondToEnd
                                            : rt::anim::kFirstToEnd;
    EXPECT_TRUE(Logged(all, play(last))) << "the end from the last page";
}

std::vector<RunCase> Cases() {
    std::vector<RunCase> cases;
    for (const Day& day : kDays)
        for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) cases.push_back({day, set});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Days, TallyRun, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.day.name) + (info.param.set == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
});

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screens_test
