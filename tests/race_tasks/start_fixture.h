// The race start module as the race holds it: the shared race world's
// RaceMode, its race start block overwritten with 0xFF (as a reused heap
// block may hold it) but for the count and state the construction clears,
// RaceStart::Register run on it and the nine tables in the task list, so
// that messages reach the module's handlers through the title's pump. The world
// the handlers ask (the scenery, the load state words, the text, the data
// tables, the archive queue, the scene's pool B and overlay slot 0) answers
// from a World the test sets; the overlay fades are the real ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/race_start.h"
#include "records/race_tasks.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_world.h"
#include "support/title_constants.h"

namespace start_test {

using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// The module in the world's RaceMode (its first block); the fixture checks
// the world put it there.
inline constexpr uint32_t kModule = test_support::race_world::kModeHeap + race_tasks::kRaceStart;
inline constexpr uint32_t kSceneryObject = 0x48100000u;
inline constexpr uint32_t kRaceUiObject = test_support::race_world::kUiObject;
inline constexpr uint32_t kDataTablesObject = 0x48120000u;
inline constexpr uint32_t kSceneRecordObject = 0x48130000u;

inline constexpr uint32_t kEmpty = 0;     // HandlerCall::handler of an empty delegate
inline constexpr uint32_t kNoObject = 0;  // HandlerCall::object of an empty delegate

// What the handlers ask of the rest of the title.
struct World {
    bool scenery_loaded = true;
    uint32_t load_state_a = race_start::kLoadReady;
    uint32_t load_state_b = race_start::kLoadReady;
    bool text_loaded = true;
    uint32_t tables_loading = 0;  // the data tables object's +4
    uint32_t archive_queued = 0;
    uint32_t pools_b = 1;         // ScenePools::UpdateB's answer
};

// One delegate the pump invoked: the member function (kEmpty for the empty
// delegate), the module's state as it ran and the object it was bound to
// (r3 as the handler got it; kNoObject for an empty delegate).
struct HandlerCall {
    uint32_t handler;
    uint32_t state;
    uint32_t object = kModule;
    bool operator==(const HandlerCall&) const = default;
};

class StartModule {
public:
    // The world with the title words of `set`, the block 0xFF but for its
    // count and state; not yet registered.
    explicit StartModule(ConstantSet set = ConstantSet::kScrambled);

    // Runs RaceStart::Register on the block, then lists the table with the
    // message record (once: a second call registers again over what the
    // block holds, as a second race on the same block does).
    void Register();
    // Posts {id, 0, 0} and pumps once; the delegates it reached.
    std::vector<HandlerCall> Send(uint32_t id);
    std::vector<HandlerCall> Tick() { return Send(race_tasks::message::kUpdate); }
    // Messages left in the ring after the last pump.
    uint32_t Pending() const;

    uint32_t State() const;
    void SetState(uint32_t state) const;
    uint32_t Word(uint32_t offset) const { return image.Read<uint32_t>(kModule + offset); }
    void SetWord(uint32_t offset, uint32_t value) const { image.Write<uint32_t>(kModule + offset, value); }

    // Overlay slot 0's words.
    uint32_t Alpha() const { return image.Read<uint32_t>(race_tasks::kOverlay0Alpha); }
    void SetAlpha(uint32_t alpha) const { image.Write<uint32_t>(race_tasks::kOverlay0Alpha, alpha); }
    void SetFadeCounters(uint32_t falling, uint32_t rising) const;

    // The world's words written into the image (the load states, the
    // tables' word): call after changing `world`.
    void WriteWorld() const;

    uint64_t Calls(uint32_t address) const { return fakes.CallCount(address); }

    test_support::race_world::RaceWorld race;
    const GuestImage& image;
    FakeCallees& fakes;
    World world;
    ConstantSet set;
    // Every guest callee the handlers reached, in order (the fakes' and
    // stand-ins' addresses).
    std::vector<uint32_t> callee_trace;

private:
    std::vector<HandlerCall> calls_;
};

}  // namespace start_test
