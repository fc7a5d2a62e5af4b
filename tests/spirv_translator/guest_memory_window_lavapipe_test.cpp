// Guest memory as the device sees it: every word a translation reads or
// writes lies inside a storage buffer descriptor. With one binding a dword
// address wraps at the 512 MiB of guest memory; split over bindings, each
// binding's descriptor covers its whole span on the software driver's
// 128 MiB limit, and an address past the last binding reads nothing.
#include <gtest/gtest.h>

#include "spirv_translator/vertex_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kGuestMemoryBytes = 0x20000000;

TEST(GuestMemoryWindow, AVertexFetchPastGuestMemoryWrapsToItsStart) {
    // The vertex buffer's last dword is the last of guest memory; the word 6
    // past it is dword 2 once the address wraps.
    ComputeSetup setup;
    setup.memory[2] = 0x40490FDB;
    setup.memory[kBufferWord + 2] = FloatBits(-1.0f);  // what an unwrapped low read would find
    SetVertexFetchConstant(setup.fetch_constants, kSlot, kGuestMemoryBytes - 16, 0);
    mc::VertexFetch fetch;
    fetch.format = 36;
    fetch.offset = 6;
    fetch.dest_swizzle = "x___";
    const ComputeResult result = RunCompute(FetchProgram(fetch), setup);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.Word(0, 1, 0), 0x40490FDBu);
}

TEST(GuestMemoryWindow, AnIndexLoadPastGuestMemoryWrapsToItsStart) {
    // 32-bit indices at byte 0x20000010: the index is guest dword 4.
    ComputeSetup setup;
    setup.memory[4] = 0x00000007;
    setup.system.flags(0x2 | 0x4).index_load_address(kGuestMemoryBytes + 0x10);
    const ComputeResult result = RunCompute(Program("aa", {ExportEnabler(), AluInto(1)}), setup);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.Float(0, 0, 0), 7.0f);
}

TEST(GuestMemoryWindow, AStorePastGuestMemoryWrapsToItsStart) {
    // The register copy goes to guest dword 2^27 + kDumpBase, that is
    // kDumpBase, with r0.x = 5 (invocation 5).
    ComputeSetup setup;
    setup.invocations = 6;
    setup.dump_base = (1u << 27) + kDumpBase;
    const ComputeResult result = RunCompute(Program("aa", {ExportEnabler(), AluInto(1)}), setup);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.Float(5, 0, 0), 5.0f);
}

TEST(GuestMemoryWindow, OnTheSoftwareDriversLimitEachBindingsDescriptorCoversItsSpan) {
    const uint32_t limit = LavapipeMaxStorageBufferRange();
    ASSERT_NE(limit, 0u) << "no software Vulkan device";
    const uint32_t bindings = SpirvShaderTranslator::SharedMemoryBindingCount(limit);
    ASSERT_GT(bindings, 1u) << "one binding would need a 512 MiB descriptor";
    const uint64_t span_bytes = uint64_t(4) << SpirvShaderTranslator::SharedMemoryBindingDwordShift(bindings);
    EXPECT_LE(span_bytes, limit);
    EXPECT_EQ(span_bytes * bindings, uint64_t(kGuestMemoryBytes));
}

TEST(GuestMemoryWindow, OnTheSoftwareDriversLimitAFetchPastGuestMemoryReadsNothing) {
    // Four bindings; the word past the last one matches none of them, while
    // the same vertex's word inside binding 3 is read.
    ComputeSetup setup;
    setup.features = SpirvShaderTranslator::Features::FromHost(LavapipeMaxStorageBufferRange(), false, false, false);
    setup.bindings.assign(4, std::vector<uint32_t>(1024, 0));
    setup.bindings[0][1] = FloatBits(-1.0f);
    setup.bindings[3][1023] = FloatBits(3.0f);
    // Binding 3 covers dwords 3 * 2^25 up; the buffer here holds its first
    // 1024, so the vertex sits at its last test word.
    SetVertexFetchConstant(setup.fetch_constants, kSlot, ((3u << 25) + 1023) * 4, 0);
    mc::VertexFetch inside;
    inside.format = 36, inside.dest = 1, inside.slot = kSlot, inside.dest_swizzle = "x___";
    mc::VertexFetch past = inside;
    past.mini = true, past.dest = 2, past.offset = int32_t((1u << 25) - 1023 + 1);  // dword 2^27 + 1
    const ComputeResult result =
        RunCompute(Program("ffa", {mc::Encode(inside), mc::Encode(past), ExportEnabler()}), setup);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.Float(0, 1, 0), 3.0f);
    EXPECT_EQ(result.Word(0, 2, 0), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
