// The depth blur's and the target filter's construction and destruction:
// the base part, each class's table and fields, the render textures and
// surfaces asked for in order with their sizes (odd sizes halved unsigned)
// and the parameter block the surfaces see, the releases in reverse order,
// and the deleting destructor's free. Calls are compared as logs of
// (callee, arguments, return address); the words a run changed are
// compared with a host model written from the classes' rules.
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "qel_pch.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "support/arena_allocators.h"
#include "support/effect_call_log.h"
#include "support/fresh_heap.h"
#include "support/title_constants.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace db = ::post_effects::depth_blur;
namespace tf = ::post_effects::target_filter;
namespace sites = ::post_effects::effect_sites;
namespace calls = test_support::effect_calls;

// Guest registers are 64 bits wide while addresses and counts are 32, so a result is cut to its
// low word before it is compared; high bits the callee leaves are ignored.
uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

class EffectClasses : public EffectClassTest {
protected:
    EffectClasses() {
        // The depth blur's surfaces are expected to carry this word first in their parameter block
        // ("params 00000A40"), so it has to be in the image before a constructor runs.
        image_.Write<uint32_t>(pe::kEdramBase, kEdram);
        // Each request number answers its own address, so a texture stored in the wrong field
        // shows up: request 4 gives 0x47100400.
        calls::LogTextureGets(fakes_, log_, [](const PPCContext& ctx) { return kTexture + 0x100u * U(ctx.r3); });
        calls::LogSurfaceCreates(fakes_, image_, log_, params_, surfaces_, kSurface);
        // The release fakes log a field as its offset from object_ at the time of the call, so a
        // test has to set object_, directly or through Fill, before it runs a destructor.
        calls::LogSurfaceReleases(fakes_, image_, log_, object_);
        calls::LogTextureReleases(fakes_, image_, log_, object_);
        calls::LogFrees(fakes_, log_);
    }

    // A descriptor of `size`, with words the constructors copy and do not read.
    void WriteDescriptor(Size size) { EffectClassTest::WriteDescriptor(1, size.width, size.height, 0x33, 0x44, 12); }
};

// ---------------------------------------------------------------------------
// The depth blur.

TEST_P(EffectClasses, DepthBlurAsksForItsTexturesThenItsSurfacesHalvingUnsigned) {
    // Unsigned wraparound puts the object's end at 2^32. Its last word, +8108, then lies at
    // 0xFFFFFFFC, which makes the object's address 0xFFFFE050.
    constexpr uint32_t kTop = 0u - db::kSize;  // the record's last byte the window's last
    const struct {
        uint32_t object;
        Size size;
    } cases[] = {
        {0x4C000000u, {1280, 720}},
        {0x4C000000u, {1279, 719}},           // odd: 639 x 359, 319 x 179, 159 x 89
        {0x4C000000u, {0x80000001u, 0xFFFFFFFFu}},  // the shifts are logical
        {kTop, {1280, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("object {:08X} size {} x {}", c.object, c.size.width, c.size.height));
        WriteDescriptor(c.size);
        // The descriptor and the fill are written before the image is cloned below, so that the
        // comparison sees the constructor's writes and not the test's own.
        Fill(c.object, db::kSize);
        log_.clear();
        params_.clear();
        // The surface fake numbers its answers from this count. Without the reset the second case
        // would get kSurface + 0x300 where the model expects kSurface.
        surfaces_ = 0;
        const test_support::GuestImage before = image_.Clone();
        // The high halves of r3 and r4 hold garbage on purpose: the constructor has to work from
        // the low words, as a 32-bit guest address does.
        const PPCContext after = Run(&__imp__sub_82134410, 0xFFFFFFFF00000000ull | c.object,
                                     0xABCD000000000000ull | kDescriptor, 0x40A02000u);
        EXPECT_EQ(U(after.r3), c.object);

        const uint32_t w = c.size.width, h = c.size.height;
        std::vector<std::string> want_log;
        const uint32_t slots[5] = {1, 2, 4, 5, 6};
        const uint32_t formats[5] = {0x1A20015Au, 0x1A220197u, 0x1A20015Au, 0x1A20015Au, 0x1A20015Au};
        // The first two textures keep the full size and the others are halved one to three times.
        // For the width 0x80000001 the first halving gives 0x40000000; a signed shift would give
        // 0xC0000000.
        const uint32_t shifts[5] = {0, 0, 1, 2, 3};
        for (int i = 0; i < 5; ++i)
            want_log.push_back(fmt::format("texture {} {:08X} {} {} 0 0 lr {:08X}", slots[i], formats[i],
                                           w >> shifts[i], h >> shifts[i], sites::kDepthBlurTextures[i]));
        // The surfaces take the sizes of the last three textures: half, quarter and eighth. For
        // 1280 x 720 these are 640 x 360, 320 x 180 and 160 x 90.
        for (uint32_t i = 0; i < 3; ++i)
            want_log.push_back(fmt::format("surface {} {} 1A2201BF 0 params {:08X} 00000000 00000000 lr {:08X}",
                                           w >> (i + 1), h >> (i + 1), kEdram, sites::kDepthBlurSurfaces[i]));
        EXPECT_EQ(log_, want_log);
        // An ASSERT, because the next line indexes the vector and must not run on a shorter one.
        ASSERT_EQ(params_.size(), 3u);
        EXPECT_EQ(params_[0], params_[2]) << "one parameter block for the three surfaces";

        WordChanges want;
        WantBase(want, c.object, 0x82008850u);
        const uint32_t fields[5] = {8064, 8068, 8072, 8076, 8080};
        // The fields follow the order of the requests and not their numbers. There is no request
        // 3, so +8072 holds the answer to request 4, kTexture + 0x400.
        for (int i = 0; i < 5; ++i) Put(want, c.object, fields[i], kTexture + 0x100u * slots[i]);
        for (uint32_t i = 0; i < 3; ++i) Put(want, c.object, 8084 + 4 * i, kSurface + 0x100u * i);
        // The last four words come from title words, whose values depend on the constant set, so
        // the model looks them up through K instead of naming numbers.
        Put(want, c.object, 8096, K(0x82001FB0u));
        Put(want, c.object, 8100, K(0x82008034u));
        Put(want, c.object, 8104, K(0x82002FA8u));
        Put(want, c.object, 8108, K(0x82000A34u));
        EXPECT_TRUE(ChangedExactly(before, image_, want));
        if (c.object == kTop) {
            EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFFCu), K(0x82000A34u)) << "+8108, the last word";
        }
    }
}

TEST_P(EffectClasses, DepthBlurReleasesSurfacesThenTexturesFromTheLast) {
    const uint32_t object = 0x4C100000u;
    // The object is filled but never constructed, so the destructor finds fill words, all nonzero,
    // where the texture and surface pointers would be. The fakes only log them.
    Fill(object, db::kSize);
    const test_support::GuestImage before = image_.Clone();
    Run(&__imp__sub_82134618, object);
    std::vector<std::string> want;
    // Counts down from the last field: +8092, +8088, +8084. The table in each entry is the class's
    // own although the fill left 0xC0DE0000 at +0, so the destructor has to store it before the
    // first release.
    for (uint32_t i = 0; i < 3; ++i)
        want.push_back(fmt::format("release surface +{} lr {:08X} table 82008850", 8092 - 4 * i,
                                   sites::kDepthBlurReleaseSurfaces[i]));
    for (uint32_t i = 0; i < 5; ++i)
        want.push_back(fmt::format("release texture +{} lr {:08X} table 82008850", 8080 - 4 * i,
                                   sites::kDepthBlurReleaseTextures[i]));
    EXPECT_EQ(log_, want);
    // The table word is the only one changed: the destructor ends on the base's table and leaves
    // the released pointers in their fields.
    EXPECT_EQ(ChangedWords(before, image_), (WordChanges{{object, fx::kBaseClassTable}}));
}

// The deleting destructor on a fresh native heap: the destructor's releases
// (surfaces, then textures, from the last) whatever the flags; the block
// freed by the heap with bit 0 only; a block the heap does not own handed to
// the title's own free.
TEST_P(EffectClasses, DepthBlurDeletingDestructorFreesWithBitZeroOnly) {
    namespace dr = ::post_effects::depth_blur_record;
    // Built once, because the same eight releases are expected for every flags value and for both
    // kinds of block.
    std::vector<std::string> releases;
    for (uint32_t i = 0; i < 3; ++i)
        releases.push_back(fmt::format("release surface +{} lr {:08X} table 82008850", 8092 - 4 * i,
                                       sites::kDepthBlurReleaseSurfaces[i]));
    for (uint32_t i = 0; i < 5; ++i)
        releases.push_back(fmt::format("release texture +{} lr {:08X} table 82008850", 8080 - 4 * i,
                                       sites::kDepthBlurReleaseTextures[i]));
    constexpr uint32_t kForeign = 0x4C400000u;
    for (const bool heap_block : {true, false}) {
        for (const uint32_t flags : {0u, 1u, 2u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(fmt::format("{} block, flags {:08X}", heap_block ? "heap" : "foreign", flags));
            test_support::FreshHeap heap(image_);
            // A failed allocation becomes 0 here, which the ASSERT below reports before anything
            // is written through it.
            const uint32_t object =
                heap_block ? memory::crt::OperatorNew(image_.base(), db::kSize).value_or(0) : kForeign;
            ASSERT_NE(object, 0u);
            Fill(object, db::kSize);
            log_.clear();
            const PPCContext after = Run(&__imp__sub_82138520, object, flags);
            EXPECT_EQ(U(after.r3), object);
            std::vector<std::string> want = releases;
            // A block freed by the native heap never reaches the title's free, so only the foreign
            // block adds a log entry. Flags 2 adds none, as bit 0 is clear, while 0xFFFFFFFF does.
            if ((flags & 1) != 0 && !heap_block) want.push_back(fmt::format("free {:08X} lr {:08X}", object, dr::kDeleteFree));
            EXPECT_EQ(log_, want);
            if (heap_block) { EXPECT_EQ(memory::IsHeapBlock(object), (flags & 1) == 0) << "freed by the heap with bit 0"; }
            // Once the heap has taken a block back, its first word is the heap's to overwrite. The
            // table is therefore read only from a block that was not freed, or from the foreign
            // one, whose free is a fake.
            if ((flags & 1) == 0 || !heap_block) {
                EXPECT_EQ(image_.Read<uint32_t>(object), fx::kBaseClassTable) << "the base's table last";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The target filter.

TEST_P(EffectClasses, TargetFilterMakesOneSurfaceOfTheDescriptorsSize) {
    constexpr uint32_t kTop = 0u - tf::kSize;
    // The second address splits the object: its table word is the last one below 0xA0000000 and
    // everything from +4 on lies above. The third ends the object at 2^32.
    for (const uint32_t object : {0x4C200000u, 0x9FFFFFFCu, kTop}) {
        for (const Size size : {Size{1280, 720}, Size{1, 0xFFFFFFFFu}}) {
            SCOPED_TRACE(fmt::format("object {:08X} size {} x {}", object, size.width, size.height));
            WriteDescriptor(size);
            Fill(object, tf::kSize);
            log_.clear();
            params_.clear();
            surfaces_ = 0;
            const test_support::GuestImage before = image_.Clone();
            // Only r1 of this context is used. It stands for the stack pointer the run starts
            // with, from which the address of the parameter block is worked out below.
            const PPCContext ctx = test_support::MakeContext();
            const PPCContext after = Run(&__imp__sub_82135AA8, object, kDescriptor);
            EXPECT_EQ(U(after.r3), object);
            // The size goes through unshifted, and the first parameter word is 0 even though the
            // image holds kEdram as the EDRAM base, unlike the depth blur's surfaces.
            EXPECT_EQ(log_, std::vector<std::string>{fmt::format(
                                "surface {} {} 18280186 0 params 00000000 00000000 00000000 lr {:08X}", size.width,
                                size.height, sites::kTargetFilterSurface)});
            ASSERT_FALSE(params_.empty());
            // The block lies in the constructor's own frame: the entry r1 less the frame's size,
            // plus the block's offset in the frame.
            EXPECT_EQ(params_.back(), U(ctx.r1) - pe::frames::kTargetFilter + pe::frames::kSurfaceParams)
                << "the block at frame + 80";
            WordChanges want;
            WantBase(want, object, tf::kTable);
            Put(want, object, tf::kSurface, kSurface);
            EXPECT_TRUE(ChangedExactly(before, image_, want));
        }
    }
}

TEST_P(EffectClasses, TargetFilterDeletingDestructorFreesOnlyWithBitZero) {
    const uint32_t object = 0x4C300000u;
    // 3 and 0xFFFFFFFE separate a test of bit 0 from a comparison with 1 or with 0: the first has
    // to free, the second must not.
    for (const uint32_t flags : {0u, 1u, 2u, 3u, 0xFFFFFFFEu}) {
        SCOPED_TRACE(fmt::format("flags {:08X}", flags));
        Fill(object, tf::kSize);
        log_.clear();
        const test_support::GuestImage before = image_.Clone();
        const PPCContext after = Run(&__imp__sub_82136DC8, object, flags);
        EXPECT_EQ(U(after.r3), object);
        std::vector<std::string> want{
            fmt::format("release surface +8064 lr {:08X} table {:08X}", sites::kTargetFilterRelease, tf::kTable)};
        // The free comes after the release, since the surface's pointer is read from the object.
        if (flags & 1) want.push_back(fmt::format("free {:08X} lr {:08X}", object, sites::kTargetFilterFree));
        EXPECT_EQ(log_, want);
        EXPECT_EQ(ChangedWords(before, image_), (WordChanges{{object, fx::kBaseClassTable}}));
    }
}

// ---------------------------------------------------------------------------
// Through the table: Create builds both classes by their descriptors' kinds,
// and DestroyRace reaches their deleting destructors through their class
// tables.

TEST_P(EffectClasses, CreateBuildsThemAndDestroyRaceDeletesThem) {
    constexpr uint32_t kArena = 0x46000000u;
    // The arena answers the title's operator new and free in this test, so frees are found in
    // arena.Releases() and not in log_.
    test_support::ArenaAllocators arena(image_, fakes_, {kArena, 0x100000u, 0xA5A5A5A5u}, {pe::fn::kOperatorNew},
                                        {pe::fn::kFree});
    const uint32_t depth_blur = kArena + 0x10000u, target_filter = kArena + 0x20000u;
    const auto& descriptors = test_support::post_effects_image::Descriptors();
    // Set by hand, because the object comes from Create and Fill is never called on it.
    object_ = depth_blur;
    arena.PlaceNext(depth_blur);
    Run(&__imp__sub_82138A18, 0x40A02000u, 3);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(3)), depth_blur);
    EXPECT_EQ(image_.Read<uint32_t>(depth_blur), db::kTable);
    EXPECT_EQ(image_.Read<uint32_t>(depth_blur + fx::kKeyA), descriptors[3].key_a);
    EXPECT_EQ(image_.Read<uint32_t>(depth_blur + 8072), kTexture + 0x400u) << "the half-size texture of slot 4";
    EXPECT_EQ(image_.Read<uint32_t>(depth_blur + 8084), kSurface) << "the half-size surface";
    object_ = target_filter;
    arena.PlaceNext(target_filter);
    log_.clear();
    Run(&__imp__sub_82138A18, 0x40A02000u, 12);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(12)), target_filter);
    EXPECT_EQ(log_, std::vector<std::string>{fmt::format(
                        "surface {} {} 18280186 0 params 00000000 00000000 00000000 lr {:08X}", descriptors[12].width,
                        descriptors[12].height, sites::kTargetFilterSurface)});
    // surfaces_ is not reset between the two constructions: the depth blur took surfaces 0 to 2,
    // so the filter gets number 3.
    EXPECT_EQ(image_.Read<uint32_t>(target_filter + tf::kSurface), kSurface + 0x300u);

    // Both destroyed through their tables' slot 1, slot 3 first: the depth
    // blur's releases from its last surface, then the target filter's.
    log_.clear();
    // One run destroys both objects while object_ stays at the depth blur, so the filter's release
    // is logged as an offset from the depth blur: 0x10000 + 8064 = 73600.
    object_ = depth_blur;
    Run(&__imp__sub_82133A70);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(3)), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(12)), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(depth_blur), fx::kBaseClassTable);
    EXPECT_EQ(image_.Read<uint32_t>(target_filter), fx::kBaseClassTable);
    EXPECT_EQ(arena.Releases(), (std::vector<uint32_t>{depth_blur, target_filter}));
    // Three surfaces and five textures of the depth blur, then the filter's one surface. The
    // ASSERT also guards front() and back() below.
    ASSERT_EQ(log_.size(), 9u);
    EXPECT_EQ(log_.front(), fmt::format("release surface +8092 lr {:08X} table {:08X}",
                                        sites::kDepthBlurReleaseSurfaces[0], db::kTable));
    EXPECT_NE(log_.back().find(fmt::format("+{} lr {:08X}", target_filter + tf::kSurface - depth_blur,
                                           sites::kTargetFilterRelease)),
              std::string::npos)
        << log_.back();
}

INSTANTIATE_TEST_SUITE_P(Sets, EffectClasses, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test
