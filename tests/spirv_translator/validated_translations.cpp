// Every translation a suite makes, through the cache or directly, goes
// through the validator as soon as it is made: a translation marked valid
// whose module the validator refuses fails the test that made it, with the
// validator's message. A driver is not required to survive such a module.
#include "spirv_translator/validated_translations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/pipeline/shader/shader.h"
#include "graphics/pipeline/shader/shader_translator.h"
#include "graphics/shader_cache/spirv_check.h"

namespace spirv_translator_test {
namespace {
std::string last_refusal;
}
const std::string& LastRefusal() { return last_refusal; }
}  // namespace spirv_translator_test

using kivo::graphics::Shader;
using kivo::graphics::ShaderTranslator;

#define QEL_TRANSLATE_ANALYZED_SHADER \
    _ZN4kivo8graphics16ShaderTranslator23TranslateAnalyzedShaderERNS0_6Shader11TranslationE
#define QEL_WRAP(symbol) QEL_WRAP_(__wrap_, symbol)
#define QEL_REAL(symbol) QEL_WRAP_(__real_, symbol)
#define QEL_WRAP_(prefix, symbol) QEL_PASTE(prefix, symbol)
#define QEL_PASTE(a, b) a##b

extern "C" bool QEL_REAL(QEL_TRANSLATE_ANALYZED_SHADER)(ShaderTranslator* translator, Shader::Translation& translation);

extern "C" bool QEL_WRAP(QEL_TRANSLATE_ANALYZED_SHADER)(ShaderTranslator* translator,
                                                        Shader::Translation& translation) {
    const bool valid = QEL_REAL(QEL_TRANSLATE_ANALYZED_SHADER)(translator, translation);
    spirv_translator_test::last_refusal.clear();
    if (!valid) return valid;
    const std::vector<uint8_t>& bytes = translation.binary();
    std::vector<uint32_t> words(bytes.size() / 4);
    if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 4);
    std::string problem;
    if (!native::SpirvValid(words, &problem)) {
        spirv_translator_test::last_refusal = problem.empty() ? "refused" : problem;
        ADD_FAILURE() << "a translation marked valid (modification " << std::hex << translation.modification()
                      << ") that the validator refuses: " << problem;
    }
    return valid;
}
