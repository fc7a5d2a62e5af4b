// The guest vertex index the prologue puts into r0.x (r0 and r1 for patches)
// of compute translations, run on the software Vulkan driver: from the
// invocation, or loaded from a 16- or 32-bit index buffer in guest memory,
// byte-swapped, rebased, wrapped to 24 bits and clamped.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "spirv_translator/vertex_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

// Each table row changes the system constants, supplies index words and names a few register
// components to check after one compute run. The test body zeroes guest memory, copies the index
// words in and sets the load address before it calls the row's function, so a row has the last say
// on the constants. The expected values also pin the order of the steps: an invocation past the
// vertex count falls back to index zero before the load, the base is added after a line loop's
// closing index is zeroed, and the wrap to 24 bits comes before the clamp.
constexpr uint32_t kIndexByte = 0x1000;  // the index buffer

// One component to check: register r, component c (0 to 3, as it also indexes "xyzw" in the
// failure message), as the given invocation left it.
struct Expected {
    uint32_t invocation, r, c;
    float value;
};

struct IndexCase {
    const char* name;
    std::function<void(SystemConstantWords&)> system;
    // The words are stored as they stand, without swapping, so a row for 16-bit indices packs two
    // of them into each word. An empty list leaves zeros in the buffer.
    std::vector<uint32_t> indices;  // guest words at kIndexByte
    std::vector<Expected> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IndexCase. It makes failures show the row's name instead of the object's bytes.
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }

class VertexIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(VertexIndexTest, RegistersReceiveTheIndex) {
    const IndexCase& c = GetParam();
    ComputeSetup setup;
    // Counted in 32-bit words: the index buffer starts at word 1024, which leaves ample room for
    // eight 32-bit indices.
    setup.memory.assign(4096, 0);
    for (size_t i = 0; i < c.indices.size(); ++i) setup.memory[kIndexByte / 4 + i] = c.indices[i];
    setup.system.index_load_address(kIndexByte);
    c.system(setup.system);
    // Invocations 0 to 7 cover two whole triangle patches and two whole quad patches. A row can't
    // expect anything from invocation 8 or later.
    setup.invocations = 8;
    // r0 and r1 exist; the ALU instructions only copy the registers out.
    const ComputeResult result = RunCompute(Program("aa", {ExportEnabler(), AluInto(1)}), setup);
    ASSERT_TRUE(result.ran);
    for (const Expected& e : c.expected) {
        // Exact comparison works because a 32-bit float holds every integer up to 16777215, the
        // largest 24-bit index, without rounding.
        EXPECT_EQ(result.Float(e.invocation, e.r, e.c), e.value) << "invocation " << e.invocation << " r" << e.r << "."
                                                                 << "xyzw"[e.c];
    }
}

// Bits of the flags word. kLoad alone reads 16-bit indices, the lower half of each dword first:
// 0x00090008 gives 8, then 9. kNoLoad wins over kLoad, so invocation 2 keeps 2 instead of the
// stored 13.
constexpr uint32_t kLoad = 0x2, k32Bit = 0x4, kNoLoad = 0x10, kToR1 = 0x20, kTriangles = 0x40, kQuads = 0x80;

// Base -1 on index 0 gives 0xFFFFFFFF, wrapped to 0xFFFFFF, then clamped to 1000. Base 0xFFFFFE on
// index 5 gives 0x1000003, which wraps to 3. With triangles, invocation 4 is corner 1 of patch 1
// (4 % 3 and 4 / 3): r1 holds 3, 4, 5, and corner n sets component 2 - n of r0, here y. With
// quads, invocation 6 is corner 2 of patch 1: r0 is (1, 1, 4) and r1 is (5, 6, 7).
INSTANTIATE_TEST_SUITE_P(
    GuestIndices, VertexIndexTest,
    ::testing::Values(IndexCase{"WithoutAnIndexBufferTheInvocationIsTheIndex",
                                [](SystemConstantWords&) {},
                                {},
                                {{0, 0, 0, 0.0f}, {5, 0, 0, 5.0f}, {5, 0, 1, 0.0f}, {5, 1, 0, 0.0f}}},
                      IndexCase{"ThirtyTwoBitIndices",
                                [](SystemConstantWords& s) { s.flags(kLoad | k32Bit); },
                                {10, 20, 30, 40000},
                                {{0, 0, 0, 10.0f}, {2, 0, 0, 30.0f}, {3, 0, 0, 40000.0f}}},
                      IndexCase{"SixteenBitIndexThreeIsTheUpperHalfOfTheSecondDword",
                                [](SystemConstantWords& s) { s.flags(kLoad); },
                                {0x00090008, 0x00070005},
                                {{0, 0, 0, 8.0f}, {1, 0, 0, 9.0f}, {2, 0, 0, 5.0f}, {3, 0, 0, 7.0f}}},
                      IndexCase{"SixteenBitIndicesAreSwappedAfterTheHalfIsTaken",
                                [](SystemConstantWords& s) { s.flags(kLoad).index_endian(1); },
                                {0x06000500},
                                {{0, 0, 0, 5.0f}, {1, 0, 0, 6.0f}}},
                      IndexCase{"ThirtyTwoBitIndicesByteSwapped",
                                [](SystemConstantWords& s) { s.flags(kLoad | k32Bit).index_endian(2); },
                                {0x07000000, 0x00010000},
                                {{0, 0, 0, 7.0f}, {1, 0, 0, 256.0f}}},
                      IndexCase{"BaseMinusOneOnIndexZeroWrapsTo24BitsThenClamps",
                                [](SystemConstantWords& s) { s.flags(kLoad | k32Bit).base_index(-1).index_max(1000); },
                                {0, 5},
                                {{0, 0, 0, 1000.0f}, {1, 0, 0, 4.0f}}},
                      IndexCase{"BaseMinusOneWithoutAClampIsTheLargest24BitIndex",
                                [](SystemConstantWords& s) { s.flags(kLoad | k32Bit).base_index(-1); },
                                {0},
                                {{0, 0, 0, 16777215.0f}}},
                      IndexCase{"ARebasedIndexPast24BitsWraps",
                                [](SystemConstantWords& s) { s.base_index(0x00FFFFFE); },
                                {},
                                {{5, 0, 0, 3.0f}, {1, 0, 0, 16777215.0f}}},
                      IndexCase{"TheMinimumClampsFromBelow",
                                [](SystemConstantWords& s) { s.index_min(50).index_max(60); },
                                {},
                                {{3, 0, 0, 50.0f}}},
                      IndexCase{"TheLineLoopClosingIndexBecomesZeroBeforeTheBase",
                                [](SystemConstantWords& s) { s.line_loop_closing_index(2).base_index(100); },
                                {},
                                {{2, 0, 0, 100.0f}, {3, 0, 0, 103.0f}}},
                      IndexCase{"AnInvocationPastTheVertexCountComputesIndexZero",
                                [](SystemConstantWords& s) { s.compute_vertex_count(3).flags(kLoad | k32Bit); },
                                {11, 12, 13, 14},
                                {{2, 0, 0, 13.0f}, {3, 0, 0, 11.0f}, {7, 0, 0, 11.0f}}},
                      IndexCase{"ComputeCanBeToldNotToLoad",
                                [](SystemConstantWords& s) { s.flags(kLoad | k32Bit | kNoLoad); },
                                {11, 12, 13, 14},
                                {{2, 0, 0, 2.0f}}},
                      IndexCase{"TheIndexCanGoToR1",
                                [](SystemConstantWords& s) { s.flags(kToR1); },
                                {},
                                {{4, 1, 0, 4.0f}, {4, 0, 0, 0.0f}}},
                      IndexCase{"TrianglePatchesGiveBarycentricsAndTheThreeIndices",
                                [](SystemConstantWords& s) { s.flags(kTriangles); },
                                {},
                                {{4, 0, 0, 0.0f},
                                 {4, 0, 1, 1.0f},
                                 {4, 0, 2, 0.0f},
                                 {4, 1, 0, 3.0f},
                                 {4, 1, 1, 4.0f},
                                 {4, 1, 2, 5.0f},
                                 {5, 0, 0, 1.0f},
                                 {3, 0, 2, 1.0f}}},
                      IndexCase{"TrianglePatchesLoadEachIndex",
                                [](SystemConstantWords& s) { s.flags(kTriangles | kLoad | k32Bit); },
                                {10, 11, 12, 13, 14, 15},
                                {{4, 1, 0, 13.0f}, {4, 1, 1, 14.0f}, {4, 1, 2, 15.0f}, {0, 1, 0, 10.0f}}},
                      IndexCase{"QuadPatchesGiveTheCornerAndTheFourIndices",
                                [](SystemConstantWords& s) { s.flags(kQuads); },
                                {},
                                {{6, 0, 0, 1.0f},
                                 {6, 0, 1, 1.0f},
                                 {6, 0, 2, 4.0f},
                                 {6, 1, 0, 5.0f},
                                 {6, 1, 1, 6.0f},
                                 {6, 1, 2, 7.0f},
                                 {5, 0, 0, 1.0f},
                                 {5, 0, 1, 0.0f},
                                 {7, 0, 0, 0.0f},
                                 {7, 0, 1, 1.0f}}}),
    [](const ::testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
