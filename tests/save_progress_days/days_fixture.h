// A guest world for the day-topic, picker and day-advance routines: a save
// record and the data tables at fixed scratch addresses, the title-image
// floats they read (thresholds placed so that no statistic topic applies
// until a test moves a statistic), and fakes for the car callees and
// Average::Add that follow their owners' rules.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_progress_days.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace save_progress_days_test {

using namespace save_progress::days;

inline constexpr uint32_t kSave = test_support::kScratch + 0x1000u;  // guard bytes before it
inline constexpr uint32_t kSaveSize = 120108;
inline constexpr uint32_t kTables = test_support::kScratch + 0x00100000u;  // the DataTables object
inline constexpr uint32_t kItems = test_support::kScratch + 0x00110000u;   // 400 item records
inline constexpr uint32_t kEvents = test_support::kScratch + 0x00300000u;  // tables 2 to 7, 0x4000 each
inline constexpr uint32_t kEventTableSpan = 0x4000u;
inline constexpr uint32_t kWorking = test_support::kScratch + 0x00400000u;  // a working topic block
inline constexpr uint32_t kItemSize = 3008;

// Title-image constants, chosen so that a hard-coded copy would show.
inline constexpr float kK0 = 0.25f;
inline constexpr float kScale = 0.125f;
inline constexpr float kQuietLow = -1000.0f, kQuietMid = 0.0f, kQuietHigh = 50.0f, kQuietTop = 1000.0f;

// The statistic threshold tables by level index (title-image float addresses).
extern const uint32_t kTA1[15], kTA2[15], kTA3[15], kTA5[15], kTB1[15], kTB2[15], kTB3[15], kTB4[15], kTB6[15];

struct Topics {
    uint8_t level;
    uint32_t kind_a;
    int16_t index_a;
    uint8_t variant_a;
    uint32_t kind_b;
    int16_t index_b;
    uint8_t variant_b;
    bool operator==(const Topics&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Topics& t);
inline constexpr Topics kEmpty{0, 6, 0, 1, 6, 0, 1};

// The title's random step, for the expected draws.
struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFFu;
    }
};

class DaysTest : public testing::Test {
protected:
    DaysTest();

    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }
    template <class T>
    T Field(uint32_t offset) const { return image_.Read<T>(kSave + offset); }
    template <class T>
    void SetField(uint32_t offset, T value) const { image_.Write<T>(kSave + offset, value); }

    // Runs a function on a copy of the test context; returns that context.
    PPCContext Call(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0);
    // A picker on the working block at kWorking; returns r3.
    uint32_t Pick(PPCFunc* picker, int32_t level);

    Topics TopicsAt(uint32_t block) const;
    void SetTopicsAt(uint32_t block, const Topics& t) const;

    // The quiet statistics: no statistic picker finds a topic.
    void QuietStatistics() const;
    // Recent races and day history at full count, every field 0.
    void FullHistory() const;
    uint32_t RaceEntry(uint32_t e) const { return kSave + save::kRecentRaces + 4 + 48 * e; }
    uint32_t HistoryRecord(uint32_t r) const { return kSave + save::kDayHistory + 4 + 12 * r; }

    uint32_t Item(int32_t id) const { return kItems + kItemSize * static_cast<uint32_t>(id); }
    // The car list: cars in list order with their record slots; nodes taken
    // from the end so that node and slot numbers differ.
    void SetCarList(const std::vector<int16_t>& slots, uint32_t position) const;
    uint32_t GarageCar(int32_t slot) const { return kSave + save::kGarageCars + 1968u * static_cast<uint32_t>(slot); }
    // Part slot s of category c of the garage car in slot `slot` gets id.
    void SetPart(int32_t slot, int32_t c, int32_t s, int32_t id) const;
    // An event table t (2 to 7) of n entries and its end entry.
    void SetEventTable(int32_t t, int32_t n) const;

    std::vector<uint8_t> Bytes(uint32_t from, uint32_t size) const;
    std::vector<uint32_t> ChangedOffsets(const std::vector<uint8_t>& before, uint32_t from) const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
};

}  // namespace save_progress_days_test
