// The sound wrapper tests' guest image: the title words of one set, the
// platform's objects (the cue engine, a settings stream, banks, cues, a
// notification's context) as records whose class tables hold recording
// fakes, the engine diagnostics' print recorded, array blocks answered from
// a bump area with the frees recorded, and a run of a translated function
// that checks the frame and the saved registers are given back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/audio_engine.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace audio_engine_test {

namespace ae = audio_engine;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kEngine = test_support::kScratch + 0x1000;    // an engine record inside its manager
inline constexpr uint32_t kRecord = test_support::kScratch + 0x2000;    // an emitter, listener or holder
inline constexpr uint32_t kHolderWord = test_support::kScratch + 0x3000;
inline constexpr uint32_t kText = test_support::kScratch + 0x3100;      // a name text
inline constexpr uint32_t kArgs = test_support::kScratch + 0x3200;      // argument words
inline constexpr uint32_t kBlocks = 0x50000000u;                       // the bump area of operator new[]
inline constexpr uint32_t kPoison = 0xA5A5A5A5u;

// A platform object: the record at `address` whose word +0 is its class
// table, each slot a fake at its own address.
struct FakeObject {
    uint32_t address;
    uint32_t table;
    uint32_t Slot(uint32_t n) const { return 0x9E000000u + (table & 0xFFFFu) * 0x100u + 4 * n; }
};

// The parameter: the title-word set, and the case of a table that a test
// runs one case per instance of (0 for the others).
using EngineParam = std::tuple<ConstantSet, uint32_t>;

class EngineTest : public testing::TestWithParam<EngineParam> {
protected:
    EngineTest();

    ConstantSet Set() const { return std::get<0>(GetParam()); }
    uint32_t Case() const { return std::get<1>(GetParam()); }

    // An object with `slots` slots at `address`; each slot a recording fake
    // answering r3 = 0 unless Answer gives it a behaviour.
    FakeObject MakeObject(uint32_t address, uint32_t slots);
    void Answer(const FakeObject& object, uint32_t slot, test_support::FakeCallees::Behaviour behaviour);
    std::vector<test_support::RecordedCall> SlotCalls(const FakeObject& object, uint32_t slot) const {
        return fakes_.CallsTo(object.Slot(slot));
    }

    // Runs a function on a fresh test context; r3 afterwards.
    uint32_t Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0);
    uint32_t Run(PPCFunc* function, const std::function<void(PPCContext&)>& arguments);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint8_t Byte(uint32_t address) const { return image_.Read<uint8_t>(address); }
    void Poison(uint32_t address, uint32_t bytes) const;
    uint32_t K(uint32_t address) const { return test_support::physics::TitleWordValue(address, Set()); }

    // The print's calls as (r3, r4, r5).
    struct Print {
        uint32_t r3, r4, r5;
        bool operator==(const Print&) const = default;
    };
    std::vector<Print> Prints() const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t next_block_ = kBlocks;
    uint32_t fail_block_ = 0;  // operator new[] answers 0 while set
    std::vector<uint32_t> array_sizes_, array_frees_, frees_;
    // The address and slot of each platform call, in the order they came.
    std::vector<std::pair<uint32_t, uint32_t>> order_;

private:
    std::map<uint32_t, test_support::FakeCallees::Behaviour> answers_;
    uint32_t next_table_ = test_support::kScratch + 0x8000;
};

// The output record as the 3D start and the creation leave it: +28 the
// gains' address, +36 1, +40 6, six gains 1.0 from +76.
inline void ExpectOutputRecord(const test_support::GuestImage& image, uint32_t engine) {
    EXPECT_EQ(image.Read<uint32_t>(engine + 28), engine + 76);
    EXPECT_EQ(image.Read<uint32_t>(engine + 36), 1u);
    EXPECT_EQ(image.Read<uint32_t>(engine + 40), 6u);
    for (uint32_t g = 0; g < 6; ++g) EXPECT_EQ(image.Read<uint32_t>(engine + 76 + 4 * g), 0x3F800000u) << g;
}

std::string ParamName(const testing::TestParamInfo<EngineParam>& info);
// Both sets, one instance each; and both sets for each of `cases` cases.
inline auto BothSets() {
    return testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), testing::Values(0u));
}
inline auto BothSetsFor(uint32_t cases) {
    return testing::Combine(testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), testing::Range(0u, cases));
}

}  // namespace audio_engine_test
