// A record's start word for word (the engine sound's two layers started from
// the pair's views, the tyre unit's two looping voices, every unit's bank,
// index and start values, the speed loop's voice, the previous Doppler
// factor; the active word left alone), the engine set chosen from the table
// by row and column, and the pools the pause and the resume walk, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "car_sounds_fixture.h"
#include "qel_pch.h"

namespace car_sounds_test {
namespace {

namespace fn = car_sounds::fn;
namespace w = car_sounds::words;

constexpr uint32_t kBankA = 0x41000200u, kBankB = 0x41000300u;

class Starts : public CarSoundsTest {
protected:
    // Every byte of the record as it was, then the writes a test expects.
    std::vector<uint8_t> Snapshot(uint32_t r) const {
        std::vector<uint8_t> out;
        for (uint32_t k = 0; k < cs::kRecordSize; ++k) out.push_back(Byte(r + k));
        return out;
    }
    static void Put32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
    }
    void ExpectBytes(uint32_t r, const std::vector<uint8_t>& expected) const {
        for (uint32_t at = 0; at < cs::kRecordSize; ++at) ASSERT_EQ(Byte(r + at), expected[at]) << "byte +" << at;
    }
};

TEST_P(Starts, StartSetsTheUnitsWordForWordAndLeavesTheRecordInactive) {
    const uint32_t r = kRecordAt;
    Fill(r, cs::kRecordSize);
    image_.Write<uint8_t>(r + rec::kIndex, 5);
    SetWord(kPair, kBankA);
    SetWord(kPair + 4, kBankB);
    std::vector<uint8_t> expected = Snapshot(r);
    const uint32_t z = K(w::kZero);
    // The engine sound: its throttle and start value (its layers are the
    // layer start's).
    Put32(expected, 576, z);
    Put32(expected, 580, K(0x82003384u));
    // The tyre unit: its first 24 bytes, bank, index and state.
    Put32(expected, 652, 0);
    Put32(expected, 656, 0);
    for (const uint32_t b : {660u, 661u, 662u, 672u, 673u, 674u}) expected[b] = 0;
    Put32(expected, 664, 1);
    Put32(expected, 668, 0);
    Put32(expected, 716, kBank);
    expected[720] = 5;
    expected[722] = expected[723] = 0;
    Put32(expected, 724, z);
    expected[728] = expected[729] = 0;
    Put32(expected, 732, z);
    // Every other unit: the bank at +40 and the index at +44.
    for (const uint32_t unit : {584u, 736u, 792u, 840u, 888u, 952u, 1016u, 1072u, 1136u}) {
        Put32(expected, unit + 40, kBank);
        expected[unit + 44] = 5;
    }
    const std::map<uint32_t, uint32_t> words = {
        {632, 0}, {636, 0}, {640, 0xFFFFFFFFu}, {644, 0}, {648, 0xFFFFFFFFu},    // impact
        {784, 0}, {788, 0xFFFFFFFFu},                                            // turbo valve
        {936, 0}, {940, 0xFFFFFFFFu}, {944, K(0x82001BE0u)}, {948, K(0x82001BE0u)},  // boost
        {1000, 0xFFFFFFFFu}, {1004, z}, {1012, z},                               // turbo spool
        {1064, 0}, {1068, 0xFFFFFFFFu},                                          // wheel contact
        {1120, 0xFFFFFFFFu}, {1124, 0xFFFFFFFFu}, {1128, 0}, {1132, 0},          // input loop
        {1184, 0xFFFFFFFFu}, {1188, 0},                                          // fly-by
        {1256, z},                                                               // the previous Doppler factor
    };
    for (const auto& [at, value] : words) Put32(expected, at, value);
    expected[885] = 0;
    expected[1008] = expected[1009] = expected[1010] = expected[1011] = 0;

    Run(&sub_8210E030, r, kPair, kBank);
    ExpectBytes(r, expected);
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], (Call{fn::kLayerStart, r + 492, 5, kBankA, calls[0].r6}));
    EXPECT_EQ(calls[1], (Call{fn::kLayerStart, r + 408, 5, kBankB, calls[1].r6}));
    EXPECT_EQ(calls[2], (Call{fn::kAddWave, r + 676, kBank, 0, 1}));
    EXPECT_EQ(calls[3], (Call{fn::kAddWave, r + 676, kBank, 0, 1}));
    EXPECT_EQ(calls[4], (Call{fn::kAddWave, r + 792, kBank, 1, 1}));
    EXPECT_EQ(Word(r + rec::kActive), kPoison);
}

// The engine set by row and column: layer 1 the set P, layer 0 the set at
// P + 820, each with its first word; the record active; nothing else.
TEST_P(Starts, SetEngineSetTakesTheTablesSet) {
    struct Row {
        uint32_t row, column;
    };
    const uint32_t table = 0x43000000u;
    for (const Row c : {Row{0, 0}, Row{2, 3}, Row{6, 1}}) {
        for (uint32_t row = 0; row < 8; ++row) {
            SetWord(cs::kEngineSetTable + 16 * row, table + 0x100 * row);
            for (uint32_t column = 0; column < 8; ++column)
                SetWord(table + 0x100 * row + 4 * column, 0x44000000u + 0x10000u * row + 0x1000u * column);
        }
        const uint32_t set = 0x44000000u + 0x10000u * c.row + 0x1000u * c.column;
        SetWord(set, 0x1111u + c.row);
        SetWord(set + 820, 0x2222u + c.column);
        const uint32_t r = kRecordAt;
        Fill(r, cs::kRecordSize);
        std::vector<uint8_t> expected = Snapshot(r);
        for (const uint32_t at : {496u, 500u}) Put32(expected, at, set);
        for (const uint32_t at : {504u, 508u}) Put32(expected, at, 0x1111u + c.row);
        for (const uint32_t at : {412u, 416u}) Put32(expected, at, set + 820);
        for (const uint32_t at : {420u, 424u}) Put32(expected, at, 0x2222u + c.column);
        Put32(expected, rec::kActive, 1);
        Run(&sub_8210CB48, r, c.row, c.column);
        ExpectBytes(r, expected);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_P(Starts, PauseAndResumeWalkTheTwelvePoolsInTheirOrder) {
    constexpr uint32_t kOrder[12] = {452, 536, 952, 584, 676, 736, 840, 792, 888, 1016, 1072, 1136};
    for (const auto& [function, pool_function] :
         {std::pair{&sub_8210E2B8, fn::kPoolPause}, std::pair{&sub_8210E350, fn::kPoolResume}}) {
        ClearCalls();
        Fill(kRecordAt, cs::kRecordSize);
        Run(function, kRecordAt);
        const std::vector<Call> calls = Calls();
        ASSERT_EQ(calls.size(), 12u);
        for (uint32_t k = 0; k < 12; ++k) {
            EXPECT_EQ(calls[k].address, pool_function);
            EXPECT_EQ(calls[k].r3, kRecordAt + kOrder[k]) << k;
        }
        for (uint32_t at = 0; at < cs::kRecordSize; at += 4) ASSERT_EQ(Word(kRecordAt + at), kPoison) << at;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Starts, BothSets(), ParamName);

}  // namespace
}  // namespace car_sounds_test
