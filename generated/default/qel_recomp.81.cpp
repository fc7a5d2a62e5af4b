// Translated functions: the application's initialisation, which creates the
// title's components in their fixed order, and the release of them.
#include "qel_pch.h"

#include <array>

#include "base/log.h"
#include "records/game_app.h"
#include "records/guest_call.h"
#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/scheduler.h"

using namespace game_core;
namespace app = game_core::game_app;

namespace {

struct Step {
    uint32_t offset;   // where the application keeps the component
    const char* name;  // for the error line
};
// In creation order.
constexpr std::array<Step, 13> kSteps = {{
    {app::kLocalUsers, "the local-user component"},
    {app::kSaveComponent, "the save component"},
    {app::kJobPoolA, "job pool A"},
    {app::kJobPoolB, "job pool B"},
    {app::kVideoOutput, "the video output component"},
    {app::kHousekeeping, "the frame housekeeping component"},
    {app::kInputManager, "the input manager"},
    {app::kInput, "the input object"},
    {app::kGraphicsLoader, "the graphics loader"},
    {app::kHandlerComponent, "the handler component"},
    {app::kSkinningA, "skinning service A"},
    {app::kSkinningB, "skinning service B"},
    {app::kGameInterface, "the game component"},
}};

// Operator new of a component's block; its constructor runs on a non-zero block.
void NewThenConstruct(PPCContext& ctx, uint8_t* base, uint32_t size, uint32_t site, PPCFunc* constructor,
                      uint64_t r4) {
    ctx.r3 = size;
    ctx.lr = site + 4;
    sub_825A6880(ctx, base);
    if (R3(ctx) == 0) return;
    ctx.r4 = r4;
    ctx.lr = site + 16;
    constructor(ctx, base);
}

}  // namespace

// GameApp::Init (0x82090A08), slot 1 of the application: r3 = application,
// r4 = scheduler. Creates the thirteen components, publishes the skinning
// services and queues the application's tick handler 7; returns 1.
PPC_FUNC_IMPL(__imp__sub_82090A08) {
    const uint32_t object = R3(ctx);
    const uint32_t scheduler_object = static_cast<uint32_t>(ctx.r4);
    const uint32_t frame = PushFrame(ctx, base, 288);
    PPC_STORE_U32(object + app::kScheduler, scheduler_object);

    size_t step = 0;
    // qel-fix: the title stores whatever a creator answers and goes on, so a
    // failed creation surfaces later as a call through a null table; a
    // missing component now stops the start-up with an error line, the
    // components made so far are released, and the run ends before its first
    // pass (the scheduler's run returns at once when slot 1 answers 0).
    auto created = [&]() -> bool {
        const uint32_t component = R3(ctx);
        PPC_STORE_U32(object + kSteps[step].offset, component);
        if (component != 0) {
            ++step;
            return true;
        }
        base::Log(base::LogLevel::kError, "GameApp::Init: {} could not be created; the title ends", kSteps[step].name);
        for (size_t later = step + 1; later < kSteps.size(); ++later) PPC_STORE_U32(object + kSteps[later].offset, 0);
        ctx.r3 = object;
        ctx.lr = 0x82090A2C;
        sub_82090910(ctx, base);
        PopFrame(ctx, base);
        ctx.r3 = 0;
        return false;
    };
    auto record = [&](uint32_t address, std::initializer_list<uint32_t> words) {
        uint32_t at = address;
        for (uint32_t word : words) {
            PPC_STORE_U32(at, word);
            at += 4;
        }
        return address;
    };

    // 1: the local-user component.
    ctx.r3 = record(frame + 80, {scheduler_object, object + app::kLocalUsersInterface, 0, 0});
    ctx.lr = 0x82090A4C;
    sub_82099A08(ctx, base);
    if (!created()) return;

    // 2: the save component.
    ctx.r3 = record(frame + 96, {scheduler_object, object + app::kSaveComponentInterface, 1, 1});
    ctx.r4 = 100;
    ctx.lr = 0x82090A78;
    sub_820A63C8(ctx, base);
    if (!created()) return;

    // 3 and 4: the job pools, with their {processor, priority index} pairs.
    const uint32_t pairs_a = record(frame + 136, {2, 2});
    ctx.r3 = record(frame + 112, {scheduler_object, object + app::kJobPoolInterface, 13, 4, pairs_a, 1});
    ctx.lr = 0x82090AB0;
    sub_82095620(ctx, base);
    if (!created()) return;
    const uint32_t pairs_b = record(frame + 168, {3, 2, 5, 2});
    ctx.r3 = record(frame + 144, {scheduler_object, object + app::kJobPoolInterface, 12, 3, pairs_b, 2});
    ctx.lr = 0x82090AF8;
    sub_82095620(ctx, base);
    if (!created()) return;

    // 5: the video output component, kept as its render-handler interface.
    ctx.r3 = record(frame + 184, {scheduler_object, object + app::kVideoOutputInterface});
    ctx.lr = 0x82090B14;
    sub_820925A0(ctx, base);
    if (!created()) return;

    // 6: the frame housekeeping component.
    NewThenConstruct(ctx, base, 8, 0x82090B20, &sub_82092710,
                     record(frame + 192, {scheduler_object, object + app::kHousekeepingInterface}));
    if (!created()) return;

    // 7 and 8: the input manager and the input object.
    ctx.r3 = record(frame + 200, {scheduler_object, object + app::kInputManagerInterface});
    ctx.lr = 0x82090B6C;
    sub_82098C70(ctx, base);
    if (!created()) return;
    ctx.r3 = record(frame + 208, {scheduler_object, object + app::kInputInterface});
    ctx.lr = 0x82090B88;
    sub_820993E8(ctx, base);
    if (!created()) return;

    // 9: the graphics loader, over job pool A.
    ctx.r3 = record(frame + 216, {object + app::kGraphicsLoaderInterface, PPC_LOAD_U32(object + app::kJobPoolA)});
    ctx.lr = 0x82090BA8;
    sub_82091160(ctx, base);
    if (!created()) return;

    // 10: the 44-byte handler component.
    NewThenConstruct(ctx, base, 44, 0x82090BB4, &sub_82098630,
                     record(frame + 224, {scheduler_object, object + app::kHandlerComponentInterface}));
    if (!created()) return;

    // 11 and 12: the skinning services, then both published.
    NewThenConstruct(ctx, base, 8, 0x82090C00, &sub_820AC8F8, object + app::kSkinningAInterface);
    if (!created()) return;
    NewThenConstruct(ctx, base, 8, 0x82090C3C, &sub_820AC848, object + app::kSkinningBInterface);
    if (!created()) return;
    PPC_STORE_U32(app::kSkinningAGlobal, PPC_LOAD_U32(object + app::kSkinningA));
    PPC_STORE_U32(app::kSkinningBGlobal, PPC_LOAD_U32(object + app::kSkinningB));

    // 13: the game component, kept as its game interface.
    ctx.r3 = record(frame + 232, {scheduler_object, object + app::kGameComponentInterface});
    ctx.lr = 0x82090C98;
    sub_82094AB8(ctx, base);
    if (!created()) return;

    // 14: GameApp::Tick as tick handler 7.
    const uint32_t delegate_record =
        record(frame + 240, {delegate::kWideClassTable, object, app::kTick, 0});
    const uint32_t key = record(frame + 256, {app::kTickKey});
    ctx.r4 = key;
    ctx.r5 = delegate_record;
    CallSlot(ctx, base, scheduler_object, scheduler::kSlotAddTickHandler, 0x82090CD4);

    PopFrame(ctx, base);
    ctx.r3 = 1;
}

// GameApp::ReleaseComponents (0x82090910), slot 3 of the application.
PPC_FUNC_IMPL(__imp__sub_82090910) {
    const uint32_t object = R3(ctx);
    PushFrame(ctx, base, 96);
    uint32_t site = 0x82090930;
    for (uint32_t offset : {app::kGameInterface, app::kSkinningA, app::kSkinningB, app::kUnsetComponents[1],
                            app::kUnsetComponents[0], app::kUnsetComponents[2], app::kInput, app::kGraphicsLoader,
                            app::kInputManager, app::kVideoOutput, app::kJobPoolB, app::kJobPoolA}) {
        ctx.r3 = object + offset;
        ctx.lr = site;
        sub_82090380(ctx, base);
        site += 8;
    }
    ctx.r3 = object + app::kHandlerComponent;
    ctx.lr = site;
    sub_820A87A0(ctx, base);
    ctx.r3 = object + app::kHousekeeping;
    ctx.lr = site + 8;
    sub_820903D0(ctx, base);
    ctx.r3 = object + app::kSaveComponent;
    ctx.lr = site + 16;
    sub_82090380(ctx, base);
    PopFrame(ctx, base);
}
