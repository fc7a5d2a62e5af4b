// Storing an instruction's result into its target (register, vertex output,
// export register, colour or depth) through the write mask, the constant 0
// and 1 components, the result swizzle and saturation; predication of single
// instructions; and killing a pixel.
#include <bit>

#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

namespace {

// GLSL.std.450 instruction numbers.
constexpr uint32_t kSMin = 39;
constexpr uint32_t kSMax = 42;
constexpr uint32_t kNClamp = 81;

// System constant members read here.
constexpr int kPointVertexDiameterMin = 11;
constexpr int kPointVertexDiameterMax = 13;

}  // namespace

// Works in three stages: find the variable behind the result target, assemble one complete value
// of its type from computed data, constants and, for a partial mask, the old contents, then store
// that value once. The value arrives packed, holding just the components the result reads, or as a
// scalar that serves them all. An id of 0 means there is no computed data.
void SpirvShaderTranslator::WriteResult(const DecodedResult& result, spv::Id value, bool export_address_valid) {
    const uint32_t used = result.UsedWriteMask();
    if (!used) return;
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    const Shader& shader = current_shader();

    spv::Id destination = 0;
    bool saturate = result.saturate;
    switch (result.target) {
        case ResultTarget::kRegister:
            if (var_main_registers_) {
                destination = b.AccessChain(spv::StorageClassFunction, var_main_registers_,
                                            {EmitStorageIndex(result.index_mode, result.index, false)});
            }
            break;
        case ResultTarget::kInterpolator:
            if (is_vertex_shader() && result.index < 16) destination = interpolators_[result.index];
            break;
        case ResultTarget::kPosition:
            if (output_per_vertex_) destination = b.AccessChain(spv::StorageClassOutput, output_per_vertex_, {const_int_0_});
            break;
        case ResultTarget::kPointSizeEdgeFlagKillVertex:
            destination = var_main_point_size_edge_flag_kill_vertex_;
            break;
        case ResultTarget::kExportAddress:
            // ProcessAluInstruction passes true for the vector result when the instruction has an
            // export stream constant and false for the scalar result, so a scalar write to the
            // export address is dropped.
            if (export_address_valid && shader.export_data_written()) destination = var_main_memexport_address_;
            break;
        case ResultTarget::kExportData:
            if (result.index < 5 && var_main_memexport_data_[result.index]) {
                destination = var_main_memexport_data_[result.index];
                // Marks the element as written, index 2 adding 4, whichever of its components the
                // write mask names.
                b.createStore(b.createBinOp(spv::OpBitwiseOr, type_uint_,
                                            b.createLoad(var_main_memexport_data_written_, spv::NoPrecision),
                                            UintConst(1u << result.index)),
                              var_main_memexport_data_written_);
            }
            break;
        case ResultTarget::kColor:
            if (result.index < 4) {
                if (features_.edram_fsi_ && var_main_fsi_color_written_) {
                    b.createStore(b.createBinOp(spv::OpBitwiseOr, type_uint_,
                                                b.createLoad(var_main_fsi_color_written_, spv::NoPrecision),
                                                UintConst(1u << result.index)),
                                  var_main_fsi_color_written_);
                }
                destination = output_or_var_fragment_data_[result.index];
            }
            break;
        case ResultTarget::kDepth:
            destination = features_.edram_fsi_ ? var_main_fsi_fragment_depth_ : output_fragment_depth_;
            // Depth is clamped to the range 0 to 1 whether or not the instruction asks for
            // saturation.
            saturate = true;
            break;
        default:
            break;
    }
    if (!destination) return;

    // Components that store a constant, and those that take computed data.
    uint32_t constant_mask = 0, ones_mask = 0;
    // For a write of xyw with the selectors x, constant 0 and constant 1, used is 0b1011,
    // constant_mask becomes 0b1010 and ones_mask 0b1000, which leaves 0b0001 in value_mask.
    // Without a value, a component that selects data stores 0.
    for (uint32_t i = 0; i < 4; ++i) {
        if (!((used >> i) & 1)) continue;
        if (!value || result.components[i] >= kSelectConstantZero) {
            constant_mask |= 1u << i;
            if (result.components[i] == kSelectConstantOne) ones_mask |= 1u << i;
        }
    }
    const uint32_t value_mask = used & ~constant_mask;

    uint32_t value_width = 0;
    if (value_mask) {
        value_width = uint32_t(b.getNumComponents(value));
        // Only computed data is clamped, as the constants 0 and 1 are in range already. NClamp
        // returns its lower bound for NaN, so a saturated NaN is stored as 0.
        if (saturate) {
            value = b.EmitExtTernary(FloatTypeOfWidth(value_width), glsl_std_450_, kNClamp, value,
                                     FloatConstOfWidth(0.0f, value_width), FloatConstOfWidth(1.0f, value_width));
        }
    }

    // The value holds the read components in ascending order.
    uint32_t read_set = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        if ((value_mask >> i) & 1) read_set |= 1u << (result.components[i] & 3);
    }
    uint32_t remap[4] = {0, 0, 0, 0};
    // Translates a component into its position in the packed value. With y and w read, read_set is
    // 0b1010, and remap sends y to 0 and w to 1. The cap at value_width - 1 keeps positions inside
    // a value that has fewer components than were read. A scalar leaves the table at 0.
    if (value_width >= 2) {
        uint32_t rank = 0;
        for (uint32_t c = 0; c < 4; ++c) {
            if (!((read_set >> c) & 1)) continue;
            remap[c] = rank < value_width - 1 ? rank : value_width - 1;
            ++rank;
        }
    }
    auto source_of = [&](uint32_t i) { return remap[result.components[i] & 3]; };

    const spv::Id destination_type = b.getContainedTypeId(b.getTypeId(destination));
    const uint32_t n = uint32_t(b.getNumTypeComponents(destination_type));
    // Mask bits beyond the width of the destination do not count: for a three-component variable
    // this is 0b111, so a mask of 0b1111 is a full write and needs no load of the old contents.
    const uint32_t all = (1u << n) - 1;
    auto constant_of = [&](uint32_t i) { return ((ones_mask >> i) & 1) ? const_float_1_ : const_float_0_; };

    spv::Id stored;
    if ((used & all) == all) {
        if (!value_mask) {
            if (n == 1) {
                stored = constant_of(0);
            } else {
                std::vector<spv::Id> components;
                for (uint32_t i = 0; i < n; ++i) components.push_back(constant_of(i));
                stored = b.makeCompositeConstant(destination_type, components);
            }
        } else if (constant_mask) {
            if (value_width >= 2) {
                std::unique_ptr<spv::Instruction> shuffle(
                    b.NewInstruction(b.getUniqueId(), destination_type, spv::OpVectorShuffle, 2 + n));
                shuffle->addIdOperand(value);
                shuffle->addIdOperand(const_float2_0_1_);
                // Shuffle literals count through the first vector and on into the second. With a
                // three-component value, 0 to 2 pick from it, 3 picks the constant 0 and 4 the
                // constant 1.
                for (uint32_t i = 0; i < n; ++i) {
                    if ((constant_mask >> i) & 1) {
                        shuffle->addImmediateOperand(value_width + (((ones_mask >> i) & 1) ? 1 : 0));
                    } else {
                        shuffle->addImmediateOperand(source_of(i));
                    }
                }
                // The id has to be read before the move on the next line gives the instruction
                // away.
                stored = shuffle->getResultId();
                b.getBuildPoint()->addInstruction(std::move(shuffle));
            } else {
                std::vector<spv::Id> components;
                for (uint32_t i = 0; i < n; ++i) components.push_back(((constant_mask >> i) & 1) ? constant_of(i) : value);
                stored = b.createCompositeConstruct(destination_type, components);
            }
        } else if (n == 1) {
            stored = value_width == 1 ? value : b.createCompositeExtract(value, type_float_, source_of(0));
        } else if (value_width == 1) {
            stored = b.smearScalar(spv::NoPrecision, value, destination_type);
        } else {
            // The swizzle is skipped when it would return the value unchanged: same width, and
            // each component taken from its own position.
            bool identity = value_width == n;
            std::vector<unsigned int>& channels = scratch_literals_;
            channels.clear();
            for (uint32_t i = 0; i < n; ++i) {
                channels.push_back(source_of(i));
                if (source_of(i) != i) identity = false;
            }
            stored = identity ? value : b.createRvalueSwizzle(spv::NoPrecision, destination_type, value, channels);
        }
    } else {
        // Partial write: keep the components the mask leaves alone.
        stored = b.createLoad(destination, spv::NoPrecision);
        if (constant_mask) {
            std::unique_ptr<spv::Instruction> shuffle(
                b.NewInstruction(b.getUniqueId(), destination_type, spv::OpVectorShuffle, 2 + n));
            shuffle->addIdOperand(stored);
            shuffle->addIdOperand(const_float2_0_1_);
            // Here the old contents are the first vector, so literal i keeps component i, while n
            // and n + 1 select 0 and 1. Writing constant 1 to z of a four-component variable gives
            // 0, 1, 5, 3.
            for (uint32_t i = 0; i < n; ++i) {
                if ((constant_mask >> i) & 1) {
                    shuffle->addImmediateOperand(n + (((ones_mask >> i) & 1) ? 1 : 0));
                } else {
                    shuffle->addImmediateOperand(i);
                }
            }
            stored = shuffle->getResultId();
            b.getBuildPoint()->addInstruction(std::move(shuffle));
        }
        if (value_mask) {
            if (value_width >= 2) {
                std::unique_ptr<spv::Instruction> shuffle(
                    b.NewInstruction(b.getUniqueId(), destination_type, spv::OpVectorShuffle, 2 + n));
                shuffle->addIdOperand(stored);
                shuffle->addIdOperand(value);
                for (uint32_t i = 0; i < n; ++i) {
                    // Works on the outcome of the constant step, so constants placed there stay.
                    // With n = 4 and a value packed from y and w, a component that selects w gets
                    // the literal 4 + 1 = 5.
                    shuffle->addImmediateOperand(((value_mask >> i) & 1) ? n + source_of(i) : i);
                }
                stored = shuffle->getResultId();
                b.getBuildPoint()->addInstruction(std::move(shuffle));
            } else {
                for (uint32_t i = 0; i < n; ++i) {
                    if ((value_mask >> i) & 1) stored = b.createCompositeInsert(value, stored, destination_type, i);
                }
            }
        }
    }

    // Point size: ordered as signed integers, non-negative floats compare
    // right and any negative size (-0 too) goes to the minimum.
    if (result.target == ResultTarget::kPointSizeEdgeFlagKillVertex && (used & 1)) {
        auto system_constant = [&](int member) {
            return b.createUnaryOp(spv::OpBitcast, type_int_,
                                   b.createLoad(b.AccessChain(spv::StorageClassUniform, uniform_system_constants_,
                                                              {IntConst(member)}),
                                                spv::NoPrecision));
        };
        spv::Id size = b.createUnaryOp(spv::OpBitcast, type_int_, b.createCompositeExtract(stored, type_float_, 0));
        // The minimum is applied first, so if the two limits cross, the maximum decides. -1.0 has
        // the bits 0xBF800000, a negative integer; a NaN with a clear sign bit lies above the
        // finite sizes and is lowered to the maximum.
        size = b.EmitExtBinary(type_int_, glsl_std_450_, kSMax, size, system_constant(kPointVertexDiameterMin));
        size = b.EmitExtBinary(type_int_, glsl_std_450_, kSMin, size, system_constant(kPointVertexDiameterMax));
        stored = b.createCompositeInsert(b.createUnaryOp(spv::OpBitcast, type_float_, size), stored, type_float3_, 0);
    }

    b.createStore(stored, destination);
}

// Leaves a selection block open on return, so that neighbouring instructions with the same
// predicate sense share one test. The block lasts until the opposite sense is requested, an
// unpredicated instruction arrives, or ProcessAluInstruction ends it after a predicate write.
void SpirvShaderTranslator::SetInstructionPredicate(bool predicated, bool condition) {
    if (!predicated) {
        EndInstructionPredicate();
        return;
    }
    if (instruction_predicate_merge_) {
        if (instruction_predicate_value_ == condition) return;
        EndInstructionPredicate();
    }
    // The exec's own test on the predicate still holds.
    if (!exec_predicate_written_ && exec_condition_merge_ && exec_bool_constant_ == 0xFFFFFFFF &&
        exec_condition_value_ == condition) {
        // The exec's test can stand in for a new one only until the predicate is stored again,
        // which exec_predicate_written_ records.
        return;
    }
    instruction_predicate_value_ = condition;
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    const spv::Id predicate = b.createLoad(var_main_predicate_, spv::NoPrecision);
    spv::Block& body = b.makeNewBlock();
    instruction_predicate_merge_ = &b.NewBlock(*function_main_, false);
    // SPIR-V wants the merge instruction directly before the branch that ends the block, so
    // nothing may be emitted between the two.
    b.createSelectionMerge(instruction_predicate_merge_, spv::SelectionControlMaskNone);
    if (condition) {
        b.createConditionalBranch(predicate, &body, instruction_predicate_merge_);
    } else {
        b.createConditionalBranch(predicate, instruction_predicate_merge_, &body);
    }
    b.setBuildPoint(&body);
}

// Shared by the scalar and vector kill operations. The work sits in its own conditional block, and
// the code after it is still reached by killed pixels, since neither the flag nor demotion ends
// the invocation.
void SpirvShaderTranslator::DiscardPixelIf(spv::Id condition, uint8_t export_data_pending) {
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;
    ConditionalBlock kill(condition, spv::SelectionControlMaskNone, b);
    // Exports issued before the kill are to reach memory.
    ExportToMemory(export_data_pending);
    if (var_main_kill_pixel_) b.createStore(b.makeBoolConstant(true), var_main_kill_pixel_);
    // Demotion exists only for fragments (and is declared by the pixel
    // prologue); a vertex shader's kill only stores its flag.
    if (features_.demote_to_helper_invocation_ && is_pixel_shader()) {
        // Demotion comes last because memory stores by a helper invocation have no effect, so an
        // export emitted after it would be lost.
        b.createNoResultOp(spv::OpDemoteToHelperInvocationEXT);
    }
    kill.Close();
}

}  // namespace kivo::graphics
