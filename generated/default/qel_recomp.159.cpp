// Translated functions: the title's static initialisers from the racer
// snapshots on: the garage cars, the identity matrix and its copy, the
// engine's locks, event, vector arrays and deferred-free list, the archive's
// two strings and the primitive drawer's shader entries.
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/racer_snapshots.h"
#include "records/static_init.h"

namespace {

// The seven 5,232-byte snapshot blocks from object +2,304, first block first,
// each through RacerSnapshot::RacerSnapshot.
void BuildSnapshotBlocks(PPCContext& __restrict ctx, uint8_t* base, uint32_t object, uint32_t site) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    for (uint32_t block = 0; block < racer_snapshots::kBlockCount; ++block) {
        ctx.r3 = racer_snapshots::Block(object, block);
        ctx.lr = site + 4;
        sub_82104C20(ctx, base);  // RacerSnapshot::RacerSnapshot
    }
    game_core::PopSaved(ctx, frame);
}

// A guest string made empty and inline (the constructor's part), then given
// `length` characters of `text` through the string's assign.
void BuildString(PPCContext& __restrict ctx, uint8_t* base, uint32_t string, uint32_t text, uint32_t length,
                 uint32_t site) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    PPC_STORE_U32(string + static_init::kStringCapacity, static_init::kStringInlineCapacity);
    PPC_STORE_U32(string + static_init::kStringLength, 0);
    PPC_STORE_U8(string + static_init::kStringBuffer, 0);
    ctx.r3 = string;
    ctx.r4 = text;
    ctx.r5 = length;
    ctx.lr = site + 4;
    sub_82091808(ctx, base);
    game_core::PopSaved(ctx, frame);
}

}  // namespace

// CriticalSection::Init on one lock, registered for an empty destructor.
#define QEL_CRITICAL_SECTION_INITIALISER(initialiser, section, exit_function)                  \
    PPC_FUNC_IMPL(__imp__sub_##initialiser) {                                                  \
        const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);               \
        ::static_init::CallOn(ctx, base, &sub_8258E548, 0x##section, 0x##initialiser + 0x14);  \
        game_core::PopSaved(ctx, frame);                                                       \
        ::static_init::TailRegister(ctx, base, 0x##exit_function, 0x##initialiser + 0x2C);     \
    }

// The w word (+12) of each of `count` 16-byte vectors = the constant one.
#define QEL_VECTOR_W_INITIALISER(initialiser, vectors, count, exit_function)                   \
    PPC_FUNC_IMPL(__imp__sub_##initialiser) {                                                  \
        const uint32_t one = PPC_LOAD_U32(::static_init::kOne);                                \
        for (uint32_t i = 0; i < (count); ++i) PPC_STORE_U32(0x##vectors + 16 * i + 12, one);  \
        ::static_init::TailRegister(ctx, base, 0x##exit_function, 0x##initialiser + 0x20);     \
    }

QEL_EXIT_REGISTRATION(825D9E40, 825DB160)
QEL_EXIT_REGISTRATION(825D9E50, 825DB168)

// 0x82703B30, the first racer snapshots object: its seven blocks, first first.
PPC_FUNC_IMPL(__imp__sub_825D9E60) {
    BuildSnapshotBlocks(ctx, base, static_init::kSnapshotsA, 0x825D9E7C);
    static_init::TailRegister(ctx, base, 0x825DB170, 0x825D9EB4);
}

QEL_EXIT_REGISTRATION(825D9EC0, 825DB188)
QEL_EXIT_REGISTRATION(825D9ED0, 825DB190)
QEL_EXIT_REGISTRATION(825D9EE0, 825DB198)

// 0x82814EB8, two garage cars of 1,968 bytes, each followed by a word = 0.
PPC_FUNC_IMPL(__imp__sub_825D9EF0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t car = 0x82814EB8 + 1972 * i;
        static_init::CallUnbuiltOn(ctx, base, 0x82110448, car, 0x825D9F14);
        PPC_STORE_U32(car + 1968, 0);
    }
    game_core::PopSaved(ctx, frame);
}

QEL_EXIT_REGISTRATION(825D9F48, 825DB1A0)
QEL_EXIT_REGISTRATION(825D9F58, 825DB1A8)

// 0x82842460, the second racer snapshots object.
PPC_FUNC_IMPL(__imp__sub_825D9F68) {
    BuildSnapshotBlocks(ctx, base, static_init::kSnapshotsB, 0x825D9F84);
    static_init::TailRegister(ctx, base, 0x825DB1B0, 0x825D9FBC);
}

// 0x82953740, the identity matrix, from four rows of the constants one and
// zero built in the frame. Matrix::SetIdentity copies it from then on.
PPC_FUNC_IMPL(__imp__sub_825D9FC8) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 160);
    const uint32_t frame_base = static_cast<uint32_t>(ctx.r1);
    const uint32_t one = PPC_LOAD_U32(static_init::kOne);
    const uint32_t zero = PPC_LOAD_U32(static_init::kZero);
    for (uint32_t row = 0; row < 4; ++row) {
        const uint32_t words = frame_base + 80 + 16 * row;
        for (uint32_t column = 0; column < 4; ++column) PPC_STORE_U32(words + 4 * column, row == column ? one : zero);
        ctx.gpr(4 + row) = words;
    }
    ctx.r3 = 0x82953740;
    ctx.lr = 0x825DA03C;
    sub_820BFBB8(ctx, base);  // Matrix::SetRows3
    game_core::PopSaved(ctx, frame);
}

// 0x82638200: a copy of the identity matrix, then the word +64 = 1.
PPC_FUNC_IMPL(__imp__sub_825DA050) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    static_init::CallOn(ctx, base, &sub_822936E0, 0x82638200, 0x825DA064);
    PPC_STORE_U32(0x82638200 + 64, 1);
    game_core::PopSaved(ctx, frame);
}

// The online library's 44 bytes at 0x82957680, all 0.
PPC_FUNC_IMPL(__imp__sub_825DA128) {
    (void)ctx;
    for (uint32_t offset = 0; offset < 44; offset += 4) PPC_STORE_U32(0x82957680 + offset, 0);
}

// 0x8296B930: a critical section of the engine.
QEL_CRITICAL_SECTION_INITIALISER(825DA178, 8296B930, 825DB210)

QEL_EXIT_REGISTRATION(825DA1B0, 825DB220)
QEL_EXIT_REGISTRATION(825DA1C0, 825DB228)
QEL_EXIT_REGISTRATION(825DA1D0, 825DB230)
QEL_EXIT_REGISTRATION(825DA1E0, 825DB238)
QEL_EXIT_REGISTRATION(825DA1F0, 825DB240)
QEL_EXIT_REGISTRATION(825DA200, 825DB248)

// Arrays of 16-byte vectors whose w words become one.
QEL_VECTOR_W_INITIALISER(825DA210, 8296B950, 3, 825DB250)
QEL_VECTOR_W_INITIALISER(825DA238, 8296B980, 3, 825DB258)
QEL_VECTOR_W_INITIALISER(825DA260, 8296B9B0, 3, 825DB260)
QEL_VECTOR_W_INITIALISER(825DA288, 8296B9E0, 8, 825DB268)
QEL_VECTOR_W_INITIALISER(825DA2C8, 8296BA60, 8, 825DB270)
QEL_VECTOR_W_INITIALISER(825DA308, 8296BAE0, 8, 825DB278)
QEL_VECTOR_W_INITIALISER(825DA348, 8296BB60, 8, 825DB280)
QEL_VECTOR_W_INITIALISER(825DA388, 8296BBE0, 8, 825DB288)
QEL_VECTOR_W_INITIALISER(825DA3C8, 8296BC60, 8, 825DB290)

QEL_EXIT_REGISTRATION(825DA408, 825DB298)
QEL_EXIT_REGISTRATION(825DA418, 825DB2A0)
QEL_EXIT_REGISTRATION(825DA428, 825DB2A8)

// 0x8296BD0C: the command lists' lock.
QEL_CRITICAL_SECTION_INITIALISER(825DA438, 8296BD0C, 825DB2B0)

// 0x8296BD34: an event of the engine.
PPC_FUNC_IMPL(__imp__sub_825DA470) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    static_init::CallOn(ctx, base, &sub_8258DCC8, static_init::kFrameEvent, 0x825DA484);
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DB2C0, 0x825DA49C);
}

// 0x8296BD38: the engine memory lock.
QEL_CRITICAL_SECTION_INITIALISER(825DA4A8, 8296BD38, 825DB2D0)

// 0x8296BD54, the engine memory's deferred-free list: a 12-byte head node
// linked to itself, or no head at all when operator new gave no block.
PPC_FUNC_IMPL(__imp__sub_825DA4E0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    ctx.r3 = 12;
    ctx.lr = 0x825DA4F4;
    sub_825A6880(ctx, base);
    const uint32_t head = static_cast<uint32_t>(ctx.r3);
    if (head != 0) {
        PPC_STORE_U32(head, head);
        PPC_STORE_U32(head + 4, head);
    }
    PPC_STORE_U32(static_init::kDeferredFreeList + 4, head);
    PPC_STORE_U32(static_init::kDeferredFreeList + 8, 0);
    game_core::PopSaved(ctx, frame);
    static_init::TailRegister(ctx, base, 0x825DB2E0, 0x825DA534);
}

// 0x8265EE7C: a guest string of the 9 characters at 0x8206CC74.
PPC_FUNC_IMPL(__imp__sub_825DA540) {
    BuildString(ctx, base, static_init::kArchiveName, 0x8206CC74, 9, 0x825DA55C);
    static_init::TailRegister(ctx, base, 0x825DB328, 0x825DA574);
}

// 0x8265EE98: a guest string of the 13 characters at 0x8206CC80.
PPC_FUNC_IMPL(__imp__sub_825DA580) {
    BuildString(ctx, base, static_init::kArchivePrefix, 0x8206CC80, 13, 0x825DA59C);
    static_init::TailRegister(ctx, base, 0x825DB380, 0x825DA5B4);
}

QEL_EXIT_REGISTRATION(825DA5C0, 825DB3D8)

// PrimitiveDrawer::InitVertexShaderEntries: two entries at 0x82970F2C.
PPC_FUNC_IMPL(__imp__sub_825DA5D0) {
    (void)ctx;
    static_init::BuildShaderEntries(base, 0x82970F2C, 0x8266B31C, 2);
}

// PrimitiveDrawer::InitPixelShaderEntries: five entries at 0x82970F44.
PPC_FUNC_IMPL(__imp__sub_825DA648) {
    (void)ctx;
    static_init::BuildShaderEntries(base, 0x82970F44, 0x8266B324, 5);
}
