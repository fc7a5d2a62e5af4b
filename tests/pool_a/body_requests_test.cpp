// The body requests of both families (ids by model number, the pages or the
// staging buffer they read into, the completions they name), their
// refusals (an empty resource, a race package that does not fit the
// staging buffer, a hostile model number), the release while a body read
// is queued or running, and the members' construction, reset, release and
// destruction as call scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "body_world.h"
#include "records/pool_a.h"
#include "records/scene.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::body_world;
namespace body = ::pool_a::body;
namespace ids = ::pool_a::ids;
namespace rb = scene_core::resource_block;
using test_support::LoggedCall;
using test_support::scene::ArchiveRequest;

// The reset test runs once under each set. It reads its expected zero and one words from memory,
// so the same checks hold whichever constants are loaded.
constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

uint32_t FrontEndId(uint32_t n, uint32_t member) { return ids::Id(ids::kFrontEnd, n, member); }
uint32_t RaceId(uint32_t n, uint32_t member) { return ids::Id(ids::kRace, n, member); }

// Requests both bodies of model n in the family, serving both resources.
void Request(BodyWorld& b, bool race, uint32_t n, uint32_t skeleton_bytes = 0x300, uint32_t package_bytes = 0x500) {
    // The request functions take no model argument: they read the number from the object's
    // parameters, so it has to be stored before the run.
    b.Put(body::kParams, n);
    const uint32_t skeleton = race ? RaceId(n, ids::kBodySkeleton) : FrontEndId(n, ids::kBodySkeleton);
    const uint32_t package = race ? RaceId(n, ids::kBodyPackage) : FrontEndId(n, ids::kBodyPackage);
    // A size of 0 leaves the resource unserved, which is how a caller asks for an empty skeleton
    // or package. Both ids are worked out for the same model and family, so only the sizes differ
    // between cases.
    if (skeleton_bytes != 0) b.w.archive.Serve(skeleton, skeleton_bytes);
    if (package_bytes != 0) b.w.archive.Serve(package, package_bytes);
    b.Run(race ? body::fn::kRequestBodiesRace : body::fn::kRequestBodies);
}

TEST(PoolABodyRequests, TheSameModelNumberReadsEachFamilysIds) {
    // 0 and 44 are the two ends of the accepted range: 45 is refused in the hostile model number
    // test below.
    for (const uint32_t n : {0u, 7u, 44u}) {
        for (const bool race : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (race ? " race" : " front end"));
            BodyWorld b(ConstantSet::kScrambled, race ? 1 : 0);
            Request(b, race, n);
            const std::vector<ArchiveRequest> requests = b.w.archive.Requests();
            ASSERT_EQ(requests.size(), 2u);
            const uint32_t callback = race ? body::fn::kOnBodyLoadedRace : body::fn::kOnBodyLoaded;
            // The ids are written out as arithmetic instead of through RaceId and FrontEndId, so a
            // mistake in ids::Id cannot hide on both sides of the comparison. For model 7 the race
            // skeleton is 197 * 7 + 11063 = 12442 and its package 12440; the front end pair is
            // 2475 and 2473. The skeleton is requested first.
            EXPECT_EQ(requests[0].id, race ? 197 * n + 11063 : 226 * n + 893);
            EXPECT_EQ(requests[1].id, race ? 197 * n + 11061 : 226 * n + 891);
            for (const ArchiveRequest& r : requests) {
                EXPECT_EQ(r.callback, callback);
                EXPECT_EQ(r.context, b.object);
            }
            // Each block keeps the ticket of its own read. The release cancels through these
            // handles, and a completion carrying a ticket the block no longer holds must change
            // nothing, as the later tests check.
            EXPECT_EQ(b.Word(body::kSkeletonHandle), requests[0].ticket);
            EXPECT_EQ(b.Word(body::PackageHandle(0)), requests[1].ticket);
            EXPECT_EQ(b.Word(body::kSkeletonBuffer), requests[0].destination);
            EXPECT_EQ(b.Word(body::kSkeletonState), rb::kReading);
            EXPECT_EQ(b.Word(body::PackageState(0)), rb::kReading);
            EXPECT_EQ(b.Word(body::PackageBlock(0) + rb::kBytes), 0x500u);
            // The families differ in who owns the package's memory. A race package lands in the
            // scene's shared staging buffer and its block is marked borrowed, so it is never
            // handed back as pages. A front end package gets pages of its own and is not marked.
            if (race) {
                EXPECT_EQ(requests[1].destination, kStaging);
                EXPECT_EQ(b.Word(body::PackageBlock(0) + rb::kId), requests[1].id);
                EXPECT_EQ(b.Word(body::PackageBlock(0) + rb::kBorrowed), 1u);
            } else {
                EXPECT_NE(requests[1].destination, kStaging);
                EXPECT_EQ(b.Word(body::PackageBlock(0) + rb::kBorrowed), 0u);
            }
            EXPECT_EQ(b.Word(body::PackageBuffer(0)), requests[1].destination);
            EXPECT_EQ(b.Run(body::fn::kIsLoaded).r3, 0u);

            // Served: the package is loaded from where it was read, and the
            // object is loaded once both have completed.
            b.w.archive.Complete(requests[0].ticket);
            // One completion is not enough: the package is still being read, so the object must
            // keep answering that it is not loaded.
            EXPECT_EQ(b.Run(body::fn::kIsLoaded).r3, 0u);
            b.w.archive.Complete(requests[1].ticket);
            EXPECT_EQ(b.Run(body::fn::kIsLoaded).r3, 1u);
            ASSERT_EQ(b.CallsTo(callee::kPackageLoad).size(), 1u);
            EXPECT_EQ(b.CallsTo(callee::kPackageLoad)[0].r[1], requests[1].destination);
            // Once loaded, the front end package's pages go back at once, while the skeleton's
            // buffer stays with the object. In a race nothing is freed, because the package's
            // buffer was only borrowed.
            EXPECT_EQ(b.w.archive.Freed(), race ? std::vector<uint32_t>{} : std::vector<uint32_t>{requests[1].destination});
        }
    }
}

TEST(PoolABodyRequests, AnEmptyFrontEndSkeletonLeavesItsBlockAsTheResetDid) {
    BodyWorld b;
    Request(b, false, kModel, 0, 0x500);
    ASSERT_EQ(b.w.archive.Requests().size(), 1u);
    // An empty skeleton makes no request and leaves the block in its initialised state, unlike an
    // empty package, whose block goes to kNoBlock as the second half of this test shows. Code that
    // looks at these states has to accept both as nothing to wait for.
    EXPECT_EQ(b.Word(body::kSkeletonHandle), rb::kNoRequest);
    EXPECT_EQ(b.Word(body::kSkeletonState), rb::kInitialised);
    EXPECT_EQ(b.Run(body::fn::kBodiesLoaded).r3, 0u);
    b.w.archive.CompleteAll();
    EXPECT_EQ(b.Run(body::fn::kBodiesLoaded).r3, 1u);

    BodyWorld none;
    Request(none, false, kModel, 0, 0);
    EXPECT_TRUE(none.w.archive.Requests().empty());
    EXPECT_EQ(none.Word(body::PackageState(0)), rb::kNoBlock);
    // With neither resource present there is no completion to come, so the bodies must count as
    // loaded straight after the request. Otherwise the object would wait for ever.
    EXPECT_EQ(none.Run(body::fn::kBodiesLoaded).r3, 1u);
}

// A race package and the staging buffer's capacity (scene +5060).
TEST(PoolABodyRequests, ARacePackageIsReadOnlyWhenItFitsTheStagingBuffer) {
    struct Case {
        uint32_t bytes;
        bool read;
    };
    // The comparison is strict: one byte under the capacity is read, exactly the capacity is
    // refused. 0xFFFFFFFF catches a signed comparison, which would see -1 and let the package
    // through. 0 is the empty package, refused with the same log message.
    const Case cases[] = {{kStagingCapacity - 1, true}, {kStagingCapacity, false}, {0xFFFFFFFFu, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        BodyWorld b(ConstantSet::kScrambled, 1);
        const uint32_t package = RaceId(kModel, ids::kBodyPackage);
        const uint32_t skeleton = RaceId(kModel, ids::kBodySkeleton);
        if (c.bytes <= kStagingCapacity) {
            if (c.bytes != 0) b.w.archive.Serve(package, c.bytes);
        } else {
            // A size this large cannot be served as real data, so the size query itself is
            // replaced. It answers the wanted size for the package's id and 0 for any other, which
            // keeps the skeleton out of the request count.
            b.w.s.fakes.BindBody(body::fn::kResourceSize, [&](PPCContext& ctx, uint8_t*) {
                ctx.r3 = static_cast<uint32_t>(ctx.r3) == package ? c.bytes : 0;
            });
        }
        (void)skeleton;
        // The guarded ranges are the whole staging buffer with 0x1000 bytes after it, and 0x1000
        // bytes on each side of the object. A write past either one shows up, and so does a write
        // into the staging buffer by a refused package.
        const std::vector<Range> canaries{{kStaging, kStagingCapacity + 0x1000}, {b.object - 0x1000, 0x1000},
                                          {b.object + body::kObjectSize, 0x1000}};
        b.w.FillCanaries(canaries);
        test_support::LogFileCapture capture;
        // The parameters are set by hand because the Request helper would serve a skeleton as
        // well. Here the package is the only possible read, so the archive sees one request or
        // none.
        b.Put(body::kParams, kModel);
        b.Run(body::fn::kRequestBodiesRace);
        const auto requests = b.w.archive.Requests();
        ASSERT_EQ(requests.size(), c.read ? 1u : 0u);
        EXPECT_EQ(b.Word(body::PackageState(0)), c.read ? rb::kReading : rb::kNoBlock);
        EXPECT_EQ(b.Word(body::PackageBuffer(0)), c.read ? kStaging : 0u);
        b.w.archive.CompleteAll();
        EXPECT_EQ(b.Run(body::fn::kBodiesLoaded).r3, 1u);
        EXPECT_EQ(b.CallsTo(callee::kPackageLoad).size(), c.read ? 1u : 0u);
        const uint32_t landed = c.read ? c.bytes : 0;
        // Only the bytes that were read may have changed. For the largest accepted package that is
        // kStagingCapacity - 1 bytes, so the buffer's last byte must still hold its canary; for a
        // refused package the allowed range is empty.
        EXPECT_EQ(b.w.CanaryBroken(canaries, {{kStaging, landed}}), "");
        if (!c.read) { EXPECT_NE(capture.Text().find("is not read"), std::string::npos) << capture.Text(); }
    }
}

// A read the archive or the pages refuse leaves its block with nothing to
// load: no pages, a full queue, a scene without a staging buffer.
TEST(PoolABodyRequests, ARefusedReadLeavesItsBlockWithNothingToLoad) {
    enum class Refusal { kNoPages, kQueueFull, kNoStaging };
    struct Case {
        const char* name;
        bool race;
        Refusal refusal;
    };
    const Case cases[] = {{"front end, no pages", false, Refusal::kNoPages},
                          {"front end, queue full", false, Refusal::kQueueFull},
                          {"race, queue full", true, Refusal::kQueueFull},
                          {"race, no staging buffer", true, Refusal::kNoStaging}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyWorld b(ConstantSet::kScrambled, c.race ? 1 : 0);
        // The front end takes pages twice, once for the skeleton and once for the package, so
        // failing the first two allocations refuses both reads.
        if (c.refusal == Refusal::kNoPages) b.w.archive.fail_allocs = {0, 1};
        if (c.refusal == Refusal::kQueueFull) b.w.archive.queue_full = true;
        // The staging pointer is cleared in the scene's record after the world is built and before
        // the request, so the request finds the scene without a buffer.
        if (c.refusal == Refusal::kNoStaging) b.w.Put(kScene + scene_core::record::kStaging, 0);
        test_support::LogFileCapture capture;
        Request(b, c.race, kModel);
        // Without a staging buffer the skeleton, in pages of its own, is
        // still read.
        EXPECT_EQ(b.w.archive.Requests().size(), c.refusal == Refusal::kNoStaging ? 1u : 0u);
        b.w.archive.CompleteAll();
        EXPECT_EQ(b.Word(body::PackageState(0)), rb::kNoBlock);
        EXPECT_EQ(b.Word(body::PackageBuffer(0)), 0u);
        // The skeleton's state is left out for the missing staging buffer, since in that case its
        // read goes ahead and completes normally.
        if (c.refusal != Refusal::kNoStaging) { EXPECT_EQ(b.Word(body::kSkeletonState), rb::kNoBlock); }
        // A refused read must end as loaded with nothing in it. If its block stayed in the reading
        // state, no completion would ever arrive to move the object on.
        EXPECT_EQ(b.Run(body::fn::kIsLoaded).r3, 1u);
        EXPECT_NE(capture.Text().find("is not read"), std::string::npos) << capture.Text();
        // With a full queue the pages have already been taken when the archive refuses, so the
        // request has to give them back itself. The front end owns two buffers here; in a race the
        // package's is the staging buffer.
        if (c.refusal == Refusal::kQueueFull && !c.race) { EXPECT_EQ(b.w.archive.Freed().size(), 2u); }  // both pages back
    }
}

TEST(PoolABodyRequests, AHostileModelNumberRequestsNothingAndNamesNothing) {
    // 45 is the first number past the range. 0x7FFFFFFF is the largest positive signed value, and
    // 0xFFFFFFFF is both -1 when signed and the value the reset leaves in the parameters, so an
    // object that was never set up is refused too.
    for (const uint32_t n : {0xFFFFFFFFu, 45u, 0x7FFFFFFFu}) {
        for (const bool race : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (race ? " race" : " front end"));
            BodyWorld b(ConstantSet::kScrambled, race ? 1 : 0);
            test_support::LogFileCapture capture;
            b.Put(body::kParams, n);
            b.Run(race ? body::fn::kRequestBodiesRace : body::fn::kRequestBodies);
            EXPECT_TRUE(b.w.archive.Requests().empty());
            const std::string text = capture.Text();
            const size_t first = text.find("model number");
            ASSERT_NE(first, std::string::npos) << text;
            // The second search must fail: the bad number is reported once for the whole request,
            // not once for each of the two resources.
            EXPECT_EQ(text.find("model number", first + 1), std::string::npos) << text;
            // The blocks stay initialised instead of going to kNoBlock, which shows that the
            // number is checked before either block is touched.
            EXPECT_EQ(b.Word(body::kSkeletonState), rb::kInitialised);
            EXPECT_EQ(b.Word(body::PackageState(0)), rb::kInitialised);
            // A completion for such an object formats no name.
            b.Complete(race ? body::fn::kOnBodyLoadedRace : body::fn::kOnBodyLoaded, kStrayHandle);
            EXPECT_TRUE(b.printed.empty());
        }
    }
}

// The release while a body read waits in the queue (withdrawn) or is being
// read (orphaned): no completion reaches the object afterwards, and the
// pages go back once.
TEST(PoolABodyRequests, AReleaseDuringABodyLoadWithdrawsOrOrphansItsReads) {
    for (const bool race : {false, true}) {
        for (const bool started : {false, true}) {
            SCOPED_TRACE(std::string(race ? "race" : "front end") + (started ? ", reads started" : ", reads queued"));
            BodyWorld b(ConstantSet::kScrambled, race ? 1 : 0);
            b.skeleton.nodes = {"hub_fl"};
            Request(b, race, kModel);
            const auto requests = b.w.archive.Requests();
            ASSERT_EQ(requests.size(), 2u);
            // Starting the reads moves them from waiting to running, where they can no longer
            // simply be taken out of the queue. Both paths must look the same from the object's
            // side, so the checks that follow are shared.
            if (started)
                for (const ArchiveRequest& r : requests) b.w.archive.Start(r.ticket);
            b.Run(body::fn::kRelease);
            EXPECT_EQ(b.w.archive.Cancels().size(), 2u);
            EXPECT_EQ(b.Word(body::kSkeletonHandle), rb::kNoRequest);
            EXPECT_EQ(b.Word(body::PackageHandle(0)), rb::kNoRequest);
            EXPECT_EQ(b.Run(body::fn::kBodiesLoaded).r3, 1u);
            // Whatever the archive still holds is now finished. For started reads this is the
            // moment a completion could reach the released object, so the checks for no load, no
            // matrices and no printed name have to come after it.
            b.w.archive.CompleteAll();
            EXPECT_TRUE(b.CallsTo(callee::kPackageLoad).empty());
            EXPECT_TRUE(b.CallsTo(callee::kAllocNodeMatrices).empty());
            EXPECT_TRUE(b.printed.empty());
            EXPECT_EQ(b.Word(body::kSkeletonState), rb::kInitialised);
            EXPECT_EQ(b.Word(body::PackageState(0)), rb::kInitialised);
            EXPECT_EQ(b.Word(body::kNode7Matrix), 0u);
            // Each owned buffer freed once (the skeleton's, and the front
            // end's package); the staging buffer never.
            std::vector<uint32_t> owned{requests[0].destination};
            if (!race) owned.push_back(requests[1].destination);
            std::vector<uint32_t> freed = b.w.archive.Freed();
            // The order in which the buffers go back is not part of the rule, so both lists are
            // sorted. Comparing whole lists still catches a buffer freed twice or not at all.
            std::sort(freed.begin(), freed.end());
            std::sort(owned.begin(), owned.end());
            EXPECT_EQ(freed, owned);
        }
    }
}

TEST(PoolABodyRequests, ACompletionAfterAReleaseAndANewRequestIsIgnored) {
    BodyWorld b;
    Request(b, false, kModel);
    const uint32_t old_package = b.w.archive.Requests()[1].ticket;
    b.w.archive.Start(old_package);  // read, so the release cannot withdraw it
    b.Run(body::fn::kRelease);
    EXPECT_EQ(b.Word(body::kParams), 0xFFFFFFFFu);  // the reset's parameters: no model
    b.Put(body::kParams, kModel);                   // set up again
    // The resources served by the first Request are still in the archive, so running the request
    // function alone is enough to start a second pair of reads with new tickets.
    b.Run(body::fn::kRequestBodies);
    // The old read finishes while the block is waiting for the new one. Accepting it would load
    // the package from the wrong buffer and end the wait early, so the block must still be reading
    // afterwards, and the single load counted below belongs to the new read.
    b.w.archive.Complete(old_package);
    EXPECT_TRUE(b.CallsTo(callee::kPackageLoad).empty());
    EXPECT_EQ(b.Word(body::PackageState(0)), rb::kReading);
    b.w.archive.CompleteAll();
    EXPECT_EQ(b.CallsTo(callee::kPackageLoad).size(), 1u);
    EXPECT_EQ(b.Run(body::fn::kIsLoaded).r3, 1u);
}

// An object whose last byte is the window's last: its requests, both
// completions and its readiness stay inside it.
TEST(PoolABodyRequests, AnObjectEndingAtTheTopOfTheWindowLoads) {
    for (const bool race : {false, true}) {
        SCOPED_TRACE(race ? "race" : "front end");
        // Unsigned subtraction wraps, so the object's end falls exactly at 2^32: a size of 0x1000
        // would place it at 0xFFFFF000. An end address computed in 32 bits is therefore 0, and a
        // bounds check of the form address + size <= limit would go wrong here.
        constexpr uint32_t kTop = 0u - body::kObjectSize;
        BodyWorld b(ConstantSet::kScrambled, race ? 1 : 0, kTop);
        // The names' positions matter: "mount" has index 6, and its matrix is the one the object
        // must keep in kNode7Matrix.
        b.skeleton.nodes = {"hub_fl", "hub_fr", "hub_rl", "hub_rr", "pivot_a", "pivot_b", "mount"};
        // The package's single entry carries the name the load looks up, so the first entry index
        // becomes 0 instead of the 0xFFFFFFFF that the reset leaves there.
        b.package.entries = {BodyWorld::TextureName(kModel, race)};
        b.Put(body::kPaintTexture, body::kPaintWanted);
        // Canaries can only go below the object, since no address exists above it.
        const std::vector<Range> below{{kTop - 0x2000, 0x2000}};
        b.w.FillCanaries(below);
        Request(b, race, kModel);
        b.w.archive.CompleteAll();
        EXPECT_EQ(b.Run(body::fn::kIsLoaded).r3, 1u);
        EXPECT_EQ(b.Word(body::kEntryIndexes), 0u);
        EXPECT_EQ(b.Word(body::kNode7Matrix), b.NodeMatrix(6));
        EXPECT_EQ(b.w.CanaryBroken(below, {}), "");
        EXPECT_EQ(b.CallsTo(callee::kDrawImage).at(0).stack.at(5).second, kComposedData);
    }
}

// The members' construction and destruction, in order.
TEST(PoolABodyMembers, ConstructionAndDestructionCallTheEnginesPartsInOrder) {
    BodyWorld b;
    const uint32_t m = b.object + body::kMembers;
    // The constructor is given the address of the members' part, not of the object, and must
    // answer that same address.
    const PPCContext out = b.w.s.Run(body::fn::kConstructMembers, m);
    EXPECT_EQ(out.r3, m);
    // Each logged call is reduced to its callee and first argument and the whole log is compared,
    // so an extra call fails the test just as a missing or misplaced one does.
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const LoggedCall& c : b.log().Calls()) got.emplace_back(c.callee, c.r[0]);
    const std::vector<std::pair<uint32_t, uint32_t>> construct{
        {callee::kSkeletonConstruct, b.object + body::kSkeleton}, {callee::kPackageConstruct, b.object + body::Package(0)},
        {callee::kPackageConstruct, b.object + body::Package(1)}, {callee::kVectorConstruct, b.object + body::Vector(0)},
        {callee::kVectorConstruct, b.object + body::Vector(1)}};
    EXPECT_EQ(got, construct);
    for (const LoggedCall& c : b.CallsTo(callee::kVectorConstruct)) EXPECT_EQ(c.r[1], body::kVectorCapacity);

    b.log().Clear();
    b.w.s.Run(body::fn::kDestroyMembers, m);
    got.clear();
    for (const LoggedCall& c : b.log().Calls()) got.emplace_back(c.callee, c.r[0]);
    // Destruction is the exact reverse of construction: vectors, then packages, each from index 1
    // down to 0, and the skeleton last.
    const std::vector<std::pair<uint32_t, uint32_t>> destroy{
        {callee::kVectorDestruct, b.object + body::Vector(1)}, {callee::kVectorDestruct, b.object + body::Vector(0)},
        {callee::kPackageDestruct, b.object + body::Package(1)}, {callee::kPackageDestruct, b.object + body::Package(0)},
        {callee::kSkeletonDestruct, b.object + body::kSkeleton}};
    EXPECT_EQ(got, destroy);
}

// The reset from words left by a load: blocks initialised, packages
// released and vectors emptied, copies identities, points at rest.
TEST(PoolABodyMembers, TheResetPutsEveryMemberBack) {
    for (const ConstantSet set : kSets) {
        BodyWorld b(set);
        // Each word gets a value that contains its own offset, so a word the reset skips can be
        // recognised and told apart from its neighbours. The checks for words that must be left
        // alone rely on this.
        for (uint32_t k = body::kMembers; k < body::kObjectSize; k += 4) b.Put(k, 0x6B6B0000u + k);
        // The fill has just overwritten the first word of both vectors, so their table has to be
        // put back before the reset, which empties them.
        b.Put(body::Vector(0), kVectorTable);
        b.Put(body::Vector(1), kVectorTable);
        b.w.Put(kPoolA + 0x10, 0);
        b.Run(body::fn::kReset);
        EXPECT_EQ(b.Word(body::kPoolRecord), kPoolA);
        std::vector<uint32_t> blocks{body::kSkeletonBlock, body::PackageBlock(0), body::PackageBlock(1)};
        // Each layer entry holds two resource blocks 24 bytes apart, and both must be reset. The
        // same layout is used for the group entries below.
        for (uint32_t j = 0; j < body::kResetLayerEntries; ++j)
            for (uint32_t h = 0; h < 2; ++h) blocks.push_back(body::kLayerEntries + body::kLayerEntrySize * j + 24 * h);
        for (uint32_t j = 0; j < body::kResetGroupEntries; ++j)
            for (uint32_t h = 0; h < 2; ++h)
                blocks.push_back(body::kGroupLayerEntries + body::kLayerEntrySize * j + 24 * h);
        for (const uint32_t block : blocks) {
            // The request handle is the one word of a block that does not go back to zero, because
            // its idle value is kNoRequest.
            EXPECT_EQ(b.Word(block + rb::kRequest), rb::kNoRequest) << block;
            for (const uint32_t word : {rb::kId, rb::kBytes, rb::kBorrowed, rb::kBuffer, rb::kState})
                EXPECT_EQ(b.Word(block + word), 0u) << block << "+" << word;
        }
        // The layer entries past those the reset names keep their words.
        EXPECT_EQ(b.Word(body::kLayerEntries + 3 * body::kLayerEntrySize + 20),
                  0x6B6B0000u + body::kLayerEntries + 3 * body::kLayerEntrySize + 20);
        EXPECT_EQ(b.Word(body::kLayerStage), 0u);
        for (const uint32_t word : {0u, 4u}) EXPECT_EQ(b.Word(body::kTexturePair1 + word), 0u);
        for (const uint32_t word : {8u, 12u})  // the second texture of pair 1 is left
            EXPECT_EQ(b.Word(body::kTexturePair1 + word), 0x6B6B0000u + body::kTexturePair1 + word);
        for (uint32_t word = 0; word < 16; word += 4) EXPECT_EQ(b.Word(body::kTexturePair2 + word), 0u);
        const uint32_t one = b.w.Word(body::kOne), zero = b.w.Word(body::kZero);
        std::vector<uint32_t> copies, points;
        for (uint32_t j = 0; j < 4; ++j) copies.push_back(body::NodeCopy(j)), points.push_back(body::NodePoint(j));
        for (uint32_t j = 0; j < 2; ++j) copies.push_back(body::LateCopy(j)), points.push_back(body::LatePoint(j));
        points.push_back(body::kNode7Point);
        // A copy is a 4 by 4 matrix of 16 words. Words 0, 5, 10 and 15 are the diagonal, which k %
        // 5 == 0 picks out, and 0x3F800000 is 1.0 as a float, so this is the identity.
        for (const uint32_t c : copies)
            for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(b.Word(c + 4 * k), k % 5 == 0 ? 0x3F800000u : 0u) << c;
        for (const uint32_t p : points)
            EXPECT_EQ((std::vector<uint32_t>{b.Word(p), b.Word(p + 4), b.Word(p + 8), b.Word(p + 12)}),
                      (std::vector<uint32_t>{zero, zero, zero, one}))
                << p;
        for (uint32_t i = 0; i < body::kEntryIndexCount; ++i) EXPECT_EQ(b.Word(body::kEntryIndexes + 4 * i), 0xFFFFFFFFu);
        EXPECT_EQ(b.Word(body::kNode7Matrix), 0u);
        // The skeleton's values freed, both packages released and their
        // vectors emptied.
        EXPECT_EQ(b.CallsTo(callee::kFreeNodeValues).at(0).r[0], b.object + body::kSkeleton);
        const auto releases = b.CallsTo(callee::kPackageRelease);
        ASSERT_EQ(releases.size(), 2u);
        EXPECT_EQ(releases[0].r[0], b.object + body::Package(0));
        EXPECT_EQ(releases[1].r[0], b.object + body::Package(1));
        const auto empties = b.CallsTo(kVectorEmpty);
        ASSERT_EQ(empties.size(), 2u);
        EXPECT_EQ(empties[0].r[0], b.object + body::Vector(0));
        EXPECT_EQ(empties[1].r[0], b.object + body::Vector(1));
    }
}

TEST(PoolABodyMembers, TheReleaseHandsBothPairsToPoolAThenResets) {
    BodyWorld b;
    // The two pairs get different high bytes, so a pair handed over twice or in the wrong order
    // cannot pass. The expected word for pair p and position i follows from this: p = 1, i = 2
    // gives 0x72000008.
    for (uint32_t w = 0; w < 16; w += 4) b.Put(body::kTexturePair1 + w, 0x71000000u + w);
    for (uint32_t w = 0; w < 16; w += 4) b.Put(body::kTexturePair2 + w, 0x72000000u + w);
    b.Run(body::fn::kRelease);
    const auto hands = b.CallsTo(callee::kAddTextures);
    ASSERT_EQ(hands.size(), 2u);
    for (uint32_t p = 0; p < 2; ++p) {
        EXPECT_EQ(hands[p].r[0], kPoolA);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(hands[p].r[1 + i], 0x71000000u + 0x1000000u * p + 4 * i);
    }
    // The node values freed by the release, then again by the reset after
    // the hand-over.
    const auto& calls = b.log().Calls();
    std::vector<uint32_t> order;
    for (const LoggedCall& c : calls)
        if (c.callee == callee::kFreeNodeValues || c.callee == callee::kAddTextures) order.push_back(c.callee);
    // The hand-over has to come before the reset, because the reset zeroes words of both pairs and
    // pool A would otherwise be given empty textures.
    EXPECT_EQ(order, (std::vector<uint32_t>{callee::kFreeNodeValues, callee::kAddTextures, callee::kAddTextures,
                                            callee::kFreeNodeValues}));
    EXPECT_EQ(b.Word(body::kTexturePair2), 0u);
    // Only the first two words of pair 1 are cleared by the reset, so the check looks at +4 and
    // not at the second texture's words.
    EXPECT_EQ(b.Word(body::kTexturePair1 + 4), 0u);
}

TEST(PoolABodyMembers, TheDestructorReleasesDestroysAndUnlinksUnderItsTwoTables) {
    BodyWorld b;
    uint32_t table_at_members = 0, table_at_unlink = 0;
    // The vectors are the first members to be destroyed, so the first call here shows which class
    // table the object carries when its members start to go. Zero means not yet recorded, which
    // keeps the second vector from replacing the value.
    b.w.s.Fake(callee::kVectorDestruct, [&](PPCContext&, uint8_t*) {
        if (table_at_members == 0) table_at_members = b.Word(0);
    });
    b.w.s.Fake(callee::kListNodeDestruct, [&](PPCContext&, uint8_t*) { table_at_unlink = b.Word(0); });
    // A junk table word goes in first, so the class table seen by the fakes must have been stored
    // by the destructor itself.
    b.Put(0, 0x12345678u);
    b.Run(body::fn::kDestruct);
    EXPECT_EQ(table_at_members, body::kClassTable);
    EXPECT_EQ(table_at_unlink, body::kBaseClassTable);
    EXPECT_EQ(b.CallsTo(callee::kListNodeDestruct).at(0).r[0], b.object);
    // Two texture hand-overs show that the destructor goes through the release, and does not only
    // tear down the members.
    EXPECT_EQ(b.CallsTo(callee::kAddTextures).size(), 2u);
    EXPECT_EQ(b.CallsTo(callee::kSkeletonDestruct).size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
