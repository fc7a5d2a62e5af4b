// The shape base class: its constructors, deleting destructor, radius and
// the folded word getter, in both forms.
#include <gtest/gtest.h>

#include <cstring>

#include "collision/shapes.h"
#include "memory/crt_allocators.h"
#include "memory/native_heap.h"
#include "shape_fixture.h"
#include "support/fresh_heap.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs the shape base functions on a guest image, in translated and native form, and then reads
// chosen words back to pin down what they store. The constructor fills the box at kBox with
// 0x0F000000 plus each word's offset, so a word that a function leaves alone can still be
// recognised, and the construction and copy tests rely on that fill. Tests that free blocks or ask
// about them lay a FreshHeap over the image first; kBox itself is scratch memory and not a heap
// block.
class ShapeBase : public ShapeWorld {
protected:
    ShapeBase() {
        for (uint32_t w = 0; w < cl::kBoxSize; w += 4) image_.Write<uint32_t>(kBox + w, 0x0F000000u + w);
    }
};

TEST_F(ShapeBase, ConstructionLeavesTheGapsAndZeroesBothHalves) {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    EXPECT_SAME_PHYSICS_FORMS(
        image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820BB020(c, base); },
        [](PPCContext& c, uint8_t* base) {
            cl::ShapeConstruct(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r1) - cl::kShapeConstructFrame);
        },
        ph::FrameWords(kEntryR1, {{0, cl::kShapeConstructFrame, 8}}));
    // Runs the native form on image_ itself, since the checks below read that image.
    cl::ShapeConstruct(image_.base(), kBox, kEntryR1 - cl::kShapeConstructFrame);
    EXPECT_EQ(W(kBox), cl::kShapeVtable);
    for (uint32_t w = 4; w < 16; w += 4) EXPECT_EQ(W(kBox + w), 0x0F000000u + w);
    for (uint32_t w = 36; w < 48; w += 4) EXPECT_EQ(W(kBox + w), 0x0F000000u + w);
    // The two halves share the word at 112, which the fill set to 0x0F000070. Neither half was
    // zero beforehand, so both checks need a real store.
    EXPECT_EQ(image_.Read<uint16_t>(kBox + 112), 0);
    EXPECT_EQ(image_.Read<uint16_t>(kBox + 114), 0);
    EXPECT_EQ(ph::ReadVec4(image_, kBox + cl::kShapeCenter), kDefaultCenter);
    EXPECT_EQ(F(kBox + cl::kShapeParameter24), kParameter24);
    // kZero is -0.03125 in this fixture, so a constructor that stores a literal 0.0f instead of
    // reading the title constant fails here.
    EXPECT_EQ(F(kBox + cl::kShapeRadius), kZero);
    EXPECT_EQ(W(kBox + 116), 0x0F000000u + 116);  // nothing past the halves
}

TEST_F(ShapeBase, TheCopyTakesShapesVtableAndLeavesTheGaps) {
    // The source is a whole box, so a copy that ran on past the base part would show at offset
    // 128.
    BuildBox(kSource, {1, 2, 3, 0}, {4, 5, 6, 0});
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    ctx.r4 = kSource;
    auto outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820BAB48(c, base); },
        [](PPCContext& c, uint8_t* base) {
            cl::ShapeCopyConstruct(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
            // Leaves the destination address in r3 as the result, with the upper half of the
            // register cleared.
            c.r3 = static_cast<uint32_t>(c.r3);
        },
        ph::FrameWords(kEntryR1, {{0, 112, 16}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    cl::ShapeCopyConstruct(image_.base(), kBox, kSource);
    EXPECT_EQ(W(kBox), cl::kShapeVtable);
    for (uint32_t w = 4; w < 16; w += 4) EXPECT_EQ(W(kBox + w), 0x0F000000u + w);
    for (uint32_t w = 36; w < 48; w += 4) EXPECT_EQ(W(kBox + w), 0x0F000000u + w);
    EXPECT_EQ(W(kBox + cl::kShapeRadius), W(kSource + cl::kShapeRadius));
    EXPECT_EQ(W(kBox + 128), 0x0F000000u + 128);  // the box part is the box copy's
}

TEST_F(ShapeBase, TheDestructorWithoutTheFreeBitOnlyStoresShapesVtable) {
    test_support::FreshHeap heap(image_);
    image_.Write<uint32_t>(kBox, cl::kBoxVtable);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    // Every bit but the lowest is set, so a form that tests r4 for non-zero instead of testing bit
    // 0 would try to free kBox.
    ctx.r4 = 0xFFFFFFFEu;
    auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image_, ctx, &sub_820BB140,
                                                          FLAGS_native_collision_storage_(),
                                                          ph::FrameWords(kEntryR1, {{0, 96, 16}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, kBox);
}

TEST_F(ShapeBase, TheDestructorFreesAHeapBlockInBothForms) {
    test_support::FreshHeap heap(image_);
    // Each form really frees on image_, so each pass sets the heap up again and allocates its own
    // block.
    for (bool native : {false, true}) {
        heap.Over(image_);
        const uint32_t block = *memory::crt::OperatorNew(image_.base(), cl::kBoxSize);
        image_.Write<uint32_t>(block, cl::kBoxVtable);
        ScopedSwitch form{FLAGS_native_collision_storage_(), native};
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = block;
        ctx.r4 = 1;
        sub_820BB140(ctx, image_.base());
        EXPECT_EQ(ctx.r3, block);
        // Read after the free: the destructor has replaced the box vtable, and the freed block's
        // first word still holds the new one.
        EXPECT_EQ(W(block), cl::kShapeVtable);
        EXPECT_FALSE(memory::IsHeapBlock(block)) << (native ? "native" : "translated");
    }
}

TEST_F(ShapeBase, TheNativeDestructorDeclinesForMemoryNotOfTheHeapWritingNothing) {
    test_support::FreshHeap heap(image_);
    image_.Write<uint32_t>(kBox, cl::kBoxVtable);
    // The refusal has to come before the vtable store, otherwise the word checked next would
    // already have changed. With the free bit clear the same address is accepted, because nothing
    // is to be freed.
    EXPECT_FALSE(cl::ShapeDeletingDestructor(image_.base(), kBox, 1));
    EXPECT_EQ(W(kBox), cl::kBoxVtable);
    EXPECT_TRUE(cl::ShapeDeletingDestructor(image_.base(), kBox, 0));
    EXPECT_EQ(W(kBox), cl::kShapeVtable);
}

TEST_F(ShapeBase, DeletableHoldsForZeroAndHeapBlocksOnly) {
    test_support::FreshHeap heap(image_);
    const uint32_t block = *memory::crt::OperatorNew(image_.base(), 64);
    EXPECT_TRUE(cl::Deletable(0));
    EXPECT_TRUE(cl::Deletable(block));
    // An address inside a live block does not count; it has to be the block's start.
    EXPECT_FALSE(cl::Deletable(block + 16));
    EXPECT_FALSE(cl::Deletable(kBox));
}

TEST_F(ShapeBase, RadiusAndWordAt8AgreeInBothForms) {
    image_.Write<uint32_t>(kBox + cl::kShapeRadius, 0x7F800001u);  // a signalling NaN
    // The top bit is set so that a sign-extending load shows: it would leave 0xFFFFFFFF80000004 in
    // the 64-bit r3.
    image_.Write<uint32_t>(kBox + 8, 0x80000004u);
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    EXPECT_SAME_FORMS(image_, ctx, &sub_820BAB40, FLAGS_native_collision_storage_());
    auto outcome = test_support::RunBothForms(image_, ctx, &sub_822BE2C8, FLAGS_native_collision_storage_());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, 0x80000004u);  // zero-extended
}

TEST_F(ShapeBase, TheWordGetterClearsTheFlushBitsOnlyNatively) {
    // The adapter clears them as every adapter of the layer does; the two
    // instructions of the title's getter leave them alone.
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.fp_control |= 0x8040u;
    ctx.r3 = kBox;
    auto outcome = test_support::RunBothForms(image_, ctx, &sub_822BE2C8, FLAGS_native_collision_storage_());
    // The two contexts are checked one by one because the forms are meant to differ in these bits.
    EXPECT_EQ(outcome.translated.fp_control & 0x8040u, 0x8040u);
    EXPECT_EQ(outcome.native.fp_control & 0x8040u, 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
