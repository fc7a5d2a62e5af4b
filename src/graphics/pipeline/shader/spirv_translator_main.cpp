// "main": the function-local state of the emulated shader, the pixel shader's
// prologue, and the loop whose body switches on the next label's address.
#include <fmt/format.h>

#include <string>

#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/bit_scan.h"

namespace kivo::graphics {

// Opens the entry function of the translated shader and leaves the builder at the point where
// guest code is to be emitted. StartMain declares the local state, then runs the vertex or pixel
// setup, then StartMainLoop. The pixel prologue prepares color and depth targets, the condition
// for memory export and the starting register values. The loop turns guest jumps into passes over
// a switch, with the next address carried by a phi. The interface variables must already exist,
// since their ids decide which locals and stores are made.
void SpirvShaderTranslator::StartMain() {
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    const uint64_t key = modification();
    spv::Block* entry = nullptr;
    function_main_ = b.makeFunctionEntry(spv::NoPrecision, type_void_, "main", {}, {}, {}, &entry);
    // Loaded once in the entry block, which dominates the rest of the function, so later code such
    // as the prologue can reuse this id instead of loading the flags again.
    main_system_constant_flags_ = b.createLoad(
        b.AccessChain(spv::StorageClassUniform, uniform_system_constants_, {const_int_0_}), spv::NoPrecision);

    auto local = [&](spv::Id type, const char* name, spv::Id initializer) {
        return NewVariable(spv::StorageClassFunction, type, name, initializer);
    };
    const bool may_write_memory = MemoryExportAllowedForStage();
    if (!features_.no_shader_body_) {
        var_main_predicate_ = local(type_bool_, "xe_var_predicate", b.makeBoolConstant(false));
        var_main_loop_count_ = local(type_uint4_, "xe_var_loop_count", const_uint4_0_);
        var_main_address_register_ = local(type_int_, "xe_var_address_register", const_int_0_);
        var_main_loop_address_ = local(type_int4_, "xe_var_loop_address", const_int4_0_);
        var_main_previous_scalar_ = local(type_float_, "xe_var_previous_scalar", const_float_0_);
        var_main_vfetch_address_ = local(type_int_, "xe_var_vfetch_address", const_int_0_);
        var_main_tfetch_lod_ = local(type_float_, "xe_var_tfetch_lod", const_float_0_);
        var_main_tfetch_gradients_h_ = local(type_float3_, "xe_var_tfetch_gradients_h", const_float3_0_);
        var_main_tfetch_gradients_v_ = local(type_float3_, "xe_var_tfetch_gradients_v", const_float3_0_);
        // The array gets no initializer. In a pixel shader the prologue stores to every register
        // before the loop starts; a register count of zero leaves the id unset, which that code
        // tests for.
        if (register_count()) {
            var_main_registers_ =
                local(b.makeArrayType(type_float4_, b.makeUintConstant(register_count()), 0), "xe_var_registers", 0);
        }
        // The rectangle variant keeps three elements for each output in function-local arrays
        // rather than one value. The counts come from the same methods that sized the output
        // block, so each declared distance has its array.
        if (is_vertex_shader() && HostVertexShaderType(key) == kHostVertexShaderTypeRectangle) {
            var_main_rectangle_guest_vertex_index_ =
                local(type_uint_, "xe_var_rectangle_guest_vertex_index", const_uint_0_);
            const spv::Id float4_3 = b.makeArrayType(type_float4_, b.makeUintConstant(3), 0);
            const spv::Id float_3 = b.makeArrayType(type_float_, b.makeUintConstant(3), 0);
            var_main_rectangle_per_vertex_ = local(float4_3, "xe_var_rectangle_per_vertex", 0);
            for (uint32_t n = 0; n < ClipDistanceCount(); ++n) {
                var_main_rectangle_clip_distances_[n] =
                    local(float_3, fmt::format("xe_var_rectangle_clip_distance_{}", n).c_str(), 0);
            }
            for (uint32_t n = 0; n < CullDistanceCount(); ++n) {
                var_main_rectangle_cull_distances_[n] =
                    local(float_3, fmt::format("xe_var_rectangle_cull_distance_{}", n).c_str(), 0);
            }
            for (uint32_t n = 0; n < 16; ++n) {
                // Follows the outputs declared by StartVertexInterface: an interpolator without an
                // output variable gets no array either.
                if (!interpolators_[n]) continue;
                var_main_rectangle_interpolators_[n] =
                    local(float4_3, fmt::format("xe_var_rectangle_interpolator_{}", n).c_str(), 0);
            }
        }
        // ExportToMemory takes a zero id as "nothing to export", so leaving these out is what
        // disables export for a stage that may not write memory.
        if (may_write_memory) {
            var_main_memexport_address_ = local(type_float4_, "xe_var_memexport_address", const_float4_0_);
            uint32_t mask = shader.export_data_written();
            uint32_t n;
            while (kivo::bit_scan_forward(mask, &n)) {
                mask &= ~(1u << n);
                var_main_memexport_data_[n] =
                    local(type_float4_, fmt::format("xe_var_memexport_data_{}", n).c_str(), const_float4_0_);
            }
            // Starts at zero and holds one bit for each data register. It tells at run time which
            // registers were really written, while the set of variables above only tells which
            // ones the shader could write.
            var_main_memexport_data_written_ = local(type_uint_, "xe_var_memexport_data_written", const_uint_0_);
        }
    }

    if (is_vertex_shader() && !features_.no_shader_body_) StartVertexShader();
    // Runs even without a shader body, because the interlock path still has its depth and stencil
    // work to do there.
    if (is_pixel_shader()) StartPixelPrologue();
    if (!features_.no_shader_body_) StartMainLoop();
}

void SpirvShaderTranslator::StartPixelPrologue() {
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    const uint64_t key = modification();
    auto local = [&](spv::Id type, const char* name, spv::Id initializer) {
        return NewVariable(spv::StorageClassFunction, type, name, initializer);
    };

    // With the demote extension, a discarded pixel goes on as a helper invocation and needs no
    // flag. Otherwise the discard is kept in a variable, which ExportToMemory checks before it
    // writes.
    if (shader.discards_pixels()) {
        if (features_.demote_to_helper_invocation_) {
            b.addExtension("SPV_EXT_demote_to_helper_invocation");
            b.addCapability(spv::CapabilityDemoteToHelperInvocationEXT);
        } else {
            var_main_kill_pixel_ = local(type_bool_, "xe_var_kill_pixel", b.makeBoolConstant(false));
        }
    }
    // Interlock has no fragment outputs, so the colors live in zeroed locals under the same member
    // ids that otherwise hold the outputs. Code that writes a color therefore doesn't need to know
    // which of the two it has.
    if (features_.edram_fsi_) {
        var_main_fsi_fragment_depth_ = 0;
        var_main_fsi_color_written_ = 0;
        if (shader.outputs_depth()) {
            var_main_fsi_fragment_depth_ = local(type_float_, "xe_var_fragment_depth", const_float_0_);
        }
        for (uint32_t target = 0; target < 4; ++target) {
            if (!((shader.colors_written() >> target) & 1)) continue;
            output_or_var_fragment_data_[target] =
                local(type_float4_, fmt::format("xe_var_fragment_data_{}", target).c_str(), const_float4_0_);
        }
        var_main_fsi_color_written_ = local(type_uint_, "xe_var_fsi_color_written", const_uint_0_);
        StartFsiEarlyDepthStencil();
    }
    // Everything below serves guest code: export conditions, registers and initial output values.
    // A shader without a body has no use for them.
    if (features_.no_shader_body_) return;

    // Memory export only from the host pixel at the middle of each guest
    // pixel, and only from the last sample under per-sample shading.
    if (shader.export_data_written()) {
        // Joins conditions with a logical AND, the first one being taken as it is. If none is
        // added, the id is left alone and ExportToMemory emits no test for it.
        auto combine = [&](spv::Id condition) {
            main_memexport_allowed_ = main_memexport_allowed_
                                          ? b.createBinOp(spv::OpLogicalAnd, type_bool_, main_memexport_allowed_,
                                                          condition)
                                          : condition;
        };
        const uint32_t scales[2] = {features_.draw_resolution_scale_x_, features_.draw_resolution_scale_y_};
        // An axis with a scale of 1 adds no condition, since each host pixel is then a guest pixel
        // of its own along that axis.
        if (input_frag_coord_ && (scales[0] >= 2 || scales[1] >= 2)) {
            const spv::Id frag_coord = b.createLoad(input_frag_coord_, spv::NoPrecision);
            for (uint32_t axis = 0; axis < 2; ++axis) {
                if (scales[axis] < 2) continue;
                const spv::Id position =
                    b.createUnaryOp(spv::OpConvertFToU, type_uint_,
                                    b.createCompositeExtract(frag_coord, type_float_, axis));
                // The remainder within the guest pixel must equal half the scale, rounded down. At
                // scale 3 the remainders are 0, 1 and 2, and 1 exports; at scale 2 it is also 1,
                // the second of the two.
                combine(b.createBinOp(spv::OpIEqual, type_bool_,
                                      b.createBinOp(spv::OpUMod, type_uint_, position, UintConst(scales[axis])),
                                      UintConst(scales[axis] >> 1)));
            }
        }
        // Without a sample id the shader isn't split into samples by this code, so no sample has
        // to be chosen.
        if (input_sample_id_) {
            const spv::Id msaa = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, main_system_constant_flags_,
                                               UintConst(13), UintConst(2));
            // Flag bits 13 and 14 select the last sample index: 0 gives sample 0, 2 or more gives
            // sample 3. For 1 it is sample 1 with native 2x, and sample 3 where 2x is emulated.
            const spv::Id last = b.createTriOp(
                spv::OpSelect, type_uint_, b.createBinOp(spv::OpUGreaterThanEqual, type_bool_, msaa, UintConst(2)),
                UintConst(3),
                b.createTriOp(spv::OpSelect, type_uint_,
                              b.createBinOp(spv::OpUGreaterThanEqual, type_bool_, msaa, UintConst(1)),
                              UintConst(features_.native_2x_msaa_ ? 1 : 3), UintConst(0)));
            combine(b.createBinOp(
                spv::OpIEqual, type_bool_,
                b.createUnaryOp(spv::OpBitcast, type_uint_, b.createLoad(input_sample_id_, spv::NoPrecision)), last));
        }
    }

    // Interpolator r goes to register r; the parameter register gets the
    // generated pixel parameters instead.
    uint32_t parameter_register = 0xFFFFFFFF;
    if (PixelParametersUsed()) parameter_register = uint32_t(key >> 41) & 0xF;
    if (var_main_registers_) {
        for (uint32_t r = 0; r < register_count(); ++r) {
            if (r == parameter_register) continue;
            // The r <= 15 test comes first for a reason: key bits 16 and up hold centroid choices,
            // and interpolator numbers stop at 15. A register with no interpolator behind it
            // starts as zero rather than undefined.
            const spv::Id value = r <= 15 && ((key >> r) & 1) && interpolators_[r]
                                      ? b.createLoad(interpolators_[r], spv::NoPrecision)
                                      : const_float4_0_;
            b.createStore(value, b.AccessChain(spv::StorageClassFunction, var_main_registers_, {IntConst(int(r))}));
        }
    }
    if (parameter_register != 0xFFFFFFFF && var_main_registers_) {
        const spv::Id frag_coord = b.createLoad(input_frag_coord_, spv::NoPrecision);
        const uint32_t scales[2] = {features_.draw_resolution_scale_x_, features_.draw_resolution_scale_y_};
        spv::Id xy[2];
        for (uint32_t axis = 0; axis < 2; ++axis) {
            // Floor removes the half-pixel center, so host position 5.5 becomes 5. At scale 2 that
            // is multiplied by 0.5 to give guest position 2.5.
            spv::Id value = b.EmitExtUnary(type_float_, glsl_std_450_, 8 /* Floor */,
                                           b.createCompositeExtract(frag_coord, type_float_, axis));
            if (scales[axis] >= 2) {
                value = b.EmitExactBinaryOp(spv::OpFMul, type_float_, value,
                                            b.makeFloatConstant(1.0f / float(scales[axis])));
            }
            // Clears the sign bit, because the signs of x and y carry flags of their own from here
            // on.
            xy[axis] = b.EmitExtUnary(type_float_, glsl_std_450_, 4 /* FAbs */, value);
        }
        // Flips the sign bit as an integer, so a coordinate of 0 becomes -0.0 and still carries
        // its flag.
        auto with_sign = [&](spv::Id value) {
            return b.createUnaryOp(
                spv::OpBitcast, type_float_,
                b.createBinOp(spv::OpBitwiseXor, type_uint_, b.createUnaryOp(spv::OpBitcast, type_uint_, value),
                              UintConst(0x80000000u)));
        };
        spv::Id z, w;
        if (!((key >> 45) & 1)) {
            // If flag 0x800 is clear, facing has no meaning for the primitive and it counts as
            // front. Otherwise a back face is marked by a negative x.
            const spv::Id facing_insignificant = b.createBinOp(
                spv::OpIEqual, type_bool_,
                b.createBinOp(spv::OpBitwiseAnd, type_uint_, main_system_constant_flags_, UintConst(0x800)),
                const_uint_0_);
            const spv::Id front = b.createBinOp(spv::OpLogicalOr, type_bool_, facing_insignificant,
                                                b.createLoad(input_front_facing_, spv::NoPrecision));
            xy[0] = b.createTriOp(spv::OpSelect, type_float_, front, xy[0], with_sign(xy[0]));
            // Flag 0x1000 chooses between -0.0 and +0.0 for z, so the information is in the sign
            // alone; a plain comparison with zero can't see it.
            const spv::Id negative_zero = b.createBinOp(
                spv::OpINotEqual, type_bool_,
                b.createBinOp(spv::OpBitwiseAnd, type_uint_, main_system_constant_flags_, UintConst(0x1000)),
                const_uint_0_);
            z = b.createTriOp(spv::OpSelect, type_float_, negative_zero,
                              b.createUnaryOp(spv::OpBitcast, type_float_, UintConst(0x80000000u)), const_float_0_);
            w = const_float_0_;
        } else {
            // A point is marked by a negative y, with its coordinates in z and w. NClamp returns
            // the lower bound for NaN, so both stay within 0 to 1 whatever was interpolated.
            xy[1] = with_sign(xy[1]);
            const spv::Id point = b.EmitExtTernary(type_float2_, glsl_std_450_, 81 /* NClamp */,
                                                   b.createLoad(input_point_coordinates_, spv::NoPrecision),
                                                   const_float2_0_, const_float2_1_);
            z = b.createCompositeExtract(point, type_float_, 0);
            w = b.createCompositeExtract(point, type_float_, 1);
        }
        b.createStore(b.createCompositeConstruct(type_float4_, {xy[0], xy[1], z, w}),
                      b.AccessChain(spv::StorageClassFunction, var_main_registers_,
                                          {IntConst(int(parameter_register))}));
    }
    // Gives each output a defined value on paths where the guest code never writes it. The
    // interlock locals don't need this, since they have initializers.
    if (!features_.edram_fsi_) {
        for (spv::Id output : output_or_var_fragment_data_) {
            if (output) b.createStore(const_float4_0_, output);
        }
        if (output_fragment_depth_) b.createStore(const_float_0_, output_fragment_depth_);
    }
}

void SpirvShaderTranslator::StartMainLoop() {
    SpirvBuilder& b = *builder_;
    spv::Function& function = *function_main_;
    // The header and body join the function at once. The continue and merge blocks are only
    // created, so that they can be branch targets now and be placed after the guest code later.
    main_loop_header_ = &b.NewBlock(function, true);
    spv::Block& body = b.NewBlock(function, true);
    main_loop_continue_ = &b.NewBlock(function, false);
    main_loop_merge_ = &b.NewBlock(function, false);
    // This is where leaving the loop lands. Usually it is the merge block itself; the rectangle
    // variant gets a separate block, so that its own work can go between the loop and
    // main_loop_merge_.
    main_loop_merge_or_rectangle_ = main_loop_merge_;
    if (is_vertex_shader() && HostVertexShaderType(modification()) == kHostVertexShaderTypeRectangle) {
        main_loop_merge_or_rectangle_ = &b.NewBlock(function, false);
    }

    var_main_loop_passes_ = NewVariable(spv::StorageClassFunction, type_uint_, "xe_var_loop_passes", const_uint_0_);
    // The setup above may have opened further blocks, so the phi must name the current block as
    // predecessor, not the one made with the function.
    spv::Block* entry = b.getBuildPoint();
    b.createBranch(main_loop_header_);
    b.setBuildPoint(main_loop_header_);
    spv::Id next_address = 0;
    if (has_labels()) {
        // The id of the next address is reserved before anything defines it, because the phi needs
        // it at the top of the loop. Code at the end of the loop must give exactly this id a
        // value. The first pass takes 0 from the entry block.
        main_loop_address_next_ = b.getUniqueId();
        next_address =
            b.EmitQuaternaryOp(spv::OpPhi, type_int_, const_int_0_, entry->getId(), main_loop_address_next_,
                               main_loop_continue_->getId());
    }
    // The merge instruction has to come right before the branch that ends the header, so nothing
    // may be emitted between these two calls.
    b.createLoopMerge(main_loop_merge_or_rectangle_, main_loop_continue_, spv::LoopControlDontUnrollMask, {});
    b.createBranch(&body);
    b.setBuildPoint(&body);

    if (has_address_switch()) {
        main_loop_body_ = &body;
        main_switch_merge_ = &b.NewBlock(function, false);
        // The selection merge must directly precede the switch instruction, which isn't in the
        // block yet. Nothing else may be added to the body block until it is.
        b.createSelectionMerge(main_switch_merge_, spv::SelectionControlDontFlattenMask);
        // The switch is held outside the block so that each later label can still append its case.
        // This also means the predecessor links have to be added by hand, as done for the merge
        // block and case 0.
        main_switch_op_ = std::make_unique<spv::Instruction>(spv::OpSwitch);
        main_switch_op_->addIdOperand(has_labels() ? next_address : const_int_0_);
        // The first block operand is the default target: an address without a case goes straight
        // to the switch's merge block.
        main_switch_op_->addIdOperand(main_switch_merge_->getId());
        main_switch_merge_->addPredecessor(&body);
        // Case 0 is the start of the program and matches the phi's initial 0. Without labels the
        // selector is the constant 0, so this case always runs.
        spv::Block& case_0 = b.NewBlock(function, true);
        main_switch_op_->addImmediateOperand(0);
        main_switch_op_->addIdOperand(case_0.getId());
        case_0.addPredecessor(&body);
        b.setBuildPoint(&case_0);
    } else {
        main_loop_body_ = nullptr;
        main_switch_merge_ = nullptr;
    }
}

}  // namespace kivo::graphics
