// Device::SetDefaultState in both forms over a mixed default table: states
// with no setter (the title's empty function), guest setters with no native
// (recording fakes that log their calls into guest memory, so that both
// forms must call them alike and in order) and a few real setters whose
// natives the native form runs directly. Then the sampler unbinding, the
// built-in declaration, the present interval, the tiling words and the GPR
// split.
#include <array>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "device_state_targets/target_fixture.h"
#include "graphics/device_state/default_state.h"
#include "graphics/device_state/gpr.h"
#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "hooks/device_state_calls.h"
#include "qel_pch.h"
#include "support/device_forms.h"
#include "support/fake_callees.h"

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
namespace ds = graphics::device_state;

// Stands in the tables for a state with no setter. It lies outside the fakes' address range, so
// the expected log leaves it out.
constexpr uint32_t kEmpty = 0x82106540u;
constexpr uint32_t kRenderTable = 0x826388F8u;
constexpr uint32_t kSamplerTable = 0x82638D78u;
// A guest address whose fake runs SetDefaultState in the form the switch
// selects: the translated function, or the native with the device set-up's
// callbacks (the function has no override of its own).
constexpr uint32_t kRunDefaultState = 0x825F0000u;
// Guest setters with no native, faked (a few, each named by several
// entries), and the log their fakes append to.
constexpr uint32_t kFakeSetters = 0x825E0000u;
// The first word is the call count, followed by 12-byte entries. The full tables produce 324
// calls, so the log takes 4 + 12 * 324 = 3892 bytes from here.
constexpr uint32_t kSetterLog = kDeviceResources + 0x1000;
constexpr uint32_t kTexture = kDeviceResources + 0x400;
// Differs from the 2 that the render table gives for the present interval, so a test can tell a
// kept value from an applied default.
constexpr uint32_t kPresentInterval = 0x5A5A0003u;

// Pairs each guest address with its translated function for the lookup table. A real setter named
// in RenderTable or SamplerTable needs an entry here to be reachable by an indirect call.
constexpr std::pair<uint32_t, PPCFunc*> kRealSetters[] = {
    {0x822A18D8u, &sub_822A18D8}, {0x822A1260u, &sub_822A1260}, {0x822A1950u, &sub_822A1950},
    {0x822A1728u, &sub_822A1728}, {0x822A1420u, &sub_822A1420}, {0x822A2A40u, &sub_822A2A40},
    {0x822A2220u, &sub_822A2220}, {0x822A3D20u, &sub_822A3D20}, {0x822A31A0u, &sub_822A31A0}, {0x822A3030u, &sub_822A3030},
    {0x822A2BF8u, &sub_822A2BF8},
};

// The fields are in the order of the three words of a guest table entry, which WriteTable stores
// at +0, +4 and +8.
struct Entry {
    uint32_t word0, setter, value;
};

// The fakes are 0x10 apart: k = 11 gives 0x825E00B0, still below kRunDefaultState, which the tests
// use as the upper end of the fakes' range.
uint32_t FakeSetter(uint32_t k) { return kFakeSetters + 0x10 * k; }

// Render states: the empty function for every fourth, real setters at a few
// places, fakes elsewhere.
std::vector<Entry> RenderTable() {
    std::vector<Entry> table;
    for (uint32_t i = 0; i < 96; ++i) {
        const uint32_t word0 = 0x11000000u + i;
        // Entry 13 gets FakeSetter(5), at 0x825E0050, and the value 0xD000005B. Entries 5, 13, 21
        // and so on would share that fake, but the values differ per entry, so the log still shows
        // which entry made a call.
        uint32_t setter = i % 4 == 0 ? kEmpty : FakeSetter(i % 8);
        uint32_t value = 0xD0000000u + 7 * i;
        // The real setters replace only fakes: none of these indices is a multiple of 4. That
        // leaves 24 empty entries, 8 real ones and 64 fakes.
        switch (i) {
            case 1: setter = 0x822A18D8u, value = 1; break;           // ZEnable
            case 2: setter = 0x822A1260u, value = 2; break;           // CullMode
            case 3: setter = 0x822A1950u, value = 5; break;           // ZFunc
            case 5: setter = 0x822A1728u, value = 0x437F0000u; break; // AlphaRef
            case 6: setter = 0x822A1420u, value = 5; break;           // SrcBlend
            // SetDefaultState must not let this 2 survive: the interval the device held before is
            // expected afterwards.
            case 7: setter = 0x822A2A40u, value = 2; break;           // PresentInterval
            case 9: setter = 0x822A2220u, value = 0xF; break;         // Wrap8
            case 10: setter = 0x822A3D20u, value = 1; break;          // ScissorTestEnable
        }
        table.push_back({word0, setter, value});
    }
    return table;
}

std::vector<Entry> SamplerTable() {
    std::vector<Entry> table;
    for (uint32_t j = 0; j < 20; ++j) {
        const uint32_t word0 = 0x22000000u + j;
        // Uses fakes 8 to 11, apart from the render table's 1 to 7, so a setter address in the
        // log's source table belongs to one kind of state. Entry 14 gets FakeSetter(10) and the
        // value 0xE000000E. With 7 empty entries and 3 real ones, 10 fakes run per sampler.
        uint32_t setter = j % 3 == 1 ? kEmpty : FakeSetter(8 + j % 4);
        uint32_t value = 0xE0000000u + j;
        switch (j) {
            case 0: setter = 0x822A31A0u, value = 3; break;  // AddressU
            case 3: setter = 0x822A3030u, value = 9; break;  // MaxMipLevel
            case 5: setter = 0x822A2BF8u, value = 1; break;  // MagFilter
        }
        table.push_back({word0, setter, value});
    }
    return table;
}

// Entries are 12 bytes apart, so entry 2 has its setter at +28 and its value at +32.
void WriteTable(const GuestImage& image, uint32_t at, const std::vector<Entry>& table) {
    for (uint32_t i = 0; i < table.size(); ++i) {
        image.Write<uint32_t>(at + 12 * i, table[i].word0);
        image.Write<uint32_t>(at + 12 * i + 4, table[i].setter);
        image.Write<uint32_t>(at + 12 * i + 8, table[i].value);
    }
}

// A fake setter's log entry: r3, r4, r5.
void LogCall(PPCContext& ctx, uint8_t* base) {
    // The count lives in guest memory rather than in a C++ variable, so each form's run numbers
    // its entries in its own image and the two logs can be compared like other guest words.
    const uint32_t count = guest::load_be<uint32_t>(base, kSetterLog);
    // With two calls already logged, the third entry starts at +28, after the count word and two
    // 12-byte entries.
    const uint32_t at = kSetterLog + 4 + 12 * count;
    guest::store_be<uint32_t>(base, at, static_cast<uint32_t>(ctx.r3));
    guest::store_be<uint32_t>(base, at + 4, static_cast<uint32_t>(ctx.r4));
    guest::store_be<uint32_t>(base, at + 8, static_cast<uint32_t>(ctx.r5));
    guest::store_be<uint32_t>(base, kSetterLog, count + 1);
}

// Gives both forms one guest entry point, so RunDeviceForms can call it like any setter and the
// switch alone decides which body runs. The device comes in r3 in both cases.
void RunDefaultState(PPCContext& ctx, uint8_t* base) {
    if (FLAGS_native_device_state_storage_().get()) {
        const hooks::DeviceStateCalls calls(ctx, base, static_cast<uint32_t>(ctx.r3));
        ds::SetDefaultState(base, static_cast<uint32_t>(ctx.r3), calls);
    } else {
        // A direct C++ call does not set the link register as a guest call would, so the return
        // address is put there by hand.
        ctx.lr = 0x822B1E00u;
        sub_822ACB90(ctx, base);
    }
}

class SetDefaultStateTest : public testing::Test {
protected:
    void SetUp() override {
        // Comes before the other writes, so that the words set below stand whatever the
        // preparation leaves in the record.
        PrepareDevice(image, 55);
        WriteTable(image, kRenderTable, RenderTable());
        WriteTable(image, kSamplerTable, SamplerTable());
        const uint32_t d = kDevice;
        // Clears all 26 slots first, so that the one bound below is the only texture the unbinding
        // finds.
        for (uint32_t s = 0; s < 26; ++s) image.Write<uint32_t>(d + ds::kSamplerTextures + 4 * s, 0);
        // Sampler 4 holds a texture that the unbinding hands the fence.
        image.Write<uint32_t>(d + ds::kSamplerTextures + 16, kTexture);
        image.Write<uint32_t>(kTexture, 0x00000011u);
        // A distinctive value that the unbinding test looks for at +8 of the texture.
        image.Write<uint32_t>(d + ds::kCurrentFence, 0x77u);
        image.Write<uint32_t>(d + ds::kPresentIntervalValue, kPresentInterval);
        image.Write<uint32_t>(d + ds::kDepthStencilSurface, 0);
        // The real setters are reached through the lookup table, as the
        // title's indirect calls reach them.
        for (const auto& [address, function] : kRealSetters) image.PlaceInLookupTable(address, function);
        // Covers every index the tables can name. Fakes 0 and 4 are bound but not used, because an
        // entry with i % 8 equal to 0 or 4 is a multiple of 4 and has the empty function.
        for (uint32_t k = 0; k < 12; ++k) fakes.Bind(FakeSetter(k), &LogCall);
        fakes.Bind(kRunDefaultState, &RunDefaultState);
        // These two addresses are the register block writer and the register 0x2203 writer, the
        // functions that the write_register_block and write_register_2203 callbacks reach.
        ring.BindWriterBody(0x822ADE30u);
        ring.BindWriterBody(0x822ADC08u, 0);
        fakes.BindBody(0x822A0F80u);
    }

    // Any difference between the two forms is reported here as a failure, so the tests can mostly
    // look at the native image alone. Changes a test makes to the image must come before this
    // call.
    DeviceFormsOutcome Run() {
        auto outcome = RunDeviceForms(image, DeviceContext(), kRunDefaultState);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        return outcome;
    }

    // Declaration order matters: fakes is built on image and ring on fakes, and members are
    // initialised in this order.
    GuestImage image;
    FakeCallees fakes{image};
    FakeRing ring{fakes};
};

TEST_F(SetDefaultStateTest, BothFormsLeaveTheSameDeviceAndCallTheSameGuestSetters) {
    const auto outcome = Run();
    const GuestImage& after = outcome.native_image;
    const auto render = RenderTable();
    const auto sampler = SamplerTable();
    // The setter and first word of each table entry end up in two parallel arrays of the record,
    // at the entry's own index, whichever kind of setter it names.
    for (uint32_t i = 0; i < 96; ++i) {
        EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kRenderStateSetters + 4 * i), render[i].setter) << i;
        EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kRenderStateSecondWords + 4 * i), render[i].word0) << i;
    }
    for (uint32_t j = 0; j < 20; ++j) {
        EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kSamplerStateSetters + 4 * j), sampler[j].setter) << j;
        EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kSamplerStateSecondWords + 4 * j), sampler[j].word0) << j;
    }
    // The fakes' log, in call order: render states (default, 0), then per
    // sampler (sampler, default). The empty function and the real setters
    // are not in it.
    std::vector<std::array<uint32_t, 3>> expected;
    // The address range picks out the fakes: the empty function and the real setters lie below
    // kFakeSetters. This adds 64 calls.
    for (const Entry& e : render)
        if (e.setter >= kFakeSetters && e.setter < kRunDefaultState) expected.push_back({kDevice, e.value, 0});
    // The sampler is the outer loop, so sampler 0 goes through the whole table before sampler 1
    // starts. This adds 26 * 10 = 260 calls.
    for (uint32_t s = 0; s < 26; ++s)
        for (const Entry& e : sampler)
            if (e.setter >= kFakeSetters && e.setter < kRunDefaultState) expected.push_back({kDevice, s, e.value});
    // Fatal on a mismatch, because the loop below reads as many entries as expected and would
    // otherwise compare words that no call wrote.
    ASSERT_EQ(after.Read<uint32_t>(kSetterLog), expected.size());
    for (uint32_t k = 0; k < expected.size(); ++k) {
        const uint32_t at = kSetterLog + 4 + 12 * k;
        EXPECT_EQ((std::array<uint32_t, 3>{after.Read<uint32_t>(at), after.Read<uint32_t>(at + 4),
                                            after.Read<uint32_t>(at + 8)}),
                  expected[k])
            << "call " << k;
    }
}

TEST_F(SetDefaultStateTest, TheRealSettersReachTheRecord) {
    // Binding the reference to a member of the returned temporary keeps the whole outcome alive to
    // the end of the test.
    const GuestImage& after = Run().native_image;
    EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kZEnableValue), 1u);
    EXPECT_EQ(after.Read<uint32_t>(kDevice + 0x28C8) & 7u, 2u) << "CullMode in register 0x2205";
    // The register words are consecutive: 0x2200 is at 0x28B4, so 0x2205 is 5 * 4 bytes on, at
    // 0x28C8. ZFunc takes bits 4 to 6, CullMode bits 0 to 2.
    EXPECT_EQ((after.Read<uint32_t>(kDevice + 0x28B4) >> 4) & 7u, 5u) << "ZFunc in register 0x2200";
    EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kScissorTestEnable), 1u);
    EXPECT_EQ(after.Read<uint32_t>(kDevice + 0x28B0) & 0xFu, 0xFu) << "Wrap8 in register 0x2184";
    // Sampler defaults are applied to each sampler in turn, so one table entry must show in all 26
    // fetch constants. AddressU is bits 10 to 12, where 3 reads as 0xC00.
    for (uint32_t s = 0; s < 26; ++s) {
        const uint32_t f0 = after.Read<uint32_t>(kDevice + ds::FetchConstantOffset(s));
        EXPECT_EQ((f0 >> 10) & 7u, 3u) << "AddressU of sampler " << s;
        EXPECT_EQ(after.Read<uint8_t>(kDevice + ds::kSamplerMaxMipLevel + s), 9u) << s;
    }
}

TEST_F(SetDefaultStateTest, UnbindsEverySamplerAndHandsTheOldTextureTheFence) {
    const GuestImage& after = Run().native_image;
    for (uint32_t s = 0; s < 26; ++s) EXPECT_EQ(after.Read<uint32_t>(kDevice + ds::kSamplerTextures + 4 * s), 0u) << s;
    EXPECT_EQ(after.Read<uint32_t>(kTexture + 8), 0x77u);
}

TEST_F(SetDefaultStateTest, InstallsTheBuiltInDeclarationAndTheDeviceWords) {
    const GuestImage& after = Run().native_image;
    const uint32_t d = kDevice;
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kFvf), 2u);
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kVertexDeclaration), d + ds::kBuiltInDeclaration);
    EXPECT_EQ(after.Read<uint32_t>(d + 0x2EA0), 5u);
    EXPECT_EQ(after.Read<uint32_t>(d + 0x2EA4), 1u);
    EXPECT_EQ(after.Read<uint32_t>(d + 0x2EB8), 1u);
    EXPECT_EQ(after.Read<uint32_t>(d + 0x2ED4), 0u) << "stream and offset of element 0";
    EXPECT_EQ(after.Read<uint32_t>(d + 0x2ED8), 0x002A23B9u);
    EXPECT_EQ(after.Read<uint32_t>(d + 0x2EE0), 0x00FF0000u);
    EXPECT_EQ(after.Read<uint32_t>(d + 0x2EE4), 0xFFFFFFFFu);
    EXPECT_EQ((after.Read<uint32_t>(d + ds::kRegisterF01) >> 12) & 3u, 2u);
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kPresentIntervalValue), kPresentInterval)
        << "the interval from before, not the table's";
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kDefaultWord0), 0xFFFFFFFFu);
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kDefaultWord1), 0u);
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kDefaultWord2), 0u);
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kClearedWord0), 0u);
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kClearedWord1), 0u);
    EXPECT_EQ(after.Read<uint32_t>(d + ds::kShaderGprAllocation), ds::kDefaultGprAllocation);
    // Only one bit is tested, since the setters and the GPR flush may set others in the same word.
    const uint64_t w0 = after.Read<uint64_t>(d + ds::kRegistersDirty0);
    EXPECT_NE(w0 & (1ull << 51), 0u);
}

TEST_F(SetDefaultStateTest, TheKeepFlagLeavesTheGprSplitAndWritesNoPackets) {
    // The top bit of this byte is the keep flag. The split written next differs from the default,
    // so an overwrite would show.
    image.Write<uint8_t>(kDevice + ds::kTilingFlag, 0x80);
    image.Write<uint32_t>(kDevice + ds::kShaderGprAllocation, 0x00012340u);
    const auto outcome = Run();
    EXPECT_EQ(outcome.native_image.Read<uint32_t>(kDevice + ds::kShaderGprAllocation), 0x00012340u);
    EXPECT_TRUE(FakeRing::Entries(outcome.native_image).empty());
    EXPECT_TRUE(FakeRing::Entries(outcome.translated_image).empty());
}

TEST(DefaultStateSetters, EveryRenderStateSetterAndTheScissorTestHaveANative) {
    const uint32_t render[] = {0x822A1260u, 0x822A18D8u, 0x822A2A50u, 0x822A3D20u, 0x822A1300u, 0x822A2690u};
    for (uint32_t setter : render) EXPECT_NE(ds::FindRenderStateNative(setter), nullptr) << std::hex << setter;
    const uint32_t sampler[] = {0x822A2A70u, 0x822A31A0u, 0x822A33F0u};
    for (uint32_t setter : sampler) EXPECT_NE(ds::FindSamplerStateNative(setter), nullptr) << std::hex << setter;
    // The lookup must match exact addresses: 0x822A1261 is one past a known setter and must not
    // find it.
    for (uint32_t other : {kEmpty, 0x822A3D30u, 0x822A1261u}) {
        EXPECT_EQ(ds::FindRenderStateNative(other), nullptr) << std::hex << other;
        EXPECT_EQ(ds::FindSamplerStateNative(other), nullptr) << std::hex << other;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets

namespace device_state_targets {
namespace {
namespace QEL_TEST_UNIT {

// The native alone with recording callbacks: which calls go back to the
// title's code, with what, in what order.
struct RecordedCalls {
    // All four callbacks append to one list, so the order between different kinds of call is kept
    // as well as the order within a kind.
    std::vector<std::array<uint64_t, 4>> calls;  // {callback, a, b, c}
    // The callbacks capture this, so the recorder must stay in place for as long as the returned
    // calls are used.
    ds::DeviceCalls Make() {
        ds::DeviceCalls c;
        c.write_register_2203 = [this](uint64_t word, uint32_t value) -> uint64_t {
            calls.push_back({0, word, value, 0});
            return 0;
        };
        c.write_register_block = [this](uint64_t mask, uint32_t first, uint32_t address) {
            calls.push_back({1, mask, first, address});
        };
        c.call_guest_setter = [this](uint32_t function, uint32_t a, uint32_t b) { calls.push_back({2, function, a, b}); };
        c.guest_set_texture = [this](uint32_t sampler, uint32_t texture, uint64_t mask) {
            calls.push_back({3, sampler, texture, mask});
        };
        return c;
    }
};

TEST(SetDefaultStateNative, ADecliningUnbindGoesToTheTranslatedSetTextureAlone) {
    GuestImage image;
    PrepareDevice(image, 57);
    const uint32_t d = kDevice;
    for (uint32_t i = 0; i < 96; ++i) image.Write<uint32_t>(kRenderTable + 12 * i + 4, kEmpty);
    for (uint32_t j = 0; j < 20; ++j) image.Write<uint32_t>(kSamplerTable + 12 * j + 4, kEmpty);
    // The one entry that is not empty acts as a marker: it is recorded once per sampler and shows
    // where the unbinding falls between them. Its address is only recorded, so no fake has to be
    // bound.
    image.Write<uint32_t>(kSamplerTable + 12 * 2 + 4, FakeSetter(1));
    image.Write<uint32_t>(kSamplerTable + 12 * 2 + 8, 0xABCD);
    for (uint32_t s = 0; s < 26; ++s) image.Write<uint32_t>(d + ds::kSamplerTextures + 4 * s, 0);
    // Sampler 7's texture needs the pending-fence list, which is full.
    image.Write<uint32_t>(d + ds::kSamplerTextures + 28, kTexture);
    image.Write<uint32_t>(kTexture, 0x00000011u);
    image.Write<uint32_t>(d + ds::kCurrentFence, 0);
    image.Write<uint32_t>(d + ds::kFenceMask, 0x00000001u);
    image.Write<uint32_t>(d + ds::kPendingFenceWrite, 0x40030000u);
    // The write position equals the end, which leaves no room for another fence.
    image.Write<uint32_t>(d + ds::kPendingFenceEnd, 0x40030000u);
    image.Write<uint8_t>(d + ds::kTilingFlag, 0x80);  // keep the GPR split: no flush
    RecordedCalls recorded;
    const ds::DeviceCalls calls = recorded.Make();
    ds::SetDefaultState(image.base(), d, calls);
    std::vector<std::array<uint64_t, 4>> expected;
    for (uint32_t s = 0; s < 26; ++s) {
        expected.push_back({2, FakeSetter(1), s, 0xABCD});
        // Sampler 7 is unbound after its own defaults and before sampler 8's. The mask has bit 43
        // for sampler 0 and moves down one per sampler, so here it is 2^36, or 0x1000000000.
        if (s == 7) expected.push_back({3, 7, 0, 0x80000000000ull >> 7});
    }
    EXPECT_EQ(recorded.calls, expected);
    EXPECT_EQ(image.Read<uint32_t>(d + ds::kSamplerTextures + 28), kTexture) << "left to the translated body";
}

TEST(SetDefaultStateNative, TheGprSplitFlushesThroughTheWriters) {
    GuestImage image;
    PrepareDevice(image, 58);
    for (uint32_t i = 0; i < 96; ++i) image.Write<uint32_t>(kRenderTable + 12 * i + 4, kEmpty);
    for (uint32_t j = 0; j < 20; ++j) image.Write<uint32_t>(kSamplerTable + 12 * j + 4, kEmpty);
    // With no texture bound and no setter but the empty function, a recorded call could come only
    // from the register writers.
    for (uint32_t s = 0; s < 26; ++s) image.Write<uint32_t>(kDevice + ds::kSamplerTextures + 4 * s, 0);
    // Clears what the preparation may have marked, so the dirty words compared below come from
    // SetDefaultState alone.
    WriteDirtyWords(image, {});
    RecordedCalls recorded;
    const ds::DeviceCalls calls = recorded.Make();
    ds::SetDefaultState(image.base(), kDevice, calls);
    // Only the vertex-format flag is dirty before the flush, and it names no
    // block: no writer runs, and the flush's bits are set.
    EXPECT_TRUE(recorded.calls.empty());
    EXPECT_EQ(ReadDirtyWords(image),
              (DirtyWords{{0, 0, ds::kGprFlushSets0, ds::kGprFlushSets1, ds::kGprFlushSets2}}));
    EXPECT_EQ(image.Read<uint32_t>(kDevice + ds::kShaderGprAllocation), ds::kDefaultGprAllocation);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace device_state_targets
