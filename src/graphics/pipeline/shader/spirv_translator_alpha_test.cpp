// Colour target 0's alpha in the pixel epilogue: the guest's alpha test
// against the reference, and alpha to coverage, which turns the alpha into
// a sample mask with an ordered dither over the 2x2 quad. With host render
// targets a failing pixel is killed and the coverage goes to the sample mask
// output.
#include <glslang/SPIRV/GLSL.std.450.h>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// Members of the system constants block.
constexpr uint32_t kSystemConstantAlphaTestReference = 19;
constexpr uint32_t kSystemConstantAlphaToMask = 20;

// The alpha test function in bits 16-18 of "flags": bit 16 passes when the
// alpha is below the reference, bit 17 when equal, bit 18 when above.
constexpr uint32_t kAlphaTestAlways = 7;
constexpr uint32_t kAlphaTestNotEqual = 5;

// One guest sample of alpha to coverage: the guest sample it stands for
// (the interlock back end's coverage bit), the host sample mask bit, and the
// alpha it needs before the dither lowers it.
struct AlphaToMaskSampleStep {
    uint32_t sample;
    uint32_t host_bit;
    float threshold;
    float dither_scale;
};

}  // namespace

spv::Id SpirvShaderTranslator::LoadColorTarget0Alpha() {
    SpirvBuilder& b = *builder_;
    return b.createLoad(
        b.AccessChain(spv::StorageClassOutput, output_or_var_fragment_data_[0], {IntConst(3)}), spv::NoPrecision);
}

void SpirvShaderTranslator::CompleteRenderTarget0Coverage() {
    const Shader& shader = current_shader();
    if (!(shader.colors_written() & 1) || !output_or_var_fragment_data_[0]) return;
    // The early depth and stencil hint drops the coverage steps unless
    // something else makes the pixel's fate known only late.
    if (DepthStencilMode(modification()) == 1 && !features_.edram_fsi_ && !shader.discards_pixels() &&
        !shader.outputs_depth() && !shader.export_data_written()) {
        return;
    }
    SpirvBuilder& b = *builder_;
    if (output_sample_mask_) {
        b.createStore(b.createUnaryOp(spv::OpBitcast, type_int_, UintConst(0xFFFFFFFF)),
                      b.AccessChain(spv::StorageClassOutput, output_sample_mask_, {const_int_0_}));
    }
    EmitAlphaTest();
    if (output_sample_mask_) EmitAlphaToCoverage();
}

// Whether alpha passes the test `function` (bits 16-18 of the flags) against
// the reference: not equal passes NaN; the other functions are ordered
// compares.
spv::Id SpirvShaderTranslator::AlphaTestPasses(spv::Id function, spv::Id alpha, spv::Id reference) {
    SpirvBuilder& b = *builder_;
    ConditionalBlock not_equal(b.createBinOp(spv::OpIEqual, type_bool_, function, UintConst(kAlphaTestNotEqual)),
                               spv::SelectionControlDontFlattenMask, b, 1, 2);
    const spv::Id pass_not_equal = b.createBinOp(spv::OpFUnordNotEqual, type_bool_, alpha, reference);
    not_equal.OpenElse();
    auto function_bit = [&](uint32_t bit) {
        return b.createBinOp(spv::OpINotEqual, type_bool_,
                             b.createBinOp(spv::OpBitwiseAnd, type_uint_, function, UintConst(bit)), const_uint_0_);
    };
    spv::Id pass = b.createBinOp(spv::OpLogicalAnd, type_bool_,
                                 b.createBinOp(spv::OpFOrdLessThan, type_bool_, alpha, reference), function_bit(1));
    pass = b.createBinOp(spv::OpLogicalOr, type_bool_, pass,
                         b.createBinOp(spv::OpLogicalAnd, type_bool_,
                                       b.createBinOp(spv::OpFOrdEqual, type_bool_, alpha, reference),
                                       function_bit(2)));
    pass = b.createBinOp(spv::OpLogicalOr, type_bool_, pass,
                         b.createBinOp(spv::OpLogicalAnd, type_bool_,
                                       b.createBinOp(spv::OpFOrdGreaterThan, type_bool_, alpha, reference),
                                       function_bit(4)));
    not_equal.Close();
    return not_equal.MergeValues(pass_not_equal, pass);
}

void SpirvShaderTranslator::EmitAlphaTest() {
    SpirvBuilder& b = *builder_;
    const spv::Id function =
        b.createTriOp(spv::OpBitFieldUExtract, type_uint_, main_system_constant_flags_, UintConst(16), UintConst(3));
    ConditionalBlock tested(b.createBinOp(spv::OpINotEqual, type_bool_, function, UintConst(kAlphaTestAlways)),
                            spv::SelectionControlDontFlattenMask, b);
    const spv::Id alpha = LoadColorTarget0Alpha();
    const spv::Id reference = LoadSystemConstant(kSystemConstantAlphaTestReference);

    const spv::Id passed = AlphaTestPasses(function, alpha, reference);

    ConditionalBlock failed(b.createUnaryOp(spv::OpLogicalNot, type_bool_, passed),
                            spv::SelectionControlDontFlattenMask, b);
    EmitKill();
    failed.Close();
    tested.Close();
}

void SpirvShaderTranslator::EmitAlphaToCoverage() {
    SpirvBuilder& b = *builder_;
    const spv::Id alpha_to_mask = LoadSystemConstant(kSystemConstantAlphaToMask);
    ConditionalBlock enabled(b.createBinOp(spv::OpINotEqual, type_bool_, alpha_to_mask, const_uint_0_),
                             spv::SelectionControlDontFlattenMask, b);
    const spv::Id alpha = LoadColorTarget0Alpha();
    auto frag_coord = [&](int component) {
        return b.createUnaryOp(
            spv::OpConvertFToU, type_uint_,
            b.createLoad(b.AccessChain(spv::StorageClassInput, input_frag_coord_, {IntConst(component)}),
                         spv::NoPrecision));
    };
    const spv::Id x = frag_coord(0);
    const spv::Id y = frag_coord(1);
    // Two dither bits per position in the quad: (even x, even y) in bits
    // 0-1, odd x 2-3, odd y 4-5, both odd 6-7.
    const spv::Id quad_position = b.createBinOp(
        spv::OpBitwiseOr, type_uint_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, x, UintConst(1)),
        b.createBinOp(spv::OpShiftLeftLogical, type_uint_,
                      b.createBinOp(spv::OpBitwiseAnd, type_uint_, y, UintConst(1)), UintConst(1)));
    const spv::Id offset = b.createBinOp(spv::OpShiftLeftLogical, type_uint_, quad_position, UintConst(1));
    const spv::Id dither = b.createUnaryOp(
        spv::OpConvertUToF, type_float_,
        b.createTriOp(spv::OpBitFieldUExtract, type_uint_, alpha_to_mask, offset, UintConst(2)));
    // log2 of the sample count.
    const spv::Id msaa = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, main_system_constant_flags_,
                                       UintConst(13), UintConst(2));

    auto alpha_to_mask_sample = [&](spv::Id mask, const AlphaToMaskSampleStep& step) {
        const spv::Id reference = b.createBinOp(
            spv::OpFSub, type_float_, b.makeFloatConstant(step.threshold),
            b.createBinOp(spv::OpFMul, type_float_, dither, b.makeFloatConstant(step.dither_scale)));
        const spv::Id pass = b.createBinOp(spv::OpFOrdGreaterThanEqual, type_bool_, alpha, reference);
        return b.createTriOp(spv::OpSelect, type_uint_, pass,
                             b.createBinOp(spv::OpBitwiseOr, type_uint_, mask, UintConst(1u << step.host_bit)), mask);
    };
    const uint32_t two_sample_first_bit = features_.native_2x_msaa_ ? 1 : 0;
    const uint32_t two_sample_second_bit = features_.native_2x_msaa_ ? 0 : 3;
    const std::vector<AlphaToMaskSampleStep> sample_counts[3] = {
        {{0, 0, 1.0f, 0.25f}},
        {{0, two_sample_first_bit, 0.5f, 0.125f}, {1, two_sample_second_bit, 1.0f, 0.125f}},
        {{0, 0, 0.75f, 0.0625f}, {1, 2, 0.25f, 0.0625f}, {2, 1, 0.5f, 0.0625f}, {3, 3, 1.0f, 0.0625f}},
    };

    spv::Function& function = *function_main_;
    spv::Block& header = *b.getBuildPoint();
    spv::Block* cases[3];
    for (spv::Block*& block : cases) block = &b.NewBlock(function, true);
    spv::Block& merge = b.NewBlock(function, false);
    b.createSelectionMerge(&merge, spv::SelectionControlDontFlattenMask);
    auto selector = std::make_unique<spv::Instruction>(spv::OpSwitch);
    selector->addIdOperand(msaa);
    selector->addIdOperand(cases[0]->getId());
    for (uint32_t literal = 1; literal <= 2; ++literal) {
        selector->addImmediateOperand(literal);
        selector->addIdOperand(cases[literal]->getId());
    }
    header.addInstruction(std::move(selector));
    spv::Id results[3];
    for (uint32_t i = 0; i < 3; ++i) {
        cases[i]->addPredecessor(&header);
        b.setBuildPoint(cases[i]);
        spv::Id mask = const_uint_0_;
        for (const AlphaToMaskSampleStep& step : sample_counts[i]) mask = alpha_to_mask_sample(mask, step);
        results[i] = mask;
        b.createBranch(&merge);
    }
    function.addBlock(&merge);
    b.setBuildPoint(&merge);
    auto phi = std::make_unique<spv::Instruction>(b.getUniqueId(), type_uint_, spv::OpPhi);
    for (uint32_t i = 0; i < 3; ++i) {
        phi->addIdOperand(results[i]);
        phi->addIdOperand(cases[i]->getId());
    }
    const spv::Id result = phi->getResultId();
    merge.addInstruction(std::move(phi));

    // The host never gets an empty sample mask: no sample left kills.
    ConditionalBlock uncovered(b.createBinOp(spv::OpIEqual, type_bool_, result, const_uint_0_),
                               spv::SelectionControlDontFlattenMask, b);
    EmitKill();
    uncovered.Close();
    b.createStore(b.createUnaryOp(spv::OpBitcast, type_int_, result),
                  b.AccessChain(spv::StorageClassOutput, output_sample_mask_, {const_int_0_}));
    enabled.Close();
}

}  // namespace kivo::graphics
