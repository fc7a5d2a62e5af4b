/*
 * Builds the guest memory and the entry context that the setter, getter and speed mapping tests
 * run on. A test constructs the image, places a glow in it, then calls a function with a context
 * aimed at that glow.
 */
#include "glow_fixture.h"

#include "guest/fp_mode.h"
#include "qel_pch.h"

namespace glow_parameters_test {

namespace pi = test_support::post_effects_image;

namespace {
// Entry k must be the setter of parameter k, since the constructor pairs the two by index.
PPCFunc* const kSetters[gl::kParameterCount] = {
    &sub_82136EF8, &sub_82136F00, &sub_82136F08, &sub_82136F10, &sub_82136F18, &sub_82136F20,
    &sub_82136F28, &sub_82136F30, &sub_82136F38, &sub_82136F40, &sub_82136F48,
};
PPCFunc* const kGetters[gl::kParameterCount] = {
    &sub_82136F50, &sub_82136F58, &sub_82136F60, &sub_82136F68, &sub_82136F70, &sub_82136F78,
    &sub_82136F80, &sub_82136F88, &sub_82136F90, &sub_82136F98, &sub_82136FA0,
};
}  // namespace

GlowImage::GlowImage(ConstantSet set) : image(pi::MakeEffectsImage({set})) {
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) {
        image.PlaceInLookupTable(gl::fn::Setter(k), kSetters[k]);
        image.PlaceInLookupTable(gl::fn::Getter(k), kGetters[k]);
    }
    image.PlaceInLookupTable(gl::fn::kSetFromSpeed, &sub_82133878);
}

void GlowImage::PlaceGlow(uint32_t at) const {
    image.Write<uint32_t>(at + post_effects::effect::kTable, gl::kClassTable);
    // Each word carries its own offset, so the one at 8476 holds 0xC0DE211C and a stray store
    // shows up.
    for (uint32_t offset = gl::kSurface1; offset + 4 <= gl::kSize; offset += 4)
        image.Write<uint32_t>(at + offset, 0xC0DE0000u ^ offset);
    // Runs after the fill above, which would otherwise overwrite the parameters' pattern.
    for (uint32_t k = 0; k < gl::kParameterCount; ++k) image.Write<uint32_t>(at + gl::Parameter(k), PatternWord(k));
}

PPCContext CallContext(uint32_t object, double f1, bool flush) {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    // Only the low word is the address; code using all 64 bits would miss the glow.
    ctx.r3 = 0xA5A5000100000000ull | object;
    ctx.f1 = f1;
    ctx.f31 = -1234.5;  // a caller's kept register
    ctx.r31 = 0x0123456789ABCDEFull;
    ctx.lr = kCallerReturn;
    if (flush) ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

test_support::ScratchMask SpeedFrameMask() {
    return {{{kEntryR1 - gl::speed::kSavedBytes, gl::speed::kSavedBytes}}};
}

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

}  // namespace glow_parameters_test
