// ALU and fetch operands: the storage element a register or float constant
// operand names (absolute or relative to a0 or aL), the components an
// operation reads with the operand's absolute value and negation, and the
// rule that a product with a zero factor is +0.
#include <bit>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// GLSL.std.450 instruction numbers.
constexpr uint32_t kFAbs = 4;
// Signed, so a relative index that comes out negative clamps to 0 instead of to the last element.
constexpr uint32_t kSClamp = 45;
// Given a NaN and a number, NMin returns the number; ZeroWhenFactorZero needs this to see the zero
// in 0 * NaN.
constexpr uint32_t kNMin = 79;

// The swizzle entry component i reads; a short swizzle repeats its last entry.
uint32_t OperandComponent(const DecodedOperand& operand, uint32_t i) {
    // A count of 0 is taken as 1, so count - 1 can't wrap. With two entries, i = 3 reads entry 1.
    const uint32_t count = operand.component_count ? operand.component_count : 1;
    return operand.components[i < count ? i : count - 1] & 3;
}

}  // namespace

// Returns a mask of the positions at which both operands read the same component with the same
// modifiers: .xyzw against .xxzz matches at 0 and 2, giving 0b0101. It compares how the operands
// are written, so 0 doesn't prove that their values differ.
uint32_t MatchingOperandComponents(const DecodedOperand& a, const DecodedOperand& b) {
    if (a.source != b.source || a.index != b.index || a.index_mode != b.index_mode || a.negate != b.negate ||
        a.absolute != b.absolute) {
        return 0;
    }
    uint32_t mask = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        if (OperandComponent(a, i) == OperandComponent(b, i)) mask |= 1u << i;
    }
    return mask;
}

spv::Id SpirvShaderTranslator::FloatTypeOfWidth(uint32_t width) const {
    switch (width) {
        case 2: return type_float2_;
        case 3: return type_float3_;
        case 4: return type_float4_;
        default: return type_float_;
    }
}

spv::Id SpirvShaderTranslator::BoolTypeOfWidth(uint32_t width) const {
    switch (width) {
        case 2: return type_bool2_;
        case 3: return type_bool3_;
        case 4: return type_bool4_;
        default: return type_bool_;
    }
}

// Widths 0 and 1 give a bare scalar, in line with the default case of FloatTypeOfWidth.
spv::Id SpirvShaderTranslator::FloatConstOfWidth(float value, uint32_t width) {
    const spv::Id scalar = FloatConst(value);
    if (width <= 1) return scalar;
    return BroadcastScalar(scalar, FloatTypeOfWidth(width));
}

// Returns a signed integer id for use in an access chain. An absolute index is settled during
// translation and becomes a constant; a relative one emits code that computes it when the shader
// runs.
spv::Id SpirvShaderTranslator::EmitStorageIndex(IndexMode mode, uint32_t index, bool is_float_constant) {
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    const uint32_t count = is_float_constant ? shader.used_constants().float_count : register_count();

    if (mode == IndexMode::kAbsolute) {
        if (is_float_constant) {
            const Shader::UsedConstants& used = shader.used_constants();
            // Keeps index >> 6 within 0 to 3 for the bitmap lookups below.
            if (index > 255) {
                index = 0;
            } else if (!used.float_indexed) {
                // A constant not marked as used has no packed position of its own, so it falls
                // back to element 0.
                if (!((used.float_used[index >> 6] >> (index & 63)) & 1)) {
                    index = 0;
                } else {
                    // Without float_indexed, a constant's element is the number of used constants
                    // before it. For index 70 with three bits set in word 0 and bits 2 and 6 set
                    // in word 1, the words below give 3, the masked part of word 1 adds 1 for bit
                    // 2, and the element is 4.
                    uint32_t below = 0;
                    for (uint32_t word = 0; word < (index >> 6); ++word) below += std::popcount(used.float_used[word]);
                    below += std::popcount(used.float_used[index >> 6] & ((uint64_t(1) << (index & 63)) - 1));
                    index = below;
                }
            }
        }
        // An absolute index is known here; one past the array can only come
        // from a register count that disagrees with the microcode.
        if (count && index >= count) index = count - 1;
        return IntConst(int32_t(index));
    }

    spv::Id base;
    if (mode == IndexMode::kAddressRegister) {
        base = b.createLoad(var_main_address_register_, spv::NoPrecision);
    } else {
        base = b.createLoad(b.AccessChain(spv::StorageClassFunction, var_main_loop_address_, {const_int_0_}),
                            spv::NoPrecision);
    }
    // The sum is signed: a0 = -5 with index 3 gives -2, which the clamp turns into 0.
    if (index) base = b.createBinOp(spv::OpIAdd, type_int_, base, IntConst(int32_t(index)));
    // qel-fix: a0 or aL plus the instruction's index can name an element
    // past either end of the register or float-constant array; the shader
    // runs on the CPU under a software driver, where such an access reaches
    // process memory, so every relative index is clamped into the array.
    return b.EmitExtTernary(type_int_, glsl_std_450_, kSClamp, base, const_int_0_,
                            IntConst(int32_t(count ? count - 1 : 0)));
}

// Gives the whole four-component value, with neither swizzle nor modifiers applied;
// SwizzleOperandComponents and ModifyOperandValue do those. Without a backing array the operand
// reads as zero.
spv::Id SpirvShaderTranslator::LoadOperandVector(const DecodedOperand& operand) {
    const bool is_constant = operand.source == OperandSource::kFloatConstant;
    const spv::Id array = is_constant ? uniform_float_constants_ : var_main_registers_;
    if (!array) {
        EnsureInsertionBlock();
        return const_float4_0_;
    }
    const spv::Id index = EmitStorageIndex(operand.index_mode, operand.index, is_constant);
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    if (is_constant) {
        return b.createLoad(b.AccessChain(spv::StorageClassUniform, array, {const_int_0_, index}), spv::NoPrecision);
    }
    return b.createLoad(b.AccessChain(spv::StorageClassFunction, array, {index}), spv::NoPrecision);
}

// The selected components come out packed, in ascending mask order: mask 0b1010 on .xyzw gives a
// two-component (y, w). An empty mask gives id 0, which ModifyOperandValue passes through
// unchanged.
spv::Id SpirvShaderTranslator::SwizzleOperandComponents(spv::Id value, const DecodedOperand& operand,
                                                        uint32_t component_mask) {
    component_mask &= 0xF;
    if (!component_mask) return 0;
    if (component_mask == 0xF && operand.IsIdentitySwizzle()) return value;
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    const int count = std::popcount(component_mask);
    // SPIR-V has no one-component vectors, so a single component must be extracted as a scalar.
    if (count == 1) {
        return b.createCompositeExtract(value, type_float_,
                                        OperandComponent(operand, uint32_t(std::countr_zero(component_mask))));
    }
    // This buffer is a shared member, so its earlier contents are lost here.
    std::vector<unsigned int>& channels = scratch_literals_;
    channels.clear();
    for (uint32_t i = 0; i < 4; ++i) {
        if ((component_mask >> i) & 1) channels.push_back(OperandComponent(operand, i));
    }
    return b.createRvalueSwizzle(spv::NoPrecision, FloatTypeOfWidth(uint32_t(count)), value, channels);
}

spv::Id SpirvShaderTranslator::ModifyOperandValue(spv::Id value, const DecodedOperand& operand, bool invert_negate,
                                                  bool force_absolute) {
    SpirvBuilder& b = *builder_;
    if (!value) return value;
    const spv::Id type = b.getTypeId(value);
    if (!type) return value;
    // The absolute value must come before the negation, so that an operand with both yields -|x|.
    if (force_absolute || operand.absolute) {
        EnsureInsertionBlock();
        value = b.EmitExtUnary(type, glsl_std_450_, kFAbs, value);
    }
    // The two flags cancel: a negated operand with invert_negate set stays positive, which lets a
    // subtraction be emitted as an addition.
    if (operand.negate != invert_negate) {
        EnsureInsertionBlock();
        value = b.EmitExactUnaryOp(spv::OpFNegate, type, value);
    }
    return value;
}

// Takes the unswizzled vector and yields the operand's first two swizzle entries as modified
// scalars.
void SpirvShaderTranslator::LoadScalarOperandPair(spv::Id value, const DecodedOperand& operand, spv::Id& a,
                                                  spv::Id& b, bool invert_negate, bool force_absolute) {
    EnsureInsertionBlock();
    SpirvBuilder& builder = *builder_;
    a = ModifyOperandValue(builder.createCompositeExtract(value, type_float_, OperandComponent(operand, 0)), operand,
                           invert_negate, force_absolute);
    // Both names share one id when the entries agree, so the extract and modifiers are emitted
    // once.
    if (operand.component_count <= 1 || OperandComponent(operand, 0) == OperandComponent(operand, 1)) {
        b = a;
        return;
    }
    b = ModifyOperandValue(builder.createCompositeExtract(value, type_float_, OperandComponent(operand, 1)), operand,
                           invert_negate, force_absolute);
}

// Expects a value that already carries the operand's own modifiers. The early return relies on it
// having been modified without invert_negate, since -|x| would otherwise come back as it is.
spv::Id SpirvShaderTranslator::AbsoluteOperandValue(spv::Id value, const DecodedOperand& operand) {
    if (operand.absolute && !operand.negate) return value;
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    return b.EmitExtUnary(b.getTypeId(value), glsl_std_450_, kFAbs, value);
}

// Both factors must be passed as absolute values, so that the smaller is 0 exactly when one of
// them is zero. For -2 * 0 the minimum is 0 and the product's -0 becomes +0; for infinity * 0 the
// NaN product is replaced likewise.
spv::Id SpirvShaderTranslator::ZeroWhenFactorZero(spv::Id product, spv::Id absolute_a, spv::Id absolute_b) {
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    const spv::Id smaller = b.EmitExtBinary(type_float_, glsl_std_450_, kNMin, absolute_a, absolute_b);
    // The ordered compare is false when both factors are NaN, so the product is kept then.
    return b.createTriOp(spv::OpSelect, type_float_,
                         b.createBinOp(spv::OpFOrdEqual, type_bool_, smaller, const_float_0_), const_float_0_,
                         product);
}

// Writes one float through the access chain, leaving the register's other three components
// untouched.
void SpirvShaderTranslator::StoreRegisterComponent(uint32_t register_index, uint32_t component_index,
                                                   spv::Id value) {
    if (!var_main_registers_) return;
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    b.createStore(value, b.AccessChain(spv::StorageClassFunction, var_main_registers_,
                                       {IntConst(int32_t(register_index)), IntConst(int32_t(component_index))}));
}

}  // namespace kivo::graphics
