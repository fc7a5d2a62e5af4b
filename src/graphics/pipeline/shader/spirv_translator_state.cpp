// The translator's features, its per-translation state and its side of the
// modification key.
#include <algorithm>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

// Decides which SPIR-V features a translation may use, packs and unpacks fields of the
// modification key, and prepares the state that the emitting code shares. The features are fixed
// at construction and outlive Reset, while the builder and the ids made with it belong to a single
// translation. An id of zero means that a variable doesn't exist, which emitting code tests before
// using it. The two default modification functions and ModificationRegisterCount must agree on bit
// positions, which differ between vertex and pixel shaders.
SpirvShaderTranslator::Features SpirvShaderTranslator::Features::FromHost(uint32_t max_storage_buffer_range,
                                                                          bool feature_4, bool feature_5,
                                                                          bool demote_to_helper_invocation) {
    Features features;
    features.spirv_version_ = 0x10500;
    features.max_storage_buffer_range_ = max_storage_buffer_range;
    features.no_vertex_index_load_ = true;
    features.host_feature_4_ = feature_4;
    features.host_feature_5_ = feature_5;
    features.host_texture_swizzle_ = true;
    features.demote_to_helper_invocation_ = demote_to_helper_invocation;
    return features;
}

// With all false this is a baseline: SPIR-V 1.0 and a storage buffer range of 0x8000000 bytes, 128
// MiB, the least Vulkan lets a device report. With all true it is SPIR-V 1.5 with the optional
// abilities on. no_vertex_index_load_ is false either way, and FromHost turns it on.
SpirvShaderTranslator::Features::Features(bool all)
    : spirv_version_(all ? 0x10500 : 0x10000),
      max_storage_buffer_range_(all ? 0xFFFFFFFF : 0x8000000),
      no_vertex_index_load_(false),
      vertex_stores_and_atomics_(all),
      fragment_stores_and_atomics_(all),
      host_feature_4_(all),
      host_feature_5_(all),
      host_texture_swizzle_(all),
      float32_signed_zero_inf_nan_preserve_(all),
      float32_denorm_flush_to_zero_(all),
      float32_rounding_mode_rte_(all),
      fsi_sample_interlock_(all),
      demote_to_helper_invocation_(all),
      sample_mask_output_(all),
      native_2x_msaa_(all) {}

SpirvShaderTranslator::SpirvShaderTranslator(const Features& features) : features_(features) {}

SpirvShaderTranslator::~SpirvShaderTranslator() = default;

// The register count goes in bits 17 to 24 and the host vertex shader type in bits 32 to 35, above
// the 16 interpolator bits, which stay zero. The masks keep a large value out of neighbouring
// fields, and widening before the shift is needed to reach bit 32. 64 registers give 0x800000.
uint64_t SpirvShaderTranslator::DefaultVertexModification(uint32_t dynamic_register_count,
                                                          uint32_t host_vertex_shader_type) {
    return (uint64_t(dynamic_register_count & 0xFF) << 17) | (uint64_t(host_vertex_shader_type & 0xF) << 32);
}

// Pixel keys hold the register count in bits 32 to 39, where a vertex key has its host vertex
// shader type.
uint64_t SpirvShaderTranslator::DefaultPixelModification(uint32_t dynamic_register_count) {
    return uint64_t(dynamic_register_count & 0xFF) << 32;
}

// Reads the count back from where the default functions put it, so the stage must be known before
// this is called.
uint32_t SpirvShaderTranslator::ModificationRegisterCount() const {
    const uint64_t key = modification();
    return is_vertex_shader() ? uint32_t(key >> 17) & 0xFF : uint32_t(key >> 32) & 0xFF;
}

// Splits the memory so that the bindings together span 512 MiB: one of 512, two of 256 or four of
// 128. A range of 0x18000000, 384 MiB, still gives two.
uint32_t SpirvShaderTranslator::SharedMemoryBindingCount(uint32_t max_storage_buffer_range) {
    if (max_storage_buffer_range >= 0x20000000) return 1;
    return max_storage_buffer_range >= 0x10000000 ? 2 : 4;
}

// A split memory takes one descriptor more than it has bindings, so the results are 1, 3 or 5.
uint32_t SpirvShaderTranslator::SharedMemoryDescriptorCount(uint32_t max_storage_buffer_range) {
    const uint32_t count = SharedMemoryBindingCount(max_storage_buffer_range);
    return count == 1 ? 1 : count + 1;
}

// Rounds down to whole 32-bit words, then caps at the buffer size: 0xFFFFFFFF becomes 0xFFFFFFFC
// before the cap.
uint64_t SpirvShaderTranslator::SharedMemoryOneBindingBytes(uint32_t max_storage_buffer_range) {
    return std::min<uint64_t>(max_storage_buffer_range & ~3u, kSharedMemoryBufferBytes);
}

// Ids are numbers within one builder's module, so any kept past the builder's destruction could
// name something unrelated in the next one.
void SpirvShaderTranslator::Reset() {
    ShaderTranslator::Reset();
    main_switch_op_.reset();
    builder_.reset();
    uniform_float_constants_ = 0;
    input_vertex_index_ = input_primitive_id_ = input_tess_coord_ = input_patch_control_point_indices_ = 0;
    input_point_coordinates_ = input_frag_coord_ = input_front_facing_ = input_sample_id_ = input_sample_mask_ = 0;
    interpolators_.fill(0);
    output_point_coordinates_ = output_point_size_ = 0;
    output_per_vertex_member_count_ = 0;
    // Zero can't mean "none" here, as member 0 of the block is the position; the code that writes
    // distances tests for all ones.
    output_per_vertex_clip_distance_member_ = output_per_vertex_cull_distance_member_ = 0xFFFFFFFF;
    type_per_vertex_ = output_per_vertex_ = 0;
    output_or_var_fragment_data_.fill(0);
    output_fragment_depth_ = output_sample_mask_ = 0;
    texture_bindings_.clear();
    sampler_bindings_.clear();
    main_interface_.clear();
    var_main_registers_ = 0;
    var_main_loop_passes_ = 0;
    var_main_memexport_address_ = 0;
    var_main_memexport_data_.fill(0);
    var_main_memexport_data_written_ = 0;
    main_memexport_allowed_ = 0;
    var_main_rectangle_guest_vertex_index_ = var_main_rectangle_per_vertex_ = 0;
    var_main_rectangle_clip_distances_.fill(0);
    var_main_rectangle_cull_distances_.fill(0);
    var_main_rectangle_interpolators_.fill(0);
    var_main_point_size_edge_flag_kill_vertex_ = var_main_kill_pixel_ = 0;
    var_main_fsi_fragment_depth_ = var_main_fsi_color_written_ = 0;
    main_loop_address_next_sources_.clear();
    main_loop_address_next_phi_ = nullptr;
    main_loop_merge_or_rectangle_ = nullptr;
    exec_condition_merge_ = nullptr;
    exec_bool_constant_ = 0xFFFFFFFF;
    exec_condition_value_ = false;
    exec_predicate_written_ = false;
    instruction_predicate_merge_ = nullptr;
    instruction_predicate_value_ = false;
}

spv::Id SpirvShaderTranslator::IntConst(int32_t value) const { return builder_->makeIntConstant(value); }
spv::Id SpirvShaderTranslator::UintConst(uint32_t value) const { return builder_->makeUintConstant(value); }

// A SPIR-V block ends at its terminator, so nothing may be added after a kill or a branch. Code
// that follows one goes into a new block that nothing branches to, marked unreachable. If the
// current block is still open, nothing changes.
void SpirvShaderTranslator::EnsureInsertionBlock() {
    spv::Block* current = builder_->getBuildPoint();
    if (!IsTerminated(*current)) return;
    spv::Block& block = builder_->makeNewBlock();
    block.setUnreachable();
    builder_->setBuildPoint(&block);
}

// A constant is repeated into a composite constant, which stays usable where SPIR-V demands a
// constant and adds no instruction to the function. The last argument keeps a specialization
// constant specializable. A type that isn't a vector gets the scalar back as it is.
spv::Id SpirvShaderTranslator::BroadcastScalar(spv::Id scalar, spv::Id vector_type) {
    const spv::Op op = builder_->getOpCode(scalar);
    if (builder_->isConstantOpCode(op) || builder_->isSpecConstantOpCode(op)) {
        if (builder_->getTypeClass(vector_type) != spv::OpTypeVector) return scalar;
        std::vector<spv::Id> components(size_t(builder_->getNumTypeComponents(vector_type)), scalar);
        return builder_->makeCompositeConstant(vector_type, components, builder_->isSpecConstantOpCode(op));
    }
    // A value known only at run time has to be widened by an instruction at the build point.
    return builder_->smearScalar(spv::NoPrecision, scalar, vector_type);
}

}  // namespace kivo::graphics
