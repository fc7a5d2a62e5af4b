// The race data as the race suites meet it: a guest image with the shared
// title constants, the race data record at a fixed address (its pointer word
// set), n cars in its racer list, the car-input table's seven records, the
// input recordings' block and save slot 0 with its players' control numbers
// and settings bytes. The words are plain patterns a test can tell apart;
// each suite writes what its case needs on top.
//
// RaceArena stands in for the title's heap: operator new hands out blocks
// from a range of its own and refuses when told to, free records what it is
// given, and the constructors the array constructor runs are recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>
#include <optional>
#include <vector>

#include "records/race_data.h"
#include "support/fake_callees.h"
#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"

namespace test_support::race {

using physics::ConstantSet;

// Where the fixture's records lie (away from the test stack and scratch).
inline constexpr uint32_t kRaceData = 0x48000000u;     // 670,464 bytes
inline constexpr uint32_t kCarInputs = 0x48200000u;    // seven 20-byte records, 32 bytes apart
inline constexpr uint32_t kCarInputStride = 32;
inline constexpr uint32_t kRecordings = 0x48400000u;   // 2,237,888 bytes
inline constexpr uint32_t kSaveSlot0 = 0x48800000u;    // slot 0's save data record
inline constexpr uint32_t kSaveDataTable = 0x826C5B58u;  // slot n's record at + 4n

// Save slot 0's fields the race code reads.
namespace save_slot {
inline constexpr uint32_t kRaceSettings = 8;         // 20 bytes
inline constexpr uint32_t kWord6100 = 6100;
inline constexpr uint32_t kWord6108 = 6108;
inline constexpr uint32_t kRankTables = 120108;
inline constexpr uint32_t kPlayerSettings = 129152;  // three bytes a player, + 3p
inline constexpr uint32_t kControlNumbers = 129160;  // 30 u32 a player, + 120p
inline constexpr uint32_t kControlCount = 30;
inline constexpr uint32_t kPlayerCount = 4;
inline constexpr uint32_t kSize = kControlNumbers + 120 * kPlayerCount;
}  // namespace save_slot

struct RaceImageOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    uint32_t cars = 0;  // car entries in use, models 0, 1, 2, ... with ids 100 + i
    // Every byte of the race data before the racer count and the cars are
    // written, in place of the word pattern.
    std::optional<uint8_t> fill;
    // Each car's racer flags (+3888) RacerFlagsOf(i) in place of the pattern.
    bool racer_flags = false;
};

// An image holding the records above. The race data's words are a pattern
// (RaceWordPattern) or the fill byte, except the racer count and the n cars;
// the car inputs, recordings and save slot hold patterns of their own.
GuestImage MakeRaceImage(const RaceImageOptions& options = {});

// The racer flags of car i when RaceImageOptions::racer_flags is set.
constexpr uint32_t RacerFlagsOf(uint32_t i) { return 0x00F10000u + 0x101u * i; }
inline constexpr uint32_t kRacerFlags = 3888;  // u32 in a car entry

// The pattern word at an offset of the race data before any code runs.
uint32_t RaceWordPattern(uint32_t offset);

// Guest addresses inside the fixture's race data.
constexpr uint32_t RaceField(uint32_t offset) { return kRaceData + offset; }
constexpr uint32_t CarEntry(uint32_t index) {
    return kRaceData + race_data::kRacers + race_data::racers::kEntrySize * index;
}
constexpr uint32_t Stage(uint32_t index) {
    return kRaceData + race_data::kStages + race_data::stages::kRecordSize * index;
}
constexpr uint32_t RacerRecord(uint32_t index) {
    return kRaceData + race_data::kRacerRecords + race_data::racer_records::kRecordSize * index;
}
constexpr uint32_t CarInput(uint32_t slot) { return kCarInputs + kCarInputStride * slot; }
constexpr uint32_t Recording(uint32_t n) { return kRecordings + race_data::recordings::kRecordingSize * n; }

// The title's heap for one test. While the arena lives the standard
// library's allocators run the title's forms (native_c_runtime_heap off),
// whose bodies it binds on the suite's fakes: operator new (0x825A6880)
// hands out 16-byte aligned blocks from kArenaBase up, in call order, until
// it is told to refuse, and then answers 0; free (0x825A9B58) records each
// block it is given and gives nothing back. The array constructor
// (0x820911A8) runs through its override (memset and memcpy likewise), which
// calls each element's constructor through the guest function table: a
// constructor named with RecordConstructor is answered by a fake that
// records the element it was run on.
//
// operator new and free are bound as bodies: a suite that uses the arena
// lists both in its stand-ins (qel_test_stand_ins(<suite> 825A6880
// 825A9B58) in its CMakeLists.txt, QEL_TEST_STAND_IN(825A6880) and
// QEL_TEST_STAND_IN(825A9B58) in one of its sources), so that the fakes
// keep answering once the title's forms are built.
inline constexpr uint32_t kArenaBase = 0x50000000u;
inline constexpr uint32_t kArenaSize = 0x08000000u;
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kFree = 0x825A9B58u;
inline constexpr uint32_t kArrayConstruct = 0x820911A8u;

class RaceArena {
public:
    struct Allocation {
        uint32_t size;
        uint32_t address;  // 0 when refused
    };
    struct Construction {
        uint32_t constructor;
        uint32_t element;
    };

    explicit RaceArena(FakeCallees& fakes);
    RaceArena(const RaceArena&) = delete;
    RaceArena& operator=(const RaceArena&) = delete;

    // Allocation n (counted from 0 over the arena's life) and every later
    // one are refused.
    void RefuseFrom(size_t n) { refuse_from_ = n; }
    void RefuseAll() { refuse_from_ = 0; }

    // Binds a recording fake at a constructor (for the calls the array
    // constructor makes, and any other indirect or unbuilt call of it).
    void RecordConstructor(uint32_t constructor);

    const std::vector<Allocation>& Allocations() const { return allocations_; }
    const std::vector<uint32_t>& Frees() const { return frees_; }
    const std::vector<Construction>& Constructions() const { return constructions_; }

private:
    FakeCallees& fakes_;
    ScopedSwitch c_runtime_heap_;
    size_t refuse_from_ = SIZE_MAX;
    uint32_t next_ = kArenaBase;
    std::vector<Allocation> allocations_;
    std::vector<uint32_t> frees_;
    std::vector<Construction> constructions_;
};

// The return address the race suites' calls come back to.
inline constexpr uint32_t kReturnAddress = 0x82F00010u;

// Calls a guest function with r3 onwards set, from a fresh context whose
// link register is kReturnAddress; returns the context it leaves.
PPCContext Call(const GuestImage& image, PPCFunc* function, std::initializer_list<uint64_t> arguments);

// The guest addresses two images differ at, leaving out the test stack.
std::vector<uint32_t> ChangedOffStack(const GuestImage& before, const GuestImage& after, size_t most = 64);

}  // namespace test_support::race
