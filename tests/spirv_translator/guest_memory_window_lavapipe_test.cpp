// Guest memory as the device sees it: every word a translation reads or
// writes lies inside a storage buffer descriptor. The buffer is the 512 MiB
// of guest memory and then the renderer's tail (its index lists and the
// inline draws' vertices), which translations read but never write. With one
// binding a read reaches as far as the binding covers and an address past
// it wraps inside guest memory; split over bindings (the software driver's
// 128 MiB limit gives four), each part of guest memory and the tail has its
// own descriptor, and an address past the tail reads nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "spirv_translator/vertex_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kGuestMemoryBytes = 0x20000000;

// A fetch 6 words past a vertex buffer's last dword reads guest dword 2 once
// the address wraps: with a range of exactly 512 MiB the one binding covers
// guest memory alone, so the buffer ends at guest memory's end; with a range
// that covers the whole buffer, the address wraps past the buffer's end
// (dword 0x10000002, byte 0x40000008).
struct WrapCase {
    const char* name;
    uint32_t range;
    uint32_t buffer_end;  // byte address just past the vertex buffer's last dword
};
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class OneBindingFetch : public testing::TestWithParam<WrapCase> {};

TEST_P(OneBindingFetch, PastWhatTheBindingCoversWrapsToGuestMemorysStart) {
    const WrapCase& c = GetParam();
    ComputeSetup setup;
    setup.features.max_storage_buffer_range_ = c.range;
    setup.memory[2] = 0x40490FDB;
    setup.memory[kBufferWord + 2] = FloatBits(-1.0f);  // what an unwrapped low read would find
    SetVertexFetchConstant(setup.fetch_constants, kSlot, c.buffer_end - 16, 0);
    mc::VertexFetch fetch;
    fetch.format = 36;
    fetch.offset = 6;
    fetch.dest_swizzle = "x___";
    const ComputeResult result = RunCompute(FetchProgram(fetch), setup);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.Word(0, 1, 0), 0x40490FDBu);
}

INSTANTIATE_TEST_SUITE_P(Ranges, OneBindingFetch,
                         testing::Values(WrapCase{"GuestMemoryAlone", kGuestMemoryBytes, kGuestMemoryBytes},
                                         WrapCase{"TheWholeBuffer", 0xFFFFFFFF, 0x40000000}),
                         [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(GuestMemoryWindow, AnIndexLoadPastGuestMemoryWrapsToItsStart) {
    // 32-bit indices at byte 0x20000010: the index is guest dword 4.
    ComputeSetup setup;
    setup.memory[4] = 0x00000007;
    setup.system.flags(0x2 | 0x4).index_load_address(kGuestMemoryBytes + 0x10);
    const ComputeResult result = RunCompute(Program("aa", {ExportEnabler(), AluInto(1)}), setup);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.Float(0, 0, 0), 7.0f);
}

// Even where the one binding covers the tail, a store never writes it: the
// address wraps inside guest memory.
TEST(GuestMemoryWindow, AStorePastGuestMemoryWrapsToItsStart) {
    // The register copy goes to guest dword 2^27 + kDumpBase, that is
    // kDumpBase, with r0.x = 5 (invocation 5).
    ComputeSetup setup;
    setup.features.max_storage_buffer_range_ = 0xFFFFFFFF;
    setup.invocations = 6;
    setup.dump_base = (1u << 27) + kDumpBase;
    const ComputeResult result = RunCompute(Program("aa", {ExportEnabler(), AluInto(1)}), setup);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.Float(5, 0, 0), 5.0f);
}

TEST(GuestMemoryWindow, OnTheSoftwareDriversLimitEachPartAndTheTailFitADescriptor) {
    const uint32_t limit = LavapipeMaxStorageBufferRange();
    ASSERT_NE(limit, 0u) << "no software Vulkan device";
    const uint32_t bindings = SpirvShaderTranslator::SharedMemoryBindingCount(limit);
    ASSERT_GT(bindings, 1u) << "one binding would need a 544 MiB descriptor";
    EXPECT_EQ(SpirvShaderTranslator::SharedMemoryDescriptorCount(limit), bindings + 1);
    const uint64_t span_bytes = uint64_t(4) << SpirvShaderTranslator::SharedMemoryBindingDwordShift(bindings);
    EXPECT_LE(span_bytes, limit);
    EXPECT_EQ(span_bytes * bindings, uint64_t(kGuestMemoryBytes));
    EXPECT_LE(uint64_t{SpirvShaderTranslator::kSharedMemoryTailDwords} * 4, limit);
    EXPECT_LE(uint64_t{SpirvShaderTranslator::kSharedMemoryTailDwords}, uint64_t{1} << 25)
        << "the tail starts where the binding index passes the last part";
}

// Four parts and the tail. The tail's descriptor is the fifth; the fixture's
// buffers hold the first 1024 words of each.
class SplitGuestMemory : public testing::Test {
protected:
    void SetUp() override {
        setup.features = SpirvShaderTranslator::Features::FromHost(LavapipeMaxStorageBufferRange(), false, false, false);
        ASSERT_EQ(SpirvShaderTranslator::SharedMemoryBindingCount(setup.features.max_storage_buffer_range_), 4u);
        setup.bindings.assign(5, std::vector<uint32_t>(1024, 0));
    }
    // Two fetches into r1 and r2 at the dword addresses `first` and `second`
    // (two fetch constants).
    ComputeResult Fetch(uint32_t first, uint32_t second) {
        SetVertexFetchConstant(setup.fetch_constants, kSlot, first * 4, 0);
        SetVertexFetchConstant(setup.fetch_constants, kSlot + 1, second * 4, 0);
        mc::VertexFetch one;
        one.format = 36, one.dest = 1, one.slot = kSlot, one.dest_swizzle = "x___";
        mc::VertexFetch two = one;
        two.dest = 2, two.slot = kSlot + 1;
        return RunCompute(Program("ffa", {mc::Encode(one), mc::Encode(two), ExportEnabler()}), setup);
    }
    ComputeSetup setup;
};

// The word inside binding 3 and the tail's word are both read: an inline
// draw's vertices sit in the tail.
TEST_F(SplitGuestMemory, AFetchPastGuestMemoryReadsTheTail) {
    setup.bindings[0][1] = FloatBits(-1.0f);  // what a wrap into guest memory would read
    setup.bindings[3][1023] = FloatBits(3.0f);
    setup.bindings[4][1] = FloatBits(5.0f);
    const ComputeResult result = Fetch((3u << 25) + 1023, (1u << 27) + 1);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.Float(0, 1, 0), 3.0f);
    EXPECT_EQ(result.Float(0, 2, 0), 5.0f);
}

// Past the tail's last dword, and past the tail's whole span, nothing is
// read: the word is 0 (the fixture's short buffers would show any read past
// them as a fault on the device).
TEST_F(SplitGuestMemory, AFetchPastTheTailReadsNothing) {
    for (auto& binding : setup.bindings) binding.assign(1024, FloatBits(-1.0f));
    const uint32_t tail = 1u << 27;
    for (const auto& [first, second] : {std::pair{tail + SpirvShaderTranslator::kSharedMemoryTailDwords, tail + 3},
                                        std::pair{5u << 25, tail + 3}}) {
        SCOPED_TRACE(testing::Message() << std::hex << "dwords " << first << ", " << second);
        const ComputeResult result = Fetch(first, second);
        ASSERT_TRUE(result.ran);
        EXPECT_EQ(result.Word(0, 1, 0), 0u);
        EXPECT_EQ(result.Float(0, 2, 0), -1.0f) << "the tail's own word is read";
    }
}

// A register copy aimed at the tail writes nothing: neither the tail (the
// renderer's index lists) nor guest memory changes.
TEST_F(SplitGuestMemory, AStoreIntoTheTailWritesNothing) {
    setup.invocations = 6;
    setup.dump_base = (1u << 27) + kDumpBase;
    const ComputeResult result = RunCompute(Program("aa", {ExportEnabler(), AluInto(1)}), setup);
    ASSERT_TRUE(result.ran);
    ASSERT_EQ(result.bindings.size(), 5u);
    for (size_t b = 0; b < 5; ++b) {
        EXPECT_EQ(result.bindings[b], std::vector<uint32_t>(1024, 0)) << "binding " << b;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
