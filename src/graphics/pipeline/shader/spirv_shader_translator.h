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

        Features() = default;
        // Every host feature or none: SPIR-V 1.5 with any storage buffer
        // range and the twelve feature flags set (the stores and atomics of
        // both stages, the two host flags, the host texture swizzle, the
        // three float controls, sample interlock, demotion, the sample mask
        // output and native 2x multisampling), or SPIR-V 1.0 with 128 MiB and
        // none. The settings that choose a way of translating, rather than
        // say what the host can do, stay off either way: vertex indices come
        // from the driver, no render back end in the pixel shader, a shader
        // body, one host pixel per guest pixel.
        explicit Features(bool all);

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

    // The host buffer the shaders read as guest memory: the 512 MiB of guest
    // memory, then the renderer's tail (the generated index lists and the
    // inline vertex data), which the shaders read but never write.
    static constexpr uint64_t kSharedMemoryGuestBytes = 0x20000000;
    static constexpr uint64_t kSharedMemoryBufferBytes = 0x2202BFFC;
    static constexpr uint32_t kSharedMemoryTailDwords =
        uint32_t((kSharedMemoryBufferBytes - kSharedMemoryGuestBytes) / 4);
    // The descriptors of binding 0: the one binding, or the 2 or 4 parts of
    // guest memory and then the tail.
    static uint32_t SharedMemoryDescriptorCount(uint32_t max_storage_buffer_range);
    // The bytes from the buffer's start that the one binding covers: the
    // whole buffer, or as much of it as the storage buffer range allows.
    static uint64_t SharedMemoryOneBindingBytes(uint32_t max_storage_buffer_range);

protected:
    void Reset() override;
    uint32_t ModificationRegisterCount() const override;
    void StartTranslation() override;
    bool WalksMicrocode() const override { return !features_.no_shader_body_; }
    std::vector<uint8_t> CompleteTranslation() override;
    void PostTranslation() override;

    void ProcessLabel(uint32_t cf_index) override;
    void ProcessExecBegin(const DecodedExec& exec) override;
    void ProcessExecEnd(const DecodedExec& exec) override;
    void ProcessLoopStart(const DecodedLoopStart& loop) override;
    void ProcessLoopEnd(const DecodedLoopEnd& loop) override;
    void ProcessJump(const DecodedJump& jump) override;
    void ProcessAlloc(const DecodedAlloc& alloc, uint8_t export_written_before) override;

    // ALU instructions: operand loading, result storing, instruction
    // predication and the vector and scalar operations.
    void ProcessAluInstruction(const DecodedAluInstruction& instruction, uint8_t export_data_pending) override;
    spv::Id EmitStorageIndex(IndexMode mode, uint32_t index, bool is_float_constant);
    spv::Id LoadOperandVector(const DecodedOperand& operand);
    spv::Id SwizzleOperandComponents(spv::Id value, const DecodedOperand& operand, uint32_t component_mask);
    spv::Id ModifyOperandValue(spv::Id value, const DecodedOperand& operand, bool invert_negate,
                               bool force_absolute);
    spv::Id LoadOperandComponents(spv::Id value, const DecodedOperand& operand, uint32_t component_mask) {
        return ModifyOperandValue(SwizzleOperandComponents(value, operand, component_mask), operand, false, false);
    }
    void LoadScalarOperandPair(spv::Id value, const DecodedOperand& operand, spv::Id& a, spv::Id& b,
                               bool invert_negate = false, bool force_absolute = false);
    spv::Id AbsoluteOperandValue(spv::Id value, const DecodedOperand& operand);
    spv::Id ZeroWhenFactorZero(spv::Id product, spv::Id absolute_a, spv::Id absolute_b);
    void WriteResult(const DecodedResult& result, spv::Id value, bool export_address_valid = false);
    void StoreRegisterComponent(uint32_t register_index, uint32_t component_index, spv::Id value);
    void SetInstructionPredicate(bool predicated, bool condition);
    void DiscardPixelIf(spv::Id condition, uint8_t export_data_pending);
    spv::Id TranslateVectorOperation(const DecodedAluInstruction& instruction, uint8_t export_data_pending,
                                     bool& wrote_predicate);
    spv::Id TranslateScalarOperation(const DecodedAluInstruction& instruction, const spv::Id operands[2],
                                     uint8_t export_data_pending, bool& wrote_predicate);
    // The function-local register array ("xe_var_registers"), 0 without registers.
    spv::Id registers_variable() const { return var_main_registers_; }
    spv::Id FloatConst(float value) const { return builder_->makeFloatConstant(value); }
    // A float constant of 1 to 4 components, every component the value.
    spv::Id FloatConstOfWidth(float value, uint32_t width);
    spv::Id FloatTypeOfWidth(uint32_t width) const;
    spv::Id BoolTypeOfWidth(uint32_t width) const;

    // Vertex shaders: the prologue (the guest vertex index), the epilogue
    // (position, clip and cull distances, point size), vertex fetch and the
    // rectangle list expansion.
    void ProcessVertexFetchInstruction(const DecodedVertexFetch& fetch) override;
    void StartVertexShader();
    void CompleteVertexShader();
    void CompleteRectangleList();
    spv::Id LoadSystemConstant(uint32_t member);
    void StoreRectangleVertexDistances(spv::Id slot, uint32_t member, uint32_t count, const spv::Id* arrays);
    spv::Id LoadRectanglePositionComponent(spv::Id slot, uint32_t component);
    spv::Id LoadArrayElement(spv::Id array, spv::Id index);
    void WriteRectangleDistances(uint32_t member, uint32_t count, const spv::Id* arrays, spv::Id c, spv::Id a,
                                 spv::Id b, spv::Id e0, spv::Id e1, spv::Id e3);
    // A guest vertex index read from the index buffer when the condition
    // holds (16- or 32-bit, byte-swapped), and the index rebased, wrapped to
    // 24 bits, clamped and made a float.
    spv::Id LoadGuestVertexIndex(spv::Id index, spv::Id indexed, spv::Id is_32_bit);
    spv::Id FinishGuestVertexIndex(spv::Id index);
    // A rectangle corner's value of a per-vertex quantity from the guest
    // vertices c, a and b: corner 3 is a + b - c.
    spv::Id RectangleCornerValue(spv::Id type, spv::Id value_c, spv::Id value_a, spv::Id value_b, spv::Id e0,
                                 spv::Id e1, spv::Id e3);
    // "gl_VertexIndex", or "gl_GlobalInvocationID" for compute.
    spv::Id vertex_index_input() const { return input_vertex_index_; }

    // Texture fetch: the image and sampler bindings the fetches need, the
    // fetch operations with their coordinates and level of detail, and the
    // sampling of a texture's unsigned and signed views.
    void ProcessTextureFetchInstruction(const DecodedTextureFetch& fetch) override;
    struct TextureBinding {
        uint32_t fetch_constant;
        uint32_t dimension;  // 1 2D (guest 1D too), 2 3D, 3 cube
        bool is_signed;      // the view that reads components as signed
        spv::Id variable;
    };
    struct SamplerBinding {
        uint32_t fetch_constant;
        uint32_t mag_filter, min_filter, mip_filter;  // 3: as the fetch constant says
        uint32_t aniso_filter;                        // 7: as the fetch constant says
        spv::Id variable;
    };
    // Positions in the binding lists; equal arguments give the same position.
    uint32_t FindOrAddTextureBinding(uint32_t fetch_constant, uint32_t dimension, bool is_signed);
    uint32_t FindOrAddSamplerBinding(uint32_t fetch_constant, uint32_t mag_filter, uint32_t min_filter,
                                     uint32_t mip_filter, uint32_t aniso_filter);
    // The words the renderer binds descriptors by.
    static uint32_t PackTextureBinding(const TextureBinding& binding);
    static uint32_t PackSamplerBinding(const SamplerBinding& binding);
    // What a tfetch has prepared for its sampling.
    struct TextureSampling {
        uint32_t fetch_constant = 0;
        uint32_t dimension = 0;  // the fetch's: 0 1D, 1 2D, 2 3D, 3 cube
        uint32_t needed = 0;     // the fetched components the result reads
        bool normalized = true;
        bool gradients_available = false;
        uint32_t vol_mag_filter = 0, vol_min_filter = 0;
        spv::Id coordinates[3] = {};  // the cube's direction for cube fetches
        spv::Id sampler = 0, image_unsigned = 0, image_signed = 0, image_3d_unsigned = 0, image_3d_signed = 0;
        spv::Id is_3d = 0, depth = 0;  // 3D fetches
        spv::Id lod = 0, gradient_x = 0, gradient_y = 0;
        spv::Id word_3 = 0, word_4 = 0;  // of the fetch constant, uint
    };
    void SampleTexture(const TextureSampling& sampling, spv::Id values[4]);
    void SampleBySignedness(const spv::Builder::TextureParameters& parameters, spv::ImageOperandsMask extra_operands,
                            spv::Id image_unsigned, spv::Id image_signed, spv::Id sampler, spv::Id sample_unsigned,
                            spv::Id sample_signed, spv::Id& result_unsigned, spv::Id& result_signed,
                            spv::Id blend_factor = 0, spv::Id previous_unsigned = 0, spv::Id previous_signed = 0);
    spv::Id QueryLodBySignedness(const spv::Builder::TextureParameters& parameters, spv::Id image_unsigned,
                                 spv::Id image_signed, spv::Id sampler, spv::Id query_signed);
    // Word k of fetch constant n, uint.
    spv::Id LoadFetchConstantWord(uint32_t fetch_constant, uint32_t word);
    // The uint of the sign modes of fetch constant n, 8 bits per constant.
    spv::Id LoadTextureSignsWord(uint32_t fetch_constant);
    // An OpPhi over (value, block label) pairs.
    spv::Id MergeOverBlocks(spv::Id type, const std::vector<std::pair<spv::Id, spv::Id>>& sources);

    // Pixel shader epilogue with host render targets: the pixel kill, the
    // alpha test and alpha to coverage of colour target 0, each colour
    // target's exponent bias and gamma ramp, and depth through 20e4.
    void CompleteFragmentShader();
    void CompleteRenderTarget0Coverage();
    void EmitAlphaTest();
    spv::Id AlphaTestPasses(spv::Id function, spv::Id alpha, spv::Id reference);
    void EmitAlphaToCoverage();
    spv::Id LoadColorTarget0Alpha();
    void WriteFragmentDepth20e4(bool round);
    void EmitKill();

    // Memory export: the eA address decoded and checked, the eM values
    // converted to the run-time format, byte-swapped and written as elements.
    void ExportToMemory(uint8_t export_mask);
    std::array<spv::Id, 4> MakeFloatConstantVectors(float value);
    spv::Id memexport_address_variable() const { return var_main_memexport_address_; }
    spv::Id memexport_data_variable(uint32_t n) const { return var_main_memexport_data_[n]; }
    spv::Id memexport_data_written_variable() const { return var_main_memexport_data_written_; }

    // The render back end inside the pixel shader under fragment shader
    // interlock: the pixel's coverage and EDRAM addresses, the depth and
    // stencil test, colour packing, blending and the write-back.
    spv::Id GetMsaaSamplesLog2();
    void FsiLoadSampleMask(spv::Id msaa);
    // The host sample mask in the guest's sample order.
    spv::Id FsiReorderSampleMask(spv::Id host_mask, spv::Id msaa);
    void FsiComputeEdramAddresses(spv::Id msaa);
    struct FsiEdramAddresses {
        spv::Id depth = 0, offset_32bpp = 0, offset_64bpp = 0;
    };
    // From the pixel's integer position; the colour offsets only when asked.
    FsiEdramAddresses FsiEdramAddressesOf(spv::Id pixel_x, spv::Id pixel_y, spv::Id msaa, bool colors);
    void FsiDepthStencilTest(spv::Id msaa, bool coverage_changed);
    // The new stencil candidate of a 3-bit stencil operation.
    spv::Id FsiStencilOperation(spv::Id operation, spv::Id stored, spv::Id reference);
    // A [0, 1] depth as the EDRAM's 24-bit depth, unorm or 20e4 per the flag.
    spv::Id FsiEncodeDepth(spv::Id depth, spv::Id is_float24);
    std::array<spv::Id, 2> FsiPackColor(spv::Id color, spv::Id format_flags);
    std::array<spv::Id, 4> FsiUnpackColor(spv::Id lo, spv::Id hi, spv::Id format_flags);
    spv::Id FsiClampIf(spv::Id value, spv::Id condition, spv::Id min, spv::Id max);
    spv::Id FsiApplyColorFactor(spv::Id term, spv::Id clamp, spv::Id clamp_min, spv::Id clamp_max, spv::Id factor,
                                spv::Id source_rgb, spv::Id source_alpha, spv::Id destination_rgb,
                                spv::Id destination_alpha, spv::Id constant_rgb, spv::Id constant_alpha);
    spv::Id FsiApplyAlphaFactor(spv::Id term, spv::Id clamp, spv::Id clamp_min, spv::Id clamp_max, spv::Id factor,
                                spv::Id source_alpha, spv::Id destination_alpha, spv::Id constant_alpha);
    spv::Id FsiBlend(spv::Id clamp, spv::Id clamp_min, spv::Id clamp_max, spv::Id source_rgb, spv::Id source_alpha,
                     spv::Id destination_rgb, spv::Id destination_alpha, spv::Id constant_rgb,
                     spv::Id constant_alpha, spv::Id op, spv::Id source_factor, spv::Id destination_factor);
    // The prologue's early test and quad vote, the epilogue, colour target 0's
    // coverage steps and one target's write-back.
    void StartFsiEarlyDepthStencil();
    void CompleteFragmentShaderFsi();
    spv::Id FsiRenderTarget0Coverage(spv::Id mask, spv::Id& msaa, bool& coverage_changed);
    struct FsiWriteBackValues {
        spv::Id color_written = 0, edram_size = 0;
        spv::Id covered[4] = {};
    };
    void FsiWriteRenderTarget(uint32_t target, spv::Id color, const FsiWriteBackValues& values);
    spv::Id EdramPointer(spv::Id address);
    // A structured switch whose default and cases each have their own block;
    // blocks[0] is the default's, blocks[k] that of case group k. The caller
    // fills each block, branches to the merge and adds the merge at the end.
    struct FsiSwitch {
        spv::Block* merge = nullptr;
        std::vector<spv::Block*> blocks;
    };
    FsiSwitch OpenFsiSwitch(spv::Id selector, const std::vector<std::vector<uint32_t>>& case_literals);
    // Each block of the switch in turn: its value, taken with the block the
    // builder ends in; then the merge and the Phi of the values.
    template <typename Emit>
    spv::Id FillFsiSwitch(const FsiSwitch& selection, spv::Id type, Emit&& emit) {
        std::vector<std::pair<spv::Id, spv::Id>> sources;
        for (size_t k = 0; k < selection.blocks.size(); ++k) {
            builder_->setBuildPoint(selection.blocks[k]);
            const spv::Id value = emit(k);
            sources.emplace_back(value, builder_->getBuildPoint()->getId());
            builder_->createBranch(selection.merge);
        }
        function_main_->addBlock(selection.merge);
        builder_->setBuildPoint(selection.merge);
        return MergeOverBlocks(type, sources);
    }
    spv::Id main_fsi_sample_mask_ = 0;
    spv::Id main_fsi_address_depth_ = 0;
    spv::Id main_fsi_offset_32bpp_ = 0;
    spv::Id main_fsi_offset_64bpp_ = 0;
    std::array<spv::Id, 4> main_fsi_late_write_depth_stencil_{};

private:
    bool is_vertex_shader() const { return current_shader().type() == kVertexShader; }
    bool is_pixel_shader() const { return current_shader().type() == kPixelShader; }
    bool has_labels() const { return !current_shader().label_indices().empty(); }
    // The loop body is a switch: one case per label, or, for a rectangle
    // list without labels, its one case 0, so that every end of the program,
    // from inside selections too, leaves it by a break to its merge.
    bool has_address_switch() const {
        return has_labels() ||
               (is_vertex_shader() && HostVertexShaderType(modification()) == kHostVertexShaderTypeRectangle);
    }
    // Where an end of the program branches: the switch's merge when there is
    // a switch, else the loop's merge.
    spv::Block* ProgramExitBlock() const { return has_address_switch() ? main_switch_merge_ : main_loop_merge_; }
    bool MemoryExportAllowedForStage() const;
    // The modification's user clip plane count, at most the planes the
    // system constants hold.
    static constexpr uint32_t kUserClipPlaneCount = 6;
    uint32_t UserClipPlaneCount() const;
    uint32_t ClipDistanceCount() const;
    uint32_t CullDistanceCount() const;
    bool PixelParametersUsed() const;

    // The control-flow loop is left after this many passes through its
    // continue block (every jump, loop repeat and skip), so that microcode
    // that never ends (a backward jump, a loop end without its start, whose
    // count of 0 less one would repeat it 2^32 times) cannot hang the
    // device. A well-formed loop repeats at most 255 times (its count has 8
    // bits), so only nested loops of nearly full counts come near it.
    static constexpr uint32_t kMainLoopPassBound = 65536;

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
    // The dword address's low 27 bits: an address inside guest memory.
    spv::Id WrapIntoGuestMemory(spv::Id address);

    Features features_;
    // The memory of the builder's instructions, kept over translations;
    // declared ahead of the builder, which it outlives.
    std::unique_ptr<InstructionArena> instruction_arena_ = std::make_unique<InstructionArena>();
    std::unique_ptr<SpirvBuilder> builder_;
    std::vector<spv::Id> scratch_ids_;
    std::vector<spv::Id> scratch_ids_2_;
    std::vector<unsigned int> scratch_literals_;
    std::vector<unsigned int> scratch_literals_2_;
    // The module's words, dumped into the capacity the last translation left.
    std::vector<unsigned int> module_words_;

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

    // The images and samplers of this translation's texture fetches.
    std::vector<TextureBinding> texture_bindings_;
    std::vector<SamplerBinding> sampler_bindings_;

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
    // Passes through the control-flow loop's continue block so far.
    spv::Id var_main_loop_passes_ = 0;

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
    // The continue block's Phi of the next address, its operands added once
    // the walk the dump writes by has found which edges are kept.
    ArenaInstruction* main_loop_address_next_phi_ = nullptr;
    spv::Block* exec_condition_merge_ = nullptr;
    uint32_t exec_bool_constant_ = 0xFFFFFFFF;
    bool exec_condition_value_ = false;
    bool exec_predicate_written_ = false;
    spv::Block* instruction_predicate_merge_ = nullptr;
    bool instruction_predicate_value_ = false;
};

// ALU instructions: bit i set when two operands read the same value in
// component i (same storage, addressing and modifiers, same swizzle entry).
uint32_t MatchingOperandComponents(const DecodedOperand& a, const DecodedOperand& b);

}  // namespace kivo::graphics
