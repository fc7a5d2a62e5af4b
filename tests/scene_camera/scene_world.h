// A guest image for the scene camera's translations: the shared title words
// of one set, a context on the test stack, typed writers and readers of
// vectors and matrices, and a comparison of guest words with the model's.
#pragma once

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <string>

#include "qel_pch.h"
#include "records/scene_camera.h"
#include "scene_model.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace scene_camera_test {

namespace sc = scene_camera;
using test_support::physics::ConstantSet;

inline const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "Plausible" : "Scrambled"; }

class SceneWorld {
public:
    explicit SceneWorld(ConstantSet set) : set_(set) {
        test_support::physics::WriteTitleConstants(image_, set);
        words_ = Words::Read(image_);
    }

    const test_support::GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }
    const Words& words() const { return words_; }
    ConstantSet set() const { return set_; }
    // Title words written after the set (meaning checks); the model's copy follows.
    void WriteWord(uint32_t address, uint32_t bits) {
        image_.Write<uint32_t>(address, bits);
        words_ = Words::Read(image_);
    }

    PPCContext Context() const { return test_support::MakeContext(); }
    // Runs a function as the runtime does: the host's control register from
    // the context's image of it; afterwards the test's own mode again (the
    // context keeps the mode the function left).
    void Run(PPCFunc* function, PPCContext& ctx) const {
        const unsigned host = _mm_getcsr();
        _mm_setcsr(ctx.fp_control);
        function(ctx, image_.base());
        _mm_setcsr(host);
    }

    // A call of the form (out, a, b, c) in r3 to r6; answers the context after it.
    PPCContext RunOn(PPCFunc* function, uint32_t out, uint32_t a, uint32_t b, uint32_t c) const {
        PPCContext ctx = Context();
        ctx.r3 = out;
        ctx.r4 = a;
        ctx.r5 = b;
        ctx.r6 = c;
        Run(function, ctx);
        return ctx;
    }

    void WriteV4(uint32_t at, const V4& v) const {
        for (int k = 0; k < 4; ++k) image_.Write<float>(at + 4 * k, v[k]);
    }
    V4 ReadV4(uint32_t at) const {
        return {image_.Read<float>(at), image_.Read<float>(at + 4), image_.Read<float>(at + 8),
                image_.Read<float>(at + 12)};
    }
    void WriteM4(uint32_t at, const M4& m) const {
        for (uint32_t e = 0; e < 16; ++e) image_.Write<float>(at + 4 * e, m[e]);
    }
    M4 ReadM4(uint32_t at) const {
        M4 m;
        for (uint32_t e = 0; e < 16; ++e) m[e] = image_.Read<float>(at + 4 * e);
        return m;
    }
    void Fill(uint32_t at, uint32_t bytes, uint32_t word) const {
        for (uint32_t k = 0; k < bytes; k += 4) image_.Write<uint32_t>(at + k, word);
    }

    // LookAt's reads: the eye and target one float at a time, the eye and up
    // as the whole vectors at their addresses rounded down to 16.
    LookAtInputs Inputs(uint32_t eye, uint32_t target, uint32_t up) const {
        LookAtInputs in;
        for (uint32_t k = 0; k < 3; ++k) {
            in.eye[k] = image_.Read<float>(eye + 4 * k);
            in.target[k] = image_.Read<float>(target + 4 * k);
        }
        in.eye_vector = ReadV4(eye & ~15u);
        in.up_vector = ReadV4(up & ~15u);
        return in;
    }

private:
    ConstantSet set_;
    test_support::GuestImage image_;
    Words words_;
};

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Every element's word against the model's.
inline testing::AssertionResult SameWords(const M4& model, const M4& guest) {
    for (uint32_t e = 0; e < 16; ++e) {
        if (Bits(model[e]) != Bits(guest[e]))
            return testing::AssertionFailure() << "element [" << e / 4 << "][" << e % 4 << "]: model 0x" << std::hex
                                               << Bits(model[e]) << " (" << model[e] << "), guest 0x" << Bits(guest[e])
                                               << " (" << guest[e] << ")";
    }
    return testing::AssertionSuccess();
}
inline testing::AssertionResult SameWords(const V4& model, const V4& guest) {
    for (int k = 0; k < 4; ++k) {
        if (Bits(model[k]) != Bits(guest[k]))
            return testing::AssertionFailure() << "lane " << k << ": model 0x" << std::hex << Bits(model[k]) << " ("
                                               << model[k] << "), guest 0x" << Bits(guest[k]) << " (" << guest[k]
                                               << ")";
    }
    return testing::AssertionSuccess();
}

}  // namespace scene_camera_test
