// The collision object's placement at its body, the wheel and axle block
// copies of the racer snapshots, and the matrix row copy and translation
// product of the draw matrix: each native against its translated form on
// copies of one image, and what the words mean.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "car_physics/flags.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/stand_in.h"

// CollisionShape::Place: faked to see what the placement hands it.
QEL_TEST_STAND_IN(820BB758)
// CollisionShape::SetUp: faked to see what the attachment hands it.
QEL_TEST_STAND_IN(820BB580)

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;
using namespace test_support::physics;

constexpr uint32_t kShapePlace = 0x820BB758u;
constexpr uint32_t kObject = kScratch + 0x1000;
constexpr uint32_t kBodyA = kScratch + 0x2000;
constexpr uint32_t kBodyB = kScratch + 0x3000;
constexpr uint32_t kSlots = kScratch + 0x4000;  // the shape's two placement records

void FillWords(const GuestImage& image, uint32_t address, uint32_t bytes, uint32_t seed) {
    for (uint32_t k = 0; k < bytes; k += 4) image.Write<uint32_t>(address + k, seed * 0x9E3779B1u + k * 0x01000193u);
}

std::vector<uint8_t> Bytes(const GuestImage& image, uint32_t address, uint32_t length) {
    std::vector<uint8_t> out(length);
    std::memcpy(out.data(), image.base() + address, length);
    return out;
}

// A shape whose Place does what the collision world's does to the words the
// placement cares about: the slot words at shape +4 and +8 exchange, and the
// new current slot takes the matrix.
void BindModelPlace(FakeCallees& fakes) {
    fakes.BindBody(kShapePlace, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t shape = static_cast<uint32_t>(ctx.r3), matrix = static_cast<uint32_t>(ctx.r4);
        const uint32_t current = PPC_LOAD_U32(shape + 4), previous = PPC_LOAD_U32(shape + 8);
        PPC_STORE_U32(shape + 4, previous);
        PPC_STORE_U32(shape + 8, current);
        std::memmove(base + previous, base + matrix, 64);
    });
}

void PrepareObject(const GuestImage& image) {
    FillWords(image, kObject, 320, 7);
    image.Write<uint32_t>(kObject + 16, kBodyA);
    image.Write<uint32_t>(kObject + 36, kSlots);
    image.Write<uint32_t>(kObject + 40, kSlots + 64);
    FillWords(image, kBodyA, 528, 11);
    FillWords(image, kBodyB, 528, 13);
    FillWords(image, kSlots, 128, 17);
}

void PlaceAtBody(const GuestImage& image) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kObject;
    sub_820B7998(ctx, image.base());
    EXPECT_EQ(ctx.r1, MakeContext().r1);
}

TEST(PlaceAtBody, SetsThePlacedFlagAndPlacesTheShapeTwiceReadingTheBodyAnew) {
    GuestImage image;
    PrepareObject(image);
    const auto before = Bytes(image, kObject, 320);
    FakeCallees fakes(image);
    // The first placement moves the object to another body: the second must
    // follow it, as it reads the body word again.
    std::vector<uint32_t> flags_seen;
    fakes.BindBody(kShapePlace, [&flags_seen](PPCContext&, uint8_t* base) {
        flags_seen.push_back(PPC_LOAD_U32(kObject + 288));
        PPC_STORE_U32(kObject + 16, kBodyB);
    });
    PlaceAtBody(image);
    const auto calls = fakes.CallsTo(kShapePlace);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kObject + 32);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kBodyA + 288);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r3), kObject + 32);
    EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r4), kBodyB + 288);
    // The flag is set before the shape is placed, and it is the only word of
    // the object the placement writes itself.
    EXPECT_EQ(flags_seen, (std::vector<uint32_t>{1u, 1u}));
    auto after = Bytes(image, kObject, 320);
    EXPECT_EQ(image.Read<uint32_t>(kObject + 288), 1u);
    std::memcpy(after.data() + 288, before.data() + 288, 4);
    std::memcpy(after.data() + 16, before.data() + 16, 4);
    EXPECT_EQ(after, before);
}

TEST(PlaceAtBody, LeavesBothPlacementsAtTheBodyAndTwiceIsOnce) {
    GuestImage image;
    PrepareObject(image);
    FakeCallees fakes(image);
    BindModelPlace(fakes);
    GuestImage once = image.Clone();
    PlaceAtBody(once);
    EXPECT_EQ(Bytes(once, kSlots, 64), Bytes(once, kBodyA + 288, 64));
    EXPECT_EQ(Bytes(once, kSlots + 64, 64), Bytes(once, kBodyA + 288, 64));
    EXPECT_EQ(once.Read<uint32_t>(kObject + 36), kSlots);
    GuestImage twice = image.Clone();
    PlaceAtBody(twice);
    PlaceAtBody(twice);
    EXPECT_EQ(Bytes(twice, kObject, 320), Bytes(once, kObject, 320));
    EXPECT_EQ(Bytes(twice, kSlots, 128), Bytes(once, kSlots, 128));
}

TEST(Attach, BindsTheBodySetsUpTheShapeAtItsMatrixAndClearsTheObject) {
    constexpr uint32_t kDescription = kScratch + 0x5000;
    constexpr uint32_t kShapeSetUp = 0x820BB580u;
    GuestImage image;
    WriteTitleConstants(image, ConstantSet::kScrambled);  // V0 and K30 are not 0 and 1
    PrepareObject(image);
    const auto before = Bytes(image, kObject, 320);
    FakeCallees fakes(image);
    fakes.BindBody(kShapeSetUp);
    PPCContext ctx = MakeContext();
    ctx.r3 = kObject, ctx.r4 = kBodyA, ctx.r5 = kDescription, ctx.r6 = 0x13572468u, ctx.r7 = 0xCAFE0001u;
    sub_820B7A00(ctx, image.base());
    EXPECT_EQ(ctx.r1, MakeContext().r1);
    const auto calls = fakes.CallsTo(kShapeSetUp);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kObject + 32);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), kDescription);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), kBodyA + 288);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r6), 0xCAFE0001u);

    auto expected = before;
    auto put = [&expected](uint32_t offset, uint32_t word) {
        for (int k = 0; k < 4; ++k) expected[offset + k] = static_cast<uint8_t>(word >> (24 - 8 * k));
    };
    const Words4 zero_vector = ReadWords4(image, kZeroVector);
    const uint32_t one = image.Read<uint32_t>(kOneWord);
    put(16, kBodyA), put(20, kDescription), put(244, 0x13572468u);
    for (uint32_t offset : {248u, 252u, 256u, 260u}) put(offset, 0xFFFFFFFFu);
    for (uint32_t vector : {160u, 176u, 304u})
        for (uint32_t k = 0; k < 4; ++k) put(vector + 4 * k, zero_vector[k]);
    for (uint32_t offset : {208u, 212u, 216u, 224u}) put(offset, one);
    for (uint32_t offset : {192u, 236u, 240u, 264u, 268u, 272u, 276u, 280u, 284u, 288u}) put(offset, 0);
    // Everything else, the size's w at +220 and the shape record included
    // (its set-up is the fake's), keeps its value.
    EXPECT_EQ(Bytes(image, kObject, 320), expected);
}

// The block copies: every byte of the destination is either the source's or
// kept, both forms alike, for aligned records and for records off the
// 16-byte boundary (where the vector moves take the boundary below).
struct CopyCase {
    const char* name;
    PPCFunc* function;
    uint32_t size;
    std::vector<std::pair<uint32_t, uint32_t>> kept;  // [first, last) of the destination
    uint32_t destination_skew;
    uint32_t source_skew;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class BlockCopies : public testing::TestWithParam<CopyCase> {};

constexpr uint32_t kSource = kScratch + 0x8000;
constexpr uint32_t kDestination = kScratch + 0x9000;

TEST_P(BlockCopies, NativeWritesTheSameWordsAsTheTranslation) {
    const CopyCase& c = GetParam();
    GuestImage image;
    FillWords(image, kSource - 0x100, c.size + 0x200, 3);
    FillWords(image, kDestination - 0x100, c.size + 0x200, 5);
    PPCContext ctx = MakeContext();
    ctx.r3 = kDestination + c.destination_skew;
    ctx.r4 = kSource + c.source_skew;
    EXPECT_SAME_FORMS(image, ctx, c.function, FLAGS_native_car_physics_storage_());
}

class BlockCopyFields : public testing::TestWithParam<CopyCase> {};

TEST_P(BlockCopyFields, CopiesEveryFieldButTheKeptBytes) {
    const CopyCase& c = GetParam();
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        FLAGS_native_car_physics_storage_().set(native);
        GuestImage image;
        FillWords(image, kSource - 0x100, c.size + 0x200, 3);
        FillWords(image, kDestination - 0x100, c.size + 0x200, 5);
        const auto source = Bytes(image, kSource, c.size);
        const auto old = Bytes(image, kDestination - 16, c.size + 32);
        PPCContext ctx = MakeContext();
        ctx.r3 = kDestination, ctx.r4 = kSource;
        c.function(ctx, image.base());
        auto expected = source;
        for (const auto& [first, last] : c.kept)
            for (uint32_t k = first; k < last; ++k) expected[k] = old[16 + k];
        EXPECT_EQ(Bytes(image, kDestination, c.size), expected);
        // Nothing outside the record.
        EXPECT_EQ(Bytes(image, kDestination - 16, 16), std::vector<uint8_t>(old.begin(), old.begin() + 16));
        EXPECT_EQ(Bytes(image, kDestination + c.size, 16), std::vector<uint8_t>(old.end() - 16, old.end()));
    }
    FLAGS_native_car_physics_storage_().set(true);
}

const std::vector<std::pair<uint32_t, uint32_t>> kWheelKept = {{18, 20}, {40, 48}, {100, 112}};
const std::vector<std::pair<uint32_t, uint32_t>> kAxleKept = {{120, 128}};

INSTANTIATE_TEST_SUITE_P(Records, BlockCopies,
                         testing::Values(CopyCase{"Wheel", &sub_820B0A50, 360, kWheelKept, 0, 0},
                                         CopyCase{"WheelOffBoundary", &sub_820B0A50, 360, kWheelKept, 4, 8},
                                         CopyCase{"Axle", &sub_820B0CC0, 128, kAxleKept, 0, 0},
                                         CopyCase{"AxleOffBoundary", &sub_820B0CC0, 128, kAxleKept, 12, 4}),
                         [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Records, BlockCopyFields,
                         testing::Values(CopyCase{"Wheel", &sub_820B0A50, 360, kWheelKept, 0, 0},
                                         CopyCase{"Axle", &sub_820B0CC0, 128, kAxleKept, 0, 0}),
                         [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

// The matrix routines: both forms alike, the frames' back chain and LR
// words masked, the product in place and apart.
constexpr uint32_t kMatrix = kScratch + 0xA000;
constexpr uint32_t kOut = kScratch + 0xA100;
constexpr uint32_t kVector = kScratch + 0xA200;

void WriteMatrixValues(const GuestImage& image, uint32_t address) {
    const float values[16] = {0.5f, -2.0f, 3.25f, 0.0f, 1.5f, 0.75f, -0.125f, 0.0f,
                              -4.0f, 6.0f, 0.25f, 0.0f, 12.0f, -7.5f, 30.0f, 1.0f};
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(address + 4 * k, values[k]);
    image.Write<uint32_t>(address + 28, 0x00000003u);  // a denormal: the flush rules show
}

TEST(MultiplyTranslation, NativeWritesTheSameWordsFrameIncludedInPlaceOrApart) {
    for (const uint32_t out : {kOut, kMatrix}) {
        SCOPED_TRACE(out == kMatrix ? "in place" : "apart");
        GuestImage image;
        WriteTitleConstants(image, ConstantSet::kScrambled);
        WriteMatrixValues(image, kMatrix);
        FillWords(image, kOut, 64, 19);
        WriteVec4(image, kVector, {-1.5f, 2.25f, 100.0f, 9.0f});
        PPCContext ctx = MakeContext();
        ctx.r3 = out, ctx.r4 = kMatrix, ctx.r5 = kVector;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        const auto outcome = RunBothForms(image, ctx, &sub_820B0D68, FLAGS_native_car_physics_storage_(),
                                          FrameWords(r1, {{0, 192, 0}}));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.fp_control & 0x8040u, 0x8040u);
    }
}

TEST(MultiplyTranslation, TranslatesByTheVectorWithTheTitlesOneAsW) {
    GuestImage image;
    WriteTitleConstants(image, ConstantSet::kPlausible);
    WriteK(image, kOneWord, 2.0f);  // T's w: the title word, where its 1s are literals
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    for (uint32_t k = 0; k < 16; ++k) image.Write<float>(kMatrix + 4 * k, m[k]);
    WriteVec4(image, kVector, {10.0f, 20.0f, 30.0f, 77.0f});
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        FLAGS_native_car_physics_storage_().set(native);
        GuestImage run = image.Clone();
        PPCContext ctx = MakeContext();
        ctx.r3 = kOut, ctx.r4 = kMatrix, ctx.r5 = kVector;
        sub_820B0D68(ctx, run.base());
        EXPECT_EQ(ReadVec4(run, kOut + 0), (Vec4{1, 0, 0, 0}));
        // Row 3: (3, 4, 5, 1) x T = (3 + 10, 4 + 20, 5 + 30, 2).
        EXPECT_EQ(ReadVec4(run, kOut + 48), (Vec4{13.0f, 24.0f, 35.0f, 2.0f}));
    }
    FLAGS_native_car_physics_storage_().set(true);
    _mm_setcsr(kDefaultFpControl);
}

TEST(CopyRows, NativeWritesTheSameWordsAsTheTranslation) {
    // Off the boundary the rows go to the boundary below, as the vector
    // copy stores them: both forms alike.
    for (const uint32_t skew : {0u, 4u}) {
        GuestImage image;
        FillWords(image, kMatrix, 64, 23);
        FillWords(image, kOut - 16, 96, 29);
        PPCContext ctx = MakeContext();
        ctx.r3 = kOut + skew, ctx.r4 = kMatrix;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        const auto outcome = RunBothForms(image, ctx, &sub_820AFB78, FLAGS_native_car_physics_storage_(),
                                          FrameWords(r1, {{0, 112, 16}}));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }
}

TEST(BodyStateCopiesOnceLog, EachNativeLogsItsLabelOnce) {
    const std::string text = LogOfAChild("QEL_BODY_COPIES_ONCE_LOG", "body-copies-once", [] {
        FLAGS_native_car_physics_storage_().set(true);
        GuestImage image;
        WriteTitleConstants(image, ConstantSet::kPlausible);
        for (int call = 0; call < 2; ++call) {
            for (PPCFunc* function : {&sub_820B0A50, &sub_820B0CC0, &sub_820AFB78, &sub_820B0D68}) {
                PPCContext ctx = MakeContext();
                ctx.r3 = kOut, ctx.r4 = kMatrix, ctx.r5 = kVector;
                function(ctx, image.base());
            }
        }
    });
    const auto counts = NativeLabelCounts(text);
    for (const char* label : {"sub_820B0A50 Wheel::Copy", "sub_820B0CC0 WheelRecord2::Copy",
                              "sub_820AFB78 Matrix::CopyRows", "sub_820B0D68 Matrix::MultiplyTranslation"}) {
        const auto it = counts.find(label);
        ASSERT_NE(it, counts.end()) << label;
        EXPECT_EQ(it->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
