// Translated functions: the save manager, the static front of the save-game
// object. Each wrapper reads the application object from its global word,
// asks it anew for the save-game object (virtual slot 3) or the player list
// (slot 2), and calls one virtual operation with its own arguments behind
// the object; nothing is cached.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/save_game.h"

namespace sm = save_game::manager;
namespace vs = save_game::vslot;

using namespace ppc_ops;

namespace {

// Up to eight saved registers and the ninth argument's doubleword at r1 + 80.
constexpr uint32_t kFrame = 176;
constexpr uint32_t kNinthArgument = 80;

namespace sites {
inline constexpr uint32_t kAskApplication = 0x18, kCallOperation = 0x2C;
}  // namespace sites

// lis r11,hi; lwz r3,lo(r11); lwz r11,0(r3); lwz r11,4*slot(r11); mtctr
// r11; bctrl: the application object's answer of one of its slots.
void AskApplication(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t site) {
    ctx.r11 = Lis(sm::kApplication);
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(sm::kApplication)));
    guest_frames::CallSlot(ctx, base, slot, site);
}

// The wrapper's `args` arguments kept from r31 down, the save-game object
// asked for, then its virtual slot `operation` called with the object and
// the arguments in order: seven in r4 to r10, an eighth in the ninth
// argument's doubleword of this frame.
void Forward(PPCContext& ctx, uint8_t* base, uint32_t wrapper, uint32_t operation, unsigned args) {
    const unsigned saved = args == 0 ? 1 : args;
    guest_frames::Open(ctx, base, kFrame, saved);
    for (unsigned k = 0; k < args; ++k) ctx.gpr(31 - k) = U32(ctx.gpr(3 + k));  // mr r31,r3 ...
    AskApplication(ctx, base, sm::kSaveGameSlot, wrapper + sites::kAskApplication);
    for (unsigned k = 0; k < args && k < 7; ++k) ctx.gpr(4 + k) = ctx.gpr(31 - k);  // mr r4,r31 ...
    if (args == 8) PPC_STORE_U64(U32(ctx.r1) + kNinthArgument, ctx.r24);  // std r24,80(r1)
    guest_frames::CallSlot(ctx, base, operation, wrapper + sites::kCallOperation);
    guest_frames::Close(ctx, base, kFrame, saved);
}

// cmplwi r3,count-1; bgt -> li r3,0: an answer outside 0 .. count - 1 is 0.
void Passed(PPCContext& ctx, uint32_t count) {
    if (U32(ctx.r3) >= count) ctx.r3 = 0;
    else ctx.r3 = U32(ctx.r3);
}

}  // namespace

// sub_8209FFB8 SaveManager::Init (r3 application object): kept in the global
// word, then the save-game object's root name set to the title's string.
PPC_FUNC_IMPL(__imp__sub_8209FFB8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    ctx.r11 = Lis(sm::kApplication);                                        // lis r11,hi
    PPC_STORE_U32(Join(ctx.r11, Low(sm::kApplication)), U32(ctx.r31));      // stw r31,lo(r11)
    ctx.r3 = ctx.r31;                                                       // mr r3,r31
    guest_frames::CallSlot(ctx, base, sm::kSaveGameSlot, sm::kInit + 0x20);
    static_assert(Built(save_game::kManagerRootNameText) == save_game::kManagerRootNameText);
    ctx.r4 = Lis(save_game::kManagerRootNameText);                          // lis r4,hi
    ctx.r4 = U32(ctx.r4 + Low(save_game::kManagerRootNameText));            // addi r4,r4,lo
    guest_frames::CallSlot(ctx, base, vs::kSetRootName, sm::kInit + 0x38);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820A0008 SaveManager::Shutdown (listed before as SaveManager::Instance):
// the global word cleared.
PPC_FUNC_IMPL(__imp__sub_820A0008) {
    ctx.r11 = 0;                                                            // li r11,0
    ctx.r10 = Lis(sm::kApplication);                                        // lis r10,hi
    PPC_STORE_U32(Join(ctx.r10, Low(sm::kApplication)), U32(ctx.r11));      // stw r11,lo(r10)
}

// sub_820A0018 SaveManager::DeviceState (r3 slot) -> the slot's state, any
// state outside 0 .. 9 answering 0 (the title's case table, whose ten cases
// answer their own number, is the shared tail at 0x820A0090).
PPC_FUNC_IMPL(__imp__sub_820A0018) {
    Forward(ctx, base, sm::kDeviceState, vs::kStateOf, 1);
    Passed(ctx, sm::kStates);
}

// sub_820A00F8 SaveManager::Call44 (r3 slot) -> the slot's result, any
// result outside 0 .. 5 answering 0.
PPC_FUNC_IMPL(__imp__sub_820A00F8) {
    Forward(ctx, base, sm::kCall44, vs::kResultOf, 1);
    Passed(ctx, sm::kResults);
}

// sub_820A01B0 SaveManager::Call48 (r3 slot): acknowledges the result.
PPC_FUNC_IMPL(__imp__sub_820A01B0) { Forward(ctx, base, sm::kCall48, vs::kAcknowledgeResult, 1); }

// sub_820A0208 SaveManager::Call4 (r3 slot): asks for a device selection.
PPC_FUNC_IMPL(__imp__sub_820A0208) { Forward(ctx, base, sm::kCall4, vs::kRequestDeviceSelect, 1); }

// sub_820A0260 SaveManager::Call24 (r3 slot, r4 index) -> the content's status.
PPC_FUNC_IMPL(__imp__sub_820A0260) { Forward(ctx, base, sm::kCall24, vs::kContentStatus, 2); }

// sub_820A02C8 SaveManager::Call16 (r3 slot) -> the contents found.
PPC_FUNC_IMPL(__imp__sub_820A02C8) { Forward(ctx, base, sm::kCall16, vs::kContentCount, 1); }

// sub_820A0320 SaveManager::FreeSpace (r3 slot) -> the free bytes' low word.
PPC_FUNC_IMPL(__imp__sub_820A0320) {
    Forward(ctx, base, sm::kFreeSpace, vs::kFreeBytesOf, 1);
    ctx.r3 = U32(ctx.r3);                                                   // clrldi r3,r3,32
}

// sub_820A0378 SaveManager::Call32 (r3 slot) -> the pending requests.
PPC_FUNC_IMPL(__imp__sub_820A0378) { Forward(ctx, base, sm::kCall32, vs::kPendingRequests, 1); }

// sub_820A03D0 SaveManager::Call8 (r3 slot) -> the device id.
PPC_FUNC_IMPL(__imp__sub_820A03D0) { Forward(ctx, base, sm::kCall8, vs::kDeviceOf, 1); }

// sub_820A0428 SaveManager::Call20 (r3 slot, r4 index) -> the content record's address.
PPC_FUNC_IMPL(__imp__sub_820A0428) { Forward(ctx, base, sm::kCall20, vs::kContent, 2); }

// sub_820A0490 SaveManager::Call60 (r3 slot, r4 display name, r5 content
// file name, r6 save path, r7 buffer, r8 size, r9 thumbnail, r10 thumbnail
// size) -> 1 taken, 0 refused.
PPC_FUNC_IMPL(__imp__sub_820A0490) { Forward(ctx, base, sm::kCall60, vs::kRequestSave, 8); }

// sub_820A0510 SaveManager::Call64 (r3 slot, r4 display name, r5 content
// file name, r6 save path, r7 buffer, r8 size) -> 1 / 0.
PPC_FUNC_IMPL(__imp__sub_820A0510) { Forward(ctx, base, sm::kCall64, vs::kRequestLoad, 6); }

// sub_820A0580 SaveManager::Call68 (r3 slot, r4 display name, r5 content file name) -> 1 / 0.
PPC_FUNC_IMPL(__imp__sub_820A0580) { Forward(ctx, base, sm::kCall68, vs::kRequestDelete, 3); }

// sub_820A05D8 SaveManager::PlayerCount (listed before as SaveManager::CallEntry8)
// -> the player list's number of entries.
PPC_FUNC_IMPL(__imp__sub_820A05D8) {
    guest_frames::Open(ctx, base, kFrame, 1);
    AskApplication(ctx, base, sm::kPlayerListSlot, sm::kPlayerCount + 0x18);
    guest_frames::CallSlot(ctx, base, sm::kPlayerCountSlot, sm::kPlayerCount + 0x2C);
    guest_frames::Close(ctx, base, kFrame, 1);
}

// sub_820A0620 SaveManager::PlayerPad (listed before as SaveManager::Call80)
// (r3 entry index) -> that entry's pad.
PPC_FUNC_IMPL(__imp__sub_820A0620) {
    guest_frames::Open(ctx, base, kFrame, 1);
    ctx.r31 = U32(ctx.r3);                                                  // mr r31,r3
    AskApplication(ctx, base, sm::kPlayerListSlot, sm::kPlayerPad + 0x1C);
    ctx.r4 = ctx.r31;                                                       // mr r4,r31
    guest_frames::CallSlot(ctx, base, sm::kPlayerPadSlot, sm::kPlayerPad + 0x30);
    guest_frames::Close(ctx, base, kFrame, 1);
}
