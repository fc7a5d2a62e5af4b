// The glow's construction and destruction: the base part, the glare
// definition initialised with kind 4, the eleven defaults, the fifteen
// render-texture requests and six EDRAM surfaces in their order with their
// sizes (odd sizes shifted unsigned) and the parameter block in the
// constructor's frame, all words against a host model of the glow; the
// surfaces released before the texture words, each in descending order; the
// deleting destructor's free by bit 0; and PostEffects::Create building a
// glow through the real constructor.
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "glow_fixture.h"
#include "graphics/flags.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "support/arena_allocators.h"
#include "support/camera_image.h"
#include "support/differential.h"
#include "support/effect_call_log.h"

namespace glow_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace gl = ::post_effects::glow;
namespace gs = ::post_effects::glow_sites;
namespace pi = test_support::post_effects_image;
namespace cam = test_support::camera;
namespace calls = test_support::effect_calls;

// A base with plenty of guest memory above it; the tests pair it with kTopGlow so that offset
// arithmetic is tried both in the open and against the end of the address space.
constexpr uint32_t kGlow = 0x4C000000u;
// The subtraction wraps modulo 2^32. With a size of 0x2120 (8480) bytes it gives 0xFFFFDEE0, and
// the last word sits at 0xFFFFFFFC, so any access past the object would wrap to address 0.
constexpr uint32_t kTopGlow = 0u - gl::kSize;  // the glow's last byte the window's last
static_assert(kTopGlow == 0xFFFFDEE0u);

// Guest registers are 64 bits wide but addresses are 32, so expectations compare the low half
// only.
uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

// Each test drives a translated body over the fixture's image and compares log_, which the fakes
// fill in call order, with a list built on the host. The release loggers are handed object_ here,
// before a test has chosen its address; a test that expects releases must set it before running,
// since those log lines give offsets from it.
class GlowLifetime : public GlowTest {
protected:
    GlowLifetime() {
        BindResourceFakes();
        calls::LogSurfaceReleases(fakes_, image_, log_, object_);
        calls::LogTextureReleases(fakes_, image_, log_, object_);
        calls::LogFrees(fakes_, log_);
    }

    // The requests the constructor makes for a glow of w x h, in its order,
    // as the fakes log them.
    static std::vector<std::string> WantRequests(uint32_t w, uint32_t h) {
        // The row order is part of the expectation, because a row's position selects its return
        // address below. For 1280 x 720, index 1 is full size, index 6 is 160 x 90 and the
        // quarter-size rows are 320 x 180; 14 to 18 have fixed sizes whatever the glow's. Indices
        // 2 to 5 and 19 are not requested.
        const struct {
            uint32_t index, format, width, height;
        } textures[] = {{1, 0x1A20015Au, w, h},           {6, 0x1A20015Au, w >> 3, h >> 3},
                        {7, 0x1A20015Au, w >> 2, h >> 2}, {8, 0x1A20015Au, w >> 2, h >> 2},
                        {9, 0x1A20015Au, w >> 2, h >> 2}, {10, 0x1A20015Au, w >> 2, h >> 2},
                        {11, 0x1A20015Au, w >> 2, h >> 2}, {12, 0x1A20015Au, w >> 2, h >> 2},
                        {13, 0x1A20015Au, w >> 2, h >> 2}, {14, 0x2DA2ABA4u, 64, 64},
                        {15, 0x2DA2ABA4u, 16, 16},        {16, 0x2DA2ABA4u, 4, 4},
                        {17, 0x2DA2ABA4u, 1, 1},          {18, 0x2DA2ABA4u, 1, 1},
                        {20, 0x1A20015Au, w >> 2, h >> 2}};
        // The field order differs from the textures' table: here the format comes last.
        const struct {
            uint32_t width, height, format;
        } surfaces[] = {{w >> 2, h >> 2, 0x1A2201BFu}, {w >> 3, h >> 3, 0x1A2201BFu}, {64, 64, 0x2DA2ABA4u},
                        {16, 16, 0x2DA2ABA4u},         {4, 4, 0x2DA2ABA4u},           {1, 1, 0x2DA2ABA4u}};
        std::vector<std::string> want;
        // Counts call sites, not texture indices: index 6 is the second request and so takes
        // ConstructTexture(1).
        uint32_t n = 0;
        for (const auto& t : textures)
            want.push_back(fmt::format("texture {} {:08X} {} {} 0 0 lr {:08X}", t.index, t.format, t.width, t.height,
                                       gs::ConstructTexture(n++)));
        // Surfaces have their own list of call sites, so the count starts again at zero.
        n = 0;
        for (const auto& s : surfaces)
            want.push_back(fmt::format("surface {} {} {:08X} 0 params at r1+80 {:08X} 00000000 00000000 lr {:08X}",
                                       s.width, s.height, s.format, kEdram, gs::ConstructSurface(n++)));
        return want;
    }

    // The glow whose words are being released; left at 0 by tests that only construct.
    uint32_t object_ = 0;
};

struct Size {
    uint32_t width, height;
};

TEST_P(GlowLifetime, ConstructorBuildsTheWholeGlowAndAsksInOrder) {
    // The third size tells logical from arithmetic shifts: 0x80000001 >> 2 must be 0x20000000,
    // where a sign-extending shift would give 0xE0000000.
    const struct {
        uint32_t object;
        Size size;
    } cases[] = {
        {kGlow, {1280, 720}},
        {kGlow, {1279, 719}},                  // odd: 319 x 179, 159 x 89
        {kGlow, {0x80000001u, 0xFFFFFFFFu}},   // the shifts are logical
        {kTopGlow, {640, 360}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("glow at {:08X}, {} x {}", c.object, c.size.width, c.size.height));
        WriteDescriptor(c.size.width, c.size.height);
        // The block starts as a known pattern instead of zeros, so a word the constructor should
        // leave alone, or one it forgets to clear, shows up in the comparison.
        FillRecord(image_, c.object, gl::kSize);
        log_.clear();
        // The upper halves of r3 and r4 carry junk on purpose: the constructor must take only the
        // low 32 bits as addresses.
        const PPCContext after =
            Run(&__imp__sub_82138610, 0xFFFFFFFF00000000ull | c.object, 0xABCD000000000000ull | kDescriptor, kDevice);
        EXPECT_EQ(U(after.r3), c.object);
        // The stack pointer must come back to its entry value, whatever frame the parameter block
        // needed.
        EXPECT_EQ(U(after.r1), U(test_support::MakeContext().r1));
        EXPECT_EQ(log_, WantRequests(c.size.width, c.size.height));
        const Words got = ReadWords(image_, c.object, gl::kSize / 4);
        const Words want = ModelConstructed(c.object);
        // EXPECT rather than ASSERT, so one run reports each wrong word with its byte offset.
        for (uint32_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << "+" << 4 * i;
    }
}

// Wraps three callees so that each notes the state of the glow at the moment it is entered. This
// pins the order of writes between calls, which the finished image cannot show.
TEST_P(GlowLifetime, ConstructorsCallsSeeTheBaseTableThenTheGlowsAndTheGlareBeforeItsInit) {
    WriteDescriptor(1280, 720);
    FillRecord(image_, kGlow, gl::kSize);
    std::vector<std::string> order;
    const auto note = [&](const char* what) {
        // The pointer is captured by value because the parameter ends when the outer lambda
        // returns; by reference it would dangle by the time the fake runs.
        return [&, what](PPCContext& ctx, uint8_t* base) {
            // Read before the real function is called below, so the line shows what earlier steps
            // left. The alpha word is at +8236 (8064 + 48 + 112 + 12), inside the glare.
            order.push_back(fmt::format("{} {:08X} lr {:08X} table {:08X} alpha {:08X}", what, U(ctx.r3), U(ctx.lr),
                                        image_.Read<uint32_t>(kGlow),
                                        image_.Read<uint32_t>(kGlow + 8064 + 48 + 112 + 12)));
            // The real body still runs, since the constructor and the later notes depend on its
            // writes. The std::string makes this a comparison of text, not of pointers.
            if (std::string(what) == "glare") __imp__sub_8212ED78(ctx, base);
            if (std::string(what) == "init") __imp__sub_8212EC90(ctx, base);
            if (std::string(what) == "memcpy") __imp__sub_825A7410(ctx, base);
        };
    };
    fakes_.BindBody(0x8212ED78u, note("glare"));
    fakes_.BindBody(0x8212EC90u, note("init"));
    fakes_.BindBody(pe::fn::kMemcpy, note("memcpy"));
    Run(&__imp__sub_82138610, kGlow, kDescriptor, kDevice);
    // Until the glare's own constructor has run, the alpha must still hold the fill pattern; the
    // init call is the first of the three to see the constant read from 0x82000A30.
    const uint32_t fill_alpha = Fill(kGlow + 8064 + 48 + 112 + 12);
    const uint32_t one_a = image_.Read<uint32_t>(0x82000A30u);
    EXPECT_EQ(order, (std::vector<std::string>{
                         fmt::format("memcpy {:08X} lr {:08X} table 82008838 alpha {:08X}", kGlow + 4,
                                     gs::kConstructMemcpy, fill_alpha),
                         fmt::format("glare {:08X} lr {:08X} table 820088B0 alpha {:08X}", kGlow + 8064,
                                     gs::kConstructGlare, fill_alpha),
                         fmt::format("init {:08X} lr {:08X} table 820088B0 alpha {:08X}", kGlow + 8064,
                                     gs::kConstructGlareInit, one_a)}));
}

// The constructor with the glare's natives against it with the translations.
TEST_P(GlowLifetime, ConstructorWithTheGlaresNativesLeavesTheSameImage) {
    for (const uint32_t object : {kGlow, kTopGlow}) {
        SCOPED_TRACE(fmt::format("{:08X}", object));
        WriteDescriptor(1280, 720);
        FillRecord(image_, object, gl::kSize);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = object;
        ctx.r4 = kDescriptor;
        ctx.r5 = kDevice;
        // Leaves the 0x400 bytes below the entry stack pointer out of the comparison, as the two
        // forms need not leave the same scratch data there.
        const test_support::ScratchMask mask{{{U(ctx.r1) - 0x400u, 0x400u}}};
        EXPECT_SAME_FORMS(image_, ctx, &__imp__sub_82138610, FLAGS_native_post_effects_storage_(), mask);
    }
}

TEST_P(GlowLifetime, DestructorReleasesTheSurfacesThenTheTexturesEachFromTheLast) {
    for (const uint32_t object : {kGlow, kTopGlow}) {
        SCOPED_TRACE(fmt::format("{:08X}", object));
        object_ = object;
        // The fill also overwrites the class table word, so the 820088B0 seen by each release
        // proves that the destructor stores its own table before releasing anything.
        FillRecord(image_, object, gl::kSize);
        log_.clear();
        // Cloned after the fill, so the differences found below come from the destructor alone.
        const test_support::GuestImage before = image_.Clone();
        Run(&__imp__sub_82136E30, object);
        std::vector<std::string> want;
        // 8432 down to 8412 in steps of 4 is six surface words; the textures' loop, 8408 down to
        // 8352, covers fifteen.
        for (uint32_t offset = 8432; offset >= 8412; offset -= 4)
            want.push_back(fmt::format("release surface +{} lr {:08X} table 820088B0", offset, gs::kDestructSurface));
        for (uint32_t offset = 8408; offset >= 8352; offset -= 4)
            want.push_back(fmt::format("release texture +{} lr {:08X} table 820088B0", offset, gs::kDestructTexture));
        EXPECT_EQ(log_, want);
        EXPECT_EQ(image_.Read<uint32_t>(object), 0x82008838u);
        // One unsigned comparison checks both ends of the stack: an address below it wraps to a
        // huge number and is kept, like one above it, while those inside are dropped.
        const auto changed = test_support::ChangedAddresses(before, image_, 64, [](uint32_t a) {
            return a - (test_support::kStackTop - test_support::kStackSize) >= test_support::kStackSize;
        });
        // Only the table word changed (the window's top is named by a
        // lower view of it, so the count and the word read back tell).
        EXPECT_EQ(changed.size(), 4u);
        if (object == kGlow) { EXPECT_EQ(changed, (std::vector<uint32_t>{object, object + 1, object + 2, object + 3})); }
    }
}

TEST_P(GlowLifetime, DeletingDestructorFreesOnBitZeroOfItsFlags) {
    object_ = kGlow;
    // 2 and 0xFFFFFFFE are nonzero with bit 0 clear, so a test of the whole word against zero
    // would free wrongly here.
    for (const uint32_t flags : {0u, 1u, 2u, 3u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(fmt::format("flags {:08X}", flags));
        FillRecord(image_, kGlow, gl::kSize);
        log_.clear();
        const PPCContext after = Run(&__imp__sub_821389C8, kGlow, flags);
        EXPECT_EQ(U(after.r3), kGlow);
        // Six surfaces and fifteen textures make 21 lines; the free adds one when bit 0 is set.
        ASSERT_EQ(log_.size(), 21u + (flags & 1));
        EXPECT_EQ(log_.front(), fmt::format("release surface +8432 lr {:08X} table 820088B0", gs::kDestructSurface));
        if (flags & 1) { EXPECT_EQ(log_.back(), fmt::format("free {:08X} lr {:08X}", kGlow, gs::kDeleteFree)); }
        const auto destructs = fakes_.CallsTo(pe::fn::kReleaseSurface);
        ASSERT_FALSE(destructs.empty());
    }
}

// PostEffects::DestroyRace reaches a glow's deleting destructor through its
// table (slot 1), translated and native: the releases in their order, then
// the free of the object with the destructor's return address.
TEST_P(GlowLifetime, DestroyRaceDeletesAGlowThroughItsTable) {
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), native);
        object_ = kGlow;
        FillRecord(image_, kGlow, gl::kSize);
        // Must follow the fill, which would otherwise leave a pattern word where the virtual call
        // looks for its table.
        image_.Write<uint32_t>(kGlow, gl::kClassTable);
        image_.Write<uint32_t>(pe::table::Slot(1), kGlow);
        log_.clear();
        Run(&sub_82133A70);
        // Entries 0 to 5 are surfaces, 6 to 20 textures and 21 the free, so the checks below
        // sample the first and last texture and both ends of the log.
        ASSERT_EQ(log_.size(), 22u);
        EXPECT_EQ(log_[0], fmt::format("release surface +8432 lr {:08X} table 820088B0", gs::kDestructSurface));
        EXPECT_EQ(log_[6], fmt::format("release texture +8408 lr {:08X} table 820088B0", gs::kDestructTexture));
        EXPECT_EQ(log_[20], fmt::format("release texture +8352 lr {:08X} table 820088B0", gs::kDestructTexture));
        EXPECT_EQ(log_[21], fmt::format("free {:08X} lr {:08X}", kGlow, gs::kDeleteFree));
        EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(1)), 0u);
    }
}

// PostEffects::Create for the glow's slot builds it through the real
// constructor, in a block of the title's operator new, under the lock.
TEST_P(GlowLifetime, CreateBuildsAGlowThroughItsConstructor) {
    constexpr uint32_t kArena = 0x46000000u;
    test_support::ScopedSwitch video_output_off(FLAGS_native_video_output_storage_(), false);
    test_support::ArenaAllocators arena(image_, fakes_, {kArena, 0x100000u, 0xA5A5A5A5u}, {pe::fn::kOperatorNew},
                                        {pe::fn::kFree});
    cam::BindVideoOutputChain(fakes_);
    fakes_.BindBody(pe::fn::kLockDevice, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDevice; });
    fakes_.BindBody(pe::fn::kUnlockDevice);
    for (const uint32_t slot : {1u, 9u}) {
        SCOPED_TRACE(slot);
        const pi::Descriptor& d = pi::Descriptors()[slot];
        // Slots 1 and 9 give 0x46004000 and 0x46024000. The 0x4000 stride exceeds the glow's
        // 0x2120 bytes, so the two blocks do not overlap.
        const uint32_t block = kArena + 0x4000u * slot;
        FillRecord(image_, block, gl::kSize);
        // Fixes where the next allocation lands, so the block could be filled beforehand and its
        // address is known to the checks.
        arena.PlaceNext(block);
        log_.clear();
        Run(&__imp__sub_82138A18, 0, slot);
        EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(slot)), block);
        EXPECT_EQ(arena.Requests().back(), gl::kSize);
        EXPECT_EQ(log_, WantRequests(d.width, d.height));
        EXPECT_EQ(image_.Read<uint32_t>(block), gl::kClassTable);
        // The descriptor is copied to +4, after the table word, so its fields appear in the glow
        // four bytes further on.
        EXPECT_EQ(image_.Read<uint32_t>(block + 16), d.width);
        EXPECT_EQ(image_.Read<uint32_t>(block + 36), d.camera_pass);
        EXPECT_EQ(image_.Read<uint32_t>(block + gl::kLineCount), pi::GlowStar().lines);
        EXPECT_EQ(image_.Read<uint32_t>(block + gl::kHistoryTexture), TextureAnswer(20, d.width >> 2, d.height >> 2));
        EXPECT_EQ(image_.Read<uint32_t>(block + gl::kStrength), image_.Read<uint32_t>(0x82008830u));
    }
}

// Runs each test under both constant sets; expectations such as the strength are read from the
// image, so they hold for either.
INSTANTIATE_TEST_SUITE_P(Sets, GlowLifetime, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace glow_test
