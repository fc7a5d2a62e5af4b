// The AI drivers' guest image: the title's constants, the globals the drivers
// read their neighbours through, synthetic cars, a route, the race object,
// the race data, the car inputs, the race rules and the data tables' items.
//
// Every record lives at a fixed address of its own (below), so that two
// images built the same way hold the same words and a test can name what it
// placed. Nothing is placed until a test asks for it: a global whose record
// was not placed holds 0, what the title reads while the record does not
// exist. Records are zeroed before their fields are written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "ai_drivers/guest_globals.h"
#include "ai_drivers/records.h"
#include "kivo/ppc_context.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace test_support::ai {

using physics::ConstantSet;

// Where the fixture places each record (all inside the 0x44000000 block,
// clear of the route loader's buffer and race data at 0x42000000/0x43000000).
inline constexpr uint32_t kDriverTable = 0x44000000u;         // 43,120 bytes
inline constexpr uint32_t kVehicleTable = 0x44010000u;        // 7 x 6,272 bytes
inline constexpr uint32_t kBodies = 0x44020000u;              // rigid body of slot s at + 0x400 s (528 bytes)
inline constexpr uint32_t kCollisionObjects = 0x44022000u;    // collision object of slot s at + 0x100 s
inline constexpr uint32_t kCarEntries = 0x44023000u;          // car entry of slot s at + 0x1000 s (3,936 bytes)
inline constexpr uint32_t kRaceObject = 0x4402A000u;          // 2,368 bytes
inline constexpr uint32_t kRacerEntries = 0x4402B000u;        // racer i's 28-byte entry at + 32 i
inline constexpr uint32_t kCarInputs = 0x4402C000u;           // CarInput i at + 32 i (20 bytes)
inline constexpr uint32_t kRaceRules = 0x4402D000u;           // 7,248 bytes
inline constexpr uint32_t kProgressConditions = 0x44030000u;  // 20 bytes
inline constexpr uint32_t kDataTables = 0x44031000u;          // the data tables object (its items word at +16)
inline constexpr uint32_t kDataTableItems = 0x44032000u;      // items of 3,008 bytes
inline constexpr uint32_t kRaceData = 0x44100000u;            // 670,456 bytes
inline constexpr uint32_t kRaceDataSize = ai_drivers::race_data::kRaceMode + 4;

inline constexpr uint32_t kBodyStride = 0x400u;
inline constexpr uint32_t kCollisionObjectStride = 0x100u;
inline constexpr uint32_t kCarEntryStride = 0x1000u;
inline constexpr uint32_t kRacerEntryStride = 32u;
inline constexpr uint32_t kCarInputStride = 32u;
inline constexpr uint32_t kCarInputSize = 20u;
inline constexpr uint32_t kRacerEntrySize = 28u;
inline constexpr uint32_t kRaceRulesSize = 7248u;
inline constexpr uint32_t kCarEntrySize = 3936u;
inline constexpr uint32_t kCarEntryModel = 12u;  // s32 in the car entry
inline constexpr uint32_t kDataTableItemCapacity = 8;

// The vehicle fields the drivers read that the shared record layout leaves out.
namespace vehicle_extra {
inline constexpr uint32_t kSteerWeightSin = 384;  // f32, weighted by the target angle's sine
inline constexpr uint32_t kSteerWeightCos = 392;  // f32, weighted by its cosine
inline constexpr uint32_t kKindWord = 3548;       // u32
inline constexpr uint32_t kEngineReference = 4660;
}  // namespace vehicle_extra

// The rigid body's fields the drivers read.
inline constexpr uint32_t kBodyAngularVelocity = 96;  // vec4, y at +4
inline constexpr uint32_t kBodyOrientation = 224;     // 4 x vec4 rows, row 0 x at +0, z at +8
inline constexpr uint32_t kObjectHalf114 = 114;       // u16 in the collision object

// One synthetic car. Defaults are plausible and distinct from each other, so
// that a read of the wrong field shows.
struct CarValues {
    float speed = 22.5f;                   // +48 m/s
    float steer_angle = 0.0625f;           // +92
    float steer_range_316 = 0.4375f;       // +316
    float steer_range_320 = 0.53125f;      // +320
    float steer_weight_sin = 1.75f;        // +384
    float steer_weight_cos = -0.8125f;     // +392
    float heading_x = 0.6f, heading_z = 0.8f;  // rigid body orientation row 0 (x, z)
    float yaw_rate = 0.15625f;             // rigid body angular velocity y
    bool collision_object = true;          // +344 0 when false
    uint16_t object_half114 = 0x0031;
    float engine_value = 5200.0f;          // +2228
    uint8_t started = 0;                   // +2249
    float yaw_factor = 1.375f;             // +2356
    uint8_t player_byte = 0;               // +2424
    float bonus_out = 0.0f;                // +2432
    float car_data_3444 = 1.5f, car_data_3508 = 2.25f, car_data_3512 = 0.875f, car_data_3900 = 3.125f;
    uint32_t kind_word = 1;                // +3548
    float engine_reference = 6400.0f;      // +4660
    float box_low_a = -0.9375f, box_low_b = -2.1875f, box_high_a = 0.96875f, box_high_b = 2.3125f;
    int16_t section = 0, slice = 0;        // track position +4, +6
    std::array<float, 4> position = {1.25f, 0.5f, 3.75f, 1.0f};  // track position +16
    bool car_entry = true;                 // +5712 0 when false
    int32_t model = 3;                     // the car entry's +12
    uint32_t flag_word = 0;                // +6148 (0x01 / 0x80: a local player's car)
    uint32_t flag_word_6152 = 0;
    uint32_t word_6168 = 0;
};

struct RacerValues {
    uint32_t flags = ai_drivers::race::kStartGroupBit;
    int32_t slot = 0;  // negative: no car
};

struct RaceDataValues {
    int32_t set_up_key = 0;
    uint32_t set_up_flags = 0;   // +20
    uint32_t set_up_origin = 0;  // +670448
    int32_t race_mode = 0;       // +670452
};

struct RulesEntry {
    int32_t driver = 0;  // +4
    int32_t value = 0;   // +784
    float word = 0.0f;   // +824
};

struct RaceRulesValues {
    std::array<RulesEntry, 4> entries{};
    std::optional<int32_t> count;  // +2184; unset: the number of entries used (`used`)
    uint32_t used = 0;             // entries written, 0 to 4
    int32_t sides = 0;             // +6100
    uint32_t clock = 0;            // +6116 ticks
};

// A parameter record's fields (an item of the data tables).
struct ParamsValues {
    int16_t driver_number = 0;   // +0
    int8_t branch_kind = 0;      // +36
    int16_t path_mode = 0;       // +88
    int8_t preferred_side = 0;   // +90
    // The skill table at +120: the seven skill values, then three triggers.
    std::array<int16_t, 7> skill_values = {520, 90, -80, -5, 3, 2, 1};
    struct Trigger {
        uint32_t kind = 0xFFFFFFFFu;  // -1: the slot holds no trigger
        int16_t value = 0;            // threshold and bonus
    };
    std::array<Trigger, 3> triggers{};  // +136, 8 bytes each: {u32 kind, s16 value, 2 bytes}
};

class AiImage {
public:
    explicit AiImage(ConstantSet set = ConstantSet::kScrambled);
    // The drivers' records placed into an image another fixture built, whose
    // title constants of `set` it wrote already (the real cars' world).
    AiImage(GuestImage image, ConstantSet set) : image_(std::move(image)), set_(set) {}

    const GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }
    ConstantSet set() const { return set_; }
    float K(uint32_t address) const { return physics::TitleK(address, set_); }

    // The driver table: a zeroed block behind 0x826C6074; Remove sets the word to 0.
    uint32_t PlaceDriverTable() const;
    void RemoveDriverTable() const;
    // Driver record `slot` of the table the word holds now (0 while there is none).
    uint32_t Driver(uint32_t slot) const;

    // The vehicle table behind 0x826C2E34: seven zeroed records; a slot no car
    // was placed in stays zero. PlaceCar places the table when it is missing.
    uint32_t PlaceVehicleTable() const;
    uint32_t PlaceCar(uint32_t slot, const CarValues& values = {}) const;
    static constexpr uint32_t Vehicle(uint32_t slot) { return kVehicleTable + ai_drivers::vehicle::kSize * slot; }

    // The race object behind 0x826D82F4: one entry per racer, in race order,
    // and the count (unset: the racers' number).
    uint32_t PlaceRace(std::span<const RacerValues> racers, std::optional<int32_t> count = {}) const;
    static constexpr uint32_t RacerEntry(uint32_t i) { return kRacerEntries + kRacerEntryStride * i; }

    // The race data behind 0x826C5B2C.
    uint32_t PlaceRaceData(const RaceDataValues& values = {}) const;

    // The seven car input records, their addresses at 0x826C5B30 + 4i.
    void PlaceCarInputs() const;
    static constexpr uint32_t CarInput(uint32_t i) { return kCarInputs + kCarInputStride * i; }

    // The race rules record behind 0x826D82E8.
    uint32_t PlaceRaceRules(const RaceRulesValues& values = {}) const;

    // The data tables object behind 0x826C5CA0 (items zeroed), and one item as
    // a parameter record; both answer the address.
    uint32_t PlaceDataTables() const;
    uint32_t PlaceParams(uint32_t index, const ParamsValues& values = {}) const;
    static constexpr uint32_t Item(uint32_t index) { return kDataTableItems + ai_drivers::kDataTableItemSize * index; }

    // The progress conditions object behind 0x826C6078 (its four route flags zeroed).
    uint32_t PlaceProgressConditions() const;

    // A context on the test stack (r1 = kStackTop - 0x100), all other registers zero.
    static PPCContext Context() { return MakeContext(); }

private:
    GuestImage image_;
    ConstantSet set_;
};

}  // namespace test_support::ai
