// The minimap step's models, placement markers, statics and blink clock,
// translated, against the host model on both title-word sets.
#include <gtest/gtest.h>

#include <bit>

#include "frame_pacing/flags.h"
#include "frame_pacing/pass_facts.h"
#include "minimap_world.h"
#include "qel_pch.h"
#include "records/minimap.h"
#include "records/scenery_markers.h"
#include "support/minimap_shapes_second.h"
#include "support/scoped_switch.h"

namespace minimap_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::minimap_world;
namespace sm = ::scenery_markers;
namespace mm = ::minimap;
namespace second = ::test_support::minimap_shapes_second;

// Every expected float is looked up per set, so a test that loops over both sets fails if a result
// comes from a value fixed in the code instead of the title's word.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
// Returns the raw 32-bit word the set holds at a title address, so the comparisons built on it are
// bit for bit and need no float tolerance.
uint32_t K(uint32_t address, ConstantSet set) { return test_support::physics::TitleWordValue(address, set); }

// Indices 0, 5, 10 and 15 are the multiples of 5 below 16, the diagonal of a 4x4 matrix;
// 0x3F800000 is 1.0f as bits.
Matrix Identity() {
    Matrix m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = k % 5 == 0 ? 0x3F800000u : 0u;
    return m;
}

TEST(MinimapStep, AnEmptyListOneRecordsNothingAndLeavesTheClockAndTheStaticsStill) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        // The list's count is zero although three models are written, and placements, racers and a
        // route follow, so the count alone has to stop everything.
        w.WriteModels(0, 3);
        w.WritePlacements(2, {0, 1});
        w.WriteRacers({{0x01, 0, 0, 2, 0}});
        w.WriteRoute({{1, {{1, 2, 3, 4}}}});
        // From 4 and 5 a single tick would wrap both words to 0, so a stray tick shows in the
        // counter and in the phase.
        w.SetClock(4, 5);
        w.Put(mm::globals::kKeyList0, 0xAAAA5555u);
        w.Step();
        EXPECT_TRUE(w.draws.empty());
        EXPECT_TRUE(w.triangles.empty());
        EXPECT_TRUE(w.atexits.empty());
        EXPECT_TRUE(w.index_entries.empty());
        EXPECT_EQ(w.Counter(), 4u);
        EXPECT_EQ(w.Phase(), 5u);
        EXPECT_EQ(w.Word(mm::globals::kKeyList0), 0xAAAA5555u);
        EXPECT_EQ(w.Word(sm::statics::kColoursGuard), 0u);
    }
}

// The models of list 1 drawn: every part of each, with V the pass's +144,
// W the identity and the object colour; their texture source cleared.
TEST(MinimapStep, ListOneModelCountsFollowTheOptionFlagsInRaceModeOneAndNeverPassTheList) {
    struct Row {
        const char* name;
        bool race;
        uint32_t mode, flags, count, models, drawn;
    };
    // In mode 1 the flags are tried in turn: 0x20 asks for four, 0x04 with 0x08 for three, 0x08
    // with 0x10 for two, anything else for one. The order matters, since 0x04, 0x08 and 0x10
    // together give three. The result is then capped by the list's count, the chain's length and
    // 64.
    const Row rows[] = {
        {"mode 0 draws the list's count", true, 0, 0x20, 3, 3, 3},
        {"no race data draws the list's count", false, 1, 0x20, 2, 2, 2},
        {"0x20 gives four", true, 1, 0x20 | 0x10, 6, 6, 4},
        {"0x04 and 0x08 give three", true, 1, 0x04 | 0x08 | 0x10, 6, 6, 3},
        {"0x04 alone is not three", true, 1, 0x04, 6, 6, 1},
        {"0x08 with 0x10 gives two", true, 1, 0x08 | 0x10, 6, 6, 2},
        {"no flag gives one", true, 1, 0, 6, 6, 1},
        {"four asked of a list of two draws two", true, 1, 0x20, 2, 6, 2},
        {"a count past the chain ends at the chain", true, 0, 0, 5, 3, 3},
        {"a count past 64 ends at 64", true, 0, 0, 0xFFFF, 64, 64},
    };
    for (const ConstantSet set : kSets) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            MinimapWorld w(set);
            w.WriteModels(row.count, row.models, 2);
            w.WriteRace(row.mode, row.flags);
            // Done after WriteRace, so the row's mode and flags are in memory but the data word is
            // zero.
            if (!row.race) w.Put(sm::race::kDataWord, 0);
            w.Step();
            std::vector<ModelDraw> expected;
            const Colour colour = {K(0x82002814u, set), K(0x82006804u, set), K(0x82000A34u, set), K(0x82000A34u, set)};
            const Matrix view = host::Read(w.s.image, PassAddress() + 144);
            // Even models have two parts and odd ones three, so three drawn models expect 2 + 3 +
            // 2 = 7 draws, in model order and then part order.
            for (uint32_t m = 0; m < row.drawn; ++m)
                for (uint32_t part = 0; part < 2 + m % 2; ++part)
                    expected.push_back({mm::sites::kDrawModel, Model(m), part, view, Identity(), colour, 0});
            EXPECT_EQ(w.draws, expected);
            // Reads the first model past the drawn ones: with three drawn, Model(3) must still
            // hold 0x6D003000. When the whole chain is drawn this is the slot after its last
            // model.
            EXPECT_EQ(w.Word(Model(row.drawn) + mm::model::kTextureSource), 0x6D000000u + (row.drawn << 12))
                << "a model not drawn keeps its words";
            // The view matrix global takes the pass's block at +16, not the +144 block that the
            // draws carry.
            EXPECT_EQ(host::Read(w.s.image, mm::globals::kViewMatrix), host::Read(w.s.image, PassAddress() + 16));
        }
    }
}

TEST(MinimapStep, PlacementMarkersAtEachShownItemsGroupsBelowTheHeightLimit) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        const float limit = std::bit_cast<float>(K(sm::words::kHeightLimit, set));
        w.WritePlacements(4, {1, 3});
        // Stepping towards zero raises the value only because the limit is negative; the test
        // relies on that in both sets.
        w.SetPoint(1, 2, {5.0f, std::nextafter(limit, 0.0f), 6.0f, 1.0f});  // just above: no marker
        w.SetPoint(3, 0, {-4.0f, limit, 9.5f, 1.0f});                         // at the limit: a marker
        w.Step();
        std::vector<Triangle> expected;
        // Triangles are expected item by item, then group by group. Two items of four groups less
        // the one skipped leave 7 markers, 7 * 22 = 154 triangles.
        for (uint32_t item : {1u, 3u}) {
            for (uint32_t group = 0; group < 4; ++group) {
                if (item == 1 && group == 2) continue;
                const auto p = w.PointOf(item, group);
                const Colour colour = group == 3 ? second::kPlacementColourGroup3 : second::kPlacementColour;
                const auto shape = host::Shape(set, true, host::PlacementMarker(w.s.image, set, p), colour, PassAddress());
                expected.insert(expected.end(), shape.begin(), shape.end());
            }
        }
        // The size check reports the counts; the whole comparison below only says true or false
        // and prints no triangles.
        EXPECT_EQ(w.triangles.size(), expected.size());
        EXPECT_TRUE(w.triangles == expected);
    }
}

TEST(MinimapStep, PlacementItemCountsPastTheTwentyBlocksEndAtTwenty) {
    MinimapWorld w(ConstantSet::kScrambled);
    std::vector<uint32_t> every;
    for (uint32_t i = 0; i < 40; ++i) every.push_back(i);
    // The count is taken as signed: 0x80000000 is negative and draws nothing, while 0x7FFFFFFF and
    // 21 both stop at 20 items, 20 * 4 * 22 = 1760 triangles.
    for (const uint32_t items : {0x7FFFFFFFu, 0x80000000u, 21u}) {
        w.WritePlacements(items, every);
        // The world is reused and its records pile up across steps, so they are emptied before
        // each count.
        w.triangles.clear();
        w.Step();
        EXPECT_EQ(w.triangles.size(), (items == 0x80000000u ? 0u : 20u) * 4 * 22) << items;
    }
}

// Both shapes' triangles, as the title builds them from its floats, against
// the second transcription: the tables in the guest and the recorded batches.
TEST(MinimapStep, BothShapesMatchTheSecondTranscription) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        w.WritePlacements(1, {0});
        w.WriteRacers({{0x01, 0, 0, 3, 0}});
        w.WriteRoute({{2, {{1.5f, -2.5f, 0.25f, 0.75f}}}});
        w.Step();
        const auto table = [&](uint32_t at, const auto& shape) {
            for (uint32_t t = 0; t < shape.size(); ++t)
                for (uint32_t p = 0; p < 3; ++p) {
                    // A triangle takes 48 bytes, three points of four words: triangle 2, point 1
                    // starts at 2 * 48 + 16 = 112.
                    const uint32_t point = at + 48 * t + 16 * p;
                    // The transcription holds the addresses of title words, not coordinates, so K
                    // turns each into the set's value.
                    EXPECT_EQ(w.Word(point + 0), K(shape[t].points[p].x, set)) << t << " " << p;
                    EXPECT_EQ(w.Word(point + 4), K(second::kZ, set));
                    EXPECT_EQ(w.Word(point + 8), K(shape[t].points[p].z, set)) << t << " " << p;
                    EXPECT_EQ(w.Word(point + 12), K(second::kOne, set));
                }
        };
        table(second::kShapeATable, second::kShapeA);
        table(second::kShapeBTable, second::kShapeB);
        // One placement item gives four markers of 22 triangles and the racer one marker of 7.
        ASSERT_EQ(w.triangles.size(), 4u * 22 + 7);
        for (uint32_t i = 0; i < w.triangles.size(); ++i) {
            // The first 88 triangles are the placement markers. Triangle 70 is number 4 of marker
            // 70 / 22 = 3, which has the group 3 colour; triangle 90 is number 2 of the racer's
            // shape.
            const bool b = i < 88;
            const auto& t = w.triangles[i];
            const auto& points = b ? second::kShapeB[i % 22] : second::kShapeA[i - 88];
            const Colour colour = b ? (i / 22 == 3 ? second::kPlacementColourGroup3 : second::kPlacementColour)
                                    : host::MarkerColour(3);
            for (uint32_t p = 0; p < 3; ++p) {
                // A batch holds its three positions from word 20 and its three colours from word
                // 32, four words each, so point 2 has x at 28, z at 30 and its colour at 40 to 43.
                EXPECT_EQ(t.batch[20 + 4 * p], K(points.points[p].x, set)) << i;
                EXPECT_EQ(t.batch[22 + 4 * p], K(points.points[p].z, set)) << i;
                const Colour seen = {t.batch[32 + 4 * p], t.batch[33 + 4 * p], t.batch[34 + 4 * p], t.batch[35 + 4 * p]};
                EXPECT_EQ(seen, points.marker_colour ? colour : second::kBlack) << i;
            }
        }
    }
}

// The colour table and both shapes fill once behind their guard bits, each
// registering its clean-up; a second call keeps whatever the tables hold,
// and a reset guard fills them again.
TEST(MinimapStep, StaticsFillOnceBehindTheirGuardsAndAgainOnceTheGuardsAreReset) {
    for (const ConstantSet set : kSets) {
        MinimapWorld w(set);
        w.WritePlacements(1, {0});
        w.WriteRacers({{0x01, 0, 0, 4, 0}});
        w.WriteRoute({{2, {{1.5f, -2.5f, 0.25f, 0.75f}}}});
        w.Put(sm::statics::kColoursGuard, 0xF0F0F0F0u);  // bits other than 0 do not count
        w.Step();
        // Registration follows first use: the placement markers need shape B before the racer's
        // marker needs the colours and shape A.
        const std::vector<uint32_t> order = {sm::statics::kShapeBCleanUp, sm::statics::kColoursCleanUp,
                                             sm::statics::kShapeACleanUp};
        EXPECT_EQ(w.atexits, order);
        // The guard is set by adding bit 0 to the word, so the other bits survive.
        EXPECT_EQ(w.Word(sm::statics::kColoursGuard), 0xF0F0F0F1u);
        EXPECT_EQ(w.Word(sm::statics::kShapeAGuard), 1u);
        EXPECT_EQ(w.Word(sm::statics::kShapeBGuard), 1u);
        for (int32_t m = 0; m < 5; ++m)
            for (uint32_t c = 0; c < 4; ++c)
                EXPECT_EQ(w.Word(sm::statics::kColours + 16 * m + 4 * c), host::MarkerColour(m)[c]);
        const auto first = w.triangles;

        // Second call: no registration; tables as they are now.
        w.Put(sm::statics::kColours + 16 * 4, 0x77u);
        // This is the first x of shape A's seventh and last triangle, which the step records last,
        // hence the check on triangles.back().
        w.Put(second::kShapeATable + 48 * 6, 0x12345678u);
        w.triangles.clear();
        w.atexits.clear();
        w.Step();
        EXPECT_TRUE(w.atexits.empty());
        ASSERT_EQ(w.triangles.size(), first.size());
        EXPECT_EQ(w.triangles.back().batch[20], 0x12345678u) << "the filled table is not filled again";
        // The racer's index 4 took the colour entry the test overwrote.
        EXPECT_EQ(w.triangles[88].batch[32], 0x77u);

        // Guards reset: filled and registered again, the same triangles.
        w.ResetStatics();
        w.triangles.clear();
        w.Step();
        // The list was emptied before the second call, which added nothing, so these are the third
        // call's registrations alone.
        EXPECT_EQ(w.atexits, order);
        EXPECT_TRUE(w.triangles == first);
    }
}

// One call per tick: the counter runs 0 to 4, the phase moves on every five
// calls and comes back after thirty.
TEST(MinimapStep, TheBlinkClockCyclesOverThirtyCallsAndHandlesWordsOutsideItsRange) {
    MinimapWorld w(ConstantSet::kScrambled);
    for (uint32_t n = 0; n < 30; ++n) {
        // After 7 calls the counter is 2 and the phase 1.
        EXPECT_EQ(w.Counter(), n % 5);
        EXPECT_EQ(w.Phase(), (n / 5) % 6);
        w.Step();
    }
    EXPECT_EQ(w.Counter(), 0u);
    EXPECT_EQ(w.Phase(), 0u);
    struct Row {
        uint32_t counter, phase, next_counter, next_phase;
    };
    // The counter is raised first and wraps, so 0xFFFFFFFF becomes 0 without moving the phase.
    // Past 4 it returns to 0 and the phase moves on: 9 does this too, and 0xFFFFFFF0 then ends at
    // 0 because the phase is compared unsigned. With counter 2 the phase is not looked at, so 77
    // stays.
    for (const Row row : {Row{4, 5, 0, 0}, Row{4, 2, 0, 3}, Row{0xFFFFFFFFu, 1, 0, 1}, Row{9, 0xFFFFFFF0u, 0, 0},
                          Row{2, 77, 3, 77}}) {
        w.SetClock(row.counter, row.phase);
        w.Step();
        EXPECT_EQ(w.Counter(), row.next_counter) << row.counter << " " << row.phase;
        EXPECT_EQ(w.Phase(), row.next_phase) << row.counter << " " << row.phase;
    }
}

// Through frame pacing's override: a render-only pass with the switch on
// records what a logic pass records and leaves the clock where it was.
TEST(MinimapStep, ARenderOnlyPassRecordsEverythingAndLeavesTheClockStill) {
    for (const bool render_only : {false, true}) {
        MinimapWorld w(ConstantSet::kScrambled);
        w.WritePlacements(1, {0});
        w.WriteRacers({{0x01, 0, 0, 2, 0}});
        w.WriteRoute({{2, {{1.5f, -2.5f, 0.25f, 0.75f}}}});
        // A tick from here changes both words, to 0 and 2, so the two kinds of pass differ in
        // each.
        w.SetClock(4, 1);
        test_support::ScopedSwitch flag(FLAGS_per_tick_minimap_blink_storage_(), true);
        frame_pacing::GameMessages_SetRenderOnlyPass(render_only);
        w.Step();
        // The setting lives outside the world and would otherwise carry over into later tests.
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        EXPECT_EQ(w.triangles.size(), 4u * 22 + 7) << render_only;
        EXPECT_EQ(w.draws.size(), 1u);
        EXPECT_EQ(w.Counter(), render_only ? 4u : 0u);
        EXPECT_EQ(w.Phase(), render_only ? 1u : 2u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace minimap_test
