// Seeded random microcode through the translator: control-flow programs of
// every opcode with targets in and out of range, random ALU and fetch words,
// random modifications of either stage and the translator's feature sets.
// Every translation marked valid must be a module the validator takes; the
// failures name the seed that makes them again.
#include "spirv_translator/random_microcode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "spirv_translator/translation_fixture.h"
#include "spirv_translator/validated_translations.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

TEST(RandomMicrocode, EveryTranslationMarkedValidIsAModuleTheValidatorTakes) {
    constexpr uint32_t kShaders = 2000;
    std::vector<SpirvShaderTranslator> translators(RandomFeatureSets().begin(), RandomFeatureSets().end());
    uint32_t translated = 0, refused = 0;
    std::string first_refusals;
    for (uint32_t seed = 1; seed <= kShaders; ++seed) {
        const RandomShader s = MakeRandomShader(seed);
        auto shader = AnalyzedShader(s.microcode, s.stage);
        Shader::Translation& translation = *shader->TranslationFor(s.modification);
        // The suite validates every translation as it is made.
        if (!translators[s.features].TranslateAnalyzedShader(translation)) continue;
        ++translated;
        if (LastRefusal().empty()) continue;
        if (++refused <= 5) first_refusals += "seed " + std::to_string(seed) + ": " + LastRefusal() + "\n";
    }
    EXPECT_EQ(refused, 0u) << first_refusals;
    // Enough of the programs translate for the run to mean something.
    EXPECT_GT(translated, kShaders / 2);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
