// Guest memory words, the guest's byte orders, and the piecewise-linear gamma
// ramp in both directions.
#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// GLSL.std.450 instruction numbers.
constexpr uint32_t kTrunc = 3;
constexpr uint32_t kNClamp = 81;

}  // namespace

// Works on a uint or a vector of uints, since each constant is splatted to the value's type. Codes
// 1, 2 and 3 are built from two swaps: the bytes within each half (1 and 2), then the two halves
// (2 and 3). For 0x11223344, code 1 gives 0x22114433, code 2 gives 0x44332211 and code 3 gives
// 0x33441122. Any other code leaves the value as it is.
spv::Id SpirvShaderTranslator::SwapEndian32(spv::Id value, spv::Id endian) {
    SpirvBuilder& b = *builder_;
    const spv::Id type = b.getTypeId(value);
    auto splat = [&](uint32_t constant) { return BroadcastScalar(UintConst(constant), type); };
    const spv::Id is_8_in_16 = b.createBinOp(spv::OpIEqual, type_bool_, endian, UintConst(1));
    const spv::Id is_8_in_32 = b.createBinOp(spv::OpIEqual, type_bool_, endian, UintConst(2));
    const spv::Id is_16_in_32 = b.createBinOp(spv::OpIEqual, type_bool_, endian, UintConst(3));

    spv::Id bytes_swapped;
    {
        ConditionalBlock swap_bytes(b.createBinOp(spv::OpLogicalOr, type_bool_, is_8_in_16, is_8_in_32),
                                    spv::SelectionControlMaskNone, b);
        const spv::Id swapped = b.createBinOp(
            spv::OpBitwiseOr, type,
            b.createBinOp(spv::OpBitwiseAnd, type, b.createBinOp(spv::OpShiftRightLogical, type, value, splat(8)),
                          splat(0x00FF00FF)),
            b.createBinOp(spv::OpShiftLeftLogical, type, b.createBinOp(spv::OpBitwiseAnd, type, value, splat(0x00FF00FF)),
                          splat(8)));
        swap_bytes.Close();
        bytes_swapped = swap_bytes.MergeValues(swapped, value);
    }
    ConditionalBlock swap_halves(b.createBinOp(spv::OpLogicalOr, type_bool_, is_8_in_32, is_16_in_32),
                                 spv::SelectionControlMaskNone, b);
    // The old high half is moved down and the low half inserted above it at bit 16, which
    // exchanges them: 0x22114433 becomes 0x44332211. Offset and count stay scalar even for
    // vectors, as OpBitFieldInsert requires.
    auto insert = std::make_unique<spv::Instruction>(b.getUniqueId(), type, spv::OpBitFieldInsert);
    insert->addIdOperand(b.createBinOp(spv::OpShiftRightLogical, type, bytes_swapped, splat(16)));
    insert->addIdOperand(bytes_swapped);
    insert->addIdOperand(IntConst(16));
    insert->addIdOperand(IntConst(16));
    const spv::Id halves_swapped = insert->getResultId();
    b.getBuildPoint()->addInstruction(std::move(insert));
    swap_halves.Close();
    return swap_halves.MergeValues(halves_swapped, bytes_swapped);
}

// Takes a uint4. Codes 4 and 5 first reorder whole dwords, within each pair or across all four,
// and SwapEndian32 then reverses the bytes inside each dword; together that reverses 8 or 16
// bytes.
spv::Id SpirvShaderTranslator::SwapEndian128(spv::Id value, spv::Id endian) {
    SpirvBuilder& b = *builder_;
    const spv::Id is_64 = b.createBinOp(spv::OpIEqual, type_bool_, endian, UintConst(4));
    value = b.createTriOp(spv::OpSelect, type_uint4_, is_64,
                          b.createRvalueSwizzle(spv::NoPrecision, type_uint4_, value, {1, 0, 3, 2}), value);
    const spv::Id is_128 = b.createBinOp(spv::OpIEqual, type_bool_, endian, UintConst(5));
    value = b.createTriOp(spv::OpSelect, type_uint4_, is_128,
                          b.createRvalueSwizzle(spv::NoPrecision, type_uint4_, value, {3, 2, 1, 0}), value);
    // SwapEndian32 has no case for 4 and 5 and would leave their bytes unswapped, so both become
    // 2; lower codes pass through.
    const spv::Id endian_32 =
        b.createTriOp(spv::OpSelect, type_uint_, b.createBinOp(spv::OpLogicalOr, type_bool_, is_64, is_128),
                      UintConst(2), endian);
    return SwapEndian32(value, endian_32);
}

// The address counts dwords within the chosen binding. A binding of 0 means no id: the chain then
// starts at member 0 of a single block. With a real id it first indexes the array of blocks.
spv::Id SpirvShaderTranslator::SharedMemoryPointer(spv::Id binding, spv::Id address) {
    // StorageBuffer is a core storage class from SPIR-V 1.3 (0x10300) on; older modules use
    // Uniform. The class must match the one the buffer variable was declared with.
    const spv::StorageClass storage =
        features_.spirv_version_ < 0x10300 ? spv::StorageClassUniform : spv::StorageClassStorageBuffer;
    if (!binding) return builder_->AccessChain(storage, buffers_shared_memory_, {const_int_0_, address});
    return builder_->AccessChain(storage, buffers_shared_memory_, {binding, const_int_0_, address});
}

// The mask spans 2^27 dwords, which is 512 MiB: dword 0x08000000 wraps to 0 and -1 to 0x07FFFFFF,
// so a negative index comes out in range as well.
spv::Id SpirvShaderTranslator::WrapIntoGuestMemory(spv::Id address) {
    return builder_->createBinOp(spv::OpBitwiseAnd, type_int_, address, IntConst(0x07FFFFFF));
}

// The address is a signed dword index, not a byte address. The number of bindings is known while
// translating, so the shader gets one of two forms: a single bounded load, or a switch with a
// block per binding whose results meet in a Phi.
spv::Id SpirvShaderTranslator::LoadSharedMemoryDword(spv::Id address) {
    SpirvBuilder& b = *builder_;
    const uint32_t count = SharedMemoryBindingCount(features_.max_storage_buffer_range_);
    // As unsigned, a negative address becomes a huge one, so the single comparison below catches
    // both ends.
    const spv::Id unsigned_address = b.createUnaryOp(spv::OpBitcast, type_uint_, address);
    if (count == 1) {
        // qel-fix: the one binding covers the buffer's tail too, so an inline
        // draw's vertices (placed past the 512 MiB of guest memory) are read
        // where the renderer put them; an address past what the binding
        // covers (or negative) wraps inside guest memory and so never leaves
        // the buffer.
        const uint32_t reach = uint32_t(SharedMemoryOneBindingBytes(features_.max_storage_buffer_range_) / 4);
        const spv::Id inside = b.createBinOp(spv::OpULessThan, type_bool_, unsigned_address, UintConst(reach));
        address = b.createTriOp(spv::OpSelect, type_int_, inside, address, WrapIntoGuestMemory(address));
        return b.createLoad(SharedMemoryPointer(0, address), spv::NoPrecision);
    }
    const uint32_t shift = SharedMemoryBindingDwordShift(count);
    // The high bits pick the binding and the low bits the dword in it. With a shift of 26, dword
    // 0x04000005 is dword 5 of binding 1.
    const spv::Id index = b.createBinOp(spv::OpShiftRightLogical, type_uint_, unsigned_address, UintConst(shift));
    const spv::Id offset = b.createBinOp(spv::OpBitwiseAnd, type_int_, address, IntConst(int32_t((1u << shift) - 1)));
    // The Phi is filled while the cases are built but added after the switch has closed, since it
    // must stand at the start of the merge block. Its first pair serves an index with no case: it
    // names the block that is current before the switch opens, and yields 0.
    auto phi = std::make_unique<spv::Instruction>(b.getUniqueId(), type_uint_, spv::OpPhi);
    phi->addIdOperand(const_uint_0_);
    phi->addIdOperand(b.getBuildPoint()->getId());
    SwitchBlock binding_switch(index, spv::SelectionControlDontFlattenMask, b);
    for (uint32_t binding = 0; binding < count; ++binding) {
        binding_switch.AddCase(binding);
        phi->addIdOperand(b.createLoad(SharedMemoryPointer(IntConst(int32_t(binding)), offset), spv::NoPrecision));
        phi->addIdOperand(b.getBuildPoint()->getId());
    }
    // qel-fix: the descriptor after guest memory's parts is the buffer's tail,
    // where the inline draws' vertices are; the 2 or 4 parts alone left them
    // out of every shader's reach, so each inline draw read zeros. A dword
    // past the tail reads 0, as one past every binding does.
    binding_switch.AddCase(count);
    {
        ConditionalBlock in_tail(b.createBinOp(spv::OpULessThan, type_bool_,
                                               b.createUnaryOp(spv::OpBitcast, type_uint_, offset),
                                               UintConst(kSharedMemoryTailDwords)),
                                 spv::SelectionControlDontFlattenMask, b);
        const spv::Id loaded =
            b.createLoad(SharedMemoryPointer(IntConst(int32_t(count)), offset), spv::NoPrecision);
        in_tail.Close();
        phi->addIdOperand(in_tail.MergeValues(loaded, const_uint_0_));
        // The build point is now the merge block of the inner condition, not the block AddCase
        // opened, and the Phi has to name the block that branches to it.
        phi->addIdOperand(b.getBuildPoint()->getId());
    }
    binding_switch.Close();
    const spv::Id result = phi->getResultId();
    b.getBuildPoint()->addInstruction(std::move(phi));
    return result;
}

// Without a mask the dword is simply stored. With one, just the mask's bits change: for mask
// 0x0000FFFF, value 0x1234 and memory 0xAABBCCDD, the AND leaves 0xAABB0000 and the OR makes
// 0xAABB1234. Each step is atomic, so invocations that write other bits of the same dword don't
// lose each other's work.
void SpirvShaderTranslator::WriteSharedMemoryDword(spv::Id value, spv::Id address, spv::Id mask) {
    SpirvBuilder& b = *builder_;
    spv::Id not_mask = 0;
    if (mask) {
        not_mask = b.createUnaryOp(spv::OpNot, type_uint_, mask);
        // Bits outside the mask must be cleared first, or the OR would set them in memory.
        value = b.createBinOp(spv::OpBitwiseAnd, type_uint_, value, mask);
    }
    auto store = [&](spv::Id pointer) {
        if (!mask) {
            b.createStore(value, pointer);
            return;
        }
        b.EmitQuaternaryOp(spv::OpAtomicAnd, type_uint_, pointer, UintConst(spv::ScopeDevice), const_uint_0_,
                           not_mask);
        b.EmitQuaternaryOp(spv::OpAtomicOr, type_uint_, pointer, UintConst(spv::ScopeDevice), const_uint_0_, value);
    };
    const uint32_t count = SharedMemoryBindingCount(features_.max_storage_buffer_range_);
    if (count == 1) {
        // qel-fix: an export address past the 512 MiB of guest memory (or
        // negative) would index past guest memory or the binding's buffer; it
        // wraps inside guest memory, as the split bindings keep each store
        // inside guest memory's parts. The renderer's tail is never written.
        store(SharedMemoryPointer(0, WrapIntoGuestMemory(address)));
        return;
    }
    const uint32_t shift = SharedMemoryBindingDwordShift(count);
    const spv::Id binding =
        b.createBinOp(spv::OpShiftRightLogical, type_uint_, b.createUnaryOp(spv::OpBitcast, type_uint_, address),
                      UintConst(shift));
    const spv::Id inner = b.createBinOp(spv::OpBitwiseAnd, type_int_, address, IntConst(int32_t((1u << shift) - 1)));
    // An index at or past the count meets no case and stores nothing, so the index that
    // LoadSharedMemoryDword maps to the tail is dropped here.
    SwitchBlock binding_switch(binding, spv::SelectionControlDontFlattenMask, b);
    // qel-fix: one case per binding that exists (0 to count - 1), as the load
    // does; cases up to 2^count - 1 would index past the binding array.
    for (uint32_t i = 0; i < count; ++i) {
        binding_switch.AddCase(i);
        store(SharedMemoryPointer(IntConst(int32_t(i)), inner));
    }
    binding_switch.Close();
}

// Picks scale and offset for each component on its own, with selects instead of branches. The high
// and low edges each choose from a pair, whose first entry is for values at or above the edge, and
// the middle edge then chooses between the two winners. The returned value is the clamped one,
// which callers must use in place of their input.
SpirvShaderTranslator::RampSegment SpirvShaderTranslator::SelectRampSegment(spv::Id value, bool clamped,
                                                                             const RampSegments& segments) {
    SpirvBuilder& b = *builder_;
    const spv::Id type = b.getTypeId(value);
    const int width = b.isVectorType(type) ? b.getNumTypeComponents(type) : 1;
    const spv::Id bool_type = width == 1 ? type_bool_ : b.makeVectorType(type_bool_, width);
    auto splat = [&](float constant) { return BroadcastScalar(b.makeFloatConstant(constant), type); };
    auto at_least = [&](spv::Id x, float edge) {
        return b.createBinOp(spv::OpFOrdGreaterThanEqual, bool_type, x, splat(edge));
    };
    auto select = [&](spv::Id condition, const float (&pair)[2]) {
        return b.createTriOp(spv::OpSelect, type, condition, splat(pair[0]), splat(pair[1]));
    };
    spv::Id x = value;
    // NClamp turns NaN into 0. A caller that passes clamped as true vouches for a value in 0 to 1,
    // as nothing later checks it.
    if (!clamped) x = b.EmitExtTernary(type, glsl_std_450_, kNClamp, x, splat(0.0f), splat(1.0f));
    const spv::Id high = at_least(x, segments.high_edge);
    const spv::Id scale_high = select(high, segments.high_scales);
    const spv::Id offset_high = select(high, segments.high_offsets);
    const spv::Id low = at_least(x, segments.low_edge);
    const spv::Id scale_low = select(low, segments.low_scales);
    const spv::Id offset_low = select(low, segments.low_offsets);
    const spv::Id middle = at_least(x, segments.middle_edge);
    return {x, b.createTriOp(spv::OpSelect, type, middle, scale_high, scale_low),
            b.createTriOp(spv::OpSelect, type, middle, offset_high, offset_low)};
}

// Undoes the ramp in steps of 1/1023. Code 200 (200/255) is in the top segment: 200 * 1024 / 128 -
// 1024 = 576, the added term is trunc(576 / 128) = 4, and the result is 580/1023. Code 100 gives
// 400 - 256 = 144, adds 0 and yields 144/1023.
spv::Id SpirvShaderTranslator::GammaRampToLinear(spv::Id value, bool clamped) {
    SpirvBuilder& b = *builder_;
    const spv::Id type = b.getTypeId(value);
    const bool vector = b.isVectorType(type);
    const RampSegment segment = SelectRampSegment(value, clamped,
                                                  {192.0f / 255.0f, {1.0f / 128.0f, 1.0f / 256.0f}, {-1024.0f, -256.0f},
                                                   64.0f / 255.0f, {1.0f / 512.0f, 1.0f / 1024.0f}, {-64.0f, 0.0f},
                                                   96.0f / 255.0f});
    auto times_scalar = [&](spv::Id v, float factor) {
        return b.EmitExactBinaryOp(vector ? spv::OpVectorTimesScalar : spv::OpFMul, type, v,
                                   b.makeFloatConstant(factor));
    };
    spv::Id t = times_scalar(segment.value, 255.0f * 1024.0f);
    t = b.EmitExactBinaryOp(spv::OpFMul, type, t, segment.scale);
    t = b.EmitExactBinaryOp(spv::OpFAdd, type, t, segment.offset);
    // The extra term makes up the steps that the two upper segments would miss: code 255 reaches
    // 1016, and trunc(7.9375) = 7 brings it to 1023. Without it white would come out as 1016/1023.
    const spv::Id e = b.EmitExactBinaryOp(spv::OpFMul, type, t, segment.scale);
    t = b.EmitExactBinaryOp(spv::OpFAdd, type, t, b.EmitExtUnary(type, glsl_std_450_, kTrunc, e));
    return times_scalar(t, 1.0f / 1023.0f);
}

// Returns whole codes over 255. For 580/1023 the top scale gives 72.5, truncated to 72, and the
// offset of 128/255 makes it 200/255, the code that GammaRampToLinear expands to 580.
spv::Id SpirvShaderTranslator::LinearToGammaRamp(spv::Id value, bool clamped) {
    SpirvBuilder& b = *builder_;
    const spv::Id type = b.getTypeId(value);
    const bool vector = b.isVectorType(type);
    const RampSegment segment = SelectRampSegment(value, clamped,
                                                  {512.0f / 1023.0f, {127.875f, 255.75f}, {128.0f / 255.0f, 64.0f / 255.0f},
                                                   64.0f / 1023.0f, {511.5f, 1023.0f}, {32.0f / 255.0f, 0.0f},
                                                   128.0f / 1023.0f});
    spv::Id t = b.EmitExactBinaryOp(spv::OpFMul, type, segment.value, segment.scale);
    // Truncating before the offset is added keeps the result on a whole code, as each offset is
    // itself a multiple of 1/255.
    t = b.EmitExtUnary(type, glsl_std_450_, kTrunc, t);
    t = b.EmitExactBinaryOp(vector ? spv::OpVectorTimesScalar : spv::OpFMul, type, t,
                            b.makeFloatConstant(1.0f / 255.0f));
    return b.EmitExactBinaryOp(spv::OpFAdd, type, t, segment.offset);
}

}  // namespace kivo::graphics
