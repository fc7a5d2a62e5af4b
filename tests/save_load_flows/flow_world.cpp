/*
 * Drives the screen's step functions tick by tick against scripted input and records what they do
 * as log lines, opened layouts, sounds and message ids. The constructor lays the records out in
 * guest memory and publishes their addresses; the fakes then answer through Query, FirstFired,
 * ListUpdate and Note, which a host model can call to get the same answers. A tick runs the test's
 * own actions, counts the slots down, runs the current step, notes a return to idle and finally
 * draws. That order matters: a step sees slot changes made in its own tick, and a transition it
 * starts is drawn in that tick.
 */
#include "flow_world.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/message_tables.h"
#include "records/save_status.h"

// Declared at global scope, outside the namespace, because the tables below take these functions'
// addresses. The first 27 follow the order of the step table, the last eight that of the openings.
PPC_FUNC(sub_821A28E0);
PPC_FUNC(sub_821A2AF8);
PPC_FUNC(sub_821A2C98);
PPC_FUNC(sub_821A2EE8);
PPC_FUNC(sub_821A4D30);
PPC_FUNC(sub_821A2FB0);
PPC_FUNC(sub_821A32C0);
PPC_FUNC(sub_821A33E8);
PPC_FUNC(sub_821A3728);
PPC_FUNC(sub_821A4DE0);
PPC_FUNC(sub_821A3868);
PPC_FUNC(sub_821A3950);
PPC_FUNC(sub_821A3A08);
PPC_FUNC(sub_821A3C60);
PPC_FUNC(sub_821A67E8);
PPC_FUNC(sub_821A3DE8);
PPC_FUNC(sub_821A4E60);
PPC_FUNC(sub_821A3ED8);
PPC_FUNC(sub_821A4228);
PPC_FUNC(sub_821A4450);
PPC_FUNC(sub_821A4810);
PPC_FUNC(sub_821A4EF8);
PPC_FUNC(sub_821A2208);
PPC_FUNC(sub_821A4970);
PPC_FUNC(sub_821A4AC0);
PPC_FUNC(sub_821A4FD8);
PPC_FUNC(sub_821A2338);
PPC_FUNC(sub_821A5450);
PPC_FUNC(sub_821A5540);
PPC_FUNC(sub_821A1D38);
PPC_FUNC(sub_821A1E18);
PPC_FUNC(sub_821A1ED8);
PPC_FUNC(sub_821A1FA8);
PPC_FUNC(sub_821A2070);
PPC_FUNC(sub_821A2138);

namespace flow_world {

namespace fl = save_load_flows;
namespace st = save_load_screen::step;
namespace pr = save_load_screen::params;
namespace cl = save_load_flows::callee;
namespace ss = save_status;

namespace {

// Clear of the save status world (0x40000000 up), which a world on the real
// save stack places in the same image.
constexpr uint32_t kBase = 0x48000000u;
// Holds the game message record; `queue` points to a table inside it.
constexpr uint32_t kRecord = kBase + 0x8000;
constexpr uint32_t kBlock = kBase + 0x9000;  // the save buffers block
// Passed in r3 to an opening; nothing is written at this address here.
constexpr uint32_t kModule = kBase + 0xA000;

// Pairs a guest address with the host function that carries out its code, so tests can name
// functions by guest address.
struct Function {
    uint32_t address;
    PPCFunc* body;
};

// The step table, written out from the screen's table of 27 steps.
const Function kSteps[] = {
    {0x821A28E0u, &sub_821A28E0}, {0x821A2AF8u, &sub_821A2AF8}, {0x821A2C98u, &sub_821A2C98},
    {0x821A2EE8u, &sub_821A2EE8}, {0x821A4D30u, &sub_821A4D30}, {0x821A2FB0u, &sub_821A2FB0},
    {0x821A32C0u, &sub_821A32C0}, {0x821A33E8u, &sub_821A33E8}, {0x821A3728u, &sub_821A3728},
    {0x821A4DE0u, &sub_821A4DE0}, {0x821A3868u, &sub_821A3868}, {0x821A3950u, &sub_821A3950},
    {0x821A3A08u, &sub_821A3A08}, {0x821A3C60u, &sub_821A3C60}, {0x821A67E8u, &sub_821A67E8},
    {0x821A3DE8u, &sub_821A3DE8}, {0x821A4E60u, &sub_821A4E60}, {0x821A3ED8u, &sub_821A3ED8},
    {0x821A4228u, &sub_821A4228}, {0x821A4450u, &sub_821A4450}, {0x821A4810u, &sub_821A4810},
    {0x821A4EF8u, &sub_821A4EF8}, {0x821A2208u, &sub_821A2208}, {0x821A4970u, &sub_821A4970},
    {0x821A4AC0u, &sub_821A4AC0}, {0x821A4FD8u, &sub_821A4FD8}, {0x821A2338u, &sub_821A2338},
};

// Reached by address through Open. They are kept apart from kSteps because a position in that
// table is a step number.
const Function kOpenings[] = {
    {0x821A5450u, &sub_821A5450}, {0x821A5540u, &sub_821A5540}, {0x821A1D38u, &sub_821A1D38},
    {0x821A1E18u, &sub_821A1E18}, {0x821A1ED8u, &sub_821A1ED8}, {0x821A1FA8u, &sub_821A1FA8},
    {0x821A2070u, &sub_821A2070}, {0x821A2138u, &sub_821A2138},
};

// Searches both tables and gives null for an unknown address, which Call turns into a test
// failure.
PPCFunc* BodyOf(uint32_t address) {
    for (const Function& f : kSteps)
        if (f.address == address) return f.body;
    for (const Function& f : kOpenings)
        if (f.address == address) return f.body;
    return nullptr;
}

}  // namespace

// `s` is not checked and must be below 27, the number of entries in the table.
uint32_t StepFunction(uint32_t s) { return kSteps[s].address; }

World::World(Top top, bool bind, Saves saves) : saves_(saves) {
    step = kBase + 0x100;
    list = kBase + 0x200;
    params = kBase + 0x300;
    // The unsigned subtraction wraps, so the record's last byte lands at 0xFFFFFFFF: a record of
    // 0x40 bytes would start at 0xFFFFFFC0. At most one record is moved; the others keep their
    // places in the block at kBase.
    if (top == Top::kParams) params = 0u - pr::kSize;
    if (top == Top::kStep) step = 0u - st::kSize;
    if (top == Top::kList) list = 0u - save_load_screen::kListSize;
    queue = kRecord + game_core::game_messages::kTables;
    // The records are cleared before any field is set, since clearing later would wipe the values
    // written below.
    for (uint32_t w = 0; w < game_core::game_messages::kSize; w += 4) image.Write<uint32_t>(kRecord + w, 0);
    for (uint32_t w = 0; w < st::kSize; w += 4) image.Write<uint32_t>(step + w, 0);
    for (uint32_t w = 0; w < save_load_screen::kListSize; w += 4) image.Write<uint32_t>(list + w, 0);
    for (uint32_t w = 0; w < pr::kSize; w += 4) image.Write<uint32_t>(params + w, 0);
    // With no transition playing and no state pending, Draw returns early and Tick records no idle
    // until something writes these words.
    image.Write<uint32_t>(step + st::kPlaying, fl::transition::kNone);
    image.Write<uint32_t>(step + st::kReserved20, fl::transition::kNone);
    image.Write<uint32_t>(params + pr::kPendingState, pr::kNoPendingState);
    image.Write<uint32_t>(params + pr::kLayoutShown, fl::layout::kNone);
    // The screen's code finds its records through these three words, so they are written after
    // `top` has settled the addresses.
    image.Write<uint32_t>(save_load_screen::statics::kStep, step);
    image.Write<uint32_t>(save_load_screen::statics::kList, list);
    image.Write<uint32_t>(save_load_screen::statics::kParams, params);
    // Two hops lead to the buffers: the pointer word gives the block, and the block's words give
    // the load and image buffers.
    image.Write<uint32_t>(ss::buffers::kPointer, kBlock);
    image.Write<uint32_t>(kBlock + ss::buffers::kLoad, kLoadBuffer);
    image.Write<uint32_t>(kBlock + ss::buffers::kImage, kImageBuffer);
    image.Write<uint32_t>(fl::kReplayImagePointer, kReplayImage);
    image.Write<uint32_t>(save_load_screen::kGameModeWord, 2);
    for (uint32_t a : {fl::online::kBusyA, fl::online::kBusyB, fl::online::kHasSettings}) image.Write<uint32_t>(a, 0);
    if (bind) Bind();
}

World::~World() = default;

// Runs one guest function on a fresh context, so no register carries over between calls, and
// returns the low 32 bits of r3. If the address has no body, the test fails but goes on, and r3
// comes back unchanged.
uint32_t World::Call(uint32_t address, uint32_t r3) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.lr = 0x82F00010u;
    PPCFunc* body = BodyOf(address);
    EXPECT_NE(body, nullptr) << std::hex << address;
    if (body) body(ctx, image.base());
    return static_cast<uint32_t>(ctx.r3);
}

// Answers one named query from the player's slot, moves the slot's state where the call would, and
// logs the call with its answer. The low bit of `p` picks the slot, while the log shows `p` as it
// was given.
uint32_t World::Query(const std::string& name, uint32_t p) {
    Slot& s = slots[p & 1];
    uint32_t answer = 0;
    // A request is taken only on a ready slot (state 3) whose script allows it. It then turns the
    // slot busy (state 5), so a second request answers 0 until Advance has ended the first.
    auto request = [&s](bool taken, bool load) -> uint32_t {
        if (!taken || s.state != 3) return 0;
        s.state = 5;
        s.busy_left = s.busy_ticks;
        s.loading = load;
        return 1;
    };
    if (name == "DeviceState") answer = s.state;
    else if (name == "Call44") answer = s.result;
    else if (name == "Call8") answer = s.device;
    else if (name == "Call32") answer = s.pending;
    else if (name == "FindSystemSave") answer = s.find;
    else if (name == "CheckRoom") {
        // `rooms` gives one answer per call, and `room` answers once it is empty. BuildList below
        // works the same way with `lists`, then 7.
        answer = s.room;
        if (!s.rooms.empty()) answer = s.rooms.front(), s.rooms.pop_front();
    } else if (name == "Call4") {
        // Starts a selection whatever the slot's state was; Advance decides later how it ends.
        s.state = 4;
        s.select_left = s.select_ticks;
    } else if (name == "Call48") {
        // Only state 2 is changed, to ready with its result cleared. In any other state the call
        // does nothing but get logged.
        if (s.state == 2) s.state = 3, s.result = 0;
    } else if (name == "SaveSystemData") answer = request(s.save_taken, false);
    else if (name == "LoadSystemData") answer = request(s.load_taken, true);
    else if (name == "ReplayLoad") answer = request(s.load_taken, false);
    else if (name == "BuildList") {
        answer = 7;
        if (!s.lists.empty()) answer = s.lists.front(), s.lists.pop_front();
    } else if (name == "ReplayStatus") answer = s.find;
    else ADD_FAILURE() << "no query " << name;
    log_.push_back(fmt::format("{} {}({}) = {}", tick_, name, p, answer));
    return answer;
}

// Decides whether the list's confirm fires and sets the item that the selection then reports. A
// confirm scripted for this tick goes before the queued answers and leaves them untouched. Only
// the front answer is compared with the message code, so one whose code has not come up holds back
// those behind it.
bool World::FirstFired() {
    bool fired = false;
    if (image.Read<uint32_t>(list + fl::kListRowStep) != 0) return false;  // a moved row refuses
    if (auto it = confirms_.find(tick_); it != confirms_.end()) {
        selected_ = it->second;
        fired = true;
    } else if (!answers_.empty() && answers_.front().first == Param(pr::kMessageCode)) {
        selected_ = answers_.front().second;
        answers_.pop_front();
        fired = true;
    }
    if (fired) log_.push_back(fmt::format("{} confirm {}", tick_, selected_));
    return fired;
}

// Rewritten on each update, so a row move blocks the confirm until the next update clears the
// word.
void World::ListUpdate() { image.Write<uint32_t>(list + fl::kListRowStep, moves_.count(tick_) ? 1u : 0u); }

void World::Note(const std::string& line) { log_.push_back(fmt::format("{} {}", tick_, line)); }

void World::Bind() {
    BindScreen();
    // With real saves these addresses stay unfaked, and `slots` no longer decides what the screen
    // is told.
    if (saves_ == Saves::kScripted) BindSaves();
}

void World::BindSaves() {
    // r3 carries the player in and the answer out. `name` and `player` are copied because the fake
    // outlives this call; with `player` false, r3 is ignored and slot 0 answers.
    auto query = [this](uint32_t address, std::string name, bool player) {
        fakes.BindBody(address, [this, name, player](PPCContext& ctx, uint8_t*) {
            ctx.r3 = Query(name, player ? static_cast<uint32_t>(ctx.r3) : 0u);
        });
    };
    query(ss::kDeviceState, "DeviceState", true);
    query(ss::kCall44, "Call44", true);
    query(ss::kCall8, "Call8", true);
    query(ss::kCall32, "Call32", true);
    query(ss::kFindSystemSave, "FindSystemSave", true);
    query(ss::kCheckRoom, "CheckRoom", true);
    query(ss::kCall4, "Call4", true);
    query(ss::kCall48, "Call48", true);
    query(ss::kSaveSystemData, "SaveSystemData", false);
    query(ss::kLoadSystemData, "LoadSystemData", true);
    // The replay calls take a list position or a flag in r3, not a player.
    fakes.BindBody(0x8228FF88u, [this](PPCContext& ctx, uint8_t*) {
        // r3 is noted before Query's answer overwrites it, so one replay call leaves two log
        // lines. Slot 0 answers all three replay calls.
        Note(fmt::format("ReplayLoad at {}", static_cast<uint32_t>(ctx.r3)));
        ctx.r3 = Query("ReplayLoad", 0);
    });
    fakes.BindBody(0x82290378u, [this](PPCContext& ctx, uint8_t*) {
        Note(fmt::format("BuildList flag {}", static_cast<uint32_t>(ctx.r3)));
        ctx.r3 = Query("BuildList", 0);
    });
    fakes.BindBody(0x82290640u, [this](PPCContext& ctx, uint8_t*) {
        Note(fmt::format("ReplayStatus at {}", static_cast<uint32_t>(ctx.r3)));
        ctx.r3 = Query("ReplayStatus", 0);
    });
}

void World::BindScreen() {
    fakes.BindBody(cl::kImageCopy, [this](PPCContext& ctx, uint8_t*) {
        // Only the two addresses are logged; no bytes are copied, so a test cannot look for the
        // image at its destination.
        Note(fmt::format("ImageCopy({:08X}, {:08X})", static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)));
    });
    fakes.BindBody(cl::kSaveDataOf, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSaveData; });
    fakes.BindBody(cl::kSaveDataSecond, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSecond; });
    fakes.BindBody(cl::kPlayUi, [this](PPCContext& ctx, uint8_t*) { sounds_.push_back(static_cast<uint32_t>(ctx.r3)); });
    fakes.Bind(cl::kSetMessageText, [this](PPCContext& ctx, uint8_t*) {
        Note(fmt::format("MessageText({})", static_cast<uint32_t>(ctx.r3)));
    });
    fakes.Bind(cl::kSetQuestionText, [this](PPCContext& ctx, uint8_t*) {
        Note(fmt::format("QuestionText({})", static_cast<uint32_t>(ctx.r3)));
    });
    fakes.BindBody(cl::kListInit, [this](PPCContext& ctx, uint8_t* base) {
        // The first eight arguments arrive in r3 to r10; the ninth and tenth are read from the
        // stack at r1 + 84 and r1 + 92.
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        Note(fmt::format("ListInit({:08X}, {}, {}, {}, {}, {}, {}, {}, {}, {})", static_cast<uint32_t>(ctx.r3),
                         static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                         static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8), static_cast<uint32_t>(ctx.r9),
                         static_cast<uint32_t>(ctx.r10), guest::load_be<uint32_t>(base, r1 + 84),
                         guest::load_be<uint32_t>(base, r1 + 92)));
        // FirstFired and ListUpdate work on this world's own list record, so the screen has to set
        // up that same one.
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), list);
    });
    fakes.BindBody(cl::kListUpdate, [this](PPCContext&, uint8_t*) { ListUpdate(); });
    fakes.BindBody(cl::kListFirstFired, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = FirstFired() ? 1u : 0u; });
    fakes.BindBody(cl::kListGetSelection, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = selected_; });
}

void World::Advance(Slot& s, uint32_t p) {
    // The count drops once per tick. With select_ticks 2, a selection started by the step of tick
    // 5 ends at the start of tick 7, in state 3 if a device was chosen and state 1 if not. A count
    // of 0 leaves the slot in state 4, so scripts need at least 1.
    if (s.state == 4 && s.select_left > 0 && --s.select_left == 0) s.state = s.device != 0 ? 3u : 1u;
    // With busy_ticks 3, a request taken in tick 10 counts down in ticks 11, 12 and 13, and the
    // step of tick 13 already sees the end state.
    if (s.state == 5 && s.busy_left > 0 && --s.busy_left == 0) {
        s.state = s.end_state;
        s.result = s.end_result;
        if (s.loading && s.end_state == 3) {
            // Only a load that ends ready fills the buffer; a failed one leaves it alone. The
            // pattern carries the player, 0xA5A50000 for player 0 and 0xA5A50001 for player 1, so
            // a test can tell whose data arrived.
            for (uint32_t k = 0; k < fl::kSystemSaveBytes; k += 4)
                image.Write<uint32_t>(kLoadBuffer + k, 0xA5A50000u + p);
        }
    }
}

// Runs just the opening; the tick count does not move until Tick is called.
void World::Open(uint32_t opening) {
    if (open_model) open_model(opening);
    else Call(opening, kModule);
}

// Finishes the playing transition in one call, then starts the queued one or, if none is queued,
// makes the next step current.
void World::Draw() {
    const uint32_t playing = Step(st::kPlaying);
    if (playing == fl::transition::kNone) return;
    const uint32_t layout = Param(pr::kLayoutShown);
    switch (playing) {
        case fl::transition::kClose:
            // The shown layout changes here, so an opening queued behind this close reports the
            // new layout when it is drawn.
            SetParam(pr::kLayoutShown, Param(pr::kLayoutNext));
            log_.push_back(fmt::format("{} close", tick_));
            break;
        case fl::transition::kMove:
            log_.push_back(fmt::format("{} move", tick_));
            break;
        default:
            // Any transition other than a close or a move counts as an opening, and these are the
            // entries that Codes returns.
            opened_.push_back({playing, Param(pr::kMessageCode), layout});
            log_.push_back(fmt::format("{} open {} code {} layout {}", tick_, playing, Param(pr::kMessageCode),
                                       static_cast<int32_t>(layout)));
            // A wait layout restarts its tick count and hides the confirm, while a question or a
            // message shows it. Other layouts leave both words as they were.
            if (layout == fl::layout::kWait) {
                SetParam(pr::kTicks, 0);
                SetParam(pr::kConfirmShown, 0);
            } else if (layout == fl::layout::kQuestion || layout == fl::layout::kMessage) {
                SetParam(pr::kConfirmShown, 1);
            }
            break;
    }
    const uint32_t queued = Step(st::kQueued);
    if (queued != fl::transition::kNone) {
        // The queued transition is only made current here and is drawn on the next tick: a close
        // in tick 8 puts its opening in tick 9. The current step stays the same meanwhile.
        image.Write<uint32_t>(step + st::kPlaying, queued);
        image.Write<uint32_t>(step + st::kQueued, fl::transition::kNone);
        image.Write<uint32_t>(step + st::kReserved20, 0);
        image.Write<uint32_t>(step + st::kPhase, 0);
    } else {
        // The step changes only once no transition is left, so the next step first runs in the
        // following tick.
        image.Write<uint32_t>(step + st::kCurrent, Step(st::kNext));
        image.Write<uint32_t>(step + st::kPlaying, fl::transition::kNone);
        image.Write<uint32_t>(step + st::kPhase, 0);
    }
}

void World::Tick() {
    ++tick_;
    // Actions for the same tick run in the order they were added. They come before the countdown
    // and the step, so a slot changed here already counts in this tick.
    auto [from, to] = at_.equal_range(tick_);
    for (auto it = from; it != to; ++it) it->second();
    Advance(slots[0], 0);
    Advance(slots[1], 1);
    const uint32_t current = Step(st::kCurrent);
    if (current != fl::step::kNone) {
        EXPECT_LT(current, 27u) << "tick " << tick_;
        // EXPECT_LT records a failure but does not stop the tick, so this check keeps the table
        // index in range.
        if (current < 27) {
            if (model) model(current);
            else Call(kSteps[current].address, queue);
        }
    }
    // The request is reset once noted, so each return to idle is recorded a single time. Draw
    // still runs in the same tick.
    if (Param(pr::kPendingState) != pr::kNoPendingState) {
        idle_ticks.push_back(tick_);
        SetParam(pr::kPendingState, pr::kNoPendingState);
    }
    Draw();
}

void World::Ticks(uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) Tick();
}

bool World::RunToIdle(uint32_t most) {
    // An idle tick recorded earlier ends the loop before its first tick, so clear `idle_ticks`
    // before waiting for a second flow.
    for (uint32_t k = 0; k < most && idle_ticks.empty(); ++k) Tick();
    return !idle_ticks.empty();
}

std::vector<uint32_t> World::Codes() const {
    std::vector<uint32_t> codes;
    for (const Opened& o : opened_) codes.push_back(o.code);
    return codes;
}

std::vector<std::string> World::LogOf(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : log_) {
        // Drops the tick number so that lines compare without their timing: "12 confirm 0" becomes
        // "confirm 0". The prefix has to match at the start of what remains.
        const std::string rest = line.substr(line.find(' ') + 1);
        if (rest.rfind(prefix, 0) == 0) lines.push_back(rest);
    }
    return lines;
}

std::vector<uint32_t> World::Messages() const {
    namespace gm = game_core::game_messages;
    std::vector<uint32_t> ids;
    // Reads the ids from the start of the ring, one entry per pending message, which fits a queue
    // that nothing has drained or wrapped round.
    const uint32_t pending = image.Read<uint32_t>(queue + gm::kQueuePending);
    for (uint32_t k = 0; k < pending; ++k)
        ids.push_back(
            image.Read<uint32_t>(queue + gm::kQueueRing + game_core::message::kSize * k + game_core::message::kId));
    return ids;
}

std::vector<uint32_t> World::Sounds() const { return sounds_; }

}  // namespace flow_world
