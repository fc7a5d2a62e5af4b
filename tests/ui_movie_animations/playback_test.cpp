// The starts, moves, stops and time queries on the shared small movie,
// against the host model of the two lists: the entries a start builds (its
// time the start value or the length, read from the title's words), the
// refusals (an animation on the loop list, a full play list with the words
// in front of it untouched, an item that is not a sub-scene), the moves and
// the last-started loop, the stops' application at the end an entry runs
// towards (through a recording ApplyAnimation) and their removal, the loop
// list first in the queries, seeded sequences of calls; a record ending at
// the top of the window.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "animation_fixture.h"
#include "list_model.h"
#include "movie_scenes.h"
#include "qel_pch.h"

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

namespace nm = ui_movies::named;

// The record, copies and slots keep to separate scratch regions. Loading a record elsewhere moves
// the record alone: the copies and slots are written again at these same addresses.
constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kCopies[3] = {test_support::kScratch + 0x10000, test_support::kScratch + 0x20000,
                                 test_support::kScratch + 0x30000};
constexpr uint32_t kSlots = test_support::kScratch + 0x40000;
// As an item this selects the top scene. In an entry it also marks a word that the kind of start
// leaves unset, such as the named number of a start by item.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Entries are compared as words, so times are turned into their exact bit pattern, with no
// rounding or tolerance.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

class Playback : public AnimationTest {
protected:
    void SetUp() override { Load(kMovie); }
    // Builds a fresh movie with empty lists at the given address and registers its named
    // animations. It can be called again within a test; the seeded test does so for each seed. It
    // does not clear applied_.
    void Load(uint32_t movie) {
        movie_ = movie;
        m_ = PlaceMovie(image_, mf::SmallMovie(), movie, kCopies, kSlots, 4);
        Run(&sub_8211A9E8, {movie});
        // The initialisation has just cleared the scene words that PlaceMovie wrote, so they are
        // written a second time. Without this a start by item would have no scene to look in.
        for (uint32_t k = 0; k < 3; ++k) SetWord(movie + mv::kScenes + 4 * k, m_.Scene(k));
        // Named animations 0 to 2: the sub-scene's, then the top scene's two.
        const std::tuple<uint32_t, uint32_t> named[3] = {{m_.Scene(0, 1), 0}, {m_.Scene(0), 0}, {m_.Scene(0), 1}};
        // Number 0 is the sub-scene's animation 0, number 1 the top scene's animation 0 and number
        // 2 its animation 1. The expected scenes and records below rest on this order.
        for (uint32_t n = 0; n < 3; ++n) {
            const auto [scene, a] = named[n];
            SetWord(movie + mv::kNamed + nm::kBytes * n + nm::kScene, scene);
            SetWord(movie + mv::kNamed + nm::kBytes * n + nm::kAnimation, Animation(scene, a));
        }
        SetWord(movie + mv::kNamedCount, 3);
        // Stands in for the application of an animation: it changes no node, keeps the arguments
        // in call order and answers 0. The time is narrowed to a float before its bits are kept,
        // so that it compares equal to the float words of the title and the records.
        fakes_.BindBody(um::fn::kApplyAnimation, [this](PPCContext& ctx, uint8_t*) {
            applied_.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                static_cast<uint32_t>(ctx.r6), Bits(static_cast<float>(ctx.f1))});
            ctx.r3 = 0;
        });
    }
    // The scene's table has 8 bytes an item, and its animations begin at the index held in
    // kFirstAnimation. With a first index of 6, animation 1 is item 7 and its record address is
    // read at kTable + 56.
    uint32_t Animation(uint32_t scene, uint32_t a) const {
        return Word(scene + um::scene::kTable + 8 * (Word(scene + um::scene::kFirstAnimation) + a));
    }
    uint32_t Play() const { return movie_ + mv::kPlayList; }
    uint32_t Loop() const { return movie_ + mv::kLoopList; }
    float Length(uint32_t record) const { return image_.Read<float>(record + um::animation::kLength); }
    // Answers the bits of the start value, whereas Length answers a float that still has to go
    // through Bits.
    uint32_t Start() const { return Word(um::kStartValue); }
    // The entry a start builds.
    std::array<uint32_t, 10> Built(uint32_t a, uint32_t item, uint32_t named, uint32_t scene, uint32_t record,
                                   uint32_t o1, uint32_t backwards, uint32_t o3, uint32_t o4) const {
        // The words in entry order. Word 5 is the time: the start value for a forward entry, the
        // record's length for a backwards one. Word 6 is with-next, word 7 backwards and word 8
        // the flag that makes a finished entry leave.
        return {a, item, named, scene, record, backwards ? Bits(Length(record)) : Start(), o1, backwards, o3, o4};
    }
    std::vector<std::array<uint32_t, 10>> Entries(uint32_t list) const {
        std::vector<std::array<uint32_t, 10>> out;
        // Follows the used chain from its head to -1, so the result is in list order and not in
        // slot order. A link's first half is the next link and its second half the slot that
        // locates the entry. The size limit ends the walk after 33 entries if the chain has become
        // a cycle.
        for (int link = Half(list + al::kUsedHead); link >= 0 && out.size() <= 32; link = Half(list + 4 * link))
            out.push_back(EntryWords(image_, list + al::kEntries + ae::kBytes * Half(list + 4 * link + 2)));
        return out;
    }
    float F1() const { return static_cast<float>(last_f1_); }

    uint32_t movie_ = 0;
    LoadedMovie m_;
    std::vector<std::array<uint32_t, 4>> applied_;  // scene, record, backwards, time bits
};

TEST_P(Playback, StartsAppendTheEntryAndKeepItAsTheLastStarted) {
    const uint32_t top = m_.Scene(0), sub = m_.Scene(0, 1);
    // A start by item takes the item, the animation number, with-next, backwards and two more
    // words. The entry it builds has -1 as its named number; a start by name instead leaves the
    // animation and item words at -1, as the third entry shows.
    EXPECT_EQ(Run(&sub_8211D978, {movie_, kNone, 1, 1, 0, 1, 0}), movie_ + mv::kLastStarted);
    const auto first = Built(1, kNone, kNone, top, Animation(top, 1), 1, 0, 1, 0);
    EXPECT_EQ(EntryWords(image_, movie_ + mv::kLastStarted), first);
    EXPECT_EQ(Run(&sub_8211D978, {movie_, 5, 0, 0, 1, 0, 7}), movie_ + mv::kLastStarted);
    const auto second = Built(0, 5, kNone, sub, Animation(sub, 0), 0, 1, 0, 7);
    EXPECT_EQ(Word(movie_ + mv::kLastStarted + ae::kTime), Bits(4.0f)) << "backwards starts at the length";
    EXPECT_EQ(Run(&sub_8211DAC8, {movie_, 2, 1, 0, 0, 1}), movie_ + mv::kLastStarted);
    const auto third = Built(kNone, kNone, 2, top, Animation(top, 1), 1, 0, 0, 1);
    EXPECT_EQ(Entries(Play()), (std::vector{first, second, third}));
    EXPECT_EQ(EntryWords(image_, movie_ + mv::kLastStarted), third);
    EXPECT_TRUE(Entries(Loop()).empty());
    // A second start of the same animation adds a second entry.
    Run(&sub_8211D978, {movie_, kNone, 1, 1, 0, 1, 0});
    // Only an entry on the loop list blocks a start; one on the play list does not.
    EXPECT_EQ(Entries(Play()).size(), 4u);
    // A negative named number does nothing and answers the movie.
    const std::vector<uint8_t> before = mf::Take(image_, movie_, mv::kBytes);
    EXPECT_EQ(Run(&sub_8211DAC8, {movie_, kNone, 1, 0, 0, 0}), movie_);
    EXPECT_EQ(mf::Take(image_, movie_, mv::kBytes), before);
}

TEST_P(Playback, ALoopingAnimationRefusesItsStartAndTheMovesCarryTheFirstMatch) {
    const uint32_t top = m_.Scene(0);
    Run(&sub_8211D978, {movie_, kNone, 0, 0, 0, 0, 0});
    // 0.75 is set by hand so that a move that rebuilt the entry, with a fresh start time, would be
    // told apart from one that copies it.
    SetWord(Play() + al::kEntries + ae::kTime, Bits(0.75f));  // the move keeps the time
    // Differs from the first entry in its with-next word, so the comparison after the move shows
    // which of the two was taken.
    Run(&sub_8211D978, {movie_, kNone, 0, 1, 0, 0, 0});       // a second entry, with-next 1
    const auto first = EntryWords(image_, Play() + al::kEntries);
    // Answers the address of the entry in its new list, here slot 0 of an empty loop list.
    EXPECT_EQ(Run(&sub_8211DDD8, {movie_, kNone, 0}), Loop() + al::kEntries);
    EXPECT_EQ(Entries(Loop()), (std::vector{first}));
    EXPECT_EQ(Entries(Play()).size(), 1u);
    const std::vector<uint8_t> before = mf::Take(image_, movie_, mv::kBytes);
    EXPECT_EQ(Run(&sub_8211D978, {movie_, kNone, 0, 0, 0, 0, 0}), Animation(top, 0)) << "refused: the record";
    EXPECT_EQ(mf::Take(image_, movie_, mv::kBytes), before);
    // Named: loop-list position 3 refuses and answers 3.
    for (uint32_t n : {1u, 2u, 0u}) Run(&sub_8211DAC8, {movie_, n, 0, 0, 0, 0}), Run(&sub_8211DDE0, {movie_, n});
    // The entry moved by item is at position 0, followed by named 1, 2 and 0 at positions 1, 2 and
    // 3. Named 1 could start although its record was already looping, because a start by name is
    // matched on the named number. Named 0 is thus refused with 3.
    ASSERT_EQ(Entries(Loop()).size(), 4u);
    EXPECT_EQ(Run(&sub_8211DAC8, {movie_, 0, 0, 0, 0, 0}), 3u);
    // Nothing to move: nothing changes.
    const std::vector<uint8_t> now = mf::Take(image_, movie_, mv::kBytes);
    // Number 9 is not among the three registered. The sub-scene's animation does loop, but under
    // its named number and with -1 as its item, so asking for item 5 finds nothing.
    Run(&sub_8211DCE8, {movie_, 9, 1});
    Run(&sub_8211DBE0, {movie_, 5, 0, 0});
    EXPECT_EQ(mf::Take(image_, movie_, mv::kBytes), now);
    // Back: the loop list's entry goes to the end of the play list.
    const uint32_t back = Run(&sub_8211DE30, {movie_, 2});
    ASSERT_NE(back, 0u);
    // The ae constants are byte offsets; dividing by 4 gives the index into the ten words.
    EXPECT_EQ(EntryWords(image_, back)[ae::kNamed / 4], 2u);
    EXPECT_EQ(Entries(Play()).back(), EntryWords(image_, back));
    EXPECT_EQ(Entries(Loop()).size(), 3u);
}

TEST_P(Playback, LoopLastMovesTheLastStartedByItsNameOrItsItem) {
    Run(&sub_8211DAC8, {movie_, 1, 0, 0, 0, 0});
    Run(&sub_8211D978, {movie_, 5, 0, 0, 0, 0, 0});
    // Named 1 is first on the play list, yet the item 5 entry moves: the choice comes from the
    // last-started entry and not from the list's order. That entry has no named number, so it is
    // found by its item.
    Run(&sub_8211DDE8, {movie_});
    ASSERT_EQ(Entries(Loop()).size(), 1u);
    EXPECT_EQ(Entries(Loop())[0][ae::kItem / 4], 5u);
    Run(&sub_8211DAC8, {movie_, 2, 0, 0, 0, 0});
    Run(&sub_8211DDE8, {movie_});
    ASSERT_EQ(Entries(Loop()).size(), 2u);
    // This time the last start was by name, and the new entry lands behind the first. Named 1,
    // started before both, is the one left on the play list.
    EXPECT_EQ(Entries(Loop())[1][ae::kNamed / 4], 2u);
    EXPECT_EQ(Entries(Play()).size(), 1u);
}

TEST_P(Playback, TheQueriesLookAtTheLoopListFirst) {
    Run(&sub_8211DAC8, {movie_, 1, 0, 0, 0, 0});
    Run(&sub_8211DAC8, {movie_, 1, 0, 0, 0, 0});
    Run(&sub_8211DDE0, {movie_, 1});
    // One entry of named 1 now loops while its twin waits on the play list at its start time.
    // Setting 1.25 on the looping one makes the answer show which list was searched first.
    SetWord(Loop() + al::kEntries + ae::kTime, Bits(1.25f));
    Run(&sub_8211DAC8, {movie_, 1, 0, 1, 0, 0});  // refused: looping
    // The same record as named 1, but started by item, so the looping entry does not refuse it.
    Run(&sub_8211D978, {movie_, kNone, 0, 0, 1, 0, 0});
    Run(&sub_8211BB18, {movie_, 1});
    EXPECT_EQ(F1(), 1.25f);
    Run(&sub_8211BA00, {movie_, kNone, 0});
    EXPECT_EQ(F1(), Length(Animation(m_.Scene(0), 0))) << "the backwards entry's time";
    Run(&sub_8211BB18, {movie_, 2});
    // An animation on neither list is answered with the title's own no-time word, compared by its
    // bits.
    EXPECT_EQ(Bits(F1()), Word(um::kNoTime));
    Run(&sub_8211BA00, {movie_, 5, 0});
    EXPECT_EQ(Bits(F1()), Word(um::kNoTime));
    EXPECT_EQ(Run(&sub_8211BC18, {movie_, 1}), 1u);
    // Named 0 is registered but not started, so the answer is 0; after the start below it becomes
    // 1.
    EXPECT_EQ(Run(&sub_8211BC18, {movie_, 0}), 0u);
    Run(&sub_8211DAC8, {movie_, 0, 0, 0, 0, 0});
    EXPECT_EQ(Run(&sub_8211BC18, {movie_, 0}), 1u);
}

TEST_P(Playback, StopsApplyTheEndAnEntryRunsTowardsAndRemoveIt) {
    const uint32_t top = m_.Scene(0), sub = m_.Scene(0, 1);
    Run(&sub_8211D978, {movie_, kNone, 1, 0, 0, 0, 0});  // forward
    Run(&sub_8211D978, {movie_, 5, 0, 0, 1, 0, 0});      // backwards
    Run(&sub_8211DDD8, {movie_, 5, 0});                  // looping
    Run(&sub_8211DE38, {movie_, 5, 0});
    // The entry ran backwards, so its end is the start value and it is applied with the backwards
    // argument 1. The forward entry on the play list is left alone.
    EXPECT_EQ(applied_, (std::vector<std::array<uint32_t, 4>>{{sub, Animation(sub, 0), 1, Start()}}));
    EXPECT_TRUE(Entries(Loop()).empty());
    EXPECT_EQ(Entries(Play()).size(), 1u);
    applied_.clear();
    Run(&sub_8211DE38, {movie_, 5, 0});  // not playing: nothing
    EXPECT_TRUE(applied_.empty());
    // StopAll: the play list's entries, then the loop list's, in their orders.
    Run(&sub_8211DAC8, {movie_, 0, 0, 0, 0, 0});
    Run(&sub_8211DAC8, {movie_, 2, 0, 1, 0, 0});
    Run(&sub_8211DDE0, {movie_, 0});
    Run(&sub_8211DAC8, {movie_, 1, 0, 0, 0, 0});
    Run(&sub_8211DDE0, {movie_, 1});
    // The play list now holds the first forward entry and named 2 backwards, and the loop list
    // named 0 and named 1. The four applications follow in that order: two lengths would be wrong
    // for named 2, which ends at the start value.
    Run(&sub_8211DFF8, {movie_});
    const uint32_t len1 = Bits(Length(Animation(top, 1))), len0 = Bits(Length(Animation(top, 0)));
    EXPECT_EQ(applied_, (std::vector<std::array<uint32_t, 4>>{{top, Animation(top, 1), 0, len1},
                                                              {top, Animation(top, 1), 1, Start()},
                                                              {sub, Animation(sub, 0), 0, Bits(4.0f)},
                                                              {top, Animation(top, 0), 0, len0}}));
    EXPECT_TRUE(Entries(Loop()).empty());
    EXPECT_TRUE(Entries(Play()).empty());
    // StopNamed unloops first.
    applied_.clear();
    Run(&sub_8211DAC8, {movie_, 2, 0, 0, 0, 0});
    Run(&sub_8211DDE0, {movie_, 2});
    // The looping entry goes back to the play list and is stopped there, which gives a single
    // application and leaves both lists empty.
    Run(&sub_8211DF20, {movie_, 2});
    EXPECT_EQ(applied_.size(), 1u);
    EXPECT_TRUE(Entries(Loop()).empty() && Entries(Play()).empty());
}

TEST_P(Playback, ThirtyThirdStartIsRefusedAndTheWordsInFrontStay) {
    for (uint32_t k = 0; k < 32; ++k) Run(&sub_8211DAC8, {movie_, k % 3, 0, 0, 0, 0});
    // The canary is written before the snapshot, so comparing the whole record afterwards covers
    // it along with the lists and the last-started entry.
    SetWord(Play() - 4, 0xC0C0C0C0u);
    const std::vector<uint8_t> before = mf::Take(image_, movie_, mv::kBytes);
    const uint32_t top = m_.Scene(0);
    // A refused start answers the animation's record, where an accepted one answers the
    // last-started entry. Both kinds of start follow this rule when the play list is full.
    EXPECT_EQ(Run(&sub_8211DAC8, {movie_, 1, 0, 0, 0, 0}), Animation(top, 0));
    EXPECT_EQ(Run(&sub_8211D978, {movie_, kNone, 1, 0, 0, 0, 0}), Animation(top, 1));
    EXPECT_EQ(mf::Take(image_, movie_, mv::kBytes), before);
    // A full loop list keeps a moving entry where it is.
    for (uint32_t k = 0; k < 32; ++k) Run(&sub_8211DDE0, {movie_, k % 3});
    // Each call moves the first match of its number, and the numbers k % 3 repeat those of the
    // starts, so all 32 entries find their way across and fill the loop list.
    EXPECT_EQ(Entries(Loop()).size(), 32u);
    Run(&sub_8211DFF8, {movie_});  // all 32 applied and removed
    EXPECT_EQ(applied_.size(), 32u);
}

TEST_P(Playback, AnItemThatIsNotASubSceneStartsNothing) {
    const std::vector<uint8_t> before = mf::Take(image_, movie_, mv::kBytes);
    const std::vector<uint8_t> page0 = mf::Take(image_, 0, 0x1000);
    // Item 0 is a node of another kind, item 6 is at the node count and the last is -2. The answer
    // is 0, unlike a refusal for a full or looping list, because no record was found.
    for (const uint32_t item : {0u, 6u, 0xFFFFFFFEu}) EXPECT_EQ(Run(&sub_8211D978, {movie_, item, 0, 0, 0, 0, 0}), 0u);
    EXPECT_EQ(mf::Take(image_, movie_, mv::kBytes), before);
    EXPECT_EQ(mf::Take(image_, 0, 0x1000), page0);
}

// Seeded sequences of starts, moves and stops against the model of both
// lists (links, counts and entries).
TEST_P(Playback, SeededSequencesMatchTheModelOfBothLists) {
    for (const uint32_t seed : {3u, 17u, 2024u}) {
        SCOPED_TRACE(seed);
        // Gives each seed a movie with empty lists, to match the new models below.
        Load(kMovie);
        applied_.clear();
        ListModel play, loop;
        std::mt19937 rng(seed);
        const uint32_t top = m_.Scene(0);
        // The position of the first entry with this named number (word 2), or -1. Numbers can
        // repeat on a list, and the calls under test act on the first match too.
        auto find = [](const ListModel& l, uint32_t named) {
            for (int p = 0; p < l.count; ++p)
                if (l.At(p)[2] == named) return p;
            return -1;
        };
        for (int step = 0; step < 300; ++step) {
            // Three numbers are drawn on each step, used or not, so the sequence depends on the
            // seed alone.
            const uint32_t n = rng() % 3, op = rng() % 4, bw = rng() % 2;
            if (op == 0) {
                // The model applies the refusals itself, as ListModel knows only one list: a
                // looping number or a full play list adds nothing. The call is made either way.
                if (find(loop, n) < 0 && play.count < 32) {
                    const uint32_t scene = Word(movie_ + mv::kNamed + nm::kBytes * n + nm::kScene);
                    const uint32_t rec = Word(movie_ + mv::kNamed + nm::kBytes * n + nm::kAnimation);
                    play.Insert(play.count, Built(kNone, kNone, n, scene, rec, 0, bw, 1, 0));
                }
                Run(&sub_8211DAC8, {movie_, n, 0, bw, 1, 0});
            } else if (op == 1 || op == 2) {
                ListModel& from = op == 1 ? play : loop;
                ListModel& to = op == 1 ? loop : play;
                const int p = find(from, n);
                // With no match, or no room on the receiving list, the entry stays where it is.
                // Otherwise it is appended at the other list's end.
                if (p >= 0 && to.count < 32) {
                    const auto e = from.At(p);
                    from.Remove(p);
                    to.Insert(to.count, e);
                }
                Run(op == 1 ? &sub_8211DDE0 : &sub_8211DE30, {movie_, n});
            } else {
                const int lp = find(loop, n);
                // A stop first brings the looping entry back to the end of the play list, then
                // removes the first match there. If the play list already had an entry of the same
                // number, that earlier one is removed and the returned one stays.
                if (lp >= 0 && play.count < 32) {
                    const auto e = loop.At(lp);
                    loop.Remove(lp);
                    play.Insert(play.count, e);
                }
                const int p = find(play, n);
                if (p >= 0) play.Remove(p);
                Run(&sub_8211DF20, {movie_, n});
            }
            // Links are compared after each step, free chain included, so a slot reused in the
            // wrong order is caught at once. The entries' words are compared after the last step,
            // and only for positions in use.
            ASSERT_TRUE(SameLinks(image_, Play(), play)) << step;
            ASSERT_TRUE(SameLinks(image_, Loop(), loop)) << step;
        }
        for (int p = 0; p < play.count; ++p) EXPECT_EQ(Entries(Play())[p], play.At(p));
        for (int p = 0; p < loop.count; ++p) EXPECT_EQ(Entries(Loop())[p], loop.At(p));
        (void)top;
    }
}

TEST_P(Playback, ARecordEndingAtTheTopOfTheWindow) {
    const uint32_t movie = static_cast<uint32_t>(0x100000000ull - mv::kBytes);
    // SetUp has already loaded a movie at kMovie; this points movie_, and with it Play and Loop,
    // at the new record.
    Load(movie);
    EXPECT_EQ(Run(&sub_8211DAC8, {movie, 1, 0, 0, 0, 0}), movie + mv::kLastStarted);
    Run(&sub_8211DDE8, {movie});
    EXPECT_EQ(Entries(Loop()).size(), 1u);
    Run(&sub_8211BB18, {movie, 1});
    // Named 1 was started forward and moved to the loop list without an update in between, so its
    // time is still the start value.
    EXPECT_EQ(Bits(F1()), Start());
    Run(&sub_8211DFF8, {movie});
    EXPECT_EQ(applied_.size(), 1u);
    // Offset 36 is word 9, the last of the entry's ten, and holds the 0 passed as the start's
    // final argument.
    EXPECT_EQ(Word(movie + mv::kLastStarted + 36), 0u);  // the record's last word, below 2^32
}

// Runs each test with both constant sets; expected times are read from guest memory or from the
// records, so they follow the set in use.
INSTANTIATE_TEST_SUITE_P(BothSets, Playback, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test
