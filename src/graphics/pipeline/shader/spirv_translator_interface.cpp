// The stage interface: built-in and location inputs and outputs. Vertex
// outputs and pixel inputs number interpolator N by its rank among the set
// bits of the shared interpolator mask, so both stages meet at the same
// locations.
#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/bit_scan.h"

namespace kivo::graphics {

// Turns the bits of the modification key into the input and output variables of the translated
// shader's entry point. The small count and query methods decode key fields, so that declaring a
// variable and later using it rest on the same answer. StartVertexInterface and
// StartPixelInterface create the variables, keep their ids in members and append them to
// main_interface_. StartMain and the pixel prologue read those ids, often treating zero as "not
// declared", so the interface has to be built before the function body.
uint32_t SpirvShaderTranslator::UserClipPlaneCount() const {
    // qel-fix: the key's three bits can say 7, but the system constants
    // hold 6 planes; a seventh would be read past "user_clip_planes".
    return std::min(uint32_t(modification() >> 25) & 7, kUserClipPlaneCount);
}

// Key bit 28 moves the user planes from clip distances to cull distances, so they are never
// counted in both. With a plane count of 3, this gives 3 while the bit is clear and 0 once it is
// set.
uint32_t SpirvShaderTranslator::ClipDistanceCount() const {
    return (modification() >> 28) & 1 ? 0 : UserClipPlaneCount();
}

// Key bit 29 adds one cull distance that doesn't depend on the user planes. With 3 planes and bits
// 28 and 29 both set the result is 4; with only bit 29 set it is 1, beside 3 clip distances.
uint32_t SpirvShaderTranslator::CullDistanceCount() const {
    const uint64_t key = modification();
    return ((key >> 28) & 1 ? UserClipPlaneCount() : 0) + uint32_t((key >> 29) & 1);
}

// Key bit 40 asks for generated parameters and bits 41 to 44 name the register that receives them.
// An index at or past the register count turns the feature off, which lets the prologue index the
// register array without a check of its own.
bool SpirvShaderTranslator::PixelParametersUsed() const {
    const uint64_t key = modification();
    return !features_.no_shader_body_ && ((key >> 40) & 1) && (uint32_t(key >> 41) & 0xF) < register_count();
}

void SpirvShaderTranslator::StartVertexInterface() {
    SpirvBuilder& b = *builder_;
    const uint64_t key = modification();
    const uint32_t host_type = HostVertexShaderType(key);
    auto interface_variable = [&](spv::StorageClass storage, spv::Id type, const char* name) {
        const spv::Id variable = NewVariable(storage, type, name);
        main_interface_.push_back(variable);
        return variable;
    };

    // The compute variant declares its invocation id and stops: none of the interpolators, point
    // outputs or per-vertex block below exist for it, and its vertex index variable is a uint3
    // rather than an int.
    if (host_type == kHostVertexShaderTypeCompute) {
        input_vertex_index_ = interface_variable(spv::StorageClassInput, type_uint3_, "gl_GlobalInvocationID");
        b.addDecoration(input_vertex_index_, spv::DecorationBuiltIn, spv::BuiltInGlobalInvocationId);
        return;
    }
    // Host types 1 to 6 are fed by the tessellator: they get a primitive id, a tessellation
    // coordinate and control point indices per patch instead of a vertex index.
    if (host_type >= 1 && host_type <= 6) {
        input_primitive_id_ = interface_variable(spv::StorageClassInput, type_int_, "gl_PrimitiveID");
        b.addDecoration(input_primitive_id_, spv::DecorationBuiltIn, spv::BuiltInPrimitiveId);
        input_tess_coord_ = interface_variable(spv::StorageClassInput, type_float3_, "gl_TessCoord");
        b.addDecoration(input_tess_coord_, spv::DecorationBuiltIn, spv::BuiltInTessCoord);
        input_patch_control_point_indices_ =
            interface_variable(spv::StorageClassInput, type_float4_, "xe_in_patch_control_point_indices");
        b.addDecoration(input_patch_control_point_indices_, spv::DecorationLocation, 0);
        b.addDecoration(input_patch_control_point_indices_, spv::DecorationPatch);
    } else {
        input_vertex_index_ = interface_variable(spv::StorageClassInput, type_int_, "gl_VertexIndex");
        b.addDecoration(input_vertex_index_, spv::DecorationBuiltIn, spv::BuiltInVertexIndex);
    }

    // The low 16 key bits say which interpolators are passed on. The loop clears bits from its own
    // copy, while the location is computed from the key, which stays whole.
    uint32_t mask = uint32_t(key) & 0xFFFF;
    const uint32_t interpolator_count = uint32_t(std::popcount(mask));
    uint32_t n;
    while (kivo::bit_scan_forward(mask, &n)) {
        mask &= ~(1u << n);
        const std::string name = fmt::format("xe_out_interpolator_{}", n);
        interpolators_[n] = interface_variable(spv::StorageClassOutput, type_float4_, name.c_str());
        // The location is the number of set bits below n. For mask 0b1011, interpolators 0, 1 and
        // 3 land at locations 0, 1 and 2, leaving no gap for the missing 2.
        b.addDecoration(interpolators_[n], spv::DecorationLocation,
                        std::popcount(uint32_t(key) & 0xFFFF & ((1u << n) - 1)));
        b.addDecoration(interpolators_[n], spv::DecorationInvariant);
    }
    // The extra point output takes the first location after the interpolators, 3 in the example
    // above. Point sprites already write coordinates; other host types write a size there.
    if ((key >> 16) & 1) {
        if (host_type == kHostVertexShaderTypePointSprite) {
            output_point_coordinates_ =
                interface_variable(spv::StorageClassOutput, type_float2_, "xe_out_point_coordinates");
            b.addDecoration(output_point_coordinates_, spv::DecorationLocation, int(interpolator_count));
            b.addDecoration(output_point_coordinates_, spv::DecorationInvariant);
        } else {
            output_point_size_ = interface_variable(spv::StorageClassOutput, type_float_, "xe_out_point_size");
            b.addDecoration(output_point_size_, spv::DecorationLocation, int(interpolator_count));
            b.addDecoration(output_point_size_, spv::DecorationInvariant);
        }
    }

    const uint32_t clip_count = ClipDistanceCount();
    const uint32_t cull_count = CullDistanceCount();
    scratch_ids_.clear();
    scratch_ids_.push_back(type_float4_);
    // 0xFFFFFFFF marks a distance array that isn't in the block. The indices can't be fixed,
    // because an absent clip array moves the cull array from member 2 to member 1.
    output_per_vertex_clip_distance_member_ = output_per_vertex_cull_distance_member_ = 0xFFFFFFFF;
    if (clip_count) {
        const spv::Id array = b.makeArrayType(type_float_, b.makeUintConstant(clip_count), 4);
        b.addDecoration(array, spv::DecorationArrayStride, 4);
        output_per_vertex_clip_distance_member_ = uint32_t(scratch_ids_.size());
        scratch_ids_.push_back(array);
        b.addCapability(spv::CapabilityClipDistance);
    }
    if (cull_count) {
        const spv::Id array = b.makeArrayType(type_float_, b.makeUintConstant(cull_count), 4);
        b.addDecoration(array, spv::DecorationArrayStride, 4);
        output_per_vertex_cull_distance_member_ = uint32_t(scratch_ids_.size());
        scratch_ids_.push_back(array);
        b.addCapability(spv::CapabilityCullDistance);
    }
    // Taken once the list is complete: 1 with the position alone, up to 3 with both distance
    // arrays. The member indices recorded above are positions in this same list, so the order of
    // the pushes is the layout of the struct.
    output_per_vertex_member_count_ = uint32_t(scratch_ids_.size());
    type_per_vertex_ = b.makeStructType(scratch_ids_, "gl_PerVertex");
    b.addMemberName(type_per_vertex_, 0, "gl_Position");
    b.addMemberDecoration(type_per_vertex_, 0, spv::DecorationBuiltIn, spv::BuiltInPosition);
    if (clip_count) {
        b.addMemberName(type_per_vertex_, int(output_per_vertex_clip_distance_member_), "gl_ClipDistance");
        b.addMemberDecoration(type_per_vertex_, output_per_vertex_clip_distance_member_, spv::DecorationBuiltIn,
                              spv::BuiltInClipDistance);
    }
    if (cull_count) {
        b.addMemberName(type_per_vertex_, int(output_per_vertex_cull_distance_member_), "gl_CullDistance");
        b.addMemberDecoration(type_per_vertex_, output_per_vertex_cull_distance_member_, spv::DecorationBuiltIn,
                              spv::BuiltInCullDistance);
    }
    b.addDecoration(type_per_vertex_, spv::DecorationBlock);
    output_per_vertex_ = interface_variable(spv::StorageClassOutput, type_per_vertex_, "");
    b.addDecoration(output_per_vertex_, spv::DecorationInvariant);
}

void SpirvShaderTranslator::StartPixelInterface() {
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    const uint64_t key = modification();
    const bool fsi = features_.edram_fsi_;
    auto interface_variable = [&](spv::StorageClass storage, spv::Id type, const char* name) {
        const spv::Id variable = NewVariable(storage, type, name);
        main_interface_.push_back(variable);
        return variable;
    };

    if (fsi) {
        b.addExtension("SPV_EXT_fragment_shader_interlock");
        // SPIR-V 1.3 has the StorageBuffer class in its core, which goes with Block. Older
        // versions express the same buffer as Uniform with BufferBlock, so the storage class and
        // the decoration have to change together.
        const bool storage_buffer = features_.spirv_version_ >= 0x10300;
        const spv::Id words = b.makeRuntimeArray(type_uint_);
        b.addDecoration(words, spv::DecorationArrayStride, 4);
        const spv::Id block = b.makeStructType({words}, "XeEdram");
        b.addMemberName(block, 0, "edram");
        b.addMemberDecoration(block, 0, spv::DecorationCoherent);
        b.addMemberDecoration(block, 0, spv::DecorationRestrict);
        b.addMemberDecoration(block, 0, spv::DecorationOffset, 0);
        b.addDecoration(block, storage_buffer ? spv::DecorationBlock : spv::DecorationBufferBlock);
        buffer_edram_ = NewVariable(storage_buffer ? spv::StorageClassStorageBuffer : spv::StorageClassUniform, block,
                                    "xe_edram");
        b.addDecoration(buffer_edram_, spv::DecorationDescriptorSet, 0);
        b.addDecoration(buffer_edram_, spv::DecorationBinding, 1);
        // From SPIR-V 1.4 the entry point must list the global variables it uses in every storage
        // class; before that, only inputs and outputs may be listed. That is why this buffer
        // bypasses the interface_variable helper.
        if (features_.spirv_version_ >= 0x10400) main_interface_.push_back(buffer_edram_);
    }

    const uint32_t interpolator_mask = uint32_t(key) & 0xFFFF;
    const bool parameters_used = PixelParametersUsed();
    if (!features_.no_shader_body_) {
        uint32_t mask = interpolator_mask;
        uint32_t n;
        while (kivo::bit_scan_forward(mask, &n)) {
            mask &= ~(1u << n);
            const std::string name = fmt::format("xe_in_interpolator_{}", n);
            interpolators_[n] = interface_variable(spv::StorageClassInput, type_float4_, name.c_str());
            // This must stay the same count as in StartVertexInterface, or the two stages would
            // read and write different locations.
            b.addDecoration(interpolators_[n], spv::DecorationLocation,
                            std::popcount(interpolator_mask & ((1u << n) - 1)));
            // In a pixel key, bits 16 to 31 choose centroid sampling per interpolator, so bit 16 +
            // n belongs to interpolator n.
            if ((key >> (16 + n)) & 1) b.addDecoration(interpolators_[n], spv::DecorationCentroid);
        }
        // Key bit 45 marks a point primitive. The prologue loads this input without a null check
        // when the bit is set and parameters are used, so both conditions must match the ones
        // there. The location follows the last interpolator, as on the vertex side.
        if (parameters_used && ((key >> 45) & 1)) {
            input_point_coordinates_ =
                interface_variable(spv::StorageClassInput, type_float2_, "xe_in_point_coordinates");
            b.addDecoration(input_point_coordinates_, spv::DecorationLocation, std::popcount(interpolator_mask));
        }
    }

    const uint32_t depth_stencil_mode = DepthStencilMode(key);
    // Modes 2 and 3 make this shader write depth for the host depth buffer; with interlock there
    // is no such output, so they don't count as per-sample depth.
    const bool per_sample_depth = (depth_stencil_mode == 2 || depth_stencil_mode == 3) && !fsi;
    const bool exports_memory = shader.export_data_written() != 0;
    const bool coverage_candidate =
        !features_.no_shader_body_ && (shader.colors_written() & 1) &&
        !(depth_stencil_mode == 1 && !fsi && !shader.discards_pixels() && !shader.outputs_depth() && !exports_memory);

    // StartPixelPrologue loads the coordinate unconditionally for generated parameters, and at a
    // raised resolution scale uses it to choose the exporting pixel. Dropping a term here would
    // leave those uses without a variable.
    if (fsi || parameters_used || coverage_candidate || (per_sample_depth && !shader.outputs_depth()) ||
        (exports_memory && (features_.draw_resolution_scale_x_ > 1 || features_.draw_resolution_scale_y_ > 1))) {
        input_frag_coord_ = interface_variable(spv::StorageClassInput, type_float4_, "gl_FragCoord");
        b.addDecoration(input_frag_coord_, spv::DecorationBuiltIn, spv::BuiltInFragCoord);
    }
    // Facing only matters to generated parameters that aren't for a point, where it ends up in a
    // sign bit; the prologue loads it on just that path.
    if (fsi || (parameters_used && !((key >> 45) & 1))) {
        input_front_facing_ = interface_variable(spv::StorageClassInput, type_bool_, "gl_FrontFacing");
        b.addDecoration(input_front_facing_, spv::DecorationBuiltIn, spv::BuiltInFrontFacing);
    }
    if (fsi || (per_sample_depth && !shader.outputs_depth()) ||
        (coverage_candidate && features_.sample_mask_output_)) {
        b.addCapability(spv::CapabilitySampleRateShading);
    }
    // Reading the sample id makes the host run the shader once per sample. A shader that outputs
    // its own depth doesn't get this input, so the prologue must test the id before using it.
    if (!fsi && per_sample_depth && !shader.outputs_depth()) {
        input_sample_id_ = interface_variable(spv::StorageClassInput, type_int_, "gl_SampleID");
        b.addDecoration(input_sample_id_, spv::DecorationFlat);
        b.addDecoration(input_sample_id_, spv::DecorationBuiltIn, spv::BuiltInSampleId);
    }
    // The sample mask built-in has to be an array of integers, and one element covers 32 samples.
    // The type id stays 0 when neither the input nor the output mask is declared.
    const spv::Id int_array_1 = fsi || (coverage_candidate && features_.sample_mask_output_)
                                    ? b.makeArrayType(type_int_, b.makeUintConstant(1), 0)
                                    : 0;
    if (fsi) {
        input_sample_mask_ = interface_variable(spv::StorageClassInput, int_array_1, "gl_SampleMaskIn");
        b.addDecoration(input_sample_mask_, spv::DecorationFlat);
        b.addDecoration(input_sample_mask_, spv::DecorationBuiltIn, spv::BuiltInSampleMask);
        // With interlock, color and depth are function-local variables created in the prologue, so
        // no fragment outputs are declared.
        return;
    }
    // Zero stands for a target the shader doesn't write; the prologue walks this array and stores
    // only to nonzero ids.
    output_or_var_fragment_data_.fill(0);
    if (!features_.no_shader_body_) {
        for (uint32_t target = 0; target < 4; ++target) {
            if (!((shader.colors_written() >> target) & 1)) continue;
            const std::string name = fmt::format("xe_out_fragment_data_{}", target);
            output_or_var_fragment_data_[target] =
                interface_variable(spv::StorageClassOutput, type_float4_, name.c_str());
            b.addDecoration(output_or_var_fragment_data_[target], spv::DecorationLocation, int(target));
            b.addDecoration(output_or_var_fragment_data_[target], spv::DecorationInvariant);
        }
    }
    // Unlike the sample id above, the depth output is also declared when the guest shader writes
    // depth itself, whatever the mode.
    if (depth_stencil_mode == 2 || depth_stencil_mode == 3 || shader.outputs_depth()) {
        output_fragment_depth_ = interface_variable(spv::StorageClassOutput, type_float_, "gl_FragDepth");
        b.addDecoration(output_fragment_depth_, spv::DecorationBuiltIn, spv::BuiltInFragDepth);
    }
    if (coverage_candidate && features_.sample_mask_output_) {
        output_sample_mask_ = interface_variable(spv::StorageClassOutput, int_array_1, "gl_SampleMask");
        b.addDecoration(output_sample_mask_, spv::DecorationBuiltIn, spv::BuiltInSampleMask);
    }
}

}  // namespace kivo::graphics
