// The car sound tests' guest image: the title words of one set, the
// allocator's blocks from a bump area (array new can be made to fail), the
// voice pools' functions, the units' updates and the platform's submix,
// voice and 3D calls as recording fakes, and a run of a translated function
// that checks the frame and the saved registers are given back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/car_sounds.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace car_sounds_test {

namespace cs = car_sounds;
namespace rec = car_sounds::record;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kBlocks = 0x50000000u;  // the bump area of the allocator
inline constexpr uint32_t kPoison = 0xA5A5A5A5u;
inline constexpr uint32_t kVoice = 0x7A001000u;   // the submix voice a successful creation stores
inline constexpr uint32_t kBank = 0x41000000u;    // a wave bank view
inline constexpr uint32_t kPair = 0x41000100u;    // a pair of wave bank views
inline constexpr uint32_t kRecordAt = 0x42000000u;  // a record built by a test
inline constexpr uint32_t kCar = 0x45000000u;       // a Vehicle record

// One call of a fake, as the tests compare them.
struct Call {
    uint32_t address;
    uint32_t r3, r4, r5, r6;
    bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Call& call);

using CarParam = std::tuple<ConstantSet, uint32_t>;

class CarSoundsTest : public testing::TestWithParam<CarParam> {
protected:
    CarSoundsTest();

    ConstantSet Set() const { return std::get<0>(GetParam()); }
    uint32_t Case() const { return std::get<1>(GetParam()); }

    // Runs a function on a fresh test context; r3 afterwards.
    uint32_t Run(PPCFunc* function, uint32_t r3 = 0, uint32_t r4 = 0, uint32_t r5 = 0);
    uint32_t Run(PPCFunc* function, const std::function<void(PPCContext&)>& arguments);

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint8_t Byte(uint32_t address) const { return image_.Read<uint8_t>(address); }
    float Float(uint32_t address) const { return image_.Read<float>(address); }
    void SetFloat(uint32_t address, float value) const { image_.Write<float>(address, value); }
    void Fill(uint32_t address, uint32_t bytes, uint8_t value = 0xA5) const;
    uint32_t K(uint32_t address) const { return test_support::physics::TitleWordValue(address, Set()); }
    float KF(uint32_t address) const { return test_support::physics::TitleK(address, Set()); }

    // The calls of the bound fakes in the order they came (the unit
    // updates, the pools' functions and the platform's calls).
    std::vector<Call> Calls() const;
    std::vector<Call> CallsTo(uint32_t address) const;
    void ClearCalls() { calls_.clear(); }

    // The array Create made (its first record), and record i of it.
    uint32_t Array() const { return Word(cs::kArrayWord); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t next_block_ = kBlocks;
    uint32_t array_block_at_ = 0;  // where array new answers (0: the bump area)
    bool fail_array_ = false;      // array new answers 0
    bool create_voice_ = true;     // the submix creation stores kVoice
    std::vector<uint32_t> array_news_, news_, array_deletes_, deletes_;
    // The submix creation's records as they were at the call.
    std::vector<uint8_t> creation_;
    uint32_t voice_word_at_creation_ = 0;
    std::vector<uint32_t> preset_pairs_;  // the output mix's {block, bytes}, two words per call

    // Adds a call to the record of calls (for fakes a test binds itself).
    void Record(uint32_t address, const PPCContext& ctx);

private:
    std::vector<Call> calls_;
};

std::string ParamName(const testing::TestParamInfo<CarParam>& info);
inline auto BothSets() {
    return testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), testing::Values(0u));
}
inline auto BothSetsFor(uint32_t cases) {
    return testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), testing::Range(0u, cases));
}

// The record as the Parts leave it after CarSounds::Create: constructed,
// zeroed, constructed again, index, engine factor and emitter, with the
// matrix block `matrix` (host model, 1,264 bytes).
std::vector<uint8_t> CreatedRecord(ConstantSet set, uint32_t record, uint32_t index, uint32_t matrix);

}  // namespace car_sounds_test
