// The vertex shader's epilogue: the guest position through the guest's
// viewport-transform formats and the host's NDC scale and offset, user clip
// planes as clip or cull distances, the vertex kill as a cull distance or a
// NaN W, the point size, and for point sprites the corner of the square.
#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// System constant members read here.
constexpr uint32_t kUserClipPlanes = 7;
constexpr uint32_t kNdcScale = 10;
constexpr uint32_t kNdcOffset = 12;
constexpr uint32_t kPointConstantDiameter = 14;
constexpr uint32_t kPointScreenDiameterToNdcRadius = 15;

// Bits of the system constant flags: the guest's viewport transform gives x
// and y (0x100) and z (0x200) already divided by w, and w itself (0x400)
// instead of 1 / w.
constexpr uint32_t kFlagXyDividedByW = 0x100;
constexpr uint32_t kFlagZDividedByW = 0x200;
constexpr uint32_t kFlagWNotReciprocal = 0x400;

}  // namespace

// The guest position comes out of the same output that the end of this method writes back, so the
// translated shader body must already have stored it. What depends on the modification key is
// decided in C++ and changes which code is emitted, while the system constant flags are known only
// at run time and are resolved with OpSelect.
void SpirvShaderTranslator::CompleteVertexShader() {
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    const uint64_t key = modification();
    const uint32_t host_type = HostVertexShaderType(key);
    const uint32_t plane_count = UserClipPlaneCount();
    const bool planes_cull = (key >> 28) & 1;
    const bool kill_as_cull = (key >> 29) & 1;
    const spv::Id flags = main_system_constant_flags_;
    auto flag_set = [&](uint32_t flag) {
        return b.createBinOp(spv::OpINotEqual, type_bool_,
                             b.createBinOp(spv::OpBitwiseAnd, type_uint_, flags, UintConst(flag)), const_uint_0_);
    };
    auto position_pointer = [&]() {
        return b.AccessChain(spv::StorageClassOutput, output_per_vertex_, {const_int_0_});
    };
    // The index of the distance array in the block varies, and 0xFFFFFFFF means that the block has
    // no such array, so callers test the member before they ask for a pointer.
    auto distance_pointer = [&](uint32_t member, uint32_t i) {
        return b.AccessChain(spv::StorageClassOutput, output_per_vertex_,
                             {IntConst(int32_t(member)), IntConst(int32_t(i))});
    };
    auto clip_plane = [&](uint32_t i) {
        return b.createLoad(b.AccessChain(spv::StorageClassUniform, uniform_system_constants_,
                                          {IntConst(int32_t(kUserClipPlanes)), IntConst(int32_t(i))}),
                            spv::NoPrecision);
    };

    const spv::Id position = b.createLoad(position_pointer(), spv::NoPrecision);
    const spv::Id guest_w = b.createCompositeExtract(position, type_float_, 3);
    // Without the flag the guest stored the reciprocal, so a guest w of 0.25 becomes 4 here.
    // Everything below uses this resolved w, never the guest's own value.
    spv::Id w = b.createTriOp(spv::OpSelect, type_float_, flag_set(kFlagWNotReciprocal), guest_w,
                              b.EmitExactBinaryOp(spv::OpFDiv, type_float_, const_float_1_, guest_w));
    const spv::Id xy_flag = flag_set(kFlagXyDividedByW);
    const spv::Id guest_xy = b.createRvalueSwizzle(spv::NoPrecision, type_float2_, position, {0, 1});
    // The host divides by w again, so coordinates that are already divided are multiplied back
    // first: x = 0.5 with w = 4 becomes 2, and the division returns 0.5. The condition is widened
    // to two components to match the vectors it selects between.
    const spv::Id xy =
        b.createTriOp(spv::OpSelect, type_float2_, b.createCompositeConstruct(type_bool2_, {xy_flag, xy_flag}),
                      b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float2_, guest_xy, w), guest_xy);
    const spv::Id guest_z = b.createCompositeExtract(position, type_float_, 2);
    const spv::Id z = b.createTriOp(spv::OpSelect, type_float_, flag_set(kFlagZDividedByW),
                                    b.EmitExactBinaryOp(spv::OpFMul, type_float_, guest_z, w), guest_z);
    spv::Id q = b.createCompositeConstruct(
        type_float3_, {b.createCompositeExtract(xy, type_float_, 0), b.createCompositeExtract(xy, type_float_, 1), z});

    // User clip planes against the guest's position.
    const uint32_t plane_member =
        planes_cull ? output_per_vertex_cull_distance_member_ : output_per_vertex_clip_distance_member_;
    // The planes are evaluated before the NDC scale and offset go into q, because they are given
    // in the guest's space. A negative dot product puts the vertex outside the plane.
    if (plane_count && plane_member != 0xFFFFFFFF) {
        const spv::Id guest_position = b.createCompositeConstruct(
            type_float4_, {b.createCompositeExtract(q, type_float_, 0), b.createCompositeExtract(q, type_float_, 1),
                           b.createCompositeExtract(q, type_float_, 2), w});
        for (uint32_t i = 0; i < plane_count; ++i) {
            b.createStore(b.EmitExactBinaryOp(spv::OpDot, type_float_, guest_position, clip_plane(i)),
                          distance_pointer(plane_member, i));
        }
    }
    // The first free cull distance, where the kill goes. With three culling planes, 0 to 2 are
    // taken and the kill gets 3; with clip planes it gets 0.
    const uint32_t cull_used = planes_cull ? plane_count : 0;

    // The offset is multiplied by w so that it survives the host's division. For x = 2, w = 4,
    // scale 0.5 and offset 0.25 this gives 1 + 1 = 2, which divides to 0.5, the same as 0.5 x 0.5
    // + 0.25.
    q = b.EmitExactBinaryOp(
        spv::OpFAdd, type_float3_, b.EmitExactBinaryOp(spv::OpFMul, type_float3_, q, LoadSystemConstant(kNdcScale)),
        b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float3_, LoadSystemConstant(kNdcOffset), w));

    // Any kill value but a signed zero kills the vertex.
    if (shader.pts_components_written() & 0b100) {
        const spv::Id kill_value = b.createLoad(
            b.AccessChain(spv::StorageClassFunction, var_main_point_size_edge_flag_kill_vertex_, {IntConst(2)}),
            spv::NoPrecision);
        // The test is made on the bits with the sign masked off. -0.0 is 0x80000000 and becomes 0,
        // so the vertex stays, while a NaN or a denormal keeps nonzero bits and kills it.
        const spv::Id kill =
            b.createBinOp(spv::OpINotEqual, type_bool_,
                          b.createBinOp(spv::OpBitwiseAnd, type_uint_,
                                        b.createUnaryOp(spv::OpBitcast, type_uint_, kill_value), UintConst(0x7FFFFFFF)),
                          const_uint_0_);
        if (kill_as_cull && output_per_vertex_cull_distance_member_ != 0xFFFFFFFF) {
            // A cull distance drops a primitive only if it is negative at all of the primitive's
            // vertices, so one killed vertex does not remove a triangle. The 0 written otherwise
            // does not count as negative.
            b.createStore(b.createTriOp(spv::OpSelect, type_float_, kill, b.makeFloatConstant(-1.0f), const_float_0_),
                          distance_pointer(output_per_vertex_cull_distance_member_, cull_used));
        } else {
            // The w is replaced only after the planes and the NDC offset have used it. In the
            // point sprite path below, the NaN also spreads into the radius and so into x and y.
            w = b.createTriOp(spv::OpSelect, type_float_, kill,
                              b.createUnaryOp(spv::OpBitcast, type_float_, UintConst(0x7FC00000)), w);
        }
    }

    const bool writes_point_size = shader.pts_components_written() & 0b1;
    auto shader_point_size = [&]() {
        return b.createLoad(
            b.AccessChain(spv::StorageClassFunction, var_main_point_size_edge_flag_kill_vertex_, {const_int_0_}),
            spv::NoPrecision);
    };
    if (output_point_size_) {
        // A negative size stands for no size from the shader, in line with the sprite path below,
        // which accepts only sizes from 0 up.
        b.createStore(writes_point_size ? shader_point_size() : b.makeFloatConstant(-1.0f), output_point_size_);
    }

    auto component = [&](spv::Id v, uint32_t c) { return b.createCompositeExtract(v, type_float_, c); };
    if (host_type != kHostVertexShaderTypePointSprite) {
        b.createStore(b.createCompositeConstruct(type_float4_, {component(q, 0), component(q, 1), component(q, 2), w}),
                      position_pointer());
        return;
    }

    // A point sprite: host vertex bit 1 picks the right side, bit 0 the
    // bottom.
    const spv::Id host_index =
        b.createUnaryOp(spv::OpBitcast, type_uint_, b.createLoad(input_vertex_index_, spv::NoPrecision));
    // Only the two low bits of the index matter, tested as a vector in x, y order: 0 gives (false,
    // false), 1 gives (false, true), 2 gives (true, false) and 3 gives (true, true).
    const spv::Id corner = b.createBinOp(
        spv::OpINotEqual, type_bool2_,
        b.createBinOp(spv::OpBitwiseAnd, type_uint2_, b.createCompositeConstruct(type_uint2_, {host_index, host_index}),
                      b.makeCompositeConstant(type_uint2_, {UintConst(2), UintConst(1)})),
        b.makeCompositeConstant(type_uint2_, {const_uint_0_, const_uint_0_}));
    spv::Id diameter = LoadSystemConstant(kPointConstantDiameter);
    if (writes_point_size) {
        const spv::Id size = shader_point_size();
        // The ordered comparison is false for a NaN, so a NaN falls back to the constant diameter
        // just as a negative size does. A size of 0 is accepted and gives an empty square.
        const spv::Id positive = b.createBinOp(spv::OpFOrdGreaterThanEqual, type_bool_, size, const_float_0_);
        diameter =
            b.createTriOp(spv::OpSelect, type_float2_, b.createCompositeConstruct(type_bool2_, {positive, positive}),
                          b.createCompositeConstruct(type_float2_, {size, size}), diameter);
    }
    // The factor turns the diameter into a radius in NDC, and w cancels the host's division. With
    // a diameter of 8, a factor of 0.001 and w = 4, the radius is 0.032 here and 0.008 after the
    // division.
    const spv::Id radius = b.EmitExactBinaryOp(
        spv::OpVectorTimesScalar, type_float2_,
        b.EmitExactBinaryOp(spv::OpFMul, type_float2_, diameter, LoadSystemConstant(kPointScreenDiameterToNdcRadius)),
        w);
    const spv::Id corner_xy =
        b.EmitExactBinaryOp(spv::OpFAdd, type_float2_, b.createRvalueSwizzle(spv::NoPrecision, type_float2_, q, {0, 1}),
                            b.createTriOp(spv::OpSelect, type_float2_, corner, radius,
                                          b.EmitExactUnaryOp(spv::OpFNegate, type_float2_, radius)));
    b.createStore(b.createCompositeConstruct(type_float4_,
                                             {component(corner_xy, 0), component(corner_xy, 1), component(q, 2), w}),
                  position_pointer());
    if (output_point_coordinates_) {
        b.createStore(b.createTriOp(spv::OpSelect, type_float2_, corner, const_float2_1_, const_float2_0_),
                      output_point_coordinates_);
    }
    // Without corner planes, the distances stored earlier from the sprite's center remain, so all
    // corners share them and the planes treat the sprite as a whole. Culling planes need both key
    // bits, clip planes only bit 31.
    const bool corner_planes = planes_cull ? ((key >> 30) & 1) && ((key >> 31) & 1) : (key >> 31) & 1;
    if (plane_count && corner_planes && plane_member != 0xFFFFFFFF) {
        const spv::Id corner_xyz = b.createCompositeConstruct(
            type_float3_, {component(corner_xy, 0), component(corner_xy, 1), component(q, 2)});
        // The planes are in the guest's space, so the NDC transform is undone for the moved
        // corner. With the numbers used for the transform, (2 - 0.25 x 4) / 0.5 gives back x = 2.
        const spv::Id guest_corner = b.EmitExactBinaryOp(
            spv::OpFDiv, type_float3_,
            b.EmitExactBinaryOp(
                spv::OpFSub, type_float3_, corner_xyz,
                b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float3_, LoadSystemConstant(kNdcOffset), w)),
            LoadSystemConstant(kNdcScale));
        const spv::Id guest_position = b.createCompositeConstruct(
            type_float4_, {component(guest_corner, 0), component(guest_corner, 1), component(guest_corner, 2), w});
        for (uint32_t i = 0; i < plane_count; ++i) {
            // This replaces the distance of the center with that of the corner, in the same array
            // element.
            b.createStore(b.EmitExactBinaryOp(spv::OpDot, type_float_, guest_position, clip_plane(i)),
                          distance_pointer(plane_member, i));
        }
    }
}

}  // namespace kivo::graphics
