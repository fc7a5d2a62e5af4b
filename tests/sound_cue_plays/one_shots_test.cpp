// One-shot sounds over successive manager updates: when each is prepared,
// played, given its 3D output and deleted, against a model of the rules (a
// play requests the start; the first update with the cue prepared plays it;
// the 3D output is computed while the cue has not stopped; the first update
// after it stopped deletes it; a sound that can never play goes once its
// bank has loaded).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "sound_world.h"
#include "support/category_lines.h"

namespace sound_cue_plays_test {
namespace {

// Plays sounds through a manager over a faked cue engine and checks the manager's records and
// engine calls. In the table-driven test each step changes the fake cue and the Model alike, one
// update runs on both, and the two are compared, until the steps run out or the sound is gone. The
// plain tests after it cover list order, refused arguments, an empty slot vector and a failed
// allocation. The slot state and the fake's settings have to be in place before a play, because
// the cue is prepared inside that call.
enum class Step {
    kWait,     // the cue engine changes nothing
    kReady,    // a preparing cue becomes prepared
    kEnds,     // a playing cue stops
    kStopCue,  // the manager's StopCue for the sound's bank and cue
};

// One scenario: the slot and arguments of a single play, then the steps, each followed by one
// manager update.
struct Row {
    const char* name;
    SlotState slot;
    uint32_t bank;
    uint32_t cue;
    bool three_d;
    bool prepared_at_once;  // the cue engine reports the cue prepared as it is made
    std::vector<Step> steps;
};

// The model of one sound.
struct Model {
    bool listed = false;
    bool has_cue = false;
    // Has a meaning only while has_cue is true; without a cue the steps leave it alone.
    Cue state = Cue::kPreparing;
    uint8_t start = 0;
    uint8_t playing = 0;
    bool three_d = false;
    // plays and calcs are running totals from creation on, compared with everything the fakes have
    // recorded so far.
    size_t plays = 0;
    size_t calcs = 0;

    // A sound without a cue counts as playing, which is also what the fake emitter answers. Such a
    // sound therefore never looks stopped, and its removal has to be decided from the bank
    // instead.
    bool PlayingNow() const { return !has_cue || state != Cue::kStopped; }
    void SoundUpdate() {
        // The request survives an update that finds the cue still preparing, so a slow preparation
        // delays the play and does not lose it.
        if (start && has_cue && state == Cue::kPrepared) {
            start = 0;
            ++plays;
            state = Cue::kPlaying;
        }
        // Comes after the start, so the update that plays a cue also calculates its output, while
        // one that finds it stopped adds nothing.
        if (three_d && PlayingNow()) ++calcs;
        playing = PlayingNow() ? 1 : 0;
    }
};

// The cue index for which the fake engine makes no cue, even when the sound bank is there.
constexpr uint16_t kMissing = 9;

// Traced for ThreeDGetsItsOutputWhileNotStopped: creation calculates once, the update after kReady
// plays and makes it 2, the kWait makes it 3, and the one after kEnds adds none and removes the
// sound. That leaves 1 play and 3 calculations, and the last kWait is not reached.
const Row kRows[] = {
    {"PlaysAtTheFirstUpdateAndGoesAfterItStops", Loaded(), 0, 5, false, false,
     {Step::kReady, Step::kWait, Step::kEnds, Step::kWait}},
    {"ThreeDGetsItsOutputWhileNotStopped", Loaded(), 1, 5, true, false,
     {Step::kReady, Step::kWait, Step::kEnds, Step::kWait}},
    {"ThreeDPreparedAtOnceIsCalculatedAtCreation", Loaded(), 2, 3, true, true, {Step::kWait, Step::kEnds}},
    {"ASlowPreparationDefersThePlay", Loaded(), 0, 5, false, false,
     {Step::kWait, Step::kWait, Step::kReady, Step::kWait, Step::kEnds}},
    {"StoppedWhilePreparingNeverPlays", Loaded(), 1, 4, true, false, {Step::kStopCue, Step::kWait}},
    {"StoppedWhilePlayingGoesAtTheNextUpdate", Loaded(), 0, 6, true, false,
     {Step::kReady, Step::kStopCue, Step::kWait}},
    {"ACueWordsHighHalfStaysInTheWord", Loaded(), 2, 0x00030007u, false, false, {Step::kReady, Step::kEnds}},
    {"ABankStillLoadingKeepsItsSound", Loading(), 1, 5, false, false, {Step::kWait, Step::kReady, Step::kWait}},
    {"ABankLoadedWithoutSoundBankLetsItsSoundGo", LoadedWithoutSoundBank(), 1, 5, true, false,
     {Step::kWait, Step::kWait}},
    {"ACueTheBankLacksLetsItsSoundGo", Loaded(), 0, kMissing, false, false, {Step::kWait, Step::kWait}},
    {"AnEmptySlotMakesNoSound", Empty(), 1, 5, false, false, {Step::kWait}},
};

// Every row runs once with each constant set, so the 11 rows give 22 tests.
class OneShotTest : public SoundWorld, public testing::WithParamInterface<std::tuple<Row, ConstantSet>> {
protected:
    OneShotTest() : SoundWorld(std::get<1>(GetParam())) {}
};

TEST_P(OneShotTest, FollowsTheModelUpdateByUpdate) {
    const Row& row = std::get<0>(GetParam());
    SetSlot(row.bank, row.slot);
    missing_cues_ = {kMissing};
    if (row.prepared_at_once) prepared_as_ = Cue::kPrepared;
    // The floats 1, -10 and 100: three different words, so that a swapped or repeated component
    // shows.
    const uint32_t position = Vector(0x3F800000u, 0xC1200000u, 0x42C80000u);

    // The model's creation: prepared when the bank's sound bank has the cue,
    // updated once before the start is requested.
    Model model;
    if (row.slot.pair) {
        model.listed = true;
        model.three_d = row.three_d;
        // Only the low 16 bits select the cue: 0x00030007 asks the engine for index 7, while the
        // sound's record keeps the whole word.
        model.has_cue = row.slot.sound_bank && static_cast<uint16_t>(row.cue) != kMissing;
        model.state = row.prepared_at_once ? Cue::kPrepared : Cue::kPreparing;
        model.SoundUpdate();
        // Set after the creation's own update; set before it, a cue prepared at once would count
        // as played inside the call.
        model.start = 1;
    }

    if (row.three_d) {
        PlaySound3D(row.bank, row.cue, position);
    } else {
        PlaySound(row.bank, row.cue);
    }
    std::vector<uint32_t> sounds = OneShots();
    ASSERT_EQ(sounds.size(), model.listed ? 1u : 0u);
    if (!model.listed) {
        EXPECT_EQ(std::count(news_.begin(), news_.end(), sc::sound::kSize), 0) << "no sound is allocated";
        return;
    }
    const uint32_t sound = sounds[0];
    // Read now and kept, because the record and its emitter are poisoned when they are freed and
    // the checks after the deletion still need both addresses.
    const uint32_t emitter = EmitterOf(sound);
    EXPECT_EQ(Word(sound + sc::sound::kOwner), manager_ + sc::manager::kSoundOwner);
    // The pair's holder is handed to the emitter whether or not it has its
    // sound bank yet.
    ASSERT_EQ(prepared_indexes_.size(), 1u);
    // The fake notes the index before it decides whether a cue exists, so this holds for the
    // missing cue as well.
    EXPECT_EQ(prepared_indexes_[0], static_cast<uint16_t>(row.cue));
    // The position: the caller's for a 3D play, three copies of the title's
    // zero otherwise.
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t expected = row.three_d ? Word(position + 4 * k) : Word(sc::data::kZero);
        EXPECT_EQ(Word(emitter + 36 + 4 * k), expected) << "position word " << k;
    }
    EXPECT_TRUE(played_.empty()) << "a play never starts the cue inside the call";

    // 0 when no cue was made, which is why the steps test it before they look up a state.
    const uint32_t cue = CueOf(sound);
    // Round 0 checks the sound as the play left it, before any update; round u checks it after
    // step u.
    for (size_t u = 0; u <= row.steps.size(); ++u) {
        SCOPED_TRACE(testing::Message() << "after update " << u);
        if (u > 0) {
            const Step step = row.steps[u - 1];
            if (step == Step::kReady) {
                // Only a preparing cue moves on, so a step that does not fit the present state
                // changes neither the fake nor the model.
                if (cue != 0 && StateOf(cue) == Cue::kPreparing) cues_.at(cue) = Cue::kPrepared;
                if (model.has_cue && model.state == Cue::kPreparing) model.state = Cue::kPrepared;
            } else if (step == Step::kEnds) {
                if (cue != 0 && StateOf(cue) == Cue::kPlaying) cues_.at(cue) = Cue::kStopped;
                if (model.has_cue && model.state == Cue::kPlaying) model.state = Cue::kStopped;
            } else if (step == Step::kStopCue) {
                StopCue(row.bank, row.cue);
                if (model.has_cue) model.state = Cue::kStopped;
            }
            Update();
            if (model.listed) {
                model.SoundUpdate();
                // With a cue, only its stop ends the sound; without one, a loaded bank does. A 3D
                // sound in a bank loaded without its sound bank is calculated at creation and
                // again in the first update, then goes with 2 calculations and no play.
                const bool finished = model.has_cue ? model.state == Cue::kStopped : row.slot.loaded;
                if (finished) model.listed = false;
            }
        }
        EXPECT_EQ(played_.size(), model.plays) << "plays";
        EXPECT_EQ(calcs_.size(), model.calcs) << "3D calculations";
        for (const Calc3D& calc : calcs_) {
            EXPECT_EQ(calc.engine, manager_ + kEngineOffset);
            EXPECT_EQ(calc.emitter, emitter);
            EXPECT_EQ(calc.listener, manager_ + kListenerOffset);
        }
        sounds = OneShots();
        ASSERT_EQ(sounds.size(), model.listed ? 1u : 0u);
        if (!model.listed) {
            // Compares the whole list, so a second deletion of the same sound would fail too.
            EXPECT_EQ(deleted_, std::vector<uint32_t>{sound});
            EXPECT_EQ(freed_.count(sound), 1u);
            EXPECT_EQ(freed_.count(emitter), 1u);
            EXPECT_EQ(IsCuePlaying(row.bank, row.cue), 0u);
            // The sound's memory is poisoned by now, so the field checks below cannot run and the
            // remaining steps are dropped.
            break;
        }
        EXPECT_EQ(sounds[0], sound);
        EXPECT_EQ(Byte(sound + sc::sound::k3D), row.three_d ? 1u : 0u);
        EXPECT_EQ(Byte(sound + sc::sound::kLoop), 0u);
        EXPECT_EQ(Byte(sound + sc::sound::kPlaying), model.playing);
        EXPECT_EQ(Byte(sound + sc::sound::kStartRequested), model.start);
        EXPECT_EQ(Word(sound + sc::sound::kId), 0u);
        EXPECT_EQ(Word(sound + sc::sound::kBank), row.bank);
        EXPECT_EQ(Word(sound + sc::sound::kCue), row.cue);
        EXPECT_EQ(IsCuePlaying(row.bank, row.cue), 1u) << "listed, whatever its cue's state";
    }
    EXPECT_TRUE(destroyed_.size() <= 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, OneShotTest,
                         testing::Combine(testing::ValuesIn(kRows),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const testing::TestParamInfo<std::tuple<Row, ConstantSet>>& info) {
                             // The suffix keeps the names unique, as GoogleTest requires, since
                             // each row appears once per constant set.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

class PlayTest : public SoundWorld {};

TEST_F(PlayTest, PlaySoundOfBankZeroAppendsOneSoundThatPlaysAtTheNextUpdate) {
    SetSlot(0, Loaded());
    // The cue is ready from the start, so one update is enough to play it.
    prepared_as_ = Cue::kPrepared;
    PlaySound(0, 2);

    const std::vector<uint32_t> sounds = OneShots();
    ASSERT_EQ(sounds.size(), 1u);
    const uint32_t sound = sounds[0];
    EXPECT_EQ(Byte(sound + sc::sound::k3D), 0u);
    EXPECT_EQ(Byte(sound + sc::sound::kStartRequested), 1u);
    EXPECT_EQ(Word(sound + sc::sound::kId), 0u);
    EXPECT_TRUE(played_.empty());

    Update();
    EXPECT_EQ(played_, std::vector<uint32_t>{EmitterOf(sound)});
    EXPECT_EQ(Byte(sound + sc::sound::kStartRequested), 0u);
    EXPECT_EQ(OneShots(), sounds);
}

TEST_F(PlayTest, TwoPlaysOfOneSlotAndCueMakeTwoSoundsInCallOrder) {
    SetSlot(1, Loaded());
    PlaySound(1, 4);
    PlaySound(1, 4);
    const std::vector<uint32_t> sounds = OneShots();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_NE(sounds[0], sounds[1]);
    // Each sound prepares a cue of its own, so the two can play and stop independently.
    EXPECT_NE(CueOf(sounds[0]), CueOf(sounds[1]));
    // The second of the two is appended after the first.
    EXPECT_GT(sounds[0], sounds[1]) << "the heap gives blocks downwards";
}

struct Refusal {
    const char* name;
    uint32_t bank;
    uint32_t cue;
    bool outside;  // the index lies outside the vector: the range-check trap per call
};

class RefusalTest : public SoundWorld, public testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, CreatesNothingAndAnswersMinusOne) {
    for (uint32_t s = 0; s < kSlotCount; ++s) SetSlot(s, Loaded());
    // Slot 1 is the only empty one; the other refusals are then due to the index or the cue, not
    // to a bank that is not loaded.
    SetSlot(1, Empty());
    const Refusal& r = GetParam();
    test_support::CategoryLines cpu("cpu");

    PlaySound(r.bank, r.cue);
    PlaySound3D(r.bank, r.cue, Vector(1, 2, 3));
    EXPECT_EQ(CreateTracked(r.bank, r.cue), -1);

    // The fixture clears this record once the manager is built, so any entry would come from the
    // three calls above.
    EXPECT_TRUE(news_.empty()) << "nothing is allocated";
    EXPECT_TRUE(OneShots().empty());
    EXPECT_TRUE(Tracked().empty());
    EXPECT_EQ(Word(manager_ + sc::manager::kNextId), 1u) << "the counter stays";
    EXPECT_EQ(Word(kSlotStorage + 4 * kSlotCount), kCanary) << "no word past the vector is read as a slot";
    const std::string trap = "tw/td trap hit (type 22)";
    const std::vector<std::string> expected =
        r.outside ? std::vector<std::string>{trap, trap, trap} : std::vector<std::string>{};
    EXPECT_EQ(cpu.Texts(), expected) << "one range-check trap per call for an index outside the vector";
}

// Negative arguments are refused without a trap, even though 0xFFFFFFFF is also past the three
// slots. FarIndex is chosen because 4 * 0x40000000 wraps to 0 in 32 bits: its slot address would
// be that of slot 0, which is loaded, so only a check of the index itself refuses it.
const Refusal kRefusals[] = {
    {"NegativeBank", 0xFFFFFFFFu, 1, false}, {"NegativeCue", 0, 0x80000000u, false},
    {"IndexPastTheVector", 3, 1, true},     {"FarIndex", 0x40000000u, 1, true},
    {"EmptySlot", 1, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST_F(PlayTest, AVectorWithoutElementsRefusesEveryIndex) {
    SetSlot(0, Loaded());
    // First and end become equal, a vector of size 0, while the storage still holds a loaded slot
    // 0; only the bounds can cause the refusal.
    SetWord(manager_ + sc::manager::kSlotsFirst, 0);
    SetWord(manager_ + sc::manager::kSlotsEnd, 0);
    PlaySound(0, 1);
    EXPECT_EQ(CreateTracked(0, 1), -1);
    EXPECT_TRUE(news_.empty());
}

TEST_F(PlayTest, ASoundThatFailsToAllocateAddsNothing) {
    SetSlot(0, Loaded());
    // The fake operator new returns 0 for this size but still records the request, so the test
    // looks at the two lists and the id counter and not at the allocations.
    failing_sizes_ = {sc::sound::kSize};
    PlaySound(0, 1);
    EXPECT_EQ(CreateTracked(0, 1), -1);
    EXPECT_TRUE(OneShots().empty());
    EXPECT_TRUE(Tracked().empty());
    EXPECT_EQ(Word(manager_ + sc::manager::kNextId), 1u);
}

}  // namespace
}  // namespace sound_cue_plays_test
