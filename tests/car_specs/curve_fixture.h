// A guest image for the curve pair's tests: the title words of one constant
// set, a curve pair full of garbage (and garbage rows before it, as in the
// callers' stack frames), source records in both layouts, and the calls.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "curve_oracle.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace curve_test {

using test_support::physics::ConstantSet;

inline constexpr uint32_t kEvaluate = 0x820CE1D8, kBuild = 0x820CE430, kBuild2 = 0x820CE600;
inline constexpr uint32_t kSetUpperLimit = 0x820CE7D8, kSetUpperLimit2 = 0x820CE7F0;

// The curve pair, and the two rows before it that a build must not read.
inline constexpr uint32_t kPair = test_support::kScratch + 0x1000u;
inline constexpr uint32_t kRowsBefore = 2 * kRowSize;
// A value no build may take from before the record.
inline constexpr float kValueBeforeTheRecord = 5000.0f;
// The two source records.
inline constexpr uint32_t kSource = test_support::kScratch + 0x3000u;
inline constexpr uint32_t kSource2 = test_support::kScratch + 0x3400u;
inline constexpr uint32_t kSourceSize = 160;
// Garbage in the upper halves of the argument registers.
inline constexpr uint64_t kHighGarbage = 0xDEADBEEF00000000ull;

// SetUpperLimit's source: upper limit +12, samples +24 to +151, scale +152.
// SetUpperLimit2's: upper limit +20, scale +24, samples +28 to +155.
enum class Layout { kFirst, kSecond };

struct Source {
    Samples samples{};
    float scale = 0.75f;
    float upper = 9000.0f;
};

// 100 at `peak`, 3 less a row away from it.
Samples Triangle(int peak);
// The samples with those rows missing (0, below the threshold of both sets).
Samples Missing(Samples samples, std::initializer_list<int> rows);

std::string SetName(ConstantSet set);

class CurveImage {
public:
    explicit CurveImage(ConstantSet set);

    // The curve pair's words and the rows before it, garbage; `peak_index`
    // is the garbage left in +1024.
    void FillPairWithGarbage(uint32_t peak_index = 0x00012345u) const;
    // A source at `address` in a layout, its other bytes garbage.
    void WriteSource(const Source& source, Layout layout, uint32_t address = kSource) const;

    // Runs a guest function on (r3, r4), with garbage in their upper halves;
    // checks that r1 comes back.
    PPCContext Run(PPCFunc* function, uint32_t r3, uint32_t r4) const;
    // SetUpperLimit on a first-layout source at kSource, from a garbage pair.
    void BuildFrom(const Source& source) const;
    // Evaluate(kPair, n).
    void Evaluate(int32_t n) const;

    CurveRecord Record() const { return CurveRecord::Read(image, kPair); }
    // What a build of `source` gives from the pair as it is now.
    CurveRecord ExpectedBuild(const Source& source) const;

    test_support::GuestImage image;
    CurveConstants constants;
};

}  // namespace curve_test
