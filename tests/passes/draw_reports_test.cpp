// What the draw translation hands the renderer's reports and the shaders:
// the library's patched vertex shader copy taken in place of the object's
// microcode (or the mismatch counted and described), the shader lookup
// statistics and interfaces fed per draw, the textures' swizzled signs in
// the system constants, the glow pass's cross-fades and the main view's
// pixel shaders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "graphics/device_state/register_shadow.h"
#include "graphics/shader_cache/shader_cache.h"
#include "graphics/wrappers/vertex_shader_loads.h"
#include "passes/draw_fixture.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::DrawFixture;
using testing::HasSubstr;

constexpr uint32_t kLoad = 0x822AE340u;
constexpr uint32_t kDeclaration = test_support::kScratch + 0x24000u;
constexpr uint32_t kOtherDeclaration = test_support::kScratch + 0x24100u;
constexpr uint32_t kOtherObject = test_support::kScratch + 0x24200u;
constexpr uint32_t kPatchedCopy = test_support::kScratch + 0x25000u;  // where the library's load writes
constexpr uint32_t kOwnMicrocode = 0x00104000u;                       // physical
constexpr uint32_t kBoundId = 7, kPatchedForId = 5;

// Microcode the translator refuses, padded with zero words to `size` bytes.
std::vector<uint8_t> Untranslatable(size_t size) {
    std::vector<uint8_t> bytes = passes_test::UntranslatableVertexShader();
    bytes.resize(size, 0);
    return bytes;
}

class DrawReportsTest : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        native::ResetVertexShaderLoads();
        state().last_patch_count = 0;
        fakes_.BindBody(kLoad);
        image_.Write<uint32_t>(kDeclaration + 0x30, kBoundId);
        image_.Write<uint32_t>(kOtherDeclaration + 0x30, 9);
        WriteDevice(0x2D20, kDeclaration);
        // Whatever earlier draws of the process left in the reports.
        passes_->TakeDeclarationLines();
        passes_->TakeInterfaces();
        passes_->TakeShaderLookups();
    }
    void TearDown() override {
        native::ResetVertexShaderLoads();
        DrawFixture::TearDown();
    }

    // The bound vertex shader object patched for another declaration than
    // the bound one, its own microcode refused by the translator; the
    // library's copy of it for the bound declaration is the fixture's
    // translatable vertex shader of the same size.
    void PatchForAnotherDeclaration() {
        UseVertexMicrocode(kOwnMicrocode, Untranslatable(copy_.size()));
        image_.Write<uint32_t>(passes_test::kVertexObject + 0x18, kPatchedForId);
        image_.WriteBytes(kPatchedCopy, copy_);
    }
    void LibraryLoad(uint32_t object, uint32_t declaration) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = object;
        ctx.r4 = kPatchedCopy;
        ctx.r5 = declaration;
        sub_822AE340(ctx, image_.base());
    }
    void UsePixelMicrocode(uint32_t physical, const std::vector<uint8_t>& bytes) {
        WriteMicrocode(physical, bytes);
        image_.Write<uint32_t>(passes_test::kPixelObject + 0x18, physical);
        image_.Write<uint32_t>(passes_test::kPixelObject + 0x40, static_cast<uint32_t>(bytes.size()));
    }

    const std::vector<uint8_t> copy_ = passes_test::PositionVertexShader();
    test_support::FakeCallees fakes_{image_};
};

// ---- The library's patched copy ----

struct CopyCase {
    const char* name;
    uint32_t load_object;       // 0: no load
    uint32_t load_declaration;
    uint32_t size_change;       // bytes added to the object's size after the load
    bool taken;
};

class PatchedCopyTest : public DrawReportsTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(PatchedCopyTest, IsTakenOnlyWhenItIsThisObjectsForTheBoundDeclarationAndItsSize) {
    const CopyCase& c = GetParam();
    PatchForAnotherDeclaration();
    const uint32_t object = c.load_object == 1 ? passes_test::kVertexObject : c.load_object;
    if (object != 0) LibraryLoad(object, c.load_declaration);
    if (c.size_change != 0) {
        UseVertexMicrocode(kOwnMicrocode, Untranslatable(copy_.size() + c.size_change));
    }
    const uint32_t table_before = state().shader_lookups.table().count();

    Draw(Indexed(4, 1));
    Draw(Indexed(4, 1));

    const native::DrawCounters& d = state().stats.draws;
    const std::vector<std::string> lines = passes_->TakeDeclarationLines();
    if (c.taken) {
        EXPECT_EQ(d.drawn, 2u) << log_.Text();
        EXPECT_EQ(d.patched_copy, 2u);
        EXPECT_EQ(d.other_declaration, 0u);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(state().last_vertex_hash, native::MicrocodeHash(copy_.data(), copy_.size()));
        EXPECT_EQ(state().shader_lookups.table().count(), table_before) << "a copied draw is never kept in the table";
    } else {
        EXPECT_EQ(d.drawn, 0u);
        EXPECT_EQ(d.patched_copy, 0u);
        EXPECT_EQ(d.other_declaration, 2u);
        EXPECT_EQ(d.patched_in_call, object != 0 ? 1u : 0u) << "only the draw right after a load patched";
        EXPECT_EQ(d.failed[native::kFailShaderTranslation], 2u) << "the object's own microcode was drawn";
        EXPECT_EQ(d.declaration_example.declaration, kPatchedForId);
        EXPECT_EQ(d.declaration_example.bound, kBoundId);
        ASSERT_EQ(lines.size(), 2u);
        const std::vector<uint8_t> own = Untranslatable(copy_.size() + c.size_change);
        const native::VertexShaderLoadNote last = native::LastVertexShaderLoad();
        EXPECT_EQ(lines[0], fmt::format("vs object {:08X} patched for 5 ({:016X}), bound declaration {:08X} id 7; this "
                                        "draw patched {}; last patch: object {:08X} declaration {:08X} id {}",
                                        passes_test::kVertexObject, native::MicrocodeHash(own.data(), own.size()),
                                        kDeclaration, object != 0, last.object, last.declaration,
                                        last.declaration_id));
        EXPECT_THAT(lines[1], HasSubstr("this draw patched false"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loads, PatchedCopyTest,
    testing::Values(CopyCase{"ThisObjectForTheBoundDeclaration", 1, kDeclaration, 0, true},
                    CopyCase{"AnotherObjects", kOtherObject, kDeclaration, 0, false},
                    CopyCase{"ForAnotherDeclaration", 1, kOtherDeclaration, 0, false},
                    CopyCase{"OfAnotherSize", 1, kDeclaration, 16, false},
                    CopyCase{"NoLoadAtAll", 0, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawReportsTest, AtMostSixDeclarationLinesAreKeptBetweenReports) {
    PatchForAnotherDeclaration();
    for (int i = 0; i < 8; ++i) Draw(Indexed(4, 1));
    EXPECT_EQ(state().stats.draws.other_declaration, 8u);
    EXPECT_EQ(passes_->TakeDeclarationLines().size(), 6u);
    EXPECT_TRUE(passes_->TakeDeclarationLines().empty());
}

// ---- Shader lookup statistics and interfaces ----

TEST_F(DrawReportsTest, WithTheLookupLogEachDrawFeedsTheStatisticsAndAChangedMicrocodeIsSampled) {
    // An object of this test's own, so that no earlier draw knows its key.
    const uint32_t object = test_support::kScratch + 0x26000u;
    image_.Write<uint32_t>(object + 0x30, passes_test::kVertexMicrocode);
    image_.Write<uint32_t>(object + 0x258, static_cast<uint32_t>(copy_.size()));
    WriteDevice(graphics::device_state::kVertexShader, object);
    WriteDevice(0x2D20, 0);
    state().switches.log_shader_lookups = true;
    passes_->BeginFrame(1);
    state().mirror_by_tick = true;

    Draw(Indexed(4, 1));
    Draw(Indexed(4, 1));
    const std::vector<uint8_t> changed = Untranslatable(copy_.size());
    WriteMicrocode(passes_test::kVertexMicrocode, changed);  // same object, address and size
    Draw(Indexed(4, 1));
    state().switches.log_shader_lookups = false;

    const std::string text = passes_->TakeShaderLookups();
    EXPECT_THAT(text, HasSubstr("shader lookups: 3.0 draws a frame (0.0 with the patched copy); the same keys as the "
                                "last draw: vertex 66.7%, pixel 66.7%, whole lookup 66.7%; seen before: vertex 66.7%"));
    EXPECT_THAT(text, HasSubstr("stale (seen, microcode changed): vertex 1 (0 with a patch between), pixel 0"));
    EXPECT_THAT(text, HasSubstr(fmt::format("; stale vertex sample without a patch: object {:08X} microcode {:08X} "
                                            "size {} patched for 0 declaration 0 copy 0, hash {:016X} then {:016X}",
                                            object, passes_test::kVertexMicrocode, copy_.size(),
                                            native::MicrocodeHash(copy_.data(), copy_.size()),
                                            native::MicrocodeHash(changed.data(), changed.size()))));
}

TEST_F(DrawReportsTest, TheInterfacesAreKeptOnlyWhileTheLogLevelShowsThem) {
    const std::vector<uint8_t> ps = passes_test::ConstantColorPixelShader();
    const std::string entry = fmt::format(" ps {:016X} interpolators ", native::MicrocodeHash(ps.data(), ps.size()));
    state().detailed_draw_records = true;
    Draw(Indexed(4, 1));
    EXPECT_THAT(passes_->TakeInterfaces(), HasSubstr(entry));

    state().detailed_draw_records = false;
    Draw(Indexed(4, 1));
    EXPECT_EQ(passes_->TakeInterfaces(), "");
    state().detailed_draw_records = true;
}

TEST_F(DrawReportsTest, TheStatsCarryTheShaderCachesTotals) {
    UseVertexMicrocode(kOwnMicrocode, Untranslatable(copy_.size() + 32));  // a new key: one more failure
    Draw(Indexed(4, 1));
    const native::PassStats taken = passes_->TakeStats();
    const native::ShaderCache& cache = *state().shader_cache;
    EXPECT_GT(taken.shaders.failed, 0u);
    EXPECT_EQ(taken.shaders.translated, cache.translations_made());
    EXPECT_EQ(taken.shaders.failed, cache.translation_failures());
    EXPECT_EQ(taken.shaders.from_disk_cache, cache.disk_reuses());
}

// ---- The mirror check's drawn bytes ----

TEST_F(DrawReportsTest, WithTheMirrorCheckTheBytesOfTheDrawsVerticesAreCounted) {
    state().mirror_by_tick = false;  // the mirror is copied per draw
    // Indices 1 to 3 of 4-word vertices: bytes 16 to 64 of the copy, which
    // is 48 bytes by the fetch constant's size and 64 as the vertices need.
    for (uint16_t i = 0; i < 3; ++i) image_.Write<uint16_t>(0xA0000000u + passes_test::kIndexData + 2 * i, i + 1);
    const uint64_t before = state().mirror_changes.drawn_vertex_bytes;
    Draw(Indexed(4, 1));
    EXPECT_EQ(state().mirror_changes.drawn_vertex_bytes, before) << "counted only with the check";

    state().switches.check_mirror_frames = true;
    Draw(Indexed(4, 1));
    state().switches.check_mirror_frames = false;
    state().mirror_by_tick = true;
    EXPECT_EQ(state().stats.draws.drawn, 2u) << log_.Text();
    EXPECT_EQ(state().mirror_changes.drawn_vertex_bytes, before + 48);
}

// ---- The system constants' swizzled signs ----

TEST_F(DrawReportsTest, EachTextureFetchConstantReadGetsItsSwizzledSignsByteInWords44To51) {
    constexpr uint32_t kRead = 6, kUnread = 7;
    UsePixelMicrocode(0x00105000u, passes_test::TexturedPixelShader(kRead));
    // X, Y, Z and one of signed X, Y, Z: all four outputs signed (0x55).
    for (uint32_t n : {kRead, kUnread}) {
        state().registers[0x4800 + 6 * n + 0] = 0x15u << 2;
        state().registers[0x4800 + 6 * n + 3] = (0u | 1u << 3 | 2u << 6 | 5u << 9) << 1;
    }
    Draw(Indexed(4, 1));
    ASSERT_EQ(state().stats.constants.draws_given, 1u) << log_.Text();

    uint32_t system[128];
    std::memcpy(system, state().placed_constants[0].staging.data(), sizeof system);
    for (uint32_t w = 44; w < 52; ++w) {
        EXPECT_EQ(system[w], w == 44 + kRead / 4 ? 0x55u << (8 * (kRead % 4)) : 0u) << "word " << w;
    }
}

// ---- The glow pass ----

TEST_F(DrawReportsTest, AGlowCrossFadeNotesItsColourConstantsAndTheTextureItReads) {
    constexpr uint32_t kFetch = 3;
    state().glow_frame = {};
    const std::vector<uint8_t> textured = passes_test::TexturedPixelShader(kFetch);
    UsePixelMicrocode(0x00106000u, textured);
    state().registers[0x4800 + 6 * kFetch + 1] = 0x1234567Fu;
    state().glow_pixel_shader = native::MicrocodeHash(textured.data(), textured.size());
    // The first inline vertex's colour at its byte 16, big-endian, where the
    // inline draw copied it.
    uint8_t* mirror = state().mirrors[state().read_mirror].mapped;
    const float colour[4] = {1.5f, 2.0f, 0.125f, 4.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t word = __builtin_bswap32(std::bit_cast<uint32_t>(colour[i]));
        std::memcpy(mirror + 0x2002BFFC + 16 + 4 * i, &word, 4);
    }

    Draw(Inline(4, 3));
    EXPECT_EQ(state().glow_frame.cross_fades, 0u) << "followed only with the glow log";
    state().switches.log_glow = true;
    Draw(Inline(4, 3));
    EXPECT_EQ(state().glow_frame.cross_fades, 1u);
    EXPECT_EQ(state().glow_frame.constants, "vertex color 1.5 2 0.125 4; ");
    EXPECT_EQ(state().glow_frame.last_read, 0x12345000u) << "fetch word 1's base address";

    // A cross-fade reading c0 and no texture: the text is rebuilt from the
    // device's pixel constants, the texture last read stays.
    const std::vector<uint8_t> constant = passes_test::ConstantColorPixelShader();
    UsePixelMicrocode(passes_test::kPixelMicrocode, constant);
    state().glow_pixel_shader = native::MicrocodeHash(constant.data(), constant.size());
    const float c0[4] = {0.25f, -0.5f, 0.75f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) WriteDevice(0x1700 + 4 * i, std::bit_cast<uint32_t>(c0[i]));
    Draw(Indexed(4, 1));
    state().switches.log_glow = false;
    EXPECT_EQ(state().glow_frame.cross_fades, 2u);
    EXPECT_EQ(state().glow_frame.constants, "c0 0.25 -0.5 0.75 1; ");
    EXPECT_EQ(state().glow_frame.last_read, 0x12345000u);
    state().glow_frame = {};
    state().glow_pixel_shader = 0xE0D070FB58A4EA03ull;
}

// ---- The main view's pixel shaders ----

TEST_F(DrawReportsTest, MainViewDrawsListTheirPixelShadersOnceInFirstUseOrder) {
    const std::vector<uint8_t> first = passes_test::ConstantColorPixelShader();
    const std::vector<uint8_t> second = passes_test::TexturedPixelShader(2);
    state().frame_main_view_pixel_shaders.clear();
    Draw(Indexed(4, 1));  // 1280 wide: not the main view
    EXPECT_TRUE(state().frame_main_view_pixel_shaders.empty());

    BindColorSurface(1040, 1, 0, 6);  // pitch 1040, 2 samples
    Draw(Indexed(4, 1));
    UsePixelMicrocode(0x00107000u, second);
    Draw(Indexed(4, 1));
    UsePixelMicrocode(passes_test::kPixelMicrocode, first);
    Draw(Indexed(4, 1));
    EXPECT_EQ(state().frame_main_view_pixel_shaders,
              (std::vector<uint64_t>{native::MicrocodeHash(first.data(), first.size()),
                                     native::MicrocodeHash(second.data(), second.size())}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
