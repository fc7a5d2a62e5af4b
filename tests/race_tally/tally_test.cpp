// The race tally over a table of source records and press sequences: every
// tick's movie, text and sound calls and the screen run's answer against
// the host model, from the opening to the end screen, with the record in
// scratch memory and where its last word ends at 2^32.
#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "tally_world.h"

namespace race_tally_test {
namespace {

struct WalkCase {
    const char* name;
    Source source;
    std::vector<Press> presses;  // one per tick after the opening; then idle ticks
};

Press Select() { return {true, false}; }
Press Back() { return {false, true}; }
Press Both() { return {true, true}; }

// Presses spread over ticks with `gap` idle ticks before each.
std::vector<Press> Spaced(std::vector<Press> presses, int gap) {
    std::vector<Press> out;
    for (const Press& p : presses) {
        out.insert(out.end(), static_cast<size_t>(gap), Press{});
        out.push_back(p);
    }
    return out;
}

Source Make(int32_t kind, int32_t second, float value0, int32_t count, int32_t base, int32_t bonus) {
    Source s;
    s.kind = kind;
    s.first_a = 40 + kind;
    s.first_b = 0;  // a number of 0: string 8 through the formatted text
    s.first_value = 12.75f;
    s.base = base;
    s.second = second;
    s.bonus = bonus;
    s.count = count;
    for (uint32_t j = 0; j < rt::kRecordSlots; ++j) {
        s.values[j] = 0.5f + static_cast<float>(j);
        s.numbers[j] = static_cast<int32_t>(100 * j) - 250;
    }
    s.values[0] = value0;
    return s;
}

std::vector<WalkCase> Cases() {
    std::vector<WalkCase> cases;
    // Kinds 0 to 3, the second page (+20 at 0 and 1), the record page.
    cases.push_back({"kind 0, both pages and two records", Make(0, 1, 2.0f, 2, 30, 5),
                     Spaced({Select(), Back(), Select(), Select(), Back()}, 4)});
    cases.push_back({"kind 1, no second page, three records", Make(1, 0, 2.0f, 3, 10, 0),
                     Spaced({Both(), Select(), Select(), Select(), Select()}, 5)});
    cases.push_back({"kind 2, second page, no record page", Make(2, 7, -1.0f, 4, 10, 0),
                     Spaced({Select(), Back()}, 3)});
    cases.push_back({"kind 3 plays no kind animation", Make(3, 0, -1.0f, 0, 10, 0), Spaced({Back()}, 3)});
    // +160 of 0: the record page ends on the first press.
    cases.push_back({"no further records", Make(0, 0, 3.0f, 0, 10, 0), Spaced({Select(), Select()}, 4)});
    // +160 of 16: every record, record 16 the last read.
    {
        std::vector<Press> p(17, Select());
        cases.push_back({"sixteen records", Make(1, 0, 3.0f, 16, 10, 0), Spaced(p, 3)});
    }
    // Sums: negative at the start (clamped), going below 0 later (not).
    {
        Source s = Make(2, 1, 1.0f, 3, -500, -20);
        s.numbers[0] = 30;
        s.numbers[1] = -400;
        s.numbers[2] = 9;
        cases.push_back({"negative sums", s, Spaced({Select(), Select(), Select(), Select(), Select(), Select()}, 3)});
    }
    {
        Source s = Make(0, 0x7FFF0000, 1.0f, 1, 0x40000000, 0x10000);
        s.numbers[0] = 0x20000000;
        s.numbers[1] = 0x30000000;
        cases.push_back({"large sums", s, Spaced({Select(), Select(), Select(), Select()}, 3)});
    }
    {
        Source s = Make(0, 0, 0.0f, 2, 0, 0);
        for (int32_t& n : s.numbers) n = 0;
        cases.push_back({"zero sums and record 0 at the threshold", s, Spaced({Select()}, 3)});
    }
    {
        Source s = Make(1, 0, std::bit_cast<float>(0x7FC00001u), 2, 4, 0);
        cases.push_back({"record 0 not a number", s, Spaced({Select()}, 3)});
    }
    // Presses on every tick: those during a step are not asked.
    cases.push_back({"held presses", Make(0, 1, 2.0f, 1, 3, 3), std::vector<Press>(30, Select())});
    return cases;
}

class TallyWalk : public TallyWorld {
protected:
    void Walk(const WalkCase& c, uint32_t record, const Groups& groups) {
        PlaceRecord(record);
        PlaceGroups(groups);
        WriteSource(c.source);
        SetWord(Node("n(-1,11)") + rt::node::kKindWord, kUntouched);
        TallyModel model(c.source, groups, GetParam());
        events_.clear();
        busy_ = 0;
        Run(&sub_8221A1F0, {record, kSource});
        EXPECT_EQ(Take(), model.Open());
        for (uint32_t k = 0; k < rt::kSourceBytes; k += 4)
            ASSERT_EQ(Word(record + k), Word(kSource + k)) << "+" << k << " copied";
        EXPECT_EQ(Word(record + rt::kMovie), kMovie);
        EXPECT_EQ(static_cast<int32_t>(Word(record + rt::kTotal)), model.total());
        EXPECT_EQ(Word(record + rt::kShown), 0u);
        const bool kind_node = static_cast<uint32_t>(c.source.kind) < rt::kKinds;
        EXPECT_EQ(Word(Node("n(-1,11)") + rt::node::kKindWord),
                  kind_node ? static_cast<uint32_t>(c.source.kind) : kUntouched);

        // The case's presses (some fall inside steps and are not seen), then
        // presses spaced past any step until the end, then idle ticks.
        std::vector<Press> presses = c.presses;
        const std::vector<Press> tail = Spaced(std::vector<Press>(20, Select()), 6);
        presses.insert(presses.end(), tail.begin(), tail.end());
        presses.insert(presses.end(), 12, Press{});
        for (size_t t = 0; t < presses.size(); ++t) {
            SCOPED_TRACE("tick " + std::to_string(t));
            uint32_t expected = 0;
            const std::vector<std::string> model_events = model.Tick(presses[t], expected);
            const uint32_t answer = Tick(record, presses[t]);
            ASSERT_EQ(Take(), model_events);
            ASSERT_EQ(answer, expected);
            ASSERT_EQ(static_cast<int32_t>(Word(record + rt::kTotal)), model.total());
            ASSERT_EQ(static_cast<int32_t>(Word(record + rt::kShown)), model.shown());
        }
        EXPECT_EQ(model.screen(), 4) << "every case reaches the end";
        for (uint32_t k = 0; k < rt::kSourceBytes; k += 4)
            if (k != rt::kTotal) { EXPECT_EQ(Word(record + k), Word(kSource + k)) << "+" << k << " kept"; }
        EXPECT_EQ(Word(record + 176), 0xC3000000u + 176) << "+176 is not used";
    }
};

TEST_P(TallyWalk, EveryTickMatchesTheModelFromOpeningToTheEnd) {
    for (const WalkCase& c : Cases()) {
        for (uint32_t record : {kRecord, kTopRecord}) {
            SCOPED_TRACE(std::string(c.name) + (record == kRecord ? "" : ", at the top of the window"));
            Walk(c, record, Groups{});
            if (HasFatalFailure()) return;
        }
    }
}

// The groups' first-field and count words choose the fields; a count of 0
// writes nothing.
TEST_P(TallyWalk, GroupsWriteTheirCountOfFieldsFromTheirFirst) {
    const Groups sets[] = {{0, 0, 0, 0, 0, 0}, {5, 4, 9, 1, 2, 3}, {0, 3, 13, 2, 1, 0}};
    for (const Groups& g : sets) {
        SCOPED_TRACE(std::to_string(g.count70) + " " + std::to_string(g.count72) + " " + std::to_string(g.count83));
        Walk({"groups", Make(0, 1, 2.0f, 1, 3, 3), Spaced({Select(), Select(), Select(), Select()}, 3)}, kRecord, g);
        if (HasFatalFailure()) return;
    }
}

// The screen run answers 1 on every tick of the end screen, and 0 on every
// tick before, whatever is pressed.
TEST_P(TallyWalk, TheRunAnswersOneOnlyOnceTheTallyHasEnded) {
    const Source s = Make(0, 1, 2.0f, 1, 3, 3);
    PlaceRecord(kRecord);
    PlaceGroups(Groups{});
    WriteSource(s);
    Run(&sub_8221A1F0, {kRecord, kSource});
    std::vector<uint32_t> answers;
    for (int t = 0; t < 60; ++t) answers.push_back(Tick(kRecord, t % 6 == 5 ? Select() : Press{}));
    const auto first = std::find(answers.begin(), answers.end(), 1u);
    ASSERT_NE(first, answers.end());
    EXPECT_TRUE(std::all_of(first, answers.end(), [](uint32_t a) { return a == 1; }));
    EXPECT_TRUE(std::all_of(answers.begin(), first, [](uint32_t a) { return a == 0; }));
    EXPECT_EQ(Word(kRecord + rt::kSwitch), 4u) << "the end screen";
}

// The pages a tally shows, read from the end and page animations alone:
// the second page only for +20 above 0, the record page only for record 0's
// value above the threshold, one record per press while +160 is above the
// records shown, so that +160 of 0 (or below) ends the record page on its
// first press.
TEST_P(TallyWalk, ThePagesFollowTheSecondNumberRecordZeroAndTheCount) {
    struct Pin {
        const char* name;
        int32_t second;
        float value0;
        int32_t count;
        std::vector<std::string> plays;  // the page and end animations, in order
    };
    const Pin pins[] = {
        {"+20 of 0, no records", 0, -1.0f, 5, {"play 4"}},
        {"+20 of -1, a record page with no further records", -1, 2.0f, 0, {"play 8", "play 6"}},
        {"+20 of 1, no records", 1, -1.0f, 0, {"play 7", "play 5"}},
        {"+20 of 1, a record page", 1, 2.0f, 0, {"play 7", "play 9", "play 6"}},
        {"a count of -3", 0, 2.0f, -3, {"play 8", "play 6"}},
        {"two further records", 0, 2.0f, 2, {"play 8", "play 10", "play 10", "play 6"}},
    };
    for (const Pin& pin : pins) {
        SCOPED_TRACE(pin.name);
        PlaceRecord(kRecord);
        PlaceGroups(Groups{});
        WriteSource(Make(3, pin.second, pin.value0, pin.count, 1, 1));
        Run(&sub_8221A1F0, {kRecord, kSource});
        Take();
        std::vector<std::string> plays;
        uint32_t presses = 0;
        for (int t = 0; t < 80; ++t) {
            const bool press = t % 8 == 7;
            if (Tick(kRecord, press ? Back() : Press{}) == 1) break;
            for (const std::string& e : Take()) {
                if (e == "play 3") continue;
                if (e.rfind("play ", 0) == 0) plays.push_back(e);
                if (e == "sound 0") ++presses;
            }
        }
        EXPECT_EQ(plays, pin.plays);
        EXPECT_EQ(presses, pin.plays.size()) << "one press per page change";
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, TallyWalk, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace race_tally_test
