// Translated functions: the controls' interruption machine. Once per game
// systems' update it notices sign-in changes and online interruptions, walks
// the player through a system prompt, a confirmation and a fade, and hands
// the event to the current game mode.
#include "qel_pch.h"
#include "records/guest_call.h"

namespace {

using game_core::R3;

constexpr uint32_t kFirstPlayerName = 0x826BAB1C;  // 32 bytes, UTF-16BE
constexpr uint32_t kNameBytes = 32;
constexpr uint32_t kNameUnits = 16;
constexpr uint32_t kState = 0x826BAB3C;
constexpr uint32_t kIgnoreA = 0x826BAB40;
constexpr uint32_t kIgnoreB = 0x826BAB44;
constexpr uint32_t kIgnoreReason2 = 0x826BAB48;
constexpr uint32_t kIgnoreReason4 = 0x826BAB50;
constexpr uint32_t kIgnoreReason5 = 0x826BAB54;
constexpr uint32_t kReason = 0x826BAB5C;
constexpr uint32_t kPreviousPlatformWord = 0x826BAB60;
constexpr uint32_t kPreviousSignedIn = 0x826BAB64;
constexpr uint32_t kEventA = 0x826BAB68;
constexpr uint32_t kEventB = 0x826BAB6C;
constexpr uint32_t kRecreateSave = 0x826BAB70;
constexpr uint32_t kSavedGameType = 0x826BAB74;
constexpr uint32_t kMapperTable = 0x826BAB80;
constexpr uint32_t kPadMap = 0x826BABA4;

constexpr uint32_t kSignedInPads = 0x826C7954;
constexpr uint32_t kPlatformWord = 0x826C7958;
constexpr uint32_t kProfilePads = 0x826C795C;
constexpr uint32_t kPlatformBusyA = 0x826C7960;
constexpr uint32_t kPlatformBusyB = 0x826C7964;
constexpr uint32_t kUserTable = 0x826C7670;  // 32-byte entries, the name at +14
constexpr uint32_t kOnlineSession = 0x826C7824;
constexpr uint32_t kOnlineLeaving = 0x826C7878;
constexpr uint32_t kPeersFirst = 0x826C730C;
constexpr uint32_t kPeersEnd = 0x826C7310;
constexpr uint32_t kAsyncStatus = 0x826C6080;
constexpr uint32_t kOnlineByte = 0x826C6B0C;
constexpr uint32_t kOnlineStartTime = 0x826C72EC;
constexpr uint32_t kProposedPad = 0x826C72F8;
constexpr uint32_t kOnlineWord7304 = 0x826C7304;
constexpr uint32_t kGameType = 0x826C6E14;
constexpr uint32_t kOnlineWord6110 = 0x82816110;
constexpr uint32_t kOnlineRequest = 0x82816118;
constexpr uint32_t kOnlineWord611C = 0x8281611C;
constexpr uint32_t kFadeLevel = 0x826A50D8;
constexpr uint32_t kFadeLength = 0x82001BEC;
constexpr uint32_t kLeaveKind = 0x826364EC;

constexpr uint32_t kPending = 997;
constexpr uint32_t kConfirmActionId = 159;

// Functions of other areas the machine calls.
constexpr uint32_t kPromptState = 0x82290AB8;
constexpr uint32_t kPromptOpen = 0x82291060;
constexpr uint32_t kPromptRequest = 0x822910B0;
constexpr uint32_t kPromptUpdate = 0x822910F0;
constexpr uint32_t kOnlineControlsStep = 0x8214BA60;
constexpr uint32_t kOnlineStepA = 0x822603D8;
constexpr uint32_t kOnlineStepB = 0x822601F0;
constexpr uint32_t kOnlinePoll = 0x82260758;
constexpr uint32_t kOverlappedResult = 0x82295700;
constexpr uint32_t kFadeToColor = 0x8209D0C8;

void SetState(uint8_t* base, uint32_t state) { PPC_STORE_U32(kState, state); }
uint32_t Reason(uint8_t* base) { return PPC_LOAD_U32(kReason); }

void Call(PPCContext& __restrict ctx, uint8_t* base, uint32_t site, uint32_t target) {
    ctx.lr = site + 4;
    ::guest::CallUnbuilt(ctx, base, site, target);
}

uint32_t PromptState(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) {
    Call(ctx, base, site, kPromptState);
    return R3(ctx);
}

void PromptRequest(PPCContext& __restrict ctx, uint8_t* base, uint32_t value, uint32_t site) {
    ctx.r3 = game_core::SignExtended(static_cast<int32_t>(value));
    Call(ctx, base, site, kPromptRequest);
}

void SetBlocked(PPCContext& __restrict ctx, uint8_t* base, uint32_t value, uint32_t site) {
    ctx.r3 = value;
    ctx.lr = site + 4;
    sub_8209F318(ctx, base);
}

// Fades overlay slot 1 to black over the title's fade length.
void FadeToBlack(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) {
    ctx.r3 = PPC_LOAD_U32(kFadeLength);
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = 1;
    Call(ctx, base, site, kFadeToColor);
}

// Calls slot `slot` of the mode's interruption interface with r4 = the reason.
// qel-fix: a pass without a game mode (interface 0) has nobody to ask or tell;
// the call is skipped and answers 0 instead of reading a table at address 0.
uint32_t ModeCall(PPCContext& __restrict ctx, uint8_t* base, uint32_t mode, uint32_t slot, uint32_t site) {
    if (mode == 0) return 0;
    ctx.r4 = Reason(base);
    game_core::CallSlot(ctx, base, mode, slot, site);
    return R3(ctx);
}

// The mapper of a pad's entry when it is not blocked, else 0.
uint32_t UnblockedMapper(uint8_t* base, uint32_t pad) {
    const uint32_t entry = kMapperTable + 8 * pad;
    if (PPC_LOAD_U32(entry + 4) == 1) return 0;
    return PPC_LOAD_U32(entry);
}

// The mapper's pressed test of the confirm action (slot 10).
bool ConfirmPressed(PPCContext& __restrict ctx, uint8_t* base, uint32_t mapper, uint32_t site) {
    // qel-fix: a pad without a mapper cannot confirm; it is skipped instead of
    // calling through a table at address 0.
    if (mapper == 0) return false;
    ctx.r4 = kConfirmActionId;
    game_core::CallSlot(ctx, base, mapper, 10, site);
    return R3(ctx) != 0;
}

// A player confirming: mappers released, players 0 to 3 asked in order, the
// first yes wins; the mappers are blocked again afterwards.
bool AnyPlayerConfirms(PPCContext& __restrict ctx, uint8_t* base, uint32_t site) {
    SetBlocked(ctx, base, 0, site);
    bool confirmed = false;
    for (uint32_t player = 0; player < 4 && !confirmed; ++player) {
        const uint32_t mapper = UnblockedMapper(base, PPC_LOAD_U32(kPadMap + 4 * player));
        confirmed = ConfirmPressed(ctx, base, mapper, site + 16);
    }
    SetBlocked(ctx, base, 1, site + 32);
    return confirmed;
}

// The first player's name now: the user table's entry of the player's active
// index, or 32 zero bytes when the pad has no signed-in user.
void CurrentFirstPlayerName(PPCContext& __restrict ctx, uint8_t* base, uint32_t buffer, uint32_t site) {
    for (uint32_t i = 0; i < kNameBytes; i += 4) PPC_STORE_U32(buffer + i, 0);
    ctx.r3 = 0;
    ctx.lr = site + 4;
    sub_8209F658(ctx, base);
    const int32_t index = static_cast<int32_t>(R3(ctx));
    if (index < 0) return;
    const uint32_t name = kUserTable + 32 * static_cast<uint32_t>(index) + 14;
    // qel-fix: the name is copied into the 32-byte field as at most 15 units
    // and its terminator; the title's unbounded copy ran past the field (and
    // the frame) for a name of 16 units or more.
    for (uint32_t unit = 0; unit + 1 < kNameUnits; ++unit) {
        const uint16_t c = PPC_LOAD_U16(name + 2 * unit);
        if (c == 0) break;
        PPC_STORE_U16(buffer + 2 * unit, c);
    }
}

// 16-bit unit comparison of two names, the first difference or the end deciding.
bool NamesDiffer(uint8_t* base, uint32_t a, uint32_t b) {
    // qel-fix: bounded by the 16 units of the field.
    for (uint32_t unit = 0; unit < kNameUnits; ++unit) {
        const uint16_t x = PPC_LOAD_U16(a + 2 * unit), y = PPC_LOAD_U16(b + 2 * unit);
        if (x != y) return true;
        if (x == 0) return false;
    }
    return false;
}

}  // namespace

// Controls::CheckEvents (0x8209ED58): state 0's check; the first match starts an interruption.
PPC_FUNC_IMPL(__imp__sub_8209ED58) {
    auto start = [&](uint32_t reason) {
        PPC_STORE_U32(kReason, reason);
        SetState(base, 1);
    };
    if (PPC_LOAD_U32(kEventA) != 0) return start(0);
    if (PPC_LOAD_U32(kEventB) != 0) return start(1);
    if (PPC_LOAD_U32(kIgnoreReason2) == 0 && PPC_LOAD_U32(kOnlineRequest) == 1) return start(2);
    uint32_t ok = 1;
    if (PPC_LOAD_U32(kOnlineSession) != 0) {
        ok = PPC_LOAD_U32(kPeersEnd) != PPC_LOAD_U32(kPeersFirst) ? 1 : 0;
    } else if (PPC_LOAD_U32(kOnlineLeaving) != 0) {
        ok = 0;
    }
    if (PPC_LOAD_U32(kIgnoreReason5) == 0 && ok == 0) start(5);
    if (PPC_LOAD_U32(kIgnoreReason4) != 0) return;
    const uint32_t pad = PPC_LOAD_U32(kPadMap);
    const uint32_t bit = pad < 32 ? 1u << pad : 0u;
    if ((PPC_LOAD_U32(kProfilePads) & bit) != 0) return;
    start(4);
}

// Controls::State1 (0x8209E4F0): waits for the platform to be free (reasons 0 to 3).
PPC_FUNC_IMPL(__imp__sub_8209E4F0) {
    const uint32_t reason = Reason(base);
    if (reason <= 3) {
        if (PPC_LOAD_U32(kPlatformBusyA) == 0 && PPC_LOAD_U32(kPlatformBusyB) == 0) SetState(base, 2);
    } else if (reason <= 6) {
        SetState(base, 2);
    }
}

// Controls::State2 (0x8209E540): r4 = the mode's interface; opens the prompt once the mode accepts.
PPC_FUNC_IMPL(__imp__sub_8209E540) {
    const uint32_t mode = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if ((ModeCall(ctx, base, mode, 0, 0x8209E568) & 0xFF) == 1) {
        static constexpr uint32_t kPromptKind[7] = {0, 1, 8, 8, 5, 6, 7};
        const uint32_t reason = Reason(base);
        ctx.r3 = reason < 7 ? kPromptKind[reason] : 0;
        Call(ctx, base, 0x8209E5A0, kPromptOpen);
        SetState(base, reason == 2 || reason == 3 ? 3 : 4);
        SetBlocked(ctx, base, 1, 0x8209E5D4);
    }
    game_core::PopSaved(ctx, frame);
}

// Controls::State3 (0x8209E860): a confirmed online interruption starts the online request.
PPC_FUNC_IMPL(__imp__sub_8209E860) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (AnyPlayerConfirms(ctx, base, 0x8209E880)) {
        PPC_STORE_U32(kOnlineRequest, 0);
        PPC_STORE_U32(kOnlineWord611C, 1);
        ctx.r3 = 1;
        Call(ctx, base, 0x8209E940, kOnlineStepA);
        PromptRequest(ctx, base, 2, 0x8209E94C);
        SetState(base, 4);
    }
    game_core::PopSaved(ctx, frame);
}

// Controls::State4 (0x8209E9A8): the confirmation and fade, or the online request's outcome.
PPC_FUNC_IMPL(__imp__sub_8209E9A8) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const uint32_t reason = Reason(base);
    if (reason == 2 || reason == 3) {
        if (PPC_LOAD_U32(kAsyncStatus) != kPending) {
            ctx.r3 = kAsyncStatus;
            Call(ctx, base, 0x8209EA00, kOverlappedResult);
            if (static_cast<int32_t>(R3(ctx)) < 0) {
                PromptRequest(ctx, base, 3, 0x8209EA14);
                SetState(base, 6);
            } else {
                PPC_STORE_U8(kOnlineByte, 0);
                ctx.lr = 0x8209EA30;
                sub_822956F0(ctx, base);
                PPC_STORE_U32(kOnlineStartTime, R3(ctx));
                ctx.r3 = 1;
                Call(ctx, base, 0x8209EA40, kOnlineStepB);
                PPC_STORE_U32(kSavedGameType, PPC_LOAD_U32(kGameType));
                PPC_STORE_U32(kOnlineLeaving, 0);
                Call(ctx, base, 0x8209EA60, kOnlineControlsStep);
                SetState(base, 5);
            }
        }
    } else {
        PPC_STORE_U32(kLeaveKind, reason <= 1 ? 1 : 0);
        if (AnyPlayerConfirms(ctx, base, 0x8209EA90)) {
            FadeToBlack(ctx, base, 0x8209EB00);
            SetState(base, 9);
        }
    }
    game_core::PopSaved(ctx, frame);
}

// Controls::State5 (0x8209E730): polls the online request.
PPC_FUNC_IMPL(__imp__sub_8209E730) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    const uint32_t result_word = static_cast<uint32_t>(ctx.r1) + 80;
    PPC_STORE_U32(result_word, 0);
    ctx.r3 = result_word;
    Call(ctx, base, 0x8209E74C, kOnlinePoll);
    if ((R3(ctx) & 0xFF) == 1) {
        if (PPC_LOAD_U32(result_word) == 1) {
            SetState(base, 8);
        } else {
            PromptRequest(ctx, base, 3, 0x8209E770);
            SetState(base, 6);
        }
    }
    game_core::PopSaved(ctx, frame);
}

// Controls::State6 (0x8209ECC8): r4 = the mode's interface; the first player dismisses the failure.
PPC_FUNC_IMPL(__imp__sub_8209ECC8) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (PromptState(ctx, base, 0x8209ECD8) == 1) {
        SetBlocked(ctx, base, 0, 0x8209ECE8);
        const uint32_t mapper = UnblockedMapper(base, PPC_LOAD_U32(kPadMap));
        const bool pressed = ConfirmPressed(ctx, base, mapper, 0x8209ED10);
        SetBlocked(ctx, base, 1, 0x8209ED1C);
        if (pressed) {
            PromptRequest(ctx, base, 0xFFFFFFFFu, 0x8209ED2C);
            SetState(base, 7);
        }
    }
    game_core::PopSaved(ctx, frame);
}

// Controls::State7 (0x8209E610): r4 = the mode's interface; the interruption is over.
PPC_FUNC_IMPL(__imp__sub_8209E610) {
    const uint32_t mode = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (PromptState(ctx, base, 0x8209E620) == 0) {
        SetState(base, 0);
        SetBlocked(ctx, base, 0, 0x8209E634);
        ModeCall(ctx, base, mode, 2, 0x8209E648);
        PPC_STORE_U32(kOnlineWord611C, 0);
        PPC_STORE_U32(kOnlineWord7304, 0);
        PPC_STORE_U32(kGameType, PPC_LOAD_U32(kSavedGameType));
    }
    game_core::PopSaved(ctx, frame);
}

// Controls::State8 (0x8209E698): r4 = the mode's interface; the online request succeeded.
PPC_FUNC_IMPL(__imp__sub_8209E698) {
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (PromptState(ctx, base, 0x8209E6A8) == 1) {
        FadeToBlack(ctx, base, 0x8209E6C8);
        SetState(base, 9);
        const uint32_t proposed = PPC_LOAD_U32(kProposedPad);
        if (proposed != PPC_LOAD_U32(kPadMap)) {
            ctx.r3 = 0;
            ctx.r4 = proposed;
            ctx.lr = 0x8209E6F0;
            sub_8209F6B8(ctx, base);
        }
        PPC_STORE_U32(kRecreateSave, 1);
        PPC_STORE_U32(kOnlineWord7304, 0);
        PPC_STORE_U32(kOnlineWord6110, 1);
    }
    game_core::PopSaved(ctx, frame);
}

// Controls::State9 (0x8209E790): r4 = the mode's interface; hands the event over once black.
PPC_FUNC_IMPL(__imp__sub_8209E790) {
    const uint32_t mode = static_cast<uint32_t>(ctx.r4);
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 96);
    if (PPC_LOAD_U32(kFadeLevel) == 255) {
        ModeCall(ctx, base, mode, 1, 0x8209E7B0);
        SetState(base, 10);
    }
    game_core::PopSaved(ctx, frame);
}

// Controls::Update (0x8209EEC8): r3 = the game systems' record, r4 = the current game mode.
PPC_FUNC_IMPL(__imp__sub_8209EEC8) {
    const uint32_t mode_object = static_cast<uint32_t>(ctx.r4);
    const uint32_t mode = mode_object == 0 ? 0 : mode_object + 32;
    const game_core::SavedFrame frame = game_core::PushSaved(ctx, base, 160);
    const uint32_t name = static_cast<uint32_t>(ctx.r1) + 80;

    const uint32_t pad = PPC_LOAD_U32(kPadMap);
    const uint32_t bit = pad < 32 ? 1u << pad : 0u;
    CurrentFirstPlayerName(ctx, base, name, 0x8209EF00);

    const uint32_t previous = PPC_LOAD_U32(kPreviousSignedIn);
    const uint32_t current = PPC_LOAD_U32(kSignedInPads);
    if ((previous & bit) != 0) {
        if ((current & bit) == 0 || NamesDiffer(base, name, kFirstPlayerName)) PPC_STORE_U32(kEventB, 1);
    } else if (current != previous) {
        if (PPC_LOAD_U32(kPreviousPlatformWord) > PPC_LOAD_U32(kPlatformWord)) {
            PPC_STORE_U32(kEventB, 1);
        } else {
            PPC_STORE_U32(kEventA, 1);
        }
    }
    if (PPC_LOAD_U32(kIgnoreA) == 1) PPC_STORE_U32(kEventA, 0);
    if (PPC_LOAD_U32(kIgnoreB) == 1) PPC_STORE_U32(kEventB, 0);

    ctx.r4 = mode;
    switch (PPC_LOAD_U32(kState)) {
        case 0: ctx.lr = 0x8209EFA4; sub_8209ED58(ctx, base); break;
        case 1: ctx.lr = 0x8209EFB0; sub_8209E4F0(ctx, base); break;
        case 2: ctx.lr = 0x8209EFBC; sub_8209E540(ctx, base); break;
        case 3: ctx.lr = 0x8209EFC8; sub_8209E860(ctx, base); break;
        case 4: ctx.lr = 0x8209EFD4; sub_8209E9A8(ctx, base); break;
        case 5: ctx.lr = 0x8209EFE0; sub_8209E730(ctx, base); break;
        case 6: ctx.lr = 0x8209EFEC; sub_8209ECC8(ctx, base); break;
        case 7: ctx.lr = 0x8209EFF8; sub_8209E610(ctx, base); break;
        case 8: ctx.lr = 0x8209F004; sub_8209E698(ctx, base); break;
        case 9: ctx.lr = 0x8209F010; sub_8209E790(ctx, base); break;
        default: break;  // 10 and above: handed over, nothing runs
    }
    const uint32_t state = PPC_LOAD_U32(kState);
    if (state >= 3 && state <= 9) Call(ctx, base, 0x8209F05C, kPromptUpdate);

    PPC_STORE_U32(kPreviousPlatformWord, PPC_LOAD_U32(kPlatformWord));
    PPC_STORE_U32(kPreviousSignedIn, PPC_LOAD_U32(kSignedInPads));
    CurrentFirstPlayerName(ctx, base, name, 0x8209F084);
    for (uint32_t i = 0; i < kNameBytes; i += 4) PPC_STORE_U32(kFirstPlayerName + i, PPC_LOAD_U32(name + i));
    game_core::PopSaved(ctx, frame);
}
