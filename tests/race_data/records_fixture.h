// The racer records as the record suites meet them: the shared race image,
// whose racer records hold the image's garbage pattern until a test resets
// them, with the three callees of the resets faked (Entry76::Clear,
// Average::Add, RaceSetup::SetDefault: each leaves the words the real one
// leaves for the calls the resets make) or, for Callees::kReal, the real
// functions running over the set-up table of the image's constant set, and
// callers that enter the functions as the title's code does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "qel_pch.h"
#include "records/race_data.h"
#include "support/fake_callees.h"
#include "support/first_difference.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace records_test {

namespace rd = race_data;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// The race data's racer records, their records and entry records.
inline constexpr uint32_t kList = test_support::race::RaceField(rd::kRacerRecords);
constexpr uint32_t RecordAt(uint32_t k) { return kList + rd::racer_records::kRecordSize * k; }
constexpr uint32_t EntryAt(uint32_t record, uint32_t k) {
    return record + rd::entries::kRecords + rd::entry_record::kSize * k;
}
inline constexpr uint32_t kCountWord = kList + rd::racer_records::kCount;
inline constexpr uint32_t kListWord = kList + rd::racer_records::kWord303076;
inline constexpr uint32_t kListEnd = kList + rd::racer_records::kSize;
inline constexpr uint32_t kMinusOne = 0xFFFFFFFFu;

// A source record for RacerRecords::Add, away from the race data.
inline constexpr uint32_t kSource = test_support::kScratch;

// The link register a test's call starts with.
using test_support::race::kReturnAddress;

// The functions under test and the callees the suite fakes.
namespace fn {
inline constexpr uint32_t kConstruct = 0x82101D20u;
inline constexpr uint32_t kEntryRecordReset = 0x82101EB0u;
inline constexpr uint32_t kEntriesReset = 0x82101F68u;
inline constexpr uint32_t kRecordsReset = 0x82101FD0u;
inline constexpr uint32_t kEntriesAdd = 0x820FFDD8u;
inline constexpr uint32_t kRecordsAdd = 0x820FFE08u;
inline constexpr uint32_t kRecordsAt = 0x820FFE58u;
inline constexpr uint32_t kEntry76Clear = 0x820FF558u;
inline constexpr uint32_t kAverageAdd = 0x82101698u;
inline constexpr uint32_t kSetupDefault = 0x82101990u;
}  // namespace fn

// The set-up record RaceSetup::SetDefault leaves: key 0, type 20, the pairs
// of set-up entry 0 ({248, 0} and {247, 0}); its flags word is not written.
inline constexpr uint32_t kDefaultType = 20;
inline constexpr uint32_t kDefaultFirstPair = 248u << 16;
inline constexpr uint32_t kDefaultLastPair = 247u << 16;

// c: the float word every float field of a reset entry record takes.
uint32_t CWord(ConstantSet set);

// The 972 bytes EntryRecord::Reset leaves where the record held `before`
// (the run +836 to +963 and the half-word after +964 are not its own), and
// with `entries_words` the 12,000s Entries::Reset adds.
std::vector<uint8_t> ResetEntryRecord(const std::vector<uint8_t>& before, uint32_t c, bool entries_words);
// The 3,936 bytes Entries::Reset leaves where the record held `before` (the
// words +3,916 and +3,928 are not its own), its default set-up's pairs those
// of set-up entry 0 (by default the title's {248, 0} and {247, 0}).
std::vector<uint8_t> ResetEntries(const std::vector<uint8_t>& before, uint32_t c,
                                  uint32_t first_pair = kDefaultFirstPair, uint32_t last_pair = kDefaultLastPair);

using test_support::FirstDifference;
using test_support::ReadBytes;

// A 3,936-byte record of distinct words (0x5Rxxxxxx) at `address`.
void WriteSourceRecord(const GuestImage& image, uint32_t address, uint32_t seed);

using test_support::race::Call;

using test_support::race::ChangedOffStack;

class RacerRecords : public ::testing::Test {
protected:
    enum class Callees { kFaked, kReal };
    explicit RacerRecords(ConstantSet set = ConstantSet::kScrambled, Callees callees = Callees::kFaked);

    ConstantSet set_;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

}  // namespace records_test
