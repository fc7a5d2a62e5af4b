// The builder's own lookups against glslang's: the blocks its walk finds the
// dump writes are those glslang's walk visits, in its order, and the dump
// writes glslang's words, over random block graphs with selections, loops
// and blocks no branch reaches; constants found by hash
// are the ones glslang made, also those glslang made by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "graphics/pipeline/shader/spirv_builder.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::SpirvBuilder;

// A function of `count` blocks after its entry, each defining a value (an
// addition marked NoContraction) and ending in a branch, a two-way branch (a
// selection's header or not) or a loop header's branch to a random later
// block, or a return; merge and continue targets are random blocks, reached
// by a branch or not.
struct RandomGraph {
    explicit RandomGraph(uint32_t seed) : random(seed), b(0x10500, 0, nullptr) {
        function = b.makeEntryPoint("main");
        const uint32_t count = 4 + random() % 40;
        blocks.push_back(b.getBuildPoint());
        for (uint32_t i = 0; i < count; ++i) blocks.push_back(&b.NewBlock(*function, true));
        auto any = [&]() { return blocks[1 + random() % count]; };
        const spv::Id condition = b.makeBoolConstant(true);
        const spv::Id one = b.makeUintConstant(1);
        for (spv::Block* block : blocks) {
            b.setBuildPoint(block);
            b.addDecoration(b.createBinOp(spv::OpIAdd, b.makeUintType(32), one, one), spv::DecorationNoContraction);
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
    }

    std::mt19937 random;
    SpirvBuilder b;
    spv::Function* function;
    std::vector<spv::Block*> blocks;
};

std::vector<spv::Id> GlslangWalk(const RandomGraph& graph) {
    std::vector<spv::Id> walked;
    spv::inReadableOrder(graph.blocks[0], [&walked](spv::Block* block, spv::ReachReason, spv::Block*) {
        walked.push_back(block->getId());
    });
    return walked;
}

TEST(BuilderLookups, TheBlocksFoundForTheDumpAreThoseGlslangsWalkVisitsInItsOrder) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        RandomGraph graph(seed);
        const SpirvBuilder::DumpedBlocks dumped = graph.b.DumpedBlockIds(*graph.function);
        std::vector<spv::Id> walked;
        for (const spv::Block* block : dumped.order()) walked.push_back(const_cast<spv::Block*>(block)->getId());
        const std::vector<spv::Id> expected = GlslangWalk(graph);
        EXPECT_EQ(walked, expected) << "seed " << seed;
        for (spv::Block* block : graph.blocks) {
            const bool in_walk = std::find(expected.begin(), expected.end(), block->getId()) != expected.end();
            EXPECT_EQ(dumped.contains(block->getId()), in_walk) << "seed " << seed << ", block " << block->getId();
        }
    }
}

// The walk that stops at the first of some blocks finds one exactly where
// the whole walk writes one: for each block alone, and for random sets.
TEST(BuilderLookups, AWalkUpToTheFirstOfSomeBlocksFindsOneWhereTheWholeWalkDoes) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        RandomGraph graph(seed);
        const SpirvBuilder::DumpedBlocks dumped = graph.b.DumpedBlockIds(*graph.function);
        std::vector<std::vector<spv::Id>> sets;
        for (spv::Block* block : graph.blocks) sets.push_back({block->getId()});
        for (uint32_t n = 0; n < 20; ++n) {
            std::vector<spv::Id>& set = sets.emplace_back();
            const uint32_t size = graph.random() % 4;
            for (uint32_t i = 0; i < size; ++i) set.push_back(graph.blocks[graph.random() % graph.blocks.size()]->getId());
        }
        for (const std::vector<spv::Id>& set : sets) {
            const bool any = std::any_of(set.begin(), set.end(), [&](spv::Id label) { return dumped.contains(label); });
            EXPECT_EQ(graph.b.DumpsAnyBlock(*graph.function, set), any)
                << "seed " << seed << ", " << set.size() << " blocks from " << (set.empty() ? 0 : set[0]);
        }
    }
}

// The builder's dump writes glslang's words, less the decorations of values
// defined in blocks glslang's walk leaves out.
TEST(BuilderLookups, TheDumpIsGlslangsLessTheDecorationsOfBlocksLeftOut) {
    uint32_t graphs_with_dropped_decorations = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        RandomGraph graph(seed);
        const std::vector<spv::Id> walked = GlslangWalk(graph);
        std::set<spv::Id> left_out;  // values of the blocks the walk leaves out
        for (spv::Block* block : graph.blocks) {
            if (std::find(walked.begin(), walked.end(), block->getId()) != walked.end()) continue;
            for (const auto& instruction : block->getInstructions()) left_out.insert(instruction->getResultId());
        }
        std::vector<unsigned int> glslang_words;
        graph.b.spv::Builder::dump(glslang_words);
        std::vector<unsigned int> expected(glslang_words.begin(), glslang_words.begin() + 5);
        for (size_t at = 5; at < glslang_words.size();) {
            const size_t length = glslang_words[at] >> spv::WordCountShift;
            ASSERT_GT(length, 0u) << "seed " << seed;
            const bool dropped =
                (glslang_words[at] & spv::OpCodeMask) == spv::OpDecorate && left_out.count(glslang_words[at + 1]);
            if (!dropped) expected.insert(expected.end(), glslang_words.begin() + at, glslang_words.begin() + at + length);
            at += length;
        }
        graphs_with_dropped_decorations += expected.size() < glslang_words.size();
        std::vector<unsigned int> words;
        graph.b.dump(words);
        EXPECT_EQ(words, expected) << "seed " << seed;
    }
    // The graphs include some with blocks left out, and some without.
    EXPECT_GT(graphs_with_dropped_decorations, 0u);
    EXPECT_LT(graphs_with_dropped_decorations, 400u);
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
