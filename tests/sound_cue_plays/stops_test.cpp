// Stops and tests over one-shot lists with several sounds of one cue and
// bank; the sounds that cannot play (a bank without its sound bank, a cue
// it lacks, an emitter that could not be allocated); a manager and its list
// nodes at the top of the guest window.
#include <gtest/gtest.h>

#include <vector>

#include "qel_pch.h"
#include "sound_world.h"

namespace sound_cue_plays_test {
namespace {

struct Played {
    uint32_t bank, cue;
};

// bank 0: cues 1, 1, 2; bank 1: cues 1, 2; bank 2: cue 1.
const Played kMix[] = {{0, 1}, {1, 1}, {0, 1}, {2, 1}, {0, 2}, {1, 2}};

class StopsTest : public SoundWorld {
protected:
    StopsTest() {
        for (uint32_t s = 0; s < kSlotCount; ++s) SetSlot(s, Loaded());
        for (const Played& p : kMix) PlaySound(p.bank, p.cue);
        sounds_ = OneShots();
        MoveCues(Cue::kPreparing, Cue::kPrepared);
        Update();  // every cue plays
    }
    // The emitters of the mix's sounds whose entry passes the test, in list order.
    template <typename Pred>
    std::vector<uint32_t> EmittersWhere(Pred pred) const {
        std::vector<uint32_t> out;
        for (size_t k = 0; k < sounds_.size(); ++k) {
            if (pred(kMix[k])) out.push_back(EmitterOf(sounds_[k]));
        }
        return out;
    }
    std::vector<uint32_t> sounds_;
};

struct StopCase {
    const char* name;
    bool by_bank;
    uint32_t bank, cue;
};

class StopCaseTest : public StopsTest, public testing::WithParamInterface<StopCase> {};

TEST_P(StopCaseTest, StopsExactlyTheMatchingSoundsInListOrderAndKeepsThemListed) {
    const StopCase& c = GetParam();
    if (c.by_bank) {
        StopBank(c.bank);
    } else {
        StopCue(c.bank, c.cue);
    }
    const std::vector<uint32_t> expected =
        EmittersWhere([&](const Played& p) { return p.bank == c.bank && (c.by_bank || p.cue == c.cue); });
    EXPECT_EQ(stopped_, expected);
    EXPECT_EQ(OneShots(), sounds_) << "a stop leaves the sounds listed";
    if (!expected.empty()) {
        EXPECT_EQ(IsCuePlaying(c.bank, c.by_bank ? 1 : c.cue), c.by_bank ? 1u : 1u);
    }

    // The next update deletes the stopped ones; the others stay, in order.
    Update();
    std::vector<uint32_t> left;
    for (size_t k = 0; k < sounds_.size(); ++k) {
        const Played& p = kMix[k];
        if (!(p.bank == c.bank && (c.by_bank || p.cue == c.cue))) left.push_back(sounds_[k]);
    }
    EXPECT_EQ(OneShots(), left);
    EXPECT_EQ(deleted_.size(), sounds_.size() - left.size());
}

const StopCase kStops[] = {
    {"CueOfBankZeroTwice", false, 0, 1}, {"CueOfBankOne", false, 1, 2}, {"NoSuchCue", false, 0, 7},
    {"NoSuchBank", false, 5, 1},         {"BankZero", true, 0, 0},     {"BankTwo", true, 2, 0},
    {"EmptyBank", true, 4, 0},
};

INSTANTIATE_TEST_SUITE_P(Stops, StopCaseTest, testing::ValuesIn(kStops),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST_F(StopsTest, IsCuePlayingAnswersForEveryListedBankAndCue) {
    struct Q {
        uint32_t bank, cue, answer;
    };
    for (const Q& q : {Q{0, 1, 1}, Q{0, 2, 1}, Q{1, 1, 1}, Q{1, 2, 1}, Q{2, 1, 1}, Q{2, 2, 0}, Q{0, 3, 0},
                       Q{3, 1, 0}, Q{0xFFFFFFFFu, 1, 0}, Q{1, 0x00010001u, 0}}) {
        EXPECT_EQ(IsCuePlaying(q.bank, q.cue), q.answer) << "bank " << q.bank << " cue " << q.cue;
    }
}

TEST_F(StopsTest, AStoppedCueStillAnswersPlayingUntilTheRemoval) {
    MoveCues(Cue::kPlaying, Cue::kStopped);
    EXPECT_EQ(IsCuePlaying(2, 1), 1u);
    for (uint32_t sound : OneShots()) Run(&sub_82117438, sound);
    EXPECT_EQ(IsCuePlaying(2, 1), 1u) << "the sound's update does not remove it";
    Run(&sub_82118C18, manager_);
    EXPECT_EQ(IsCuePlaying(2, 1), 0u);
    EXPECT_TRUE(OneShots().empty()) << "the walk goes on after each erased node";
    EXPECT_EQ(deleted_, sounds_);
}

TEST_F(StopsTest, AnEmptyListAnswersNotPlaying) {
    MoveCues(Cue::kPlaying, Cue::kStopped);
    Update();
    ASSERT_TRUE(OneShots().empty());
    EXPECT_EQ(IsCuePlaying(0, 1), 0u);
    StopCue(0, 1);
    StopBank(0);
    EXPECT_TRUE(stopped_.empty());
}

class FaultTest : public SoundWorld {};

TEST_F(FaultTest, ABankLoadedWithoutSoundBankLeavesNoSoundBehind) {
    SetSlot(1, LoadedWithoutSoundBank());
    for (int frame = 0; frame < 300; ++frame) {
        PlaySound(1, static_cast<uint32_t>(frame % 4));
        EXPECT_EQ(IsCuePlaying(1, static_cast<uint32_t>(frame % 4)), 1u) << "listed until the next update";
        Update();
        ASSERT_TRUE(OneShots().empty()) << "frame " << frame;
        EXPECT_EQ(IsCuePlaying(1, static_cast<uint32_t>(frame % 4)), 0u);
    }
    EXPECT_EQ(deleted_.size(), 300u);
    EXPECT_TRUE(blocks_.size() == 2u) << "only the two list heads are left on the heap";
    EXPECT_TRUE(played_.empty());
}

TEST_F(FaultTest, ABankStillLoadingKeepsItsSoundsUntilItHasLoaded) {
    SetSlot(0, Loading());
    for (int k = 0; k < 3; ++k) PlaySound(0, 1);
    for (int frame = 0; frame < 5; ++frame) Update();
    EXPECT_EQ(OneShots().size(), 3u) << "a sound without a cue counts as playing while its bank loads";
    EXPECT_EQ(IsCuePlaying(0, 1), 1u);

    // The bank loads; these sounds were made without a cue and can never play.
    SetSlot(0, Loaded());
    Update();
    EXPECT_TRUE(OneShots().empty());
    EXPECT_EQ(IsCuePlaying(0, 1), 0u);

    // A sound made now gets its cue and plays.
    PlaySound(0, 1);
    MoveCues(Cue::kPreparing, Cue::kPrepared);
    Update();
    EXPECT_EQ(played_.size(), 1u);
    EXPECT_EQ(OneShots().size(), 1u);
}

TEST_F(FaultTest, ASoundWithoutAnEmitterTouchesNoEmitterAndIsDeletedAtTheNextUpdate) {
    SetSlot(0, Loaded());
    failing_sizes_ = {sc::emitter::kSize};
    PlaySound3D(0, 1, Vector(1, 2, 3));
    const std::vector<uint32_t> sounds = OneShots();
    ASSERT_EQ(sounds.size(), 1u);
    const uint32_t sound = sounds[0];
    EXPECT_EQ(EmitterOf(sound), 0u);
    EXPECT_TRUE(prepared_indexes_.empty()) << "nothing prepared";
    EXPECT_TRUE(calcs_.empty());
    EXPECT_EQ(Word(36), 0u) << "no position written at address 36";

    StopCue(0, 1);
    EXPECT_TRUE(stopped_.empty());
    EXPECT_EQ(Run(&sub_82117408, sound), 1u) << "it counts as finished";
    Update();
    EXPECT_TRUE(OneShots().empty());
    EXPECT_EQ(deleted_, std::vector<uint32_t>{sound});

    // A tracked one lives until it is released; its operations do nothing.
    const int32_t id = CreateTracked(0, 1);
    ASSERT_EQ(id, 1);
    Run(&sub_82118EA0, manager_, Boxed(id));
    Run(&sub_82118D90, manager_, Boxed(id), Vector(1, 2, 3));
    Run(&sub_82118ED0, manager_, Boxed(id));
    Run(&sub_821190B0, manager_);
    EXPECT_TRUE(stopped_.empty());
    EXPECT_TRUE(played_.empty());
    EXPECT_EQ(Tracked().size(), 1u);
}

// The manager's record ends at 2^32 and the heap's blocks (the list heads
// first, then every sound, emitter and node) lie right below it.
class TopOfWindowTest : public SoundWorld {
protected:
    TopOfWindowTest() : SoundWorld(ConstantSet::kScrambled, kTopManager, kTopManager) {}
    static constexpr uint32_t kTopManager = 0u - 1624u;
};

TEST_F(TopOfWindowTest, PlaysStopsAndTrackedSoundsWorkAtTheTop) {
    EXPECT_EQ(Word(manager_ + sc::manager::kOneShots + sc::list::kHead) + 12, manager_)
        << "the first list head ends where the manager begins";
    SetSlot(0, Loaded());
    SetSlot(2, Loaded());
    PlaySound(0, 1);
    PlaySound3D(2, 1, Vector(1, 2, 3));
    EXPECT_EQ(CreateTracked(2, 4), 1);
    EXPECT_EQ(Word(manager_ + sc::manager::kNextId), 2u);
    EXPECT_EQ(IsCuePlaying(2, 1), 1u);
    MoveCues(Cue::kPreparing, Cue::kPrepared);
    Update();
    EXPECT_EQ(played_.size(), 2u);
    EXPECT_FALSE(calcs_.empty());
    EXPECT_EQ(calcs_.back().engine, manager_ + kEngineOffset);
    EXPECT_EQ(calcs_.back().listener, manager_ + kListenerOffset);
    StopBank(0);
    Update();
    EXPECT_EQ(OneShots().size(), 1u);
    Run(&sub_82118F00, manager_, Boxed(1));
    EXPECT_TRUE(Tracked().empty());
    StopCue(2, 1);
    Update();
    EXPECT_TRUE(OneShots().empty());
    EXPECT_EQ(blocks_.size(), 2u) << "only the list heads are left";
}

}  // namespace
}  // namespace sound_cue_plays_test
