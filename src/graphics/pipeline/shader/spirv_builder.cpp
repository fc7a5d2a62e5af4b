// The builder's own emitters and the structured if/else and switch.
#include "graphics/pipeline/shader/spirv_builder.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace kivo::graphics {

namespace {

spv::Id Append(spv::Block& block, std::unique_ptr<spv::Instruction> instruction) {
    const spv::Id id = instruction->getResultId();
    block.addInstruction(std::move(instruction));
    return id;
}

}  // namespace

SpirvBuilder::~SpirvBuilder() = default;

bool IsTerminated(const spv::Block& block) {
    const auto& instructions = block.getInstructions();
    return !instructions.empty() && IsBlockTerminator(instructions.back()->getOpCode());
}

spv::Id SpirvBuilder::EmitQuaternaryOp(spv::Op op, spv::Id type, spv::Id a, spv::Id b, spv::Id c, spv::Id d) {
    if (isInSpecConstCodeGenMode()) return createSpecConstantOp(op, type, {a, b, c, d}, {});
    auto instruction = std::make_unique<spv::Instruction>(getUniqueId(), type, op);
    for (spv::Id operand : {a, b, c, d}) instruction->addIdOperand(operand);
    return Append(*getBuildPoint(), std::move(instruction));
}

spv::Id SpirvBuilder::EmitExactUnaryOp(spv::Op op, spv::Id type, spv::Id operand) {
    const spv::Id result = createUnaryOp(op, type, operand);
    addDecoration(result, spv::DecorationNoContraction);
    return result;
}

spv::Id SpirvBuilder::EmitExactBinaryOp(spv::Op op, spv::Id type, spv::Id a, spv::Id b) {
    const spv::Id result = createBinOp(op, type, a, b);
    addDecoration(result, spv::DecorationNoContraction);
    return result;
}

spv::Id SpirvBuilder::EmitExtUnary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x) {
    auto op = std::make_unique<spv::Instruction>(getUniqueId(), type, spv::OpExtInst);
    op->addIdOperand(set);
    op->addImmediateOperand(instruction);
    op->addIdOperand(x);
    return Append(*getBuildPoint(), std::move(op));
}

spv::Id SpirvBuilder::EmitExtBinary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x, spv::Id y) {
    auto op = std::make_unique<spv::Instruction>(getUniqueId(), type, spv::OpExtInst);
    op->addIdOperand(set);
    op->addImmediateOperand(instruction);
    op->addIdOperand(x);
    op->addIdOperand(y);
    return Append(*getBuildPoint(), std::move(op));
}

spv::Id SpirvBuilder::EmitExtTernary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x, spv::Id y,
                                     spv::Id z) {
    auto op = std::make_unique<spv::Instruction>(getUniqueId(), type, spv::OpExtInst);
    op->addIdOperand(set);
    op->addImmediateOperand(instruction);
    op->addIdOperand(x);
    op->addIdOperand(y);
    op->addIdOperand(z);
    return Append(*getBuildPoint(), std::move(op));
}

spv::Id SpirvBuilder::AccessChain(spv::StorageClass storage, spv::Id base, const std::vector<spv::Id>& indices) {
    spv::Id type = getContainedTypeId(getTypeId(base));
    for (spv::Id index : indices) {
        type = isStructType(type) ? getContainedTypeId(type, int(getConstantScalar(index)))
                                  : getContainedTypeId(type);
    }
    auto chain = std::make_unique<spv::Instruction>(getUniqueId(), makePointer(storage, type), spv::OpAccessChain);
    chain->addIdOperand(base);
    for (spv::Id index : indices) chain->addIdOperand(index);
    return Append(*getBuildPoint(), std::move(chain));
}

spv::Id SpirvBuilder::createTriOp(spv::Op op, spv::Id type, spv::Id operand1, spv::Id operand2, spv::Id operand3) {
    // qel-fix: the selections of vectors by one condition (the 64- and
    // 128-bit byte swaps, the export's red and blue swap and others) were
    // refused by the validator in SPIR-V 1.0 to 1.3 modules.
    if (op == spv::OpSelect && getSpvVersion() < 0x10400 && isVectorType(type) && isScalar(operand1)) {
        operand1 = smearScalar(spv::NoPrecision, operand1, makeVectorType(makeBoolType(), getNumTypeComponents(type)));
    }
    return spv::Builder::createTriOp(op, type, operand1, operand2, operand3);
}

spv::Block& SpirvBuilder::NewBlock(spv::Function& function, bool append) {
    auto* block = new spv::Block(getUniqueId(), function);
    if (append) function.addBlock(block);
    return *block;
}

std::unordered_set<spv::Id> SpirvBuilder::DumpedBlockIds(spv::Function& function) {
    std::unordered_set<spv::Id> dumped;
    if (function.getBlocks().empty()) return dumped;
    spv::inReadableOrder(function.getEntryBlock(), [&dumped](spv::Block* block, spv::ReachReason, spv::Block*) {
        dumped.insert(block->getId());
    });
    return dumped;
}

void SpirvBuilder::StripDecorationsOfUnreachableIds() {
    std::unordered_set<spv::Id> unreachable_ids;
    for (spv::Function* function : module.getFunctions()) {
        if (function->getBlocks().empty()) continue;
        const std::unordered_set<spv::Id> dumped = DumpedBlockIds(*function);
        for (spv::Block* block : function->getBlocks()) {
            if (dumped.count(block->getId())) continue;
            for (const auto& instruction : block->getInstructions()) {
                if (instruction->getResultId()) unreachable_ids.insert(instruction->getResultId());
            }
        }
    }
    if (unreachable_ids.empty()) return;
    decorations.erase(std::remove_if(decorations.begin(), decorations.end(),
                                     [&unreachable_ids](const std::unique_ptr<spv::Instruction>& decoration) {
                                         return unreachable_ids.count(decoration->getIdOperand(0)) != 0;
                                     }),
                      decorations.end());
}

// ---- ConditionalBlock ----

ConditionalBlock::ConditionalBlock(spv::Id condition, uint32_t selection_control, SpirvBuilder& builder,
                                   uint32_t then_weight, uint32_t else_weight)
    : builder_(builder),
      condition_(condition),
      selection_control_(selection_control),
      then_weight_(then_weight),
      else_weight_(else_weight),
      function_(builder.getBuildPoint()->getParent()),
      header_block_(builder.getBuildPoint()) {
    then_block_ = &builder_.NewBlock(function_, true);
    merge_block_ = &builder_.NewBlock(function_, false);
    then_end_label_ = else_end_label_ = header_block_->getId();
    builder_.setBuildPoint(then_block_);
}

void ConditionalBlock::OpenElse(bool branch_to_merge) {
    spv::Block* current = builder_.getBuildPoint();
    if (branch_to_merge && !IsTerminated(*current)) {
        then_end_label_ = current->getId();
        builder_.createBranch(merge_block_);
    }
    else_block_ = &builder_.NewBlock(function_, true);
    builder_.setBuildPoint(else_block_);
}

void ConditionalBlock::Close(bool branch_to_merge) {
    spv::Block* current = builder_.getBuildPoint();
    if (branch_to_merge && !IsTerminated(*current)) {
        (else_block_ ? else_end_label_ : then_end_label_) = current->getId();
        builder_.createBranch(merge_block_);
    }
    builder_.setBuildPoint(header_block_);
    builder_.createSelectionMerge(merge_block_, selection_control_);
    spv::Block* false_target = else_block_ ? else_block_ : merge_block_;
    auto branch = std::make_unique<spv::Instruction>(spv::OpBranchConditional);
    branch->addIdOperand(condition_);
    branch->addIdOperand(then_block_->getId());
    branch->addIdOperand(false_target->getId());
    if (then_weight_ || else_weight_) {
        branch->addImmediateOperand(then_weight_);
        branch->addImmediateOperand(else_weight_);
    }
    header_block_->addInstruction(std::move(branch));
    then_block_->addPredecessor(header_block_);
    false_target->addPredecessor(header_block_);
    function_.addBlock(merge_block_);
    builder_.setBuildPoint(merge_block_);
}

spv::Id ConditionalBlock::MergeValues(spv::Id then_value, spv::Id else_value) {
    return builder_.EmitQuaternaryOp(spv::OpPhi, builder_.getTypeId(then_value), then_value, then_end_label_,
                                     else_value, else_end_label_);
}

// ---- SwitchBlock ----

SwitchBlock::SwitchBlock(spv::Id selector, uint32_t selection_control, SpirvBuilder& builder)
    : builder_(builder),
      selector_(selector),
      selection_control_(selection_control),
      function_(builder.getBuildPoint()->getParent()),
      header_block_(builder.getBuildPoint()),
      merge_block_(&builder.NewBlock(function_, false)),
      default_end_label_(header_block_->getId()) {}

void SwitchBlock::CloseOpenCase() {
    if (state_ != 0 && !IsTerminated(*builder_.getBuildPoint())) builder_.createBranch(merge_block_);
    state_ = 0;
}

void SwitchBlock::AddCase(uint32_t literal) {
    CloseOpenCase();
    spv::Block& block = builder_.NewBlock(function_, true);
    cases_.emplace_back(literal, block.getId());
    case_blocks_.push_back(&block);
    block.addPredecessor(header_block_);
    builder_.setBuildPoint(&block);
    state_ = 2;
}

void SwitchBlock::AddLiteralToLastCase(uint32_t literal) { cases_.emplace_back(literal, cases_.back().second); }

void SwitchBlock::Close() {
    CloseOpenCase();
    builder_.setBuildPoint(header_block_);
    builder_.createSelectionMerge(merge_block_, selection_control_);
    auto op = std::make_unique<spv::Instruction>(spv::OpSwitch);
    op->addIdOperand(selector_);
    op->addIdOperand(merge_block_->getId());
    merge_block_->addPredecessor(header_block_);
    for (const auto& [literal, label] : cases_) {
        op->addImmediateOperand(literal);
        op->addIdOperand(label);
    }
    header_block_->addInstruction(std::move(op));
    function_.addBlock(merge_block_);
    builder_.setBuildPoint(merge_block_);
    state_ = 3;
}

}  // namespace kivo::graphics
