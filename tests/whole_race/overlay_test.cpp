// The transition overlay's show, update and move, translated, against a
// host model of the calls each makes on the movie of its index and the
// words it leaves, on both title-word sets, with recording fakes for the
// movie operations and the platform's local time; and the movie scene walk
// that sets the node layers, over scenes built here (one at the top of the
// guest window).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/transition_overlay.h"
#include "records/ui_movies.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace to = transition_overlay;
namespace st = transition_overlay::statics;
namespace tx = transition_overlay::text;
namespace um = ui_movies;
using test_support::physics::ConstantSet;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
constexpr uint32_t kNone = 0xFFFFFFFFu;
// What the image held before: the words a refused call must leave.
constexpr uint32_t kStaleCurrent = 0x5A5A0001u, kStaleShown = 0x5A5A0002u;

// The calls the overlay makes on a movie, as one ordered record.
enum Kind : uint32_t { kResetPose, kLayers, kText, kShowNode, kHideNode, kTime, kStop, kPlay, kLoopLast, kUpdate };
struct Event {
    Kind kind;
    uint32_t movie, a = 0, b = 0, c = 0, d = 0;
    bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << e.kind << " movie 0x" << std::hex << e.movie << " " << e.a << " " << e.b << " " << e.c << " "
              << e.d << std::dec << "}";
}
uint32_t R(uint64_t reg) { return static_cast<uint32_t>(reg); }

class Overlay : public testing::Test {
protected:
    void Start(ConstantSet set, uint32_t movie_base = test_support::kScratch) {
        set_ = set;
        test_support::physics::WriteTitleConstants(image_, set);
        for (uint32_t i = 0; i < to::kTransitions; ++i) {
            movies_[i] = movie_base + 0x10000u * i;
            image_.Write<uint32_t>(st::Movie(i), movies_[i]);
        }
        image_.Write<uint32_t>(st::kMovieCount, to::kTransitions);
        image_.Write<uint32_t>(st::kCurrent, kStaleCurrent);
        image_.Write<uint32_t>(st::kShown, kStaleShown);
    }
    void SetUp() override {
        Log(to::fn::kResetPose, [](const PPCContext& c) { return Event{kResetPose, R(c.r3)}; });
        Log(to::fn::kSetChunkLayers, [](const PPCContext& c) { return Event{kLayers, R(c.r3), R(c.r4), R(c.r5)}; });
        Log(to::fn::kSetText, [](const PPCContext& c) { return Event{kText, R(c.r3), R(c.r4), R(c.r5), R(c.r6)}; });
        Log(to::fn::kShowNode, [](const PPCContext& c) { return Event{kShowNode, R(c.r3), R(c.r4), R(c.r5)}; });
        Log(to::fn::kHideNode, [](const PPCContext& c) { return Event{kHideNode, R(c.r3), R(c.r4), R(c.r5)}; });
        Log(to::fn::kStopNamed, [](const PPCContext& c) { return Event{kStop, R(c.r3), R(c.r4)}; });
        // The four start words must all be 0: any other is recorded apart.
        Log(to::fn::kPlayNamed, [](const PPCContext& c) {
            return Event{kPlay, R(c.r3), R(c.r4), R(c.r5) | R(c.r6), R(c.r7) | R(c.r8)};
        });
        Log(to::fn::kLoopLast, [](const PPCContext& c) { return Event{kLoopLast, R(c.r3)}; });
        fakes_.BindBody(to::fn::kMovieUpdate, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({kUpdate, R(ctx.r3), R(ctx.r4)});
            ctx.r3 = update_answer_;
        });
        fakes_.BindBody(to::fn::kLocalTime, [this](PPCContext& ctx, uint8_t* base) {
            events_.push_back({kTime, 0});
            time_record_ = R(ctx.r3);
            // year, month, day of week, day, hour, minute, second, milliseconds
            const uint16_t fields[8] = {2026, 12, 4, 31, 23, 59, 58, milliseconds_};
            for (uint32_t f = 0; f < 8; ++f) guest::store_be<uint16_t>(base, R(ctx.r3) + 2 * f, fields[f]);
        });
    }
    template <class Make>
    void Log(uint32_t address, Make make) {
        fakes_.BindBody(address, [this, make](PPCContext& ctx, uint8_t*) { events_.push_back(make(ctx)); });
    }
    uint32_t Id(uint32_t index) const { return test_support::physics::TitleWordValue(st::AnimationId(index), set_); }

    // The show's calls by the rules of the overlay.
    std::vector<Event> ExpectedShow(uint32_t flag, uint32_t index, uint32_t layer) const {
        const uint32_t m = movies_[index];
        std::vector<Event> e{{kResetPose, m}};
        if (layer != kNone) e.push_back({kLayers, m, layer, layer});
        if (index == 0) e.push_back({kText, m, kNone, 3, 1200});
        if (index == 2) e.push_back({kText, m, kNone, 2, 1200});
        if (index == 0 && flag != 0) {
            const uint32_t k = milliseconds_ % 14u;
            e.push_back({kTime, 0});
            e.push_back({kShowNode, m, kNone, 9});
            e.push_back({kShowNode, m, kNone, 10});
            e.push_back({kText, m, kNone, 9, 1201 + 2 * k});
            e.push_back({kText, m, kNone, 10, 1202 + 2 * k});
        } else if (index == 0) {
            e.push_back({kHideNode, m, kNone, 9});
            e.push_back({kHideNode, m, kNone, 10});
        }
        e.push_back({kStop, m, Id(index)});
        e.push_back({kPlay, m, Id(index), 0, 0});
        e.push_back({kLoopLast, m});
        return e;
    }

    PPCContext Run(PPCFunc* function, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint32_t sp = 0) {
        PPCContext ctx = sp == 0 ? test_support::CallerContext(0) : test_support::MakeContext(sp);
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r31 = 0x3131313131313131ull;
        ctx.r28 = 0x2828282828282828ull;
        ctx.lr = test_support::kCallerReturn;
        const uint64_t sp_before = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp_before);
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull) << "r31 given back";
        EXPECT_EQ(ctx.r28, 0x2828282828282828ull) << "r28 given back";
        return ctx;
    }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    ConstantSet set_ = ConstantSet::kPlausible;
    uint32_t movies_[3]{};
    std::vector<Event> events_;
    uint16_t milliseconds_ = 0;
    uint32_t time_record_ = 0;
    uint32_t update_answer_ = 1;
};

struct ShowCase {
    const char* name;
    uint32_t flag, index, layer;
    uint16_t milliseconds;
};
// The callers' arguments, the text pair's choice at the clock's edges, a
// layer on the bare movie and a flag that is neither 0 nor 1.
constexpr ShowCase kShows[] = {
    {"front end at 0 ms: pair 0", 1, 0, kNone, 0},
    {"front end at 13 ms: pair 13", 1, 0, kNone, 13},
    {"front end at 14 ms: pair 0 again", 1, 0, kNone, 14},
    {"front end at 999 ms: pair 5", 1, 0, kNone, 999},
    {"front end with flag 7 counts as set", 7, 0, kNone, 500},
    {"front end without the pair hides fields 9 and 10", 0, 0, kNone, 3},
    {"front end with a layer", 1, 0, 40, 27},
    {"race: caption into field 2, layer 671", 0, 2, 671, 0},
    {"race with the flag set: still no pair", 1, 2, 671, 5},
    {"bare movie: only the animation", 1, 1, kNone, 0},
    {"bare movie with a layer", 0, 1, 7, 0},
};

TEST_F(Overlay, ShowMakesTheIndexCurrentAndPlaysItsMovieAsTheRulesSay) {
    for (const ConstantSet set : kSets)
        for (const ShowCase& c : kShows) {
            SCOPED_TRACE(testing::Message() << c.name << (set == kSets[0] ? ", plausible" : ", scrambled"));
            events_.clear();
            Start(set);
            milliseconds_ = c.milliseconds;
            Run(&sub_822478D0, c.flag, c.index, c.layer);
            EXPECT_EQ(events_, ExpectedShow(c.flag, c.index, c.layer));
            EXPECT_EQ(Word(st::kCurrent), c.index);
            EXPECT_EQ(Word(st::kShown), 1u);
            EXPECT_EQ(Word(st::kMovieCount), 3u) << "the table is left";
        }
}

// The text pair: the milliseconds read from the record the show handed the
// clock, on the caller's stack below its frame (here at the window's top).
TEST_F(Overlay, ThePairComesFromTheClockRecordOnTheShowsOwnStack) {
    for (const ConstantSet set : kSets) {
        events_.clear();
        Start(set, 0xFFFC0000u);
        milliseconds_ = 41;  // pair 13
        const uint32_t sp = 0xFFFFFFF0u;
        Run(&sub_822478D0, 1, 0, kNone, sp);
        EXPECT_EQ(events_, ExpectedShow(1, 0, kNone));
        EXPECT_LT(time_record_, sp);
        EXPECT_GE(time_record_, sp - to::frames::kShow);
    }
}

TEST_F(Overlay, ShowTwiceRestartsTheAnimationAndMayPickAnotherPair) {
    Start(ConstantSet::kScrambled);
    milliseconds_ = 2;
    Run(&sub_822478D0, 1, 0, kNone);
    std::vector<Event> expected = ExpectedShow(1, 0, kNone);
    milliseconds_ = 17;
    Run(&sub_822478D0, 1, 0, kNone);
    const std::vector<Event> second = ExpectedShow(1, 0, kNone);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(events_, expected);
}

// An index of 3 or more, taken unsigned, does nothing at all.
TEST_F(Overlay, ShowOfAnIndexPastTheThirdDoesNothing) {
    for (const uint32_t index : {3u, 4u, 0x7FFFFFFFu, 0x80000000u, kNone})
        for (const ConstantSet set : kSets) {
            SCOPED_TRACE(testing::Message() << "index " << static_cast<int32_t>(index));
            events_.clear();
            Start(set);
            Run(&sub_822478D0, 1, index, 671);
            EXPECT_TRUE(events_.empty());
            EXPECT_EQ(Word(st::kCurrent), kStaleCurrent);
            EXPECT_EQ(Word(st::kShown), kStaleShown);
        }
}

// Update and MoveToAnimation: the movie of the index, the current one for
// -1; an index of 3 or more (signed) does nothing; Update hands back what
// the movie's update answered.
TEST_F(Overlay, UpdateAndMoveReachTheMovieOfTheIndexOrOfTheCurrentOne) {
    struct Case {
        uint32_t index, current;
        int movie;  // -1: nothing
    };
    const Case kCases[] = {{0, 2, 0}, {1, 2, 1}, {2, 0, 2}, {kNone, 2, 2}, {kNone, 0, 0}, {kNone, 1, 1},
                           {3, 0, -1}, {5, 1, -1}, {0x7FFFFFFFu, 0, -1}};
    for (const ConstantSet set : kSets)
        for (const Case& c : kCases)
            for (const uint32_t answer : {0u, 1u}) {
                SCOPED_TRACE(testing::Message() << "index " << static_cast<int32_t>(c.index) << ", current "
                                                << c.current << ", answer " << answer);
                events_.clear();
                Start(set);
                image_.Write<uint32_t>(st::kCurrent, c.current);
                update_answer_ = answer;
                const PPCContext after = Run(&sub_82247898, c.index);
                if (c.movie < 0) {
                    EXPECT_TRUE(events_.empty());
                } else {
                    EXPECT_EQ(events_, (std::vector<Event>{{kUpdate, movies_[c.movie], 0}}));
                    EXPECT_EQ(R(after.r3), answer);
                }
                events_.clear();
                Run(&sub_82247A60, c.index);
                if (c.movie < 0)
                    EXPECT_TRUE(events_.empty());
                else
                    EXPECT_EQ(events_, (std::vector<Event>{{kStop, movies_[c.movie], Id(static_cast<uint32_t>(c.movie))}}));
                EXPECT_EQ(Word(st::kCurrent), c.current) << "neither changes the current index";
            }
}

// The show, the updates and the move of one cycle, as the race's loading
// handlers run them: the updates and the move find the movie the show made
// current.
TEST_F(Overlay, ACycleOfShowUpdatesAndMoveStaysOnTheShownMovie) {
    for (const ConstantSet set : kSets) {
        events_.clear();
        Start(set);
        Run(&sub_822478D0, 0, 2, 671);
        std::vector<Event> expected = ExpectedShow(0, 2, 671);
        for (int tick = 0; tick < 3; ++tick) {
            Run(&sub_82247898, kNone);
            expected.push_back({kUpdate, movies_[2], 0});
        }
        Run(&sub_82247A60, kNone);
        expected.push_back({kStop, movies_[2], Id(2)});
        EXPECT_EQ(events_, expected);
    }
}

// The scene walk, over a chunk chain built here: {tag, size} heads, the
// layer word at +72.
class ChunkLayers : public testing::Test {
protected:
    struct Chunk {
        uint32_t tag, size;
    };
    // Lays the chain out from `at`, each chunk's layer word 0x0BAD0000 + i.
    void Lay(uint32_t at, const std::vector<Chunk>& chain) {
        chunks_.clear();
        for (size_t i = 0; i < chain.size(); ++i) {
            image_.Write<uint32_t>(at + um::chunk::kTag, chain[i].tag);
            image_.Write<uint32_t>(at + um::chunk::kSize, chain[i].size);
            if (chain[i].tag != um::tag::kEnd) image_.Write<uint32_t>(at + um::node::kLayer, Untouched(i));
            chunks_.push_back(at);
            at += chain[i].size;
        }
    }
    static uint32_t Untouched(size_t i) { return 0x0BAD0000u + static_cast<uint32_t>(i); }
    void Walk(uint32_t scene, uint32_t picture_layer, uint32_t text_layer) {
        image_.Write<uint32_t>(kMovie + um::movie::kScenes, scene);
        PPCContext ctx = test_support::CallerContext(kMovie);
        ctx.r4 = picture_layer;
        ctx.r5 = text_layer;
        sub_82290B30(ctx, image_.base());
    }
    uint32_t LayerOf(size_t i) const { return image_.Read<uint32_t>(chunks_[i] + um::node::kLayer); }

    static constexpr uint32_t kMovie = test_support::kScratch + 0x100000u;
    test_support::GuestImage image_;
    std::vector<uint32_t> chunks_;
};

TEST_F(ChunkLayers, TextNodesTakeTheTextLayerPrimitivesAndPicturesTheOther) {
    namespace t = um::tag;
    // A scene chunk, then each kind, with sizes as a file has them; a scene
    // near the top of the window whose chain ends a few bytes below 2^32.
    for (const uint32_t at : {test_support::kScratch, 0xFFFFF000u}) {
        SCOPED_TRACE(testing::Message() << "scene at 0x" << std::hex << at);
        Lay(at, {{t::kScene, 128}, {t::kText, um::text::kBytes}, {t::kPrimitive, 160}, {t::kGroup, um::group::kBytes},
                 {t::kPicture, 176}, {t::kTransform, 112}, {t::kText, um::text::kBytes}, {t::kEnd, 8}});
        Walk(at, 673, 675);
        const uint32_t expected[] = {Untouched(0), 675, 673, Untouched(3), 673, Untouched(5), 675};
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(LayerOf(i), expected[i]) << "chunk " << i;
        // The transition's one value for both.
        Walk(at, 671, 671);
        EXPECT_EQ(LayerOf(1), 671u);
        EXPECT_EQ(LayerOf(4), 671u);
    }
}

TEST_F(ChunkLayers, TheWalkEndsAtTheEndChunkAndOnASizeOfZero) {
    namespace t = um::tag;
    // A scene that starts with the end chunk: nothing after it is touched.
    Lay(test_support::kScratch, {{t::kEnd, 8}, {t::kText, um::text::kBytes}, {t::kEnd, 8}});
    image_.Write<uint32_t>(chunks_[1] + um::node::kLayer, Untouched(1));
    Walk(chunks_[0], 1, 2);
    EXPECT_EQ(LayerOf(1), Untouched(1));
    // Past the end chunk nothing is walked.
    Lay(test_support::kScratch, {{t::kScene, 128}, {t::kText, um::text::kBytes}, {t::kEnd, 8}, {t::kText, 140}});
    image_.Write<uint32_t>(chunks_[3] + um::chunk::kTag, t::kText);
    image_.Write<uint32_t>(chunks_[3] + um::node::kLayer, Untouched(3));
    Walk(chunks_[0], 1, 2);
    EXPECT_EQ(LayerOf(1), 2u);
    EXPECT_EQ(LayerOf(3), Untouched(3));
    // A chunk of size 0 that is not the end: its layer set, then the walk stops.
    Lay(test_support::kScratch, {{t::kScene, 128}, {t::kPicture, 0}});
    Walk(chunks_[0], 9, 8);
    EXPECT_EQ(LayerOf(1), 9u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
