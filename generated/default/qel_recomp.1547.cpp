// Translated functions: the save and load screen's five constructors. Each
// registers the screen's handlers on the module with MessageHandlers::Add, in
// one order: create, movie load and wait, open, tick, draw, the mode's abort
// message, the empty handler of state 8, the mode's commands in state 9, then
// the leave of states 5 and 9 and the release of state 7.
#include <cstdint>
#include <span>

#include "guest_frames.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/saves.h"

PPC_FUNC(sub_82106158);  // MessageHandlers::Add

using namespace game_core;
namespace sl = save_load_screen;

namespace {

constexpr uint32_t kFrame = 160;
constexpr unsigned kSaved = 1;  // r31: the module
constexpr uint32_t kKey = 80, kDescription = 96;

struct Command {
    uint32_t message, handler;
};

// One entry: key {state, message, 0, 0}, a member-function delegate of the
// handler on the module, the next state; then bl MessageHandlers::Add with
// r3 = the module, r4 = the key, r5 = the description.
void AddEntry(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t message, uint32_t handler, uint32_t next,
              uint32_t site) {
    const uint32_t module = static_cast<uint32_t>(ctx.r31);
    const uint32_t key = static_cast<uint32_t>(ctx.r1) + kKey;
    const uint32_t description = static_cast<uint32_t>(ctx.r1) + kDescription;
    PPC_STORE_U32(key + message_key::kState, state);
    PPC_STORE_U32(key + message_key::kId, message);
    PPC_STORE_U32(key + message_key::kA, 0);
    PPC_STORE_U32(key + message_key::kB, 0);
    const uint32_t delegate_at = description + handler_slot::kDelegate;
    PPC_STORE_U32(description + handler_slot::kDelegatePointer, delegate_at);
    PPC_STORE_U32(delegate_at + table_delegate::kClass, table_delegate::kMemberFunctionClass);
    PPC_STORE_U32(delegate_at + table_delegate::kObject, module);
    PPC_STORE_U32(delegate_at + table_delegate::kFunction, handler);
    for (uint32_t w = 12; w < table_delegate::kSize; w += 4) PPC_STORE_U32(delegate_at + w, 0);
    PPC_STORE_U32(description + handler_slot::kNextState, next);
    ctx.r3 = module;
    ctx.r4 = key;
    ctx.r5 = description;
    ctx.lr = site;
    sub_82106158(ctx, base);
}

// The whole table of one constructor. The return addresses are counted from
// the constructor's start, one per entry (the link register is read only by
// an unresolved-call line).
void Construct(PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t abort_message,
               std::span<const Command> commands) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = static_cast<uint32_t>(ctx.r3);
    uint32_t site = self;
    auto add = [&](uint32_t state, uint32_t message, uint32_t handler, uint32_t next) {
        site += 4;
        AddEntry(ctx, base, state, message, handler, next, site);
    };
    using namespace sl::state;
    using namespace sl::message_id;
    add(kCreated, kUpdate, sl::fn::kCreate, 0);
    add(kLoading, kUpdate, sl::fn::kLoadMovie, kWaiting);
    add(kWaiting, kUpdate, sl::fn::kWaitForMovie, 0);
    add(kOpening, kUpdate, sl::fn::kOpen, kRunning);
    add(kRunning, kUpdate, sl::fn::kTick, 0);
    add(kRunning, kDraw, sl::fn::kDraw, 0);
    add(kRunning, abort_message, sl::fn::kRequestAbort, 0);
    add(kEmptyOnly, sl::message_id::kEmpty, sl::fn::kEmptyHandler, 0);
    for (const Command& command : commands) add(kIdle, command.message, command.handler, 0);
    add(kRunning, kLeave, sl::fn::kLeave, 0);
    add(kIdle, kLeave, sl::fn::kLeave, 0);
    add(kLeaving, kLeave, sl::fn::kRelease, kReleased);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}

}  // namespace

// sub_821A6E18 SaveLoadScreen::ConstructMain(r3 module): abort 48; 43 saves,
// 46 loads the system save.
PPC_FUNC_IMPL(__imp__sub_821A6E18) {
    static constexpr Command kCommands[] = {{43, sl::fn::kCommandSaveSystem}, {46, sl::fn::kCommandLoadSystem}};
    Construct(ctx, base, sl::fn::kConstructMain, 48, kCommands);
}

// sub_821A7470 SaveLoadScreen::ConstructTitle(r3 module): abort 17; 13 loads
// the system save, 15 asks which player presses a button.
PPC_FUNC_IMPL(__imp__sub_821A7470) {
    static constexpr Command kCommands[] = {{13, sl::fn::kCommandLoadSystem}, {15, sl::fn::kCommandPickPlayer}};
    Construct(ctx, base, sl::fn::kConstructTitle, 17, kCommands);
}

// sub_821A7AC8 SaveLoadScreen::ConstructMode9(r3 module): abort 15; 8 loads
// the listed replay, 7 builds the list, 9 asks the replay question, 10 shows
// the replay notice.
PPC_FUNC_IMPL(__imp__sub_821A7AC8) {
    static constexpr Command kCommands[] = {{8, sl::fn::kCommandReplayLoad},
                                            {7, sl::fn::kCommandReplayList},
                                            {9, sl::fn::kCommandReplayQuestion},
                                            {10, sl::fn::kCommandReplayNotice}};
    Construct(ctx, base, sl::fn::kConstructMode9, 15, kCommands);
}

// sub_821A8210 SaveLoadScreen::ConstructMode4(r3 module): abort 32; 29 saves
// the system save.
PPC_FUNC_IMPL(__imp__sub_821A8210) {
    static constexpr Command kCommands[] = {{29, sl::fn::kCommandSaveSystem}};
    Construct(ctx, base, sl::fn::kConstructMode4, 32, kCommands);
}

// sub_821A87F0 SaveLoadScreen::ConstructMode5(r3 module): abort 30; 29 loads
// the two players' system saves.
PPC_FUNC_IMPL(__imp__sub_821A87F0) {
    static constexpr Command kCommands[] = {{29, sl::fn::kCommandLoadPlayers}};
    Construct(ctx, base, sl::fn::kConstructMode5, 30, kCommands);
}
