// A record's tick: the placement first, the Doppler factor clamped, the
// local car's reverb preset switched by its flag halfword, then the units in
// their order with the car and the output set by value, for local and
// remote cars, active and idle records, and a record without a car.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "car_sounds_fixture.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"

namespace car_sounds_test {
namespace {

namespace fn = car_sounds::fn;
namespace w = car_sounds::words;

constexpr uint64_t kSet = 0x0211223342000150ull;  // the output set's eight bytes

class Updates : public CarSoundsTest {
protected:
    Updates() {
        Fill(kRecordAt, cs::kRecordSize, 0);
        SetWord(kRecordAt + rec::kVehicle, kCar);
        image_.Write<uint64_t>(kRecordAt + rec::kOutputSet, kSet);
        SetFloat(kRecordAt + rec::kEngineFactor, 0.625f);
        SetWord(kRecordAt + rec::kFlyByFlag, 1);
        SetWord(cs::kSubmixWord, kVoice);
        // The placement records its call and leaves the Doppler factor the
        // test chose.
        fakes_.BindBody(fn::kUpdate3D, [this](PPCContext& ctx, uint8_t*) {
            Record(fn::kUpdate3D, ctx);
            SetWord(kRecordAt + rec::kDoppler, doppler_);
        });
    }
    void SetFlags(uint32_t flags) const { SetWord(kCar + 6148, flags); }
    void SetHalf(uint16_t half) const { image_.Write<uint16_t>(kCar + 5314, half); }
    uint32_t doppler_ = std::bit_cast<uint32_t>(1.0f);
};

// The units' order for a local and a remote car, active or not.
class UnitOrders : public Updates {};

TEST_P(UnitOrders, TheUnitsInTheirOrder) {
    struct Row {
        uint32_t flags, active;
        bool local;
    };
    const Row c = std::vector<Row>{{0x01, 1, true}, {0x80, 1, true}, {0x00, 1, false}, {0x7E, 1, false},
                                   {0x81, 0, true}, {0x00, 0, false}}[Case()];
    SetFlags(c.flags | 0x0100);  // a bit outside 0x81 makes no car local
    SetWord(kRecordAt + rec::kActive, c.active);
    Run(&sub_82110048, kRecordAt);

    std::vector<uint32_t> order = {fn::kUpdate3D};
    std::vector<uint32_t> units;
    if (c.active != 0) {
        order.insert(order.end(), {fn::kEngineUpdate, fn::kTyreUpdate, fn::kImpactUpdate, fn::kFlyByUpdate, fn::kSpoolUpdate});
        units = {408, 652, 584, 1136, 952};
        if (c.local) {
            order.insert(order.end(), {fn::kValveUpdate, fn::kBackfireUpdate, fn::kBoostUpdate, fn::kSpeedLoopUpdate,
                                       fn::kContactUpdate, fn::kInputLoopUpdate});
            units.insert(units.end(), {736, 840, 888, 792, 1016, 1072});
        }
    }
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), order.size());
    EXPECT_EQ(calls[0], (Call{fn::kUpdate3D, kRecordAt, c.local ? 1u : 0u, kCar, calls[0].r6}));
    for (size_t k = 1; k < calls.size(); ++k) {
        EXPECT_EQ(calls[k].address, order[k]) << k;
        EXPECT_EQ(calls[k].r3, kRecordAt + units[k - 1]) << k;
        EXPECT_EQ(calls[k].r4, kCar) << k;
        const PPCContext at = fakes_.CallsTo(order[k]).at(0).at_entry;
        EXPECT_EQ(at.r5, kSet) << k;  // the set by value, all eight bytes
    }
    if (c.active != 0) {
        const PPCContext engine = fakes_.CallsTo(fn::kEngineUpdate).at(0).at_entry;
        EXPECT_EQ(static_cast<float>(engine.f1), Float(kRecordAt + rec::kDoppler));
        EXPECT_EQ(static_cast<float>(engine.f2), 0.625f);
        EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(fn::kFlyByUpdate).at(0).at_entry.r6), 1u);
        if (c.local) {
            EXPECT_EQ(static_cast<float>(fakes_.CallsTo(fn::kInputLoopUpdate).at(0).at_entry.f1),
                      Float(kRecordAt + rec::kDoppler));
        }
    }
}

TEST_P(Updates, ARecordWithoutACarIsSkippedWhole) {
    SetWord(kRecordAt + rec::kVehicle, 0);
    SetWord(kRecordAt + rec::kActive, 1);
    SetFloat(kRecordAt + rec::kDoppler, 1000.0f);
    Run(&sub_82110048, kRecordAt);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Float(kRecordAt + rec::kDoppler), 1000.0f);
}

// The clamp: above the upper bound to it, then below the lower bound to it;
// a NaN stays. With the bounds crossed the lower wins.
TEST_P(Updates, TheDopplerFactorIsClamped) {
    struct Row {
        float low, high;
        uint32_t value, expected;
    };
    const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (const Row c : {Row{0.5f, 2.0f, f(3.0f), f(2.0f)}, Row{0.5f, 2.0f, f(0.25f), f(0.5f)},
                        Row{0.5f, 2.0f, f(1.25f), f(1.25f)}, Row{0.5f, 2.0f, f(2.0f), f(2.0f)},
                        Row{0.5f, 2.0f, 0x7FC01234u, 0x7FC01234u}, Row{0.5f, 2.0f, f(-0.0f), f(0.5f)},
                        Row{0.9f, 0.5f, f(0.7f), f(0.9f)}, Row{0.9f, 0.5f, f(0.2f), f(0.9f)}}) {
        test_support::physics::WriteK(image_, w::kDopplerLow, c.low);
        test_support::physics::WriteK(image_, w::kDopplerHigh, c.high);
        doppler_ = c.value;
        Run(&sub_82110048, kRecordAt);
        EXPECT_EQ(Word(kRecordAt + rec::kDoppler), c.expected) << std::hex << c.value;
    }
}

// The reverb preset switch over a run of ticks: the state follows the
// local car's halfword bit 0x0002, each change handing the submix voice the
// other block; a remote car never switches.
TEST_P(Updates, TheReverbPresetFollowsTheHalfwordBit) {
    struct Tick {
        uint16_t half;
        uint32_t state;  // after the tick
        uint32_t block;  // handed over this tick, 0 none
    };
    const std::vector<Tick> ticks = {{0x0000, 0, 0},          {0x0002, 1, 0x826166F8u}, {0xFFFF, 1, 0},
                                     {0xFFFD, 0, 0x82616638u}, {0x0001, 0, 0},          {0x0003, 1, 0x826166F8u}};
    for (const bool local : {true, false}) {
        SetFlags(local ? 0x80u : 0x100u);
        SetWord(kRecordAt + rec::kPresetState, 0);
        for (const Tick& t : ticks) {
            ClearCalls();
            preset_pairs_.clear();
            SetHalf(t.half);
            Run(&sub_82110048, kRecordAt);
            const std::vector<Call> mixes = CallsTo(fn::kOutputMix);
            if (local && t.block != 0) {
                ASSERT_EQ(mixes.size(), 1u) << t.half;
                EXPECT_EQ(mixes[0], (Call{fn::kOutputMix, kVoice, 0, 1, 3}));
                EXPECT_EQ(preset_pairs_, (std::vector<uint32_t>{t.block, 48}));
            } else {
                EXPECT_TRUE(mixes.empty()) << t.half;
            }
            EXPECT_EQ(Word(kRecordAt + rec::kPresetState), local ? t.state : 0u) << t.half;
        }
    }
    // A state other than 0 and 1 is left alone.
    SetFlags(0x01);
    SetWord(kRecordAt + rec::kPresetState, 2);
    SetHalf(0x0002);
    ClearCalls();
    Run(&sub_82110048, kRecordAt);
    EXPECT_TRUE(CallsTo(fn::kOutputMix).empty());
    EXPECT_EQ(Word(kRecordAt + rec::kPresetState), 2u);
    // Without a submix voice the state still follows the bit; no call is made.
    SetWord(cs::kSubmixWord, 0);
    SetWord(kRecordAt + rec::kPresetState, 0);
    Run(&sub_82110048, kRecordAt);
    EXPECT_TRUE(CallsTo(fn::kOutputMix).empty());
    EXPECT_EQ(Word(kRecordAt + rec::kPresetState), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Updates, BothSets(), ParamName);
INSTANTIATE_TEST_SUITE_P(Orders, UnitOrders, BothSetsFor(6), ParamName);

}  // namespace
}  // namespace car_sounds_test
