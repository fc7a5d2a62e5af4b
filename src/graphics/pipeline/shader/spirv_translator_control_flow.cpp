// Control flow inside the main loop: every label is a case of the switch on
// the next address; jumps and loop branches feed a target address back
// through the loop's continue block. Execs that test a boolean constant or the
// predicate are selections, shared by consecutive execs of one condition.
#include "graphics/pipeline/shader/spirv_shader_translator.h"

namespace kivo::graphics {

// Closes the current block with a branch to the given one, unless a terminator already ended it,
// then places that block and goes on there. The block must not be in the function yet, because it
// is added here, after the blocks emitted so far.
void SpirvShaderTranslator::MergeInto(spv::Block& block) {
    if (!IsTerminated(*builder_->getBuildPoint())) builder_->createBranch(&block);
    function_main_->addBlock(&block);
    builder_->setBuildPoint(&block);
}

// Records one Phi edge as a pair, value id then block id; CompleteTranslation relies on that order
// when it takes the odd entries as blocks. The block is the current build point, so call this
// right before the branch to the continue block, with no change of block between them.
void SpirvShaderTranslator::PushNextAddress(uint32_t address) {
    main_loop_address_next_sources_.push_back(IntConst(int32_t(address)));
    main_loop_address_next_sources_.push_back(builder_->getBuildPoint()->getId());
}

// The bits are packed 128 to a four-component vector in member 0. Index 200 reads vector 1 (200 >>
// 7), component 2 ((200 >> 5) & 3) and bit 8 (200 & 31).
spv::Id SpirvShaderTranslator::BoolConstantTest(uint32_t index) {
    SpirvBuilder& b = *builder_;
    const spv::Id word = b.createLoad(
        b.AccessChain(spv::StorageClassUniform, uniform_bool_loop_constants_,
                            {const_int_0_, IntConst(int32_t(index >> 7)), IntConst(int32_t((index >> 5) & 3))}),
        spv::NoPrecision);
    return b.createBinOp(spv::OpINotEqual, type_bool_,
                         b.createBinOp(spv::OpBitwiseAnd, type_uint_, word, UintConst(1u << (index & 31))),
                         const_uint_0_);
}

// Member 1 of the same uniform block holds the loop constants, four to a vector: index 13 is
// vector 3, component 1.
spv::Id SpirvShaderTranslator::LoopConstant(uint32_t index) {
    SpirvBuilder& b = *builder_;
    return b.createLoad(
        b.AccessChain(spv::StorageClassUniform, uniform_bool_loop_constants_,
                            {IntConst(1), IntConst(int32_t(index >> 2)), IntConst(int32_t(index & 3))}),
        spv::NoPrecision);
}

// Emits the branch as a raw instruction, with the weights as literals after the two labels. They
// are relative likelihoods and do not affect which way the branch goes. The build point stays on
// the block just ended, so the caller has to move it.
void SpirvShaderTranslator::BranchWithWeights(spv::Id condition, spv::Block& true_block, spv::Block& false_block,
                                              uint32_t true_weight, uint32_t false_weight) {
    spv::Block& current = *builder_->getBuildPoint();
    std::unique_ptr<spv::Instruction> branch(builder_->NewInstruction(0, 0, spv::OpBranchConditional, 5));
    branch->addIdOperand(condition);
    branch->addIdOperand(true_block.getId());
    branch->addIdOperand(false_block.getId());
    branch->addImmediateOperand(true_weight);
    branch->addImmediateOperand(false_weight);
    current.addInstruction(std::move(branch));
    // Adding a raw instruction records no edges, so both targets are told of their predecessor
    // here.
    true_block.addPredecessor(&current);
    false_block.addPredecessor(&current);
}

// Does nothing when no predicated selection is open, so callers need not check first.
void SpirvShaderTranslator::EndInstructionPredicate() {
    if (!instruction_predicate_merge_) return;
    MergeInto(*instruction_predicate_merge_);
    instruction_predicate_merge_ = nullptr;
}

void SpirvShaderTranslator::EndExecCondition() {
    // The instruction predicate's selection is nested in the exec's, so it has to be merged first.
    EndInstructionPredicate();
    if (exec_condition_merge_) {
        MergeInto(*exec_condition_merge_);
        exec_condition_merge_ = nullptr;
    }
    // The next selection loads the predicate afresh, so writes made before this point no longer
    // matter.
    exec_predicate_written_ = false;
}

// Leaves the build point where code under the condition belongs. Kind 1 tests a boolean constant,
// kind 2 the predicate, and other kinds are unconditional. An open selection with the same test is
// kept, so consecutive execs share one branch.
void SpirvShaderTranslator::BeginExecCondition(uint32_t kind, uint32_t bool_index, bool condition) {
    if (kind == 1) {
        if (exec_condition_merge_ && exec_bool_constant_ == bool_index && exec_condition_value_ == condition) return;
    } else if (kind == 2) {
        // A write to the predicate inside the open selection makes the value tested at its head
        // stale, so it can't be shared. Boolean constants come from a uniform and need no such
        // check. The index 0xFFFFFFFF marks a selection on the predicate.
        if (!exec_predicate_written_ && exec_condition_merge_ && exec_bool_constant_ == 0xFFFFFFFF &&
            exec_condition_value_ == condition) {
            return;
        }
    } else {
        if (exec_condition_merge_) EndExecCondition();
        return;
    }
    EndExecCondition();
    EnsureInsertionBlock();

    SpirvBuilder& b = *builder_;
    spv::Id value;
    if (kind == 1) {
        value = BoolConstantTest(bool_index);
        exec_bool_constant_ = bool_index;
    } else {
        value = b.createLoad(var_main_predicate_, spv::NoPrecision);
        exec_bool_constant_ = 0xFFFFFFFF;
    }
    exec_condition_value_ = condition;
    // The merge block is only created here; EndExecCondition places it, so that it follows all the
    // blocks of the body.
    exec_condition_merge_ = &b.NewBlock(*function_main_, false);
    b.createSelectionMerge(exec_condition_merge_, spv::SelectionControlDontFlattenMask);
    spv::Block& body = b.makeNewBlock();
    // The targets are swapped instead of negating the value: with condition false, a true value
    // goes straight to the merge and a false one enters the body.
    if (condition) {
        b.createConditionalBranch(value, &body, exec_condition_merge_);
    } else {
        b.createConditionalBranch(value, exec_condition_merge_, &body);
    }
    b.setBuildPoint(&body);
}

void SpirvShaderTranslator::ProcessExecBegin(const DecodedExec& exec) {
    BeginExecCondition(exec.kind, exec.bool_index, exec.condition);
}

void SpirvShaderTranslator::ProcessExecEnd(const DecodedExec& exec) {
    if (exec.is_end) {
        // The end applies to the whole exec, so the branch out must not sit under the last
        // instruction's predicate. It stays inside the exec's own selection, so a failed exec
        // condition passes it by.
        EndInstructionPredicate();
        if (!IsTerminated(*builder_->getBuildPoint())) {
            // qel-fix: a rectangle list's main_loop_merge_ lies inside the
            // loop, where a branch from inside an exec's selection is no
            // structured exit; its body is always a switch, whose merge is.
            builder_->createBranch(ProgramExitBlock());
        }
    }
    // This changes nothing unless the exec tested the predicate and its body wrote it; then the
    // old selection is closed and a new one opened on the new value.
    BeginExecCondition(exec.kind, exec.bool_index, exec.condition);
}

void SpirvShaderTranslator::ProcessLabel(uint32_t cf_index) {
    if (cf_index == 0) return;
    // A case block can't start inside an exec's selection, so that is merged first.
    EndExecCondition();
    spv::Block& block = builder_->NewBlock(builder_->getBuildPoint()->getParent(), false);
    // Switch operands come in pairs, the literal and then its block, so these two calls keep their
    // order.
    main_switch_op_->addImmediateOperand(cf_index);
    main_switch_op_->addIdOperand(block.getId());
    // The switch is held apart until CompleteTranslation appends it to the loop body, so its edge
    // is recorded by hand.
    block.addPredecessor(main_loop_body_);
    // Code before the label falls through into the new case.
    MergeInto(block);
}

// The jump is a branch inside a selection like an exec's; if the condition fails, control goes on
// at the merge.
void SpirvShaderTranslator::ProcessJump(const DecodedJump& jump) {
    BeginExecCondition(jump.kind == 1 ? 1 : jump.kind == 2 ? 2 : 0, jump.bool_index, jump.condition);
    EndInstructionPredicate();
    // A block that has already ended has no edge to the continue block, so no address is pushed
    // for it.
    if (IsTerminated(*builder_->getBuildPoint())) return;
    PushNextAddress(jump.target);
    builder_->createBranch(main_loop_continue_);
}

// Pushes the loop's count and aL onto two four-deep stacks, each kept in a vector with the
// innermost loop in x. The constant packs the count in bits 0-7, the start in 8-15 and a signed
// step in 16-23: 0x00FF0203 means 3 passes from 2 with step -1, so aL is 2, 1, 0.
void SpirvShaderTranslator::ProcessLoopStart(const DecodedLoopStart& loop) {
    EndExecCondition();
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;

    const spv::Id constant = LoopConstant(loop.loop_constant);
    const spv::Id count = b.createTriOp(spv::OpBitFieldUExtract, type_uint_, constant, const_int_0_, IntConst(8));

    // The push shifts the entries up and drops w: a count of 8 on {3, 5, 0, 0} gives {8, 3, 5, 0}.
    const spv::Id old_counts = b.createLoad(var_main_loop_count_, spv::NoPrecision);
    b.createStore(b.createCompositeConstruct(type_uint4_,
                                             {count, b.createCompositeExtract(old_counts, type_uint_, 0),
                                              b.createCompositeExtract(old_counts, type_uint_, 1),
                                              b.createCompositeExtract(old_counts, type_uint_, 2)}),
                  var_main_loop_count_);

    const spv::Id old_addresses = b.createLoad(var_main_loop_address_, spv::NoPrecision);
    const spv::Id old_x = b.createCompositeExtract(old_addresses, type_int_, 0);
    // A repeating loop keeps the current aL but still pushes it, so that the pop at the loop end
    // stays balanced.
    const spv::Id new_x =
        loop.repeat ? old_x
                    : b.createUnaryOp(spv::OpBitcast, type_int_,
                                      b.createTriOp(spv::OpBitFieldUExtract, type_uint_, constant, IntConst(8),
                                                    IntConst(8)));
    b.createStore(b.createCompositeConstruct(type_int4_, {new_x, old_x,
                                                          b.createCompositeExtract(old_addresses, type_int_, 1),
                                                          b.createCompositeExtract(old_addresses, type_int_, 2)}),
                  var_main_loop_address_);

    const spv::Id skip = b.createBinOp(spv::OpIEqual, type_bool_, count, const_uint_0_);
    spv::Block& skip_block = b.makeNewBlock();
    spv::Block& body_block = b.makeNewBlock();
    // The body is the merge block because the skip path leaves through the continue block; the
    // loop's code is thus not nested in this selection.
    b.createSelectionMerge(&body_block, spv::SelectionControlMaskNone);
    BranchWithWeights(skip, skip_block, body_block, 1, 2);

    b.setBuildPoint(&skip_block);
    // qel-fix: a skipped loop never reaches its loop end, which would pop
    // both stacks; restore them here, or an enclosing loop reads the skipped
    // loop's count and aL.
    b.createStore(old_counts, var_main_loop_count_);
    b.createStore(old_addresses, var_main_loop_address_);
    PushNextAddress(loop.skip_address);
    b.createBranch(main_loop_continue_);
    b.setBuildPoint(&body_block);
}

void SpirvShaderTranslator::ProcessLoopEnd(const DecodedLoopEnd& end) {
    EndExecCondition();
    EnsureInsertionBlock();
    SpirvBuilder& b = *builder_;

    const spv::Id counts = b.createLoad(var_main_loop_count_, spv::NoPrecision);
    // The test comes after the body, so a count of 3 leaves 2, 1, then 0 and gives three passes.
    const spv::Id remaining =
        b.createBinOp(spv::OpISub, type_uint_, b.createCompositeExtract(counts, type_uint_, 0), UintConst(1));
    const spv::Id addresses = b.createLoad(var_main_loop_address_, spv::NoPrecision);

    // Breaking on a true predicate exits if no passes remain or the predicate is set, so the test
    // means exit. In the other cases it means repeat: passes remain and, for a break on false, the
    // predicate is set. The targets and weights below follow that meaning.
    const bool break_on_true = end.condition && end.predicated_break;
    spv::Id test = b.createBinOp(break_on_true ? spv::OpIEqual : spv::OpINotEqual, type_bool_, remaining,
                                 const_uint_0_);
    if (end.predicated_break) {
        const spv::Id predicate = b.createLoad(var_main_predicate_, spv::NoPrecision);
        test = b.createBinOp(end.condition ? spv::OpLogicalOr : spv::OpLogicalAnd, type_bool_, test, predicate);
    }

    spv::Block& repeat_block = b.makeNewBlock();
    spv::Block& exit_block = b.makeNewBlock();
    b.createSelectionMerge(&exit_block, spv::SelectionControlMaskNone);
    if (break_on_true) {
        BranchWithWeights(test, exit_block, repeat_block, 1, 2);
    } else {
        BranchWithWeights(test, repeat_block, exit_block, 2, 1);
    }

    b.setBuildPoint(&repeat_block);
    // Only x changes, so the enclosing loops' counts are kept.
    b.createStore(b.createCompositeInsert(remaining, counts, type_uint4_, 0), var_main_loop_count_);
    // The signed extract lets aL count down: a step byte of 0xFF adds -1.
    const spv::Id step = b.createTriOp(spv::OpBitFieldSExtract, type_int_,
                                       b.createUnaryOp(spv::OpBitcast, type_int_, LoopConstant(end.loop_constant)),
                                       IntConst(16), IntConst(8));
    b.createStore(
        b.createCompositeInsert(
            b.createBinOp(spv::OpIAdd, type_int_, b.createCompositeExtract(addresses, type_int_, 0), step), addresses,
            type_int4_, 0),
        var_main_loop_address_);
    PushNextAddress(end.body_address);
    b.createBranch(main_loop_continue_);

    // Leaving the loop pops both stacks, from the values loaded before the repeat path's updates:
    // {1, 3, 5, 0} becomes {3, 5, 0, 0}, and the enclosing loop is in x again. Translation
    // continues in this block.
    b.setBuildPoint(&exit_block);
    b.createStore(b.createCompositeConstruct(type_uint4_, {b.createCompositeExtract(counts, type_uint_, 1),
                                                           b.createCompositeExtract(counts, type_uint_, 2),
                                                           b.createCompositeExtract(counts, type_uint_, 3),
                                                           const_uint_0_}),
                  var_main_loop_count_);
    b.createStore(b.createCompositeConstruct(type_int4_, {b.createCompositeExtract(addresses, type_int_, 1),
                                                          b.createCompositeExtract(addresses, type_int_, 2),
                                                          b.createCompositeExtract(addresses, type_int_, 3),
                                                          const_int_0_}),
                  var_main_loop_address_);
}

void SpirvShaderTranslator::ProcessAlloc(const DecodedAlloc& alloc, uint8_t export_written_before) {
    const bool export_alloc = alloc.kind == 3 && current_shader().export_data_written() != 0;
    // The flush and the clears must not depend on the condition of the exec before them, so its
    // selection is closed first.
    if (export_written_before || export_alloc) EndExecCondition();
    SpirvBuilder& b = *builder_;
    // The export written before this allocation is flushed, then its state
    // cleared.
    if (export_written_before && var_main_memexport_data_written_) {
        EnsureInsertionBlock();
        ExportToMemory(export_written_before);
        b.createStore(const_uint_0_, var_main_memexport_data_written_);
        // Bit n stands for data variable n: a mask of 5 clears variables 0 and 2, provided they
        // were created.
        for (uint32_t n = 0; n < 5; ++n) {
            if (((export_written_before >> n) & 1) && var_main_memexport_data_[n]) {
                b.createStore(const_float4_0_, var_main_memexport_data_[n]);
            }
        }
    }
    // The address is reset only after the flush above has been emitted, so the new allocation
    // starts from zero.
    if (export_alloc && var_main_memexport_address_) {
        EnsureInsertionBlock();
        b.createStore(const_float4_0_, var_main_memexport_address_);
    }
}

}  // namespace kivo::graphics
