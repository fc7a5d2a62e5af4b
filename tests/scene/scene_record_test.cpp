// The scene record's life: creation, set-up (the kept counts, the staging
// buffer, the resource table's order and pool B's objects), the release
// passes, the shared scene's holders and last release, the destructor with
// objects left on its lists, the scene's engine model and the car models'
// list flag. Each against a call log and the words written from the title's
// behaviour, on both title-word sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "scene/scene_world.h"
#include "support/log_file_capture.h"
#include "support/text_count.h"
#include "support/title_end_catcher.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
using test_support::LogFileCapture;
using test_support::LoggedCall;
using test_support::Occurrences;
namespace sc = scene_core;
namespace rec = scene_core::record;
namespace fn = scene_core::fn;
namespace calls = scene_core::scene_calls;
namespace sites = scene_core::scene_sites;

// Addresses in the title's data, not values. The tests read the word behind each one, so an
// expectation follows the constant set the case runs on instead of assuming 1.0 or 0.0.
constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u;

// Matches a logged callee against the table of pool B constructors. The set-up test uses it to
// pick object constructions out of the call log.
bool IsConstructor(uint32_t callee) {
    return std::find(sc::pool_b::kConstructor.begin(), sc::pool_b::kConstructor.end(), callee) !=
           sc::pool_b::kConstructor.end();
}
// The kind is the constructor's position in the table, so the table's order is the kind order. An
// address that is not in the table gives the table's size, one past the last kind, which is why
// the set-up test asks IsConstructor first.
uint32_t KindOf(uint32_t constructor) {
    return static_cast<uint32_t>(std::find(sc::pool_b::kConstructor.begin(), sc::pool_b::kConstructor.end(),
                                           constructor) -
                                 sc::pool_b::kConstructor.begin());
}

// Each case starts with one world already built. Tests that loop over a table call Fresh() per row
// and work through the reference it returns, so that no row sees memory, fakes or log entries left
// by the one before.
class SceneRecord : public ::testing::TestWithParam<ConstantSet> {
protected:
    // A world of its own for each case of a table (one heap at a time).
    SceneWorld& Fresh() {
        // The old world is gone after this line, so scene addresses, object lists and fakes taken
        // from it must not be carried over to the next one.
        world_.reset();
        return world_.emplace(GetParam());
    }
    // Has to be declared before the reference below: members are initialised in declaration order,
    // and that reference's initialiser calls Fresh(), which resets and fills this optional.
    std::optional<SceneWorld> world_;
    SceneWorld& w{Fresh()};
};

// ---------------------------------------------------------------------------
// Creation.

TEST_P(SceneRecord, CreationBuildsTheRecordThenPoolALightsResourcesColoursAndTheCourseColour) {
    // Junk in both group keys, so the 167 and 270 expected further down can only be there because
    // creation stored them.
    w.s.Put(sc::global::kGroupKeyA, 0xDEAD0001u);
    w.s.Put(sc::global::kGroupKeyB, 0xDEAD0002u);
    // Starts at 1 so that the check for 0 also fails if the colour table is never built. The fake
    // ORs four words together, so the result is 0 only when all four were clear at the moment of
    // the call.
    uint32_t words_at_colours = 1;
    w.s.Fake(fn::kBuildColourTable, [&](PPCContext&, uint8_t*) {
        const uint32_t scene = w.Scene();
        words_at_colours = w.s.Word(scene + rec::kSetUpWord) | w.s.Word(scene + rec::kEffects) |
                           w.s.Word(scene + rec::kLighting) | w.s.Word(scene + rec::kState);
    });
    w.Create();
    const uint32_t scene = w.Scene();
    ASSERT_EQ(scene, kPages);

    // The direct calls in order, each from its own site.
    std::vector<uint32_t> order;
    // Keeps a call when its return address lies from kCreate up to kLoadResources, that is, when
    // the title's code in that range made it. Calls made deeper down return elsewhere and drop
    // out, which leaves the direct sequence.
    for (const LoggedCall& c : w.s.log.Calls())
        if (c.lr >= fn::kCreate && c.lr < fn::kLoadResources) order.push_back(c.callee);
    const std::vector<uint32_t> want{fn::kVirtualAlloc,     fn::kLightsInit,    fn::kBuildColourTable,
                                     calls::kCourseCreate, calls::kCourseGet, calls::kCourseSetValue};
    EXPECT_EQ(order, want);
    // The arguments are checked in order: no preferred address, the record's size, commit,
    // read-write. Using at(0) makes a missing call throw instead of reading past an empty vector.
    const LoggedCall alloc = w.To(fn::kVirtualAlloc).at(0);
    EXPECT_EQ(alloc.r[0], 0u);
    EXPECT_EQ(alloc.r[1], rec::kSize);
    EXPECT_EQ(alloc.r[2], sc::kMemCommit);
    EXPECT_EQ(alloc.r[3], sc::kPageReadWrite);
    EXPECT_EQ(alloc.lr, sites::kCreateAfterAlloc);
    EXPECT_EQ(w.To(fn::kLightsInit).at(0).r[0], scene + rec::kLights);
    EXPECT_EQ(w.To(calls::kCourseSetValue).at(0).r[0], kCourseRecord);
    EXPECT_EQ(w.To(calls::kCourseSetValue).at(0).lr, sites::kCreateAfterSetValue);

    // The colour handed on: (c, c, c, one) from the title's words.
    const uint32_t c = w.s.Word(calls::kCourseColour), one = w.s.Word(kOne);
    // These two preconditions give the colour check its force: with c non-zero and different from
    // one, neither a colour left at zero nor a fourth component copied from the first three could
    // pass.
    ASSERT_NE(c, 0u);
    ASSERT_NE(c, one);
    EXPECT_EQ(w.colour, (std::array<uint32_t, 4>{c, c, c, one}));
    EXPECT_EQ(words_at_colours, 0u) << "the words are cleared before the colour table is built";

    EXPECT_EQ(w.s.Word(scene + rec::kState), rec::kCreated);
    EXPECT_EQ(w.s.Word(sc::global::kGroupKeyA), 167u);
    EXPECT_EQ(w.s.Word(sc::global::kGroupKeyB), 270u);
    EXPECT_NE(w.s.Word(sc::global::kPoolA), 0u);
    // The pool's address is held twice, in the global and in the record, and the two have to
    // agree.
    EXPECT_EQ(w.s.Word(scene + rec::kPoolA), w.s.Word(sc::global::kPoolA));
    EXPECT_EQ(w.s.Word(scene + rec::kStagingParam), 0u);
    EXPECT_EQ(w.s.Word(scene + rec::kStagingParamSize), 0u);
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind) {
        EXPECT_EQ(w.s.Word(w.List(kind) + sc::list::kHead), 0u) << kind;
        EXPECT_EQ(w.s.Word(w.List(kind) + sc::list::kCount), 0u) << kind;
    }
    // Steps 16 bytes per vector from the basis on into the light vectors, so it relies on the two
    // groups lying back to back. For each vector, w must hold the title's one while x must still
    // show the 0xEE fill.
    for (uint32_t v = 0; v < rec::kBasisVectors + rec::kLightVectors; ++v) {
        const uint32_t at = scene + rec::kBasis + 16 * v;
        EXPECT_EQ(w.s.Word(at + rec::kVectorW), one) << v;
        EXPECT_EQ(w.s.Word(at), 0xEEEEEEEEu) << v << ": only the w of each vector is the constructor's";
    }
}

// Creation that carried on with a null record would store at field offsets counted from address 0.
// The first 0x1600 bytes are therefore copied beforehand and compared afterwards, and the lights'
// set-up must never have been reached.
TEST_P(SceneRecord, AFailedRecordAllocationEndsTheTitleWithOneLineAndWritesNothingAtZero) {
    LogFileCapture capture;
    test_support::TitleEndCatcher catcher;
    std::vector<uint8_t> low(0x1600);
    std::memcpy(low.data(), w.s.image.base(), low.size());
    // Arms the failure for the next allocation, which is the record's own: the creation test shows
    // that VirtualAlloc is the first direct call creation makes.
    w.archive.fail_next_alloc = true;
    EXPECT_THROW(w.Create(), test_support::TitleEnded);
    EXPECT_EQ(Occurrences(capture.Text(), "scene record could not be allocated"), 1u) << capture.Text();
    EXPECT_EQ(std::memcmp(low.data(), w.s.image.base(), low.size()), 0);
    EXPECT_TRUE(w.To(fn::kLightsInit).empty());
}

// ---------------------------------------------------------------------------
// Set-up.

struct Request {
    // The slot is a byte offset from the scene, not an address, so one table serves a record at
    // any place. The flag tells which of the two load functions was called, and the defaulted
    // comparison lets whole vectors be compared, order included.
    uint32_t slot, id;
    bool shared;
    bool operator==(const Request&) const = default;
};

// The scene's resource table for mode word p0 and the word +5044.
std::vector<Request> ExpectedRequests(uint32_t p0, uint32_t word) {
    // The order of the pushes is part of the expectation. With p0 0 the table has 44 requests,
    // whatever the word; with p0 non-zero it has 41, or 42 when the word is set, since slot 64 is
    // then asked for as well.
    std::vector<Request> r{{112, 586, true}};
    if (p0 == 0 || word != 0) r.push_back({64, 141, true});
    for (Request q : {Request{248, 888, true}, Request{316, 144, true}, Request{384, 145, true},
                      Request{452, 142, false}, Request{944, 143, true}, Request{968, 146, true},
                      Request{1016, 106, true}, Request{1084, 107, true}})
        r.push_back(q);
    // Only for p0 0, and placed between slot 1084 and slot 4624 in the sequence.
    if (p0 == 0) {
        r.push_back({4112, 108, false});
        r.push_back({4136, 109, true});
    }
    r.push_back({4624, 105, true});
    // The two groups alternate instead of running one after the other. For p0 0 and k 1 this gives
    // slot 1176 with resource 130 in its own pages, then slot 3128 with resource 138 shared.
    for (uint32_t k = 0; k < 4; ++k) {
        r.push_back({1152 + 24 * k, (p0 != 0 ? 133 : 129) + k, false});
        r.push_back({3104 + 24 * k, 137 + k, true});
    }
    // Nineteen slots from 3200 to 3632 take resources 110 to 128. The last four, 4672 to 4744,
    // take 97 to 100 for p0 0 and 101 to 104 otherwise.
    for (uint32_t k = 0; k < 19; ++k) r.push_back({3200 + 24 * k, 110 + k, true});
    for (uint32_t k = 0; k < 4; ++k) r.push_back({4672 + 24 * k, (p0 != 0 ? 101 : 97) + k, true});
    return r;
}

// One row of the set-up table: the parameter block to pass, the extra word, and a name that
// SCOPED_TRACE prints when a check fails inside the loop.
struct SetUpCase {
    const char* name;
    SceneParams params;
    uint32_t word;  // SetUp's r5
};

// The rows cover both outcomes of each choice the set-up makes: p0 zero or not, the word set or
// not, a caller's staging buffer or the title's. The last row passes counts with the top bit set,
// which are kept as given but build no objects.
std::vector<SetUpCase> SetUpCases() {
    return {
        {"the race", SceneParams::Race(), 0},
        {"a front-end scene", SceneParams::FrontEnd({1, 2, 3, 1, 2, 1, 2, 1}), 0},
        {"the race with the word set", SceneParams::Race(), 1},
        {"a front-end scene with the word set", SceneParams::FrontEnd({2, 1, 0, 0, 1, 0, 1, 0}), 1},
        {"a staging buffer of the caller's", SceneParams::FrontEnd({1, 0, 0, 0, 0, 0, 1, 0}).Staging(0x4A800000u, 0x1234u), 0},
        {"p9 0 takes the title's pair whatever p10", SceneParams::FrontEnd({0, 0, 1, 0, 0, 0, 0, 1}).Staging(0, 0x999u), 0},
        {"negative and wrapping counts", SceneParams::FrontEnd({0, 0xFFFFFFFFu, 0xFFFFFFFFu, 2, 0, 0x80000000u, 0, 0}).Mode(7), 0},
    };
}

// Reads one call log three ways: the load calls against the expected table, the allocations and
// constructors against the kind order, and the final entry against pool A's set-up. The loads are
// faked, so each request is seen as it was made and no resource arrives in between.
TEST_P(SceneRecord, SetUpKeepsTheBlockRequestsTheTableAndFillsPoolBInKindOrder) {
    for (const SetUpCase& c : SetUpCases()) {
        SCOPED_TRACE(c.name);
        SceneWorld& v = Fresh();
        v.s.Fake(fn::kLoadBlock);
        v.s.Fake(fn::kLoadBlockShared);
        v.Create();
        const uint32_t scene = v.Scene();
        const uint32_t pool_a = v.s.Word(sc::global::kPoolA);
        // A value no row uses as its mode. The fake replaces it with the record's mode word as it
        // stands when set-up builds the colour table, which shows that the word was stored before
        // that call.
        uint32_t mode_at_colours = 0xFFFFFFFFu;
        v.s.Fake(fn::kBuildColourTable, [&](PPCContext&, uint8_t*) { mode_at_colours = v.s.Word(scene + rec::kMode); });
        // Drops creation's calls, so that the searches below and the check on the last entry see
        // set-up alone.
        v.s.log.Clear();
        v.SetUp(c.params, c.word);
        const auto& p = c.params.p;

        EXPECT_EQ(v.s.Word(scene + rec::kState), rec::kSetUp);
        EXPECT_EQ(v.s.Word(scene + rec::kSetUpWord), c.word);
        EXPECT_EQ(mode_at_colours, p[0]);
        for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind)
            EXPECT_EQ(v.s.Word(scene + rec::CountWord(kind)), c.params.PoolBCount(kind)) << kind;
        // The parameters are kept as passed even when they are not used. With p9 0 and p10 0x999,
        // the record keeps 0x999 here, while the buffer actually in use has the title's address
        // and size.
        EXPECT_EQ(v.s.Word(scene + rec::kStagingParam), p[9]);
        EXPECT_EQ(v.s.Word(scene + rec::kStagingParamSize), p[10]);
        EXPECT_EQ(v.s.Word(scene + rec::kStaging), p[9] != 0 ? p[9] : kStaging);
        EXPECT_EQ(v.s.Word(scene + rec::kStagingSize), p[9] != 0 ? p[10] : kStagingBytes);

        // The requests, in the table's order, with the scene and its callback.
        std::vector<Request> got;
        // first_object starts past the end of the log, so a row that builds no object still passes
        // the order check. The loop lowers it to the first constructor found and raises
        // last_request to the last load.
        size_t last_request = 0, first_object = v.s.log.Calls().size();
        for (size_t n = 0; n < v.s.log.Calls().size(); ++n) {
            const LoggedCall& call = v.s.log.Calls()[n];
            if (call.callee == fn::kLoadBlock || call.callee == fn::kLoadBlockShared) {
                got.push_back({call.r[0] - scene, call.r[1], call.callee == fn::kLoadBlockShared});
                EXPECT_EQ(call.r[2], scene);
                EXPECT_EQ(call.r[3], fn::kOnResourceLoaded);
                // The return address must lie between the starts of kLoadResources and kSetUp, so
                // the request came from the resource loader and not from set-up itself.
                EXPECT_TRUE(call.lr > fn::kLoadResources && call.lr < fn::kSetUp);
                last_request = n;
            }
            if (IsConstructor(call.callee)) first_object = std::min(first_object, n);
        }
        EXPECT_EQ(got, ExpectedRequests(p[0], c.word));
        EXPECT_LT(last_request, first_object) << "the requests come before the objects";

        // The objects: kind order, numbered within each kind, on the kind's
        // list, each in pages of the kind's size.
        std::vector<uint32_t> kinds_seen;
        std::vector<uint32_t> next_index(rec::kPoolBKinds, 0);
        for (const LoggedCall& call : v.s.log.Calls()) {
            if (call.callee == fn::kVirtualAlloc && call.lr >= sites::SetUpAfterAlloc(0) &&
                call.lr < sites::kSetUpAfterPoolA) {
                // The allocation sites of successive kinds lie 0x2C bytes apart, so a return
                // address 0x58 past the first means kind 2. The division rounds down, so the next
                // check compares with that kind's exact site to reject an address in between.
                const uint32_t kind = (call.lr - sites::SetUpAfterAlloc(0)) / 0x2C;
                EXPECT_EQ(call.lr, sites::SetUpAfterAlloc(kind));
                EXPECT_EQ(call.r[1], sc::pool_b::kRecordSize[kind]);
            }
            if (!IsConstructor(call.callee)) continue;
            const uint32_t kind = KindOf(call.callee);
            // Runs of one kind collapse to a single entry. Coming back to an earlier kind adds it
            // again: constructions 0, 0, 1, 0 leave 0, 1, 0, which the is_sorted check below
            // rejects.
            if (kinds_seen.empty() || kinds_seen.back() != kind) kinds_seen.push_back(kind);
            EXPECT_EQ(call.r[1], scene + rec::PoolBList(kind));
            EXPECT_EQ(call.lr, sites::SetUpAfterConstruct(kind));
            // The number stored in an object is its place within its own kind, so the expected
            // value restarts at 0 for each kind and goes up with each object built.
            EXPECT_EQ(v.s.Word(call.r[0] + sc::pool_object::kIndex), next_index[kind]++) << kind;
        }
        EXPECT_TRUE(std::is_sorted(kinds_seen.begin(), kinds_seen.end()));
        for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind) {
            // Counts are signed when objects are built: 0xFFFFFFFF reads as -1 and 0x80000000 as
            // the lowest int32, and both give an empty list, although the record keeps the raw
            // word.
            const int32_t count = static_cast<int32_t>(c.params.PoolBCount(kind));
            EXPECT_EQ(next_index[kind], count > 0 ? static_cast<uint32_t>(count) : 0u) << kind;
            EXPECT_EQ(v.s.ListObjects(scene + rec::PoolBList(kind)).size(), next_index[kind]) << kind;
        }

        // Pool A's set-up last, with the same block.
        ASSERT_FALSE(v.s.log.Calls().empty());
        const LoggedCall& last = v.s.log.Calls().back();
        EXPECT_EQ(last.callee, fn::kPoolASetUp);
        EXPECT_EQ(last.r[0], pool_a);
        EXPECT_EQ(last.r[1], kParamsBlock);
        EXPECT_EQ(last.lr, sites::kSetUpAfterPoolA);
    }
}

// An allocation that fails in the middle of a kind costs one object and no more: the loop goes on,
// and the number of the lost object is not handed to the next one. Of three objects, the
// constructor runs for two, numbered 0 and 2.
TEST_P(SceneRecord, AFailedPoolBAllocationSkipsThatObjectAndItsNumber) {
    w.s.Fake(fn::kLoadBlock);
    w.s.Fake(fn::kLoadBlockShared);
    w.Create();
    uint32_t built = 0;
    // Stands in for the kind 1 constructor. It raises the count of the list passed in r4 but links
    // no node, and after the first object it arms the failure, so that the next allocation, the
    // second object's, is the one that fails.
    w.s.Fake(sc::pool_b::kConstructor[1], [&](PPCContext& ctx, uint8_t* base) {
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r4) + sc::list::kCount,
                      PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4) + sc::list::kCount) + 1);
        if (++built == 1) w.archive.fail_next_alloc = true;  // the second object's pages
    });
    w.SetUp(SceneParams::FrontEnd({0, 3}));
    const auto calls = w.To(sc::pool_b::kConstructor[1]);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(w.s.Word(calls[0].r[0] + sc::pool_object::kIndex), 0u);
    EXPECT_EQ(w.s.Word(calls[1].r[0] + sc::pool_object::kIndex), 2u);
}

// ---------------------------------------------------------------------------
// Release.

TEST_P(SceneRecord, AReleasePassInStatesZeroAndThreeRunsTheCarModelsAndSetsTheCountdown) {
    // The same two passes run on a record that was only created and on one that was set up. The
    // first has no car models, so nothing may be released there, yet the countdown and pool A's
    // release must still happen.
    for (const bool set_up : {false, true}) {
        SCOPED_TRACE(set_up ? "state 3" : "state 0");
        SceneWorld& v = Fresh();
        v.s.Fake(fn::kLoadBlock);
        v.s.Fake(fn::kLoadBlockShared);
        v.Create();
        if (set_up) {
            v.SetUp(SceneParams::FrontEnd({0, 0, 0, 0, 0, 0, 4, 0}));
            const auto cars = v.s.ListObjects(v.List(rec::kCarModelKind));
            ASSERT_EQ(cars.size(), 4u);
            // Claims every second car model, so the test can tell releasing claimed ones from
            // releasing all of them, and can check that they go in list order.
            v.s.Put(cars[1] + sc::pool_object::kState, sc::pool_object::kClaimed);
            v.s.Put(cars[3] + sc::pool_object::kState, sc::pool_object::kClaimed);
        }
        // Taken after the claims above, since those are changes made by the test and not by a
        // release pass.
        const auto before = v.RecordBytes();
        for (int pass = 0; pass < 2; ++pass) {
            // Cleared before each pass, so the 3 read afterwards was stored by this pass and not
            // left by the one before.
            v.s.Put(sc::global::kCountdown, 0);
            v.s.log.Clear();
            v.Release();
            EXPECT_EQ(v.s.Word(sc::global::kCountdown), 3u);
            std::vector<uint32_t> released;
            for (const LoggedCall& c : v.To(kCarModelRelease)) released.push_back(c.r[0]);
            const auto cars = v.s.ListObjects(v.List(rec::kCarModelKind));
            if (set_up)
                EXPECT_EQ(released, (std::vector<uint32_t>{cars[1], cars[3]}));
            else
                EXPECT_TRUE(released.empty());
            EXPECT_EQ(v.To(fn::kPoolARelease).size(), 1u);
            EXPECT_EQ(v.To(fn::kPoolARelease).at(0).lr, sites::kReleaseAfterPoolA);
            EXPECT_TRUE(v.To(calls::kCourseGet).empty()) << "the scene is still there";
            EXPECT_TRUE(v.To(fn::kVirtualFree).empty());
        }
        EXPECT_EQ(v.RecordBytes(), before) << "a release pass leaves the record as it was";
    }
}

// Pool B's free walks each list by position with the count read again, so
// with destructors that unlink it leaves part of every list of two or more;
// the destructor frees what is left. Either way each object goes once, and
// none through operator delete.
TEST_P(SceneRecord, AfterResetTheThirdReleaseFreesEverythingOnceAndLaterOnesFindNothing) {
    LogFileCapture capture;
    w.Create();
    w.SetUp(SceneParams::FrontEnd({1, 1, 1, 0, 1, 1, 1, 1}));
    const uint32_t scene = w.Scene();
    // The lists have to be read now: by the time the objects are freed their lists are empty, and
    // there would be nothing left to compare the freed addresses with.
    std::vector<uint32_t> objects;
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind)
        for (uint32_t o : w.s.ListObjects(w.List(kind))) objects.push_back(o);
    ASSERT_EQ(objects.size(), 11u);
    w.s.Run(0x820C4D88u);  // Scene::Reset
    ASSERT_EQ(w.s.Word(scene + rec::kState), rec::kShared);

    struct Step {
        uint32_t holders;  // the word +48 afterwards (the record still there)
        bool frees;
        bool destroys_course;
    };
    // After Reset the first two releases only lower the holders' word, to 1 and then 0. The third
    // finds no holder left and frees the scene and the course. The fourth and fifth find no scene.
    // The holders' value is compared for the first two rows only.
    const Step steps[] = {{1, false, false}, {0, false, false}, {0, true, true}, {0, false, false}, {0, false, false}};
    for (size_t n = 0; n < std::size(steps); ++n) {
        SCOPED_TRACE("release " + std::to_string(n + 1));
        w.s.log.Clear();
        const size_t freed_before = w.archive.Freed().size();
        w.Release();
        EXPECT_EQ(w.To(fn::kPoolARelease).size(), 1u);
        const auto freed = w.archive.Freed();
        // The archive's list of freed addresses grows over the whole test, so the entries added by
        // this release are the ones past the old length.
        const std::vector<uint32_t> now(freed.begin() + static_cast<long>(freed_before), freed.end());
        if (!steps[n].frees && n < 2) {
            EXPECT_EQ(w.Scene(), scene);
            EXPECT_EQ(w.s.Word(scene + rec::kHolders), steps[n].holders);
            EXPECT_TRUE(now.empty());
            EXPECT_TRUE(w.To(calls::kCourseGet).empty());
        }
        if (steps[n].frees) {
            EXPECT_EQ(w.Scene(), 0u);
            // Every object once, then the record once, last (the resource
            // area's empty page slots give VirtualFree 0, which answers 0).
            std::vector<uint32_t> objects_freed;
            // Stops one short of the end because the last entry is the record itself, checked
            // separately below. Sorting both sides leaves the order of the objects open, while an
            // object freed twice still makes the lengths differ.
            std::copy_if(now.begin(), now.end() - 1, std::back_inserter(objects_freed),
                         [](uint32_t a) { return a != 0; });
            std::sort(objects_freed.begin(), objects_freed.end());
            std::vector<uint32_t> sorted = objects;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(objects_freed, sorted);
            EXPECT_EQ(now.back(), scene);
            for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind)
                EXPECT_EQ(w.s.Word(scene + rec::PoolBList(kind) + sc::list::kCount), 0u) << kind;
            EXPECT_TRUE(w.To(fn::kOperatorDelete).empty());
        }
        // With the scene gone a release still asks for the course once, and frees nothing.
        if (n >= 3) {
            EXPECT_TRUE(now.empty());
            EXPECT_EQ(w.To(calls::kCourseGet).size(), 1u);
        }
        // The course goes with the scene: destroyed in the third release, and not a second time by
        // the later ones.
        EXPECT_EQ(w.To(calls::kCourseDestroy).size(), steps[n].destroys_course ? 1u : 0u);
    }
    EXPECT_EQ(w.course, 0u);
}

TEST_P(SceneRecord, TheLastReleaseEmptiesEveryListOfSeveralObjectsBeforeTheDestructorRuns) {
    // Lists of two to five objects, whose deleting destructors unlink them
    // through the built ListNode as the pooled records' own do. Pool B's
    // release walks one position per object the list held, so every object
    // goes there, once, and the record's destructor finds the lists empty.
    LogFileCapture capture;
    w.Create();
    w.SetUp(SceneParams::FrontEnd({2, 3, 1, 2, 5, 0, 0, 0}));  // kinds 0 (2), 1 (3), 2 (2), 3 (3), 4 (5)
    const uint32_t scene = w.Scene();
    std::vector<uint32_t> objects;
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind)
        for (uint32_t o : w.s.ListObjects(w.List(kind))) objects.push_back(o);
    ASSERT_EQ(objects.size(), 15u);
    // Filled on entry to the record's destructor, because afterwards the lists would be empty
    // whichever of the two had emptied them.
    std::vector<uint32_t> counts_at_destructor;
    // A wrapper, not a replacement: it notes each list's count and then passes the same context on
    // to the title's destructor, so the release goes on as usual.
    w.s.Fake(fn::kSceneDestruct, [&](PPCContext& ctx, uint8_t* base) {
        for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind)
            counts_at_destructor.push_back(w.s.Word(scene + rec::PoolBList(kind) + sc::list::kCount));
        __imp__sub_820C9110(ctx, base);
    });
    w.s.Run(0x820C4D88u);  // Scene::Reset
    w.s.log.Clear();
    for (int n = 0; n < 3; ++n) w.Release();
    ASSERT_EQ(w.Scene(), 0u);

    // Comparing the whole vector checks two things: every list was empty, and the destructor ran
    // exactly once, since a second run would add another set of counts.
    EXPECT_EQ(counts_at_destructor, std::vector<uint32_t>(rec::kPoolBKinds, 0u));
    std::vector<uint32_t> destroyed;
    for (const LoggedCall& c : w.s.log.Calls()) {
        if (std::find(kPoolBDelete.begin(), kPoolBDelete.end(), c.callee) == kPoolBDelete.end()) continue;
        destroyed.push_back(c.r[0]);
        // A zero second argument asks the deleting destructor to destroy the object without
        // freeing its memory.
        EXPECT_EQ(c.r[1], 0u);
        EXPECT_EQ(c.lr, 0x820C5A1Cu) << "destroyed by pool B's release, not by the record's destructor";
    }
    std::sort(destroyed.begin(), destroyed.end());
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(destroyed, objects) << "every object destroyed, none twice";
    // The destructor logs "still holds" for a kind with objects left on its list, as the next test
    // shows, so no such line may appear when pool B's release has already emptied them.
    EXPECT_EQ(Occurrences(capture.Text(), "still holds"), 0u) << capture.Text();
    EXPECT_EQ(Occurrences(capture.Text(), "already freed"), 0u) << capture.Text();
}

// ---------------------------------------------------------------------------
// The destructor.

TEST_P(SceneRecord, TheDestructorFreesObjectsLeftOnItsListsAsThePoolDoesWithOneLinePerKind) {
    LogFileCapture capture;
    w.s.Fake(fn::kLoadBlock);
    w.s.Fake(fn::kLoadBlockShared);
    w.Create();
    w.SetUp(SceneParams::FrontEnd({2, 0, 0, 0, 0, 0, 1, 0}));  // kinds 0 (2), 5 (1) and 7 (1)
    const uint32_t scene = w.Scene();
    // Built in the order the destructor must follow, and compared without sorting, so the sequence
    // is part of the check. The loop's test lowers the unsigned kind before its body runs, which
    // covers the last kind down to 0 without wrapping.
    std::vector<uint32_t> expected;  // kind 7 first, down to kind 0, each from its head
    for (uint32_t kind = rec::kPoolBKinds; kind-- > 0;)
        for (uint32_t o : w.s.ListObjects(w.List(kind))) expected.push_back(o);
    ASSERT_EQ(expected.size(), 4u);
    w.s.log.Clear();
    const size_t freed_before = w.archive.Freed().size();
    // Run directly, without a release first, so pool B's objects are still linked. Flag 0 keeps
    // the record's own memory, whose list counts are read below.
    w.s.Run(fn::kSceneDestruct, scene, 0);

    std::vector<uint32_t> destroyed;
    for (const LoggedCall& c : w.s.log.Calls()) {
        if (std::find(kPoolBDelete.begin(), kPoolBDelete.end(), c.callee) == kPoolBDelete.end()) continue;
        destroyed.push_back(c.r[0]);
        EXPECT_EQ(c.r[1], 0u) << "destroyed, not deleted";
        EXPECT_EQ(c.lr, sites::kDestructAfterDestroy);
    }
    EXPECT_EQ(destroyed, expected);
    // The pages go back in the same order as the objects were destroyed, one entry each, and
    // nothing else is freed.
    const auto freed = w.archive.Freed();
    EXPECT_EQ(std::vector<uint32_t>(freed.begin() + static_cast<long>(freed_before), freed.end()), expected);
    EXPECT_TRUE(w.To(fn::kOperatorDelete).empty());
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind)
        EXPECT_EQ(w.s.Word(scene + rec::PoolBList(kind) + sc::list::kCount), 0u) << kind;
    // Four objects but three lines: the two objects of kind 0 share one.
    EXPECT_EQ(Occurrences(capture.Text(), "still holds"), 3u) << capture.Text();
}

// Only bit 0 of the flags decides: 2 frees nothing, just like 0. With operator delete faked, the
// same record can be destroyed again for each value, and every run must hand the record's address
// back in r3.
TEST_P(SceneRecord, TheDestructorFreesTheRecordWithTheTitlesFreeOnlyForFlagOne) {
    w.s.Fake(fn::kOperatorDelete);
    w.Create();
    const uint32_t scene = w.Scene();
    for (const uint32_t flags : {0u, 2u, 1u}) {
        w.s.log.Clear();
        const PPCContext after = w.s.Run(fn::kSceneDestruct, scene, flags);
        EXPECT_EQ(static_cast<uint32_t>(after.r3), scene);
        const auto frees = w.To(fn::kOperatorDelete);
        ASSERT_EQ(frees.size(), (flags & 1) != 0 ? 1u : 0u) << flags;
        if (!frees.empty()) {
            EXPECT_EQ(frees[0].r[0], scene);
            EXPECT_EQ(frees[0].lr, sites::kDestructAfterFree);
        }
    }
}

// Guards against an endless loop. The destructor looks up the list's head until the list is empty,
// so an object that never unlinks itself would be found for ever. The number of rounds is
// therefore bounded by the count the list had.
TEST_P(SceneRecord, TheDestructorsDrainEndsWhenTheLookupKeepsAnsweringTheSameObject) {
    LogFileCapture capture;
    w.s.Fake(fn::kLoadBlock);
    w.s.Fake(fn::kLoadBlockShared);
    w.Create();
    w.SetUp(SceneParams::FrontEnd({0, 0, 0, 0, 0, 0, 2, 0}));  // kind 5 (2) and kind 7 (2)
    const uint32_t scene = w.Scene();
    // A destructor that leaves the object linked: the lookup answers the same
    // head every time.
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind) w.s.FakeUnlisted(kPoolBDelete[kind]);
    w.s.log.Clear();
    w.s.Run(fn::kSceneDestruct, scene, 0);
    uint32_t destroyed_with_zero = 0;
    for (uint32_t kind = 0; kind < rec::kPoolBKinds; ++kind)
        for (const LoggedCall& c : w.To(kPoolBDelete[kind])) destroyed_with_zero += c.r[1] == 0 ? 1 : 0;
    // Two kinds with two objects each, and three rounds for each kind, make six calls. Only calls
    // with a zero second argument are counted, the ones that destroy without freeing.
    EXPECT_EQ(destroyed_with_zero, 2u * (2u + 1u)) << "each drain runs at most its count plus one times";
}

// When a lookup hands back the list's own address there is no object to destroy, and treating the
// list as one would run a destructor on part of the record. The drain must stop there without a
// single destroy call.
TEST_P(SceneRecord, TheDestructorsDrainStopsAtALookupThatAnswersTheList) {
    w.s.Fake(fn::kLoadBlock);
    w.s.Fake(fn::kLoadBlockShared);
    w.Create();
    w.SetUp(SceneParams::FrontEnd({0, 0, 0, 0, 0, 0, 0, 1}));  // kinds 3, 5, 6 and 7 (1, 1, 1, 2)
    const uint32_t scene = w.Scene();
    w.s.Fake(calls::kListAt);  // a hidden lookup: r3 stays the list
    w.s.log.Clear();
    w.s.Run(fn::kSceneDestruct, scene, 0);
    for (const LoggedCall& c : w.s.log.Calls()) EXPECT_NE(c.lr, sites::kDestructAfterDestroy);
    // Shows that the lookup was really asked. Without this, the loop above would also pass if the
    // destructor had skipped its lists altogether.
    EXPECT_FALSE(w.To(calls::kListAt).empty());
}

// ---------------------------------------------------------------------------
// The scene's engine model and the car models' list flag.

TEST_P(SceneRecord, TheEngineModelIsRecordedOnlyForAFrontEndSceneWithTheWordSet) {
    constexpr uint32_t kMatrix = 0x4AD00000u;
    struct Case {
        uint32_t mode, enable, parts;
        bool records;
    };
    // The second row has an enable word with all bits set and no parts: the matrix is still
    // changed, but no model is recorded. The other rows each miss one of the conditions, mode 0 or
    // a non-zero enable word, or both.
    const Case cases[] = {{0, 1, 3, true}, {0, 0xFFFFFFFFu, 0, true}, {1, 1, 3, false}, {0, 0, 3, false}, {2, 0, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " enable " << c.enable << " parts " << c.parts);
        SceneWorld& v = Fresh();
        v.Create();
        const uint32_t scene = v.Scene();
        // The mode and the part count are written straight into the record, so no set-up is needed
        // and the log holds only what the call under test does.
        v.s.Put(scene + rec::kMode, c.mode);
        v.s.Put(scene + calls::kEngineModelParts, c.parts);
        // Every word of the matrix gets a different value, so a word that was moved or overwritten
        // shows up. The first 48 bytes must stay as they are in all rows.
        for (uint32_t o = 0; o < 64; o += 4) v.s.Put(kMatrix + o, 0x3F000000u + o);
        v.s.Fake(calls::kModelRecord);
        v.s.log.Clear();
        v.s.Run(fn::kRecordEngineModel, scene, kMatrix, c.enable);
        for (uint32_t o = 0; o < 48; o += 4) EXPECT_EQ(v.s.Word(kMatrix + o), 0x3F000000u + o) << o;
        const auto records = v.To(calls::kModelRecord);
        if (!c.records) {
            for (uint32_t o = 48; o < 64; o += 4) EXPECT_EQ(v.s.Word(kMatrix + o), 0x3F000000u + o) << o;
            EXPECT_TRUE(v.s.log.Calls().empty());
            continue;
        }
        // When the model is recorded, the last four words of the caller's matrix become zero,
        // zero, zero, one, written in place. The values come from the title's words, so they
        // follow the constant set.
        const uint32_t z = v.s.Word(kZero), e = v.s.Word(kOne);
        EXPECT_EQ(v.s.Word(kMatrix + 48), z);
        EXPECT_EQ(v.s.Word(kMatrix + 52), z);
        EXPECT_EQ(v.s.Word(kMatrix + 56), z);
        EXPECT_EQ(v.s.Word(kMatrix + 60), e);
        // One call per part, each with the same model, camera and matrix, and with the part's
        // index as the fourth argument.
        ASSERT_EQ(records.size(), c.parts);
        for (uint32_t i = 0; i < c.parts; ++i) {
            const std::array<uint32_t, 7> want{scene + calls::kEngineModel, calls::kEngineCamera, kMatrix, i, 0, 0, 0};
            EXPECT_TRUE(std::equal(want.begin(), want.end(), records[i].r.begin())) << i;
            EXPECT_EQ(records[i].lr, sites::kEngineModelAfterRecord);
        }
    }
}

// The flag is not stored in the scene but passed on: for each car model on the list, the call
// follows the model's pointer to its kind three record and writes the flag there, unless the
// model's in-use word is 0.
TEST_P(SceneRecord, TheListFlagReachesTheKindThreeRecordOfEveryCarModelThatHasOneInUse) {
    w.s.Fake(fn::kLoadBlock);
    w.s.Fake(fn::kLoadBlockShared);
    w.Create();
    w.SetUp(SceneParams::FrontEnd({0, 0, 0, 0, 0, 0, 3, 0}));
    const uint32_t scene = w.Scene();
    const auto cars = w.s.ListObjects(w.List(rec::kCarModelKind));
    ASSERT_EQ(cars.size(), 3u);
    const uint32_t records[] = {0x4AC00000u, 0x4AC10000u, 0x4AC20000u};
    // Any non-zero word counts as in use. The third value has only the top bit set, so a signed
    // test for greater than zero would wrongly skip it.
    const uint32_t in_use[] = {1, 0, 0x80000000u};
    for (uint32_t k = 0; k < 3; ++k) {
        w.s.Put(cars[k] + calls::kKind3Record, records[k]);
        w.s.Put(cars[k] + calls::kKind3InUse, in_use[k]);
        // A marker that differs from the flag, so a skipped record can be told from a written one.
        w.s.Put(records[k] + calls::kListFlag, 0xAAAAAAAAu);
    }
    w.s.Run(fn::kSetListFlag, scene, 0x1234u);
    EXPECT_EQ(w.s.Word(records[0] + calls::kListFlag), 0x1234u);
    EXPECT_EQ(w.s.Word(records[1] + calls::kListFlag), 0xAAAAAAAAu) << "+5072 is 0: skipped";
    EXPECT_EQ(w.s.Word(records[2] + calls::kListFlag), 0x1234u);
}

// ---------------------------------------------------------------------------
// The top of the window: a record whose last word ends at 2^32 is built,
// set up, passed and destroyed as one lower down.

TEST_P(SceneRecord, ARecordEndingAtTheTopOfTheWindowGetsTheWordsOfOneLowerDown) {
    // Unsigned wrap-around gives the address whose record ends exactly at 2^32: adding kSize to it
    // yields 0 in 32 bits. An end address computed that way compares below the start, which is the
    // case this test provokes.
    constexpr uint32_t kTop = 0u - rec::kSize;
    constexpr uint32_t kLow = 0x4AA00000u;
    std::vector<std::vector<uint8_t>> images;
    for (const uint32_t at : {kLow, kTop}) {
        SceneWorld& v = Fresh();
        v.s.Fake(fn::kLoadBlock);
        v.s.Fake(fn::kLoadBlockShared);
        // Both records start from the same fill, so bytes that no step writes are equal in the two
        // images and do not count as differences.
        std::memset(v.s.image.base() + at, kFill, rec::kSize);
        v.s.Run(fn::kSceneConstruct, at);
        // The record is constructed in place instead of through creation, which would allocate it
        // elsewhere, so the global that the release looks at has to be set by hand.
        v.s.Put(sc::global::kScene, at);
        SceneParams::FrontEnd({1, 0, 0, 0, 0, 0, 1, 0}).Write(v.s.image);
        v.s.Run(fn::kSetUp, at, kParamsBlock, 1);
        v.Release();
        v.s.Run(fn::kSetListFlag, at, 5);
        v.s.Run(fn::kSceneDestruct, at, 0);
        std::vector<uint8_t> bytes(rec::kSize);
        std::memcpy(bytes.data(), v.s.image.base() + at, bytes.size());
        // The words that hold addresses inside the record differ by the
        // record's place: the lists' heads and tails (empty now) and the
        // resource area's own pointers; compare everything else.
        images.push_back(bytes);
        // The word just before the light scale is the w of the last light vector.
        EXPECT_EQ(v.s.Word(at + rec::kLightScale - 4), v.s.Word(kOne)) << "the last w, at " << at;
    }
    size_t differing = 0;
    for (size_t n = 0; n < rec::kSize; n += 4) {
        uint32_t a, b;
        std::memcpy(&a, images[0].data() + n, 4);
        std::memcpy(&b, images[1].data() + n, 4);
        // A differing pair is accepted if both words are the same distance from their own record.
        // The words are big-endian in memory, hence the swap: a pointer to offset 0x100 reads
        // 0x4AA00100 in the low image, and subtracting each base leaves 0x100 on both sides.
        if (a != b && __builtin_bswap32(a) - kLow != __builtin_bswap32(b) - kTop) ++differing;
    }
    EXPECT_EQ(differing, 0u);
}

// Runs every case above once on each constant set, so an expectation that holds only for one set's
// values fails on the other.
INSTANTIATE_TEST_SUITE_P(BothSets, SceneRecord, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
