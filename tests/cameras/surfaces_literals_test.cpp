// CameraPass::SetUpSurfaces and the MakeRenderTarget it runs, pinned to the
// title's literal values in both forms: the pass's render-target index and
// word, the return address of every video-output lookup, of the calls of
// RenderTarget, MakeRenderTarget, ReleaseSurfaces and the old texture's
// release, and the level-0 fetch's callee and arguments. RenderTarget,
// MakeRenderTarget and ReleaseSurfaces are watched on the suite's stand-ins
// on their way to the real functions.
#include <gtest/gtest.h>

#include "cameras/flags.h"
#include "records/camera_pass.h"
#include "support/scoped_switch.h"
#include "qel_pch.h"
#include "surfaces_forms.h"

// SetUpIn binds these three as the bodies behind the fakes, so a watched call is logged and still
// does its work. The set-up itself, sub_820A2F40, is called directly and so has no entry in the
// log.
extern "C" void __real_sub_8209F7A8(PPCContext& ctx, uint8_t* base);
extern "C" void __real_sub_8209FBF0(PPCContext& ctx, uint8_t* base);
extern "C" void __real_sub_820A0C40(PPCContext& ctx, uint8_t* base);

namespace surfaces_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace tc = test_support::camera;
namespace dfn = test_support::camera::device_fn;

constexpr uint32_t kRenderTargetFn = 0x8209F7A8u;
constexpr uint32_t kMakeRenderTargetFn = 0x8209FBF0u;
constexpr uint32_t kReleaseSurfacesFn = 0x820A0C40u;

// One call as the test expects it: the callee, the return address and the
// argument registers that matter (kAny: not checked).
constexpr uint32_t kAny = 0xA5A5A5A5u;
// The callee and the return address are compared in every entry; an argument left out defaults to
// kAny and is skipped. Zero is a real expectation, as for the face or level of a fetch, so it
// could not serve as the marker.
struct Expected {
    uint32_t callee, lr, r3 = kAny, r4 = kAny, r5 = kAny;
};

// The calls the tables below pin, in the order they come.
const std::vector<uint32_t> kWatched = {kReleaseSurfacesFn,      kMakeRenderTargetFn,     kRenderTargetFn,
                                        tc::kApplicationSlotFake, tc::kComponentSlotFake, dfn::kRelease,
                                        dfn::kGetSurfaceLevel,   dfn::kGetCubeMapSurface};

struct FormRun {
    std::vector<LoggedCall> log;  // the watched calls
    GuestImage image;
};

// The set-up of `pass` in one form on its own copy of the image.
FormRun SetUpIn(const GuestImage& image, uint32_t pass, bool native) {
    auto& flag = FLAGS_native_cameras_storage_();
    const test_support::ScopedSwitch form(flag, native);
    // Each form gets a fresh copy. On a shared one the second run would find the first run's
    // texture in the target word and release that instead of the old texture the table expects.
    FormRun run{{}, image.Clone()};
    test_support::FakeCallees fakes(run.image);
    tc::BindVideoOutputChain(fakes);
    CameraDevices devices(fakes);
    fakes.BindBody(kRenderTargetFn, __real_sub_8209F7A8);
    fakes.BindBody(kMakeRenderTargetFn, __real_sub_8209FBF0);
    fakes.BindBody(kReleaseSurfacesFn, __real_sub_820A0C40);
    PPCContext ctx = CallContext(pass);
    sub_820A2F40(ctx, run.image.base());
    // Only the kWatched callees are kept, in call order. The device lock, the texture creation and
    // the unlock are left out, so neighbouring rows of a table need not be neighbouring calls.
    run.log = tc::CallLogOf(fakes, kWatched);
    return run;
}

// The size check comes first because the loop indexes the log by the table. On a mismatch the
// ASSERT leaves this helper only, and the calling test goes on. An extra watched call fails just
// as a missing one does.
void ExpectCalls(const std::vector<LoggedCall>& log, const std::vector<Expected>& expected, const char* form) {
    ASSERT_EQ(log.size(), expected.size()) << form << ": " << testing::PrintToString(log);
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const LoggedCall& c = log[i];
        SCOPED_TRACE(testing::Message() << form << " call " << i << ": " << c);
        EXPECT_EQ(c.callee, e.callee);
        EXPECT_EQ(c.lr, e.lr);
        if (e.r3 != kAny) {
            EXPECT_EQ(c.r3, e.r3);
        }
        if (e.r4 != kAny) {
            EXPECT_EQ(c.r4, e.r4);
        }
        if (e.r5 != kAny) {
            EXPECT_EQ(c.r5, e.r5);
        }
    }
}

// Record n carries its own number, which is what ReleaseSurfaces goes by. The surface words are
// cleared so that it finds nothing to release: left set, passes 3, 4 and 10 to 20 would log two
// more kRelease calls ahead of the old texture's.
GuestImage NumberedImage(uint32_t n, uint32_t mode) {
    GuestImage image = tc::MakeCameraImage({.mode = mode});
    image.Write<uint32_t>(cp::Pass(n) + cp::kNumber, n);
    image.Write<uint32_t>(cp::Pass(n) + cp::kViewportWidth, 64);
    image.Write<uint32_t>(cp::Pass(n) + cp::kViewportHeight, 32);
    image.Write<uint32_t>(cp::Pass(n) + cp::kColourSurface, 0);
    image.Write<uint32_t>(cp::Pass(n) + cp::kDepthSurface, 0);
    return image;
}

// --- passes with surfaces of their own -----------------------------------------

struct OwnRow {
    const char* name;
    uint32_t n, mode;
    uint32_t target, word;  // the render-target index and the word its texture goes into
    // The component lookup that follows returns 16 bytes further on, so one address pins the pair:
    // for pass 3, 0x820A3010 gives 0x820A3020.
    uint32_t lookup;        // the first video-output lookup's return address
    uint32_t fetch, fetch_lr;  // the level-0 fetch's callee and return address
};

class OwnSurfaceLiterals : public testing::TestWithParam<OwnRow> {};

// The set-up releases the pass's surfaces, makes its target, asks RenderTarget for the new texture
// and takes its level 0. The return addresses from 0x8209FC20 to 0x8209FF94 belong to calls made
// inside MakeRenderTarget, the others to the set-up. The last pair, 0x820A3950 and 0x820A3960, is
// the same for each row.
TEST_P(OwnSurfaceLiterals, EveryCallReturnsWhereTheTitlesDoes) {
    const OwnRow& row = GetParam();
    const GuestImage image = NumberedImage(row.n, row.mode);
    const uint32_t old_texture = image.Read<uint32_t>(row.word);
    // MakeRenderTarget skips the release of an empty word, so a zero here would leave the log one
    // call short of the table.
    ASSERT_NE(old_texture, 0u);
    const uint32_t texture = tc::ObjectAt(tc::kTextures, 0);
    const uint32_t pass = cp::Pass(row.n);
    const std::vector<Expected> expected = {
        {kReleaseSurfacesFn, 0x820A2F60u, pass},
        {kMakeRenderTargetFn, 0x820A2FE8u, row.target},
        {tc::kApplicationSlotFake, 0x8209FC20u},
        {tc::kComponentSlotFake, 0x8209FC30u},
        {kRenderTargetFn, 0x8209FC40u, row.target},
        {dfn::kRelease, 0x8209FC4Cu, old_texture},
        {tc::kApplicationSlotFake, 0x8209FF84u},
        {tc::kComponentSlotFake, 0x8209FF94u},
        {kRenderTargetFn, 0x820A2FF0u, row.target},
        {row.fetch, row.fetch_lr, texture, 0, row.fetch == dfn::kGetCubeMapSurface ? 0u : kAny},
        {tc::kApplicationSlotFake, row.lookup},
        {tc::kComponentSlotFake, row.lookup + 16},
        {tc::kApplicationSlotFake, 0x820A3950u},
        {tc::kComponentSlotFake, 0x820A3960u},
    };
    for (const bool native : {false, true}) {
        const FormRun run = SetUpIn(image, pass, native);
        const char* form = native ? "native" : "translated";
        ExpectCalls(run.log, expected, form);
        EXPECT_EQ(run.image.Read<uint32_t>(row.word), texture) << form << ": target " << row.target << "'s word";
    }
}

// Passes 10 to 20 take target n - 8, so pass 13 takes 5, and their fetches return 12 bytes apart
// from 0x820A31B8 on. The words and the lookup addresses follow no such order and have to be
// spelled out. Pass 4 has two rows because the mode picks both the word and the fetch of target 1.
INSTANTIATE_TEST_SUITE_P(
    Passes, OwnSurfaceLiterals,
    testing::Values(
        OwnRow{"Pass3", 3, 0, 0, 0x826BABE8u, 0x820A3010u, dfn::kGetSurfaceLevel, 0x820A31ACu},
        OwnRow{"Pass4InMode0TakesLevel0OfTheFlatTarget", 4, 0, 1, 0x826BABECu, 0x820A30E8u, dfn::kGetSurfaceLevel,
               0x820A30C8u},
        OwnRow{"Pass4InMode1TakesFace0OfTheCube", 4, 1, 1, 0x826BABCCu, 0x820A30E8u, dfn::kGetCubeMapSurface,
               0x820A30BCu},
        OwnRow{"Pass10", 10, 0, 2, 0x826BABDCu, 0x820A324Cu, dfn::kGetSurfaceLevel, 0x820A31B8u},
        OwnRow{"Pass11", 11, 0, 3, 0x826BABC8u, 0x820A3414u, dfn::kGetSurfaceLevel, 0x820A31C4u},
        OwnRow{"Pass12", 12, 0, 4, 0x826BABD4u, 0x820A360Cu, dfn::kGetSurfaceLevel, 0x820A31D0u},
        OwnRow{"Pass13", 13, 0, 5, 0x826BABFCu, 0x820A32E4u, dfn::kGetSurfaceLevel, 0x820A31DCu},
        OwnRow{"Pass14", 14, 0, 6, 0x826BABF8u, 0x820A34BCu, dfn::kGetSurfaceLevel, 0x820A31E8u},
        OwnRow{"Pass15", 15, 0, 7, 0x826BABF4u, 0x820A36B4u, dfn::kGetSurfaceLevel, 0x820A31F4u},
        OwnRow{"Pass16", 16, 0, 8, 0x826BABF0u, 0x820A337Cu, dfn::kGetSurfaceLevel, 0x820A3200u},
        OwnRow{"Pass17", 17, 0, 9, 0x826BABD0u, 0x820A3564u, dfn::kGetSurfaceLevel, 0x820A320Cu},
        OwnRow{"Pass18", 18, 0, 10, 0x826BABD8u, 0x820A375Cu, dfn::kGetSurfaceLevel, 0x820A3218u},
        OwnRow{"Pass19", 19, 0, 11, 0x826BABE0u, 0x820A3804u, dfn::kGetSurfaceLevel, 0x820A3224u},
        OwnRow{"Pass20", 20, 0, 12, 0x826BABC4u, 0x820A38B0u, dfn::kGetSurfaceLevel, 0x820A3230u}),
    [](const auto& info) { return std::string(info.param.name); });

// --- passes that take the device's or the cube's surfaces ------------------------

class BackBufferLiterals : public testing::TestWithParam<uint32_t> {};

// Passes 0 to 2 make no target and fetch no level: a call of MakeRenderTarget, RenderTarget or a
// fetch would make the log longer than these five entries. The final pair of lookups returns to
// the same addresses as for the passes with a target of their own.
TEST_P(BackBufferLiterals, TheLookupsReturnToTheChunkAndTheSharedUnlock) {
    const uint32_t n = GetParam();
    const GuestImage image = NumberedImage(n, 0);
    const std::vector<Expected> expected = {
        {kReleaseSurfacesFn, 0x820A2F60u, cp::Pass(n)}, {tc::kApplicationSlotFake, 0x820A2FACu},
        {tc::kComponentSlotFake, 0x820A2FBCu},         {tc::kApplicationSlotFake, 0x820A3950u},
        {tc::kComponentSlotFake, 0x820A3960u},
    };
    for (const bool native : {false, true}) ExpectCalls(SetUpIn(image, cp::Pass(n), native).log, expected,
                                                        native ? "native" : "translated");
}

INSTANTIATE_TEST_SUITE_P(Passes, BackBufferLiterals, testing::Values(0u, 1u, 2u),
                         [](const auto& info) { return "Pass" + std::to_string(info.param); });

class CubeFaceLiterals : public testing::TestWithParam<uint32_t> {};

// The face is n - 4, from 1 for pass 5 to 5 for pass 9; face 0 is pass 4's. None of these passes
// runs MakeRenderTarget: the fetch gets the address already in the cube's word, the one pass 4
// fills in mode 1.
TEST_P(CubeFaceLiterals, InMode1TheFaceComesFromTheSharedCallsWithoutALookup) {
    const uint32_t n = GetParam();
    const GuestImage image = NumberedImage(n, 1);
    const uint32_t cube = image.Read<uint32_t>(0x826BABCCu);
    const std::vector<Expected> expected = {
        {kReleaseSurfacesFn, 0x820A2F60u, cp::Pass(n)},
        {kRenderTargetFn, 0x820A2FF0u, 1},
        {dfn::kGetCubeMapSurface, 0x820A30BCu, cube, n - 4, 0},
    };
    for (const bool native : {false, true}) ExpectCalls(SetUpIn(image, cp::Pass(n), native).log, expected,
                                                        native ? "native" : "translated");
}

INSTANTIATE_TEST_SUITE_P(Passes, CubeFaceLiterals, testing::Values(5u, 6u, 7u, 8u, 9u),
                         [](const auto& info) { return "Pass" + std::to_string(info.param); });

// Modes 0 and 2 lie on either side of 1, so a test for nonzero in place of equality with 1 would
// fail here. RenderTarget is not asked either, and no lookup is made.
TEST(CubeFaceLiterals, OutsideMode1APassReadsTheModeWordAndCallsNothingButTheRelease) {
    for (const uint32_t mode : {0u, 2u}) {
        const GuestImage image = NumberedImage(7, mode);
        for (const bool native : {false, true})
            ExpectCalls(SetUpIn(image, cp::Pass(7), native).log, {{kReleaseSurfacesFn, 0x820A2F60u, cp::Pass(7)}},
                        native ? "native" : "translated");
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace surfaces_test
