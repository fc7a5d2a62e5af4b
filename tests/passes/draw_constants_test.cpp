// The draw constants over a made-up device: the rings' constant blocks and
// what a refused step gives back, the five blocks' dynamic offsets as draws
// repeat or change their constants, the float constants packed in register
// order from the device record, moving on to another block when one is full
// (and starting over at each frame), no allocation per draw, and the
// constants' report lines.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/flags.h"
#include "graphics/passes/draw_constants.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/shader_cache/shader_cache.h"
#include "passes/fake_init_device.h"
#include "passes/kept_passes.h"
#include "renderer/vk_fakes.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

// Host allocations are counted while a test asks for it: the draw path must
// make none. (Replaces the program's global operator new in this binary; it
// only counts and hands on to malloc. The non-throwing new is replaced too:
// its memory comes back through the plain delete here, so it must come from
// malloc, not from another allocator such as the sanitizer's.)
namespace {
namespace QEL_TEST_UNIT {
// Raised only around the stretch a test measures, so allocations by the test framework or fixture
// elsewhere are not counted. Relaxed ordering is enough in the operators below, because the flag
// and the count guard no other data.
std::atomic<bool> g_counting_allocations{false};
std::atomic<uint64_t> g_allocations{0};
}  // namespace QEL_TEST_UNIT
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (QEL_TEST_UNIT::g_counting_allocations.load(std::memory_order_relaxed)) QEL_TEST_UNIT::g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so a request for no
    // bytes asks for one.
    if (void* bytes = std::malloc(size == 0 ? 1 : size)) return bytes;
    throw std::bad_alloc();
}
// This one reports failure by returning null, where the throwing form raises bad_alloc. Both count
// in the same way.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (QEL_TEST_UNIT::g_counting_allocations.load(std::memory_order_relaxed)) QEL_TEST_UNIT::g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
// The three deletes free what either new took from malloc. The sized form ignores its size, since
// free doesn't need it.
[[gnu::noinline]] void operator delete(void* bytes) noexcept { std::free(bytes); }
[[gnu::noinline]] void operator delete(void* bytes, const std::nothrow_t&) noexcept { std::free(bytes); }
[[gnu::noinline]] void operator delete(void* bytes, std::size_t) noexcept { std::free(bytes); }

namespace {
namespace QEL_TEST_UNIT {

using native::ConstantStats;
using native::kConstantBlockSize;
using native::TranslatedShader;
using passes_test::FakeInitDevice;
using renderer_test::Occurrences;
using Offsets = std::array<uint32_t, 5>;

constexpr uint32_t kDevice = test_support::kScratch;  // the device record's guest address

// Builds a shader that has only a stage and the bitmap of float registers it reads. Register r is
// bit r % 64 of word r / 64, so register 200 is bit 8 of word 3. A repeated register sets the same
// bit again and changes nothing.
TranslatedShader Reading(std::vector<uint32_t> registers, native::ShaderStage stage = native::ShaderStage::kVertex) {
    TranslatedShader shader;
    shader.stage = stage;
    for (uint32_t r : registers) shader.float_constants[r / 64] |= uint64_t{1} << (r % 64);
    return shader;
}

// Reads a word as the host stores it, without swapping. A value that was written through the guest
// image compares equal only if the code under test has already put it in host order. The copy also
// avoids any demand on the pointer's alignment.
uint32_t HostWord(const uint8_t* bytes, uint64_t offset) {
    uint32_t word;
    std::memcpy(&word, bytes + offset, 4);
    return word;
}

// Sets up passes with two rings on the fake device and opens frame 0, with known contents in each
// source that a draw's five blocks are copied from. Tests change one source, draw again and look
// at the offsets, the mapped bytes or the counts.
class ConstantsTest : public ::testing::Test {
protected:
    void SetUp() override { Init(4); }
    // Separate from SetUp so that a derived fixture can choose the device's alignment. The
    // alignment has to be in the context before the passes' Init receives it.
    void Init(uint32_t alignment) {
        native::DeviceContext context = fake_.Context();
        context.min_uniform_buffer_offset_alignment = alignment;
        ASSERT_TRUE(passes_.Init(context, guest_.base(), 2, 1.0f)) << log_.Text();
        passes_.BeginFrame(0);
        for (uint32_t b = 0; b < 512; ++b) system_[b] = static_cast<uint8_t>(b * 7);
        // Distinct values in every float constant of both stages, and in the
        // bool/loop and fetch registers.
        for (uint32_t n = 0; n < 512; ++n) {
            // Register n starts at 0x700 + 16 * n in the device record, and its word i holds
            // 0x3F000000 + 4 * n + i, so a value names the register it came from. Pixel registers
            // follow the 256 vertex ones, from 0x1700: pixel register 5 is n = 261, and its first
            // word is 0x3F000414.
            for (uint32_t i = 0; i < 4; ++i) guest_.Write<uint32_t>(kDevice + 0x700 + 16 * n + 4 * i, 0x3F000000 + 4 * n + i);
        }
        // The range holds the 192 fetch words from 0x4800 to 0x48BF and the 40 bool/loop words
        // from 0x4900 to 0x4927. The words between them belong to neither block.
        for (uint32_t r = 0x4800; r < 0x4928; ++r) state().registers[r] = 0xA0000000 + r;
    }
    native::Passes::State& state() { return passes_.state(); }
    native::Passes::State::Ring& ring() { return state().rings[state().frame]; }
    const uint8_t* Block(uint32_t index) { return ring().constant_blocks[index].mapped; }

    // Places the constants of one draw from the fixture's current state and checks whether that
    // succeeded. Nothing is reset between calls, so a change made before one draw is still there
    // for the next.
    Offsets Draw(bool expect = true) {
        Offsets offsets{};
        EXPECT_EQ(state().PlaceDrawConstants(system_, vertex_, pixel_, kDevice, offsets), expect);
        return offsets;
    }
    // Changes one word of a float register in the guest's record. The stage base is 0x700 for
    // vertex constants and 0x1700 for pixel constants.
    void SetFloat(uint32_t stage_base, uint32_t reg, uint32_t word, uint32_t value) {
        guest_.Write<uint32_t>(kDevice + stage_base + 16 * reg + 4 * word, value);
    }

    test_support::LogFileCapture log_{"qel_passes_constants"};
    // No disk cache folder: nothing of these tests reaches a file.
    test_support::ScopedSwitch no_disk_cache_{FLAGS_native_renderer_disk_cache_storage_(), false};
    FakeInitDevice fake_;
    test_support::GuestImage guest_;
    native::Passes& passes_ = passes_test::KeptPasses();
    uint8_t system_[512]{};
    // Three registers pack into 48 bytes and the pixel shader's two into 32. The byte counts
    // expected further down rest on these sets, so changing them means changing kFirstDrawBytes
    // too.
    TranslatedShader vertex_shader_ = Reading({0, 1, 200});
    TranslatedShader pixel_shader_ = Reading({5, 6}, native::ShaderStage::kPixel);
    // Draw goes through these pointers, so a test can put another shader in place. That shader
    // must live until the last draw that uses it.
    const TranslatedShader* vertex_ = &vertex_shader_;
    const TranslatedShader* pixel_ = &pixel_shader_;
};

TEST_F(ConstantsTest, EachRingStartsWithOneBlockOfFiveDynamicUniformBindings) {
    ASSERT_EQ(state().rings.size(), 2u);
    for (const auto& ring : state().rings) {
        ASSERT_EQ(ring.constant_blocks.size(), 1u);
        EXPECT_NE(ring.constant_blocks[0].mapped, nullptr);
        EXPECT_NE(ring.constant_blocks[0].set, VK_NULL_HANDLE);
    }
    const VkBuffer first = state().rings[0].constant_blocks[0].buffer;
    const auto made = std::find_if(fake_.buffers.begin(), fake_.buffers.end(), [&](const auto& b) { return b.handle == first; });
    ASSERT_NE(made, fake_.buffers.end());
    EXPECT_EQ(made->info.size, kConstantBlockSize);
    EXPECT_EQ(made->info.usage, VkBufferUsageFlags{VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT});

    // The five writes of the first block's set: the whole buffer from 0.
    std::vector<FakeInitDevice::Write> writes;
    // The fake records the descriptor writes of all sets, including the other ring's, so only
    // those to this set are kept.
    for (const auto& w : fake_.writes) {
        if (w.set == state().rings[0].constant_blocks[0].set) writes.push_back(w);
    }
    ASSERT_EQ(writes.size(), 5u);
    for (uint32_t b = 0; b < 5; ++b) {
        EXPECT_EQ(writes[b].binding, b);
        EXPECT_EQ(writes[b].type, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC);
        ASSERT_EQ(writes[b].buffers.size(), 1u);
        EXPECT_EQ(writes[b].buffers[0].buffer, first);
        // The descriptor's own offset stays 0 because Vulkan adds the dynamic offset to it at bind
        // time. The range limits what a shader sees from there, which lets one set serve every
        // placement in the block.
        EXPECT_EQ(writes[b].buffers[0].offset, 0u);
        EXPECT_EQ(writes[b].buffers[0].range, native::kConstantRanges[b]);
    }
    const auto pool = std::find_if(fake_.pools.begin(), fake_.pools.end(), [&](const auto& p) {
        return p.handle == state().rings[0].constant_blocks[0].pool;
    });
    ASSERT_NE(pool, fake_.pools.end());
    // A block has a pool of its own with room for exactly one set of five descriptors, so
    // destroying the pool gives back the set as well.
    EXPECT_EQ(pool->max_sets, 1u);
    ASSERT_EQ(pool->sizes.size(), 1u);
    EXPECT_EQ(pool->sizes[0].type, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC);
    EXPECT_EQ(pool->sizes[0].descriptorCount, 5u);
    // Without a disk cache folder the pipeline cache is made empty, silently.
    EXPECT_NE(state().pipeline_cache, VK_NULL_HANDLE);
    EXPECT_EQ(Occurrences(log_.Text(), "pipeline disk cache"), 0) << log_.Text();
}

// Pools: the two rings' texture pools, the mirrors', then the constant
// blocks'.
TEST(ConstantsInitTest, ARefusedBlockFailsTheSetUpWithTheResourcesLine) {
    test_support::LogFileCapture log{"qel_passes_constants_init"};
    test_support::ScopedSwitch no_disk_cache{FLAGS_native_renderer_disk_cache_storage_(), false};
    FakeInitDevice fake;
    test_support::GuestImage guest;
    native::Passes& passes = passes_test::KeptPasses();
    // Three pools come before the constant blocks', so the fourth belongs to ring 0 and the fifth
    // to ring 1. Refusing the fifth lets the first ring get its block and fails on the second,
    // which is what the sizes below show.
    fake.Refuse("vkCreateDescriptorPool", 5);
    EXPECT_FALSE(passes.Init(fake.Context(), guest.base(), 2, 1.0f));
    EXPECT_EQ(Occurrences(log.Text(), "native renderer: couldn't create the passes' resources\n"), 1) << log.Text();
    EXPECT_EQ(passes.state().rings[0].constant_blocks.size(), 1u);
    EXPECT_TRUE(passes.state().rings[1].constant_blocks.empty());
    EXPECT_EQ(fake.Calls("vkCreateSampler"), 0u) << "the set-up stops there";
}

// One step of making a block that is refused, and how many destroy and free calls must follow. The
// counts are those of the failed attempt alone, without anything done before it.
struct RefusedBlockCase {
    const char* name;
    const char* entry;  // refused; "" for no host-visible memory type
    uint32_t buffers_destroyed, memory_freed, pools_destroyed;
};
// GoogleTest finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const RefusedBlockCase& c, std::ostream* os) { *os << c.name; }

class RefusedBlockTest : public ConstantsTest, public ::testing::WithParamInterface<RefusedBlockCase> {};

// A refused step leaves nothing behind: every later draw tries again, so
// whatever a failed attempt kept would be lost once per draw.
TEST_P(RefusedBlockTest, GivesBackWhatItMadeAndKeepsTheRingAsItWas) {
    const RefusedBlockCase& c = GetParam();
    auto& tally = native::GpuMemory();
    const auto constants = static_cast<uint32_t>(native::GpuMemoryCategory::kConstants);
    // Set-up has already made blocks that are in the tally, so the test compares with these
    // starting values and not with zero.
    const uint64_t bytes = tally.bytes[constants].load(), allocations = tally.allocations[constants].load();
    const uint64_t pools = tally.descriptor_pools.load();
    const uint32_t destroyed = fake_.Calls("vkDestroyBuffer"), freed = fake_.Calls("vkFreeMemory");
    const uint32_t pools_destroyed = fake_.Calls("vkDestroyDescriptorPool");
    if (std::string(c.entry).empty()) {
        state().memory_properties.memoryTypeCount = 1;  // device local only
    } else {
        // Refuse takes the ordinal of the call to fail, counted from the start of the fake device.
        // One more than the calls so far is therefore the next one.
        fake_.Refuse(c.entry, fake_.Calls(c.entry) + 1);
    }
    EXPECT_FALSE(state().CreateConstantBlock(ring()));
    EXPECT_EQ(ring().constant_blocks.size(), 1u);
    EXPECT_EQ(fake_.Calls("vkDestroyBuffer") - destroyed, c.buffers_destroyed);
    EXPECT_EQ(fake_.Calls("vkFreeMemory") - freed, c.memory_freed);
    EXPECT_EQ(fake_.Calls("vkDestroyDescriptorPool") - pools_destroyed, c.pools_destroyed);
    EXPECT_EQ(tally.bytes[constants].load(), bytes);
    EXPECT_EQ(tally.allocations[constants].load(), allocations);
    EXPECT_EQ(tally.descriptor_pools.load(), pools);
}

// The rows follow the order in which a block is made, and what must be given back grows with it.
// Once the buffer exists it must be destroyed, once memory is allocated it must be freed as well,
// and a refused set also takes its pool along. A new step in CreateConstantBlock needs its row at
// the matching place.
INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedBlockTest,
    ::testing::Values(RefusedBlockCase{"TheBuffer", "vkCreateBuffer", 0, 0, 0},
                      RefusedBlockCase{"NoHostVisibleMemoryType", "", 1, 0, 0},
                      RefusedBlockCase{"TheMemory", "vkAllocateMemory", 1, 0, 0},
                      RefusedBlockCase{"BindingTheMemory", "vkBindBufferMemory", 1, 1, 0},
                      RefusedBlockCase{"MappingTheMemory", "vkMapMemory", 1, 1, 0},
                      RefusedBlockCase{"ThePool", "vkCreateDescriptorPool", 1, 1, 0},
                      RefusedBlockCase{"TheSet", "vkAllocateDescriptorSets", 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// What changes before each draw of a case.
enum class Change { kNothing, kSystem, kVertexFloat, kPixelFloat, kBoolLoop, kFetch, kPixelShaderReadsNothing };

// A change made before a draw, and the offsets that draw must then get, in the order system,
// vertex floats, pixel floats, bool/loop, fetch.
struct ReuseStep {
    Change change;
    Offsets offsets;
};

struct ReuseCase {
    const char* name;
    // With 256, the bool/loop block at 8704 ends at 8864, so the fetch block starts at the next
    // multiple, 8960, and ends at 9728. A bool/loop block placed at 10240 ends at 10400, and the
    // next placement goes to 10496.
    uint32_t alignment;  // the device's; placements align to at least 16
    bool reuse;
    std::vector<ReuseStep> draws;
    std::array<uint64_t, 5> reuses;
    // Bytes copied, not space reserved. A float block takes up its whole range of 4096 bytes in
    // the buffer, but only the registers the shader reads are written and counted.
    uint64_t bytes_written;
};
void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

class ReuseTest : public ConstantsTest, public ::testing::WithParamInterface<ReuseCase> {
protected:
    // Left empty because the test itself calls Init with the alignment of its case; the base
    // version would first set everything up with 4.
    void SetUp() override {}
};

// Bytes of one draw's blocks: system 512, three vertex and two pixel float
// registers, bool/loop 160, fetch 768.
constexpr uint64_t kFirstDrawBytes = 512 + 48 + 32 + 160 + 768;

// A block whose contents equal its last copy must keep that copy's offset, and a changed one must
// move to the next free byte while the other four stay. In the case with one change per draw, the
// system block moves from 0 to 9632, and the fetch block then goes to 9632 + 512 = 10144. Over its
// six draws each block is written twice and reused four times.
TEST_P(ReuseTest, GivesEachBlockTheOffsetOfItsLastCopyOrANewOne) {
    const ReuseCase& c = GetParam();
    Init(c.alignment);
    state().switches.reuse_constants = c.reuse;
    // Declared outside the loop because pixel_ keeps pointing at it for the remaining draws of the
    // case.
    const TranslatedShader reads_nothing = Reading({}, native::ShaderStage::kPixel);
    for (size_t d = 0; d < c.draws.size(); ++d) {
        switch (c.draws[d].change) {
            case Change::kNothing:
                break;
            case Change::kSystem:
                system_[100] ^= 0xFF;
                break;
            case Change::kVertexFloat:
                // Register 200 is the last one the vertex shader reads, and word 3 is its last
                // word, so the change lies at the very end of the 48 packed bytes. A comparison
                // that stopped short would wrongly reuse the old copy.
                SetFloat(0x700, 200, 3, 0x12345678);
                break;
            case Change::kPixelFloat:
                SetFloat(0x1700, 6, 0, 0x12345678);
                break;
            case Change::kBoolLoop:
                // The last of the 40 bool/loop words, so the whole block has to be compared for
                // the change to be noticed.
                state().registers[0x4927] ^= 1;
                break;
            case Change::kFetch:
                // The last of the 192 fetch words, for the same reason.
                state().registers[0x48BF] ^= 1;
                break;
            case Change::kPixelShaderReadsNothing:
                pixel_ = &reads_nothing;
                break;
        }
        EXPECT_EQ(Draw(), c.draws[d].offsets) << "draw " << d + 1;
    }
    const ConstantStats& stats = state().stats.constants;
    EXPECT_EQ(stats.draws_given, c.draws.size());
    EXPECT_EQ(stats.reuses, c.reuses);
    EXPECT_EQ(stats.bytes_written, c.bytes_written);
}

// With alignment 16 a draw's five blocks lie back to back: 0, 512, 4608, 8704
// and 8864, the next free byte 9632.
INSTANTIATE_TEST_SUITE_P(
    Draws, ReuseTest,
    ::testing::Values(
        ReuseCase{"TwoEqualDrawsShareAllFiveOffsets",
                  4,
                  true,
                  {{Change::kNothing, {0, 512, 4608, 8704, 8864}}, {Change::kNothing, {0, 512, 4608, 8704, 8864}}},
                  {1, 1, 1, 1, 1},
                  kFirstDrawBytes},
        ReuseCase{"EachChangedBlockAloneMovesOnToFreshSpace",
                  4,
                  true,
                  {{Change::kNothing, {0, 512, 4608, 8704, 8864}},
                   {Change::kSystem, {9632, 512, 4608, 8704, 8864}},
                   {Change::kFetch, {9632, 512, 4608, 8704, 10144}},
                   {Change::kVertexFloat, {9632, 10912, 4608, 8704, 10144}},
                   {Change::kPixelFloat, {9632, 10912, 15008, 8704, 10144}},
                   {Change::kBoolLoop, {9632, 10912, 15008, 19104, 10144}}},
                  {4, 4, 4, 4, 4},
                  kFirstDrawBytes + 512 + 768 + 48 + 32 + 160},
        ReuseCase{"AnAlignmentOf256StartsEveryPlacementOnAMultipleOf256",
                  256,
                  true,
                  {{Change::kNothing, {0, 512, 4608, 8704, 8960}},
                   {Change::kSystem, {9728, 512, 4608, 8704, 8960}},
                   {Change::kBoolLoop, {9728, 512, 4608, 10240, 8960}},
                   {Change::kFetch, {9728, 512, 4608, 10240, 10496}}},
                  {2, 3, 3, 2, 2},
                  kFirstDrawBytes + 512 + 160 + 768},
        ReuseCase{"WithReuseOffEveryBlockIsWrittenForEveryDraw",
                  4,
                  false,
                  {{Change::kNothing, {0, 512, 4608, 8704, 8864}},
                   {Change::kNothing, {9632, 10144, 14240, 18336, 18496}}},
                  {0, 0, 0, 0, 0},
                  2 * kFirstDrawBytes},
        ReuseCase{"AShaderReadingNoFloatsReservesItsRangeThenReusesIt",
                  4,
                  true,
                  {{Change::kPixelShaderReadsNothing, {0, 512, 4608, 8704, 8864}},
                   {Change::kNothing, {0, 512, 4608, 8704, 8864}}},
                  {1, 1, 1, 1, 1},
                  kFirstDrawBytes - 32},
        ReuseCase{"AShaderReadingNoFloatsPointsAtTheLastValidBlock",
                  4,
                  true,
                  {{Change::kNothing, {0, 512, 4608, 8704, 8864}},
                   {Change::kPixelShaderReadsNothing, {0, 512, 4608, 8704, 8864}}},
                  {1, 1, 1, 1, 1},
                  kFirstDrawBytes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstantsTest, FloatConstantsArePackedInRegisterOrderInHostOrder) {
    // These registers lie on both sides of the border between the first two bitmap words, and 255
    // is the very last bit. Mistakes in walking from word to word would show here.
    const TranslatedShader across = Reading({62, 63, 64, 65, 255});
    vertex_ = &across;
    const Offsets offsets = Draw();
    const uint8_t* packed = Block(0) + offsets[1];
    const uint32_t registers[] = {62, 63, 64, 65, 255};
    for (uint32_t k = 0; k < 5; ++k) {
        for (uint32_t i = 0; i < 4; ++i) {
            // The place in the block follows k, the value follows the register. For k = 2 the
            // register is 64, so the bytes from 32 on must start with 0x3F000100.
            EXPECT_EQ(HostWord(packed, 16 * k + 4 * i), 0x3F000000 + 4 * registers[k] + i) << k << " " << i;
        }
    }
    // The pixel block reads the pixel constants (n + 256 in the fixture).
    EXPECT_EQ(HostWord(Block(0) + offsets[2], 0), 0x3F000000 + 4 * (256 + 5));
    // The list must come out ascending, as it names the register behind each packed slot. A null
    // shader reads nothing and gives an empty list.
    EXPECT_EQ(native::FloatRegisters(&across), (std::vector<uint32_t>{62, 63, 64, 65, 255}));
    EXPECT_TRUE(native::FloatRegisters(nullptr).empty());
}

TEST_F(ConstantsTest, ADeviceRecordAtTheTopOfGuestMemoryReadsItsConstantsAcrossTheWrap) {
    constexpr uint32_t kHighDevice = 0xFFFFF800;  // vertex constants at 0xFFFFFF00, register 16 at 0
    guest_.Write<uint32_t>(0xFFFFFF00, 0x11111111);
    guest_.Write<uint32_t>(0x00000000, 0x22222222);
    guest_.Write<uint32_t>(0x0000000C, 0x33333333);
    // Register 16 starts 0x100 bytes after register 0, exactly where the 32-bit address wraps to
    // 0. It is the second register packed, so its first word is at byte 16 and its fourth, from
    // guest address 0x0C, at byte 28.
    const TranslatedShader reads = Reading({0, 16});
    Offsets offsets{};
    // A null pixel shader is accepted, as for a draw that has only a vertex stage.
    ASSERT_TRUE(state().PlaceDrawConstants(system_, &reads, nullptr, kHighDevice, offsets));
    EXPECT_EQ(HostWord(Block(0) + offsets[1], 0), 0x11111111u);
    EXPECT_EQ(HostWord(Block(0) + offsets[1], 16), 0x22222222u);
    EXPECT_EQ(HostWord(Block(0) + offsets[1], 28), 0x33333333u);
}

TEST_F(ConstantsTest, TheBlocksBytesAreWhatTheDrawGave) {
    const Offsets offsets = Draw();
    EXPECT_EQ(std::memcmp(Block(0) + offsets[0], system_, 512), 0);
    // The register blocks are compared byte for byte with the register file, since they are copied
    // as they stand, with neither packing nor swapping.
    EXPECT_EQ(std::memcmp(Block(0) + offsets[3], &state().registers.values[0x4900], 160), 0);
    EXPECT_EQ(std::memcmp(Block(0) + offsets[4], &state().registers.values[0x4800], 768), 0);
}

struct FullBlockCase {
    const char* name;
    uint64_t fill;  // where the current block's next free byte is
    bool moves_on;
};
void PrintTo(const FullBlockCase& c, std::ostream* os) { *os << c.name; }

class FullBlockTest : public ConstantsTest, public ::testing::WithParamInterface<FullBlockCase> {};

// One draw needs 9632 bytes and five alignments (16 each here).
TEST_P(FullBlockTest, ADrawThatDoesNotFitMovesToTheNextBlock) {
    const FullBlockCase& c = GetParam();
    Draw();
    // Moving the fill mark stands in for the thousands of draws that would be needed to fill a
    // block. The second draw equals the first and could reuse all five copies, yet it still moves
    // on when room is short: room is checked for the worst case, before any reuse is considered.
    state().constant_fill = c.fill;
    const Offsets offsets = Draw();
    // The offsets are the same in both outcomes, since a new block starts at 0 again. The block's
    // index and the reuse counts tell them apart.
    EXPECT_EQ(ring().constant_block, c.moves_on ? 1u : 0u);
    EXPECT_EQ(ring().constant_blocks.size(), c.moves_on ? 2u : 1u);
    // The log counts blocks from one, so block 2 is index 1.
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: frame 0 constants: block 2 added (64 MB each)\n"),
              c.moves_on ? 1 : 0)
        << log_.Text();
    if (c.moves_on) {
        // Nothing is reused from the block left behind.
        EXPECT_EQ(offsets, (Offsets{0, 512, 4608, 8704, 8864}));
        EXPECT_EQ(std::memcmp(Block(1), system_, 512), 0);
        EXPECT_EQ(state().stats.constants.reuses, (std::array<uint64_t, 5>{}));
    } else {
        EXPECT_EQ(offsets, (Offsets{0, 512, 4608, 8704, 8864})) << "all five reused";
    }
}

// The need is 9632 + 5 * 16 = 9712 bytes. With exactly that much left the draw stays; with 9711 it
// must move on.
INSTANTIATE_TEST_SUITE_P(
    Fill, FullBlockTest,
    ::testing::Values(FullBlockCase{"ExactlyEnoughRoomStays", kConstantBlockSize - 9632 - 80, false},
                      FullBlockCase{"OneByteTooFewMovesOn", kConstantBlockSize - 9632 - 79, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstantsTest, EachFrameStartsAtTheFirstBlockAndKeepsTheBlocksMade) {
    Draw();
    // A hundred bytes are far fewer than one draw needs, so the next draw must take another block.
    state().constant_fill = kConstantBlockSize - 100;
    Draw();
    state().constant_fill = kConstantBlockSize - 100;
    Draw();
    EXPECT_EQ(ring().constant_blocks.size(), 3u);
    EXPECT_EQ(Occurrences(log_.Text(), "native renderer: frame 0 constants: block 3 added (64 MB each)\n"), 1);
    const uint32_t buffers = fake_.Calls("vkCreateBuffer");

    // Going through frame 1 and back makes this a new frame on ring 0, which already owns three
    // blocks.
    passes_.BeginFrame(1);
    passes_.BeginFrame(0);
    EXPECT_EQ(ring().constant_block, 0u);
    // Nothing is reused across frames: the first draw writes all five again.
    const ConstantStats before = state().stats.constants;
    EXPECT_EQ(Draw(), (Offsets{0, 512, 4608, 8704, 8864}));
    // The contents haven't changed since the last draw, so a copy remembered from the earlier
    // frame would have been counted as a reuse here.
    EXPECT_EQ(state().stats.constants.reuses, before.reuses);
    state().constant_fill = kConstantBlockSize - 100;
    Draw();
    EXPECT_EQ(ring().constant_block, 1u);
    EXPECT_EQ(fake_.Calls("vkCreateBuffer"), buffers) << "the blocks made are used again";
    // Only the lines for blocks 2 and 3 from the first frame. Moving on to a block that already
    // exists logs nothing.
    EXPECT_EQ(Occurrences(log_.Text(), "constants: block"), 2) << log_.Text();
}

TEST_F(ConstantsTest, ARefusedBlockFailsTheDrawAndTheNextDrawTriesAgain) {
    state().constant_fill = kConstantBlockSize - 100;
    fake_.Refuse("vkCreateBuffer", fake_.Calls("vkCreateBuffer") + 1);
    const uint32_t before = fake_.Calls("vkCreateBuffer");
    Draw(false);
    // A draw counts as given constants only once its placement has succeeded.
    EXPECT_EQ(state().stats.constants.draws_given, 0u);
    EXPECT_EQ(ring().constant_blocks.size(), 1u);
    EXPECT_EQ(Draw(), (Offsets{0, 512, 4608, 8704, 8864}));
    // Both the refused call and the successful retry are counted. One call more would mean a
    // repeated attempt within a draw; one fewer, that the next draw didn't try.
    EXPECT_EQ(fake_.Calls("vkCreateBuffer"), before + 2);
    EXPECT_EQ(ring().constant_block, 1u);
}

TEST_F(ConstantsTest, APlacementThatDoesNotFitFailsAndForgetsTheBlocksLastCopy) {
    Draw();
    state().constant_fill = kConstantBlockSize - 100;  // past ReserveDrawConstants, as after a refused block
    // The contents must differ from the last copy, or the block would be reused without needing
    // any room and the failure would not come about.
    system_[0] ^= 1;
    uint32_t offset = 0;
    // Block 0 is the system block. Its 512 bytes can't fit in the 100 that are left.
    EXPECT_FALSE(state().PlaceConstants(0, system_, 512, 512, offset, false, false));
    EXPECT_FALSE(state().placed_constants[0].valid);
    system_[0] ^= 1;  // the old contents again: not reused, since the copy is forgotten
    EXPECT_FALSE(state().PlaceConstants(0, system_, 512, 512, offset, false, false));
}

TEST_F(ConstantsTest, DrawsAllocateNothingOnceTheBlocksExist) {
    Draw();
    const uint32_t buffers = fake_.Calls("vkCreateBuffer"), memories = fake_.Calls("vkAllocateMemory");
    const uint32_t pools = fake_.Calls("vkCreateDescriptorPool"), updates = static_cast<uint32_t>(fake_.writes.size());
    g_allocations = 0;
    g_counting_allocations = true;
    // Each turn changes the system, vertex float and fetch blocks, which take up 512 + 4096 + 768
    // = 5376 bytes. A thousand draws use about 5.4 million bytes, so they stay within the first 64
    // MB block and none has to be made.
    for (uint32_t d = 0; d < 1000; ++d) {
        system_[d % 512] ^= 1;
        SetFloat(0x700, 1, 2, d);
        state().registers[0x4800 + d % 192] ^= 1;
        Offsets offsets{};
        // Called directly and not through Draw, which keeps test assertions out of the counted
        // stretch. The result is checked afterwards: 1001 draws given means that the first draw
        // and all of the loop's succeeded.
        state().PlaceDrawConstants(system_, vertex_, pixel_, kDevice, offsets);
    }
    // Counting stops before the checks, because building a failure message allocates.
    g_counting_allocations = false;
    EXPECT_EQ(g_allocations.load(), 0u);
    EXPECT_EQ(state().stats.constants.draws_given, 1001u);
    EXPECT_EQ(fake_.Calls("vkCreateBuffer"), buffers);
    EXPECT_EQ(fake_.Calls("vkAllocateMemory"), memories);
    EXPECT_EQ(fake_.Calls("vkCreateDescriptorPool"), pools);
    EXPECT_EQ(fake_.writes.size(), updates) << "no descriptor update per draw";
}

// A fetch constant is six words and holds one texture constant or three vertex constants of two
// words each. Register 33 = 5 * 6 + 3 is therefore in fetch constant 5, and registers 14 and 15
// are the two words of vertex constant 7.
struct FetchCase {
    const char* name;
    uint32_t reg;  // the fetch register changed (from 0x4800)
    uint64_t texture, vertex, address_only, unread;  // the counts after it
};
void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }

class FetchChangeTest : public ConstantsTest, public ::testing::WithParamInterface<FetchCase> {};

// The vertex shader reads vertex fetch constant 7 (fetch constant 2, words
// 2-3 of it); the pixel shader samples fetch constant 5 and the vertex
// shader's sampler names fetch constant 9.
TEST_P(FetchChangeTest, SaysWhereTheFetchBlockDifferedFromTheLastWritten) {
    const FetchCase& c = GetParam();
    // The comparison is made only while this switch is on, so without it the counts would stay at
    // zero.
    state().switches.log_constant_changes = true;
    vertex_shader_.vertex_fetch_constants[0] = 1u << 7;
    vertex_shader_.samplers.push_back({9, 0, 0, 0, 0});
    pixel_shader_.textures.push_back({5, 0, false});
    Draw();
    // The first draw has no earlier copy to differ from, so this single changed bit accounts for
    // all the counts below.
    state().registers[0x4800 + c.reg] ^= 0x100;
    Draw();
    const ConstantStats& s = state().stats.constants;
    EXPECT_EQ(s.fetch_differed, 1u);
    EXPECT_EQ(s.fetch_in_texture_read, c.texture);
    EXPECT_EQ(s.fetch_in_vertex_read, c.vertex);
    // A part of the vertex count, not a case apart: a change in the first word of a vertex
    // constant that is read raises both, one in the second word only the vertex count.
    EXPECT_EQ(s.fetch_vertex_address_only, c.address_only);
    EXPECT_EQ(s.fetch_only_unread, c.unread);
}

INSTANTIATE_TEST_SUITE_P(
    Registers, FetchChangeTest,
    ::testing::Values(FetchCase{"APixelTexturesFetchConstant", 5 * 6 + 3, 1, 0, 0, 0},
                      FetchCase{"AVertexSamplersFetchConstant", 9 * 6, 1, 0, 0, 0},
                      FetchCase{"AReadVertexFetchConstantsAddress", 14, 0, 1, 1, 0},
                      FetchCase{"AReadVertexFetchConstantsSecondWord", 15, 0, 1, 0, 0},
                      FetchCase{"AFetchConstantNobodyReads", 31 * 6 + 2, 0, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConstantsTest, FetchDifferencesAreNotCountedWithoutTheLog) {
    Draw();
    state().registers[0x4800] ^= 1;
    Draw();
    EXPECT_EQ(state().stats.constants.fetch_differed, 0u);
}

TEST_F(ConstantsTest, RepeatedSetsWithOtherOffsetsCountEachDifferingBlock) {
    state().switches.log_constant_changes = true;
    // Equal offsets must count nothing. The second call differs in the fetch block alone. The
    // third differs in system and fetch, so it raises both blocks' counts but not the fetch-alone
    // one.
    state().CountRepeatedSetOffsets({0, 512, 4608, 8704, 8864}, {0, 512, 4608, 8704, 8864});
    state().CountRepeatedSetOffsets({0, 512, 4608, 8704, 8864}, {0, 512, 4608, 8704, 9632});
    state().CountRepeatedSetOffsets({0, 512, 4608, 8704, 8864}, {9632, 512, 4608, 8704, 10144});
    const ConstantStats& s = state().stats.constants;
    EXPECT_EQ(s.sets_repeated_other_offsets, 2u);
    EXPECT_EQ(s.offset_differed, (std::array<uint64_t, 5>{1, 0, 0, 0, 2}));
    EXPECT_EQ(s.fetch_offset_alone, 1u);
    // Percentages are of the draws passed in: 2 of 4 sets differed, system in 1, fetch in 2, and
    // fetch alone in 1.
    EXPECT_EQ(native::RepeatedSetOffsetsLine(s, 4),
              "native renderer: descriptor sets repeated with other offsets for 50% of draws: system 25%, vertex "
              "floats 0%, pixel floats 0%, bool/loop 0%, fetch 50% (fetch alone 25%)");
    // With no draws there is nothing to take a percentage of, so the line is empty.
    EXPECT_EQ(native::RepeatedSetOffsetsLine(s, 0), "");
}

TEST(ConstantsReportTest, TheLinesGiveDrawsAFrameAndPercentagesOfThem) {
    ConstantStats s;
    EXPECT_EQ(native::ConstantsReuseLine(s, 10), "") << "no draws given constants: no line";
    s.draws_given = 400;
    s.reuses = {400, 100, 200, 300, 40};
    s.bytes_written = 20 * 1024 * 10;
    s.fetch_differed = 100;
    s.fetch_in_texture_read = 20;
    s.fetch_in_vertex_read = 40;
    s.fetch_vertex_address_only = 8;
    s.fetch_only_unread = 60;
    // 400 draws over 10 frames are 40.0 a frame, each block's reuses are divided by the 400 draws,
    // and 204800 bytes over 10 frames come to 20 KB.
    EXPECT_EQ(native::ConstantsReuseLine(s, 10),
              "native renderer: of 40.0 draws a frame given constants, reusing the last written system 100%, vertex "
              "floats 25%, pixel floats 50%, bool/loop 75%, fetch 10%; 20 KB written a frame");
    // These are shares of all 400 draws, not of the 100 whose fetch block differed: 20 give 5%,
    // and 8 give 2%.
    EXPECT_EQ(native::FetchDifferencesLine(s),
              "native renderer: fetch block differed from the last written for 25% of draws: in a texture fetch "
              "constant read 5%, a vertex fetch constant read 10% (address only 2%), only in unread ones 15%");
    s.fetch_differed = 0;
    EXPECT_EQ(native::FetchDifferencesLine(s), "");
}

// The second draw equals the first, which gives one reuse of each block. Taking the statistics
// must hand over those counts and leave the running ones at zero, so that the next report covers
// only its own draws.
TEST_F(ConstantsTest, TakingTheStatisticsStartsTheConstantsCountsAgain) {
    Draw();
    Draw();
    const native::PassStats taken = passes_.TakeStats();
    EXPECT_EQ(taken.constants.draws_given, 2u);
    EXPECT_EQ(taken.constants.reuses[4], 1u);
    EXPECT_EQ(state().stats.constants.draws_given, 0u);
    EXPECT_EQ(state().stats.constants.bytes_written, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
