// The records that ALU, vertex fetch and texture fetch instructions decode to.
// The analysis, the disassembly and every translation back end read these and
// never the instruction bits.
#pragma once

#include <cstdint>

namespace kivo::graphics {

enum class ResultTarget : uint32_t {
    kNone = 0,
    kRegister = 1,
    kInterpolator = 2,  // vertex shader output
    kPosition = 3,
    kPointSizeEdgeFlagKillVertex = 4,  // oPts
    kExportAddress = 5,                // eA
    kExportData = 6,                   // eM0-4
    kColor = 7,                        // oC0-3
    kDepth = 8,
};

enum class OperandSource : uint32_t {
    kTemporaryRegister = 0,
    kFloatConstant = 1,
    kVertexFetchConstant = 2,
    kTextureFetchConstant = 3,
};

// Vertex fetch constant slots 0-95. A fetch's slot bits ((bits 20-24) x 3 +
// bits 25-26) can name one more, 96, which is no fetch constant.
inline constexpr uint32_t kVertexFetchConstantSlots = 96;

enum class IndexMode : uint32_t {
    kAbsolute = 0,
    kAddressRegister = 1,  // relative to a0
    kLoopIndex = 2,        // relative to aL
};

// Component selectors of a result: 0-3 take x, y, z, w; these store constants.
inline constexpr uint32_t kSelectConstantZero = 4;
inline constexpr uint32_t kSelectConstantOne = 5;

// How many components a target has: 0 for none, 1 for depth, 3 for oPts, else 4.
uint32_t TargetComponentCount(ResultTarget target);

struct DecodedResult {
    ResultTarget target = ResultTarget::kNone;
    uint32_t index = 0;
    IndexMode index_mode = IndexMode::kAbsolute;
    bool saturate = false;
    uint32_t write_mask = 0;  // bit 0 = x; constant components included
    uint32_t components[4] = {0, 1, 2, 3};

    // The write mask limited to the components the target has.
    uint32_t UsedWriteMask() const { return write_mask & ((1u << TargetComponentCount(target)) - 1); }
    // Bit s for each used component whose selector s takes computed data.
    uint32_t UsedSourceComponents() const;
    bool IsIdentitySwizzle() const {
        return components[0] == 0 && components[1] == 1 && components[2] == 2 && components[3] == 3;
    }
};

struct DecodedOperand {
    OperandSource source = OperandSource::kTemporaryRegister;
    uint32_t index = 0;
    IndexMode index_mode = IndexMode::kAbsolute;
    bool negate = false;
    bool absolute = false;  // the absolute value, taken before negation
    uint32_t component_count = 4;
    uint32_t components[4] = {0, 1, 2, 3};

    bool IsIdentitySwizzle() const {
        return component_count == 4 && components[0] == 0 && components[1] == 1 && components[2] == 2 &&
               components[3] == 3;
    }
};

struct DecodedAluInstruction {
    uint32_t vector_op = 0;
    uint32_t scalar_op = 0;
    const char* vector_op_name = nullptr;
    const char* scalar_op_name = nullptr;
    bool predicated = false;
    bool predicate_sense = false;  // runs when the predicate equals this
    DecodedResult vector_result;
    DecodedResult scalar_result;
    uint32_t vector_operand_count = 0;
    DecodedOperand vector_operands[3];
    uint32_t scalar_operand_count = 0;
    DecodedOperand scalar_operands[2];

    // The float constant that describes a memory export stream, when this
    // writes eA in the one form that names it; else 0xFFFFFFFF.
    uint32_t ExportStreamConstant() const;
    bool IsNop() const;
    bool IsVectorPartNop() const;
    bool IsScalarPartNop() const;
};

struct DecodedVertexFetch {
    uint32_t op = 0;
    const char* op_name = nullptr;  // "vfetch_full" or "vfetch_mini"
    bool mini = false;
    bool predicated = false;
    bool predicate_sense = false;
    DecodedResult result;
    uint64_t operand_count = 0;
    DecodedOperand operands[2];  // the address register, then the fetch constant
    uint32_t format = 0;
    int32_t offset = 0;   // in 32-bit words
    uint32_t stride = 0;  // in 32-bit words
    int32_t exp_adjust = 0;
    uint32_t prefetch_count_minus_one = 0;
    uint32_t signed_normalization_mode = 0;
    bool round_index = false;
    bool is_signed = false;
    bool is_integer = false;
};

struct DecodedTextureFetch {
    uint32_t op = 0;
    const char* op_name = nullptr;
    uint32_t dimension = 0;  // 0 1D, 1 2D, 2 3D, 3 cube
    bool predicated = false;
    bool predicate_sense = false;
    DecodedResult result;
    uint64_t operand_count = 0;
    DecodedOperand operands[2];  // the coordinate register, then the fetch constant
    bool fetch_valid_only = true;
    bool unnormalized_coordinates = false;
    uint32_t mag_filter = 3;  // 3: from the fetch constant
    uint32_t min_filter = 3;
    uint32_t mip_filter = 3;
    uint32_t aniso_filter = 7;  // 7: from the fetch constant
    uint32_t vol_mag_filter = 3;
    uint32_t vol_min_filter = 3;
    bool use_computed_lod = true;
    bool use_register_lod = false;
    bool use_register_gradients = false;
    float lod_bias = 0.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float offset_z = 0.0f;

    // The components of the fetched value that the result reads and the
    // opcode produces.
    uint32_t UsedResultComponents() const;
};

}  // namespace kivo::graphics
