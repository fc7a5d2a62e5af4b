// The recording hooks as the title's callers meet them: Matrix::Multiply and
// Matrix::Copy on both forms (the flush bits they leave, the motion blur's
// copy noted under the logic pass's source), Model::RecordTransforms with
// the caller registers and substituted matrices of each call, nested calls
// included, its built body's object block, and the two small services:
// StoreU32s and the replay times.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "guest/fp_mode.h"
#include "guest/store_words.h"
#include "interpolation/flags.h"
#include "interpolation/recording_hooks.h"
#include "matrix_math/flags.h"
#include "qel_pch.h"
#include "command_list/list_record.h"
#include "recording_fixture.h"
#include "support/render_recording.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace recording_test;
using interpolation::CallerRegs;
using test_support::FakeCallees;
using test_support::kDefaultFpControl;
using test_support::kScratch;
using test_support::MakeContext;
using test_support::ScopedSwitch;

constexpr uint32_t kRecordTransforms = 0x825953D0u;
// The link value that marks the motion blur's copy. ACopyElsewhereIsNotedUnderItsOwnSource uses
// this value plus 4 to show that a neighbouring site is treated as an ordinary copy.
constexpr uint32_t kMotionBlurSite = 0x8213653Cu;
// A matrix is 16 floats, 0x40 bytes, so the two worlds sit back to back without overlapping.
constexpr uint32_t kWorld = kScratch, kWorld2 = kScratch + 0x40;
constexpr uint32_t kCamera = kScratch + 0x1000;
constexpr uint32_t kOut = kScratch + 0x2000;
constexpr uint32_t kView = kScratch + 0x10000;
constexpr uint64_t kHigh = 0xDEADBEEF00000000ull;  // garbage in the upper halves

// The flush bits each function leaves, by the bits it found.
struct FlushCase {
    std::string name;
    bool copy;
    // Loaded into both the context's fp_control and the host's MXCSR before the call, so that the
    // two agree on entry.
    uint32_t entry;
    // The whole word expected in fp_control afterwards. Of the host register just the flush bits
    // are compared with it.
    uint32_t left;
};
// gtest finds this by argument-dependent lookup and prints the case's name on a failure instead of
// a dump of its bytes.
void PrintTo(const FlushCase& c, std::ostream* os) { *os << c.name; }

class MatrixHookFlushBits : public RecordingFixture, public testing::WithParamInterface<FlushCase> {
protected:
    ~MatrixHookFlushBits() override {
        FLAGS_native_matrix_math_storage_().set(true);
        // MXCSR belongs to the thread and outlives the test. Without this, flush bits left by a
        // multiply would change the float results of later tests on the same thread.
        _mm_setcsr(kDefaultFpControl);
    }
};

// Runs one case through the translated and the native form in turn. Both must leave the same
// control word, since code that runs after the hook inherits its denormal handling.
TEST_P(MatrixHookFlushBits, AreTheSameOnBothForms) {
    const FlushCase& c = GetParam();
    Write(kWorld, World({1, 2, 3}));
    Write(kCamera, Camera(1.5f));
    for (const bool native : {false, true}) {
        ScopedSwitch form(FLAGS_native_matrix_math_storage_(), native);
        // A fresh context for each form, so the bits the translated run leaves are not what the
        // native run finds.
        PPCContext ctx = MakeContext();
        ctx.fp_control = c.entry;
        _mm_setcsr(c.entry);
        // Multiply takes out, a and b in r3, r4 and r5. For a copy, r3 and r4 are the destination
        // and the source.
        ctx.r3 = kOut, ctx.r4 = kWorld, ctx.r5 = kCamera;
        (c.copy ? sub_820A0AC0 : sub_8209BD50)(ctx, image_.base());
        EXPECT_EQ(ctx.fp_control, c.left) << (native ? "native" : "translated");
        // Masked because arithmetic also raises MXCSR's sticky exception flags, which say nothing
        // about the flush mode.
        EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, c.left & guest::kFlushBits) << (native ? "native" : "translated");
    }
}

// The MXCSR positions of flush-to-zero (bit 15, for results) and denormals-are-zero (bit 6, for
// operands).
constexpr uint32_t kFtz = 0x8000u, kDaz = 0x0040u;
// Multiply must end with both bits set whether it found none, one or both, while Copy must leave
// what it found. The DAZ-only copy case would catch a form that sets or clears the two bits as a
// pair. The names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Hooks, MatrixHookFlushBits,
    testing::Values(
        FlushCase{"MultiplySetsBothFromNone", false, kDefaultFpControl, kDefaultFpControl | kFtz | kDaz},
        FlushCase{"MultiplySetsBothFromFlushToZeroOnly", false, kDefaultFpControl | kFtz,
                  kDefaultFpControl | kFtz | kDaz},
        FlushCase{"MultiplyKeepsBoth", false, kDefaultFpControl | kFtz | kDaz, kDefaultFpControl | kFtz | kDaz},
        FlushCase{"CopyLeavesNone", true, kDefaultFpControl, kDefaultFpControl},
        FlushCase{"CopyLeavesBoth", true, kDefaultFpControl | kFtz | kDaz, kDefaultFpControl | kFtz | kDaz},
        FlushCase{"CopyLeavesDenormalsAreZeroOnly", true, kDefaultFpControl | kDaz, kDefaultFpControl | kDaz}),
    [](const auto& info) { return info.param.name; });

class RecordingOverrides : public RecordingFixture {
protected:
    ~RecordingOverrides() override {
        FLAGS_native_matrix_math_storage_().set(true);
        _mm_setcsr(kDefaultFpControl);
    }
    // The motion blur's copy: r29 the view record, r4 the source in it.
    void BlurCopy(uint32_t dst, uint32_t offset) {
        // The upper halves of r29 and lr hold garbage, so the hook recognises this copy only if it
        // compares the low 32 bits.
        PPCContext ctx = MakeContext();
        ctx.r3 = dst, ctx.r4 = kView + offset, ctx.r29 = kHigh | kView, ctx.lr = kHigh | kMotionBlurSite;
        sub_820A0AC0(ctx, image_.base());
    }
};

// Follows one matrix through two passes: the logic pass copies it from +8080, the render-only pass
// from +8144. The second copy must be keyed by +8080, or it would find no logic product to pair
// with.
TEST_F(RecordingOverrides, TheMotionBlurCopyReadsItsSourceAndIsNotedUnderTheLogicPasses) {
    for (const bool native : {false, true}) {
        ScopedSwitch form(FLAGS_native_matrix_math_storage_(), native);
        // The second form needs its own recording and counters: mismatched is expected to go from
        // 0 to 1 again in each round.
        Reset();
        // The eye's x is 0 for the translated form and 1 for the native one, so a matrix left over
        // from the first round cannot satisfy the second.
        const Matrix blur = Camera(1.75f, {float(native), 2, 3});
        Write(kView + 8080, blur);
        LogicPass();
        BlurCopy(kOut, 8080);
        ASSERT_EQ(s_.notedOrder.size(), 1u);
        EXPECT_EQ(s_.notedOrder[0].camera, kView + 8080);
        // Moves the notes into the current tick, which is where the render-only pass looks for a
        // match. notedOrder is empty from here on, so it has to be checked before.
        EndLogicDraw();

        // Afterwards the title copies the same matrix from +8144, while +8080
        // holds something else.
        Write(kView + 8144, blur);
        // With +8080 overwritten, a match cannot come from comparing the two places in guest
        // memory. It has to come from the matrix noted in the logic pass.
        Write(kView + 8080, Camera(1.75f, {9, 9, 9}));
        RenderOnlyPass();
        BlurCopy(kOut + 0x40, 8144);
        // Just the key is redirected. The bytes still come from +8144, where the title pointed the
        // copy.
        EXPECT_EQ(Read(kOut + 0x40), blur) << "copied from the real source";
        const DrawState::Output* output = RenderOnlyOutput(kOut + 0x40);
        ASSERT_NE(output, nullptr) << (native ? "native" : "translated");
        EXPECT_EQ(output->key.camera, kView + 8080);
        EXPECT_EQ(s_.stats.mismatched, 0u);

        // Once the matrix at +8144 differs, the copy keeps its own source.
        Write(kView + 8144, Camera(1.75f, {5, 5, 5}));
        // A new destination in the same pass, so the lookup below cannot find the output of the
        // earlier, matched copy.
        BlurCopy(kOut + 0x80, 8144);
        EXPECT_EQ(RenderOnlyOutput(kOut + 0x80), nullptr);
        EXPECT_EQ(s_.stats.mismatched, 1u);
    }
}

TEST_F(RecordingOverrides, ACopyElsewhereIsNotedUnderItsOwnSource) {
    Write(kView + 8144, Camera(1.75f));
    LogicPass();
    PPCContext ctx = MakeContext();
    // The registers name the same view record and the same +8144 source as a blur copy does. Only
    // the link differs, by 4, and that is enough to keep the copy's own source in the key.
    ctx.r3 = kOut, ctx.r4 = kView + 8144, ctx.r29 = kView, ctx.lr = kMotionBlurSite + 4;
    sub_820A0AC0(ctx, image_.base());
    ASSERT_EQ(s_.notedOrder.size(), 1u);
    EXPECT_EQ(s_.notedOrder[0].camera, kView + 8144);
    EXPECT_EQ(s_.recording.at(s_.notedOrder[0]).caller, kMotionBlurSite + 4);
}

// A context as a model recorder calls Model::RecordTransforms with: r4 the
// camera matrix, r5 the world matrix, the link and r24..r31 its own.
PPCContext RecorderCall(uint32_t link, uint32_t first, uint32_t camera, uint32_t world) {
    PPCContext ctx = MakeContext();
    ctx.lr = kHigh | link;
    ctx.r4 = kHigh | camera;
    ctx.r5 = kHigh | world;
    // The registers are separate members of the context, so a table of pointers lets one loop
    // number them. With first = 0x40000010, r24 gets 0x40000010 and r31 gets 0x40000017, each
    // under a garbage upper half.
    uint64_t* regs[8] = {&ctx.r24, &ctx.r25, &ctx.r26, &ctx.r27, &ctx.r28, &ctx.r29, &ctx.r30, &ctx.r31};
    for (uint32_t i = 0; i < 8; ++i) *regs[i] = kHigh | (first + i);
    return ctx;
}

// What the hook should have noted for a RecorderCall with the same arguments: the link, then r24
// to r31, all cut to their low 32 bits.
CallerRegs RegsOf(uint32_t link, uint32_t first) {
    return {link, first, first + 1, first + 2, first + 3, first + 4, first + 5, first + 6, first + 7};
}

// The multiply runs inside the body with registers of its own, yet its product must be identified
// by whoever called RecordTransforms. The fake body therefore overwrites lr, r24 and r31 before
// multiplying.
TEST_F(RecordingOverrides, MultipliesInsideRecordTransformsSeeTheRecordersCallersRegisters) {
    Write(kWorld, World({1, 2, 3}));
    Write(kCamera, Camera(1.5f));
    FakeCallees fakes(image_);
    CallerRegs inside{};
    fakes.BindBody(kRecordTransforms, [&](PPCContext& ctx, uint8_t* base) {
        // Read before the body changes its context, to show the hook had published the registers
        // by the time the body began.
        inside = interpolation::TheCallerRegs();
        // The title's own multiply: its registers are the recorder's, not the caller's.
        ctx.lr = kLivePoseSite, ctx.r31 = 0x12345678u, ctx.r24 = 0;
        ctx.r3 = kOut, ctx.r4 = kWorld, ctx.r5 = kCamera;
        sub_8209BD50(ctx, base);
    });
    LogicPass();
    EXPECT_EQ(interpolation::TheCallerRegs(), CallerRegs{});
    PPCContext ctx = RecorderCall(0x82400100u, 0x40000010u, kPasses + kPassViewProjection, kWorld);
    sub_825953D0(ctx, image_.base());
    EXPECT_EQ(inside, RegsOf(0x82400100u, 0x40000010u));
    // Empty again after the return, so a later multiply outside RecordTransforms is not credited
    // to this recorder.
    EXPECT_EQ(interpolation::TheCallerRegs(), CallerRegs{});
    ASSERT_EQ(s_.notedOrder.size(), 1u);
    // The part is the caller's link in the upper word and its r31 in the lower: 0x82400100 and
    // 0x40000010 + 7 = 0x40000017. The body's own r31, 0x12345678, must not appear.
    EXPECT_EQ(s_.notedOrder[0].part, 0x8240010040000017ull);
    EXPECT_EQ(s_.recording.at(s_.notedOrder[0]).callerRegs, RegsOf(0x82400100u, 0x40000010u));
    EXPECT_EQ(fakes.CallCount(kRecordTransforms), 1u);
}

TEST_F(RecordingOverrides, ANestedRecordTransformsKeepsTheOuterCallersRegistersAndLogsOnce) {
    // The nesting message is logged once and that memory outlasts a test, so an earlier nested
    // call in the same process would otherwise silence it here.
    interpolation::ForgetRecordTransformsNestingForTesting();
    test_support::LogFileCapture log;
    FakeCallees fakes(image_);
    std::vector<CallerRegs> seen;
    int depth = 0;
    fakes.BindBody(kRecordTransforms, [&](PPCContext&, uint8_t* base) {
        seen.push_back(interpolation::TheCallerRegs());
        // Only the outermost body nests. It raises depth from 0 to 1, and each inner body finds 1,
        // skips this branch and lowers it back to 1 on leaving. The four entries in seen are thus
        // outer, first inner, outer again, second inner.
        if (depth++ == 0) {
            PPCContext inner = RecorderCall(0x82400200u, 0x50000020u, kCamera, kWorld2);
            sub_825953D0(inner, base);
            seen.push_back(interpolation::TheCallerRegs());  // back in the outer call
            PPCContext again = RecorderCall(0x82400300u, 0x60000030u, kCamera, kWorld2);
            sub_825953D0(again, base);
        }
        --depth;
    });
    PPCContext outer = RecorderCall(0x82400100u, 0x40000010u, kCamera, kWorld);
    sub_825953D0(outer, image_.base());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], RegsOf(0x82400100u, 0x40000010u));
    EXPECT_EQ(seen[1], RegsOf(0x82400200u, 0x50000020u));
    EXPECT_EQ(seen[2], RegsOf(0x82400100u, 0x40000010u));
    EXPECT_EQ(seen[3], RegsOf(0x82400300u, 0x60000030u));
    EXPECT_EQ(interpolation::TheCallerRegs(), CallerRegs{});
    const std::string text = log.Text();
    // Two nested calls were made but one line is expected, and it names the first pair of links.
    EXPECT_EQ(test_support::Occurrences(text, "Model::RecordTransforms nested"), 1u);
    EXPECT_NE(text.find("a call from 82400200 inside the one from 82400100"), std::string::npos);
}

TEST_F(RecordingOverrides, ANestedRecordTransformsLeavesTheOuterObjectsSubstitutionToBePutBack) {
    // A render-only draw blending while drawing: both objects moved 1 m on x
    // since the previous tick, so each is substituted with its halfway matrix.
    const uint32_t camera = kPasses + 3 * kPassSize + kPassViewProjection;
    const Matrix w1 = World({10, 0, 0}), w2 = World({-4, 0, 0});
    Write(kWorld, w1);
    Write(kWorld2, w2);
    // The state a blending render-only draw would have is set by hand, without running any pass.
    s_.logicDraw = false;
    s_.blendWhileDrawing = true;
    s_.blendAmount = 0.5f;
    // Previous transforms are looked up by world address and occurrence. With the counts cleared,
    // the first call for each world is occurrence 0 and meets the entries below.
    s_.objectOccurrences.clear();
    s_.previousObjectTransforms.clear();
    s_.previousObjectTransforms[{kWorld, 0}] = {{0, 0, 0, 1}, {9, 0, 0}, {1, 1, 1}};
    s_.previousObjectTransforms[{kWorld2, 0}] = {{0, 0, 0, 1}, {-5, 0, 0}, {1, 1, 1}};
    FakeCallees fakes(image_);
    std::vector<float> seen;  // the x position each object is recorded at
    int depth = 0;
    fakes.BindBody(kRecordTransforms, [&](PPCContext& ctx, uint8_t* base) {
        const uint32_t world = static_cast<uint32_t>(ctx.r5);
        // Read from guest memory, because the substitution overwrites the object's matrix in place
        // for the body to use.
        seen.push_back(Read(world)[12]);
        if (depth++ == 0) {
            PPCContext inner = RecorderCall(0x82400200u, 0x50000020u, camera, kWorld2);
            sub_825953D0(inner, base);
            // The inner object's own matrix must be back as soon as its call returns, while the
            // outer one stays substituted until the outer call ends.
            seen.push_back(Read(kWorld2)[12]);
            seen.push_back(Read(world)[12]);  // the outer object, still being recorded
        }
        --depth;
    });
    PPCContext outer = RecorderCall(0x82400100u, 0x40000010u, camera, kWorld);
    sub_825953D0(outer, image_.base());
    // In order: the outer at halfway from 9 to 10, the inner at halfway from -5 to -4, the inner
    // put back to -4, and the outer still at 9.5.
    EXPECT_EQ(seen, (std::vector<float>{9.5f, -4.5f, -4.0f, 9.5f}));
    EXPECT_EQ(Read(kWorld), w1) << "the outer object's substitution was put back";
    EXPECT_EQ(Read(kWorld2), w2);
    EXPECT_TRUE(s_.savedObjectMatrices.empty());
    // These were set directly on the draw state the tests share, so they are undone by hand.
    s_.blendWhileDrawing = false;
    s_.objectOccurrences.clear();
    s_.previousObjectTransforms.clear();
}

// The built body under the override: the object block lands in the
// current command list, and its product, made at the pairing site with B
// (the world) first, is noted with the recorder's caller registers under
// the block's c0 as its output.
TEST_F(RecordingOverrides, TheBuiltBodyRecordsTheObjectBlockAndPairsItsProductByTheCaller) {
    const uint32_t list = test_support::WriteRenderQueue(image_);
    // Taken before the call, since recording moves the write pointer on. The block is expected to
    // start here, and the call to return this address in r3.
    const uint32_t slot = image_.Read<uint32_t>(list + command_list::kWritePointer);
    Write(kWorld, World({1, 2, 3}));
    Write(kCamera, Camera(1.5f));
    LogicPass();
    PPCContext ctx = RecorderCall(0x82400100u, 0x40000010u, kCamera, kWorld);
    sub_825953D0(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), slot);
    EXPECT_EQ(image_.Read<uint32_t>(slot), 7u);
    EXPECT_EQ(image_.Read<uint32_t>(slot + 4), 9u);
    EXPECT_EQ(image_.Read<uint32_t>(slot + 8), 0x00010009u);
    // Offset 160 is the 16 bytes ahead of the registers plus nine registers of 16 bytes each.
    EXPECT_EQ(image_.Read<uint32_t>(slot + 16 * 10), 36u) << "the end after nine registers";
    ASSERT_EQ(s_.notedOrder.size(), 1u);
    const DrawState::ProductKey& key = s_.notedOrder[0];
    EXPECT_EQ(key.world, kWorld);
    EXPECT_EQ(key.camera, kCamera);
    EXPECT_EQ(key.part, 0x8240010040000017ull);
    EXPECT_EQ(s_.recording.at(key).callerRegs, RegsOf(0x82400100u, 0x40000010u));
    // The registers begin 16 bytes into the block: c0 to c3 hold the product at slot + 16, and c4
    // to c7 follow 64 bytes later at slot + 80.
    const DrawState::Output* output = s_.logicOutputs.Find(slot + 16);
    ASSERT_NE(output, nullptr) << "the product's output is the block's c0";
    EXPECT_EQ(output->product, Read(slot + 16));
    EXPECT_EQ(Read(slot + 80), Read(kWorld)) << "c4 to c7 a copy of the world";
    EXPECT_EQ(interpolation::TheCallerRegs(), CallerRegs{});
    EXPECT_EQ(image_.Read<uint32_t>(command_list::kOpenChunkCount), 0u);
}

struct StoreCase {
    std::string name;
    uint32_t address;
    std::vector<uint32_t> words;
};
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class StoreU32s : public testing::TestWithParam<StoreCase> {};

// Checks single bytes, not words, so that the byte order and the extent of the write are tested
// together, at unaligned and wrapping addresses too.
TEST_P(StoreU32s, WritesEachWordBigEndianAtConsecutiveAddressesAndNothingElse) {
    const StoreCase& c = GetParam();
    test_support::GuestImage image;
    // The pattern covers 8 bytes before the run, the run itself and 8 bytes after, hence 4 * count
    // + 16. Addresses are 32-bit and wrap, so for a run at 0xFFFFFFF8 with three words the
    // trailing guard lies at 4 to 11.
    const uint32_t count = static_cast<uint32_t>(c.words.size());
    // The bytes around the run hold a pattern that must survive.
    for (uint32_t k = 0; k < 4 * count + 16; ++k) image.Write<uint8_t>(c.address - 8 + k, 0xA5);
    guest::StoreU32s(image.base(), c.address, c.words.data(), count);
    for (uint32_t i = 0; i < count; ++i)
        for (uint32_t b = 0; b < 4; ++b)
            EXPECT_EQ(image.Read<uint8_t>(c.address + 4 * i + b), static_cast<uint8_t>(c.words[i] >> (24 - 8 * b)))
                << "word " << i << " byte " << b;
    // With no words the two guards meet at the address itself, so the empty case proves that
    // nothing at all was written there.
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(image.Read<uint8_t>(c.address - 8 + k), 0xA5) << "before, " << k;
        EXPECT_EQ(image.Read<uint8_t>(c.address + 4 * count + k), 0xA5) << "after, " << k;
    }
}

// The wrapping cases split at different points. Three words from 0xFFFFFFF8 put the third word at
// 0, while 0xCAFEF00D at 0xFFFFFFFE leaves CA FE in the last two bytes and F0 0D at 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Guest, StoreU32s,
    testing::Values(StoreCase{"ThreeWords", kScratch + 0x100, {1, 2, 3}}, StoreCase{"NoWords", kScratch + 0x100, {}},
                    StoreCase{"AnUnalignedRun", kScratch + 0x103, {0x11223344u, 0xAABBCCDDu}},
                    StoreCase{"ARunPastTheTopGoesOnAtZero", 0xFFFFFFF8u, {0x01020304u, 0x05060708u, 0x090A0B0Cu}},
                    StoreCase{"AWordStraddlingTheTop", 0xFFFFFFFEu, {0xCAFEF00Du}}),
    [](const auto& info) { return info.param.name; });

// States the bytes literally, independent of the shift arithmetic the parameterized test uses to
// work out its expectations.
TEST(StoreU32sBytes, ThreeWordsAreTwelveBigEndianBytes) {
    test_support::GuestImage image;
    const uint32_t words[3] = {1, 2, 3};
    guest::StoreU32s(image.base(), kScratch, words, 3);
    const uint8_t expected[12] = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3};
    for (uint32_t k = 0; k < 12; ++k) EXPECT_EQ(image.Read<uint8_t>(kScratch + k), expected[k]) << k;
}

TEST(ReplayTimes, AreTakenOnceAsBlendingAndUpload) {
    int64_t blending = -1, upload = -1;
    // Drains whatever earlier tests added, because the totals are shared across the process.
    interpolation::BlendState_TakeReplayTimes(blending, upload);
    interpolation::BlendState_AddReplayTime(900);
    interpolation::BlendState_AddUploadTime(250);
    interpolation::BlendState_AddReplayTime(100);
    interpolation::BlendState_TakeReplayTimes(blending, upload);
    // Upload time is part of replay time, so blending is the remainder: 900 + 100 - 250 = 750.
    EXPECT_EQ(blending, 750);
    EXPECT_EQ(upload, 250);
    // Taking also empties the totals, so a second take with nothing added in between gives zeros.
    interpolation::BlendState_TakeReplayTimes(blending, upload);
    EXPECT_EQ(blending, 0);
    EXPECT_EQ(upload, 0);
}

TEST(ReplayTimes, NothingAddedWhileTakingIsLost) {
    int64_t blending = 0, upload = 0;
    interpolation::BlendState_TakeReplayTimes(blending, upload);
    std::atomic<bool> done{false};
    std::thread render([&] {
        for (int i = 0; i < 100000; ++i) {
            // A take can fall between these two adds and count an upload whose replay time arrives
            // in the next take. Single takes are therefore not checked, just the sums.
            interpolation::BlendState_AddUploadTime(1);
            interpolation::BlendState_AddReplayTime(3);
        }
        done = true;
    });
    int64_t total_blending = 0, total_upload = 0;
    while (!done) {
        interpolation::BlendState_TakeReplayTimes(blending, upload);
        total_blending += blending, total_upload += upload;
    }
    // After the join no more adds can come, so one last take collects those made since the loop's
    // final one. Without it the sums could fall short.
    render.join();
    interpolation::BlendState_TakeReplayTimes(blending, upload);
    total_blending += blending, total_upload += upload;
    EXPECT_EQ(total_upload, 100000);
    // Each of the 100000 rounds adds 3 of replay and 1 of upload, leaving 2 of blending.
    EXPECT_EQ(total_blending, 200000);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
