// A world for the save and load screen's flows: the step record, the
// parameters and the list placed in guest memory (anywhere, or ending at the
// top of the window), a game message queue, the save buffers and the save
// data, fakes for the save status queries over a scripted slot per player,
// for the menu list (presses by tick), the sounds and the text setters, and
// a stand-in for the screen's dispatcher: each tick runs the current step
// (update) and then the playing transition (draw), the transitions ending in
// one call, as the screen runs them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/save_load_flows.h"
#include "records/saves.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace flow_world {

// One player's slot as the save status queries answer it.
struct Slot {
    uint32_t state = 3;   // DeviceState
    uint32_t result = 0;  // Call44
    uint32_t device = 1;  // Call8 after a selection
    uint32_t room = 0;    // CheckRoom (after `rooms` is used up)
    std::deque<uint32_t> rooms;
    uint32_t find = 7;           // FindSystemSave (and ReplaySaves::Status)
    std::deque<uint32_t> lists;  // ReplaySaves::BuildList's answers (then 7)
    uint32_t pending = 0;        // Call32
    bool save_taken = true;      // SaveSystemData / LoadSystemData take a request on a ready slot
    bool load_taken = true;
    uint32_t select_ticks = 2;  // the selection runs (state 4) so many ticks
    uint32_t busy_ticks = 3;    // a taken request keeps the slot busy (state 5) so many ticks
    uint32_t end_state = 3;     // then the slot's state and result
    uint32_t end_result = 0;
    // Internal.
    uint32_t select_left = 0, busy_left = 0;
    bool loading = false;
};

// An opened layout: the transition, the message code and the layout.
struct Opened {
    uint32_t transition, code, layout;
    bool operator==(const Opened&) const = default;
};

class World {
public:
    // `top`: the record placed so that it ends at 2^32.
    enum class Top { kNone, kParams, kStep, kList };
    // `bind`: the fakes bound (one world at a time); a world run by a host
    // model leaves them unbound and its model calls Query and the rest.
    // `saves`: the save status queries and the replay calls answered from
    // `slots` (scripted), or left to the real save stack (real: the caller
    // places it in `image`).
    enum class Saves { kScripted, kReal };
    explicit World(Top top = Top::kNone, bool bind = true, Saves saves = Saves::kScripted);
    ~World();

    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    Slot slots[2];

    uint32_t step, params, list;
    uint32_t queue;
    static constexpr uint32_t kLoadBuffer = 0x41000000u, kImageBuffer = 0x41100000u;
    static constexpr uint32_t kSaveData = 0x42000000u, kSecond = 0x42100000u;
    static constexpr uint32_t kReplayImage = 0x42400000u;

    // Runs an opening (r3 the module, unused) and then `ticks` ticks.
    void Open(uint32_t opening);
    void Ticks(uint32_t count);
    void Tick();
    // Runs ticks until the screen returns to idle (at most `most`).
    bool RunToIdle(uint32_t most = 2000);
    uint32_t tick() const { return tick_; }

    // Input: confirm with the list's item on a tick; a row move on a tick.
    void Confirm(uint32_t tick, uint32_t item = 0) { confirms_[tick] = item; }
    void MoveRow(uint32_t tick) { moves_.insert(tick); }
    // Answers in order: the first time the confirm is asked while the
    // message code is `code`, it fires with `item` (then the next answer).
    void Answer(uint32_t code, uint32_t item = 0) { answers_.push_back({code, item}); }
    // Runs `action` at the start of the given tick.
    void At(uint32_t tick, std::function<void()> action) { at_.emplace(tick, std::move(action)); }
    size_t answers_left() const { return answers_.size(); }

    uint32_t Param(uint32_t offset) const { return image.Read<uint32_t>(params + offset); }
    uint32_t Step(uint32_t offset) const { return image.Read<uint32_t>(step + offset); }
    void SetParam(uint32_t offset, uint32_t value) const { image.Write<uint32_t>(params + offset, value); }

    const std::vector<Opened>& opened() const { return opened_; }
    std::vector<uint32_t> Codes() const;  // the codes opened, in order
    const std::vector<std::string>& log() const { return log_; }
    std::vector<std::string> LogOf(const std::string& prefix) const;
    std::vector<uint32_t> Messages() const;  // posted to the game message queue
    std::vector<uint32_t> Sounds() const;
    std::vector<uint32_t> idle_ticks;  // ticks at which the pending state 9 came

    // What the fakes answer, for the fakes and for a host model: a save
    // status query or replay call by name (logged), the list's confirm
    // (logged) and selection, the row move of the list's update, a line.
    uint32_t Query(const std::string& name, uint32_t player);
    bool FirstFired();
    uint32_t Selection() const { return selected_; }
    void ListUpdate();
    void Note(const std::string& line);
    void PlaySound(uint32_t cue) { sounds_.push_back(cue); }
    // A host model in place of the guest steps and openings.
    std::function<void(uint32_t step)> model;
    std::function<void(uint32_t opening)> open_model;

    // Binds the fakes (for a world built with `bind` false, once the caller
    // has placed what it needs in the image's lookup table).
    void Bind();

private:
    void BindSaves();
    void BindScreen();
    void Advance(Slot& slot, uint32_t player);
    void Draw();
    uint32_t Call(uint32_t address, uint32_t r3);

    Saves saves_;
    uint32_t tick_ = 0;
    std::map<uint32_t, uint32_t> confirms_;
    std::set<uint32_t> moves_;
    std::deque<std::pair<uint32_t, uint32_t>> answers_;
    uint32_t selected_ = 0;
    std::multimap<uint32_t, std::function<void()>> at_;
    std::vector<Opened> opened_;
    std::vector<std::string> log_;
    std::vector<uint32_t> sounds_;
};

// The step table's functions, by step.
uint32_t StepFunction(uint32_t step);

}  // namespace flow_world
