// The pool-A kind-4 object against its description: construction and reset
// (every word, against a clone on which the built game-model, block and
// parameter defaults run), the parameter copy (also from a block ending at
// 2^32), the completion of its handle and of a stray one, the load test over
// the block's states, the release, the destructors, and a release while the
// model loads.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kinds34_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::pool_a;
using namespace test_support::pool_a::kinds34;
using test_support::ExpectedCall;
using test_support::GuestImage;
namespace k4 = ::pool_a::kind4;
namespace f = ::pool_a::kinds34_fn;
namespace sites = ::pool_a::kinds34_sites;

// The list head is three words, cleared before a run; the tests read the count at +8 and expect +0
// to be zero once the list is empty.
constexpr uint32_t kList = kPoolA + sc::pool_a::List(4);
constexpr uint32_t kBlock = kObject + 80;
// The parts lie in sequence: 52 parameter bytes at +28 end at +80 where the block starts, its six
// words end at +104, and a 464-byte model from +112 ends at +576, the word that holds pool A's
// record.
constexpr uint32_t kModel = kObject + 112;
// This is 2698 for model number 7, the id right after the six front-end models of kind 3, 2692 to
// 2697. The 7 must match the number Construct sets.
constexpr uint32_t kId = 226 * 7 + 1116;

class Kind4 : public Kinds34 {
protected:
    // Each call starts over with an empty list and canaries in the object, so loops can reuse it.
    // The model number is set after the constructor runs, because construction clears the kind-0
    // pointer at +24. Clearing the log last keeps construction's calls out of later scripts.
    void Construct() {
        for (uint32_t i = 0; i < 3; ++i) Put(kList + 4 * i, 0);
        w.FillCanaries({{kObject, k4::kSize}});
        Run(f::kA4Construct, kObject, kList);
        SetModelNumber(7);
        w.s.log.Clear();
    }
    // The model's request as the set-up makes it: into the staging buffer,
    // this object the completion's context.
    uint32_t Request(uint32_t size = 0x180) {
        // The archive must know the id and size before the load asks for them. The handle returned
        // is the block's second word, which an initialised block holds as -1.
        w.archive.Serve(kId, size);
        Run(sc::fn::kLoadBlockShared, kBlock, kId, kObject, f::kA4OnModelLoaded);
        return Word(kBlock + 4);
    }
    // The reset's words, on a clone: no kind-0 object, the parameters'
    // defaults, the block initialised, the model's override words cleared,
    // pool A's record.
    void ExpectReset(const GuestImage& want) const {
        want.Write<uint32_t>(kObject + 24, 0);
        RunOn(want, f::kInitBlock52, kObject + 28);
        const std::array<uint32_t, 6> init{0, 0xFFFFFFFFu, 0, 0, 0, 0};
        for (uint32_t i = 0; i < init.size(); ++i) want.Write<uint32_t>(kBlock + 4 * i, init[i]);
        RunOn(want, sc::fn::kGameModelClearExtra, kModel);
        // The record is read from the clone's own global, so a test that changes the global before
        // cloning gets the changed value as its expectation.
        want.Write<uint32_t>(kObject + 576, want.Read<uint32_t>(sc::global::kPoolA));
    }
    uint32_t KindIsNot2() { return static_cast<uint32_t>(Run(f::kA4KindIsNot2, kObject).r3); }
};

TEST_P(Kind4, ConstructionLeavesEveryWordItsDescriptionGives) {
    w.FillCanaries({{kObject, k4::kSize}});
    // The clone is taken after the canaries and before the run, so a word the constructor should
    // leave alone must still hold its canary.
    const GuestImage want = Clone();

    const uint32_t result = static_cast<uint32_t>(Run(f::kA4Construct, kObject, kList).r3);
    // The calls are copied before the built helpers run on the clone, so the script judges the
    // constructor's run alone.
    const auto calls = w.s.log.Calls();

    EXPECT_EQ(result, kObject);
    RunOn(want, 0x82594050u, kObject, kList);  // ListNode::ListNode
    want.Write<uint32_t>(kObject + 0, 0x82005064u);
    want.Write<uint32_t>(kObject + 16, 0);
    want.Write<uint32_t>(kObject + 20, 0xFFFFFFFFu);
    RunOn(want, sc::fn::kGameModelConstruct, kModel);
    ExpectReset(want);
    EXPECT_EQ(FirstDifference(want, kObject, k4::kSize), "");
    EXPECT_EQ(FirstDifference(want, kList, 12), "");
    EXPECT_EQ(Script(calls, {ExpectedCall{.step = "engine model", .callee = kModelConstruct,
                                          .lr = sc::sites::kGameModelAfterModel}
                                 .R(3, kModel),
                             ExpectedCall{.step = "reset's unload", .callee = kModelUnload, .lr = sites::kA4ResetUnload}
                                 .R(3, kModel)}),
              "");
}

TEST_P(Kind4, TheParameterCopyTakesFiftyTwoBytesAlsoFromTheTopOfTheWindow) {
    // The second source is 0xFFFFFFCC, whose 52nd byte is at 0xFFFFFFFF; source + 52 wraps to 0
    // there.
    for (const uint32_t source : {kParams, 0xFFFFFFFFu - 52 + 1}) {
        SCOPED_TRACE(source);
        Construct();
        // The pattern runs from 0x40 to 0xD9 without repeating, so a shifted or swapped byte
        // shows. Comparing the whole object also catches a 53rd byte, which would land in the
        // block at +80.
        for (uint32_t i = 0; i < 52; ++i) w.image().Write<uint8_t>(source + i, static_cast<uint8_t>(0x40 + 3 * i));
        const GuestImage want = Clone();
        for (uint32_t i = 0; i < 52; ++i) want.Write<uint8_t>(kObject + 28 + i, static_cast<uint8_t>(0x40 + 3 * i));
        Run(f::kA4CopyParams, kObject, source);
        EXPECT_EQ(FirstDifference(want, kObject, k4::kSize), "");
    }
}

TEST_P(Kind4, ItsCompletionBuildsTheModelAndAStrayOneChangesNothing) {
    Construct();
    const uint32_t ticket = Request();
    EXPECT_EQ(KindIsNot2(), 0u);

    // A stray handle first: nothing.
    const GuestImage untouched = Clone();
    // The handle is one off the block's own while the context is right, so only the handle
    // comparison can turn it away.
    Run(f::kA4OnModelLoaded, ticket + 1, kStaging, 0, kObject);
    EXPECT_EQ(FirstDifference(untouched, kObject, k4::kSize), "");
    EXPECT_TRUE(w.s.log.CallsTo(kModelLoad).empty());
    EXPECT_EQ(KindIsNot2(), 0u);

    w.s.log.Clear();
    w.archive.Complete(ticket);
    EXPECT_EQ(Script({ExpectedCall{.step = "build", .callee = kModelLoad, .lr = sites::kA4LoadedLoad}
                          .R(3, kModel)
                          .R(4, kStaging)
                          .R(5, 0)}),
              "");
    EXPECT_EQ(Word(kBlock + 16), 0u) << "the buffer given back";
    EXPECT_EQ(Word(kBlock + 20), 3u);
    // The faked load leaves a mark equal to the buffer's first word, which ties the model to the
    // bytes that were read.
    EXPECT_EQ(Word(kModel + kBuiltMark), Word(kStaging));
    EXPECT_TRUE(w.archive.Freed().empty()) << "the staging buffer is borrowed";
    EXPECT_EQ(KindIsNot2(), 1u);
}

TEST_P(Kind4, TheLoadTestAnswersZeroOnlyWhileTheModelIsRead) {
    Construct();
    // Only state 2, a read under way, answers 0. An answer of 1 therefore doesn't prove a model
    // exists: state 0, which a reset leaves, gives it too, as do values outside the known states.
    const std::array<std::pair<uint32_t, uint32_t>, 6> cases{
        {{0, 1}, {1, 1}, {2, 0}, {3, 1}, {4, 1}, {0xFFFFFFFFu, 1}}};
    for (const auto& [state, answer] : cases) {
        Put(kBlock + 20, state);
        EXPECT_EQ(KindIsNot2(), answer) << state;
    }
}

TEST_P(Kind4, TheReleaseGivesTheModelBackAndResets) {
    Construct();
    const uint32_t ticket = Request();
    w.archive.Complete(ticket);
    Put(kObject + 28, 0x12345678u);   // parameters the owner copied
    Put(kModel + 436, 9);             // a replaced texture number
    // The global is moved before the clone is taken, so a release that kept the record stored at
    // construction would differ at +576.
    Put(sc::global::kPoolA, kPoolA + 0x40);  // the reset reads the global afresh
    const GuestImage want = Clone();
    ExpectReset(want);
    w.s.log.Clear();

    Run(f::kA4Release, kObject);

    EXPECT_EQ(FirstDifference(want, kObject, k4::kSize), "");
    EXPECT_EQ(Word(kObject + 576), kPoolA + 0x40);
    // Two unloads of the same model are expected: the release makes one itself, then the reset
    // makes another.
    EXPECT_EQ(Script({ExpectedCall{.step = "unload", .callee = kModelUnload, .lr = sites::kA4ReleaseUnload}.R(3, kModel),
                      ExpectedCall{.step = "reset's unload", .callee = kModelUnload, .lr = sites::kA4ResetUnload}
                          .R(3, kModel)}),
              "");
}

TEST_P(Kind4, AReleaseWhileTheModelLoadsWithdrawsTheRead) {
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started);
        Construct();
        const uint32_t ticket = Request();
        if (started) w.archive.Start(ticket);
        Run(f::kA4Release, kObject);
        // The completion is delivered after the release in both turns, whether or not the read had
        // started. Neither may build a model, and the block must stay in the reset's state 0.
        w.archive.Complete(ticket);
        EXPECT_TRUE(w.s.log.CallsTo(kModelLoad).empty());
        EXPECT_EQ(Word(kBlock + 20), 0u) << "reset";
        EXPECT_EQ(KindIsNot2(), 1u);
    }
}

TEST_P(Kind4, TheDestructorsGiveBackResetDestroyAndUnlink) {
    w.s.Fake(kGameModelDestruct);
    // Bit 0 alone decides whether the storage is freed: flags 2 has it clear and must behave like
    // 0.
    for (const uint32_t flags : {0u, 1u, 2u}) {
        SCOPED_TRACE(flags);
        Construct();
        w.archive.Complete(Request());
        w.s.log.Clear();

        const uint32_t result = static_cast<uint32_t>(Run(f::kA4Delete, kObject, flags).r3);

        EXPECT_EQ(result, kObject);
        // The order matters: the model is unloaded and reset while it still exists, then
        // destroyed, and the storage goes last.
        std::vector<ExpectedCall> script{
            ExpectedCall{.step = "unload", .callee = kModelUnload, .lr = sites::kA4DestructUnload}.R(3, kModel),
            ExpectedCall{.step = "reset's unload", .callee = kModelUnload, .lr = sites::kA4ResetUnload}.R(3, kModel),
            ExpectedCall{.step = "model", .callee = kGameModelDestruct, .lr = sites::kA4DestructModel}.R(3, kModel)};
        if (flags & 1)
            script.push_back(
                ExpectedCall{.step = "storage", .callee = kOperatorDelete, .lr = sites::kA4DeleteFree}.R(3, kObject));
        EXPECT_EQ(Script(script), "");
        // Construct had set this pointer, so zero here shows that the reset ran as part of
        // destruction.
        EXPECT_EQ(Word(kObject + 24), 0u);
        EXPECT_EQ(Word(kList + 8), 0u);
        EXPECT_EQ(Word(kList + 0), 0u);
    }
}

TEST_P(Kind4, AnObjectEndingAtTheTopOfTheWindowLivesInsideIt) {
    // Adding the size to this address gives exactly 0, so any access past the object's end lands
    // in the canaries at the window's start.
    constexpr uint32_t top = 0u - k4::kSize;  // the object's last byte is the window's
    w.FillCanaries({{top, k4::kSize}, {0, 0x400}});
    Put(kObject + 24, 0);
    Run(f::kA4Construct, top, kList);
    Put(top + 24, kKindZero);
    w.archive.Serve(kId, 0x60);
    // The context is the object at the top, not kObject, so the completion has to find its block
    // and model from the context it is given.
    Run(sc::fn::kLoadBlockShared, top + 80, kId, top, f::kA4OnModelLoaded);
    EXPECT_EQ(static_cast<uint32_t>(Run(f::kA4KindIsNot2, top).r3), 0u);
    w.archive.CompleteAll();
    EXPECT_EQ(static_cast<uint32_t>(Run(f::kA4KindIsNot2, top).r3), 1u);
    EXPECT_EQ(Word(top + 112 + kBuiltMark), Word(kStaging));
    Run(f::kA4CopyParams, top, kParams);
    // Release is followed by the deleting destructor, which therefore runs on an object already
    // reset; flags 0 leaves the storage alone.
    Run(f::kA4Release, top);
    Run(f::kA4Delete, top, 0);
    EXPECT_EQ(w.CanaryBroken({{0, 0x400}}, {}), "") << "nothing wrapped round to the window's start";
    EXPECT_EQ(Word(kList + 8), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Kind4, kBothSets);

}  // namespace QEL_TEST_UNIT
}  // namespace
