// The car conditions through the real condition dispatcher: each case builds
// save slot 0's garage (its car list in an order unlike the records', the
// current position chosen by the world), the car parameter tables' record
// and the current car's model record, or the race data's first car entry and its
// resolved data, writes what it tests into the car the condition must read
// and runs Evaluate. Every other car (the garage's other cars, and the race
// entry or the garage car that is not current) is a decoy filled with 0x01,
// so that reading the wrong car, or the wrong word, changes the answer.
// Four worlds: the garage car with the tables present (position 2, and the
// head's car with the save block, the car model record and the record ending at
// 2^32), and the race entry without the tables (once with the entry and the
// record ending at 2^32).
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "car_specs/records.h"
#include "progress_fixture.h"
#include "records/progress_car_conditions.h"
#include "records/progress_conditions.h"
#include "support/caller_context.h"
#include "records/save_progress_garage.h"

namespace progress_test {
namespace car_condition_cases {
namespace {

namespace cc = progress_conditions::car_conditions;
namespace gs = save_progress::garage::save;
namespace gl = save_progress::garage::car_list;

// Which car a condition outside kGarageOnly is expected to read. CarWorld sets the parameter
// pointer for kGarage and writes 0 to it for kRaceEntry; a garage-only condition is tested on the
// garage car under both values.
enum class Source { kGarage, kRaceEntry };

// One memory layout in which the whole case table is run. The position must be below kDefaultCars,
// because CarWorld gives each of the remaining positions one id from kOtherIds, which has just
// three.
struct WorldParam {
    std::string name;
    Source source;
    ConstantSet set;
    uint32_t position;  // the current garage car's list position
    bool at_top;        // the records the case reads end at 2^32
};

// The id is also the index of the car's model record, so the current record starts at the table's
// base plus 8432 * 3 = 25296.
inline constexpr uint32_t kModel = 3;  // the current garage car's car id
inline constexpr uint32_t kParams = 0x45000000u;
inline constexpr uint32_t kLowModelRecords = 0x45100000u;
inline constexpr uint32_t kModelRecordBytes = 8432;
// Places the table so that record 3, not the table's first record, ends at 2^32: the base is
// 0xFFFF7C40, record 3 starts 25296 bytes later at 0xFFFFDF10, and 8432 more bytes reach the end
// of the window.
inline constexpr uint32_t kTopModelRecords = static_cast<uint32_t>(0x100000000ull - kModelRecordBytes * (kModel + 1));
inline constexpr uint32_t kLowRace = 0x46000000u;
// A 48-byte header and then the first car entry: the data starts at 0xFFFFF070, its entry at
// 0xFFFFF0A0.
inline constexpr uint32_t kTopRace = static_cast<uint32_t>(0x100000000ull - 48 - 3936);
inline constexpr uint32_t kSaveBlockBytes = 129400;
// In the garage world at the top, this block, the current model record and the condition record
// all end at 2^32, so their last bytes are the same memory. Mind this when a case writes near the
// end of one of them.
inline constexpr uint32_t kTopSave = static_cast<uint32_t>(0x100000000ull - kSaveBlockBytes);
inline constexpr uint32_t kTier = 0x41900000u;
inline constexpr uint32_t kLowRecord = 0x41A00000u;
// A condition record is 20 bytes: the expected value and the id, two bytes each, then four
// argument words.
inline constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - 20);
inline constexpr uint32_t kGarageCarBytes = 1968;
inline constexpr uint32_t kEntryBytes = 3936;
inline constexpr uint32_t kDefaultCars = 4;
// None of these is kModel, so a condition on the car id that picks another garage car sees 11, 12
// or 14 instead of 3.
inline constexpr uint32_t kOtherIds[] = {11, 12, 14};
inline constexpr uint32_t kModelBlockBytes = 256;  // the part of the model block the conditions read

// The conditions that always take the current garage car.
const std::set<uint16_t> kGarageOnly = {38, 40, 54, 56, 57, 59, 60};

// A world for one case. The constructor lays out the tables, the race data and the garage; a setup
// then changes single values through Car, ModelBlock, Part and the methods that damage the data.
// The addresses come from members fixed at construction, so Car still reaches the case's own car
// after Position or NoRaceData has changed what the condition will find.
class CarWorld : public ProgressWorld {
public:
    // garage_target is true for a condition that takes the garage car whatever the tables say. In
    // a race entry world the garage car is then the zeroed record to write into, and the race
    // entry stays a decoy.
    CarWorld(const WorldParam& p, bool garage_target)
        : ProgressWorld(p.set),
          p_(p),
          save_(p.at_top && p.source == Source::kGarage ? kTopSave : kSave),
          model_records_(p.at_top && p.source == Source::kGarage ? kTopModelRecords : kLowModelRecords),
          race_(p.at_top && p.source == Source::kRaceEntry ? kTopRace : kLowRace),
          garage_target_(garage_target || p.source == Source::kGarage) {
        image().Write<int16_t>(kTier, 3);
        image().Write<uint32_t>(kSaveSlots, save_);
        image().Write<uint32_t>(progress_conditions::race::kData, race_);
        Fill(race_ + 48, kEntryBytes, 0x01);
        // Only the model block's first 256 bytes are cleared again below, and only in a garage
        // world, so a read elsewhere in the model record meets 0x01 bytes.
        Fill(model_records_ + kModelRecordBytes * kModel, kModelRecordBytes, 0x01);
        if (p.source == Source::kGarage) {
            image().Write<uint32_t>(car_specs::kParamsPointer, kParams);
            image().Write<uint32_t>(kParams + car_specs::params::kCarSpecs, model_records_);
            Fill(ModelBlock(), kModelBlockBytes, 0);
        } else {
            image().Write<uint32_t>(car_specs::kParamsPointer, 0);
            // The entry's own model block lies inside these bytes, at 1888, so this one fill
            // clears both the car and the block. The id has to be written afterwards or it would
            // be wiped.
            if (!garage_target_) Fill(race_ + 48, kEntryBytes, 0);
            image().Write<int32_t>(race_ + 48 + cc::car::kId, static_cast<int32_t>(kModel));
        }
        std::vector<int32_t> ids;
        // The counter for the other ids moves on only when one is used. Position 2 gives the list
        // 11, 12, 3, 14, and position 0 gives 3, 11, 12, 14.
        for (uint32_t k = 0, other = 0; k < kDefaultCars; ++k)
            ids.push_back(k == p.position ? static_cast<int32_t>(kModel) : static_cast<int32_t>(kOtherIds[other++]));
        Garage(ids);
    }

    // The garage: one car a position with these ids, the node of position p
    // being n - 1 - p and the record of node k being k + 2 (mod n). Every
    // record is a decoy but the current one, when it is the case's car.
    void Garage(const std::vector<int32_t>& ids) const {
        // With four cars, positions 0 to 3 sit in nodes 3, 2, 1, 0 and in records 1, 0, 3, 2. No
        // position equals its node or its record, so code that takes one index for another lands
        // on a different car.
        const uint32_t n = static_cast<uint32_t>(ids.size());
        const uint32_t list = save_ + gs::kCarList;
        for (uint32_t r = 0; r < gl::kNodes; ++r) Fill(Record(r), kGarageCarBytes, 0x01);
        // Both halves of every node become -1, the link and the record index, so a walk that
        // leaves the chain finds no usable record.
        for (uint32_t k = 0; k < gl::kNodes; ++k) image().Write<uint32_t>(list + 4 * k, 0xFFFFFFFFu);
        image().Write<int16_t>(list + gl::kHead, n == 0 ? int16_t{-1} : static_cast<int16_t>(n - 1));
        // The count has to be in memory before the fills and ids below, because RecordAt reads it
        // back to find a record.
        image().Write<int16_t>(list + gl::kCount, static_cast<int16_t>(n));
        for (uint32_t p = 0; p < n; ++p) {
            const uint32_t node = n - 1 - p;
            // The chain runs from the head, node n - 1, down to node 0, whose link of -1 ends it.
            // An empty garage skips this loop, so the remainder by n is not evaluated with n at 0.
            image().Write<int16_t>(list + 4 * node, p + 1 < n ? static_cast<int16_t>(node - 1) : int16_t{-1});
            image().Write<int16_t>(list + 4 * node + 2, static_cast<int16_t>((node + 2) % n));
        }
        image().Write<uint32_t>(save_ + gs::kCurrentCar, p_.position);
        // The position test also protects the empty garage, for which RecordAt would divide by a
        // count of 0. Calling Garage again clears or refills the car, so a setup has to write its
        // car words after it.
        if (p_.position < n && garage_target_) Fill(GarageCar(), kGarageCarBytes, 0);
        // The ids go in last, since the fill above would reset the current car's id to 0. Decoys
        // get real ids too, because the conditions on the garage's counts look at all the cars.
        for (uint32_t p = 0; p < n; ++p) image().Write<int32_t>(RecordAt(p) + cc::car::kId, ids[p]);
    }

    // The record the case writes into: the current garage car, or the race
    // entry when the tables are absent and the condition reads the car.
    uint32_t Target() const { return garage_target_ ? GarageCar() : race_ + 48; }
    // With the tables the block is part of the car model record; without them it is part of the
    // race entry, 1888 bytes in. Clearing the race data pointer therefore takes away car and block
    // together in a race entry world.
    uint32_t ModelBlock() const {
        return p_.source == Source::kGarage ? model_records_ + kModelRecordBytes * kModel + cc::model_block::kFromCarModelRecord : race_ + 48 + 1888;
    }
    // T sets how many bytes are written, so it has to match the width the condition reads: a byte
    // written as a word would also change the three bytes beside it.
    template <class T>
    void Car(int32_t offset, T value) const { image().Write<T>(Target() + static_cast<uint32_t>(offset), value); }
    template <class T>
    void ModelBlock(int32_t offset, T value) const { image().Write<T>(ModelBlock() + static_cast<uint32_t>(offset), value); }
    // Part records are 32 bytes apart and start with the part's id.
    void Part(uint32_t k, int32_t id) const { Car<int32_t>(cc::car::kParts + static_cast<int32_t>(32 * k), id); }
    // No model block: the current car's car model record at 0, and no race data.
    void NoModelBlock() const {
        // The table's base becomes 0 - 25296, which wraps to 0xFFFF9D30, so adding 8432 * 3 for
        // car 3 gives exactly 0. In a race entry world the parameter pointer is 0 already, and
        // clearing the race data is what removes the block.
        image().Write<uint32_t>(kParams + car_specs::params::kCarSpecs, 0u - kModelRecordBytes * kModel);
        NoRaceData();
    }
    void NoRaceData() const { image().Write<uint32_t>(progress_conditions::race::kData, 0); }
    void Position(uint32_t position) const { image().Write<uint32_t>(save_ + gs::kCurrentCar, position); }
    // The current position's node gives this record index.
    void CurrentRecordIndex(int16_t record) const {
        // The node is worked out from the stored count, so this has to run while the count is
        // still the one Garage wrote. Only the record half of the node changes; the link stays
        // intact.
        const uint32_t n = static_cast<uint32_t>(image().Read<int16_t>(save_ + gs::kCarList + gl::kCount));
        image().Write<int16_t>(save_ + gs::kCarList + 4 * (n - 1 - p_.position) + 2, record);
    }
    // Changes the stored number but not the chain, so the two can disagree. It belongs at the end
    // of a setup: Car and CurrentRecordIndex work from this count and would address another place
    // after it.
    void Count(int16_t count) const { image().Write<int16_t>(save_ + gs::kCarList + gl::kCount, count); }

    // Every byte the conditions may read, to check that none is written.
    std::vector<uint8_t> Sources() const {
        // All areas are copied in every world, decoys included, so a write into the car that
        // should not even be read is noticed as well.
        std::vector<uint8_t> all = Bytes(save_, kSaveBlockBytes);
        for (const auto& part : {Bytes(race_, 48 + kEntryBytes), Bytes(model_records_ + kModelRecordBytes * kModel, kModelRecordBytes),
                                 Bytes(kParams, 64)})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

private:
    uint32_t Record(uint32_t r) const { return save_ + gs::kCarList + gl::kRecords + kGarageCarBytes * r; }
    uint32_t RecordAt(uint32_t position) const {
        // Repeats the mapping Garage builds: node n - 1 - position, then record (node + 2) mod n.
        // For four cars, position 2 gives (3 - 2 + 2) mod 4 = 3. The count must not be 0.
        const uint32_t n = static_cast<uint32_t>(image().Read<int16_t>(save_ + gs::kCarList + gl::kCount));
        return Record((n - 1 - position + 2) % n);
    }
    uint32_t GarageCar() const { return RecordAt(p_.position); }
    void Fill(uint32_t at, uint32_t size, uint8_t value) const {
        // The sum is taken on the host pointer, not in 32 bits, so an area that ends at 2^32 is
        // filled to its last byte without wrapping.
        std::memset(base() + at, value, size);
    }
    std::vector<uint8_t> Bytes(uint32_t at, uint32_t size) const {
        return std::vector<uint8_t>(base() + at, base() + at + size);
    }

    WorldParam p_;
    uint32_t save_, model_records_, race_;
    bool garage_target_;
};

struct Arguments {
    int32_t a[4];
};
// Arguments left out become -1 rather than 0, because 0 is a value that cases really ask for, such
// as a car count of at least 0.
Arguments Args(int32_t a, int32_t b = -1, int32_t c = -1, int32_t d = -1) { return Arguments{{a, b, c, d}}; }

using Setup = std::function<void(const CarWorld&)>;

// One row of the table. The expected value goes into the condition record and the answer is what
// must come back in r3, so a row with expected value 0 can have the answer 1.
struct CarCase {
    std::string name;
    uint16_t id;
    int16_t expected;
    Arguments arguments;
    Setup setup;
    uint32_t answer;
    std::optional<uint32_t> race_answer;  // where the race entry's world answers otherwise
};

// The factories from here on capture by value and return a function that runs later, once in each
// world. The target is therefore looked up in the world at hand, and one row serves the garage car
// and the race entry alike.
template <class T>
Setup CarWord(int32_t offset, T value) {
    return [=](const CarWorld& w) { w.Car<T>(offset, value); };
}
Setup CarWords(std::vector<std::pair<int32_t, int32_t>> words) {
    return [=](const CarWorld& w) {
        for (const auto& [offset, value] : words) w.Car<int32_t>(offset, value);
    };
}
template <class T>
Setup ModelWord(int32_t offset, T value) {
    return [=](const CarWorld& w) { w.ModelBlock<T>(offset, value); };
}
Setup ModelBlock120And1756(uint32_t s, int32_t word) {
    return [=](const CarWorld& w) {
        w.ModelBlock<uint32_t>(cc::model_block::kWord120, s);
        w.Car<int32_t>(cc::car::kWord1756, word);
    };
}
Setup Nothing() {
    return [](const CarWorld&) {};
}
Setup NoModelBlock() {
    return [](const CarWorld& w) { w.NoModelBlock(); };
}
// Every part index word `value`, then the listed words changed.
Setup PartIndexes(int32_t value, std::vector<std::pair<int32_t, int32_t>> changed = {}) {
    // The common value goes in first and the exceptions over it. PartIndexes(5, {{1656, 4}})
    // leaves every index word at 5 except the one at 1656.
    return [=](const CarWorld& w) {
        for (int32_t offset : cc::car::kPartIndexes) w.Car<int32_t>(offset, value);
        for (const auto& [offset, v] : changed) w.Car<int32_t>(offset, v);
    };
}
// Every part record without a part, then the listed ones given an id.
Setup Parts(std::vector<std::pair<uint32_t, int32_t>> parts) {
    return [=](const CarWorld& w) {
        // The zeroed car would hold part 0 in every record, and 0 counts as a part, as the row
        // with part 0 in record eight shows. Writing -1 first makes the listed parts the only
        // ones.
        for (uint32_t k = 0; k <= cc::car::kLastExtraPart; ++k) w.Part(k, -1);
        for (const auto& [k, id] : parts) w.Part(k, id);
    };
}
// The extra value lands just past the ten bytes to test the end of the count: with two 2s inside
// and a third in the eleventh place, a least count of 3 must fail. Bytes not listed stay 0.
Setup TenBytes(std::vector<int8_t> bytes, int8_t next = 0) {
    return [=](const CarWorld& w) {
        for (uint32_t k = 0; k < bytes.size(); ++k) w.Car<int8_t>(cc::car::kTenBytes + static_cast<int32_t>(k), bytes[k]);
        w.Car<int8_t>(cc::car::kTenBytes + 10, next);
    };
}
Setup Bytes88And89(int8_t a, int8_t b) {
    return [=](const CarWorld& w) {
        w.Car<int8_t>(cc::car::kByte88, a);
        w.Car<int8_t>(cc::car::kByte89, b);
    };
}
Setup Settings(std::vector<int32_t> words) {
    return [=](const CarWorld& w) {
        // The settings' words are 12 bytes apart; the words between them are left alone, and
        // another row sets two of those to show they are not read.
        for (uint32_t k = 0; k < words.size(); ++k) w.Car<int32_t>(cc::car::kSettings + static_cast<int32_t>(12 * k), words[k]);
    };
}
Setup GarageIds(std::vector<int32_t> ids) {
    return [=](const CarWorld& w) { w.Garage(ids); };
}
float NaN() { return std::numeric_limits<float>::quiet_NaN(); }

// Most conditions have a row that holds and one that just fails, often by a single step or by a
// value in a neighbouring word. A last value is given only where the race entry worlds answer
// differently, mostly when the row damages something that just one of the two cars depends on.
const CarCase kCases[] = {
    // The car's id and its model block.
    {"CarIdIsOneOf", 31, 1, Args(-1, 2, 3), Nothing(), 1},
    {"CarIdIsNoneOf", 31, 1, Args(2, 4, 11, 12), Nothing(), 0},
    {"CarIdWithEveryArgumentNegativeFails", 31, 1, Args(-1, -3, -1, -1), Nothing(), 0},
    {"ModelByte129IsOneOf", 32, 1, Args(8, 200), ModelWord<uint8_t>(cc::model_block::kByte129, 200), 1},
    {"ModelByte129IsNoneOf", 32, 1, Args(8, 10), ModelWord<uint8_t>(cc::model_block::kByte129, 9), 0},
    {"ModelByte129WithoutAModelBlockFails", 32, 1, Args(0), NoModelBlock(), 0},
    {"WithoutAModelBlockTheValueIsZero", 32, 0, Args(0), NoModelBlock(), 1},
    {"CarWord1652IsOne", 33, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1652, 1), 1},
    {"CarWord1652OfTwoFails", 33, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1652, 2), 0},
    {"ModelByte68IsSeven", 34, 1, Args(-1), ModelWord<uint8_t>(cc::model_block::kByte68, 7), 1},
    {"ModelByte68OfSixFails", 34, 1, Args(-1), ModelWord<uint8_t>(cc::model_block::kByte68, 6), 0},
    {"ModelByte68WithoutAModelBlockFails", 34, 1, Args(-1),
     [](const CarWorld& w) {
         // The 7 that would satisfy the condition is put in place before the block is taken away,
         // so the answer 0 can only come from the missing block.
         w.ModelBlock<uint8_t>(cc::model_block::kByte68, 7);
         w.NoModelBlock();
     },
     0},
    {"ModelByte131IsOne", 35, 1, Args(-1), ModelWord<uint8_t>(cc::model_block::kByte131, 1), 1},
    {"ModelByte131Of0x81Fails", 35, 1, Args(-1), ModelWord<uint8_t>(cc::model_block::kByte131, 0x81), 0},
    {"ModelYear1990IsInTheNineties", 36, 1, Args(-1), ModelWord<uint32_t>(cc::model_block::kYear, 1990), 1},
    {"ModelYear1999IsInTheNineties", 36, 1, Args(-1), ModelWord<uint32_t>(cc::model_block::kYear, 1999), 1},
    {"ModelYear1989IsNot", 36, 1, Args(-1), ModelWord<uint32_t>(cc::model_block::kYear, 1989), 0},
    {"ModelYear2000IsNot", 36, 1, Args(-1), ModelWord<uint32_t>(cc::model_block::kYear, 2000), 0},
    {"ModelYearComparedUnsigned", 36, 1, Args(-1), ModelWord<uint32_t>(cc::model_block::kYear, 0x800007C6u), 0},
    {"ModelWords92Is4And96Is0", 37, 1, Args(-1),
     [](const CarWorld& w) {
         w.ModelBlock<int32_t>(cc::model_block::kWord92, 4);
         w.ModelBlock<int32_t>(cc::model_block::kWord96, 0);
     },
     1},
    {"ModelWord96NotZeroFails", 37, 1, Args(-1),
     [](const CarWorld& w) {
         // The first word is right here, so the failure is due to the second alone; the next row
         // does the reverse.
         w.ModelBlock<int32_t>(cc::model_block::kWord92, 4);
         w.ModelBlock<int32_t>(cc::model_block::kWord96, 1);
     },
     0},
    {"ModelWord92NotFourFails", 37, 1, Args(-1), ModelWord<int32_t>(cc::model_block::kWord92, 5), 0},
    // The garage car's float.
    {"GarageFloatAtLeastEveryArgument", 38, 1, Args(2, 1), CarWord<float>(cc::car::kGarageFloat, 2.5f), 1},
    {"GarageFloatBelowAnArgument", 38, 1, Args(2, 3), CarWord<float>(cc::car::kGarageFloat, 2.5f), 0},
    {"GarageFloatNaNIsNeverBelow", 38, 1, Args(1000), CarWord<float>(cc::car::kGarageFloat, NaN()), 1},
    // The part index words.
    {"PartIndexesAllZero", 41, 1, Args(-1), PartIndexes(0), 1},
    {"PartIndexOfTheLastWordSetFails", 41, 1, Args(-1), PartIndexes(0, {{1724, 1}}), 0},
    {"PartIndexesIgnoreTheWordsBetween", 41, 1, Args(-1), CarWords({{1660, 5}, {1712, 5}, {1700, 5}}), 1},
    {"PartIndexesAllAtLeast", 42, 1, Args(5), PartIndexes(5, {{1708, 9}}), 1},
    {"PartIndexOfTheFirstWordBelowFails", 42, 1, Args(5), PartIndexes(5, {{1656, 4}}), 0},
    {"PartIndexesAreSigned", 42, 1, Args(0), PartIndexes(0, {{1688, -1}}), 0},
    {"PartIndexesWithArgumentZeroNegativeFail", 42, 1, Args(-1), PartIndexes(0), 0},
    {"PartIndexesReadOnlyArgumentZero", 42, 1, Args(2, 9), PartIndexes(2), 1},
    // The car's words.
    {"CarWord1708AtLeast", 43, 1, Args(5, -1, 7), CarWord<int32_t>(cc::car::kWord1708, 7), 1},
    {"CarWord1708Below", 43, 1, Args(8), CarWord<int32_t>(cc::car::kWord1708, 7), 0},
    {"CarWord1672AtLeast", 44, 1, Args(7), CarWord<int32_t>(cc::car::kWord1672, 7), 1},
    {"CarWord1672IsSigned", 44, 1, Args(0), CarWord<int32_t>(cc::car::kWord1672, -2), 0},
    {"CarWord1776Set", 45, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1776, 0x100), 1},
    {"CarWord1776Clear", 45, 1, Args(-1), Nothing(), 0},
    {"CarWord1796Set", 46, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1796, -1), 1},
    {"CarWord1796ReadsNotItsNeighbour", 46, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1792, 1), 0},
    {"CarWord1792Set", 47, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1792, 1), 1},
    {"CarWord1792ReadsNotItsNeighbour", 47, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1796, 1), 0},
    {"CarAnyOfNineWithTheLastSet", 48, 1, Args(-1), CarWord<int32_t>(1780, 1), 1},
    {"CarAnyOfNineWithTheFirstSet", 48, 1, Args(-1), CarWord<int32_t>(1744, 1), 1},
    {"CarAnyOfNineSkips1764", 48, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1764, 1), 0},
    {"CarAnyOfNineWithNoneSet", 48, 1, Args(-1), Nothing(), 0},
    {"CarFeatureOfModelBlockZeroWithWordZeroFails", 49, 1, Args(-1), ModelBlock120And1756(0, 0), 0},
    {"CarFeatureOfModelBlockZeroWithNegativeWordHolds", 49, 1, Args(-1), ModelBlock120And1756(0, -1), 1},
    {"CarFeatureOfModelBlockSetWithWordZeroHolds", 49, 1, Args(-1), ModelBlock120And1756(5, 0), 1},
    {"CarFeatureOfModelBlockSetWithNegativeWordFails", 49, 1, Args(-1), ModelBlock120And1756(0x80000000u, -1), 0},
    {"CarFeatureWithoutAModelBlockFails", 49, 1, Args(-1),
     [](const CarWorld& w) {
         // These two values make the condition hold while the block is there, as an earlier row
         // shows, so losing the block is what turns the answer to 0.
         ModelBlock120And1756(5, 0)(w);
         w.NoModelBlock();
     },
     0},
    {"CarWords1712To1724Zero", 50, 1, Args(-1), CarWord<int32_t>(1708, 3), 1},
    {"CarWord1720SetFails", 50, 1, Args(-1), CarWord<int32_t>(1720, 3), 0},
    {"CarWords1728And1736Differ", 51, 1, Args(-1), CarWords({{1728, 3}, {1736, 4}}), 1},
    {"CarWords1728And1736Equal", 51, 1, Args(-1), CarWords({{1728, 3}, {1736, 3}}), 0},
    {"CarWord1676Set", 52, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1676, 2), 1},
    {"CarWord1676Clear", 52, 1, Args(-1), CarWord<int32_t>(1680, 2), 0},
    {"CarSettingOfOneInTheFirst", 53, 1, Args(-1), Settings({1}), 1},
    {"CarSettingOfFourInTheLast", 53, 1, Args(-1), Settings({0, 0, 0, 0, 4}), 1},
    {"CarSettingsOfZeroNegativeAndFiveFail", 53, 1, Args(-1), Settings({0, -1, 5, static_cast<int32_t>(0x80000001u), 0}), 0},
    {"CarSettingBetweenTheRecordsIsNotRead", 53, 1, Args(-1), CarWords({{1840, 2}, {1876, 2}}), 0},
    {"CarWord1764One", 55, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1764, 1), 1},
    {"CarWord1764Two", 55, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1764, 2), 1},
    {"CarWord1764Three", 55, 1, Args(-1), CarWord<int32_t>(cc::car::kWord1764, 3), 0},
    {"CarWord1764Zero", 55, 1, Args(-1), Nothing(), 0},
    // The garage car's part records, words and bytes.
    {"GaragePartInRecordEight", 54, 1, Args(-1), Parts({{8, 0}}), 1},
    {"GaragePartsThreeToEightEmpty", 54, 1, Args(-1), Parts({{2, 5}, {9, 5}}), 0},
    {"GarageWord1608Set", 56, 1, Args(-1), CarWord<int32_t>(1608, 1), 1},
    {"GarageWords1588To1628Clear", 56, 1, Args(-1), CarWords({{1592, 1}, {1648, 1}}), 0},
    {"GaragePart101InRecordNine", 57, 1, Args(-1), Parts({{9, 101}}), 1},
    {"GaragePart101InRecordFortyEight", 57, 1, Args(-1), Parts({{48, 101}}), 1},
    {"GaragePart101OutsideNineToFortyEight", 57, 1, Args(-1), Parts({{8, 101}, {20, 100}}), 0},
    {"GarageBytesCountAtLeast", 59, 1, Args(2, 3), TenBytes({2, 0, 2, 0, 0, 0, 0, 0, 0, 2}), 1},
    {"GarageBytesCountBelow", 59, 1, Args(2, 4), TenBytes({2, 0, 2, 0, 0, 0, 0, 0, 0, 2}), 0},
    {"GarageBytesCountNotTheEleventh", 59, 1, Args(2, 3), TenBytes({2, 0, 2, 0, 0, 0, 0, 0, 0, 0}, 2), 0},
    {"GarageBytesOfArgumentMinusOneFail", 59, 1, Args(-1, 1), TenBytes(std::vector<int8_t>(10, -1)), 0},
    {"GarageBytesOfArgumentTenFail", 59, 1, Args(10, 1), TenBytes(std::vector<int8_t>(10, 10)), 0},
    {"GarageBytesOfNoLeastCountFail", 59, 1, Args(2, 0), TenBytes({2}), 0},
    {"GarageBytes88And89AtMinusFive", 60, 1, Args(-1), Bytes88And89(-5, -5), 1},
    {"GarageBytes88And89FarBelow", 60, 1, Args(-1), Bytes88And89(-128, -6), 1},
    {"GarageByte89AboveMinusFive", 60, 1, Args(-1), Bytes88And89(-5, -4), 0},
    {"GarageByte88AboveMinusFive", 60, 1, Args(-1), Bytes88And89(0x7F, -5), 0},
    // The garage's counts.
    {"CarCountAtLeast", 62, 1, Args(4, 1), Nothing(), 1},
    {"CarCountBelow", 62, 1, Args(5), Nothing(), 0},
    {"CarCountComparedUnsigned", 62, 1, Args(100),
     [](const CarWorld& w) { w.Count(-1); }, 1},
    {"AnEmptyGarageHasCountZero", 62, 1, Args(0), GarageIds({}), 1},
    {"SameModelCountOfThree", 63, 1, Args(3), GarageIds({3, 7, 3, 7, 3}), 1},
    {"SameModelCountNotFour", 63, 1, Args(4), GarageIds({3, 7, 3, 7, 3}), 0},
    {"SameModelCountSkipsNegativeIds", 63, 1, Args(2), GarageIds({-1, -1, 5, -1}), 0},
    {"SameModelCountOfAnEmptyGarageMeetsZero", 63, 1, Args(0), GarageIds({}), 1},
    {"SameModelCountOfAnEmptyGarageIsZero", 63, 1, Args(1), GarageIds({}), 0},
    {"SameModelCountOfADamagedCountIsTheListsCars", 63, 1, Args(2),
     [](const CarWorld& w) {
         // The stored count claims 32767 cars while the chain has four. Two of them share id 3, so
         // a least count of 2 holds. Garage has to come first because it writes the count itself.
         w.Garage({3, 3, 7, 9});
         w.Count(32767);
     },
     1},
    // A damaged garage list, and no race data.
    {"APositionPastTheListHasNoCar", 33, 1, Args(-1),
     [](const CarWorld& w) {
         // The word would satisfy the condition if the car were found. Position 9 lies beyond the
         // four cars, so the garage worlds answer 0, while the race entry does not depend on the
         // position and answers 1.
         w.Car<int32_t>(cc::car::kWord1652, 1);
         w.Position(9);
     },
     0, 1},
    {"ARecordIndexPastTheRecordsHasNoCar", 41, 1, Args(-1),
     [](const CarWorld& w) { w.CurrentRecordIndex(77); }, 0, 1},
    {"AnEmptyGarageHasNoCurrentCar", 41, 1, Args(-1), GarageIds({}), 0, 1},
    {"AGarageOnlyConditionWithoutAGarageCarFails", 60, 1, Args(-1),
     [](const CarWorld& w) {
         // Both bytes are below -5 and would pass, so the failure comes from position 50 having no
         // car. The race entry worlds give the same answer, since this condition does not turn to
         // the entry.
         Bytes88And89(-6, -6)(w);
         w.Position(50);
     },
     0},
    {"WithoutRaceDataTheCarConditionsFail", 41, 1, Args(-1), [](const CarWorld& w) { w.NoRaceData(); }, 1, 0},
    {"WithoutAModelBlockTheCarIsStillRead", 33, 1, Args(-1),
     [](const CarWorld& w) {
         // The garage car is still reachable without its model block, hence 1. In the race entry
         // worlds the same step clears the pointer to the race data that holds the car, hence 0.
         w.Car<int32_t>(cc::car::kWord1652, 1);
         w.NoModelBlock();
     },
     1, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WorldParam; without it a failure would print the parameter as raw bytes.
void PrintTo(const WorldParam& p, std::ostream* os) { *os << p.name; }

class CarConditions : public testing::TestWithParam<WorldParam> {};

TEST_P(CarConditions, EveryCaseGivesTheTitlesAnswerAndWritesNothing) {
    const WorldParam& p = GetParam();
    for (const CarCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row, so no damage done by one setup carries over to the next. The
        // id decides whether the garage car is the target even where the tables are absent.
        CarWorld w(p, kGarageOnly.count(c.id) != 0);
        c.setup(w);
        const uint32_t r = p.at_top ? kTopRecord : kLowRecord;
        w.image().Write<int16_t>(r + 0, c.expected);
        w.image().Write<uint16_t>(r + 2, c.id);
        for (uint32_t k = 0; k < 4; ++k) w.image().Write<int32_t>(r + 4 + 4 * k, c.arguments.a[k]);
        // Taken after the condition record is written: at the top the record shares its 20 bytes
        // with the end of the copied areas, and an earlier copy would report the test's own writes
        // as a change.
        const std::vector<uint8_t> before = w.Sources();
        PPCContext ctx = test_support::CallerContext(r);
        ctx.r4 = kTier;
        // The call works on this same context, so the stack pointer has to be saved beforehand to
        // compare it afterwards.
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        sub_82142820(ctx, w.base());
        const uint32_t answer = p.source == Source::kRaceEntry && c.race_answer ? *c.race_answer : c.answer;
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), answer);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << "the stack is back where it was";
        EXPECT_EQ(ctx.r29, 0x2929292929292929ull) << "r29 is given back";
        EXPECT_EQ(ctx.r30, 0x3030303030303030ull) << "r30 is given back";
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull) << "r31 is given back";
        EXPECT_TRUE(w.Sources() == before) << "the condition wrote into what it reads";
    }
}

// The four worlds use positions 2, 0, 1 and 3, so the current car is once at each place in the
// list. The names become part of the test names and must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    FourWorlds, CarConditions,
    testing::Values(WorldParam{"GarageCarWithTheTables", Source::kGarage, ConstantSet::kPlausible, 2, false},
                    WorldParam{"HeadGarageCarEndingAtTheTop", Source::kGarage, ConstantSet::kScrambled, 0, true},
                    WorldParam{"RaceEntryWithoutTheTables", Source::kRaceEntry, ConstantSet::kPlausible, 1, false},
                    WorldParam{"RaceEntryEndingAtTheTop", Source::kRaceEntry, ConstantSet::kScrambled, 3, true}),
    [](const testing::TestParamInfo<WorldParam>& info) { return info.param.name; });

// An item whose unlock block holds two car conditions gets its state from
// them through the real unlock-state chain (ItemState, the combination of its
// records, ConditionState and Evaluate), as the object's load asks it.
struct ItemCase {
    std::string name;
    uint8_t any_of;
    int32_t word_1652;
    uint32_t state;
};

// Condition 33 follows word 1652, and condition 62, at least four cars, holds in all three cases
// because the garage has four. With word 1652 at 0 the item is hidden when both must hold and
// available when one is enough.
TEST(CarConditionItems, AnItemsCarConditionsGiveItsUnlockState) {
    namespace pci = progress_conditions::item;
    constexpr uint32_t kItem = 0x40400000u;
    const ItemCase cases[] = {
        {"BothHoldAvailable", 0, 1, progress_conditions::kAvailable},
        {"AFailedCarConditionHidesTheItem", 0, 0, progress_conditions::kHidden},
        {"AnyOfWithTheCountHeldAvailable", 1, 0, progress_conditions::kAvailable},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        CarWorld w(WorldParam{"Garage", Source::kGarage, ConstantSet::kPlausible, 2, false}, false);
        w.Car<int32_t>(cc::car::kWord1652, c.word_1652);
        // Clears the item first, so the fields the test does not set read as 0.
        std::memset(w.base() + kItem, 0, 3008);
        w.image().Write<uint8_t>(kItem + pci::kAnyOf, c.any_of);
        w.image().Write<int16_t>(kItem + pci::kTier, 3);
        const uint32_t records[2] = {kItem + pci::kUnlockBlock + progress_conditions::block::kFirst,
                                     kItem + pci::kUnlockBlock + progress_conditions::block::kSecond};
        const uint16_t ids[2] = {33, 62};
        for (uint32_t k = 0; k < 2; ++k) {
            w.image().Write<int16_t>(records[k], 1);
            w.image().Write<uint16_t>(records[k] + 2, ids[k]);
            // Condition 33 takes no argument and gets -1; condition 62 gets the garage's exact
            // size, the largest least count that still holds.
            w.image().Write<int32_t>(records[k] + 4, k == 0 ? -1 : static_cast<int32_t>(kDefaultCars));
            for (uint32_t a = 1; a < 4; ++a) w.image().Write<int32_t>(records[k] + 4 + 4 * a, -1);
        }
        PPCContext ctx = test_support::CallerContext(kItem);
        sub_82142EC0(ctx, w.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.state);
    }
}

}  // namespace
}  // namespace car_condition_cases
}  // namespace progress_test
