// The held start, as RaceFlow::OnSetUp, RaceFlow::OnState16 and
// RaceFlow::OnState22 decide it from the set-up origin and the current
// stage's type, and the pause branch RaceFlow::OnState23 takes from the same
// two words; one table, each handler in both forms, seen through what the
// handler does to one AI car (vehicle 2, entry flags 0).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "handlers_fixture.h"
#include "records/race_data.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"

namespace handlers_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tf = test_support::race_flow;
namespace rd = race_data;
namespace mo = ::race_flow::module;

constexpr uint32_t kCar = 2;
constexpr uint32_t kOtherModuleFlags = 0xF0;  // OnSetUp ORs its bit in among them

struct StartCase {
    const char* name;
    uint32_t origin;
    uint32_t stage_type;
    bool held;              // OnSetUp's bit; OnState16 and OnState22 hold every car
    bool players_may_pause;  // OnState23 runs PlayersAndAi (AI cars by their entries)
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

using Drives = std::vector<std::pair<uint32_t, uint32_t>>;  // {vehicle, hold}

struct Outcome {
    GuestImage image;
    PPCContext ctx;
    Drives drives;
};

Outcome RunStart(Handler handler, Form form, const StartCase& c) {
    Outcome out{tf::MakeRaceFlowImage({.racers = {{.vehicle = kCar}}, .origin = c.origin, .stage_type = c.stage_type}),
                {}, {}};
    out.image.Write<uint32_t>(tf::kModule + mo::kFlags, kOtherModuleFlags);
    test_support::FreshHeap heap(out.image);
    test_support::FakeCallees fakes(out.image);
    tf::FakeAi ai(fakes);
    out.ctx = RunHandler(handler, form, out.image);
    for (const auto& drive : ai.Drives()) out.drives.emplace_back(drive.vehicle, drive.hold);
    return out;
}

uint32_t CarInputOf(const GuestImage& image, uint32_t vehicle) {
    return image.Read<uint32_t>(rd::kCarInputTable + 4 * vehicle);
}

class HeldStart : public testing::TestWithParam<StartCase> {};

TEST_P(HeldStart, OnSetUpSetsTheBitAndAnswersWhetherTheStageIsOfType2Or3) {
    const StartCase& c = GetParam();
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(FormName(form));
        const Outcome out = RunStart(Handler::kOnSetUp, form, c);
        EXPECT_EQ(out.image.Read<uint32_t>(tf::kModule + mo::kFlags),
                  kOtherModuleFlags | (c.held ? mo::kHeldStart : 0u));
        EXPECT_EQ(out.ctx.r3, (c.stage_type & ~1u) == 2 ? 1u : 0u);
    }
}

TEST_P(HeldStart, OnState16HoldsEveryCarOrClearsItsInput) {
    const StartCase& c = GetParam();
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(FormName(form));
        const Outcome out = RunStart(Handler::kOnState16, form, c);
        EXPECT_EQ(out.ctx.r3, 1u);
        const auto input = tf::InputAt(out.image, CarInputOf(out.image, kCar));
        if (c.held) {
            EXPECT_EQ(out.drives, (Drives{{kCar, 1}}));
            EXPECT_EQ(input, tf::FakeAi::InputFor(kCar, 1));
        } else {
            EXPECT_TRUE(out.drives.empty());
            for (uint32_t b = 0; b < rd::car_input::kClearedBytes; ++b) EXPECT_EQ(input[b], 0u) << "byte " << b;
        }
    }
}

// Held: AllByAi holds the AI car. Otherwise PlayersAndAiNoPause races it
// (its entry lacks 0x4000).
TEST_P(HeldStart, OnState22HoldsTheAiCarOnlyAtAHeldStart) {
    const StartCase& c = GetParam();
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(FormName(form));
        const Outcome out = RunStart(Handler::kOnState22, form, c);
        EXPECT_EQ(out.ctx.r3, 1u);
        EXPECT_EQ(out.drives, (Drives{{kCar, c.held ? 1u : 0u}}));
        EXPECT_EQ(tf::InputAt(out.image, CarInputOf(out.image, kCar)), tf::FakeAi::InputFor(kCar, c.held ? 1 : 0));
    }
}

// PlayersAndAi holds an AI car whose entry lacks 0x10; PlayersAndAiNoPause
// races one whose entry lacks 0x4000. OnState23 does not ask about types 2
// and 3.
TEST_P(HeldStart, OnState23ChoosesThePausingPlayersByOriginAndTypeAlone) {
    const StartCase& c = GetParam();
    for (const Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(FormName(form));
        const Outcome out = RunStart(Handler::kOnState23, form, c);
        EXPECT_EQ(out.ctx.r3, 1u);
        EXPECT_EQ(out.drives, (Drives{{kCar, c.players_may_pause ? 1u : 0u}}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, HeldStart,
    testing::Values(StartCase{"AnOnlineRaceOnAStageOfType1HoldsTheStart", 6, 1, true, true},
                    StartCase{"AnOnlineRaceOnAStageOfType0DoesNot", 6, 0, false, false},
                    StartCase{"AnOnlineRaceOnAStageOfType5DoesNot", 6, 5, false, false},
                    StartCase{"AnOnlineRaceOnAStageOfType2DoesNot", 6, 2, false, false},
                    StartCase{"AnOnlineRaceOnAStageOfType3DoesNot", 6, 3, false, false},
                    StartCase{"AnyOtherOriginOnAStageOfType2DoesNot", 1, 2, false, true},
                    StartCase{"AnyOtherOriginOnAStageOfType3DoesNot", 7, 3, false, true},
                    StartCase{"AnyOtherOriginOnAStageOfType0HoldsTheStart", 1, 0, true, true},
                    StartCase{"AnyOtherOriginOnAStageOfType1HoldsTheStart", 5, 1, true, true},
                    StartCase{"AnyOtherOriginWithoutAStageHoldsTheStart", 7, rd::stage::kNoStage, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace handlers_test
