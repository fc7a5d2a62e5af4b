/*
 * Builds the world in which the race rules' start, retry and next-stage handlers run for real
 * while the functions they call are faked. The constructor lays out the race object and data
 * tables, installs the fakes, registers the module and leaves an empty trace. Tests then fill in
 * racers, stages or a retry item and drive the module one tick at a time. What happened is read
 * back from the delivered ids, the recorded steps and handlers, and the trace of the last tick.
 */
#include "sequence_fixture.h"

#include "guest/indirect_call.h"
#include "support/race_stage_list.h"
#include "support/route_step_fake.h"

namespace sequence_test {
namespace {

namespace h = ::race_rules::handler;

struct OwnHandler {
    uint32_t address;
    PPCFunc* code;
};
// Handlers listed here run their real code; a nonzero handler that is not listed is only recorded.
// A handler to be tested for real needs its address and its function added as a pair.
const OwnHandler kOwnHandlers[] = {
    {h::kUpdateStartPlacing, &sub_82166E50},  {h::kUpdateStartSequence, &sub_82166F98},
    {h::kUpdateRetryPlacing, &sub_82167D88},  {h::kUpdateRetrySequence, &sub_82168018},
    {h::kUpdateNextStagePlacing, &sub_82168C80},
};

bool IsOwn(uint32_t handler) {
    for (const OwnHandler& own : kOwnHandlers)
        if (own.address == handler) return true;
    return false;
}

}  // namespace

SequenceTest::SequenceTest() {
    Write<uint32_t>(race_object::kPointer, kRaceObject);
    Write<uint32_t>(kRaceObject + race_object::kMainCount, 0);
    Write<uint32_t>(data_tables::kTablesWord, kTables);
    Write<uint32_t>(kTables + data_tables::kItems, kItems);
    Write<uint32_t>(race::RaceField(rd::kRacerCount), 0);
    world_.SetRaceFlags(0);
    SetFades(0, 0);
    SetCurrentStage(0, 1);

    // The fake stores the progress address in the global word, so code that reads the word after
    // the call finds the fixture's block.
    world_.FakeBody(kProgressCreate, "RaceProgress::Create",
                    [](PPCContext&, uint8_t* base) { guest::store_be<uint32_t>(base, race_tasks::kRaceProgressWord, kProgress); });
    world_.FakeBody(kProgressReset, "RaceProgress::Reset");
    // The member is read at each call, not when the fake is installed, so a test can change the
    // queue count between ticks.
    world_.FakeBody(kQueueCount, "Archive::QueueCount", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = queued_; });
    world_.FakeBody(kStartGroup, "AiDrivers::StartGroup");
    world_.FakeBody(kClearAi, "AiDrivers::ClearAll");
    world_.FakeBody(kTransitionUpdate, "Transition::Update");
    world_.FakeBody(kMoveToAnimation, "Transition::MoveToAnimation");
    world_.FakeBody(kPlaceForStart, "Racers::PlaceForStart");
    world_.FakeBody(kPlaceForRestart, "Racers::PlaceForRestart");
    world_.FakeBody(kModelsReady, "RaceRules::CarModelsReady", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = models_ready_; });
    world_.FakeBody(kUpdateRacers, "RaceRules::UpdateRacers");
    world_.FakeBody(kUpdate, "RaceRules::Update");
    // Both position functions share this body, so their steps land in one list in call order. r4
    // and r5 are kept as signed numbers, which lets a backward step show as negative.
    const auto step = [this](PPCContext& ctx, uint8_t*) {
        steps_.push_back(static_cast<int32_t>(ctx.r4));
        step_choices_.push_back(static_cast<int32_t>(ctx.r5));
        test_support::race_world::MoveSliceByStep(world_, ctx);
    };
    world_.FakeBody(kAdvance, "Race::AdvancePositionForRacer", step);
    world_.FakeBody(kNormalize, "Race::NormalizePositionForRacer", step);

    // The real handlers are reached by guest address, so each must be in the lookup table before a
    // tick delivers to it.
    for (const OwnHandler& own : kOwnHandlers) world_.image_.PlaceInLookupTable(own.address, own.code);
    // Returning false leaves a listed handler to its real code; true marks the call as dealt with.
    // The module's state is saved with each recorded handler, as it stood at the moment of the
    // call. Handler 0 is accepted without a record.
    world_.OnDelegate([this](uint32_t handler, uint32_t, PPCContext&, uint8_t*) {
        if (handler == 0) return true;
        if (IsOwn(handler)) return false;
        handlers_.push_back({handler, State()});
        return true;
    });
    world_.Call(&sub_82169920, {Module()});  // RaceRules::Register
    world_.FillTaskList();
    // The module's progress pointer is set directly, after registration, so a test can start in
    // any state without first running the creation step. The trace is cleared last to keep set-up
    // calls out of the tests.
    Write<uint32_t>(Module() + race_rules_module::kProgress, kProgress);
    world_.ClearTrace();
}

// The trace is cleared first, so afterwards it covers this tick alone.
std::vector<uint32_t> SequenceTest::Update() {
    world_.ClearTrace();
    world_.Deliver(0);
    return world_.DeliveredIds();
}

// Zero ids are dropped and the rest are joined in delivery order: ticks giving {0, 5} and {0}
// return {5}. The trace left behind is that of the last tick only.
std::vector<uint32_t> SequenceTest::Updates(uint32_t n) {
    std::vector<uint32_t> posted;
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t id : Update())
            if (id != 0) posted.push_back(id);
    return posted;
}

// Searches just the entries in use, by car entry number, and returns the guest address of the
// first match. The result is 0 when there is none, so check it before reading fields from it.
uint32_t SequenceTest::EntryOf(uint32_t id) const {
    const uint32_t count = Read<uint32_t>(kRaceObject + race_object::kMainCount);
    for (uint32_t n = 0; n < count; ++n)
        if (Read<uint32_t>(Entry(n) + racer_entry::kCarEntry) == id) return Entry(n);
    return 0;
}

// All car entries are blanked first, so racers from an earlier call do not linger. The car count
// is written as given and need not match the list.
void SequenceTest::SetRacers(uint32_t car_count, const std::vector<Racer>& racers) {
    namespace ce = rd::car_entry;
    Write<uint32_t>(race::RaceField(rd::kRacerCount), car_count);
    for (uint32_t i = 0; i < rd::racers::kEntryCount; ++i) {
        Write<uint32_t>(race::CarEntry(i) + ce::kFlags, 0);
        Write<uint32_t>(race::CarEntry(i) + ce::kRacerId, kNone);
        Write<uint32_t>(race::CarEntry(i) + ce::kStartSection, kNone);
    }
    uint32_t entries = 0;
    for (const Racer& r : racers) {
        Write<uint32_t>(race::CarEntry(r.id) + ce::kFlags, r.car_flags);
        Write<uint32_t>(race::CarEntry(r.id) + ce::kRacerId, r.racer_id);
        if (!r.has_entry) continue;
        // Entries are packed, so an entry's index can differ from the racer's id: ids 0, 3 and 5,
        // with 3 lacking an entry, fill entries 0 and 1 and give a count of 2.
        const uint32_t e = Entry(entries++);
        Write<uint32_t>(e + racer_entry::kFlags, r.entry_flags);
        Write<uint16_t>(e + racer_entry::kSection, r.section);
        Write<uint16_t>(e + racer_entry::kSlice, r.slice);
        Write<uint32_t>(e + racer_entry::kCarEntry, r.id);
    }
    Write<uint32_t>(kRaceObject + race_object::kMainCount, entries);
}

// Slots past the given ids are set to none, while the racer count is the list's full length, so
// pass no more ids than there are slots. Word 4 differs by stage, 0x5E5E0002 for stage 2, which
// tells their contents apart.
void SequenceTest::SetStage(uint32_t index, uint32_t type, const std::vector<uint32_t>& ids) const {
    namespace st = rd::stage;
    const uint32_t stage = race::Stage(index);
    Write<uint32_t>(stage + st::kType, type);
    Write<uint32_t>(stage + st::kWord4, 0x5E5E0000u + index);
    for (uint32_t k = 0; k < st::kSlotCount; ++k) {
        Write<uint32_t>(stage + st::kSlots + st::kSlotSize * k, k < ids.size() ? ids[k] : kNone);
        Write<uint32_t>(stage + st::kSlots + st::kSlotSize * k + st::kSlotWord, 7);
    }
    Write<uint32_t>(stage + st::kRacerCount, static_cast<uint32_t>(ids.size()));
}

void SequenceTest::SetCurrentStage(uint32_t index, uint32_t count) const {
    // The list takes the count first, the reverse of this method's parameters.
    race::WriteStageList(world_, {count, index});
}

// Writes the ids as halfwords from offset 92, so the third goes to 96, then makes item n the one
// the progress block names. Halfwords past the given ids keep their old values.
void SequenceTest::SetRetryItem(uint32_t n, const std::vector<uint16_t>& ids, int8_t route_choice) const {
    const uint32_t item = kItems + data_tables::kItemSize * n;
    for (uint32_t k = 0; k < ids.size(); ++k) Write<uint16_t>(item + 92 + 2 * k, ids[k]);
    Write<int8_t>(item + 36, route_choice);
    Write<uint32_t>(kProgress, n);
}

// Returns copies in call order, which stay valid after the next tick clears the trace.
std::vector<test_support::race_world::Event> SequenceTest::CallsOf(const std::string& name) const {
    std::vector<test_support::race_world::Event> calls;
    for (const auto& e : world_.Trace())
        if (e.kind == test_support::race_world::Event::Kind::kCall && e.name == name) calls.push_back(e);
    return calls;
}

}  // namespace sequence_test
