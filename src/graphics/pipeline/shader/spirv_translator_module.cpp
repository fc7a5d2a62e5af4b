// The start of a module: capabilities, the shared types and constants, and
// the resources the renderer binds: the system, float, boolean and loop, and
// fetch constants at set 1, and guest memory at set 0.
#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// Each value names a SPIR-V type that StartResources picks in its switch. The 4xN names are arrays
// of N four-component vectors, not matrices: kFloat4x6 is six float4 elements at a 16-byte stride,
// 96 bytes in all.
enum class MemberType { kUint, kInt, kFloat, kFloat2, kFloat3, kFloat4, kUint2, kUint4, kFloat4x4, kFloat4x6,
                        kUint4x2, kUint4x4 };

// One member of the system constant block. Its position in the table becomes its SPIR-V member
// index, so inserting an entry in the middle renumbers every member after it.
struct SystemConstant {
    const char* name;
    MemberType type;
    // Byte offset from the start of the block, emitted as the member's Offset decoration. Nothing
    // derives it from the preceding entries, so a changed type or size means recomputing the
    // offsets by hand. For example, user_clip_planes starts at 28 and takes 96 bytes, which puts
    // ndc_scale at 124.
    uint32_t offset;
};

// The renderer writes these at exactly these offsets (a packed layout).
constexpr SystemConstant kSystemConstants[] = {
    {"flags", MemberType::kUint, 0},
    {"vertex_index_load_address", MemberType::kUint, 4},
    {"vertex_index_endian", MemberType::kUint, 8},
    {"line_loop_closing_index", MemberType::kUint, 12},
    {"vertex_base_index", MemberType::kInt, 16},
    {"vertex_index_reset", MemberType::kUint, 20},
    {"compute_memexport_vertex_count", MemberType::kUint, 24},
    {"user_clip_planes", MemberType::kFloat4x6, 28},
    {"vertex_index_min", MemberType::kUint, 496},
    {"vertex_index_max", MemberType::kUint, 500},
    {"ndc_scale", MemberType::kFloat3, 124},
    {"point_vertex_diameter_min", MemberType::kFloat, 136},
    {"ndc_offset", MemberType::kFloat3, 140},
    {"point_vertex_diameter_max", MemberType::kFloat, 152},
    {"point_constant_diameter", MemberType::kFloat2, 156},
    {"point_screen_diameter_to_ndc_radius", MemberType::kFloat2, 164},
    {"textures_resolution_scaled", MemberType::kUint, 172},
    {"texture_swizzled_signs", MemberType::kUint4x2, 176},
    {"texture_swizzles", MemberType::kUint4x4, 208},
    {"alpha_test_reference", MemberType::kFloat, 272},
    {"alpha_to_mask", MemberType::kUint, 276},
    {"edram_32bpp_tile_pitch_dwords_scaled", MemberType::kUint, 280},
    {"edram_depth_base_dwords_scaled", MemberType::kUint, 284},
    {"color_exp_bias", MemberType::kFloat4, 288},
    {"edram_poly_offset_front_scale", MemberType::kFloat, 304},
    {"edram_poly_offset_back_scale", MemberType::kFloat, 308},
    {"edram_poly_offset_front_offset", MemberType::kFloat, 312},
    {"edram_poly_offset_back_offset", MemberType::kFloat, 316},
    {"edram_stencil_front", MemberType::kUint2, 320},
    {"edram_stencil_back", MemberType::kUint2, 328},
    {"edram_rt_base_dwords_scaled", MemberType::kUint4, 336},
    {"edram_rt_format_flags", MemberType::kUint4, 352},
    {"edram_rt_blend_factors_ops", MemberType::kUint4, 368},
    {"edram_rt_keep_mask", MemberType::kUint4x2, 384},
    {"edram_rt_clamp", MemberType::kFloat4x4, 416},
    {"edram_blend_constant", MemberType::kFloat4, 480},
};
// Catches an entry added or dropped by accident. It checks only the count, not the order, types or
// offsets.
static_assert(sizeof(kSystemConstants) / sizeof(kSystemConstants[0]) == 36);

}  // namespace

// Creates a variable without a precision decoration. The returned id belongs to the current
// builder_ and means nothing once StartModule has replaced it.
spv::Id SpirvShaderTranslator::NewVariable(spv::StorageClass storage, spv::Id type, const char* name,
                                           spv::Id initializer) {
    return builder_->createVariable(spv::NoPrecision, storage, type, name, initializer);
}

// True only if the shader writes export data and the host allows storage writes in the stage it
// runs in. StartResources uses the result to decide whether guest memory is declared read-only.
bool SpirvShaderTranslator::MemoryExportAllowedForStage() const {
    const Shader& shader = current_shader();
    if (!shader.export_data_written()) return false;
    // Storage writes from fragment shaders are a separate device feature from writes in the vertex
    // stages, so each kind of shader tests its own flag. A guest vertex shader run as a host
    // compute shader needs neither, since compute can always write storage buffers.
    if (is_pixel_shader()) return features_.fragment_stores_and_atomics_;
    return features_.vertex_stores_and_atomics_ ||
           HostVertexShaderType(modification()) == kHostVertexShaderTypeCompute;
}

// Replaces the builder and refills the cached type and constant ids. It must run before anything
// else in a translation, because ids from an earlier module are not valid in the new one.
void SpirvShaderTranslator::StartModule() {
    // The last translation's builder goes before its arena is reused.
    builder_.reset();
    instruction_arena_->Rewind();
    builder_ = std::make_unique<SpirvBuilder>(features_.spirv_version_, 0x1A0001, nullptr, instruction_arena_.get());
    SpirvBuilder& b = *builder_;
    const uint32_t host_type = HostVertexShaderType(modification());
    // Host types 1 to 6 are the ones translated as tessellation evaluation shaders. The
    // is_vertex_shader test comes first so that a pixel shader's modification bits are never taken
    // for a host vertex type.
    const bool domain = is_vertex_shader() && host_type >= 1 && host_type <= 6;
    // Tessellation implies the Shader capability in SPIR-V, so declaring one of the two is enough.
    b.addCapability(domain ? spv::CapabilityTessellation : spv::CapabilityShader);
    // Float controls became core in SPIR-V 1.4, encoded as 0x10400. A 1.3 module (0x10300) using
    // any of these modes has to name the extension, while a 1.4 module does not.
    if (features_.spirv_version_ < 0x10400 &&
        (features_.float32_signed_zero_inf_nan_preserve_ || features_.float32_denorm_flush_to_zero_ ||
         features_.float32_rounding_mode_rte_)) {
        b.addExtension("SPV_KHR_float_controls");
    }
    // Every GLSL.std.450 instruction takes this import id as an operand, so it is kept for the
    // whole translation.
    glsl_std_450_ = b.import("GLSL.std.450");
    b.setMemoryModel(spv::AddressingModelLogical, spv::MemoryModelGLSL450);
    b.setSource(spv::SourceLanguageUnknown, 0);

    type_void_ = b.makeVoidType();
    type_bool_ = b.makeBoolType();
    type_bool2_ = b.makeVectorType(type_bool_, 2);
    type_bool3_ = b.makeVectorType(type_bool_, 3);
    type_bool4_ = b.makeVectorType(type_bool_, 4);
    type_int_ = b.makeIntType(32);
    type_int2_ = b.makeVectorType(type_int_, 2);
    type_int3_ = b.makeVectorType(type_int_, 3);
    type_int4_ = b.makeVectorType(type_int_, 4);
    type_uint_ = b.makeUintType(32);
    type_uint2_ = b.makeVectorType(type_uint_, 2);
    type_uint3_ = b.makeVectorType(type_uint_, 3);
    type_uint4_ = b.makeVectorType(type_uint_, 4);
    type_float_ = b.makeFloatType(32);
    type_float2_ = b.makeVectorType(type_float_, 2);
    type_float3_ = b.makeVectorType(type_float_, 3);
    type_float4_ = b.makeVectorType(type_float_, 4);

    const_int_0_ = b.makeIntConstant(0);
    // scratch_ids_ is a reusable operand list and must hold exactly as many ids as the composite
    // has components, here four.
    scratch_ids_.assign(4, const_int_0_);
    const_int4_0_ = b.makeCompositeConstant(type_int4_, scratch_ids_);
    const_uint_0_ = b.makeUintConstant(0);
    scratch_ids_.assign(4, const_uint_0_);
    const_uint4_0_ = b.makeCompositeConstant(type_uint4_, scratch_ids_);
    const_float_0_ = b.makeFloatConstant(0.0f);
    // The list starts with two zeros and grows by one before each wider vector, giving the float2,
    // float3 and float4 constants in turn. The ones below are built the same way.
    scratch_ids_.assign(2, const_float_0_);
    const_float2_0_ = b.makeCompositeConstant(type_float2_, scratch_ids_);
    scratch_ids_.push_back(const_float_0_);
    const_float3_0_ = b.makeCompositeConstant(type_float3_, scratch_ids_);
    scratch_ids_.push_back(const_float_0_);
    const_float4_0_ = b.makeCompositeConstant(type_float4_, scratch_ids_);
    const_float_1_ = b.makeFloatConstant(1.0f);
    scratch_ids_.assign(2, const_float_1_);
    const_float2_1_ = b.makeCompositeConstant(type_float2_, scratch_ids_);
    scratch_ids_.push_back(const_float_1_);
    const_float3_1_ = b.makeCompositeConstant(type_float3_, scratch_ids_);
    scratch_ids_.push_back(const_float_1_);
    const_float4_1_ = b.makeCompositeConstant(type_float4_, scratch_ids_);
    scratch_ids_ = {const_float_0_, const_float_1_};
    const_float2_0_1_ = b.makeCompositeConstant(type_float2_, scratch_ids_);
}

// Declares the bound resources using the types made by StartModule, so it must follow it. A
// translation without a shader body gets the system constants alone.
void SpirvShaderTranslator::StartResources() {
    SpirvBuilder& b = *builder_;
    // From SPIR-V 1.4 the entry point must list every global variable it uses; earlier versions
    // list only inputs and outputs. The lambda below therefore does nothing for older targets.
    const bool interface_all = features_.spirv_version_ >= 0x10400;
    auto add_interface = [&](spv::Id variable) {
        if (interface_all) main_interface_.push_back(variable);
    };

    // System constants.
    const spv::Id float4_4 = b.makeArrayType(type_float4_, b.makeUintConstant(4), 16);
    // The stride passed to makeArrayType does not emit the decoration, so it is added separately.
    // A nonzero stride also makes the builder create a new type rather than reuse an equal one, so
    // no array is decorated twice.
    b.addDecoration(float4_4, spv::DecorationArrayStride, 16);
    const spv::Id float4_6 = b.makeArrayType(type_float4_, b.makeUintConstant(6), 16);
    b.addDecoration(float4_6, spv::DecorationArrayStride, 16);
    const spv::Id uint4_2 = b.makeArrayType(type_uint4_, b.makeUintConstant(2), 16);
    b.addDecoration(uint4_2, spv::DecorationArrayStride, 16);
    const spv::Id uint4_4 = b.makeArrayType(type_uint4_, b.makeUintConstant(4), 16);
    b.addDecoration(uint4_4, spv::DecorationArrayStride, 16);
    scratch_ids_.clear();
    for (const SystemConstant& member : kSystemConstants) {
        // The switch covers every MemberType. A new enumerator without a case would leave 0 here,
        // which is not a valid type id.
        spv::Id type = 0;
        switch (member.type) {
            case MemberType::kUint: type = type_uint_; break;
            case MemberType::kInt: type = type_int_; break;
            case MemberType::kFloat: type = type_float_; break;
            case MemberType::kFloat2: type = type_float2_; break;
            case MemberType::kFloat3: type = type_float3_; break;
            case MemberType::kFloat4: type = type_float4_; break;
            case MemberType::kUint2: type = type_uint2_; break;
            case MemberType::kUint4: type = type_uint4_; break;
            case MemberType::kFloat4x4: type = float4_4; break;
            case MemberType::kFloat4x6: type = float4_6; break;
            case MemberType::kUint4x2: type = uint4_2; break;
            case MemberType::kUint4x4: type = uint4_4; break;
        }
        scratch_ids_.push_back(type);
    }
    const spv::Id system_constants = b.makeStructType(scratch_ids_, "XeSystemConstants");
    // Member order and memory order differ: vertex_index_min is member 8 at byte 496, while
    // ndc_scale is member 10 at byte 124. The explicit offsets make this work.
    for (uint32_t i = 0; i < std::size(kSystemConstants); ++i) {
        b.addMemberName(system_constants, int(i), kSystemConstants[i].name);
        b.addMemberDecoration(system_constants, i, spv::DecorationOffset, int(kSystemConstants[i].offset));
    }
    b.addDecoration(system_constants, spv::DecorationBlock);
    uniform_system_constants_ =
        NewVariable(spv::StorageClassUniform, system_constants, "xe_uniform_system_constants");
    b.addDecoration(uniform_system_constants_, spv::DecorationDescriptorSet, 1);
    b.addDecoration(uniform_system_constants_, spv::DecorationBinding, 0);
    add_interface(uniform_system_constants_);

    const bool may_write_memory = MemoryExportAllowedForStage();
    if (features_.no_shader_body_) return;

    // Float constants, only those the shader reads, packed.
    const uint32_t float_count = current_shader().used_constants().float_count;
    // SPIR-V does not allow arrays of length zero, so a shader that reads no float constants gets
    // no block. With five constants the array takes 80 bytes.
    if (float_count) {
        const spv::Id array = b.makeArrayType(type_float4_, b.makeUintConstant(float_count), 16);
        b.addDecoration(array, spv::DecorationArrayStride, 16);
        const spv::Id block = b.makeStructType({array}, "XeFloatConstants");
        b.addMemberName(block, 0, "float_constants");
        b.addMemberDecoration(block, 0, spv::DecorationOffset, 0);
        b.addDecoration(block, spv::DecorationBlock);
        uniform_float_constants_ = NewVariable(spv::StorageClassUniform, block, "xe_uniform_float_constants");
        b.addDecoration(uniform_float_constants_, spv::DecorationDescriptorSet, 1);
        // Vertex and pixel shaders use different bindings, so both sets of float constants can
        // live in descriptor set 1 together.
        b.addDecoration(uniform_float_constants_, spv::DecorationBinding, is_pixel_shader() ? 2 : 1);
        add_interface(uniform_float_constants_);
    }

    // Boolean and loop constants.
    {
        const spv::Id bools = b.makeArrayType(type_uint4_, b.makeUintConstant(2), 16);
        b.addDecoration(bools, spv::DecorationArrayStride, 16);
        const spv::Id loops = b.makeArrayType(type_uint4_, b.makeUintConstant(8), 16);
        b.addDecoration(loops, spv::DecorationArrayStride, 16);
        const spv::Id block = b.makeStructType({bools, loops}, "XeBoolLoopConstants");
        b.addMemberName(block, 0, "bool_constants");
        b.addMemberDecoration(block, 0, spv::DecorationOffset, 0);
        b.addMemberName(block, 1, "loop_constants");
        // The two boolean vectors take 2 * 16 = 32 bytes, so the loop constants start right after
        // them. Resizing the first array means moving this offset too.
        b.addMemberDecoration(block, 1, spv::DecorationOffset, 32);
        b.addDecoration(block, spv::DecorationBlock);
        uniform_bool_loop_constants_ = NewVariable(spv::StorageClassUniform, block, "xe_uniform_bool_loop_constants");
        b.addDecoration(uniform_bool_loop_constants_, spv::DecorationDescriptorSet, 1);
        b.addDecoration(uniform_bool_loop_constants_, spv::DecorationBinding, 3);
        add_interface(uniform_bool_loop_constants_);
    }

    // Fetch constants.
    {
        // 48 vectors of four words hold 192 words, or 768 bytes.
        const spv::Id array = b.makeArrayType(type_uint4_, b.makeUintConstant(48), 16);
        b.addDecoration(array, spv::DecorationArrayStride, 16);
        const spv::Id block = b.makeStructType({array}, "XeFetchConstants");
        b.addMemberName(block, 0, "fetch_constants");
        b.addMemberDecoration(block, 0, spv::DecorationOffset, 0);
        b.addDecoration(block, spv::DecorationBlock);
        uniform_fetch_constants_ = NewVariable(spv::StorageClassUniform, block, "xe_uniform_fetch_constants");
        b.addDecoration(uniform_fetch_constants_, spv::DecorationDescriptorSet, 1);
        b.addDecoration(uniform_fetch_constants_, spv::DecorationBinding, 4);
        add_interface(uniform_fetch_constants_);
    }

    // Guest memory: one block, or an array of the 2 or 4 parts of guest
    // memory and the renderer's tail when one binding can't cover all of it.
    {
        // The StorageBuffer class is core from SPIR-V 1.3. Older modules express the same thing as
        // a Uniform variable whose struct is decorated BufferBlock, so the decoration and the
        // storage class below must switch together.
        const bool storage_buffer = features_.spirv_version_ >= 0x10300;
        // The length comes from the bound buffer range, and a runtime array must be the last
        // member of its block.
        const spv::Id words = b.makeRuntimeArray(type_uint_);
        b.addDecoration(words, spv::DecorationArrayStride, 4);
        const spv::Id block = b.makeStructType({words}, "XeSharedMemory");
        b.addMemberName(block, 0, "shared_memory");
        b.addMemberDecoration(block, 0, spv::DecorationRestrict);
        // Without the stage's store feature, Vulkan requires storage buffers there to be
        // NonWritable. Shaders that export nothing get the decoration as well.
        if (!may_write_memory) b.addMemberDecoration(block, 0, spv::DecorationNonWritable);
        b.addMemberDecoration(block, 0, spv::DecorationOffset, 0);
        b.addDecoration(block, storage_buffer ? spv::DecorationBlock : spv::DecorationBufferBlock);
        const uint32_t count = SharedMemoryDescriptorCount(features_.max_storage_buffer_range_);
        // The zero stride is deliberate: this is an array of descriptors, not of data in memory,
        // and carries no ArrayStride. It adds a level to access chains: with a count of 4 a word
        // is reached by part, member 0 and word index, with a count of 1 by member 0 and word
        // index.
        const spv::Id type = count == 1 ? block : b.makeArrayType(block, b.makeUintConstant(count), 0);
        buffers_shared_memory_ =
            NewVariable(storage_buffer ? spv::StorageClassStorageBuffer : spv::StorageClassUniform, type,
                        "xe_shared_memory");
        b.addDecoration(buffers_shared_memory_, spv::DecorationDescriptorSet, 0);
        b.addDecoration(buffers_shared_memory_, spv::DecorationBinding, 0);
        add_interface(buffers_shared_memory_);
    }
}

// Runs the opening steps in dependency order: the module supplies the builder and shared ids, then
// come the resources, the stage's inputs and outputs, and finally the main function.
void SpirvShaderTranslator::StartTranslation() {
    StartModule();
    StartResources();
    if (is_vertex_shader()) {
        StartVertexInterface();
    } else {
        StartPixelInterface();
    }
    StartMain();
}

}  // namespace kivo::graphics
