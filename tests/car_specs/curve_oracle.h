// The curve pair worked out on the host: the record as its 266 big-endian
// words, built and evaluated step by step as the curve pair's algorithm
// states it, each single-precision step rounded once and each fused step one
// std::fma. The tests compare the translated record with it word for word.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "car_record_oracles.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace curve_test {

// One fused multiply-add, then the rounding to single; and the truncation
// toward zero to a signed word.
using car_record_test::Fused;
using car_record_test::ToInt;

// The record's fields (byte offsets).
inline constexpr uint32_t kRecordSize = 1064;
inline constexpr uint32_t kTableB = 512;
inline constexpr uint32_t kRowSize = 16;
inline constexpr uint32_t kRows = 32;
inline constexpr uint32_t kPosition = 0, kValue = 4, kProduct = 8, kFiller = 12;
inline constexpr uint32_t kPeakIndex = 1024, kSampleCount = 1028, kLowerStep = 1032, kUpperStep = 1036;
inline constexpr uint32_t kLowerLimit = 1040, kUpperLimit = 1044, kScale = 1048;
inline constexpr uint32_t kMovedPeak = 1052, kBestProduct = 1056, kBestPosition = 1060;

inline constexpr uint32_t RowA(uint32_t i) { return kRowSize * i; }
inline constexpr uint32_t RowB(uint32_t i) { return kTableB + kRowSize * i; }

// The title words the curve pair reads, from an image.
struct CurveConstants {
    float step;            // P1 0x82003314
    float product_scale;   // P2 0x82003380
    float extrapolation;   // P3 0x820021E8
    float threshold;       // P4 0x8200222C
    float shift;           // P5 0x82002A0C
    uint32_t lower_limit;  // 0x82003384, copied as a word
    uint32_t zero;         // K34 0x82000A34, copied as a word

    static CurveConstants Read(const test_support::GuestImage& image);
    float Zero() const;
};

// The record's words, with float and integer views by byte offset.
class CurveRecord {
public:
    static CurveRecord Read(const test_support::GuestImage& image, uint32_t address);
    void Write(const test_support::GuestImage& image, uint32_t address) const;

    uint32_t Word(uint32_t offset) const { return words_.at(offset / 4); }
    void SetWord(uint32_t offset, uint32_t word) { words_.at(offset / 4) = word; }
    float F(uint32_t offset) const;
    void SetF(uint32_t offset, float value);
    int32_t S(uint32_t offset) const { return static_cast<int32_t>(Word(offset)); }
    void SetS(uint32_t offset, int32_t value) { SetWord(offset, static_cast<uint32_t>(value)); }

    bool operator==(const CurveRecord&) const = default;

private:
    std::array<uint32_t, kRecordSize / 4> words_{};
};

// The name of the field at a byte offset ("A[3].value", "+1052").
std::string FieldName(uint32_t offset);

// The differences between two records, one line per word.
std::string Differences(const CurveRecord& expected, const CurveRecord& actual);

// A source's 32 samples as the build reads them.
using Samples = std::array<float, kRows>;

// The build on `record` (its +1044 already set): samples, the scale word.
// With the two mended faults: the peak index starts at 0, and the rows
// before the table count as rows of value K34.
void OracleBuild(CurveRecord& record, const CurveConstants& k, const Samples& samples, uint32_t scale_word);
// The evaluation with step count n.
void OracleEvaluate(CurveRecord& record, const CurveConstants& k, int32_t n);

}  // namespace curve_test
