// The shared model's record and its skeleton object: the construction's
// calls and every word it writes (the rest of both records untouched), the
// virtual table words each call of the construction and of the destruction
// finds, the deleting destructors by their flags and the skeleton's thunk,
// the model's load step as a table of cases and across calls (the requests
// cancelled at once, a skeleton without nodes read again on every call), the
// skeleton's load finding the named node through the native strstr and the
// title's body, the pose reset with and without flag 0x40, and a model and
// skeleton arrays ending at 2^32. The game model, the load requests and the
// engine skeleton's steps are recording fakes; both title-word sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "shared_model/shared_model_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace shared_model_fixture;
using test_support::ExpectedCall;
namespace sites = shared_model_sites;

constexpr uint32_t kS = kModel + sm::kSkeleton;
constexpr uint32_t kDataA = 0x4A000000u, kDataB = 0x4A100000u, kSkeletonData = 0x4A200000u;
constexpr uint32_t kPattern = 0xA5000000u;

uint32_t PatternAt(uint32_t at) { return kPattern + (at & 0xFFFFFu); }

// The words the fakes of the unbuilt load request's constructor write (the
// course scenery's new request: ids -1, state 0, buffer 0, size 0, owns its
// buffer, no callback).
void ConstructRequest(PPCContext& ctx, uint8_t* base) {
    const uint32_t r = static_cast<uint32_t>(ctx.r3);
    const uint32_t words[] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0, 1, 0, 0};
    for (uint32_t k = 0; k < 8; ++k) guest::store_be<uint32_t>(base, r + 4 + 4 * k, words[k]);
}

class Records : public ::testing::TestWithParam<ConstantSet> {
protected:
    Records() : world_(GetParam()) {}

    uint32_t Word(uint32_t at) const { return world_.Word(at); }
    uint32_t KBits(uint32_t address) const { return Bits(world_.K(address)); }

    // Fills the model (and so S) with a pattern that no step writes.
    void FillModel(uint32_t model = kModel) const {
        for (uint32_t o = 0; o < sm::kSize; o += 4) world_.Put(model + o, PatternAt(model + o));
    }

    // The recording fakes of the construction's and destruction's callees.
    void FakeLifecycleCallees() {
        for (uint32_t a : {fn::kGameModelConstruct, fn::kGameModelDestruct, fn::kRequestDestruct,
                           fn::kSkeletonBaseConstruct, fn::kSkeletonBaseDestruct, fn::kFree})
            world_.Fake(a);
        world_.Fake(fn::kRequestConstruct, ConstructRequest);
    }

    World world_;
};

// Every word the construction writes, by record offset (model offsets; S's
// at 544 +), in the set's title words.
std::map<uint32_t, uint32_t> ConstructedWords(const World& w) {
    const uint32_t z = Bits(w.K(sk::kZero)), one = Bits(w.K(sk::kOne));
    std::map<uint32_t, uint32_t> words;
    words[sm::kVtable] = sm::kVtableWord;
    const uint32_t S = sm::kSkeleton;
    words[S + ss::kVtable] = ss::kVtableWord;
    words[S + ss::kCallback] = ss::kCallbackVtableWord;
    words[S + ss::kDeferred + sd::kVtable] = sd::kVtableWord;
    words[S + ss::kDeferred + sd::kData] = sd::kDataVtableWord;
    words[S + ss::kDeferred + sd::kWord8] = 0;
    words[S + ss::kDeferred + sd::kWord12] = 0;
    // +232 0, +233 1, +234 0; +235 keeps its pattern byte.
    words[S + ss::kDeferred + sd::kByte16] = 0x00010000u | (PatternAt(kModel + S + ss::kDeferred + sd::kByte16) & 0xFF);
    words[S + ss::kDeferred + sd::kCall] = sd::kCallVtableWord;
    words[S + ss::kDeferred + sd::kTarget] = 0;
    words[S + ss::kDeferred + sd::kMethod] = 0;
    words[S + ss::kDeferred + sd::kAdjustment] = 0;
    words[S + ss::kNamedNode] = 0;
    words[S + ss::kLoaded] = 0;
    words[S + ss::kFollowEnable] = 1;
    words[S + ss::kFollowA] = z;
    words[S + ss::kFollowB] = z;
    for (uint32_t m : {ss::kPlacement, ss::kPreviousPlacement})
        for (uint32_t k = 0; k < 16; ++k) words[S + m + 4 * k] = k % 5 == 0 ? 0x3F800000u : 0;
    for (uint32_t v : {S + ss::kMovement, S + ss::kVelocity, sm::kPosition, sm::kAngles}) {
        for (uint32_t k = 0; k < 3; ++k) words[v + 4 * k] = z;
        words[v + 12] = one;
    }
    for (uint32_t k = 0; k < 4; ++k) words[sm::kScale + 4 * k] = one;
    words[sm::kSelectedValue] = 0;
    words[sm::kDrawFlags] = 1;
    words[sm::kSetUp] = 0;
    return words;
}

// The construction's calls in order, and after it every word of both
// records: the ones it writes as the record's description gives them, every
// other word (the game model's and the engine skeleton's, the deferred
// record's +236, the gaps) as it was.
TEST_P(Records, ConstructionCallsItsStepsAndWritesExactlyItsWords) {
    FillModel();
    FakeLifecycleCallees();
    const PPCContext out = world_.Run(&__imp__sub_820EF258, kModel);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), kModel);
    EXPECT_EQ(world_.Differs({
                  ExpectedCall{"game model", fn::kGameModelConstruct}.R(3, kModel),
                  ExpectedCall{"request A", fn::kRequestConstruct}.R(3, kModel + sm::kRequestA),
                  ExpectedCall{"request B", fn::kRequestConstruct}.R(3, kModel + sm::kRequestB),
                  ExpectedCall{"engine skeleton", fn::kSkeletonBaseConstruct}.R(3, kS),
                  ExpectedCall{"skeleton request", fn::kRequestConstruct}.R(3, kS + ss::kRequest),
              }),
              "");
    std::map<uint32_t, uint32_t> want = ConstructedWords(world_);
    for (uint32_t request : {sm::kRequestA, sm::kRequestB, sm::kSkeleton + ss::kRequest}) {
        want[request + 4] = want[request + 8] = 0xFFFFFFFFu;
        for (uint32_t o = 12; o < 36; o += 4) want[request + o] = o == 24 ? 1 : 0;
    }
    for (uint32_t o = 0; o < sm::kSize; o += 4) {
        const auto it = want.find(o);
        EXPECT_EQ(Word(kModel + o), it != want.end() ? it->second : PatternAt(kModel + o)) << "+" << o;
    }
}

// The virtual table words each step of the construction and destruction
// finds: the skeleton's request is constructed with S's and the callback's
// own tables in place and the deferred record's not yet; the skeleton's
// request is destroyed with every level's base table back but the callback's
// own, and the engine skeleton with the callback's base table.
TEST_P(Records, EachCallFindsTheVirtualTableWordsOfItsLevel) {
    const uint32_t words[] = {0, ss::kCallback, ss::kDeferred + sd::kVtable, ss::kDeferred + sd::kData,
                              ss::kDeferred + sd::kCall};
    using Seen = std::vector<uint32_t>;
    std::map<uint32_t, Seen> seen;  // by the step's first argument
    auto snapshot = [&](PPCContext& ctx, uint8_t*) {
        Seen s;
        for (uint32_t o : words) s.push_back(world_.Word(kS + o));
        s.push_back(world_.Word(kModel));
        seen[static_cast<uint32_t>(ctx.r3)] = s;
    };
    FillModel();
    FakeLifecycleCallees();
    world_.Fake(fn::kRequestConstruct, [&](PPCContext& ctx, uint8_t* base) {
        snapshot(ctx, base);
        ConstructRequest(ctx, base);
    });
    world_.Run(&__imp__sub_820EF258, kModel);
    const uint32_t P = PatternAt(kS + ss::kDeferred + sd::kVtable), Q = PatternAt(kS + ss::kDeferred + sd::kData),
                   C = PatternAt(kS + ss::kDeferred + sd::kCall);
    EXPECT_EQ(seen[kS + ss::kRequest],
              (Seen{ss::kVtableWord, ss::kCallbackVtableWord, P, Q, C, sm::kVtableWord}));
    EXPECT_EQ(seen[kModel + sm::kRequestA][5], sm::kVtableWord) << "the model's table before its requests";

    seen.clear();
    world_.Put(kModel, PatternAt(kModel));
    for (uint32_t o : words) world_.Put(kS + o, PatternAt(kS + o));
    world_.Fake(fn::kRequestDestruct, snapshot);
    world_.Fake(fn::kSkeletonBaseDestruct, snapshot);
    world_.Fake(fn::kGameModelDestruct, snapshot);
    world_.Run(&__imp__sub_820EF310, kModel);
    EXPECT_EQ(seen[kS + ss::kRequest], (Seen{ss::kVtableWord, ss::kCallbackVtableWord, sd::kBaseVtableWord,
                                             sd::kDataRootVtableWord, sd::kCallBaseVtableWord, sm::kVtableWord}));
    EXPECT_EQ(seen[kS][1], ss::kCallbackBaseVtableWord) << "the engine skeleton sees the callback's base table";
    EXPECT_EQ(seen[kModel][5], sm::kVtableWord) << "the game model is destroyed under the model's table";
}

// The destruction runs in the reverse order of the construction.
TEST_P(Records, DestructionUndoesTheConstructionInReverse) {
    FakeLifecycleCallees();
    world_.Run(&__imp__sub_820EF310, kModel);
    EXPECT_EQ(world_.Differs({
                  ExpectedCall{"skeleton request", fn::kRequestDestruct}.R(3, kS + ss::kRequest),
                  ExpectedCall{"engine skeleton", fn::kSkeletonBaseDestruct}.R(3, kS),
                  ExpectedCall{"request B", fn::kRequestDestruct}.R(3, kModel + sm::kRequestB),
                  ExpectedCall{"request A", fn::kRequestDestruct}.R(3, kModel + sm::kRequestA),
                  ExpectedCall{"game model", fn::kGameModelDestruct}.R(3, kModel),
              }),
              "");
}

// The deleting destructors: each destroys its object, frees it when bit 0
// of the flags is set and answers it; the thunk takes the callback object
// at S + 176 back to S.
struct DeleteCase {
    const char* name;
    PPCFunc* body;
    uint32_t r3;           // as handed in
    uint32_t object;       // the object destroyed, freed and answered
    uint32_t destructor;   // the destructor's address, faked
    uint32_t flags;
    bool freed;
};

class Deleting : public ::testing::TestWithParam<std::tuple<ConstantSet, DeleteCase>> {};

TEST_P(Deleting, DestroysThenFreesByBitZeroAndAnswersTheObject) {
    const DeleteCase& c = std::get<1>(GetParam());
    World world(std::get<0>(GetParam()));
    world.Fake(c.destructor);
    world.Fake(fn::kFree);
    const PPCContext out = world.Run(c.body, c.r3, c.flags);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), c.object);
    std::vector<ExpectedCall> want{ExpectedCall{"destructor", c.destructor}.R(3, c.object)};
    if (c.freed) want.push_back(ExpectedCall{"free", fn::kFree}.R(3, c.object));
    EXPECT_EQ(world.Differs(want), "");
}

const DeleteCase kDeleteCases[] = {
    {"ModelKept", &__imp__sub_820EF740, kModel, kModel, fn::kDestruct, 0, false},
    {"ModelFreed", &__imp__sub_820EF740, kModel, kModel, fn::kDestruct, 1, true},
    {"ModelOtherBitsOnly", &__imp__sub_820EF740, kModel, kModel, fn::kDestruct, 0xFFFFFFFEu, false},
    {"SkeletonFreed", &__imp__sub_820F05D8, kS, kS, fn::kSkeletonDestruct, 3, true},
    {"SkeletonKept", &__imp__sub_820F05D8, kS, kS, fn::kSkeletonDestruct, 2, false},
    {"ThunkFreesS", &__imp__sub_820F0068, kS + ss::kCallback, kS, fn::kSkeletonDestruct, 1, true},
    {"ThunkKeepsS", &__imp__sub_820F0068, kS + ss::kCallback, kS, fn::kSkeletonDestruct, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, Deleting,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::ValuesIn(kDeleteCases)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) +
                                    (std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// ---------------------------------------------------------------------------
// SharedModel::Load, with the skeleton's load faked.
struct LoadCase {
    const char* name;
    uint32_t set_up;         // +1048 before
    uint32_t state_a;        // request A's +12
    uint32_t cancel;         // r4
    uint32_t skeleton_answer;
    bool builds;             // Model::Load and the skeleton's load run
    uint32_t result;
};

class Load : public ::testing::TestWithParam<std::tuple<ConstantSet, LoadCase>> {};

TEST_P(Load, FollowsItsStepsAndAnswersTheSetUpFlag) {
    const LoadCase& c = std::get<1>(GetParam());
    World w(std::get<0>(GetParam()));
    for (uint32_t o = 0; o < sm::kSize; o += 4) w.Put(kModel + o, PatternAt(kModel + o));
    w.Put(kModel + sm::kSetUp, c.set_up);
    w.SetRequest(kModel + sm::kRequestA, c.state_a, kDataA);
    w.SetRequest(kModel + sm::kRequestB, 1, kDataB);
    // The named node 2's first bind vector, distinct words.
    const uint32_t bind = 0x4B000000u, named = 2;
    w.Put(kS + ss::kBind0, bind);
    w.Put(kS + ss::kNamedNode, named);
    for (uint32_t o = 0; o < 64; o += 4) w.Put(bind + o, 0x7100u + o);
    for (uint32_t a : {fn::kModelLoad, fn::kRequestCancel}) w.Fake(a);
    w.Fake(fn::kSkeletonLoad, [&](PPCContext& ctx, uint8_t*) { ctx.r3 = c.skeleton_answer; });
    const PPCContext out = w.Run(&__imp__sub_820EF368, kModel, c.cancel);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), c.result);

    std::vector<ExpectedCall> want;
    if (c.builds) {
        want.push_back(ExpectedCall{"model", fn::kModelLoad}.R(3, kModel).R(4, kDataA).R(5, kDataB));
        if (c.cancel != 0) {
            want.push_back(ExpectedCall{"cancel A", fn::kRequestCancel}.R(3, kModel + sm::kRequestA));
            want.push_back(ExpectedCall{"cancel B", fn::kRequestCancel}.R(3, kModel + sm::kRequestB));
        }
        want.push_back(ExpectedCall{"skeleton", fn::kSkeletonLoad}.R(3, kS));
    }
    EXPECT_EQ(w.Differs(want), "");
    const bool placed = c.builds && c.skeleton_answer != 0;
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(w.Word(kModel + sm::kPosition + 4 * k),
                  placed ? 0x7100u + 16 * named + 4 * k : PatternAt(kModel + sm::kPosition + 4 * k))
            << k;
    EXPECT_EQ(w.Word(kModel + sm::kSetUp), placed ? 1u : c.set_up);
}

const LoadCase kLoadCases[] = {
    {"SetUpOnlyAnswers", 1, 2, 1, 1, false, 1},
    {"RequestAStillLoading", 0, 1, 1, 1, false, 0},
    {"RequestAFailed", 0, 3, 0, 1, false, 0},
    {"SkeletonNotReadyKeepsRequests", 0, 2, 0, 0, true, 0},
    {"SkeletonNotReadyCancelsRequests", 0, 2, 1, 0, true, 0},
    {"SetUpWithoutCancel", 0, 2, 0, 1, true, 1},
    {"SetUpAndCancelled", 0, 2, 0x80000000u, 1, true, 1},
    {"AnyNonZeroSkeletonAnswer", 0, 2, 0, 0xFFFFFFFFu, true, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, Load,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::ValuesIn(kLoadCases)),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) +
                                    (std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// ---------------------------------------------------------------------------
// The model's load over the skeleton's own load, across calls.
class Loading : public Records {
protected:
    // A constructed model with its requests' words as the course scenery
    // leaves them, the engine's node data read by a fake that attaches the
    // stand-in skeleton, and Cancel clearing a request's state.
    void SetUpModel(const SkeletonPlan& plan) {
        FakeLifecycleCallees();
        world_.Run(&__imp__sub_820EF258, kModel);
        arrays_ = world_.WriteSkeleton(plan);
        world_.Fake(fn::kModelLoad);
        world_.Fake(fn::kRequestCancel, [this](PPCContext& ctx, uint8_t*) {
            world_.SetRequest(static_cast<uint32_t>(ctx.r3), 0, 0);
        });
        world_.Fake(fn::kSkeletonInit, [this](PPCContext& ctx, uint8_t*) {
            world_.Attach(static_cast<uint32_t>(ctx.r3), arrays_);
        });
    }
    void Present(uint32_t request, uint32_t data) const { world_.SetRequest(request, load_request::kPresent, data); }
    uint32_t Load(uint32_t cancel) const {
        return static_cast<uint32_t>(world_.Run(&__imp__sub_820EF368, kModel, cancel).r3);
    }
    uint64_t Calls(uint32_t address) const { return world_.fakes.CallCount(address); }

    SkeletonArrays arrays_;
};

// With r4 set the model requests are cancelled in the same call that builds
// the model: a skeleton that arrives later finds request A no longer at 2,
// and the model is never set up. Without r4 the model is built again on
// each call until the skeleton loads, then nothing more happens.
TEST_P(Loading, CancelledRequestsLeaveALateSkeletonUnused) {
    SetUpModel({.nodes = {{.name = "root"}}});
    Present(kModel + sm::kRequestA, kDataA);
    Present(kModel + sm::kRequestB, kDataB);
    EXPECT_EQ(Load(1), 0u);
    EXPECT_EQ(Calls(fn::kModelLoad), 1u);
    EXPECT_EQ(Calls(fn::kRequestCancel), 2u);
    Present(kS + ss::kRequest, kSkeletonData);
    EXPECT_EQ(Load(1), 0u);
    EXPECT_EQ(Load(0), 0u);
    EXPECT_EQ(Calls(fn::kModelLoad), 1u) << "request A reads cancelled";
    EXPECT_EQ(Calls(fn::kSkeletonInit), 0u);
    EXPECT_EQ(Word(kModel + sm::kSetUp), 0u);
}

TEST_P(Loading, WithoutCancelTheModelIsBuiltOnEachCallUntilTheSkeletonLoads) {
    SetUpModel({.nodes = {{.name = "root"}, {.name = "x"}}});
    Present(kModel + sm::kRequestA, kDataA);
    EXPECT_EQ(Load(0), 0u);
    EXPECT_EQ(Load(0), 0u);
    EXPECT_EQ(Calls(fn::kModelLoad), 2u);
    Present(kS + ss::kRequest, kSkeletonData);
    EXPECT_EQ(Load(0), 1u);
    EXPECT_EQ(Load(0), 1u);
    EXPECT_EQ(Calls(fn::kModelLoad), 3u);
    EXPECT_EQ(Calls(fn::kSkeletonInit), 1u);
    EXPECT_EQ(Calls(fn::kRequestCancel), 0u);
    for (const test_support::RecordedCall& call : world_.fakes.CallsTo(fn::kSkeletonInit)) {
        const test_support::LoggedCall c = test_support::Logged(call);
        EXPECT_EQ(c.r[0], kS);
        EXPECT_EQ(c.r[1], kSkeletonData);
        EXPECT_EQ(c.r[2], 0u);
        EXPECT_EQ(c.r[3], 1u);
    }
}

// A skeleton whose definition counts no nodes (or fewer than none) never
// becomes loaded: each call reads its node data again and answers 0, and
// no name is searched.
TEST_P(Loading, ASkeletonWithoutNodesReadsItsDataOnEveryCall) {
    test_support::ScopedSwitch runtime{FLAGS_native_c_runtime_storage_(), false};
    for (int32_t count : {0, -2, static_cast<int32_t>(0x80000000u)}) {
        SetUpModel({.nodes = {{.name = "pivot"}}, .node_count = count});
        world_.Fake(fn::kStrstr);
        Present(kS + ss::kRequest, kSkeletonData);
        const uint64_t before = Calls(fn::kSkeletonInit);
        for (int call = 0; call < 3; ++call)
            EXPECT_EQ(world_.Run(&__imp__sub_820F0070, kS).r3, 0u) << count;
        EXPECT_EQ(Calls(fn::kSkeletonInit) - before, 3u) << count;
        EXPECT_EQ(Word(kS + ss::kLoaded), 0u) << count;
        EXPECT_EQ(Calls(fn::kStrstr), 0u) << count;
    }
}

// A loaded skeleton answers its flag without reading anything; one whose
// request has not reported its data answers 0 without reading.
TEST_P(Loading, ALoadedOrWaitingSkeletonReadsNothing) {
    SetUpModel({.nodes = {{.name = "a"}}});
    world_.SetRequest(kS + ss::kRequest, 1, kSkeletonData);
    EXPECT_EQ(world_.Run(&__imp__sub_820F0070, kS).r3, 0u);
    Present(kS + ss::kRequest, kSkeletonData);
    world_.Put(kS + ss::kLoaded, 7);
    EXPECT_EQ(world_.Run(&__imp__sub_820F0070, kS).r3, 7u);
    EXPECT_EQ(Calls(fn::kSkeletonInit), 0u);
}

// The named node: the first node whose name holds the title's text (a
// name that holds only part of it does not count), or node 0 when none
// does; its first bind vector becomes the model's position. Through the
// native strstr and, with the runtime switch off, through a bound body
// that answers as the title's does.
struct NamedCase {
    const char* name;
    std::vector<std::string> names;  // "@" stands for the title's text
    uint32_t named;
};

class Named : public ::testing::TestWithParam<std::tuple<ConstantSet, bool, NamedCase>> {};

TEST_P(Named, TheFirstNodeHoldingTheTitleTextGivesThePosition) {
    const auto& [set, native, c] = GetParam();
    World w(set);
    test_support::ScopedSwitch runtime{FLAGS_native_c_runtime_storage_(), native};
    const std::string text = set == ConstantSet::kPlausible ? "pivot" : "Kq9zW";
    SkeletonPlan plan;
    for (const std::string& n : c.names) {
        std::string name = n;
        if (const size_t at = name.find('@'); at != std::string::npos) name.replace(at, 1, text);
        if (const size_t at = name.find('%'); at != std::string::npos) name.replace(at, 1, text.substr(0, 4));
        plan.nodes.push_back({.name = name});
    }
    const SkeletonArrays arrays = w.WriteSkeleton(plan);
    for (uint32_t a : {fn::kGameModelConstruct, fn::kRequestConstruct, fn::kSkeletonBaseConstruct, fn::kModelLoad})
        w.Fake(a);
    w.Fake(fn::kSkeletonInit, [&](PPCContext& ctx, uint8_t*) { w.Attach(static_cast<uint32_t>(ctx.r3), arrays); });
    std::vector<uint32_t> searched;
    if (!native) {
        w.Fake(fn::kStrstr, [&](PPCContext& ctx, uint8_t* base) {
            const uint32_t hay = static_cast<uint32_t>(ctx.r3), needle = static_cast<uint32_t>(ctx.r4);
            searched.push_back(hay);
            const char* h = reinterpret_cast<const char*>(base + hay);
            const char* found = std::strstr(h, reinterpret_cast<const char*>(base + needle));
            ctx.r3 = found != nullptr ? hay + static_cast<uint32_t>(found - h) : 0;
        });
    }
    w.Run(&__imp__sub_820EF258, kModel);
    w.SetRequest(kModel + sm::kRequestA, load_request::kPresent, kDataA);
    w.SetRequest(kS + ss::kRequest, load_request::kPresent, kSkeletonData);
    EXPECT_EQ(w.Run(&__imp__sub_820EF368, kModel, 0).r3, 1u);
    EXPECT_EQ(w.Word(kS + ss::kNamedNode), c.named);
    EXPECT_EQ(w.Word(kS + ss::kLoaded), 1u);
    const std::array<uint32_t, 4> v = BindVector(0, c.named);
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(w.Word(kModel + sm::kPosition + 4 * k), v[k]) << k;
    if (!native) {
        const bool found = c.names[c.named].find('@') != std::string::npos;
        const uint32_t looked = found ? c.named + 1 : static_cast<uint32_t>(c.names.size());
        ASSERT_EQ(searched.size(), looked) << "the search stops at the first find";
        for (uint32_t i = 0; i < looked; ++i) EXPECT_EQ(searched[i], arrays.Node(i)) << i;
        for (const auto& call : w.fakes.CallsTo(fn::kStrstr))
            EXPECT_EQ(static_cast<uint32_t>(call.at_entry.r4), sk::kNodeName);
    }
}

const NamedCase kNamedCases[] = {
    {"AtTheStart", {"@_top", "spine", "arm_@"}, 0},
    {"InTheMiddle", {"root", "spine", "arm_@_l", "arm_@_r", "tail"}, 2},
    {"AtTheEnd", {"root", "%", "x@"}, 2},
    {"NoneGivesNodeZero", {"root", "%_half", "spine"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Named,
                         ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                                            ::testing::Bool(), ::testing::ValuesIn(kNamedCases)),
                         [](const auto& info) {
                             return std::string(std::get<2>(info.param).name) +
                                    (std::get<1>(info.param) ? "Native" : "TitleBody") +
                                    (std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

// ---------------------------------------------------------------------------
// The pose reset: each node's state takes its three bind vectors, and with
// flag 0x40 its definition's vector as the fourth (without it the state's
// +48..+63 keep what they held); the state's other words, the arrays'
// canaries and the special states stay; the follow words, placements,
// movement and velocity are back at their start and the pose is invalid.
TEST_P(Records, PoseResetCopiesBindVectorsAndTheFourthByFlag) {
    SkeletonPlan plan;
    const uint32_t flags[] = {0, 0x40, 0x1BF, 0x40 | 0x80 | 0x100, 0xFFFFFFFFu};
    for (uint32_t n = 0; n < 5; ++n) {
        NodePlan node{.name = "n" + std::to_string(n), .flags = flags[n]};
        for (uint32_t k = 0; k < 4; ++k) node.vector[k] = 0x6E000000u + 0x100u * n + k;
        plan.nodes.push_back(node);
    }
    const SkeletonArrays a = world_.WriteSkeleton(plan);
    FillModel();
    world_.Attach(kS, a);
    world_.Put(kS + ss::kPoseValid, 1);
    const test_support::GuestImage before = world_.image.Clone();
    world_.Run(&__imp__sub_820EFB30, kS);

    for (uint32_t n = 0; n < 5; ++n) {
        for (uint32_t which = 0; which < 3; ++which) {
            const std::array<uint32_t, 4> v = BindVector(which, n);
            for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Word(a.State(n) + 16 * which + 4 * k), v[k]) << n;
        }
        const bool fourth = (flags[n] & 0x40) != 0;
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(Word(a.State(n) + 48 + 4 * k),
                      fourth ? plan.nodes[n].vector[k] : before.Read<uint32_t>(a.State(n) + 48 + 4 * k))
                << "node " << n;
        for (uint32_t o = 64; o < shared_model_state::kSize; o += 4)
            EXPECT_EQ(Word(a.State(n) + o), before.Read<uint32_t>(a.State(n) + o)) << n << " +" << o;
    }
    for (uint32_t canary : a.Canaries()) EXPECT_EQ(Word(canary), kCanary);
    std::map<uint32_t, uint32_t> all = ConstructedWords(world_);
    std::set<uint32_t> reset{ss::kFollowA, ss::kFollowB};
    for (uint32_t o = ss::kPlacement; o < ss::kSize; o += 4) reset.insert(o);
    for (uint32_t o = 0; o < ss::kSize; o += 4) {
        uint32_t want = before.Read<uint32_t>(kS + o);
        if (reset.count(o) != 0) want = all.at(sm::kSkeleton + o);
        if (o == ss::kPoseValid) want = 0;
        EXPECT_EQ(Word(kS + o), want) << "S+" << o;
    }
}

// The skeleton's load resets the pose once it has found its node.
TEST_P(Loading, LoadingResetsThePose) {
    SetUpModel({.nodes = {{.name = "a", .flags = 0x40, .vector = {1, 2, 3, 4}}}});
    world_.Put(kS + ss::kPoseValid, 1);
    world_.PutF(kS + ss::kFollowA, 9.5f);
    Present(kS + ss::kRequest, kSkeletonData);
    EXPECT_EQ(world_.Run(&__imp__sub_820F0070, kS).r3, 1u);
    EXPECT_EQ(Word(kS + ss::kPoseValid), 0u);
    EXPECT_EQ(Word(kS + ss::kFollowA), KBits(sk::kZero));
    EXPECT_EQ(Word(arrays_.State(0) + 60), 4u);
}

// ---------------------------------------------------------------------------
// A model ending at 2^32, and skeleton arrays ending at 2^32: construction,
// load, pose reset and destruction reach every word up to the window's end
// and nothing wraps to the bottom of the window.
TEST_P(Records, RecordsEndingAtTheTopOfTheWindow) {
    for (bool model_at_top : {true, false}) {
        World w(GetParam());
        const uint32_t nodes = 3;
        const uint32_t size = ArraysSize(nodes, nodes);
        const uint32_t model = model_at_top ? 0u - sm::kSize : 0x48000000u;
        const uint32_t arrays_at = model_at_top ? 0x48100000u : 0u - size;
        const uint32_t s = model + sm::kSkeleton;
        for (uint32_t o = 0; o < 0x1000; o += 4) w.Put(o, PatternAt(o));
        const SkeletonArrays a = w.WriteSkeleton(
            {.nodes = {{.name = "a"}, {.name = "b_pivot_Kq9zW"}, {.name = "c", .flags = 0x40, .vector = {5, 6, 7, 8}}}},
            arrays_at);
        if (!model_at_top) {
            EXPECT_EQ(a.end, 0u) << "the arrays end at 2^32";
        }
        for (uint32_t f : {fn::kGameModelConstruct, fn::kGameModelDestruct, fn::kRequestConstruct,
                           fn::kRequestDestruct, fn::kRequestCancel, fn::kSkeletonBaseConstruct, fn::kSkeletonBaseDestruct,
                           fn::kModelLoad})
            w.Fake(f);
        w.Fake(fn::kSkeletonInit, [&](PPCContext& ctx, uint8_t*) { w.Attach(static_cast<uint32_t>(ctx.r3), a); });
        w.Run(&__imp__sub_820EF258, model);
        EXPECT_EQ(w.Word(model + sm::kSetUp), 0u);
        w.SetRequest(model + sm::kRequestA, load_request::kPresent, kDataA);
        w.SetRequest(s + ss::kRequest, load_request::kPresent, kSkeletonData);
        EXPECT_EQ(w.Run(&__imp__sub_820EF368, model, 1).r3, 1u);
        EXPECT_EQ(w.Word(s + ss::kNamedNode), 1u);
        EXPECT_EQ(w.Word(s + ss::kVelocity + 12), Bits(w.K(sk::kOne))) << "S's last word";
        EXPECT_EQ(w.Word(a.State(2) + 60), 8u) << "the last state's last word";
        for (uint32_t canary : a.Canaries()) EXPECT_EQ(w.Word(canary), kCanary);
        w.Run(&__imp__sub_820EF310, model);
        for (uint32_t o = 0; o < 0x1000; o += 4) ASSERT_EQ(w.Word(o), PatternAt(o)) << "+" << o;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Records, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(Sets, Loading, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
