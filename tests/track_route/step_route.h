// What the stepping, branch mask and route index tests share: a route built
// by the test and loaded as the course load leaves it (with the scrambled
// title words written), the guest places of a position, a slice count, a
// path, a mask and a branch list, and the calls of each function in its two
// forms for RunTwoForms.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/route_files.h"

namespace track_route_test {

using test_support::course::RouteBuilder;

inline constexpr uint32_t kRoute = 0x826C5B10u;
inline constexpr uint32_t kPosition = test_support::kScratch + 0x2000;
inline constexpr uint32_t kCountWord = test_support::kScratch + 0x2010;
inline constexpr uint32_t kMaskWord = test_support::kScratch + 0x2020;
inline constexpr uint32_t kBranches = test_support::kScratch + 0x2040;  // 3 entries and a canary after
inline constexpr uint32_t kPath = test_support::kScratch + 0x3000;
inline constexpr uint32_t kStepEntryR1 = test_support::kStackTop - 0x100;
inline constexpr uint32_t kPlaceCanary = 0xC3A5E10Fu;

// Writes the scrambled title words and loads the route.
void LoadStepRoute(const test_support::GuestImage& image, const RouteBuilder& route);

// The record of section `number` in the loaded route.
uint32_t SectionRecord(const test_support::GuestImage& image, uint32_t number);

void WritePosition(const test_support::GuestImage& image, int16_t section, int16_t offset, uint32_t at = kPosition);
struct Position {
    int16_t section, offset;
    bool operator==(const Position&) const = default;
};
Position ReadPosition(const test_support::GuestImage& image, uint32_t at = kPosition);
// s16 entries at kPath as given (the test ends them itself).
void WritePath(const test_support::GuestImage& image, const std::vector<int16_t>& entries, uint32_t at = kPath);

using FormCall = std::function<void(PPCContext&, uint8_t*)>;
struct TwoForms {
    FormCall translated, native;
};

// r3 the route, r4 kPosition (and r5 kCountWord, r6 kPath for the forward
// steps), r1 kStepEntryR1, the flush bits set on entry (integer functions
// leave them as they are).
PPCContext StepCall(uint32_t position = kPosition);

TwoForms StepBackForms();
TwoForms StepForwardForms();
TwoForms StepAlongPathForms();
// r5 the section record, r6 kMaskWord, r4 kBranches. The native's count in r3
// and its first match at kBranches, as the translated form's first entry.
TwoForms BranchesMatchingForms();
// r3 the packed position or the index.
TwoForms ToIndexForms();
TwoForms FromIndexForms();

// Runs both forms and fails the test on any difference; answers the
// translated form's context.
PPCContext ExpectSameForms(const test_support::GuestImage& image, const PPCContext& ctx, const TwoForms& forms,
                           const test_support::ScratchMask& mask = {});

}  // namespace track_route_test
