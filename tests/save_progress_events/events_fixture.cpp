/*
 * Builds a small guest world in memory and reads it back as plain C++ values. The constructor
 * points the fixed global words at the save, the data tables and the race data and leaves the
 * tables empty. A test then fills entries, ends the table, runs a routine through Call and
 * compares decoded lists or snapshots. The setters write straight into the guest image, so a table
 * that grows needs its end entry moved behind the last one.
 */
#include "events_fixture.h"

#include <ostream>

#include "support/stand_in.h"

// RaceData::ResetCurrent and ProgressConditions::Create, translated, which
// the fixture fakes.
QEL_TEST_STAND_IN(821021A8)
QEL_TEST_STAND_IN(82144E58)

namespace save_progress_events_test {

std::ostream& operator<<(std::ostream& out, const Ref& r) {
    return out << "{" << r.state << ", " << r.table << ", " << r.index << "}";
}

EventsTest::EventsTest() {
    Write<uint32_t>(kSaveSlots, kSave);
    Write<uint32_t>(kTablesWord, kTables);
    Write<uint32_t>(kTables + 4, 0);
    Write<uint32_t>(kTables + 8, 400);
    Write<uint32_t>(kTables + 16, kItemArray);
    for (int32_t t = 0; t < 8; ++t) {
        Write<uint32_t>(kTables + 20 + 4 * uint32_t(t), EventEntry(t, 0));
        EndEvents(t, 0);
    }
    Write<uint32_t>(kTables + 56, kUnlockTable);
    EndUnlocks(0);
    Write<uint32_t>(kRaceDataWord, kRace);
    SetField<int32_t>(save::kKindSlot, kKindAtRest);
    // Day 1 makes sub_82114268 stop early, so the default is another day.
    SetField<int32_t>(save::kDay, 5);
    Write<uint32_t>(kRandState, 0x2468ACE1u);
    fakes_.BindBody(callee::kResetCurrent);
    fakes_.BindBody(callee::kProgressUpdate, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
}

PPCContext EventsTest::Call(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint64_t r7) {
    // Working on a copy keeps ctx_ unchanged, so each call starts from the same registers; guest
    // memory does carry over from one call to the next.
    PPCContext ctx = ctx_;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    function(ctx, image_.base());
    return ctx;
}

void EventsTest::SetEvent(int32_t t, int32_t j, int32_t kind, uint32_t flags, int32_t combination,
                          const std::vector<Pair>& conditions) const {
    const uint32_t e = EventEntry(t, j);
    for (uint32_t k = 0; k < 56; k += 4) Write<uint32_t>(e + k, 0);
    Write<int32_t>(e, kind);
    Write<uint32_t>(e + 4, flags);
    Write<int32_t>(e + 20, combination);
    for (uint32_t k = 0; k < 3; ++k) {
        // Pairs past the third are dropped without notice.
        const Pair p = k < conditions.size() ? conditions[k] : Pair{-1, -1};
        Write<int32_t>(e + 24 + 8 * k, p.first);
        Write<int32_t>(e + 28 + 8 * k, p.second);
    }
}

// Word +16, which ends the table when it is -1, is also the first condition's type. With an empty
// condition list the entry would itself act as the end entry, so pass at least one pair.
void EventsTest::SetUnlock(int32_t i, uint32_t mask, int32_t type, int32_t value, int32_t combination,
                           const std::vector<Pair>& conditions) const {
    const uint32_t e = UnlockEntry(i);
    Write<uint32_t>(e, mask);
    Write<int32_t>(e + 4, type);
    Write<int32_t>(e + 8, value);
    Write<int32_t>(e + 12, combination);
    for (uint32_t k = 0; k < 3; ++k) {
        const Pair p = k < conditions.size() ? conditions[k] : Pair{-1, -1};
        Write<int32_t>(e + 16 + 8 * k, p.first);
        Write<int32_t>(e + 20 + 8 * k, p.second);
    }
}

void EventsTest::EndUnlocks(int32_t n) const {
    const uint32_t e = UnlockEntry(n);
    for (uint32_t k = 0; k < 40; k += 4) Write<uint32_t>(e + k, 0);
    Write<int32_t>(e + 16, -1);
}

void EventsTest::SetItem(int32_t i, uint8_t state, uint16_t item_class, uint8_t byte36) const {
    Write<uint8_t>(Item(i) + 35, state);
    Write<uint16_t>(Item(i) + 42, item_class);
    Write<uint8_t>(Item(i) + 36, byte36);
}

std::vector<int32_t> EventsTest::SetBits(uint32_t array, int32_t count) const {
    std::vector<int32_t> out;
    for (int32_t n = 0; n < count; ++n)
        if (SaveBit(array, n)) out.push_back(n);
    return out;
}

std::vector<Ref> EventsTest::NewEvents() const {
    std::vector<Ref> out;
    const uint32_t n = Field<uint32_t>(save::kNewEventCount);
    // Capped at the list's 64 slots, so a corrupt count cannot make the reader run into the fields
    // behind them.
    for (uint32_t k = 0; k < n && k < 64; ++k) out.push_back(RefAt(kSave + save::kNewEvents + 12 * k));
    return out;
}

std::vector<Ref> EventsTest::UnlockList() const {
    std::vector<Ref> out;
    const uint32_t n = Field<uint32_t>(save::kUnlockCount);
    for (uint32_t k = 0; k < n && k < 224; ++k) out.push_back(RefAt(kSave + save::kUnlockList + 12 * k));
    return out;
}

std::vector<Ref> EventsTest::EventList(int32_t c) const {
    std::vector<Ref> out;
    const uint32_t list = kSave + save::kEventLists + 100u * uint32_t(c);
    const uint32_t n = Read<uint32_t>(list + 96);
    for (uint32_t k = 0; k < n && k < 8; ++k) out.push_back(RefAt(list + 12 * k));
    return out;
}

std::vector<uint8_t> EventsTest::Bytes(uint32_t from, uint32_t size) const {
    std::vector<uint8_t> out(size);
    for (uint32_t k = 0; k < size; ++k) out[k] = Read<uint8_t>(from + k);
    return out;
}

std::vector<int64_t> EventsTest::ChangedOffsets(const std::vector<uint8_t>& before) const {
    const std::vector<uint8_t> after = Snapshot();
    std::vector<int64_t> out;
    // The snapshot passed in has to come from Snapshot(), whose first byte lies 0x1000 below
    // kSave: index 0x1003 becomes save offset 3, and index 0 becomes -0x1000.
    for (size_t k = 0; k < before.size(); ++k)
        if (before[k] != after[k]) out.push_back(static_cast<int64_t>(k) - 0x1000);
    return out;
}

}  // namespace save_progress_events_test
