// The validation of every translation a suite makes
// (validated_translations.cpp).
#pragma once

#include <string>

namespace spirv_translator_test {

// The validator's message on the last translation marked valid, empty when it
// took the module (or no translation was made yet).
const std::string& LastRefusal();

}  // namespace spirv_translator_test
