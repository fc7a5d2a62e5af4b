// The animation lists and the time queries natively against their
// translations: the lists' pins as a table of sequences (in the scratch area
// and on a movie record ending at 2^32), seeded sequences of inserts,
// removals and time queries over both lists with the switch changed between
// calls, the refusals (the 33rd entry, a removal at the count, named ids at
// or past the registered count) in both forms, and the once-lines. Every
// call enters with the flush bits set and garbage in the high register words.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "debug/flags.h"
#include "game_fixture.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "ui_movie_animations/list_model.h"
#include "ui_movie_animations/movie_scenes.h"

namespace ui_movie_game_test {
namespace {
namespace QEL_TEST_UNIT {

using ui_movie_animations_test::ListModel;
using ui_movie_animations_test::SameLinks;
using ui_movie_animations_test::WriteEntry;

namespace mv = um::movie;
namespace al = um::animation_list;
namespace ae = um::animation_entry;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kTopMovie = static_cast<uint32_t>(0x100000000ull - mv::kBytes);  // ends at 2^32
constexpr uint32_t kSource = test_support::kScratch + 0x10;
constexpr uint64_t kGarbage = 0x6B6B6B6B00000000ull;
constexpr uint32_t kCanary = 0xC0FFEE11u;
constexpr uint64_t kSaved = 0x5A5E000012340000ull;   // r21 to r31 as a caller leaves them
constexpr uint32_t kCallerReturn = 0x82ABC010u;      // the caller's link register
constexpr uint32_t kScribbled = 0x1000u;             // stack bytes below r1 scribbled before each call
constexpr uint32_t kScribble = 0xD15EA5E0u;

std::array<uint32_t, 10> Entry(uint32_t tag) {
    std::array<uint32_t, 10> e{};
    for (uint32_t k = 0; k < 10; ++k) e[k] = tag * 0x100u + k;
    return e;
}

class Lists : public GameTest {
protected:
    // Both forms from r3 to r6 compared, every byte of the stack below r1
    // included (r3 not for a query answering in f1), then the call made on
    // this image in the form `native` chooses; its context. A call without a
    // native of its own (`has_native` false: the stops and unloops) is
    // compared all the same, without the check that the native ran. The stack is
    // scribbled first and r21 to r31 hold distinct words, so a frame word
    // the native leaves unwritten or writes from the wrong register shows.
    PPCContext Step(PPCFunc* function, std::initializer_list<uint32_t> args, bool native = true,
                    bool answers_in_f1 = false, bool has_native = true) {
        PPCContext ctx = test_support::MakeContext();
        unsigned n = 3;
        for (const uint32_t a : args) ctx.gpr(n++) = kGarbage | a;
        for (unsigned r = 21; r <= 31; ++r) ctx.gpr(r) = kSaved + r;
        ctx.lr = kCallerReturn;
        for (uint32_t at = static_cast<uint32_t>(ctx.r1) - kScribbled; at < static_cast<uint32_t>(ctx.r1); at += 4) {
            SetWord(at, kScribble ^ at);
        }
        ctx.fp_control |= guest::kFlushBits;
        const auto outcome = test_support::RunBothForms(image_, ctx, function, Switch());
        for (const std::string& difference : outcome.differences) {
            if (difference.rfind("flush bits:", 0) == 0) continue;
            if (answers_in_f1 && difference.rfind("r3:", 0) == 0) continue;
            ADD_FAILURE() << difference;
        }
        if (has_native) {
            EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u) << "the native ran";
        }
        test_support::ScopedSwitch form(Switch(), native);
        function(ctx, image_.base());
        return ctx;
    }
    // Both lists of the movie emptied, through the initialisation in both forms.
    void Init(uint32_t movie) { Step(&sub_8211A9E8, {movie}); }
    uint32_t Insert(uint32_t list, const std::array<uint32_t, 10>& e, uint32_t p, bool native = true) {
        WriteEntry(image_, kSource, e);
        return static_cast<uint32_t>(Step(&sub_8211B4D0, {list, kSource, p}, native).r3);
    }
    void Remove(uint32_t list, uint32_t p, bool native = true) { Step(&sub_8211B080, {list, p}, native); }
public:
    // What a child logs making an insert, LoopNamed, MoveAnimation, Loop and
    // LoopLast twice with the switch set and log_pause_movie as given.
    std::string MovesInAChild(bool logging) {
        return test_support::LogOfAChild("QEL_UI_MOVIE_GAME_ONCE_LOG", "qel-ui-movie-game-moves", [&] {
            test_support::ScopedSwitch on(Switch(), true);
            test_support::ScopedSwitch log(FLAGS_log_pause_movie_storage_(), logging);
            ListMovie(kMovie, Kind::kBuilt, 1);
            auto call = [&](PPCFunc* function, std::initializer_list<uint32_t> args) {
                PPCContext ctx = Args(args);
                function(ctx, image_.base());
            };
            for (int round = 0; round < 2; ++round) {
                auto e = Entry(1);
                e[ae::kNamed / 4] = 0;
                WriteEntry(image_, kSource, e);
                call(&sub_8211B4D0, {kMovie + mv::kPlayList, kSource, 0});
                call(&sub_8211DDE0, {kMovie, 0});
                call(&sub_8211DBE0, {kMovie, e[1], e[0], 0});
                call(&sub_8211DDD8, {kMovie, e[1], e[0]});
                call(&sub_8211DDE8, {kMovie});
            }
        });
    }

protected:
    // What the lists' movie is: the record as the initialisation leaves it,
    // or the shared builder's movie placed at the record's address.
    enum class Kind { kBare, kBuilt };
    static constexpr Kind kKinds[] = {Kind::kBare, Kind::kBuilt};
    static const char* KindName(Kind kind) { return kind == Kind::kBare ? "bare record" : "built movie"; }

    // The shared builder's movie at `movie` (its three copies and slots in
    // the scratch area) with its lists emptied, its scene words set and the
    // first `named` of `table` registered as its named animations, each a
    // (scene, animation of the scene) pair; answers the placed movie.
    ui_movie_animations_test::LoadedMovie PlaceBuilt(uint32_t movie, const mf::MoviePlan& plan,
                                                     std::initializer_list<std::pair<uint32_t, uint32_t>> table,
                                                     uint32_t named) {
        constexpr uint32_t kCopiesAt[3] = {test_support::kScratch + 0x10000, test_support::kScratch + 0x20000,
                                           test_support::kScratch + 0x30000};
        const auto m =
            ui_movie_animations_test::PlaceMovie(image_, plan, movie, kCopiesAt, test_support::kScratch + 0x40000, 4);
        Init(movie);
        for (uint32_t k = 0; k < 3; ++k) SetWord(movie + mv::kScenes + 4 * k, m.Scene(k));
        uint32_t n = 0;
        for (const auto& [scene, animation] : table) {
            if (n == named) break;
            const uint32_t at = m.Scene(0, scene);
            const uint32_t record =
                Word(at + um::scene::kTable + 8 * (Word(at + um::scene::kFirstAnimation) + animation));
            SetWord(movie + mv::kNamed + um::named::kBytes * n + um::named::kScene, at);
            SetWord(movie + mv::kNamed + um::named::kBytes * n + um::named::kAnimation, record);
            ++n;
        }
        SetWord(movie + mv::kNamedCount, named);
        return m;
    }
    // The lists' movie of `kind` at `movie`, its lists emptied: the bare
    // record with the named count set when `named` is given; the builder's
    // small movie with a second animation on its sub-scene, its first
    // `named` (3 when not given) of the sub-scene's first, the top scene's
    // two and the sub-scene's second animations registered.
    void ListMovie(uint32_t movie, Kind kind, std::optional<uint32_t> named = std::nullopt) {
        if (kind == Kind::kBare) {
            Init(movie);
            if (named) SetWord(movie + mv::kNamedCount, *named);
            return;
        }
        mf::MoviePlan plan = mf::SmallMovie();
        plan.scenes[1].animations.push_back(3);
        plan.animations.push_back({.name = "pulse", .length = 3.0f, .targets = {21}, .tracks = 1, .keys = 2});
        PlaceBuilt(movie, plan, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, named.value_or(3));
    }

    // Where the translated move keeps its entry copy: the caller's r1 - 96.
    static uint32_t stack_less_96() { return static_cast<uint32_t>(test_support::kStackTop - 0x100) - 96; }
    // The used chain's slots in order and the free chain's links; every one
    // of the 32 links in exactly one, no cycle.
    std::vector<int> CheckedOrder(uint32_t list) {
        std::vector<int> order, seen;
        auto half = [&](uint32_t a) { return static_cast<int16_t>(image_.Read<uint16_t>(a)); };
        for (int link = half(list + al::kUsedHead); link >= 0 && seen.size() <= 32; link = half(list + 4 * link)) {
            seen.push_back(link);
            order.push_back(half(list + 4 * link + al::kSlot));
        }
        for (int link = half(list + al::kFreeHead); link >= 0 && seen.size() <= 33; link = half(list + 4 * link)) {
            seen.push_back(link);
        }
        std::vector<int> sorted = seen;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all(32);
        for (int k = 0; k < 32; ++k) all[k] = k;
        EXPECT_EQ(sorted, all) << "a link lost, repeated or in a cycle";
        return order;
    }
};

// The pins: (op, position) with 'a' an append at the count, 'i' an insert
// and 'r' a removal; the slots in list order afterwards.
struct Op {
    char what;
    int position;
};
struct Pins {
    const char* name;
    std::vector<Op> ops;
    std::vector<int> order;
};
std::vector<Op> Appends(int n) { return std::vector<Op>(n, Op{'a', 0}); }
template <class T>
std::vector<T> Then(std::vector<T> items, std::initializer_list<T> more) {
    items.insert(items.end(), more);
    return items;
}
std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int k = from; k < to; ++k) r.push_back(k);
    return r;
}

TEST_P(Lists, ThePinsHoldInBothFormsWithTheSwitchChangedBetweenCalls) {
    const Pins cases[] = {
        {"32 appends take slots 0 to 31", Appends(32), Range(0, 32)},
        {"a removal at the front frees the slot the next append takes", Then(Appends(32), {{'r', 0}, {'a', 0}}),
         Then(Range(1, 32), {0})},
        {"removing position 2 of five", Then(Appends(5), {{'r', 2}}), {0, 1, 3, 4}},
        {"inserts at the front", {{'i', 0}, {'i', 0}, {'i', 0}, {'i', 1}}, {2, 3, 1, 0}},
        {"the 33rd append is refused", Appends(33), Range(0, 32)},
        {"a removal at the count is refused", Then(Appends(3), {{'r', 3}}), {0, 1, 2}},
        {"a removal on an empty list is refused", {{'r', 0}}, {}},
        {"a refused removal leaves the next one working", Then(Appends(2), {{'r', 5}, {'r', 1}, {'a', 0}}), {0, 1}},
    };
    for (const Kind kind : kKinds) {
        for (const uint32_t movie : {kMovie, kTopMovie}) {
            for (const Pins& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (movie == kTopMovie ? " (ending at 2^32)" : "") + ", " +
                             KindName(kind));
                ListMovie(movie, kind);
                const uint32_t list = movie + (movie == kTopMovie ? mv::kLoopList : mv::kPlayList);
                SetWord(list - 4, kCanary);  // the link -1 a full list would have written
                ListModel model;
                bool native = false;
                for (size_t k = 0; k < c.ops.size(); ++k, native = !native) {
                    const Op op = c.ops[k];
                    if (op.what == 'r') {
                        Remove(list, static_cast<uint32_t>(op.position), native);
                        if (op.position < model.count) model.Remove(op.position);
                    } else {
                        const int p = op.what == 'a' ? model.count : op.position;
                        const auto e = Entry(static_cast<uint32_t>(k + 1));
                        const int slot = model.Insert(p, e);
                        EXPECT_EQ(Insert(list, e, static_cast<uint32_t>(p), native),
                                  slot < 0 ? 0u : list + al::kEntries + ae::kBytes * slot)
                            << k;
                    }
                    ASSERT_TRUE(SameLinks(image_, list, model)) << k;
                }
                EXPECT_EQ(CheckedOrder(list), c.order);
                for (int p = 0; p < model.count; ++p) {
                    const uint32_t entry = list + al::kEntries + ae::kBytes * c.order[p];
                    for (uint32_t w = 0; w < 10; ++w) EXPECT_EQ(Word(entry + 4 * w), model.At(p)[w]);
                }
                EXPECT_EQ(Word(list - 4), kCanary) << "the four bytes in front of the list";
            }
        }
    }
}

// A few hundred inserts, removals (some at the count), moves and time queries over
// both lists of one movie, both forms compared at every call, the form of
// this image's call drawn at random; the links against the model after each.
TEST_P(Lists, SeededSequencesOverBothListsMatchTheTranslation) {
    for (const Kind kind : kKinds) {
        for (const uint32_t seed : {3u, 58u, 2027u}) {
            for (const uint32_t movie : {kMovie, kTopMovie}) {
                SCOPED_TRACE(testing::Message()
                             << KindName(kind) << " seed " << seed << std::hex << " movie " << movie);
                ListMovie(movie, kind, 3);
                std::mt19937 rng(seed);
                ListModel models[2];
                const uint32_t lists[2] = {movie + mv::kPlayList, movie + mv::kLoopList};
                for (int step = 0; step < 300; ++step) {
                    const bool native = rng() % 2 == 0;
                    const int which = static_cast<int>(rng() % 2);
                    ListModel& model = models[which];
                    const uint32_t list = lists[which];
                    const uint32_t roll = rng() % 100;
                    if (roll < 45) {
                        const int p = static_cast<int>(rng() % (model.count + 1));
                        auto e = Entry(static_cast<uint32_t>(step));
                        const bool named = rng() % 2 == 0;
                        e[ae::kAnimation / 4] = named ? 0xFFFFFFFFu : rng() % 3;
                        e[ae::kItem / 4] = named ? 0xFFFFFFFFu : (rng() % 2 ? 0xFFFFFFFFu : 5u);
                        e[ae::kNamed / 4] = named ? rng() % 5 : 0xFFFFFFFFu;  // 3 and 4 unregistered
                        e[ae::kTime / 4] = 0x3F800000u + static_cast<uint32_t>(step) * 0x10000u;
                        const int slot = model.Insert(p, e);
                        ASSERT_EQ(Insert(list, e, static_cast<uint32_t>(p), native),
                                  slot < 0 ? 0u : list + al::kEntries + ae::kBytes * slot)
                            << step;
                    } else if (roll < 80) {
                        const bool at_count = rng() % 10 == 0;
                        const int p =
                            at_count || model.count == 0 ? model.count : static_cast<int>(rng() % model.count);
                        Remove(list, static_cast<uint32_t>(p), native);
                        if (p < model.count) model.Remove(p);
                    } else if (roll < 85) {
                        // A move: the first entry of the source matching, to the
                        // other list's end, by the move rule.
                        const bool to_loop = rng() % 2 == 0;
                        const bool named = rng() % 2 == 0;
                        const uint32_t item = rng() % 2 ? 0xFFFFFFFFu : 5u, animation = rng() % 4, id = rng() % 5;
                        ListModel& from = models[to_loop ? 0 : 1];
                        ListModel& to = models[to_loop ? 1 : 0];
                        const uint32_t to_list = lists[to_loop ? 1 : 0];
                        uint32_t want = movie;
                        if (named && id >= 3) {
                            want = movie;  // unregistered: nothing moves
                        } else if (from.count > 0) {
                            want = static_cast<uint32_t>(test_support::kStackTop - 0x100) - 96;
                            for (int p = 0; p < from.count; ++p) {
                                const auto e = from.At(p);
                                const bool match = named
                                                       ? e[ae::kNamed / 4] == id
                                                       : e[ae::kItem / 4] == item && e[ae::kAnimation / 4] == animation;
                                if (!match) continue;
                                if (to.next[ListModel::kFree] < 0) {
                                    want = 0;  // a full destination keeps it
                                } else {
                                    from.Remove(p);
                                    want = to_list + al::kEntries + ae::kBytes * to.Insert(to.count, e);
                                }
                                break;
                            }
                        }
                        const PPCContext ctx =
                            named ? Step(&sub_8211DCE8, {movie, id, to_loop ? 1u : 0u}, native)
                                  : Step(&sub_8211DBE0, {movie, item, animation, to_loop ? 1u : 0u}, native);
                        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), want) << step;
                    } else if (roll < 92) {
                        const uint32_t item = rng() % 2 ? 0xFFFFFFFFu : 5u;
                        Step(&sub_8211BA00, {movie, item, static_cast<uint32_t>(rng() % 4)}, native, true);
                    } else {
                        Step(&sub_8211BB18, {movie, static_cast<uint32_t>(rng() % 6 - 1)}, native, true);
                    }
                    ASSERT_TRUE(SameLinks(image_, lists[0], models[0]) && SameLinks(image_, lists[1], models[1]))
                        << step;
                }
                for (const uint32_t list : lists) CheckedOrder(list);
                EXPECT_EQ(Word(movie + mv::kNamedCount), 3u) << "the word in front of the play list";
            }
        }
    }
}

// The builder's movie through a seeded sequence of a few hundred starts
// (items, the sub-scene, nodes that are not sub-scenes, named ids
// registered and not, forwards and backwards), moves, loops, LoopLast,
// unloops, stops, removals (some at the count) and time queries, both
// forms compared at every call (the lists' links, entries and counts, the
// last-started copy, r3 or f1, the stack below r1), the form of this
// image's call drawn at random; the free and used chains checked for
// cycles and lost links after every call.
TEST_P(Lists, SeededStartsMovesLoopsAndStopsOnTheBuiltMovieMatchTheTranslation) {
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    constexpr uint32_t kNamed = 4;
    for (const uint32_t seed : {11u, 404u, 2026u}) {
        for (const uint32_t movie : {kMovie, kTopMovie}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << std::hex << " movie " << movie);
            ListMovie(movie, Kind::kBuilt, kNamed);
            const uint32_t lists[2] = {movie + mv::kPlayList, movie + mv::kLoopList};
            std::mt19937 rng(seed);
            auto draw = [&rng](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
            // Items: the top scene (-1), the sub-scene node 5, node 0 (a
            // picture) and 6 (past the node count).
            const uint32_t items[4] = {kNone, 5, 0, 6};
            auto item = [&] { return items[draw(4)]; };
            auto id = [&] { return static_cast<uint32_t>(static_cast<int>(draw(kNamed + 3)) - 1); };
            std::map<std::string, int> made;
            bool filled = false;
            for (int step = 0; step < 400; ++step) {
                SCOPED_TRACE(step);
                const bool native = draw(2) == 0;
                // Forty starts in every hundred steps first, so the lists fill.
                const uint32_t roll = step % 100 < 40 ? draw(40) : draw(100);
                const uint32_t option = draw(2), backwards = draw(2), held = draw(3);
                if (roll < 22) {
                    ++made["Play"];
                    Step(&sub_8211D978, {movie, item(), draw(3), option, backwards, 0, held}, native);
                } else if (roll < 40) {
                    ++made["PlayNamed"];
                    Step(&sub_8211DAC8, {movie, id(), option, backwards, 0, held}, native);
                } else if (roll < 46) {
                    ++made["MoveAnimation"];
                    Step(&sub_8211DBE0, {movie, item(), draw(3), option}, native);
                } else if (roll < 52) {
                    ++made["MoveNamedAnimation"];
                    Step(&sub_8211DCE8, {movie, id(), option}, native);
                } else if (roll < 57) {
                    ++made["Loop"];
                    Step(&sub_8211DDD8, {movie, item(), draw(3)}, native);
                } else if (roll < 62) {
                    ++made["LoopNamed"];
                    Step(&sub_8211DDE0, {movie, id()}, native);
                } else if (roll < 66) {
                    ++made["LoopLast"];
                    Step(&sub_8211DDE8, {movie}, native);
                } else if (roll < 70) {
                    ++made["Unloop"];
                    if (draw(2))
                        Step(&sub_8211DE28, {movie, item(), draw(3)}, native, false, false);
                    else
                        Step(&sub_8211DE30, {movie, id()}, native, false, false);
                } else if (roll < 78) {
                    ++made["Stop"];
                    if (draw(2))
                        Step(&sub_8211DE38, {movie, item(), draw(3)}, native, false, false);
                    else
                        Step(&sub_8211DF20, {movie, id()}, native, false, false);
                } else if (roll < 88) {
                    ++made["RemoveAt"];
                    const uint32_t list = lists[draw(2)];
                    const int count = static_cast<int16_t>(image_.Read<uint16_t>(list + al::kCount));
                    const bool at_count = draw(8) == 0;
                    const int p = at_count || count == 0 ? count : static_cast<int>(draw(static_cast<uint32_t>(count)));
                    Remove(list, static_cast<uint32_t>(p), native);
                } else if (roll < 94) {
                    ++made["AnimationTime"];
                    Step(&sub_8211BA00, {movie, item(), draw(3)}, native, true);
                } else {
                    ++made["NamedAnimationTime"];
                    Step(&sub_8211BB18, {movie, id()}, native, true);
                }
                if (HasFailure()) return;
                for (const uint32_t list : lists) CheckedOrder(list);
                filled = filled || image_.Read<uint16_t>(lists[0] + al::kCount) == 32;
            }
            EXPECT_EQ(Word(movie + mv::kNamedCount), kNamed) << "the word in front of the play list";
            EXPECT_EQ(made.size(), 12u) << "every kind of call made";
            EXPECT_TRUE(filled) << "the play list was full at some call, so starts were refused";
        }
    }
}

// The time queries: the loop list's entry before the play list's of the
// same animation, the play list's, the default word; named ids below the
// registered count, and at it, at 1,023 and 1,024 with entries of those
// numbers on the lists (the default in both forms).
TEST_P(Lists, TheTimeQueriesAnswerTheLoopListFirstAndTheDefaultForUnknownIds) {
    constexpr uint32_t kCount = 3;
    for (const Kind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        ListMovie(kMovie, kind, kCount);
        auto put = [&](uint32_t list, uint32_t animation, uint32_t item, uint32_t named, uint32_t time) {
            auto e = Entry(time);
            e[ae::kAnimation / 4] = animation, e[ae::kItem / 4] = item, e[ae::kNamed / 4] = named;
            e[ae::kTime / 4] = time;
            WriteEntry(image_, kSource, e);
            PPCContext ctx = Args({list, kSource, 0});
            sub_8211B4D0(ctx, image_.base());
        };
        const uint32_t play = kMovie + mv::kPlayList, loop = kMovie + mv::kLoopList;
        put(play, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x40000000u);  // (-1, 1) playing: 2.0
        put(loop, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x40400000u);  // and looping: 3.0
        put(play, 2, 5, 0xFFFFFFFFu, 0x40800000u);            // (5, 2) playing: 4.0
        for (const uint32_t named : {kCount - 1, kCount, 1023u, 1024u}) {
            put(play, 0xFFFFFFFFu, 0xFFFFFFFFu, named, 0x41000000u + named);
        }
        const double fallback = static_cast<double>(image_.Read<float>(um::kNoTime));
        struct Query {
            const char* name;
            PPCFunc* function;
            uint32_t r4, r5;
            double time;
        };
        const Query queries[] = {
            {"looping before playing", &sub_8211BA00, 0xFFFFFFFFu, 1, 3.0},
            {"playing only", &sub_8211BA00, 5, 2, 4.0},
            {"on neither list", &sub_8211BA00, 5, 1, fallback},
            {"named below the count", &sub_8211BB18, kCount - 1, 0,
             static_cast<double>(std::bit_cast<float>(0x41000002u))},
            {"named at the count", &sub_8211BB18, kCount, 0, fallback},
            {"named 1,023", &sub_8211BB18, 1023, 0, fallback},
            {"named 1,024", &sub_8211BB18, 1024, 0, fallback},
        };
        for (const Query& q : queries) {
            SCOPED_TRACE(q.name);
            EXPECT_EQ(Step(q.function, {kMovie, q.r4, q.r5}, true, true).f1, q.time);
        }
    }
}

// The translated named calls given an id at or past the registered count
// change nothing: PlayNamed and MoveNamedAnimation (and LoopNamed through
// it) leave the movie in r3 (PlayNamed as a negative id does: r3 as it
// came; the moves the movie's word), IsNamedPlaying answers 0.
TEST_P(Lists, TheNamedCallsTakeAnUnregisteredIdAsMinusOne) {
    constexpr uint32_t kCount = 2;
    for (const Kind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        ListMovie(kMovie, kind, kCount);
        for (const uint32_t id : {kCount, 1023u, 1024u}) {
            auto e = Entry(id);
            e[ae::kNamed / 4] = id;  // an entry of that number on each list
            for (const uint32_t list : {kMovie + mv::kPlayList, kMovie + mv::kLoopList}) {
                WriteEntry(image_, kSource, e);
                PPCContext ctx = Args({list, kSource, 0});
                sub_8211B4D0(ctx, image_.base());
            }
        }
        struct Call {
            const char* name;
            PPCFunc* function;
            uint32_t r5;
            bool answers_zero;
        };
        const Call calls[] = {{"PlayNamed", &sub_8211DAC8, 0, false},
                              {"MoveNamedAnimation to loop", &sub_8211DCE8, 1, false},
                              {"MoveNamedAnimation back", &sub_8211DCE8, 0, false},
                              {"LoopNamed", &sub_8211DDE0, 0, false},
                              {"IsNamedPlaying", &sub_8211BC18, 0, true}};
        for (const uint32_t id : {kCount, 1023u, 1024u}) {
            for (const Call& c : calls) {
                SCOPED_TRACE(testing::Message() << c.name << " " << id);
                PPCContext ctx = test_support::MakeContext();
                ctx.r3 = kGarbage | kMovie, ctx.r4 = kGarbage | id, ctx.r5 = kGarbage | c.r5;
                const auto outcome = test_support::RunTwoForms(
                    image_, ctx, [&](PPCContext& x, uint8_t* base) { c.function(x, base); },
                    [&](PPCContext& x, uint8_t*) {
                        if (c.answers_zero) x.r3 = 0;
                        if (c.function != &sub_8211DAC8) x.r3 = static_cast<uint32_t>(x.r3);  // the movie's word
                    });
                for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
            }
        }
    }
}

// The move rule for r3 over the moves and loops: an entry moved gives the
// new entry, a source without a match r1 - 96, an empty source the movie,
// a full destination 0 (nothing moved); the first of two entries of one
// animation moves; LoopLast by the last start, item or named. Each outcome
// compares the stack below r1 too: the move's frame, its copy of the entry
// at r1 - 96 and the insert's frame.
TEST_P(Lists, TheMovesAnswerByTheMoveRule) {
    for (const Kind kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        constexpr uint32_t kItem = 5;
        const uint32_t play = kMovie + mv::kPlayList, loop = kMovie + mv::kLoopList;
        const uint32_t stack = test_support::kStackTop - 0x100;
        auto put = [&](uint32_t list, uint32_t animation, uint32_t item, uint32_t named, uint32_t tag) {
            auto e = Entry(tag);
            e[ae::kAnimation / 4] = animation, e[ae::kItem / 4] = item, e[ae::kNamed / 4] = named;
            Insert(list, e, static_cast<uint32_t>(static_cast<int16_t>(image_.Read<uint16_t>(list + al::kCount))));
        };
        auto setup = [&] {
            ListMovie(kMovie, kind, 4);
            put(play, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 1);  // slot 0
            put(play, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 2);  // a second start of it, slot 1
            put(play, 2, kItem, 0xFFFFFFFFu, 3);
            put(play, 0xFFFFFFFFu, 0xFFFFFFFFu, 3, 4);
        };
        struct Case {
            const char* name;
            PPCFunc* function;
            std::vector<uint32_t> args;  // after the movie
            uint32_t want;               // r3; 1 for "the loop list's first entry"
            uint32_t tag;                // the moved entry's tag (its scene word is tag 0x100 + 3), 0 for none
        };
        constexpr uint32_t kLoopEntry = 1;
        const Case cases[] = {
            {"Loop moves the first of two", &sub_8211DDD8, {0xFFFFFFFFu, 1}, kLoopEntry, 1},
            {"MoveAnimation to the loop list", &sub_8211DBE0, {kItem, 2, 1}, kLoopEntry, 3},
            {"LoopNamed", &sub_8211DDE0, {3}, kLoopEntry, 4},
            {"MoveNamedAnimation to the loop list", &sub_8211DCE8, {3, 7}, kLoopEntry, 4},
            {"no match on a non-empty source", &sub_8211DBE0, {kItem, 1, 1}, stack - 96, 0},
            {"no named match", &sub_8211DDE0, {2}, stack - 96, 0},
            {"an empty source", &sub_8211DBE0, {0xFFFFFFFFu, 1, 0}, kMovie, 0},
            {"an empty source, named", &sub_8211DCE8, {3, 0}, kMovie, 0},
            {"an id at the registered count", &sub_8211DDE0, {4}, kMovie, 0},
            {"an id of 1,024", &sub_8211DCE8, {1024, 1}, kMovie, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            setup();
            std::vector<uint32_t> args{kMovie};
            args.insert(args.end(), c.args.begin(), c.args.end());
            PPCContext ctx;
            switch (args.size()) {
                case 2: ctx = Step(c.function, {args[0], args[1]}); break;
            case 3: ctx = Step(c.function, {args[0], args[1], args[2]}); break;
            default: ctx = Step(c.function, {args[0], args[1], args[2], args[3]}); break;
        }
        const uint32_t want = c.want == kLoopEntry ? loop + al::kEntries : c.want;
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), want);
        if (c.tag != 0) {
            EXPECT_EQ(Word(loop + al::kEntries + ae::kScene), c.tag * 0x100u + 3);
            EXPECT_EQ(static_cast<int16_t>(image_.Read<uint16_t>(play + al::kCount)), 3);
        } else {
            EXPECT_EQ(static_cast<int16_t>(image_.Read<uint16_t>(play + al::kCount)), 4);
        }
    }
    // LoopLast by the last start: named 3, then item (5, 2).
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "LoopLast named" : "LoopLast item");
        setup();
        SetWord(kMovie + mv::kLastStarted + ae::kNamed, named ? 3 : 0xFFFFFFFFu);
        SetWord(kMovie + mv::kLastStarted + ae::kItem, named ? 0x77u : kItem);
        SetWord(kMovie + mv::kLastStarted + ae::kAnimation, named ? 0x77u : 2);
        EXPECT_EQ(static_cast<uint32_t>(Step(&sub_8211DDE8, {kMovie}).r3), loop + al::kEntries);
        EXPECT_EQ(Word(loop + al::kEntries + ae::kScene), (named ? 4u : 3u) * 0x100u + 3);
    }
    // A full loop list keeps the entry where it is.
    setup();
    for (uint32_t k = 0; k < 32; ++k) put(loop, 9, 9, 0xFFFFFFFFu, 0x10 + k);
    EXPECT_EQ(static_cast<uint32_t>(Step(&sub_8211DDD8, {kMovie, 0xFFFFFFFFu, 1}).r3), 0u);
    EXPECT_EQ(static_cast<int16_t>(image_.Read<uint16_t>(play + al::kCount)), 4);
    }
}

// The starts on the shared small movie (its top scene's animations 0 and 1,
// the sub-scene at node 5 with its animation 0; named animations 0 to 2),
// in the scratch area and on a record ending at 2^32: a sequence of starts,
// loops and moves, both forms compared at every call, the form of this
// image's call alternating, with the pins checked along the way.
TEST_P(Lists, TheStartsLeaveTheTranslationsEntriesAndLastStartedRecord) {
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    for (const uint32_t movie : {kMovie, kTopMovie}) {
        SCOPED_TRACE(movie == kTopMovie ? "ending at 2^32" : "scratch");
        // Named 0 to 2: the sub-scene's animation 0, the top scene's 0 and 1.
        const auto m = PlaceBuilt(movie, mf::SmallMovie(), {{1, 0}, {0, 0}, {0, 1}}, 3);
        const uint32_t top = m.Scene(0), sub = m.Scene(0, 1);
        auto record = [&](uint32_t scene, uint32_t a) {
            return Word(scene + um::scene::kTable + 8 * (Word(scene + um::scene::kFirstAnimation) + a));
        };
        const uint32_t last = movie + mv::kLastStarted, play = movie + mv::kPlayList, loop = movie + mv::kLoopList;
        bool native = false;
        auto r3 = [&](PPCFunc* function, std::initializer_list<uint32_t> args) {
            native = !native;
            return static_cast<uint32_t>(Step(function, args, native).r3);
        };
        auto count = [&](uint32_t list) { return static_cast<int16_t>(image_.Read<uint16_t>(list + al::kCount)); };
        EXPECT_EQ(r3(&sub_8211D978, {movie, kNone, 0, 1, 0, 1, 7}), last);
        EXPECT_EQ(Word(last + ae::kRecord), record(top, 0));
        EXPECT_EQ(r3(&sub_8211D978, {movie, kNone, 1, 0, 1, 0, 0}), last);  // backwards: its length
        EXPECT_EQ(Word(last + ae::kTime), Word(record(top, 1) + um::animation::kLength));
        EXPECT_EQ(r3(&sub_8211D978, {movie, 5, 0, 0, 0, 0, 0}), last);
        EXPECT_EQ(Word(last + ae::kScene), sub);
        EXPECT_EQ(r3(&sub_8211D978, {movie, 0, 0, 0, 0, 0, 0}), 0u) << "node 0 is not a sub-scene";
        EXPECT_EQ(r3(&sub_8211D978, {movie, 6, 0, 0, 0, 0, 0}), 0u) << "an item at the node count";
        for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(r3(&sub_8211DAC8, {movie, n, 0, n, 0, 1}), last);
        EXPECT_EQ(Word(last + ae::kNamed), 2u);
        EXPECT_EQ(r3(&sub_8211DAC8, {movie, kNone, 0, 0, 0, 0}), movie) << "id -1";
        EXPECT_EQ(r3(&sub_8211DAC8, {movie, 3, 0, 0, 0, 0}), movie) << "an id at the registered count";
        EXPECT_EQ(r3(&sub_8211DDE8, {movie}), loop + al::kEntries) << "LoopLast of a named start";
        // Play of an animation already looping: the record; nothing changes.
        EXPECT_EQ(r3(&sub_8211DDD8, {movie, kNone, 0}), loop + al::kEntries + ae::kBytes);
        const std::vector<uint8_t> before = mf::Take(image_, movie, mv::kBytes);
        EXPECT_EQ(r3(&sub_8211D978, {movie, kNone, 0, 0, 0, 0, 0}), record(top, 0));
        EXPECT_EQ(mf::Take(image_, movie, mv::kBytes), before);
        // Named ids looping at loop-list positions 2 and 3 answer them.
        EXPECT_EQ(r3(&sub_8211DDE0, {movie, 0}), loop + al::kEntries + 2 * ae::kBytes);
        EXPECT_EQ(r3(&sub_8211DDE0, {movie, 1}), loop + al::kEntries + 3 * ae::kBytes);
        EXPECT_EQ(r3(&sub_8211DAC8, {movie, 1, 0, 0, 0, 0}), 3u);
        // A second start on the play list; the move takes the first.
        EXPECT_EQ(r3(&sub_8211D978, {movie, 5, 0, 0, 0, 0, 9}), last);
        EXPECT_EQ(r3(&sub_8211DBE0, {movie, 5, 0, 1}), loop + al::kEntries + 4 * ae::kBytes);
        EXPECT_EQ(Word(loop + al::kEntries + 4 * ae::kBytes + ae::kTimeHeld), 0u) << "the first of the two";
        EXPECT_EQ(r3(&sub_8211DDE8, {movie}), loop + al::kEntries + 5 * ae::kBytes) << "LoopLast of an item start";
        EXPECT_EQ(Word(loop + al::kEntries + 5 * ae::kBytes + ae::kTimeHeld), 9u);
        EXPECT_EQ(r3(&sub_8211DDE8, {movie}), stack_less_96()) << "none left on the play list";
        // The 33rd start is refused (the record) and the word in front of
        // the play list (the registered count) stays.
        while (count(play) < 32) r3(&sub_8211D978, {movie, kNone, 1, 0, 0, 0, 0});
        EXPECT_EQ(r3(&sub_8211D978, {movie, kNone, 1, 0, 0, 0, 0}), record(top, 1));
        EXPECT_EQ(Word(movie + mv::kNamedCount), 3u);
        CheckedOrder(play);
        CheckedOrder(loop);
    }
}

// The labels logged by a child making starts, moves and loops with the
// switch set and log_pause_movie as given.
std::map<std::string, int> MoveLabels(Lists& test, bool logging) {
    return test_support::NativeLabelCounts(test.MovesInAChild(logging));
}

// With log_pause_movie set the moves and loops run translated while the list
// primitives stay native: only LinkFree's label is logged; with it clear
// the moves' labels too, once each.
TEST_P(Lists, WithThePauseMovieLogTheMovesRunTranslatedAndThePrimitivesNative) {
    EXPECT_EQ(MoveLabels(*this, true), (std::map<std::string, int>{{"sub_8211B230 LinkFree", 1}}));
}
TEST_P(Lists, WithoutThePauseMovieLogTheMovesRunNativelyAndLogOnce) {
    EXPECT_EQ(MoveLabels(*this, false), (std::map<std::string, int>{{"sub_8211B230 LinkFree", 1},
                                                                    {"sub_8211DBE0 UiMovie::MoveAnimation", 1},
                                                                    {"sub_8211DCE8 UiMovie::MoveNamedAnimation", 1}}));
}

// LinkFree logs its label once, whichever list and form; the other rows
// log nothing.
TEST_P(Lists, LinkFreeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_UI_MOVIE_GAME_ONCE_LOG", "qel-ui-movie-game-lists", [&] {
        test_support::ScopedSwitch on(Switch(), true);
        ListMovie(kMovie, Kind::kBuilt);
        for (int round = 0; round < 2; ++round) {
            for (const uint32_t list : {kMovie + mv::kPlayList, kMovie + mv::kLoopList}) {
                Insert(list, Entry(1), 0, round == 0);
                Step(&sub_8211BA00, {kMovie, 0, 0}, true, true);
                Step(&sub_8211BB18, {kMovie, 0}, true, true);
                Remove(list, 0, round == 1);
            }
        }
    });
    EXPECT_EQ(test_support::NativeLabelCounts(text), (std::map<std::string, int>{{"sub_8211B230 LinkFree", 1}}));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Lists, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_game_test
