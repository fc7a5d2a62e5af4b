// The controller set's update without the system notification poll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hooks/controller_set.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cs = hooks::controller_set;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::kScratch;

constexpr uint32_t kSet = kScratch + 0x100;
constexpr uint32_t kSetTable = kScratch + 0x400;
constexpr uint32_t kSource = kScratch + 0x500;
constexpr uint32_t kSourceTable = kScratch + 0x540;
constexpr uint32_t kReader = kScratch + 0x600;
constexpr uint32_t kReaderTable = kScratch + 0x640;
constexpr uint32_t kEntries = kScratch + 0x1000;
// Guest code addresses the fakes answer at.
constexpr uint32_t kGetReader = 0x82500000, kStatus = 0x82500010, kCheck = 0x82500020;
constexpr uint32_t kState0 = 0x82500100, kState1 = 0x82500110;

class ControllerSetTest : public testing::Test {
protected:
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    std::vector<uint32_t> statuses_ = {2, 5};  // by entry
    uint32_t check_answer_ = 4;

    void SetUp() override {
        image_.Write<uint32_t>(kSet, kSetTable);
        image_.Write<uint32_t>(kSetTable + 4 * cs::kSetCheckSlot, kCheck);
        image_.Write<uint32_t>(kSet + cs::kSource, kSource);
        image_.Write<uint32_t>(kSource, kSourceTable);
        image_.Write<uint32_t>(kSourceTable + 4 * cs::kSourceReaderSlot, kGetReader);
        image_.Write<uint32_t>(kReader, kReaderTable);
        image_.Write<uint32_t>(kReaderTable + 4 * cs::kReaderStatusSlot, kStatus);
        image_.Write<uint32_t>(kSet + cs::kEntries, kEntries);
        image_.Write<uint32_t>(kSet + cs::kEntryCount, 2);
        image_.Write<uint32_t>(kSet + cs::kActive, 1);
        image_.Write<uint32_t>(kSet + cs::kStateTable, kState0);
        image_.Write<uint32_t>(kSet + cs::kStateTable + 4, kState1);
        for (uint32_t e = 0; e < 2; ++e) {
            for (uint32_t word : cs::kClearedWords) image_.Write<uint32_t>(Entry(e) + word, 0x99);
            image_.Write<uint32_t>(Entry(e) + cs::kEntryState, e);  // entry 0 in state 0, entry 1 in state 1
        }
        fakes_.Bind(kGetReader, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kReader; });
        fakes_.Bind(kStatus, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = statuses_[ctx.r4]; });
        fakes_.Bind(kCheck, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = check_answer_; });
        fakes_.Bind(kState0, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 10; });
        fakes_.Bind(kState1, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 11; });
    }
    static uint32_t Entry(uint32_t i) { return kEntries + i * cs::kEntrySize; }
    void Update() {
        ctx_.r3 = kSet;
        sub_820A4610(ctx_, image_.base());
    }
};

TEST_F(ControllerSetTest, CallsInTheTitlesOrderAndStoresTheResults) {
    const uint32_t r1 = static_cast<uint32_t>(ctx_.r1);
    Update();
    const auto calls = fakes_.Calls();
    const std::vector<uint32_t> order = {kGetReader, kStatus, kStatus, kState0, kCheck, kState0};
    ASSERT_EQ(calls.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(calls[i].address, order[i]) << i;
    EXPECT_EQ(calls[0].at_entry.r3, kSource);
    EXPECT_EQ(calls[1].at_entry.r3, kReader);
    EXPECT_EQ(calls[2].at_entry.r4, 1u);
    EXPECT_EQ(calls[3].at_entry.r3, kSet);
    EXPECT_EQ(calls[3].at_entry.r4, Entry(0));
    EXPECT_EQ(calls[4].at_entry.r3, kSet);
    EXPECT_EQ(calls[4].at_entry.r4, 1u);
    EXPECT_EQ(calls[5].at_entry.r4, Entry(1));
    for (const auto& call : calls) EXPECT_EQ(call.at_entry.r1, r1 - 144);
    EXPECT_EQ(ctx_.r1, r1);

    EXPECT_EQ(image_.Read<uint32_t>(Entry(0) + cs::kEntryStatus), 2u);
    EXPECT_EQ(image_.Read<uint32_t>(Entry(1) + cs::kEntryStatus), 5u);
    EXPECT_EQ(image_.Read<uint32_t>(Entry(0) + cs::kEntryState), 10u);
    EXPECT_EQ(image_.Read<uint32_t>(Entry(1) + cs::kEntryState), 10u) << "cleared to state 0, then its result";
    EXPECT_EQ(fakes_.CallsTo(kState1).size(), 0u);
}

TEST_F(ControllerSetTest, AFailedCheckClearsTheEntryAndAGoodOneKeepsIt) {
    Update();
    for (uint32_t word : {36u, 960u, 964u, 968u, 972u, 984u}) {
        EXPECT_EQ(image_.Read<uint32_t>(Entry(1) + word), 0u) << word;
        EXPECT_EQ(image_.Read<uint32_t>(Entry(0) + word), 0x99u) << "entry 0 was not checked";
    }
}

TEST_F(ControllerSetTest, ACheckAboveFourKeepsTheEntry) {
    check_answer_ = 5;
    Update();
    EXPECT_EQ(image_.Read<uint32_t>(Entry(1) + 36), 0x99u);
    EXPECT_EQ(fakes_.CallsTo(kState1).size(), 1u) << "the entry stays in its state";
    EXPECT_EQ(image_.Read<uint32_t>(Entry(1) + cs::kEntryState), 11u);
}

// Entry 1's pad word, read unsigned: above 3 the set checks the entry (and
// the failing check resets it); 0 to 3 leave it alone.
struct PadCase {
    const char* name;
    uint32_t pad;
    bool reset;
};

class PadWords : public ControllerSetTest, public testing::WithParamInterface<PadCase> {};

TEST_P(PadWords, AnEntryIsCheckedAndResetOnlyAboveThreeUnsigned) {
    statuses_[1] = GetParam().pad;
    Update();
    EXPECT_EQ(image_.Read<uint32_t>(Entry(1) + cs::kEntryStatus), GetParam().pad);
    EXPECT_EQ(fakes_.CallsTo(kCheck).size(), GetParam().reset ? 1u : 0u);
    EXPECT_EQ(image_.Read<uint32_t>(Entry(1) + 36), GetParam().reset ? 0u : 0x99u);
    EXPECT_EQ(image_.Read<uint32_t>(Entry(1) + cs::kEntryState), GetParam().reset ? 10u : 11u)
        << "a reset entry runs state 0's handler, a kept one its own";
}

INSTANTIATE_TEST_SUITE_P(Pads, PadWords,
                         testing::Values(PadCase{"NoPadIsKept", 0, false}, PadCase{"ThreeIsKept", 3, false},
                                         PadCase{"FourIsReset", 4, true},
                                         PadCase{"TheLargestPositiveWordIsReset", 0x7FFFFFFFu, true},
                                         PadCase{"TheTopBitAloneIsReset", 0x80000000u, true},
                                         PadCase{"AllOnesIsReset", 0xFFFFFFFFu, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerSetTest, AnInactiveSetCallsNothing) {
    image_.Write<uint32_t>(kSet + cs::kActive, 0);
    Update();
    EXPECT_TRUE(fakes_.Calls().empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
