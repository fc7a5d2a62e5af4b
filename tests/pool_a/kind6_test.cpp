// The pool-A kind-6 object against its description: the member-wise
// parameter copy as a byte map over a canary destination (also ending at
// 2^32); construction, set-up and its refused model numbers; the packed
// completion (the package, the update, the first named entry, the skeleton
// and its four named nodes with their turned positions on the title's own
// turn and transform, the six models, the buffer given back) and a stray
// handle; the packed table's hostile counts and offsets; the finishing step
// and its second named entry; the two iterators, which act on no part after
// a complete load; the release, a completion after it, and the destructors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "body_world.h"
#include "kind6_world.h"
#include "qel_pch.h"
#include "records/model_config.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "support/call_script.h"
#include "support/car_scene.h"
#include "support/packed_table.h"
#include "support/pool_a_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using test_support::ExpectedCall;
using test_support::GuestImage;
using test_support::LoggedCall;
using test_support::PackedTable;
namespace bw = test_support::pool_a::body_world;
namespace k6 = ::pool_a::kind6;
namespace f = ::pool_a::kind6_fn;
namespace sites = ::pool_a::kind6_sites;
namespace sc = scene_core;
namespace rb = scene_core::resource_block;
namespace gm = scene_core::game_model;

using namespace test_support::pool_a::kind6_world;

constexpr uint32_t kGuard = 256;  // canary bytes either side of the object

// The four node names the object looks for, in the fixture's strings.
std::string NodeName(uint32_t m) { return kNodeNames[m]; }

// The suite runs each test once per set of constants, so an expected value that depends on a title
// constant has to be read from the image or computed by the world's model; a literal would hold
// for one set only.
inline const auto kBothSets = ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled);

// Whether byte `offset` of a ModelParams is one the member-wise copy takes:
// the model number, the rows and two codes (+16..+167), every ParamEntry's
// words but its +12..+15 and +36..+47, and the sixteen codes.
bool CopiedByte(uint32_t offset) {
    // The tests run from the front of the layout to the back, so each range is settled before the
    // next is asked about.
    if (offset < 4) return true;
    if (offset < 16) return false;
    if (offset < 168) return true;
    if (offset < 176) return false;
    if (offset >= 3632) return true;
    // The entries fill +176 to +3631 exactly, (3632 - 176) / 64 = 54 of them, so the remainder is
    // the place inside one entry. Offset 280 gives 104 % 64 = 40, which lies in +36..+47 and is
    // not copied; offset 192 gives 16, which is.
    const uint32_t e = (offset - 176) % 64;
    return !(e >= 12 && e < 16) && !(e >= 36 && e < 48);
}

// Each test starts with an object already constructed at kObject but not set up, canaries on both
// sides of it and an empty call log. Tests that need a loaded object go through Request and then
// complete the ticket it answers.
class Kind6 : public ::testing::TestWithParam<ConstantSet> {
protected:
    Kind6() {
        SetUpWorld(world);
        // The canaries cover the object's own bytes as well as the guards, and go in before the
        // constructor runs. A field the constructor skips therefore still shows its canary, which
        // the construction test relies on.
        w().FillCanaries({{kObject - kGuard, k6::kSize + 2 * kGuard}});
        Construct(world);
        // The package the completion loads: its entries' names.
        world.package.entries = {"other", "pk07_lt", "pk07_pack", "pk07_pack_x"};
        // The skeleton: two nodes of name 1, the others once, some strangers.
        world.skeleton.nodes = {"root", NodeName(1), NodeName(0), "hub", NodeName(3), NodeName(1), NodeName(2)};
        // Construction makes calls of its own; clearing the log last lets a test compare the whole
        // log with just the calls it caused.
        world.w.s.log.Clear();
    }

    PoolAImage& w() { return world.w; }
    uint32_t Word(uint32_t at) const { return world.w.Word(at); }
    void Put(uint32_t at, uint32_t value) const { world.w.Put(at, value); }
    // Passes four argument registers at most. A test that needs more builds its own context, as
    // the iterator test does. The answer is in r3 of the returned context, which tests narrow to
    // 32 bits before comparing.
    PPCContext Run(uint32_t address, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
        return world.w.s.Run(address, r3, r4, r5, r6);
    }
    std::vector<LoggedCall> CallsTo(uint32_t callee) const { return world.w.s.log.CallsTo(callee); }

    // The set-up's request, the resource served with these bytes: answers
    // the ticket.
    uint32_t Request(const std::vector<uint8_t>& bytes) {
        // The bytes must be served before the set-up runs, because the set-up is what sizes and
        // requests the resource. The model number is taken from whatever kParams holds at that
        // moment. With empty bytes no request is made.
        w().archive.Serve(kId, bytes);
        Run(f::kSetUp, kObject, kParams);
        return Word(kObject + k6::kHandle);
    }
    // "" when the guard bytes either side of the object still hold the canary.
    std::string GuardsBroken() const {
        // The second list exempts the object's own bytes, which the code under test may change
        // freely.
        return world.w.CanaryBroken({{kObject - kGuard, k6::kSize + 2 * kGuard}}, {{kObject, k6::kSize}});
    }

    bw::BodyWorld world{GetParam(), 0, kObject};
};

// ---------------------------------------------------------------------------
// ModelDraw::BuildData.

struct Placement {
    // One pair of guest addresses for the copy. Subtracting the size from 0u wraps, giving a block
    // whose last byte is at 0xFFFFFFFF, so a copy that computes an end address would get 0 there.
    const char* name;
    uint32_t destination, source;
};

TEST_P(Kind6, BuildDataCopiesTheLayoutsFieldsAndLeavesEveryOtherByteOfTheDestination) {
    const std::vector<Placement> placements{
        {"apart", kParams + 0x2000, kParams},
        {"destination ending at 2^32", 0u - model_params::kSize, kParams},
        {"source ending at 2^32", kParams + 0x2000, 0u - model_params::kSize},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        const GuestImage& im = w().s.image;
        // Multiplying by the odd number 7 makes any 256 consecutive bytes differ from each other,
        // so a field copied from a nearby wrong offset shows up. Offset 4, for example, holds 29
        // and offset 8 holds 57.
        for (uint32_t i = 0; i < model_params::kSize; ++i) im.Write<uint8_t>(p.source + i, static_cast<uint8_t>(i * 7 + 1));
        const uint32_t low_guard = p.destination - 64;
        // Nothing exists above a destination that ends at 2^32, so that case has only the 64 guard
        // bytes below; the others have 64 on each side.
        const uint32_t guarded = p.destination == 0u - model_params::kSize ? model_params::kSize + 64 : model_params::kSize + 128;
        w().FillCanaries({{low_guard, guarded}});
        Run(f::kBuildData, p.destination, p.source);
        std::string wrong;
        for (uint32_t i = 0; i < model_params::kSize && wrong.empty(); ++i) {
            const uint8_t got = im.Read<uint8_t>(p.destination + i);
            // A byte the copy skips must keep its canary, which is derived from the address; a
            // copied byte must match the source pattern. The loop stops at the first mismatch, so
            // the message names the lowest wrong offset.
            const uint8_t want = CopiedByte(i) ? static_cast<uint8_t>(i * 7 + 1) : CanaryByte(p.destination + i);
            if (got != want) wrong = "+" + std::to_string(i) + " holds " + std::to_string(got);
        }
        EXPECT_EQ(wrong, "");
        EXPECT_EQ(w().CanaryBroken({{low_guard, guarded}}, {{p.destination, model_params::kSize}}), "");
    }
}

// ---------------------------------------------------------------------------
// Construction and set-up.

TEST_P(Kind6, ConstructionLeavesAFreeObjectWithNothingLoadedAndTouchesNothingBeyondIt) {
    // The fixture has already run the constructor, so this test only reads what it left behind.
    EXPECT_EQ(Word(kObject + 0), 0x820050B4u);
    EXPECT_EQ(Word(kObject + 16), 0u);
    EXPECT_EQ(Word(kObject + 20), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kList), kObject) << "appended to the kind's list";
    EXPECT_EQ(Word(kObject + k6::kPoolRecord), kPoolA);
    EXPECT_EQ(Word(kObject + k6::kFirstEntry), 0xFFFFFFFFu);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Word(kObject + k6::kTexture + 4 * i), 0u) << i;
        EXPECT_EQ(Word(kObject + k6::kUpdateWords + 4 * i), 0u) << i;
    }
    // The object's own block, both idle blocks and the first and last part blocks stand for the
    // whole set: each has no request and state 0.
    for (uint32_t block : {k6::kBlock, k6::IdleBlock(0), k6::IdleBlock(1), k6::PartBlock(0), k6::PartBlock(5)}) {
        EXPECT_EQ(Word(kObject + block + rb::kRequest), rb::kNoRequest) << block;
        EXPECT_EQ(Word(kObject + block + rb::kState), 0u) << block;
    }
    // The reset leaves the second entry, the positions and the copies alone.
    for (uint32_t at : {k6::kSecondEntry, k6::Position(0), k6::NodeCopy(3) + 60})
        EXPECT_EQ(w().CanaryBroken({{kObject + at, 4}}, {}), "") << at;
    EXPECT_EQ(GuardsBroken(), "");
}

TEST_P(Kind6, ConstructionRunsItsMembersThenTheResetInOrder) {
    // The fixture's object already sits in the list. Its slots are emptied before a second object
    // is constructed 0x4000 bytes further on, where it does not overlap the first.
    for (uint32_t i = 0; i < 3; ++i) Put(kList + 4 * i, 0);
    Run(f::kConstruct, kObject + 0x4000, kList);
    const uint32_t o = kObject + 0x4000;
    std::vector<ExpectedCall> want{
        ExpectedCall{.step = "skeleton", .callee = bw::callee::kSkeletonConstruct, .lr = sites::kConstructSkeleton}.R(3, o + 3776),
        ExpectedCall{.step = "package 0", .callee = bw::callee::kPackageConstruct, .lr = sites::kConstructPackage0}.R(3, o + 4016),
        ExpectedCall{.step = "package 1", .callee = bw::callee::kPackageConstruct, .lr = sites::kConstructPackage1}.R(3, o + 4040),
        ExpectedCall{.step = "vector 0", .callee = bw::callee::kVectorConstruct, .lr = sites::kConstructVector0}.R(3, o + 4064).R(4, 64),
        ExpectedCall{.step = "vector 1", .callee = bw::callee::kVectorConstruct, .lr = sites::kConstructVector1}.R(3, o + 4084).R(4, 64)};
    // Parts are 464 bytes apart, so the sixth starts at 4256 + 5 * 464 = 6576 and ends at 7040,
    // where the update words begin.
    for (uint32_t k = 0; k < 6; ++k)
        want.push_back(ExpectedCall{.step = "part model", .callee = kModelConstruct}.R(3, o + 4256 + 464 * k));
    want.push_back(ExpectedCall{.step = "reset: node values", .callee = bw::callee::kFreeNodeValues, .lr = sites::kResetFreeNodes}.R(3, o + 3776));
    // The reset works pair by pair: a package is released and its vector emptied before the next
    // package is touched. Packages are 24 bytes apart and vectors 20, hence 4016 and 4040 against
    // 4064 and 4084.
    for (uint32_t j = 0; j < 2; ++j) {
        want.push_back(ExpectedCall{.step = "reset: package", .callee = bw::callee::kPackageRelease, .lr = sites::kResetPairRelease}.R(3, o + 4016 + 24 * j));
        want.push_back(ExpectedCall{.step = "reset: vector emptied", .callee = bw::kVectorEmpty, .lr = sites::kResetPairEmpty}.R(3, o + 4064 + 20 * j));
    }
    for (uint32_t k = 0; k < 6; ++k)
        want.push_back(ExpectedCall{.step = "reset: part unloaded", .callee = kModelUnload, .lr = sites::kResetPartUnload}.R(3, o + 4256 + 464 * k));
    // The whole log is compared, so an extra, missing or reordered call fails as surely as a wrong
    // argument.
    EXPECT_EQ(test_support::FirstDifferingCall(world.w.s.log.Calls(), want), "");
}

TEST_P(Kind6, TheSetUpRequestsItsPackedResourceIntoPagesOfItsOwnThenCreatesItsTexture) {
    // Each parameter word holds 0x5000 plus its own offset, so the word copied to +16 must read
    // 0x5010. The model number is then written over the first word, since the set-up derives the
    // resource's id from it.
    for (uint32_t i = 0; i < model_params::kSize; i += 4) Put(kParams + i, 0x5000u + i);
    Put(kParams, kModelNumber);
    // Offset 4 is one of the bytes the member-wise copy skips, so this marker has to survive the
    // set-up.
    Put(kObject + k6::kParams + 4, 0xAB00AB00u);  // a word the copy leaves
    const uint32_t ticket = Request(Resource().Bytes());

    EXPECT_EQ(Word(kObject + k6::kParams + 4), 0xAB00AB00u);
    EXPECT_EQ(Word(kObject + k6::kParams + 16), 0x5010u);
    EXPECT_EQ(Word(kObject + k6::kBlock + rb::kId), kId);
    EXPECT_EQ(Word(kObject + k6::kBlockSize), Resource().Size());
    EXPECT_EQ(Word(kObject + k6::kState), rb::kReading);
    EXPECT_EQ(Word(kObject + k6::kBlock + rb::kBorrowed), 0u) << "its own pages";
    const auto requests = w().archive.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, kId);
    EXPECT_EQ(requests[0].ticket, ticket);
    EXPECT_EQ(requests[0].callback, f::kOnLoaded);
    EXPECT_EQ(requests[0].context, kObject);
    EXPECT_EQ(requests[0].destination, Word(kObject + k6::kBuffer));
    // The last two arguments are addresses inside the object, so the texture's words are written
    // straight into it; the texture field holds the header afterwards.
    EXPECT_EQ(test_support::FirstDifferingCall(
                  CallsTo(kCreateTexture),
                  {ExpectedCall{.step = "16 x 16 texture", .callee = kCreateTexture, .lr = sites::kSetUpCreate}
                       .R(3, 0x18280086u).R(4, 16).R(5, 16).R(6, kObject + 3728).R(7, kObject + 3732)}),
              "");
    EXPECT_EQ(Word(kObject + k6::kTexture), kHeader);
}

TEST_P(Kind6, AModelNumberOutsideTheCarsRequestsNothingButTheTextureIsStillMade) {
    // 45 is the first number past the range, and the other two are -1 and the largest value when
    // read as signed. Together they catch a limit checked on one side only.
    for (const uint32_t n : {45u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        SCOPED_TRACE(n);
        Put(kParams, n);
        // A resource is served under the id each number would lead to, 45 + 22529 = 22574 for the
        // first. The lack of a request therefore comes from the number being refused and not from
        // a missing resource.
        w().archive.Serve(n + 22529, 0x100);
        world.w.s.log.Clear();
        Run(f::kSetUp, kObject, kParams);
        EXPECT_TRUE(w().archive.Requests().empty());
        EXPECT_EQ(Word(kObject + k6::kState), 0u) << "not pending";
        EXPECT_EQ(CallsTo(kCreateTexture).size(), 1u);
        // With no read pending the finishing step answers 1, so a caller that waits for it is not
        // held up by a refused number.
        EXPECT_EQ(static_cast<uint32_t>(Run(f::kSetUp4064, kObject).r3), 1u);
    }
}

TEST_P(Kind6, AnEmptyPackedResourceLeavesNothingToLoadAndTheFinishingStepBindsTheEmptyModels) {
    Request({});
    // A size of zero ends in its own state, kNoBlock, which the finishing step accepts as done.
    // The last part is then checked for the vector at 4064 and the texture header.
    EXPECT_EQ(Word(kObject + k6::kState), rb::kNoBlock);
    EXPECT_TRUE(w().archive.Requests().empty());
    EXPECT_EQ(static_cast<uint32_t>(Run(f::kSetUp4064, kObject).r3), 1u);
    EXPECT_EQ(Word(kObject + k6::Part(5) + 48), kObject + 4064);
    EXPECT_EQ(Word(kObject + k6::Part(5) + 444), kHeader);
}

// ---------------------------------------------------------------------------
// The completion.

TEST_P(Kind6, ItsCompletionBuildsEverythingFromThePackedTableAndIsLoadedLast) {
    Put(kParams + model_params::kCodeA, 0);  // the first entry is looked up whatever the code
    const PackedTable table = Resource();
    const uint32_t ticket = Request(table.Bytes());
    const uint32_t data = Word(kObject + k6::kBuffer);
    // Twelve distinct values show which word goes where. The update call takes words 1, 3, 5 and 7
    // in r7 to r10 (0x700 + 5, 15, 25, 35) and words 8 to 11 on the stack (0x700 + 40 to 55);
    // words 0, 2, 4 and 6 are not passed.
    for (uint32_t v = 0; v < 12; ++v) Put(kObject + 3664 + 4 * v, 0x700 + 5 * v);
    world.w.s.log.Clear();

    // A stray handle first: nothing.
    const GuestImage untouched = w().s.image.Clone();
    // The callback is called directly with a ticket the object does not hold. It must make no call
    // and change no word of the object, or the real completion below would start from altered
    // state.
    world.Complete(f::kOnLoaded, ticket + 7);
    EXPECT_TRUE(world.w.s.log.Calls().empty());
    for (uint32_t i = 0; i < k6::kSize; i += 4) ASSERT_EQ(Word(kObject + i), untouched.Read<uint32_t>(kObject + i)) << i;

    w().archive.Complete(ticket);
    auto at = [&](uint32_t i) { return data + table.OffsetOf(i); };
    std::vector<ExpectedCall> want{
        ExpectedCall{.step = "name", .callee = bw::callee::kPrint, .lr = sites::kLoadedPrint}.R(4, 0x82004FE8u),
        ExpectedCall{.step = "package", .callee = bw::callee::kPackageLoad, .lr = sites::kLoadedPackage}.R(3, kObject + 4016).R(4, at(0)),
        ExpectedCall{.step = "bound", .callee = bw::kVectorBind, .lr = sites::kLoadedBind}.R(3, kObject + 4064).R(4, 0).R(5, kObject + 4016),
        ExpectedCall{.step = "update", .callee = bw::callee::kTextureUpdate, .lr = sites::kLoadedUpdate,
                     .stack = {{80, 0x700 + 40}, {84, 0x700 + 45}, {88, 0x700 + 50}, {92, 0x700 + 55}}}
            .R(3, kObject + 7040).R(4, kObject + 7044).R(5, kObject + 7048).R(6, kObject + 7052)
            .R(7, 0x700 + 5).R(8, 0x700 + 15).R(9, 0x700 + 25).R(10, 0x700 + 35),
        ExpectedCall{.step = "skeleton", .callee = bw::callee::kAllocNodeMatrices, .lr = sites::kLoadedAlloc}.R(3, kObject + 3776).R(4, at(1)).R(5, 0),
        ExpectedCall{.step = "built", .callee = bw::callee::kBuildNodeMatrices, .lr = sites::kLoadedBuild}.R(3, kObject + 3776),
        ExpectedCall{.step = "posed", .callee = bw::callee::kPoseBones, .lr = sites::kLoadedPose}.R(3, kObject + 3776),
        ExpectedCall{.step = "updated", .callee = bw::callee::kUpdateMatrices, .lr = sites::kLoadedUpdateMatrices}.R(3, kObject + 3776),
        ExpectedCall{.step = "node count", .callee = bw::callee::kNodeCount, .lr = sites::kLoadedNodeCount}.R(3, kObject + 3776)};
    // Table entry 0 is the package and entry 1 the skeleton, so part k is loaded from entry 2 + k,
    // up to entry 7.
    for (uint32_t k = 0; k < 6; ++k)
        want.push_back(ExpectedCall{.step = "part model", .callee = kModelLoad, .lr = sites::kLoadedPart}
                           .R(3, kObject + 4256 + 464 * k).R(4, at(2 + k)).R(5, 0));
    // The buffer goes back only after the last part has loaded, since every loader above is handed
    // an address inside it.
    want.push_back(ExpectedCall{.step = "pages given back", .callee = 0x82295330u}.R(3, data));
    EXPECT_EQ(test_support::FirstDifferingCall(world.w.s.log.Calls(), want), "");
    ASSERT_FALSE(world.printed.empty());
    EXPECT_EQ(world.printed[0], "pk07_pack");
    // The match is on the full name: "pk07_pack_x" at entry 3 begins with the same letters and
    // must not be taken.
    EXPECT_EQ(Word(kObject + k6::kFirstEntry), 2u) << "the package's entry of that name";

    // The last node of each name gives its copy; the positions are the
    // copies' translations turned by the title's R, with w = C0.
    const bw::PointModel model(w().s.image);  // on the node matrices the completion saw
    // Indices into the fixture's skeleton list. Name 1 appears at nodes 1 and 5 and the later one
    // wins; names 0, 2 and 3 are at nodes 2, 6 and 4.
    const std::array<uint32_t, 4> node_of{2, 5, 6, 4};
    // Read from the image because the constant belongs to the set under test. The positions are
    // compared as raw words, so they must match bit for bit.
    const uint32_t zero = w().s.image.Read<uint32_t>(0x82000A34u);
    for (uint32_t m = 0; m < 4; ++m) {
        SCOPED_TRACE(m);
        for (uint32_t k = 0; k < 64; k += 4)
            ASSERT_EQ(Word(kObject + k6::NodeCopy(m) + k), Word(world.NodeMatrix(node_of[m]) + k)) << k;
        const auto p = model.Point(world.NodeMatrix(node_of[m]));
        EXPECT_EQ(Word(kObject + k6::Position(m) + 0), p[0]);
        EXPECT_EQ(Word(kObject + k6::Position(m) + 4), p[1]);
        EXPECT_EQ(Word(kObject + k6::Position(m) + 8), p[2]);
        EXPECT_EQ(Word(kObject + k6::Position(m) + 12), zero);
    }
    EXPECT_EQ(Word(kObject + k6::kBuffer), 0u);
    EXPECT_EQ(w().archive.Freed(), std::vector<uint32_t>{data}) << "the pages given back";
    EXPECT_EQ(Word(kObject + k6::kState), rb::kUsed);
    EXPECT_EQ(GuardsBroken(), "");
}

TEST_P(Kind6, AModelNumberPastThePackedNameTableNamesNoEntry) {
    // All three numbers are accepted by the set-up and load fully. Only 31 still has a packed
    // name, "pk31_pack", found at entry 1; 32 and 44 print nothing and leave the first entry at
    // 0xFFFFFFFF.
    for (const uint32_t n : {31u, 32u, 44u}) {
        SCOPED_TRACE(n);
        Put(kParams, n);
        // The object is reused for each number, so the entry found for 31 has to be wiped before
        // 32 is tried.
        Put(kObject + k6::kFirstEntry, 0xFFFFFFFFu);
        world.printed.clear();
        world.package.entries = {"x", "pk31_pack"};
        w().archive.Serve(n + 22529, Resource().Bytes());
        Run(f::kSetUp, kObject, kParams);
        w().archive.Complete(Word(kObject + k6::kHandle));
        EXPECT_EQ(world.printed.empty(), n >= 32);
        EXPECT_EQ(Word(kObject + k6::kFirstEntry), n == 31 ? 1u : 0xFFFFFFFFu);
        EXPECT_EQ(Word(kObject + k6::kState), rb::kUsed);
    }
}

// Every count and each used offset set in turn to 0, 1, size - 1, size,
// 0x7FFFFFFF and 0xFFFFFFFF: no loader is handed an address outside the
// read, nothing beyond the object is written and the block ends loaded.
TEST_P(Kind6, APackedTableIsTrustedOnlyWithinTheRead) {
    const std::vector<uint8_t> bytes = Resource().Bytes();
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    for (const auto& mutation : test_support::HostileMutations(size, k6::kUsedEntries)) {
        SCOPED_TRACE(mutation.name);
        // One object serves every mutation, so its handle is set back to no request before each
        // round.
        Put(kObject + k6::kHandle, rb::kNoRequest);
        world.w.s.log.Clear();
        const uint32_t ticket = Request(test_support::Mutated(bytes, mutation));
        const uint32_t data = Word(kObject + k6::kBuffer);
        w().archive.Complete(ticket);
        // These three loaders take the table address as their second argument, r[1] in the log.
        for (uint32_t callee : {bw::callee::kPackageLoad, bw::callee::kAllocNodeMatrices, kModelLoad}) {
            for (const LoggedCall& call : CallsTo(callee)) {
                EXPECT_GE(call.r[1], data) << std::hex << callee;
                // At least the first word at the address must lie inside the read. The sum is made
                // in 64 bits so that an address near 2^32 cannot wrap round and pass.
                EXPECT_LE(call.r[1] + 4ull, uint64_t{data} + size) << std::hex << callee;
            }
        }
        EXPECT_EQ(Word(kObject + k6::kState), rb::kUsed);
        EXPECT_EQ(GuardsBroken(), "");
    }
}

TEST_P(Kind6, AnEntryOutsideTheReadIsAbsentAndTheOthersAreStillBuilt) {
    const std::vector<uint8_t> bytes = Resource().Bytes();
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // Part model 3 (entry 5) one byte short of its first word; the skeleton
    // (entry 1) past the end.
    auto hostile = test_support::Mutated(bytes, {test_support::PackedMutation::Field::kOffset, 5, size - 3, "5"});
    hostile = test_support::Mutated(hostile, {test_support::PackedMutation::Field::kOffset, 1, size, "1"});
    w().archive.Complete(Request(hostile));
    EXPECT_TRUE(CallsTo(bw::callee::kAllocNodeMatrices).empty());
    EXPECT_EQ(CallsTo(bw::callee::kPackageLoad).size(), 1u);
    std::vector<uint32_t> loaded;
    // Turns the object address each load received back into a part number: 4256 + 4 * 464 gives 4.
    // Part 3 must be missing and the parts after it still present.
    for (const LoggedCall& call : CallsTo(kModelLoad)) loaded.push_back((call.r[0] - (kObject + 4256)) / 464);
    EXPECT_EQ(loaded, (std::vector<uint32_t>{0, 1, 2, 4, 5}));
}

// ---------------------------------------------------------------------------
// The finishing step and the iterators.

struct SecondEntryCase {
    // The entry word is written by the completion in real use; here each case sets code and first
    // entry by hand. A lookup needs both a positive code and a first entry other than -1.
    const char* name;
    int32_t code;
    int32_t first;
    int32_t index;  // the second name's entry: -1 when the package lacks it, -2 when not looked up
};

// The second name is the car's packed name, its suffix and the code: the
// package holds "pk07_lt1" at entry 2 and "pk07_lt3" at entry 3.
TEST_P(Kind6, TheFinishingStepWaitsForTheReadThenBindsAndLooksUpTheSecondEntryOnlyForAPositiveCode) {
    // No set-up has run in this test, so the texture header and the block's state are planted
    // directly.
    Put(kObject + k6::kTexture, kHeader);
    Put(kObject + k6::kState, rb::kReading);
    Put(kObject + k6::Part(0) + 48, 0x1234u);
    // An answer of 0 means not finished yet; the marker in part 0 shows that the step returned
    // before binding anything.
    EXPECT_EQ(static_cast<uint32_t>(Run(f::kSetUp4064, kObject).r3), 0u);
    EXPECT_EQ(Word(kObject + k6::Part(0) + 48), 0x1234u) << "nothing bound while the read is pending";

    world.package.entries = {"a", "b", "pk07_lt1", "pk07_lt3"};
    Run(bw::callee::kPackageLoad, kObject + 4016);  // the package as the completion left it
    const std::vector<SecondEntryCase> cases{
        {"code 0", 0, 2, -2},        {"code -1", -1, 2, -2}, {"no first entry", 1, -1, -2},
        {"code 1", 1, 2, 2},         {"code 3", 3, 1, 3},    {"code 2, no such entry", 2, 2, -1},
    };
    // Every state here other than reading lets the step through, whether a block was loaded or
    // never existed.
    for (const uint32_t state : {rb::kUsed, rb::kNoBlock, rb::kInitialised}) {
        for (const SecondEntryCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", state " + std::to_string(state));
            Put(kObject + k6::kState, state);
            Put(kObject + k6::kCode, static_cast<uint32_t>(c.code));
            Put(kObject + k6::kFirstEntry, static_cast<uint32_t>(c.first));
            // The markers are written again for each case, because a case that binds nothing is
            // recognised by finding them unchanged.
            Put(kObject + k6::kSecondEntry, 0x5555u);
            for (uint32_t k = 0; k < 6; ++k) {
                Put(kObject + k6::Part(k) + 460, 0x6666u);
                Put(kObject + k6::Part(k) + 436, 0x7777u);
            }
            world.printed.clear();
            EXPECT_EQ(static_cast<uint32_t>(Run(f::kSetUp4064, kObject).r3), 1u);
            for (uint32_t k = 0; k < 6; ++k) {
                EXPECT_EQ(Word(kObject + k6::Part(k) + 48), kObject + 4064) << k;
                EXPECT_EQ(Word(kObject + k6::Part(k) + 444), kHeader) << k;
            }
            // Looking up and binding are separate results. Code 2 is looked up and not found, so
            // the second entry becomes -1 while the parts keep 0x6666 and 0x7777.
            const bool looked = c.index != -2, bound = c.index >= 0;
            EXPECT_EQ(world.printed, looked ? std::vector<std::string>{"pk07_lt" + std::to_string(c.code)}
                                            : std::vector<std::string>{});
            EXPECT_EQ(Word(kObject + k6::kSecondEntry), looked ? static_cast<uint32_t>(c.index) : 0x5555u);
            for (uint32_t k = 0; k < 6; ++k) {
                // Each entry's data lies 0x100 bytes after the one before it, so "pk07_lt3" at
                // entry 3 gives kPackageData + 0x300. The word at +436 takes the first entry's
                // index, not the second's.
                EXPECT_EQ(Word(kObject + k6::Part(k) + 460), bound ? bw::kPackageData + 0x100 * c.index : 0x6666u) << k;
                EXPECT_EQ(Word(kObject + k6::Part(k) + 436), bound ? static_cast<uint32_t>(c.first) : 0x7777u) << k;
            }
        }
    }
}

// The iterators go by the state of each part's own block, as the next test shows, and a complete
// load leaves none of those in the state they look for.
TEST_P(Kind6, TheIteratorsActOnNoPartAfterACompleteLoad) {
    w().archive.Complete(Request(Resource().Bytes()));
    ASSERT_EQ(CallsTo(kModelLoad).size(), 6u);
    Run(f::kApplyColourTable, kObject);
    Run(f::kUpdateAnimated, kObject, 1, 2, 3);
    EXPECT_TRUE(CallsTo(kApplyColourTable).empty());
    EXPECT_TRUE(CallsTo(kPaintEntries).empty());
}

TEST_P(Kind6, TheIteratorsActOnThePartsWhoseBlocksAreLoaded) {
    // State 3 stands at parts 0, 2 and 5, and each lower state appears once between them, so a
    // test for merely non-zero would pick up parts 3 and 4 as well.
    const std::array<uint32_t, 6> states{3, 0, 3, 1, 2, 3};
    for (uint32_t k = 0; k < 6; ++k) Put(kObject + k6::PartBlock(k) + rb::kState, states[k]);
    Run(f::kApplyColourTable, kObject);
    // The context is built by hand because the iterator passes on r4 to r9, more registers than
    // Run can fill.
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kObject;
    ctx.r4 = 0x1111;
    ctx.r5 = 0x2222;
    ctx.r6 = 0x3333;
    ctx.r7 = 0x4444;
    ctx.r8 = 0x5555;
    ctx.r9 = 0x6666;
    ctx.lr = 0x82100004u;
    test_support::car_scene::FunctionTableEntry(f::kUpdateAnimated)(ctx, w().s.image.base());
    std::vector<ExpectedCall> table, paint;
    for (const uint32_t k : {0u, 2u, 5u}) {
        const uint32_t model = kObject + 4256 + 464 * k;
        table.push_back(ExpectedCall{.step = "colour table", .callee = kApplyColourTable, .lr = sites::kApplyTable}.R(3, model));
        // Only r3 changes from part to part. The other six arguments must reach every call intact,
        // so they have to be kept across the earlier calls.
        paint.push_back(ExpectedCall{.step = "paint", .callee = kPaintEntries, .lr = sites::kPaint}
                            .R(3, model).R(4, 0x1111).R(5, 0x2222).R(6, 0x3333).R(7, 0x4444).R(8, 0x5555).R(9, 0x6666));
    }
    EXPECT_EQ(test_support::FirstDifferingCall(CallsTo(kApplyColourTable), table), "");
    EXPECT_EQ(test_support::FirstDifferingCall(CallsTo(kPaintEntries), paint), "");
}

// ---------------------------------------------------------------------------
// The release and the destructors.

TEST_P(Kind6, TheReleaseHandsBothPairsToPoolAWithdrawsThePendingReadAndResets) {
    const uint32_t ticket = Request(Resource().Bytes());
    // Four different values make a swapped or repeated word visible. They must be read before the
    // reset, which leaves zero in their place.
    for (uint32_t i = 0; i < 4; ++i) Put(kObject + 7040 + 4 * i, 0x9000 + i);
    world.w.s.log.Clear();
    Run(f::kRelease, kObject);
    // Each pair goes over in one call of four words; the texture has only a header and pixels, so
    // its last two are 0.
    EXPECT_EQ(test_support::FirstDifferingCall(
                  CallsTo(bw::callee::kAddTextures),
                  {ExpectedCall{.step = "texture", .callee = bw::callee::kAddTextures, .lr = sites::kReleaseTextures}
                       .R(3, kPoolA).R(4, kHeader).R(5, kPixels).R(6, 0).R(7, 0),
                   ExpectedCall{.step = "update words", .callee = bw::callee::kAddTextures, .lr = sites::kReleaseUpdateWords}
                       .R(3, kPoolA).R(4, 0x9000).R(5, 0x9001).R(6, 0x9002).R(7, 0x9003)}),
              "");
    EXPECT_EQ(w().archive.Cancels(), std::vector<uint32_t>{ticket});
    EXPECT_EQ(Word(kObject + k6::kState), 0u);
    EXPECT_EQ(Word(kObject + k6::kTexture), 0u);
    EXPECT_EQ(Word(kObject + 7040), 0u);

    // The read, had it started, lands on an object that no longer knows it.
    world.w.s.log.Clear();
    // Calls the callback with the old ticket, bypassing the archive, which has already cancelled
    // it. The object has to reject it on its own handle.
    world.Complete(f::kOnLoaded, ticket, kStaging);
    EXPECT_TRUE(world.w.s.log.Calls().empty());
    EXPECT_EQ(Word(kObject + k6::kState), 0u);
}

// A read the streaming thread has started is orphaned by the release: its
// completion runs no callback, builds nothing in the object and its pages go
// back.
TEST_P(Kind6, AReleaseDuringTheReadLeavesTheObjectUntouchedWhenTheReadLands) {
    const uint32_t ticket = Request(Resource().Bytes());
    const uint32_t pages = Word(kObject + k6::kBuffer);
    // Starting the read first is what sets this test apart from the one above: the release now
    // comes while the read is under way, so its completion still arrives.
    w().archive.Start(ticket);
    Run(f::kRelease, kObject);
    // The copy is taken after the release, so any word that differs later was written by the
    // landing read.
    const GuestImage released = w().s.image.Clone();
    world.w.s.log.Clear();
    w().archive.Complete(ticket);
    for (uint32_t i = 0; i < k6::kSize; i += 4) ASSERT_EQ(Word(kObject + i), released.Read<uint32_t>(kObject + i)) << i;
    EXPECT_TRUE(CallsTo(kModelLoad).empty());
    EXPECT_TRUE(CallsTo(bw::callee::kPackageLoad).empty());
    const auto freed = w().archive.Freed();
    EXPECT_EQ(std::count(freed.begin(), freed.end(), pages), 1) << "given back once";
    EXPECT_EQ(GuardsBroken(), "");
}

TEST_P(Kind6, TheDestructorsReleaseDestroyTheMembersFromTheLastAndDeleteOnlyForBitZero) {
    // Flag 2 shows that only the lowest bit is tested: the expected deletes are flags & 1, so 0, 1
    // and 0. The same guest object is used for all three rounds.
    for (const uint32_t flags : {0u, 1u, 2u}) {
        SCOPED_TRACE(flags);
        world.w.s.log.Clear();
        const uint32_t result = static_cast<uint32_t>(Run(f::kDelete, kObject, flags).r3);
        EXPECT_EQ(result, kObject);
        EXPECT_EQ(Word(kObject), 0x82004F90u) << "the common base's class table last";
        std::vector<uint32_t> parts;
        // Parts are destroyed in the reverse of the order they were constructed in; the number is
        // worked out from the address as in the load test.
        for (const LoggedCall& call : CallsTo(kGameModelDestruct)) parts.push_back((call.r[0] - (kObject + 4256)) / 464);
        EXPECT_EQ(parts, (std::vector<uint32_t>{5, 4, 3, 2, 1, 0}));
        // The object was never set up here, so the release hands over both groups of words even
        // when no texture was made.
        EXPECT_EQ(CallsTo(bw::callee::kAddTextures).size(), 2u) << "the release";
        EXPECT_EQ(CallsTo(bw::callee::kSkeletonDestruct).size(), 1u);
        EXPECT_EQ(CallsTo(bw::callee::kListNodeDestruct).size(), 1u);
        EXPECT_EQ(CallsTo(kOperatorDelete).size(), flags & 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kind6, kBothSets);

}  // namespace QEL_TEST_UNIT
}  // namespace
