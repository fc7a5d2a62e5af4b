// The race past its loading state (the world: race_world.h): the text
// system started and loaded as the program does it, from the files the
// world's archive answers, so the race start's loading checks all pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_world.h"
#include "records/race_tasks.h"
#include "records/strings_font.h"
#include "support/text_units.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace whole_race_test;
namespace rt = race_tasks;
namespace sf = strings_font;
namespace tw = test_support::physics::string_table_words;
namespace ff = test_support::physics::font_face_words;

// Text::Load asks for the font's four faces and then for the banks 0 and 15,
// each by its id in the title's tables; every face is filled from its file
// (its glyph table inside the buffer the file landed in, its texture's size)
// and the banks' texts are found by their ids, so Text::IsLoaded answers 1,
// which it did not before the load. The scrambled set's font constructor
// finds its device objects at the top of the window.
TEST(RacePastLoading, TheTextLoadAsksForTheFacesAndTheBanksAndTheTextIsLoaded) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        RaceStartWorld race(set, 0, set == ConstantSet::kScrambled ? kTopDeviceObjects : kDeviceObjects);
        const bool scrambled = race.Scrambled();
        const uint32_t font = race.W(sf::kFontWord), strings = race.W(sf::kStringsWord);
        ASSERT_NE(font, 0u);
        ASSERT_NE(strings, 0u);
        // The constructor kept what the device objects' slots answered.
        EXPECT_EQ(race.W(font + sf::font::kVideoOutput), kVideoOutput);
        EXPECT_EQ(race.W(font + sf::font::kCommandList), kCommandList);
        EXPECT_EQ(race.W(font + sf::font::kRenderer), kRenderer);
        EXPECT_EQ(race.TextIsLoaded(), 0u);
        race.LoadText();
        const auto requests = race.archive_.Requests();
        ASSERT_EQ(requests.size(), ff::kFaces + 2);
        for (uint32_t face = 0; face < ff::kFaces; ++face) {
            SCOPED_TRACE(face);
            EXPECT_EQ(requests[face].id, ff::Resource(face, scrambled));
            const uint32_t part = race.W(font + sf::font::kParts + 4 * face);
            ASSERT_NE(part, 0u);
            EXPECT_EQ(race.W(part + sf::part::kLoaded), 1u);
            const uint32_t glyphs = race.W(part + sf::part::kHeader);
            EXPECT_GT(glyphs, race.W(font + sf::font::kBuffers + 4 * face));
            const FaceShape shape = FaceShapeOf(face);
            EXPECT_EQ(race.world_.Read<uint16_t>(glyphs), shape.cell_width);
            EXPECT_EQ(race.W(part + sf::part::kWidth), shape.texture_width);
            EXPECT_EQ(race.W(part + sf::part::kHeight), shape.texture_height);
        }
        EXPECT_EQ(requests[4].id, tw::Resource(0, scrambled));
        EXPECT_EQ(requests[5].id, tw::Resource(15, scrambled));
        EXPECT_EQ(race.W(strings + sf::strings::kHeldMask), 0x8001u);
        for (const uint32_t bank : {0u, 15u}) {
            for (const uint32_t k : {0u, tw::Bound(bank + 1, scrambled) - tw::Bound(bank, scrambled) - 1}) {
                const uint32_t text = static_cast<uint32_t>(race.world_.Call(&sub_8210A800, {strings, tw::Bound(bank, scrambled) + k}).r3);
                EXPECT_EQ(test_support::ReadUnits(race.world_.image_, text, 64), BankString(bank, k)) << bank << " " << k;
            }
        }
        EXPECT_EQ(race.TextIsLoaded(), 1u);
    }
}

// With the text loaded the race starts for real: the race start's loading
// update posts message 3 and moves to state 4, the racers' driving module
// runs its set-up (seven vehicle records built, each car's wheels bound to
// their contact records and handed to the car's box through the box's slot
// 20, then their collision objects taken out again), and the race scene's
// loaded handler comes next, where this test stops (it answers that
// handler; race_frame_test.cpp runs the scene's build). Nothing is written to
// guest page 0.
TEST(RacePastLoading, TheRacersAreBuiltAndTheSceneIsBuiltNext) {
    constexpr uint32_t kSceneLoaded = 0x8215D528u;  // RaceScene::OnLoaded
    constexpr uint32_t kUpdateLoading = 0x821514A0u, kRaceStartLoaded = 0x82150DD0u, kRacersSetUp = 0x82173A90u;
    constexpr uint32_t kVehicleCount = 7;
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        RaceStartWorld race(set, 1);
        race.LoadText();
        std::vector<uint8_t> page0(4096);
        for (uint32_t k = 0; k < page0.size(); ++k) page0[k] = race.world_.Read<uint8_t>(k);
        std::vector<uint32_t> handlers;
        bool scene = false;
        race.world_.OnDelegate([&](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
            if (handler != 0) handlers.push_back(handler);
            scene = scene || handler == kSceneLoaded;
            return handler == kSceneLoaded;
        });
        race.world_.SetSetupOrigin(1);
        race.world_.Call(&sub_82151D20, {race.world_.mode()});
        race.world_.Deliver(4);
        for (int t = 0; t < 60 && !scene; ++t) {
            race.world_.Tick();
            race.world_.NoteStates();
        }
        ASSERT_TRUE(scene);
        EXPECT_EQ(race.StatesOf("race start"), (std::vector<uint32_t>{0, 1, kLoadingState, 4}));
        // The loading update, then the race start's loaded handler, then the
        // racers' set-up, then the scene's loaded handler.
        const auto at = [&handlers](uint32_t h) {
            return std::find(handlers.begin(), handlers.end(), h) - handlers.begin();
        };
        EXPECT_LT(at(kUpdateLoading), at(kRaceStartLoaded));
        EXPECT_LT(at(kRaceStartLoaded), at(kRacersSetUp));
        EXPECT_LT(at(kRacersSetUp), at(kSceneLoaded));
        EXPECT_EQ(std::count(handlers.begin(), handlers.end(), kRacersSetUp), 1);
        // Each vehicle's wheels point at its contact records, and its box
        // keeps them in its four cache words.
        for (uint32_t v = 0; v < kVehicleCount; ++v) {
            SCOPED_TRACE(v);
            const uint32_t vehicle = static_cast<uint32_t>(race.world_.Call(&sub_820C0468, {v}).r3);
            ASSERT_NE(vehicle, 0u);
            EXPECT_EQ(race.W(vehicle + 2984), vehicle + 5232);
            for (uint32_t w = 0; w < 4; ++w) EXPECT_EQ(race.W(vehicle + 436 + 368 * w), vehicle + 5328 + 96 * w) << w;
            // No car entry races here, so every vehicle's collision object
            // (and its box) was taken out of the world again after the build.
            EXPECT_EQ(race.W(vehicle + 340), 0u);
        }
        for (uint32_t k = 0; k < page0.size(); ++k) ASSERT_EQ(race.world_.Read<uint8_t>(k), page0[k]) << k;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
