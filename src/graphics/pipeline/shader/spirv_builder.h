// The SPIR-V builder of a translation: glslang's builder with the few
// emitters it lacks (four-operand instructions, operations that must not be
// contracted, GLSL.std.450 instructions), and the two structured constructs
// the translator builds its control flow from.
#pragma once

#include <glslang/SPIRV/SpvBuilder.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace kivo::graphics {

class ArenaInstruction;

// The memory of the instructions and blocks a builder makes itself: carved
// from large blocks, and taken back all at once after glslang's destructor
// has run every instruction's and block's; and the lists the blocks gave
// back. A translator keeps one over its translations, so that a translation reuses
// the blocks the last one left.
//
// Each instruction has a slot of its own: its object, and beside it the
// operand lists the slot's last instruction left there when it was deleted.
// The next instruction made in the slot takes them over, so the lists go
// nowhere between translations and are found on the cache lines the
// instruction itself is written to.
class InstructionArena {
public:
    InstructionArena();
    ~InstructionArena();
    InstructionArena(const InstructionArena&) = delete;
    InstructionArena& operator=(const InstructionArena&) = delete;

    void* Allocate(size_t size);
    // The next free instruction slot's object memory.
    void* AllocateInstruction();
    // A block's instruction, predecessor and successor lists, as reserved as
    // those deleted blocks gave back.
    void TakeBlockLists(std::vector<std::unique_ptr<spv::Instruction>>& instructions,
                        std::vector<spv::Block*>& predecessors, std::vector<spv::Block*>& successors);
    void GiveBackBlockLists(std::vector<std::unique_ptr<spv::Instruction>>& instructions,
                            std::vector<spv::Block*>& predecessors, std::vector<spv::Block*>& successors);
    // Every block and slot free again (the first kKeptBlocks blocks and
    // kKeptSlotChunks chunks of slots kept, the rest given back); only while
    // no builder uses the arena.
    void Rewind();

    // The lists an instruction slot keeps while its object is free.
    struct OperandLists {
        std::vector<spv::Id> ids;
        std::vector<bool> kinds;
    };
    // Lists longer than this are not kept in a slot.
    static constexpr size_t kKeptOperands = 16;

private:
    static constexpr size_t kBlockBytes = size_t(1) << 16;
    static constexpr size_t kKeptBlocks = 256;
    struct Block {
        std::unique_ptr<std::byte[]> memory;
        size_t size;
    };
    std::vector<Block> blocks_;
    size_t current_ = 0;  // blocks_[current_ - 1] is being carved
    std::byte* next_ = nullptr;
    size_t left_ = 0;

    friend class ArenaInstruction;
    struct InstructionSlot;
    static constexpr size_t kSlotsPerChunk = 1024;
    static constexpr size_t kKeptSlotChunks = 64;
    std::vector<std::unique_ptr<InstructionSlot[]>> slot_chunks_;
    size_t slots_used_ = 0;  // over all chunks, in order

    std::vector<std::vector<std::unique_ptr<spv::Instruction>>> instruction_lists_;
    std::vector<std::vector<spv::Block*>> block_lists_;
};

// The arena of a builder: the one it is given, or one of its own.
class BuilderArena {
protected:
    explicit BuilderArena(InstructionArena* shared)
        : own_(shared ? nullptr : std::make_unique<InstructionArena>()), arena_(shared ? *shared : *own_) {}
    std::unique_ptr<InstructionArena> own_;
    InstructionArena& arena_;
};

// An instruction in an arena slot, its operand lists reserved to their
// final size (taken over from the lists the slot kept): no allocation in the
// steady state where glslang's makes one for the object and one for each
// growth of each list. Deleting it (through glslang's virtual destructor)
// leaves its lists in its slot and its memory to the arena.
class ArenaInstruction : public spv::Instruction {
public:
    ArenaInstruction(spv::Id result, spv::Id type, spv::Op op, size_t operand_count);
    ~ArenaInstruction() override;
    static void* operator new(size_t, InstructionArena& arena) { return arena.AllocateInstruction(); }
    static void operator delete(void*, InstructionArena&) noexcept {}
    static void operator delete(void*) noexcept {}

private:
    InstructionArena::OperandLists& KeptLists();
};

// A block in an arena, its lists taken from those deleted blocks gave back
// (glslang's grows each list from nothing, an allocation per doubling).
// Deleting it (through glslang's virtual destructor) deletes its
// instructions, gives its lists back and leaves its memory to the arena.
class ArenaBlock : public spv::Block {
public:
    ArenaBlock(InstructionArena& arena, spv::Id label, spv::Function& function);
    ~ArenaBlock() override;
    static void* operator new(size_t size, InstructionArena& arena) { return arena.Allocate(size); }
    static void operator delete(void*, InstructionArena&) noexcept {}
    static void operator delete(void*) noexcept {}

private:
    InstructionArena& arena_;
};

// The arena is a base ahead of glslang's builder, so it outlives every
// instruction the builder's destructor deletes.
class SpirvBuilder : private BuilderArena, public spv::Builder {
public:
    SpirvBuilder(unsigned int spirv_version, unsigned int user_number, spv::SpvBuildLogger* logger,
                 InstructionArena* arena = nullptr)
        : BuilderArena(arena), spv::Builder(spirv_version, user_number, logger) {}
    // Out of line: this file's unit holds the class's virtual table, built
    // without run-time type information as glslang's own library is.
    ~SpirvBuilder() override;

    // glslang's emitters the translator calls most, making the same
    // instructions in the arena (each hides the base's of its signature; in
    // glslang's spec-constant mode, or with memory access operands, the base
    // makes the instruction).
    using spv::Builder::addDecoration;
    using spv::Builder::addMemberDecoration;
    using spv::Builder::createCompositeExtract;
    using spv::Builder::createCompositeInsert;
    void addDecoration(spv::Id id, spv::Decoration decoration, int number = -1);
    spv::Id createUnaryOp(spv::Op op, spv::Id type, spv::Id operand);
    spv::Id createBinOp(spv::Op op, spv::Id type, spv::Id a, spv::Id b);
    spv::Id createLoad(spv::Id pointer, spv::Decoration precision,
                       spv::MemoryAccessMask memory_access = spv::MemoryAccessMaskNone,
                       spv::Scope scope = spv::ScopeMax, unsigned int alignment = 0);
    void createStore(spv::Id value, spv::Id pointer, spv::MemoryAccessMask memory_access = spv::MemoryAccessMaskNone,
                     spv::Scope scope = spv::ScopeMax, unsigned int alignment = 0);
    spv::Id createCompositeExtract(spv::Id composite, spv::Id type, unsigned index);
    spv::Id createCompositeInsert(spv::Id object, spv::Id composite, spv::Id type, unsigned index);
    spv::Id createCompositeConstruct(spv::Id type, const std::vector<spv::Id>& constituents);
    spv::Id createCompositeConstruct(spv::Id type, std::initializer_list<spv::Id> constituents);
    // Of two or more channels, without a precision; else the base's.
    spv::Id createRvalueSwizzle(spv::Decoration precision, spv::Id type, spv::Id source,
                                const std::vector<unsigned>& channels);
    void addName(spv::Id id, const char* name);
    void addMemberName(spv::Id id, int member, const char* name);
    void addMemberDecoration(spv::Id id, unsigned int member, spv::Decoration decoration, int number = -1);
    void createBranch(spv::Block* target);
    void createSelectionMerge(spv::Block* merge_block, unsigned int control);
    // A new block of the build point's function, appended to it.
    spv::Block& makeNewBlock() { return NewBlock(getBuildPoint()->getParent(), true); }
    void createConditionalBranch(spv::Id condition, spv::Block* then_block, spv::Block* else_block);

    // A new instruction in the arena with room for `operands` operands.
    ArenaInstruction* NewInstruction(spv::Id result, spv::Id type, spv::Op op, size_t operands) {
        return new (arena_) ArenaInstruction(result, type, op, operands);
    }

    // The scalar constants and pointer types the translator asks for, found
    // by a hash where glslang walks every constant or pointer type made so
    // far (a long shader makes hundreds of address constants). They hide the
    // base's, and return the ids the base would: a constant or type made
    // elsewhere (inside glslang) is taken into the hash before the lookup.
    spv::Id makeIntConstant(int value, bool spec_constant = false) {
        return spec_constant ? spv::Builder::makeIntConstant(value, true)
                             : ScalarConstant(spv::OpTypeInt, Scalar32Type(int_type_, 1), uint32_t(value));
    }
    spv::Id makeUintConstant(unsigned value, bool spec_constant = false) {
        return spec_constant ? spv::Builder::makeUintConstant(value, true)
                             : ScalarConstant(spv::OpTypeInt, Scalar32Type(uint_type_, 0), value);
    }
    spv::Id makeFloatConstant(float value, bool spec_constant = false);
    spv::Id makePointer(spv::StorageClass storage, spv::Id pointee);

    // glslang's createTriOp, except that an OpSelect of a vector by a scalar
    // condition, which SPIR-V takes only from version 1.4 on, selects by the
    // condition smeared to a vector in an older module. It hides the base's,
    // so that every selection emitted through this builder follows the rule.
    spv::Id createTriOp(spv::Op op, spv::Id type, spv::Id operand1, spv::Id operand2, spv::Id operand3);

    spv::Id EmitQuaternaryOp(spv::Op op, spv::Id type, spv::Id a, spv::Id b, spv::Id c, spv::Id d);
    spv::Id EmitExactUnaryOp(spv::Op op, spv::Id type, spv::Id operand);
    spv::Id EmitExactBinaryOp(spv::Op op, spv::Id type, spv::Id a, spv::Id b);
    spv::Id EmitExtUnary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x);
    spv::Id EmitExtBinary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x, spv::Id y);
    spv::Id EmitExtTernary(spv::Id type, spv::Id set, uint32_t instruction, spv::Id x, spv::Id y, spv::Id z);

    // OpAccessChain of base through the indices (struct members by constant
    // index), with its pointer type worked out from the base alone.
    spv::Id AccessChain(spv::StorageClass storage, spv::Id base, std::initializer_list<spv::Id> indices) {
        return AccessChain(storage, base, indices.begin(), indices.size());
    }
    spv::Id AccessChain(spv::StorageClass storage, spv::Id base, const std::vector<spv::Id>& indices) {
        return AccessChain(storage, base, indices.data(), indices.size());
    }
    spv::Id AccessChain(spv::StorageClass storage, spv::Id base, const spv::Id* indices, size_t count);

    // Appends a fresh block (with its own label id) to the function, as
    // glslang's makeNewBlock does, or leaves it out for the caller to append
    // later. The block is made in the arena.
    spv::Block& NewBlock(spv::Function& function, bool append);

    // The blocks of the function that the module's word dump writes: those
    // reached from its entry by branches, and the merge and continue blocks
    // of the constructs those open, found by the same walk as the dump's (a
    // block first met as a dead merge or continue adds none of its
    // successors). Any other block is left out, with every id it defines.
    // Indexed by label id; flat, so the walk is linear in the blocks.
    class DumpedBlocks {
    public:
        bool contains(spv::Id label) const { return label < dumped_.size() && dumped_[label]; }
        size_t size() const { return order_.size(); }
        // The blocks in the order the dump writes them.
        const std::vector<spv::Block*>& order() const { return order_; }

    private:
        friend class SpirvBuilder;
        std::vector<uint8_t> dumped_;
        std::vector<spv::Block*> order_;
    };
    DumpedBlocks DumpedBlockIds(spv::Function& function) const;
    // The walks of the module's functions, in the module's order.
    std::vector<DumpedBlocks> WalkFunctions() const;
    const std::vector<spv::Function*>& ModuleFunctions() const { return module.getFunctions(); }
    // Whether the walk writes any of the blocks with these labels: it stops
    // at the first it meets, which is where the whole walk would meet it.
    bool DumpsAnyBlock(spv::Function& function, const std::vector<spv::Id>& labels) const;

    // The module's words, those glslang's dump writes, from one block-order
    // walk per function: the walk picks the blocks written and their order,
    // and the decorations of every id defined in a block it leaves out
    // (blocks that no branch reaches) are dropped first, so that no
    // decoration names an id the module doesn't define. Hides the base's
    // dump, whose own walk keeps its state in hash sets.
    void dump(std::vector<unsigned int>& out);
    // The same from the walks WalkFunctions made, with no block or branch
    // added since.
    void DumpWalked(const std::vector<DumpedBlocks>& walks, std::vector<unsigned int>& out);

    // The low 24 bits of the result: the value (a float, or a uint holding a
    // float's bits, non-negative and below 2) as a 20e4 float, 20 mantissa
    // bits under a 4-bit exponent biased by 15; truncated, or rounded to the
    // nearest with ties to even.
    spv::Id Float32To20e4(spv::Id value, bool round, spv::Id glsl_std_450);

    // The 10-bit 7e3 float of the render targets' float format (3-bit
    // exponent biased by 3, 7-bit mantissa, at most 31.875) in the low bits:
    // from a float clamped to its range (NaN and negatives 0), rounded to the
    // nearest with ties to even; and back from the low 10 bits of a uint.
    spv::Id Float32To7e3(spv::Id value, spv::Id glsl_std_450);
    spv::Id Float7e3ToFloat32(spv::Id value, spv::Id glsl_std_450);

private:
    // An open-addressed table from a 64-bit key to an id; 0 is no id.
    class IdTable {
    public:
        spv::Id Find(uint64_t key) const;
        void Insert(uint64_t key, spv::Id id);

    private:
        struct Slot {
            uint64_t key;
            spv::Id id;
        };
        std::vector<Slot> slots_;
        size_t count_ = 0;
    };

    // Drops the decorations of ids defined in blocks the walks leave out.
    void StripDecorationsOfUnreachableIds(const std::vector<spv::Function*>& functions,
                                          const std::vector<DumpedBlocks>& walks);

    // The 32-bit int (signedness 1), uint (0) or float (2) type, asked of
    // the base once (which makes it then if it is not yet made).
    spv::Id Scalar32Type(spv::Id& kept, int kind) {
        if (!kept) kept = kind == 2 ? makeFloatType(32) : makeIntegerType(32, kind == 1);
        return kept;
    }
    // The words of a string operand, its terminating zero included.
    static size_t StringWords(const char* text);

    spv::Id ScalarConstant(spv::Op type_class, spv::Id type, uint32_t bits);
    // Takes the constants of a type class that the base made since the last
    // look into the hash.
    void IndexNewConstants(spv::Op type_class);

    IdTable constants_;  // (type id, value bits) to an OpConstant
    size_t indexed_int_constants_ = 0;
    size_t indexed_float_constants_ = 0;
    IdTable pointers_;  // (storage class, pointee) to an OpTypePointer
    spv::Id int_type_ = 0, uint_type_ = 0, float_type_ = 0;
};

// Opcodes that end a block.
inline bool IsBlockTerminator(spv::Op op) { return op >= spv::OpBranch && op <= spv::OpUnreachable; }
bool IsTerminated(const spv::Block& block);

// A structured if/else; the merge block joins the function only on Close,
// after every block of the bodies.
class ConditionalBlock {
public:
    ConditionalBlock(spv::Id condition, uint32_t selection_control, SpirvBuilder& builder, uint32_t then_weight = 0,
                     uint32_t else_weight = 0);
    void OpenElse(bool branch_to_merge = true);
    void Close(bool branch_to_merge = true);
    // After Close: the Phi of the two values over the two ways into the merge.
    spv::Id MergeValues(spv::Id then_value, spv::Id else_value);

    spv::Block& header_block() const { return *header_block_; }
    spv::Block& merge_block() const { return *merge_block_; }

private:
    SpirvBuilder& builder_;
    spv::Id condition_;
    uint32_t selection_control_;
    uint32_t then_weight_;
    uint32_t else_weight_;
    spv::Function& function_;
    spv::Block* header_block_;
    spv::Block* then_block_ = nullptr;
    spv::Block* else_block_ = nullptr;
    spv::Block* merge_block_ = nullptr;
    spv::Id then_end_label_;
    spv::Id else_end_label_;
};

// A structured switch without fall-through whose default is its merge block.
class SwitchBlock {
public:
    SwitchBlock(spv::Id selector, uint32_t selection_control, SpirvBuilder& builder);
    void AddCase(uint32_t literal);
    void AddLiteralToLastCase(uint32_t literal);
    void Close();

    spv::Block& header_block() const { return *header_block_; }
    spv::Block& merge_block() const { return *merge_block_; }
    spv::Id default_end_label() const { return default_end_label_; }

private:
    void CloseOpenCase();

    SpirvBuilder& builder_;
    spv::Id selector_;
    uint32_t selection_control_;
    spv::Function& function_;
    spv::Block* header_block_;
    spv::Block* merge_block_;
    std::vector<std::pair<uint32_t, spv::Id>> cases_;
    std::vector<spv::Block*> case_blocks_;
    spv::Id default_end_label_;
    uint32_t state_ = 0;  // 0 no case open, 2 a case open, 3 closed
};

}  // namespace kivo::graphics
