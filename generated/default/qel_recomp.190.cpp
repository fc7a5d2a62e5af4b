// Translated functions: the exit-time functions that the static initialisers
// and the title's function-local statics register with atexit. The runtime
// library's exit processing runs them, the last registered first. Most are a
// bare return; the others put their globals back (tables reset, blocks freed,
// handles closed).
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/static_init.h"
#include "records/camera_pass.h"

namespace {

// free(block) for a block that is there; a zero pointer frees nothing.
void FreeIfThere(PPCContext& __restrict ctx, uint8_t* base, uint32_t block, uint32_t site) {
    if (block == 0) return;
    ctx.r3 = block;
    ctx.lr = site + 4;
    sub_825A9B58(ctx, base);
}

// The vector destructor over four 16-byte elements with the empty destructor.
void DestroyVectors(PPCContext& __restrict ctx, uint8_t* base, uint32_t elements, uint32_t site) {
    ctx.r3 = elements;
    ctx.r4 = 16;
    ctx.r5 = 4;
    ctx.r6 = 0x82106540;
    ctx.lr = site + 4;
    sub_820900C0(ctx, base);
}

// A guest string's release: a heap block (capacity 16 or more) freed, then
// capacity 15, length 0 and an empty inline buffer.
void ReleaseString(PPCContext& __restrict ctx, uint8_t* base, uint32_t string, uint32_t site) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (PPC_LOAD_U32(string + static_init::kStringCapacity) >= 16) {
        FreeIfThere(ctx, base, PPC_LOAD_U32(string + static_init::kStringBuffer), site);
    }
    PPC_STORE_U32(string + static_init::kStringCapacity, static_init::kStringInlineCapacity);
    PPC_STORE_U32(string + static_init::kStringLength, 0);
    PPC_STORE_U8(string + static_init::kStringBuffer, 0);
    game_core::PopSaved(ctx, frame);
}

}  // namespace

// An exit-time function that hands one global to its destructor (a tail call).
#define QEL_TAIL_CALL_EXIT_FUNCTION(exit_function, callee, object) \
    PPC_FUNC_IMPL(__imp__sub_##exit_function) {                   \
        ctx.r3 = 0x##object;                                      \
        callee(ctx, base);                                        \
    }

QEL_EMPTY_EXIT_FUNCTION(825DAC98)
QEL_EMPTY_EXIT_FUNCTION(825DACA0)

// 0x82600340: the thread base's destructor, which leaves its base table.
QEL_TAIL_CALL_EXIT_FUNCTION(825DACA8, sub_8258E530, 82600340)

// 0x826BAB08, the archive's request queue head: unlinked, links zeroed.
QEL_TAIL_CALL_EXIT_FUNCTION(825DACB8, sub_82294D38, 826BAB08)

// The four archive semaphores.
QEL_TAIL_CALL_EXIT_FUNCTION(825DACC8, sub_82592638, 826BAAE0)

QEL_TAIL_CALL_EXIT_FUNCTION(825DACD8, sub_82592638, 826BAA90)
QEL_TAIL_CALL_EXIT_FUNCTION(825DACE8, sub_82592638, 826BAAB8)
QEL_TAIL_CALL_EXIT_FUNCTION(825DACF8, sub_82592638, 826BAA68)

// 0x82600B50, the archive streaming thread object: its three tables back to
// the base class's, +24 and +4 before +0.
PPC_FUNC_IMPL(__imp__sub_825DAD08) {
    (void)ctx;
    PPC_STORE_U32(static_init::kStreamingThread + 24, 0x82000ABC);
    PPC_STORE_U32(static_init::kStreamingThread + 4, 0x82000AB4);
    PPC_STORE_U32(static_init::kStreamingThread, 0x82000EB8);
}

// The 960 archive request slots, last slot first: the base table again.
PPC_FUNC_IMPL(__imp__sub_825DAD38) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    for (uint32_t i = static_init::kRequestSlotCount; i-- > 0;) {
        const uint32_t slot = static_init::kRequestSlots + static_init::kRequestSlotSize * i;
        static_init::CallUnbuiltOn(ctx, base, 0x8224FB10, slot, 0x825DAD68);
    }
    game_core::PopSaved(ctx, frame);
}

QEL_EMPTY_EXIT_FUNCTION(825DAD90)

// The 21 camera passes, last pass first: the pass's table, then the vector
// destructor over the four 16-byte elements at +304.
PPC_FUNC_IMPL(__imp__sub_825DAD98) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    for (uint32_t i = camera_pass::kCount; i-- > 0;) {
        const uint32_t pass = camera_pass::kPasses + camera_pass::kRecordSize * i;
        PPC_STORE_U32(pass, library_camera::kVtable);
        DestroyVectors(ctx, base, pass + 304, 0x825DADC8);
    }
    game_core::PopSaved(ctx, frame);
}

QEL_EMPTY_EXIT_FUNCTION(825DADF0)
QEL_EMPTY_EXIT_FUNCTION(825DADF8)
QEL_EMPTY_EXIT_FUNCTION(825DAE00)
QEL_EMPTY_EXIT_FUNCTION(825DAE08)
QEL_EMPTY_EXIT_FUNCTION(825DAE10)
QEL_EMPTY_EXIT_FUNCTION(825DAE18)
QEL_EMPTY_EXIT_FUNCTION(825DAE20)

// 0x82601A00, 45 records of four vectors, last record first.
PPC_FUNC_IMPL(__imp__sub_825DAE28) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    for (uint32_t i = 45; i-- > 0;) DestroyVectors(ctx, base, static_init::kSceneRecords + 64 * i, 0x825DAE58);
    game_core::PopSaved(ctx, frame);
}

QEL_EMPTY_EXIT_FUNCTION(825DAE88)
QEL_EMPTY_EXIT_FUNCTION(825DAE90)
QEL_EMPTY_EXIT_FUNCTION(825DAE98)
QEL_EMPTY_EXIT_FUNCTION(825DAEA0)
QEL_EMPTY_EXIT_FUNCTION(825DAEA8)
QEL_EMPTY_EXIT_FUNCTION(825DAEB0)
QEL_EMPTY_EXIT_FUNCTION(825DAEB8)
QEL_EMPTY_EXIT_FUNCTION(825DAEC0)
QEL_EMPTY_EXIT_FUNCTION(825DAEC8)
QEL_EMPTY_EXIT_FUNCTION(825DAED0)
QEL_EMPTY_EXIT_FUNCTION(825DAED8)
QEL_EMPTY_EXIT_FUNCTION(825DAEE0)
QEL_EMPTY_EXIT_FUNCTION(825DAEE8)
QEL_EMPTY_EXIT_FUNCTION(825DAEF0)
QEL_EMPTY_EXIT_FUNCTION(825DAEF8)
QEL_EMPTY_EXIT_FUNCTION(825DAF00)
QEL_EMPTY_EXIT_FUNCTION(825DAF08)
QEL_EMPTY_EXIT_FUNCTION(825DAF10)

// The UiMovies table's block at 0x826C5CCC.
PPC_FUNC_IMPL(__imp__sub_825DAF18) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    FreeIfThere(ctx, base, PPC_LOAD_U32(static_init::kUiMoviesTable), 0x825DAF2C);
    game_core::PopSaved(ctx, frame);
}

QEL_EMPTY_EXIT_FUNCTION(825DAF28)
QEL_EMPTY_EXIT_FUNCTION(825DAF30)
QEL_EMPTY_EXIT_FUNCTION(825DAF38)
QEL_EMPTY_EXIT_FUNCTION(825DAF40)
QEL_EMPTY_EXIT_FUNCTION(825DAF48)
QEL_EMPTY_EXIT_FUNCTION(825DAF50)
QEL_EMPTY_EXIT_FUNCTION(825DAF58)
QEL_EMPTY_EXIT_FUNCTION(825DAF60)
QEL_EMPTY_EXIT_FUNCTION(825DAF68)
QEL_EMPTY_EXIT_FUNCTION(825DAF70)
QEL_EMPTY_EXIT_FUNCTION(825DAF78)
QEL_EMPTY_EXIT_FUNCTION(825DAF80)
QEL_EMPTY_EXIT_FUNCTION(825DAF88)
QEL_EMPTY_EXIT_FUNCTION(825DAF90)
QEL_EMPTY_EXIT_FUNCTION(825DAF98)
QEL_EMPTY_EXIT_FUNCTION(825DAFA0)
QEL_EMPTY_EXIT_FUNCTION(825DAFA8)
QEL_EMPTY_EXIT_FUNCTION(825DAFB0)
QEL_EMPTY_EXIT_FUNCTION(825DAFB8)
QEL_EMPTY_EXIT_FUNCTION(825DAFC0)
QEL_EMPTY_EXIT_FUNCTION(825DAFC8)
QEL_EMPTY_EXIT_FUNCTION(825DAFD0)
QEL_EMPTY_EXIT_FUNCTION(825DAFD8)
QEL_EMPTY_EXIT_FUNCTION(825DAFE0)
QEL_EMPTY_EXIT_FUNCTION(825DAFE8)
QEL_EMPTY_EXIT_FUNCTION(825DAFF0)
QEL_EMPTY_EXIT_FUNCTION(825DAFF8)
QEL_EMPTY_EXIT_FUNCTION(825DB000)
QEL_EMPTY_EXIT_FUNCTION(825DB008)
QEL_EMPTY_EXIT_FUNCTION(825DB010)
QEL_EMPTY_EXIT_FUNCTION(825DB018)
QEL_EMPTY_EXIT_FUNCTION(825DB020)
QEL_EMPTY_EXIT_FUNCTION(825DB028)

// 0x826C7820, the online session: deleted and its handle closed.
PPC_FUNC_IMPL(__imp__sub_825DB030) {
    ctx.r3 = static_init::kOnlineSession;
    PPC_CALL_UNBUILT(0x825DB038, 0x8214E678);
}

// 0x826C74A0, the online state: its object released and its handle closed.
PPC_FUNC_IMPL(__imp__sub_825DB040) {
    ctx.r3 = static_init::kOnlineState;
    PPC_CALL_UNBUILT(0x825DB048, 0x8214F690);
}

// 0x826C7308, the online layer's vector: its storage freed, its three words 0.
PPC_FUNC_IMPL(__imp__sub_825DB050) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    FreeIfThere(ctx, base, PPC_LOAD_U32(static_init::kOnlineVector + 4), 0x825DB06C);
    PPC_STORE_U32(static_init::kOnlineVector + 4, 0);
    PPC_STORE_U32(static_init::kOnlineVector + 8, 0);
    PPC_STORE_U32(static_init::kOnlineVector + 12, 0);
    game_core::PopSaved(ctx, frame);
}

// The four ordered maps at 0x826C77F0, the last map first.
PPC_FUNC_IMPL(__imp__sub_825DB0A0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    for (uint32_t map = 4; map-- > 0;) {
        static_init::CallUnbuiltOn(ctx, base, 0x8214C930, static_init::kOnlineMaps + 12 * map, 0x825DB0B4);
    }
    game_core::PopSaved(ctx, frame);
}

QEL_EMPTY_EXIT_FUNCTION(825DB0F0)
QEL_EMPTY_EXIT_FUNCTION(825DB0F8)
QEL_EMPTY_EXIT_FUNCTION(825DB100)
QEL_EMPTY_EXIT_FUNCTION(825DB108)
QEL_EMPTY_EXIT_FUNCTION(825DB110)
QEL_EMPTY_EXIT_FUNCTION(825DB118)
QEL_EMPTY_EXIT_FUNCTION(825DB120)
QEL_EMPTY_EXIT_FUNCTION(825DB128)
QEL_EMPTY_EXIT_FUNCTION(825DB130)
QEL_EMPTY_EXIT_FUNCTION(825DB138)
QEL_EMPTY_EXIT_FUNCTION(825DB140)
QEL_EMPTY_EXIT_FUNCTION(825DB148)
QEL_EMPTY_EXIT_FUNCTION(825DB150)
QEL_EMPTY_EXIT_FUNCTION(825DB158)
QEL_EMPTY_EXIT_FUNCTION(825DB160)
QEL_EMPTY_EXIT_FUNCTION(825DB168)

// The two racer snapshots objects: RacerSnapshots::Destroy, a tail call.
PPC_FUNC_IMPL(__imp__sub_825DB170) {
    ctx.r3 = static_init::kSnapshotsA;
    sub_82104630(ctx, base);
}

QEL_EMPTY_EXIT_FUNCTION(825DB188)
QEL_EMPTY_EXIT_FUNCTION(825DB190)
QEL_EMPTY_EXIT_FUNCTION(825DB198)
QEL_EMPTY_EXIT_FUNCTION(825DB1A0)
QEL_EMPTY_EXIT_FUNCTION(825DB1A8)

PPC_FUNC_IMPL(__imp__sub_825DB1B0) {
    ctx.r3 = static_init::kSnapshotsB;
    sub_82104630(ctx, base);
}

// The engine's critical sections need nothing at exit.
QEL_TAIL_CALL_EXIT_FUNCTION(825DB210, sub_82106540, 8296B930)

QEL_EMPTY_EXIT_FUNCTION(825DB220)
QEL_EMPTY_EXIT_FUNCTION(825DB228)
QEL_EMPTY_EXIT_FUNCTION(825DB230)
QEL_EMPTY_EXIT_FUNCTION(825DB238)
QEL_EMPTY_EXIT_FUNCTION(825DB240)
QEL_EMPTY_EXIT_FUNCTION(825DB248)
QEL_EMPTY_EXIT_FUNCTION(825DB250)
QEL_EMPTY_EXIT_FUNCTION(825DB258)
QEL_EMPTY_EXIT_FUNCTION(825DB260)
QEL_EMPTY_EXIT_FUNCTION(825DB268)
QEL_EMPTY_EXIT_FUNCTION(825DB270)
QEL_EMPTY_EXIT_FUNCTION(825DB278)
QEL_EMPTY_EXIT_FUNCTION(825DB280)
QEL_EMPTY_EXIT_FUNCTION(825DB288)
QEL_EMPTY_EXIT_FUNCTION(825DB290)
QEL_EMPTY_EXIT_FUNCTION(825DB298)
QEL_EMPTY_EXIT_FUNCTION(825DB2A0)
QEL_EMPTY_EXIT_FUNCTION(825DB2A8)

QEL_TAIL_CALL_EXIT_FUNCTION(825DB2B0, sub_82106540, 8296BD0C)

// 0x8296BD34: the event's handle closed.
QEL_TAIL_CALL_EXIT_FUNCTION(825DB2C0, sub_8258DD60, 8296BD34)

QEL_TAIL_CALL_EXIT_FUNCTION(825DB2D0, sub_82106540, 8296BD38)

// 0x8296BD54, the deferred-free list: every node freed, then the head node.
PPC_FUNC_IMPL(__imp__sub_825DB2E0) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    // qel-fix: a list whose head node was never allocated (operator new gave
    // no block at start-up) is left alone; clearing it would walk from
    // address 0.
    if (PPC_LOAD_U32(static_init::kDeferredFreeList + 4) != 0) {
        static_init::CallUnbuiltOn(ctx, base, 0x820ACF88, static_init::kDeferredFreeList, 0x825DB2F8);
        FreeIfThere(ctx, base, PPC_LOAD_U32(static_init::kDeferredFreeList + 4), 0x825DB304);
    }
    PPC_STORE_U32(static_init::kDeferredFreeList + 4, 0);
    game_core::PopSaved(ctx, frame);
}

// The two archive strings: a heap block freed, then empty and inline.
PPC_FUNC_IMPL(__imp__sub_825DB328) { ReleaseString(ctx, base, static_init::kArchiveName, 0x825DB348); }

PPC_FUNC_IMPL(__imp__sub_825DB380) { ReleaseString(ctx, base, static_init::kArchivePrefix, 0x825DB3A0); }

QEL_EMPTY_EXIT_FUNCTION(825DB3D8)
QEL_EMPTY_EXIT_FUNCTION(825DB3E0)
QEL_EMPTY_EXIT_FUNCTION(825DB3E8)
QEL_EMPTY_EXIT_FUNCTION(825DB3F0)
QEL_EMPTY_EXIT_FUNCTION(825DB420)
