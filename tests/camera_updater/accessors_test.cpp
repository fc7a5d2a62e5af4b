// The updater's accessors: leaf functions on the updater record, run on a
// block whose every word holds a pattern, so that a store to a neighbouring
// word or a read of the wrong one shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>
#include <fmt/format.h>

#include "camera_updater/updater_world.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cu = camera_updater;
using namespace camera_updater_test;

constexpr uint32_t kPattern = 0xA5A5A5A5u;

void FillUpdater(const GuestImage& image) {
    for (uint32_t at = 0; at < cu::kSize; at += 4) image.Write<uint32_t>(kUpdater + at, kPattern ^ at);
}

// The override bits: n is the low six bits of r4; 32 to 63 set and test
// nothing (slw's rule, which a plain shift in C++ would leave undefined).
struct OverrideRow {
    uint32_t before;
    uint32_t n;
    uint32_t after;
    uint32_t tested;  // TestOverride(n) on the word after
};

TEST(CameraUpdaterOverrides, SetAndTestFollowTheLowSixBitsOfN) {
    const OverrideRow rows[] = {
        {0x00000000u, 0, 0x00000001u, 1},
        {0x00000001u, 3, 0x00000009u, 1},
        {0x00000000u, 31, 0x80000000u, 1},
        {0x12345678u, 32, 0x12345678u, 0},
        {0xFFFFFFFFu, 32, 0xFFFFFFFFu, 0},
        {0xFFFFFFFFu, 63, 0xFFFFFFFFu, 0},
        {0x00000000u, 64, 0x00000001u, 1},       // 64 is 0 in six bits
        {0x00000000u, 0xFFFFFF9Fu, 0x80000000u, 1},  // low six bits 31
        {0xFFFFFFFEu, 0xFFFFFFE0u, 0xFFFFFFFEu, 0},  // low six bits 32
    };
    UpdaterWorld world;
    for (const OverrideRow& row : rows) {
        SCOPED_TRACE(fmt::format("before {:08X} n {}", row.before, row.n));
        FillUpdater(world.image);
        world.image.Write<uint32_t>(kUpdater + cu::kOverrideBits, row.before);
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = row.n;
        world.Run(&sub_820A8050);
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kOverrideBits), row.after);
        for (uint32_t at = 0; at < cu::kSize; at += 4) {
            if (at != cu::kOverrideBits) {
                ASSERT_EQ(world.image.Read<uint32_t>(kUpdater + at), kPattern ^ at) << at;
            }
        }
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = row.n;
        world.Run(&sub_820A8068);
        EXPECT_EQ(world.ctx.r3, row.tested);
    }
}

TEST(CameraUpdaterOverrides, TestAnswersOnlyForItsOwnBit) {
    UpdaterWorld world;
    world.image.Write<uint32_t>(kUpdater + cu::kOverrideBits, 0x00000004u);
    for (uint32_t n = 0; n < 64; ++n) {
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = n;
        world.Run(&sub_820A8068);
        EXPECT_EQ(world.ctx.r3, n == 2 ? 1u : 0u) << n;
    }
}


// The 36 accessors as one table. Each row runs on an updater whose words all
// hold a pattern and a camera whose words hold another; afterwards every word
// of both but the row's own must still hold its pattern.
enum class How {
    kBitWord,        // r4 = in; the word at offset: before -> out
    kTestBit,        // r4 = in; the word at offset holds before; r3 -> out
    kFromPointer,    // r4 -> `words` words starting with in; they land at offset; override bits before -> out
    kToPointer,      // r3 = out block, r4 = updater; the words at offset (from in) land in the block
    kFloatOut,       // the word at offset = in; f1's bits -> out
    kFloatIn,        // f1's bits = in; the word at offset -> out
    kWordIn,         // r4 = in; the word at offset: before -> out
    kWordOut,        // the word at offset = in; r3 -> out
    kMatrixIn,       // r4 -> 16 words starting with in; they land at offset (Matrix::Copy)
    kFrameOut,       // r3 = block, r4 = updater + `before`; 16 words at offset (from in) land in the block; r3 -> block
    kFlag320,        // r4 = in, r5, r6: +320 -> out, +332 and +336 the two words
    kClear,          // the word at offset: before -> 0
    kCameraWordOut,  // +340 = before; the camera's word at offset = in; r3 -> out
    kCameraFloatOut, // +340 = before; the camera's word at offset = in; f1 bits -> out (inactive: the zero word's)
    kCameraVec,      // +340 = before; the camera's three words at offset (from in) go to r4's block, or nothing
};

struct AccessorRow {
    const char* name;
    PPCFunc* function;
    How how;
    uint32_t offset;
    uint32_t words;
    uint32_t before;
    uint64_t in;
    uint64_t out;
};

constexpr uint32_t kCameraBlock = 0x40120000u;  // a game camera's 832 bytes
constexpr uint32_t kBlock = 0x40130000u;        // a caller's block
constexpr uint32_t kCameraPattern = 0x3C3C3C3Cu;
constexpr uint32_t kBlockPattern = 0x77777777u;
constexpr uint32_t kActiveWord = 0x00000100u;   // any non-zero word
constexpr uint64_t kZeroDouble = ~uint64_t{0};  // out: the title's zero word as lfs loads it

uint32_t Series(uint64_t first, uint32_t i) { return static_cast<uint32_t>(first) + 0x01010101u * i; }

const AccessorRow kAccessorRows[] = {
    {"SetOverrideBit", &sub_820A8050, How::kBitWord, cu::kOverrideBits, 1, 0x00000100u, 5, 0x00000120u},
    {"TestOverride", &sub_820A8068, How::kTestBit, cu::kOverrideBits, 1, 0x00000100u, 8, 1},
    {"SetEyeOverride", &sub_820A89C0, How::kFromPointer, cu::kEyeOverride, 4, 0x00000100u, 0x3F800000u, 0x00000101u},
    {"SetGoalOverride", &sub_820A89E0, How::kFromPointer, cu::kGoalOverride, 4, 0x00000101u, 0x40000000u, 0x00000103u},
    {"SetScalarA", &sub_820A8910, How::kFromPointer, cu::kScalarA, 1, 0x80000000u, 0x7F800001u, 0x80000004u},
    {"SetScalarB", &sub_820A8928, How::kFromPointer, cu::kScalarB, 1, 0x00000000u, 0xC2C80000u, 0x00000008u},
    {"GetEyeOverride", &sub_820A8A18, How::kToPointer, cu::kEyeOverride, 4, 0, 0x11223344u, 0},
    {"GetGoalOverride", &sub_820A8A30, How::kToPointer, cu::kGoalOverride, 4, 0, 0x55667788u, 0},
    {"GetScalarA", &sub_820A8990, How::kFloatOut, cu::kScalarA, 1, 0, 0x7F800001u, 0x7FF0000020000000ull},
    {"GetScalarB", &sub_820A8998, How::kFloatOut, cu::kScalarB, 1, 0, 0x3EAAAAABu, 0x3FD5555560000000ull},
    {"SetMatrix1", &sub_820A8A00, How::kMatrixIn, cu::kMatrix1, 16, 0, 0x3F000000u, 0},
    {"SetMatrix2", &sub_820A8A08, How::kMatrixIn, cu::kMatrix2, 16, 0, 0x3F100000u, 0},
    {"SetMatrix3", &sub_820A8A10, How::kMatrixIn, cu::kMatrix3, 16, 0, 0x3F200000u, 0},
    {"Frame1", &sub_820A8A48, How::kFrameOut, cu::kMatrix1, 16, cu::kSecondTable, 0x40100000u, 0},
    {"Frame2", &sub_820A8A98, How::kFrameOut, cu::kMatrix2, 16, cu::kSecondTable, 0x40200000u, 0},
    {"Frame3", &sub_820A8AE8, How::kFrameOut, cu::kMatrix3, 16, cu::kThirdTable, 0x40300000u, 0},
    {"GetFloat216", &sub_820A89A0, How::kFloatOut, cu::kFloat216, 1, 0, 0xBF800000u, 0xBFF0000000000000ull},
    {"GetFloat220", &sub_820A89A8, How::kFloatOut, cu::kFloat220, 1, 0, 0x00000001u, 0x36A0000000000000ull},
    {"GetFloat292", &sub_820A89B0, How::kFloatOut, cu::kFloat292, 1, 0, 0x80000000u, 0x8000000000000000ull},
    {"GetFloat296", &sub_820A89B8, How::kFloatOut, cu::kFloat296, 1, 0, 0x7F7FFFFFu, 0x47EFFFFFE0000000ull},
    // The single-precision stores: 1/3 rounds to nearest, 1e300 overflows to
    // infinity, a quiet NaN keeps its top fraction bits.
    {"SetFloat228", &sub_820A8940, How::kFloatIn, cu::kFloat228, 1, 0, 0x3FD5555555555555ull, 0x3EAAAAABu},
    {"SetFloat304", &sub_820A8948, How::kFloatIn, cu::kFloat304, 1, 0, 0x7E37E43C8800759Cull, 0x7F800000u},
    {"SetFloat308", &sub_820A8950, How::kFloatIn, cu::kFloat308, 1, 0, 0xFFF8000000000001ull, 0xFFC00000u},
    {"GetCamera", &sub_820A8958, How::kWordOut, cu::kCamera, 1, 0, 0x8765432Cu, 0x8765432Cu},
    {"SetMode", &sub_820A81A8, How::kWordIn, cu::kMode, 1, 0x00000000u, 1, 1},
    {"SetFlag324", &sub_820A8088, How::kWordIn, cu::kFlag324, 1, 0x00000001u, 0xFFFFFF00u, 0},
    {"SetFlag328", &sub_820A8098, How::kWordIn, cu::kFlag328, 1, 0x00000000u, 0x123456FFu, 0xFFu},
    {"IsFlag324", &sub_820A8960, How::kWordOut, cu::kFlag324, 1, 0, 0x00000100u, 1},
    {"IsFlag328", &sub_820A8978, How::kWordOut, cu::kFlag328, 1, 0, 0x00000000u, 0},
    {"SetFlag320", &sub_820A8420, How::kFlag320, cu::kFlag320, 1, 0, 0x00000A80u, 0x80u},
    {"ClearActive", &sub_820A80F8, How::kClear, cu::kActive, 1, 0x00000001u, 0, 0},
    {"IsActive", &sub_820A88F8, How::kWordOut, cu::kActive, 1, 0, 0x80000000u, 1},
    {"CameraWord736", &sub_820A8460, How::kCameraWordOut, cu::game_camera::kWord736, 1, kActiveWord, 0x00010000u, 1},
    {"CameraFloat696", &sub_820A8438, How::kCameraFloatOut, cu::game_camera::kFloat696, 1, kActiveWord, 0x40490FDBu,
     0x400921FB60000000ull},
    {"CameraFloat732", &sub_820A84C0, How::kCameraFloatOut, cu::game_camera::kFloat732, 1, kActiveWord, 0xC0000000u,
     0xC000000000000000ull},
    {"CameraVec720", &sub_820A8490, How::kCameraVec, cu::game_camera::kVec720, 3, kActiveWord, 0x0A0B0C0Du, 0},
};

// The same queries while the updater is not active: no camera word is read
// (the camera pointer is 0), and the answers are nothing.
const AccessorRow kInactiveRows[] = {
    {"CameraWord736", &sub_820A8460, How::kCameraWordOut, cu::game_camera::kWord736, 1, 0, 0x00010000u, 0},
    {"CameraFloat696", &sub_820A8438, How::kCameraFloatOut, cu::game_camera::kFloat696, 1, 0, 0x40490FDBu, kZeroDouble},
    {"CameraFloat732", &sub_820A84C0, How::kCameraFloatOut, cu::game_camera::kFloat732, 1, 0, 0xC0000000u, kZeroDouble},
    {"CameraVec720", &sub_820A8490, How::kCameraVec, cu::game_camera::kVec720, 3, 0, 0x0A0B0C0Du, 0},
};

class AccessorTable : public ::testing::TestWithParam<ConstantSet> {};

void RunRow(UpdaterWorld& world, const AccessorRow& row) {
    const GuestImage& image = world.image;
    PPCContext& ctx = world.ctx;
    FillUpdater(image);
    for (uint32_t at = 0; at < cu::game_camera::kSize; at += 4) image.Write<uint32_t>(kCameraBlock + at, kCameraPattern ^ at);
    for (uint32_t at = 0; at < 64; at += 4) image.Write<uint32_t>(kBlock + at, kBlockPattern ^ at);
    const bool camera_row = row.how == How::kCameraWordOut || row.how == How::kCameraFloatOut || row.how == How::kCameraVec;
    const bool active = row.before != 0;
    image.Write<uint32_t>(kUpdater + cu::kCamera, camera_row && !active ? 0u : kCameraBlock);
    std::vector<uint32_t> changed;  // updater offsets the row may change
    std::vector<uint32_t> camera_changed;
    std::vector<uint32_t> block_changed;

    ctx = test_support::MakeContext();
    ctx.r3 = kUpdater;
    switch (row.how) {
    case How::kBitWord:
    case How::kWordIn:
    case How::kClear:
        image.Write<uint32_t>(kUpdater + row.offset, row.before);
        ctx.r4 = row.in;
        changed = {row.offset};
        break;
    case How::kTestBit:
        image.Write<uint32_t>(kUpdater + row.offset, row.before);
        ctx.r4 = row.in;
        break;
    case How::kFromPointer:
        image.Write<uint32_t>(kUpdater + cu::kOverrideBits, row.before);
        for (uint32_t i = 0; i < row.words; ++i) image.Write<uint32_t>(kBlock + 4 * i, Series(row.in, i));
        ctx.r4 = kBlock;
        changed = {cu::kOverrideBits};
        for (uint32_t i = 0; i < row.words; ++i) changed.push_back(row.offset + 4 * i);
        break;
    case How::kToPointer:
        for (uint32_t i = 0; i < row.words; ++i) image.Write<uint32_t>(kUpdater + row.offset + 4 * i, Series(row.in, i));
        ctx.r3 = kBlock;
        ctx.r4 = kUpdater;
        for (uint32_t i = 0; i < row.words; ++i) block_changed.push_back(4 * i);
        break;
    case How::kFloatOut:
    case How::kWordOut:
        image.Write<uint32_t>(kUpdater + row.offset, static_cast<uint32_t>(row.in));
        break;
    case How::kFloatIn:
        ctx.f1 = std::bit_cast<double>(row.in);
        changed = {row.offset};
        break;
    case How::kMatrixIn:
        for (uint32_t i = 0; i < row.words; ++i) image.Write<uint32_t>(kBlock + 4 * i, Series(row.in, i));
        ctx.r4 = kBlock;
        for (uint32_t i = 0; i < row.words; ++i) changed.push_back(row.offset + 4 * i);
        break;
    case How::kFrameOut:
        for (uint32_t i = 0; i < row.words; ++i) image.Write<uint32_t>(kUpdater + row.offset + 4 * i, Series(row.in, i));
        ctx.r3 = kBlock;
        ctx.r4 = kUpdater + row.before;
        for (uint32_t i = 0; i < row.words; ++i) block_changed.push_back(4 * i);
        break;
    case How::kFlag320:
        ctx.r4 = row.in;
        ctx.r5 = 0xFFFFFFFF00000007ull;  // the stores take the low words
        ctx.r6 = 0x00000000FFFFFFF9ull;
        changed = {cu::kFlag320, cu::kCount332, cu::kCount336};
        break;
    case How::kCameraWordOut:
    case How::kCameraFloatOut:
    case How::kCameraVec:
        image.Write<uint32_t>(kUpdater + cu::kActive, row.before);
        for (uint32_t i = 0; i < row.words; ++i) image.Write<uint32_t>(kCameraBlock + row.offset + 4 * i, Series(row.in, i));
        ctx.r4 = kBlock;
        if (row.how == How::kCameraVec && active)
            for (uint32_t i = 0; i < row.words; ++i) block_changed.push_back(4 * i);
        break;
    }
    std::vector<uint32_t> camera_set;
    if (camera_row)
        for (uint32_t i = 0; i < row.words; ++i) camera_set.push_back(row.offset + 4 * i);
    std::vector<uint32_t> block_set;
    if (row.how == How::kFromPointer || row.how == How::kMatrixIn)
        for (uint32_t i = 0; i < row.words; ++i) block_set.push_back(4 * i);
    std::vector<uint32_t> updater_before(cu::kSize / 4);
    for (uint32_t at = 0; at < cu::kSize; at += 4) updater_before[at / 4] = image.Read<uint32_t>(kUpdater + at);

    row.function(ctx, world.base());

    const uint32_t zero_word = image.Read<uint32_t>(cu::words::kZero);
    const uint64_t zero_double = std::bit_cast<uint64_t>(ppc_ops::SingleBitsToDouble(zero_word));
    switch (row.how) {
    case How::kBitWord:
    case How::kWordIn:
    case How::kClear:
        EXPECT_EQ(image.Read<uint32_t>(kUpdater + row.offset), static_cast<uint32_t>(row.out));
        break;
    case How::kTestBit:
    case How::kWordOut:
    case How::kCameraWordOut:
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(row.out));
        break;
    case How::kFromPointer:
        EXPECT_EQ(image.Read<uint32_t>(kUpdater + cu::kOverrideBits), static_cast<uint32_t>(row.out));
        for (uint32_t i = 0; i < row.words; ++i)
            EXPECT_EQ(image.Read<uint32_t>(kUpdater + row.offset + 4 * i), Series(row.in, i)) << i;
        break;
    case How::kToPointer:
    case How::kFrameOut:
        for (uint32_t i = 0; i < row.words; ++i) EXPECT_EQ(image.Read<uint32_t>(kBlock + 4 * i), Series(row.in, i)) << i;
        if (row.how == How::kFrameOut) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kBlock);
        }
        break;
    case How::kFloatOut:
    case How::kCameraFloatOut:
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), row.out == kZeroDouble ? zero_double : row.out);
        break;
    case How::kFloatIn:
        EXPECT_EQ(image.Read<uint32_t>(kUpdater + row.offset), static_cast<uint32_t>(row.out));
        break;
    case How::kMatrixIn:
        for (uint32_t i = 0; i < row.words; ++i)
            EXPECT_EQ(image.Read<uint32_t>(kUpdater + row.offset + 4 * i), Series(row.in, i)) << i;
        break;
    case How::kFlag320:
        EXPECT_EQ(image.Read<uint32_t>(kUpdater + cu::kFlag320), static_cast<uint32_t>(row.out));
        EXPECT_EQ(image.Read<uint32_t>(kUpdater + cu::kCount332), 7u);
        EXPECT_EQ(image.Read<uint32_t>(kUpdater + cu::kCount336), 0xFFFFFFF9u);
        break;
    case How::kCameraVec:
        for (uint32_t i = 0; i < row.words; ++i) {
            const uint32_t want = active ? Series(row.in, i) : (kBlockPattern ^ (4 * i));
            EXPECT_EQ(image.Read<uint32_t>(kBlock + 4 * i), want) << i;
        }
        break;
    }
    auto listed = [](const std::vector<uint32_t>& v, uint32_t at) { return std::find(v.begin(), v.end(), at) != v.end(); };
    for (uint32_t at = 0; at < cu::kSize; at += 4) {
        if (listed(changed, at)) continue;
        ASSERT_EQ(image.Read<uint32_t>(kUpdater + at), updater_before[at / 4]) << "updater +" << at;
    }
    for (uint32_t at = 0; at < cu::game_camera::kSize; at += 4) {
        if (listed(camera_changed, at) || listed(camera_set, at)) continue;
        ASSERT_EQ(image.Read<uint32_t>(kCameraBlock + at), kCameraPattern ^ at) << "camera +" << at;
    }
    for (uint32_t at = 0; at < 64; at += 4) {
        if (listed(block_changed, at) || listed(block_set, at)) continue;
        ASSERT_EQ(image.Read<uint32_t>(kBlock + at), kBlockPattern ^ at) << "block +" << at;
    }
}

TEST_P(AccessorTable, EachAccessorMovesOnlyItsOwnWords) {
    UpdaterWorld world(GetParam());
    for (const AccessorRow& row : kAccessorRows) {
        SCOPED_TRACE(row.name);
        RunRow(world, row);
    }
}

TEST_P(AccessorTable, CameraQueriesWhileInactiveAnswerNothing) {
    UpdaterWorld world(GetParam());
    for (const AccessorRow& row : kInactiveRows) {
        SCOPED_TRACE(row.name);
        RunRow(world, row);
    }
}

INSTANTIATE_TEST_SUITE_P(Constants, AccessorTable,
                         ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// SetMode takes 0 and 1 only.
TEST(CameraUpdaterAccessors, SetModeIgnoresOtherValues) {
    UpdaterWorld world;
    for (uint32_t value : {2u, 0xFFFFFFFFu, 0x80000000u}) {
        world.image.Write<uint32_t>(kUpdater + cu::kMode, 1);
        world.ctx.r3 = kUpdater;
        world.ctx.r4 = value;
        world.Run(&sub_820A81A8);
        EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kMode), 1u) << value;
    }
    world.ctx.r3 = kUpdater;
    world.ctx.r4 = 0;
    world.Run(&sub_820A81A8);
    EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kMode), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
