// Translated functions: the player controls' pad map, the pad tests of the
// racer controls, and the controls' reset and shutdown.
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

using game_core::R3;

constexpr uint32_t kState = 0x826BAB3C;
constexpr uint32_t kFirstIgnoreWord = 0x826BAB40;  // seven words to 0x826BAB58
constexpr uint32_t kRecreateSave = 0x826BAB70;
constexpr uint32_t kOwner = 0x826BAB78;
constexpr uint32_t kClientList = 0x826BAB7C;
constexpr uint32_t kMapperTable = 0x826BAB80;  // {mapper, blocked} per pad
constexpr uint32_t kPadMap = 0x826BABA4;
constexpr uint32_t kPadMapChanged = 0x826C7938;
constexpr uint32_t kSignedInPads = 0x826C7954;
constexpr uint32_t kCarEntryPad = 2888;

// The physical pad of the racer record in r3: the owner's slot 9 gives the
// input manager, whose slot 5 gives the pad of the number in the frame word.
uint32_t RacerPhysicalPad(PPCContext& __restrict ctx, uint8_t* base, uint32_t record, uint32_t site) {
    const uint32_t pad_word = static_cast<uint32_t>(ctx.r1) + 80;
    PPC_STORE_U32(pad_word, PPC_LOAD_U32(PPC_LOAD_U32(record) + kCarEntryPad));
    game_core::CallSlot(ctx, base, PPC_LOAD_U32(kOwner), 9, site);
    const uint32_t manager = R3(ctx);
    ctx.r4 = pad_word;
    game_core::CallSlot(ctx, base, manager, 5, site + 20);
    return R3(ctx);
}

}  // namespace

// Controls::ResetPadMap (0x8209F5E0).
PPC_FUNC_IMPL(__imp__sub_8209F5E0) {
    for (uint32_t player = 0; player < 4; ++player) PPC_STORE_U32(kPadMap + 4 * player, player);
    PPC_STORE_U32(kPadMapChanged, 1);
}

// Controls::PlayerOfPad (0x8209F618): r3 = pad -> r3 = the first player on it, else 4.
PPC_FUNC_IMPL(__imp__sub_8209F618) {
    const uint32_t pad = R3(ctx);
    uint32_t player = 0;
    while (player < 4 && PPC_LOAD_U32(kPadMap + 4 * player) != pad) ++player;
    ctx.r3 = player;
}

// Controls::AssignPad (0x8209F6B8): r3 = player, r4 = pad; the pad's holder takes the player's old pad.
PPC_FUNC_IMPL(__imp__sub_8209F6B8) {
    const uint32_t player = R3(ctx), pad = static_cast<uint32_t>(ctx.r4);
    const uint32_t old_pad = PPC_LOAD_U32(kPadMap + 4 * player);
    for (uint32_t holder = 0; holder < 4; ++holder) {
        if (PPC_LOAD_U32(kPadMap + 4 * holder) != pad) continue;
        PPC_STORE_U32(kPadMap + 4 * holder, old_pad);
        break;
    }
    PPC_STORE_U32(kPadMap + 4 * player, pad);
    PPC_STORE_U32(kPadMapChanged, 1);
}

// Controls::ActiveIndexOf (0x8209F658): r3 = player -> the player's index
// among the signed-in pads, -1 when the player's pad has no signed-in user.
PPC_FUNC_IMPL(__imp__sub_8209F658) {
    const uint32_t pad = PPC_LOAD_U32(kPadMap + 4 * R3(ctx));
    const uint32_t signed_in = PPC_LOAD_U32(kSignedInPads);
    int32_t count = 0;
    for (uint32_t n = 0; n < 4; ++n) {
        if (((signed_in >> n) & 1u) == 0) continue;
        if (n == pad) {
            ctx.r3 = game_core::SignExtended(count);
            return;
        }
        ++count;
    }
    ctx.r3 = game_core::SignExtended(-1);
}

// Controls::SetMappersBlocked (0x8209F318): r3 = the value for the four blocked words.
PPC_FUNC_IMPL(__imp__sub_8209F318) {
    const uint32_t value = R3(ctx);
    for (uint32_t pad = 0; pad < 4; ++pad) PPC_STORE_U32(kMapperTable + 8 * pad + 4, value);
}

// Pad::IsConnected (0x8209F340): r3 = racer record -> bit 0 of the pad's status.
PPC_FUNC_IMPL(__imp__sub_8209F340) {
    const uint32_t record = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    const uint32_t pad = RacerPhysicalPad(ctx, base, record, 0x8209F36C);
    const uint32_t status_word = static_cast<uint32_t>(ctx.r1) + 84;
    ctx.r3 = status_word;
    ctx.r4 = pad;
    ctx.lr = 0x8209F394;
    sub_82591C08(ctx, base);
    ctx.r3 = PPC_LOAD_U32(status_word) & 1u;
    game_core::PopSaved(ctx, frame);
}

// Pad::IsWheel (0x8209F3B8): r3 = racer record -> 1 when the device subtype has bit 1 set.
PPC_FUNC_IMPL(__imp__sub_8209F3B8) {
    const uint32_t record = R3(ctx);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    const uint32_t pad = RacerPhysicalPad(ctx, base, record, 0x8209F3E4);
    ctx.r3 = (PPC_LOAD_U8(pad + 193) >> 1) & 1u;
    game_core::PopSaved(ctx, frame);
}

// Controls::ResetState (0x8209E7E8): recreates save slot 0 when asked, then
// back to watching with every ignore word cleared.
PPC_FUNC_IMPL(__imp__sub_8209E7E8) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (PPC_LOAD_U32(kRecreateSave) == 1) {
        ctx.r3 = 0;
        ctx.lr = 0x8209E808;
        sub_821055D8(ctx, base);
        ctx.r3 = 0;
        ctx.lr = 0x8209E810;
        sub_821057C8(ctx, base);
    }
    PPC_STORE_U32(kState, 0);
    for (uint32_t word = 0; word < 7; ++word) PPC_STORE_U32(kFirstIgnoreWord + 4 * word, 0);
    PPC_STORE_U32(kRecreateSave, 0);
    game_core::PopSaved(ctx, frame);
}

// Controls::Shutdown (0x8209F138): unbinds and destroys the mappers and their client list.
PPC_FUNC_IMPL(__imp__sub_8209F138) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 112);
    PPC_STORE_U32(kOwner, 0);
    const uint32_t list = PPC_LOAD_U32(kClientList);
    // qel-fix: a set-up that never made the client list leaves nothing to
    // unbind; the unbinding is skipped instead of walking a list at address 0.
    if (list != 0) {
        ctx.r3 = list;
        ctx.lr = 0x8209F160;
        PPC_CALL_UNBUILT(0x8209F15C, 0x8210AFA0);
    }
    for (uint32_t pad = 0; pad < 4; ++pad) {
        const uint32_t mapper = PPC_LOAD_U32(kMapperTable + 8 * pad);
        if (mapper == 0) continue;
        ctx.r4 = 1;
        game_core::CallSlot(ctx, base, mapper, 0, 0x8209F19C);
    }
    const uint32_t list_now = PPC_LOAD_U32(kClientList);
    if (list_now != 0) {
        ctx.r4 = 1;
        game_core::CallSlot(ctx, base, list_now, 0, 0x8209F1CC);
    }
    game_core::PopSaved(ctx, frame);
}
