// Tracked sounds: their ids, deferred starts, stops, positions, 3D flags,
// releases and the deletion of them all; an id no sound carries changes
// nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qel_pch.h"
#include "sound_world.h"

namespace sound_cue_plays_test {
namespace {

// Each test runs once per constant set, over bank slots 0 and 2 loaded and slot 1 left without a
// pair. Ids and cues go to the guest functions as addresses of boxed words, and creation hands out
// ids from 1, so the tests can name a sound by its creation order.
class TrackedTest : public SoundWorld, public testing::WithParamInterface<ConstantSet> {
protected:
    TrackedTest() : SoundWorld(GetParam()) {
        SetSlot(0, Loaded());
        SetSlot(2, Loaded());
    }
    // Answers the address of the sound record, or 0 when no tracked sound carries the id.
    uint32_t Find(uint32_t id) { return Run(&sub_82118CF0, manager_, Boxed(id)); }
    void UpdateTracked() { Run(&sub_821190B0, manager_); }
    // The bytes come raw, in guest order, so they serve for comparing two snapshots and not for
    // reading values.
    std::vector<uint8_t> Bytes(uint32_t address, uint32_t count) const {
        std::vector<uint8_t> bytes(count);
        std::memcpy(bytes.data(), image_.base() + address, count);
        return bytes;
    }
    // Every byte of the heap's blocks, with their addresses.
    std::vector<uint8_t> HeapBytes() const {
        // The map is ordered by address, so two snapshots line up as long as the same blocks are
        // live; a block taken or freed in between shows as a difference too. The manager's own
        // record is not among these blocks.
        std::vector<uint8_t> all;
        for (const auto& [block, size] : blocks_) {
            const std::vector<uint8_t> bytes = Bytes(block, size);
            all.insert(all.end(), bytes.begin(), bytes.end());
        }
        return all;
    }
};

TEST_P(TrackedTest, IdsCountFromOneAndASoundIsNotStarted) {
    EXPECT_EQ(CreateTracked(0, 3), 1);
    EXPECT_EQ(CreateTracked(2, 3), 2);
    EXPECT_EQ(Word(manager_ + sc::manager::kNextId), 3u);

    const std::vector<uint32_t> tracked = Tracked();
    ASSERT_EQ(tracked.size(), 2u);
    EXPECT_TRUE(OneShots().empty());
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t sound = tracked[k];
        EXPECT_EQ(Word(sound + sc::sound::kId), k + 1);
        EXPECT_EQ(Find(k + 1), sound);
        EXPECT_EQ(Byte(sound + sc::sound::k3D), 0u);
        EXPECT_EQ(Byte(sound + sc::sound::kStartRequested), 0u);
        // The position starts as the title's own zero constant, read back from the image because
        // the constant set decides what the title's words hold.
        for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(Word(EmitterOf(sound) + 36 + 4 * w), Word(sc::data::kZero));
    }
    EXPECT_EQ(Find(3), 0u);
    EXPECT_EQ(Find(0), 0u) << "a one-shot sound's id is not a tracked id";

    // Even with its cue prepared, a sound whose start-requested byte is 0 must not reach
    // Emitter::Play.
    MoveCues(Cue::kPreparing, Cue::kPrepared);
    UpdateTracked();
    EXPECT_TRUE(played_.empty()) << "not started";
}

TEST_P(TrackedTest, AStartPlaysAtTheFirstTrackedUpdateWithTheCuePrepared) {
    const int32_t id = CreateTracked(0, 3);
    const uint32_t sound = Find(id);
    // The start only sets the request byte. The play itself waits for an update that finds the cue
    // prepared, hence one update before the move and one after it.
    Run(&sub_82118EA0, manager_, Boxed(id));
    EXPECT_EQ(Byte(sound + sc::sound::kStartRequested), 1u);
    UpdateTracked();
    EXPECT_TRUE(played_.empty()) << "still preparing";
    MoveCues(Cue::kPreparing, Cue::kPrepared);
    UpdateTracked();
    EXPECT_EQ(played_, std::vector<uint32_t>{EmitterOf(sound)});

    Run(&sub_82118ED0, manager_, Boxed(id));
    EXPECT_EQ(stopped_, std::vector<uint32_t>{EmitterOf(sound)});
    // A one-shot sound would be deleted by its update at this point; a tracked one keeps its node
    // until it is released or all are deleted, so its id stays valid.
    UpdateTracked();
    EXPECT_EQ(Tracked(), std::vector<uint32_t>{sound}) << "a stopped tracked sound stays";
    EXPECT_EQ(Byte(sound + sc::sound::kPlaying), 0u);
}

TEST_P(TrackedTest, SettersReachOnlyTheirSound) {
    CreateTracked(0, 1);
    const int32_t id = CreateTracked(2, 1);
    const uint32_t first = Find(1);
    const uint32_t sound = Find(id);
    const std::vector<uint8_t> first_before = Bytes(first, sc::sound::kSize);

    // The position lands in the emitter, in the three words from +36, while the 3D flag is a byte
    // of the sound's own record.
    Run(&sub_82118D90, manager_, Boxed(id), Vector(0x11111111u, 0x22222222u, 0x33333333u));
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Word(EmitterOf(sound) + 36 + 4 * k), 0x11111111u * (k + 1));
    SetByte(test_support::kScratch + 0x17000, 1);
    Run(&sub_82118E10, manager_, Boxed(id), test_support::kScratch + 0x17000);
    EXPECT_EQ(Byte(sound + sc::sound::k3D), 1u);

    // The state setter: position and 3D flag (the volume has no effect).
    SetByte(test_support::kScratch + 0x17001, 0);
    // The arguments are the id, the position, the volume (1.0 as a single) and the flag's address.
    // The position words 4, 5 and 6 are plain bit patterns, which must arrive unchanged.
    Run(&sub_82118E50, manager_, Boxed(id), Vector(4, 5, 6), Boxed(0x3F800000u), test_support::kScratch + 0x17001);
    EXPECT_EQ(Byte(sound + sc::sound::k3D), 0u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Word(EmitterOf(sound) + 36 + 4 * k), 4 + k);
    EXPECT_EQ(Bytes(first, sc::sound::kSize), first_before);
}

TEST_P(TrackedTest, TheVolumeSetterChangesNoWord) {
    const int32_t id = CreateTracked(0, 1);
    // The snapshot takes in the sound, its emitter, its node and the list heads, so a volume
    // stored in any of them would show.
    const std::vector<uint8_t> before = HeapBytes();
    Run(&sub_82118DD0, manager_, Boxed(id), Boxed(0x3F000000u));
    EXPECT_EQ(HeapBytes(), before);
}

TEST_P(TrackedTest, AnUnknownIdChangesNothing) {
    CreateTracked(0, 1);
    CreateTracked(2, 1);
    const std::vector<uint8_t> before = HeapBytes();
    const uint32_t unknown = Boxed(7);
    const uint32_t position = Vector(1, 2, 3);
    // The flag is read as one byte at the box's address. The guest is big-endian, so 0x01000000
    // puts the 1 in that first byte.
    const uint32_t flag = Boxed(0x01000000u);
    Run(&sub_82118D90, manager_, unknown, position);
    Run(&sub_82118E10, manager_, unknown, flag);
    Run(&sub_82118DD0, manager_, unknown, Boxed(0));
    Run(&sub_82118E50, manager_, unknown, position, Boxed(0), flag);
    Run(&sub_82118EA0, manager_, unknown);
    Run(&sub_82118ED0, manager_, unknown);
    Run(&sub_82118F00, manager_, unknown);
    // Only ids 1 and 2 exist, so each call with 7 must leave flags, positions and list links as
    // they were, and the release must free no block.
    EXPECT_EQ(HeapBytes(), before);
    EXPECT_TRUE(stopped_.empty());
    EXPECT_TRUE(deleted_.empty());
    EXPECT_EQ(Tracked().size(), 2u);
}

TEST_P(TrackedTest, AReleaseRemovesItsNodesAndDeletesTheSound) {
    CreateTracked(0, 1);
    const int32_t id = CreateTracked(2, 1);
    CreateTracked(0, 2);
    const uint32_t sound = Find(id);
    const std::vector<uint32_t> before = Tracked();

    Run(&sub_82118F00, manager_, Boxed(id));
    EXPECT_EQ(Tracked(), (std::vector<uint32_t>{before[0], before[2]}));
    EXPECT_EQ(deleted_, std::vector<uint32_t>{sound});
    EXPECT_EQ(freed_.count(sound), 1u);
    EXPECT_EQ(Find(id), 0u);

    // A start of the released id does nothing; ids are not reused.
    Run(&sub_82118EA0, manager_, Boxed(id));
    // Ids 1 to 3 were given out above, so the counter stands at 4 although 2 has been released.
    EXPECT_EQ(CreateTracked(0, 1), 4);
}

TEST_P(TrackedTest, RemoveTrackedErasesEveryNodeHoldingTheElement) {
    CreateTracked(0, 1);
    CreateTracked(2, 1);
    const std::vector<uint32_t> two = Tracked();
    // A second node of the first sound, between the others and last.
    for (uint32_t k = 0; k < 2; ++k) {
        PPCContext ctx = test_support::MakeContext();
        const uint32_t list = manager_ + sc::manager::kTracked;
        ctx.r3 = list;
        // The list is circular, so inserting before the head node appends. Two rounds turn {s0,
        // s1} into {s0, s1, s0, s0}.
        ctx.r4 = Word(list + sc::list::kHead);
        ctx.r5 = Boxed(two[0]);
        sub_82095958(ctx, image_.base());
    }
    ASSERT_EQ(Tracked(), (std::vector<uint32_t>{two[0], two[1], two[0], two[0]}));
    // The matches are the first node and the last two, which are neighbours, so the walk must
    // carry on correctly after erasing a node.
    Run(&sub_82118790, manager_ + sc::manager::kTracked, Boxed(two[0]));
    EXPECT_EQ(Tracked(), std::vector<uint32_t>{two[1]});
    EXPECT_TRUE(deleted_.empty()) << "only the nodes go";
    Run(&sub_82118790, manager_ + sc::manager::kTracked, Boxed(0x12345678u));
    EXPECT_EQ(Tracked(), std::vector<uint32_t>{two[1]});
}

TEST_P(TrackedTest, DeleteAllTrackedDeletesEverySoundAndLeavesTheOneShots) {
    CreateTracked(0, 1);
    CreateTracked(2, 1);
    PlaySound(0, 5);
    const std::vector<uint32_t> tracked = Tracked();
    const std::vector<uint32_t> one_shots = OneShots();
    // The order matters too: the sounds are deleted in list order, as the comparison with the
    // earlier walk shows.
    Run(&sub_82118C70, manager_);
    EXPECT_EQ(deleted_, tracked);
    EXPECT_TRUE(Tracked().empty());
    EXPECT_EQ(OneShots(), one_shots);
    Run(&sub_82118C70, manager_);
    EXPECT_EQ(deleted_, tracked) << "an empty list deletes nothing";
}

TEST_P(TrackedTest, ALoopingSoundIsPreparedAndPlayedAgainWhenItsCueStops) {
    // Only the low 16 bits of the cue reach Emitter::Prepare: 0x00010004 is prepared as index 4,
    // once at creation and once at the restart.
    const int32_t id = CreateTracked(2, 0x00010004u);
    const uint32_t sound = Find(id);
    SetByte(sound + sc::sound::kLoop, 1);
    Run(&sub_82118EA0, manager_, Boxed(id));
    MoveCues(Cue::kPreparing, Cue::kPrepared);
    UpdateTracked();
    const uint32_t first_cue = CueOf(sound);
    ASSERT_EQ(played_.size(), 1u);
    EXPECT_EQ(Byte(sound + sc::sound::kPlaying), 1u);

    MoveCues(Cue::kPlaying, Cue::kStopped);
    UpdateTracked();
    EXPECT_EQ(destroyed_, std::vector<uint32_t>{first_cue});
    EXPECT_EQ(prepared_indexes_, (std::vector<uint16_t>{4, 4}));
    // The fresh cue is still preparing, since nothing has moved it on, so the restart calls Play
    // at once and does not wait as the first start does.
    EXPECT_EQ(played_.size(), 2u) << "played again";
    EXPECT_NE(CueOf(sound), 0u);
    EXPECT_EQ(Byte(sound + sc::sound::kPlaying), 0u) << "cleared in the update that restarted it";
    UpdateTracked();
    EXPECT_EQ(Byte(sound + sc::sound::kPlaying), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sets, TrackedTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const testing::TestParamInfo<ConstantSet>& info) {
                             // The names become part of the test names, where gtest accepts only
                             // letters, digits and underscores.
                             return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
                         });

}  // namespace
}  // namespace sound_cue_plays_test
