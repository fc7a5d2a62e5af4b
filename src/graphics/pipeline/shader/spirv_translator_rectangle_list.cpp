// Rectangle lists: the guest draws one rectangle per three vertices and the
// hardware completes the fourth corner. Each of the four host vertices of a
// rectangle runs the guest program for all three guest vertices, keeps what
// each wrote, and then outputs its own corner: corners 0, 1 and 2 are the
// guest vertices starting at the one opposite the longest edge (c, a, b), and
// corner 3 is a + b - c.
#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/bit_scan.h"

namespace kivo::graphics {

namespace {

// Emits the SPIR-V that ends a rectangle list's vertex program, turning the main loop into three
// passes, one per guest vertex. CompleteRectangleList runs at the end of a pass: it copies the
// outputs into function arrays at the slot of the current guest vertex, then either resets the
// guest state and branches back to the loop, or builds the corner. The final arm reads only those
// arrays, because by then the outputs hold just the last vertex. The helpers share the order c, a,
// b and the corner tests e0, e1 and e3, so that position, distances and interpolators are extended
// alike.
constexpr uint32_t kFlagHostVertexShaderTypeIndexLoad = 0x2;
constexpr uint32_t kFlagVertexIndex32Bit = 0x4;

}  // namespace

// Copies one clip or cull array out of the per-vertex output block. Each distance has its own
// function array, arrays[i], indexed by guest vertex, so the slot can be a run-time value while i
// is known at translation. It has to run before the next pass overwrites the output.
void SpirvShaderTranslator::StoreRectangleVertexDistances(spv::Id slot, uint32_t member, uint32_t count,
                                                          const spv::Id* arrays) {
    SpirvBuilder& b = *builder_;
    for (uint32_t i = 0; i < count; ++i) {
        const spv::Id distance = b.createLoad(b.AccessChain(spv::StorageClassOutput, output_per_vertex_,
                                                            {IntConst(int32_t(member)), IntConst(int32_t(i))}),
                                              spv::NoPrecision);
        b.createStore(distance, b.AccessChain(spv::StorageClassFunction, arrays[i], {slot}));
    }
}

// Reads one component of a position saved by an earlier pass, not of the output, which the latest
// pass has overwritten.
spv::Id SpirvShaderTranslator::LoadRectanglePositionComponent(spv::Id slot, uint32_t component) {
    SpirvBuilder& b = *builder_;
    return b.createLoad(
        b.AccessChain(spv::StorageClassFunction, var_main_rectangle_per_vertex_, {slot, IntConst(int32_t(component))}),
        spv::NoPrecision);
}

spv::Id SpirvShaderTranslator::LoadArrayElement(spv::Id array, spv::Id index) {
    return builder_->createLoad(builder_->AccessChain(spv::StorageClassFunction, array, {index}), spv::NoPrecision);
}

// Computes all the candidates and picks one with selects, so no branch is emitted. Corner 2 has no
// test of its own: it is what remains when e0, e1 and e3 are all false, and gives value_b. The
// fourth value is (a - c) + b, taken per component when the type is a vector; with c = 4, a = 4
// and b = 0 it is 0.
spv::Id SpirvShaderTranslator::RectangleCornerValue(spv::Id type, spv::Id value_c, spv::Id value_a, spv::Id value_b,
                                                    spv::Id e0, spv::Id e1, spv::Id e3) {
    SpirvBuilder& b = *builder_;
    // The builder widens the scalar conditions where SPIR-V before 1.4 needs
    // vector ones.
    const spv::Id fourth =
        b.EmitExactBinaryOp(spv::OpFAdd, type, b.EmitExactBinaryOp(spv::OpFSub, type, value_a, value_c), value_b);
    const spv::Id guest =
        b.createTriOp(spv::OpSelect, type, e0, value_c, b.createTriOp(spv::OpSelect, type, e1, value_a, value_b));
    return b.createTriOp(spv::OpSelect, type, e3, fourth, guest);
}

// The counterpart of StoreRectangleVertexDistances: reads the three saved values of each distance
// and writes the one for this host vertex's corner. The fourth corner's distance is extended
// linearly, just as its position is.
void SpirvShaderTranslator::WriteRectangleDistances(uint32_t member, uint32_t count, const spv::Id* arrays, spv::Id c,
                                                    spv::Id a, spv::Id b_index, spv::Id e0, spv::Id e1, spv::Id e3) {
    SpirvBuilder& b = *builder_;
    for (uint32_t i = 0; i < count; ++i) {
        const spv::Id value =
            RectangleCornerValue(type_float_, LoadArrayElement(arrays[i], c), LoadArrayElement(arrays[i], a),
                                 LoadArrayElement(arrays[i], b_index), e0, e1, e3);
        b.createStore(value, b.AccessChain(spv::StorageClassOutput, output_per_vertex_,
                                           {IntConst(int32_t(member)), IntConst(int32_t(i))}));
    }
}

void SpirvShaderTranslator::CompleteRectangleList() {
    SpirvBuilder& b = *builder_;
    // The low 16 bits of the modification key say which interpolators are in use, one bit each.
    const uint32_t interpolator_mask = uint32_t(modification()) & 0xFFFF;
    const uint32_t clip_count = ClipDistanceCount();
    const uint32_t cull_count = CullDistanceCount();
    // Visits the set bits from the lowest up, skipping an interpolator that lacks either its
    // output or its save array. Saving, clearing and the final write all go through here, so they
    // cover the same set.
    auto for_each_interpolator = [&](auto&& body) {
        uint32_t mask = interpolator_mask;
        uint32_t i;
        while (kivo::bit_scan_forward(mask, &i)) {
            mask &= ~(1u << i);
            if (interpolators_[i] && var_main_rectangle_interpolators_[i]) body(i);
        }
    };
    // Loads the index anew at each use. The two uses are in opposite arms of the conditional
    // below, and SPIR-V doesn't let a value made in one arm be used in the other.
    auto host_vertex_index = [&]() {
        return b.createUnaryOp(spv::OpBitcast, type_uint_, b.createLoad(input_vertex_index_, spv::NoPrecision));
    };
    auto position_pointer = [&]() {
        return b.AccessChain(spv::StorageClassOutput, output_per_vertex_, {const_int_0_});
    };

    // One guest vertex has run: keep what it wrote.
    CompleteVertexShader();
    // This value is loaded once, before the counter is advanced, so it goes on naming the vertex
    // that has just finished. It serves as array slot, as loop test and as the base of the next
    // number.
    const spv::Id guest_vertex = b.createLoad(var_main_rectangle_guest_vertex_index_, spv::NoPrecision);
    const spv::Id slot = b.createUnaryOp(spv::OpBitcast, type_int_, guest_vertex);
    b.createStore(b.createLoad(position_pointer(), spv::NoPrecision),
                  b.AccessChain(spv::StorageClassFunction, var_main_rectangle_per_vertex_, {slot}));
    if (clip_count && output_per_vertex_clip_distance_member_ != 0xFFFFFFFF) {
        StoreRectangleVertexDistances(slot, output_per_vertex_clip_distance_member_, clip_count,
                                      var_main_rectangle_clip_distances_.data());
    }
    if (cull_count && output_per_vertex_cull_distance_member_ != 0xFFFFFFFF) {
        StoreRectangleVertexDistances(slot, output_per_vertex_cull_distance_member_, cull_count,
                                      var_main_rectangle_cull_distances_.data());
    }
    for_each_interpolator([&](uint32_t i) {
        b.createStore(b.createLoad(interpolators_[i], spv::NoPrecision),
                      b.AccessChain(spv::StorageClassFunction, var_main_rectangle_interpolators_[i], {slot}));
    });

    // The passes for guest vertices 0 and 1 take the first arm and loop; the pass for vertex 2
    // takes the else arm and finishes.
    ConditionalBlock another(b.createUnaryOp(spv::OpLogicalNot, type_bool_,
                                             b.createBinOp(spv::OpIEqual, type_bool_, guest_vertex, UintConst(2))),
                             spv::SelectionControlDontFlattenMask, b);
    {
        // The next guest vertex runs the program from its start, on the state
        // the hardware starts every vertex with.
        const spv::Id next = b.createBinOp(spv::OpIAdd, type_uint_, guest_vertex, UintConst(1));
        b.createStore(next, var_main_rectangle_guest_vertex_index_);
        b.createStore(b.makeBoolConstant(false), var_main_predicate_);
        b.createStore(const_uint4_0_, var_main_loop_count_);
        b.createStore(const_int_0_, var_main_address_register_);
        b.createStore(const_int4_0_, var_main_loop_address_);
        b.createStore(const_float_0_, var_main_previous_scalar_);
        b.createStore(const_int_0_, var_main_vfetch_address_);
        b.createStore(const_float_0_, var_main_tfetch_lod_);
        b.createStore(const_float3_0_, var_main_tfetch_gradients_h_);
        b.createStore(const_float3_0_, var_main_tfetch_gradients_v_);
        // Clearing has to come before the vertex index is put in register 0 further down, or it
        // would wipe the index.
        for (uint32_t r = 0; r < register_count(); ++r) {
            b.createStore(const_float4_0_,
                          b.AccessChain(spv::StorageClassFunction, var_main_registers_, {IntConst(int32_t(r))}));
        }
        // An interpolator the program doesn't write on the next pass would otherwise be saved with
        // the previous vertex's value.
        for_each_interpolator([&](uint32_t i) { b.createStore(const_float4_0_, interpolators_[i]); });
        if (var_main_point_size_edge_flag_kill_vertex_) {
            b.createStore(
                b.makeCompositeConstant(type_float3_, {b.makeFloatConstant(-1.0f), const_float_0_, const_float_0_}),
                var_main_point_size_edge_flag_kill_vertex_);
        }
        // The guest vertex's pending export is flushed before the next one
        // starts with its export registers cleared.
        if (current_shader().export_data_written() && features_.vertex_stores_and_atomics_) {
            ExportToMemory(current_shader().export_data_at_end());
        }
        if (var_main_memexport_address_) {
            b.createStore(const_float4_0_, var_main_memexport_address_);
            for (spv::Id data : var_main_memexport_data_) {
                if (data) b.createStore(const_float4_0_, data);
            }
            b.createStore(const_uint_0_, var_main_memexport_data_written_);
        }
        if (register_count()) {
            const spv::Id flags = main_system_constant_flags_;
            auto flag_set = [&](uint32_t flag) {
                return b.createBinOp(spv::OpINotEqual, type_bool_,
                                     b.createBinOp(spv::OpBitwiseAnd, type_uint_, flags, UintConst(flag)),
                                     const_uint_0_);
            };
            // Host vertices come four to a rectangle and guest vertices three, so the guest index
            // is (host index / 4) * 3 + next. Host vertex 7 belongs to rectangle 1, and its second
            // and third passes fetch guest vertices 4 and 5.
            const spv::Id index = b.createBinOp(
                spv::OpIAdd, type_uint_,
                b.createBinOp(spv::OpIMul, type_uint_,
                              b.createBinOp(spv::OpShiftRightLogical, type_uint_, host_vertex_index(), UintConst(2)),
                              UintConst(3)),
                next);
            const spv::Id indexed = flag_set(kFlagHostVertexShaderTypeIndexLoad);
            const spv::Id is_32_bit = flag_set(kFlagVertexIndex32Bit);
            StoreRegisterComponent(0, 0, FinishGuestVertexIndex(LoadGuestVertexIndex(index, indexed, is_32_bit)));
        }
        // A program with labels is steered by a pushed address, so address 0 is pushed to restart
        // it from the top. The branch to the loop's continue block then begins the next pass.
        if (has_labels()) PushNextAddress(0);
        b.createBranch(main_loop_continue_);
    }
    another.OpenElse();
    {
        // All three guest vertices are done: this host vertex's corner.
        const spv::Id corner = b.createBinOp(spv::OpBitwiseAnd, type_uint_, host_vertex_index(), UintConst(3));
        const spv::Id e0 = b.createBinOp(spv::OpIEqual, type_bool_, corner, UintConst(0));
        const spv::Id e1 = b.createBinOp(spv::OpIEqual, type_bool_, corner, UintConst(1));
        const spv::Id e3 = b.createBinOp(spv::OpIEqual, type_bool_, corner, UintConst(3));
        spv::Id x[3], y[3];
        for (int s = 0; s < 3; ++s) {
            x[s] = LoadRectanglePositionComponent(IntConst(s), 0);
            y[s] = LoadRectanglePositionComponent(IntConst(s), 1);
        }
        // Squared lengths order the edges just as lengths do, without a square root. Only x and y
        // count.
        auto squared_length = [&](int from, int to) {
            const spv::Id dx = b.EmitExactBinaryOp(spv::OpFSub, type_float_, x[to], x[from]);
            const spv::Id dy = b.EmitExactBinaryOp(spv::OpFSub, type_float_, y[to], y[from]);
            return b.EmitExactBinaryOp(spv::OpFAdd, type_float_, b.EmitExactBinaryOp(spv::OpFMul, type_float_, dx, dx),
                                       b.EmitExactBinaryOp(spv::OpFMul, type_float_, dy, dy));
        };
        const spv::Id d12 = squared_length(1, 2);
        const spv::Id d20 = squared_length(2, 0);
        const spv::Id d01 = squared_length(0, 1);
        auto greater = [&](spv::Id l, spv::Id r) { return b.createBinOp(spv::OpFOrdGreaterThan, type_bool_, l, r); };
        // Picks the vertex opposite the longest edge. For (0,0), (4,0), (4,3) the squares are d12
        // = 9, d20 = 25 and d01 = 16, so the longest edge joins 2 and 0 and c is 1. The
        // comparisons are strict and ordered, so three equal lengths, or three NaNs, fall through
        // to vertex 2.
        const spv::Id c = b.createTriOp(
            spv::OpSelect, type_int_,
            b.createBinOp(spv::OpLogicalAnd, type_bool_, greater(d12, d20), greater(d12, d01)), IntConst(0),
            b.createTriOp(spv::OpSelect, type_int_, greater(d20, d01), IntConst(1), IntConst(2)));
        // Steps n vertices on from c, wrapping past 2 by subtracting 3. With c = 1, a is 2 and
        // b_index is 0, so the fourth corner in the example above is (4,3) + (0,0) - (4,0) =
        // (0,3). With c = 2 they are 0 and 1.
        auto following = [&](int n) {
            const spv::Id v = b.createBinOp(spv::OpIAdd, type_int_, c, IntConst(n));
            return b.createTriOp(spv::OpSelect, type_int_, b.createBinOp(spv::OpSLessThan, type_bool_, v, IntConst(3)),
                                 v, b.createBinOp(spv::OpISub, type_int_, v, IntConst(3)));
        };
        const spv::Id a = following(1);
        const spv::Id b_index = following(2);

        for_each_interpolator([&](uint32_t i) {
            const spv::Id array = var_main_rectangle_interpolators_[i];
            b.createStore(RectangleCornerValue(type_float4_, LoadArrayElement(array, c), LoadArrayElement(array, a),
                                               LoadArrayElement(array, b_index), e0, e1, e3),
                          interpolators_[i]);
        });
        const spv::Id positions = var_main_rectangle_per_vertex_;
        // All four position components are extended, z and w included. Until this store the output
        // still holds the position of guest vertex 2.
        b.createStore(RectangleCornerValue(type_float4_, LoadArrayElement(positions, c), LoadArrayElement(positions, a),
                                           LoadArrayElement(positions, b_index), e0, e1, e3),
                      position_pointer());
        // The same condition guarded the saving, so the arrays are read only where they were
        // filled.
        if (clip_count && output_per_vertex_clip_distance_member_ != 0xFFFFFFFF) {
            WriteRectangleDistances(output_per_vertex_clip_distance_member_, clip_count,
                                    var_main_rectangle_clip_distances_.data(), c, a, b_index, e0, e1, e3);
        }
        if (cull_count && output_per_vertex_cull_distance_member_ != 0xFFFFFFFF) {
            WriteRectangleDistances(output_per_vertex_cull_distance_member_, cull_count,
                                    var_main_rectangle_cull_distances_.data(), c, a, b_index, e0, e1, e3);
        }
    }
    another.Close();
}

}  // namespace kivo::graphics
