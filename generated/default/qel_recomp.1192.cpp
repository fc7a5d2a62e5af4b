// Translated functions: the pause menu's four settings stores. Each finds
// save slot 0 through SaveData::Of and writes the settings block's values
// into the slot's option area: the switches as words, the low byte of each
// level and adjustment as a byte. The stores write back exactly what the
// block holds; the values are bounded where they are used. Return addresses
// the title's layout does not fix are chosen inside each function.
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/race_dialog.h"

namespace st = race_dialog::settings;
namespace op = race_dialog::options;
namespace fn = race_dialog::fn;

using namespace ppc_ops;

namespace {

// r31 saved: the block's address.
constexpr uint32_t kFrame = 96, kSaved = 1;

// lis r11,hi; lwz r31,lo(r11): the block; li r3,0; bl SaveData::Of; then
// addis r11,r3,2: the option area's upper half in r11.
void BlockAndSave(PPCContext& ctx, uint8_t* base, uint32_t function) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r11 = Lis(st::kPointer);                                              // lis r11,-32146
    ctx.r31 = PPC_LOAD_U32(U32(ctx.r11 + Low(st::kPointer)));                 // lwz r31,-31532(r11)
    ctx.r3 = 0;                                                               // li r3,0
    ctx.lr = function + 0x18;
    PPC_CALL_UNBUILT(function + 0x14, fn::kSaveDataOf);                       // bl SaveData::Of
    ctx.r11 = Addis(ctx.r3, op::kSwitches);                                   // addis r11,r3,2
}

// lwz r10,from+4k(r31); stw r10,-1956+4k(r11), k = 0..3.
void StoreSwitches(PPCContext& ctx, uint8_t* base, uint32_t from) {
    for (uint32_t k = 0; k < st::kSwitchCount; ++k) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + from + 4 * k);                  // lwz r10,from+4k(r31)
        PPC_STORE_U32(U32(ctx.r11 + Low(op::kSwitches) + 4 * k), U32(ctx.r10));  // stw r10,-1956+4k(r11)
    }
}

// lwz r10,from+4k(r31); stb r10,to+k(r11), k = 0..count-1: the low bytes.
void StoreBytes(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to, uint32_t count) {
    const int32_t low = Low(op::kSwitches) + static_cast<int32_t>(to - op::kSwitches);
    for (uint32_t k = 0; k < count; ++k) {
        ctx.r10 = PPC_LOAD_U32(U32(ctx.r31) + from + 4 * k);                  // lwz r10,from+4k(r31)
        PPC_STORE_U8(U32(ctx.r11 + low + k), static_cast<uint8_t>(ctx.r10));   // stb r10,to+k(r11)
    }
}

void StoreInForce(PPCContext& ctx, uint8_t* base, uint32_t function) {
    BlockAndSave(ctx, base, function);
    StoreSwitches(ctx, base, st::kSwitches);
    StoreBytes(ctx, base, st::kLevels, op::kLevels, st::kLevelCount);
    StoreBytes(ctx, base, st::kAdjustments, op::kAdjustments, st::kAdjustmentCount);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_8220D6A0 PauseMenu::StoreSettings: the values in force into save slot
// 0: switches +0..+12 as words, levels +16, +20 and adjustments +24..+32 as
// their low bytes.
PPC_FUNC_IMPL(__imp__sub_8220D6A0) { StoreInForce(ctx, base, fn::kStoreSettings); }

// sub_8220D740 PauseMenu::StoreEditedDisplay: the edited switches +36..+48
// into the save's switch words.
PPC_FUNC_IMPL(__imp__sub_8220D740) {
    BlockAndSave(ctx, base, fn::kStoreEditedDisplay);
    StoreSwitches(ctx, base, st::kEdited + st::kSwitches);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8220D7A0 PauseMenu::StoreEditedAudioLevels: the low bytes of the
// edited levels +52, +56 into the save's level bytes.
PPC_FUNC_IMPL(__imp__sub_8220D7A0) {
    BlockAndSave(ctx, base, fn::kStoreEditedAudioLevels);
    StoreBytes(ctx, base, st::kEdited + st::kLevels, op::kLevels, st::kLevelCount);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

// sub_8220D890 PauseMenu::Close (StoreSettingsForRace)(r3 the race UI's
// movie cell, not used): b PauseMenu::StoreSettings.
PPC_FUNC_IMPL(__imp__sub_8220D890) { __imp__sub_8220D6A0(ctx, base); }
