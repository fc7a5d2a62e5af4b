// CameraPasses::RenderTarget and CameraPasses::MakeRenderTarget, translated
// against native on copies of one camera image, with the device fakes.
#include <gtest/gtest.h>

#include "cameras/flags.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "records/camera_surfaces.h"
#include "support/scoped_switch.h"
#include "qel_pch.h"
#include "surfaces_forms.h"

namespace surfaces_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cps = camera_passes;
namespace cs = camera_surfaces;
namespace tc = test_support::camera;
namespace dfn = test_support::camera::device_fn;

using test_support::camera::ConstantSet;

// Callers that don't vary the constants get the scrambled set. The mode matters to target 1 alone.
GuestImage Image(uint32_t mode, ConstantSet constants = ConstantSet::kScrambled) {
    return tc::MakeCameraImage({.constants = constants, .mode = mode});
}

void CallRenderTarget(PPCContext& ctx, uint8_t* base) { sub_8209F7A8(ctx, base); }
void CallMakeRenderTarget(PPCContext& ctx, uint8_t* base) { sub_8209FBF0(ctx, base); }

// Reduces a log to the order of its callees, so one comparison covers order, repeats and extra
// calls.
std::vector<uint32_t> Callees(const std::vector<LoggedCall>& log) {
    std::vector<uint32_t> out;
    for (const LoggedCall& call : log) out.push_back(call.callee);
    return out;
}

// --- RenderTarget ------------------------------------------------------------

struct LookupCase {
    const char* name;
    // 64 bits wide so that a case can fill the high word, which the lookup must ignore.
    uint64_t r3;
    uint32_t mode;
    uint32_t word;  // the global it answers, 0: it answers 0
};

class RenderTargetLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(RenderTargetLookup, BothFormsAnswerTheIndexsWord) {
    const LookupCase& c = GetParam();
    const GuestImage image = Image(c.mode);
    // The mask is empty: unlike MakeRenderTarget, the lookup has no saved slots to exempt, so
    // every guest byte is compared.
    const Forms forms = RunForms(image, CallContext(c.r3), CallRenderTarget, {});
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    const uint32_t expected = c.word == 0 ? 0 : image.Read<uint32_t>(c.word);
    // The answer is a 32-bit word widened with zeros. For r3 0xDEADBEEF00000005 it must be target
    // 5's word, with nothing of 0xDEADBEEF left in the high half.
    EXPECT_EQ(forms.outcome.native.r3, uint64_t{expected});
    EXPECT_TRUE(forms.native_log.empty()) << "the lookup calls nothing";
}

std::vector<LookupCase> LookupCases() {
    std::vector<LookupCase> cases;
    static const char* const kNames[] = {"Target0", "Target1InModeZeroIsTheFlatOne", "Target2", "Target3",
                                         "Target4", "Target5", "Target6", "Target7", "Target8", "Target9",
                                         "Target10", "Target11", "Target12"};
    // The loop indexes kNames by target, so the list needs a name for each of the kTargetCount
    // targets. kTargetWords[1] is the flat texture's word, so index 1 fits here only in mode 0.
    for (uint32_t i = 0; i < cs::kTargetCount; ++i) cases.push_back({kNames[i], i, 0, cps::kTargetWords[i]});
    cases.push_back({"Target1InModeOneIsTheCube", 1, 1, cps::kTarget1Cube});
    // For target 1 a mode other than 0 or 1 has no word at all; the answer is 0 and not one of the
    // two textures.
    cases.push_back({"Target1InModeTwoIsNone", 1, 2, 0});
    cases.push_back({"Target1InModeMinusOneIsNone", 1, 0xFFFFFFFFu, 0});
    cases.push_back({"Index13IsNone", 13, 0, 0});
    cases.push_back({"IndexAllOnesIsNone", 0xFFFFFFFFu, 0, 0});
    cases.push_back({"OnlyTheLowWordOfR3Counts", 0xDEADBEEF00000005ull, 0, cps::kTarget5});
    cases.push_back({"ModeOneLeavesTheOtherTargetsAlone", 7, 1, cps::kTarget7});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Indices, RenderTargetLookup, testing::ValuesIn(LookupCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The normal answer would be target 3's word; a 3 shows that the lookup was skipped. Both forms
// are checked by value, since agreement alone would also hold if neither had skipped.
TEST(RenderTargetStep, AHiddenStepLeavesTheIndexInR3InBothForms) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "8209F7A8");
    debug::ResetDrawStepsForTesting();
    const GuestImage image = Image(0);
    const Forms forms = RunForms(image, CallContext(3), CallRenderTarget, {});
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    EXPECT_EQ(forms.outcome.native.r3, 3u);
    EXPECT_EQ(forms.outcome.translated.r3, 3u);
    debug::ResetDrawStepsForTesting();
}

// --- MakeRenderTarget -------------------------------------------------------

const ScratchMask kMakeMask{{SavedSlots(kEntryR1, 2)}};

// A width or height of 0 in a row that creates something stands for the side in
// cs::kTarget1SizeWord. In rows with word 0 the last five fields are not read.
struct MakeCase {
    const char* name;
    uint32_t index;
    uint32_t mode;
    uint32_t word;  // where the new texture goes, 0: nothing is created
    uint32_t width, height, r5, format, type;
};

class MakeRenderTarget : public testing::TestWithParam<std::tuple<MakeCase, ConstantSet>> {};

// An index with a target gives eight calls: two lookups, lock, release, create, two lookups,
// unlock. Without a target the release and the creation drop out and six are left, so the lock is
// taken and given back even then.
TEST_P(MakeRenderTarget, BothFormsReplaceTheTargetUnderTheLock) {
    const auto& [c, constants] = GetParam();
    const GuestImage image = Image(c.mode, constants);
    // Target 1's size is a word in the image, not a literal, so it is read from the image the run
    // starts from and the same row serves both constant sets.
    const uint32_t side = image.Read<uint32_t>(cs::kTarget1SizeWord);
    const Forms forms = RunForms(image, CallContext(c.index), CallMakeRenderTarget, kMakeMask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;

    // The old texture (the pattern word) released under the lock, then the
    // new one created: the lookups, lock, release, create, lookups, unlock.
    const uint32_t old = c.index < cs::kTargetCount && c.word != 0 ? image.Read<uint32_t>(c.word) : 0;
    std::vector<uint32_t> expected = {tc::kApplicationSlotFake, tc::kComponentSlotFake, dfn::kLockDevice};
    if (old != 0) expected.push_back(dfn::kRelease);
    if (c.word != 0) expected.push_back(dfn::kCreateTexture);
    for (uint32_t callee : {tc::kApplicationSlotFake, tc::kComponentSlotFake, dfn::kUnlockDevice})
        expected.push_back(callee);
    EXPECT_EQ(Callees(forms.native_log), expected);
    if (old != 0) {
        // Entry 3 follows the two lookups and the lock.
        EXPECT_EQ(forms.native_log[3].r3, old);
    }
    EXPECT_EQ(forms.native_log.back().r4, kEntryR1 - cs::kMakeFrame + cs::kDeviceWord) << "the frame's device word";

    // No texture was made, so there is no object to examine below.
    if (c.word == 0) {
        EXPECT_EQ(tc::CameraDevices::Calls(forms.native_image, dfn::kCreateTexture), 0u);
        return;
    }
    const uint32_t texture = tc::ObjectAt(tc::kTextures, 0);
    EXPECT_EQ(NativeWord(forms, c.word), texture);
    const uint32_t width = c.width == 0 ? side : c.width, height = c.height == 0 ? side : c.height;
    // The creation fake keeps its arguments in the object it made, so they can be read back from
    // the native copy. For target 1 both sides come from the image; the cube then has 6 and type
    // 18, the flat texture 1 and type 3.
    EXPECT_EQ(NativeWord(forms, texture + tc::kObjectArg0), width);
    EXPECT_EQ(NativeWord(forms, texture + tc::kObjectArg1), height);
    EXPECT_EQ(NativeWord(forms, texture + tc::kObjectArg2), c.r5);
    EXPECT_EQ(NativeWord(forms, texture + tc::kTextureFormat), c.format);
    EXPECT_EQ(NativeWord(forms, texture + tc::kTextureType), c.type);
    EXPECT_EQ(NativeWord(forms, texture + tc::kMadeUnderLock), 1u);
}

// Target 4 runs in mode 1 and still has its usual word and size: the mode changes target 1 alone.
std::vector<MakeCase> MakeCases() {
    return {
        {"Target0Is512By128", 0, 0, cps::kTarget0, 512, 128, 1, 0x182801B6u, 3},
        {"Target1InModeZeroIsFlat", 1, 0, cps::kTarget1Flat, 0, 0, 1, 0x182801B6u, 3},
        {"Target1InModeOneIsACube", 1, 1, cps::kTarget1Cube, 0, 0, 6, 0x182801B6u, 18},
        {"Target1InModeTwoIsNotMade", 1, 2, 0, 0, 0, 0, 0, 0},
        {"Target2", 2, 0, cps::kTarget2, 1024, 1024, 1, 0x1A220197u, 3},
        {"Target3", 3, 0, cps::kTarget3, 512, 512, 1, 0x18280186u, 3},
        {"Target4", 4, 1, cps::kTarget4, 1024, 1024, 1, 0x18280186u, 3},
        {"Target5", 5, 0, cps::kTarget5, 512, 512, 1, 0x1A220197u, 3},
        {"Target6", 6, 0, cps::kTarget6, 256, 256, 1, 0x18280186u, 3},
        {"Target7", 7, 0, cps::kTarget7, 256, 256, 1, 0x18280186u, 3},
        {"Target8", 8, 0, cps::kTarget8, 512, 512, 1, 0x1A220197u, 3},
        {"Target9", 9, 0, cps::kTarget9, 256, 256, 1, 0x18280186u, 3},
        {"Target10", 10, 0, cps::kTarget10, 256, 256, 1, 0x18280186u, 3},
        {"Target11", 11, 0, cps::kTarget11, 256, 256, 1, 0x18280186u, 3},
        {"Target12", 12, 0, cps::kTarget12, 1024, 1024, 1, 0x1A220197u, 3},
        {"Index13LocksAndUnlocksOnly", 13, 0, 0, 0, 0, 0, 0, 0},
        {"IndexAllOnesLocksAndUnlocksOnly", 0xFFFFFFFFu, 0, 0, 0, 0, 0, 0, 0},
    };
}

INSTANTIATE_TEST_SUITE_P(Indices, MakeRenderTarget,
                         testing::Combine(testing::ValuesIn(MakeCases()),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             // Each case runs under two constant sets, and the suffix keeps the
                             // test names distinct, which gtest requires.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// The creation still takes place, so the word goes from 0 to the new texture.
TEST(MakeRenderTargetEdges, AnEmptyWordIsNotReleased) {
    const GuestImage image = Image(0);
    image.Write<uint32_t>(cps::kTarget6, 0);
    const Forms forms = RunForms(image, CallContext(6), CallMakeRenderTarget, kMakeMask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    EXPECT_EQ(tc::CameraDevices::Calls(forms.native_image, dfn::kRelease), 0u);
    EXPECT_EQ(NativeWord(forms, cps::kTarget6), tc::ObjectAt(tc::kTextures, 0));
}

// The low word is 0x0B, target 11. Taken as 64 bits the index would lie past the last target and
// nothing would be created.
TEST(MakeRenderTargetEdges, OnlyTheLowWordOfR3Counts) {
    const GuestImage image = Image(0);
    const Forms forms = RunForms(image, CallContext(0xFFFFFFFF0000000Bull), CallMakeRenderTarget, kMakeMask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    EXPECT_EQ(NativeWord(forms, cps::kTarget11), tc::ObjectAt(tc::kTextures, 0));
}

// The old texture has been released by then, so its address must not stay in the word: the next
// MakeRenderTarget would release it a second time.
TEST(MakeRenderTargetEdges, AFailedCreationLeavesZeroInTheWord) {
    const GuestImage image = Image(0);
    const Forms forms = RunForms(image, CallContext(9), CallMakeRenderTarget, kMakeMask,
                                 [](CameraDevices& d) { d.Fail(dfn::kCreateTexture, 0); });
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    EXPECT_EQ(NativeWord(forms, cps::kTarget9), 0u);
    EXPECT_EQ(tc::CameraDevices::Calls(forms.native_image, dfn::kUnlockDevice), 1u) << "the unlock still comes";
}

TEST(MakeRenderTargetEdges, TheAdapterLeavesTheVideoOutputInR3AndGivesBackR1AndLr) {
    const GuestImage image = Image(0);
    const PPCContext ctx = CallContext(2);
    const Forms forms = RunForms(image, ctx, CallMakeRenderTarget, kMakeMask);
    for (const std::string& d : Differences(forms)) ADD_FAILURE() << d;
    EXPECT_EQ(forms.outcome.native.r3, uint64_t{tc::kVideoOutput});
    EXPECT_EQ(forms.outcome.native.r1, ctx.r1);
    EXPECT_EQ(forms.outcome.native.lr, ctx.lr);
    // The mask covers only the saved slots, so the native form has to write these frame words too:
    // the caller's r1 at the bottom of the frame, and the device word, which is back at 0 after
    // the unlock.
    EXPECT_EQ(NativeWord(forms, kEntryR1 - cs::kMakeFrame), kEntryR1) << "the frame's back chain";
    EXPECT_EQ(NativeWord(forms, kEntryR1 - cs::kMakeFrame + cs::kDeviceWord), 0u) << "the unlock cleared the word";
    // The first lookup already runs inside the frame, so its r1 is the entry value less
    // kMakeFrame.
    EXPECT_EQ(forms.native_log.front().lr, cs::make_returns::kFirstLookup);
    EXPECT_EQ(forms.native_log.front().r1, kEntryR1 - cs::kMakeFrame);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace surfaces_test
