// One call of a math routine run both ways from one context, on two copies of
// one guest image: the translated routine (native_math off) against the
// override (on), or a native without an override against its translated
// form. What differs: f1, r3 and r4 where they are results, the control
// image's rounding and flush bits, every guest byte outside the translated
// stack frames, and r1, lr and the callee-saved registers the translated
// frames must give back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "math_cases.h"
#include "support/guest_image.h"

namespace math_test {

struct Form {
    const char* name;
    PPCFunc* function;
    bool two_arguments;
    bool integer_results;  // r3 and r4 are results (tan's control words); else scratch
    // A native reached without an override: run against `function` as it
    // stands; otherwise `function` is the override, run with the switch off and on.
    PPCFunc* native = nullptr;
};

inline constexpr uint64_t kScratchR4 = 0x5555AAAA5555AAAAull;

// f1 = a, f2 = b, r3, r4 in; r1 = stack_pointer when it is not 0, else the
// context's usual stack.
std::vector<std::string> Differences(const test_support::GuestImage& image, const Form& form, Rounding rounding,
                                     bool flush, double a, double b, uint64_t r3 = 0, uint64_t r4 = kScratchR4,
                                     uint32_t stack_pointer = 0);

std::string Call(const Form& form, double a, double b);

// Every rounding mode, with and without the flush bits.
void ExpectSameForms(const test_support::GuestImage& image, const Form& form, double a, double b = 0.0);

}  // namespace math_test
