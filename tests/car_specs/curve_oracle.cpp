/*
 * Works out on the host what a build and an evaluation leave in the record. OracleBuild fills
 * table A from the samples, settles the peak row, sample count and step range, then ends with
 * OracleEvaluate at step 0. OracleEvaluate takes those results as its input and writes the moved
 * peak, the first rows of table B and the best product with its position. The record is held as
 * raw words, so comparing two of them is bitwise: zeros of opposite sign differ and identical NaN
 * words match.
 */
#include "curve_oracle.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace curve_test {
namespace {

namespace words = test_support::physics::car_words;
namespace course = test_support::physics::course_words;

float AsFloat(int32_t i) { return static_cast<float>(i); }

}  // namespace

CurveConstants CurveConstants::Read(const test_support::GuestImage& image) {
    return {
        .step = image.Read<float>(words::kCurveStep),
        .product_scale = image.Read<float>(words::kCurveProductScale),
        .extrapolation = image.Read<float>(course::kSlicePointD4),
        .threshold = image.Read<float>(course::kDepthBase),
        .shift = image.Read<float>(course::kVerticalWindow),
        .lower_limit = image.Read<uint32_t>(words::kCurveLowerLimit),
        .zero = image.Read<uint32_t>(test_support::physics::kZeroWord),
    };
}

float CurveConstants::Zero() const { return std::bit_cast<float>(zero); }

CurveRecord CurveRecord::Read(const test_support::GuestImage& image, uint32_t address) {
    CurveRecord record;
    for (uint32_t k = 0; k < kRecordSize / 4; ++k) record.words_[k] = image.Read<uint32_t>(address + 4 * k);
    return record;
}

void CurveRecord::Write(const test_support::GuestImage& image, uint32_t address) const {
    for (uint32_t k = 0; k < kRecordSize / 4; ++k) image.Write<uint32_t>(address + 4 * k, words_[k]);
}

float CurveRecord::F(uint32_t offset) const { return std::bit_cast<float>(Word(offset)); }
void CurveRecord::SetF(uint32_t offset, float value) { SetWord(offset, std::bit_cast<uint32_t>(value)); }

std::string FieldName(uint32_t offset) {
    if (offset >= kPeakIndex) return fmt::format("+{}", offset);
    static constexpr const char* kFields[] = {"position", "value", "product", "filler"};
    const char table = offset < kTableB ? 'A' : 'B';
    // Offset 564 is in table B: 564 % 512 = 52, which is row 3, byte 4, so "B[3].value".
    return fmt::format("{}[{}].{}", table, (offset % kTableB) / kRowSize, kFields[(offset % kRowSize) / 4]);
}

std::string Differences(const CurveRecord& expected, const CurveRecord& actual) {
    std::string out;
    for (uint32_t offset = 0; offset < kRecordSize; offset += 4) {
        if (expected.Word(offset) == actual.Word(offset)) continue;
        out += fmt::format("{}: expected {:08X} ({}), got {:08X} ({})\n", FieldName(offset), expected.Word(offset),
                           expected.F(offset), actual.Word(offset), actual.F(offset));
    }
    return out;
}

void OracleBuild(CurveRecord& r, const CurveConstants& k, const Samples& samples, uint32_t scale_word) {
    const float zero = k.Zero();
    r.SetS(kPeakIndex, 0);
    for (uint32_t offset = 0; offset < kPeakIndex; offset += 4) r.SetWord(offset, k.zero);
    r.SetWord(kScale, scale_word);
    r.SetWord(kLowerLimit, k.lower_limit);
    r.SetS(kSampleCount, 0);
    const float scale = r.F(kScale);

    float largest = zero;
    // The value of row i - back, K34 for a row before the table.
    const auto earlier = [&](int32_t i, int32_t back) { return i - back >= 0 ? r.F(RowA(i - back) + kValue) : zero; };
    for (int32_t i = 0; i < static_cast<int32_t>(kRows); ++i) {
        const float x = samples[i];
        const float position = AsFloat(i + 1) * k.step;
        const uint32_t row = RowA(i);
        r.SetF(row + kPosition, position);
        // A NaN sample fails this comparison and so counts as measured.
        if (x < k.threshold) {
            // The earlier values may themselves be extrapolated, so a run of missing rows
            // continues from its own results.
            float v = Fused(earlier(i, 1), k.extrapolation, -earlier(i, 2));
            if (!(v > zero)) v = zero;
            r.SetF(row + kValue, v);
            r.SetF(row + kProduct, (position * v) * k.product_scale);
        } else {
            // Counts measured rows without recording which they are. With rows 4, 18 and 25
            // missing the count is 29, and the evaluation then takes rows 0 to 28, extrapolated
            // ones included.
            r.SetS(kSampleCount, r.S(kSampleCount) + 1);
            const float value = scale * x;
            r.SetF(row + kValue, value);
            r.SetF(row + kProduct, (value * position) * k.product_scale);
            // The strict comparison keeps the first of equal peaks. Extrapolated rows never
            // compete, and row 0 stays the peak if no value exceeds K34.
            if (value > largest) {
                largest = value;
                r.SetS(kPeakIndex, i);
            }
        }
    }

    const float peak_position = r.F(RowA(r.S(kPeakIndex)) + kPosition);
    // The threshold word serves here as a factor. Truncation toward zero drops the fraction of a
    // step, so -3.7 becomes -3.
    r.SetS(kLowerStep, std::max(ToInt((r.F(kLowerLimit) - peak_position) * k.threshold), -20));
    r.SetS(kUpperStep, std::min(ToInt((r.F(kUpperLimit) - peak_position) * k.threshold), 20));
    OracleEvaluate(r, k, 0);
}

void OracleEvaluate(CurveRecord& r, const CurveConstants& k, int32_t n) {
    const int32_t m = r.S(kPeakIndex);
    const int32_t count = r.S(kSampleCount);
    float v = Fused(AsFloat(m + 1), k.step, k.shift * AsFloat(n));
    // The lower limit is tested first and wins if the limits cross, since a raised v is not
    // compared with the upper one.
    if (r.F(kLowerLimit) > v)
        v = r.F(kLowerLimit);
    else if (v > r.F(kUpperLimit))
        v = r.F(kUpperLimit);
    r.SetF(kMovedPeak, v);
    const float d = v - k.step;
    r.SetWord(kBestProduct, k.zero);
    r.SetWord(kBestPosition, k.zero);

    struct Point {
        float position, value;
    };
    std::vector<Point> points;
    const float mf = AsFloat(m), kf = AsFloat(count);
    // Stretches the points on each side of the peak to fit its new place. With step 500, peak row
    // 15, 32 samples and the peak moved to 8300, d is 7800: points up to the peak lie 520 apart
    // from 500, later ones about 482 apart. Neither division meets zero, as j < m needs m > 0 and
    // m < j < count needs count > m + 1.
    for (int32_t j = 0; j < count; ++j) {
        const float jf = AsFloat(j);
        float t;
        if (j < m)
            t = (jf * d) / mf;
        else if (j == m)
            t = d;
        else
            t = ((Fused(kf, k.step, -d) * (jf - mf)) / (kf - mf)) + d;
        points.push_back({t + k.step, r.F(RowA(j) + kValue)});
    }

    for (int32_t j = 0; j < count; ++j) {
        const float target = r.F(RowA(j) + kPosition);
        // Table A's value stands when no interval holds the target, as past the last moved point
        // or with fewer than two points.
        float value = r.F(RowA(j) + kValue);
        for (int32_t p = 1; p < count; ++p) {
            const Point& a = points[p - 1];
            const Point& b = points[p];
            // The half-open test implies b.position > a.position, so the division below is never
            // by zero.
            if (a.position <= target && target < b.position) {
                // In that example with a 0.75 scale and samples of 97 and 100, target 8000 lies
                // 220/520 of the way from 7780 to 8300, giving about 73.7 between 72.75 and 75.
                value = Fused((target - a.position) / (b.position - a.position), b.value - a.value, a.value);
                break;
            }
        }
        const float product = (target * value) * k.product_scale;
        r.SetF(RowB(j) + kPosition, target);
        r.SetF(RowB(j) + kValue, value);
        r.SetF(RowB(j) + kProduct, product);
        // On equal products the earlier row keeps its place.
        if (product > r.F(kBestProduct)) {
            r.SetF(kBestProduct, product);
            r.SetF(kBestPosition, target);
        }
    }
}

}  // namespace curve_test
