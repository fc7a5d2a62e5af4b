// One colour target's write-back into the EDRAM buffer under fragment shader
// interlock: the target's keep mask, the stored colour read, unpacked and
// blended when blending is on, the result packed into the target's format
// and stored into every covered sample's dword or dword pair.
#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// Members of the system constants block.
constexpr int32_t kSystemConstantEdramRtBase = 30;
// This member, the base, the blend word and the clamp are indexed by target; the keep masks are
// packed two targets to an element, and the blend constant is shared.
constexpr int32_t kSystemConstantEdramRtFormatFlags = 31;
constexpr int32_t kSystemConstantEdramRtBlendFactorsOps = 32;
constexpr int32_t kSystemConstantEdramRtKeepMask = 33;
// The components are the RGB minimum, alpha minimum, RGB maximum and alpha maximum, in that order.
constexpr int32_t kSystemConstantEdramRtClamp = 34;
constexpr int32_t kSystemConstantEdramBlendConstant = 35;

// Bits of the format-and-flags word.
constexpr uint32_t kFormatFlag64bpp = 16;
constexpr uint32_t kFormatFlagClampRgb = 32;
constexpr uint32_t kFormatFlagClampAlpha = 64;

// Source factor one, destination factor zero, add, for both groups.
constexpr uint32_t kBlendNone = 0x00010001;

}  // namespace

// Emits three nested run-time choices: whether the shader stored this colour, whether any bit of
// the target may change, and whether it blends. The call belongs inside the interlocked section,
// after the EDRAM offsets are computed, because the stores are read-modify-write on memory that
// overlapping pixels share.
void SpirvShaderTranslator::FsiWriteRenderTarget(uint32_t target, spv::Id color, const FsiWriteBackValues& values) {
    SpirvBuilder& b = *builder_;
    // Each call emits a new load at the current build point, so a constant loaded inside a
    // conditional block costs nothing when the block is skipped, but its id can't be used outside
    // it.
    auto constant = [&](std::vector<spv::Id> indices) {
        return b.createLoad(b.AccessChain(spv::StorageClassUniform, uniform_system_constants_, indices),
                            spv::NoPrecision);
    };
    auto uint_bit_set = [&](spv::Id word, uint32_t bit) {
        return b.createBinOp(spv::OpINotEqual, type_bool_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, word, UintConst(bit)),
                             const_uint_0_);
    };
    const int32_t n = int32_t(target);

    // The caller picks targets by what the shader can write; this bit tells whether this
    // invocation really did. Without the check a path that skipped the export would store a colour
    // it never produced.
    ConditionalBlock written(uint_bit_set(values.color_written, 1u << target), spv::SelectionControlDontFlattenMask, b,
                             2, 1);
    // Each element holds the low and high words of two targets, so target 3 reads components 2 and
    // 3 of element 1.
    const spv::Id keep_lo = constant({IntConst(kSystemConstantEdramRtKeepMask), IntConst(n >> 1), IntConst(2 * (n & 1))});
    // The test below looks at both words whatever the format, so a 32bpp target is skipped only if
    // its high word is all ones too.
    const spv::Id keep_hi =
        constant({IntConst(kSystemConstantEdramRtKeepMask), IntConst(n >> 1), IntConst(2 * (n & 1) + 1)});
    // A target whose every bit is kept is not touched.
    ConditionalBlock touched(
        b.createBinOp(spv::OpLogicalOr, type_bool_, b.createBinOp(spv::OpINotEqual, type_bool_, keep_lo, UintConst(~0u)),
                      b.createBinOp(spv::OpINotEqual, type_bool_, keep_hi, UintConst(~0u))),
        spv::SelectionControlDontFlattenMask, b);
    const spv::Id format = constant({IntConst(kSystemConstantEdramRtFormatFlags), IntConst(n)});
    const spv::Id is64 = uint_bit_set(format, kFormatFlag64bpp);
    // The wrap comes after the base is added. At scale 1, base 2620160 with offset 1300 gives
    // 2621460, which wraps to 20. The result is made signed to match the integer constants added
    // for the other samples.
    const spv::Id address = b.createUnaryOp(
        spv::OpBitcast, type_int_,
        b.createBinOp(spv::OpUMod, type_uint_,
                      b.createBinOp(spv::OpIAdd, type_uint_, constant({IntConst(kSystemConstantEdramRtBase), IntConst(n)}),
                                    b.createTriOp(spv::OpSelect, type_uint_, is64, main_fsi_offset_64bpp_,
                                                  main_fsi_offset_32bpp_)),
                      values.edram_size));
    // Sample 1 a row below, 2 one sample to the right, 3 both.
    const int32_t w = int32_t(80 * features_.draw_resolution_scale_x_);
    // A line is 80 dwords at scale 1 in both formats, so only the step to the right depends on the
    // size: samples 1, 2 and 3 are at +80, +1 and +81 for 32bpp, and at +80, +2 and +82 for 64bpp.
    // All four are computed for any sample count, and the coverage bits decide which are used.
    spv::Id addresses[4];
    addresses[0] = address;
    addresses[1] = b.createBinOp(spv::OpIAdd, type_int_, address, IntConst(w));
    addresses[2] = b.createBinOp(spv::OpIAdd, type_int_, address,
                                 b.createTriOp(spv::OpSelect, type_int_, is64, IntConst(2), IntConst(1)));
    addresses[3] = b.createBinOp(spv::OpIAdd, type_int_, address,
                                 b.createTriOp(spv::OpSelect, type_int_, is64, IntConst(2 + w), IntConst(1 + w)));
    // The loop runs during translation and emits the body four times, each copy under its own
    // coverage test. Ids made in one copy don't dominate the next, so shared values must be
    // created before the call.
    auto for_each_covered_sample = [&](auto&& body) {
        for (uint32_t j = 0; j < 4; ++j) {
            ConditionalBlock covered(values.covered[j], spv::SelectionControlDontFlattenMask, b);
            body(addresses[j]);
            covered.Close();
        }
    };
    auto high_pointer = [&](spv::Id sample_address) {
        return EdramPointer(b.createBinOp(spv::OpIAdd, type_int_, sample_address, IntConst(1)));
    };
    // The closed block is returned so that the caller can merge a value made inside it with a
    // fallback.
    auto if_64bpp = [&](auto&& body) {
        ConditionalBlock high(is64, spv::SelectionControlDontFlattenMask, b);
        body();
        high.Close();
        return high;
    };

    // The blend word is a run-time constant, so both the blending and the plain path are emitted
    // and one is taken for each draw.
    const spv::Id blend = constant({IntConst(kSystemConstantEdramRtBlendFactorsOps), IntConst(n)});
    ConditionalBlock blending(b.createBinOp(spv::OpINotEqual, type_bool_, blend, UintConst(kBlendNone)),
                              spv::SelectionControlDontFlattenMask, b);
    {
        const spv::Id clamp_rgb = uint_bit_set(format, kFormatFlagClampRgb);
        const spv::Id clamp_alpha = uint_bit_set(format, kFormatFlagClampAlpha);
        const spv::Id clamp = constant({IntConst(kSystemConstantEdramRtClamp), IntConst(n)});
        auto clamp_component = [&](uint32_t c) { return b.createCompositeExtract(clamp, type_float_, c); };
        const spv::Id rgb_min = BroadcastScalar(clamp_component(0), type_float3_);
        const spv::Id alpha_min = clamp_component(1);
        const spv::Id rgb_max = BroadcastScalar(clamp_component(2), type_float3_);
        const spv::Id alpha_max = clamp_component(3);
        // RGB uses the low half of the word and alpha the high half, each with a 5-bit source
        // factor, a 3-bit operation and a 5-bit destination factor. For example, 0x00010706 gives
        // RGB source 6, operation 0 and destination 7, and alpha source 1, operation 0 and
        // destination 0.
        auto field = [&](uint32_t offset, uint32_t count) {
            return b.createTriOp(spv::OpBitFieldUExtract, type_uint_, blend, UintConst(offset), UintConst(count));
        };
        const spv::Id rgb_source_factor = field(0, 5);
        const spv::Id rgb_op = field(5, 3);
        const spv::Id rgb_destination_factor = field(8, 5);
        const spv::Id alpha_source_factor = field(16, 5);
        const spv::Id alpha_op = field(21, 3);
        const spv::Id alpha_destination_factor = field(24, 5);
        const spv::Id k = constant({IntConst(kSystemConstantEdramBlendConstant)});
        // The constant and the source are clamped as the target would hold
        // them, the constant first.
        const spv::Id k_rgb = FsiClampIf(b.createRvalueSwizzle(spv::NoPrecision, type_float3_, k, {0, 1, 2}), clamp_rgb,
                                         rgb_min, rgb_max);
        const spv::Id k_alpha =
            FsiClampIf(b.createCompositeExtract(k, type_float_, 3), clamp_alpha, alpha_min, alpha_max);
        const spv::Id s_rgb = FsiClampIf(b.createRvalueSwizzle(spv::NoPrecision, type_float3_, color, {0, 1, 2}),
                                         clamp_rgb, rgb_min, rgb_max);
        const spv::Id s_alpha =
            FsiClampIf(b.createCompositeExtract(color, type_float_, 3), clamp_alpha, alpha_min, alpha_max);
        // Made ahead of the sample loop so that all four copies can use them.
        const spv::Id not_keep_lo = b.createUnaryOp(spv::OpNot, type_uint_, keep_lo);
        const spv::Id not_keep_hi = b.createUnaryOp(spv::OpNot, type_uint_, keep_hi);
        // Every sample may hold a different stored colour, so unpacking, blending and packing are
        // repeated for each one.
        for_each_covered_sample([&](spv::Id sample_address) {
            const spv::Id pointer_lo = EdramPointer(sample_address);
            // The pointer is formed for either size, but it is loaded from or stored to only under
            // the 64bpp check; for 32bpp the next dword belongs to the neighbouring sample.
            const spv::Id pointer_hi = high_pointer(sample_address);
            const spv::Id lo = b.createLoad(pointer_lo, spv::NoPrecision);
            spv::Id hi_loaded = 0;
            ConditionalBlock high = if_64bpp([&] { hi_loaded = b.createLoad(pointer_hi, spv::NoPrecision); });
            // A 32bpp target gets zero for the high word, which gives the phi a defined value on
            // the path that loads nothing.
            const spv::Id hi = high.MergeValues(hi_loaded, const_uint_0_);
            const std::array<spv::Id, 4> stored = FsiUnpackColor(lo, hi, format);
            const spv::Id d_rgb = b.createCompositeConstruct(type_float3_, {stored[0], stored[1], stored[2]});
            const spv::Id out_rgb = FsiBlend(clamp_rgb, rgb_min, rgb_max, s_rgb, s_alpha, d_rgb, stored[3], k_rgb,
                                             k_alpha, rgb_op, rgb_source_factor, rgb_destination_factor);
            // The alpha group has its own factors, operation and limits and gives a scalar, so
            // zeros stand in place of the three RGB ids.
            const spv::Id out_alpha = FsiBlend(clamp_alpha, alpha_min, alpha_max, 0, s_alpha, 0, stored[3], 0, k_alpha,
                                               alpha_op, alpha_source_factor, alpha_destination_factor);
            const std::array<spv::Id, 2> packed = FsiPackColor(
                b.createCompositeConstruct(type_float4_,
                                           {b.createCompositeExtract(out_rgb, type_float_, 0),
                                            b.createCompositeExtract(out_rgb, type_float_, 1),
                                            b.createCompositeExtract(out_rgb, type_float_, 2), out_alpha}),
                format);
            // Kept bits come from memory and the rest from the new colour. With keep 0xFF000000,
            // old 0x11223344 and new 0xAABBCCDD, the stored word is 0x11BBCCDD.
            auto merged = [&](spv::Id old_value, spv::Id keep, spv::Id not_keep, spv::Id value) {
                return b.createBinOp(spv::OpBitwiseOr, type_uint_, b.createBinOp(spv::OpBitwiseAnd, type_uint_, old_value, keep),
                                     b.createBinOp(spv::OpBitwiseAnd, type_uint_, value, not_keep));
            };
            b.createStore(merged(lo, keep_lo, not_keep_lo, packed[0]), pointer_lo);
            if_64bpp([&] { b.createStore(merged(hi, keep_hi, not_keep_hi, packed[1]), pointer_hi); });
        });
    }
    // Without blending the result doesn't depend on the stored colour, so one packed value serves
    // all the samples.
    blending.OpenElse();
    {
        // Packed once for every sample; the stored colour is read only for
        // the bits the keep masks protect.
        const std::array<spv::Id, 2> packed = FsiPackColor(color, format);
        ConditionalBlock masked(
            b.createBinOp(spv::OpLogicalOr, type_bool_, b.createBinOp(spv::OpINotEqual, type_bool_, keep_lo, const_uint_0_),
                          b.createBinOp(spv::OpINotEqual, type_bool_, keep_hi, const_uint_0_)),
            spv::SelectionControlDontFlattenMask, b);
        {
            // The protected bits are cleared once, outside the loop, because `kept` only ORs this
            // value with what it reads; a bit left set here would leak into the protected part.
            const spv::Id m_lo =
                b.createBinOp(spv::OpBitwiseAnd, type_uint_, packed[0], b.createUnaryOp(spv::OpNot, type_uint_, keep_lo));
            const spv::Id m_hi =
                b.createBinOp(spv::OpBitwiseAnd, type_uint_, packed[1], b.createUnaryOp(spv::OpNot, type_uint_, keep_hi));
            auto kept = [&](spv::Id pointer, spv::Id keep, spv::Id value) {
                return b.createBinOp(spv::OpBitwiseOr, type_uint_,
                                     b.createBinOp(spv::OpBitwiseAnd, type_uint_, b.createLoad(pointer, spv::NoPrecision),
                                                   keep),
                                     value);
            };
            // The load still has to be done per sample, since the protected bits can differ
            // between samples.
            for_each_covered_sample([&](spv::Id sample_address) {
                const spv::Id pointer_lo = EdramPointer(sample_address);
                b.createStore(kept(pointer_lo, keep_lo, m_lo), pointer_lo);
                if_64bpp([&] {
                    const spv::Id pointer_hi = high_pointer(sample_address);
                    b.createStore(kept(pointer_hi, keep_hi, m_hi), pointer_hi);
                });
            });
        }
        // Nothing is protected here, so whole words are stored with no read of the buffer.
        masked.OpenElse();
        for_each_covered_sample([&](spv::Id sample_address) {
            b.createStore(packed[0], EdramPointer(sample_address));
            if_64bpp([&] { b.createStore(packed[1], high_pointer(sample_address)); });
        });
        masked.Close();
    }
    // The blocks close from the innermost out, in the reverse of the order they were opened, to
    // keep the selections properly nested.
    blending.Close();
    touched.Close();
    written.Close();
}

}  // namespace kivo::graphics
