// The two forms of the viewport and clear recorders against each other, and
// the guest calls they make: every word written (but the translated frames'
// own saved registers and scratch), r3, f1, the flush bits, the open-chunk
// count, the call logs and the submissions; the frames and return addresses
// of the five calls; the slot diagnostics and the flush mode at the submit.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "cameras/unit_recorders.h"
#include "command_list/list_record.h"
#include "command_list/slot_diagnostics.h"
#include "guest/fp_mode.h"
#include "ppc_float_ops.h"
#include "record_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace record_test;
namespace cl = command_list;
namespace cam = test_support::camera;

enum class Chunk { kNone, kOpenHere, kOpenElsewhere };

struct FormsCase {
    const char* name;
    Call call;
    Chunk chunk = Chunk::kNone;
    uint32_t free_slots = 1000;
    bool enter_with_flush = false;
    // The native refuses: it has fetched the list when it hands the call to
    // the translated recorder, which fetches it again.
    bool refused = false;
    // The near and far depth words hold denormal singles.
    bool denormal_depths = false;
};

// Denormal singles for the near and far depth words: a flush on the way
// through a register would turn them to 0.
constexpr uint32_t kDenormalNear = 0x00000001u;
constexpr uint32_t kDenormalFar = 0x807FFFFFu;

class RecordForms : public testing::TestWithParam<FormsCase> {};

TEST_P(RecordForms, BothFormsWriteTheSameWordsAndMakeTheSameCalls) {
    const FormsCase& c = GetParam();
    for (cam::ConstantSet constants : {cam::ConstantSet::kPlausible, cam::ConstantSet::kScrambled}) {
        RecordingWorld world(constants);
        WriteViewport(world, 0, 0x00012345u, 8, 1280, 720);
        WriteViewport(world, 2, 0xFFFF8000u, 0x7FFF0360u, 640, 0x10000u);
        world.SetFreeSlots(c.free_slots);
        if (c.chunk == Chunk::kOpenHere) world.OpenChunkHere();
        if (c.chunk == Chunk::kOpenElsewhere) world.OpenChunkElsewhere();
        if (c.denormal_depths) {
            world.image().Write<uint32_t>(rec::kNearDepthWord, kDenormalNear);
            world.image().Write<uint32_t>(rec::kFarDepthWord, kDenormalFar);
        }
        PPCContext start = StartOf(world, c.call);
        if (c.enter_with_flush) guest::SetFlushMode(start);
        const auto forms = world.RunForms(start, Form(c.call, false), Form(c.call, true),
                                          OwnFrameWords(c.call.recorder, static_cast<uint32_t>(start.r1)));
        if (c.refused) {
            for (const auto& difference : forms.differences)
                if (difference.rfind("calls: ", 0) != 0) ADD_FAILURE() << difference;
            ASSERT_EQ(forms.native_calls.size(), forms.translated_calls.size() + 2);
            std::vector<cam::LoggedCall> after_fetch(forms.native_calls.begin() + 2, forms.native_calls.end());
            EXPECT_EQ(cam::ArgumentsOnly(after_fetch), cam::ArgumentsOnly(forms.translated_calls));
            EXPECT_EQ(forms.native_calls[0].lr, Returns(c.call.recorder)[0]);
            EXPECT_EQ(forms.native_calls[1].lr, Returns(c.call.recorder)[1]);
        } else {
            for (const auto& difference : forms.differences) ADD_FAILURE() << difference;
        }
        if (c.denormal_depths) {
            ASSERT_EQ(forms.native_submits.size(), 1u);
            const double near = ppc_ops::Lfs(world.base(), rec::kNearDepthWord);
            EXPECT_EQ(std::bit_cast<uint64_t>(forms.native.f1), std::bit_cast<uint64_t>(near));
            EXPECT_NE(forms.native.f1, 0.0);
        }
        EXPECT_EQ(forms.translated_submits, forms.native_submits);
        EXPECT_EQ(forms.translated.r1, start.r1);
        EXPECT_EQ(forms.native.r1, start.r1);
        EXPECT_EQ(forms.native.lr, start.lr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordForms,
    testing::Values(
        FormsCase{"PassZeroViewportOnLayer150", {.recorder = Recorder::kViewport, .pass_number = 0, .layer = 150}},
        FormsCase{"PassTwoViewportOnLayer371", {.recorder = Recorder::kViewport, .pass_number = 2, .layer = 371}},
        FormsCase{"ViewportIntoItsOwnOpenChunk", {.recorder = Recorder::kViewport}, Chunk::kOpenHere},
        FormsCase{"ViewportWhileAnotherListHasAChunkOpen", {.recorder = Recorder::kViewport}, Chunk::kOpenElsewhere, 1000,
                  false, true},
        FormsCase{"ViewportOnAListWithFourFree", {.recorder = Recorder::kViewport}, Chunk::kNone, 4, false, true},
        FormsCase{"ViewportOnAListWithFiveFree", {.recorder = Recorder::kViewport}, Chunk::kNone, 5},
        FormsCase{"ViewportEnteredInFlushMode", {.recorder = Recorder::kViewport}, Chunk::kNone, 1000, true},
        FormsCase{"ViewportKeepsDenormalDepthWordsInFlushMode", {.recorder = Recorder::kViewport}, Chunk::kNone, 1000,
                  true, false, true},
        FormsCase{"SceneryClear", {.recorder = Recorder::kClear, .r3 = 19, .layer = 103, .depth = 0xFFFFFFFFu}},
        FormsCase{"ReleaseClear", {.recorder = Recorder::kClear, .r3 = 0, .layer = 0, .colour = 0, .depth = 0}},
        FormsCase{"ClearIntoItsOwnOpenChunk", {.recorder = Recorder::kClear}, Chunk::kOpenHere},
        FormsCase{"ClearWhileAnotherListHasAChunkOpen", {.recorder = Recorder::kClear}, Chunk::kOpenElsewhere, 1000, false,
                  true},
        FormsCase{"ClearOnAListWithTwentyOneFree", {.recorder = Recorder::kClear}, Chunk::kNone, 21, false, true},
        FormsCase{"ClearOnAListWithTwentyTwoFree", {.recorder = Recorder::kClear}, Chunk::kNone, 22},
        FormsCase{"ClearSubmitsADenormalNearDepthInFlushMode", {.recorder = Recorder::kClear}, Chunk::kNone, 1000, true,
                  false, true},
        FormsCase{"ClearEnteredInFlushMode", {.recorder = Recorder::kClear, .depth = 0x01000001u}, Chunk::kNone, 1000,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each recorder's guest calls: owner slot 8, context slot 1, owner slot 8,
// context slot 2, queue slot 4, with the five return addresses in that order,
// every one from r1 lower by exactly the frame, the caller's r1 stored there.
class RecordCalls : public testing::TestWithParam<std::tuple<Recorder, bool>> {};

TEST_P(RecordCalls, TheFiveCallsSeeTheFrameAndTheReturnAddresses) {
    const auto [recorder, native] = GetParam();
    RecordingWorld world;
    const Call call{.recorder = recorder, .layer = 77};
    const PPCContext start = StartOf(world, call);
    const uint32_t caller_r1 = static_cast<uint32_t>(start.r1);
    const size_t from = world.CallsSoFar();
    const PPCContext after = world.Run(Form(call, native), start);
    const auto calls = world.CallsSince(from);
    const uint32_t callees[5] = {cam::kOwnerContextFake, cam::kContextListFake, cam::kOwnerContextFake,
                                 cam::kContextQueueFake, cam::kQueueSubmitFake};
    const uint32_t objects[5] = {cam::kRenderOwnerObject, cam::kRenderContext, cam::kRenderOwnerObject,
                                 cam::kRenderContext, cam::kLayerQueue};
    ASSERT_EQ(calls.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].callee, callees[i]);
        EXPECT_EQ(calls[i].r3, objects[i]);
        EXPECT_EQ(calls[i].lr, Returns(recorder)[i]);
        EXPECT_EQ(calls[i].r1, caller_r1 - FrameSize(recorder));
    }
    EXPECT_EQ(calls[4].r5, 77u);
    EXPECT_EQ(world.image().Read<uint32_t>(caller_r1 - FrameSize(recorder)), caller_r1);
    EXPECT_EQ(after.r1, start.r1);
    EXPECT_EQ(after.lr, start.lr);
}

// While a slot diagnostic is on the native steps aside before any guest
// call: the translated recorder runs, and its slot requests reach the
// diagnostics, one for each request through AllocateSlots (the viewport's
// four; the clear's header, command and end, its block coming through
// AllocateBytes, which the diagnostics do not see).
TEST_P(RecordCalls, WithSlotCallersLoggedTheTranslatedRecorderRunsAndIsSeen) {
    const auto [recorder, native] = GetParam();
    test_support::ScopedSwitch slot_callers(FLAGS_log_slot_callers_storage_(), true);
    cl::ResetSlotDiagnosticsForTesting();
    RecordingWorld world;
    const Call call{.recorder = recorder};
    const uint64_t seen_before = cl::SlotDiagnosticsCallsForTesting();
    const size_t from = world.CallsSoFar();
    world.Run(Form(call, native), StartOf(world, call));
    const uint64_t seen = cl::SlotDiagnosticsCallsForTesting() - seen_before;
    EXPECT_EQ(seen, recorder == Recorder::kViewport ? 4u : 3u);
    EXPECT_EQ(world.CallsSince(from).size(), 5u);
    EXPECT_EQ(world.image().Read<uint32_t>(world.list() + cl::kUsed), UnitSlots(recorder));
}

// The submit runs in scalar mode whatever the mode the recorder came in.
TEST_P(RecordCalls, TheFlushBitsAreClearAtTheSubmit) {
    const auto [recorder, native] = GetParam();
    RecordingWorld world;
    const Call call{.recorder = recorder};
    PPCContext start = StartOf(world, call);
    guest::SetFlushMode(start);
    const size_t from = world.CallsSoFar();
    world.Run(Form(call, native), start);
    const auto submits = world.SubmitsSince(from);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0].fp_control & guest::kFlushBits, 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, RecordCalls,
                         testing::Combine(testing::Values(Recorder::kViewport, Recorder::kClear), testing::Bool()),
                         [](const auto& info) {
                             return RecorderName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Native" : "Translated");
                         });

// A chunk the list already had open is recorded into and closed; the unit
// starts where the open chunk's write pointer stood.
TEST(RecordChunks, AnOwnOpenChunkIsRecordedIntoAndClosed) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        RecordingWorld world;
        world.OpenChunkHere();
        const uint32_t first = world.SlotAt(0);
        const size_t from = world.CallsSoFar();
        const Call call{.recorder = Recorder::kViewport};
        world.Run(Form(call, native), StartOf(world, call));
        EXPECT_EQ(world.image().Read<uint8_t>(world.list() + cl::kOpenFlag), 0);
        EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 0u);
        EXPECT_EQ(world.image().Read<uint32_t>(world.list() + cl::kChunkStart), first);
        ASSERT_EQ(world.SubmitsSince(from).size(), 1u);
        EXPECT_EQ(world.SubmitsSince(from)[0].unit, first);
    }
}

// Another list's open chunk: the native refuses without writing, so both
// forms end in the translated recorder, which opens its own chunk beside it
// (as the title does) and leaves the other one open.
TEST(RecordChunks, AForeignOpenChunkMakesTheNativeRefuse) {
    RecordingWorld world;
    world.OpenChunkElsewhere();
    const test_support::GuestImage before = world.image().Clone();
    EXPECT_FALSE(cameras::RecordViewport(world.base(), world.list(), cp::Pass(0)).has_value());
    EXPECT_FALSE(cameras::RecordClear(world.base(), world.list(), 0x31, 0, 0).has_value());
    EXPECT_TRUE(test_support::ChangedAddresses(before, world.image()).empty());
    const size_t from = world.CallsSoFar();
    const Call call{.recorder = Recorder::kClear};
    world.Run(Form(call, true), StartOf(world, call));
    EXPECT_EQ(world.SubmitsSince(from).size(), 1u);
    EXPECT_EQ(world.image().Read<uint32_t>(cl::kOpenChunkCount), 1u);
    EXPECT_EQ(world.image().Read<uint8_t>(cam::kOtherList + cl::kOpenFlag), 1);
    EXPECT_EQ(world.image().Read<uint8_t>(world.list() + cl::kOpenFlag), 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
