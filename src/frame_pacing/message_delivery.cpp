// The overrides of GameMessages::Pump (0x821062E8) and TickHandlers::Dispatch
// (0x82099A98). Neither tests a switch; the title's own pump never runs.
#include "frame_pacing/message_delivery.h"

#include <array>
#include <map>
#include <utility>

#include "base/log.h"
#include "debug/draw_steps.h"
#include "debug/menu_selection.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/handler_targets.h"
#include "frame_pacing/input_logs.h"
#include "frame_pacing/pacing_clock.h"
#include "frame_pacing/pass_facts.h"
#include "frame_pacing/pass_hooks.h"
#include "interpolation/blend_state.h"
#include "qel_pch.h"
#include "records/guest_call.h"
#include "records/message_tables.h"

namespace frame_pacing {
namespace {

// One second in nanoseconds, the unit of PacingNow; each tally below writes at most one batch of
// lines per interval.
constexpr int64_t kLineInterval = 1'000'000'000;

// The pump's guest frame and return addresses, as the translated pump has
// them (its handlers were built and tested against these).
constexpr uint32_t kPumpFrame = 128;
constexpr uint32_t kMessageCopy = 80;  // in the pump's frame
constexpr uint32_t kAfterLookUp = 0x82106354;
constexpr uint32_t kAfterHandler = 0x82106374;

// The tick call's guest frame.
constexpr uint32_t kTickFrame = 96;
constexpr uint32_t kAfterTick = 0x82099AC4;

// The current render-command list and its used-slot count.
constexpr uint32_t kCurrentList = 0x8296B918;
constexpr uint32_t kListUsedSlots = 12;

struct Tally {
    int32_t calls = 0;
    int32_t slots = 0;
};

// One instance holds everything kept between calls, with no lock, so the pump and the tick
// dispatch must stay on one thread.
struct Delivery {
    uint32_t tick_handler = 0;
    // A skipped update is counted in both of the first two: three updates on logic passes and two
    // on render-only passes give 5 and 2. An update delivered through a filter still counts as
    // skipped.
    std::array<int32_t, 4> counts{};  // updates, skipped updates, draws, others
    int64_t message_line = 0;
    std::map<std::pair<uint32_t, uint32_t>, Tally> recording;
    int64_t recording_line = 0;
    bool recording_started = false;
    std::map<std::pair<uint32_t, uint32_t>, int32_t> ticks;
    int64_t tick_line = 0;
};

Delivery& TheDelivery() {
    static Delivery delivery;
    return delivery;
}

bool InfoLines() { return base::LevelEnabled(base::LogLevel::kInfo); }

// Charges a handler with the growth of the list's used-slot count over its call: 40 before and 52
// after adds one call and 12 slots. A handler that used no slots gets no entry.
void TallyRecording(uint32_t list, uint32_t used_before, uint32_t message, uint32_t target, uint8_t* base) {
    Delivery& d = TheDelivery();
    if (list == 0 || !FLAGS_log_recording_handlers_storage_().get()) return;
    if (guest::load_be<uint32_t>(base, kCurrentList) != list) return;  // the handler switched lists
    const uint32_t slots = guest::load_be<uint32_t>(base, list + kListUsedSlots) - used_before;
    if (slots != 0) {
        Tally& tally = d.recording[{message, target}];
        tally.calls += 1;
        tally.slots += static_cast<int32_t>(slots);
    }
    const int64_t now = PacingNow();
    // The first interval starts here rather than at clock zero, so the first lines also cover a
    // full interval.
    if (!d.recording_started) {
        d.recording_started = true;
        d.recording_line = now;
    }
    if (now - d.recording_line < kLineInterval) return;
    d.recording_line = now;
    if (InfoLines()) {
        for (const auto& [key, tally] : d.recording) {
            base::Log(base::LogLevel::kInfo, "recording: message {} handler {:08X}: {} calls, {} slots", key.first,
                      key.second, tally.calls, tally.slots);
        }
    }
    // Cleared even when info lines are off, so each interval starts from nothing and the map does
    // not keep growing.
    d.recording.clear();
}

void CallGuest(PPCContext& ctx, uint8_t* base, uint32_t function) {
    ctx.ctr = function;
    guest::CallIndirect(ctx, base, function);
}

// Looks up the table's functor for the message and calls its invoke slot, unless the pass kind,
// the filter or the debug hiding drops it. Those tests go by the handler's target, not by the
// invoke function.
void DeliverToTable(PPCContext& ctx, uint8_t* base, uint32_t pump, uint32_t table, uint32_t message,
                    const std::string* filter) {
    ctx.r3 = table;
    ctx.r4 = message;
    ctx.lr = kAfterLookUp;
    sub_82106280(ctx, base);
    const uint32_t functor =
        guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + game_core::handler_slot::kDelegatePointer);
    const uint32_t function = game_core::SlotTarget(base, functor, game_core::table_delegate::kSlotInvoke);
    const uint32_t target = MessageHandlerTarget(base, functor);
    const uint32_t id = guest::load_be<uint32_t>(base, message + game_core::message::kId);
    ctx.r3 = functor;
    ctx.r4 = pump;
    ctx.lr = kAfterHandler;
    if (GameMessages_IsRenderOnlyPass() && SkipOnRenderOnlyPass(target)) return;
    if (filter && !FilterLists(*filter, target)) return;
    if (debug::IsHidden(target)) return;

    // Read before the call, because the handler may fill or switch the list; TallyRecording
    // compares against this snapshot. With no current list there is no count to read, and a list
    // of 0 makes the tally return.
    const uint32_t list = guest::load_be<uint32_t>(base, kCurrentList);
    const uint32_t used_before = list == 0 ? 0 : guest::load_be<uint32_t>(base, list + kListUsedSlots);
    // The debug steps bracket the call in mirrored order, the frame-state diff outermost, so an
    // early return must come before this point.
    debug::FrameStateDiff_Before(base);
    debug::MenuSelectionScan_Before(base);
    interpolation::BlendState_SetHandler(target);
    GameMessages_SetCurrentHandler(target, id);
    InputLog_Run(0, id, target);
    // Latched only for a handler that really runs; GameMessages_SetRenderOnlyPass turns the latch
    // into the paused fact when the next pass starts.
    if (target == kPauseHandlerTarget) GameMessages_LatchPause();
    if (InputWatch_Active()) InputWatch_Copy(base);
    CallGuest(ctx, base, function);
    InputWatch_After(base, 0, target);
    // The message goes back to 0xFFFFFFFF rather than 0, since 0 is the id of an update.
    GameMessages_SetCurrentHandler(0, 0xFFFFFFFFu);
    interpolation::BlendState_SetHandler(0);
    debug::MenuSelectionScan_After(base, "message handler", target);
    debug::FrameStateDiff_After(base, "message handler", target);
    TallyRecording(list, used_before, id, target, base);
}

void LogMessageCounts() {
    Delivery& d = TheDelivery();
    // While the flag is clear the counts go on growing, so the first line after it is set covers
    // everything since the last reset.
    if (!FLAGS_log_game_messages_storage_().get()) return;
    const int64_t now = PacingNow();
    if (now - d.message_line < kLineInterval) return;
    if (InfoLines()) {
        base::Log(base::LogLevel::kInfo, "game messages: {} updates ({} skipped), {} draws, {} others", d.counts[0],
                  d.counts[1], d.counts[2], d.counts[3]);
    }
    d.counts = {};
    d.message_line = now;
}

void TallyTick(uint32_t function, uint32_t target) {
    Delivery& d = TheDelivery();
    d.ticks[{function, target}] += 1;
    const int64_t now = PacingNow();
    if (now - d.tick_line < kLineInterval) return;
    if (InfoLines()) {
        for (const auto& [key, calls] : d.ticks) {
            base::Log(base::LogLevel::kInfo, "tick handler on render-only passes: tick {:08X} target {:08X}: {} calls",
                      key.first, key.second, calls);
        }
    }
    d.ticks.clear();
    d.tick_line = now;
}

}  // namespace

void Deliver(PPCContext& ctx, uint8_t* base, uint32_t pump, uint32_t message, const std::string* filter) {
    using namespace game_core::game_messages;
    const uint32_t tables = guest::load_be<uint32_t>(base, pump + kQueueTableCount);
    // The table pointers lie at the start of the record, 4 bytes each, and are visited in order. A
    // claimed count of 60 delivers to tables 0 to 49 and then logs the error.
    for (uint32_t k = 0; k < tables; ++k) {
        // A table count past the 50 pointers (a corrupt record) would read
        // ring words as tables; the walk stops there.
        if (k >= kTableCapacity) {
            base::Log(base::LogLevel::kError, "GameMessages::Pump: record {:08X} claims {} tables", pump, tables);
            break;
        }
        DeliverToTable(ctx, base, pump, guest::load_be<uint32_t>(base, pump + 4 * k), message, filter);
    }
}

uint32_t CurrentTickHandler() { return TheDelivery().tick_handler; }

void ResetMessageDeliveryForTesting() { TheDelivery() = Delivery{}; }

}  // namespace frame_pacing

// GameMessages::Pump: r3 = the pump record (a message record + 4).
extern "C" void sub_821062E8(PPCContext& ctx, uint8_t* base) {
    namespace fp = frame_pacing;
    using namespace game_core::game_messages;
    const uint32_t pump = static_cast<uint32_t>(ctx.r3);
    const uint32_t frame = game_core::PushFrame(ctx, base, fp::kPumpFrame);
    const uint32_t message = frame + fp::kMessageCopy;
    fp::Delivery& d = fp::TheDelivery();
    // The pending count is read again after each message, so messages that handlers queue during a
    // delivery are handled in this same run.
    for (uint32_t pending = guest::load_be<uint32_t>(base, pump + kQueuePending); pending != 0;
         pending = guest::load_be<uint32_t>(base, pump + kQueuePending)) {
        // The message is taken off the queue before its handlers run, so a handler that pumps
        // again gets the next message, not this one.
        guest::store_be<uint32_t>(base, pump + kQueuePending, pending - 1);
        const uint32_t head = guest::load_be<uint32_t>(base, pump + kQueueReadCounter);
        guest::store_be<uint32_t>(base, pump + kQueueReadCounter, head + 1);
        // The read counter runs on without being reduced; only the remainder picks the slot, so a
        // counter of kRingCapacity + 2 reads slot 2.
        const uint32_t slot = pump + kQueueRing + game_core::message::kSize * (head % kRingCapacity);
        for (uint32_t w = 0; w < game_core::message::kSize; w += 4) {
            guest::store_be<uint32_t>(base, message + w, guest::load_be<uint32_t>(base, slot + w));
        }
        const uint32_t id = guest::load_be<uint32_t>(base, message + game_core::message::kId);
        const bool render_only = fp::GameMessages_IsRenderOnlyPass();
        if (id == fp::kMessageUpdate) {
            d.counts[0] += 1;
            if (!render_only) {
                fp::Deliver(ctx, base, pump, message, nullptr);
            } else {
                d.counts[1] += 1;
                // On a render-only pass an update reaches only targets the filter lists, and an
                // empty filter delivers it to none. Draws and other messages have no filter,
                // though DeliverToTable can still skip targets by pass kind.
                const std::string filter = fp::RenderOnlyUpdateFilter();
                if (!filter.empty()) fp::Deliver(ctx, base, pump, message, &filter);
            }
        } else if (id == fp::kMessageDraw) {
            d.counts[2] += 1;
            interpolation::BlendState_BeforeDraw(base, render_only);
            fp::Deliver(ctx, base, pump, message, nullptr);
            fp::PassHook_AfterDraw(base);
        } else {
            d.counts[3] += 1;
            fp::Deliver(ctx, base, pump, message, nullptr);
        }
    }
    fp::LogMessageCounts();
    game_core::PopFrame(ctx, base);
}

// TickHandlers::Dispatch: r3 = the argument for the tick function, r4 = the
// tick handler functor.
extern "C" void sub_82099A98(PPCContext& ctx, uint8_t* base) {
    namespace fp = frame_pacing;
    const uint32_t functor = static_cast<uint32_t>(ctx.r4);
    const uint32_t target = fp::TickHandlerTarget(base, functor);
    const bool render_only = fp::GameMessages_IsRenderOnlyPass();
    // Leaves before touching registers or the stack, so the caller gets r3 back as it passed it.
    if (render_only && fp::SkipOnRenderOnlyPass(target)) return;
    const uint32_t table = guest::load_be<uint32_t>(base, functor);
    const uint32_t function = guest::load_be<uint32_t>(base, table + 4);
    if (render_only && FLAGS_log_tick_handlers_storage_().get()) fp::TallyTick(function, target);
    fp::InputLog_Run(1, function, target);
    debug::FrameStateDiff_Before(base);
    debug::MenuSelectionScan_Before(base);
    if (fp::InputWatch_Active()) fp::InputWatch_Copy(base);
    fp::TheDelivery().tick_handler = target;

    // The title's call, with its guest frame.
    const uint32_t caller = static_cast<uint32_t>(ctx.r1);
    // Saves lr 8 bytes below the caller's stack pointer and the back chain at the bottom of the
    // new 96-byte frame, both before r1 moves down.
    guest::store_be<uint32_t>(base, caller - 8, static_cast<uint32_t>(ctx.lr));
    guest::store_be<uint32_t>(base, caller - fp::kTickFrame, caller);
    ctx.r1 -= fp::kTickFrame;
    guest::store_be<uint64_t>(base, caller + 24, ctx.r4);
    // r4 must take the argument before r3 is overwritten with the functor, which the tick function
    // expects first.
    ctx.r4 = static_cast<uint32_t>(ctx.r3);
    ctx.r3 = functor;
    ctx.r10 = table;
    ctx.r11 = function;
    ctx.lr = fp::kAfterTick;
    fp::CallGuest(ctx, base, function);
    ctx.r1 += fp::kTickFrame;
    // With r1 back at the caller's value, r1 - 8 is again the word stored before the call, so lr
    // gets the caller's return address.
    ctx.r12 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1) - 8);
    ctx.lr = ctx.r12;

    fp::TheDelivery().tick_handler = 0;
    fp::InputWatch_After(base, 1, target);
    debug::MenuSelectionScan_After(base, "tick handler", target);
    debug::FrameStateDiff_After(base, "tick handler", target);
}
