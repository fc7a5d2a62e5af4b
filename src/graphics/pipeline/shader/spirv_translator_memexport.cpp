// Memory export: at the end of a shader, at an export allocation or before a
// pixel kill, the last eA address and the eM values written since the last
// export become elements of a stream in guest memory. The address names the
// format, byte order, first element and limit at run time, so the code holds
// every format's conversion and every element size and picks one when it
// runs.
#include <glslang/SPIRV/GLSL.std.450.h>

#include <memory>

#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "kivo/bit_scan.h"

namespace kivo::graphics {

namespace {

// Bits of the address's z word.
constexpr uint32_t kExportSigned = 0x10000;
// Tested for its absence: while the bit is clear, the value is normalized and gets clamped and
// scaled before rounding.
constexpr uint32_t kExportInteger = 0x20000;
constexpr uint32_t kExportSwapRedBlue = 0x80000;

// The element size class (log2 of its bytes) of a format not in the table:
// no writer takes it.
constexpr uint32_t kUnsupportedSizeClass = 5;

// The conversion decides how a register becomes up to four dwords. kFixed packs its fields into
// one dword, kFixed16x4 fills two, kHalf packs pairs of half floats, and kFloatBits keeps the bits
// as they are.
enum class Conversion { kFixed, kFixed16x4, kHalf, kFloatBits };

// One case of the format switch: its format numbers (0 ends the list), the
// conversion, the field widths of a fixed-point element and the size class.
struct ExportFormat {
    uint32_t formats[3];
    Conversion conversion;
    // Fields are listed from the lowest bit up, and a zero width ends them. For kHalf the first
    // entry is a component count instead, and kFloatBits doesn't read the array.
    uint32_t widths[4];
    uint32_t size_class;
};

// Each row becomes one case of the switch, so a format number may appear only once in the table.
// The widths have to agree with the size class: 11 + 11 + 10 bits are 32, so that row has class 2,
// or 4 bytes.
constexpr ExportFormat kExportFormats[] = {
    {{2, 8, 9}, Conversion::kFixed, {8, 0, 0, 0}, 0},
    {{3}, Conversion::kFixed, {5, 5, 5, 1}, 1},
    {{4}, Conversion::kFixed, {5, 6, 5, 0}, 1},
    {{5}, Conversion::kFixed, {5, 5, 6, 0}, 1},
    {{6, 14, 50}, Conversion::kFixed, {8, 8, 8, 8}, 2},
    {{7, 54}, Conversion::kFixed, {10, 10, 10, 2}, 2},
    {{10}, Conversion::kFixed, {8, 8, 0, 0}, 1},
    {{15}, Conversion::kFixed, {4, 4, 4, 4}, 1},
    {{16, 55}, Conversion::kFixed, {11, 11, 10, 0}, 2},
    {{17, 56}, Conversion::kFixed, {10, 11, 11, 0}, 2},
    {{24}, Conversion::kFixed, {16, 0, 0, 0}, 1},
    {{25}, Conversion::kFixed, {16, 16, 0, 0}, 2},
    {{26}, Conversion::kFixed16x4, {16, 16, 16, 16}, 3},
    {{30}, Conversion::kHalf, {1}, 1},
    {{31}, Conversion::kHalf, {2}, 2},
    {{32}, Conversion::kHalf, {4}, 3},
    {{36}, Conversion::kFloatBits, {}, 2},
    {{37}, Conversion::kFloatBits, {}, 3},
    {{38}, Conversion::kFloatBits, {}, 4},
};

}  // namespace

// Entry k - 1 holds the value for k components, with the plain scalar first. It overwrites
// scratch_ids_, so a caller can't keep a list there across the call.
std::array<spv::Id, 4> SpirvShaderTranslator::MakeFloatConstantVectors(float value) {
    SpirvBuilder& b = *builder_;
    std::array<spv::Id, 4> set;
    set[0] = b.makeFloatConstant(value);
    const spv::Id types[3] = {type_float2_, type_float3_, type_float4_};
    for (uint32_t n = 2; n <= 4; ++n) {
        scratch_ids_.assign(n, set[0]);
        set[n - 1] = b.makeCompositeConstant(types[n - 2], scratch_ids_);
    }
    return set;
}

// Emits the code for one export. The checks up to the merged mask happen while translating and
// emit nothing when they fail; the address, the limit and the registers written are tested by the
// generated code. The conditional blocks opened on the way enclose everything after them until the
// closing calls at the end.
void SpirvShaderTranslator::ExportToMemory(uint8_t export_mask) {
    if (!export_mask) return;
    // Pixel and vertex-pipeline writes are separate host features. A vertex shader run as compute
    // depends on neither, since compute shaders can always write storage buffers.
    if (is_pixel_shader()) {
        if (!features_.fragment_stores_and_atomics_) return;
    } else if (!features_.vertex_stores_and_atomics_ &&
               !(is_vertex_shader() && HostVertexShaderType(modification()) == kHostVertexShaderTypeCompute)) {
        return;
    }
    // Only registers whose variables exist are exported.
    uint8_t mask = 0;
    for (uint32_t n = 0; n < 5; ++n) {
        if (((export_mask >> n) & 1) && var_main_memexport_data_[n]) mask |= uint8_t(1u << n);
    }
    if (!mask || !var_main_memexport_address_) return;

    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    auto for_each_register = [mask](auto&& body) {
        uint32_t remaining = mask, n;
        while (kivo::bit_scan_forward(remaining, &n)) {
            remaining &= ~(1u << n);
            body(n);
        }
    };

    // These two tests are optional, hence the pointers. Each block stays open past the end of its
    // if statement, so the rest of the export is nested inside it.
    std::unique_ptr<ConditionalBlock> allowed, not_killed;
    if (main_memexport_allowed_) {
        allowed = std::make_unique<ConditionalBlock>(main_memexport_allowed_, spv::SelectionControlDontFlattenMask, b);
    }
    if (var_main_kill_pixel_) {
        not_killed = std::make_unique<ConditionalBlock>(
            b.createUnaryOp(spv::OpLogicalNot, type_bool_, b.createLoad(var_main_kill_pixel_, spv::NoPrecision)),
            spv::SelectionControlDontFlattenMask, b);
    }

    // The marker bits: x bits 30-31 are 01, y, z and w are floats 2^23 + n.
    const spv::Id address =
        b.createUnaryOp(spv::OpBitcast, type_uint4_, b.createLoad(var_main_memexport_address_, spv::NoPrecision));
    auto uint4_constant = [&](uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
        return b.makeCompositeConstant(type_uint4_, {UintConst(x), UintConst(y), UintConst(z), UintConst(w)});
    };
    // A float 2^23 + n has exponent 150 and n in its low 23 bits: 8388613 is 0x4B000005, which
    // shifted right by 23 gives 150 and leaves n = 5. An address register that was never set is
    // zero, fails the comparison and writes nothing.
    const spv::Id valid = b.createUnaryOp(
        spv::OpAll, type_bool_,
        b.createBinOp(spv::OpIEqual, type_bool4_,
                      b.createBinOp(spv::OpShiftRightLogical, type_uint4_, address, uint4_constant(30, 23, 23, 23)),
                      uint4_constant(1, 150, 150, 150)));
    ConditionalBlock address_valid(valid, spv::SelectionControlDontFlattenMask, b, 2, 1);

    std::array<spv::Id, 5> data{};
    for_each_register([&](uint32_t n) { data[n] = b.createLoad(var_main_memexport_data_[n], spv::NoPrecision); });

    const spv::Id z = b.createCompositeExtract(address, type_uint_, 2);
    auto z_bit_set = [&](uint32_t bit) {
        return b.createBinOp(spv::OpINotEqual, type_bool_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, z, UintConst(bit)),
                             const_uint_0_);
    };
    const spv::Id swap_red_blue = z_bit_set(kExportSwapRedBlue);
    // Done before any conversion, so the formats below need no variants for it. The order 2, 1, 0,
    // 3 exchanges the first and third components and keeps the other two.
    for_each_register([&](uint32_t n) {
        scratch_literals_.assign({2, 1, 0, 3});
        data[n] = b.createTriOp(spv::OpSelect, type_float4_, swap_red_blue,
                                b.createRvalueSwizzle(spv::NoPrecision, type_float4_, data[n], scratch_literals_),
                                data[n]);
    });
    const spv::Id is_signed = z_bit_set(kExportSigned);
    const spv::Id normalized =
        b.createBinOp(spv::OpIEqual, type_bool_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, z, UintConst(kExportInteger)),
                      const_uint_0_);
    const std::array<spv::Id, 4> minus_one = MakeFloatConstantVectors(-1.0f);
    const std::array<spv::Id, 4> minus_half = MakeFloatConstantVectors(-0.5f);
    const std::array<spv::Id, 4> plus_half = MakeFloatConstantVectors(0.5f);
    const std::array<spv::Id, 4> zero = {const_float_0_, const_float2_0_, const_float3_0_, const_float4_0_};
    const std::array<spv::Id, 4> one = {const_float_1_, const_float2_1_, const_float3_1_, const_float4_1_};
    const spv::Id int_types[4] = {type_int_, type_int2_, type_int3_, type_int4_};
    const spv::Id uint_types[4] = {type_uint_, type_uint2_, type_uint3_, type_uint4_};

    // The clamp and the float-to-integer conversion have no defined result for NaN, so fixed-point
    // formats replace it with 0 first. The half and float formats can represent NaN and skip this
    // step.
    auto zero_nan_components = [&](std::array<spv::Id, 5> values) {
        for_each_register([&](uint32_t n) {
            const spv::Id type = b.getTypeId(values[n]);
            const uint32_t k = b.getNumTypeComponents(type);
            values[n] = b.createTriOp(spv::OpSelect, type,
                                      b.createUnaryOp(spv::OpIsNan, BoolTypeOfWidth(k), values[n]), zero[k - 1],
                                      values[n]);
        });
        return values;
    };

    // Signed values round half away from zero and keep their two's complement
    // bits, unsigned ones round half up. Normalized values are clamped to the
    // unit range and scaled to the field's range first; integer ones are
    // taken as they are.
    auto convert_fixed = [&](const std::array<spv::Id, 5>& values, uint32_t n_components, spv::Id signed_scale,
                             spv::Id unsigned_scale) {
        const uint32_t c = n_components - 1;
        const spv::Id float_type = FloatTypeOfWidth(n_components);
        const spv::Id uint_type = uint_types[c];
        std::array<spv::Id, 5> signed_values{}, unsigned_values{}, merged{};
        ConditionalBlock signed_block(is_signed, spv::SelectionControlDontFlattenMask, b);
        {
            ConditionalBlock scaled(normalized, spv::SelectionControlDontFlattenMask, b);
            std::array<spv::Id, 5> s{};
            for_each_register([&](uint32_t n) {
                // With 8 bits the signed scale is 127, so 0.5 becomes 63.5; adding 0.5 and
                // truncating gives 64. For -0.5 the result is -64, whose low 8 bits are 0xC0.
                s[n] = b.EmitExactBinaryOp(spv::OpFMul, float_type,
                                           b.EmitExtTernary(float_type, glsl_std_450_, GLSLstd450FClamp, values[n],
                                                            minus_one[c], one[c]),
                                           signed_scale);
            });
            scaled.Close();
            // The merged values are all created before the rounding loop starts, because phis must
            // come before other instructions in a block. Joining the two loops would break that as
            // soon as there are two registers.
            for_each_register([&](uint32_t n) { merged[n] = scaled.MergeValues(s[n], values[n]); });
            for_each_register([&](uint32_t n) {
                const spv::Id half = b.createTriOp(
                    spv::OpSelect, float_type,
                    b.createBinOp(spv::OpFOrdLessThan, BoolTypeOfWidth(n_components), merged[n], zero[c]),
                    minus_half[c], plus_half[c]);
                signed_values[n] = b.createUnaryOp(
                    spv::OpBitcast, uint_type,
                    b.createUnaryOp(spv::OpConvertFToS, int_types[c],
                                    b.EmitExactBinaryOp(spv::OpFAdd, float_type, merged[n], half)));
            });
        }
        signed_block.OpenElse();
        {
            ConditionalBlock scaled(normalized, spv::SelectionControlDontFlattenMask, b);
            std::array<spv::Id, 5> u{};
            for_each_register([&](uint32_t n) {
                // The lower bound is 0 here, so negative normalized input is stored as 0. For 8
                // bits, 1.0 becomes 255, and 255.5 is truncated back to 255.
                u[n] = b.EmitExactBinaryOp(spv::OpFMul, float_type,
                                           b.EmitExtTernary(float_type, glsl_std_450_, GLSLstd450FClamp, values[n],
                                                            zero[c], one[c]),
                                           unsigned_scale);
            });
            scaled.Close();
            for_each_register([&](uint32_t n) { merged[n] = scaled.MergeValues(u[n], values[n]); });
            for_each_register([&](uint32_t n) {
                unsigned_values[n] =
                    b.createUnaryOp(spv::OpConvertFToU, uint_type,
                                    b.EmitExactBinaryOp(spv::OpFAdd, float_type, merged[n], plus_half[c]));
            });
        }
        signed_block.Close();
        std::array<spv::Id, 5> converted{};
        for_each_register(
            [&](uint32_t n) { converted[n] = signed_block.MergeValues(signed_values[n], unsigned_values[n]); });
        return converted;
    };

    // Gives the largest value of each field: 10 bits yield 511 signed and 1023 unsigned. A one-bit
    // field has the signed scale 0, so normalized signed input always stores 0 in it. A single
    // component returns a scalar, matching FloatTypeOfWidth's use elsewhere in the conversion.
    auto scale_constant = [&](const uint32_t* widths, uint32_t n_components, bool is_signed_scale) {
        scratch_ids_.clear();
        for (uint32_t k = 0; k < n_components; ++k) {
            const float scale = is_signed_scale ? float((1u << (widths[k] - 1)) - 1) : float((1u << widths[k]) - 1);
            scratch_ids_.push_back(b.makeFloatConstant(scale));
        }
        if (n_components == 1) return scratch_ids_[0];
        return b.makeCompositeConstant(FloatTypeOfWidth(n_components), scratch_ids_);
    };

    auto pack_fixed_point_components = [&](const uint32_t* widths) {
        uint32_t n_components = 0;
        while (n_components < 4 && widths[n_components]) ++n_components;
        // Each field starts where the one before it ends: widths 5, 6, 5 give offsets 0, 5 and 11.
        uint32_t offsets[4] = {};
        for (uint32_t k = 1; k < n_components; ++k) offsets[k] = offsets[k - 1] + widths[k - 1];
        std::array<spv::Id, 5> narrowed{};
        for_each_register([&](uint32_t n) {
            // One component needs an extract, as SPIR-V has no one-element vectors. Two or three
            // take a shuffle, and four use the register unchanged.
            if (n_components == 1) {
                narrowed[n] = b.createCompositeExtract(data[n], type_float_, 0);
            } else if (n_components < 4) {
                scratch_literals_.clear();
                for (uint32_t k = 0; k < n_components; ++k) scratch_literals_.push_back(k);
                narrowed[n] = b.createRvalueSwizzle(spv::NoPrecision, FloatTypeOfWidth(n_components), data[n],
                                                    scratch_literals_);
            } else {
                narrowed[n] = data[n];
            }
        });
        const std::array<spv::Id, 5> cleaned = zero_nan_components(narrowed);
        const spv::Id signed_scale = scale_constant(widths, n_components, true);
        const spv::Id unsigned_scale = scale_constant(widths, n_components, false);
        const std::array<spv::Id, 5> converted = convert_fixed(cleaned, n_components, signed_scale, unsigned_scale);
        std::array<spv::Id, 5> results{};
        for_each_register([&](uint32_t n) {
            spv::Id word = n_components == 1 ? converted[n] : b.createCompositeExtract(converted[n], type_uint_, 0);
            for (uint32_t k = 1; k < n_components; ++k) {
                // Each insert takes just the low bits of its component, which drops the sign
                // extension of negative values, and overwrites whatever the previous component
                // left above its own field.
                word = b.EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint_, word,
                                          b.createCompositeExtract(converted[n], type_uint_, k),
                                          UintConst(offsets[k]), UintConst(widths[k]));
            }
            results[n] =
                b.createCompositeConstruct(type_uint4_, {word, const_uint_0_, const_uint_0_, const_uint_0_});
        });
        return results;
    };

    // Kept apart from the general packing because four 16-bit fields don't fit in one dword. The
    // first two components go to the first dword and the others to the second, with the earlier
    // one of each pair in the low half.
    auto pack_fixed_16x4 = [&]() {
        const std::array<spv::Id, 5> cleaned = zero_nan_components(data);
        const spv::Id signed_scale = b.makeCompositeConstant(type_float4_, std::vector<spv::Id>(4, FloatConst(32767.0f)));
        const spv::Id unsigned_scale =
            b.makeCompositeConstant(type_float4_, std::vector<spv::Id>(4, FloatConst(65535.0f)));
        const std::array<spv::Id, 5> converted = convert_fixed(cleaned, 4, signed_scale, unsigned_scale);
        std::array<spv::Id, 5> results{};
        for_each_register([&](uint32_t n) {
            auto pair = [&](uint32_t first) {
                return b.EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint_,
                                          b.createCompositeExtract(converted[n], type_uint_, first),
                                          b.createCompositeExtract(converted[n], type_uint_, first + 1), UintConst(16),
                                          UintConst(16));
            };
            const spv::Id low = pair(0);
            const spv::Id high = pair(2);
            results[n] = b.createCompositeConstruct(type_uint4_, {low, high, const_uint_0_, const_uint_0_});
        });
        return results;
    };

    // PackHalf2x16 always takes two floats, so a single component is paired with 0 and leaves the
    // upper half of the dword zero. With 4 components the loop packs 0 and 1, then 2 and 3. The
    // signed and integer flags play no part here.
    auto pack_half = [&](uint32_t components) {
        std::array<spv::Id, 5> results{};
        for_each_register([&](uint32_t n) {
            spv::Id words[2] = {const_uint_0_, const_uint_0_};
            if (components == 1) {
                const spv::Id x = b.createCompositeExtract(data[n], type_float_, 0);
                words[0] = b.EmitExtUnary(type_uint_, glsl_std_450_, GLSLstd450PackHalf2x16,
                                          b.createCompositeConstruct(type_float2_, {x, const_float_0_}));
            } else {
                for (uint32_t pair = 0; pair < components / 2; ++pair) {
                    scratch_literals_.assign({2 * pair, 2 * pair + 1});
                    words[pair] = b.EmitExtUnary(
                        type_uint_, glsl_std_450_, GLSLstd450PackHalf2x16,
                        b.createRvalueSwizzle(spv::NoPrecision, type_float2_, data[n], scratch_literals_));
                }
            }
            results[n] = b.createCompositeConstruct(type_uint4_, {words[0], words[1], const_uint_0_, const_uint_0_});
        });
        return results;
    };

    // The format's conversion, one case per group of formats.
    const spv::Id format = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, z, UintConst(8), UintConst(6));
    struct CaseResult {
        std::array<spv::Id, 5> words;
        uint32_t size_class;
        spv::Id end_label;
    };
    std::vector<CaseResult> cases;
    SwitchBlock format_switch(format, spv::SelectionControlDontFlattenMask, b);
    // A format without a case branches straight from this block to the merge, so the phis below
    // need it as a predecessor.
    const spv::Id header_label = format_switch.header_block().getId();
    for (const ExportFormat& row : kExportFormats) {
        format_switch.AddCase(row.formats[0]);
        for (uint32_t i = 1; i < 3 && row.formats[i]; ++i) format_switch.AddLiteralToLastCase(row.formats[i]);
        CaseResult result;
        switch (row.conversion) {
            case Conversion::kFixed:
                result.words = pack_fixed_point_components(row.widths);
                break;
            case Conversion::kFixed16x4:
                result.words = pack_fixed_16x4();
                break;
            case Conversion::kHalf:
                result.words = pack_half(row.widths[0]);
                break;
            case Conversion::kFloatBits:
                // All four components are kept for each of the three float formats. The size class
                // then limits how many are stored: one dword for class 2, two for class 3 and four
                // for class 4.
                for_each_register(
                    [&](uint32_t n) { result.words[n] = b.createUnaryOp(spv::OpBitcast, type_uint4_, data[n]); });
                break;
        }
        result.size_class = row.size_class;
        // Read after the conversion, because convert_fixed opens blocks of its own and the case
        // then ends in a different block from the one it began in. The phis must name the block
        // that really branches to the merge.
        result.end_label = b.getBuildPoint()->getId();
        cases.push_back(result);
    }
    format_switch.Close();

    std::array<spv::Id, 5> words{};
    spv::Block& merge = *b.getBuildPoint();
    // One phi per register selects the words from the case that ran, or zeros for an unknown
    // format. The phis for the words and for the size class have to stay ahead of any other
    // instruction in the merge block.
    for_each_register([&](uint32_t n) {
        auto phi = std::make_unique<spv::Instruction>(b.getUniqueId(), type_uint4_, spv::OpPhi);
        phi->addIdOperand(const_uint4_0_);
        phi->addIdOperand(header_label);
        for (const CaseResult& c : cases) {
            phi->addIdOperand(c.words[n]);
            phi->addIdOperand(c.end_label);
        }
        words[n] = phi->getResultId();
        merge.addInstruction(std::move(phi));
    });
    spv::Id size_class;
    {
        auto phi = std::make_unique<spv::Instruction>(b.getUniqueId(), type_uint_, spv::OpPhi);
        // An unknown format arrives here with class 5. The size switch has no such case, so
        // nothing is stored for it.
        phi->addIdOperand(UintConst(kUnsupportedSizeClass));
        phi->addIdOperand(header_label);
        for (const CaseResult& c : cases) {
            phi->addIdOperand(UintConst(c.size_class));
            phi->addIdOperand(c.end_label);
        }
        size_class = phi->getResultId();
        merge.addInstruction(std::move(phi));
    }

    // The low 3 bits of z give the byte order. The swap is applied to the whole 128-bit element,
    // before it is split into dwords or shifted into place.
    const spv::Id endian = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, z, const_uint_0_, UintConst(3));
    for_each_register([&](uint32_t n) { words[n] = SwapEndian128(words[n], endian); });

    // Elements at or beyond the limit are not written: register N only while
    // N < limit - index.
    const spv::Id index = b.createTriOp(spv::OpBitFieldUExtract, type_uint_,
                                        b.createCompositeExtract(address, type_uint_, 1), const_uint_0_, UintConst(23));
    const spv::Id limit = b.createTriOp(spv::OpBitFieldUExtract, type_uint_,
                                        b.createCompositeExtract(address, type_uint_, 3), const_uint_0_, UintConst(23));
    // The subtraction is signed because the index may lie past the limit; the negative result is
    // then clamped to 0. Both inputs have 23 bits, so it can't overflow. The upper bound is the
    // number of data registers.
    const spv::Id count = b.createUnaryOp(
        spv::OpBitcast, type_uint_,
        b.EmitExtTernary(type_int_, glsl_std_450_, GLSLstd450SClamp,
                         b.createBinOp(spv::OpISub, type_int_, b.createUnaryOp(spv::OpBitcast, type_int_, limit),
                                       b.createUnaryOp(spv::OpBitcast, type_int_, index)),
                         const_int_0_, IntConst(5)));
    // Keeps the flags of the first count registers. With index 10 and limit 12 the count is 2, so
    // only registers 0 and 1 can still be written; a count of 0 extracts no bits and gives 0.
    const spv::Id written = b.createTriOp(spv::OpBitFieldUExtract, type_uint_,
                                          b.createLoad(var_main_memexport_data_written_, spv::NoPrecision),
                                          const_uint_0_, count);
    // The shift by 2 drops the marker bits.
    const spv::Id byte_address = b.createBinOp(
        spv::OpIAdd, type_uint_,
        b.createBinOp(spv::OpShiftLeftLogical, type_uint_, b.createCompositeExtract(address, type_uint_, 0),
                      UintConst(2)),
        b.createBinOp(spv::OpShiftLeftLogical, type_uint_, index, size_class));

    // Wraps each store in a run-time test, since a register the shader could write may have been
    // skipped on the path taken. A skipped register leaves a gap: the others keep the positions
    // given by their own numbers.
    auto for_each_written_element = [&](auto&& writer) {
        for_each_register([&](uint32_t n) {
            ConditionalBlock element(
                b.createBinOp(spv::OpINotEqual, type_bool_,
                              b.createBinOp(spv::OpBitwiseAnd, type_uint_, written, UintConst(1u << n)), const_uint_0_),
                spv::SelectionControlDontFlattenMask, b, 2, 1);
            writer(n);
            element.Close();
        });
    };
    auto word_of = [&](uint32_t n, uint32_t k) { return b.createCompositeExtract(words[n], type_uint_, k); };
    auto as_int = [&](spv::Id value) { return b.createUnaryOp(spv::OpBitcast, type_int_, value); };

    SwitchBlock size_switch(size_class, spv::SelectionControlDontFlattenMask, b);
    size_switch.AddCase(0);
    for_each_written_element([&](uint32_t n) {
        const spv::Id byte = n ? b.createBinOp(spv::OpIAdd, type_uint_, byte_address, UintConst(n)) : byte_address;
        // Puts the low two address bits at bit 3, which multiplies them by 8. Byte address 0x1003
        // gives a shift of 24, dword 0x400 and the mask 0xFF000000.
        const spv::Id shift =
            b.EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint_, const_uint_0_, byte, UintConst(3), UintConst(2));
        WriteSharedMemoryDword(b.createBinOp(spv::OpShiftLeftLogical, type_uint_, word_of(n, 0), shift),
                               as_int(b.createBinOp(spv::OpShiftRightLogical, type_uint_, byte, UintConst(2))),
                               b.createBinOp(spv::OpShiftLeftLogical, type_uint_, UintConst(0xFF), shift));
    });
    size_switch.AddCase(1);
    {
        // Nothing is lost by the shift: the base is a multiple of 4 and the index was scaled by 2,
        // so the address is even.
        const spv::Id half_address = b.createBinOp(spv::OpShiftRightLogical, type_uint_, byte_address, UintConst(1));
        for_each_written_element([&](uint32_t n) {
            const spv::Id half = n ? b.createBinOp(spv::OpIAdd, type_uint_, half_address, UintConst(n)) : half_address;
            // The lowest bit of the halfword address becomes a shift of 0 or 16. Halfword 5 is the
            // upper half of dword 2.
            const spv::Id shift =
                b.EmitQuaternaryOp(spv::OpBitFieldInsert, type_uint_, const_uint_0_, half, UintConst(4), UintConst(1));
            WriteSharedMemoryDword(b.createBinOp(spv::OpShiftLeftLogical, type_uint_, word_of(n, 0), shift),
                                   as_int(b.createBinOp(spv::OpShiftRightLogical, type_uint_, half, UintConst(1))),
                                   b.createBinOp(spv::OpShiftLeftLogical, type_uint_, UintConst(0xFFFF), shift));
        });
    }
    for (uint32_t size = 2; size <= 4; ++size) {
        size_switch.AddCase(size);
        // Computed again in every case, because a value defined in one case's block doesn't
        // dominate the other cases and can't be used there.
        const spv::Id dword_address =
            as_int(b.createBinOp(spv::OpShiftRightLogical, type_uint_, byte_address, UintConst(2)));
        const uint32_t dwords = 1u << (size - 2);
        for_each_written_element([&](uint32_t n) {
            // Register n starts n whole elements further on: for 16-byte elements, register 2
            // begins 8 dwords after the first.
            const spv::Id first =
                n ? b.createBinOp(spv::OpIAdd, type_int_, dword_address, IntConst(int32_t(dwords * n))) : dword_address;
            for (uint32_t k = 0; k < dwords; ++k) {
                // These elements cover whole dwords, so the mask is 0, meaning no id, where the
                // smaller sizes pass the bits they own.
                WriteSharedMemoryDword(word_of(n, k),
                                       k ? b.createBinOp(spv::OpIAdd, type_int_, first, IntConst(int32_t(k))) : first,
                                       0);
            }
        });
    }
    size_switch.Close();

    // The blocks are closed from the innermost outwards, the reverse of the order in which they
    // were opened; the build point ends up after all of them, where later code runs whether or not
    // anything was exported.
    address_valid.Close();
    if (not_killed) not_killed->Close();
    if (allowed) allowed->Close();
}

}  // namespace kivo::graphics
