// The end of a pixel shader that is its own render back end under fragment
// shader interlock: the coverage mask instead of a kill, colour target 0's
// alpha test and alpha to coverage on that mask, the late depth/stencil test
// or the writes the early one deferred, every colour target's write-back,
// and the end of the interlocked section.
#include <glslang/SPIRV/GLSL.std.450.h>

#include <memory>

#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/bit_scan.h"

namespace kivo::graphics {

namespace {

// Members of the system constants block.
constexpr uint32_t kSystemConstantAlphaTestReference = 19;
constexpr uint32_t kSystemConstantAlphaToMask = 20;
constexpr int32_t kSystemConstantColorExpBias = 23;

constexpr uint32_t kAlphaTestAlways = 7;
constexpr uint32_t kAlphaTestNotEqual = 5;

// The guest's EDRAM in dwords at scale 1.
constexpr uint32_t kEdramDwords = 2621440;

// One guest sample of alpha to coverage: the sample, the alpha it needs
// before the dither lowers it, and the dither's weight.
struct CoverageSample {
    uint32_t sample;
    float threshold;
    float dither_scale;
};

}  // namespace

spv::Id SpirvShaderTranslator::FsiRenderTarget0Coverage(spv::Id mask, spv::Id& msaa, bool& coverage_changed) {
    const Shader& shader = current_shader();
    if (!(shader.colors_written() & 1) || !output_or_var_fragment_data_[0]) return mask;
    SpirvBuilder& b = *builder_;
    const bool demote = features_.demote_to_helper_invocation_;
    auto load_alpha = [&]() {
        return b.createLoad(b.AccessChain(spv::StorageClassFunction, output_or_var_fragment_data_[0], {IntConst(3)}),
                            spv::NoPrecision);
    };

    // Only when the microcode really stored colour 0.
    ConditionalBlock written(
        b.createBinOp(spv::OpINotEqual, type_bool_,
                      b.createBinOp(spv::OpBitwiseAnd, type_uint_,
                                    b.createLoad(var_main_fsi_color_written_, spv::NoPrecision), UintConst(1)),
                      const_uint_0_),
        spv::SelectionControlDontFlattenMask, b, 2, 1);
    const spv::Id mask_before = mask;

    // The alpha test.
    {
        const spv::Id function = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, main_system_constant_flags_,
                                               UintConst(16), UintConst(3));
        ConditionalBlock tested(b.createBinOp(spv::OpINotEqual, type_bool_, function, UintConst(kAlphaTestAlways)),
                                spv::SelectionControlDontFlattenMask, b);
        const spv::Id alpha = load_alpha();
        const spv::Id reference = LoadSystemConstant(kSystemConstantAlphaTestReference);
        const spv::Id passed = AlphaTestPasses(function, alpha, reference);
        coverage_changed = true;
        spv::Id tested_mask = mask;
        if (demote) {
            ConditionalBlock failed(b.createUnaryOp(spv::OpLogicalNot, type_bool_, passed),
                                    spv::SelectionControlDontFlattenMask, b);
            b.addExtension("SPV_EXT_demote_to_helper_invocation");
            b.addCapability(spv::CapabilityDemoteToHelperInvocationEXT);
            b.createNoResultOp(spv::OpDemoteToHelperInvocationEXT);
            failed.Close();
        } else {
            tested_mask = b.createTriOp(spv::OpSelect, type_uint_, passed, mask, const_uint_0_);
        }
        tested.Close();
        if (!demote) mask = tested.MergeValues(tested_mask, mask);
    }

    // Alpha to coverage: a sample stays covered while the alpha reaches its
    // threshold less the dither of the pixel's place in its quad.
    {
        const spv::Id alpha_to_mask = LoadSystemConstant(kSystemConstantAlphaToMask);
        const spv::Id mask_untouched = mask;
        ConditionalBlock enabled(b.createBinOp(spv::OpINotEqual, type_bool_, alpha_to_mask, const_uint_0_),
                                 spv::SelectionControlDontFlattenMask, b);
        coverage_changed = true;
        const spv::Id alpha = load_alpha();
        auto frag_coord = [&](int component) {
            return b.createUnaryOp(
                spv::OpConvertFToU, type_uint_,
                b.createLoad(b.AccessChain(spv::StorageClassInput, input_frag_coord_, {IntConst(component)}),
                             spv::NoPrecision));
        };
        const spv::Id x = frag_coord(0);
        const spv::Id y = frag_coord(1);
        const spv::Id quad_position = b.createBinOp(
            spv::OpBitwiseOr, type_uint_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, x, UintConst(1)),
            b.createBinOp(spv::OpShiftLeftLogical, type_uint_,
                          b.createBinOp(spv::OpBitwiseAnd, type_uint_, y, UintConst(1)), UintConst(1)));
        const spv::Id dither = b.createUnaryOp(
            spv::OpConvertUToF, type_float_,
            b.createTriOp(spv::OpBitFieldUExtract, type_uint_, alpha_to_mask,
                          b.createBinOp(spv::OpShiftLeftLogical, type_uint_, quad_position, UintConst(1)),
                          UintConst(2)));
        // Extracted here it would not reach past this block; the epilogue
        // keeps only one made before it.
        const spv::Id samples_log2 = msaa ? msaa : GetMsaaSamplesLog2();
        const std::vector<CoverageSample> sample_counts[3] = {
            {{0, 1.0f, 0.25f}},
            {{0, 0.5f, 0.125f}, {1, 1.0f, 0.125f}},
            {{0, 0.75f, 0.0625f}, {1, 0.25f, 0.0625f}, {2, 0.5f, 0.0625f}, {3, 1.0f, 0.0625f}},
        };
        const FsiSwitch selection = OpenFsiSwitch(samples_log2, {{1}, {2}});
        const spv::Id result = FillFsiSwitch(selection, type_uint_, [&](size_t k) {
            spv::Id value = mask;
            for (const CoverageSample& step : sample_counts[k]) {
                const spv::Id reference = b.createBinOp(
                    spv::OpFSub, type_float_, FloatConst(step.threshold),
                    b.createBinOp(spv::OpFMul, type_float_, dither, FloatConst(step.dither_scale)));
                const spv::Id pass = b.createBinOp(spv::OpFOrdGreaterThanEqual, type_bool_, alpha, reference);
                // A failing sample loses its coverage and its deferred
                // depth/stencil write.
                value = b.createTriOp(spv::OpSelect, type_uint_, pass, value,
                                      b.createBinOp(spv::OpBitwiseAnd, type_uint_, value,
                                                    UintConst(~(0x11u << step.sample))));
            }
            return value;
        });
        enabled.Close();
        mask = enabled.MergeValues(result, mask_untouched);
    }

    written.Close();
    // qel-fix: the mask alpha to coverage made is carried past the selection
    // with demotion too; left inside it, alpha to coverage had no effect on
    // the samples a demoting translation writes.
    mask = written.MergeValues(mask, mask_before);
    main_fsi_sample_mask_ = mask;
    return mask;
}

void SpirvShaderTranslator::CompleteFragmentShaderFsi() {
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    EnsureInsertionBlock();
    const bool late = features_.no_shader_body_ || shader.outputs_depth() || shader.export_data_written() != 0;
    const bool demote = features_.demote_to_helper_invocation_;
    const uint32_t colors = shader.colors_written();
    bool coverage_changed = false;
    spv::Id msaa = 0;

    if (late) {
        msaa = GetMsaaSamplesLog2();
        FsiLoadSampleMask(msaa);
    }
    // A killed pixel keeps no sample; with demotion it was demoted already.
    if (shader.discards_pixels()) {
        coverage_changed = true;
        if (!demote && var_main_kill_pixel_) {
            main_fsi_sample_mask_ = b.createTriOp(spv::OpSelect, type_uint_,
                                                  b.createLoad(var_main_kill_pixel_, spv::NoPrecision), const_uint_0_,
                                                  main_fsi_sample_mask_);
        }
    }
    FsiRenderTarget0Coverage(main_fsi_sample_mask_, msaa, coverage_changed);

    auto open_if_any = [&](spv::Id condition) {
        return std::make_unique<ConditionalBlock>(condition, spv::SelectionControlDontFlattenMask, b);
    };
    std::unique_ptr<ConditionalBlock> selection_a, selection_b;
    if (coverage_changed) {
        if (demote) {
            // A demoted invocation keeps no sample.
            const spv::Id helper = b.getUniqueId();
            b.getBuildPoint()->addInstruction(
                std::make_unique<spv::Instruction>(helper, type_bool_, spv::OpIsHelperInvocationEXT));
            main_fsi_sample_mask_ =
                b.createTriOp(spv::OpSelect, type_uint_, helper, const_uint_0_, main_fsi_sample_mask_);
        }
        selection_a = open_if_any(b.createBinOp(spv::OpINotEqual, type_bool_, main_fsi_sample_mask_, const_uint_0_));
    }

    const int32_t w = int32_t(80 * features_.draw_resolution_scale_x_);
    if (late) {
        if (!msaa) msaa = GetMsaaSamplesLog2();
        FsiComputeEdramAddresses(msaa);
        b.createNoResultOp(spv::OpBeginInvocationInterlockEXT);
        FsiDepthStencilTest(msaa, coverage_changed || (colors & 1));
        if (colors) {
            selection_b =
                open_if_any(b.createBinOp(spv::OpINotEqual, type_bool_, main_fsi_sample_mask_, const_uint_0_));
        }
    } else {
        // The writes the early test left for the end of the shader.
        const int32_t offsets[4] = {0, w, 1, 1 + w};
        const spv::Id mask = main_fsi_sample_mask_;
        for (uint32_t i = 0; i < 4; ++i) {
            if (!main_fsi_late_write_depth_stencil_[i]) continue;
            ConditionalBlock deferred(
                b.createBinOp(spv::OpINotEqual, type_bool_,
                              b.createBinOp(spv::OpBitwiseAnd, type_uint_, mask, UintConst(16u << i)), const_uint_0_),
                spv::SelectionControlDontFlattenMask, b);
            const spv::Id address =
                i ? b.createBinOp(spv::OpIAdd, type_int_, main_fsi_address_depth_, IntConst(offsets[i]))
                  : main_fsi_address_depth_;
            b.createStore(main_fsi_late_write_depth_stencil_[i], EdramPointer(address));
            deferred.Close();
        }
        if (colors) {
            selection_b = open_if_any(b.createBinOp(
                spv::OpINotEqual, type_bool_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, mask, UintConst(15)),
                const_uint_0_));
        }
    }

    if (colors) {
        FsiWriteBackValues values;
        values.color_written = b.createLoad(var_main_fsi_color_written_, spv::NoPrecision);
        values.edram_size =
            UintConst(kEdramDwords * features_.draw_resolution_scale_x_ * features_.draw_resolution_scale_y_);
        for (uint32_t j = 0; j < 4; ++j) {
            values.covered[j] = b.createBinOp(
                spv::OpINotEqual, type_bool_,
                b.createBinOp(spv::OpBitwiseAnd, type_uint_, main_fsi_sample_mask_, UintConst(1u << j)), const_uint_0_);
        }
        uint32_t targets = colors;
        uint32_t target;
        while (kivo::bit_scan_forward(targets, &target)) {
            targets &= ~(1u << target);
            const spv::Id variable = output_or_var_fragment_data_[target];
            if (!variable) continue;
            const spv::Id bias = b.createLoad(
                b.AccessChain(spv::StorageClassUniform, uniform_system_constants_,
                              {IntConst(kSystemConstantColorExpBias), IntConst(int32_t(target))}),
                spv::NoPrecision);
            const spv::Id color = b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float4_,
                                                      b.createLoad(variable, spv::NoPrecision), bias);
            FsiWriteRenderTarget(target, color, values);
        }
    }

    if (selection_b) selection_b->Close();
    if (selection_a) selection_a->Close();
    if (!late && block_fsi_early_merge_) {
        b.createBranch(block_fsi_early_merge_);
        function_main_->addBlock(block_fsi_early_merge_);
        b.setBuildPoint(block_fsi_early_merge_);
    }
    b.createNoResultOp(spv::OpEndInvocationInterlockEXT);
}

}  // namespace kivo::graphics
