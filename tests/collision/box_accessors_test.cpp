// The box's accessors, its edge direction, lower corners, face distances,
// cache words, cloning and copying, in both forms.
#include <gtest/gtest.h>

#include <cstring>

#include "collision/shapes.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "memory/native_heap.h"
#include "shape_fixture.h"
#include "support/fresh_heap.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

// The two vectors are not sorted: kA is the larger on x (2 against -2) and y (3 against 0), the
// smaller on z (-1 against 1). Tests below rely on these numbers.
constexpr Vec4 kA = {2.0f, 3.0f, -1.0f, 0.0f};
constexpr Vec4 kB = {-2.0f, 0.0f, 1.0f, 0.0f};

// One call of an accessor: the test puts the box in r3, and r4 and r5 come from here. With
// expected_r3 at 0, only the comparison of the two forms judges the case.
struct AccessorCase {
    const char* name;
    PPCFunc* function;
    uint64_t r4, r5;
    uint32_t expected_r3;  // 0: not checked (the word a fixture wrote)
};

// Serves TEST_P and TEST_F tests alike. GetParam has a value only under TEST_P, so SetUp must not
// call it.
class BoxAccessors : public ShapeWorld, public testing::WithParamInterface<AccessorCase> {
protected:
    void SetUp() override {
        BuildBox(kBox, kA, kB);
        // Each word carries its own index, and the two boxes differ in the top byte, so a wrong
        // index or a wrong box shows in the value: word 3 of kBox reads 0xCA000003.
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kBox + cl::kBoxCacheWords + 4 * i, 0xCA000000u + i);
        for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(kOther + cl::kBoxCacheWords + 4 * i, 0x0B000000u + i);
    }
};

TEST_P(BoxAccessors, BothFormsAnswerTheSameWords) {
    const AccessorCase& c = GetParam();
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    ctx.r4 = c.r4;
    ctx.r5 = c.r5;
    auto outcome = test_support::RunBothForms(image_, ctx, c.function, FLAGS_native_collision_storage_(),
                                              FaceDirectionFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // Two forms can agree on a wrong answer, so where the result is known it is also held against
    // a fixed value.
    if (c.expected_r3 != 0) {
        EXPECT_EQ(outcome.native.r3, c.expected_r3);
    }
}

// The expected addresses follow the layout: corners start at 176 and take 16 bytes, so corner 7 is
// 7 * 16 = 112 further on; faces start at 304 and take 32 bytes, so face 5 is 5 * 32 = 160 further
// on. The edge tables give 55 % 8 = 7 as the start of edge 11 and 28 % 8 = 4 as the end of edge 9.
// The names become test names, so they must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxAccessors,
    testing::Values(AccessorCase{"CornerCountIsEight", &sub_820B9EC8, 0, 0, 8},
                    AccessorCase{"CornerSevenIsAtItsOffset", &sub_820B9ED0, 7, 0, kBox + 176 + 112},
                    AccessorCase{"FaceCountIsSix", &sub_820B9EE0, 0, 0, 6},
                    AccessorCase{"FaceFiveIsAtItsOffset", &sub_820B9EE8, 5, 0, kBox + 304 + 160},
                    AccessorCase{"EdgeCountIsTwelve", &sub_820B9EF8, 0, 0, 12},
                    AccessorCase{"EdgeStartReadsTheStartTable", &sub_820B9F98, 11, 0, (11 * 5) % 8},
                    AccessorCase{"EdgeEndReadsTheEndTable", &sub_820B9FB0, 9, 0, (9 * 3 + 1) % 8},
                    AccessorCase{"CacheWordThree", &sub_820BA678, 3, 0, 0xCA000003u},
                    AccessorCase{"SetCacheWordTwoKeepsR3", &sub_820BA668, 2, 0x5EED5EEDu, kBox},
                    AccessorCase{"CopyCacheFromAnother", &sub_820BAA50, kOther, 0, kBox},
                    AccessorCase{"FaceDirectionOfEdgeFour", &sub_820B9F00, 4, 0, cl::kEdgeDirectionResult},
                    AccessorCase{"FaceDirectionOfEdgeTen", &sub_820B9F00, 10, 0, cl::kEdgeDirectionResult},
                    AccessorCase{"LowerCornerOfEdgeZero", &sub_820BA368, 0, 0, 0},
                    AccessorCase{"LowerCornerOfEdgeThree", &sub_820BA368, 3, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxAccessors, CopyCacheCopiesExactlyFourWordsAndTheCountIsFour) {
    // Markers in the word before the cache and in the first corner word reveal a copy that writes
    // outside its four words.
    image_.Write<uint32_t>(kBox + cl::kBoxCacheWords - 4, 0x11111111u);
    image_.Write<uint32_t>(kBox + cl::kBoxCorners, 0x22222222u);
    for (bool native : {false, true}) {
        ScopedSwitch form{FLAGS_native_collision_storage_(), native};
        // Each form writes to its own clone; on a shared image the second form could pass on the
        // words the first had copied.
        const GuestImage copy = image_.Clone();
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox;
        ctx.r4 = kOther;
        sub_820BAA50(ctx, copy.base());
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(copy.Read<uint32_t>(kBox + cl::kBoxCacheWords + 4 * i), 0x0B000000u + i);
        EXPECT_EQ(copy.Read<uint32_t>(kBox + cl::kBoxCacheWords - 4), 0x11111111u);
        EXPECT_EQ(copy.Read<uint32_t>(kBox + cl::kBoxCorners), 0x22222222u);
    }
    PPCContext ctx = MakeContext(kEntryR1);
    sub_820BAA48(ctx, image_.base());
    EXPECT_EQ(ctx.r3, 4u);
}

TEST_F(BoxAccessors, TheEdgeDirectionIsOneSharedVector) {
    float f1 = 0.0f;
    const uint32_t first = cl::BoxFaceDirection(image_.base(), kBox, 4, kEntryR1 - cl::kFaceDirectionFrame, f1);
    // Read out before the second call, which writes to the same address; read afterwards, both
    // sides of the last check would be the same vector.
    const auto words = Words(first);
    const uint32_t second = cl::BoxFaceDirection(image_.base(), kBox, 5, kEntryR1 - cl::kFaceDirectionFrame, f1);
    EXPECT_EQ(first, second);
    EXPECT_NE(Words(second), words);
}

// Lower corners: the table's corner when its partner (number XOR 2) lies
// higher, the partner otherwise, equal and unordered heights included.
struct LowerCase {
    const char* name;
    // The height y goes to corner 6 and partner_y to corner 4, since 6 XOR 2 = 4; table_corner
    // says whether corner 6 is the expected answer.
    float y, partner_y;
    bool table_corner;
};

class LowerCorners : public ShapeWorld, public testing::WithParamInterface<LowerCase> {};

TEST_P(LowerCorners, BothFormsChooseTheSameCorner) {
    const LowerCase& c = GetParam();
    BuildBox(kBox, kA, kB);
    // The heights go in after BuildBox, which lays out the corners and would overwrite them.
    // Offset 4 is the y component.
    image_.Write<float>(cl::Corner(kBox, 6) + 4, c.y);  // the table names corner 6 for edge 0
    image_.Write<float>(cl::Corner(kBox, 4) + 4, c.partner_y);
    for (bool native : {false, true}) {
        ScopedSwitch form{FLAGS_native_collision_storage_(), native};
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox;
        ctx.r4 = 0;
        sub_820BA368(ctx, image_.base());
        EXPECT_EQ(ctx.r3, cl::Corner(kBox, c.table_corner ? 6 : 4)) << (native ? "native" : "translated");
    }
}

// Only a strictly higher partner keeps corner 6: 2 > -1 holds, while -1 > 2, 1 > 1 and NaN > 1 are
// all false and give corner 4.
INSTANTIATE_TEST_SUITE_P(Cases, LowerCorners,
                         testing::Values(LowerCase{"PartnerHigher", -1.0f, 2.0f, true},
                                         LowerCase{"PartnerLower", 2.0f, -1.0f, false},
                                         LowerCase{"SameHeightGivesThePartner", 1.0f, 1.0f, false},
                                         LowerCase{"NaNGivesThePartner", 1.0f, std::nanf(""), false}),
                         [](const auto& info) { return std::string(info.param.name); });

class FaceDistances : public ShapeWorld {};

TEST_F(FaceDistances, CornerZeroLiesOnFaceZeroAndAPointBeyondFaceThreeIsAhead) {
    // The constants are set before the box is built and measured, so both steps run with them at
    // 1, 0 and -1.
    ph::WriteK(image_, cl::kOneConstant, 1.0f);
    ph::WriteK(image_, cl::kZeroConstant, 0.0f);
    ph::WriteK(image_, cl::kMinusOneConstant, -1.0f);
    BuildBox(kBox, kA, kB);
    uint32_t r3 = 0;
    // An exact zero can be asked for because the box's coordinates are small whole numbers, which
    // floats hold without rounding.
    EXPECT_EQ(cl::BoxFaceDistance(image_.base(), kBox, 0, cl::Corner(kBox, 0), r3), 0.0);
    // Besides the distance, the call hands back the address of the face's normal through r3.
    EXPECT_EQ(r3, cl::FaceNormal(kBox, 0));
    // The point's x is 2 - 0.5 = 1.5, half a unit from kA's x in the direction face 3 looks, hence
    // a positive distance.
    ph::WriteVec4(image_, kPoint, {kA[0] - 0.5f, 1.0f, 0.0f, 0.0f});  // face 3 looks along -x
    EXPECT_GT(cl::BoxFaceDistance(image_.base(), kBox, 3, kPoint, r3), 0.0);
    EXPECT_EQ(r3, cl::FaceNormal(kBox, 3));
}

TEST_F(FaceDistances, TheNativeAgreesWithTheTranslatedFunction) {
    BuildBox(kBox, kA, kB);
    // 1.0e-40f is below the smallest normal float (about 1.18e-38), so the comparison also takes
    // in a denormal input.
    ph::WriteVec4(image_, kPoint, {0.3f, -7.0f, 1.0e-40f, 0.0f});
    for (uint32_t face = 0; face < 6; ++face) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = kBox;
        ctx.r4 = face;
        ctx.r5 = kPoint;
        EXPECT_SAME_PHYSICS_FORMS(
            image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820BA3B0(c, base); },
            [](PPCContext& c, uint8_t* base) {
                // The native returns the distance and fills r3 by reference; both are put back
                // into the context registers, where the translated function leaves its results.
                uint32_t r3 = 0;
                c.f1 = cl::BoxFaceDistance(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                           static_cast<uint32_t>(c.r5), r3);
                c.r3 = r3;
            },
            ph::FrameWords(kEntryR1, {{0, 96, 8}}));
    }
}

TEST_F(FaceDistances, EdgeTablesAnswerTheSameThroughTheirFreeFunctions) {
    for (uint32_t i = 0; i < 12; ++i) {
        PPCContext ctx = MakeContext(kEntryR1);
        // These free functions take the edge number in r3, unlike the accessors above, which take
        // the box there and the number in r4.
        ctx.r3 = i;
        sub_820B9FC8(ctx, image_.base());
        EXPECT_EQ(ctx.r3, cl::BoxEdgesStart(image_.base(), i));
        // r3 is both argument and result: without this reload the start corner just returned would
        // be used as the edge number.
        ctx.r3 = i;
        sub_820B9FE0(ctx, image_.base());
        EXPECT_EQ(ctx.r3, cl::BoxEdgesEnd(image_.base(), i));
    }
}

// Cloning over the native heap: both forms take the same block.
class BoxCloning : public ShapeWorld {
protected:
    void SetUp() override {
        heap_.Over(image_);
        BuildBox(kSource, kA, kB);
        // 0.28 and 0.96 fit together as a cosine and a sine: 0.0784 + 0.9216 = 1, so the turn does
        // not scale the box.
        WriteMatrix(kMatrix, 0.28f, 0.96f, {1.0f, 2.0f, 3.0f, 1.0f});
        PPCContext ctx = MakeContext(kEntryR1);
        // r3 and r5 name the same box, so it is placed over itself.
        ctx.r3 = kSource;
        ctx.r4 = kMatrix;
        ctx.r5 = kSource;
        sub_820B9C40(ctx, image_.base());  // a placed source: the clone spans its placed corners
    }
    test_support::FreshHeap heap_;
};

TEST_F(BoxCloning, IntoGivenMemoryBothFormsAgreeAndNothingIsAllocated) {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kSource;
    // A non-zero r4 is the memory to clone into; the next test passes 0, which makes the clone
    // allocate its own.
    ctx.r4 = kOther;
    auto outcome = test_support::RunBothFormsOnFreshHeaps(heap_, image_, ctx, &sub_820BB218,
                                                          FLAGS_native_collision_storage_(), CloneFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, kOther);
    EXPECT_EQ(heap_.RangeBase(), 0u);  // the heap was never asked
}

TEST_F(BoxCloning, WithoutMemoryBothFormsTakeTheSame496ByteBlock) {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kSource;
    ctx.r4 = 0;
    auto outcome = test_support::RunBothFormsOnFreshHeaps(heap_, image_, ctx, &sub_820BB218,
                                                          FLAGS_native_collision_storage_(), CloneFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    const uint32_t block = static_cast<uint32_t>(outcome.native.r3);
    // Equal addresses are possible because each form starts on a fresh heap; on a shared one the
    // first clone would still hold its block and the second would get another.
    EXPECT_EQ(outcome.translated.r3, outcome.native.r3);
    EXPECT_TRUE(memory::IsHeapBlock(block));
    // The size agrees with the layout: six faces of 32 bytes from offset 304 end at 304 + 192 =
    // 496.
    EXPECT_EQ(memory::Size(block), cl::kBoxSize);
}

TEST_F(BoxCloning, TheNativeDeclinesWithoutWritingWhenTheHeapServesNothing) {
    image_.Write<uint32_t>(0x8297149Cu, 0);  // the title has not made its heap
    const GuestImage before = image_.Clone();
    // A marker that is neither 0 nor a block address, so that a result left alone can be told from
    // one set to 0.
    uint32_t result = 0xFFFFFFFFu;
    float f1 = 0.0f;
    EXPECT_FALSE(cl::BoxClone(image_.base(), kSource, 0, kEntryR1 - cl::kCloneFrame, result, f1));
    EXPECT_EQ(result, 0xFFFFFFFFu);
    // Compares the 0x400 bytes below the entry stack pointer, where the clone's frame would lie: a
    // decline must come before the first store there.
    EXPECT_EQ(std::memcmp(image_.base() + kEntryR1 - 0x400, before.base() + kEntryR1 - 0x400, 0x400), 0);
}

TEST_F(BoxCloning, AZeroFromTheTitlesOperatorNewEndsTheTitleWithALine) {
    ScopedSwitch title_heap{FLAGS_native_c_runtime_heap_storage_(), false};
    image_.Write<uint32_t>(0x8297149Cu, 0);  // the native heap serves nothing: the title's own runs
    // The bound body answers 0 in r3, which is how the allocation is made to fail.
    fakes_.BindBody(0x825A6880u, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kSource;
    ctx.r4 = 0;
    // The statement runs in a child process, so ending it leaves this one running; the text is
    // matched as a regular expression against the child's error output.
    EXPECT_DEATH(sub_820BB218(ctx, image_.base()), "BoxShape::Clone: the title's operator new gave no memory");
}

// The copy constructor: the native against the translated function.
class BoxCopying : public ShapeWorld {
protected:
    void SetUp() override {
        BuildBox(kSource, kA, kB);
        // Words 4 to 12 and 36 to 44 are the base gaps. Source and destination get different
        // patterns there, so a copied gap can be told from one left alone.
        for (uint32_t w = 4; w < 16; w += 4) image_.Write<uint32_t>(kSource + w, 0xAB000000u + w);
        for (uint32_t w = 36; w < 48; w += 4) image_.Write<uint32_t>(kSource + w, 0xCD000000u + w);
        // Each destination word holds its own offset, so a word that the copy skips still names
        // its place.
        for (uint32_t w = 0; w < cl::kBoxSize; w += 4) image_.Write<uint32_t>(kBox + w, 0xEE000000u + w);
        image_.Write<uint16_t>(kSource + 112, 0x1234);
        image_.Write<uint16_t>(kSource + 114, 0x5678);
    }
};

TEST_F(BoxCopying, BothFormsCopyTheSameWordsAndLeaveTheBaseGaps) {
    PPCContext ctx = MakeContext(kEntryR1);
    ctx.r3 = kBox;
    ctx.r4 = kSource;
    auto outcome = test_support::RunTwoForms(
        image_, ctx, [](PPCContext& c, uint8_t* base) { __imp__sub_820BB688(c, base); },
        [](PPCContext& c, uint8_t* base) {
            // A decline has to fail the test here, or the comparison would be made against a box
            // that was never copied.
            ASSERT_TRUE(cl::BoxCopyConstruct(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)));
        },
        ph::FrameWords(kEntryR1, {{0, 112, 16}, {112, 112, 16}}));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    // The comparison above ran on copies, so the native runs once more on image_ for the checks
    // that follow.
    cl::BoxCopyConstruct(image_.base(), kBox, kSource);
    EXPECT_EQ(W(kBox), cl::kBoxVtable);
    // The gaps keep the destination's words: the one at offset 8 is still 0xEE000008, not the
    // source's 0xAB000008.
    for (uint32_t w = 4; w < 16; w += 4) EXPECT_EQ(W(kBox + w), 0xEE000000u + w);
    for (uint32_t w = 36; w < 48; w += 4) EXPECT_EQ(W(kBox + w), 0xEE000000u + w);
    EXPECT_EQ(image_.Read<uint16_t>(kBox + 114), 0x5678);
    // From offset 128 to the end the boxes must match byte for byte; the gaps, which differ, all
    // lie below it.
    EXPECT_EQ(std::memcmp(image_.base() + kBox + 128, image_.base() + kSource + 128, cl::kBoxSize - 128), 0);
}

TEST_F(BoxCopying, OverlappingBlocksAreDeclinedWithNothingWritten) {
    const GuestImage before = image_.Clone();
    // Boxes of 496 bytes set 16 bytes apart share 480 of them.
    EXPECT_FALSE(cl::BoxCopyFits(kSource + 16, kSource));
    EXPECT_FALSE(cl::BoxCopyConstruct(image_.base(), kSource + 16, kSource));
    // 0x9FFFFF00 + 0x1F0 = 0xA00000F0, so the box would run across 0xA0000000.
    EXPECT_FALSE(cl::BoxCopyFits(0x9FFFFF00u, kSource));  // past the virtual views
    // The counter-case: two separate boxes are accepted, so the refusals above come from the
    // addresses.
    EXPECT_TRUE(cl::BoxCopyFits(kBox, kSource));
    // Two box sizes from kSource cover the source and the refused destination, which ends at 16 +
    // 496 = 512 of the 992 bytes.
    EXPECT_EQ(std::memcmp(image_.base() + kSource, before.base() + kSource, 2 * cl::kBoxSize), 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
