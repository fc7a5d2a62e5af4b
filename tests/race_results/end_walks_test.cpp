// The offline finish walked tick by tick through the real per-tick pair the
// race states run (the results update 0x8221EF60, then the screen driver
// 0x8221F1E8) with the real page screens and steps (the menu, the page
// changes, the back step, the ending screen), compared after every tick with
// a host model of the flow: both lists' words, the page words, the result
// kind, the menu highlight's float (node (3, 0) +16 of movie 17), the
// sounds, the online messages and the driver's answer. The input is the
// menu input's read and state, scripted per tick.
#include "end_walks.h"

namespace race_results_test {
namespace end_walks {

// Moves down and up with the wrap both ways, a back (to page 3), a move on,
// then confirm on choice 1: the panel parks, page screen 1 stores kind 2 on
// every tick after and the driver answers 2 from then on (0 before).
TEST_P(EndWalk, TheOfflineFinishFollowsTheModel) {
    const std::vector<Input> script = {{},         {1},  {},  {-1}, {-1}, {},         {0, false, true}, {},
                                       {1},        {},   {1}, {},   {0, true}, {}, {}};
    Model model(Observe());
    for (size_t t = 0; t < script.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "tick " << t + 1);
        const Seen want = model.Tick(script[t]);
        EXPECT_EQ(Tick(script[t]), want);
    }
    EXPECT_EQ(Word(rr::statics::kKind), 2u);
    EXPECT_EQ(List(kFlow, fl::kListA).screen, 1u);
}

// Confirming choice 0 from the first tick ends with kind 1; choices 2 and 3
// leave the offline finish (the device check and the question) and are
// walked elsewhere.
TEST_P(EndWalk, ConfirmingTheFirstChoiceEndsWithKindOne) {
    Model model(Observe());
    for (const Input& in : {Input{0, true}, Input{}, Input{}}) {
        const Seen want = model.Tick(in);
        EXPECT_EQ(Tick(in), want);
    }
    EXPECT_EQ(Word(rr::statics::kKind), 1u);
    EXPECT_EQ(image_.Read<float>(kNode + 16), kUntouched) << "no page change";
}

TEST_P(OverwriteWalk, TheOverwriteFollowsTheModel) {
    const std::vector<Step> script = {
        {1},          {},  {1},       {},  {0, true},  // the menu to choice 2, confirmed
        {},           {0, false, 1},  {},              // the check, then answered 1; the list opens
        {1},          {},                               // a row down: slot 1, a stored record
        {0, true},    {0, false, 1}, {},               // stored over it; the answer 1
    };
    OverwriteModel model(List(kFlow, fl::kListA), kSlots);
    for (size_t t = 0; t < script.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "tick " << t + 1);
        const Walked want = model.Tick(script[t]);
        EXPECT_EQ(TickWith(script[t]), want);
    }
    EXPECT_EQ(List(kFlow, fl::kListA).screen, 2u);
    EXPECT_EQ(Word(kRecordsAt + 36 + rr::stored::kSlot), 1u) << "the prompt writes the save, not the flow";
}

INSTANTIATE_TEST_SUITE_P(BothSets, OverwriteWalk, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

INSTANTIATE_TEST_SUITE_P(BothSets, EndWalk, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace end_walks
}  // namespace race_results_test
