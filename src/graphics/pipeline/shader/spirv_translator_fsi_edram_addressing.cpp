// The pixel's place in the EDRAM buffer when the render back end runs inside
// the pixel shader under fragment shader interlock: its starting coverage in
// the guest's sample order, the dword addresses of its depth/stencil and
// colour samples, and the prologue's early depth/stencil test with the quad
// vote that keeps derivatives alive for quads that still have a pixel.
#include <glslang/SPIRV/GLSL.std.450.h>

#include <memory>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// Members of the system constants block.
constexpr uint32_t kSystemConstantEdram32bppTilePitch = 21;
constexpr uint32_t kSystemConstantEdramDepthBase = 22;

// The guest EDRAM: tiles of 80 x 16 samples at scale 1, 2048 of them.
constexpr uint32_t kTileWidth = 80;
// At scale 1 a tile is 80 * 16 = 1280 dwords, and the depth address multiplies that by the tile
// count to get its wrap-around size of 2621440 dwords.
constexpr uint32_t kTileHeight = 16;
constexpr uint32_t kTileCount = 2048;

}  // namespace

// Bits 13 and 14 of the flags hold the sample count as a power of two: 0 for one sample, 1 for
// two, 2 for four. The extraction is emitted at the current build point, so the id can be used
// only in blocks which that point dominates.
spv::Id SpirvShaderTranslator::GetMsaaSamplesLog2() {
    return builder_->createTriOp(spv::OpBitFieldUExtract, type_uint_, main_system_constant_flags_, UintConst(13),
                                 UintConst(2));
}

// The address is a dword index into the runtime array that is member 0 of the buffer block. The
// storage class has to agree with how the buffer variable was declared: StorageBuffer is core from
// SPIR-V 1.3, and older modules use Uniform.
spv::Id SpirvShaderTranslator::EdramPointer(spv::Id address) {
    const spv::StorageClass storage =
        features_.spirv_version_ >= 0x10300 ? spv::StorageClassStorageBuffer : spv::StorageClassUniform;
    return builder_->AccessChain(storage, buffer_edram_, {const_int_0_, address});
}

// Turns the host's coverage bits into the guest's sample order, since every later address offset
// and mask bit counts guest samples. The sample count is known only at run time, so all three
// reorderings are emitted behind a switch and a phi picks the result.
spv::Id SpirvShaderTranslator::FsiReorderSampleMask(spv::Id host_mask, spv::Id msaa) {
    SpirvBuilder& b = *builder_;
    spv::Function& function = *function_main_;
    spv::Block& header = *b.getBuildPoint();
    spv::Block& one_sample = b.NewBlock(function, true);
    spv::Block& two_samples = b.NewBlock(function, true);
    spv::Block& four_samples = b.NewBlock(function, true);
    spv::Block& merge = b.NewBlock(function, false);
    b.createSelectionMerge(&merge, spv::SelectionControlDontFlattenMask);
    // The operands of OpSwitch are the selector, the default label, then literal and label pairs.
    // One sample is the default, so a count of 0, or any value other than 1 and 2, leaves the mask
    // as it is.
    auto selector = std::make_unique<spv::Instruction>(spv::OpSwitch);
    selector->addIdOperand(msaa);
    selector->addIdOperand(one_sample.getId());
    selector->addImmediateOperand(1);
    selector->addIdOperand(two_samples.getId());
    selector->addImmediateOperand(2);
    selector->addIdOperand(four_samples.getId());
    header.addInstruction(std::move(selector));
    // The switch was added as a raw instruction, so the predecessor links that the builder's own
    // branch calls would record are made by hand.
    for (spv::Block* block : {&one_sample, &two_samples, &four_samples}) block->addPredecessor(&header);

    b.setBuildPoint(&one_sample);
    b.createBranch(&merge);

    b.setBuildPoint(&two_samples);
    // With native 2x, reversing 32 bits and shifting right by 30 sends bit 0 to bit 1 and bit 1 to
    // bit 0, so 0b01 becomes 0b10. Otherwise bit 0 stays and host bit 2 replaces bit 1 while
    // everything above is cleared: 0b0101 becomes 0b11, and 0b1010 becomes 0.
    spv::Id two_value;
    if (features_.native_2x_msaa_positions_) {
        // Host sample 0 is guest sample 1 and the other way round.
        two_value = b.createBinOp(spv::OpShiftRightLogical, type_uint_,
                                  b.createUnaryOp(spv::OpBitReverse, type_uint_, host_mask), UintConst(30));
    } else {
        // Guest sample 1 is host sample 2 of the four the host runs.
        two_value = b.EmitQuaternaryOp(
            spv::OpBitFieldInsert, type_uint_, host_mask,
            b.createTriOp(spv::OpBitFieldUExtract, type_uint_, host_mask, UintConst(2), UintConst(1)), UintConst(1),
            UintConst(31));
    }
    b.createBranch(&merge);

    // Reversing and shifting right by 29 puts host bit 2 at bit 0 and leaves bit 1 in place.
    // Inserting those two bits at offset 1 swaps bits 1 and 2 and keeps 0 and 3, so 0b0010 becomes
    // 0b0100.
    b.setBuildPoint(&four_samples);
    // Host samples 1 and 2 trade places.
    const spv::Id four_value = b.EmitQuaternaryOp(
        spv::OpBitFieldInsert, type_uint_, host_mask,
        b.createBinOp(spv::OpShiftRightLogical, type_uint_, b.createUnaryOp(spv::OpBitReverse, type_uint_, host_mask),
                      UintConst(29)),
        UintConst(1), UintConst(2));
    b.createBranch(&merge);

    // The merge block joins the function only now, so that it follows the case blocks in the
    // module.
    function.addBlock(&merge);
    b.setBuildPoint(&merge);
    return MergeOverBlocks(type_uint_, {{host_mask, one_sample.getId()},
                                        {two_value, two_samples.getId()},
                                        {four_value, four_samples.getId()}});
}

// The mask built-in is an array of signed integers, hence the bitcast; element 0 covers samples 0
// to 31. The result replaces main_fsi_sample_mask_, so this has to run before the depth/stencil
// test and anything else that narrows the coverage.
void SpirvShaderTranslator::FsiLoadSampleMask(spv::Id msaa) {
    SpirvBuilder& b = *builder_;
    const spv::Id host_mask = b.createUnaryOp(
        spv::OpBitcast, type_uint_,
        b.createLoad(b.AccessChain(spv::StorageClassInput, input_sample_mask_, {const_int_0_}), spv::NoPrecision));
    main_fsi_sample_mask_ = FsiReorderSampleMask(host_mask, msaa);
}

SpirvShaderTranslator::FsiEdramAddresses SpirvShaderTranslator::FsiEdramAddressesOf(spv::Id pixel_x, spv::Id pixel_y,
                                                                                    spv::Id msaa, bool colors) {
    SpirvBuilder& b = *builder_;
    const uint32_t width = kTileWidth * features_.draw_resolution_scale_x_;
    const uint32_t half = width / 2;
    const uint32_t height = kTileHeight * features_.draw_resolution_scale_y_;
    const uint32_t tile_size = width * height;
    // Gives a shift amount of 1 or 0, so the grid is doubled without a branch.
    auto at_least = [&](uint32_t count) {
        return b.createTriOp(spv::OpSelect, type_uint_,
                             b.createBinOp(spv::OpUGreaterThanEqual, type_bool_, msaa, UintConst(count)),
                             UintConst(1), const_uint_0_);
    };
    // Samples double the grid: four in x and y, two in y only.
    const spv::Id x = b.createBinOp(spv::OpShiftLeftLogical, type_uint_, pixel_x, at_least(2));
    const spv::Id y = b.createBinOp(spv::OpShiftLeftLogical, type_uint_, pixel_y, at_least(1));
    // Columns are counted in half tiles, 40 samples wide at scale 1, because depth and colour
    // order the two halves of a tile differently.
    const spv::Id tile_x = b.createBinOp(spv::OpUDiv, type_uint_, x, UintConst(half));
    const spv::Id x_in = b.createBinOp(spv::OpUMod, type_uint_, x, UintConst(half));
    const spv::Id tile_y = b.createBinOp(spv::OpUDiv, type_uint_, y, UintConst(height));
    const spv::Id y_in = b.createBinOp(spv::OpUMod, type_uint_, y, UintConst(height));
    const spv::Id row = b.createBinOp(spv::OpIMul, type_uint_, y_in, UintConst(width));
    // The pitch is multiplied by the tile row and added straight to a dword address, so the
    // constant must hold the dwords in one row of 32bpp tiles.
    const spv::Id pitch_rows =
        b.createBinOp(spv::OpIMul, type_uint_, LoadSystemConstant(kSystemConstantEdram32bppTilePitch), tile_y);
    const spv::Id base = b.createBinOp(
        spv::OpIAdd, type_uint_,
        b.createBinOp(spv::OpIAdd, type_uint_, pitch_rows,
                      b.createBinOp(spv::OpIAdd, type_uint_,
                                    b.createBinOp(spv::OpIMul, type_uint_, UintConst(tile_size),
                                                  b.createBinOp(spv::OpShiftRightLogical, type_uint_, tile_x,
                                                                UintConst(1))),
                                    row)),
        x_in);
    // The base holds only whole tiles and the place within a half, so the half itself is still to
    // be added: colour adds 40 at scale 1 for an odd half, depth adds 40 for an even one.
    const spv::Id odd = b.createBinOp(spv::OpINotEqual, type_bool_,
                                      b.createBinOp(spv::OpBitwiseAnd, type_uint_, tile_x, UintConst(1)), const_uint_0_);
    FsiEdramAddresses addresses;
    // Depth tiles keep their two halves the other way round.
    addresses.depth = b.createBinOp(
        spv::OpUMod, type_uint_,
        b.createBinOp(spv::OpIAdd, type_uint_, LoadSystemConstant(kSystemConstantEdramDepthBase),
                      b.createBinOp(spv::OpIAdd, type_uint_, base,
                                    b.createTriOp(spv::OpSelect, type_uint_, odd, const_uint_0_, UintConst(half)))),
        UintConst(tile_size * kTileCount));
    // Colour offsets are relative to a target's base and are not wrapped here;
    // FsiWriteRenderTarget adds the base and wraps the sum. Without colour writes they are not
    // computed, so nothing may read them.
    if (colors) {
        addresses.offset_32bpp = b.createBinOp(
            spv::OpIAdd, type_uint_, base, b.createTriOp(spv::OpSelect, type_uint_, odd, UintConst(half), const_uint_0_));
        // A 64bpp sample takes two dwords, so each half tile of samples fills a whole tile. The
        // pitch and the column double while the line stride stays the same: in the example above
        // the offset is twice the pitch + 2560 + 320 + 40.
        addresses.offset_64bpp = b.createBinOp(
            spv::OpIAdd, type_uint_,
            b.createBinOp(spv::OpIAdd, type_uint_,
                          b.createBinOp(spv::OpShiftLeftLogical, type_uint_, pitch_rows, UintConst(1)),
                          b.createBinOp(spv::OpIAdd, type_uint_,
                                        b.createBinOp(spv::OpIMul, type_uint_, UintConst(tile_size), tile_x), row)),
            b.createBinOp(spv::OpShiftLeftLogical, type_uint_, x_in, UintConst(1)));
    }
    return addresses;
}

// The fragment coordinate is fractional, and the conversion truncates it to the pixel index, so
// 50.5 gives 50. The ids are kept in members for the depth/stencil test and the epilogue.
void SpirvShaderTranslator::FsiComputeEdramAddresses(spv::Id msaa) {
    SpirvBuilder& b = *builder_;
    auto pixel = [&](int component) {
        return b.createUnaryOp(
            spv::OpConvertFToU, type_uint_,
            b.createLoad(b.AccessChain(spv::StorageClassInput, input_frag_coord_, {IntConst(component)}),
                         spv::NoPrecision));
    };
    const spv::Id x = pixel(0);
    const spv::Id y = pixel(1);
    const FsiEdramAddresses addresses = FsiEdramAddressesOf(x, y, msaa, current_shader().colors_written() != 0);
    main_fsi_address_depth_ = addresses.depth;
    main_fsi_offset_32bpp_ = addresses.offset_32bpp;
    main_fsi_offset_64bpp_ = addresses.offset_64bpp;
}

void SpirvShaderTranslator::StartFsiEarlyDepthStencil() {
    // Ids left from an earlier translation would be meaningless in this function. A zero
    // late-write entry also tells the epilogue that the sample has no deferred store.
    main_fsi_sample_mask_ = 0;
    main_fsi_address_depth_ = 0;
    main_fsi_offset_32bpp_ = 0;
    main_fsi_offset_64bpp_ = 0;
    main_fsi_late_write_depth_stencil_.fill(0);
    block_fsi_early_merge_ = nullptr;
    const Shader& shader = current_shader();
    // The test runs before the body only when the body can't change the
    // pixel's depth and has no side effects of its own.
    if (features_.no_shader_body_ || shader.outputs_depth() || shader.export_data_written()) return;
    // The early path is taken under the exact opposite of the epilogue's `late` condition. The two
    // must stay in step, or the mask, the addresses and the start of the interlock would be
    // emitted twice or not at all.
    SpirvBuilder& b = *builder_;
    const spv::Id msaa = GetMsaaSamplesLog2();
    FsiLoadSampleMask(msaa);
    FsiComputeEdramAddresses(msaa);
    // Opened before the first EDRAM access and left open through the body; the epilogue ends it
    // after the early merge block, so skipped quads leave the section too.
    b.createNoResultOp(spv::OpBeginInvocationInterlockEXT);
    FsiDepthStencilTest(msaa, false);

    // The body runs for a quad while any of its pixels has a sample left, so
    // that the others still give it derivatives.
    const spv::Id covered = b.createBinOp(spv::OpINotEqual, type_bool_, main_fsi_sample_mask_, const_uint_0_);
    // The fine and coarse derivative instructions need this capability.
    b.addCapability(spv::CapabilityDerivativeControl);
    // Derivatives work only on floats, so a condition becomes 1 or 0 and a nonzero difference
    // means that the neighbour disagrees.
    auto as_float = [&](spv::Id condition) {
        return b.createTriOp(spv::OpSelect, type_float_, condition, const_float_1_, const_float_0_);
    };
    // The fine derivative compares the two pixels of this pixel's own row. If only the bottom
    // right pixel is covered, both bottom pixels become true here and both top ones stay false.
    const spv::Id row_any = b.createBinOp(
        spv::OpLogicalOr, type_bool_, covered,
        b.createBinOp(spv::OpFOrdNotEqual, type_bool_, b.createUnaryOp(spv::OpDPdxFine, type_float_, as_float(covered)),
                      const_float_0_));
    // Both pixels of a row now agree, so either column gives the same answer and a coarse
    // derivative is enough. In that example the rows differ by 1, and all four pixels get true.
    const spv::Id quad_any = b.createBinOp(
        spv::OpLogicalOr, type_bool_, row_any,
        b.createBinOp(spv::OpFOrdNotEqual, type_bool_,
                      b.createUnaryOp(spv::OpDPdyCoarse, type_float_, as_float(row_any)), const_float_0_));
    spv::Block& then_block = b.NewBlock(*function_main_, true);
    // The merge block is left out of the function until the epilogue adds it, after all the blocks
    // of the body.
    block_fsi_early_merge_ = &b.NewBlock(*function_main_, false);
    b.createSelectionMerge(block_fsi_early_merge_, spv::SelectionControlDontFlattenMask);
    b.createConditionalBranch(quad_any, &then_block, block_fsi_early_merge_);
    b.setBuildPoint(&then_block);
}

}  // namespace kivo::graphics
