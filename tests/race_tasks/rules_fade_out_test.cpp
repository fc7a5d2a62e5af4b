// RaceRules::OnFadeOut with the real OverlayQuads::SetToColor: overlay slot 0
// fades into black over the title's fade-to-black length, slot 1 is left
// alone, no module word is read or written, and the call is a tail call.
#include <gtest/gtest.h>

#include <string>

#include "qel_pch.h"
#include "records/overlay_quads.h"
#include "rules_fixture.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace rules_test {
namespace {
namespace QEL_TEST_UNIT {

namespace oq = ::overlay_quads;
using test_support::physics::TitleWordValue;
using test_support::physics::race_mode_words::kFadeToBlackLength;

struct FadeCase {
    const char* name;
    ConstantSet constants;
    uint32_t module;  // r3
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class FadeOut : public testing::TestWithParam<FadeCase> {};

TEST_P(FadeOut, StartsSlot0sRiseIntoBlackOverTheTitlesLength) {
    const FadeCase& c = GetParam();
    RulesModule rules({.constants = c.constants, .register_module = false});
    // A fade of slot 0 out of a colour under way, and slot 1's words.
    for (uint32_t w = 0; w < oq::kTableWords; ++w) rules.image.Write<uint32_t>(oq::kTable + 4 * w, 0x11110000u + w);
    const auto before = [&](uint32_t address) { return 0x11110000u + (address - oq::kTable) / 4; };
    std::vector<uint32_t> module_words;
    for (uint32_t at = 0; at < ::race_rules::module::kSize; at += 4) module_words.push_back(rules.Word(kModule + at));

    const PPCContext after = test_support::race::Call(rules.image, &sub_82162310, {c.module, rules.Queue()});

    const uint32_t length = TitleWordValue(kFadeToBlackLength, c.constants);
    EXPECT_EQ(rules.Word(oq::kRiseLength), length);
    EXPECT_EQ(rules.Word(oq::kRiseCounter), length);
    EXPECT_EQ(rules.Word(oq::kFallCounter), 0u);
    EXPECT_EQ(rules.Word(oq::kAlpha), 0u);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(rules.Word(oq::kColour + 4 * k), 0u) << "colour word " << k;
    // Slot 1's rise, alpha and colour.
    for (uint32_t address : {oq::kRiseLength + 4, oq::kAlpha + 4, oq::kColour + 12, oq::kColour + 20})
        EXPECT_EQ(rules.Word(address), before(address)) << std::hex << address;
    EXPECT_EQ(static_cast<uint32_t>(after.lr), test_support::race::kReturnAddress) << "a tail call keeps the LR";
    for (uint32_t at = 0; at < ::race_rules::module::kSize; at += 4)
        ASSERT_EQ(rules.Word(kModule + at), module_words[at / 4]) << "+" << at;
}

INSTANTIATE_TEST_SUITE_P(
    RulesHandlers, FadeOut,
    testing::Values(FadeCase{"WithThePlausibleLength", ConstantSet::kPlausible, kModule},
                    FadeCase{"WithTheScrambledLength", ConstantSet::kScrambled, kModule},
                    FadeCase{"WithoutAModule", ConstantSet::kScrambled, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace rules_test
