// The glow's eleven setters and eleven getters: each setter stores f1 as
// stfs would at its own offset and nothing else, natively (GlowSet behind
// native_post_effects) and translated alike; each getter answers its own
// word widened as lfs would; GlowSet's once-lines, one per offset.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "glow_fixture.h"
#include "post_effects/flags.h"
#include "post_effects/glow_parameters.h"
#include "qel_pch.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace glow_parameters_test;

PPCFunc* const kSetterOverrides[gl::kParameterCount] = {
    &sub_82136EF8, &sub_82136F00, &sub_82136F08, &sub_82136F10, &sub_82136F18, &sub_82136F20,
    &sub_82136F28, &sub_82136F30, &sub_82136F38, &sub_82136F40, &sub_82136F48,
};
PPCFunc* const kGetters[gl::kParameterCount] = {
    &sub_82136F50, &sub_82136F58, &sub_82136F60, &sub_82136F68, &sub_82136F70, &sub_82136F78,
    &sub_82136F80, &sub_82136F88, &sub_82136F90, &sub_82136F98, &sub_82136FA0,
};

// A value in f1 and the single's word stfs leaves for it.
struct StoreCase {
    const char* name;
    uint64_t f1;
    uint32_t word;
    bool flush;  // the flush bits set on entry
};
constexpr StoreCase kStores[] = {
    {"OneAndAHalf", 0x3FF8000000000000ull, 0x3FC00000u, false},
    {"ATenthRoundedToSingle", 0x3FB999999999999Aull, 0x3DCCCCCDu, true},
    {"MinusZero", 0x8000000000000000ull, 0x80000000u, false},
    {"Infinity", 0x7FF0000000000000ull, 0x7F800000u, true},
    {"TooLargeForASingle", 0x7E37E43C8800759Cull, 0x7F800000u, false},  // 1e300
    // A single denormal: the flush bits must not turn it into a zero.
    {"DenormalSingleUnderTheFlushBits", 0x37A16C262777579Cull, 0x000116C2u, true},  // 1e-40
    {"SignallingNaNKeptSignalling", 0x7FF4000000000000ull, 0x7FA00000u, true},
    {"QuietNaNWithItsSign", 0xFFF8000000000123ull, 0xFFC00000u, false},
};

class SetterForms : public testing::TestWithParam<std::tuple<uint32_t, StoreCase, ConstantSet>> {};

TEST_P(SetterForms, EachFormStoresTheSingleAtItsOwnOffsetOnly) {
    const auto& [k, c, set] = GetParam();
    for (const uint32_t at : {kGlow, kTopGlow}) {
        GlowImage s(set);
        s.PlaceGlow(at);
        const PPCContext ctx = CallContext(at, std::bit_cast<double>(c.f1), c.flush);
        EXPECT_SAME_FORMS(s.image, ctx, kSetterOverrides[k], FLAGS_native_post_effects_storage_());
        for (const bool on : {false, true}) {
            test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), on);
            const GuestImage after = s.image.Clone();
            PPCContext run = ctx;
            kSetterOverrides[k](run, after.base());
            const auto changed = test_support::ChangedAddresses(s.image, after);
            EXPECT_EQ(after.Read<uint32_t>(at + gl::Parameter(k)), c.word) << (on ? "native" : "translated");
            for (const uint32_t address : changed) {
                // In 64 bits: the last parameter of the top glow ends at 2^32.
                EXPECT_GE(uint64_t{address}, uint64_t{at} + gl::Parameter(k));
                EXPECT_LT(uint64_t{address}, uint64_t{at} + gl::Parameter(k) + 4);
            }
            EXPECT_EQ(run.fp_control & guest::kFlushBits, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetterForms,
    testing::Combine(testing::Range(0u, gl::kParameterCount), testing::ValuesIn(kStores),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) {
        return "Param" + std::to_string(gl::Parameter(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param).name + "_" + SetName(std::get<2>(info.param));
    });

// Each getter answers its own word as lfs widens it: a signalling NaN keeps
// its signalling bit and a denormal stays a denormal.
TEST(Getters, EachAnswersItsOwnWordWidened) {
    GlowImage s(ConstantSet::kScrambled);
    s.PlaceGlow(kTopGlow);
    constexpr uint32_t kSignalling = 0x7FA00001u, kDenormal = 0x000116C2u;
    s.image.Write<uint32_t>(kTopGlow + gl::Parameter(3), kSignalling);
    s.image.Write<uint32_t>(kTopGlow + gl::Parameter(9), kDenormal);
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) {
        PPCContext ctx = CallContext(kTopGlow, 0.0, true);
        kGetters[k](ctx, s.image.base());
        const uint32_t word = s.Param(kTopGlow, k);
        const uint64_t expected = k == 3   ? 0x7FF4000020000000ull  // sign, exponent, the fraction moved up
                                  : k == 9 ? std::bit_cast<uint64_t>(0x116C2 * 0x1p-149)
                                           : std::bit_cast<uint64_t>(static_cast<double>(std::bit_cast<float>(word)));
        EXPECT_EQ(std::bit_cast<uint64_t>(ctx.f1), expected) << k;
    }
}

// A setter's value comes back through its getter, and through no other.
TEST(Getters, ASetValueComesBackThroughItsOwnGetter) {
    GlowImage s(ConstantSet::kPlausible);
    s.PlaceGlow(kGlow);
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) {
        PPCContext ctx = CallContext(kGlow, 100.0 + k, false);
        kSetterOverrides[k](ctx, s.image.base());
    }
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) {
        PPCContext ctx = CallContext(kGlow, 0.0, false);
        kGetters[k](ctx, s.image.base());
        EXPECT_EQ(ctx.f1, 100.0 + k) << k;
    }
}

// Offsets outside the eleven store too: the word at object + offset,
// wrapping at 2^32.
TEST(GlowSet, AnyOffsetStoresTheSingleWhereTheGuestPutsIt) {
    GlowImage s(ConstantSet::kPlausible);
    post_effects::GlowSet(s.image.base(), kGlow, 8480, 2.5);
    EXPECT_EQ(s.image.Read<uint32_t>(kGlow + 8480), 0x40200000u);
    post_effects::GlowSet(s.image.base(), 0xFFFFF000u, 0x1004u, -2.5);  // past 2^32: guest 4
    EXPECT_EQ(s.image.Read<uint32_t>(4u), 0xC0200000u);
}

// The once-lines: one per offset with the setter's label; the switch off
// logs nothing; an offset outside the eleven logs nothing.
TEST(GlowSet, EachOffsetLogsItsLabelOnceAndNoOtherOffsetLogs) {
    const std::string log = test_support::LogOfAChild("QEL_GLOW_SET_LOG", "qel-glow-set", [] {
        GlowImage s(ConstantSet::kScrambled);
        s.PlaceGlow(kGlow);
        {
            test_support::ScopedSwitch off(FLAGS_native_post_effects_storage_(), false);
            PPCContext ctx = CallContext(kGlow, 1.0, false);
            sub_82136EF8(ctx, s.image.base());
        }
        for (int i = 0; i < 2; ++i) {
            PPCContext ctx = CallContext(kGlow, 3.0 + i, false);
            sub_82136F18(ctx, s.image.base());
        }
        post_effects::GlowSet(s.image.base(), kGlow, gl::kStrength, 7.0);
        for (const uint32_t offset : {8432u, 8437u, 8480u, 0u, 8436u + 0x40000000u})
            post_effects::GlowSet(s.image.base(), kGlow, offset, 1.0);
    });
    const auto labels = test_support::NativeLabelCounts(log);
    EXPECT_EQ(labels.count("sub_82136F18 Glow::SetStrength") ? labels.at("sub_82136F18 Glow::SetStrength") : 0, 1);
    for (const auto& [label, count] : labels) {
        if (label.find("Glow::") != std::string::npos) {
            EXPECT_EQ(label, "sub_82136F18 Glow::SetStrength") << count;
        }
    }
}

// Both stores of two calls at 8452 land; the second wins.
TEST(GlowSet, TwoCallsAtTheStrengthStoreBoth) {
    GlowImage s(ConstantSet::kScrambled);
    s.PlaceGlow(kGlow);
    post_effects::GlowSet(s.image.base(), kGlow, gl::kStrength, 0.25);
    EXPECT_EQ(s.Param(kGlow, 4), 0x3E800000u);
    post_effects::GlowSet(s.image.base(), kGlow, gl::kStrength, 0.75);
    EXPECT_EQ(s.Param(kGlow, 4), 0x3F400000u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
