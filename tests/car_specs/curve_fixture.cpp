/*
 * Lays out guest memory for a test and runs the translated functions on it. Constructing a
 * CurveImage writes the constant words, reads them back for the oracle's use and fills the pair
 * with garbage. BuildFrom has to come before Evaluate, which works on the record the build left.
 * ExpectedBuild works out a build on the host from a copy of the record and leaves the image
 * unchanged.
 */
#include "curve_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>

namespace curve_test {
namespace {

// Finite garbage words of varied sizes and signs (a NaN could hide a read:
// the extrapolation's lower bound turns a NaN into K34).
uint32_t GarbageWord(uint32_t k) {
    // The product wraps at 32 bits and the shift keeps its top 12, so magnitudes run from 1 to
    // 1536.625, all exact in single; k = 0 gives -1.
    const float magnitude = static_cast<float>((k * 2654435761u) >> 20) * 0.375f + 1.0f;
    return std::bit_cast<uint32_t>(k % 3 == 0 ? -magnitude : magnitude);
}

}  // namespace

Samples Triangle(int peak) {
    Samples samples{};
    for (int i = 0; i < static_cast<int>(kRows); ++i) samples[i] = 100.0f - 3.0f * static_cast<float>(std::abs(i - peak));
    return samples;
}

Samples Missing(Samples samples, std::initializer_list<int> rows) {
    for (const int row : rows) samples[row] = 0.0f;
    return samples;
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

CurveImage::CurveImage(ConstantSet set) {
    test_support::physics::WriteTitleConstants(image, set);
    constants = CurveConstants::Read(image);
    FillPairWithGarbage();
}

void CurveImage::FillPairWithGarbage(uint32_t peak_index) const {
    for (uint32_t offset = 0; offset < kRecordSize; offset += 4) image.Write<uint32_t>(kPair + offset, GarbageWord(offset));
    image.Write<uint32_t>(kPair + kPeakIndex, peak_index);
    for (uint32_t offset = 0; offset < kRowsBefore; offset += 4)
        image.Write<float>(kPair - kRowsBefore + offset, kValueBeforeTheRecord);
}

void CurveImage::WriteSource(const Source& source, Layout layout, uint32_t address) const {
    // The garbage goes down first because the fields written below replace their part of it.
    for (uint32_t offset = 0; offset < kSourceSize; offset += 4)
        image.Write<uint32_t>(address + offset, GarbageWord(offset + 7));
    const bool first = layout == Layout::kFirst;
    image.Write<float>(address + (first ? 12 : 20), source.upper);
    image.Write<float>(address + (first ? 152 : 24), source.scale);
    const uint32_t samples = address + (first ? 24 : 28);
    for (uint32_t i = 0; i < kRows; ++i) image.Write<float>(samples + 4 * i, source.samples[i]);
}

PPCContext CurveImage::Run(PPCFunc* function, uint32_t r3, uint32_t r4) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kHighGarbage | r3;
    ctx.r4 = kHighGarbage | r4;
    const uint64_t r1 = ctx.r1;
    function(ctx, image.base());
    EXPECT_EQ(ctx.r1, r1);
    return ctx;
}

void CurveImage::BuildFrom(const Source& source) const {
    WriteSource(source, Layout::kFirst);
    Run(sub_820CE7D8, kPair, kSource);
}

// The count is not sign-extended: -1 arrives in r4 as 0xDEADBEEFFFFFFFFF, with the argument in the
// low word.
void CurveImage::Evaluate(int32_t n) const { Run(sub_820CE1D8, kPair, static_cast<uint32_t>(n)); }

CurveRecord CurveImage::ExpectedBuild(const Source& source) const {
    CurveRecord expected = Record();
    // Set before OracleBuild, which reads the upper limit for the step range and again in its
    // closing evaluation.
    expected.SetF(kUpperLimit, source.upper);
    OracleBuild(expected, constants, source.samples, std::bit_cast<uint32_t>(source.scale));
    return expected;
}

}  // namespace curve_test
