// The end of a pixel shader with host render targets: what the guest's
// render back end does to a pixel after the microcode that the host pipeline
// can't do the same way. The pixel kill, the alpha test and alpha to
// coverage of colour target 0, each target's colour exponent bias and gamma
// ramp, and the depth rounded through the guest's 20e4 float depth format.
#include <glslang/SPIRV/GLSL.std.450.h>

#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/bit_scan.h"

namespace kivo::graphics {

namespace {

// Members of the system constants block.
constexpr int kSystemConstantColorExpBias = 23;

// Bit 19 + N of "flags": colour target N is stored with the piecewise-linear
// gamma ramp.
constexpr uint32_t kFlagColorGammaTarget0 = 0x80000;

}  // namespace

spv::Id SpirvBuilder::Float32To20e4(spv::Id value, bool round, spv::Id glsl_std_450) {
    const spv::Id type_uint = makeUintType(32);
    const spv::Id type_bool = makeBoolType();
    const spv::Id bits = isUintType(getTypeId(value)) ? value : createUnaryOp(spv::OpBitcast, type_uint, value);
    // The mantissa with its implicit one at bit 23, sign and exponent gone.
    const spv::Id mantissa = EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint, bits, makeUintConstant(1),
                                              makeUintConstant(23), makeUintConstant(9));
    const spv::Id shift = EmitExtBinary(
        type_uint, glsl_std_450, GLSLstd450UMin,
        createBinOp(spv::OpISub, type_uint, makeUintConstant(113),
                    createBinOp(spv::OpShiftRightLogical, type_uint, bits, makeUintConstant(23))),
        makeUintConstant(24));
    const spv::Id denormal = createBinOp(spv::OpShiftRightLogical, type_uint, mantissa, shift);
    const spv::Id normal = createBinOp(spv::OpISub, type_uint, bits, makeUintConstant(0x38000000));
    spv::Id t = createTriOp(spv::OpSelect, type_uint,
                            createBinOp(spv::OpULessThan, type_bool, bits, makeUintConstant(0x38800000)), denormal,
                            normal);
    if (round) {
        // To nearest, ties to even, at bit 3.
        t = createBinOp(spv::OpIAdd, type_uint, createBinOp(spv::OpIAdd, type_uint, t, makeUintConstant(3)),
                        createTriOp(spv::OpBitFieldUExtract, type_uint, t, makeUintConstant(3), makeUintConstant(1)));
    }
    return createTriOp(spv::OpBitFieldUExtract, type_uint, t, makeUintConstant(3), makeUintConstant(24));
}

void SpirvShaderTranslator::EmitKill() {
    builder_->getBuildPoint()->addInstruction(std::make_unique<spv::Instruction>(spv::OpKill));
}

void SpirvShaderTranslator::CompleteFragmentShader() {
    // Under fragment shader interlock the shader is its own render back end.
    if (features_.edram_fsi_) {
        CompleteFragmentShaderFsi();
        return;
    }
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();
    EnsureInsertionBlock();

    // A pixel the microcode killed is dropped before anything is tested or
    // written. With demotion it was already demoted where it was killed.
    if (shader.discards_pixels() && !features_.demote_to_helper_invocation_ && var_main_kill_pixel_) {
        ConditionalBlock kill(b.createLoad(var_main_kill_pixel_, spv::NoPrecision), spv::SelectionControlMaskNone,
                              b);
        EmitKill();
        kill.Close();
    }

    CompleteRenderTarget0Coverage();

    uint32_t targets = shader.colors_written();
    uint32_t target;
    while (kivo::bit_scan_forward(targets, &target)) {
        targets &= ~(1u << target);
        const spv::Id output = output_or_var_fragment_data_[target];
        if (!output) continue;
        spv::Id color = b.createLoad(output, spv::NoPrecision);
        const spv::Id bias = b.createLoad(
            b.AccessChain(spv::StorageClassUniform, uniform_system_constants_,
                          {IntConst(kSystemConstantColorExpBias), IntConst(int32_t(target))}),
            spv::NoPrecision);
        // Every component is scaled, alpha too.
        color = b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float4_, color, bias);
        const spv::Id rgb = b.createRvalueSwizzle(spv::NoPrecision, type_float3_, color, {0, 1, 2});
        const spv::Id gamma_flag = b.createBinOp(spv::OpBitwiseAnd, type_uint_, main_system_constant_flags_,
                                                 UintConst(kFlagColorGammaTarget0 << target));
        ConditionalBlock gamma(b.createBinOp(spv::OpINotEqual, type_bool_, gamma_flag, const_uint_0_),
                               spv::SelectionControlDontFlattenMask, b);
        const spv::Id rgb_gamma = LinearToGammaRamp(rgb, false);
        gamma.Close();
        const spv::Id rgb_stored = gamma.MergeValues(rgb_gamma, rgb);
        color = b.createOp(spv::OpVectorShuffle, type_float4_,
                           std::vector<spv::IdImmediate>{{true, rgb_stored}, {true, color}, {false, 0}, {false, 1},
                                                         {false, 2}, {false, 6}});
        b.createStore(color, output);
    }

    const uint32_t depth_stencil_mode = DepthStencilMode(modification());
    if (output_fragment_depth_ && (depth_stencil_mode == 2 || depth_stencil_mode == 3)) {
        WriteFragmentDepth20e4(depth_stencil_mode == 3);
    }
}

void SpirvShaderTranslator::WriteFragmentDepth20e4(bool round) {
    SpirvBuilder& b = *builder_;
    spv::Id depth;
    if (current_shader().outputs_depth()) {
        depth = b.createLoad(output_fragment_depth_, spv::NoPrecision);
    } else {
        const spv::Id z = b.createLoad(b.AccessChain(spv::StorageClassInput, input_frag_coord_, {IntConst(2)}),
                                       spv::NoPrecision);
        // The sample index is read only so that the host shades every sample
        // and each gets the depth at its own position.
        if (input_sample_id_) b.createLoad(input_sample_id_, spv::NoPrecision);
        // The host depth is half the guest's: the guest range 0..2 of the
        // conversion maps to 0..1 on the host.
        depth = b.EmitExtTernary(type_float_, glsl_std_450_, GLSLstd450NClamp,
                                 b.EmitExactBinaryOp(spv::OpFMul, type_float_, z, b.makeFloatConstant(2.0f)),
                                 const_float_0_, const_float_1_);
    }
    const spv::Id f24 = b.Float32To20e4(depth, round, glsl_std_450_);

    // Back to a float32 holding half of the 20e4 value.
    const spv::Id exponent_24 = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, f24, UintConst(20), UintConst(4));
    const spv::Id mantissa_24 = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, f24, const_uint_0_, UintConst(20));
    const spv::Id msb = b.createUnaryOp(spv::OpBitcast, type_uint_,
                                        b.EmitExtUnary(type_int_, glsl_std_450_, GLSLstd450FindUMsb, mantissa_24));
    const spv::Id mantissa_nonzero = b.createBinOp(spv::OpINotEqual, type_bool_, mantissa_24, const_uint_0_);
    const spv::Id denormal_exponent =
        b.createTriOp(spv::OpSelect, type_uint_, mantissa_nonzero,
                      b.createBinOp(spv::OpISub, type_uint_, msb, UintConst(19)), UintConst(uint32_t(-111)));
    const spv::Id denormal_mantissa = b.createTriOp(
        spv::OpSelect, type_uint_, mantissa_nonzero,
        b.createBinOp(spv::OpShiftLeftLogical, type_uint_, mantissa_24,
                      b.createBinOp(spv::OpISub, type_uint_, UintConst(20), msb)),
        const_uint_0_);
    const spv::Id normal = b.createBinOp(spv::OpINotEqual, type_bool_, exponent_24, const_uint_0_);
    const spv::Id exponent = b.createTriOp(spv::OpSelect, type_uint_, normal, exponent_24, denormal_exponent);
    const spv::Id mantissa = b.createTriOp(spv::OpSelect, type_uint_, normal, mantissa_24, denormal_mantissa);
    const spv::Id bits = b.createBinOp(
        spv::OpShiftLeftLogical, type_uint_,
        b.EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint_, mantissa,
                           b.createBinOp(spv::OpIAdd, type_uint_, exponent, UintConst(111)), UintConst(20),
                           UintConst(8)),
        UintConst(3));
    b.createStore(b.createUnaryOp(spv::OpBitcast, type_float_, bits), output_fragment_depth_);
}

}  // namespace kivo::graphics
