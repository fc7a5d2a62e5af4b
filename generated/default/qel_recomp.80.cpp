// Translated functions: the title's main, the application holder and the
// application object's construction, destruction, tick and field getters.
#include "qel_pch.h"

#include "base/log.h"
#include "records/game_app.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/scheduler.h"

using namespace game_core;
namespace app = game_core::game_app;

namespace {

// main's result when the title could not start (as the run answers when the
// application's initialisation fails); 0 after a run.
constexpr uint32_t kStartUpFailed = 1;

// The family of interface-base deleting destructors: the class's table into
// word +0, the object freed when bit 0 of the flags is set; returns the object.
void InterfaceBaseDeletingDestructor(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t site) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    PPC_STORE_U32(object, table);
    if (flags & 1) {
        ctx.r3 = object;
        ctx.lr = site + 4;
        PPC_CALL_UNBUILT(site, kFree);
    }
    PopFrame(ctx, base);
    ctx.r3 = object;
}

}  // namespace

// main (0x82090108): creates the application into a frame word, runs it and
// deletes it through slot 0; returns the run's result (non-zero when the
// title could not start).
PPC_FUNC_IMPL(__imp__sub_82090108) {
    const uint32_t frame = PushFrame(ctx, base, 96);
    const uint32_t holder = frame + 80;
    ctx.r3 = holder;
    ctx.lr = 0x82090120;
    sub_820909B8(ctx, base);
    // qel-fix: the title runs a holder of 0 and calls through the table of a
    // null object; a failed allocation of the application now ends the title
    // with an error line and the failed start-up's result, 1.
    if (PPC_LOAD_U32(holder) == 0) {
        base::Log(base::LogLevel::kError, "main: the application object could not be allocated; the title ends");
        PopFrame(ctx, base);
        ctx.r3 = kStartUpFailed;
        return;
    }
    ctx.r3 = holder;
    ctx.lr = 0x82090128;
    sub_82090378(ctx, base);
    const uint32_t result = R3(ctx);
    ctx.r3 = holder;
    ctx.lr = 0x82090130;
    sub_82090350(ctx, base);
    PopFrame(ctx, base);
    ctx.r3 = result;
}

// AppHolder::Run (0x82090378): continues in GameApp::Run with the held application.
PPC_FUNC_IMPL(__imp__sub_82090378) {
    ctx.r3 = PPC_LOAD_U32(R3(ctx));
    sub_8209ABE8(ctx, base);
}

// AppHolder::~AppHolder (0x82090350): deletes a held application through slot
// 0 with r4 = 1; the word keeps its value.
PPC_FUNC_IMPL(__imp__sub_82090350) {
    const uint32_t application = PPC_LOAD_U32(R3(ctx));
    if (application == 0) return;
    PushFrame(ctx, base, 96);
    ctx.r4 = 1;
    CallSlot(ctx, base, application, app::kSlotDeletingDestructor, 0x8209036C);
    PopFrame(ctx, base);
}

// GameApp::Create (0x820909B8): 136 bytes from operator new, constructed when
// non-null; the object or 0 goes into the word; returns the word's address.
PPC_FUNC_IMPL(__imp__sub_820909B8) {
    const uint32_t holder = R3(ctx);
    PushFrame(ctx, base, 96);
    ctx.r3 = app::kSize;
    ctx.lr = 0x820909D4;
    sub_825A6880(ctx, base);
    uint32_t object = R3(ctx);
    if (object != 0) {
        ctx.r3 = object;
        ctx.lr = 0x820909E4;
        sub_82090420(ctx, base);
        object = R3(ctx);
    }
    PPC_STORE_U32(holder, object);
    PopFrame(ctx, base);
    ctx.r3 = holder;
}

// GameApp::GameApp (0x82090420): the secondary interfaces' base tables, then
// every final table, then the initial words and flags.
PPC_FUNC_IMPL(__imp__sub_82090420) {
    const uint32_t object = R3(ctx);
    for (uint32_t i = 1; i < app::kInterfaceCount; ++i) PPC_STORE_U32(object + 4 * i, app::kTables[i].base_table);
    for (uint32_t i = 0; i < app::kInterfaceCount; ++i) PPC_STORE_U32(object + 4 * i, app::kTables[i].final_table);
    for (uint32_t offset : {app::kScheduler, app::kJobPoolA, app::kJobPoolB, app::kVideoOutput, app::kInputManager,
                            app::kInput, app::kGraphicsLoader, app::kUnsetComponents[0], app::kUnsetComponents[1],
                            app::kUnsetComponents[2], app::kSaveComponent, app::kLocalUsers}) {
        PPC_STORE_U32(object + offset, 0);
    }
    PPC_STORE_U8(object + app::kUnreadFlag, 0);
    PPC_STORE_U8(object + app::kRestartFlag, 0);
    PPC_STORE_U8(object + app::kQuitFlag, 0);
    ctx.r3 = object;
}

// GameApp::~GameApp (0x820905E0): the base tables of all sixteen interfaces
// back; releases nothing.
PPC_FUNC_IMPL(__imp__sub_820905E0) {
    const uint32_t object = R3(ctx);
    for (uint32_t i = 0; i < app::kInterfaceCount; ++i) PPC_STORE_U32(object + 4 * i, app::kTables[i].base_table);
}

// GameApp::DeletingDestructor (0x82090790).
PPC_FUNC_IMPL(__imp__sub_82090790) {
    const uint32_t object = R3(ctx);
    const uint32_t flags = static_cast<uint32_t>(ctx.r4);
    PushFrame(ctx, base, 96);
    ctx.lr = 0x820907A8;
    sub_820905E0(ctx, base);
    if (flags & 1) {
        ctx.r3 = object;
        ctx.lr = 0x820907B8;
        PPC_CALL_UNBUILT(0x820907B4, kFree);
    }
    PopFrame(ctx, base);
    ctx.r3 = object;
}

// GameApp::Tick (0x820902C8), tick handler 7: the input object's update, the
// restart flag cleared, and when the game interface reports that the game
// has stopped, tick handler 7 removed and the quit flag set.
PPC_FUNC_IMPL(__imp__sub_820902C8) {
    const uint32_t object = R3(ctx);
    const uint32_t scheduler_object = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 112);
    const uint32_t word = frame + 80;

    PPC_STORE_U32(word, 0);
    ctx.r4 = word;
    CallSlot(ctx, base, PPC_LOAD_U32(object + app::kInput), app::kInputSlotUpdate, 0x820902F4);

    PPC_STORE_U8(object + app::kRestartFlag, 0);
    CallSlot(ctx, base, PPC_LOAD_U32(object + app::kGameInterface), app::kGameSlotIsRunning, 0x82090310);
    if ((ctx.r3 & 0xFF) == 0) {
        PPC_STORE_U32(word, app::kTickKey);
        ctx.r4 = word;
        CallSlot(ctx, base, scheduler_object, scheduler::kSlotRemoveTickHandler, 0x82090330);
        PPC_STORE_U8(object + app::kQuitFlag, 1);
    }
    PopFrame(ctx, base);
}

// GameApp::ForwardToGame (0x820902B0): tail call of the game interface's
// slot 9 with the scheduler in r4.
PPC_FUNC_IMPL(__imp__sub_820902B0) {
    const uint32_t game = PPC_LOAD_U32(R3(ctx) + app::kGameInterface);
    const uint32_t target = SlotTarget(base, game, app::kGameSlotStart);
    ctx.r3 = game;
    ctx.ctr = target;
    PPC_CALL_INDIRECT_FUNC(target);
}

// Field getters.
PPC_FUNC_IMPL(__imp__sub_82090760) { ctx.r3 = PPC_LOAD_U8(R3(ctx) + app::kRestartFlag); }
PPC_FUNC_IMPL(__imp__sub_82090768) { ctx.r3 = PPC_LOAD_U8(R3(ctx) + app::kQuitFlag); }
PPC_FUNC_IMPL(__imp__sub_82090770) { ctx.r3 = PPC_LOAD_U32(R3(ctx) + 60); }
PPC_FUNC_IMPL(__imp__sub_82090778) { ctx.r3 = PPC_LOAD_U32(R3(ctx) + app::kScheduler); }
PPC_FUNC_IMPL(__imp__sub_82090780) { ctx.r3 = PPC_LOAD_U32(R3(ctx) + app::kInputManager); }
PPC_FUNC_IMPL(__imp__sub_82090788) { ctx.r3 = PPC_LOAD_U32(R3(ctx) + app::kInput); }

// Deleting destructors of the interface bases.
PPC_FUNC_IMPL(__imp__sub_82090148) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000A38, 0x82090170); }
PPC_FUNC_IMPL(__imp__sub_82090190) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000A50, 0x820901B8); }
PPC_FUNC_IMPL(__imp__sub_820901D8) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000A74, 0x82090200); }
PPC_FUNC_IMPL(__imp__sub_82090220) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000A88, 0x82090248); }
PPC_FUNC_IMPL(__imp__sub_82090268) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000AB4, 0x82090290); }
PPC_FUNC_IMPL(__imp__sub_82091A10) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000D48, 0x82091A38); }
PPC_FUNC_IMPL(__imp__sub_820926C8) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000D84, 0x820926F0); }
PPC_FUNC_IMPL(__imp__sub_820927E8) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000DA0, 0x82092810); }
PPC_FUNC_IMPL(__imp__sub_82092830) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000DD0, 0x82092858); }
PPC_FUNC_IMPL(__imp__sub_820994E0) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000F78, 0x82099508); }
PPC_FUNC_IMPL(__imp__sub_82099A50) { InterfaceBaseDeletingDestructor(ctx, base, 0x82000FC8, 0x82099A78); }
