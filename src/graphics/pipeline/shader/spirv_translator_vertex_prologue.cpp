// The vertex shader's prologue: what the guest hardware sets up before the
// first instruction runs. Registers and outputs start cleared, and r0 (r0 and
// r1 for patches) receives the guest vertex index as the vertex fetch unit
// would see it: from the host vertex index, the compute invocation or the
// index buffer in guest memory, byte-swapped, rebased, wrapped to 24 bits and
// clamped to the draw's index range.
#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// System constant members read here.
constexpr uint32_t kVertexIndexLoadAddress = 1;
// Each number is a member's position in the block behind uniform_system_constants_, so a
// reordering of that block has to be repeated here.
constexpr uint32_t kVertexIndexEndian = 2;
constexpr uint32_t kLineLoopClosingIndex = 3;
constexpr uint32_t kVertexBaseIndex = 4;
constexpr uint32_t kVertexIndexReset = 5;
constexpr uint32_t kComputeMemexportVertexCount = 6;
constexpr uint32_t kVertexIndexMin = 8;
constexpr uint32_t kVertexIndexMax = 9;

// Bits of the system constant flags.
constexpr uint32_t kFlagVertexIndexLoad = 0x1;
constexpr uint32_t kFlagHostVertexShaderTypeIndexLoad = 0x2;
constexpr uint32_t kFlagVertexIndex32Bit = 0x4;
constexpr uint32_t kFlagPrimitiveReset = 0x8;
constexpr uint32_t kFlagComputeNoIndexLoad = 0x10;
constexpr uint32_t kFlagComputeIndexToR1 = 0x20;
constexpr uint32_t kFlagComputeTrianglePatches = 0x40;
constexpr uint32_t kFlagComputeQuadPatches = 0x80;

// GLSL.std.450 instruction numbers.
constexpr uint32_t kUClamp = 44;

}  // namespace

// Emits a fresh load at the current build point on each call. A shared id could come from a branch
// that doesn't dominate the later use, which SPIR-V forbids.
spv::Id SpirvShaderTranslator::LoadSystemConstant(uint32_t member) {
    SpirvBuilder& b = *builder_;
    return b.createLoad(b.AccessChain(spv::StorageClassUniform, uniform_system_constants_, {IntConst(int32_t(member))}),
                        spv::NoPrecision);
}

// Emits a branch that reads the index from guest memory when indexed holds and passes index
// through otherwise. The byte swap sits inside the branch, so an index that wasn't loaded isn't
// swapped, unlike in the ordinary vertex path of StartVertexShader. With a load address of 0x1000,
// 16-bit index 5 lies at 0x100A: dword 0x402, bit offset 16.
spv::Id SpirvShaderTranslator::LoadGuestVertexIndex(spv::Id index, spv::Id indexed, spv::Id is_32_bit) {
    SpirvBuilder& b = *builder_;
    ConditionalBlock load(indexed, spv::SelectionControlDontFlattenMask, b);
    const spv::Id address =
        b.createBinOp(spv::OpIAdd, type_uint_, LoadSystemConstant(kVertexIndexLoadAddress),
                      b.createBinOp(spv::OpShiftLeftLogical, type_uint_, index,
                                    b.createTriOp(spv::OpSelect, type_int_, is_32_bit, IntConst(2), IntConst(1))));
    const spv::Id word = LoadSharedMemoryDword(b.createUnaryOp(
        spv::OpBitcast, type_int_, b.createBinOp(spv::OpShiftRightLogical, type_uint_, address, UintConst(2))));
    // A 16-bit index is the half of the dword that bit 1 of its address picks.
    const spv::Id half =
        b.createTriOp(spv::OpBitFieldUExtract, type_uint_, word,
                      b.createBinOp(spv::OpShiftLeftLogical, type_uint_,
                                    b.createBinOp(spv::OpBitwiseAnd, type_uint_, address, UintConst(2)), UintConst(3)),
                      UintConst(16));
    const spv::Id value = SwapEndian32(b.createTriOp(spv::OpSelect, type_uint_, is_32_bit, word, half),
                                       LoadSystemConstant(kVertexIndexEndian));
    load.Close();
    return load.MergeValues(value, index);
}

// Emits base, wrap, clamp and float conversion in that order. The addition wraps at 32 bits, so a
// negative base works through two's complement: index 5 with base -2 gives 3. The limits apply to
// the wrapped value: 5 with base -8 becomes 0xFFFFFD and only then is clamped.
spv::Id SpirvShaderTranslator::FinishGuestVertexIndex(spv::Id index) {
    SpirvBuilder& b = *builder_;
    index = b.createBinOp(spv::OpIAdd, type_uint_, index,
                          b.createUnaryOp(spv::OpBitcast, type_uint_, LoadSystemConstant(kVertexBaseIndex)));
    index = b.createBinOp(spv::OpBitwiseAnd, type_uint_, index, UintConst(0x00FFFFFF));
    // UClamp's result is undefined when the minimum exceeds the maximum, so the two constants must
    // be in order.
    index = b.EmitExtTernary(type_uint_, glsl_std_450_, kUClamp, index, LoadSystemConstant(kVertexIndexMin),
                             LoadSystemConstant(kVertexIndexMax));
    // A float holds every integer up to 2^24 exactly, so a 24-bit index loses nothing here.
    return b.createUnaryOp(spv::OpConvertUToF, type_float_, index);
}

// Needs main_system_constant_flags_ loaded beforehand, since the flag tests use that id. Checks on
// host_type and registers are settled during translation and emit no branch, whereas flag_set
// emits a test for the running shader, so one translation serves draws with different flags.
void SpirvShaderTranslator::StartVertexShader() {
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    const uint32_t host_type = HostVertexShaderType(modification());
    const uint32_t registers = register_count();
    const spv::Id flags = main_system_constant_flags_;
    auto flag_set = [&](uint32_t flag) {
        return b.createBinOp(spv::OpINotEqual, type_bool_,
                             b.createBinOp(spv::OpBitwiseAnd, type_uint_, flags, UintConst(flag)), const_uint_0_);
    };
    // An id of 0 means no condition yet: the first one is taken as it is, and later ones are ANDed
    // to it.
    auto and_memexport_allowed = [&](spv::Id condition) {
        main_memexport_allowed_ = main_memexport_allowed_
                                      ? b.createBinOp(spv::OpLogicalAnd, type_bool_, main_memexport_allowed_, condition)
                                      : condition;
    };

    if (shader.pts_components_written() & 0b101) {
        var_main_point_size_edge_flag_kill_vertex_ = NewVariable(
            spv::StorageClassFunction, type_float3_, "xe_var_point_size_edge_flag_kill_vertex",
            b.makeCompositeConstant(type_float3_, {b.makeFloatConstant(-1.0f), const_float_0_, const_float_0_}));
    }
    for (uint32_t r = 0; r < registers; ++r) {
        b.createStore(const_float4_0_,
                      b.AccessChain(spv::StorageClassFunction, var_main_registers_, {IntConst(int32_t(r))}));
    }
    if (host_type != kHostVertexShaderTypeCompute) {
        for (spv::Id interpolator : interpolators_) {
            if (interpolator) b.createStore(const_float4_0_, interpolator);
        }
    }
    // Of the four host vertices of an expanded point or rectangle, only the
    // first exports.
    if (MemoryExportAllowedForStage() &&
        (host_type == kHostVertexShaderTypePointSprite || host_type == kHostVertexShaderTypeRectangle)) {
        // Four consecutive host indices belong to one guest point or rectangle, so the low two
        // bits number the copy: of host indices 4 to 7, only 4 exports.
        const spv::Id host_index =
            b.createUnaryOp(spv::OpBitcast, type_uint_, b.createLoad(input_vertex_index_, spv::NoPrecision));
        and_memexport_allowed(b.createBinOp(spv::OpIEqual, type_bool_,
                                            b.createBinOp(spv::OpBitwiseAnd, type_uint_, host_index, UintConst(3)),
                                            const_uint_0_));
    }
    // Without registers there is nowhere to put an index. The steps above don't depend on
    // registers, so they come first.
    if (!registers) return;

    // Drops a write to a register the shader doesn't have, such as r1 when registers is 1, because
    // its access chain would run past the register array.
    auto store_component = [&](uint32_t r, uint32_t component, spv::Id value) {
        if (r < registers) StoreRegisterComponent(r, component, value);
    };

    if (host_type >= 1 && host_type <= 6) {
        if (host_type <= 2) return;
        const spv::Id tc = b.createLoad(input_tess_coord_, spv::NoPrecision);
        const spv::Id pi = b.createLoad(input_patch_control_point_indices_, spv::NoPrecision);
        // The control point indices arrive as floats, so they go into the registers without
        // LoadGuestVertexIndex or FinishGuestVertexIndex.
        auto t = [&](uint32_t c) { return b.createCompositeExtract(tc, type_float_, c); };
        auto p = [&](uint32_t c) { return b.createCompositeExtract(pi, type_float_, c); };
        switch (host_type) {
            case 3:
                store_component(0, 0, t(2)), store_component(0, 1, t(1)), store_component(0, 2, t(0));
                store_component(1, 0, p(0)), store_component(1, 1, p(1)), store_component(1, 2, p(2));
                break;
            case 4:
                store_component(0, 0, t(2)), store_component(0, 1, t(1)), store_component(0, 2, t(0));
                store_component(1, 0, p(0)), store_component(1, 1, const_float_0_);
                break;
            case 5:
                // Only two coordinates are stored here, so the four indices start in r0.z and run
                // on through r1.xyz, as in the compute path's quad patches.
                store_component(0, 0, t(0)), store_component(0, 1, t(1)), store_component(0, 2, p(0));
                store_component(1, 0, p(1)), store_component(1, 1, p(2)), store_component(1, 2, p(3));
                break;
            case 6:
                store_component(0, 0, p(0)), store_component(0, 1, t(0)), store_component(0, 2, t(1));
                store_component(1, 0, const_float_0_);
                break;
        }
        return;
    }

    // The raw index of the host vertex or of the compute invocation.
    spv::Id index;
    if (host_type == kHostVertexShaderTypeCompute) {
        const spv::Id invocation = b.createLoad(input_vertex_index_, spv::NoPrecision);
        // Reads the three dimensions as digits in base 65535, x lowest; 4294836225 is 65535
        // squared. Invocation (10, 2, 0) gives 10 + 2 * 65535 = 131080.
        index = b.createBinOp(
            spv::OpIAdd, type_uint_,
            b.createBinOp(spv::OpIAdd, type_uint_, b.createCompositeExtract(invocation, type_uint_, 0),
                          b.createBinOp(spv::OpIMul, type_uint_, b.createCompositeExtract(invocation, type_uint_, 1),
                                        UintConst(65535))),
            b.createBinOp(spv::OpIMul, type_uint_, b.createCompositeExtract(invocation, type_uint_, 2),
                          UintConst(4294836225u)));
        // A dispatch may hold more invocations than the draw has vertices. The surplus ones still
        // run, but their exports are disallowed and their index becomes 0, which keeps an index
        // load from reading beyond the draw's indices.
        const spv::Id in_range =
            b.createBinOp(spv::OpULessThan, type_bool_, index, LoadSystemConstant(kComputeMemexportVertexCount));
        and_memexport_allowed(in_range);
        index = b.createTriOp(spv::OpSelect, type_uint_, in_range, index, const_uint_0_);
    } else {
        index = b.createUnaryOp(spv::OpBitcast, type_uint_, b.createLoad(input_vertex_index_, spv::NoPrecision));
    }
    // The patch code below works from the position within the draw, which the next steps replace
    // in index.
    const spv::Id raw_index = index;
    // A line loop ends on its first vertex, so the closing index becomes 0 before anything is
    // loaded or rebased.
    index = b.createTriOp(spv::OpSelect, type_uint_,
                          b.createBinOp(spv::OpINotEqual, type_bool_, index, LoadSystemConstant(kLineLoopClosingIndex)),
                          index, const_uint_0_);

    const spv::Id is_32_bit = flag_set(kFlagVertexIndex32Bit);
    spv::Id indexed = 0;
    if (host_type == kHostVertexShaderTypePointSprite || host_type == kHostVertexShaderTypeRectangle) {
        index = b.createBinOp(spv::OpShiftRightLogical, type_uint_, index, UintConst(2));
        if (host_type == kHostVertexShaderTypeRectangle) {
            // A rectangle takes three guest vertices, so host index 9 means rectangle 2, whose
            // vertices start at 6. The variable must already hold which of them this invocation
            // wants.
            index = b.createBinOp(spv::OpIAdd, type_uint_, b.createBinOp(spv::OpIMul, type_uint_, index, UintConst(3)),
                                  b.createLoad(var_main_rectangle_guest_vertex_index_, spv::NoPrecision));
        }
        indexed = flag_set(kFlagHostVertexShaderTypeIndexLoad);
        index = LoadGuestVertexIndex(index, indexed, is_32_bit);
    } else if (host_type == kHostVertexShaderTypeCompute) {
        // The no-load flag overrides the load flag. The result is kept for the patch code, which
        // has to fetch its other vertices the same way.
        indexed = b.createBinOp(spv::OpLogicalAnd, type_bool_, flag_set(kFlagHostVertexShaderTypeIndexLoad),
                                b.createUnaryOp(spv::OpLogicalNot, type_bool_, flag_set(kFlagComputeNoIndexLoad)));
        index = LoadGuestVertexIndex(index, indexed, is_32_bit);
        if (shader.export_data_written()) {
            // The primitive reset index draws nothing.
            const spv::Id reset = LoadSystemConstant(kVertexIndexReset);
            // The comparison needs the index after the byte swap but before the base is added. A
            // 32-bit index is first cut to 24 bits, so 0xFFFFFFFF matches a reset constant of
            // 0x00FFFFFF; a 16-bit one is compared whole.
            const spv::Id not_reset = b.createTriOp(
                spv::OpSelect, type_bool_, is_32_bit,
                b.createBinOp(spv::OpINotEqual, type_bool_,
                              b.createBinOp(spv::OpBitwiseAnd, type_uint_, index, UintConst(0x00FFFFFF)), reset),
                b.createBinOp(spv::OpINotEqual, type_bool_, index, reset));
            and_memexport_allowed(b.createBinOp(
                spv::OpLogicalOr, type_bool_,
                b.createUnaryOp(spv::OpLogicalNot, type_bool_, flag_set(kFlagPrimitiveReset)), not_reset));
        }
    } else {
        // Ordinary vertex shaders read a 32-bit index only where the host
        // can't give it; every index, loaded or not, is byte-swapped.
        if (!features_.no_vertex_index_load_) {
            // The address becomes a dword number before the index is added, which works because
            // each index here takes 4 bytes: address 0x1000 with index 5 reads dword 0x405.
            ConditionalBlock load(flag_set(kFlagVertexIndexLoad), spv::SelectionControlDontFlattenMask, b);
            const spv::Id loaded = LoadSharedMemoryDword(
                b.createUnaryOp(spv::OpBitcast, type_int_,
                                b.createBinOp(spv::OpIAdd, type_uint_,
                                              b.createBinOp(spv::OpShiftRightLogical, type_uint_,
                                                            LoadSystemConstant(kVertexIndexLoadAddress), UintConst(2)),
                                              index)));
            load.Close();
            index = load.MergeValues(loaded, index);
        }
        index = SwapEndian32(index, LoadSystemConstant(kVertexIndexEndian));
    }
    // Computed outside the patch branch below, so the id is valid in whichever arm stores it.
    const spv::Id vertex_index = FinishGuestVertexIndex(index);

    if (host_type != kHostVertexShaderTypeCompute) {
        StoreRegisterComponent(0, 0, vertex_index);
        return;
    }

    // The same chain for the other vertices of a patch.
    auto pipeline = [&](spv::Id i) { return FinishGuestVertexIndex(LoadGuestVertexIndex(i, indexed, is_32_bit)); };
    auto one_if = [&](spv::Id condition) {
        return b.createTriOp(spv::OpSelect, type_float_, condition, const_float_1_, const_float_0_);
    };
    auto plus = [&](spv::Id i, uint32_t n) { return b.createBinOp(spv::OpIAdd, type_uint_, i, UintConst(n)); };
    // One compute shader serves both patches and plain vertices, so both arms are emitted and the
    // flags choose between them at run time.
    ConditionalBlock patches(
        b.createBinOp(spv::OpINotEqual, type_bool_,
                      b.createBinOp(spv::OpBitwiseAnd, type_uint_, flags,
                                    UintConst(kFlagComputeTrianglePatches | kFlagComputeQuadPatches)),
                      const_uint_0_),
        spv::SelectionControlDontFlattenMask, b);
    {
        const spv::Id triangles = flag_set(kFlagComputeTrianglePatches);
        // Each invocation stands for one corner of a patch. Raw index 7 gives corner 1 and first
        // vertex 6 for triangles, but corner 3 and first vertex 4 for quads. Triangles win if both
        // flags are set.
        const spv::Id corner =
            b.createBinOp(spv::OpUMod, type_uint_, raw_index,
                          b.createTriOp(spv::OpSelect, type_uint_, triangles, UintConst(3), UintConst(4)));
        const spv::Id first = b.createBinOp(spv::OpISub, type_uint_, raw_index, corner);
        auto corner_is = [&](uint32_t n) { return b.createBinOp(spv::OpIEqual, type_bool_, corner, UintConst(n)); };
        ConditionalBlock kind(triangles, spv::SelectionControlDontFlattenMask, b);
        // In r0.xyz, corner 0 becomes (0, 0, 1), corner 1 (0, 1, 0) and corner 2 (1, 0, 0).
        store_component(0, 0, one_if(corner_is(2)));
        store_component(0, 1, one_if(corner_is(1)));
        store_component(0, 2, one_if(corner_is(0)));
        // store_component would drop these writes anyway, but evaluating its arguments would still
        // emit the index loads; this check keeps them out.
        if (registers >= 2) {
            store_component(1, 0, pipeline(first));
            store_component(1, 1, pipeline(plus(first, 1)));
            store_component(1, 2, pipeline(plus(first, 2)));
        }
        kind.OpenElse();
        // Corners 0 to 3 go round the unit square: (0, 0), (1, 0), (1, 1), (0, 1).
        store_component(0, 0, one_if(b.createBinOp(spv::OpLogicalOr, type_bool_, corner_is(1), corner_is(2))));
        store_component(0, 1, one_if(b.createBinOp(spv::OpLogicalOr, type_bool_, corner_is(2), corner_is(3))));
        store_component(0, 2, pipeline(first));
        if (registers >= 2) {
            store_component(1, 0, pipeline(plus(first, 1)));
            store_component(1, 1, pipeline(plus(first, 2)));
            store_component(1, 2, pipeline(plus(first, 3)));
        }
        kind.Close();
    }
    patches.OpenElse();
    // With a single register there is no r1 to choose, so the flag test isn't emitted.
    if (registers < 2) {
        StoreRegisterComponent(0, 0, vertex_index);
    } else {
        ConditionalBlock to_r1(flag_set(kFlagComputeIndexToR1), spv::SelectionControlDontFlattenMask, b);
        StoreRegisterComponent(1, 0, vertex_index);
        to_r1.OpenElse();
        StoreRegisterComponent(0, 0, vertex_index);
        to_r1.Close();
    }
    patches.Close();
}

}  // namespace kivo::graphics
