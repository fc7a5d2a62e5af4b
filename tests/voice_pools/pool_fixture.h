// The voice pools tests' guest image: the title words of one set, the
// platform's voice calls as recording fakes (each creation hands out the
// next voice address, or 0 where the test makes it fail; each voice's state
// byte is the test's to set), the region size query answering the blocks the
// test wrote, and a host model of a pool written from the pools' rules.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/voice_pools.h"
#include "support/fake_callees.h"
#include "support/constant_set_name.h"
#include "support/guest_image.h"
#include "support/title_constants.h"
#include "support/wave_bank_image.h"

namespace voice_pools_test {

namespace vp = voice_pools;
namespace wb = test_support::wave_banks;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kPool = test_support::kScratch + 0x100;
inline constexpr uint32_t kView = test_support::kScratch + 0x200;
inline constexpr uint32_t kOut = test_support::kScratch + 0x300;
inline constexpr uint32_t kBankAt = 0x41000000u;
inline constexpr uint32_t kVoices = 0x48000000u;   // creation i hands out kVoices + 0x100 i
inline constexpr uint32_t kSubmix = 0x4A000000u;   // the reverb submix voice at 0x826C5C44
inline constexpr uint32_t kPoison = 0xA5A5A5A5u;

// One platform call as the fakes saw it: the voice (r3), a word argument
// (r4 or r5), the float argument's bits, and the words it was handed.
struct PlatformCall {
    uint32_t fn = 0, voice = 0, arg = 0, fbits = 0;
    std::vector<uint32_t> words;
    bool operator==(const PlatformCall&) const = default;
};
std::string Describe(const std::vector<PlatformCall>& calls);

// What a creation was handed, read from the description and its lists.
struct Description {
    uint32_t type = 0, channels = 0, rate = 0, b57 = 0, b58 = 0, b59 = 0;
    uint32_t outputs = 0, target0 = 0, target1 = 0, map_count = 0;
    bool one_map = false;                 // both targets point to the same map
    std::array<uint32_t, 6> channel{}, lead{}, gain{};
    bool operator==(const Description&) const = default;
};

// The pool's words.
struct PoolWords {
    std::array<uint32_t, 4> slots{}, marks{};
    uint32_t table = vp::pool::kClassTableValue, count = 0;
    bool operator==(const PoolWords&) const = default;
};

// A wave as the model knows it: its data, length and loop bytes.
struct WaveFacts {
    uint32_t data = 0, length = 0, loop_start = 0, loop_length = 0;
};

// The host model of one pool over the fakes' voice states and creations.
class PoolModel {
public:
    PoolWords words;
    std::vector<PlatformCall> calls;

    // A creation's voice: kVoices + 0x100 i, or 0 when i is in `failing`.
    uint32_t next_creation = 0;
    std::set<uint32_t> failing;

    int32_t AddWave(const WaveFacts& wave, bool loop);
    int32_t Play(const WaveFacts& wave, bool loop, float volume, uint32_t pitch_bits);
    void Pause(const std::map<uint32_t, uint8_t>& states);
    void Resume();
    void StopAll();
    void Update(const std::map<uint32_t, uint8_t>& states, uint64_t output_set);
};

class PoolTest : public testing::TestWithParam<ConstantSet> {
protected:
    // With `fake_platform` false the platform's calls reach the silent stand-in.
    explicit PoolTest(bool fake_platform = true);

    void BindPlatform();
    ConstantSet Set() const { return GetParam(); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, Set()); }

    // A bank written at kBankAt, its view filled by WaveBank::Init at kView.
    wb::Written UseBank(const wb::Bank& bank, uint32_t at = kBankAt, uint32_t view = kView);
    WaveFacts Facts(const wb::Written& written, const wb::Bank& bank, uint32_t n, bool loop) const;

    PPCContext Context() const;
    uint32_t Run(PPCFunc* function, PPCContext ctx);
    int32_t AddWave(uint32_t pool, uint32_t view, uint32_t n, uint32_t loop);
    int32_t Play(uint32_t pool, uint32_t view, uint32_t n, uint32_t loop, float volume, float ratio);
    void Walk(PPCFunc* function, uint32_t pool);
    void Update(uint32_t pool, uint64_t output_set);

    PoolWords Words(uint32_t pool = kPool) const;
    void NewPool(uint32_t pool = kPool) const;
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    static uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<PlatformCall> calls_;
    std::vector<Description> descriptions_;
    std::map<uint32_t, uint8_t> states_;   // each voice's state byte
    std::map<uint32_t, uint32_t> blocks_;  // the region size query's answers
    uint32_t next_creation_ = 0;
    std::set<uint32_t> failing_;            // creations that leave the voice word 0
};

}  // namespace voice_pools_test
