// Seeded random microcode: control-flow programs of every opcode with
// targets in and out of range, random ALU and fetch words, random
// modifications of either stage and one of the translator's feature sets.
// The same seed always makes the same shader.
#pragma once

#include <cstdint>
#include <vector>

#include "spirv_translator/translation_fixture.h"

namespace spirv_translator_test {

struct RandomShader {
    std::vector<uint32_t> microcode;
    uint32_t stage = 0;
    uint64_t modification = 0;
    uint32_t features = 0;  // index into RandomFeatureSets()
};

// The feature sets a random shader is translated with.
const std::vector<SpirvShaderTranslator::Features>& RandomFeatureSets();

// Up to `max_control_flow` control-flow instructions over up to
// `max_instructions` instructions (the defaults make the small programs
// most tests use).
RandomShader MakeRandomShader(uint32_t seed, uint32_t max_control_flow = 10, uint32_t max_instructions = 12);

}  // namespace spirv_translator_test
