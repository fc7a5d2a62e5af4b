// The builder's own lookups against glslang's: the blocks its walk finds the
// dump writes are those glslang's walk visits, over random block graphs with
// selections, loops and blocks no branch reaches; constants found by hash
// are the ones glslang made, also those glslang made by itself.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <vector>

#include "graphics/pipeline/shader/spirv_builder.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::SpirvBuilder;

// A function of `count` blocks after its entry, each ending in a branch, a
// two-way branch (a selection's header or not) or a loop header's branch to
// a random later block, or a return; merge and continue targets are random
// blocks, reached by a branch or not.
std::set<spv::Id> WalkOfRandomGraph(uint32_t seed, bool glslang_walk) {
    std::mt19937 random(seed);
    SpirvBuilder b(0x10500, 0, nullptr);
    spv::Block* entry = nullptr;
    spv::Function* function = b.makeEntryPoint("main");
    entry = b.getBuildPoint();
    const uint32_t count = 4 + random() % 40;
    std::vector<spv::Block*> blocks{entry};
    for (uint32_t i = 0; i < count; ++i) blocks.push_back(&b.NewBlock(*function, true));
    auto any = [&]() { return blocks[1 + random() % count]; };
    const spv::Id condition = b.makeBoolConstant(true);
    for (spv::Block* block : blocks) {
        b.setBuildPoint(block);
        switch (random() % 5) {
            case 0:
                b.createBranch(any());
                break;
            case 1:
                b.createConditionalBranch(condition, any(), any());
                break;
            case 2:
                b.createSelectionMerge(any(), 0);
                b.createConditionalBranch(condition, any(), any());
                break;
            case 3:
                b.createLoopMerge(any(), any(), 0, {});
                b.createBranch(any());
                break;
            default:
                b.makeReturn(false);
                break;
        }
    }
    std::set<spv::Id> walked;
    if (glslang_walk) {
        spv::inReadableOrder(
            entry, [&walked](spv::Block* block, spv::ReachReason, spv::Block*) { walked.insert(block->getId()); });
    } else {
        const SpirvBuilder::DumpedBlocks dumped = b.DumpedBlockIds(*function);
        for (spv::Block* block : blocks) {
            if (dumped.contains(block->getId())) walked.insert(block->getId());
        }
        EXPECT_EQ(dumped.size(), walked.size()) << "seed " << seed;
    }
    return walked;
}

TEST(BuilderLookups, TheBlocksFoundForTheDumpAreThoseGlslangsWalkVisits) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        EXPECT_EQ(WalkOfRandomGraph(seed, false), WalkOfRandomGraph(seed, true)) << "seed " << seed;
    }
}

TEST(BuilderLookups, ConstantsAreFoundOnceWhoeverMadeThem) {
    SpirvBuilder b(0x10500, 0, nullptr);
    // Made by glslang itself (an array's length), then asked for.
    const spv::Id array = b.makeArrayType(b.makeFloatType(32), b.spv::Builder::makeUintConstant(37), 0);
    ASSERT_NE(array, 0u);
    const spv::Id made_by_glslang = b.spv::Builder::makeUintConstant(37);
    EXPECT_EQ(b.makeUintConstant(37), made_by_glslang);
    // The same bits of another type are another constant.
    EXPECT_NE(b.makeIntConstant(37), made_by_glslang);
    EXPECT_EQ(b.makeIntConstant(37), b.spv::Builder::makeIntConstant(37));
    // Floats by their bits: +0 and -0 differ, one NaN is one constant.
    EXPECT_NE(b.makeFloatConstant(0.0f), b.makeFloatConstant(-0.0f));
    EXPECT_EQ(b.makeFloatConstant(-0.0f), b.spv::Builder::makeFloatConstant(-0.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(b.makeFloatConstant(nan), b.spv::Builder::makeFloatConstant(nan));
    // Many constants, each found again as the one made.
    std::vector<spv::Id> made;
    for (uint32_t i = 0; i < 3000; ++i) made.push_back(b.makeUintConstant(i * 7919u));
    for (uint32_t i = 0; i < 3000; ++i) {
        ASSERT_EQ(b.spv::Builder::makeUintConstant(i * 7919u), made[i]) << i;
        ASSERT_EQ(b.makeUintConstant(i * 7919u), made[i]) << i;
    }
    // Pointer types likewise.
    const spv::Id pointer = b.spv::Builder::makePointer(spv::StorageClassFunction, array);
    EXPECT_EQ(b.makePointer(spv::StorageClassFunction, array), pointer);
    EXPECT_NE(b.makePointer(spv::StorageClassPrivate, array), pointer);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
