// Colours in the bit layouts of the render-target formats, for the render
// back end inside the pixel shader: a float4 packed into the one or two
// dwords of a sample, the stored dwords unpacked back to floats, and the
// 10-bit 7e3 float of the float target format both ways.
#include <glslang/SPIRV/GLSL.std.450.h>

#include <bit>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// The format-and-flags words that select a layout: the format in bits 0-3,
// 64 bits per sample in bit 4, RGB and alpha clamps in bits 5 and 6.
constexpr uint32_t k8888 = 96;
// 97 is 64 + 32 + 1: both clamp bits and format 1. The switches compare the whole word, so the
// same format with other flags would fall to the default block.
constexpr uint32_t k8888Gamma = 97;
constexpr uint32_t k2101010 = 98;
constexpr uint32_t k2101010As10101010 = 106;
// 64 + 3: the alpha clamp without the RGB one, as the float channels go past 1.
constexpr uint32_t k2101010Float = 67;
constexpr uint32_t k2101010FloatAs16161616 = 76;
constexpr uint32_t k1616 = 100;
constexpr uint32_t k16161616 = 117;
constexpr uint32_t k1616Float = 6;
constexpr uint32_t k16161616Float = 23;
// Has a case in FsiUnpackColor alone; FsiPackColor sends it to the default, which fills both
// dwords.
constexpr uint32_t k3232Float = 31;

// 32 / 32767: one step of the 16-bit fixed channels, whose range is -32 to 32.
constexpr uint32_t kFixed16StepBits = 0x3A800100;

}  // namespace

// Encodes a float as 3 exponent and 7 mantissa bits, returned in the low 10 bits. 1.0 is
// 0x3F800000; rebasing gives 0x01800000, rounding carries nothing into bit 16, and bits 16 to 25
// are 0x180: exponent 3, mantissa 0.
spv::Id SpirvBuilder::Float32To7e3(spv::Id value, spv::Id glsl_std_450) {
    const spv::Id type_uint = makeUintType(32);
    const spv::Id type_float = makeFloatType(32);
    const spv::Id type_bool = makeBoolType();
    if (getTypeId(value) != type_float) value = createUnaryOp(spv::OpBitcast, type_float, value);
    // NaN and negatives become 0.
    const spv::Id clamped =
        EmitExtTernary(type_float, glsl_std_450, GLSLstd450NClamp, value, makeFloatConstant(0.0f),
                       makeFloatConstant(31.875f));
    // The upper bound of 31.875 is the largest number the format holds, 16 * (1 + 127/128),
    // encoded as 0x3FF. Its low 16 bits are zero, so rounding can't carry out of the 10 bits; a
    // larger input would wrap.
    const spv::Id bits = createUnaryOp(spv::OpBitcast, type_uint, clamped);
    // Writes 1 over the sign and exponent bits, which leaves the fraction with its implicit one
    // explicit at bit 23.
    const spv::Id mantissa = EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint, bits, makeUintConstant(1),
                                              makeUintConstant(23), makeUintConstant(9));
    // Below 0.25 the exponent can't go lower, so the mantissa is shifted down instead. 0.125 has
    // exponent 124: 0x00800000 >> 1 is 0x00400000, which encodes as 0x40, or 64/128 of 0.25. UMin
    // keeps the shift under 32, from where it is undefined. For zero, 125 is cut to 24, which
    // shifts every bit out; for large inputs the difference wraps, but the select below discards
    // that result.
    const spv::Id denormal = createBinOp(
        spv::OpShiftRightLogical, type_uint, mantissa,
        EmitExtBinary(type_uint, glsl_std_450, GLSLstd450UMin,
                      createBinOp(spv::OpISub, type_uint, makeUintConstant(125),
                                  createBinOp(spv::OpShiftRightLogical, type_uint, bits, makeUintConstant(23))),
                      makeUintConstant(24)));
    // The exponent rebased from a bias of 127 to one of 3.
    const spv::Id normal = createBinOp(spv::OpISub, type_uint, bits, makeUintConstant(0x3E000000));
    // 0x3E800000 is 0.25, the smallest normal number of the format.
    const spv::Id encoded =
        createTriOp(spv::OpSelect, type_uint, createBinOp(spv::OpULessThan, type_bool, bits, makeUintConstant(0x3E800000)),
                    denormal, normal);
    // To the nearest, ties to even, at bit 16.
    const spv::Id rounded = createBinOp(
        spv::OpIAdd, type_uint, createBinOp(spv::OpIAdd, type_uint, encoded, makeUintConstant(0x7FFF)),
        createTriOp(spv::OpBitFieldUExtract, type_uint, encoded, makeUintConstant(16), makeUintConstant(1)));
    // The rounding added 0x7FFF plus the lowest kept bit: with exactly 0x8000 below bit 16, an
    // even value stays and an odd one carries. A carry out of the mantissa raises the exponent,
    // which is the correct next number.
    return createTriOp(spv::OpBitFieldUExtract, type_uint, rounded, makeUintConstant(16), makeUintConstant(10));
}

// Reads bits 0 to 9 of the value and ignores those above. The exponent is rebased by 124, placed
// above the 7 mantissa bits, and the whole shifted up by 16: 0x180 has exponent 3, which becomes
// 127, and the float is 1.0.
spv::Id SpirvBuilder::Float7e3ToFloat32(spv::Id value, spv::Id glsl_std_450) {
    const spv::Id type_uint = makeUintType(32);
    const spv::Id type_int = makeIntType(32);
    const spv::Id type_float = makeFloatType(32);
    const spv::Id type_bool = makeBoolType();
    const spv::Id zero = makeUintConstant(0);
    const spv::Id exponent_7e3 =
        createTriOp(spv::OpBitFieldUExtract, type_uint, value, makeUintConstant(7), makeUintConstant(3));
    const spv::Id mantissa_7e3 = createTriOp(spv::OpBitFieldUExtract, type_uint, value, zero, makeUintConstant(7));
    // FindUMsb gives -1 for a zero mantissa, so both denormal selects test for zero and then don't
    // use the msb.
    const spv::Id msb = createUnaryOp(spv::OpBitcast, type_uint,
                                      EmitExtUnary(type_int, glsl_std_450, GLSLstd450FindUMsb, mantissa_7e3));
    const spv::Id mantissa_nonzero = createBinOp(spv::OpINotEqual, type_bool, mantissa_7e3, zero);
    // A denormal is normalised: its top set bit becomes the implicit one.
    const spv::Id denormal_exponent =
        createTriOp(spv::OpSelect, type_uint, mantissa_nonzero,
                    createBinOp(spv::OpISub, type_uint, msb, makeUintConstant(6)), makeUintConstant(0xFFFFFF84));
    // For 0x40 the msb is 6: the exponent is 0, later 124, and the mantissa 0x80, whose bit 7 is
    // overwritten when the exponent is inserted; the float is 2^-3 = 0.125. For a zero mantissa,
    // 0xFFFFFF84 is -124, so adding 124 gives exponent 0 and the float 0.
    const spv::Id denormal_mantissa = createTriOp(
        spv::OpSelect, type_uint, mantissa_nonzero,
        createBinOp(spv::OpShiftLeftLogical, type_uint, mantissa_7e3,
                    createBinOp(spv::OpISub, type_uint, makeUintConstant(7), msb)),
        zero);
    const spv::Id normal = createBinOp(spv::OpINotEqual, type_bool, exponent_7e3, zero);
    const spv::Id exponent = createTriOp(spv::OpSelect, type_uint, normal, exponent_7e3, denormal_exponent);
    const spv::Id mantissa = createTriOp(spv::OpSelect, type_uint, normal, mantissa_7e3, denormal_mantissa);
    const spv::Id bits = createBinOp(
        spv::OpShiftLeftLogical, type_uint,
        EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint, mantissa,
                         createBinOp(spv::OpIAdd, type_uint, exponent, makeUintConstant(124)), makeUintConstant(7),
                         makeUintConstant(8)),
        makeUintConstant(16));
    return createUnaryOp(spv::OpBitcast, type_float, bits);
}

// Returns the first and second dword of a sample. Each block leaves a low and a high value, and
// two Phis join them at the merge. A word that isn't listed is packed as 32-bit float. The second
// dword can be filled even for a 32-bit format, as 16_16 shares its block with the four-channel
// form, so the caller must tell from the format whether it counts.
std::array<spv::Id, 2> SpirvShaderTranslator::FsiPackColor(spv::Id color, spv::Id format_flags) {
    SpirvBuilder& b = *builder_;
    // Blocks: the 32-bit float default, then 8_8_8_8, its gamma form,
    // 2_10_10_10, its 7e3 float form, 16-bit fixed and 16-bit float.
    const FsiSwitch selection =
        OpenFsiSwitch(format_flags, {{k8888}, {k8888Gamma}, {k2101010, k2101010As10101010},
                                     {k2101010Float, k2101010FloatAs16161616}, {k1616, k16161616},
                                     {k1616Float, k16161616Float}});
    const spv::Id half = MakeFloatConstantVectors(0.5f)[3];
    auto component = [&](spv::Id value, uint32_t index) { return b.createCompositeExtract(value, type_float_, index); };
    auto ucomponent = [&](spv::Id value, uint32_t index) { return b.createCompositeExtract(value, type_uint_, index); };
    // OpBitFieldInsert takes just the lowest count bits of the field, so wider values need no
    // mask: a -1 inserted as 16 bits leaves the other bits alone.
    auto insert = [&](spv::Id base, spv::Id field, uint32_t offset, uint32_t count) {
        return b.EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint_, base, field, UintConst(offset), UintConst(count));
    };
    auto unorm_clamp = [&](spv::Id value) {
        return b.EmitExtTernary(type_float4_, glsl_std_450_, GLSLstd450NClamp, value, const_float4_0_, const_float4_1_);
    };
    // Expects components in 0 to 1, since OpConvertFToU is undefined for values out of range. The
    // conversion drops the fraction, so adding 0.5 rounds to nearest: 0.5 * 255 + 0.5 = 128. Red
    // goes to the lowest byte, alpha to the highest.
    auto pack_8888 = [&](spv::Id clamped) {
        const spv::Id u = b.createUnaryOp(
            spv::OpConvertFToU, type_uint4_,
            b.EmitExactBinaryOp(spv::OpFAdd, type_float4_,
                                b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float4_, clamped, FloatConst(255.0f)),
                                half));
        spv::Id low = ucomponent(u, 0);
        for (uint32_t k = 1; k < 4; ++k) low = insert(low, ucomponent(u, k), 8 * k, 8);
        return low;
    };
    // FClamp is undefined for NaN, and NClamp would turn it into the lower bound, -32 or -65504;
    // this makes it 0.
    auto no_nan = [&](spv::Id value) {
        return b.createTriOp(spv::OpSelect, type_float4_, b.createUnaryOp(spv::OpIsNan, type_bool4_, value),
                             const_float4_0_, value);
    };

    std::vector<std::pair<spv::Id, spv::Id>> lows, highs;
    for (size_t k = 0; k < selection.blocks.size(); ++k) {
        b.setBuildPoint(selection.blocks[k]);
        spv::Id low = 0, high = const_uint_0_;
        switch (k) {
            case 1:  // 8_8_8_8
                low = pack_8888(unorm_clamp(color));
                break;
            case 2: {  // 8_8_8_8 with the gamma ramp on RGB
                const spv::Id rgb = b.createRvalueSwizzle(spv::NoPrecision, type_float3_, color, {0, 1, 2});
                // With clamped false the ramp clamps RGB itself; alpha stays linear and is clamped
                // separately. The ramp returns n/255, from which pack_8888 gets n back.
                const spv::Id rgb_gamma = LinearToGammaRamp(rgb, false);
                const spv::Id alpha = b.EmitExtTernary(type_float_, glsl_std_450_, GLSLstd450NClamp,
                                                       component(color, 3), const_float_0_, const_float_1_);
                low = pack_8888(b.createCompositeConstruct(
                    type_float4_, {component(rgb_gamma, 0), component(rgb_gamma, 1), component(rgb_gamma, 2), alpha}));
                break;
            }
            case 3: {  // 2_10_10_10
                // Alpha has 2 bits and so a scale of 3: 0.5 becomes 1.5 + 0.5 = 2.
                const spv::Id scale = b.makeCompositeConstant(
                    type_float4_, {FloatConst(1023.0f), FloatConst(1023.0f), FloatConst(1023.0f), FloatConst(3.0f)});
                const spv::Id u = b.createUnaryOp(
                    spv::OpConvertFToU, type_uint4_,
                    b.EmitExactBinaryOp(spv::OpFAdd, type_float4_,
                                        b.EmitExactBinaryOp(spv::OpFMul, type_float4_, unorm_clamp(color), scale),
                                        half));
                low = insert(insert(insert(ucomponent(u, 0), ucomponent(u, 1), 10, 10), ucomponent(u, 2), 20, 10),
                             ucomponent(u, 3), 30, 2);
                break;
            }
            case 4: {  // 7e3 float RGB, 2-bit alpha
                spv::Id rgb[3];
                // There is no clamp to 1 here: Float32To7e3 limits RGB to 0 to 31.875, and each
                // result fits its 10 bits.
                for (uint32_t c = 0; c < 3; ++c) rgb[c] = b.Float32To7e3(component(color, c), glsl_std_450_);
                const spv::Id alpha = b.createUnaryOp(
                    spv::OpConvertFToU, type_uint_,
                    b.EmitExactBinaryOp(
                        spv::OpFAdd, type_float_,
                        b.EmitExactBinaryOp(spv::OpFMul, type_float_,
                                            b.EmitExtTernary(type_float_, glsl_std_450_, GLSLstd450NClamp,
                                                             component(color, 3), const_float_0_, const_float_1_),
                                            FloatConst(3.0f)),
                        FloatConst(0.5f)));
                low = insert(insert(insert(rgb[0], rgb[1], 10, 10), rgb[2], 20, 10), alpha, 30, 2);
                break;
            }
            case 5: {  // 16-bit signed fixed point, -32 to 32
                const spv::Id clamped =
                    b.EmitExtTernary(type_float4_, glsl_std_450_, GLSLstd450FClamp, no_nan(color),
                                     MakeFloatConstantVectors(-32.0f)[3], MakeFloatConstantVectors(32.0f)[3]);
                // Scaling by 32767/32 keeps the range symmetric: 32 becomes 32767 and -32 becomes
                // -32767, so -32768 is not produced.
                spv::Id scaled =
                    b.EmitExactBinaryOp(spv::OpVectorTimesScalar, type_float4_, clamped, FloatConst(32767.0f / 32.0f));
                // OpConvertFToS cuts towards zero, so the half must have the sign of the value:
                // -2.7 becomes -3.2 and then -3, while adding 0.5 would give -2.
                scaled = b.EmitExactBinaryOp(
                    spv::OpFAdd, type_float4_, scaled,
                    b.createTriOp(spv::OpSelect, type_float4_,
                                  b.createBinOp(spv::OpFOrdLessThan, type_bool4_, scaled, const_float4_0_),
                                  MakeFloatConstantVectors(-0.5f)[3], half));
                const spv::Id i = b.createUnaryOp(spv::OpBitcast, type_uint4_,
                                                  b.createUnaryOp(spv::OpConvertFToS, type_int4_, scaled));
                // Sign bits of the first component may fill the upper half; inserting the second
                // one overwrites them.
                low = insert(ucomponent(i, 0), ucomponent(i, 1), 16, 16);
                high = insert(ucomponent(i, 2), ucomponent(i, 3), 16, 16);
                break;
            }
            case 6: {  // 16-bit float, never infinite
                // 65504 is the largest finite half, so infinities and larger values are brought
                // down to it before PackHalf2x16, which puts its first component in the low 16
                // bits.
                const spv::Id clamped =
                    b.EmitExtTernary(type_float4_, glsl_std_450_, GLSLstd450FClamp, no_nan(color),
                                     MakeFloatConstantVectors(-65504.0f)[3], MakeFloatConstantVectors(65504.0f)[3]);
                low = b.EmitExtUnary(type_uint_, glsl_std_450_, GLSLstd450PackHalf2x16,
                                     b.createRvalueSwizzle(spv::NoPrecision, type_float2_, clamped, {0, 1}));
                high = b.EmitExtUnary(type_uint_, glsl_std_450_, GLSLstd450PackHalf2x16,
                                      b.createRvalueSwizzle(spv::NoPrecision, type_float2_, clamped, {2, 3}));
                break;
            }
            default:  // 32-bit float: R, then G
                // The bits go through unchanged, so NaN and infinity are stored as they are.
                low = b.createUnaryOp(spv::OpBitcast, type_uint_, component(color, 0));
                high = b.createUnaryOp(spv::OpBitcast, type_uint_, component(color, 1));
                break;
        }
        // Read after the case's code, because a helper may open further blocks; the Phi must name
        // the block that ends in the branch to the merge.
        const spv::Id end = b.getBuildPoint()->getId();
        lows.emplace_back(low, end);
        highs.emplace_back(high, end);
        b.createBranch(selection.merge);
    }
    function_main_->addBlock(selection.merge);
    b.setBuildPoint(selection.merge);
    return {MergeOverBlocks(type_uint_, lows), MergeOverBlocks(type_uint_, highs)};
}

// The inverse of FsiPackColor. Channels that the format lacks read as 0, or as 1 for alpha, which
// is why 16_16 and 16_16_16_16, packed by one block, need separate ones here, and why one and two
// 32-bit floats do too.
std::array<spv::Id, 4> SpirvShaderTranslator::FsiUnpackColor(spv::Id lo, spv::Id hi, spv::Id format_flags) {
    SpirvBuilder& b = *builder_;
    // Blocks: the 32-bit float default, then in the order of the Phi sources
    // below.
    const FsiSwitch selection = OpenFsiSwitch(
        format_flags, {{k8888}, {k8888Gamma}, {k2101010, k2101010As10101010},
                       {k2101010Float, k2101010FloatAs16161616}, {k1616}, {k16161616}, {k1616Float},
                       {k16161616Float}, {k3232Float}});
    auto unorm = [&](spv::Id word, uint32_t offset, uint32_t bits, uint32_t scale_bits) {
        return b.EmitExactBinaryOp(
            spv::OpFMul, type_float_,
            b.createUnaryOp(spv::OpConvertUToF, type_float_,
                            b.createTriOp(spv::OpBitFieldUExtract, type_uint_, word, UintConst(offset), UintConst(bits))),
            FloatConst(std::bit_cast<float>(scale_bits)));
    };
    // The signed extract extends bit 15: 0x7FFF becomes 32, 0xFC00 is -1024 and gives about -1,
    // and 0x8000 would give -32.001 but is raised to -32.
    auto fixed = [&](spv::Id word, uint32_t offset) {
        const spv::Id value = b.EmitExactBinaryOp(
            spv::OpFMul, type_float_,
            b.createUnaryOp(spv::OpConvertSToF, type_float_,
                            b.createTriOp(spv::OpBitFieldSExtract, type_int_,
                                          b.createUnaryOp(spv::OpBitcast, type_int_, word), UintConst(offset),
                                          UintConst(16))),
            FloatConst(std::bit_cast<float>(kFixed16StepBits)));
        // qel-fix: the lower bound is the -32 the packing clamps to; a bound
        // of -1 brought stored values below -1 back as -1, so blending 16_16
        // and 16_16_16_16 targets changed colours it should have kept.
        return b.EmitExtBinary(type_float_, glsl_std_450_, GLSLstd450FMax, FloatConst(-32.0f), value);
    };
    // Fills two neighbouring slots, so passing &v[2] sets blue and alpha.
    auto half_pair = [&](spv::Id word, spv::Id out[2]) {
        const spv::Id pair = b.EmitExtUnary(type_float2_, glsl_std_450_, GLSLstd450UnpackHalf2x16, word);
        out[0] = b.createCompositeExtract(pair, type_float_, 0);
        out[1] = b.createCompositeExtract(pair, type_float_, 1);
    };
    constexpr uint32_t kOver255 = 0x3B808081, kOver1023 = 0x3A802008, kOverThree = 0x3EAAAAAB;

    // Phi order: 96, 97, 98/106, 67/76, 100, 117, 6, 23, default, 31.
    const size_t order[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 9};
    // Ten entries: the default block and the nine listed cases. A new case needs a larger size
    // here and a place in the order list, or its block would be missing from the Phis.
    std::array<std::array<spv::Id, 4>, 10> values{};
    std::array<spv::Id, 10> ends{};
    for (size_t k = 0; k < selection.blocks.size(); ++k) {
        b.setBuildPoint(selection.blocks[k]);
        std::array<spv::Id, 4>& v = values[k];
        // Set before the switch on k, so each case writes just the channels its format has: 16_16
        // leaves blue at 0 and alpha at 1.
        v = {const_float_0_, const_float_0_, const_float_0_, const_float_1_};
        switch (k) {
            case 1:
            case 2:
                for (uint32_t c = 0; c < 4; ++c) v[c] = unorm(lo, 8 * c, 8, kOver255);
                if (k == 2) {
                    // The components are n/255 and so already in 0 to 1, as passing clamped as
                    // true requires. Alpha is stored linear and skips the ramp.
                    const spv::Id rgb = GammaRampToLinear(b.createCompositeConstruct(type_float3_, {v[0], v[1], v[2]}),
                                                          true);
                    for (uint32_t c = 0; c < 3; ++c) v[c] = b.createCompositeExtract(rgb, type_float_, c);
                }
                break;
            case 3:
                for (uint32_t c = 0; c < 3; ++c) v[c] = unorm(lo, 10 * c, 10, kOver1023);
                v[3] = unorm(lo, 30, 2, kOverThree);
                break;
            case 4:
                for (uint32_t c = 0; c < 3; ++c) {
                    v[c] = b.Float7e3ToFloat32(
                        b.createTriOp(spv::OpBitFieldUExtract, type_uint_, lo, UintConst(10 * c), UintConst(10)),
                        glsl_std_450_);
                }
                v[3] = unorm(lo, 30, 2, kOverThree);
                break;
            case 5:
                v[0] = fixed(lo, 0);
                v[1] = fixed(lo, 16);
                break;
            case 6:
                v[0] = fixed(lo, 0);
                v[1] = fixed(lo, 16);
                v[2] = fixed(hi, 0);
                v[3] = fixed(hi, 16);
                break;
            case 7:
                half_pair(lo, &v[0]);
                break;
            case 8:
                half_pair(lo, &v[0]);
                half_pair(hi, &v[2]);
                break;
            case 9:
                v[0] = b.createUnaryOp(spv::OpBitcast, type_float_, lo);
                v[1] = b.createUnaryOp(spv::OpBitcast, type_float_, hi);
                break;
            default:
                // One dword gives red alone; a format word with no case is read this way too.
                v[0] = b.createUnaryOp(spv::OpBitcast, type_float_, lo);
                break;
        }
        ends[k] = b.getBuildPoint()->getId();
        b.createBranch(selection.merge);
    }
    function_main_->addBlock(selection.merge);
    b.setBuildPoint(selection.merge);
    std::array<spv::Id, 4> channels;
    // One Phi per channel, each over the same blocks. SPIR-V wants every block that branches to
    // the merge to appear once in each of them.
    for (uint32_t c = 0; c < 4; ++c) {
        std::vector<std::pair<spv::Id, spv::Id>> phi;
        for (size_t k : order) phi.emplace_back(values[k][c], ends[k]);
        channels[c] = MergeOverBlocks(type_float_, phi);
    }
    return channels;
}

}  // namespace kivo::graphics
