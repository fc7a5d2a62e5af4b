// Seeded random microcode (random_microcode.h).
#include "spirv_translator/random_microcode.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace spirv_translator_test {
namespace {

using Features = SpirvShaderTranslator::Features;

class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    uint32_t Word() { return uint32_t(engine_()); }
    uint32_t Below(uint32_t n) { return n ? Word() % n : 0; }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    uint64_t Bits48() { return (uint64_t(Word()) << 16 ^ Word()) & ((uint64_t(1) << 48) - 1); }

private:
    std::mt19937 engine_;
};

uint64_t Field(uint64_t value, uint32_t shift, uint32_t width) {
    return (value & ((uint64_t(1) << width) - 1)) << shift;
}
uint64_t Clear(uint64_t value, uint32_t shift, uint32_t width) { return value & ~Field(~uint64_t(0), shift, width); }

// One control-flow instruction of a random opcode; targets mostly inside the
// program of `cf_count` control-flow and `instruction_count` instructions
// starting at triple `first_instruction`.
uint64_t RandomControlFlow(Random& r, uint32_t cf_count, uint32_t first_instruction, uint32_t instruction_count) {
    static constexpr uint32_t kOpcodes[] = {1, 1, 2, 3, 4, 5, 6, 13, 14, 7, 8, 9, 10, 11, 11, 12, 0, 15};
    const uint32_t opcode = kOpcodes[r.Below(std::size(kOpcodes))];
    uint64_t value = Clear(r.Bits48(), 44, 4) | Field(opcode, 44, 4);
    const bool exec = (opcode >= 1 && opcode <= 6) || opcode == 13 || opcode == 14;
    if (exec && !r.OneIn(16)) {
        const uint32_t address = first_instruction + r.Below(instruction_count);
        const uint32_t count = r.Below(std::min<uint32_t>(7, first_instruction + instruction_count - address + 1));
        value = Clear(Clear(value, 0, 12), 12, 3) | Field(address, 0, 12) | Field(count, 12, 3);
    } else if ((opcode >= 7 && opcode <= 9) || opcode == 11) {
        if (!r.OneIn(16)) value = Clear(value, 0, 13) | Field(r.Below(cf_count + 1), 0, 13);
    }
    return value;
}

// Random instruction words whose operations the translator knows as an ALU
// instruction and as a fetch alike (the exec's sequence says which it is;
// unknown operations are fatal errors and leave no translation to check):
// a fetch opcode in bits 0-4 of the first word (vertex fetch 0 or a known
// texture fetch), an ALU scalar operation in its bits 26-31 and a vector
// operation in bits 24-28 of the third.
mc::Triple RandomInstruction(Random& r) {
    static constexpr uint32_t kFetches[] = {0, 0, 1, 16, 17, 18, 19, 24, 25, 26};
    mc::Triple t{r.Word(), r.Word(), r.Word()};
    uint32_t scalar = r.Below(51);
    if (scalar == 41) scalar = 50;
    t[0] = (t[0] & ~0x1Fu & ~(0x3Fu << 26)) | kFetches[r.Below(std::size(kFetches))] | (scalar << 26);
    t[2] = (t[2] & ~(0x1Fu << 24)) | (r.Below(30) << 24);
    return t;
}

}  // namespace

const std::vector<Features>& RandomFeatureSets() {
    static const std::vector<Features> sets = [] {
        Features demoting = Features::FromHost(0x20000000, true, true, true);
        Features exporting;
        exporting.vertex_stores_and_atomics_ = exporting.fragment_stores_and_atomics_ = true;
        return std::vector<Features>{Features{}, demoting, exporting, Features(true), Features(false)};
    }();
    return sets;
}

RandomShader MakeRandomShader(uint32_t seed, uint32_t max_control_flow, uint32_t max_instructions) {
    Random r(seed);
    RandomShader s;
    const uint32_t cf_count = 1 + r.Below(max_control_flow);
    const uint32_t instruction_count = 1 + r.Below(max_instructions);
    const uint32_t first_instruction = (cf_count + 1) / 2;
    std::vector<uint64_t> control_flow;
    for (uint32_t i = 0; i < cf_count; ++i) {
        control_flow.push_back(RandomControlFlow(r, cf_count, first_instruction, instruction_count));
    }
    std::vector<mc::Triple> instructions;
    for (uint32_t i = 0; i < instruction_count; ++i) instructions.push_back(RandomInstruction(r));
    s.microcode = mc::Assemble(control_flow, instructions);
    s.stage = r.Below(2);
    if (s.stage == kivo::graphics::kVertexShader) {
        static constexpr uint64_t kHostTypes[] = {0, 0, 0, 10, 10, 9, 8, 3};
        s.modification = (r.Word() & 0x1FFFF) | Field(r.Below(9), 17, 8) | Field(r.Word(), 25, 7) |
                         Field(kHostTypes[r.Below(std::size(kHostTypes))], 32, 4);
    } else {
        s.modification = (uint64_t(r.Word()) & (r.OneIn(2) ? 0xFFFF : 0xFFFFFFFF)) | Field(r.Below(9), 32, 8) |
                         Field(r.Word(), 40, 6) | Field(r.Below(4), 46, 3);
    }
    s.features = r.Below(uint32_t(RandomFeatureSets().size()));
    return s;
}

}  // namespace spirv_translator_test
