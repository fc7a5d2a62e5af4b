// The sound object over the silent platform, with the program's own
// functions behind the audio manager: Sounds::Init loads the menu sounds'
// bank pair into slot 0 through the archive, and since there is no cue
// engine the pair loads without a sound bank, so no menu or HUD sound of it
// can ever play. Each Sounds::PlayUi still lists a sound until the next
// update; a few hundred of them, each followed by the manager's update,
// leave no sound, no emitter and no node behind; message 5 then deletes the
// last sound and the pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "qel_pch.h"
#include "records/bank_pairs.h"
#include "records/sounds.h"
#include "sound_world.h"
#include "support/constant_set_name.h"

namespace sound_cue_plays_test {
namespace {

namespace pr = bank_pairs::pair;

class SilentPlatformTest : public SoundWorld, public testing::WithParamInterface<ConstantSet> {
protected:
    SilentPlatformTest() : SoundWorld(GetParam(), kManager, kHeapTop, Edges::kProgram) {}

    size_t LiveBlocksOf(uint32_t size) const {
        return static_cast<size_t>(
            std::count_if(blocks_.begin(), blocks_.end(), [size](const auto& block) { return block.second == size; }));
    }
};

TEST_P(SilentPlatformTest, MenuSoundsOfABankWithoutSoundBankNeverStay) {
    Run(&sub_82110258, manager_);  // Sounds::Init
    ASSERT_EQ(Word(sounds::kSoundObject), manager_);
    EXPECT_EQ(Word(manager_ + audio_manager::kEngine + audio_engine::engine::kEngine), 0u) << "no cue engine";
    const uint32_t pair = Word(kSlotStorage);
    ASSERT_NE(pair, 0u) << "slot 0 holds the menu sounds' pair";
    EXPECT_EQ(Byte(pair + pr::kWaveReady), 1u);
    EXPECT_EQ(Byte(pair + pr::kSoundReady), 1u);
    ASSERT_NE(Word(pair + pr::kSoundHolder), 0u);
    EXPECT_EQ(Word(Word(pair + pr::kSoundHolder) + audio_engine::holder::kBank), 0u) << "no sound bank";
    ASSERT_EQ(archive_->Requests().size(), 2u) << "its wave bank and its sound bank";
    const size_t nodes_before = LiveBlocksOf(sc::list::kElement + 4);

    for (uint32_t frame = 0; frame < 300; ++frame) {
        const uint32_t id = frame % 4;
        Run(&sub_821103F0, id);  // Sounds::PlayUi
        ASSERT_EQ(OneShots().size(), 1u) << "frame " << frame;
        EXPECT_EQ(IsCuePlaying(sounds::kMenuSlot, id), 1u) << "listed until the next update";
        Run(&sub_82119118, manager_);  // AudioManager::Update
        ASSERT_TRUE(OneShots().empty()) << "frame " << frame;
        EXPECT_EQ(IsCuePlaying(sounds::kMenuSlot, id), 0u) << "frame " << frame;
    }
    EXPECT_EQ(std::count(news_.begin(), news_.end(), sc::sound::kSize), 300);
    EXPECT_EQ(LiveBlocksOf(sc::sound::kSize), 0u) << "every sound freed";
    EXPECT_EQ(LiveBlocksOf(sc::emitter::kSize), 0u) << "every emitter freed";
    EXPECT_EQ(LiveBlocksOf(sc::list::kElement + 4), nodes_before) << "every node freed";
    EXPECT_EQ(Word(kSlotStorage), pair) << "the pair stays loaded in slot 0";

    // Message 5 deletes the one-shot sounds and every bank pair, the walks
    // keeping the caller's registers.
    Run(&sub_821103F0, 1);
    ASSERT_EQ(OneShots().size(), 1u);
    Run(&sub_82119188, manager_, kRegistry, Boxed(audio_manager::kMessageDeleteAll));
    EXPECT_TRUE(OneShots().empty());
    EXPECT_EQ(Word(kSlotStorage), 0u) << "slot 0 is empty";
    EXPECT_EQ(LiveBlocksOf(sc::sound::kSize), 0u);
    EXPECT_EQ(LiveBlocksOf(pr::kBytes), 0u) << "the pair is deleted";
    EXPECT_TRUE(freed_.count(pair));
}

INSTANTIATE_TEST_SUITE_P(Sets, SilentPlatformTest,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace sound_cue_plays_test
