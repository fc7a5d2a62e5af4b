// The pool-A kind-3 object against its description: construction (every
// word, against a clone on which the built game-model, block and parameter
// defaults run), the six requests of each family with their ids, callback,
// context and return address, hostile model numbers, the completions in
// several orders and a stray handle, the load test over the blocks, the mode
// and the course's models, the course model of each slot word (hostile ones
// counted as none), the release of each mode, the iterators over the loaded
// models, the destructors, and a release while the models load; then the
// set-up, load test, course model and release with the course resources as
// built, holding all three course models (mode 0) or the slot the
// parameters name (mode 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kinds34_fixture.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::kinds34;
using test_support::ExpectedCall;
using test_support::GuestImage;
using test_support::LogFileCapture;
using test_support::Occurrences;
namespace k3 = ::pool_a::kind3;
namespace f = ::pool_a::kinds34_fn;
namespace sites = ::pool_a::kinds34_sites;

constexpr uint32_t kList = kPoolA + sc::pool_a::List(3);
constexpr uint32_t kModels = 6;

uint32_t BlockAt(uint32_t k) { return kObject + 160 + 24 * k; }
uint32_t ModelAt(uint32_t k) { return kObject + 304 + 464 * k; }

class Kind3 : public Kinds34 {
protected:
    // A fresh object in an empty list, the car's model number 7.
    void Construct() {
        for (uint32_t i = 0; i < 3; ++i) Put(kList + 4 * i, 0);
        w.FillCanaries({{kObject, k3::kSize}});
        Run(f::kA3Construct, kObject, kList);
        SetModelNumber(7);
        w.s.log.Clear();
    }
    // The six requests with (base, multiplier, addend); every resource the
    // archive serves is `size` bytes.
    void Request(k3::Request r, uint32_t size = 0x100) {
        const uint32_t n = Word(Word(kObject + 24) + 32);
        const uint32_t first = n * r.multiplier + r.base + r.addend;
        for (uint32_t k = 0; k < kModels; ++k) w.archive.Serve(first + k, size + k);
        Run(f::kA3RequestModels, kObject, r.base, r.multiplier, r.addend);
    }
    uint32_t State(uint32_t k) const { return Word(BlockAt(k) + 20); }
    uint32_t IsLoaded() { return static_cast<uint32_t>(Run(f::kA3IsLoaded, kObject).r3); }
    uint32_t Ticket(uint32_t k) const { return w.archive.Requests().at(k).ticket; }
};

// --- Construction ------------------------------------------------------------

TEST_P(Kind3, ConstructionLeavesEveryWordItsDescriptionGives) {
    const uint32_t earlier = kObject - 0x100;  // an object already in the list
    test_support::car_scene::RunAt(w.s.image, 0x82594050u, earlier, kList, 0, 0, kCallerLr);  // ListNode::ListNode
    w.FillCanaries({{kObject, k3::kSize}});
    Put(kPoolA + 0, 0x5EED0001u);  // pool A's record is only named, never read here
    const GuestImage want = Clone();
    w.s.log.Clear();

    const uint32_t result = static_cast<uint32_t>(Run(f::kA3Construct, kObject, kList).r3);
    const auto calls = w.s.log.Calls();

    EXPECT_EQ(result, kObject);
    // The description, on the clone: the node appended, the class table,
    // free, index -1, the six game models, no kind-0 object, the blocks
    // initialised, the parameters' defaults, the flag, pool A's record.
    RunOn(want, 0x82594050u, kObject, kList);
    want.Write<uint32_t>(kObject + 0, 0x8200509Cu);
    want.Write<uint32_t>(kObject + 16, 0);
    want.Write<uint32_t>(kObject + 20, 0xFFFFFFFFu);
    for (uint32_t k = 0; k < kModels; ++k) RunOn(want, sc::fn::kGameModelConstruct, ModelAt(k));
    want.Write<uint32_t>(kObject + 24, 0);
    for (uint32_t k = 0; k < kModels; ++k) {
        const std::array<uint32_t, 6> init{0, 0xFFFFFFFFu, 0, 0, 0, 0};
        for (uint32_t i = 0; i < init.size(); ++i) want.Write<uint32_t>(BlockAt(k) + 4 * i, init[i]);
    }
    RunOn(want, f::kInitBlock120, kObject + 28);
    want.Write<uint32_t>(kObject + 3088, 0);
    want.Write<uint32_t>(kObject + 3092, kPoolA);
    EXPECT_EQ(FirstDifference(want, kObject, k3::kSize), "");
    EXPECT_EQ(FirstDifference(want, kList, 12), "");
    EXPECT_EQ(FirstDifference(want, earlier, 16), "");
    EXPECT_EQ(Word(kObject + 140), 3u) << "no course slot by default";

    std::vector<ExpectedCall> script;
    for (uint32_t k = 0; k < kModels; ++k)
        script.push_back(ExpectedCall{.step = "engine model", .callee = kModelConstruct,
                                      .lr = sc::sites::kGameModelAfterModel}
                             .R(3, ModelAt(k)));
    for (uint32_t k = 0; k < kModels; ++k)
        script.push_back(ExpectedCall{.step = "model emptied", .callee = kModelUnload, .lr = sites::kA3ConstructUnload}
                             .R(3, ModelAt(k)));
    EXPECT_EQ(Script(calls, script), "");
}

// --- Requests ----------------------------------------------------------------

struct RequestCase {
    std::string name;
    k3::Request request;
    uint32_t n;
    uint32_t first;  // the first id, from the family's formula
};

const RequestCase kRequestCases[] = {
    {"FrontEndCarZero", k3::kFrontEndModels, 0, 1110},
    {"FrontEndCarSeven", k3::kFrontEndModels, 7, 226 * 7 + 1110},
    {"FrontEndLastCar", k3::kFrontEndModels, 44, 226 * 44 + 1110},
    {"RaceCarSeven", k3::kRaceModels, 7, 197 * 7 + 11251},
    {"RaceLastCar", k3::kRaceModels, 44, 197 * 44 + 11251},
    {"FiftyFiveCarSeven", k3::kFiftyFiveModels, 7, 55 * 7 + 19975},
    {"FiftyFiveLastCar", k3::kFiftyFiveModels, 44, 55 * 44 + 19975},
};

TEST_P(Kind3, EachFamilyRequestsSixConsecutiveModelsIntoTheStagingBuffer) {
    for (const RequestCase& c : kRequestCases) {
        SCOPED_TRACE(c.name);
        Construct();
        SetModelNumber(c.n);
        const size_t before = w.archive.Requests().size();
        Request(c.request);

        const auto requests = w.archive.Requests();
        ASSERT_EQ(requests.size(), before + kModels);
        for (uint32_t k = 0; k < kModels; ++k) {
            const auto& r = requests[before + k];
            EXPECT_EQ(r.id, c.first + k) << k;
            EXPECT_EQ(r.destination, kStaging) << k;
            EXPECT_EQ(r.callback, f::kA3OnModelLoaded) << k;
            EXPECT_EQ(r.context, kObject) << k;
            const std::array<uint32_t, 6> block{c.first + k, r.ticket, 0x100 + k, 1, kStaging, 2};
            for (uint32_t i = 0; i < block.size(); ++i) EXPECT_EQ(Word(BlockAt(k) + 4 * i), block[i]) << k << " " << i;
        }
        // The loads' return address, the same for every turn of the loop.
        const auto sizes = w.s.log.CallsTo(sc::fn::kResourceSize);
        ASSERT_EQ(sizes.size(), kModels);
        EXPECT_EQ(w.s.log.CallsTo(sc::fn::kResourceById).size(), kModels);
    }
}

TEST_P(Kind3, RequestsCallTheSharedLoadWithTheObjectAndItsCompletion) {
    Construct();
    w.s.Fake(sc::fn::kLoadBlockShared);
    Run(f::kA3RequestModels, kObject, 891, 226, 219);
    std::vector<ExpectedCall> script;
    for (uint32_t k = 0; k < kModels; ++k)
        script.push_back(ExpectedCall{.step = "model " + std::to_string(k), .callee = sc::fn::kLoadBlockShared,
                                      .lr = sites::kA3RequestLoad}
                             .R(3, BlockAt(k))
                             .R(4, 226 * 7 + 1110 + k)
                             .R(5, kObject)
                             .R(6, 0x820D7578u));
    EXPECT_EQ(Script(script), "");
}

TEST_P(Kind3, AModelNumberOutsideTheCarsRequestsNothingWithOneLine) {
    for (const uint32_t n : {0xFFFFFFFFu, 45u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(n);
        Construct();
        SetModelNumber(n);
        w.FillCanaries({{kObject + 28, k3::kSize - 28}});
        const size_t before = w.archive.Requests().size();
        LogFileCapture capture;

        Run(f::kA3RequestModels, kObject, 11061, 197, 190);

        EXPECT_EQ(w.archive.Requests().size(), before);
        EXPECT_TRUE(w.s.log.CallsTo(sc::fn::kResourceSize).empty());
        std::vector<Range> states;
        for (uint32_t k = 0; k < kModels; ++k) {
            EXPECT_EQ(State(k), 1u) << k;
            states.push_back({BlockAt(k) + 20, 4});
        }
        EXPECT_EQ(w.CanaryBroken({{kObject + 28, k3::kSize - 28}}, states), "");
        EXPECT_EQ(Occurrences(capture.Text(), "model number"), 1u);
        EXPECT_EQ(IsLoaded(), 1u) << "nothing is pending";
    }
}

TEST_P(Kind3, TheModelNumberIsReadWhereverTheCarsObjectLies) {
    // The car's kind-0 object so placed that its model number is the last
    // word of the window.
    Construct();
    SetModelNumber(44, 0xFFFFFFFCu - 32);
    Request(k3::kRaceModels);
    const auto requests = w.archive.Requests();
    ASSERT_EQ(requests.size(), kModels);
    EXPECT_EQ(requests[0].id, 197u * 44 + 11251);
}

TEST_P(Kind3, EmptyAndOversizedModelsAreSettledWithoutARead) {
    Construct();
    const uint32_t first = 226 * 7 + 1110;
    w.archive.Serve(first + 0, 0x100);
    w.archive.Serve(first + 1, 0);                     // empty
    w.archive.Serve(first + 2, kStagingCapacity);      // as large as the buffer
    w.archive.Serve(first + 3, kStagingCapacity - 1);  // fits
    w.archive.Serve(first + 4, kStagingCapacity + 1);  // larger
    w.archive.Serve(first + 5, 4);
    Run(f::kA3RequestModels, kObject, 891, 226, 219);
    const std::array<uint32_t, 6> states{2, 1, 1, 2, 1, 2};
    for (uint32_t k = 0; k < kModels; ++k) EXPECT_EQ(State(k), states[k]) << k;
    EXPECT_EQ(w.archive.Requests().size(), 3u);
    EXPECT_EQ(IsLoaded(), 0u);
    w.archive.CompleteAll();
    EXPECT_EQ(IsLoaded(), 1u);
    EXPECT_EQ(w.s.log.CallsTo(kModelLoad).size(), 3u);
}

// --- Completions ----------------------------------------------------------------

TEST_P(Kind3, CompletionsInAnyOrderBuildTheirModelAndAreReadyAfterTheLast) {
    std::array<uint32_t, kModels> order{0, 1, 2, 3, 4, 5};
    int permutation = 0;
    do {
        if (permutation++ % 97 != 0 && permutation != 720) continue;  // forward, reverse and a spread between
        SCOPED_TRACE(testing::PrintToString(order));
        Construct();
        const size_t before = w.archive.Requests().size();
        Request(k3::kFrontEndModels);
        for (uint32_t i = 0; i < kModels; ++i) {
            EXPECT_EQ(IsLoaded(), 0u) << "before completion " << i;
            const uint32_t k = order[i];
            const std::vector<uint32_t> before_words = [&] {
                std::vector<uint32_t> words;
                for (uint32_t j = 0; j < k3::kSize; j += 4) words.push_back(Word(kObject + j));
                return words;
            }();
            w.s.log.Clear();
            w.archive.Complete(w.archive.Requests().at(before + k).ticket);

            // Model k built from the staging buffer, its buffer given back
            // (borrowed: not freed) and the block loaded; nothing else.
            std::vector<ExpectedCall> script{
                ExpectedCall{.step = "build", .callee = kModelLoad, .lr = sites::kA3LoadedLoad}
                    .R(3, ModelAt(k))
                    .R(4, kStaging)
                    .R(5, 0)};
            EXPECT_EQ(Script(script), "");
            EXPECT_TRUE(w.archive.Freed().empty());
            for (uint32_t j = 0; j < k3::kSize; j += 4) {
                const uint32_t at = kObject + j;
                uint32_t want = before_words[j / 4];
                if (at == BlockAt(k) + 16) want = 0;
                if (at == BlockAt(k) + 20) want = 3;
                if (at == ModelAt(k) + kBuiltMark) want = Word(at);  // the fake's mark
                EXPECT_EQ(Word(at), want) << "+" << j;
            }
            EXPECT_NE(Word(ModelAt(k) + kBuiltMark), before_words[(ModelAt(k) + kBuiltMark - kObject) / 4]);
        }
        EXPECT_EQ(IsLoaded(), 1u);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_P(Kind3, AHandleOfNoBlockChangesNothing) {
    Construct();
    Request(k3::kRaceModels);
    const GuestImage want = Clone();
    w.s.log.Clear();
    PPCContext ctx = Run(f::kA3OnModelLoaded, 0x7777u, kStaging, 0, kObject);
    (void)ctx;
    EXPECT_EQ(FirstDifference(want, kObject, k3::kSize), "");
    EXPECT_TRUE(w.s.log.Calls().empty());
    // The handle -1 that an initialised block holds matches no requested block.
    Run(f::kA3OnModelLoaded, 0xFFFFFFFFu, kStaging, 0, kObject);
    EXPECT_EQ(FirstDifference(want, kObject, k3::kSize), "");
}

// --- The load test -------------------------------------------------------------

struct LoadedCase {
    std::string name;
    uint32_t mode;
    bool pending;        // model 5 still reading
    bool course;         // the course resources exist
    uint32_t occupied;   // slots held
    uint32_t built;      // of which built
    uint32_t loaded;
};

const LoadedCase kLoadedCases[] = {
    {"FrontEndAllSettledNoCourseModels", 0, false, true, 0, 0, 1},
    {"FrontEndOnePending", 0, true, true, 0, 0, 0},
    {"RaceAllSettled", 1, false, true, 0, 0, 1},
    {"RaceOnePending", 1, true, true, 0, 0, 0},
    {"ModeTwoRequestsNothingAndIsNeverLoaded", 2, false, true, 0, 0, 0},
    {"ModeSevenIsNeverLoaded", 7, false, true, 7, 7, 0},
    {"CourseModelNotYetBuilt", 0, false, true, 7, 5, 0},
    {"OneHeldSlotBuilt", 1, false, true, 2, 2, 1},
    {"OneHeldSlotNotBuilt", 1, false, true, 2, 0, 0},
    {"AllThreeBuilt", 0, false, true, 7, 7, 1},
    {"PendingAndCourseBuilt", 0, true, true, 7, 7, 0},
    {"NoCourseResourcesCountsAsLoaded", 0, false, false, 0, 0, 1},
    {"NoCourseResourcesStillWaitsForItsModels", 1, true, false, 0, 0, 0},
};

TEST_P(Kind3, TheLoadTestWaitsForItsModelsAndTheCourses) {
    for (const LoadedCase& c : kLoadedCases) {
        SCOPED_TRACE(c.name);
        Construct();
        w.SetMode(c.mode);
        const std::array<uint32_t, 6> states{3, 1, 0, 3, 3, c.pending ? 2u : 3u};
        for (uint32_t k = 0; k < kModels; ++k) Put(BlockAt(k) + 20, states[k]);
        PlaceCourse(c.occupied, c.built);
        if (!c.course) Put(course_resources::kGlobal, 0);
        w.FillCanaries({{0, 64}});  // the record a missing course would have been read from
        EXPECT_EQ(IsLoaded(), c.loaded);
        EXPECT_EQ(w.CanaryBroken({{0, 64}}, {}), "");
    }
}

// --- The course model ----------------------------------------------------------

TEST_P(Kind3, TheCourseModelOfEachSlotWord) {
    struct Case {
        uint32_t slot;
        uint32_t model;  // 0 for none
    };
    const Case cases[] = {
        {0, CourseBlock(0) + 48}, {1, 0} /* empty */, {2, CourseBlock(2) + 48}, {3, 0},
        {4, 0}, {5, 0}, {0xFFFFFFFFu, 0}, {0x80000000u, 0},
    };
    Construct();
    PlaceCourse(0b101, 0b001);
    // A slot word of 4 would have named the record's value vector (+20) as a block.
    Put(kCourse + 20, 0x4A320000u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Put(kObject + 140, c.slot);
        EXPECT_EQ(static_cast<uint32_t>(Run(f::kA3CourseModel, kObject).r3), c.model);
    }
    Put(course_resources::kGlobal, 0);
    Put(kObject + 140, 0);
    EXPECT_EQ(static_cast<uint32_t>(Run(f::kA3CourseModel, kObject).r3), 0u) << "no course resources";
}

// --- Release -------------------------------------------------------------------

struct ReleaseCase {
    std::string name;
    uint32_t mode;
    uint32_t slot;                     // the parameters' +140
    bool course = true;
    std::vector<uint32_t> released{};  // the slots handed to CourseResources::Release
    uint32_t lr = sites::kA3ReleaseSlots;
};

const ReleaseCase kReleaseCases[] = {
    {"FrontEndGivesBackAllThree", 0, 1, true, {0, 1, 2}},
    {"RaceGivesBackItsSlot", 1, 2, true, {2}, sites::kA3ReleaseSlot},
    {"RaceWithNoSlotReleasesSlotThree", 1, 3, true, {3}, sites::kA3ReleaseSlot},
    {"RaceSlotFourCountsAsNone", 1, 4, true, {3}, sites::kA3ReleaseSlot},
    {"RaceSlotMinusOneCountsAsNone", 1, 0xFFFFFFFFu, true, {3}, sites::kA3ReleaseSlot},
    {"ModeTwoGivesNothingBack", 2, 0, true, {}},
    {"NoCourseResources", 0, 0, false, {}},
};

TEST_P(Kind3, TheReleaseGivesBackWhatItsModeHeld) {
    for (const ReleaseCase& c : kReleaseCases) {
        SCOPED_TRACE(c.name);
        Construct();
        w.SetMode(c.mode);
        PlaceCourse(0b111, 0b111);
        if (!c.course) Put(course_resources::kGlobal, 0);
        Request(k3::kFrontEndModels);
        w.archive.CompleteAll();
        Put(kObject + 140, c.slot);
        Put(kObject + 3088, 1);
        Put(ModelAt(2) + 436, 5);  // a replaced texture number, reset by the release
        const uint32_t params = Word(kObject + 28 + 40);
        w.s.log.Clear();

        Run(f::kA3Release, kObject);

        std::vector<ExpectedCall> script;
        for (uint32_t k = 0; k < kModels; ++k)
            script.push_back(ExpectedCall{.step = "unload", .callee = kModelUnload, .lr = sites::kA3ReleaseUnload}
                                 .R(3, ModelAt(k)));
        for (uint32_t slot : c.released)
            script.push_back(
                ExpectedCall{.step = "course", .callee = kCourseRelease, .lr = c.lr}.R(3, kCourse).R(4, slot));
        EXPECT_EQ(Script(script), "");
        for (uint32_t k = 0; k < kModels; ++k) {
            EXPECT_EQ(Word(BlockAt(k) + 16), 0u);
            EXPECT_EQ(State(k), 3u) << "the blocks keep their states";
        }
        EXPECT_EQ(Word(ModelAt(2) + 436), 0xFFFFFFFFu);
        EXPECT_EQ(Word(kObject + 3088), 0u);
        EXPECT_EQ(Word(kObject + 140), c.slot) << "the parameters are kept";
        EXPECT_EQ(Word(kObject + 28 + 40), params);
        EXPECT_EQ(Word(kObject + 24), kKindZero);
        EXPECT_TRUE(w.archive.Freed().empty()) << "the staging buffer is borrowed";
    }
}

TEST_P(Kind3, AReleaseWhileTheModelsLoadWithdrawsOrOrphansTheirReads) {
    Construct();
    Request(k3::kRaceModels);
    const auto requests = w.archive.Requests();
    w.archive.Start(requests[0].ticket);  // the streaming thread took the first read
    Run(f::kA3Release, kObject);
    EXPECT_EQ(w.archive.Cancels().size(), kModels);
    // The read in flight lands after the release: no model is built.
    w.archive.Complete(requests[0].ticket);
    for (uint32_t k = 1; k < kModels; ++k) w.archive.Complete(requests[k].ticket);
    EXPECT_TRUE(w.s.log.CallsTo(kModelLoad).empty());
}

// --- Iterators -----------------------------------------------------------------

TEST_P(Kind3, TheIteratorsReachTheLoadedModelsOnly) {
    Construct();
    const std::array<uint32_t, 6> states{3, 1, 3, 2, 0, 3};
    for (uint32_t k = 0; k < kModels; ++k) Put(BlockAt(k) + 20, states[k]);
    Run(f::kA3ApplyColourTable, kObject);
    PPCContext paint = test_support::MakeContext();
    paint.r3 = kObject;
    const std::array<uint64_t, 6> triples{0x1111111122222222ull, 0x3333333344444444ull, 0x5555555566666666ull,
                                          0x7777777788888888ull, 0x99999999AAAAAAAAull, 0xBBBBBBBBCCCCCCCCull};
    for (uint32_t i = 0; i < triples.size(); ++i) paint.gpr(4 + i) = triples[i];
    paint.lr = kCallerLr;
    test_support::car_scene::FunctionTableEntry(f::kA3PaintModels)(paint, w.s.image.base());

    std::vector<ExpectedCall> script;
    for (uint32_t k : {0u, 2u, 5u})
        script.push_back(
            ExpectedCall{.step = "colour table", .callee = kApplyColourTable, .lr = sites::kA3ApplyTable}.R(3, ModelAt(k)));
    for (uint32_t k : {0u, 2u, 5u}) {
        ExpectedCall call{.step = "paint", .callee = kPaintEntries, .lr = sites::kA3Paint};
        call.R(3, ModelAt(k));
        for (uint32_t i = 0; i < triples.size(); ++i) call.R(4 + i, static_cast<uint32_t>(triples[i]));
        script.push_back(call);
    }
    EXPECT_EQ(Script(script), "");
    // The triples reach every call whole, upper halves too.
    for (auto call : w.s.fakes.CallsTo(kPaintEntries))
        for (uint32_t i = 0; i < triples.size(); ++i) EXPECT_EQ(call.at_entry.gpr(4 + i), triples[i]);
}

// --- Destruction ---------------------------------------------------------------

TEST_P(Kind3, TheDestructorsReleaseDestroyTheModelsFromTheLastAndUnlink) {
    w.s.Fake(kGameModelDestruct);
    for (const uint32_t flags : {0u, 1u}) {
        SCOPED_TRACE(flags);
        Construct();
        w.SetMode(1);
        PlaceCourse(0b010, 0b010);
        Put(kObject + 140, 1);
        const uint32_t count = Word(kList + 8);

        const uint32_t result = static_cast<uint32_t>(Run(f::kA3Delete, kObject, flags).r3);

        EXPECT_EQ(result, kObject);
        std::vector<ExpectedCall> script;
        for (uint32_t k = 0; k < kModels; ++k)
            script.push_back(ExpectedCall{.step = "unload", .callee = kModelUnload, .lr = sites::kA3ReleaseUnload}
                                 .R(3, ModelAt(k)));
        script.push_back(
            ExpectedCall{.step = "course", .callee = kCourseRelease, .lr = sites::kA3ReleaseSlot}.R(3, kCourse).R(4, 1));
        for (uint32_t k = kModels; k-- > 0;)
            script.push_back(
                ExpectedCall{.step = "model", .callee = kGameModelDestruct, .lr = sites::kA3DestructModel}.R(3, ModelAt(k)));
        if (flags & 1)
            script.push_back(
                ExpectedCall{.step = "storage", .callee = kOperatorDelete, .lr = sites::kA3DeleteFree}.R(3, kObject));
        EXPECT_EQ(Script(script), "");
        EXPECT_EQ(Word(kList + 8), count - 1);
        EXPECT_EQ(Word(kList + 0), 0u);
    }
}

// --- With the course resources as built -----------------------------------
//
// The set-up (the pool-A set-ups'), the course resources and their load
// requests run as built; the shared model's construction, destruction and
// variant setter are recording fakes, and a test marks a course model built
// as the course's completion would.

class Kind3WithCourse : public Kinds34 {
protected:
    static constexpr uint32_t kCourseTable = 0x82006740u, kAcquire = 0x820F0EB8u, kCourseDestruct = 0x820F0FE0u;
    Kind3WithCourse() : Kinds34(false) {
        // SharedModel::SharedModel: not built, no variant yet (the words the
        // load test and the variant setter read).
        w.s.Fake(0x820EF258u, [](PPCContext& ctx, uint8_t* base) {
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + 1048, 0);
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + 1040, 0);
        });
        // The pages the course's blocks come from hold no zeros, so that a
        // word the set-up clears shows.
        for (uint32_t at = test_support::scene::kPages; at < test_support::scene::kPages + 0x40000; at += 4)
            Put(at, 0xFFFFFFFFu);
        w.s.Fake(0x820EF310u);  // SharedModel::~SharedModel
        w.s.Fake(0x820EF568u);  // ModelDraw::SetEntryValuesD
        // The full class's table: slot 0 its destructor, slot 1 Acquire.
        Put(kCourseTable, kCourseDestruct);
        Put(kCourseTable + 4, kAcquire);
        for (uint32_t at : {kCourseDestruct, kAcquire})
            w.s.image.PlaceInLookupTable(at, test_support::car_scene::FunctionTableEntry(at));
    }
};

struct CourseCase {
    std::string name;
    uint32_t mode;
    uint32_t slot;                  // the parameters' +140
    std::vector<uint32_t> held;     // the slots the object holds
    uint32_t course_model_slot;     // the slot CourseModel answers for, 3 for none
};

const CourseCase kCourseCases[] = {
    {"FrontEndHoldsAllThree", 0, 3, {0, 1, 2}, 3},
    {"FrontEndWithASlotStillHoldsAllThree", 0, 1, {0, 1, 2}, 1},
    {"RaceHoldsItsSlot", 1, 2, {2}, 2},
    {"RaceWithNoSlotHoldsNone", 1, 3, {}, 3},
    {"RaceWithSlotFourHoldsNone", 1, 4, {}, 3},
};

TEST_P(Kind3WithCourse, TheCourseModelsAreHeldFromTheSetUpToTheRelease) {
    constexpr uint32_t kSetUpParams = kParams + 0x400;
    auto& v = w;
    for (const CourseCase& c : kCourseCases) {
        SCOPED_TRACE(c.name);
        v.Put(course_resources::kGlobal, 0);
        Run(course_resources_fn::kCreate);
        const uint32_t course = v.Word(course_resources::kGlobal);
        ASSERT_NE(course, 0u);
        for (uint32_t i = 0; i < 3; ++i) v.Put(kList + 4 * i, 0);
        Run(f::kA3Construct, kObject, kList);
        v.Put(kObject + 24, kKindZero);
        v.Put(kKindZero + 32, 7);
        v.SetMode(c.mode);
        Run(f::kInitBlock120, kSetUpParams);
        v.Put(kSetUpParams + 112, c.slot);
        const uint32_t first = c.mode == 0 ? 226 * 7 + 1110 : 197 * 7 + 11251;
        for (uint32_t k = 0; k < kModels; ++k) v.archive.Serve(first + k, 0x80);
        for (uint32_t s = 0; s < 3; ++s) v.archive.Serve(23008 + s, 0x200 + s);
        const size_t before = v.archive.Requests().size();

        Run(pa::kinds::kSetUp[3], kObject, kSetUpParams);

        // The six models and one read per held slot, each slot's model with
        // its word +808 cleared in mode 0.
        const auto requests = v.archive.Requests();
        ASSERT_EQ(requests.size(), before + kModels + c.held.size());
        for (uint32_t s = 0; s < 3; ++s) {
            const bool held = std::find(c.held.begin(), c.held.end(), s) != c.held.end();
            const uint32_t block = v.Word(course + 4 + 4 * s);
            EXPECT_EQ(block != 0, held) << s;
            if (!held) continue;
            EXPECT_EQ(v.Word(block), 1u) << "one reference";
            EXPECT_EQ(v.Word(block + 48 + 808), c.mode == 0 ? 0u : 0xFFFFFFFFu) << "cleared in mode 0 only";
        }
        const uint32_t expected_model =
            c.course_model_slot == 3 ? 0 : v.Word(course + 4 + 4 * c.course_model_slot) + 48;
        EXPECT_EQ(static_cast<uint32_t>(Run(f::kA3CourseModel, kObject).r3), expected_model);

        // Loaded only once the six models are built and every held course
        // model is.
        for (uint32_t k = 0; k < kModels; ++k) v.archive.Complete(requests[before + k].ticket);
        EXPECT_EQ(static_cast<uint32_t>(Run(f::kA3IsLoaded, kObject).r3), c.held.empty() ? 1u : 0u);
        for (uint32_t s : c.held) {
            EXPECT_EQ(static_cast<uint32_t>(Run(f::kA3IsLoaded, kObject).r3), 0u) << s;
            v.Put(v.Word(course + 4 + 4 * s) + course_resource::kBuilt, 1);
        }
        EXPECT_EQ(static_cast<uint32_t>(Run(f::kA3IsLoaded, kObject).r3), 1u);

        // The release gives every held reference back: the slots are freed.
        const size_t cancels = v.archive.Cancels().size();
        Run(f::kA3Release, kObject);
        for (uint32_t s = 0; s < 3; ++s) EXPECT_EQ(v.Word(course + 4 + 4 * s), 0u) << s;
        EXPECT_EQ(v.archive.Cancels().size(), cancels + c.held.size()) << "the course reads withdrawn";
        v.Put(course_resources::kGlobal, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kind3, kBothSets);
INSTANTIATE_TEST_SUITE_P(BothSets, Kind3WithCourse, kBothSets);

}  // namespace QEL_TEST_UNIT
}  // namespace
