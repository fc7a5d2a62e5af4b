/*
 * Maps raw opcode numbers to constant descriptions that the decoder uses for names and operand
 * shapes. ALU opcodes index dense arrays in which a row's position is its opcode, so rows can't be
 * reordered or dropped. Texture fetch opcodes are sparse and go through a switch instead. The
 * lookups hand out references and pointers to static constants, which callers may keep but never
 * free.
 */
#include "graphics/pipeline/shader/opcode_tables.h"

namespace kivo::graphics {
namespace {

// Bit N of an operand mask stands for component N: 7 in dp3 reads the first three, 9 in the setp
// rows the first and last. OperandCount takes the last nonzero mask, so add has two operands, frc
// one and opcode_30 none; a used operand therefore can't have a zero mask.
constexpr VectorOpcodeInfo kVectorOpcodes[32] = {
    {"add", {15, 15, 0}, 0},
    {"mul", {15, 15, 0}, 0},
    {"max", {15, 15, 0}, 0},
    {"min", {15, 15, 0}, 0},
    {"seq", {15, 15, 0}, 0},
    {"sgt", {15, 15, 0}, 0},
    {"sge", {15, 15, 0}, 0},
    {"sne", {15, 15, 0}, 0},
    {"frc", {15, 0, 0}, 0},
    {"trunc", {15, 0, 0}, 0},
    {"floor", {15, 0, 0}, 0},
    {"mad", {15, 15, 15}, 0},
    {"cndeq", {15, 15, 15}, 0},
    {"cndge", {15, 15, 15}, 0},
    {"cndgt", {15, 15, 15}, 0},
    {"dp4", {15, 15, 0}, 0},
    {"dp3", {7, 7, 0}, 0},
    {"dp2add", {3, 3, 1}, 0},
    {"cube", {15, 15, 0}, 0},
    {"max4", {15, 0, 0}, 0},
    {"setp_eq_push", {9, 9, 0}, kAluWritesPredicate},
    {"setp_ne_push", {9, 9, 0}, kAluWritesPredicate},
    {"setp_gt_push", {9, 9, 0}, kAluWritesPredicate},
    {"setp_ge_push", {9, 9, 0}, kAluWritesPredicate},
    {"kill_eq", {15, 15, 0}, kAluKills},
    {"kill_gt", {15, 15, 0}, kAluKills},
    {"kill_ge", {15, 15, 0}, kAluKills},
    {"kill_ne", {15, 15, 0}, kAluKills},
    {"dst", {6, 10, 0}, 0},
    {"maxa", {15, 15, 0}, kAluWritesAddressRegister},
    {"opcode_30", {0, 0, 0}, 0},
    {"opcode_31", {0, 0, 0}, 0},
};

// Short aliases that keep the scalar table in columns.
constexpr uint32_t kP = kAluWritesPredicate;
constexpr uint32_t kK = kAluKills;
constexpr uint32_t kA = kAluWritesAddressRegister;

// The numbers are operand count, component count and flags. adds takes both its inputs as two
// components of one operand, while adds_prev reads just one component. Rows 42 to 47 are equal
// pairs, since two opcode numbers share each of those names; both rows must stay for the later
// positions to hold.
constexpr ScalarOpcodeInfo kScalarOpcodes[64] = {
    {"adds", 1, 2, 0},       {"adds_prev", 1, 1, 0}, {"muls", 1, 2, 0},        {"muls_prev", 1, 1, 0},
    {"muls_prev2", 1, 2, 0}, {"maxs", 1, 2, 0},      {"mins", 1, 2, 0},        {"seqs", 1, 1, 0},
    {"sgts", 1, 1, 0},       {"sges", 1, 1, 0},      {"snes", 1, 1, 0},        {"frcs", 1, 1, 0},
    {"truncs", 1, 1, 0},     {"floors", 1, 1, 0},    {"exp", 1, 1, 0},         {"logc", 1, 1, 0},
    {"log", 1, 1, 0},        {"rcpc", 1, 1, 0},      {"rcpf", 1, 1, 0},        {"rcp", 1, 1, 0},
    {"rsqc", 1, 1, 0},       {"rsqf", 1, 1, 0},      {"rsq", 1, 1, 0},         {"maxas", 1, 2, kA},
    {"maxasf", 1, 2, kA},    {"subs", 1, 2, 0},      {"subs_prev", 1, 1, 0},   {"setp_eq", 1, 1, kP},
    {"setp_ne", 1, 1, kP},   {"setp_gt", 1, 1, kP},  {"setp_ge", 1, 1, kP},    {"setp_inv", 1, 1, kP},
    {"setp_pop", 1, 1, kP},  {"setp_clr", 0, 0, kP}, {"setp_rstr", 1, 1, kP},  {"kills_eq", 1, 1, kK},
    {"kills_gt", 1, 1, kK},  {"kills_ge", 1, 1, kK}, {"kills_ne", 1, 1, kK},   {"kills_one", 1, 1, kK},
    {"sqrt", 1, 1, 0},       {"opcode_41", 0, 0, 0}, {"mulsc", 2, 1, 0},       {"mulsc", 2, 1, 0},
    {"addsc", 2, 1, 0},      {"addsc", 2, 1, 0},     {"subsc", 2, 1, 0},       {"subsc", 2, 1, 0},
    {"sin", 1, 1, 0},        {"cos", 1, 1, 0},       {"retain_prev", 0, 0, 0}, {"opcode_51", 0, 0, 0},
    {"opcode_52", 0, 0, 0},  {"opcode_53", 0, 0, 0}, {"opcode_54", 0, 0, 0},   {"opcode_55", 0, 0, 0},
    {"opcode_56", 0, 0, 0},  {"opcode_57", 0, 0, 0}, {"opcode_58", 0, 0, 0},   {"opcode_59", 0, 0, 0},
    {"opcode_60", 0, 0, 0},  {"opcode_61", 0, 0, 0}, {"opcode_62", 0, 0, 0},   {"opcode_63", 0, 0, 0},
};

// A coordinate count of 0 leaves the number to the dimension, so tfetch2D reads two components and
// tfetchCube three.
constexpr TextureFetchOpcodeInfo kFetchTexture = {{"tfetch1D", "tfetch2D", "tfetch3D", "tfetchCube"}, 0, true};
constexpr TextureFetchOpcodeInfo kGetBorderColorFraction = {
    {"getBCF1D", "getBCF2D", "getBCF3D", "getBCFCube"}, 0, true};
constexpr TextureFetchOpcodeInfo kGetComputedLod = {
    {"getCompTexLOD1D", "getCompTexLOD2D", "getCompTexLOD3D", "getCompTexLODCube"}, 0, true};
// The name is looked up by dimension even where it makes no difference, so it fills all four
// places; an omitted one would be null.
constexpr TextureFetchOpcodeInfo kGetGradients = {
    {"getGradients", "getGradients", "getGradients", "getGradients"}, 2, true};
constexpr TextureFetchOpcodeInfo kGetWeights = {
    {"getWeights1D", "getWeights2D", "getWeights3D", "getWeightsCube"}, 0, true};
// The false here and in the gradient setters makes ParseTextureFetchInstruction give the
// instruction no result and a single operand, the register with the value to set.
constexpr TextureFetchOpcodeInfo kSetTextureLod = {{"setTexLOD", "setTexLOD", "setTexLOD", "setTexLOD"}, 1, false};
constexpr TextureFetchOpcodeInfo kSetGradientH = {
    {"setGradientH", "setGradientH", "setGradientH", "setGradientH"}, 3, false};
constexpr TextureFetchOpcodeInfo kSetGradientV = {
    {"setGradientV", "setGradientV", "setGradientV", "setGradientV"}, 3, false};

}  // namespace

// The mask wraps an oversized number instead of reading past the table: 32 gives row 0, add.
// Unassigned numbers land on placeholder rows without operands.
const VectorOpcodeInfo& VectorOpcode(uint32_t op) { return kVectorOpcodes[op & 31]; }
const ScalarOpcodeInfo& ScalarOpcode(uint32_t op) { return kScalarOpcodes[op & 63]; }

// Nothing is masked here, and only 8 of the 32 values of the 5-bit opcode field have an entry.
// Callers must test for null before using the result.
const TextureFetchOpcodeInfo* TextureFetchOpcode(uint32_t op) {
    switch (op) {
        case 1:
            return &kFetchTexture;
        case 16:
            return &kGetBorderColorFraction;
        case 17:
            return &kGetComputedLod;
        case 18:
            return &kGetGradients;
        case 19:
            return &kGetWeights;
        case 24:
            return &kSetTextureLod;
        case 25:
            return &kSetGradientH;
        case 26:
            return &kSetGradientV;
        default:
            return nullptr;
    }
}

}  // namespace kivo::graphics
