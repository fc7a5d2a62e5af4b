// The colour filter's construction and destruction: the base part, its table
// and settings against a host model of the class's construction values, the
// frame copy asked for with the effect's size and origin, the frame copy
// released under the filter's own table, the free only with bit 0 of the
// flags; and through the table: PostEffects::Create building the filter for
// a descriptor of kind 2, PostEffects::DestroyRace deleting it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "post_effects/effects_fixture.h"
#include "qel_pch.h"
#include "support/arena_allocators.h"
#include "support/effect_call_log.h"
#include "support/title_constants.h"

namespace post_effects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;
namespace cf = ::post_effects::color_filter;
namespace calls = test_support::effect_calls;


uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

class ColorFilterClass : public EffectClassTest {
protected:
    ColorFilterClass() {
        calls::LogTextureGets(fakes_, log_, [](const PPCContext&) { return kTexture; });
        calls::LogTextureReleases(fakes_, image_, log_, object_);
        calls::LogFrees(fakes_, log_);
    }

    void WriteDescriptor(uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
        EffectClassTest::WriteDescriptor(2, width, height, x, y, 6);
    }
    void Fill(uint32_t object) { EffectClassTest::Fill(object, cf::kSize); }

    // The words construction leaves, from the class's rules: the base part,
    // the table, bool0 1 and bool1 0, colour 0 (ONE, ONE, ONE, ZERO), colour
    // 1 (ZERO, ONE, ONE, ONE), the three factors ZERO, the frame copy; +8076
    // and +8124 keep what they held.
    WordChanges Constructed(uint32_t object) const {
        WordChanges want;
        WantBase(want, object, cf::kTable);
        const uint32_t one = K(0x8200882Cu), zero = K(0x82000A34u);
        Put(want, object, 8064, kTexture);
        Put(want, object, 8068, 1);
        Put(want, object, 8072, 0);
        const uint32_t settings[11] = {one, one, one, zero, zero, one, one, one, zero, zero, zero};
        for (uint32_t i = 0; i < 11; ++i) Put(want, object, 8080 + 4 * i, settings[i]);
        return want;
    }
};

TEST_P(ColorFilterClass, ConstructionSetsTheSettingsAndAsksForTheFrameCopyLast) {
    constexpr uint32_t kTop = 0u - cf::kSize;  // the record's last byte the window's last
    const struct {
        uint32_t object, width, height, x, y;
    } cases[] = {
        {0x4C000000u, 1280, 720, 0, 0},
        {0x4C000000u, 1280, 352, 0, 368},
        {kTop, 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFEu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("object {:08X} {} x {} at {}, {}", c.object, c.width, c.height, c.x, c.y));
        WriteDescriptor(c.width, c.height, c.x, c.y);
        Fill(c.object);
        log_.clear();
        const test_support::GuestImage before = image_.Clone();
        const PPCContext after = Run(&__imp__sub_82135008, 0xFFFFFFFF00000000ull | c.object,
                                     0xABCD000000000000ull | kDescriptor, 0x40A02000u);
        EXPECT_EQ(U(after.r3), c.object);
        EXPECT_EQ(log_, std::vector<std::string>{fmt::format("texture 1 1A20015A {} {} {} {} lr {:08X}", c.width,
                                                             c.height, c.x, c.y, cf::sites::kConstructTexture)});
        EXPECT_TRUE(ChangedExactly(before, image_, Constructed(c.object)));
        if (c.object == kTop) {
            EXPECT_EQ(image_.Read<uint32_t>(0xFFFFFFF8u), K(0x82000A34u)) << "+8120";
        }
    }
}

TEST_P(ColorFilterClass, DeletingDestructorReleasesTheFrameCopyThenFreesOnlyWithBitZero) {
    constexpr uint32_t kTop = 0u - cf::kSize;
    for (const uint32_t object : {0x4C300000u, kTop}) {
        for (const uint32_t flags : {0u, 1u, 2u, 3u, 0xFFFFFFFEu}) {
            SCOPED_TRACE(fmt::format("object {:08X} flags {:08X}", object, flags));
            Fill(object);
            log_.clear();
            const test_support::GuestImage before = image_.Clone();
            const PPCContext after = Run(&__imp__sub_82138570, object, flags);
            EXPECT_EQ(U(after.r3), object);
            std::vector<std::string> want{
                fmt::format("release texture +8064 lr {:08X} table {:08X}", cf::sites::kDestructRelease, cf::kTable)};
            if (flags & 1) want.push_back(fmt::format("free {:08X} lr {:08X}", object, cf::sites::kDeleteFree));
            EXPECT_EQ(log_, want);
            EXPECT_TRUE(ChangedExactly(before, image_, WordChanges{{object, fx::kBaseClassTable}}));
        }
    }
}

// Slot 2's descriptor is of kind 2: Create reaches the filter's constructor
// with the block operator new gave; DestroyRace (no keep bit on slot 2)
// deletes it through its class table with flags 1.
TEST_P(ColorFilterClass, CreateBuildsItForKindTwoAndDestroyRaceDeletesIt) {
    constexpr uint32_t kArena = 0x46000000u;
    test_support::ArenaAllocators arena(image_, fakes_, {kArena, 0x100000u, 0xA5A5A5A5u}, {pe::fn::kOperatorNew},
                                        {pe::fn::kFree});
    image_.PlaceInLookupTable(cf::fn::kDelete, &sub_82138570);
    const uint32_t filter = kArena + 0x10000u;
    const auto& d = test_support::post_effects_image::Descriptors()[2];
    ASSERT_EQ(d.kind, 2u);
    object_ = filter;
    arena.PlaceNext(filter);
    Run(&__imp__sub_82138A18, 0x40A02000u, 2);
    EXPECT_EQ(arena.Requests(), std::vector<uint32_t>{cf::kSize});
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(2)), filter);
    EXPECT_EQ(image_.Read<uint32_t>(filter), cf::kTable);
    EXPECT_EQ(image_.Read<uint32_t>(filter + fx::kKeyA), d.key_a);
    EXPECT_EQ(image_.Read<uint32_t>(filter + cf::kBool0), 1u);
    EXPECT_EQ(log_, std::vector<std::string>{fmt::format("texture 1 1A20015A {} {} {} {} lr {:08X}", d.width, d.height,
                                                         d.x, d.y, cf::sites::kConstructTexture)});
    log_.clear();
    Run(&__imp__sub_82133A70);
    EXPECT_EQ(image_.Read<uint32_t>(pe::table::Slot(2)), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(filter), fx::kBaseClassTable);
    EXPECT_EQ(arena.Releases(), std::vector<uint32_t>{filter});
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front(),
              fmt::format("release texture +8064 lr {:08X} table {:08X}", cf::sites::kDestructRelease, cf::kTable));
}

INSTANTIATE_TEST_SUITE_P(Sets, ColorFilterClass, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace post_effects_test
