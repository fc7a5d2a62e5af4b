/*
 * Builds the bytes a reset should leave and sets up the guest image the resets run on. The
 * expected side is plain byte vectors: ResetEntries cuts out each entry record, passes it through
 * ResetEntryRecord and puts it back, then fills in the set-up and the remaining words. The fixture
 * side binds fakes for three callees, or with Callees::kReal writes the set-up table they need.
 * The set-up words the SetDefault fake stores and the ones ResetEntries writes by default must
 * stay equal, or the two sides part.
 */
#include "records_fixture.h"

#include <bit>
#include <cstring>

#include "guest/byte_order.h"
#include "setups_table.h"
#include "support/differential.h"
#include "support/stand_in.h"

// The resets' callees are faked whether they are built or not.
QEL_TEST_STAND_IN(820FF558)  // Entry76::Clear
QEL_TEST_STAND_IN(82101698)  // Average::Add
QEL_TEST_STAND_IN(82101990)  // RaceSetup::SetDefault

namespace records_test {
namespace {

namespace er = rd::entry_record;
namespace en = rd::entries;

// Stores the most significant byte first, the order guest memory uses, so a vector compares byte
// for byte with the image: 248 << 16 becomes 00 F8 00 00. The caller keeps offset + 3 inside the
// vector, as nothing checks it.
void Put32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
}
void Put16(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

}  // namespace

uint32_t CWord(ConstantSet set) { return test_support::physics::TitleWordValue(test_support::physics::kZeroWord, set); }

std::vector<uint8_t> ResetEntryRecord(const std::vector<uint8_t>& before, uint32_t c, bool entries_words) {
    std::vector<uint8_t> r = before;
    Put32(r, er::kFirstId, kMinusOne);
    Put32(r, er::kSecondId, kMinusOne);
    Put32(r, er::kThirdId, kMinusOne);
    Put32(r, er::kWord12, 0);
    Put32(r, er::kWord16, 0);
    std::memset(r.data() + er::kTimes, 0, er::kTimeCount * rd::entry76::kSize);
    Put32(r, er::kWord780, 0);
    // A record reset alone puts 0 here and leaves the next word as it was; only the reset of the
    // whole entries record gives both words the reset value.
    Put32(r, er::kWord784, entries_words ? er::kResetWordValue : 0);
    if (entries_words) Put32(r, er::kWord788, er::kResetWordValue);
    // Adding c with weight 1 to an average of weight 0 gives (0 * mean + 1 * c) / 1, so the mean
    // is c and the weight 1.
    Put32(r, er::kAverage + rd::average::kMean, c);
    Put32(r, er::kAverage + rd::average::kWeight, 1);
    Put32(r, er::kFloat800, c);
    for (const uint32_t word : {er::kWord804, er::kWord808, er::kWord812, er::kWord832, er::kWord968}) Put32(r, word, 0);
    for (const uint32_t word : {er::kFloat816, er::kFloat820, er::kFloat824, er::kFloat828}) Put32(r, word, c);
    Put16(r, er::kWord964, 0);
    return r;
}

std::vector<uint8_t> ResetEntries(const std::vector<uint8_t>& before, uint32_t c, uint32_t first_pair,
                                  uint32_t last_pair) {
    std::vector<uint8_t> r = before;
    Put32(r, en::kCount, 0);
    for (uint32_t k = 0; k < en::kRecordCount; ++k) {
        const uint32_t at = en::kRecords + er::kSize * k;
        const std::vector<uint8_t> entry(r.begin() + at, r.begin() + at + er::kSize);
        const std::vector<uint8_t> reset = ResetEntryRecord(entry, c, true);
        std::memcpy(r.data() + at, reset.data(), er::kSize);
    }
    Put32(r, en::kSetup + rd::race_setup::kKey, 0);
    Put32(r, en::kSetup + rd::race_setup::kType, kDefaultType);
    Put32(r, en::kSetup + rd::race_setup::kFirstPair, first_pair);
    Put32(r, en::kSetup + rd::race_setup::kLastPair, last_pair);
    // The set-up fake does not store this word, so the 1 has to come from the reset under test.
    Put32(r, en::kSetupFlags, 1);
    for (const uint32_t word : {en::kWord3912, en::kWord3920, en::kWord3924, en::kWord3932}) Put32(r, word, 0);
    return r;
}

void WriteSourceRecord(const GuestImage& image, uint32_t address, uint32_t seed) {
    // Offsets stay below 3,936 and so never reach the seed's bits at 20 and up: seed 2 at offset 8
    // gives 0x50200008.
    for (uint32_t offset = 0; offset < rd::racer_records::kRecordSize; offset += 4)
        image.Write<uint32_t>(address + offset, 0x50000000u | seed << 20 | offset);
}

namespace {
GuestImage RaceImage(ConstantSet set) {
    test_support::race::RaceImageOptions options;
    options.constants = set;
    return test_support::race::MakeRaceImage(options);
}
}  // namespace

RacerRecords::RacerRecords(ConstantSet set, Callees callees) : set_(set), image_(RaceImage(set)) {
    // Returns before any fake is bound, so the resets reach the real callees.
    if (callees == Callees::kReal) {
        setups_test::WriteSetupTable(image_, set);
        return;
    }
    // Entry76::Clear: the 76 bytes of the time record become 0.
    fakes_.BindBody(fn::kEntry76Clear, [](PPCContext& ctx, uint8_t* base) {
        for (uint32_t b = 0; b < rd::entry76::kSize; ++b)
            guest::store_be<uint8_t>(base, static_cast<uint32_t>(ctx.r3) + b, 0);
    });
    // Average::Add(r3 average, f1 value, r5 weight): the weighted mean, for
    // the weight-1 value on a weight-0 average the resets add (exact there).
    fakes_.BindBody(fn::kAverageAdd, [](PPCContext& ctx, uint8_t* base) {
        const auto average = static_cast<uint32_t>(ctx.r3);
        const auto weight = static_cast<int32_t>(guest::load_be<uint32_t>(base, average + rd::average::kWeight));
        const auto added = static_cast<int32_t>(static_cast<uint32_t>(ctx.r5));
        // Added as unsigned words, so a sum past the signed range wraps instead of being
        // undefined.
        const auto total = static_cast<int32_t>(static_cast<uint32_t>(weight) + static_cast<uint32_t>(added));
        // A total weight of 0 leaves the average untouched and keeps the division below from
        // dividing by 0.
        if (total == 0) return;
        const float mean = std::bit_cast<float>(guest::load_be<uint32_t>(base, average + rd::average::kMean));
        // For example, mean 2 at weight 3 plus the value 6 at weight 1 gives 12 / 4 = 3, stored
        // with weight 4.
        const float sum = static_cast<float>(weight) * mean + static_cast<float>(added) * static_cast<float>(ctx.f1);
        guest::store_be<uint32_t>(base, average + rd::average::kMean,
                                  std::bit_cast<uint32_t>(sum / static_cast<float>(total)));
        guest::store_be<uint32_t>(base, average + rd::average::kWeight, static_cast<uint32_t>(total));
    });
    // RaceSetup::SetDefault(r3 set-up record).
    fakes_.BindBody(fn::kSetupDefault, [](PPCContext& ctx, uint8_t* base) {
        const auto setup = static_cast<uint32_t>(ctx.r3);
        guest::store_be<uint32_t>(base, setup + rd::race_setup::kKey, 0);
        guest::store_be<uint32_t>(base, setup + rd::race_setup::kType, kDefaultType);
        guest::store_be<uint32_t>(base, setup + rd::race_setup::kFirstPair, kDefaultFirstPair);
        guest::store_be<uint32_t>(base, setup + rd::race_setup::kLastPair, kDefaultLastPair);
    });
}

}  // namespace records_test
