// The sampling of a tfetch: each of a texture's two views (unsigned and
// signed) is sampled only when a component the result reads needs it;
// stacked 3D textures blend two layers when filtered linearly between them;
// then the guest swizzle, the sign modes and the fetch constant's exponent.
#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// GLSL.std.450 instruction numbers.
constexpr uint32_t kFloor = 8;
constexpr uint32_t kFract = 10;
constexpr uint32_t kLdexp = 53;
constexpr uint32_t kNMax = 80;

// The sign mode of a fetched component.
constexpr uint32_t kSignSigned = 1;
constexpr uint32_t kSignBiased = 2;  // unsigned data read as -1..1
constexpr uint32_t kSignGamma = 3;

}  // namespace

// Samples each view inside its own conditional block, so a view whose condition is false costs no
// fetch. With a blend factor and previous texels given, the result is the previous texel moved
// towards the new one by that factor. Both calls of such a pair must use the same conditions, or
// texels would be blended with the zeros of a view that was skipped.
void SpirvShaderTranslator::SampleBySignedness(const spv::Builder::TextureParameters& parameters,
                                               spv::ImageOperandsMask extra_operands, spv::Id image_unsigned,
                                               spv::Id image_signed, spv::Id sampler, spv::Id sample_unsigned,
                                               spv::Id sample_signed, spv::Id& result_unsigned, spv::Id& result_signed,
                                               spv::Id blend_factor, spv::Id previous_unsigned,
                                               spv::Id previous_signed) {
    SpirvBuilder& b = *builder_;
    // Ties the inputs of one view to its output, so that the loop emits the same code for both.
    struct View {
        spv::Id image, condition, previous;
        spv::Id* result;
    };
    const View views[2] = {{image_unsigned, sample_unsigned, previous_unsigned, &result_unsigned},
                           {image_signed, sample_signed, previous_signed, &result_signed}};
    for (const View& view : views) {
        ConditionalBlock sampled_view(view.condition, spv::SelectionControlDontFlattenMask, b);
        spv::Builder::TextureParameters view_parameters = parameters;
        // SPIR-V requires a sampled image to be consumed in the block that creates it, so image
        // and sampler are combined here, inside the conditional, and not once ahead of it.
        view_parameters.sampler =
            b.createBinOp(spv::OpSampledImage, b.makeSampledImageType(b.getTypeId(view.image)), view.image, sampler);
        // The parameters carry either a level or gradients, so the call becomes an explicit-LOD
        // sample. That form needs no implicit derivatives and is usable in vertex shaders and
        // under diverging control flow.
        spv::Id sample = b.createTextureCall(spv::NoPrecision, type_float4_, false, false, false, false, false,
                                             view_parameters, extra_operands);
        // With a previous texel of 2, a new one of 6 and a factor of 0.25, the result is 2 + (6 -
        // 2) * 0.25 = 3.
        if (blend_factor && view.previous) {
            const spv::Id difference = b.EmitExactBinaryOp(spv::OpFSub, type_float4_, sample, view.previous);
            sample = b.EmitExactBinaryOp(
                spv::OpFAdd, type_float4_, view.previous,
                b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float4_, difference, blend_factor));
        }
        sampled_view.Close();
        // A view not sampled reads as zeros.
        *view.result = sampled_view.MergeValues(sample, const_float4_0_);
    }
}

// Returns the level from one of the two views, each queried in its own branch so that a single
// query runs. The query uses implicit derivatives, so it may be emitted for pixel shaders only;
// the caller rejects others beforehand.
spv::Id SpirvShaderTranslator::QueryLodBySignedness(const spv::Builder::TextureParameters& parameters,
                                                    spv::Id image_unsigned, spv::Id image_signed, spv::Id sampler,
                                                    spv::Id query_signed) {
    SpirvBuilder& b = *builder_;
    auto query = [&](spv::Id image) {
        spv::Builder::TextureParameters view_parameters = parameters;
        view_parameters.sampler =
            b.createBinOp(spv::OpSampledImage, b.makeSampledImageType(b.getTypeId(image)), image, sampler);
        // Component 1: the level relative to the base level.
        return b.createCompositeExtract(b.createTextureQueryCall(spv::OpImageQueryLod, view_parameters, false),
                                        type_float_, 1);
    };
    ConditionalBlock signed_view(query_signed, spv::SelectionControlDontFlattenMask, b);
    const spv::Id lod_signed = query(image_signed);
    signed_view.OpenElse();
    const spv::Id lod_unsigned = query(image_unsigned);
    signed_view.Close();
    return signed_view.MergeValues(lod_signed, lod_unsigned);
}

// Fills the needed elements of values and leaves the others as the caller set them. At least one
// component has to be needed, and word_3, word_4 and either lod or both gradients must be set. The
// order is sampling, swizzle, sign mode and exponent, each working on the output of the one
// before.
void SpirvShaderTranslator::SampleTexture(const TextureSampling& sampling, spv::Id values[4]) {
    SpirvBuilder& b = *builder_;
    const uint32_t n = sampling.fetch_constant;
    const uint32_t needed = sampling.needed;

    // The sign mode of each component read, after the guest swizzle.
    const spv::Id signs = LoadTextureSignsWord(n);
    spv::Id sign_modes[4] = {}, is_signed[4] = {};
    spv::Id all_signed = 0, any_signed = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        if (!(needed & (1u << c))) continue;
        // Two bits for each component, within the eight bits of the constant. For constant 6 and
        // component z the offset is 8 * 2 + 2 * 2 = 20.
        sign_modes[c] =
            b.createTriOp(spv::OpBitFieldUExtract, type_uint_, signs, UintConst(8 * (n % 4) + 2 * c), UintConst(2));
        is_signed[c] = b.createBinOp(spv::OpIEqual, type_bool_, sign_modes[c], UintConst(kSignSigned));
        all_signed = all_signed ? b.createBinOp(spv::OpLogicalAnd, type_bool_, all_signed, is_signed[c]) : is_signed[c];
        any_signed = any_signed ? b.createBinOp(spv::OpLogicalOr, type_bool_, any_signed, is_signed[c]) : is_signed[c];
    }
    // The unsigned view is skipped only if every needed component is signed, and the signed one
    // only if none is. A mix, such as signed x and y with unsigned z, samples both.
    const spv::Id sample_unsigned = b.createUnaryOp(spv::OpLogicalNot, type_bool_, all_signed);
    const spv::Id sample_signed = any_signed;

    spv::Builder::TextureParameters parameters{};
    if (sampling.gradients_available) {
        parameters.gradX = sampling.gradient_x;
        parameters.gradY = sampling.gradient_y;
    } else {
        parameters.lod = sampling.lod;
    }
    const spv::Id x = sampling.coordinates[0], y = sampling.coordinates[1], z = sampling.coordinates[2];
    auto float3 = [&](spv::Id a, spv::Id c, spv::Id d) { return b.createCompositeConstruct(type_float3_, {a, c, d}); };

    spv::Id texels_unsigned = 0, texels_signed = 0;
    if (sampling.dimension != 2) {
        // 1D and 2D as layer 0 of the 2D array view, cube by its direction.
        parameters.coords = float3(x, y, z);
        SampleBySignedness(parameters, spv::ImageOperandsMaskNone, sampling.image_unsigned, sampling.image_signed,
                           sampling.sampler, sample_unsigned, sample_signed, texels_unsigned, texels_signed);
    } else {
        ConditionalBlock true_3d(sampling.is_3d, spv::SelectionControlDontFlattenMask, b);
        parameters.coords = float3(x, y, z);
        spv::Id volume_unsigned = 0, volume_signed = 0;
        SampleBySignedness(parameters, spv::ImageOperandsMaskNone, sampling.image_3d_unsigned, sampling.image_3d_signed,
                           sampling.sampler, sample_unsigned, sample_signed, volume_unsigned, volume_signed);
        true_3d.OpenElse();

        // A stacked texture: z is a layer coordinate.
        spv::Builder::TextureParameters layer_parameters = parameters;
        if (sampling.gradients_available) {
            // The stacked texture is sampled as a 2D array, whose gradients have no component for
            // the layer. The third one is used below to choose the filter between layers.
            layer_parameters.gradX = b.createRvalueSwizzle(spv::NoPrecision, type_float2_, sampling.gradient_x, {0, 1});
            layer_parameters.gradY = b.createRvalueSwizzle(spv::NoPrecision, type_float2_, sampling.gradient_y, {0, 1});
        }
        const uint32_t mag = sampling.vol_mag_filter, min = sampling.vol_min_filter;
        // The filter between layers is settled during translation where possible, which then emits
        // either one fetch for each view or two. The value 3 in an instruction filter defers to
        // the fetch constant, and that can be read only at run time.
        spv::Id z_linear = 0;  // a run-time choice when not 0
        bool linear = false;   // otherwise
        auto filter_bit = [&](uint32_t bit) {
            return b.createBinOp(spv::OpINotEqual, type_bool_,
                                 b.createBinOp(spv::OpBitwiseAnd, type_uint_, sampling.word_4, UintConst(bit)),
                                 const_uint_0_);
        };
        if (sampling.gradients_available) {
            // A run-time choice is needed if a filter comes from the fetch constant, or if exactly
            // one of the two is linear, since it then matters whether the texture is magnified. If
            // both are linear or neither is, the answer is the same either way.
            if (mag == 3 || min == 3 || ((mag == 1) != (min == 1))) {
                spv::Id z_scale = b.EmitExtBinary(type_float_, glsl_std_450_, kNMax,
                                                  b.createCompositeExtract(sampling.gradient_x, type_float_, 2),
                                                  b.createCompositeExtract(sampling.gradient_y, type_float_, 2));
                if (sampling.normalized) {
                    z_scale = b.EmitExactBinaryOp(spv::OpFMul, type_float_, z_scale, sampling.depth);
                }
                const spv::Id magnifying = b.createBinOp(spv::OpFOrdLessThan, type_bool_, z_scale, const_float_1_);
                const spv::Id mag_linear = mag == 3 ? filter_bit(1) : b.makeBoolConstant(mag == 1);
                const spv::Id min_linear = min == 3 ? filter_bit(2) : b.makeBoolConstant(min == 1);
                z_linear = b.createTriOp(spv::OpSelect, type_bool_, magnifying, mag_linear, min_linear);
            } else {
                linear = mag == 1;
            }
        } else if (mag == 3) {
            // Without gradients there is nothing to tell magnification from minification, so the
            // magnification filter decides alone.
            z_linear = filter_bit(1);
        } else {
            linear = mag == 1;
        }

        spv::Id w = z;
        if (z_linear || linear) {
            // Layer centers lie at half-integers, so linear filtering starts half a layer lower.
            // For z = 2.75, w is 2.25: layer 2 is the lower one and layer 3 contributes a quarter.
            // Point sampling keeps z and takes the layer that contains it.
            const spv::Id below = b.EmitExactBinaryOp(spv::OpFSub, type_float_, z, FloatConst(0.5f));
            w = z_linear ? b.createTriOp(spv::OpSelect, type_float_, z_linear, below, z) : below;
        }
        // The floor is needed for point sampling too, because the layer coordinate of an array is
        // rounded to the nearest integer, and 2.75 would read layer 3. Near the ends this may give
        // -1 or one past the last layer, which the sampling clamps to the valid range.
        const spv::Id layer = b.EmitExtUnary(type_float_, glsl_std_450_, kFloor, w);
        layer_parameters.coords = float3(x, y, layer);
        spv::Id first_unsigned = 0, first_signed = 0;
        SampleBySignedness(layer_parameters, spv::ImageOperandsMaskNone, sampling.image_unsigned, sampling.image_signed,
                           sampling.sampler, sample_unsigned, sample_signed, first_unsigned, first_signed);
        spv::Id stacked_unsigned = first_unsigned, stacked_signed = first_signed;
        auto blend_next_layer = [&](spv::Id& blended_unsigned, spv::Id& blended_signed) {
            // From the lower layer towards the upper one by the fraction.
            layer_parameters.coords = float3(x, y, b.createBinOp(spv::OpFAdd, type_float_, layer, const_float_1_));
            const spv::Id fraction = b.EmitExtUnary(type_float_, glsl_std_450_, kFract, w);
            SampleBySignedness(layer_parameters, spv::ImageOperandsMaskNone, sampling.image_unsigned,
                               sampling.image_signed, sampling.sampler, sample_unsigned, sample_signed,
                               blended_unsigned, blended_signed, fraction, first_unsigned, first_signed);
        };
        if (z_linear) {
            // The second fetch runs only where the filter turns out to be linear. Separate
            // variables receive the blend because outside the block its values may be used only
            // through the merge, which falls back to the first layer.
            ConditionalBlock second_layer(z_linear, spv::SelectionControlDontFlattenMask, b);
            spv::Id blended_unsigned = 0, blended_signed = 0;
            blend_next_layer(blended_unsigned, blended_signed);
            second_layer.Close();
            stacked_unsigned = second_layer.MergeValues(blended_unsigned, first_unsigned);
            stacked_signed = second_layer.MergeValues(blended_signed, first_signed);
        } else if (linear) {
            // Linear is certain here, so no block is opened and the blend replaces the first layer
            // directly.
            blend_next_layer(stacked_unsigned, stacked_signed);
        }
        true_3d.Close();
        texels_unsigned = true_3d.MergeValues(volume_unsigned, stacked_unsigned);
        texels_signed = true_3d.MergeValues(volume_signed, stacked_signed);
    }

    // The guest swizzle and the choice of view per component.
    spv::Id chosen[4] = {};
    spv::Id swizzles = 0;
    if (!features_.host_texture_swizzle_) {
        // Each word holds the swizzles of two constants at twelve bits each, three for each
        // component. Constant 21 is in vector 2, component 2, and in the upper half of its word,
        // so the selector of its y starts at bit 3 + 12 = 15.
        swizzles = b.createLoad(b.AccessChain(spv::StorageClassUniform, uniform_system_constants_,
                                              {IntConst(18), IntConst(int(n / 8)), IntConst(int(n / 2 % 4))}),
                                spv::NoPrecision);
    }
    for (uint32_t c = 0; c < 4; ++c) {
        if (!(needed & (1u << c))) continue;
        if (features_.host_texture_swizzle_) {
            // With the swizzle done by the host view, components are already in place. The
            // unsigned texel is taken for now, and the signed case of the sign switch below
            // replaces it where needed.
            chosen[c] = b.createCompositeExtract(texels_unsigned, type_float_, c);
            continue;
        }
        const uint32_t base = 3 * c + 12 * (n % 2);
        auto selector_bit = [&](uint32_t bit) {
            return b.createBinOp(spv::OpINotEqual, type_bool_,
                                 b.createBinOp(spv::OpBitwiseAnd, type_uint_, swizzles, UintConst(bit << base)),
                                 const_uint_0_);
        };
        // The selector's bit of value 4 marks a constant, and its lowest bit then picks one over
        // zero: 4 gives 0 and 5 gives 1. Below 4 it is a component index, where the bit of value 2
        // picks the pair and the lowest bit the member, so 3 reads w.
        const spv::Id is_constant = selector_bit(4);
        const spv::Id second_of_pair = selector_bit(1);
        ConditionalBlock constant(is_constant, spv::SelectionControlDontFlattenMask, b);
        const spv::Id constant_value =
            b.createTriOp(spv::OpSelect, type_float_, second_of_pair, const_float_1_, const_float_0_);
        constant.OpenElse();
        // The view follows the sign mode of the result component c, not of the texel component
        // that the swizzle reads. If x of the result is signed and takes the texel's z, that z
        // comes from the signed view.
        const spv::Id texels =
            b.createTriOp(spv::OpSelect, type_float4_, b.smearScalar(spv::NoPrecision, is_signed[c], type_bool4_),
                          texels_signed, texels_unsigned);
        auto component = [&](uint32_t i) { return b.createCompositeExtract(texels, type_float_, i); };
        const spv::Id xy = b.createTriOp(spv::OpSelect, type_float_, second_of_pair, component(1), component(0));
        const spv::Id zw = b.createTriOp(spv::OpSelect, type_float_, second_of_pair, component(3), component(2));
        const spv::Id source = b.createTriOp(spv::OpSelect, type_float_, selector_bit(2), zw, xy);
        constant.Close();
        chosen[c] = constant.MergeValues(constant_value, source);
    }

    // Sign modes.
    for (uint32_t c = 0; c < 4; ++c) {
        if (!(needed & (1u << c))) continue;
        const spv::Id value = chosen[c];
        std::vector<std::pair<spv::Id, spv::Id>> sources;
        // A phi needs the label of the block each value leaves from, so every case records its own
        // after computing the value. The unsigned mode has no case and arrives from the header
        // block, as does the signed one when the shader does the swizzle, since chosen then
        // already holds the signed texel.
        SwitchBlock mode(sign_modes[c], spv::SelectionControlDontFlattenMask, b);
        if (features_.host_texture_swizzle_) {
            mode.AddCase(kSignSigned);
            sources.emplace_back(b.createCompositeExtract(texels_signed, type_float_, c), b.getBuildPoint()->getId());
        }
        mode.AddCase(kSignBiased);
        // Maps 0..1 onto -1..1 by doubling and subtracting one, so 0.75 becomes 0.5.
        sources.emplace_back(b.EmitExactBinaryOp(spv::OpFAdd, type_float_,
                                                 b.EmitExactBinaryOp(spv::OpFMul, type_float_, value, FloatConst(2.0f)),
                                                 FloatConst(-1.0f)),
                             b.getBuildPoint()->getId());
        mode.AddCase(kSignGamma);
        // Kept as a separate statement ahead of the label lookup. Should the conversion open
        // blocks of its own, the label must be that of the last one, and the order in which
        // arguments of a single call are evaluated is not fixed.
        const spv::Id linear = GammaRampToLinear(value, false);
        sources.emplace_back(linear, b.getBuildPoint()->getId());
        mode.Close();
        sources.emplace_back(value, mode.header_block().getId());
        values[c] = MergeOverBlocks(type_float_, sources);
    }

    // The fetch constant's exponent: a signed power of two on every value.
    // qel-fix: the exponent is bits 13-18 of word 3, where the renderer's
    // fetch-constant layout keeps it; the same bits of word 4 lie inside the
    // level-of-detail bias, so any bias would scale the texels by a power of two.
    const spv::Id exponent =
        b.createTriOp(spv::OpBitFieldSExtract, type_int_, b.createUnaryOp(spv::OpBitcast, type_int_, sampling.word_3),
                      UintConst(13), UintConst(6));
    // Six signed bits give exponents from -32 to 31, so the factor is built once as 1 *
    // 2^exponent: 3 multiplies by 8 and -1 halves. It is applied after the sign modes, which
    // expect values in their original range, and it also scales components that the swizzle set to
    // one.
    const spv::Id scale = b.EmitExtBinary(type_float_, glsl_std_450_, kLdexp, const_float_1_, exponent);
    for (uint32_t c = 0; c < 4; ++c) {
        if (needed & (1u << c)) values[c] = b.EmitExactBinaryOp(spv::OpFMul, type_float_, values[c], scale);
    }
}

}  // namespace kivo::graphics
