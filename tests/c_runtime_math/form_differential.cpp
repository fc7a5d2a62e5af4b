/*
 * Runs a math routine in its translated and native forms from one starting context and returns
 * each mismatch as a line of text; no lines means the forms agree. Differences sets up registers
 * and the host's floating-point mode, runs the pair, then adds its own register checks to the
 * outcome. ExpectSameForms repeats that over the rounding modes with flushing off and on, and
 * turns each line into a test failure labelled by Call.
 */
#include "form_differential.h"

#include <xmmintrin.h>

#include "c_runtime/flags.h"
#include "qel_pch.h"
#include "support/differential.h"

namespace math_test {

namespace {
// The frames and temporaries the translated routines keep below r1 (pow's
// frame and its callees' slots are the deepest).
test_support::ScratchMask StackScratch(const PPCContext& ctx) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    // The range ends just below r1: with r1 at 0x1000 it covers 0xE00 to 0xFFF.
    return {{{sp - 512, 512}}};
}
}  // namespace

// Runs one call both ways from one context and records what differs.
std::vector<std::string> Differences(const test_support::GuestImage& image, const Form& form, Rounding rounding,
                                     bool flush, double a, double b, uint64_t r3, uint64_t r4,
                                     uint32_t stack_pointer) {
    PPCContext ctx = ContextIn(rounding);
    // Zero keeps the context's own r1. The override must come before StackScratch reads r1.
    if (stack_pointer != 0) ctx.r1 = stack_pointer;
    // Bit 15 flushes denormal results to zero and bit 6 treats denormal inputs as zero.
    if (flush) ctx.fp_control |= 0x8040u;
    ctx.f1 = a;
    ctx.f2 = b;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r30 = 0x3030303030303030ull;  // the callee-saved registers a translated frame keeps
    ctx.r31 = 0x3131313131313131ull;
    for (unsigned k = 14; k < 32; ++k) ctx.fpr(k) = 100.0 + k;
    // MXCSR belongs to the whole host thread, so it is put back before the comparisons and later
    // tests run.
    const unsigned saved = _mm_getcsr();
    _mm_setcsr(ctx.fp_control);
    auto outcome =
        form.native != nullptr
            ? test_support::RunTwoForms(image, ctx, form.function, form.native, StackScratch(ctx))
            : test_support::RunBothForms(image, ctx, form.function, FLAGS_native_math_storage_(), StackScratch(ctx));
    _mm_setcsr(saved);
    // Without an integer result, r3 may differ between the forms, so its line is dropped.
    if (!form.integer_results) {
        std::erase_if(outcome.differences, [](const std::string& d) { return d.starts_with("r3:"); });
    } else if (outcome.translated.r4 != outcome.native.r4) {
        outcome.differences.push_back("r4: translated " + Hex(outcome.translated.r4) + ", native " +
                                      Hex(outcome.native.r4));
    }
    // The rounding and flush bits; the host's sticky exception flags carry nothing of the guest's.
    constexpr uint32_t kModeBits = 0xE040u;
    if ((outcome.translated.fp_control & kModeBits) != (outcome.native.fp_control & kModeBits))
        outcome.differences.push_back("control image: translated " + Hex(outcome.translated.fp_control) + ", native " +
                                      Hex(outcome.native.fp_control));
    if (outcome.translated.r1 != ctx.r1 || outcome.translated.lr != ctx.lr || outcome.translated.r30 != ctx.r30 ||
        outcome.translated.r31 != ctx.r31)
        outcome.differences.push_back(
            "the translated form left r1, lr, r30 or r31 changed: " + Hex(outcome.translated.r1) + " " +
            Hex(outcome.translated.lr) + " " + Hex(outcome.translated.r30) + " " + Hex(outcome.translated.r31));
    // Compared as bits with the seeded values, 114.0 in f14 up to 131.0 in f31.
    for (unsigned k = 14; k < 32; ++k)
        if (Bits(outcome.translated.fpr(k)) != Bits(ctx.fpr(k)))
            outcome.differences.push_back("the translated form left f" + std::to_string(k) + " changed");
    return outcome.differences;
}

std::string Call(const Form& form, double a, double b) {
    return std::string(form.name) + "(" + Hex(Bits(a)) + (form.two_arguments ? ", " + Hex(Bits(b)) : "") + ")";
}

// ADD_FAILURE does not stop the test, so the remaining modes still run after a mismatch.
void ExpectSameForms(const test_support::GuestImage& image, const Form& form, double a, double b) {
    for (Rounding rounding : kAllRoundings)
        for (bool flush : {false, true})
            for (const auto& difference : Differences(image, form, rounding, flush, a, b))
                ADD_FAILURE() << Call(form, a, b) << " under " << Name(rounding) << (flush ? " with" : " without")
                              << " the flush bits: " << difference;
}

}  // namespace math_test
