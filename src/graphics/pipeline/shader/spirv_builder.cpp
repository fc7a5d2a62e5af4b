// The builder's own emitters and the structured if/else and switch.
#include "graphics/pipeline/shader/spirv_builder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <cstddef>
#include <memory>
#include <new>

namespace kivo::graphics {

namespace {

// The id is read first because the move gives the instruction to the block.
spv::Id Append(spv::Block& block, std::unique_ptr<spv::Instruction> instruction) {
    const spv::Id id = instruction->getResultId();
    block.addInstruction(std::move(instruction));
    return id;
}

}  // namespace

SpirvBuilder::~SpirvBuilder() = default;

// A bump allocator: the size is rounded up to the strictest fundamental alignment, so that next_
// stays aligned for the request after it. With an alignment of 16, 20 bytes take 32.
void* InstructionArena::Allocate(size_t size) {
    size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    // Moves on until a block has room. After a Rewind this walks through the kept blocks again,
    // and one too small for the request is passed over; what was left in the block before stays
    // unused until the next Rewind.
    while (size > left_) {
        if (current_ == blocks_.size()) {
            // A request larger than kBlockBytes gets a block of its own size, so the loop ends
            // right after adding it.
            const size_t bytes = std::max(size, kBlockBytes);
            blocks_.push_back(Block{std::make_unique<std::byte[]>(bytes), bytes});
        }
        Block& block = blocks_[current_++];
        next_ = block.memory.get();
        left_ = block.size;
    }
    void* memory = next_;
    next_ += size;
    left_ -= size;
    return memory;
}

namespace {

// How many takes or deletions ahead a list or an instruction is fetched into
// the cache: a long translation's instructions and lists are megabytes, last
// touched when the previous translation gave them back.
constexpr size_t kFetchAhead = 8;

void FetchAhead(const void* address) { __builtin_prefetch(address, 1); }

// Every cache line of an instruction's fields up to its lists' ends (an
// instruction in the arena may straddle three).
void FetchInstruction(const spv::Instruction* instruction) {
    const auto* memory = reinterpret_cast<const std::byte*>(instruction);
    constexpr size_t kEnd = sizeof(spv::Instruction) - 1;
    FetchAhead(memory);
    FetchAhead(memory + kEnd / 2);
    FetchAhead(memory + kEnd);
}

}  // namespace

// An instruction's object, and the lists its last occupant left.
struct InstructionArena::InstructionSlot {
    // The object and its kept lists share a slot so that an instruction can find the lists from
    // its own address, at the fixed offset of `kept`.
    alignas(ArenaInstruction) std::byte object[sizeof(ArenaInstruction)];
    OperandLists kept;
};

InstructionArena::InstructionArena() = default;
InstructionArena::~InstructionArena() = default;

// Slots are handed out in order and never singly returned; Rewind makes them start over. The slot
// objects stay constructed in between, which is how the kept lists survive from one translation to
// the next.
void* InstructionArena::AllocateInstruction() {
    const size_t chunk = slots_used_ / kSlotsPerChunk, index = slots_used_ % kSlotsPerChunk;
    // slots_used_ grows by one at a time, so the chunk wanted is at most one past the last, and a
    // single push is enough.
    if (chunk == slot_chunks_.size()) slot_chunks_.push_back(std::make_unique<InstructionSlot[]>(kSlotsPerChunk));
    ++slots_used_;
    InstructionSlot* slots = slot_chunks_[chunk].get();
    // The slots follow one another, but the lists they kept are wherever the
    // heap put them: those of a slot a few ahead are fetched now.
    if (index + kFetchAhead < kSlotsPerChunk) {
        // The look-ahead stays within this chunk; the last kFetchAhead slots of a chunk fetch
        // nothing.
        const auto* memory = reinterpret_cast<const std::byte*>(slots[index + kFetchAhead].kept.ids.data());
        if (memory) {
            FetchAhead(memory);
            FetchAhead(memory + 56);
        }
    }
    return slots[index].object;
}

// Valid only for an instruction built in an InstructionSlot. One placed on the stack or in
// ordinary heap memory would read past its own end here.
inline InstructionArena::OperandLists& ArenaInstruction::KeptLists() {
    return *std::launder(reinterpret_cast<InstructionArena::OperandLists*>(
        reinterpret_cast<std::byte*>(this) + offsetof(InstructionArena::InstructionSlot, kept)));
}

ArenaInstruction::ArenaInstruction(spv::Id result, spv::Id type, spv::Op op, size_t operand_count)
    : spv::Instruction(result, type, op) {
    InstructionArena::OperandLists& kept = KeptLists();
    // Swapping takes over the capacity the slot kept and leaves the slot's lists empty while this
    // instruction owns them.
    operands.swap(kept.ids);
    idOperand.swap(kept.kinds);
    // The operand count is only a reservation: a kept list that is already large enough allocates
    // nothing, and adding more operands than announced merely grows the list.
    operands.reserve(operand_count);
    idOperand.reserve(operand_count);
}

ArenaInstruction::~ArenaInstruction() {
    // Emptied and left in the slot (the slot's lists are empty while its
    // instruction lives); a list grown past the kept length is freed.
    InstructionArena::OperandLists& kept = KeptLists();
    // The test is on capacity, not length, so one instruction with a huge operand list does not
    // pin its memory in the slot for later translations.
    if (operands.capacity() <= InstructionArena::kKeptOperands) {
        operands.clear();
        kept.ids.swap(operands);
    }
    // The limit for the kinds is at least 64, even if kKeptOperands is smaller.
    if (idOperand.capacity() <= std::max<size_t>(InstructionArena::kKeptOperands, 64)) {
        idOperand.clear();
        kept.kinds.swap(idOperand);
    }
}

namespace {

// An empty list from the pool, if it holds one, else `list` as it is.
template <typename T>
void TakeList(std::vector<std::vector<T>>& pool, std::vector<T>& list) {
    // The assignment discards whatever `list` held, so callers pass an empty list or move its
    // contents out first.
    if (pool.empty()) return;
    list = std::move(pool.back());
    pool.pop_back();
}

template <typename T>
void GiveBackList(std::vector<std::vector<T>>& pool, std::vector<T>& list) {
    // A list that never allocated has nothing worth reusing; leaving it out means that a list
    // taken from the pool comes with storage.
    if (!list.capacity()) return;
    list.clear();
    pool.push_back(std::move(list));
}

}  // namespace

void InstructionArena::TakeBlockLists(std::vector<std::unique_ptr<spv::Instruction>>& instructions,
                                      std::vector<spv::Block*>& predecessors, std::vector<spv::Block*>& successors) {
    // `instructions` already holds the label put there by the base constructor, so the pooled list
    // cannot simply replace it: the contents are moved over and the two lists swapped. With an
    // empty pool the block keeps its own list.
    if (!instruction_lists_.empty()) {
        std::vector<std::unique_ptr<spv::Instruction>> list;
        TakeList(instruction_lists_, list);
        list.insert(list.end(), std::make_move_iterator(instructions.begin()),
                    std::make_move_iterator(instructions.end()));
        instructions.swap(list);  // the list the label was put in is freed
    }
    // Both lists are still empty in a block under construction, so nothing is lost by replacing
    // them.
    TakeList(block_lists_, predecessors);
    TakeList(block_lists_, successors);
}

void InstructionArena::GiveBackBlockLists(std::vector<std::unique_ptr<spv::Instruction>>& instructions,
                                          std::vector<spv::Block*>& predecessors,
                                          std::vector<spv::Block*>& successors) {
    GiveBackList(instruction_lists_, instructions);
    GiveBackList(block_lists_, predecessors);
    GiveBackList(block_lists_, successors);
}

ArenaBlock::ArenaBlock(InstructionArena& arena, spv::Id label, spv::Function& function)
    : spv::Block(label, function), arena_(arena) {
    // Runs before the label is replaced, so that front() below is the label in its final list.
    arena.TakeBlockLists(instructions, predecessors, successors);
    // glslang's label is made on the heap and would live as long as the
    // block: freed now, its memory is what the next block's takes, where
    // thousands of labels given back at once would be merged and split again
    // by the allocator. The block keeps a label in the arena in its place.
    auto* label_instruction = new (arena) ArenaInstruction(label, 0, spv::OpLabel, 0);
    // Later lookups go from a label's id to its instruction and from there to the block, which
    // works only if the new label knows its block.
    label_instruction->setBlock(this);
    // This deletes the label the base constructor made. The module's id table still points at it
    // until the next line maps the id to the replacement, so the two steps belong together.
    instructions.front().reset(label_instruction);
    function.getParent().mapInstruction(label_instruction);
}

// Destroying the instructions writes their operand lists back into arena slots, and the block's
// own lists go back to the arena's pools, so the arena has to outlive its blocks.
ArenaBlock::~ArenaBlock() {
    // Deleted now, so that the emptied list can be given back; in order,
    // each instruction fetched a few deletions ahead.
    const size_t count = instructions.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFetchAhead < count) FetchInstruction(instructions[i + kFetchAhead].get());
        instructions[i].reset();
    }
    instructions.clear();
    arena_.GiveBackBlockLists(instructions, predecessors, successors);
}

// Starts the arena over without running any destructor. Everything placed in it must already be
// destroyed, since the next allocations hand out the same bytes. Memory beyond the kept number of
// blocks and chunks is freed, and so are the operand lists in the dropped slots.
void InstructionArena::Rewind() {
    if (blocks_.size() > kKeptBlocks) blocks_.resize(kKeptBlocks);
    if (slot_chunks_.size() > kKeptSlotChunks) slot_chunks_.resize(kKeptSlotChunks);
    slots_used_ = 0;
    // With no current block and nothing left, the next Allocate enters its loop and begins again
    // at the first kept block.
    current_ = 0;
    next_ = nullptr;
    left_ = 0;
}

// Only the last instruction is examined, and a block without instructions counts as open. The
// structured constructs below use this to avoid a second terminator after a return or a kill.
bool IsTerminated(const spv::Block& block) {
    const auto& instructions = block.getInstructions();
    return !instructions.empty() && IsBlockTerminator(instructions.back()->getOpCode());
}

// ---- glslang's emitters in the arena ----

void SpirvBuilder::addDecoration(spv::Id id, spv::Decoration decoration, int number) {
    // DecorationMax serves as "no decoration", so callers can pass it without testing first.
    if (decoration == spv::DecorationMax) return;
    // A negative number means that the decoration has no literal. Zero is a real literal: number 0
    // gives three operands, -1 gives two.
    ArenaInstruction* instruction = NewInstruction(0, 0, spv::OpDecorate, number >= 0 ? 3 : 2);
    instruction->addIdOperand(id);
    instruction->addImmediateOperand(decoration);
    if (number >= 0) instruction->addImmediateOperand(unsigned(number));
    // Decorations are collected in the module's own list and not in the block at the build point,
    // so they can be added at any moment.
    decorations.push_back(std::unique_ptr<spv::Instruction>(instruction));
}

spv::Id SpirvBuilder::createUnaryOp(spv::Op op, spv::Id type, spv::Id operand) {
    // While specialization constants are being generated the result has to be a constant at module
    // level and not an instruction in a block, which is left to the base class. The emitters below
    // that make the same test do so for the same reason.
    if (isInSpecConstCodeGenMode()) return spv::Builder::createUnaryOp(op, type, operand);
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, op, 1);
    instruction->addIdOperand(operand);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

spv::Id SpirvBuilder::createBinOp(spv::Op op, spv::Id type, spv::Id a, spv::Id b) {
    if (isInSpecConstCodeGenMode()) return spv::Builder::createBinOp(op, type, a, b);
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, op, 2);
    instruction->addIdOperand(a);
    instruction->addIdOperand(b);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

spv::Id SpirvBuilder::createLoad(spv::Id pointer, spv::Decoration precision, spv::MemoryAccessMask memory_access,
                                 spv::Scope scope, unsigned int alignment) {
    // Only a plain load is built here; precision decorations and memory operands go through the
    // base class.
    if (precision != spv::NoPrecision || memory_access != spv::MemoryAccessMaskNone) {
        return spv::Builder::createLoad(pointer, precision, memory_access, scope, alignment);
    }
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), getDerefTypeId(pointer), spv::OpLoad, 1);
    instruction->addIdOperand(pointer);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

void SpirvBuilder::createStore(spv::Id value, spv::Id pointer, spv::MemoryAccessMask memory_access, spv::Scope scope,
                               unsigned int alignment) {
    if (memory_access != spv::MemoryAccessMaskNone) {
        spv::Builder::createStore(value, pointer, memory_access, scope, alignment);
        return;
    }
    ArenaInstruction* instruction = NewInstruction(0, 0, spv::OpStore, 2);
    // OpStore wants the pointer first, the reverse of this function's parameters. It has no
    // result, hence the zero type and id.
    instruction->addIdOperand(pointer);
    instruction->addIdOperand(value);
    getBuildPoint()->addInstruction(std::unique_ptr<spv::Instruction>(instruction));
}

spv::Id SpirvBuilder::createCompositeExtract(spv::Id composite, spv::Id type, unsigned index) {
    if (isInSpecConstCodeGenMode()) return spv::Builder::createCompositeExtract(composite, type, index);
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, spv::OpCompositeExtract, 2);
    instruction->addIdOperand(composite);
    // The index is a literal and not the id of a constant, so it cannot vary at run time.
    instruction->addImmediateOperand(index);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

spv::Id SpirvBuilder::createCompositeInsert(spv::Id object, spv::Id composite, spv::Id type, unsigned index) {
    if (isInSpecConstCodeGenMode()) return spv::Builder::createCompositeInsert(object, composite, type, index);
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, spv::OpCompositeInsert, 3);
    // SPIR-V puts the inserted object before the composite it goes into.
    instruction->addIdOperand(object);
    instruction->addIdOperand(composite);
    instruction->addImmediateOperand(index);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

spv::Id SpirvBuilder::createCompositeConstruct(spv::Id type, const std::vector<spv::Id>& constituents) {
    if (isInSpecConstCodeGenMode()) return spv::Builder::createCompositeConstruct(type, constituents);
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, spv::OpCompositeConstruct, constituents.size());
    for (spv::Id constituent : constituents) instruction->addIdOperand(constituent);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

// Lets a braced list of ids reach the instruction without a vector being built for it, except on
// the path to the base class.
spv::Id SpirvBuilder::createCompositeConstruct(spv::Id type, std::initializer_list<spv::Id> constituents) {
    if (isInSpecConstCodeGenMode()) return spv::Builder::createCompositeConstruct(type, constituents);
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, spv::OpCompositeConstruct, constituents.size());
    for (spv::Id constituent : constituents) instruction->addIdOperand(constituent);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

spv::Id SpirvBuilder::createRvalueSwizzle(spv::Decoration precision, spv::Id type, spv::Id source,
                                          const std::vector<unsigned>& channels) {
    // A vector shuffle yields at least two components, so a single channel is left to the base
    // class, as is any precision other than the default.
    if (channels.size() < 2 || precision != spv::NoPrecision) {
        return spv::Builder::createRvalueSwizzle(precision, type, source, channels);
    }
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, spv::OpVectorShuffle, 2 + channels.size());
    // The shuffle takes two vectors and numbers their components in one row, so naming the source
    // twice satisfies the form while the channels pick from the first. Channels {2, 1, 0, 3} of a
    // four-component vector give six operands.
    instruction->addIdOperand(source);
    instruction->addIdOperand(source);
    for (unsigned channel : channels) instruction->addImmediateOperand(channel);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

// Words taken by a string with its terminating zero, four bytes to a word: "abc" takes 1, while
// "main" takes 2 because the zero no longer fits in the first.
size_t SpirvBuilder::StringWords(const char* text) { return std::strlen(text) / 4 + 1; }

void SpirvBuilder::addName(spv::Id id, const char* name) {
    ArenaInstruction* instruction = NewInstruction(0, 0, spv::OpName, 1 + StringWords(name));
    instruction->addIdOperand(id);
    instruction->addStringOperand(name);
    names.push_back(std::unique_ptr<spv::Instruction>(instruction));
}

void SpirvBuilder::addMemberName(spv::Id id, int member, const char* name) {
    ArenaInstruction* instruction = NewInstruction(0, 0, spv::OpMemberName, 2 + StringWords(name));
    instruction->addIdOperand(id);
    instruction->addImmediateOperand(unsigned(member));
    instruction->addStringOperand(name);
    names.push_back(std::unique_ptr<spv::Instruction>(instruction));
}

void SpirvBuilder::addMemberDecoration(spv::Id id, unsigned int member, spv::Decoration decoration, int number) {
    if (decoration == spv::DecorationMax) return;
    // The reserved count follows the same rule as in addDecoration: a negative number adds no
    // literal.
    ArenaInstruction* instruction = NewInstruction(0, 0, spv::OpMemberDecorate, number >= 0 ? 4 : 3);
    instruction->addIdOperand(id);
    instruction->addImmediateOperand(member);
    instruction->addImmediateOperand(decoration);
    if (number >= 0) instruction->addImmediateOperand(unsigned(number));
    decorations.push_back(std::unique_ptr<spv::Instruction>(instruction));
}

void SpirvBuilder::createBranch(spv::Block* target) {
    ArenaInstruction* instruction = NewInstruction(0, 0, spv::OpBranch, 1);
    instruction->addIdOperand(target->getId());
    spv::Block& current = *getBuildPoint();
    current.addInstruction(std::unique_ptr<spv::Instruction>(instruction));
    // This also records the target as a successor of the current block. The dump follows those
    // links and not the branch's operands, so without it a target could be left out of the dump.
    target->addPredecessor(&current);
}

void SpirvBuilder::createConditionalBranch(spv::Id condition, spv::Block* then_block, spv::Block* else_block) {
    ArenaInstruction* instruction = NewInstruction(0, 0, spv::OpBranchConditional, 3);
    instruction->addIdOperand(condition);
    instruction->addIdOperand(then_block->getId());
    instruction->addIdOperand(else_block->getId());
    spv::Block& current = *getBuildPoint();
    current.addInstruction(std::unique_ptr<spv::Instruction>(instruction));
    // The order of these two calls sets the order of the successors, so the walk for the dump goes
    // into the then block first.
    then_block->addPredecessor(&current);
    else_block->addPredecessor(&current);
}

// Must be followed directly by the block's conditional branch or switch, as SPIR-V requires. It
// adds no predecessor to the merge block: naming a merge block is not a branch into it.
void SpirvBuilder::createSelectionMerge(spv::Block* merge_block, unsigned int control) {
    ArenaInstruction* instruction = NewInstruction(0, 0, spv::OpSelectionMerge, 2);
    instruction->addIdOperand(merge_block->getId());
    instruction->addImmediateOperand(control);
    getBuildPoint()->addInstruction(std::unique_ptr<spv::Instruction>(instruction));
}

// ---- The builder's own emitters ----

spv::Id SpirvBuilder::EmitQuaternaryOp(spv::Op op, spv::Id type, spv::Id a, spv::Id b, spv::Id c, spv::Id d) {
    // Type and operands go to a specialization constant operation, with no literal operands.
    if (isInSpecConstCodeGenMode()) return createSpecConstantOp(op, type, {a, b, c, d}, {});
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, op, 4);
    for (spv::Id operand : {a, b, c, d}) instruction->addIdOperand(operand);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

spv::Id SpirvBuilder::EmitExactUnaryOp(spv::Op op, spv::Id type, spv::Id operand) {
    const spv::Id result = createUnaryOp(op, type, operand);
    // NoContraction forbids fusing this operation with a neighbour, such as a multiply and an add
    // into one fused step, which would change the rounding. It is applied after creation because
    // it needs the result's id.
    addDecoration(result, spv::DecorationNoContraction);
    return result;
}

spv::Id SpirvBuilder::EmitExactBinaryOp(spv::Op op, spv::Id type, spv::Id a, spv::Id b) {
    const spv::Id result = createBinOp(op, type, a, b);
    addDecoration(result, spv::DecorationNoContraction);
    return result;
}

spv::Id SpirvBuilder::EmitExtUnary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x) {
    // Three operands: the id of the imported instruction set, the literal number of the
    // instruction within it, and the argument. The two- and three-argument forms below only append
    // further arguments.
    ArenaInstruction* op = NewInstruction(getUniqueId(), type, spv::OpExtInst, 3);
    op->addIdOperand(set);
    op->addImmediateOperand(instruction);
    op->addIdOperand(x);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(op));
}

spv::Id SpirvBuilder::EmitExtBinary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x, spv::Id y) {
    ArenaInstruction* op = NewInstruction(getUniqueId(), type, spv::OpExtInst, 4);
    op->addIdOperand(set);
    op->addImmediateOperand(instruction);
    op->addIdOperand(x);
    op->addIdOperand(y);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(op));
}

spv::Id SpirvBuilder::EmitExtTernary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x, spv::Id y, spv::Id z) {
    ArenaInstruction* op = NewInstruction(getUniqueId(), type, spv::OpExtInst, 5);
    op->addIdOperand(set);
    op->addImmediateOperand(instruction);
    op->addIdOperand(x);
    op->addIdOperand(y);
    op->addIdOperand(z);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(op));
}

spv::Id SpirvBuilder::AccessChain(spv::StorageClass storage, spv::Id base, const spv::Id* indices, size_t count) {
    // The type starts as what `base` points to and then goes one level down per index, so the
    // result's pointer type follows from the indices.
    spv::Id type = getContainedTypeId(getTypeId(base));
    for (size_t i = 0; i < count; ++i) {
        // Members of a struct differ in type, so the index there must be a constant whose value is
        // read now. In arrays and vectors the elements share one type and the index may be any id.
        // For a struct holding an array of float vectors, indices {0, i, 2} go struct, array,
        // vector, float.
        type = isStructType(type) ? getContainedTypeId(type, int(getConstantScalar(indices[i])))
                                  : getContainedTypeId(type);
    }
    const spv::Id pointer = makePointer(storage, type);
    ArenaInstruction* chain = NewInstruction(getUniqueId(), pointer, spv::OpAccessChain, count + 1);
    chain->addIdOperand(base);
    for (size_t i = 0; i < count; ++i) chain->addIdOperand(indices[i]);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(chain));
}

spv::Id SpirvBuilder::createTriOp(spv::Op op, spv::Id type, spv::Id operand1, spv::Id operand2, spv::Id operand3) {
    // qel-fix: the selections of vectors by one condition (the 64- and
    // 128-bit byte swaps, the export's red and blue swap and others) were
    // refused by the validator in SPIR-V 1.0 to 1.3 modules.
    if (op == spv::OpSelect && getSpvVersion() < 0x10400 && isVectorType(type) && isScalar(operand1)) {
        // Before SPIR-V 1.4 a select between vectors needs one condition per component, so a
        // single bool choosing between two four-component vectors is spread to a four-component
        // bool vector. It happens before the choice of path below, so both paths get the widened
        // condition.
        operand1 = smearScalar(spv::NoPrecision, operand1, makeVectorType(makeBoolType(), getNumTypeComponents(type)));
    }
    if (isInSpecConstCodeGenMode()) return spv::Builder::createTriOp(op, type, operand1, operand2, operand3);
    ArenaInstruction* instruction = NewInstruction(getUniqueId(), type, op, 3);
    instruction->addIdOperand(operand1);
    instruction->addIdOperand(operand2);
    instruction->addIdOperand(operand3);
    return Append(*getBuildPoint(), std::unique_ptr<spv::Instruction>(instruction));
}

// With `append` false the block has its label and can be branched to, but is not yet in the
// function's list. The caller must add it later, which lets a merge block be listed after
// everything built inside its construct.
spv::Block& SpirvBuilder::NewBlock(spv::Function& function, bool append) {
    auto* block = new (arena_) ArenaBlock(arena_, getUniqueId(), function);
    if (append) function.addBlock(block);
    return *block;
}

// ---- Constants and pointer types by hash ----

namespace {

// Multiplies the key and takes bits from the upper half of the product, where both the type in the
// key's high word and the value in its low word have an effect. `mask` is the table size minus one
// and needs that size to be a power of two.
size_t SlotOf(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

}  // namespace

// Returns 0 for a key that is not there, which works because 0 is not a valid SPIR-V id.
spv::Id SpirvBuilder::IdTable::Find(uint64_t key) const {
    if (slots_.empty()) return 0;
    const size_t mask = slots_.size() - 1;
    // Probes the following slots in turn, wrapping at the end. The table is at most half full and
    // nothing is removed from it, so an empty slot always comes and proves the key absent.
    for (size_t i = SlotOf(key, mask);; i = (i + 1) & mask) {
        if (!slots_[i].id) return 0;
        if (slots_[i].key == key) return slots_[i].id;
    }
}

void SpirvBuilder::IdTable::Insert(uint64_t key, spv::Id id) {
    // Keeps the table at most half full. The first insertion makes 64 slots; 32 keys fit in them,
    // and the 33rd gives 33 * 2 = 66 > 64 and doubles the table to 128.
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{0, 0});
        // The recursive calls count each key again. They cannot trigger another growth, since the
        // old keys fill at most a quarter of the doubled table.
        count_ = 0;
        for (const Slot& slot : old) {
            if (slot.id) Insert(slot.key, slot.id);
        }
    }
    const size_t mask = slots_.size() - 1;
    size_t i = SlotOf(key, mask);
    while (slots_[i].id) {
        if (slots_[i].key == key) return;  // the first one made stays the one found
        i = (i + 1) & mask;
    }
    slots_[i] = Slot{key, id};
    ++count_;
}

// Brings the hash table up to date with constants the base class made by itself, so they are found
// and not made twice. The counter for the type class remembers how far its list has been read,
// which relies on the list only growing at its end.
void SpirvBuilder::IndexNewConstants(spv::Op type_class) {
    const auto grouped = groupedConstants.find(type_class);
    if (grouped == groupedConstants.end()) return;
    // There is one counter for floats and one for everything else, so `type_class` should be the
    // float or the integer class.
    size_t& indexed = type_class == spv::OpTypeFloat ? indexed_float_constants_ : indexed_int_constants_;
    const std::vector<spv::Instruction*>& made = grouped->second;
    for (; indexed < made.size(); ++indexed) {
        const spv::Instruction& constant = *made[indexed];
        // Specialization constants have another opcode and must not stand in for plain ones. A
        // constant of more than one word does not fit the key, whose low half holds a single
        // 32-bit value.
        if (constant.getOpCode() != spv::OpConstant || constant.getNumOperands() != 1) continue;
        // The type id fills the high half of the key, so the float 1.0 and the integer 0x3F800000
        // stay apart although their bits are equal.
        constants_.Insert(uint64_t(constant.getTypeId()) << 32 | constant.getImmediateOperand(0),
                          constant.getResultId());
    }
}

spv::Id SpirvBuilder::ScalarConstant(spv::Op type_class, spv::Id type, uint32_t bits) {
    // Done before the search, or a constant the base class has made since the last call would be
    // missed and duplicated.
    IndexNewConstants(type_class);
    const uint64_t key = uint64_t(type) << 32 | bits;
    if (const spv::Id found = constants_.Find(key)) return found;
    // Made as the base makes a constant it has not found.
    ArenaInstruction* constant = NewInstruction(getUniqueId(), type, spv::OpConstant, 1);
    constant->addImmediateOperand(bits);
    constantsTypesGlobals.push_back(std::unique_ptr<spv::Instruction>(constant));
    // Listing it here lets the base class find the constant in its own searches, and lets the
    // second IndexNewConstants enter it in the table and move the counter past it.
    groupedConstants[type_class].push_back(constant);
    module.mapInstruction(constant);
    IndexNewConstants(type_class);
    return constant->getResultId();
}

spv::Id SpirvBuilder::makeFloatConstant(float value, bool spec_constant) {
    // A specialization constant can get another value when the pipeline is made, so it stays out
    // of the table of shared constants.
    if (spec_constant) return spv::Builder::makeFloatConstant(value, true);
    uint32_t bits;
    // Constants are compared by their bits and not as floats, so 0.0 and -0.0 get separate
    // constants and a NaN can be found again.
    std::memcpy(&bits, &value, sizeof(bits));
    return ScalarConstant(spv::OpTypeFloat, Scalar32Type(float_type_, 2), bits);
}

spv::Id SpirvBuilder::makePointer(spv::StorageClass storage, spv::Id pointee) {
    // Storage class in the high half and pointee in the low half, so pointers to one type in two
    // storage classes are two entries.
    const uint64_t key = uint64_t(storage) << 32 | pointee;
    if (const spv::Id found = pointers_.Find(key)) return found;
    const spv::Id pointer = spv::Builder::makePointer(storage, pointee);
    // The base class finds or makes the type; from then on the same pair is answered from the
    // table.
    pointers_.Insert(key, pointer);
    return pointer;
}

// ---- The blocks the word dump writes ----

namespace {

// The dump's block-order walk over flat per-label state: successors first,
// then the continue block, then the merge block of a construct; a merge or
// continue block is held back while its construct is walked, and a block
// first met as such without a branch into it adds none of its successors.
// Each block is appended to the order as it is first visited.
//
// The walk reads each block's label, successors and merge from a flat table
// of nodes, so that it chases no pointer through the blocks and their
// instructions: TakeFunction fills it in one pass over the function's block
// list (loads independent of each other, where the walk's own are each
// behind the last); a block not in the list is taken in as the walk meets it.
class ReadableOrderWalk {
public:
    // Node indices are looked up by label, so `state` must already have a place for every id used
    // as a label: its size also sets that of node_of_.
    ReadableOrderWalk(const spv::Module& module, std::vector<uint8_t>& state, std::vector<spv::Block*>& order)
        : module_(module), state_(state), order_(order), node_of_(state.size(), 0) {}

    // Every block of the function's list taken into the table at once.
    void TakeFunction(const spv::Function& function) {
        nodes_.reserve(function.getBlocks().size());
        successors_.reserve(function.getBlocks().size() * 2);
        for (spv::Block* block : function.getBlocks()) {
            // A block already in the table keeps its node, so no label gets two.
            if (!node_of_[block->getId()]) TakeBlock(block);
        }
    }

    void Visit(spv::Block* block, bool via_control_flow) { VisitNode(NodeOf(block->getId(), block), via_control_flow); }

    // A block marked kWanted ends the walk as it is visited.
    static constexpr uint8_t kVisited = 1, kDelayed = 2, kReached = 4, kWanted = 8;
    bool found() const { return found_; }

private:
    struct Node {
        spv::Block* block;
        spv::Id label;
        spv::Id merge;              // 0 without a merge instruction
        spv::Id continue_label;     // 0 unless a loop merge
        uint32_t first_successor;   // into successors_, by label
        uint32_t successor_count;
    };

    uint32_t TakeBlock(spv::Block* block) {
        // The successors of a block lie next to each other in the shared list, so its node needs
        // only the start and the count.
        Node node{block, block->getId(), 0, 0, uint32_t(successors_.size()), 0};
        if (const spv::Instruction* merge_instruction = block->getMergeInstruction()) {
            // Operand 0 of both merge instructions is the merge block; a loop merge has the
            // continue block as operand 1.
            node.merge = merge_instruction->getIdOperand(0);
            if (merge_instruction->getOpCode() == spv::OpLoopMerge) {
                node.continue_label = merge_instruction->getIdOperand(1);
            }
        }
        for (spv::Block* successor : block->getSuccessors()) successors_.push_back(successor->getId());
        node.successor_count = uint32_t(successors_.size()) - node.first_successor;
        nodes_.push_back(node);
        // Stored plus one, so that the zeros node_of_ starts with can mean "not taken yet"; NodeOf
        // takes the one off again.
        node_of_[node.label] = uint32_t(nodes_.size());
        return uint32_t(nodes_.size() - 1);
    }

    // The node of a label; `block` is its block when the caller has it.
    uint32_t NodeOf(spv::Id label, spv::Block* block = nullptr) {
        if (const uint32_t node = node_of_[label]) return node - 1;
        // Without the block in hand, it is reached through the module's id table and the label
        // instruction's link to its block.
        return TakeBlock(block ? block : module_.getInstruction(label)->getBlock());
    }

    void VisitNode(uint32_t index, bool via_control_flow) {
        if (found_) return;
        const spv::Id label = nodes_[index].label;
        // The reference stays good through the recursion because the state table is not resized
        // during a walk, unlike nodes_ and successors_.
        uint8_t& state = state_[label];
        // Noted before the early return: a branch into a block that is held back does not visit
        // it, but decides later whether its own successors are followed.
        if (via_control_flow) state |= kReached;
        if (state & (kVisited | kDelayed)) return;
        state |= kVisited;
        order_.push_back(nodes_[index].block);
        if (state & kWanted) {
            found_ = true;
            return;
        }
        // Copied: the table grows as blocks outside the list are met.
        const Node node = nodes_[index];
        if (node.merge) {
            // For an if with header H, then block T and merge block M, M is held here. T is
            // visited, and the branches from T and H to M only mark it reached. M is then released
            // and visited, which gives the order H, T, M.
            state_[node.merge] |= kDelayed;
            if (node.continue_label) state_[node.continue_label] |= kDelayed;
        }
        // A block met only as a merge or continue block is still written, since its construct
        // names it, but what it branches to does not become reachable through it.
        if (via_control_flow) {
            for (uint32_t i = 0; i < node.successor_count; ++i) {
                VisitNode(NodeOf(successors_[node.first_successor + i]), true);
            }
        }
        // The continue block goes before the merge block, so a loop is written whole before what
        // follows it.
        for (spv::Id held : {node.continue_label, node.merge}) {
            if (!held) continue;
            uint8_t& held_state = state_[held];
            // Has to be cleared first, or VisitNode would return at once on a block still marked
            // as held. One that was already visited stays so and is not listed twice.
            held_state &= uint8_t(~kDelayed);
            VisitNode(NodeOf(held), (held_state & kReached) != 0);
        }
    }

    const spv::Module& module_;
    std::vector<uint8_t>& state_;
    std::vector<spv::Block*>& order_;
    std::vector<uint32_t> node_of_;  // by label: the node's index plus one, 0 for none yet
    std::vector<Node> nodes_;
    std::vector<spv::Id> successors_;
    bool found_ = false;
};

// The members of glslang's module and function that its dump writes and
// that it keeps protected, reached through pointers to members.
struct ModuleMembers : spv::Module {
    // Naming the member through the derived class satisfies the access check, while the pointer
    // itself has the type of a member of spv::Module. It can therefore be applied to a plain
    // module without a cast; the two structs below work the same way.
    static constexpr std::vector<spv::Function*> spv::Module::*kFunctions = &ModuleMembers::functions;
};
struct InstructionMembers : spv::Instruction {
    static constexpr std::vector<spv::Id> spv::Instruction::*kOperands = &InstructionMembers::operands;
};
struct FunctionMembers : spv::Function {
    static constexpr std::unique_ptr<spv::Instruction> spv::Function::*kLine = &FunctionMembers::lineInstruction;
    static constexpr spv::Instruction spv::Function::*kInstruction = &FunctionMembers::functionInstruction;
    static constexpr std::vector<spv::Instruction*> spv::Function::*kParameters =
        &FunctionMembers::parameterInstructions;
};

// Words appended to a list through a cursor: the list is grown ahead by
// doubling and cut back to the words written at the end, so that writing an
// instruction is one bounds check and a copy rather than a check per word.
class WordWriter {
public:
    explicit WordWriter(std::vector<unsigned int>& out) : out_(out), at_(out.size()) {}
    // Until the writer is destroyed the list may end in unused words, so its size is right only
    // after that.
    ~WordWriter() { out_.resize(at_); }
    WordWriter(const WordWriter&) = delete;
    WordWriter& operator=(const WordWriter&) = delete;

    // The returned place is valid until the next Take, which may move the list. The caller must
    // fill all the words it asked for.
    unsigned int* Take(size_t words) {
        // Doubles, or grows by at least 1024 spare words when that is more: with 100 words
        // present, a request for 4 resizes to max(200, 1128) = 1128.
        if (at_ + words > out_.size()) out_.resize(std::max(out_.size() * 2, at_ + words + 1024));
        unsigned int* place = out_.data() + at_;
        at_ += words;
        return place;
    }

    // The words of glslang's instruction dump: the count and opcode, the
    // type and result when they are set, the operands.
    void Write(const spv::Instruction& instruction) {
        const std::vector<spv::Id>& operands = instruction.*InstructionMembers::kOperands;
        const spv::Id type = instruction.getTypeId(), result = instruction.getResultId();
        // The count includes the first word itself. A load with type, result and one operand is 1
        // + 1 + 1 + 1 = 4 words, and its first word holds 4 in the upper half and the opcode in
        // the lower.
        const size_t count = 1 + (type ? 1 : 0) + (result ? 1 : 0) + operands.size();
        unsigned int* word = Take(count);
        *word++ = (unsigned int)(count << spv::WordCountShift) | unsigned(instruction.getOpCode());
        if (type) *word++ = type;
        if (result) *word++ = result;
        if (!operands.empty()) std::memcpy(word, operands.data(), operands.size() * sizeof(spv::Id));
    }

private:
    std::vector<unsigned int>& out_;
    size_t at_;
};

// A block's words as glslang's block dump writes them (the label, the
// function's variables in the entry block, the rest), each instruction
// fetched a few ahead of its dump.
void DumpBlock(const spv::Block& block, WordWriter& out) {
    const std::vector<std::unique_ptr<spv::Instruction>>& instructions = block.getInstructions();
    out.Write(*instructions[0]);
    // SPIR-V wants a function's variables at the start of its first block, right after the label.
    // They are kept in a separate list, so they are written between the label and the rest.
    for (const auto& variable : block.getLocalVariables()) out.Write(*variable);
    const size_t count = instructions.size();
    for (size_t i = 1; i < count; ++i) {
        if (i + kFetchAhead < count) FetchInstruction(instructions[i + kFetchAhead].get());
        // A second stage, half as far ahead: by now the instruction object should have arrived, so
        // the address of its operands can be read from it and the operands fetched in turn.
        if (i + kFetchAhead / 2 < count) {
            __builtin_prefetch((*instructions[i + kFetchAhead / 2].*InstructionMembers::kOperands).data());
        }
        out.Write(*instructions[i]);
    }
}

// A function's words as glslang's function dump writes them, its blocks in
// the walk's order.
void DumpFunction(const spv::Function& function, const SpirvBuilder::DumpedBlocks& walk, WordWriter& out) {
    if (const auto& line = function.*FunctionMembers::kLine) out.Write(*line);
    out.Write(function.*FunctionMembers::kInstruction);
    for (const spv::Instruction* parameter : function.*FunctionMembers::kParameters) out.Write(*parameter);
    // A block the walk did not visit is missing from the order and so is not written at all.
    for (const spv::Block* block : walk.order()) DumpBlock(*block, out);
    *out.Take(1) = (1u << spv::WordCountShift) | spv::OpFunctionEnd;
}

}  // namespace

SpirvBuilder::DumpedBlocks SpirvBuilder::DumpedBlockIds(spv::Function& function) const {
    DumpedBlocks dumped;
    // A function without blocks gets an empty result, which still keeps its place in the list of
    // walks.
    if (function.getBlocks().empty()) return dumped;
    // One byte for each id from 0 up to the highest handed out so far, so any label can index it
    // directly.
    dumped.dumped_.assign(size_t(uniqueId) + 1, 0);
    dumped.order_.reserve(function.getBlocks().size());
    ReadableOrderWalk walk(module, dumped.dumped_, dumped.order_);
    walk.TakeFunction(function);
    // The entry block counts as reached by control flow; otherwise its successors would not be
    // followed.
    walk.Visit(function.getEntryBlock(), true);
    // Removes the walk's working marks, leaving nonzero bytes just for the blocks that are in the
    // order.
    for (uint8_t& state : dumped.dumped_) state &= ReadableOrderWalk::kVisited;
    return dumped;
}

// Answers whether at least one of the labels would be written by the dump. It runs the same walk,
// but stops at the first wanted block and takes blocks into the table as it meets them, so an
// early hit does not pay for the whole function.
bool SpirvBuilder::DumpsAnyBlock(spv::Function& function, const std::vector<spv::Id>& labels) const {
    if (function.getBlocks().empty() || labels.empty()) return false;
    std::vector<uint8_t> state(size_t(uniqueId) + 1, 0);
    for (spv::Id label : labels) state[label] |= ReadableOrderWalk::kWanted;
    std::vector<spv::Block*> order;
    ReadableOrderWalk walk(module, state, order);
    walk.Visit(function.getEntryBlock(), true);
    return walk.found();
}

// The walks are in the order of the module's function list, and DumpWalked pairs the two by index.
// They describe the blocks as they are now, so changing blocks or branches afterwards makes them
// stale.
std::vector<SpirvBuilder::DumpedBlocks> SpirvBuilder::WalkFunctions() const {
    std::vector<DumpedBlocks> walks;
    walks.reserve(module.getFunctions().size());
    for (spv::Function* function : module.getFunctions()) walks.push_back(DumpedBlockIds(*function));
    return walks;
}

// A block left out of the dump takes its result ids with it, and a decoration on an id that is
// defined nowhere would make the module invalid. This collects those ids and removes the
// decorations that target them.
void SpirvBuilder::StripDecorationsOfUnreachableIds(const std::vector<spv::Function*>& functions,
                                                    const std::vector<DumpedBlocks>& walks) {
    std::vector<uint8_t> unreachable;  // by id
    bool any = false;
    for (size_t f = 0; f < functions.size(); ++f) {
        const DumpedBlocks& dumped = walks[f];
        for (spv::Block* block : functions[f]->getBlocks()) {
            if (dumped.contains(block->getId())) continue;
            for (const auto& instruction : block->getInstructions()) {
                const spv::Id id = instruction->getResultId();
                if (!id) continue;
                // Allocated at the first such id, so the usual case of everything being reachable
                // costs no table.
                if (unreachable.empty()) unreachable.assign(size_t(uniqueId) + 1, 0);
                unreachable[id] = 1;
                any = true;
            }
        }
    }
    if (!any) return;
    decorations.erase(std::remove_if(decorations.begin(), decorations.end(),
                                     [&unreachable](const std::unique_ptr<spv::Instruction>& decoration) {
                                         // The first operand of a decoration is the id it applies
                                         // to.
                                         const spv::Id target = decoration->getIdOperand(0);
                                         return target < unreachable.size() && unreachable[target];
                                     }),
                      decorations.end());
}

void SpirvBuilder::dump(std::vector<unsigned int>& out) { DumpWalked(WalkFunctions(), out); }

void SpirvBuilder::DumpWalked(const std::vector<DumpedBlocks>& walks, std::vector<unsigned int>& out) {
    // A copy, because the module's own list is emptied below while the functions are still needed.
    const std::vector<spv::Function*> functions = module.getFunctions();
    StripDecorationsOfUnreachableIds(functions, walks);
    // Everything before the functions through glslang's dump, with the
    // module's function list emptied for the call; then the functions.
    std::vector<spv::Function*>& listed = module.*ModuleMembers::kFunctions;
    // With no functions listed, the base dump writes the sections in front of them and stops
    // there.
    listed.clear();
    struct Relist {
        std::vector<spv::Function*>& listed;
        const std::vector<spv::Function*>& functions;
        // Restoring in a destructor puts the list back even if the dump throws, and otherwise at
        // the end of this function.
        ~Relist() { listed = functions; }
    } relist{listed, functions};
    spv::Builder::dump(out);
    // Made after the base dump, because the writer continues from the size the list has at this
    // moment.
    WordWriter writer(out);
    for (size_t f = 0; f < functions.size(); ++f) DumpFunction(*functions[f], walks[f], writer);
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
    // The then block is listed at once and the merge block only in Close, so blocks made in
    // between, including those of nested constructs, come before the merge block.
    then_block_ = &builder_.NewBlock(function_, true);
    merge_block_ = &builder_.NewBlock(function_, false);
    // The header is the right predecessor for a side that has no block of its own: without an
    // else, control goes from the header straight to the merge block, and the phi in MergeValues
    // must name the header for that edge.
    then_end_label_ = else_end_label_ = header_block_->getId();
    builder_.setBuildPoint(then_block_);
}

void ConditionalBlock::OpenElse(bool branch_to_merge) {
    spv::Block* current = builder_.getBuildPoint();
    if (branch_to_merge && !IsTerminated(*current)) {
        // The block in which the then side ends need not be then_block_, since a nested construct
        // moves the build point to its own merge block. The phi needs the block that really
        // branches.
        then_end_label_ = current->getId();
        builder_.createBranch(merge_block_);
    }
    // Set only here, so Close can tell from it whether there is an else side.
    else_block_ = &builder_.NewBlock(function_, true);
    builder_.setBuildPoint(else_block_);
}

void ConditionalBlock::Close(bool branch_to_merge) {
    spv::Block* current = builder_.getBuildPoint();
    // A side that ended in its own terminator gets no branch. Its end label then does not name a
    // predecessor of the merge block, so MergeValues is only for constructs whose sides both
    // arrive there.
    if (branch_to_merge && !IsTerminated(*current)) {
        (else_block_ ? else_end_label_ : then_end_label_) = current->getId();
        builder_.createBranch(merge_block_);
    }
    // The header has been left without a terminator until now, because only here is it known
    // whether the false edge goes to an else block or to the merge block. Nothing else may have
    // terminated it in the meantime.
    builder_.setBuildPoint(header_block_);
    builder_.createSelectionMerge(merge_block_, selection_control_);
    spv::Block* false_target = else_block_ ? else_block_ : merge_block_;
    // Branch weights come as a pair or not at all, so one nonzero weight writes both: weights 1
    // and 0 make five operands, 0 and 0 make three.
    std::unique_ptr<spv::Instruction> branch(
        builder_.NewInstruction(0, 0, spv::OpBranchConditional, (then_weight_ || else_weight_) ? 5 : 3));
    branch->addIdOperand(condition_);
    branch->addIdOperand(then_block_->getId());
    branch->addIdOperand(false_target->getId());
    if (then_weight_ || else_weight_) {
        branch->addImmediateOperand(then_weight_);
        branch->addImmediateOperand(else_weight_);
    }
    header_block_->addInstruction(std::move(branch));
    // The branch was added by hand and not through createConditionalBranch, so the links between
    // the blocks have to be made here for the dump to find them.
    then_block_->addPredecessor(header_block_);
    false_target->addPredecessor(header_block_);
    function_.addBlock(merge_block_);
    builder_.setBuildPoint(merge_block_);
}

// Call it after Close, while the build point is the merge block and holds nothing but phis, as a
// phi must precede other instructions. The result takes its type from `then_value`, so both values
// need the same type.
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
    // A nonzero state means a case is open at the build point. If it already ended in its own
    // terminator no branch is added; there is no fall-through into the next case.
    if (state_ != 0 && !IsTerminated(*builder_.getBuildPoint())) builder_.createBranch(merge_block_);
    state_ = 0;
}

void SwitchBlock::AddCase(uint32_t literal) {
    CloseOpenCase();
    spv::Block& block = builder_.NewBlock(function_, true);
    // Close writes the switch instruction from these pairs, as the full list of cases is not known
    // before then.
    cases_.emplace_back(literal, block.getId());
    case_blocks_.push_back(&block);
    // The header's switch does not exist yet, but the link is made now; the order of the cases
    // here is the order in which the walk meets them.
    block.addPredecessor(header_block_);
    builder_.setBuildPoint(&block);
    state_ = 2;
}

// Gives the most recent case another literal without a new block: AddCase(3) and then
// AddLiteralToLastCase(5) send both values to one block. At least one case must have been added
// before.
void SwitchBlock::AddLiteralToLastCase(uint32_t literal) { cases_.emplace_back(literal, cases_.back().second); }

void SwitchBlock::Close() {
    CloseOpenCase();
    builder_.setBuildPoint(header_block_);
    builder_.createSelectionMerge(merge_block_, selection_control_);
    auto op = std::make_unique<spv::Instruction>(spv::OpSwitch);
    op->addIdOperand(selector_);
    // The second operand is the default target. A selector that matches no case goes straight to
    // the merge block, which is why the header becomes one of its predecessors.
    op->addIdOperand(merge_block_->getId());
    merge_block_->addPredecessor(header_block_);
    // Each literal is followed by its label, so cases 0 and 1 give the operands selector, merge
    // block, 0, first label, 1, second label. A literal takes one word here, which fits a 32-bit
    // selector.
    for (const auto& [literal, label] : cases_) {
        op->addImmediateOperand(literal);
        op->addIdOperand(label);
    }
    header_block_->addInstruction(std::move(op));
    // Listed last, after the case blocks and everything made within them.
    function_.addBlock(merge_block_);
    builder_.setBuildPoint(merge_block_);
    state_ = 3;
}

}  // namespace kivo::graphics
