// The guest's blending done in the pixel shader on the colour read back from
// the EDRAM: the factor terms, the blend operation, and the clamp to the
// target's range that the terms (and the epilogue) use. Factors and
// operations are run-time values, so the code switches on them.
#include <glslang/SPIRV/GLSL.std.450.h>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// Blend factor codes.
constexpr uint32_t kFactorSourceColor = 4;
constexpr uint32_t kFactorOneMinusSourceColor = 5;
constexpr uint32_t kFactorSourceAlpha = 6;
constexpr uint32_t kFactorOneMinusSourceAlpha = 7;
constexpr uint32_t kFactorDestinationColor = 8;
constexpr uint32_t kFactorOneMinusDestinationColor = 9;
constexpr uint32_t kFactorDestinationAlpha = 10;
constexpr uint32_t kFactorOneMinusDestinationAlpha = 11;
constexpr uint32_t kFactorConstantColor = 12;
constexpr uint32_t kFactorOneMinusConstantColor = 13;
constexpr uint32_t kFactorConstantAlpha = 14;
constexpr uint32_t kFactorOneMinusConstantAlpha = 15;
// The codes run from 4 to 16 without a gap, and this is the last. FsiApplyColorFactor counts on
// that: it makes a case for each number and turns block k back into code k + 3.
constexpr uint32_t kFactorSourceAlphaSaturate = 16;

// Blend operation codes; any other adds.
constexpr uint32_t kOpSubtract = 1;
constexpr uint32_t kOpMin = 2;
constexpr uint32_t kOpMax = 3;
constexpr uint32_t kOpReverseSubtract = 4;

}  // namespace

// Clamps when the run-time condition holds and otherwise hands the value back untouched, NaN
// included. Takes a float or a vector of 2 to 4 components; min and max must have the value's own
// type, because FClamp works on operands of one type.
spv::Id SpirvShaderTranslator::FsiClampIf(spv::Id value, spv::Id condition, spv::Id min, spv::Id max) {
    SpirvBuilder& b = *builder_;
    const spv::Id type = b.getTypeId(value);
    const uint32_t n = b.getNumTypeComponents(type);
    const spv::Id zeros[4] = {const_float_0_, const_float2_0_, const_float3_0_, const_float4_0_};
    ConditionalBlock clamped(condition, spv::SelectionControlDontFlattenMask, b);
    // FClamp leaves the result for NaN undefined, so NaN is made 0 before it; that 0 is then
    // clamped like any other value.
    const spv::Id cleaned =
        b.createTriOp(spv::OpSelect, type, b.createUnaryOp(spv::OpIsNan, BoolTypeOfWidth(n), value), zeros[n - 1], value);
    const spv::Id result = b.EmitExtTernary(type, glsl_std_450_, GLSLstd450FClamp, cleaned, min, max);
    clamped.Close();
    return clamped.MergeValues(result, value);
}

// Returns the term times its factor, clamped if asked. With factor 7, a red of 0.8 and a source
// alpha of 0.25 give 0.8 * (1 - 0.25) = 0.6. The clamp applies to the product, not to the inputs,
// and a zero factor goes round both the switch and the clamp.
spv::Id SpirvShaderTranslator::FsiApplyColorFactor(spv::Id term, spv::Id clamp, spv::Id clamp_min, spv::Id clamp_max,
                                                   spv::Id factor, spv::Id source_rgb, spv::Id source_alpha,
                                                   spv::Id destination_rgb, spv::Id destination_alpha,
                                                   spv::Id constant_rgb, spv::Id constant_alpha) {
    SpirvBuilder& b = *builder_;
    // A zero factor skips the product, so an infinite or NaN term gives 0.
    ConditionalBlock nonzero(b.createBinOp(spv::OpINotEqual, type_bool_, factor, const_uint_0_),
                             spv::SelectionControlDontFlattenMask, b);
    std::vector<std::vector<uint32_t>> cases;
    for (uint32_t code = kFactorSourceColor; code <= kFactorSourceAlphaSaturate; ++code) cases.push_back({code});
    // Block 0 is the default and block k belongs to the k-th case, so code 8 is handled in block
    // 5.
    const FsiSwitch selection = OpenFsiSwitch(factor, cases);
    // Serves colours and alphas alike, so the 1 is chosen by the operand's type, which OpFSub
    // needs to match.
    auto one_minus = [&](spv::Id x) {
        return b.EmitExactBinaryOp(spv::OpFSub, b.getTypeId(x), b.getTypeId(x) == type_float3_ ? const_float3_1_
                                                                                                 : const_float_1_,
                                   x);
    };
    auto times_vector = [&](spv::Id f) { return b.EmitExactBinaryOp(spv::OpFMul, type_float3_, term, f); };
    auto times_scalar = [&](spv::Id f) { return b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float3_, term, f); };
    const spv::Id product = FillFsiSwitch(selection, type_float3_, [&](size_t k) -> spv::Id {
        // Zero was dealt with above, so codes 1 to 3 and those above 16 end up here: the term goes
        // on as if multiplied by 1.
        if (!k) return term;
        switch (kFactorSourceColor + uint32_t(k) - 1) {
            case kFactorSourceColor: return times_vector(source_rgb);
            case kFactorOneMinusSourceColor: return times_vector(one_minus(source_rgb));
            case kFactorSourceAlpha: return times_scalar(source_alpha);
            case kFactorOneMinusSourceAlpha: return times_scalar(one_minus(source_alpha));
            case kFactorDestinationColor: return times_vector(destination_rgb);
            case kFactorOneMinusDestinationColor: return times_vector(one_minus(destination_rgb));
            case kFactorDestinationAlpha: return times_scalar(destination_alpha);
            case kFactorOneMinusDestinationAlpha: return times_scalar(one_minus(destination_alpha));
            case kFactorConstantColor: return times_vector(constant_rgb);
            case kFactorOneMinusConstantColor: return times_vector(one_minus(constant_rgb));
            case kFactorConstantAlpha: return times_scalar(constant_alpha);
            case kFactorOneMinusConstantAlpha: return times_scalar(one_minus(constant_alpha));
            default:
                // The lesser of source alpha and the room left above destination alpha: 0.7 and
                // 0.6 give min(0.7, 0.4) = 0.4. If one operand is NaN, NMin picks the other.
                return times_scalar(b.EmitExtBinary(type_float_, glsl_std_450_, GLSLstd450NMin, source_alpha,
                                                    one_minus(destination_alpha)));
        }
    });
    // The product is already merged from the switch's blocks, so a single clamp covers all the
    // factors. It must come before nonzero closes, since the product exists on that path alone.
    const spv::Id result = FsiClampIf(product, clamp, clamp_min, clamp_max);
    nonzero.Close();
    return nonzero.MergeValues(result, const_float3_0_);
}

// The scalar twin of FsiApplyColorFactor, with the same zero test, default and clamp. A colour
// factor stands for the alpha of that colour here, so codes 4 and 6 both multiply by source alpha.
spv::Id SpirvShaderTranslator::FsiApplyAlphaFactor(spv::Id term, spv::Id clamp, spv::Id clamp_min, spv::Id clamp_max,
                                                   spv::Id factor, spv::Id source_alpha, spv::Id destination_alpha,
                                                   spv::Id constant_alpha) {
    SpirvBuilder& b = *builder_;
    ConditionalBlock nonzero(b.createBinOp(spv::OpINotEqual, type_bool_, factor, const_uint_0_),
                             spv::SelectionControlDontFlattenMask, b);
    // The colour and alpha codes of one quantity share a block.
    const FsiSwitch selection = OpenFsiSwitch(
        factor, {{kFactorSourceColor, kFactorSourceAlpha},
                 {kFactorOneMinusSourceColor, kFactorOneMinusSourceAlpha},
                 {kFactorDestinationColor, kFactorDestinationAlpha},
                 {kFactorOneMinusDestinationColor, kFactorOneMinusDestinationAlpha},
                 {kFactorConstantColor, kFactorConstantAlpha},
                 {kFactorOneMinusConstantColor, kFactorOneMinusConstantAlpha},
                 {kFactorSourceAlphaSaturate}});
    auto one_minus = [&](spv::Id x) { return b.EmitExactBinaryOp(spv::OpFSub, type_float_, const_float_1_, x); };
    auto times = [&](spv::Id f) { return b.EmitExactBinaryOp(spv::OpFMul, type_float_, term, f); };
    const spv::Id product = FillFsiSwitch(selection, type_float_, [&](size_t k) -> spv::Id {
        // k is the position in the list given to OpenFsiSwitch, counted from 1, and not a factor
        // code: code 10 is in the third group and so reaches case 3. Reordering the list means
        // reordering these cases.
        switch (k) {
            case 1: return times(source_alpha);
            case 2: return times(one_minus(source_alpha));
            case 3: return times(destination_alpha);
            case 4: return times(one_minus(destination_alpha));
            case 5: return times(constant_alpha);
            case 6: return times(one_minus(constant_alpha));
            case 7:
                return times(b.EmitExtBinary(type_float_, glsl_std_450_, GLSLstd450NMin, source_alpha,
                                             one_minus(destination_alpha)));
            default: return term;
        }
    });
    const spv::Id result = FsiClampIf(product, clamp, clamp_min, clamp_max);
    nonzero.Close();
    return nonzero.MergeValues(result, const_float_0_);
}

// Blends colour or alpha by one route. A source_rgb of 0 means no colour: the alphas become the
// operands, the result is a single float and the other rgb arguments go unused. For colour the
// alphas are still needed, because the factors may refer to them.
spv::Id SpirvShaderTranslator::FsiBlend(spv::Id clamp, spv::Id clamp_min, spv::Id clamp_max, spv::Id source_rgb,
                                        spv::Id source_alpha, spv::Id destination_rgb, spv::Id destination_alpha,
                                        spv::Id constant_rgb, spv::Id constant_alpha, spv::Id op,
                                        spv::Id source_factor, spv::Id destination_factor) {
    SpirvBuilder& b = *builder_;
    const bool rgb = source_rgb != 0;
    const spv::Id type = rgb ? type_float3_ : type_float_;
    const spv::Id source = rgb ? source_rgb : source_alpha;
    const spv::Id destination = rgb ? destination_rgb : destination_alpha;
    auto apply = [&](spv::Id term, spv::Id factor) {
        return rgb ? FsiApplyColorFactor(term, clamp, clamp_min, clamp_max, factor, source_rgb, source_alpha,
                                         destination_rgb, destination_alpha, constant_rgb, constant_alpha)
                   : FsiApplyAlphaFactor(term, clamp, clamp_min, clamp_max, factor, source_alpha, destination_alpha,
                                         constant_alpha);
    };
    // Blocks: the factored default, then min and max.
    const FsiSwitch selection = OpenFsiSwitch(op, {{kOpMin}, {kOpMax}});
    return FillFsiSwitch(selection, type, [&](size_t k) -> spv::Id {
        // Min and max take the values themselves: no factors, no clamp.
        if (k == 1) return b.EmitExtBinary(type, glsl_std_450_, GLSLstd450FMin, source, destination);
        if (k == 2) return b.EmitExtBinary(type, glsl_std_450_, GLSLstd450FMax, source, destination);
        // Both products are made before the inner switch opens, so their values are available in
        // each of its blocks and the factor code is emitted once per term, not once per operation.
        const spv::Id s = apply(source, source_factor);
        const spv::Id d = apply(destination, destination_factor);
        // Nested in the default block of the outer switch, this tests the same op again to tell
        // the two subtractions from the add.
        const FsiSwitch combine = OpenFsiSwitch(op, {{kOpSubtract}, {kOpReverseSubtract}});
        return FillFsiSwitch(combine, type, [&](size_t j) -> spv::Id {
            if (j == 1) return b.EmitExactBinaryOp(spv::OpFSub, type, s, d);
            if (j == 2) return b.EmitExactBinaryOp(spv::OpFSub, type, d, s);
            // Each term was clamped on its own, but the combination isn't: 0.75 + 0.5 leaves here
            // as 1.25. A caller that needs the target's range must clamp the result.
            return b.EmitExactBinaryOp(spv::OpFAdd, type, s, d);
        });
    });
}

}  // namespace kivo::graphics
