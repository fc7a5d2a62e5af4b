// The depth and stencil test of the render back end inside the pixel shader:
// per covered sample, the depth at the sample's position against the EDRAM's
// depth/stencil dword, the stencil test and operation, and the dword written
// back at once or left for the end of the shader. Failed samples leave the
// coverage mask.
#include <glslang/SPIRV/GLSL.std.450.h>

#include <memory>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// Members of the system constants block.
constexpr uint32_t kSystemConstantPolyOffsetFrontScale = 24;
constexpr uint32_t kSystemConstantPolyOffsetBackScale = 25;
constexpr uint32_t kSystemConstantPolyOffsetFrontOffset = 26;
constexpr uint32_t kSystemConstantPolyOffsetBackOffset = 27;
// This member and its back-face twin are pairs of words. The first holds the reference in bits
// 0-7, the read mask in 8-15 and the write mask in 16-23. The second holds the comparison in bits
// 0-2 and three-bit operations from bit 3 up.
constexpr uint32_t kSystemConstantStencilFront = 28;
constexpr uint32_t kSystemConstantStencilBack = 29;

// Bits of "flags".
constexpr uint32_t kFlagDepthFloat24 = 1u << 15;
constexpr uint32_t kFlagDepthStencil = 1u << 23;
// The three comparison bits are ORed together: less plus equal gives less-or-equal, all three pass
// any depth and none passes nothing.
constexpr uint32_t kFlagDepthPassIfLess = 1u << 24;
constexpr uint32_t kFlagDepthPassIfEqual = 1u << 25;
constexpr uint32_t kFlagDepthPassIfGreater = 1u << 26;
// Gates the depth bits alone; the stencil operation can still change the dword when this is clear.
constexpr uint32_t kFlagDepthWrite = 1u << 27;
constexpr uint32_t kFlagStencilTest = 1u << 28;
// Read at run time, and just for shaders where both an immediate and a late write are possible.
constexpr uint32_t kFlagDepthStencilEarlyWrite = 1u << 29;

// Where the stencil word keeps the operation for each outcome.
constexpr uint32_t kStencilOpFailShift = 3;
// Chosen when both tests pass; the shift below it is for a stencil pass with a depth fail.
constexpr uint32_t kStencilOpPassShift = 6;
constexpr uint32_t kStencilOpDepthFailShift = 9;

}  // namespace

// Ends the current block with a switch and returns its targets without moving the build point into
// them. Block 0 is the default and block k + 1 belongs to case_literals[k], so several literals
// can share one block. The caller has to fill the blocks afterwards, as FsiStencilOperation does
// through FillFsiSwitch.
SpirvShaderTranslator::FsiSwitch SpirvShaderTranslator::OpenFsiSwitch(
    spv::Id selector, const std::vector<std::vector<uint32_t>>& case_literals) {
    SpirvBuilder& b = *builder_;
    spv::Function& function = *function_main_;
    spv::Block& header = *b.getBuildPoint();
    FsiSwitch selection;
    selection.blocks.push_back(&b.NewBlock(function, true));
    for (size_t k = 0; k < case_literals.size(); ++k) selection.blocks.push_back(&b.NewBlock(function, true));
    selection.merge = &b.NewBlock(function, false);
    // SPIR-V wants the merge instruction directly before the branch that ends the header, so
    // nothing may be emitted between this and the switch.
    b.createSelectionMerge(selection.merge, spv::SelectionControlDontFlattenMask);
    auto op = std::make_unique<spv::Instruction>(spv::OpSwitch);
    op->addIdOperand(selector);
    op->addIdOperand(selection.blocks[0]->getId());
    for (size_t k = 0; k < case_literals.size(); ++k) {
        for (uint32_t literal : case_literals[k]) {
            op->addImmediateOperand(literal);
            op->addIdOperand(selection.blocks[k + 1]->getId());
        }
    }
    // The switch is added to the header by hand, so the predecessor links of its targets have to
    // be made by hand too.
    header.addInstruction(std::move(op));
    for (spv::Block* block : selection.blocks) block->addPredecessor(&header);
    return selection;
}

// Returns a whole word of which just the low 8 bits are meaningful. Keep, invert and the wrapping
// operations work on the full stored dword, so depth bits, carries and borrows end up above bit 7;
// the caller has to apply an 8-bit write mask to the result.
spv::Id SpirvShaderTranslator::FsiStencilOperation(spv::Id operation, spv::Id stored, spv::Id reference) {
    SpirvBuilder& b = *builder_;
    // Literal k sits alone in list k - 1, so the block index equals the operation number.
    // Operation 0 has no literal and takes the default block, which keeps the value.
    const FsiSwitch selection = OpenFsiSwitch(operation, {{1}, {2}, {3}, {4}, {5}, {6}, {7}});
    return FillFsiSwitch(selection, type_uint_, [&](size_t k) -> spv::Id {
        // Emitted anew in each block, because a value computed inside one case does not dominate
        // the others.
        const spv::Id stencil = b.createBinOp(spv::OpBitwiseAnd, type_uint_, stored, UintConst(0xFF));
        switch (k) {
            case 1:  // zero
                return const_uint_0_;
            case 2:  // the reference
                return reference;
            // Limiting before adding keeps the sum within 8 bits: 255 becomes 254 + 1 = 255, and 7
            // becomes 8.
            case 3:  // increment, saturating
                return b.createBinOp(spv::OpIAdd, type_uint_,
                                     b.EmitExtBinary(type_uint_, glsl_std_450_, GLSLstd450UMin, UintConst(254), stencil),
                                     UintConst(1));
            // Raising to at least 1 first avoids the borrow: 0 becomes 1 - 1 = 0, and 7 becomes 6.
            case 4:  // decrement, saturating
                return b.createBinOp(spv::OpISub, type_uint_,
                                     b.EmitExtBinary(type_uint_, glsl_std_450_, GLSLstd450UMax, UintConst(1), stencil),
                                     UintConst(1));
            case 5:  // invert
                return b.createUnaryOp(spv::OpNot, type_uint_, stored);
            // No explicit wrap is needed: a low byte of 0xFF carries into bit 8 and leaves 0x00,
            // and the carry is masked off by the caller.
            case 6:  // increment, wrapping
                return b.createBinOp(spv::OpIAdd, type_uint_, stored, UintConst(1));
            case 7:  // decrement, wrapping
                return b.createBinOp(spv::OpISub, type_uint_, stored, UintConst(1));
            default:  // keep
                return stored;
        }
    });
}

// Turns a depth into the 24-bit integer form kept in the dword, right-aligned. The format is a
// run-time flag, so both conversions are emitted and a branch picks one. The input must already be
// within 0 to 1, since converting an out-of-range float to unsigned is undefined.
spv::Id SpirvShaderTranslator::FsiEncodeDepth(spv::Id depth, spv::Id is_float24) {
    SpirvBuilder& b = *builder_;
    ConditionalBlock float24(is_float24, spv::SelectionControlDontFlattenMask, b);
    const spv::Id as_float24 = b.Float32To20e4(depth, true, glsl_std_450_);
    float24.OpenElse();
    // 1.0 becomes 16777215, or 0xFFFFFF. 0.5 gives 8388607.5, a tie that goes to the even 8388608.
    const spv::Id as_unorm24 = b.createUnaryOp(
        spv::OpConvertFToU, type_uint_,
        b.EmitExtUnary(type_float_, glsl_std_450_, GLSLstd450RoundEven,
                       b.EmitExactBinaryOp(spv::OpFMul, type_float_, depth, FloatConst(16777215.0f))));
    float24.Close();
    return float24.MergeValues(as_float24, as_unorm24);
}

// Emits the test for up to four samples and replaces main_fsi_sample_mask_. Bits 0-3 of the new
// mask are the samples still covered; bits 4-7 mark samples whose dword is left in
// main_fsi_late_write_depth_stencil_. A sample can lose its coverage bit yet have its late-write
// bit set, because a failed test may still change the stencil, so a nonzero mask alone does not
// mean coverage.
void SpirvShaderTranslator::FsiDepthStencilTest(spv::Id msaa, bool coverage_changed) {
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    const bool writes_depth = shader.outputs_depth();
    // Known at translation time. When false, dwords are stored right here and no late-write bits
    // are set.
    const bool deferral_possible = !features_.no_shader_body_ && !writes_depth && !shader.export_data_written();
    // A shader that can discard must not store early, since a discarded pixel would already have
    // changed the depth or stencil.
    const bool early_write_candidate = !shader.discards_pixels() && !writes_depth && !shader.export_data_written();
    const spv::Id flags = main_system_constant_flags_;
    auto flag_set = [&](uint32_t bit) {
        return b.createBinOp(spv::OpINotEqual, type_bool_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, flags, UintConst(bit)),
                             const_uint_0_);
    };
    auto bit_set = [&](spv::Id word, uint32_t bit) {
        return b.createBinOp(spv::OpINotEqual, type_bool_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, word, UintConst(bit)),
                             const_uint_0_);
    };
    auto exact = [&](spv::Op op, spv::Id x, spv::Id y) { return b.EmitExactBinaryOp(op, type_float_, x, y); };
    const spv::Id incoming_mask = main_fsi_sample_mask_;
    std::array<spv::Id, 4> deferred{};

    // The branch depends on a system constant rather than on per-pixel data, so derivatives taken
    // inside it are still in uniform control flow.
    ConditionalBlock enabled(flag_set(kFlagDepthStencil), spv::SelectionControlDontFlattenMask, b);
    spv::Id depth, ddx, ddy;
    if (writes_depth) {
        // The shader's own depth is used as it is for all samples. The zero slopes just give the
        // ids a value; the polygon offset and per-sample adjustment below are skipped.
        depth = b.createLoad(var_main_fsi_fragment_depth_, spv::NoPrecision);
        ddx = ddy = const_float_0_;
    } else {
        depth = b.createLoad(b.AccessChain(spv::StorageClassInput, input_frag_coord_, {IntConst(2)}), spv::NoPrecision);
        // Outside any branch on the coverage, so every pixel of the quad
        // runs them.
        b.addCapability(spv::CapabilityDerivativeControl);
        ddx = b.createUnaryOp(spv::OpDPdxCoarse, type_float_, depth);
        ddy = b.createUnaryOp(spv::OpDPdyCoarse, type_float_, depth);
    }

    // Needed just when the mask may have become empty since the start. It opens after the
    // derivatives, so an uncovered pixel still supplies its depth to its quad neighbours.
    std::unique_ptr<ConditionalBlock> any_covered;
    if (coverage_changed) {
        any_covered = std::make_unique<ConditionalBlock>(
            b.createBinOp(spv::OpINotEqual, type_bool_, incoming_mask, const_uint_0_),
            spv::SelectionControlDontFlattenMask, b);
    }

    // msaa is 0, 1 or 2 for one, two or four samples. This condition is also true for four, which
    // is why by_count checks four_samples first.
    const spv::Id two_samples = b.createBinOp(spv::OpUGreaterThanEqual, type_bool_, msaa, UintConst(1));
    const spv::Id four_samples = b.createBinOp(spv::OpUGreaterThanEqual, type_bool_, msaa, UintConst(2));
    const spv::Id is_float24 = flag_set(kFlagDepthFloat24);
    const spv::Id depth_less = flag_set(kFlagDepthPassIfLess);
    const spv::Id depth_equal = flag_set(kFlagDepthPassIfEqual);
    const spv::Id depth_greater = flag_set(kFlagDepthPassIfGreater);
    const spv::Id depth_write = flag_set(kFlagDepthWrite);
    const spv::Id stencil_test = flag_set(kFlagStencilTest);
    // These ids stay 0 unless both conditions hold, and the last branch of the sample loop, their
    // one user, is reached under the same conditions.
    spv::Id early_write = 0, not_early_write = 0;
    if (deferral_possible && early_write_candidate) {
        early_write = flag_set(kFlagDepthStencilEarlyWrite);
        not_early_write = b.createUnaryOp(spv::OpLogicalNot, type_bool_, early_write);
    }
    const spv::Id front = b.createLoad(input_front_facing_, spv::NoPrecision);
    auto by_facing = [&](spv::Id type, uint32_t front_member, uint32_t back_member) {
        spv::Id condition = front;
        // A vector select needs a condition with as many components, unless the module targets a
        // SPIR-V version that accepts a scalar one, so the facing is duplicated.
        if (type == type_uint2_) condition = b.createCompositeConstruct(type_bool2_, {front, front});
        return b.createTriOp(spv::OpSelect, type, condition, LoadSystemConstant(front_member),
                             LoadSystemConstant(back_member));
    };
    const spv::Id poly_scale =
        by_facing(type_float_, kSystemConstantPolyOffsetFrontScale, kSystemConstantPolyOffsetBackScale);
    const spv::Id poly_offset =
        by_facing(type_float_, kSystemConstantPolyOffsetFrontOffset, kSystemConstantPolyOffsetBackOffset);
    const spv::Id stencil = by_facing(type_uint2_, kSystemConstantStencilFront, kSystemConstantStencilBack);
    const spv::Id stencil_x = b.createCompositeExtract(stencil, type_uint_, 0);
    const spv::Id stencil_y = b.createCompositeExtract(stencil, type_uint_, 1);
    const spv::Id reference = b.createBinOp(spv::OpBitwiseAnd, type_uint_, stencil_x, UintConst(0xFF));
    const spv::Id read_mask = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, stencil_x, UintConst(8), UintConst(8));
    // The reference and the stored stencil are both masked before comparison, while the unmasked
    // reference is what the replace operation writes.
    const spv::Id reference_masked = b.createBinOp(spv::OpBitwiseAnd, type_uint_, reference, read_mask);
    const spv::Id write_mask =
        b.createTriOp(spv::OpBitFieldUExtract, type_uint_, stencil_x, UintConst(16), UintConst(8));
    // The upper 24 bits of the write mask are zero, so its inverse has them set and preserves the
    // stored depth when the dword is combined.
    const spv::Id not_write_mask = b.createUnaryOp(spv::OpNot, type_uint_, write_mask);
    const spv::Id stencil_less = bit_set(stencil_y, 1);
    const spv::Id stencil_equal = bit_set(stencil_y, 2);
    const spv::Id stencil_greater = bit_set(stencil_y, 4);
    if (!writes_depth) {
        // The polygon offset by the larger slope.
        const spv::Id slope = b.EmitExtBinary(type_float_, glsl_std_450_, GLSLstd450FMax,
                                              b.EmitExtUnary(type_float_, glsl_std_450_, GLSLstd450FAbs, ddx),
                                              b.EmitExtUnary(type_float_, glsl_std_450_, GLSLstd450FAbs, ddy));
        depth = exact(spv::OpFAdd, depth, exact(spv::OpFAdd, exact(spv::OpFMul, poly_scale, slope), poly_offset));
    }

    // Sample positions in pixels; samples 0 and 1 pick theirs by the sample
    // count at run time.
    const bool native_positions = features_.native_2x_msaa_positions_;
    // Selects by the sample count at run time, from offsets measured from the pixel centre; a
    // single sample sits at the centre and gets zero.
    auto by_count = [&](float one, float two, float four) {
        return b.createTriOp(spv::OpSelect, type_float_, four_samples, FloatConst(four),
                             b.createTriOp(spv::OpSelect, type_float_, two_samples, FloatConst(two), FloatConst(one)));
    };
    spv::Id offsets[4][2];
    offsets[0][0] = by_count(0.0f, native_positions ? -0.25f : -0.125f, -0.125f);
    offsets[0][1] = by_count(0.0f, native_positions ? -0.25f : -0.375f, -0.375f);
    offsets[1][0] = b.createTriOp(spv::OpSelect, type_float_, four_samples, FloatConst(-0.375f),
                                  FloatConst(native_positions ? 0.25f : 0.125f));
    offsets[1][1] = b.createTriOp(spv::OpSelect, type_float_, four_samples, FloatConst(0.125f),
                                  FloatConst(native_positions ? 0.25f : 0.375f));
    offsets[2][0] = FloatConst(0.375f);
    offsets[2][1] = FloatConst(-0.125f);
    offsets[3][0] = FloatConst(0.125f);
    offsets[3][1] = FloatConst(0.375f);
    const int32_t row = int32_t(80 * features_.draw_resolution_scale_x_);
    // Samples 0 and 1 are one row apart, and samples 2 and 3 repeat that pair one dword further
    // on. With a horizontal scale of 1 the offsets are 0, 80, 1, 81; with 2 they are 0, 160, 1,
    // 161.
    const int32_t sample_offsets[4] = {0, row, 1, 1 + row};

    spv::Id mask = incoming_mask;
    for (uint32_t i = 0; i < 4; ++i) {
        // Kept for the path that skips this sample, where the merge must yield the mask as it was.
        const spv::Id mask_before = mask;
        // Earlier iterations clear just their own coverage bit or set a bit from 4 up, so bit i
        // still has its incoming value here.
        ConditionalBlock covered(bit_set(mask, 1u << i), spv::SelectionControlDontFlattenMask, b);
        const spv::Id address = i ? b.createBinOp(spv::OpIAdd, type_int_, main_fsi_address_depth_,
                                                  IntConst(sample_offsets[i]))
                                  : main_fsi_address_depth_;
        const spv::Id pointer = EdramPointer(address);
        const spv::Id stored = b.createLoad(pointer, spv::NoPrecision);
        spv::Id sample_depth = depth;
        if (!writes_depth) {
            sample_depth = exact(spv::OpFAdd, depth,
                                 exact(spv::OpFAdd, exact(spv::OpFMul, offsets[i][0], ddx),
                                       exact(spv::OpFMul, offsets[i][1], ddy)));
        }
        // Clamped last, after the polygon offset and the slope have been added, as either can push
        // the depth out of range. NClamp also turns NaN into 0, so the integer conversion gets a
        // defined input.
        sample_depth =
            b.EmitExtTernary(type_float_, glsl_std_450_, GLSLstd450NClamp, sample_depth, const_float_0_, const_float_1_);
        const spv::Id new_depth = FsiEncodeDepth(sample_depth, is_float24);

        // Both encodings compare as unsigned integers.
        const spv::Id old_depth = b.createBinOp(spv::OpShiftRightLogical, type_uint_, stored, UintConst(8));
        auto pass_if = [&](spv::Id enabled_bit, spv::Op compare, spv::Id x, spv::Id y) {
            return b.createBinOp(spv::OpLogicalAnd, type_bool_, enabled_bit, b.createBinOp(compare, type_bool_, x, y));
        };
        spv::Id depth_pass = pass_if(depth_less, spv::OpULessThan, new_depth, old_depth);
        depth_pass = b.createBinOp(spv::OpLogicalOr, type_bool_, depth_pass,
                                   pass_if(depth_equal, spv::OpIEqual, new_depth, old_depth));
        depth_pass = b.createBinOp(spv::OpLogicalOr, type_bool_, depth_pass,
                                   pass_if(depth_greater, spv::OpUGreaterThan, new_depth, old_depth));

        ConditionalBlock stenciled(stencil_test, spv::SelectionControlDontFlattenMask, b);
        const spv::Id stored_masked = b.createBinOp(spv::OpBitwiseAnd, type_uint_, stored, read_mask);
        spv::Id stencil_pass = pass_if(stencil_less, spv::OpULessThan, reference_masked, stored_masked);
        stencil_pass = b.createBinOp(spv::OpLogicalOr, type_bool_, stencil_pass,
                                     pass_if(stencil_equal, spv::OpIEqual, reference_masked, stored_masked));
        stencil_pass = b.createBinOp(spv::OpLogicalOr, type_bool_, stencil_pass,
                                     pass_if(stencil_greater, spv::OpUGreaterThan, reference_masked, stored_masked));
        // The stencil result takes precedence: a stencil fail uses the fail operation whatever the
        // depth result. With a second stencil word of 0x687, passing both tests extracts 2 from
        // bit 6, the reference, and failing depth extracts 3 from bit 9, the saturating increment.
        const spv::Id shift = b.createTriOp(
            spv::OpSelect, type_uint_, stencil_pass,
            b.createTriOp(spv::OpSelect, type_uint_, depth_pass, UintConst(kStencilOpPassShift),
                          UintConst(kStencilOpDepthFailShift)),
            UintConst(kStencilOpFailShift));
        const spv::Id operation = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, stencil_y, shift, UintConst(3));
        const spv::Id candidate = FsiStencilOperation(operation, stored, reference);
        // Merges under the write mask. Stored 0xABCDEF12 with candidate byte 0x34 and mask 0x0F
        // gives 0xABCDEF10 | 0x04 = 0xABCDEF14, with the depth untouched.
        const spv::Id stencil_dword =
            b.createBinOp(spv::OpBitwiseOr, type_uint_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, stored, not_write_mask),
                          b.createBinOp(spv::OpBitwiseAnd, type_uint_, candidate, write_mask));
        stenciled.Close();
        // With the stencil test off the sample counts as passing and its dword stays as loaded.
        const spv::Id stencil_ok = stenciled.MergeValues(stencil_pass, b.makeBoolConstant(true));
        const spv::Id with_stencil = stenciled.MergeValues(stencil_dword, stored);

        const spv::Id passed = b.createBinOp(spv::OpLogicalAnd, type_bool_, depth_pass, stencil_ok);
        spv::Id new_mask = b.createTriOp(spv::OpSelect, type_uint_, passed, mask,
                                         b.createBinOp(spv::OpBitwiseAnd, type_uint_, mask, UintConst(~(1u << i))));
        // A failed sample keeps its old depth but still takes the stencil result, so with_stencil
        // is the fallback rather than stored.
        const spv::Id new_dword = b.createTriOp(
            spv::OpSelect, type_uint_, b.createBinOp(spv::OpLogicalAnd, type_bool_, passed, depth_write),
            b.EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint_, with_stencil, new_depth, UintConst(8), UintConst(24)),
            with_stencil);
        // Skips both the store and the late-write bit when the dword would be the same, as with an
        // equal depth and a keep operation.
        const spv::Id changed = b.createBinOp(spv::OpINotEqual, type_bool_, new_dword, stored);
        auto store_if = [&](spv::Id condition) {
            ConditionalBlock store(condition, spv::SelectionControlDontFlattenMask, b);
            b.createStore(new_dword, pointer);
            store.Close();
        };
        auto deferred_mask = [&](spv::Id condition) {
            return b.createTriOp(spv::OpSelect, type_uint_, condition,
                                 b.createBinOp(spv::OpBitwiseOr, type_uint_, new_mask, UintConst(16u << i)), new_mask);
        };
        if (!deferral_possible) {
            store_if(changed);
        } else if (!early_write_candidate) {
            new_mask = deferred_mask(changed);
        } else {
            // The two conditions exclude each other: a changed dword is either stored now or
            // marked for later, never both.
            new_mask = deferred_mask(b.createBinOp(spv::OpLogicalAnd, type_bool_, changed, not_early_write));
            store_if(b.createBinOp(spv::OpLogicalAnd, type_bool_, changed, early_write));
        }
        covered.Close();
        // Values made inside the branch are not usable after it, so the mask and the dword leave
        // through merges; a skipped sample has a late dword of zero.
        mask = covered.MergeValues(new_mask, mask_before);
        if (deferral_possible) deferred[i] = covered.MergeValues(new_dword, const_uint_0_);
    }

    if (any_covered) {
        // The blocks close in the reverse of their opening order, and each level merges the
        // results again before they reach the members.
        any_covered->Close();
        mask = any_covered->MergeValues(mask, incoming_mask);
        if (deferral_possible) {
            for (spv::Id& value : deferred) value = any_covered->MergeValues(value, const_uint_0_);
        }
    }
    enabled.Close();
    // With the whole test disabled, the incoming mask passes through and no late-write bit is
    // added.
    main_fsi_sample_mask_ = enabled.MergeValues(mask, incoming_mask);
    if (deferral_possible) {
        for (uint32_t i = 0; i < 4; ++i) {
            main_fsi_late_write_depth_stencil_[i] = enabled.MergeValues(deferred[i], const_uint_0_);
        }
    } else {
        // Here 0 means that no SPIR-V value exists, unlike const_uint_0_, which is the id of a
        // constant zero. Code using these entries must not emit them as operands.
        main_fsi_late_write_depth_stencil_.fill(0);
    }
}

}  // namespace kivo::graphics
