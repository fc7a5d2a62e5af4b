/*
 * Runs a guest function from one prepared register context and checks that its translated and
 * native forms agree. The constructor fills the image with the parameter's title words, Entry
 * builds the registers, and ExpectSameForms or Run makes the call.
 */
#include "natives_fixture.h"

#include <string>

#include "guest/fp_mode.h"
#include "support/constant_set_name.h"
#include "support/scoped_switch.h"
#include "ui_movies/flags.h"

namespace ui_movie_natives_test {
namespace {

// Translated callers open frames below r1 (the scene fix-up one per level).
constexpr uint32_t kFrames = 0x1000u;

}  // namespace

NativeTest::NativeTest() { test_support::physics::WriteTitleConstants(image_, GetParam()); }

PPCContext NativeTest::Entry(uint32_t r3, uint32_t r4) {
    PPCContext ctx = test_support::MakeContext();
    // The low half of kGarbage is zero, so the argument survives: 0x10 becomes 0x5A5A5A5A00000010.
    ctx.r3 = kGarbage | r3;
    ctx.r4 = kGarbage | r4;
    ctx.r5 = kGarbage | 0x55u;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

test_support::DifferentialOutcome NativeTest::ExpectSameForms(PPCFunc* function, uint32_t r3, uint32_t r4,
                                                               const NativeForm& native) const {
    const PPCContext ctx = Entry(r3, r4);
    // Masks the 0x1000 bytes just below r1, where the translation's frames leave words.
    const test_support::ScratchMask frames{{{static_cast<uint32_t>(ctx.r1) - kFrames, kFrames}}};
    test_support::DifferentialOutcome outcome =
        native ? test_support::RunTwoForms(image_, ctx, function, native, frames)
               : test_support::RunBothForms(image_, ctx, function, FLAGS_native_ui_movies_storage_(), frames);
    for (const std::string& difference : outcome.differences) {
        // rfind from position 0 is a prefix test; flush bits are checked separately below.
        if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
    }
    EXPECT_EQ(outcome.translated.fp_control & guest::kFlushBits, guest::kFlushBits) << "the translation keeps them";
    if (!native) { EXPECT_EQ(outcome.native.fp_control & guest::kFlushBits, 0u) << "the override clears them"; }
    // Garbage went in above r3, so a native that leaves r3 untouched fails here.
    EXPECT_EQ(outcome.native.r3 >> 32, 0u) << "r3 zero-extended";
    return outcome;
}

// Works on image_ itself, so guest writes stay for later calls.
uint32_t NativeTest::Run(PPCFunc* function, bool native, uint32_t r3, uint32_t r4) const {
    test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
    PPCContext ctx = Entry(r3, r4);
    function(ctx, image_.base());
    return static_cast<uint32_t>(ctx.r3);
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movie_natives_test
