// The pool-A kind-2 object against its description: construction (every
// word, against a clone on which the built block, game-model and parameter
// defaults run) and its calls; the set-up's requests for several model
// numbers and choices; package 0 against the staging buffer's capacity (the
// sizes around it, no buffer, a full queue) with a canary past the buffer;
// hostile model numbers; the completion's order of blocks (parts, packages,
// skeleton) and a stray handle; the named node (none, one, two, near names)
// with its turned point from the title's own matrix translations; the
// finishing step's pending states, its two name formats, the named entry
// below 18 and not from 18 on; the iterators over the loaded part models;
// the texture binding; the release (the part models stay loaded, a late
// completion changes nothing); the destructors; an object ending at 2^32;
// and the objects as the built scene set-up constructs them, one claimed
// and set up through the kinds' table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "kind2_fixture.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::kind2;
using test_support::ExpectedCall;
using test_support::GuestImage;
using test_support::LoggedCall;
namespace cal = body_world::callee;

constexpr uint32_t kParts = 6;
// The first five choices enter a resource id: with first = 55 n + 19926 they give first + 4, + 20,
// + 19, + 33 and + 39. The sixth enters none, since part 5 is first + 35 whatever it holds, but
// being nonzero it makes the finishing step print the variant name.
constexpr std::array<uint32_t, 6> kChoices{1, 4, 0, 2, 3, 9};

// The calls to the callees in `keep`, in order.
std::vector<LoggedCall> Only(const std::vector<LoggedCall>& calls, const std::set<uint32_t>& keep) {
    // Keeps the calls in logged order, so a script compared with the result still pins how the
    // named callees follow each other while calls to others may come between.
    std::vector<LoggedCall> out;
    for (const LoggedCall& c : calls)
        if (keep.count(c.callee) != 0) out.push_back(c);
    return out;
}

// The block words InitResourceBlock leaves.
void WriteInitBlock(const GuestImage& image, uint32_t at) {
    // The 0xFFFFFFFF is the request word, whose idle value cannot be 0. The values are written out
    // here instead of being produced by the built initialiser, so they are an independent
    // statement of what an idle block holds.
    const std::array<uint32_t, 6> init{0, 0xFFFFFFFFu, 0, 0, 0, 0};
    for (uint32_t i = 0; i < init.size(); ++i) image.Write<uint32_t>(at + 4 * i, init[i]);
}

// Every block of the object: skeleton, packages 0 and 1, parts 0 .. 5.
std::vector<uint32_t> AllBlocks() {
    // Nine blocks in all. Package 1 belongs to the object but the set-up requests nothing for it,
    // so loops over this list that follow a set-up have to expect state 0 there.
    std::vector<uint32_t> blocks{k2::kSkeletonBlock, k2::PackageBlock(0), k2::PackageBlock(1)};
    for (uint32_t k = 0; k < kParts; ++k) blocks.push_back(k2::PartBlock(k));
    return blocks;
}

// --- Construction ------------------------------------------------------------

TEST_P(Kind2, ConstructionLeavesEveryWordItsDescriptionGives) {
    auto& w = k.b.w;
    for (uint32_t i = 0; i < 3; ++i) w.Put(kList + 4 * i, 0);
    w.FillCanaries({{k.object, k2::kSize}});
    k.Put(k2::Vector(0), kVectorTable);
    k.Put(k2::Vector(1), kVectorTable);
    // Taken with the canaries and the vectors' class table in place but before the constructor
    // runs, so both images start equal. A word that the constructor leaves alone keeps its canary
    // on both sides, and the comparison then catches a stray write as well as a missing one.
    const GuestImage want = k.Clone();
    k.b.log().Clear();

    const uint32_t result = static_cast<uint32_t>(k.Run(f2::kConstruct, k.object, kList).r3);
    // Copied before the description runs, so that the script further down is held against the
    // constructor's own calls.
    const auto calls = k.Calls();

    EXPECT_EQ(result, k.object);
    // The description, on the clone.
    Kind2World::RunOn(want, 0x82594050u, k.object, kList);  // ListNode::ListNode
    want.Write<uint32_t>(k.object + 0, 0x82005020u);
    want.Write<uint32_t>(k.object + 16, 0);
    want.Write<uint32_t>(k.object + 20, 0xFFFFFFFFu);
    // Part model m lies at 688 + 464 m: model 5 begins at 3008 and ends at 3472, which is the next
    // word cleared below. Both built functions run on each model, because the expected words are
    // those left by the constructor followed by the clearing step.
    for (uint32_t m = 0; m < kParts; ++m) {
        Kind2World::RunOn(want, sc::fn::kGameModelConstruct, k.object + 688 + 464 * m);
        Kind2World::RunOn(want, sc::fn::kGameModelClearExtra, k.object + 688 + 464 * m);
    }
    want.Write<uint32_t>(k.object + 24, 0);
    want.Write<uint32_t>(k.object + 3508, kPoolA);
    Kind2World::RunOn(want, model_config::fn::kInitRecord24, k.object + 28);
    want.Write<uint32_t>(k.object + 3472, 0);
    // Both rest values are read from the image instead of being written as literals, so the
    // expected point follows whichever constant set the run was given. The point rests at c0, c0,
    // c0, c1.
    const uint32_t c0 = w.Word(k2::kZero), c1 = w.Word(k2::kOne);
    for (uint32_t i = 0; i < 3; ++i) want.Write<uint32_t>(k.object + 3488 + 4 * i, c0);
    want.Write<uint32_t>(k.object + 3500, c1);
    WriteInitBlock(want, k.object + 176);
    for (uint32_t j = 0; j < 2; ++j) WriteInitBlock(want, k.object + 400 + 24 * j);
    // The layout is tight here: the two package blocks fill 400 to 448, the two holders 448 to
    // 496, the two vectors of 20 bytes 496 to 536, and the six part blocks 536 to 680. A change to
    // one size moves every offset after it.
    for (uint32_t m = 0; m < kParts; ++m) WriteInitBlock(want, k.object + 536 + 24 * m);
    EXPECT_EQ(k.FirstDifference(want, k.object, k2::kSize), "");
    // The list's three words lie outside the object, but the node constructor is handed the list,
    // so its effect on them has to match too.
    EXPECT_EQ(k.FirstDifference(want, kList, 12), "");

    // The script has two halves. First the members are constructed in the order of their offsets;
    // then the constructor's body resets them, which is why holders, vectors and models come up a
    // second time. The resets use members that must already exist, so the halves cannot be
    // interleaved.
    std::vector<ExpectedCall> script{
        ExpectedCall{.step = "skeleton", .callee = cal::kSkeletonConstruct, .lr = sites2::kMembersSkeleton}.R(3, k.object + 208),
        ExpectedCall{.step = "holder 0", .callee = cal::kPackageConstruct, .lr = sites2::kMembersPackage0}.R(3, k.object + 448),
        ExpectedCall{.step = "holder 1", .callee = cal::kPackageConstruct, .lr = sites2::kMembersPackage1}.R(3, k.object + 472),
        ExpectedCall{.step = "vector 0", .callee = cal::kVectorConstruct, .lr = sites2::kMembersVector0}
            .R(3, k.object + 496).R(4, 0xFFFFFFFFu),
        ExpectedCall{.step = "vector 1", .callee = cal::kVectorConstruct, .lr = sites2::kMembersVector1}
            .R(3, k.object + 516).R(4, 0xFFFFFFFFu)};
    for (uint32_t m = 0; m < kParts; ++m)
        script.push_back(ExpectedCall{.step = "engine model", .callee = sc::fn::kModelConstruct}.R(3, k.object + 688 + 464 * m));
    script.push_back(
        ExpectedCall{.step = "node values", .callee = cal::kFreeNodeValues, .lr = sites2::kConstructFreeNodes}.R(3, k.object + 208));
    // Each package is reset as a pair, its holder released and then its vector emptied, before the
    // next package is touched: holder 0, vector 0, holder 1, vector 1. Grouping the two releases
    // together would fail the comparison.
    for (uint32_t j = 0; j < 2; ++j) {
        script.push_back(ExpectedCall{.step = "holder released", .callee = cal::kPackageRelease, .lr = sites2::kConstructPackage}
                             .R(3, k.object + 448 + 24 * j));
        script.push_back(ExpectedCall{.step = "vector emptied", .callee = kVectorEmpty, .lr = sites2::kConstructEmpty}
                             .R(3, k.object + 496 + 20 * j));
    }
    for (uint32_t m = 0; m < kParts; ++m)
        script.push_back(ExpectedCall{.step = "model emptied", .callee = kModelUnload, .lr = sites2::kConstructUnload}
                             .R(3, k.object + 688 + 464 * m));
    EXPECT_EQ(FirstDifferingCall(Only(calls, {cal::kSkeletonConstruct, cal::kPackageConstruct, cal::kVectorConstruct,
                                              sc::fn::kModelConstruct, cal::kFreeNodeValues, cal::kPackageRelease,
                                              kVectorEmpty, kModelUnload}),
                                 script),
              "");
}

// --- Set-up ------------------------------------------------------------------

struct SetUpCase {
    std::string name;
    uint32_t n;
    std::array<uint32_t, 6> p;
};

TEST_P(Kind2, SetUpRequestsTheSkeletonThePackageAndTheSixChosenParts) {
    // The last case reaches the ends of the id ranges. There first is 55 * 44 + 19926 = 22346; p0
    // = 12 gives + 15, one below part 1's start at + 16, p1 = 2 gives + 18 and p2 = 11 gives + 30.
    // With p3 = 4 part 3 asks for + 35, the same id as part 5, so a request has to be made for
    // each block and not for each distinct id.
    const SetUpCase cases[] = {
        {"CarZeroNoChoices", 0, {0, 0, 0, 0, 0, 0}},
        {"CarSeven", 7, kChoices},
        {"LastCarLargeChoices", 44, {12, 2, 11, 4, 13, 0x40}},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        Kind2World world(GetParam(), c.n);
        world.Construct();
        world.SetUp(c.p);
        const Ids ids = IdsFor(c.n, c.p);
        const auto requests = world.b.w.archive.Requests();
        // One skeleton, one package and six parts. The checks below, and those of later tests,
        // rely on this order: index 0 is the skeleton, 1 the package, and 2 + m part m.
        ASSERT_EQ(requests.size(), 8u);
        EXPECT_EQ(requests[0].id, ids.skeleton);
        // The skeleton block holds on to its data after the completion, so it cannot share the
        // staging buffer, into which the package and the parts are all read.
        EXPECT_EQ(requests[0].destination, world.Word(k2::kSkeletonBlock + rb::kBuffer)) << "own pages";
        EXPECT_NE(requests[0].destination, kStaging);
        EXPECT_EQ(requests[1].id, ids.package);
        EXPECT_EQ(requests[1].destination, kStaging);
        for (uint32_t m = 0; m < kParts; ++m) {
            EXPECT_EQ(requests[2 + m].id, ids.parts[m]) << m;
            EXPECT_EQ(requests[2 + m].destination, kStaging) << m;
        }
        for (const auto& r : requests) {
            // All eight reads share one handler and one context, the object. What tells them apart
            // on completion is the ticket stored in each block's request word.
            EXPECT_EQ(r.callback, f2::kOnLoaded);
            EXPECT_EQ(r.context, world.object);
        }
        // The parameters copied, every requested block reading, package 1 idle.
        for (uint32_t i = 0; i < record24::kSize; i += 4)
            EXPECT_EQ(world.Word(28 + i), world.b.w.Word(kBlock + i)) << i;
        for (uint32_t block : AllBlocks()) {
            // The state values used throughout: 0 is idle, 1 nothing to load, 2 reading, 3 loaded.
            const uint32_t want = block == k2::PackageBlock(1) ? 0u : 2u;
            EXPECT_EQ(world.State(block), want) << block;
        }
        EXPECT_EQ(world.Word(k2::PackageBlock(0) + rb::kId), ids.package);
        EXPECT_EQ(world.Word(k2::PackageBlock(0) + rb::kBytes), 0x100u);
        EXPECT_EQ(world.Word(k2::PackageBlock(0) + rb::kRequest), requests[1].ticket);
        EXPECT_EQ(world.Finish(), 0u) << "reads pending";
        // The call sites of the set-up's own requests.
        const auto sizes = world.CallsTo(sc::fn::kResourceSize);
        // The skeleton's size is asked first, so index 1 is the package's. The exact number of
        // size queries is left open; this guard just makes the indexed access below valid.
        ASSERT_GE(sizes.size(), 2u);
        EXPECT_EQ(sizes[1].lr, sites2::kSetUpPackageSize);
        const auto reads = world.CallsTo(sc::fn::kResourceById);
        ASSERT_EQ(reads.size(), 8u);
        EXPECT_EQ(reads[1].lr, sites2::kSetUpPackageRead);
        EXPECT_EQ(reads[1].r[4], 0u);
        EXPECT_EQ(reads[1].r[5], 0u);
    }
}

// qel-fix: package 0 reads into the staging buffer only when 0 < size <
// capacity, the buffer exists and the archive takes the request; anything
// else leaves its block with nothing to load and the other requests made.
TEST_P(Kind2, PackageZeroNeverReadsBeyondTheStagingBuffer) {
    struct Case {
        std::string name;
        uint32_t size;
        bool read;
        bool no_buffer = false;
        bool queue_full = false;
    };
    const Case cases[] = {
        {"BelowCapacity", kStagingCapacity - 1, true},
        {"AtCapacity", kStagingCapacity, false},
        {"PastCapacity", kStagingCapacity + 1, false},
        {"Empty", 0, false},
        {"NoStagingBuffer", 0x100, false, true},
        {"QueueFull", 0x100, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kind2World world(GetParam());
        auto& w = world.b.w;
        world.Construct();
        if (c.no_buffer) w.Put(kScene + sc::record::kStaging, 0);
        const std::vector<Range> past{{kStaging + kStagingCapacity, 0x100}};
        // These 0x100 bytes begin right behind the staging buffer. A read of capacity + 1 bytes
        // that went through would write its last byte into them when it completes, which the
        // canary check after CompleteAll would report.
        w.FillCanaries(past);
        test_support::LogFileCapture capture;
        // The queue is full for the duration of the set-up and released again before the
        // completions run, so the refusal is met by the request itself and not by a later step.
        w.archive.queue_full = c.queue_full;
        world.SetUp(kChoices, 0x100, c.size);
        w.archive.queue_full = false;
        const Ids ids = IdsFor(body_world::kModel, kChoices);
        bool requested = false;
        for (const auto& r : w.archive.Requests()) requested = requested || r.id == ids.package;
        EXPECT_EQ(requested, c.read);
        EXPECT_EQ(world.State(k2::PackageBlock(0)), c.read ? 2u : 1u);
        // Without a staging buffer or with a full queue the conditions the parts' own reads depend
        // on are gone as well. Their state and the logged message are therefore checked just for
        // the sizes that are refused.
        if (!c.read && !c.queue_full && !c.no_buffer) {
            EXPECT_EQ(world.State(k2::PartBlock(0)), 2u) << "the parts are still requested";
            EXPECT_NE(capture.Text().find("(kind 2): resource " + std::to_string(ids.package)), std::string::npos);
        }
        w.archive.CompleteAll();
        EXPECT_EQ(w.CanaryBroken(past, {}), "");
        // A refused package must stay at 1 through all the other completions. The finishing step
        // counts 1 as settled, so it answers 1 and the car goes on without that package.
        EXPECT_EQ(world.State(k2::PackageBlock(0)), c.read ? 3u : 1u);
        EXPECT_EQ(world.Finish(), 1u) << "a refused package never holds the car back";
    }
}

// qel-fix: a model number outside 0..44 requests nothing: every block the
// set-up would request is left with nothing to load.
TEST_P(Kind2, HostileModelNumbersRequestNothing) {
    // 45 is the first number past the range. 0xFFFFFFFF is -1 when read as signed and would pass a
    // plain signed test for below 45, while 0x7FFFFFFF is the largest positive value and fails
    // both kinds of test.
    for (const uint32_t n : {0xFFFFFFFFu, 45u, 200u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(n);
        Kind2World world(GetParam());
        world.Construct();
        // Written after the construction, into the kind-0 object: the set-up finds the model
        // number there through the stored pointer, so the kind-2 object itself holds nothing
        // unusual.
        world.b.w.Put(world.kind_zero + 32, n);
        test_support::LogFileCapture capture;
        world.SetUp(kChoices);
        EXPECT_TRUE(world.b.w.archive.Requests().empty());
        for (uint32_t block : AllBlocks())
            EXPECT_EQ(world.State(block), block == k2::PackageBlock(1) ? 0u : 1u) << block;
        EXPECT_NE(capture.Text().find("(kind 2): model number"), std::string::npos);
        // Dropped so that the emptiness check below speaks for the finishing step alone.
        world.b.printed.clear();
        EXPECT_EQ(world.Finish(), 1u);
        EXPECT_TRUE(world.b.printed.empty()) << "no name for such a number";
        // The texture vector at + 496 still goes into word +48 of each part model. What falls away
        // for such a number is the name and with it the lookup in the package.
        for (uint32_t m = 0; m < kParts; ++m) EXPECT_EQ(world.Word(k2::Model(m) + 48), world.object + 496) << m;
    }
}

// --- Completion ----------------------------------------------------------------

TEST_P(Kind2, CompletionsBuildEachBlockFromItsData) {
    k.Construct();
    k.SetUp(kChoices);
    auto& w = k.b.w;
    // The skeleton and package fakes answer from these lists when they are called, so the lists
    // have to be filled before the matching completions run.
    k.b.skeleton.nodes = {"root", "axle", kNodeNames[6]};
    k.b.package.entries = {"a", "b"};
    // A copy of the requests in the order they were made. They are completed in another order,
    // parts, package and then skeleton, which leaves the skeleton as the one read pending when the
    // finishing step is first asked.
    const auto requests = w.archive.Requests();
    // Each part's data as the archive lands it in the staging buffer.
    for (uint32_t m = 0; m < kParts; ++m) {
        w.archive.Complete(requests[2 + m].ticket);
        const auto bytes = w.archive.Bytes(requests[2 + m].id);
        // Builds the big-endian word by hand: bytes 12 34 56 78 give 0x12345678. The load fake
        // copies the first word of its data to the model, so equality shows that the model was
        // built from its own part's data. This is checked after each completion, because the next
        // part lands in the same staging buffer.
        const uint32_t first = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
        EXPECT_EQ(k.Word(k2::Model(m) + kBuiltMark), first) << m;
        EXPECT_EQ(k.State(k2::PartBlock(m)), 3u) << m;
        EXPECT_EQ(k.Word(k2::PartBlock(m) + rb::kBuffer), 0u) << "given back";
    }
    const auto loads = k.CallsTo(kModelLoad);
    ASSERT_EQ(loads.size(), kParts);
    for (uint32_t m = 0; m < kParts; ++m) {
        EXPECT_EQ(loads[m].r[0], k.object + 688 + 464 * m);
        EXPECT_EQ(loads[m].r[1], kStaging);
        EXPECT_EQ(loads[m].r[2], 0u);
        EXPECT_EQ(loads[m].lr, sites2::kLoadedModel);
    }
    w.archive.Complete(requests[1].ticket);
    const auto package = k.CallsTo(cal::kPackageLoad);
    ASSERT_EQ(package.size(), 1u);
    EXPECT_EQ(package[0].r[0], k.object + 448);
    EXPECT_EQ(package[0].r[1], kStaging);
    // The vector is bound to the holder that was just loaded: vector 0 at + 496 receives holder 0
    // at + 448.
    const auto bind = k.CallsTo(kVectorBind);
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_EQ(bind[0].r[0], k.object + 496);
    EXPECT_EQ(bind[0].r[1], 0u);
    EXPECT_EQ(bind[0].r[2], k.object + 448);
    EXPECT_EQ(k.State(k2::PackageBlock(0)), 3u);
    EXPECT_EQ(k.Word(k2::PackageBlock(0) + rb::kBuffer), 0u) << "the title never stores the staging buffer here";
    EXPECT_EQ(k.Finish(), 0u) << "the skeleton still reads";
    w.archive.Complete(requests[0].ticket);
    const auto alloc = k.CallsTo(cal::kAllocNodeMatrices);
    ASSERT_EQ(alloc.size(), 1u);
    EXPECT_EQ(alloc[0].r[0], k.object + 208);
    EXPECT_EQ(alloc[0].r[1], requests[0].destination) << "the skeleton's own pages";
    EXPECT_EQ(alloc[0].r[2], 0u);
    EXPECT_EQ(k.State(k2::kSkeletonBlock), 3u);
    EXPECT_NE(k.Word(k2::kSkeletonBlock + rb::kBuffer), 0u) << "the skeleton keeps its pages";
    // The parts' blocks have cleared their buffer words by now, but that buffer is the shared
    // staging one, so giving it back must not free any pages.
    EXPECT_TRUE(w.archive.Freed().empty());
    EXPECT_EQ(k.Finish(), 1u);
}

// The handles are compared parts 0..5, package 0, package 1, skeleton: the
// first block holding the handle is the one built.
TEST_P(Kind2, TheFirstBlockHoldingTheHandleInTheOrderPartsPackagesSkeletonIsBuilt) {
    // One handle is placed in several blocks at once, which the set-up's separate tickets do not
    // do, because that is the only way to make the search order visible.
    constexpr uint32_t kHandle = 0x777;
    struct Case {
        std::string name;
        std::vector<uint32_t> holders;  // the blocks given the handle
        uint32_t built;                 // the block that must be built
    };
    const Case cases[] = {
        {"PartBeforePackageAndSkeleton", {k2::kSkeletonBlock, k2::PackageBlock(0), k2::PartBlock(4)}, k2::PartBlock(4)},
        {"EarlierPartFirst", {k2::PartBlock(5), k2::PartBlock(2)}, k2::PartBlock(2)},
        {"PackageZeroBeforeOne", {k2::PackageBlock(1), k2::PackageBlock(0)}, k2::PackageBlock(0)},
        {"PackageOneBeforeSkeleton", {k2::kSkeletonBlock, k2::PackageBlock(1)}, k2::PackageBlock(1)},
        {"SkeletonLast", {k2::kSkeletonBlock}, k2::kSkeletonBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kind2World world(GetParam());
        world.Construct();
        for (uint32_t block : AllBlocks()) world.Put(block + rb::kState, 2);
        for (uint32_t block : c.holders) world.Put(block + rb::kRequest, kHandle);
        // No set-up has run in this world, so no request has given the skeleton block its pages.
        // Its completion works from this buffer word and not from the data address passed to the
        // handler, hence a nonzero address.
        world.Put(k2::kSkeletonBlock + rb::kBuffer, 0x4A600000u);
        world.Run(f2::kOnLoaded, kHandle, kStaging, 0, world.object);
        // Exactly one block may move from 2 to 3. The others that hold the same handle must still
        // be reading, so the search has to stop at its first match.
        for (uint32_t block : AllBlocks()) EXPECT_EQ(world.State(block), block == c.built ? 3u : 2u) << block;
        // The part blocks start at + 536, behind the skeleton's at + 176 and the packages' at +
        // 400 and + 424, so a single offset comparison tells a part from the rest.
        const bool part = c.built >= k2::kPartBlocks;
        EXPECT_EQ(world.CallsTo(kModelLoad).size(), part ? 1u : 0u);
        EXPECT_EQ(world.CallsTo(cal::kPackageLoad).size(), !part && c.built != k2::kSkeletonBlock ? 1u : 0u);
        EXPECT_EQ(world.CallsTo(cal::kAllocNodeMatrices).size(), c.built == k2::kSkeletonBlock ? 1u : 0u);
        if (c.built == k2::PackageBlock(1)) {
            ASSERT_EQ(world.CallsTo(cal::kPackageLoad).size(), 1u);
            EXPECT_EQ(world.CallsTo(cal::kPackageLoad)[0].r[0], world.object + 472);
            EXPECT_EQ(world.CallsTo(kVectorBind).at(0).r[0], world.object + 516);
        }
    }
}

TEST_P(Kind2, AHandleNoBlockHoldsChangesNothing) {
    k.Construct();
    k.SetUp(kChoices);
    // Taken while eight blocks are reading. A handler that settled for any reading block, without
    // comparing the handle, would change one of them and show up in the comparison.
    const GuestImage before = k.Clone();
    k.b.log().Clear();
    k.Run(f2::kOnLoaded, body_world::kStrayHandle, kStaging, 0, k.object);
    EXPECT_EQ(k.FirstDifference(before, k.object, k2::kSize), "");
    EXPECT_TRUE(k.Calls().empty());
}

// --- The named node --------------------------------------------------------------

struct NodeCase {
    std::string name;
    std::vector<std::string> nodes;
    int last;  // the last node of the expected name, -1 for none
};

TEST_P(Kind2, TheLastNodeOfTheNameGivesTheMatrixAndTheTurnedPoint) {
    const std::string named = kNodeNames[6];
    // NoMatch offers the name with one character added and with one removed, so a comparison that
    // stops at the end of the shorter string would wrongly find it. With matches at 0 and 3 the
    // expected index is 3, so the search must run on past its first hit.
    const NodeCase cases[] = {
        {"NoNodes", {}, -1},
        {"NoMatch", {"root", "axle", named + "x", named.substr(0, named.size() - 1)}, -1},
        {"OneMatch", {"root", named, "axle"}, 1},
        {"TwoMatchesTheLaterWins", {named, "root", "axle", named, "tail"}, 3},
        {"MatchAtTheEnd", {"root", "axle", "hub", named}, 3},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Kind2World world(GetParam());
        world.Construct();
        world.SetUp(kChoices);
        // The names are looked at when the skeleton completes and not during the set-up, so
        // filling them in between the two is early enough.
        world.b.skeleton.nodes = c.nodes;
        const auto requests = world.b.w.archive.Requests();
        world.b.w.archive.Complete(requests[0].ticket);

        // The order carries meaning: the matrices are allocated, built, posed and updated before
        // the node count opens the search. The point is worked out from the matched node's matrix,
        // so searching before the update would take it from a matrix that is not yet final.
        const std::vector<uint32_t> order{cal::kAllocNodeMatrices, cal::kBuildNodeMatrices, cal::kPoseBones,
                                          cal::kUpdateMatrices, cal::kNodeCount};
        const auto calls = Only(world.Calls(), {order.begin(), order.end()});
        ASSERT_EQ(calls.size(), order.size());
        const std::array<uint32_t, 5> lrs{sites2::kLoadedAllocMatrices, sites2::kLoadedBuildMatrices,
                                          sites2::kLoadedPose, sites2::kLoadedUpdate, sites2::kLoadedNodeCount};
        for (uint32_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(calls[i].callee, order[i]) << i;
            EXPECT_EQ(calls[i].r[0], world.object + 208) << i;
            EXPECT_EQ(calls[i].lr, lrs[i]) << i;
        }
        EXPECT_EQ(world.State(k2::kSkeletonBlock), 3u);
        const uint32_t matrix = c.last < 0 ? 0u : world.b.NodeMatrix(static_cast<uint32_t>(c.last));
        EXPECT_EQ(world.Word(k2::kNodeMatrix), matrix);
        // Without a match the point must still hold the constructor's rest values, zero in three
        // words and one in the last; with a match all four are replaced by the point computed from
        // that node's matrix.
        std::array<uint32_t, 4> want{world.b.w.Word(k2::kZero), world.b.w.Word(k2::kZero), world.b.w.Word(k2::kZero),
                                     world.b.w.Word(k2::kOne)};
        if (c.last >= 0) want = body_world::PointModel(world.b.w.image()).Point(matrix);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(world.Word(k2::kNodePoint + 4 * i), want[i]) << i;
    }
}

// A skeleton resource of size 0 is never requested: no node search, the
// matrix word 0 and the point at rest.
TEST_P(Kind2, AMissingSkeletonLeavesTheNodeWordsAtRest) {
    k.Construct();
    // The parameters are written by hand because the fixture's SetUp would serve the skeleton too.
    // Here the package and the parts alone are served, and the unserved skeleton is the resource
    // of size 0.
    for (uint32_t i = 0; i < 6; ++i) k.b.w.Put(kBlock + 4 * i, kChoices[i]);
    const Ids ids = IdsFor(body_world::kModel, kChoices);
    k.b.w.archive.Serve(ids.package, 0x80);
    for (uint32_t id : ids.parts) k.b.w.archive.Serve(id, 0x80);
    k.Run(f2::kSetUp, k.object, kBlock);
    k.b.w.archive.CompleteAll();
    EXPECT_EQ(k.State(k2::kSkeletonBlock), 1u);
    EXPECT_TRUE(k.CallsTo(cal::kNodeCount).empty());
    EXPECT_EQ(k.Word(k2::kNodeMatrix), 0u);
    EXPECT_EQ(k.Word(k2::kNodePoint + 12), k.b.w.Word(k2::kOne));
    EXPECT_EQ(k.Finish(), 1u);
}

// --- Finishing step ----------------------------------------------------------------

TEST_P(Kind2, FinishWaitsForEveryReadingBlockButNotForAnIdleOne) {
    // Each of the nine blocks takes a turn as the only one reading while the other eight are
    // loaded, so leaving any one of them out of the finishing step's test fails its own turn.
    // Package 1 is included although the set-up does not request it.
    for (uint32_t reading : AllBlocks()) {
        SCOPED_TRACE(reading);
        Kind2World world(GetParam());
        world.Construct();
        for (uint32_t block : AllBlocks()) world.Put(block + rb::kState, 3);
        world.Put(reading + rb::kState, 2);
        world.b.log().Clear();
        // The finishing step can be asked again and again while reads are pending, so an answer of
        // 0 must come without a single write to the object and without a call.
        const GuestImage before = world.Clone();
        EXPECT_EQ(world.Finish(), 0u);
        EXPECT_EQ(world.FirstDifference(before, world.object, k2::kSize), "");
        EXPECT_TRUE(world.Calls().empty());
        // Idle, nothing to load and loaded all count as settled; 2 is the one state of the four
        // that holds the car back.
        for (uint32_t settled : {0u, 1u, 3u}) {
            world.Put(reading + rb::kState, settled);
            EXPECT_EQ(world.Finish(), 1u) << settled;
        }
    }
}

struct FinishCase {
    std::string name;
    uint32_t n;
    uint32_t p5;
    // What the package holds before the test appends the expected name; the cases whose names
    // start with Found get that name as one entry more, at the end.
    std::vector<std::string> entries;
};

TEST_P(Kind2, FinishBindsTheVectorAndBelowEighteenTheNamedEntry) {
    // 17 and 18 stand on the two sides of the limit. Below it a missing name falls back to entry
    // 0; from 18 on the entry words are not written at all, though the name is still printed.
    const FinishCase cases[] = {
        {"FoundPlainName", 7, 0, {"x", "y", "z"}},
        {"FoundVariantName", 3, 5, {"x", "y"}},
        {"NotFoundTakesEntryZero", 17, 0, {"x", "y"}},
        {"EighteenLeavesTheEntryWordsAlone", 18, 0, {"x"}},
        {"LastCar", 44, 1, {"x"}},
    };
    for (const FinishCase& c : cases) {
        SCOPED_TRACE(c.name);
        Kind2World world(GetParam(), c.n);
        world.Construct();
        world.SetUp({0, 0, 0, 0, 0, c.p5});
        // The expected name, from the fixture's formats: with p5 the variant
        // format "%s%s%d" with the race variant suffix and p5; else the
        // texture format with the race texture suffix.
        const std::string name = c.p5 != 0 ? ModelName(c.n) + kRaceVariantSuffix + std::to_string(c.p5)
                                           : ModelName(c.n) + kRaceTextureSuffix;
        std::vector<std::string> entries = c.entries;
        // The case's own name decides this: rfind with position 0 matches at the very start only,
        // so NotFoundTakesEntryZero does not count as found.
        const bool found = c.name.rfind("Found", 0) == 0;
        if (found) entries.push_back(name);
        world.b.package.entries = entries;
        world.b.w.archive.CompleteAll();
        // Each model gets its own marks once the loads are done. Word +48 must lose its mark for
        // all cars, while +452 must lose it below 18 and keep it from 18 on, so a write to the
        // wrong model or for the wrong car is visible.
        for (uint32_t m = 0; m < kParts; ++m) {
            world.Put(k2::Model(m) + 48, 0x0DD00000u + m);
            world.Put(k2::Model(m) + 452, 0x0EE00000u + m);
        }
        world.Put(k2::kBoundTexture, 0x5EED5EEDu);
        world.b.printed.clear();
        world.b.log().Clear();

        EXPECT_EQ(world.Finish(), 1u);

        ASSERT_EQ(world.b.printed.size(), 1u);
        EXPECT_EQ(world.b.printed[0], name);
        const bool entry = c.n < 18;
        // FoundPlainName has x, y and z before the name, so the index is 3 and the address
        // kPackageData + 0x300. A name that is not found gives index 0, the start of the package
        // data.
        const uint32_t index = found ? static_cast<uint32_t>(entries.size() - 1) : 0u;
        const uint32_t address = kPackageData + 0x100 * index;
        EXPECT_EQ(world.Word(k2::kBoundTexture), entry ? address : 0x5EED5EEDu);
        for (uint32_t m = 0; m < kParts; ++m) {
            EXPECT_EQ(world.Word(k2::Model(m) + 48), world.object + 496) << m;
            EXPECT_EQ(world.Word(k2::Model(m) + 452), entry ? address : 0x0EE00000u + m) << m;
        }
        const auto print = world.CallsTo(cal::kPrint);
        ASSERT_EQ(print.size(), 1u);
        EXPECT_EQ(print[0].lr, sites2::kFinishPrint);
        // r[1] is the format and r[3] the suffix argument. The printed text was compared above,
        // but text alone would not show which of the title's strings it was made from, so their
        // addresses are pinned as well.
        EXPECT_EQ(print[0].r[1], c.p5 != 0 ? 0x82004FA4u : 0x82004FE8u);
        EXPECT_EQ(print[0].r[3], c.p5 != 0 ? 0x82004FFCu : 0x82005008u);
    }
}

// --- Iterators and binding ----------------------------------------------------------

TEST_P(Kind2, IteratorsVisitOnlyTheLoadedPartModels) {
    // Parts 0, 2 and 5 are loaded. The others cover idle, reading and nothing to load, so an
    // iterator that tested for nonzero instead of 3 would visit two models too many.
    const std::array<uint32_t, 6> states{3, 0, 3, 2, 1, 3};
    k.Construct();
    for (uint32_t m = 0; m < kParts; ++m) k.Put(k2::PartBlock(m) + rb::kState, states[m]);
    std::vector<uint32_t> loaded;
    for (uint32_t m = 0; m < kParts; ++m)
        if (states[m] == 3) loaded.push_back(k.object + 688 + 464 * m);

    k.Run(f2::kApplyColourTable, k.object);
    const auto applied = k.CallsTo(kApplyColourTable);
    ASSERT_EQ(applied.size(), loaded.size());
    for (uint32_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(applied[i].r[0], loaded[i]);
        EXPECT_EQ(applied[i].lr, sites2::kApplyTable);
    }

    const std::array<uint64_t, 6> triples{0x3F8000003F000000ull, 0x3E800000ull, 0x4000000040400000ull,
                                          0x40800000ull, 0xBF800000BF000000ull, 0x3DCCCCCDull};
    // The three values enter in r4 to r6 and have to be handed on afresh to each loaded model,
    // unchanged from the first call to the last. The low 32 bits are compared, which is 0x3F000000
    // for the first.
    k.b.w.s.Run(f2::kPaintModels, k.object, triples[0], triples[1], triples[2], kCallerLr);
    const auto painted = k.CallsTo(kPaintEntries);
    ASSERT_EQ(painted.size(), loaded.size());
    for (uint32_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(painted[i].r[0], loaded[i]);
        EXPECT_EQ(painted[i].r[1], static_cast<uint32_t>(triples[0]));
        EXPECT_EQ(painted[i].r[2], static_cast<uint32_t>(triples[1]));
        EXPECT_EQ(painted[i].r[3], static_cast<uint32_t>(triples[2]));
        EXPECT_EQ(painted[i].lr, sites2::kPaint);
    }
}

TEST_P(Kind2, BindTexturesSetsTheKindZeroHeadersOnEveryPartModel) {
    k.Construct();
    k.Put(k2::PartBlock(1) + rb::kState, 3);  // loaded or not, every model is bound
    // The two sources are 8 bytes apart in the kind-0 object but land side by side, +6684 in +444
    // and +6692 in +448. Different values make a swap or a source offset of +6688 show.
    k.b.w.Put(k.kind_zero + 6684, 0x4A610000u);
    k.b.w.Put(k.kind_zero + 6692, 0x4A620000u);
    k.Run(f2::kBindTextures, k.object);
    for (uint32_t m = 0; m < kParts; ++m) {
        EXPECT_EQ(k.Word(k2::Model(m) + 444), 0x4A610000u) << m;
        EXPECT_EQ(k.Word(k2::Model(m) + 448), 0x4A620000u) << m;
    }
}

// --- Release and destruction -----------------------------------------------------------

TEST_P(Kind2, ReleaseResetsTheObjectButLeavesThePartModelsLoaded) {
    k.Construct();
    k.SetUp(kChoices);
    k.b.skeleton.nodes = {kNodeNames[6]};
    k.b.w.archive.CompleteAll();
    // Makes sure that there is a matrix to clear; otherwise the zero expected after the release
    // would prove nothing.
    ASSERT_NE(k.Word(k2::kNodeMatrix), 0u);
    // Has to be read now, because the release resets the block and the address would be lost to
    // the check of what was freed.
    const uint32_t skeleton_pages = k.Word(k2::kSkeletonBlock + rb::kBuffer);
    std::array<uint32_t, 6> marks{};
    for (uint32_t m = 0; m < kParts; ++m) marks[m] = k.Word(k2::Model(m) + kBuiltMark);
    k.b.log().Clear();

    k.Run(f2::kRelease, k.object);

    EXPECT_EQ(k.Word(k2::kPoolA), 0u);
    EXPECT_EQ(k.Word(pa::head::kKindZero), 0u);
    EXPECT_EQ(k.Word(k2::kNodeMatrix), 0u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(k.Word(k2::kNodePoint + 4 * i), k.b.w.Word(k2::kZero));
    EXPECT_EQ(k.Word(k2::kNodePoint + 12), k.b.w.Word(k2::kOne));
    const GuestImage want = k.Clone();
    // The defaults come from running the built initialiser on a clone of the released object. The
    // comparison covers the parameter words at + 28 only.
    Kind2World::RunOn(want, model_config::fn::kInitRecord24, k.object + 28);
    EXPECT_EQ(k.FirstDifference(want, k.object + 28, record24::kSize), "") << "the parameters' defaults";
    for (uint32_t block : AllBlocks()) {
        EXPECT_EQ(k.State(block), 0u) << block;
        EXPECT_EQ(k.Word(block + rb::kRequest), 0xFFFFFFFFu) << block;
    }
    // One free in all, the skeleton's pages. The package and the parts were read into the staging
    // buffer, which the object does not own.
    EXPECT_EQ(k.b.w.archive.Freed(), std::vector<uint32_t>{skeleton_pages});
    EXPECT_TRUE(k.CallsTo(kModelUnload).empty()) << "the part models stay loaded";
    for (uint32_t m = 0; m < kParts; ++m) EXPECT_EQ(k.Word(k2::Model(m) + kBuiltMark), marks[m]) << m;
    const auto released = k.CallsTo(cal::kPackageRelease);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].r[0], k.object + 448);
    EXPECT_EQ(released[1].r[0], k.object + 472);
    EXPECT_EQ(k.CallsTo(kVectorEmpty).size(), 2u);
    EXPECT_EQ(k.CallsTo(cal::kFreeNodeValues).at(0).lr, sites2::kReleaseFreeNodes);
    // The next set-up reloads into the same models (Model::Load unloads).
    k.Put(pa::head::kKindZero, k.kind_zero);
    // The release cleared the kind-0 pointer, and the set-up takes the model number through it, so
    // the pointer is stored again first.
    k.SetUp(kChoices);
    EXPECT_EQ(k.State(k2::PartBlock(0)), 2u);
    EXPECT_EQ(k.Word(k2::kPoolA), 0u) << "only the constructor stores the pool record";
}

// A release while every read is queued or in flight: the reads still land
// (or are withdrawn) and nothing of the object is written afterwards; no
// model is loaded from guest address 0.
TEST_P(Kind2, ReadsLandingAfterAReleaseChangeNothing) {
    k.Construct();
    k.SetUp(kChoices);
    auto& w = k.b.w;
    const auto requests = w.archive.Requests();
    // At the release one read is under way and the other seven are still queued, so both ways of
    // dealing with an outstanding read are exercised.
    w.archive.Start(requests[1].ticket);  // the package's read in flight
    k.Run(f2::kRelease, k.object);
    // Taken after the release, because the release itself changes the object; from here on not one
    // byte of it may move.
    const GuestImage after = k.Clone();
    k.b.log().Clear();
    w.archive.CompleteAll();
    EXPECT_EQ(k.FirstDifference(after, k.object, k2::kSize), "");
    // None of the three kinds of completion may reach its load. The release has put each request
    // word back to 0xFFFFFFFF, so a late ticket finds no block to build.
    EXPECT_TRUE(k.CallsTo(kModelLoad).empty());
    EXPECT_TRUE(k.CallsTo(cal::kPackageLoad).empty());
    EXPECT_TRUE(k.CallsTo(cal::kAllocNodeMatrices).empty());
    // The object is idle and its kind-0 pointer is 0 at this point, and the finishing step must
    // still answer 1.
    EXPECT_EQ(k.Finish(), 1u);
}

TEST_P(Kind2, DestructorReleasesDestroysTheMembersAndUnlinks) {
    // Bit 0 asks for the storage to be freed as well. The object's address is returned in both
    // cases.
    for (const uint32_t flags : {0u, 1u}) {
        SCOPED_TRACE(flags);
        Kind2World world(GetParam());
        world.b.w.s.Fake(sc::fn::kGameModelDestruct);
        world.Construct();
        world.b.log().Clear();
        const uint32_t result = static_cast<uint32_t>(world.Run(f2::kDelete, world.object, flags).r3);
        EXPECT_EQ(result, world.object);
        EXPECT_EQ(world.Word(0), 0x82004F90u) << "the common base's class table";
        const auto calls = world.Calls();
        std::vector<ExpectedCall> script;
        // Teardown mirrors the construction: models 5 down to 0, vector 1, vector 0, holder 1,
        // holder 0, the skeleton, and the list node last. The loop tests m before lowering it, so
        // the unsigned index starts at 5 and ends after 0 without wrapping.
        for (uint32_t m = kParts; m-- > 0;)
            script.push_back(ExpectedCall{.step = "model", .callee = sc::fn::kGameModelDestruct, .lr = sites2::kDestroyModel}
                                 .R(3, world.object + 688 + 464 * m));
        script.push_back(ExpectedCall{.step = "vector 1", .callee = cal::kVectorDestruct, .lr = sites2::kDestroyVector1}
                             .R(3, world.object + 516));
        script.push_back(ExpectedCall{.step = "vector 0", .callee = cal::kVectorDestruct, .lr = sites2::kDestroyVector0}
                             .R(3, world.object + 496));
        script.push_back(ExpectedCall{.step = "holder 1", .callee = cal::kPackageDestruct, .lr = sites2::kDestroyPackage1}
                             .R(3, world.object + 472));
        script.push_back(ExpectedCall{.step = "holder 0", .callee = cal::kPackageDestruct, .lr = sites2::kDestroyPackage0}
                             .R(3, world.object + 448));
        script.push_back(ExpectedCall{.step = "skeleton", .callee = cal::kSkeletonDestruct, .lr = sites2::kDestroySkeleton}
                             .R(3, world.object + 208));
        script.push_back(ExpectedCall{.step = "unlinked", .callee = cal::kListNodeDestruct, .lr = sites2::kDestructNode}
                             .R(3, world.object));
        // With flags 0 the script ends at the unlinking, so a call to the delete operator in that
        // run would be one too many and fail the comparison. With flags 1 the storage goes last,
        // since the unlinking still uses the object.
        if (flags & 1)
            script.push_back(ExpectedCall{.step = "storage", .callee = sc::fn::kOperatorDelete, .lr = sites2::kDeleteFree}
                                 .R(3, world.object));
        EXPECT_EQ(FirstDifferingCall(Only(calls, {sc::fn::kGameModelDestruct, cal::kVectorDestruct, cal::kPackageDestruct,
                                                  cal::kSkeletonDestruct, cal::kListNodeDestruct, sc::fn::kOperatorDelete}),
                                     script),
                  "");
        // The release ran first: its node values freed before any member went.
        const auto first = std::find_if(calls.begin(), calls.end(), [](const LoggedCall& c) {
            return c.callee == cal::kFreeNodeValues || c.callee == sc::fn::kGameModelDestruct;
        });
        ASSERT_NE(first, calls.end());
        EXPECT_EQ(first->callee, cal::kFreeNodeValues);
    }
}

// --- The top of the window ----------------------------------------------------------------

TEST_P(Kind2, AnObjectEndingAtTheTopOfTheWindowLoadsAndFinishes) {
    // 2^32 - 3520 is 0xFFFFF240, so the object's last word is at 0xFFFFFFFC and its end address
    // wraps to 0. A loop or range check that compares against object + size would be comparing
    // against 0 here.
    constexpr uint32_t kTop = 0u - k2::kSize;  // object + 3520 = 2^32
    Kind2World world(GetParam(), 3, kTop);
    world.Construct();
    world.SetUp(kChoices);
    world.b.skeleton.nodes = {kNodeNames[6]};
    world.b.package.entries = {ModelName(3) + kRaceTextureSuffix};
    world.b.w.archive.CompleteAll();
    for (uint32_t block : AllBlocks())
        EXPECT_EQ(world.State(block), block == k2::PackageBlock(1) ? 0u : 3u) << block;
    EXPECT_EQ(world.Finish(), 1u);
    // The package has a single entry, so entry 0 and therefore the start of the package data is
    // the answer.
    EXPECT_EQ(world.Word(k2::kBoundTexture), kPackageData);
    // The named node is the only one in the skeleton, hence matrix 0.
    EXPECT_EQ(world.Word(k2::kNodeMatrix), world.b.NodeMatrix(0));
    world.Run(f2::kRelease, world.object);
    EXPECT_EQ(world.Word(k2::kPoolA), 0u);
}

// --- Through the callers ------------------------------------------------------------------

// The built Scene::SetUp fills pool A: its set-up constructs the kind-2
// objects with the built constructor (the engine's member constructors are
// fakes; the vectors' writes its class table); the built claim and
// ScenePools::CallClaimedA reach the set-up through the kinds' table. Both
// families request from the 55-id family.
TEST_P(Kind2, TheSceneSetUpConstructsTheObjectsAndTheClaimSetsOneUp) {
    constexpr uint32_t kClaimA = 0x820C42C8u, kCallClaimedA = 0x820C4338u;
    for (const uint32_t mode : {0u, 1u}) {
        SCOPED_TRACE(mode);
        Kind2World world(GetParam());
        auto& w = world.b.w;
        w.FakeSceneCallees();
        // Replaces the plain recording fake for this test. The scene's set-up constructs the
        // objects itself, which leaves no moment to put the class table into the vectors
        // beforehand as Construct does, so the fake has to write it.
        w.s.Fake(cal::kVectorConstruct, [](PPCContext& ctx, uint8_t* base) {
            PPC_STORE_U32(static_cast<uint32_t>(ctx.r3), kVectorTable);
        });
        w.PlaceSetUp(2);
        w.SetUpScene(mode, {0, 0, 0, 2});  // p4: two kind-2 objects (and kind 3's, pool B's)
        const auto objects = w.s.ListObjects(kPoolA + sc::pool_a::List(2));
        ASSERT_EQ(objects.size(), 2u);
        for (uint32_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(w.Word(objects[i] + 0), 0x82005020u) << i;
            EXPECT_EQ(w.Word(objects[i] + 16), 0u) << i;
            // The constructor leaves 0xFFFFFFFF in this word; the index found here is therefore
            // given by the scene's set-up once the object has been constructed.
            EXPECT_EQ(w.Word(objects[i] + 20), i) << i;
            EXPECT_EQ(w.Word(objects[i] + 3508), kPoolA) << i;
            EXPECT_EQ(w.Word(objects[i] + 176 + rb::kRequest), 0xFFFFFFFFu) << i;
        }
        // Claiming from kind 2 answers the index of the object taken, 0 for the first one in a
        // fresh pool.
        EXPECT_EQ(static_cast<int32_t>(w.s.Run(kClaimA, kPoolA, 2).r3), 0);
        // Stored between the claim and the call, because the set-up reached through the table
        // reads the model number through this pointer at once.
        w.Put(objects[0] + pa::head::kKindZero, world.kind_zero);
        for (uint32_t i = 0; i < 6; ++i) w.Put(kBlock + 4 * i, kChoices[i]);
        const Ids ids = IdsFor(body_world::kModel, kChoices);
        w.archive.Serve(ids.skeleton, 0x100);
        w.archive.Serve(ids.package, 0x100);
        for (uint32_t id : ids.parts) w.archive.Serve(id, 0x100);
        // The pool and the kind go in and the claimed object comes back. The parameter block is
        // passed in r6, and the requests checked next show that it reached the set-up.
        EXPECT_EQ(static_cast<uint32_t>(w.s.Run(kCallClaimedA, kPoolA, 2, 0, kBlock).r3), objects[0]);

        std::vector<uint32_t> got;
        for (const auto& r : w.archive.Requests()) {
            got.push_back(r.id);
            EXPECT_EQ(r.context, objects[0]);
        }
        std::vector<uint32_t> want{ids.skeleton, ids.package};
        want.insert(want.end(), ids.parts.begin(), ids.parts.end());
        // Compares the whole sequence, so a missing, extra or reordered request fails in either
        // mode.
        EXPECT_EQ(got, want);
        w.archive.CompleteAll();
        EXPECT_EQ(w.s.Run(f2::kFinish, objects[0]).r3, 1u);
        EXPECT_EQ(w.Word(objects[0] + k2::Model(0) + 48), objects[0] + 496);
        // Word +16 of the second object is still 0 and its blocks are idle, so neither the claim
        // nor the set-up spilled over to its neighbour in the list.
        EXPECT_EQ(w.Word(objects[1] + 16), 0u) << "the second object stays free";
        EXPECT_EQ(w.Word(objects[1] + k2::PartBlock(0) + rb::kState), 0u);
    }
}

// Runs every test above once for each constant set, which is why expected values that depend on
// title words are read from the image.
INSTANTIATE_TEST_SUITE_P(BothSets, Kind2, kBothSets);

}  // namespace QEL_TEST_UNIT
}  // namespace
