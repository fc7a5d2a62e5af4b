// The overrides' adapters row by row: both forms leave the same words and
// registers; the results are written zero-extended, OnLoaded and GetCarParts
// leave r3 as it came; only the three callbacks that swap a table clear the
// flush bits; GetCarParts writes its nine words and nothing else.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "area_image.h"
#include "car_specs/override_table.h"
#include "car_specs/records.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace area_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

const tables::Tables& Typical() {
    static const tables::Tables t = tables::Generate(tables::Typical());
    return t;
}

// An image after the set-up with the tables delivered, and first-wheel
// words for models 1, 2 and 5 as the wheels' load writes them.
GuestImage InitialisedImage() {
    GuestImage image = IndexedImage(Typical());
    PlaceInitialised(image, Typical());
    namespace p = car_specs::params;
    image.Write<uint32_t>(kParams + p::kFirstWheel + 4 * 1, 0);
    image.Write<uint32_t>(kParams + p::kFirstWheel + 4 * 2, 2);
    image.Write<uint32_t>(kParams + p::kFirstWheel + 4 * 5, 5);
    return image;
}

enum class R3 { kZeroExtended, kAsItCame };

using Frame = test_support::physics::GuestFrame;

struct RowCase {
    const char* name;
    PPCFunc* function;
    std::function<void(PPCContext&)> registers;  // on a callback context for the Params record
    R3 r3;
    bool clears_flush;
    // The translated form's frames, its callees' included, at their depths
    // below the entry r1: only their back chains, LR words and saves may
    // differ on the stack.
    std::vector<Frame> frames = {};
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

uint32_t TableAddress(uint32_t id) { return kBuffer + Typical().OffsetOf(id); }

std::vector<RowCase> Rows() {
    const auto callback = [](uint32_t id) {
        return [id](PPCContext& ctx) {
            ctx = CallbackContext(kParams, TableAddress(id), static_cast<uint32_t>(Typical().File(id).size()));
        };
    };
    return {
        {"OnCarSpecsLoaded", &sub_820CC248, callback(72), R3::kZeroExtended, true,
         {Frame{0, 96, 8}, Frame{96, 96, 8}, Frame{192, 112, 24}, Frame{304, 96, 8}, Frame{400, 96, 8}}},
        {"OnWheelsLoaded", &sub_820CC0A8, callback(73), R3::kZeroExtended, true,
         {Frame{0, 112, 32}, Frame{112, 96, 16}, Frame{208, 96, 8}}},
        {"OnTable83Loaded", &sub_820CBD90, callback(83), R3::kZeroExtended, true, {Frame{0, 112, 24}}},
        {"OnLoaded", &sub_820C9DF0, callback(77), R3::kAsItCame, false},
        {"Exists", &sub_820C9DD8, [](PPCContext& ctx) { ctx.r3 = kGarbageHigh; }, R3::kZeroExtended, false},
        {"GetCarSpec", &sub_820C9E98, [](PPCContext& ctx) { ctx.r3 = kGarbageHigh | 1u; }, R3::kZeroExtended,
         false},
        // 0x80000001 times 8,432 wraps: the result is the table plus 8,432.
        {"GetCarSpecWrapping", &sub_820C9E98, [](PPCContext& ctx) { ctx.r3 = kGarbageHigh | 0x80000001u; },
         R3::kZeroExtended, false},
        {"FirstWheelOfModel", &sub_820C9EE0, [](PPCContext& ctx) { ctx.r3 = kGarbageHigh | 5u; },
         R3::kZeroExtended, false},
        {"FirstWheelOfANegativeModel", &sub_820C9EE0, [](PPCContext& ctx) { ctx.r3 = 0xFFFFFFFFFFFFFFFEull; },
         R3::kZeroExtended, false},
        {"GetCarParts", &sub_820C9E00,
         [](PPCContext& ctx) {
             ctx.r3 = kGarbageHigh | kResults;
             ctx.r4 = kGarbageHigh | 1u;
         },
         // A leaf that saves r31 in the 8 bytes below r1.
         R3::kAsItCame, false, {Frame{0, 8, 0, Frame::Kind::kUntracked}}},
    };
}

class Row : public testing::TestWithParam<RowCase> {
protected:
    ~Row() override { _mm_setcsr(saved_csr_); }
    unsigned saved_csr_ = _mm_getcsr();
};

TEST_P(Row, LeavesTheSameWordsAndR3InBothForms) {
    const RowCase& c = GetParam();
    const GuestImage image = InitialisedImage();
    PPCContext ctx = CallContext();
    c.registers(ctx);
    test_support::ScratchMask mask;
    for (const Frame& frame : c.frames)
        test_support::physics::AddFrameWords(mask, static_cast<uint32_t>(ctx.r1), frame);
    const auto outcome = test_support::RunBothForms(image, ctx, c.function, Switch(), mask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    if (c.r3 == R3::kAsItCame) {
        EXPECT_EQ(outcome.native.r3, ctx.r3);
        EXPECT_EQ(outcome.translated.r3, ctx.r3);
    } else {
        EXPECT_EQ(outcome.native.r3 >> 32, 0u);
        EXPECT_EQ(outcome.translated.r3 >> 32, 0u);
    }
}

TEST_P(Row, ClearsTheFlushBitsOnlyWhenItSwapsATable) {
    const RowCase& c = GetParam();
    ScopedSwitch on{Switch(), true};
    const GuestImage image = InitialisedImage();
    PPCContext ctx = CallContext();
    c.registers(ctx);
    ctx.fp_control |= guest::kFlushBits;
    _mm_setcsr(ctx.fp_control);
    c.function(ctx, image.base());
    const uint32_t left = c.clears_flush ? 0u : guest::kFlushBits;
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, left);
    EXPECT_EQ(_mm_getcsr() & guest::kFlushBits, left);
}

INSTANTIATE_TEST_SUITE_P(Overrides, Row, testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every row of the table is one of the area's overridden guest functions,
// each once, and each runs its own translated body when the switch is off.
TEST(OverrideTable, HoldsTheAreasFunctionsOnTheirSwitch) {
    const std::vector<uint32_t> want = {0x820C9960, 0x820CC248, 0x820CC0A8, 0x820CBD90, 0x820C9DF0,
                                        0x820C9DD8, 0x820C9E98, 0x820C9EE0, 0x820C9E00, 0x820C4998,
                                        0x820CB9E0, 0x820CBC90, 0x820CBD20};
    ASSERT_EQ(car_specs::kOverrides.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        const guest::OverrideRow& row = car_specs::kOverrides[k];
        EXPECT_EQ(row.address, want[k]) << row.name;
        EXPECT_EQ(&row.flag(), &Switch()) << row.name;
        EXPECT_EQ(std::string(row.name).substr(0, 13), fmt::format("sub_{:08X} ", want[k])) << row.name;
    }
}

// The nine part-block addresses of model m, from the Params words as placed.
std::vector<uint32_t> PartBlocks(const GuestImage& image, uint32_t model) {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < 9; ++k)
        words.push_back(image.Read<uint32_t>(kParams + car_specs::params::kPartTables + 4 * k) +
                        tables::kPartBlockSizes[k] * model);
    return words;
}

struct PartsCase {
    const char* name;
    uint32_t out;
    uint32_t model;
};

void PrintTo(const PartsCase& c, std::ostream* os) { *os << c.name; }

class GetCarPartsAdapter : public testing::TestWithParam<PartsCase> {};

// The adapter stores the nine words big-endian at r3 + 0 to + 32, wrapping
// at 2^32, and writes no other byte; r3 keeps its upper half.
TEST_P(GetCarPartsAdapter, WritesExactlyThirtySixBytesAtR3) {
    const PartsCase& c = GetParam();
    ScopedSwitch on{Switch(), true};
    const GuestImage image = InitialisedImage();
    for (uint32_t k = 0; k < 48; ++k) image.Write<uint8_t>(c.out - 6 + k, 0xEE);  // guards around the words
    const GuestImage before = image.Clone();
    PPCContext ctx = CallContext();
    ctx.r3 = kGarbageHigh | c.out;
    ctx.r4 = kGarbageHigh | c.model;
    sub_820C9E00(ctx, image.base());
    EXPECT_EQ(ctx.r3, kGarbageHigh | c.out);
    const std::vector<uint32_t> want = PartBlocks(image, c.model);
    for (uint32_t k = 0; k < 9; ++k) EXPECT_EQ(image.Read<uint32_t>(c.out + 4 * k), want[k]) << "word " << k;
    for (const uint32_t address : test_support::ChangedAddresses(before, image, 64))
        EXPECT_LT(address - c.out, 36u) << std::hex << "byte 0x" << address << " written";
    for (const uint32_t guard : {c.out - 1, c.out + 36})
        EXPECT_EQ(image.Read<uint8_t>(guard), 0xEE) << std::hex << guard;
}

INSTANTIATE_TEST_SUITE_P(Outs, GetCarPartsAdapter,
                         testing::Values(PartsCase{"Aligned", kResults, 1}, PartsCase{"Unaligned", kResults + 3, 0},
                                         PartsCase{"WrappingPastTheTop", 0xFFFFFFF0u, 1},
                                         PartsCase{"ALargeModel", kResults, 0x01000001u}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace area_test
