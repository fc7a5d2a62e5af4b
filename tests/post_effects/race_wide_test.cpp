// The operations the race calls on every effect at once, as one table of
// cases run through the translations and checked against a host model of the
// table's rules: every word a run changes, and no other, outside the stack.
// Word 15 (the shared declaration) points at a record of the test's class so
// that a loop visiting 16 words shows.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "qel_pch.h"
#include "support/arena_allocators.h"
#include "support/camera_image.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;

// Each value picks a guest function to run. The two toggles run twice, so the state is seen once
// flipped and once flipped back, and kCreateIntoFilledSlot has its own checks and skips the model.
enum class Op { kMarkUpdated, kToggleNoHistoryTwice, kToggleEffectsTwice, kDestroyRace, kCreateIntoFilledSlot };

// Race::ToggleEffects' race record: screen objects at +31152 (hidden 0) and
// +31160 (hidden 1), none at +31156.
constexpr uint32_t kRace = 0x45400000u;
// The null sits between two objects, so a toggle that stops at an empty entry, rather than passing
// over it, leaves the third object unflipped.
constexpr uint32_t kScreenObjects[3] = {0x45410000u, 0u, 0x45410100u};
constexpr uint32_t kScreenSlots[3] = {31152, 31156, 31160};
constexpr uint8_t kHidden[3] = {0, 0, 1};
constexpr uint32_t kSceneryFlags = 196, kSceneryBit = 0x4000u, kSceneWord = 5048;
constexpr uint32_t kSceneryPattern = 0x12349678u;
// The bit must start clear: the check after one toggle expects the pattern with this bit added,
// which would prove nothing if it were already set. The pattern's other bits show that the rest of
// the word survives.
static_assert((kSceneryPattern & kSceneryBit) == 0);

// One filled slot. `no_history` may be any word, not just 0 or 1; 7 shows how a toggle treats
// other nonzero values.
struct Live {
    uint32_t slot, flags, no_history;
};

// List `live` by ascending slot: the model queues destructor calls in list order, and the test
// compares them with the order in which the guest made them.
struct EdgeCase {
    const char* name;
    Op op;
    std::vector<Live> live;
};

class RaceWide : public EffectsTest {};

// The words a host model of each operation expects changed, given the live
// effects (address -> value); DestroyRace also gives the destructor calls.
struct Expected {
    WordChanges words;
    std::vector<uint32_t> destroyed;  // in slot order
};

// `effects` runs parallel to `c.live`: entry i is the address of the record placed for live entry
// i.
Expected Model(const EdgeCase& c, const std::vector<uint32_t>& effects) {
    Expected e;
    for (size_t i = 0; i < c.live.size(); ++i) {
        const Live& l = c.live[i];
        const uint32_t effect = effects[i];
        switch (c.op) {
            case Op::kMarkUpdated: e.words[effect + fx::kUpdated] = 1; break;
            case Op::kToggleNoHistoryTwice:
            case Op::kToggleEffectsTwice: {
                const uint32_t once = l.no_history == 0 ? 1 : 0;
                const uint32_t twice = once == 0 ? 1 : 0;
                // Only words that end up different belong in the map. 0 goes to 1 and back to 0,
                // and 1 returns to 1, so neither is entered; 7 goes to 0 and then 1, so 1 is
                // expected.
                if (twice != l.no_history) e.words[effect + fx::kNoHistory] = twice;
                break;
            }
            case Op::kDestroyRace:
                // With the keep flag at 4, as the case name has it, 0x05 holds its slot, while
                // 0x04000000 and 0xFFFFFFFB lack the bit and are destroyed.
                if ((l.flags & pe::descriptor::kKeepFlag) == 0) {
                    e.words[pe::table::Slot(l.slot)] = 0;
                    e.destroyed.push_back(effect);
                }
                break;
            case Op::kCreateIntoFilledSlot: break;
        }
    }
    return e;
}

TEST_P(RaceWide, EdgeCases) {
    for (const EdgeCase& c : std::vector<EdgeCase>{
             {"DestroyRaceOverEmptySlots", Op::kDestroyRace, {}},
             {"DestroyRaceKeepsFlagFour", Op::kDestroyRace, {{0, 0, 0}, {4, 4, 0}, {9, 0x05u, 0}, {14, 0, 0}}},
             {"DestroyRaceBigEndianBitNotHighByte", Op::kDestroyRace, {{2, 0x04000000u, 0}, {3, 0xFFFFFFFBu, 0}}},
             {"MarkUpdatedEveryLiveSlot", Op::kMarkUpdated, {{0, 0, 0}, {7, 4, 1}, {14, 0, 7}}},
             {"ToggleNoHistoryTwice", Op::kToggleNoHistoryTwice, {{1, 0, 0}, {5, 0, 1}, {9, 0, 7}, {14, 4, 0}}},
             {"CreateIntoFilledSlot", Op::kCreateIntoFilledSlot, {{4, 0, 0}}},
             {"RaceToggleEffectsTwice", Op::kToggleEffectsTwice, {{3, 0, 0}, {7, 0, 1}, {11, 0, 7}}},
         }) {
        SCOPED_TRACE(c.name);
        // The image is shared by all cases, so slots filled by the previous one are emptied before
        // this case places its own.
        for (uint32_t w = 0; w < pe::table::kWords; ++w) image_.Write<uint32_t>(pe::table::Slot(w), 0);
        std::vector<uint32_t> effects;
        for (const Live& l : c.live) effects.push_back(PlaceEffect(l.slot, l.flags, l.no_history));
        // Word 15: a record of the test's class that no operation may visit.
        const uint32_t declaration = kEffects + 0x4000u * pe::table::kDeclarationWord;
        // With flags 0 nothing exempts this record from destruction, so a loop running one word
        // too far would delete it and show up.
        PlaceEffect(pe::table::kDeclarationWord, 0, 0);
        namespace pi = test_support::post_effects_image;
        for (uint32_t i = 0; i < 3; ++i) {
            image_.Write<uint32_t>(kRace + kScreenSlots[i], kScreenObjects[i]);
            if (kScreenObjects[i] != 0) image_.Write<uint8_t>(kScreenObjects[i] + pe::screen_object::kHidden, kHidden[i]);
        }
        image_.Write<uint32_t>(pi::kScenery + kSceneryFlags, kSceneryPattern);
        image_.Write<uint32_t>(pi::kScene + kSceneWord, 0);
        // Taken after all the set-up, so that the comparison sees only what the guest function
        // wrote.
        const test_support::GuestImage before = image_.Clone();
        // The fakes keep their log across cases; this count marks where the current case's calls
        // begin.
        const size_t calls_before = fakes_.CallsTo(kDeleteFake).size();

        PPCContext entry = test_support::MakeContext();
        switch (c.op) {
            case Op::kMarkUpdated: Run(&__imp__sub_82133A08); break;
            case Op::kToggleNoHistoryTwice: {
                Run(&__imp__sub_82133A38);
                // Checked between the runs because a function that did nothing would also leave 0
                // and 1 as they began.
                for (size_t i = 0; i < c.live.size(); ++i)
                    EXPECT_EQ(image_.Read<uint32_t>(effects[i] + fx::kNoHistory), c.live[i].no_history == 0 ? 1u : 0u)
                        << "after one toggle, slot " << c.live[i].slot;
                Run(&__imp__sub_82133A38);
                break;
            }
            case Op::kToggleEffectsTwice: {
                Run(&__imp__sub_8215B690, kRace);
                for (uint32_t i = 0; i < 3; ++i) {
                    if (kScreenObjects[i] == 0) continue;
                    EXPECT_EQ(image_.Read<uint8_t>(kScreenObjects[i] + pe::screen_object::kHidden), kHidden[i] ^ 1)
                        << "after one toggle, screen object " << i;
                }
                EXPECT_EQ(image_.Read<uint32_t>(pi::kScenery + kSceneryFlags), kSceneryPattern | kSceneryBit);
                EXPECT_EQ(image_.Read<uint32_t>(pi::kScene + kSceneWord), 1u);
                for (size_t i = 0; i < c.live.size(); ++i)
                    EXPECT_EQ(image_.Read<uint32_t>(effects[i] + fx::kNoHistory), c.live[i].no_history == 0 ? 1u : 0u)
                        << "after one toggle, slot " << c.live[i].slot;
                // The model lists no screen object, scenery or scene word, so this second run must
                // put all of them back for the final comparison to hold.
                Run(&__imp__sub_8215B690, kRace);
                break;
            }
            case Op::kDestroyRace: Run(&__imp__sub_82133A70); break;
            case Op::kCreateIntoFilledSlot: {
                test_support::ArenaAllocators arena(image_, fakes_, {0x46000000u, 0x10000u, 0xA5A5A5A5u},
                                                    {pe::fn::kOperatorNew}, {pe::fn::kFree});
                // A second snapshot, taken once the arena exists, keeps any writes from its set-up
                // out of the comparison.
                const test_support::GuestImage filled = image_.Clone();
                Run(&__imp__sub_82138A18, 0x40A02000u, c.live[0].slot);
                EXPECT_TRUE(arena.calls.empty()) << "the filled slot allocates nothing";
                EXPECT_TRUE(ChangedWords(filled, image_).empty());
                // This continues the case loop, not the switch, so the model and destructor checks
                // below are skipped.
                continue;
            }
        }
        const Expected e = Model(c, effects);
        // Equality works both ways: a missing change fails, and so does an extra one.
        EXPECT_EQ(ChangedWords(before, image_), e.words);
        EXPECT_EQ(image_.Read<uint32_t>(pe::table::kDeclaration), declaration);
        const auto calls = fakes_.CallsTo(kDeleteFake);
        // A fatal check, since the loop below indexes `calls` by the expected count.
        ASSERT_EQ(calls.size() - calls_before, e.destroyed.size());
        for (size_t i = 0; i < e.destroyed.size(); ++i) {
            const PPCContext& at = calls[calls_before + i].at_entry;
            EXPECT_EQ(static_cast<uint32_t>(at.r3), e.destroyed[i]) << "destructor " << i << " in slot order";
            EXPECT_EQ(static_cast<uint32_t>(at.r4), fx::kDeleteFree);
            EXPECT_EQ(static_cast<uint32_t>(at.lr), pe::frames::kDestroyReturn);
            // The destructor is entered with r1 lowered by the caller's frame, so this pins the
            // frame size as well as the call.
            EXPECT_EQ(static_cast<uint32_t>(at.r1), static_cast<uint32_t>(entry.r1) - pe::frames::kDestroyRace);
        }
    }
}

// The whole case table runs once under each constant set.
INSTANTIATE_TEST_SUITE_P(Sets, RaceWide, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test
