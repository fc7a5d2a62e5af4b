/*
 * Prepares a search's entry context, runs the search in the form the switch selects, and compares
 * both forms from one starting image, reporting each difference as a test failure.
 */
#include "course_lights/native_forms.h"

#include <gtest/gtest.h>

#include "guest/fp_mode.h"
#include "hooks/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/scoped_switch.h"

namespace course_lights_test {

PPCContext EntryOf(LightWorld& w, const Query& q, bool flush) {
    PPCContext ctx = w.Entry(q);
    ctx.r3 |= 0xFFFF000000000000ull;
    ctx.r4 |= 0x1234567800000000ull;
    ctx.r5 |= 0x0000000100000000ull;
    ctx.r6 |= 0xFFFFFFFF00000000ull;
    ctx.r9 = (ctx.r9 | 0x0000FFFF00000000ull) + 9;  // the low four bits are ignored
    if (flush) guest::SetFlushMode(ctx);
    return ctx;
}

PPCContext RunForm(const LightWorld& w, const PPCContext& entry, bool native) {
    test_support::ScopedSwitch on(FLAGS_native_nearest_lights_storage_(), native);
    // Works on a copy, so one entry context can serve several runs; the world's image, though
    // const here, does receive the search's writes.
    PPCContext ctx = entry;
    sub_820F4128(ctx, w.image.base());
    return ctx;
}

void ExpectSameForms(const LightWorld& w, const PPCContext& entry, PPCFunc* function) {
    const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
    // Masks from the stack's bottom up to, but not including, the entry r1, so the caller's own
    // frame is still compared.
    const test_support::ScratchMask below_r1{{{bottom, static_cast<uint32_t>(entry.r1) - bottom}}};
    const auto outcome = test_support::RunBothForms(w.image, entry, function ? function : &sub_820F4128,
                                                    FLAGS_native_nearest_lights_storage_(), below_r1);
    for (const auto& d : outcome.differences) ADD_FAILURE() << d;
}

}  // namespace course_lights_test
