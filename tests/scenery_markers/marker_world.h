// The racer marker index's world: the race data's car entries with their
// profile words, save record 0's profile counters, the data tables' profile
// records, the route file with segments of chosen kinds and point counts,
// and racer entries. SaveData::Of, ItemRecords::Item, memcpy and
// SceneryMarker::ChainIndex run through the suite's stand-ins, which record
// each call and run the real function (the walk's own steps call themselves
// directly and are not recorded).
// The host model below is written from the title's rules, with the faults
// mended as the translation mends them.
#pragma once

#include <cstdint>
#include <vector>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::marker_world {

// Where the world's records lie (each base may be moved by a test).
struct Layout {
    uint32_t race_data = 0x41000000u;  // 670,464 bytes
    uint32_t save = 0x42000000u;       // save record 0
    uint32_t tables = 0x43000000u;     // the 64-byte DataTables object
    uint32_t items = 0x43100000u;      // the profiles, 3,008 bytes each
    uint32_t route = 0x44000000u;      // the route file
    uint32_t segment_table = 0x44000100u;
    uint32_t segments = 0x44010000u;  // segment s at + 0x1000 s unless placed
    uint32_t entries = 0x45000000u;   // racer entry i at + 28 i
};

inline constexpr uint32_t kTestReturn = 0x82100004u;

struct Counters {
    uint16_t first = 0, second = 0, third = 0;
};

struct Profile {
    uint16_t type = 0;
    int16_t depends_on = -1;
    Counters counters;
};

struct Segment {
    uint8_t kind = 0;
    int16_t points = 8;
};

struct Racer {
    uint32_t flags = 0x01;
    int16_t segment = 0;
    int16_t point = 0;
    uint32_t car_entry = 0;
};

class MarkerWorld {
public:
    explicit MarkerWorld(const Layout& layout = {});

    const Layout& layout() const { return layout_; }

    // Profile v's record and counters (any index: a hostile test writes
    // where an unchecked reader would look).
    void WriteProfile(int32_t v, const Profile& profile) const;
    // Car entry i's profile word.
    void WriteCarProfile(uint32_t i, int32_t profile) const;
    // The route: its segment count word and the segments' records (segment
    // s at `at[s]` when given, else in the segments' area).
    void WriteRoute(const std::vector<Segment>& segments, std::vector<uint32_t> at = {});
    void WriteSegmentCount(int32_t count) const;
    uint32_t SegmentAddress(uint32_t s) const;
    // Racer entry i, or an entry at `address`.
    uint32_t WriteRacer(uint32_t i, const Racer& racer) const { return WriteRacerAt(EntryAddress(i), racer); }
    uint32_t WriteRacerAt(uint32_t address, const Racer& racer) const;
    uint32_t EntryAddress(uint32_t i) const { return layout_.entries + 28 * i; }

    // SceneryMarker::RacerIndex(entry, k), translated; the registers it
    // must keep are checked as it returns.
    int32_t RacerIndex(uint32_t entry, int32_t k);
    // SceneryMarker::ChainIndex(record), translated.
    int32_t ChainIndex(uint32_t record);
    uint32_t ProfileRecord(int32_t v) const { return layout_.items + 3008u * static_cast<uint32_t>(v); }

    GuestImage image;
    FakeCallees fakes{image};

private:
    PPCContext Run(uint32_t address, uint64_t r3, uint64_t r4);
    Layout layout_;
    std::vector<uint32_t> placed_;
};

// ---------------------------------------------------------------------------
// The host model, from the guest words as the world holds them.
namespace host {
inline constexpr int32_t kProfiles = 400;
inline constexpr int32_t kMostChainSteps = 64;
// The kinds of segment that go with the reference kind k.
bool KindGoesWith(int32_t k, int32_t u);
// -1 or 3 for profile record `record`.
int32_t ChainIndex(const GuestImage& image, uint32_t record);
int32_t RacerIndex(const GuestImage& image, uint32_t entry, int32_t k);
}  // namespace host

}  // namespace test_support::marker_world
