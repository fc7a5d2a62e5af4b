// The native gamma ramp: each entry through the display's gamma curve, no
// write when nothing changes, and no write at all (with a false answer, so
// that the caller runs the title's body) when the device's ramp is not a
// plain guest range; and the translated body against it.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "graphics/device_state/gamma.h"
#include "graphics/device_state/register_shadow.h"
#include "qel_pch.h"
#include "support/device_forms.h"
#include "support/differential.h"
#include "support/fake_callees.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

constexpr uint32_t kRamp = kDeviceResources + 0x2000;

void WriteRamp(const GuestImage& image, uint32_t ramp, uint16_t (*entry)(uint32_t)) {
    for (uint32_t i = 0; i < ds::kGammaRampEntries; ++i) image.Write<uint16_t>(ramp + 2 * i, entry(i));
}
uint16_t Stored(const GuestImage& image, uint32_t device, uint32_t i) {
    return image.Read<uint16_t>(device + ds::kGammaRamp + 2 * i);
}

TEST(SetGammaRamp, StoresEachEntryThroughTheDisplayCurve) {
    GuestImage image;
    SeedDeviceRecord(image, 71);
    // 0, 0x8000, 0xFFFF, 0x0080 and 0x00BF repeated over the three channels,
    // converted from sRGB for the display's BT.709 curve: codes 0, 512, 1023
    // and 2 (twice) become 0, 461, 1023 and 1.
    WriteRamp(image, kRamp, [](uint32_t i) -> uint16_t {
        constexpr uint16_t kValues[] = {0x0000, 0x8000, 0xFFFF, 0x0080, 0x00BF};
        return kValues[i % 5];
    });
    EXPECT_TRUE(ds::SetGammaRamp(image.base(), kDevice, kRamp));
    constexpr uint16_t kExpected[] = {0x0000, 461 << 6, 1023 << 6, 1 << 6, 1 << 6};
    for (uint32_t i = 0; i < ds::kGammaRampEntries; ++i) EXPECT_EQ(Stored(image, kDevice, i), kExpected[i % 5]) << i;
}

TEST(SetGammaRamp, EntriesDifferingOnlyInTheirLowSixBitsStoreTheSame) {
    GuestImage a, b;
    SeedDeviceRecord(a, 72);
    SeedDeviceRecord(b, 72);
    WriteRamp(a, kRamp, [](uint32_t i) -> uint16_t { return static_cast<uint16_t>(i * 85u & 0xFFC0u); });
    WriteRamp(b, kRamp, [](uint32_t i) -> uint16_t { return static_cast<uint16_t>((i * 85u & 0xFFC0u) | (i & 0x3Fu)); });
    ASSERT_TRUE(ds::SetGammaRamp(a.base(), kDevice, kRamp));
    ASSERT_TRUE(ds::SetGammaRamp(b.base(), kDevice, kRamp));
    for (uint32_t i = 0; i < ds::kGammaRampEntries; ++i) EXPECT_EQ(Stored(a, kDevice, i), Stored(b, kDevice, i)) << i;
}

TEST(SetGammaRamp, TheRampItStoredLastTimeWritesNothing) {
    GuestImage image;
    SeedDeviceRecord(image, 73);
    WriteRamp(image, kRamp, [](uint32_t i) -> uint16_t { return static_cast<uint16_t>(i * 77u); });
    ASSERT_TRUE(ds::SetGammaRamp(image.base(), kDevice, kRamp));
    // The stored ramp's pages read-only: a write would fault the child.
    EXPECT_EXIT(
        {
            const long page = sysconf(_SC_PAGESIZE);
            const auto first = reinterpret_cast<uintptr_t>(image.base() + kDevice + ds::kGammaRamp) & ~(page - 1);
            const auto last = reinterpret_cast<uintptr_t>(image.base() + kDevice + ds::kGammaRamp + ds::kGammaRampBytes);
            mprotect(reinterpret_cast<void*>(first), last - first, PROT_READ);
            _exit(ds::SetGammaRamp(image.base(), kDevice, kRamp) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

struct PlainCase {
    const char* name;
    uint32_t device;
    bool plain;
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class GammaRangeTest : public testing::TestWithParam<PlainCase> {};

TEST_P(GammaRangeTest, OnlyAPlainRangeIsWritten) {
    const PlainCase& c = GetParam();
    GuestImage image;
    WriteRamp(image, kRamp, [](uint32_t) -> uint16_t { return 0xFFFF; });
    const uint32_t stored = c.device + ds::kGammaRamp;
    for (uint32_t i = 0; i < ds::kGammaRampEntries; ++i) image.Write<uint16_t>(stored + 2 * i, 0x1234);
    EXPECT_EQ(ds::SetGammaRamp(image.base(), c.device, kRamp), c.plain);
    const uint16_t expected = c.plain ? 0xFFC0 : 0x1234;
    for (uint32_t i = 0; i < ds::kGammaRampEntries; ++i) ASSERT_EQ(image.Read<uint16_t>(stored + 2 * i), expected) << i;
}

// The ramp is 1,536 bytes at device + 0x3528.
INSTANTIATE_TEST_SUITE_P(
    Ranges, GammaRangeTest,
    testing::Values(PlainCase{"ADeviceInTheHeapIsPlain", 0x40010000u, true},
                    PlainCase{"ARampEndingAtAViewsEndIsPlain", 0x80000000u - 0x3528u - 1536u, true},
                    PlainCase{"ARampCrossingIntoTheImageViewIsNot", 0x80000000u - 0x3528u - 1534u, false},
                    PlainCase{"ARampCrossingFromTheDeviceRegistersIsNot", 0x7F000000u - 0x3528u - 2u, false},
                    PlainCase{"ARampInTheImageAliasIsPlain", 0x90000000u, true},
                    PlainCase{"ARampReachingThePhysicalViewsIsNot", 0xA0000000u - 0x3528u - 1024u, false},
                    PlainCase{"ARampInThePhysicalViewsIsNot", 0xA0000000u, false},
                    PlainCase{"ARampWrappingPastTheTopIsNot", 0xFFFFFC00u - 0x3528u, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The translated body against the native: the same words written, the same
// r3 (the device), on copies of one image; the translated body's converted
// entries in its frame are its own.
struct FormsCase {
    const char* name;
    uint32_t ramp;                       // where the caller's ramp lies
    uint16_t (*entry)(uint32_t i);       // its entries
    bool stored_first;                   // the device holds this ramp already
    uint64_t packet_writes;              // calls of the ramp's packet writer
};

void PrintTo(const FormsCase& c, std::ostream* os) { *os << c.name; }

constexpr uint32_t kRampPackets = 0x822B0C38u;

const FormsCase kFormsCases[] = {
    {"ANewRampIsStoredAndItsPacketsWritten", kRamp, [](uint32_t i) -> uint16_t { return static_cast<uint16_t>(i * 85u); },
     false, 1},
    {"TheStoredRampWritesNothing", kRamp, [](uint32_t i) -> uint16_t { return static_cast<uint16_t>(i * 77u); }, true, 0},
    {"ARampOverlappingTheStoredOneIsReadBeforeItIsWritten", kDevice + ds::kGammaRamp + 0x100,
     [](uint32_t i) -> uint16_t { return static_cast<uint16_t>(0xFFFF - i * 61u); }, false, 1},
    {"ARampWrappingPastTheTopOfMemory", 0xFFFFFE00u,
     [](uint32_t i) -> uint16_t { return static_cast<uint16_t>(i << 6 | 0x2A); }, false, 1},
};

class GammaFormsTest : public testing::TestWithParam<FormsCase> {};

TEST_P(GammaFormsTest, BothFormsWriteTheSameWords) {
    const FormsCase& c = GetParam();
    GuestImage image;
    SeedDeviceRecord(image, 74);
    WriteRamp(image, c.ramp, c.entry);
    if (c.stored_first) { ASSERT_TRUE(ds::SetGammaRamp(image.base(), kDevice, c.ramp)); }
    FakeCallees fakes(image);
    fakes.BindBody(kRampPackets);
    PPCContext ctx = DeviceContext();
    ctx.r4 = 0;
    ctx.r5 = c.ramp;
    const ScratchMask frame{{{static_cast<uint32_t>(ctx.r1) - 0x1000, 0x1000}}};
    const auto outcome = RunTwoForms(
        image, ctx, [](PPCContext& context, uint8_t* base) { __imp__sub_822A3A20(context, base); },
        [](PPCContext& context, uint8_t* base) {
            ASSERT_TRUE(ds::SetGammaRamp(base, static_cast<uint32_t>(context.r3), static_cast<uint32_t>(context.r5)));
        },
        frame);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(static_cast<uint32_t>(outcome.translated.r3), kDevice);
    EXPECT_EQ(fakes.CallCount(kRampPackets), c.packet_writes);
}

INSTANTIATE_TEST_SUITE_P(Ramps, GammaFormsTest, testing::ValuesIn(kFormsCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets
