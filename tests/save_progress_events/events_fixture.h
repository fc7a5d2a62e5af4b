// A guest world for the event, unlock and after-race routines: save slot 0,
// the data tables with event tables 0 to 7, the unlock table and 400 items at
// fixed scratch addresses, the race data, and recording fakes for the race
// data reset and the progress conditions' update.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_progress_events.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace save_progress_events_test {

using namespace save_progress::events;

inline constexpr uint32_t kSave = test_support::kScratch + 0x1000u;  // guard bytes before and after it
inline constexpr uint32_t kSaveSize = 120108;
inline constexpr uint32_t kTables = test_support::kScratch + 0x00100000u;  // the DataTables object
inline constexpr uint32_t kItemArray = test_support::kScratch + 0x00110000u;  // 400 item records
inline constexpr uint32_t kEvents = test_support::kScratch + 0x00300000u;  // tables 0 to 7
inline constexpr uint32_t kEventTableSpan = 0x4000u;
inline constexpr uint32_t kUnlockTable = test_support::kScratch + 0x00340000u;
inline constexpr uint32_t kRace = test_support::kScratch + 0x00400000u;  // the race data
inline constexpr uint32_t kItemSize = 3008;
inline constexpr uint32_t kRandState = 0x82638188u;
inline constexpr uint32_t kSaveSlots = 0x826C5B58u;

using Pair = std::pair<int32_t, int32_t>;  // {type, param}

// The title's random step, for the expected draws.
struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFFu;
    }
};

struct Ref {
    uint32_t state, table, index;
    bool operator==(const Ref&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Ref& r);

class EventsTest : public testing::Test {
protected:
    EventsTest();

    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }
    template <class T>
    T Field(uint32_t offset) const { return image_.Read<T>(kSave + offset); }
    template <class T>
    void SetField(uint32_t offset, T value) const { image_.Write<T>(kSave + offset, value); }

    // Runs a function on a copy of the test context; returns that context.
    PPCContext Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                    uint64_t r7 = 0);
    int32_t CallS32(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                    uint64_t r7 = 0) {
        return static_cast<int32_t>(static_cast<uint32_t>(Call(function, r3, r4, r5, r6, r7).r3));
    }

    // Event table t: entry j with its kind, flags, combination and conditions
    // (unused pairs {-1, -1}); EndEvents puts the end entry at n.
    uint32_t EventEntry(int32_t t, int32_t j) const { return kEvents + kEventTableSpan * uint32_t(t) + 56u * uint32_t(j); }
    void SetEvent(int32_t t, int32_t j, int32_t kind, uint32_t flags, int32_t combination = 0,
                  const std::vector<Pair>& conditions = {}) const;
    void EndEvents(int32_t t, int32_t n) const { Write<int32_t>(EventEntry(t, n), -1); }
    // Unlock entry i; EndUnlocks puts the end entry (word +16 = -1) at n.
    uint32_t UnlockEntry(int32_t i) const { return kUnlockTable + 40u * uint32_t(i); }
    void SetUnlock(int32_t i, uint32_t mask, int32_t type, int32_t value, int32_t combination,
                   const std::vector<Pair>& conditions) const;
    void EndUnlocks(int32_t n) const;

    uint32_t Item(int32_t i) const { return kItemArray + kItemSize * uint32_t(i); }
    void SetItem(int32_t i, uint8_t state, uint16_t item_class, uint8_t byte36 = 0) const;
    uint32_t Progress(int32_t i) const { return kSave + save::kProgressRecords + 12u * uint32_t(i); }
    void SetWon(int32_t i, uint16_t won = 1) const { Write<uint16_t>(Progress(i) + 2, won); }
    void SetStatus(int32_t t, int32_t j, int32_t status) const {
        Write<int32_t>(kSave + save::kEntryStates + 768u * uint32_t(t - 1) + 4u * uint32_t(j), status);
    }

    bool SaveBit(uint32_t array, int32_t n) const {
        return (Field<uint32_t>(array + 4u * uint32_t(n >> 5)) >> (n & 31)) & 1u;
    }
    void SetSaveBit(uint32_t array, int32_t n) const {
        SetField<uint32_t>(array + 4u * uint32_t(n >> 5), Field<uint32_t>(array + 4u * uint32_t(n >> 5)) | 1u << (n & 31));
    }
    // The bits set in a save bit array of `count` bits.
    std::vector<int32_t> SetBits(uint32_t array, int32_t count) const;

    Ref RefAt(uint32_t address) const { return {Read<uint32_t>(address), Read<uint32_t>(address + 4), Read<uint32_t>(address + 8)}; }
    std::vector<Ref> NewEvents() const;
    std::vector<Ref> UnlockList() const;
    std::vector<Ref> EventList(int32_t c) const;

    std::vector<uint8_t> Bytes(uint32_t from, uint32_t size) const;
    // Save offsets (from kSave, may be negative for the guard before it)
    // whose bytes differ from a snapshot taken at kSave - 0x1000.
    std::vector<int64_t> ChangedOffsets(const std::vector<uint8_t>& before) const;
    std::vector<uint8_t> Snapshot() const { return Bytes(kSave - 0x1000u, kSaveSize + 0x2000u); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

}  // namespace save_progress_events_test
