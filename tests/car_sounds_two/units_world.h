// The car sound units' world: the title words of one set, the lookup table
// (so that CarSound::Update reaches the units, and the units the pools, as
// the program does), one CarSound record built by its constructor and
// CarSound::Start over three wave bank images (two engine banks of four
// waves, an effects bank of 24), two engine sound sets, a Vehicle record and
// its car entry. The platform's voice calls are recording fakes: each
// creation hands out the next voice (or leaves the word 0 where the test
// makes it fail), start and stop set and clear the voice's started bit, the
// state call reads the voice's byte. The placement and the vehicle's slide
// and slip queries are the test's (stand-ins).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/car_sound_units.h"
#include "records/car_sounds.h"
#include "records/voice_pools.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/processor_floats.h"
#include "support/title_constants.h"

namespace car_sounds_two_test {

namespace cs = car_sounds;
namespace rec = car_sounds::record;
namespace units = car_sound_units;
namespace vp = voice_pools;
namespace w = car_sound_units::words;
namespace car = car_sound_units::car;
namespace pf = voice_pools::fn;
namespace hf = test_support::processor_floats;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kRecord = 0x42000000u;
inline constexpr uint32_t kCar = 0x45000000u;
inline constexpr uint32_t kEngineData = 0x45100000u;
inline constexpr uint32_t kCarEntry = 0x45200000u;
inline constexpr uint32_t kSets = 0x46000000u;      // layer 1's set; layer 0's at +820
inline constexpr uint32_t kBanks = 0x47000000u;     // the three images, 64 KiB apart
inline constexpr uint32_t kViews = 0x47800000u;     // their views, and the engine pair
inline constexpr uint32_t kVoices = 0x48000000u;    // creation i hands out kVoices + 0x100 i
inline constexpr uint32_t kRaceData = 0x49000000u;
inline constexpr uint32_t kInputs = 0x49800000u;    // the CarInput records of entries 0 and 1
inline constexpr uint32_t kOutputSetWords[2] = {0x06000000u, 0x4C000010u};  // the record's +352

// One platform call: the call, the voice, its word argument, the float's
// bits, the words it was handed (the output set's eight bytes).
struct PlatformCall {
    uint32_t fn = 0, voice = 0, arg = 0, fbits = 0;
    std::vector<uint32_t> words;
    bool operator==(const PlatformCall&) const = default;
};
std::string Describe(const std::vector<PlatformCall>& calls);

// An engine sound set's entry as a test writes it.
struct SetPoint { float x, y; };
struct SetEntry { int32_t id; int32_t rate; std::vector<SetPoint> volume, ratio; };

class UnitsWorld : public testing::TestWithParam<ConstantSet> {
protected:
    UnitsWorld() : UnitsWorld(GetParam()) {}
    // The world on `set` (for users outside a parameterised test).
    explicit UnitsWorld(ConstantSet set);

    ConstantSet Set() const { return set_; }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, Set()); }
    uint32_t KW(uint32_t address) const { return test_support::physics::TitleWordValue(address, Set()); }

    // The record built and started at `record` for the car at `car`; its
    // sets at kSets; active; the local player's when `local`.
    void BuildRecord(bool local, uint32_t record = kRecord, uint32_t car = kCar);
    // One CarSound::Update of the record; the calls it made.
    std::vector<PlatformCall> Tick(uint32_t record = kRecord);
    // A unit's update run directly (r3 unit, r4 car, r5 output set, f1).
    void RunUnit(PPCFunc* function, uint32_t unit, uint32_t car = kCar, double f1 = 0, double f2 = 0,
                 uint32_t r6 = 0);

    // The pool's voice in slot k, and its state byte.
    uint32_t Voice(uint32_t pool, uint32_t k) const { return Word(pool + vp::pool::Slot(k)); }
    uint8_t& State(uint32_t voice) { return states_[voice]; }
    // The calls of one platform function among `calls`.
    static std::vector<PlatformCall> Only(const std::vector<PlatformCall>& calls, uint32_t fn);

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint8_t Byte(uint32_t address) const { return image_.Read<uint8_t>(address); }
    void SetByte(uint32_t address, uint8_t value) const { image_.Write<uint8_t>(address, value); }
    uint16_t Half(uint32_t address) const { return image_.Read<uint16_t>(address); }
    void SetHalf(uint32_t address, uint16_t value) const { image_.Write<uint16_t>(address, value); }
    float Float(uint32_t address) const { return image_.Read<float>(address); }
    void SetFloat(uint32_t address, float value) const { image_.Write<float>(address, value); }
    static uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
    void Fill(uint32_t address, uint32_t bytes, uint8_t value) const;

    // Writes a set: scale, then the entries (id, rate, volume curve, ratio
    // curve, each a list of points ended by a marker x of B when shorter
    // than eight), then the id -1 when fewer than six.
    using Point = SetPoint;
    using Entry = SetEntry;
    void WriteSet(uint32_t at, uint32_t scale, const std::vector<Entry>& entries) const;

    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<PlatformCall> calls_;
    std::map<uint32_t, uint8_t> states_;
    uint32_t next_creation_ = 0;
    std::set<uint32_t> failing_;          // creations that leave the voice word 0
    std::map<uint32_t, uint32_t> blocks_; // the region size query's answers
    float slide_value_ = 0, max_slip_ = 0; // the vehicle's slide and slip queries' answers
    std::vector<float> slide_arguments_, slip_arguments_;
    uint32_t effects_view_ = 0, engine_pair_ = 0;
    std::vector<uint32_t> effects_data_;  // each effects wave's data address (a queue call's first word)
};

inline auto BothSets() { return testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled); }
std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace car_sounds_two_test
