// The inch-up's two forms as test parameters: each edge case and the meaning
// check run on both, so that a fault shows in the form that has it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "inchup_fixture.h"

namespace inchup_test {

struct Form {
    const char* name;
    void (*run)(PPCContext&, uint8_t*);
};
inline void PrintTo(const Form& form, std::ostream* os) { *os << form.name; }
inline const Form kTranslated{"Translated", RunTranslated};
inline const Form kNative{"Native", RunNative};

// A copy of `image` after one call with the tire at `address` and count `n`.
inline GuestImage RunOn(const GuestImage& image, const Form& form, int32_t n, uint32_t address = kTire) {
    GuestImage after = image.Clone();
    PPCContext ctx = CallContext(address, n);
    form.run(ctx, after.base());
    return after;
}

// "<case>_<form>" for a table combined with the two forms.
template <class Case>
std::string CaseAndFormName(const testing::TestParamInfo<std::tuple<Case, Form>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

inline auto BothForms() { return testing::Values(kTranslated, kNative); }

}  // namespace inchup_test
