/*
 * Builds a RaceMode with the real constructor, binds recording fakes for callees of other areas,
 * and drives messages and ticks through the title's pump while keeping one ordered trace. The
 * fakes, the state watcher and the read-back of the message ring all append to that trace, and the
 * list helpers filter it. The callees the constructor reaches have to be bound before it runs, and
 * the table states are first read after it. Within one pump or tick the calls are traced as they
 * happen, then the last state changes, then the delivered messages.
 */
#include "support/race_world.h"
#include "support/queued_messages.h"

#include "qel_pch.h"

#include <gtest/gtest.h>

#include "guest/indirect_call.h"
#include "records/game_modes.h"
#include "records/message_tables.h"
#include "race_mode_totals.h"
#include "records/race_data.h"


namespace test_support::race_world {

namespace rt = race_tasks;
namespace gm = game_core::game_messages;

namespace {

// Indexed like rt::kTaskTables: NoteStates names table i by entry i here, so the two must keep the
// same order.
constexpr const char* kModuleNames[rt::kModuleCount] = {
    "race start", "race flow", "racers' driving", "race cameras", "race rules",
    "race scene", "race menus", "car audio",       "race overlays"};

// The constructor's callees of other areas (the race overlays' Clear is the
// real one), and the five registrations of other areas, as recording fakes.
constexpr std::pair<uint32_t, const char*> kConstructorCallees[] = {
    {game_core::kTracksideCamerasConstruct, "TracksideCameras::TracksideCameras"},
    {game_core::kStageViewConstruct, "StageView::StageView"},
    {0x82596E68u, "ResourcePackage"},
};
constexpr std::pair<uint32_t, const char*> kOtherRegistrations[] = {
    {rt::fn::kRaceCamerasRegister, "RaceCameras::Register"},
    {rt::fn::kRaceSceneRegister, "RaceScene::Register"},
    {rt::fn::kRaceMenusRegister, "RaceMenus::Register"},
    {rt::fn::kCarAudioRegister, "CarAudio::Register"},
    {rt::fn::kRaceOverlaysRegister, "RaceOverlays::Register"},
};

}  // namespace

const char* ModuleName(uint32_t index) { return index < rt::kModuleCount ? kModuleNames[index] : "?"; }

RaceWorld::RaceWorld(const RaceWorldOptions& options)
    : image_(race::MakeRaceImage({.constants = options.constants, .cars = options.cars})) {
    BindDelegateClasses();
    for (const auto& [address, name] : kConstructorCallees) fakes_.Bind(address, Traced(name, {}));
    for (const auto& [address, name] : kOtherRegistrations) FakeBody(address, name);

    // The in-race UI object: every class slot a recording fake.
    for (uint32_t n = 0; n < kUiSlots; ++n) Write<uint32_t>(kUiClass + 4 * n, NewFake("Ui.slot" + std::to_string(n)));
    Write<uint32_t>(kUiObject, kUiClass);
    Write<uint32_t>(rt::kRaceUi, kUiObject);

    mode_ = Allocate(rt::kSize);
    Call(&sub_821073B8, {mode_});
    // This is the first block Allocate hands out, so the mode lies at kModeHeap in each world;
    // totals remembered under that address must not carry over from an earlier one.
    race_mode_totals::Forget(mode_);  // a fresh race, though not built
    // Fakes called during construction ran NoteStates on a block that could still hold
    // kHeapPattern, so their events are dropped. The states read next make the constructor's
    // values the starting point for the first kState event.
    trace_.clear();
    for (uint32_t i = 0; i < rt::kModuleCount; ++i) seen_states_[i] = State(rt::kTaskTables[i]);
}

void RaceWorld::BindDelegateClasses() {
    // The three handler delegate classes' invokes as the title's behave: the
    // empty one does nothing; the member-function one calls its function
    // with r3 = its object; the member-function-pointer one calls its code
    // with r4 = its object and r3 as it came.
    namespace td = game_core::table_delegate;
    // The counter moves before it is used, so the first invoke sits at kFakeCode + 16 and the next
    // at kFakeCode + 32. NewFake draws on the same counter, which keeps fresh addresses distinct.
    const auto invoke = [this](uint32_t class_table, std::function<void(PPCContext&, uint8_t*)> body) {
        const uint32_t address = next_fake_ += 16;
        Write<uint32_t>(class_table + 4 * td::kSlotInvoke, address);
        fakes_.Bind(address, std::move(body));
    };
    // Each invoke first shows the delegate to the suite's hook (OnDelegate).
    invoke(td::kEmptyClass, [this](PPCContext& ctx, uint8_t* b) {
        const uint32_t self = static_cast<uint32_t>(ctx.r3);
        if (self == game_core::message_handlers::kDefaultSlot + game_core::handler_slot::kDelegate) return;
        if (delegate_hook_) delegate_hook_(0, guest::load_be<uint32_t>(b, self + td::kObject), ctx, b);
    });
    invoke(td::kMemberFunctionClass, [this](PPCContext& ctx, uint8_t* b) {
        const uint32_t self = static_cast<uint32_t>(ctx.r3);
        const uint32_t function = guest::load_be<uint32_t>(b, self + td::kFunction);
        ctx.r3 = guest::load_be<uint32_t>(b, self + td::kObject);
        if (delegate_hook_ && delegate_hook_(function, static_cast<uint32_t>(ctx.r3), ctx, b)) return;
        guest::CallIndirect(ctx, b, function);
    });
    invoke(td::kMemberPointerClass, [this](PPCContext& ctx, uint8_t* b) {
        const uint32_t self = static_cast<uint32_t>(ctx.r4);
        const uint32_t function = guest::load_be<uint32_t>(b, self + td::kFunction);
        ctx.r4 = guest::load_be<uint32_t>(b, self + td::kObject);
        if (delegate_hook_ && delegate_hook_(function, static_cast<uint32_t>(ctx.r4), ctx, b)) return;
        guest::CallIndirect(ctx, b, function);
    });
}

// A bump allocator that frees nothing. Each step leaves 16 to 31 spare bytes after the block: 16
// bytes advance the pointer by 32, 20 bytes by 48. The gap also takes the tail of the last pattern
// word when size is no multiple of four.
uint32_t RaceWorld::Allocate(uint32_t size) {
    const uint32_t block = next_block_;
    next_block_ += (size + 31u) & ~15u;
    for (uint32_t i = 0; i < size; i += 4) Write<uint32_t>(block + i, kHeapPattern);
    return block;
}

// Entries are written from index 0 and the count is set, not raised, so a second call gives the
// same list and earlier entries are replaced.
void RaceWorld::FillTaskList() const {
    for (uint32_t i = 0; i < rt::kModuleCount; ++i) Write<uint32_t>(Messages() + 4 * i, At(rt::kTaskTables[i]));
    Write<uint32_t>(Messages() + gm::kQueueTableCount, rt::kModuleCount);
}

// The row goes in at the table's count: with two rows present it lands at kEntries + 2 * kSize and
// the count becomes 3.
void RaceWorld::AddRow(uint32_t table, uint32_t state, uint32_t id, uint32_t next_state, uint32_t handler) const {
    namespace mh = game_core::message_handlers;
    namespace he = game_core::handler_entry;
    namespace td = game_core::table_delegate;
    const uint32_t module = At(table);
    const uint32_t count = Read<uint32_t>(module + mh::kCount);
    const uint32_t entry = module + mh::kEntries + he::kSize * count;
    const uint32_t key[4] = {state, id, 0, 0};
    for (uint32_t w = 0; w < 4; ++w) Write<uint32_t>(entry + he::kKey + 4 * w, key[w]);
    // The row points at the delegate stored inside itself, so copying a row elsewhere would leave
    // the copy calling through this one.
    Write<uint32_t>(entry + he::kDelegatePointer, entry + he::kDelegate);
    Write<uint32_t>(entry + he::kDelegate + td::kClass, handler ? td::kMemberFunctionClass : td::kEmptyClass);
    // Written for the empty class too, since that class's invoke hands this word to the suite's
    // hook.
    Write<uint32_t>(entry + he::kDelegate + td::kObject, module);
    Write<uint32_t>(entry + he::kDelegate + td::kFunction, handler);
    Write<uint32_t>(entry + he::kDelegate + td::kAdjustment, 0);
    Write<uint32_t>(entry + he::kNextState, next_state);
    Write<uint32_t>(module + mh::kCount, count + 1);
}

bool RaceWorld::Post(uint32_t id, uint32_t a, uint32_t b) const {
    return game_core::PostMessage(base(), Messages(), id, a, b);
}

void RaceWorld::Pump() {
    // Taken before the pump runs, because afterwards the counter has moved past the messages to be
    // traced. NoteStates then catches changes made after the last traced call.
    const uint32_t head = Read<uint32_t>(Messages() + gm::kQueueReadCounter);
    Call(&sub_821062E8, {Messages()});
    NoteStates();
    TraceDelivered(head);
}

void RaceWorld::TraceDelivered(uint32_t head) {
    // The ring keeps what it delivered: read the messages since head back.
    // A slot is written again once 50 more messages have been posted after
    // it, so the read-back holds only while every message posted since head
    // (delivered or still pending) fits the ring.
    const uint32_t after = Read<uint32_t>(Messages() + gm::kQueueReadCounter);
    const uint32_t pending = Read<uint32_t>(Messages() + gm::kQueuePending);
    // Delivered plus pending is the number of messages from head on. With a ring of 50, 30
    // delivered and 20 pending still fit; with 21 pending, the 51st message has taken the slot of
    // the first.
    if (after - head + pending > gm::kRingCapacity) {
        ADD_FAILURE() << "the trace cannot read back " << (after - head) << " delivered messages with " << pending
                      << " pending: more than the ring's " << gm::kRingCapacity
                      << " were posted in one pump, so the earliest slots were written over";
        return;
    }
    // The counters run on and are reduced just to find a slot: head 98 and after 101 read slots
    // 48, 49 and 0.
    for (uint32_t n = head; n != after && n - head < gm::kRingCapacity; ++n) {
        const uint32_t slot = Messages() + gm::kQueueRing + game_core::message::kSize * (n % gm::kRingCapacity);
        Event e{Event::Kind::kDelivered, std::to_string(Read<uint32_t>(slot + game_core::message::kId)), {}};
        for (uint32_t w = 0; w < 3; ++w) e.values[w] = Read<uint32_t>(slot + 4 * w);
        trace_.push_back(e);
    }
}

void RaceWorld::SetSetupOrigin(uint32_t value) const { Write<uint32_t>(RaceData(race_data::kSetupOrigin), value); }
void RaceWorld::SetRaceMode(uint32_t value) const { Write<uint32_t>(RaceData(race_data::kRaceMode), value); }
void RaceWorld::SetRaceFlags(uint32_t value) const { Write<uint32_t>(RaceData(rt::kRaceFlags), value); }
uint32_t RaceWorld::RaceFlags() const { return Read<uint32_t>(RaceData(rt::kRaceFlags)); }

void RaceWorld::QuietBuiltModules() {
    FakeBody(rt::fn::kRaceFlowRegister, "RaceFlow::Register");
    FakeBody(rt::fn::kRacerDrivingRegister, "RacerDriving::Register");
}

void RaceWorld::ModelFades() {
    fades_modelled_ = true;
    // Makes the behaviour for one direction. r7 is the overlay slot and r3 the length; a call for
    // another slot is traced but not modelled. Starting either fade zeroes the other's counter, so
    // at most one runs.
    const auto start = [this](bool rising) {
        return [this, rising](PPCContext& ctx, uint8_t*) {
            if (static_cast<uint32_t>(ctx.r7) != 0) return;
            const uint32_t length = static_cast<uint32_t>(ctx.r3);
            Write<uint32_t>(rt::kOverlay0FadeA, rising ? 0 : length);
            Write<uint32_t>(rt::kOverlay0FadeB, rising ? length : 0);
            Write<uint32_t>(rt::kOverlay0Alpha, 0);
        };
    };
    FakeBody(0x8209D038u, "OverlayQuads::Set", start(false));
    FakeBody(0x8209D0C8u, "OverlayQuads::SetToColor", start(true));
}

// A rising fade of 2 goes to 1 with alpha 0, then to 0 with alpha 255. One started with length 0
// never passes through 1, so its alpha stays 0.
void RaceWorld::StepFades() {
    const uint32_t falling = Read<uint32_t>(rt::kOverlay0FadeA);
    const uint32_t rising = Read<uint32_t>(rt::kOverlay0FadeB);
    if (falling) Write<uint32_t>(rt::kOverlay0FadeA, falling - 1);
    if (rising) {
        Write<uint32_t>(rt::kOverlay0FadeB, rising - 1);
        if (rising == 1) Write<uint32_t>(rt::kOverlay0Alpha, 255);
    }
}

uint32_t RaceWorld::Tick(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        // Read before the tick, so a handler that changes the word affects the fades from the next
        // tick on.
        const bool updates = Updates() != 0;
        const uint32_t head = Read<uint32_t>(Messages() + gm::kQueueReadCounter);
        Call(&sub_82151EF0, {kResult, mode_});
        NoteStates();
        TraceDelivered(head);
        if (fades_modelled_ && updates) StepFades();
        // The remaining ticks are dropped once a change is asked for, and kResult keeps that
        // tick's answer for ChangeAsked() and NextMode().
        if (ChangeAsked()) return NextMode();
    }
    return 0;
}

void RaceWorld::RenderOnly(uint32_t k) {
    for (uint32_t i = 0; i < k; ++i) Deliver(rt::message::kDraw);
}

// Compares with the last look, so a table that leaves a state and returns between two looks yields
// no event. Traced looks before each fake call, which puts a change ahead of the calls that follow
// it.
void RaceWorld::NoteStates() {
    for (uint32_t i = 0; i < rt::kModuleCount; ++i) {
        const uint32_t now = State(rt::kTaskTables[i]);
        if (now == seen_states_[i]) continue;
        Event e{Event::Kind::kState, kModuleNames[i], {seen_states_[i], now}};
        trace_.push_back(e);
        seen_states_[i] = now;
    }
}

// The event is stored before the behaviour runs, so it holds the registers as the caller passed
// them even if the behaviour replaces r3. Calls made from inside the behaviour come later in the
// trace.
FakeCallees::Behaviour RaceWorld::Traced(std::string name, FakeCallees::Behaviour behaviour) {
    return [this, name = std::move(name), behaviour](PPCContext& ctx, uint8_t* b) {
        NoteStates();
        Event e{Event::Kind::kCall, name,
                {static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5)}};
        e.f1 = ctx.f1;
        trace_.push_back(e);
        if (behaviour) behaviour(ctx, b);
    };
}

void RaceWorld::Fake(uint32_t address, std::string name, FakeCallees::Behaviour behaviour) {
    // The first binding copies the name and behaviour and the second moves them, so this order
    // must stay.
    fakes_.Bind(address, Traced(name, behaviour));
    fakes_.BindBody(address, Traced(std::move(name), std::move(behaviour)));
}

void RaceWorld::FakeBody(uint32_t address, std::string name, FakeCallees::Behaviour behaviour) {
    fakes_.BindBody(address, Traced(std::move(name), std::move(behaviour)));
}

uint32_t RaceWorld::NewFake(std::string name, FakeCallees::Behaviour behaviour) {
    const uint32_t address = next_fake_ += 16;
    fakes_.Bind(address, Traced(std::move(name), std::move(behaviour)));
    return address;
}

std::vector<uint32_t> RaceWorld::DeliveredIds() const {
    std::vector<uint32_t> ids;
    for (const Event& e : trace_)
        if (e.kind == Event::Kind::kDelivered) ids.push_back(e.values[0]);
    return ids;
}

std::vector<std::string> RaceWorld::CallNames() const {
    std::vector<std::string> names;
    for (const Event& e : trace_)
        if (e.kind == Event::Kind::kCall) names.push_back(e.name);
    return names;
}

std::vector<std::array<uint32_t, 3>> RaceWorld::CallsOf(const std::string& name) const {
    std::vector<std::array<uint32_t, 3>> calls;
    for (const Event& e : trace_)
        if (e.kind == Event::Kind::kCall && e.name == name) calls.push_back({e.values[0], e.values[1], e.values[2]});
    return calls;
}

std::vector<uint32_t> RaceWorld::Queued() const { return QueuedIds(*this, Messages()); }

PPCContext RaceWorld::Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const {
    return race::Call(image_, function, arguments);
}

}  // namespace test_support::race_world
