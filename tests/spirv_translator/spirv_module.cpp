/*
 * Splits a SPIR-V word stream into instructions once, in the constructor, and answers the tests'
 * questions from that list. Lookups by opcode scan it through All, while Definition uses a map
 * from result id to position filled in the same pass; PointeeOf and ConstantValue build on
 * Definition. Operand indexes leave out an instruction's first word. Validate stands apart from
 * the class and hands raw words to the external spirv-val.
 */
#include "spirv_translator/spirv_module.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/temp_folder.h"

namespace spirv_translator_test {

namespace {

// Where the result id of the instructions the tests look up sits: types
// first, constants and variables after their result type; -1 for the rest.
int ResultOperand(uint32_t opcode) {
    if (opcode >= 19 && opcode <= 39) return 0;
    if (opcode == 43 || opcode == 44 || opcode == 59) return 1;
    return -1;
}

}  // namespace

// Unpacks a SPIR-V string, four characters to a word with the first in the lowest byte: 0x6E69616D
// reads as "main". A zero byte ends the text; if the operands run out first, what was gathered is
// returned.
std::string LiteralString(const std::vector<uint32_t>& operands, size_t first) {
    std::string text;
    for (size_t i = first; i < operands.size(); ++i) {
        for (int byte = 0; byte < 4; ++byte) {
            const char c = char((operands[i] >> (8 * byte)) & 0xFF);
            if (!c) return text;
            text.push_back(c);
        }
    }
    return text;
}

// Parsing starts at word 5, after the SPIR-V header. An instruction's first word holds its length
// in the high half and its opcode in the low half: 0x0004003B is four words of opcode 59. A zero
// length would loop forever and an overlong one would read past the end, so either records a test
// failure and stops, keeping what was already read.
SpirvModule::SpirvModule(std::vector<uint32_t> words) : words_(std::move(words)) {
    for (size_t at = 5; at < words_.size();) {
        const uint32_t count = words_[at] >> 16;
        if (count == 0 || at + count > words_.size()) {
            ADD_FAILURE() << "malformed instruction at word " << at;
            break;
        }
        Instruction instruction;
        instruction.opcode = words_[at] & 0xFFFF;
        instruction.operands.assign(words_.begin() + long(at) + 1, words_.begin() + long(at + count));
        const int index = ResultOperand(instruction.opcode);
        if (index >= 0 && size_t(index) < instruction.operands.size()) {
            // Stores a position, not a pointer, because the vector still grows. size() is the slot
            // the push_back below will fill, and a repeated id keeps its later definition.
            definitions_[instruction.operands[size_t(index)]] = instructions_.size();
        }
        instructions_.push_back(std::move(instruction));
        at += count;
    }
}

SpirvModule SpirvModule::FromBytes(const std::vector<uint8_t>& bytes) {
    std::vector<uint32_t> words(bytes.size() / 4);
    // Words keep the host's byte order, and up to three trailing bytes that fill no word are
    // dropped.
    if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return SpirvModule(std::move(words));
}

// The pointers refer into instructions_, so they must not outlive this module.
std::vector<const Instruction*> SpirvModule::All(uint32_t opcode) const {
    std::vector<const Instruction*> found;
    for (const Instruction& instruction : instructions_) {
        if (instruction.opcode == opcode) found.push_back(&instruction);
    }
    return found;
}

std::set<uint32_t> SpirvModule::IdsNamed(const std::string& name) const {
    std::set<uint32_t> ids;
    for (const Instruction* instruction : All(5)) {
        if (LiteralString(instruction->operands, 1) == name) ids.insert(instruction->operands[0]);
    }
    return ids;
}

// When several ids share the name, the ordered set makes this the smallest one.
uint32_t SpirvModule::IdNamed(const std::string& name) const {
    const auto ids = IdsNamed(name);
    return ids.empty() ? 0 : *ids.begin();
}

std::string SpirvModule::NameOf(uint32_t id) const {
    for (const Instruction* instruction : All(5)) {
        if (instruction->operands[0] == id) return LiteralString(instruction->operands, 1);
    }
    return {};
}

// A decoration present without literals gives an empty vector, an absent one nullopt;
// DecorationValue turns both into nullopt.
std::optional<std::vector<uint32_t>> SpirvModule::Decoration(uint32_t id, uint32_t decoration) const {
    for (const Instruction* instruction : All(71)) {
        if (instruction->operands[0] == id && instruction->operands[1] == decoration) {
            return std::vector<uint32_t>(instruction->operands.begin() + 2, instruction->operands.end());
        }
    }
    return std::nullopt;
}

std::optional<std::vector<uint32_t>> SpirvModule::MemberDecoration(uint32_t id, uint32_t member,
                                                                   uint32_t decoration) const {
    for (const Instruction* instruction : All(72)) {
        if (instruction->operands[0] == id && instruction->operands[1] == member &&
            instruction->operands[2] == decoration) {
            return std::vector<uint32_t>(instruction->operands.begin() + 3, instruction->operands.end());
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> SpirvModule::DecorationValue(uint32_t id, uint32_t decoration) const {
    auto literals = Decoration(id, decoration);
    if (!literals || literals->empty()) return std::nullopt;
    return literals->front();
}

const Instruction* SpirvModule::Definition(uint32_t id) const {
    auto it = definitions_.find(id);
    return it == definitions_.end() ? nullptr : &instructions_[it->second];
}

// Goes from the variable to its pointer type, whose operands are result id, storage class and
// pointee type.
const Instruction* SpirvModule::PointeeOf(uint32_t variable) const {
    const Instruction* definition = Definition(variable);
    if (!definition || definition->opcode != 59) return nullptr;
    const Instruction* pointer = Definition(definition->operands[0]);
    return pointer ? Definition(pointer->operands[2]) : nullptr;
}

// Anything but an OpConstant, an unknown id included, gives 0xDEADBEEF.
uint32_t SpirvModule::ConstantValue(uint32_t id) const {
    const Instruction* definition = Definition(id);
    return definition && definition->opcode == 43 ? definition->operands[2] : 0xDEADBEEF;
}

uint32_t SpirvModule::execution_model() const {
    auto entries = All(15);
    return entries.empty() ? 0xFFFFFFFF : entries[0]->operands[0];
}

// The ids follow a name of varying length, which ends at the first word with a zero top byte.
// "main" fills one word and needs a second for its terminator, so its ids start at operand 4.
std::vector<uint32_t> SpirvModule::interface() const {
    auto entries = All(15);
    if (entries.empty()) return {};
    const auto& operands = entries[0]->operands;
    size_t at = 2;
    while (at < operands.size()) {
        const uint32_t word = operands[at++];
        if ((word >> 24) == 0) break;  // the word holding the name's terminator
    }
    return std::vector<uint32_t>(operands.begin() + long(at), operands.end());
}

std::set<uint32_t> SpirvModule::execution_modes() const {
    std::set<uint32_t> modes;
    for (const Instruction* instruction : All(16)) modes.insert(instruction->operands[1]);
    return modes;
}

std::set<uint32_t> SpirvModule::capabilities() const {
    std::set<uint32_t> found;
    for (const Instruction* instruction : All(17)) found.insert(instruction->operands[0]);
    return found;
}

std::set<uint32_t> SpirvModule::global_variables() const {
    std::set<uint32_t> found;
    for (const Instruction* instruction : All(59)) {
        if (instruction->operands[2] != 7) found.insert(instruction->operands[1]);
    }
    return found;
}

Validation Validate(const std::vector<uint32_t>& words) {
    Validation result;
    const char* path_env = std::getenv("PATH");
    std::string tool;
    // Takes the first executable match in PATH order; after the last colon, paths becomes empty
    // and ends the loop.
    for (std::string paths = path_env ? path_env : ""; !paths.empty();) {
        const size_t colon = paths.find(':');
        const std::string folder = paths.substr(0, colon);
        paths = colon == std::string::npos ? "" : paths.substr(colon + 1);
        const std::string candidate = folder + "/spirv-val";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            tool = candidate;
            break;
        }
    }
    if (tool.empty()) {
        result.output = "spirv-val is not on PATH (install spirv-tools)";
        return result;
    }
    test_support::TempFolder folder("qel_spirv");
    const std::string module = folder.File("module.spv");
    {
        // Leaving the inner block closes the stream, so the module is flushed before spirv-val
        // opens it.
        std::ofstream out(module, std::ios::binary);
        out.write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 4));
    }
    const std::string command =
        tool + " --target-env vulkan1.2 --scalar-block-layout " + module + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        result.output = "spirv-val could not be started";
        return result;
    }
    std::array<char, 512> buffer;
    while (fgets(buffer.data(), int(buffer.size()), pipe)) result.output += buffer.data();
    const int status = pclose(pipe);
    // A tool ended by a signal counts as a failure, just like a nonzero exit code.
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

}  // namespace spirv_translator_test
