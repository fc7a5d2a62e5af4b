// Translated functions: the save-game object's accessors and requests, the
// virtual operations the save manager reaches. Each finds the slot's record
// (+44 plus 1,000 bytes a slot) and reads or sets its words; a request is
// taken only by a ready slot (state 3) and copies its names into the record.
// Return addresses the title's layout does not fix are chosen inside each
// function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "save_game_steps.h"

namespace ob = save_game::object;
namespace sl = save_game::slot;

using namespace ppc_ops;
using save_game_steps::SlotKnown;

namespace {

// lwz r11,44(r3); mulli r10,r4,1000; add r11,r10,r11: the slot's record.
void Record(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r3) + ob::kSlots);
    ctx.r10 = Mulli(ctx.r4, sl::kSize);
    ctx.r11 = U32(ctx.r10 + ctx.r11);
}

// lwz r3,word(r11): one word of the slot's record.
void Word(PPCContext& ctx, uint8_t* base, uint32_t word, const char* operation) {
    if (!SlotKnown(ctx, operation)) return;
    Record(ctx, base);
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r11) + word);
}

// li r10,1; stw r10,word(r11): one request word of the slot set.
void Set(PPCContext& ctx, uint8_t* base, uint32_t word, const char* operation) {
    if (!SlotKnown(ctx, operation)) return;
    Record(ctx, base);
    ctx.r10 = 1;
    PPC_STORE_U32(U32(ctx.r11) + word, U32(ctx.r10));
}

}  // namespace

// sub_820A5750 SaveGame::RequestDeviceSelect(r3 object, r4 slot).
PPC_FUNC_IMPL(__imp__sub_820A5750) { Set(ctx, base, sl::kRequestSelect, "the device selection"); }

// sub_820A5768 SaveGame::DeviceOf(r3 object, r4 slot) -> the device id.
PPC_FUNC_IMPL(__imp__sub_820A5768) { Word(ctx, base, sl::kDevice, "the device query"); }

// sub_820A5780 SaveGame::FreeBytesOf(r3 object, r4 slot) -> the free bytes (u64).
PPC_FUNC_IMPL(__imp__sub_820A5780) {
    if (!SlotKnown(ctx, "the free space query")) return;
    Record(ctx, base);
    ctx.r3 = PPC_LOAD_U64(U32(ctx.r11) + sl::kFreeBytes);                     // ld r3,40(r11)
}

// sub_820A5798 SaveGame::ContentCount(r3 object, r4 slot) -> the contents found.
PPC_FUNC_IMPL(__imp__sub_820A5798) { Word(ctx, base, sl::kFound, "the content count"); }

// sub_820A57B0 SaveGame::Content(r3 object, r4 slot, r5 index) -> the
// address of content record `index`.
PPC_FUNC_IMPL(__imp__sub_820A57B0) {
    if (!SlotKnown(ctx, "the content query")) return;
    Record(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + sl::kContents);                     // lwz r11,80(r11)
    ctx.r10 = Mulli(ctx.r5, save_game::content::kSize);                       // mulli r10,r5,308
    ctx.r3 = U32(ctx.r10 + ctx.r11);                                          // add r3,r10,r11
}

// sub_820A57D0 SaveGame::ContentStatus(r3 object, r4 slot, r5 index) -> the
// content's status word.
PPC_FUNC_IMPL(__imp__sub_820A57D0) {
    if (!SlotKnown(ctx, "the content status")) return;
    Record(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + sl::kContentStatus);                // lwz r11,84(r11)
    ctx.r10 = Rlwinm(ctx.r5, 2, 0, 29);                                       // rlwinm r10,r5,2,0,29
    ctx.r3 = PPC_LOAD_U32(U32(ctx.r10 + ctx.r11));                            // lwzx r3,r10,r11
}

// sub_820A57F0 SaveGame::StateOf(r3 object, r4 slot) -> the slot's state.
PPC_FUNC_IMPL(__imp__sub_820A57F0) { Word(ctx, base, sl::kState, "the state query"); }

// sub_820A5808 SaveGame::PendingRequests(r3 object, r4 slot) -> the sum of
// the six request words.
PPC_FUNC_IMPL(__imp__sub_820A5808) {
    if (!SlotKnown(ctx, "the request query")) return;
    Record(ctx, base);
    ctx.r3 = 0;
    for (uint32_t word = sl::kRequestSelect; word <= sl::kRequestAcknowledge; word += 4) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r11) + word);                          // lwz r10,word(r11)
        ctx.r3 = U32(ctx.r3 + ctx.r10);                                       // add r3,r3,r10
    }
}

// sub_820A5848 SaveGame::ResultOf(r3 object, r4 slot) -> the last result.
PPC_FUNC_IMPL(__imp__sub_820A5848) { Word(ctx, base, sl::kResult, "the result query"); }

// sub_820A5860 SaveGame::AcknowledgeResult(r3 object, r4 slot).
PPC_FUNC_IMPL(__imp__sub_820A5860) { Set(ctx, base, sl::kRequestAcknowledge, "the acknowledgement"); }
