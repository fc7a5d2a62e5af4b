// The SPIR-V back end of the translation driver: one SPIR-V module per
// modification, whose "main" runs the shader's control-flow program as a loop
// over a switch on the next label's address, with the shader's registers,
// predicate, loop counters and address registers in function-local variables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/pipeline/shader/shader_translator.h"
#include "graphics/pipeline/shader/spirv_builder.h"

namespace kivo::graphics {

class SpirvShaderTranslator : public ShaderTranslator {
public:
    struct Features {
        uint32_t spirv_version_ = 0x10500;
        uint32_t max_storage_buffer_range_ = 0x20000000;
        bool no_vertex_index_load_ = true;
        bool vertex_stores_and_atomics_ = false;
        bool fragment_stores_and_atomics_ = false;
        bool host_feature_4_ = false;  // copied from the host, not read here
        bool host_feature_5_ = false;
        bool host_texture_swizzle_ = true;
        bool float32_signed_zero_inf_nan_preserve_ = false;
        bool float32_denorm_flush_to_zero_ = false;
        bool float32_rounding_mode_rte_ = false;
        bool fsi_sample_interlock_ = false;
        bool demote_to_helper_invocation_ = false;
        bool sample_mask_output_ = false;
        bool native_2x_msaa_ = false;
        bool native_2x_msaa_positions_ = false;
        bool edram_fsi_ = false;
        uint32_t draw_resolution_scale_x_ = 1;
        uint32_t draw_resolution_scale_y_ = 1;
        bool no_shader_body_ = false;

        // What the shader cache sets from the host's shader capabilities.
        static Features FromHost(uint32_t max_storage_buffer_range, bool feature_4, bool feature_5,
                                 bool demote_to_helper_invocation);
    };

    // Modification key fields.
    static constexpr uint32_t kHostVertexShaderTypeShift = 32;
    static constexpr uint32_t kHostVertexShaderTypeRectangle = 10;
    static constexpr uint32_t kHostVertexShaderTypeCompute = 8;
    static constexpr uint32_t kHostVertexShaderTypePointSprite = 9;
    static uint32_t HostVertexShaderType(uint64_t modification) { return uint32_t(modification >> 32) & 0xF; }
    static uint32_t DepthStencilMode(uint64_t modification) { return uint32_t(modification >> 46) & 0x7; }

    explicit SpirvShaderTranslator(const Features& features);
    ~SpirvShaderTranslator() override;

    const Features& features() const { return features_; }

    uint64_t DefaultVertexModification(uint32_t dynamic_register_count, uint32_t host_vertex_shader_type) override;
    uint64_t DefaultPixelModification(uint32_t dynamic_register_count) override;

    // Guest-memory access and byte-order and gamma conversions, emitted at
    // the builder's current block.
    spv::Id SwapEndian32(spv::Id value, spv::Id endian);
    spv::Id SwapEndian128(spv::Id value, spv::Id endian);
    spv::Id LoadSharedMemoryDword(spv::Id address);
    void WriteSharedMemoryDword(spv::Id value, spv::Id address, spv::Id mask);
    spv::Id GammaRampToLinear(spv::Id value, bool clamped);
    spv::Id LinearToGammaRamp(spv::Id value, bool clamped);

    // The piecewise-linear ramp's segment of a value: three edges pick one
    // of four (scale, offset) pairs, the upper pair of each half above its
    // edge. The value comes back clamped to 0..1 unless it already is.
    struct RampSegments {
        float high_edge, high_scales[2], high_offsets[2];
        float low_edge, low_scales[2], low_offsets[2];
        float middle_edge;
    };
    struct RampSegment {
        spv::Id value, scale, offset;
    };
    RampSegment SelectRampSegment(spv::Id value, bool clamped, const RampSegments& segments);

    // A vector of the type with every component the scalar; constants stay
    // constants.
    spv::Id BroadcastScalar(spv::Id scalar, spv::Id vector_type);

    // Code after a terminator goes into a fresh block that nothing reaches.
    void EnsureInsertionBlock();

    SpirvBuilder* builder() const { return builder_.get(); }
    spv::Id type_uint() const { return type_uint_; }
    spv::Id type_uint4() const { return type_uint4_; }
    spv::Id type_int() const { return type_int_; }
    spv::Id type_float() const { return type_float_; }
    spv::Id type_float4() const { return type_float4_; }
    spv::Id glsl_std_450() const { return glsl_std_450_; }
    spv::Id buffers_shared_memory() const { return buffers_shared_memory_; }

    // How many bindings guest memory takes with a storage buffer range: 1, 2
    // or 4, and the log2 of the dwords each covers when more than one.
    static uint32_t SharedMemoryBindingCount(uint32_t max_storage_buffer_range);
    static uint32_t SharedMemoryBindingDwordShift(uint32_t binding_count) { return binding_count == 4 ? 25 : 26; }

protected:
    void Reset() override;
    uint32_t ModificationRegisterCount() const override;
    void StartTranslation() override;
    std::vector<uint8_t> CompleteTranslation() override;
    void PostTranslation() override;

    void ProcessLabel(uint32_t cf_index) override;
    void ProcessExecBegin(const DecodedExec& exec) override;
    void ProcessExecEnd(const DecodedExec& exec) override;
    void ProcessLoopStart(const DecodedLoopStart& loop) override;
    void ProcessLoopEnd(const DecodedLoopEnd& loop) override;
    void ProcessJump(const DecodedJump& jump) override;
    void ProcessAlloc(const DecodedAlloc& alloc, uint8_t export_written_before) override;

private:
    bool is_vertex_shader() const { return current_shader().type() == kVertexShader; }
    bool is_pixel_shader() const { return current_shader().type() == kPixelShader; }
    bool has_labels() const { return !current_shader().label_indices().empty(); }
    bool MemoryExportAllowedForStage() const;
    uint32_t ClipDistanceCount() const;
    uint32_t CullDistanceCount() const;
    bool PixelParametersUsed() const;

    // Module set-up, stage interface, main.
    void StartModule();
    void StartResources();
    void StartVertexInterface();
    void StartPixelInterface();
    void StartMain();
    void StartPixelPrologue();
    void StartMainLoop();
    spv::Id NewVariable(spv::StorageClass storage, spv::Id type, const char* name, spv::Id initializer = 0);
    spv::Id IntConst(int32_t value) const;
    spv::Id UintConst(uint32_t value) const;

    // Control flow.
    void BeginExecCondition(uint32_t kind, uint32_t bool_index, bool condition);
    void EndExecCondition();
    void EndInstructionPredicate();
    void MergeInto(spv::Block& block);
    void PushNextAddress(uint32_t address);
    spv::Id BoolConstantTest(uint32_t index);
    spv::Id LoopConstant(uint32_t index);
    void BranchWithWeights(spv::Id condition, spv::Block& true_block, spv::Block& false_block,
                           uint32_t true_weight, uint32_t false_weight);
    spv::Id SharedMemoryPointer(spv::Id binding, spv::Id address);

    Features features_;
    std::unique_ptr<SpirvBuilder> builder_;
    std::vector<spv::Id> scratch_ids_;
    std::vector<spv::Id> scratch_ids_2_;
    std::vector<unsigned int> scratch_literals_;
    std::vector<unsigned int> scratch_literals_2_;

    spv::Id glsl_std_450_ = 0;
    spv::Id type_void_ = 0;
    spv::Id type_bool_ = 0, type_bool2_ = 0, type_bool3_ = 0, type_bool4_ = 0;
    spv::Id type_int_ = 0, type_int2_ = 0, type_int3_ = 0, type_int4_ = 0;
    spv::Id type_uint_ = 0, type_uint2_ = 0, type_uint3_ = 0, type_uint4_ = 0;
    spv::Id type_float_ = 0, type_float2_ = 0, type_float3_ = 0, type_float4_ = 0;

    spv::Id const_int_0_ = 0, const_int4_0_ = 0, const_uint_0_ = 0, const_uint4_0_ = 0;
    spv::Id const_float_0_ = 0, const_float2_0_ = 0, const_float3_0_ = 0, const_float4_0_ = 0;
    spv::Id const_float_1_ = 0, const_float2_1_ = 0, const_float3_1_ = 0, const_float4_1_ = 0;
    spv::Id const_float2_0_1_ = 0;

    spv::Id uniform_system_constants_ = 0;
    spv::Id uniform_float_constants_ = 0;
    spv::Id uniform_bool_loop_constants_ = 0;
    spv::Id uniform_fetch_constants_ = 0;
    spv::Id buffers_shared_memory_ = 0;
    spv::Id buffer_edram_ = 0;

    // Filled by the texture operations; empty until they are built.
    std::vector<uint32_t> texture_bindings_;
    std::vector<uint32_t> sampler_bindings_;
    std::vector<spv::Id> sampler_binding_variables_;

    spv::Id input_vertex_index_ = 0;
    spv::Id input_primitive_id_ = 0;
    spv::Id input_tess_coord_ = 0;
    spv::Id input_patch_control_point_indices_ = 0;
    spv::Id input_point_coordinates_ = 0;
    spv::Id input_frag_coord_ = 0;
    spv::Id input_front_facing_ = 0;
    spv::Id input_sample_id_ = 0;
    spv::Id input_sample_mask_ = 0;
    std::array<spv::Id, 16> interpolators_{};
    spv::Id output_point_coordinates_ = 0;
    spv::Id output_point_size_ = 0;
    uint32_t output_per_vertex_member_count_ = 0;
    uint32_t output_per_vertex_clip_distance_member_ = 0xFFFFFFFF;
    uint32_t output_per_vertex_cull_distance_member_ = 0xFFFFFFFF;
    spv::Id type_per_vertex_ = 0;
    spv::Id output_per_vertex_ = 0;
    std::array<spv::Id, 4> output_or_var_fragment_data_{};
    spv::Id output_fragment_depth_ = 0;
    spv::Id output_sample_mask_ = 0;

    std::vector<spv::Id> main_interface_;
    spv::Function* function_main_ = nullptr;

    spv::Id main_system_constant_flags_ = 0;
    spv::Id var_main_predicate_ = 0;
    spv::Id var_main_loop_count_ = 0;
    spv::Id var_main_loop_address_ = 0;
    spv::Id var_main_address_register_ = 0;
    spv::Id var_main_previous_scalar_ = 0;
    spv::Id var_main_vfetch_address_ = 0;
    spv::Id var_main_tfetch_lod_ = 0;
    spv::Id var_main_tfetch_gradients_h_ = 0;
    spv::Id var_main_tfetch_gradients_v_ = 0;
    spv::Id var_main_registers_ = 0;
    spv::Id var_main_memexport_address_ = 0;
    std::array<spv::Id, 5> var_main_memexport_data_{};
    spv::Id var_main_memexport_data_written_ = 0;
    spv::Id main_memexport_allowed_ = 0;
    spv::Id var_main_rectangle_guest_vertex_index_ = 0;
    spv::Id var_main_rectangle_per_vertex_ = 0;
    std::array<spv::Id, 8> var_main_rectangle_clip_distances_{};
    std::array<spv::Id, 8> var_main_rectangle_cull_distances_{};
    std::array<spv::Id, 16> var_main_rectangle_interpolators_{};
    spv::Id var_main_point_size_edge_flag_kill_vertex_ = 0;
    spv::Id var_main_kill_pixel_ = 0;
    spv::Id var_main_fsi_fragment_depth_ = 0;
    spv::Id var_main_fsi_color_written_ = 0;

    spv::Block* block_fsi_early_merge_ = nullptr;
    spv::Block* main_loop_header_ = nullptr;
    spv::Block* main_loop_continue_ = nullptr;
    spv::Block* main_loop_merge_ = nullptr;
    spv::Block* main_loop_merge_or_rectangle_ = nullptr;
    spv::Id main_loop_address_next_ = 0;
    spv::Block* main_loop_body_ = nullptr;
    std::unique_ptr<spv::Instruction> main_switch_op_;
    spv::Block* main_switch_merge_ = nullptr;

    std::vector<spv::Id> main_loop_address_next_sources_;
    spv::Block* exec_condition_merge_ = nullptr;
    uint32_t exec_bool_constant_ = 0xFFFFFFFF;
    bool exec_condition_value_ = false;
    bool exec_predicate_written_ = false;
    spv::Block* instruction_predicate_merge_ = nullptr;
    bool instruction_predicate_value_ = false;
};

}  // namespace kivo::graphics
