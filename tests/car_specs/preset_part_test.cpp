// The part slot's one-store setters, PartLink::SetOwner and
// CarPart::FromPreset on a lone slot: the setters store f1 rounded to single
// (or r4's low word) at their one offset and nothing else; FromPreset packs
// a half-word and two bytes from the low parts of three words, copies four
// values and the part id, and mirrors a slot whose first value lies below
// K34, leaving the first value alone otherwise. Every call starts with the
// flush bits set: a denormal must come through whole.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "car_specs/car_preset.h"
#include "car_specs/car_record.h"
#include "guest/fp_mode.h"
#include "preset_image.h"
#include "qel_pch.h"
#include "support/edge_values.h"

namespace preset_test {
namespace {
namespace QEL_TEST_UNIT {

namespace part = car_specs::car_part;
namespace slot = car_specs::preset_part;

// A lone part slot and a lone preset slot, with a margin of marked words
// around the part slot so that a store one word off shows.
constexpr uint32_t kPart = 0x45200000u;
constexpr uint32_t kMargin = 8;
constexpr uint32_t kSource = 0x45300000u;

uint32_t Marker(uint32_t offset) { return 0xD00D0000u | offset; }

class LoneSlot : public ::testing::Test {
protected:
    ~LoneSlot() override { _mm_setcsr(saved_csr_); }

    void SetUpImage(ConstantSet set) {
        image_.emplace(PresetImage(set));
        for (uint32_t offset = 0; offset < part::kSize + 2 * kMargin; offset += 4)
            image().Write<uint32_t>(kPart - kMargin + offset, Marker(offset));
    }
    const GuestImage& image() const { return *image_; }
    uint32_t PartWord(uint32_t field) const { return image().Read<uint32_t>(kPart + field); }
    uint32_t MarkerAt(uint32_t field) const { return Marker(field + kMargin); }

    // A context for a call on the lone slot, the flush bits set.
    PPCContext FlushingContext() {
        PPCContext ctx = CallContext();
        ctx.fp_control |= guest::kFlushBits;
        _mm_setcsr(ctx.fp_control);
        return ctx;
    }

    // Every word of the slot and its margin but `written` keeps its marker.
    void ExpectOnlyWritten(std::initializer_list<uint32_t> written) const {
        for (uint32_t offset = 0; offset < part::kSize + 2 * kMargin; offset += 4) {
            const uint32_t field = offset - kMargin;
            bool skip = false;
            for (uint32_t w : written) skip = skip || (offset >= kMargin && field == w);
            if (skip) continue;
            EXPECT_EQ(image().Read<uint32_t>(kPart - kMargin + offset), Marker(offset))
                << "word at slot " << static_cast<int32_t>(field);
        }
    }

    std::optional<GuestImage> image_;
    unsigned saved_csr_ = _mm_getcsr();
};

// --- The float setters ---

struct FloatSetter {
    const char* name;
    PPCFunc* function;
    uint32_t field;
};
constexpr FloatSetter kFloatSetters[] = {
    {"SetFloat0", &sub_820CC450, part::kV0},
    {"SetFloat4", &sub_820CC458, part::kV1},
    {"SetFloat8", &sub_820CC460, part::kV2},
    {"SetFloat12", &sub_820CC468, part::kV3},
};

struct DoubleCase {
    const char* name;
    uint64_t f1;
    uint32_t stored;
};
constexpr DoubleCase kDoubleCases[] = {
    // 1 + 2^-24 + 2^-40: past the half-way point, so it rounds up to the
    // next single; cutting the fraction off would give 1.
    {"RoundsUpPastTheHalfWay", 0x3FF0000010001000ull, 0x3F800001u},
    // 1 + 2^-25: below the half-way point, back to 1.
    {"RoundsDownBelowTheHalfWay", 0x3FF0000008000000ull, 0x3F800000u},
    {"MinusTwoPointFive", 0xC004000000000000ull, 0xC0200000u},
    {"MinusZeroKeepsItsSign", 0x8000000000000000ull, 0x80000000u},
    // 2^-140: a single denormal, which the flush bits would make 0.
    {"SingleDenormalIsKept", 0x3730000000000000ull, 0x00000200u},
    {"DoubleDenormalBecomesZero", 0x0000000000000001ull, 0x00000000u},
    {"BeyondTheSingleRangeIsInfinity", 0x47F0000000000000ull, 0x7F800000u},
    {"QuietNaNKeepsItsTopBits", 0x7FF8000020000000ull, 0x7FC00001u},
};

class FloatSetters : public LoneSlot,
                     public ::testing::WithParamInterface<std::tuple<FloatSetter, DoubleCase>> {};

TEST_P(FloatSetters, StoreF1RoundedToSingleAtTheirFieldAlone) {
    const auto& [setter, value] = GetParam();
    SetUpImage(ConstantSet::kScrambled);
    PPCContext ctx = FlushingContext();
    ctx.r3 = kGarbageHigh | kPart;
    ctx.f1 = std::bit_cast<double>(value.f1);
    setter.function(ctx, image().base());
    EXPECT_EQ(PartWord(setter.field), value.stored);
    ExpectOnlyWritten({setter.field});
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
}

INSTANTIATE_TEST_SUITE_P(Setters, FloatSetters,
                         ::testing::Combine(::testing::ValuesIn(kFloatSetters), ::testing::ValuesIn(kDoubleCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// --- The word setters and the owner store ---

struct WordSetter {
    const char* name;
    PPCFunc* function;
    uint32_t field;
};
constexpr WordSetter kWordSetters[] = {
    {"SetWord20StoresThePackedWord", &sub_820CC470, part::kPacked},
    {"SetWord28StoresTheMirrorFlag", &sub_820CC478, part::kMirror},
    {"SetOwnerStoresThePartId", &sub_820E70B8, part::kId},
};

class WordSetters : public LoneSlot, public ::testing::WithParamInterface<WordSetter> {};

TEST_P(WordSetters, StoreR4sLowWordAtTheirFieldAlone) {
    const WordSetter& setter = GetParam();
    SetUpImage(ConstantSet::kPlausible);
    PPCContext ctx = CallContext();
    ctx.r3 = kGarbageHigh | kPart;
    ctx.r4 = 0x7777777789ABCDEFull;
    setter.function(ctx, image().base());
    EXPECT_EQ(PartWord(setter.field), 0x89ABCDEFu);
    ExpectOnlyWritten({setter.field});
}

INSTANTIATE_TEST_SUITE_P(Setters, WordSetters, ::testing::ValuesIn(kWordSetters),
                         [](const auto& info) { return std::string(info.param.name); });

// --- CarPart::FromPreset ---

void RunFromPreset(PPCContext& ctx, const GuestImage& image) {
    ctx.r3 = kGarbageHigh | kPart;
    ctx.r4 = kGarbageHigh | kSource;
    sub_820CDC18(ctx, image.base());
}

// The preset slot: distinct values, part id and packed sources.
void WriteSource(const GuestImage& image, uint32_t v0_bits) {
    image.Write<uint32_t>(kSource + slot::kV0, v0_bits);
    image.Write<float>(kSource + slot::kV1, 11.5f);
    image.Write<float>(kSource + slot::kV2, -22.25f);
    image.Write<float>(kSource + slot::kV3, 33.125f);
    image.Write<float>(kSource + slot::kV4, -44.0625f);
    image.Write<uint32_t>(kSource + slot::kHalf, 0x1234ABCDu);
    image.Write<uint32_t>(kSource + slot::kByte0, 0x55667788u);
    image.Write<uint32_t>(kSource + slot::kByte1, 0x99AABBCCu);
    image.Write<int32_t>(kSource + slot::kId, -7);
}

struct PackedCase {
    const char* name;
    uint32_t half_word, byte0_word, byte1_word;
    uint32_t packed;
};
constexpr PackedCase kPackedCases[] = {
    {"LowHalfThenTwoLowBytes", 0x1234ABCDu, 0x55667788u, 0x99AABBCCu, 0xABCD88CCu},
    {"HighPartsOfTheWordsAreDropped", 0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFF00u, 0x00000000u},
    {"OnlyTheLowPartsCount", 0x0000FFFFu, 0x000000FFu, 0x000000FFu, 0xFFFFFFFFu},
    {"EachPartInItsOwnPlace", 0x00000001u, 0x00000002u, 0x00000003u, 0x00010203u},
};

class PackedWord : public LoneSlot, public ::testing::WithParamInterface<PackedCase> {};

TEST_P(PackedWord, IsTheHalfAndTwoBytesOfThreeWords) {
    const PackedCase& c = GetParam();
    SetUpImage(ConstantSet::kScrambled);
    WriteSource(image(), 0x3F800000u);
    image().Write<uint32_t>(kSource + slot::kHalf, c.half_word);
    image().Write<uint32_t>(kSource + slot::kByte0, c.byte0_word);
    image().Write<uint32_t>(kSource + slot::kByte1, c.byte1_word);
    PPCContext ctx = FlushingContext();
    RunFromPreset(ctx, image());
    EXPECT_EQ(PartWord(part::kPacked), c.packed);
}

INSTANTIATE_TEST_SUITE_P(FromPreset, PackedWord, ::testing::ValuesIn(kPackedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first value against K34 (0 in the plausible set, -0.03125 in the
// scrambled one): below it, the slot is mirrored and the value stored
// negated; otherwise the value is not written.
struct MirrorCase {
    const char* name;
    uint32_t v0;
    bool mirrored_plausible;
    bool mirrored_scrambled;
};
constexpr MirrorCase kMirrorCases[] = {
    {"FarBelowIsMirrored", 0xC0200000u, true, true},                  // -2.5
    {"MinusInfinityIsMirroredToPlusInfinity", 0xFF800000u, true, true},
    {"JustBelowTheScrambledZeroIsMirrored", 0xBD000001u, true, true},  // the float below -0.03125
    {"TheScrambledZeroIsBelowOnlyThePlausibleOne", 0xBD000000u, true, false},
    {"ANegativeDenormalIsMirroredWhole", 0x807FFFFFu, true, false},
    {"MinusZeroIsNotBelowZero", 0x80000000u, false, false},
    {"PlusZero", 0x00000000u, false, false},
    {"AboveIsNotMirrored", 0x3FC00000u, false, false},  // 1.5
    {"AQuietNaNIsNotBelow", 0x7FC12345u, false, false},
    {"AMinusNaNIsNotBelow", 0xFFC00001u, false, false},
    {"ASignallingNaNIsNotBelow", 0x7F800001u, false, false},
};

class Mirror : public LoneSlot, public ::testing::WithParamInterface<std::tuple<MirrorCase, ConstantSet>> {};

TEST_P(Mirror, FollowsTheFirstValueAgainstK34) {
    const auto& [c, set] = GetParam();
    SetUpImage(set);
    WriteSource(image(), c.v0);
    PPCContext ctx = FlushingContext();
    RunFromPreset(ctx, image());
    const bool mirrored = set == ConstantSet::kPlausible ? c.mirrored_plausible : c.mirrored_scrambled;
    if (mirrored) {
        EXPECT_EQ(PartWord(part::kV0), c.v0 ^ 0x80000000u);
        EXPECT_EQ(PartWord(part::kMirror), 1u);
    } else {
        EXPECT_EQ(PartWord(part::kV0), MarkerAt(part::kV0)) << "the first value is not written";
        EXPECT_EQ(PartWord(part::kMirror), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(FromPreset, Mirror,
                         ::testing::Combine(::testing::ValuesIn(kMirrorCases),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "_Plausible" : "_Scrambled");
                         });

// The other four values and the id are copied word for word whatever they
// hold, the slot's margins are left alone, and the flush bits come back
// clear.
class Copies : public LoneSlot, public ::testing::WithParamInterface<test_support::EdgeFloat> {};

TEST_P(Copies, MoveTheFourValuesAndTheIdWordForWord) {
    const test_support::EdgeFloat& edge = GetParam();
    SetUpImage(ConstantSet::kPlausible);
    WriteSource(image(), 0x3F800000u);
    const uint32_t values[4] = {edge.bits, edge.bits ^ 0x80000000u, edge.bits, edge.bits ^ 0x80000000u};
    const uint32_t fields[4] = {slot::kV1, slot::kV2, slot::kV3, slot::kV4};
    for (int k = 0; k < 4; ++k) image().Write<uint32_t>(kSource + fields[k], values[k]);
    PPCContext ctx = FlushingContext();
    ctx.r30 = 0x3030303030303030ull;
    ctx.r31 = 0x3131313131313131ull;
    RunFromPreset(ctx, image());
    EXPECT_EQ(PartWord(part::kV1), values[0]);
    EXPECT_EQ(PartWord(part::kV2), values[1]);
    EXPECT_EQ(PartWord(part::kV3), values[2]);
    EXPECT_EQ(PartWord(part::kV4), values[3]);
    EXPECT_EQ(PartWord(part::kId), 0xFFFFFFF9u);
    EXPECT_EQ(PartWord(part::kMirror), 0u);
    ExpectOnlyWritten({part::kV1, part::kV2, part::kV3, part::kV4, part::kPacked, part::kId, part::kMirror});
    EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
    // r1 and the two registers that held the slots come back as they went in.
    EXPECT_EQ(ctx.r1, CallContext().r1);
    EXPECT_EQ(ctx.r30, 0x3030303030303030ull);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
}

INSTANTIATE_TEST_SUITE_P(FromPreset, Copies, ::testing::ValuesIn(test_support::kEdgeFloats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace preset_test
