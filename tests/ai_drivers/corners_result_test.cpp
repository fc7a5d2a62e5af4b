// The r3 each translated corner function leaves where its result means
// nothing (the runners keep the caller's r3 for these): the callers'
// registers are the title's, so they are pinned here.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ai_corners_guest.h"
#include "ai_drivers/flags.h"
#include "c_runtime/flags.h"
#include "corners_fixture.h"
#include "support/scoped_switch.h"

namespace ai_drivers_corners_test {
namespace {
namespace QEL_TEST_UNIT {

using GuestCall = void (*)(PPCContext&, uint8_t*);

// The set-up changes the world and returns the registers for the call, while the expected r3 is a
// function because it can depend on guest addresses that only the world knows.
struct ResultCase {
    std::string name;
    GuestCall call;
    // Sets the world up and answers the context.
    std::function<PPCContext(const CornerWorld&)> set_up;
    // The r3 expected, from the world.
    std::function<uint64_t(const CornerWorld&)> r3;
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
class TranslatedResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(TranslatedResults, LeavesTheNotedRegister) {
    const ResultCase& c = GetParam();
    // The profiles lie on different sections, so a path holding only section 0 shares with profile
    // 0 and not with profile 1. The cases pick between them by slice: 5 refers to corner 0, 6 to
    // corner 1.
    const CornerWorld world({Profile(6, {0}, 0.5f, 1, 3, 4), Profile(6, {1}, -0.5f, 2, 3, 5)},
                            {{0, 5, 0, 1}, {0, 6, 1, 0}});
    // The set-up has to run before the image is cloned, or the call would not see the corners and
    // entries it writes.
    PPCContext ctx = c.set_up(world);
    test_support::GuestImage copy = world.image().Clone();
    // The case calls the translated function directly; the switch is turned off as well so that
    // the functions it calls in turn do not take their native form.
    test_support::ScopedSwitch form(FLAGS_native_ai_drivers_storage_(), false);
    test_support::ScopedSwitch copies(FLAGS_native_memcpy_storage_(), true);
    c.call(ctx, copy.base());
    // The call wrote only to the clone, but the guest addresses are the same in both images, so
    // the expected value can be worked out from the world.
    EXPECT_EQ(ctx.r3, c.r3(world));
}

// The garbage in the upper half shows that the caller's whole 64-bit register came through, not
// just the 32-bit address in it.
uint64_t Path(const CornerWorld& w) { return kUpperGarbage | w.path(); }

// The slice selects the reference: 0 has none, 5 names corner 0 with offset 1 and 6 names corner 1
// with offset 0. With 5 entries set, entry 5 is the one being added.
PPCContext AddAt(const CornerWorld& w, int slice, std::vector<CornerRecord> corners, std::vector<int16_t> sections) {
    w.SetCorners(corners);
    w.SetSections(sections);
    w.SetEntries(5);
    w.SetEntrySlice(5, 0, slice);
    return w.Context(w.path(), w.Entry(5));
}

// The expected values are of two kinds: a guest address with the upper garbage still in place, or
// a plain 0 or 1 with a clear upper half. A change that alters which register is left behind
// therefore shows even where the low word would agree.
INSTANTIATE_TEST_SUITE_P(
    Calls, TranslatedResults,
    ::testing::Values(
        ResultCase{"AddWithoutReferencesKeepsThePath", &ai_guest::AiPath_AddCornersAt,
                   [](const CornerWorld& w) { return AddAt(w, 0, {}, {0}); }, Path},
        ResultCase{"AddTakingCornerZeroLeavesIt", &ai_guest::AiPath_AddCornersAt,
                   [](const CornerWorld& w) { return AddAt(w, 5, {}, {0}); },
                   [](const CornerWorld& w) { return kUpperGarbage | w.Corner(0); }},
        ResultCase{"AddTakingALaterCornerLeavesThePath", &ai_guest::AiPath_AddCornersAt,
                   [](const CornerWorld& w) { return AddAt(w, 5, {{.profile = 1, .id = 1, .end = 5}}, {0}); }, Path},
        ResultCase{"AddWithSectionsNotSharedLeavesZero", &ai_guest::AiPath_AddCornersAt,
                   [](const CornerWorld& w) { return AddAt(w, 6, {}, {0}); },
                   [](const CornerWorld&) { return uint64_t{0}; }},
        ResultCase{"AddWithEightCornersLeavesOne", &ai_guest::AiPath_AddCornersAt,
                   [](const CornerWorld& w) {
                       // Id 9 matches neither reference and an end of 1 lies before entry 5, so
                       // the full list is what stops the corner from being added.
                       std::vector<CornerRecord> eight(8, CornerRecord{.profile = 1, .id = 9, .end = 1});
                       return AddAt(w, 5, eight, {0});
                   },
                   [](const CornerWorld&) { return uint64_t{1}; }},
        ResultCase{"InitKeepsTheCorner", &ai_guest::AiCorner_Init,
                   [](const CornerWorld& w) {
                       return w.Context(w.Corner(1), w.Profile(0), ai::SliceAddress(w.image(), 0, 5) + 60,
                                        w.path() + pa::kEntryCount);
                   },
                   [](const CornerWorld& w) { return kUpperGarbage | w.Corner(1); }},
        ResultCase{"DropWithoutCornersKeepsThePath", &ai_guest::AiPath_DropOffRouteCorners,
                   [](const CornerWorld& w) { return w.Context(w.path()); }, Path},
        ResultCase{"DropKeepingAllLeavesOne", &ai_guest::AiPath_DropOffRouteCorners,
                   [](const CornerWorld& w) {
                       // The section list is not set here, so the case relies on a new world's
                       // path sharing section 0 with profile 0.
                       w.SetCorners({{.profile = 0}});
                       return w.Context(w.path());
                   },
                   [](const CornerWorld&) { return uint64_t{1}; }},
        ResultCase{"DropAtACornerOffTheRouteLeavesZero", &ai_guest::AiPath_DropOffRouteCorners,
                   [](const CornerWorld& w) {
                       // The first corner is on the path's only section and stays; the second, on
                       // section 1, is where the drop starts.
                       w.SetCorners({{.profile = 0}, {.profile = 1}});
                       w.SetSections({0});
                       return w.Context(w.path());
                   },
                   [](const CornerWorld&) { return uint64_t{0}; }},
        ResultCase{"AdvanceWithoutAMoveKeepsThePath", &ai_guest::AiPath_AdvanceCorners,
                   [](const CornerWorld& w) {
                       // The corner ends at 9 and the word passed by address holds 5, so the
                       // corner has not been passed and nothing moves.
                       w.SetCorners({{.profile = 0, .end = 9}});
                       w.image().Write<int16_t>(kArgumentWord, 5);
                       return w.Context(w.path(), kArgumentWord);
                   },
                   Path},
        ResultCase{"JoinPairKeepsThePath", &ai_guest::AiPath_JoinCornerPair,
                   [](const CornerWorld& w) {
                       // The corners overlap from 4 to 6, so the pair has something to join, and
                       // r3 still has to come back as the path.
                       w.SetCorners({{.profile = 0, .start = 0, .end = 6}, {.profile = 1, .start = 4, .end = 10}});
                       return w.Context(w.path(), w.Corner(1), w.Corner(0));
                   },
                   Path},
        ResultCase{"LinesKeepThePath", &ai_guest::AiPath_ApplyCornerLines,
                   [](const CornerWorld& w) {
                       // The corner from 1 to 7 lies within the 8 entries, so there are entries
                       // for its line to apply to.
                       w.SetEntries(8);
                       w.SetCorners({{.profile = 0, .start = 1, .end = 7}});
                       return w.Context(w.path());
                   },
                   Path}),
    [](const auto& info) { return info.param.name; });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ai_drivers_corners_test
