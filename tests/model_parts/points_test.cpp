// The named points: the record's points 4..21 against the set map (each
// point's part bound alone, its position copied bit for bit), the points
// outside 4..21 reading nothing, a record ending at the top of the guest
// window; and the car model's queries: the four words, points 0..3 from the
// body's pool-A object (its table also at the top of the window), the others
// from the record, and the faults mended: negative points and a body
// without its pool-A object.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "model_parts/records_fixture.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace model_parts_fixture;

constexpr uint32_t kHasPoint = 0x820DF2A0u;
constexpr uint32_t kPointPosition = 0x820E0910u;
constexpr uint32_t kModelHasPoint = 0x820D9DB0u;
constexpr uint32_t kModelPointPosition = 0x820DA988u;
constexpr uint32_t kZeroWord = test_support::physics::kZeroWord;  // F0

// Where point p's part lies in the record: slot 15's parts 0..3 (its parts
// start 256 bytes into the set), slot 10's parts 1..6, slot 11's parts 0..7.
uint32_t PointPartOffset(int32_t p) {
    if (p >= 4 && p <= 7) return kBlock + 34640 + 256 + kPartSize * static_cast<uint32_t>(p - 4);
    if (p >= 8 && p <= 13) return kBlock + 24480 + kPartSize * static_cast<uint32_t>(p - 7);
    return kBlock + 27680 + kPartSize * static_cast<uint32_t>(p - 14);
}

class Points : public PartsScene {
protected:
    void Fill(uint32_t at, uint32_t bytes, uint32_t word) {
        for (uint32_t o = 0; o < bytes; o += 4) scene.image.Write<uint32_t>(at + o, word);
    }
    // A record with every part unbound and each part's position words
    // distinct (bit patterns no float operation would keep).
    void UnboundRecord(uint32_t record) {
        Fill(record, kRecordSize, 0);
        for (uint32_t o = 0; o + kPartSize <= kRecordSize - kBlock; o += 4)
            scene.image.Write<uint32_t>(record + kBlock + o, 0x7F800001u + o * 0x10001u);
        for (int32_t p = 4; p <= 21; ++p) scene.image.Write<uint32_t>(record + PointPartOffset(p) + 4, 0);
    }
    bool Has(uint32_t record, int64_t point) {
        return Run(kHasPoint, record, static_cast<uint64_t>(point)).r3 != 0;
    }
    std::vector<uint32_t> Out() const {
        std::vector<uint32_t> out;
        for (uint32_t w = 0; w < 4; ++w) out.push_back(Word(kOut + 4 * w));
        return out;
    }
    std::vector<uint32_t> WordsAt(uint32_t at) const {
        std::vector<uint32_t> words;
        for (uint32_t w = 0; w < 4; ++w) words.push_back(Word(at + 4 * w));
        return words;
    }
};

TEST_F(Points, TheAddressesTheQueryReads) {
    // As the record's description gives them: point 7 at +35792, 8 at
    // +24896, 21 at +29536 (the part; its model word at +4).
    EXPECT_EQ(PointPartOffset(7), 35792u);
    EXPECT_EQ(PointPartOffset(8), 24896u);
    EXPECT_EQ(PointPartOffset(21), 29536u);
}

// Each point's part bound alone: only that point is present, and its
// position is that part's +144, copied bit for bit.
TEST_F(Points, EachPointIsItsOwnPart) {
    const uint32_t record = PartsRecord(0);
    UnboundRecord(record);
    for (int32_t p = 4; p <= 21; ++p) {
        const uint32_t part = record + PointPartOffset(p);
        scene.image.Write<uint32_t>(part + 4, 0x4C000000u + static_cast<uint32_t>(p));
        for (int32_t q = 0; q <= 22; ++q) EXPECT_EQ(Has(record, q), q == p) << "point " << q << " with " << p << " bound";
        Fill(kOut, 16, 0xDDDDDDDDu);
        Run(kPointPosition, kOut, record, static_cast<uint32_t>(p));
        EXPECT_EQ(Out(), WordsAt(part + 144)) << "point " << p;
        scene.image.Write<uint32_t>(part + 4, 0);
    }
}

TEST_F(Points, PointsOutside4To21ReadNothing) {
    const uint32_t record = PartsRecord(0);
    Fill(record, kRecordSize, 0xFFFFFFFFu);  // every word would answer "bound"
    for (int64_t p : {int64_t{INT_MIN}, int64_t{-1}, int64_t{0}, int64_t{3}, int64_t{22}, int64_t{100}}) {
        EXPECT_FALSE(Has(record, p)) << p;
        Fill(kOut, 16, 0xDDDDDDDDu);
        Run(kPointPosition, kOut, record, static_cast<uint64_t>(p));
        EXPECT_EQ(Out(), std::vector<uint32_t>(4, 0xDDDDDDDDu)) << "nothing written for " << p;
    }
}

// A record ending at 0xFFFFFFF0: its last points' parts lie near the top of
// the window and the queries reach them without leaving it.
TEST_F(Points, ARecordAtTheTopOfTheWindow) {
    const uint32_t record = 0xFFFFFFF0u - kRecordSize;
    UnboundRecord(record);
    for (int32_t p : {4, 7, 13, 21}) {
        const uint32_t part = record + PointPartOffset(p);
        scene.image.Write<uint32_t>(part + 4, 1);
        EXPECT_TRUE(Has(record, p)) << p;
        Run(kPointPosition, kOut, record, static_cast<uint32_t>(p));
        EXPECT_EQ(Out(), WordsAt(part + 144)) << p;
    }
}

// ---------------------------------------------------------------------------
// The car model's queries.

class CarPoints : public Points {
protected:
    CarPoints() {
        record_ = PartsRecord(0);
        UnboundRecord(record_);
        body_ = Body(2);
        Fill(kCarModel, 5120, 0);
        scene.image.Write<uint32_t>(kCarModel + 5048, body_);
        scene.image.Write<uint32_t>(kCarModel + 5052, 1);
        scene.image.Write<uint32_t>(kCarModel + 5060, record_);
        scene.image.Write<uint32_t>(kCarModel + 5064, 1);
        // The body object's point table: four 16-byte rows at +6976.
        for (uint32_t o = 0; o < 64; o += 4)
            scene.image.Write<uint32_t>(BodyObject(2) + 6976 + o, 0xFFC00001u + o * 0x01010101u);
    }
    bool CarHas(int32_t p) { return Run(kModelHasPoint, kCarModel, static_cast<uint32_t>(p)).r3 != 0; }
    uint32_t CarPosition(int32_t p) {
        Fill(kOut, 16, 0xDDDDDDDDu);
        return static_cast<uint32_t>(Run(kModelPointPosition, kOut, kCarModel, static_cast<uint32_t>(p)).r3);
    }
    std::vector<uint32_t> Absent() const { return std::vector<uint32_t>(4, scene.TitleWord(kZeroWord)); }
    uint32_t record_ = 0, body_ = 0;
};

TEST_F(CarPoints, PointsZeroToThreeComeFromTheBodysTable) {
    for (int32_t p = 0; p <= 3; ++p) {
        EXPECT_TRUE(CarHas(p)) << p;
        EXPECT_EQ(CarPosition(p), kOut);
        EXPECT_EQ(Out(), WordsAt(BodyObject(2) + 6976 + 16 * static_cast<uint32_t>(p))) << p;
    }
}

TEST_F(CarPoints, HigherPointsAreTheRecordsAndAbove21Absent) {
    const uint32_t part = record_ + PointPartOffset(9);
    scene.image.Write<uint32_t>(part + 4, 7);
    EXPECT_TRUE(CarHas(9));
    EXPECT_FALSE(CarHas(10)) << "unbound";
    for (int32_t p : {22, 23, 1000}) EXPECT_FALSE(CarHas(p)) << p;
    EXPECT_EQ(CarPosition(9), kOut);
    EXPECT_EQ(Out(), WordsAt(part + 144));
    EXPECT_EQ(CarPosition(22), kOut);
    EXPECT_EQ(Out(), std::vector<uint32_t>(4, 0xDDDDDDDDu)) << "the record writes nothing for 22";
}

// Any of the four words 0: no point, the F0 vector (scrambled: not 0.0).
TEST_F(CarPoints, NotReadyHasNoPoints) {
    scene.image.Write<uint32_t>(record_ + PointPartOffset(4) + 4, 1);
    for (uint32_t word : {5048u, 5052u, 5060u, 5064u}) {
        const uint32_t kept = Word(kCarModel + word);
        scene.image.Write<uint32_t>(kCarModel + word, 0);
        for (int32_t p : {0, 3, 4}) {
            EXPECT_FALSE(CarHas(p)) << "+" << word << " = 0, point " << p;
            EXPECT_EQ(CarPosition(p), kOut);
            EXPECT_EQ(Out(), Absent()) << "+" << word << " = 0, point " << p;
        }
        scene.image.Write<uint32_t>(kCarModel + word, kept);
    }
}

TEST_F(CarPoints, NegativePointsAreAbsent) {
    for (int32_t p : {-1, -4, INT_MIN}) {
        EXPECT_FALSE(CarHas(p)) << p;
        EXPECT_EQ(CarPosition(p), kOut);
        EXPECT_EQ(Out(), Absent()) << p;
    }
}

TEST_F(CarPoints, ABodyWithoutItsObjectHasNoPointsZeroToThree) {
    scene.image.Write<uint32_t>(body_ + car_body::kObject, 0);
    scene.image.Write<uint32_t>(record_ + PointPartOffset(14) + 4, 1);
    for (int32_t p = 0; p <= 3; ++p) {
        EXPECT_FALSE(CarHas(p)) << p;
        EXPECT_EQ(CarPosition(p), kOut);
        EXPECT_EQ(Out(), Absent()) << p;
    }
    EXPECT_TRUE(CarHas(14)) << "the record's points do not need the body's object";
}

// The body object's point table lies at the top of the window: point 3's
// row ends at 0xFFFFFFF0.
TEST_F(CarPoints, ABodyTableAtTheTopOfTheWindow) {
    const uint32_t object = 0xFFFFFFF0u - 6976 - 64;
    scene.image.Write<uint32_t>(body_ + car_body::kObject, object);
    for (uint32_t o = 0; o < 64; o += 4) scene.image.Write<uint32_t>(object + 6976 + o, 0x3E000000u + o);
    for (int32_t p = 0; p <= 3; ++p) {
        EXPECT_TRUE(CarHas(p));
        CarPosition(p);
        EXPECT_EQ(Out(), WordsAt(object + 6976 + 16 * static_cast<uint32_t>(p))) << p;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
