// The motion blur's construction and destruction: the base part, the
// class's table, the resource words, both matrices the identity, the blur's
// constants chosen by the camera pass index, the two render textures and
// the two half-size surfaces asked for in order (odd sizes halved unsigned)
// with the parameter blocks the surfaces see; the releases in the class's
// order; the deleting destructor's free. Calls are compared as logs of
// (callee, arguments, return address); the words a run changed are compared
// with a host model written from the class's rules.
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "qel_pch.h"
#include "support/arena_allocators.h"
#include "support/effect_call_log.h"
#include "support/title_constants.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace mb = ::post_effects::motion_blur;
namespace sites = ::post_effects::effect_sites;
namespace calls = test_support::effect_calls;

constexpr uint32_t kTop = 0u - mb::kSize;      // the record's last byte the window's last
static_assert(kTop == 0xFFFFDFE0u);

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

class MotionBlurClass : public EffectClassTest {
protected:
    MotionBlurClass() {
        image_.Write<uint32_t>(pe::kEdramBase, kEdram);
        // The velocity texture's request sets no y offset (r8 is what it
        // was): the log leaves r8 out of that request.
        fakes_.BindBody(pe::fn::kRenderTexturesGet, [this](PPCContext& ctx, uint8_t*) {
            const std::string key2 = U(ctx.r3) == mb::kVelocityRequest ? "-" : fmt::format("{}", U(ctx.r8));
            log_.push_back(fmt::format("texture {} {:08X} {} {} {} {} lr {:08X}", U(ctx.r3), U(ctx.r4), U(ctx.r5),
                                       U(ctx.r6), U(ctx.r7), key2, U(ctx.lr)));
            ctx.r3 = kTexture + 0x100u * U(ctx.r3);
        });
        calls::LogSurfaceCreates(fakes_, image_, log_, params_, surfaces_, kSurface);
        calls::LogSurfaceReleases(fakes_, image_, log_, object_);
        calls::LogTextureReleases(fakes_, image_, log_, object_);
        calls::LogFrees(fakes_, log_);
    }

    // A descriptor of `size` naming camera pass `pass`, with words the
    // constructor copies and does not read.
    void WriteDescriptor(Size size, uint32_t pass) {
        EffectClassTest::WriteDescriptor(3, size.width, size.height, 0x33, 0x44, pass);
    }
    void Fill(uint32_t object) { EffectClassTest::Fill(object, mb::kSize); }

    // The host model of the constructor's words.
    WordChanges Constructed(uint32_t object, uint32_t pass) const {
        WordChanges want;
        WantBase(want, object, mb::kTable);
        Put(want, object, 8064, kTexture + 0x100u * 20);
        Put(want, object, 8068, kTexture + 0x100u * 1);
        Put(want, object, 8072, kSurface);
        Put(want, object, 8076, kSurface + 0x100u);
        for (uint32_t matrix : {8080u, 8144u})
            for (uint32_t i = 0; i < 16; ++i) Put(want, object, matrix + 4 * i, i % 5 == 0 ? 0x3F800000u : 0u);
        const bool split = pass != 0;
        Put(want, object, 8208, K(split ? 0x82008834u : 0x82002A10u));
        Put(want, object, 8212, K(split ? 0x82002CBCu : 0x82008810u));
        Put(want, object, 8216, K(0x82008834u));
        Put(want, object, 8220, K(split ? 0x820021F8u : 0x82008828u));
        return want;
    }
};

TEST_P(MotionBlurClass, ConstructionAsksForTexturesThenSurfacesAndSetsItsWords) {
    const struct {
        uint32_t object;
        Size size;
        uint32_t pass;
    } cases[] = {
        {0x4C000000u, {1280, 720}, 0},
        {0x4C000000u, {1280, 352}, 1},            // a split view's constants
        {0x4C000000u, {1279, 719}, 0xFFFFFFFFu},  // odd: 639 x 359; any pass but 0 is split
        {0x4C000000u, {0x80000001u, 0xFFFFFFFFu}, 2},  // the halving is logical
        {kTop, {1280, 720}, 0},
        {kTop, {1280, 352}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("object {:08X} size {} x {} pass {}", c.object, c.size.width, c.size.height, c.pass));
        WriteDescriptor(c.size, c.pass);
        Fill(c.object);
        log_.clear();
        params_.clear();
        surfaces_ = 0;
        const test_support::GuestImage before = image_.Clone();
        const PPCContext entry = test_support::MakeContext();
        const PPCContext after = Run(&__imp__sub_82136130, 0xFFFFFFFF00000000ull | c.object,
                                     0xABCD000000000000ull | kDescriptor, 0x40A02000u);
        EXPECT_EQ(U(after.r3), c.object) << "the object, which Create stores";

        const uint32_t w = c.size.width, h = c.size.height;
        const std::vector<std::string> want_log = {
            fmt::format("texture 20 2D200199 {} {} 0 - lr {:08X}", w >> 1, h >> 1, sites::kMotionBlurTextures[0]),
            fmt::format("texture 1 1A20015A {} {} 51 68 lr {:08X}", w, h, sites::kMotionBlurTextures[1]),
            fmt::format("surface {} {} 2D20AB8D 0 params 00000000 00000000 00000000 lr {:08X}", w >> 1, h >> 1,
                        sites::kMotionBlurSurfaces[0]),
            fmt::format("surface {} {} 1A220197 0 params {:08X} 00000000 00000000 lr {:08X}", w >> 1, h >> 1, kEdram,
                        sites::kMotionBlurSurfaces[1]),
        };
        EXPECT_EQ(log_, want_log);
        ASSERT_EQ(params_.size(), 2u);
        EXPECT_EQ(params_[0], U(entry.r1) - pe::frames::kMotionBlur + pe::frames::kSurfaceParams)
            << "the block at frame + 80";
        EXPECT_EQ(params_[1], params_[0]);
        EXPECT_TRUE(ChangedExactly(before, image_, Constructed(c.object, c.pass)));
        if (c.object == kTop) {
            EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFFCu), K(c.pass ? 0x820021F8u : 0x82008828u)) << "+8220, the last word";
        }
    }
}

TEST_P(MotionBlurClass, DestructionReleasesBothSurfacesThenBothTextures) {
    for (const uint32_t object : {0x4C100000u, kTop}) {
        SCOPED_TRACE(fmt::format("object {:08X}", object));
        Fill(object);
        log_.clear();
        const test_support::GuestImage before = image_.Clone();
        Run(&__imp__sub_82136390, object);
        const std::vector<std::string> want = {
            fmt::format("release surface +8076 lr {:08X} table 820088A4", sites::kMotionBlurReleases[0]),
            fmt::format("release surface +8072 lr {:08X} table 820088A4", sites::kMotionBlurReleases[1]),
            fmt::format("release texture +8068 lr {:08X} table 820088A4", sites::kMotionBlurReleases[2]),
            fmt::format("release texture +8064 lr {:08X} table 820088A4", sites::kMotionBlurReleases[3]),
        };
        EXPECT_EQ(log_, want);
        EXPECT_TRUE(ChangedExactly(before, image_, {{object, fx::kBaseClassTable}}));
    }
}

TEST_P(MotionBlurClass, DeletingDestructorFreesOnlyWithBitZero) {
    const uint32_t object = 0x4C300000u;
    for (const uint32_t flags : {0u, 1u, 2u, 3u, 0xFFFFFFFEu}) {
        SCOPED_TRACE(fmt::format("flags {:08X}", flags));
        Fill(object);
        log_.clear();
        const test_support::GuestImage before = image_.Clone();
        const PPCContext after = Run(&__imp__sub_821385C0, object, flags);
        EXPECT_EQ(U(after.r3), object);
        ASSERT_EQ(log_.size(), (flags & 1) ? 5u : 4u);
        EXPECT_EQ(log_[0], fmt::format("release surface +8076 lr {:08X} table 820088A4", sites::kMotionBlurReleases[0]));
        if (flags & 1) {
            EXPECT_EQ(log_[4], fmt::format("free {:08X} lr {:08X}", object, sites::kMotionBlurFree));
        }
        EXPECT_EQ(ChangedWords(before, image_), (WordChanges{{object, fx::kBaseClassTable}}));
    }
}

// Through the table: Create builds the motion blur of slot 0 (kind 3) with
// the real constructor, and DestroyRace reaches its deleting destructor
// through the class table, which frees it.
TEST_P(MotionBlurClass, CreateBuildsItAndDestroyRaceDeletesIt) {
    constexpr uint32_t kArena = 0x46000000u;
    test_support::ArenaAllocators arena(image_, fakes_, {kArena, 0x100000u, 0xA5A5A5A5u}, {pe::fn::kOperatorNew},
                                        {pe::fn::kFree});
    const auto& d = test_support::post_effects_image::Descriptors()[0];
    ASSERT_EQ(d.kind, 3u) << "slot 0 holds the motion blur";
    const uint32_t object = kArena + 0x10000u;
    object_ = object;
    arena.PlaceNext(object);
    Run(&__imp__sub_82138A18, 0x40A02000u, 0);
    EXPECT_EQ(arena.Requests(), std::vector<uint32_t>{mb::kSize});
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(0)), object);
    EXPECT_EQ(image_.Read<uint32_t>(object), mb::kTable);
    EXPECT_EQ(image_.Read<uint32_t>(object + fx::kKeyB), d.key_b);
    EXPECT_EQ(image_.Read<uint32_t>(object + 8064), kTexture + 0x100u * 20);
    EXPECT_EQ(image_.Read<uint32_t>(object + 8076), kSurface + 0x100u);
    EXPECT_EQ(image_.Read<uint32_t>(object + 8220), K(0x82008828u)) << "pass 0's scale";

    log_.clear();
    Run(&__imp__sub_82133A70);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(0)), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(object), fx::kBaseClassTable);
    EXPECT_EQ(arena.Releases(), std::vector<uint32_t>{object});
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front(), fmt::format("release surface +8076 lr {:08X} table 820088A4", sites::kMotionBlurReleases[0]));
}

INSTANTIATE_TEST_SUITE_P(Sets, MotionBlurClass, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test
