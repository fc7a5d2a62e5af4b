// The stage list as the stage suites meet it: the shared race image, whose
// stage list holds the image's garbage pattern until a test fills it, with
// Entry76::Clear (called by RankTable::Init) and RaceSetup::Fill faked, and
// callers that enter the stage functions as the title's code does.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/race_data.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace stages_test {

namespace rd = race_data;
using test_support::GuestImage;

// The race data's stage list and its stages.
inline constexpr uint32_t kList = test_support::race::RaceField(rd::kStages);
constexpr uint32_t StageAt(uint32_t k) { return kList + rd::stages::kRecordSize * k; }
constexpr uint32_t SlotAt(uint32_t k, uint32_t slot) {
    return StageAt(k) + rd::stage::kSlots + rd::stage::kSlotSize * slot;
}
inline constexpr uint32_t kCountWord = kList + rd::stages::kCount;
inline constexpr uint32_t kCurrentWord = kList + rd::stages::kCurrent;
inline constexpr uint32_t kRankTable = kList + rd::stages::kRankTable;
inline constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// Free memory for the copies' destinations and a stage as a save image holds it.
inline constexpr uint32_t kOut = test_support::kScratch;
inline constexpr uint32_t kStoredStage = test_support::kScratch + 0x1000;

// The link register a test's call starts with.
using test_support::race::kReturnAddress;

// The functions under test and the callees the suite fakes.
namespace fn {
inline constexpr uint32_t kReset = 0x82101860u;
inline constexpr uint32_t kResetKeepingWord1220 = 0x82101900u;
inline constexpr uint32_t kAdvance = 0x82101940u;
inline constexpr uint32_t kSetType = 0x820FFA50u;
inline constexpr uint32_t kSetWord4 = 0x820FFA88u;
inline constexpr uint32_t kAddRacer = 0x820FFAB8u;
inline constexpr uint32_t kPut = 0x820FFB60u;
inline constexpr uint32_t kFillSetup = 0x82101E90u;
inline constexpr uint32_t kEntry76Clear = 0x820FF558u;
inline constexpr uint32_t kSetupFill = 0x82101A10u;
}  // namespace fn

// Put's argument slots in its caller's frame: slot i is the doubleword at the
// caller's r1 + 16 + 8i; the stage takes slots 1 to 10 (r4 to r10 hold bytes
// 0 to 55, slots 8 to 10 bytes 56 to 79) and the index slot 11.
inline constexpr uint32_t kPutStageSlots = 24;     // slot 1, where Put homes r4
inline constexpr uint32_t kPutStackPart = 80;      // slot 8
inline constexpr uint32_t kPutRegisterBytes = 56;  // r4 to r10
inline constexpr uint32_t kPutIndexSlot = 104;     // slot 11
inline constexpr uint32_t kPutIndexWord = 108;     // its low word
inline constexpr uint32_t kPutSlotsEnd = 112;

using StageBytes = std::array<uint8_t, rd::stages::kRecordSize>;

// A list of `count` stages with `current` running, every stage (the ten, in
// use or not) holding words of its own (0x5Akkoooo at stage k +oooo) but for
// its type, 2, 3, 2 for stages 0 to 2 and k + 3 after them, and its racers,
// k + 1 of them in stages 0 to 2 and none after them, slot j holding
// {0x1000 (k + 1) + j, 0x2000 (k + 1) + j} and the slots after the last
// {-1, 2}. Each of stages 0 to 2 answers every reader otherwise than stage
// 3 does. The rank table and the words after it keep whatever the image held.
void FillList(const GuestImage& image, uint32_t count, uint32_t current);
uint32_t RacerIdOf(uint32_t stage, uint32_t slot);
uint32_t RacerWordOf(uint32_t stage, uint32_t slot);
uint32_t RacersIn(uint32_t stage);
uint32_t TypeOf(uint32_t stage);

// A stage of 80 distinct bytes (byte b = seed + 7b), written at `address`.
StageBytes DistinctStage(uint8_t seed);
void WriteStage(const GuestImage& image, uint32_t address, const StageBytes& stage);
StageBytes ReadStage(const GuestImage& image, uint32_t address);

using test_support::race::Call;

// Stages::Put called as the title's callers pass the stage: ld r4..r10 of its
// bytes 0 to 55 from `stored`, its doublewords 7 to 9 stored (std) at the
// caller's r1 + 80, + 88 and + 96 and the index sign-extended (extsw; std) at
// r1 + 104, the rest of the argument slots holding a pattern of their own;
// the other registers as `ctx` holds them.
PPCContext CallPut(const GuestImage& image, uint32_t list, uint32_t stored, uint32_t index,
                   PPCContext ctx = test_support::MakeContext());

using test_support::race::ChangedOffStack;

// The 408 bytes RankTable::Init leaves in a table of zeros.
std::array<uint8_t, 408> InitialisedRankTable(const GuestImage& image);

class StageList : public ::testing::Test {
protected:
    StageList();

    GuestImage image_ = test_support::race::MakeRaceImage();
    test_support::FakeCallees fakes_{image_};
};

}  // namespace stages_test
