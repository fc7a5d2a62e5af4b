// A screen's page state: its reset, a switch request and the end of a step,
// as one table of single calls on seeded records, and as a long walk of
// calls compared word for word with a model written from the in-race
// menus' reading of the same three operations.
#include <random>
#include <ostream>
#include <string>

#include "menu_world.h"

namespace menu_framework_test {
namespace {
namespace QEL_TEST_UNIT {

using Page = Words<pg::kBytes>;
constexpr uint32_t kNone = pg::kNone;
constexpr uint32_t kRecord = test_support::kScratch + 0x200;
constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - pg::kBytes);

enum class Op { kClear, kSwitch, kEndStep };

struct PageCase {
    const char* name;
    Page before;
    Op op;
    uint32_t a, b, c;  // page / finished, step, queued
    Page after;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

// {page, target, previous, step, queued, word, progress}
const PageCase kPageCases[] = {
    {"reset_keeps_the_queued_step", {7, 8, 9, 4, 5, 0, 1}, Op::kClear, 3, 0, 0, {3, 3, 3, kNone, 5, kNone, 0}},
    {"reset_to_page_0", {kNone, 2, 1, 6, kNone, 0, 1}, Op::kClear, 0, 0, 0, {0, 0, 0, kNone, kNone, kNone, 0}},
    {"switch_at_once_while_a_step_runs", {kNone, 5, 1, 4, 6, 0, 1}, Op::kSwitch, 2, kNone, 9,
     {2, 5, 1, kNone, kNone, 0, 1}},
    {"switch_through_a_step_and_a_queued_one", {1, 1, 0, kNone, kNone, kNone, 0}, Op::kSwitch, 2, 4, 6,
     {kNone, 2, 0, 4, 6, kNone, 0}},
    {"switch_through_a_step_alone", {3, 3, 3, kNone, 7, 0, 5}, Op::kSwitch, 0, 1, kNone,
     {kNone, 0, 3, 1, kNone, 0, 5}},
    {"end_step_starts_the_queued_step", {kNone, 2, 1, 4, 6, kNone, 1}, Op::kEndStep, 1, 0, 0,
     {kNone, 2, 1, 6, kNone, 0, 0}},
    {"end_step_ends_the_transition", {kNone, 2, 1, 6, kNone, 0, 1}, Op::kEndStep, 1, 0, 0,
     {2, 2, 1, kNone, kNone, 0, 0}},
    {"end_step_with_any_non_zero_flag", {kNone, 2, 1, 6, kNone, 0, 1}, Op::kEndStep, 0x80000000u, 0, 0,
     {2, 2, 1, kNone, kNone, 0, 0}},
    {"end_step_not_finished_changes_nothing", {kNone, 2, 1, 4, 6, 3, 1}, Op::kEndStep, 0, 0, 0,
     {kNone, 2, 1, 4, 6, 3, 1}},
};

class PageStateCases : public MenuWorld, public testing::WithParamInterface<PageCase> {
protected:
    void Apply(uint32_t record, const PageCase& c) {
        switch (c.op) {
            case Op::kClear: Run(&sub_8220BA98, {record, c.a}); break;
            case Op::kSwitch:
                Run(&sub_8220BA68, {record, Signed(c.a), Signed(c.b),
                                    Signed(c.c)});
                break;
            case Op::kEndStep: Run(&sub_8220BA28, {record, c.a}); break;
        }
    }
};

TEST_P(PageStateCases, OneCallGivesTheRecord) {
    const PageCase& c = GetParam();
    for (uint32_t record : {kRecord, kTopRecord}) {
        SetWord(record - 4, 0xA1A1A1A1u);
        if (record != kTopRecord) SetWord(record + pg::kBytes, 0xB2B2B2B2u);
        Write<pg::kBytes>(record, c.before);
        Apply(record, c);
        EXPECT_EQ(Read<pg::kBytes>(record), c.after) << std::hex << record;
        EXPECT_EQ(Word(record - 4), 0xA1A1A1A1u) << "nothing before the record";
        if (record != kTopRecord) {
            EXPECT_EQ(Word(record + pg::kBytes), 0xB2B2B2B2u) << "nothing after it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, PageStateCases, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// The in-race menus' reading: Clear(record, screen) sets +0, +4, +8 to the
// screen, +12 and +20 to -1 and +24 to 0; SwitchScreen(record, next, step,
// queued) with step -1 sets +0 = next and +12 = +16 = -1, otherwise +12 =
// step, +16 = queued, +4 = next, +0 = -1; ClearSelection(record, done) does
// nothing for done 0, otherwise starts the queued step (+20 = 0, +12 = +16,
// +16 = -1) or, with none queued, ends the switch (+12 = -1, +0 = +4), and
// sets +24 = 0.
struct SwitchRecordModel {
    Page w{};
    void Clear(uint32_t screen) { w = {screen, screen, screen, kNone, w[4], kNone, 0}; }
    void Switch(uint32_t next, uint32_t step, uint32_t queued) {
        if (step == kNone) {
            w[0] = next;
            w[3] = w[4] = kNone;
        } else {
            w[3] = step;
            w[4] = queued;
            w[1] = next;
            w[0] = kNone;
        }
    }
    void ClearSelection(uint32_t done) {
        if (done == 0) return;
        if (w[4] != kNone) {
            w[5] = 0;
            w[3] = w[4];
            w[4] = kNone;
        } else {
            w[3] = kNone;
            w[0] = w[1];
        }
        w[6] = 0;
    }
};

using PageStateWalk = MenuWorld;

TEST_F(PageStateWalk, AWalkOfCallsFollowsTheInRaceMenusReading) {
    std::mt19937 random(177);
    SwitchRecordModel model;
    model.w = {11, 12, 13, 14, 15, 16, 17};
    Write<pg::kBytes>(kRecord, model.w);
    auto small = [&random] { return static_cast<uint32_t>(random() % 6) - 1; };  // -1 to 4
    for (int step = 0; step < 400; ++step) {
        // A step's progress word moves on between calls, as a step function
        // moves it.
        if (random() % 3 == 0) {
            model.w[6] = 1;
            SetWord(kRecord + pg::kProgress, 1);
        }
        const uint32_t a = small(), b = small(), c = small();
        switch (random() % 4) {
            case 0:
                model.Clear(a);
                Run(&sub_8220BA98, {kRecord, Signed(a)});
                break;
            case 1:
                model.Switch(a, b, c);
                Run(&sub_8220BA68,
                    {kRecord, Signed(a), Signed(b), Signed(c)});
                break;
            default: {
                const uint32_t done = random() % 3 == 0 ? 0u : 1u;
                model.ClearSelection(done);
                Run(&sub_8220BA28, {kRecord, done});
                break;
            }
        }
        ASSERT_EQ(Read<pg::kBytes>(kRecord), model.w) << "after call " << step;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace menu_framework_test
