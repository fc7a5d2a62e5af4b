// The race as the race flow meets it: the race image (race data, car-input
// table, recordings, save slot 0) with a race object whose active racers the
// test names, seven vehicle and AI driver records, the race rules record,
// the race flow module record, a game message queue, four pads with fake
// action mappers, and the input objects the pad tests ask. The words are
// patterns a test can tell apart; each suite writes what its case needs on
// top.
//
// The AI driver records lie above 0x9FFFFFFF, where the AI drivers' natives
// decline every call: the translated AiDriver::DriveCar and
// AiDriver::UpdateIdle then run, and the fakes of FakeAi answer their
// callees.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "records/race_flow.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace test_support::race_flow {

using physics::ConstantSet;

// Where the fixture's records lie.
inline constexpr uint32_t kRaceObject = 0x49000000u;   // racer entries at + 4 + 28 n, n < 80
inline constexpr uint32_t kRaceObjectSize = 363592;
inline constexpr uint32_t kVehicles = 0x49100000u;     // seven records of 6,272 bytes
inline constexpr uint32_t kAiDrivers = 0xB0000000u;    // seven records of 6,160 bytes
inline constexpr uint32_t kRaceRules = 0x49200000u;    // 7,248 bytes
inline constexpr uint32_t kModule = 0x49300000u;       // the race flow module record
inline constexpr uint32_t kMessages = 0x49310000u;     // a GameMessages record (816 bytes)
inline constexpr uint32_t kQueue = kMessages + 4;      // what the pump hands the handlers
inline constexpr uint32_t kMappers = 0x49320000u;      // pad n's fake action mapper at + 0x1000 n
inline constexpr uint32_t kMapperStride = 0x1000u;
inline constexpr uint32_t kMapperVtable = 0x49330000u; // the fake mappers' shared virtual table
inline constexpr uint32_t kInputOwner = 0x49340000u;   // the word at 0x826BAB78 names it
inline constexpr uint32_t kInputManager = 0x49341000u;
inline constexpr uint32_t kPhysicalPads = 0x49342000u; // pad n's record at + 0x100 n
inline constexpr uint32_t kPhysicalPadStride = 0x100u;

// The fake code addresses the fixture binds (indirect calls only).
inline constexpr uint32_t kMapperSlotFake = 0x82F02000u;  // + the slot's byte offset
inline constexpr uint32_t kOwnerManagerFake = 0x82F02100u;
inline constexpr uint32_t kManagerPadFake = 0x82F02104u;

// The AI functions FakeAi answers: translated functions, faked through the
// stand-ins every racer controllers suite links with.
inline constexpr uint32_t kAiDriverUpdate = 0x8213B310u;
inline constexpr uint32_t kAiDriverUpdateIdle = 0x821399A8u;

// One active racer: its race object entry and its vehicle's flags.
struct Racer {
    uint32_t vehicle = 0;        // entry +20: vehicle index (0 to 6)
    uint32_t car_entry = 0;      // entry +24: the race data car entry
    uint32_t entry_flags = 0;    // entry +0: 0x10 racing, 0x4000 held
    uint32_t vehicle_flags = 0;  // vehicle +6148: 0x1 first player, 0x80 second player
};

struct RaceFlowOptions {
    ConstantSet constants = ConstantSet::kScrambled;
    std::vector<Racer> racers;          // active racer slots 0, 1, ...; car entries in use follow
    uint32_t origin = 1;                // race data +670,448, the set-up origin
    uint32_t race_flags = 0;            // race data +367,332
    uint32_t stage_type = 0;            // the current stage's type (the current stage is 0)
    bool vehicle_table = true;          // false: no vehicle table (the word at 0x826C2E34 is 0)
    bool ai_table = true;               // false: no AI driver table
};

// The image above; the module record holds its registered words (state 1,
// flags 0, players 0 and 1), the queue is empty (first slot 0), pad n is
// player n's pad with its mapper active, every pad connected and none a
// wheel, the vehicles in a forward gear at speed 0.
GuestImage MakeRaceFlowImage(const RaceFlowOptions& options);

constexpr uint32_t RacerEntry(uint32_t n) { return kRaceObject + 4 + ::race_flow::racer_entry::kSize * n; }
constexpr uint32_t Vehicle(uint32_t index) { return kVehicles + ::race_flow::vehicle::kSize * index; }
constexpr uint32_t AiDriver(uint32_t index) { return kAiDrivers + ::race_flow::ai_driver::kSize * index; }
constexpr uint32_t Mapper(uint32_t pad) { return kMappers + kMapperStride * pad; }
constexpr uint32_t MapperEntry(uint32_t pad) {
    return ::race_flow::pads::kMapperTable + ::race_flow::pads::kEntrySize * pad;
}
constexpr uint32_t PhysicalPad(uint32_t pad) { return kPhysicalPads + kPhysicalPadStride * pad; }

// Sets the racer count (the active table keeps its entries).
void SetRacerCount(const GuestImage& image, uint32_t count);

// The queue: messages from slot `first`, `count` of them; and what it holds.
void SetQueue(const GuestImage& image, uint32_t first, uint32_t count);
struct Message {
    uint32_t id, a, b;
    bool operator==(const Message&) const = default;
};
std::vector<Message> Queued(const GuestImage& image);

// The 20 bytes of a car input, for comparing.
std::array<uint8_t, 20> InputAt(const GuestImage& image, uint32_t address);

// The pads' fake action mappers. Every mapper's virtual table slot answers
// from the script: held, pressed and fired (slot offsets 32, 40, 48) and the
// raw analog word (56) in r3, the analog float (20) in f1. Each read is
// recorded with the mapper, action, slot, return address and stack pointer.
class FakePads {
public:
    using WordAnswer = std::function<uint32_t(uint32_t pad, uint32_t action, uint32_t slot_offset)>;
    using FloatAnswer = std::function<double(uint32_t pad, uint32_t action)>;

    struct Read {
        uint32_t pad;
        uint32_t action;
        uint32_t slot_offset;
        uint32_t return_address;
        uint32_t r1;
    };

    FakePads(FakeCallees& fakes, const GuestImage& image, WordAnswer words, FloatAnswer floats = {});

    const std::vector<Read>& Reads() const { return reads_; }
    void ClearReads() { reads_.clear(); }

    // The input objects' answers to the pad tests.
    void SetConnected(uint32_t pad, bool connected) const;
    void SetWheel(uint32_t pad, bool wheel) const;
    // Pad n's mapper inactive (its entry's word +4 = 1) or active.
    void SetInactive(uint32_t pad, bool inactive) const;

private:
    const GuestImage& image_;
    WordAnswer words_;
    FloatAnswer floats_;
    std::vector<Read> reads_;
};

// The AI drivers' fakes: AiDriver::Update fills the whole output from the
// (vehicle index, hold) it was given, so that every input it writes tells
// where it came from; AiDriver::UpdateIdle records the driver. The index is
// the driver record's (AiDriver(index)).
class FakeAi {
public:
    struct Drive {
        uint32_t vehicle;
        uint32_t hold;
        uint32_t output;
        uint32_t r1;
    };

    explicit FakeAi(FakeCallees& fakes);

    // What Update writes for (vehicle, hold).
    static std::array<uint8_t, 20> InputFor(uint32_t vehicle, uint32_t hold);

    const std::vector<Drive>& Drives() const { return drives_; }
    const std::vector<uint32_t>& IdleUpdates() const { return idle_; }  // vehicle indices
    // Runs after each Update (a test that changes the racer count mid-loop).
    void OnDrive(std::function<void(uint8_t* base, const Drive&)> hook) { hook_ = std::move(hook); }

private:
    std::vector<Drive> drives_;
    std::vector<uint32_t> idle_;
    std::function<void(uint8_t*, const Drive&)> hook_;
};

}  // namespace test_support::race_flow
