// Sounds::PlayByName: the name's position in the search order picks the two
// cues that slot 4 of the sound object plays.
#include <gtest/gtest.h>

#include "records/game_systems.h"
#include "systems_fixture.h"

namespace game_systems_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
namespace ns = named_sounds;
namespace svc = system_services;

// Fills the name table with distinct texts and installs a fake sound object whose play slot
// records its registers. Play makes the call and collects what reached that slot, so the tests
// only compare cues and names.
class NamedSounds : public SystemsTest {
protected:
    NamedSounds() {
        // The platform's comparison: 0 when the two strings are equal.
        Service(svc::kStringCompare, "", [](PPCContext& c, uint8_t* base) {
            uint32_t a = static_cast<uint32_t>(c.r3), b = static_cast<uint32_t>(c.r4);
            for (;; ++a, ++b) {
                const uint8_t x = guest::load_be<uint8_t>(base, a), y = guest::load_be<uint8_t>(base, b);
                // Stops at the first differing byte or at a shared terminator. For "cue_" against
                // "cue_a" the fifth bytes are 0 and 'a', so the result is not 0; equal texts reach
                // 0 together and give 0.
                if (x != y || x == 0) {
                    c.r3 = static_cast<uint32_t>(x) - y;
                    return;
                }
            }
        });
        // The texts run from "cue_a" at k = 0 to "cue_r" at k = 17. With the terminator each takes
        // 6 bytes, which fits the 12-byte stride.
        for (uint32_t k = 0; k < ns::kCount; ++k) image_.WriteText(NameAt(k), "cue_" + std::string(1, char('a' + k)));
        std::vector<uint32_t> slots(6);
        // The unusual return value lets Play check that the sound object's answer comes back to
        // the caller unchanged.
        slots[ns::kSlotPlay] = Handler("play", [](PPCContext& c, uint8_t*) { c.r3 = 0x600D; });
        sound_ = Object(slots);
        Write<uint32_t>(ns::kSoundObject, sound_);
    }
    static uint32_t NameAt(uint32_t k) { return ns::kNames + ns::kNameStride * k; }

    struct Played {
        uint32_t a, name, c, cue_a, cue_b;
    };
    // Calls sub_821063B0 once and checks that the first and third arguments arrive in r4 and r6,
    // moved up by one because r3 now holds the sound object. A second call in the same test would
    // break the count of one below.
    Played Play(uint32_t name) {
        const uint32_t a = Scratch(4), c = Scratch(4);
        const uint64_t r3 = Call(&sub_821063B0, a, name, c);
        EXPECT_EQ(r3, 0x600Du) << "the sound object's answer";
        // The handler's address is found as the called code would find it: the object's first word
        // is its table, and the slot is a 4-byte entry in it.
        const auto calls = fakes_.CallsTo(Read<uint32_t>(Read<uint32_t>(sound_) + 4 * ns::kSlotPlay));
        EXPECT_EQ(calls.size(), 1u);
        // The EXPECT above does not end the function, so this return keeps back() from being used
        // on an empty list.
        if (calls.empty()) return {};
        const PPCContext& p = calls.back().at_entry;
        EXPECT_EQ(static_cast<uint32_t>(p.r3), sound_);
        EXPECT_EQ(static_cast<uint32_t>(p.r4), a);
        EXPECT_EQ(static_cast<uint32_t>(p.r6), c);
        // The cues are passed by address in r7 and r8. They are read here after the call has
        // returned, not at the moment the slot was entered.
        return {a, static_cast<uint32_t>(p.r5), c, Read<uint32_t>(static_cast<uint32_t>(p.r7)),
                Read<uint32_t>(static_cast<uint32_t>(p.r8))};
    }
    uint32_t sound_ = 0;
};

// The name at 0x82006A18 + 12k and its position in the search order.
struct NameCase {
    uint32_t k;
    uint32_t position;
};

class EachName : public NamedSounds, public testing::WithParamInterface<NameCase> {};

TEST_P(EachName, PlaysTheCuesOfItsSearchPosition) {
    const Played played = Play(NameAt(GetParam().k));
    // Both cues grow with the position: k = 17 sits at position 9 and plays 22999 and 22981.
    EXPECT_EQ(played.cue_a, 22990u + GetParam().position);
    EXPECT_EQ(played.cue_b, 22972u + GetParam().position);
    EXPECT_EQ(played.name, NameAt(GetParam().k));
}

// The search runs from k = 16 down to 8, then takes 17, then 7 down to 0. Table order and search
// order therefore differ, and 17 is the entry out of line.
INSTANTIATE_TEST_SUITE_P(
    ByName, EachName,
    testing::Values(NameCase{16, 0}, NameCase{15, 1}, NameCase{14, 2}, NameCase{13, 3}, NameCase{12, 4},
                    NameCase{11, 5}, NameCase{10, 6}, NameCase{9, 7}, NameCase{8, 8}, NameCase{17, 9},
                    NameCase{7, 10}, NameCase{6, 11}, NameCase{5, 12}, NameCase{4, 13}, NameCase{3, 14},
                    NameCase{2, 15}, NameCase{1, 16}, NameCase{0, 17}),
    [](const testing::TestParamInfo<NameCase>& info) {
        // The name uses the decimal offset from 0x82006A00, so k = 16 gives 24 + 192 and the test
        // is called At216Position0.
        return "At" + std::to_string(0x82006A18u + 12 * info.param.k - 0x82006A00u) + "Position" +
               std::to_string(info.param.position);
    });

TEST_F(NamedSounds, AnEqualTextElsewhereMatchesLikeTheNameItself) {
    // The copy lies outside the table, so it can match only by its text and not by its address.
    const uint32_t copy = Scratch(16);
    image_.WriteText(copy, "cue_a");  // the text of k = 0, the last searched
    const Played played = Play(copy);
    EXPECT_EQ(played.cue_a, 22990u + 17);
    EXPECT_EQ(played.cue_b, 22972u + 17);
    EXPECT_EQ(played.name, copy) << "the caller's name is handed on";
}

TEST_F(NamedSounds, TheFirstMatchInSearchOrderWins) {
    image_.WriteText(NameAt(17), "twin");  // position 9
    image_.WriteText(NameAt(8), "twin");   // position 8, searched first
    const uint32_t name = Scratch(16);
    image_.WriteText(name, "twin");
    // Both entries hold "twin", so the expected cue is 22998; a match on k = 17 would give 22999.
    EXPECT_EQ(Play(name).cue_a, 22990u + 8);
}

TEST_F(NamedSounds, ANameNotInTheListPlaysTheFallBackCues) {
    const uint32_t name = Scratch(16);
    // "cue_" is the beginning of every name in the table, so a comparison that accepted prefixes
    // would find a match here and miss the fall-back.
    image_.WriteText(name, "cue_");
    const Played played = Play(name);
    EXPECT_EQ(played.cue_a, 22888u);
    EXPECT_EQ(played.cue_b, 22887u);
}

TEST_F(NamedSounds, WithoutASoundObjectNothingIsPlayed) {
    game_core_test::LogCapture capture;
    Write<uint32_t>(ns::kSoundObject, 0);
    Call(&sub_821063B0, Scratch(4), NameAt(3), Scratch(4));
    // Only the global pointer was cleared. The fake object itself is still in memory, so its play
    // handler can be looked up through sound_ to show that it was not called.
    EXPECT_TRUE(fakes_.CallsTo(Read<uint32_t>(Read<uint32_t>(sound_) + 4 * ns::kSlotPlay)).empty());
    EXPECT_NE(capture.Text().find("Sounds::PlayByName: there is no sound object"), std::string::npos);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_systems_test
