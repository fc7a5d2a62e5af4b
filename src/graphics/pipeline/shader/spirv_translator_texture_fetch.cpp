// Texture fetch instructions: the register LOD and gradient setters, the
// gradient, weight and LOD queries, and the coordinates, sizes and level of
// detail of a sampling fetch, whose sampling itself is in the sampling file.
#include <bit>
#include <utility>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// Texture fetch opcodes.
constexpr uint32_t kTfetch = 1;
constexpr uint32_t kGetBcf = 16;
constexpr uint32_t kGetCompTexLod = 17;
constexpr uint32_t kGetGradients = 18;
constexpr uint32_t kGetWeights = 19;
constexpr uint32_t kSetTexLod = 24;
constexpr uint32_t kSetGradientH = 25;
constexpr uint32_t kSetGradientV = 26;

// GLSL.std.450 instruction numbers.
constexpr uint32_t kFract = 10;
constexpr uint32_t kExp2 = 29;
constexpr uint32_t kNClamp = 81;

// Added to every texel offset of a sampling fetch, so that a coordinate on a
// texel edge lands inside the texel the guest's hardware picks.
constexpr float kTexelOffsetBias = 0.00146484375f;  // 3/2048

}  // namespace

// Each fetch constant takes six consecutive 32-bit words in a uniform array of four-component
// vectors, so the flat word index is split into a vector and a component. Word 3 of constant 5 is
// word 33, read from component 1 of vector 8. The bounds are not checked here, so word has to stay
// below 6.
spv::Id SpirvShaderTranslator::LoadFetchConstantWord(uint32_t fetch_constant, uint32_t word) {
    const uint32_t index = 6 * fetch_constant + word;
    return builder_->createLoad(
        builder_->AccessChain(spv::StorageClassUniform, uniform_fetch_constants_,
                              {const_int_0_, IntConst(int(index / 4)), IntConst(int(index % 4))}),
        spv::NoPrecision);
}

// One word packs the sign modes of four fetch constants, eight bits for each, and four such words
// fill a vector. Constant 21 is found in vector 1, component 1, at bits 8 to 15. The whole word is
// returned, so callers shift by 8 * (constant % 4) themselves.
spv::Id SpirvShaderTranslator::LoadTextureSignsWord(uint32_t fetch_constant) {
    return builder_->createLoad(builder_->AccessChain(spv::StorageClassUniform, uniform_system_constants_,
                                                      {IntConst(17), IntConst(int(fetch_constant / 16)),
                                                       IntConst(int(fetch_constant / 4 % 4))}),
                                spv::NoPrecision);
}

// Builds a phi from pairs of a value and the label of the block it arrives from. SPIR-V wants phis
// ahead of the other instructions of a block, so call this right after a construct is closed,
// before emitting anything else there. The pairs must name each predecessor of the current block
// once.
spv::Id SpirvShaderTranslator::MergeOverBlocks(spv::Id type, const std::vector<std::pair<spv::Id, spv::Id>>& sources) {
    auto phi = std::make_unique<spv::Instruction>(builder_->getUniqueId(), type, spv::OpPhi);
    for (const auto& [value, label] : sources) {
        phi->addIdOperand(value);
        phi->addIdOperand(label);
    }
    // The id is read before the move, since the unique pointer is empty afterwards.
    const spv::Id id = phi->getResultId();
    builder_->getBuildPoint()->addInstruction(std::move(phi));
    return id;
}

// Translates one texture fetch. Setters store their operand and return, and gradient queries need
// no texture. The rest share one path: bindings, offsets, sizes, then coordinates. After that a
// sampling fetch works out its level of detail or gradients and hands over to SampleTexture, a
// weight query takes fractions, and a level query falls through to the end. The steps build on
// each other: the sizes depend on is_3d, and the coordinates depend on both sizes and offsets.
void SpirvShaderTranslator::ProcessTextureFetchInstruction(const DecodedTextureFetch& fetch) {
    SetInstructionPredicate(fetch.predicated, fetch.predicate_sense);
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    const DecodedOperand& operand = fetch.operands[0];
    const uint32_t op = fetch.op;

    // The register setters only keep their operand for later fetches.
    if (op == kSetTexLod || op == kSetGradientH || op == kSetGradientV) {
        // The LOD is a single float and a gradient three floats, whatever the dimension of the
        // fetch that later uses them. That fetch drops the components it has no axis for.
        const spv::Id value =
            LoadOperandComponents(LoadOperandVector(operand), operand, op == kSetTexLod ? 0b1 : 0b111);
        b.createStore(value, op == kSetTexLod      ? var_main_tfetch_lod_
                             : op == kSetGradientH ? var_main_tfetch_gradients_h_
                                                   : var_main_tfetch_gradients_v_);
        return;
    }

    const uint32_t read = fetch.result.UsedSourceComponents();
    uint32_t needed = fetch.UsedResultComponents();
    if (op == kGetWeights) needed &= 0b0111;  // the weights have no w
    // Components that an operation does not produce stay zero, so a result may read past what was
    // computed: the level query fills x alone and its y, z and w read as 0.
    spv::Id values[4] = {const_float_0_, const_float_0_, const_float_0_, const_float_0_};
    // Packs the components the result reads, in ascending order, into a scalar or a vector of just
    // that width. If it reads x and w, the value is a two-component vector of values[0] and
    // values[3]. With nothing read, id 0 is passed on. Fill values before calling this, as it
    // captures them by reference.
    auto write_result = [&] {
        std::vector<spv::Id> parts;
        for (uint32_t c = 0; c < 4; ++c) {
            if (read & (1u << c)) parts.push_back(values[c]);
        }
        spv::Id value = 0;
        if (parts.size() == 1) {
            value = parts.front();
        } else if (parts.size() > 1) {
            value = b.createCompositeConstruct(FloatTypeOfWidth(uint32_t(parts.size())), parts);
        }
        WriteResult(fetch.result, value);
    };
    // Has the same width rule as write_result but uses ready-made constants, so no instruction is
    // needed to build the vector. The popcount is tested first because a width of 0 would index
    // zeros[-1].
    auto write_zero = [&] {
        static_assert(sizeof(values) / sizeof(values[0]) == 4);
        const spv::Id zeros[4] = {const_float_0_, const_float2_0_, const_float3_0_, const_float4_0_};
        const int width = std::popcount(read);
        WriteResult(fetch.result, width ? zeros[width - 1] : 0);
    };

    switch (op) {
        case kTfetch:
        case kGetCompTexLod:
        case kGetGradients:
        case kGetWeights:
            break;
        case kGetBcf:
            EmitTranslationError("getBCF is unimplemented", false);
            write_zero();
            return;
        default:
            EmitTranslationError("Unknown texture fetch operation", true);
            write_zero();
            return;
    }
    // Past this point at least one component is needed. SampleTexture relies on that, because it
    // combines the sign tests of the needed components and would have nothing to combine for an
    // empty mask.
    if (!needed) {
        write_zero();
        return;
    }

    if (op == kGetGradients) {
        // qel-fix: screen-space derivatives exist only in pixel shaders; a
        // vertex shader asking for them would hand the device an invalid
        // module, so it reads zero gradients instead.
        if (!is_pixel_shader()) {
            write_result();
            return;
        }
        // The coarse derivative instructions used below need this capability declared in the
        // module.
        b.addCapability(spv::CapabilityDerivativeControl);
        const spv::Id vector = LoadOperandVector(operand);
        spv::Id a = 0, c = 0;
        // The result holds d/dx and d/dy of the first coordinate in x and y, and those of the
        // second in z and w. Each coordinate is loaded only if one of its two derivatives is
        // needed, and a lone one arrives as a scalar, which is why the extraction is limited to
        // the case with both.
        if ((needed & 0b0011) && (needed & 0b1100)) {
            const spv::Id pair = LoadOperandComponents(vector, operand, 0b11);
            a = b.createCompositeExtract(pair, type_float_, 0);
            c = b.createCompositeExtract(pair, type_float_, 1);
        } else if (needed & 0b0011) {
            a = LoadOperandComponents(vector, operand, 0b01);
        } else {
            c = LoadOperandComponents(vector, operand, 0b10);
        }
        for (uint32_t i = 0; i < 4; ++i) {
            if (!(needed & (1u << i))) continue;
            // The low bit of the index picks the screen direction and the high bit the coordinate.
            // For i = 2 this is the horizontal derivative of c, for i = 3 the vertical one.
            values[i] = b.createUnaryOp((i & 1) ? spv::OpDPdyCoarse : spv::OpDPdxCoarse, type_float_, i < 2 ? a : c);
        }
        write_result();
        return;
    }

    const uint32_t dimension = fetch.dimension & 3;
    const bool normalized = !fetch.unnormalized_coordinates;
    // Outside pixel shaders there are no screen-space derivatives, so a computed LOD there needs
    // register gradients. Without them the fetch falls back to the explicit LOD path, which uses
    // the biases and the register LOD alone.
    const bool gradients_available = fetch.use_computed_lod && (is_pixel_shader() || fetch.use_register_gradients);
    // The query is emitted as an image LOD query, which takes its derivatives implicitly from the
    // coordinates. It therefore needs a pixel shader and cannot take gradients from registers or
    // an explicit level.
    if (op == kGetCompTexLod && (!fetch.use_computed_lod || !is_pixel_shader() || fetch.use_register_gradients)) {
        EmitTranslationError("getCompTexLOD used with explicit LOD or gradients - contradicts MSDN", false);
        write_zero();
        return;
    }

    // The sampler and the image views; the weights need neither.
    const uint32_t n = fetch.operands[1].index;
    TextureSampling sampling;
    sampling.fetch_constant = n;
    sampling.dimension = dimension;
    sampling.needed = needed;
    sampling.normalized = normalized;
    sampling.gradients_available = gradients_available;
    sampling.vol_mag_filter = fetch.vol_mag_filter;
    sampling.vol_min_filter = fetch.vol_min_filter;
    if (op != kGetWeights) {
        const uint32_t mip_filter = op == kGetCompTexLod ? 1 : fetch.mip_filter;
        // Anisotropy depends on gradients, so it is dropped when the fetch samples at an explicit
        // level. Fetches that differ in nothing else then ask for the same sampler.
        const uint32_t aniso_filter = op == kGetCompTexLod || gradients_available ? fetch.aniso_filter : 0;
        const uint32_t sampler =
            FindOrAddSamplerBinding(n, fetch.mag_filter, fetch.min_filter, mip_filter, aniso_filter);
        sampling.sampler = b.createLoad(sampler_bindings_[sampler].variable, spv::NoPrecision);
        // A 3D fetch reads a stacked texture through the 2D array views.
        const uint32_t view_dimension = dimension == 2 ? 1 : dimension;
        auto load_view = [&](uint32_t view, bool is_signed) {
            return b.createLoad(texture_bindings_[FindOrAddTextureBinding(n, view, is_signed)].variable,
                                spv::NoPrecision);
        };
        sampling.image_unsigned = load_view(view_dimension, false);
        sampling.image_signed = load_view(view_dimension, true);
        // Whether the texture is stacked or truly 3D is known from the fetch constant at run time,
        // while bindings are fixed during translation. Both kinds of view are therefore loaded,
        // and is_3d picks between them in the shader.
        if (dimension == 2) {
            sampling.image_3d_unsigned = load_view(2, false);
            sampling.image_3d_signed = load_view(2, true);
        }
    }

    // Offsets in texels.
    float offsets[3] = {0.0f, 0.0f, 0.0f};
    // A level query leaves the offsets at zero: a constant shift does not change the derivatives
    // the level comes from. That also spares it the width and height when the coordinates are
    // normalized.
    if (op != kGetCompTexLod) {
        offsets[0] = fetch.offset_x + kTexelOffsetBias;
        offsets[1] = fetch.offset_y + kTexelOffsetBias;
        if (dimension == 2) offsets[2] = fetch.offset_z + kTexelOffsetBias;
        if (dimension == 3) offsets[2] = fetch.offset_z;  // the face
        if (op == kGetWeights) {
            // Texel centers lie at half-integers, so moving back by half a texel makes the
            // fraction the weight of the upper of the two blended texels. On an axis of 8 texels,
            // coordinate 0.3 is position 2.4, and 2.4 - 0.5 = 1.9 gives a weight of about 0.9 for
            // texel 2, ignoring the small bias.
            offsets[0] -= 0.5f;
            offsets[1] -= 0.5f;
            if (dimension == 2) offsets[2] -= 0.5f;
            if (dimension == 3) offsets[2] = 0.0f;
        }
    }

    if (dimension == 2) {
        // The two-bit field at bit 9 of word 5 holds the kind of texture actually bound, and the
        // value 2 marks a true 3D one. Anything else read through a 3D fetch is treated as stacked
        // layers.
        const spv::Id word_5 = LoadFetchConstantWord(n, 5);
        const spv::Id kind = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, word_5, UintConst(9), UintConst(2));
        sampling.is_3d = b.createBinOp(spv::OpIEqual, type_bool_, kind, UintConst(2));
    }

    // Sizes of the axes that need one.
    uint32_t coordinate_mask = dimension == 0 ? 0b1 : dimension == 2 ? 0b111 : 0b11;
    // Sizes cost instructions, so only the axes used later are listed. A sampling fetch needs them
    // all because its texel offsets are divided by them. A level query needs width and height just
    // to normalize texel coordinates, but needs the depth of a 3D fetch in either case, as one of
    // the two z forms uses it.
    uint32_t size_mask = 0;
    switch (op) {
        case kTfetch:
            size_mask = coordinate_mask;
            break;
        case kGetCompTexLod:
            size_mask = (normalized ? 0 : (dimension == 0 ? 0b1 : 0b11)) | (dimension == 2 ? 0b100 : 0);
            break;
        case kGetWeights:
            size_mask = normalized ? needed & coordinate_mask : 0;
            break;
    }
    // An axis outside size_mask keeps id 0, which is not a valid operand. Code that starts to use
    // another axis has to add it to the mask first.
    spv::Id sizes[3] = {};
    if (size_mask) {
        const spv::Id word_2 = LoadFetchConstantWord(n, 2);
        auto field = [&](uint32_t offset, uint32_t count) {
            return b.createTriOp(spv::OpBitFieldUExtract, type_uint_, word_2, UintConst(offset), UintConst(count));
        };
        // Stacked textures keep 13-bit width and height and 6-bit layers,
        // true 3D ones 11, 11 and 10 bits.
        static constexpr uint32_t kFields[4][3][2] = {
            {{0, 24}, {0, 0}, {0, 0}},     // 1D
            {{0, 13}, {13, 13}, {0, 0}},   // 2D
            {{0, 13}, {13, 13}, {26, 6}},  // stacked
            {{0, 13}, {13, 13}, {0, 0}},   // cube
        };
        static constexpr uint32_t kTrue3dFields[3][2] = {{0, 11}, {11, 11}, {22, 10}};
        for (uint32_t axis = 0; axis < 3; ++axis) {
            if (!(size_mask & (1u << axis))) continue;
            spv::Id value = field(kFields[dimension][axis][0], kFields[dimension][axis][1]);
            if (dimension == 2) {
                // Both layouts are decoded and the right one selected at run time, since the same
                // word is split differently for the two kinds. A select is enough here because
                // reading the bits has no side effects.
                value = b.createTriOp(spv::OpSelect, type_uint_, sampling.is_3d,
                                      field(kTrue3dFields[axis][0], kTrue3dFields[axis][1]), value);
            }
            // The fields hold the size minus one: a stored 1279 means 1280 texels. Adding one also
            // means that a size is at least 1, so the divisions below never divide by zero.
            sizes[axis] = b.createUnaryOp(spv::OpConvertUToF, type_float_,
                                          b.createBinOp(spv::OpIAdd, type_uint_, value, UintConst(1)));
        }
    }
    if (dimension == 2) sampling.depth = sizes[2];

    // The coordinates the operation reads.
    const uint32_t load_mask = op == kGetWeights ? needed : dimension == 3 ? 0b111 : coordinate_mask;
    spv::Id coords[3] = {const_float_0_, const_float_0_, const_float_0_};
    {
        const spv::Id loaded = LoadOperandComponents(LoadOperandVector(operand), operand, load_mask);
        const bool scalar = std::popcount(load_mask) == 1;
        // The loaded vector is packed, so the position in it counts the components loaded so far
        // and not the axis. With mask 0b101, z is element 1. A single component comes as a scalar,
        // from which nothing can be extracted.
        uint32_t rank = 0;
        for (uint32_t c = 0; c < 3; ++c) {
            if (!(load_mask & (1u << c))) continue;
            coords[c] = scalar ? loaded : b.createCompositeExtract(loaded, type_float_, rank);
            ++rank;
        }
    }

    // Textures kept at the draw resolution scale.
    const uint32_t axis_scales[2] = {features_.draw_resolution_scale_x_, features_.draw_resolution_scale_y_};
    // Stays 0 when neither axis is scaled, so no test is emitted at all. Otherwise bit n of system
    // constant 16 tells at run time whether the texture of fetch constant n is held at the scaled
    // resolution.
    spv::Id scaled = 0;
    if (axis_scales[0] >= 2 || axis_scales[1] >= 2) {
        const spv::Id bits = b.createLoad(
            b.AccessChain(spv::StorageClassUniform, uniform_system_constants_, {IntConst(16)}), spv::NoPrecision);
        scaled = b.createBinOp(spv::OpINotEqual, type_bool_,
                               b.createBinOp(spv::OpBitwiseAnd, type_uint_, bits, UintConst(1u << n)), const_uint_0_);
    }

    if (op == kTfetch || op == kGetCompTexLod) {
        const uint32_t planar_axes = dimension == 0 ? 1 : 2;
        for (uint32_t axis = 0; axis < planar_axes; ++axis) {
            spv::Id offset = 0;
            if (offsets[axis] != 0.0f) {
                offset = FloatConst(offsets[axis]);
                // The sizes are those of the guest texture, while an offset is meant in texels of
                // the texture that is really sampled. At a scale of 2, an offset of one texel
                // becomes 0.5 guest texels for a scaled texture and stays 1 for others. The check
                // also ensures that scaled is a valid id here.
                if (axis_scales[axis] >= 2) {
                    const spv::Id unscaled = b.EmitExactBinaryOp(spv::OpFMul, type_float_, offset,
                                                                 FloatConst(1.0f / float(axis_scales[axis])));
                    offset = b.createTriOp(spv::OpSelect, type_float_, scaled, unscaled, offset);
                }
            }
            spv::Id& coord = coords[axis];
            // Texel coordinates take the offset before the division, normalized ones take the
            // offset already divided by the size. Both end up normalized: at width 8 with offset
            // 1, texel 3 gives (3 + 1) / 8 = 0.5, and so does 0.375 + 1 / 8.
            if (!normalized) {
                if (offset) coord = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, coord, offset);
                coord = b.EmitExactBinaryOp(spv::OpFDiv, type_float_, coord, sizes[axis]);
            } else if (offset) {
                coord = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, coord,
                                            b.EmitExactBinaryOp(spv::OpFDiv, type_float_, offset, sizes[axis]));
            }
        }
        if (dimension == 2) {
            // A true 3D texture takes z normalized, a stacked one in layers.
            const spv::Id offset = offsets[2] != 0.0f ? FloatConst(offsets[2]) : 0;
            const spv::Id z = coords[2];
            const spv::Id depth = sizes[2];
            // The two forms of z for one guest coordinate: with depth 8, z = 0.5 and an offset of
            // one, a true 3D texture gets 0.5 + 1 / 8 = 0.625 and a stacked one gets 0.5 * 8 + 1 =
            // 5. The merge after Close leaves whichever applies in coords[2], so later code has to
            // branch on is_3d again to know its unit.
            ConditionalBlock true_3d(sampling.is_3d, spv::SelectionControlDontFlattenMask, b);
            spv::Id z_3d = z;
            if (normalized) {
                if (offset) {
                    z_3d = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, z,
                                               b.EmitExactBinaryOp(spv::OpFDiv, type_float_, offset, depth));
                }
            } else {
                if (offset) z_3d = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, z, offset);
                z_3d = b.EmitExactBinaryOp(spv::OpFDiv, type_float_, z_3d, depth);
            }
            true_3d.OpenElse();
            spv::Id z_layer = z;
            if (normalized) z_layer = b.EmitExactBinaryOp(spv::OpFMul, type_float_, z, depth);
            if (offset) z_layer = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, z_layer, offset);
            true_3d.Close();
            coords[2] = true_3d.MergeValues(z_3d, z_layer);
        }
        if (dimension == 3) {
            // Face coordinates 1..2 onto -1..1, then the face and the
            // coordinates back into a direction.
            const spv::Id two = FloatConst(2.0f), minus_three = FloatConst(-3.0f);
            for (uint32_t axis = 0; axis < 2; ++axis) {
                coords[axis] =
                    b.EmitExactBinaryOp(spv::OpFAdd, type_float_,
                                        b.EmitExactBinaryOp(spv::OpFMul, type_float_, coords[axis], two), minus_three);
            }
            spv::Id face = coords[2];
            if (offsets[2] != 0.0f) face = b.createBinOp(spv::OpFAdd, type_float_, face, FloatConst(offsets[2]));
            // Clamping before the conversion matters, as converting a negative or too large float
            // to an unsigned integer is undefined in SPIR-V. NClamp also turns a NaN into 0, so
            // the face index stays within 0 to 5.
            const spv::Id face_index = b.createUnaryOp(
                spv::OpConvertFToU, type_uint_,
                b.EmitExtTernary(type_float_, glsl_std_450_, kNClamp, face, const_float_0_, FloatConst(5.0f)));
            // Faces come in pairs, positive then negative, for x, y and z. Face 3 gives axis 1
            // with the low bit set, so the direction has y = -1.
            const spv::Id axis = b.createBinOp(spv::OpShiftRightLogical, type_uint_, face_index, UintConst(1));
            const spv::Id negative =
                b.createBinOp(spv::OpINotEqual, type_bool_,
                              b.createBinOp(spv::OpBitwiseAnd, type_uint_, face_index, UintConst(1)), const_uint_0_);
            const spv::Id major =
                b.createTriOp(spv::OpSelect, type_float_, negative, FloatConst(-1.0f), const_float_1_);
            const spv::Id x = coords[0], y = coords[1];
            const spv::Id minus_x = b.EmitExactUnaryOp(spv::OpFNegate, type_float_, x);
            const spv::Id minus_y = b.EmitExactUnaryOp(spv::OpFNegate, type_float_, y);
            // The z axis is the default of the switch and gets no block of its own, so its value
            // has to exist before the switch is opened. The other values computed ahead of it are
            // usable in all branches for the same reason.
            const spv::Id z_major_x = b.createTriOp(spv::OpSelect, type_float_, negative, minus_x, x);
            SwitchBlock major_axis(axis, spv::SelectionControlMaskNone, b);
            major_axis.AddCase(0);
            const spv::Id x_major_z = b.createTriOp(spv::OpSelect, type_float_, negative, x, minus_x);
            const spv::Id x_major_label = b.getBuildPoint()->getId();
            major_axis.AddCase(1);
            const spv::Id y_major_z = b.createTriOp(spv::OpSelect, type_float_, negative, minus_y, y);
            const spv::Id y_major_label = b.getBuildPoint()->getId();
            major_axis.Close();
            const spv::Id z_major_label = major_axis.header_block().getId();
            // The three phis follow Close directly, with nothing emitted between them, and list
            // the header block as the predecessor for the default. For face 0 with x = 0.5 and y =
            // 0.25 they produce the direction (1, -0.25, -0.5).
            coords[0] =
                MergeOverBlocks(type_float_, {{major, x_major_label}, {x, y_major_label}, {z_major_x, z_major_label}});
            coords[1] = MergeOverBlocks(type_float_,
                                        {{minus_y, x_major_label}, {major, y_major_label}, {minus_y, z_major_label}});
            coords[2] = MergeOverBlocks(
                type_float_, {{x_major_z, x_major_label}, {y_major_z, y_major_label}, {major, z_major_label}});
        }
    }

    if (op == kTfetch) {
        sampling.word_3 = LoadFetchConstantWord(n, 3);
        sampling.word_4 = LoadFetchConstantWord(n, 4);
        // The fetch constant's bias in 1/32 steps, the register LOD and the
        // instruction's bias.
        spv::Id lod = b.EmitExactBinaryOp(
            spv::OpFMul, type_float_,
            b.createUnaryOp(spv::OpConvertSToF, type_float_,
                            b.createTriOp(spv::OpBitFieldSExtract, type_int_,
                                          b.createUnaryOp(spv::OpBitcast, type_int_, sampling.word_4), UintConst(12),
                                          UintConst(10))),
            FloatConst(0.03125f));
        if (fetch.use_register_lod) {
            lod = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, b.createLoad(var_main_tfetch_lod_, spv::NoPrecision),
                                      lod);
        }
        if (fetch.lod_bias != 0.0f)
            lod = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, lod, FloatConst(fetch.lod_bias));
        if (!gradients_available) {
            sampling.lod = lod;
        } else {
            // Explicit gradients leave no place for a level bias, so it is applied by scaling
            // them: a level is the base-2 logarithm of the footprint. A bias of 1 doubles both
            // gradients and moves the sampling one level down in resolution.
            const spv::Id k = b.EmitExtUnary(type_float_, glsl_std_450_, kExp2, lod);
            const uint32_t width = dimension == 0 ? 1 : dimension == 1 ? 2 : 3;
            const spv::Id type = FloatTypeOfWidth(width);
            spv::Id dx = 0, dy = 0;
            if (fetch.use_register_gradients) {
                if (width == 1) {
                    auto first = [&](spv::Id variable) {
                        return b.createLoad(b.AccessChain(spv::StorageClassFunction, variable, {const_int_0_}),
                                            spv::NoPrecision);
                    };
                    dx = first(var_main_tfetch_gradients_h_);
                    dy = first(var_main_tfetch_gradients_v_);
                } else {
                    dx = b.createLoad(var_main_tfetch_gradients_h_, spv::NoPrecision);
                    dy = b.createLoad(var_main_tfetch_gradients_v_, spv::NoPrecision);
                    if (width == 2) {
                        dx = b.createRvalueSwizzle(spv::NoPrecision, type_float2_, dx, {0, 1});
                        dy = b.createRvalueSwizzle(spv::NoPrecision, type_float2_, dy, {0, 1});
                    }
                }
                // Register gradients of a fetch with unnormalized coordinates are in texels and
                // have to be divided by the size, as the coordinates were. Cube gradients are
                // passed through without this step.
                if (!normalized && dimension != 3) {
                    spv::Id divisor = sizes[0];
                    if (width > 1) {
                        divisor = b.createCompositeConstruct(
                            type, width == 2 ? std::vector<spv::Id>{sizes[0], sizes[1]}
                                             : std::vector<spv::Id>{sizes[0], sizes[1], sizes[2]});
                    }
                    dx = b.EmitExactBinaryOp(spv::OpFDiv, type, dx, divisor);
                    dy = b.EmitExactBinaryOp(spv::OpFDiv, type, dy, divisor);
                }
            } else {
                b.addCapability(spv::CapabilityDerivativeControl);
                // The derivatives are taken from the finished coordinates, whose x and y are
                // already normalized, or form a direction for a cube. That is why no division
                // follows here, unlike for register gradients.
                spv::Id at = coords[0];
                if (width > 1) {
                    at = b.createCompositeConstruct(type, width == 2
                                                              ? std::vector<spv::Id>{coords[0], coords[1]}
                                                              : std::vector<spv::Id>{coords[0], coords[1], coords[2]});
                }
                dx = b.createUnaryOp(spv::OpDPdxCoarse, type, at);
                dy = b.createUnaryOp(spv::OpDPdyCoarse, type, at);
            }
            if (width == 1) {
                // A 1D texture is sampled as a 2D one.
                dx = b.createCompositeConstruct(type_float2_,
                                                {b.EmitExactBinaryOp(spv::OpFMul, type_float_, dx, k), const_float_0_});
                dy = b.createCompositeConstruct(type_float2_,
                                                {b.EmitExactBinaryOp(spv::OpFMul, type_float_, dy, k), const_float_0_});
            } else {
                dx = b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type, dx, k);
                dy = b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type, dy, k);
            }
            sampling.gradient_x = dx;
            sampling.gradient_y = dy;
        }
        for (uint32_t c = 0; c < 3; ++c) sampling.coordinates[c] = coords[c];
        SampleTexture(sampling, values);
        write_result();
        return;
    }

    if (op == kGetWeights) {
        // The fractions of the texel position between the texels a bilinear
        // filter blends.
        if (scaled) {
            // Weights have to be fractions of a texel in the texture as it is stored. For a scaled
            // texture the position is therefore scaled up, through the coordinate if that is in
            // texels and through the size if it is normalized. At a scale of 2, position 2.4
            // becomes 4.8. The offsets are added afterwards and so already count stored texels.
            for (uint32_t axis = 0; axis < 2; ++axis) {
                if (axis_scales[axis] < 2) continue;
                const spv::Id s = FloatConst(float(axis_scales[axis]));
                if (!normalized) {
                    coords[axis] =
                        b.createTriOp(spv::OpSelect, type_float_, scaled,
                                      b.EmitExactBinaryOp(spv::OpFMul, type_float_, coords[axis], s), coords[axis]);
                }
                if (sizes[axis]) {
                    sizes[axis] =
                        b.createTriOp(spv::OpSelect, type_float_, scaled,
                                      b.EmitExactBinaryOp(spv::OpFMul, type_float_, sizes[axis], s), sizes[axis]);
                }
            }
        }
        for (uint32_t c = 0; c < 3; ++c) {
            if (!(needed & (1u << c))) continue;
            spv::Id v = normalized ? b.EmitExactBinaryOp(spv::OpFMul, type_float_, coords[c], sizes[c]) : coords[c];
            if (offsets[c] != 0.0f) v = b.EmitExactBinaryOp(spv::OpFAdd, type_float_, v, FloatConst(offsets[c]));
            values[c] = b.EmitExtUnary(type_float_, glsl_std_450_, kFract, v);
        }
        write_result();
        return;
    }

    // getCompTexLOD: the level of detail the sampler would pick, from the
    // view the sampling would read when every component is signed.
    const spv::Id signs = LoadTextureSignsWord(n);
    const spv::Id all_signed = b.createBinOp(
        spv::OpIEqual, type_bool_,
        b.createTriOp(spv::OpBitFieldUExtract, type_uint_, signs, UintConst(n % 4 * 8), UintConst(8)), UintConst(85));
    spv::Builder::TextureParameters parameters{};
    if (dimension != 2) {
        // The query takes no array layer, so 1D, 2D and stacked textures pass two coordinates
        // although their views are arrays. For 1D, the second is the zero that coords started
        // with.
        parameters.coords = dimension == 3 ? b.createCompositeConstruct(type_float3_, {coords[0], coords[1], coords[2]})
                                           : b.createCompositeConstruct(type_float2_, {coords[0], coords[1]});
        values[0] = QueryLodBySignedness(parameters, sampling.image_unsigned, sampling.image_signed, sampling.sampler,
                                         all_signed);
    } else {
        // The coordinates are set anew in each branch because the two views need different numbers
        // of them. Both values are merged after Close, when the two branches have joined.
        ConditionalBlock true_3d(sampling.is_3d, spv::SelectionControlDontFlattenMask, b);
        parameters.coords = b.createCompositeConstruct(type_float3_, {coords[0], coords[1], coords[2]});
        const spv::Id lod_3d = QueryLodBySignedness(parameters, sampling.image_3d_unsigned, sampling.image_3d_signed,
                                                    sampling.sampler, all_signed);
        true_3d.OpenElse();
        parameters.coords = b.createCompositeConstruct(type_float2_, {coords[0], coords[1]});
        const spv::Id lod_stacked = QueryLodBySignedness(parameters, sampling.image_unsigned, sampling.image_signed,
                                                         sampling.sampler, all_signed);
        true_3d.Close();
        values[0] = true_3d.MergeValues(lod_3d, lod_stacked);
    }
    write_result();
}

}  // namespace kivo::graphics
