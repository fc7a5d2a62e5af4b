// A translated module read back for tests: its instructions, the names,
// decorations, entry point and execution modes by id, and spirv-val's verdict.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace spirv_translator_test {

struct Instruction {
    uint32_t opcode = 0;
    std::vector<uint32_t> operands;  // every word after the first
};

class SpirvModule {
public:
    explicit SpirvModule(std::vector<uint32_t> words);
    static SpirvModule FromBytes(const std::vector<uint8_t>& bytes);

    const std::vector<uint32_t>& words() const { return words_; }
    const std::vector<Instruction>& instructions() const { return instructions_; }
    std::vector<const Instruction*> All(uint32_t opcode) const;
    size_t Count(uint32_t opcode) const { return All(opcode).size(); }

    // The id named so by OpName, or 0.
    uint32_t IdNamed(const std::string& name) const;
    std::set<uint32_t> IdsNamed(const std::string& name) const;
    std::string NameOf(uint32_t id) const;
    // The literals of decoration `decoration` on the id, or none when absent.
    std::optional<std::vector<uint32_t>> Decoration(uint32_t id, uint32_t decoration) const;
    std::optional<std::vector<uint32_t>> MemberDecoration(uint32_t id, uint32_t member, uint32_t decoration) const;
    std::optional<uint32_t> DecorationValue(uint32_t id, uint32_t decoration) const;
    // The defining instruction of a result id.
    const Instruction* Definition(uint32_t id) const;
    // The type a variable points to.
    const Instruction* PointeeOf(uint32_t variable) const;
    // The value of a 32-bit scalar constant.
    uint32_t ConstantValue(uint32_t id) const;

    uint32_t execution_model() const;
    std::vector<uint32_t> interface() const;  // OpEntryPoint's interface ids
    std::set<uint32_t> execution_modes() const;
    std::set<uint32_t> capabilities() const;
    // Every variable with a storage class other than Function.
    std::set<uint32_t> global_variables() const;

private:
    std::vector<uint32_t> words_;
    std::vector<Instruction> instructions_;
    std::map<uint32_t, size_t> definitions_;
};

std::string LiteralString(const std::vector<uint32_t>& operands, size_t first);

struct Validation {
    bool ok = false;
    std::string output;
};
// spirv-val with the renderer's environment (Vulkan 1.2, scalar block layout).
Validation Validate(const std::vector<uint32_t>& words);

}  // namespace spirv_translator_test
