// A driver for the screen modules of the front end and the race menus: it
// registers a module (a handler table with its words) with a message record
// of its own, builds it with one of its constructors, and runs ticks as the
// game core delivers them, update (message 1) then draw (message 0), each
// through the title's pump. A test can press actions on fake action mappers
// from a chosen tick, give a stand-in movie whose animations end after a
// chosen number of updates, and bind recording fakes whose calls land in one
// event list with the messages the module posts.
#pragma once

#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support {

// One registered entry of a handler table, in registration order.
struct HandlerRow {
    uint32_t state, message, a, b;
    uint32_t handler, object, next_state;
    bool operator==(const HandlerRow&) const = default;
};

// One event: a recorded call (kind and name as bound, the tick, r3 to r6) or
// a message posted to the game message queue (kind "message", r3 = id).
struct ScreenEvent {
    uint32_t tick;
    std::string kind, name;
    uint32_t r3, r4, r5, r6;
};

// A fake action mapper: a record whose virtual slots answer from the actions
// pressed on it in the current tick.
struct FakeMapper {
    uint32_t address;
    std::map<uint32_t, std::set<uint32_t>> pressed;  // tick -> actions
};

class ScreenDriver {
public:
    // The module at `module` (its handler table and words, `module_bytes`);
    // the message record at `record` (816 bytes); fakes answer at addresses
    // from `fake_code` upwards.
    ScreenDriver(const GuestImage& image, FakeCallees& fakes, uint32_t module, uint32_t module_bytes,
                 uint32_t record, uint32_t fake_code = 0x825F0000u);

    uint8_t* base() const { return image_.base(); }
    uint32_t module() const { return module_; }
    uint32_t queue() const;  // the record + 4, as handlers receive it
    uint32_t tick() const { return tick_; }

    // Zeroes the module, runs the constructor with r3 = the module and
    // registers the module with the record.
    void Construct(uint32_t constructor);
    std::vector<HandlerRow> Handlers() const;

    // Posts one message and pumps it (and whatever the handlers post).
    void Deliver(uint32_t id, uint32_t a = 0, uint32_t b = 0);
    // One tick: update, then draw; the tick counter advances afterwards.
    void Tick();
    void Ticks(uint32_t count);
    // Runs `action` before the update of the given tick.
    void At(uint32_t tick, std::function<void()> action);

    // Binds a recording fake (through BindBody, so stand-ins reach it too).
    void Record(uint32_t address, std::string kind, std::string name,
                std::function<void(PPCContext&, uint8_t*)> behaviour = {});
    const std::vector<ScreenEvent>& Events() const { return events_; }
    std::vector<ScreenEvent> EventsOf(const std::string& kind) const;

    // A fake mapper whose slots `slot_pressed` and `slot_fired` answer 1 for
    // an action (r4) pressed on it this tick; the record sits at `address`.
    FakeMapper& Mapper(uint32_t address, uint32_t slot_pressed, uint32_t slot_fired);
    void Press(FakeMapper& mapper, uint32_t tick, uint32_t action) { mapper.pressed[tick].insert(action); }

    // The stand-in movie: Play starts an animation by name that ends after
    // `updates` calls of Update; Playing tells whether it still runs.
    void SetAnimationLength(uint32_t updates) { animation_length_ = updates; }
    void Play(const std::string& name);
    void Update();
    bool Playing(const std::string& name) const;

private:
    uint32_t NextFake();
    void RunCall(uint32_t target, uint64_t r3, uint64_t r4);
    void ReadPosted(uint32_t from_pending, uint32_t from_read);

    const GuestImage& image_;
    FakeCallees& fakes_;
    uint32_t module_, module_bytes_, record_;
    uint32_t next_fake_;
    uint32_t tick_ = 0;
    uint32_t animation_length_ = 1;
    std::multimap<uint32_t, std::function<void()>> scheduled_;
    std::vector<ScreenEvent> events_;
    std::deque<FakeMapper> mappers_;
    std::map<std::string, uint32_t> animations_;  // name -> updates left
    PPCContext ctx_;
};

}  // namespace test_support
