// The glow's tests: the post-effects image on one of the two title-word
// sets, with the glow's class table whole; recording fakes; records filled
// with a pattern of their addresses; and host models of the glare and star
// definitions and of the constructed glow, written from the title's rules
// (not from the translations) over a record's words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "records/glow.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/post_effects_image.h"
#include "support/scoped_switch.h"

namespace glow_test {

using test_support::GuestImage;
using test_support::physics::ConstantSet;

// A record's words from `at`, `count` of them, and the pattern a test fills
// a record with before a run (each word unlike the others and unlike any
// title word).
using Words = std::vector<uint32_t>;
Words ReadWords(const GuestImage& image, uint32_t at, uint32_t count);
void WriteWords(const GuestImage& image, uint32_t at, const Words& words);
uint32_t Fill(uint32_t address);
void FillRecord(const GuestImage& image, uint32_t at, uint32_t bytes);

using test_support::physics::SetName;

// The models, over the words of a glare record (72 words) as they were.
// GlareDef::GlareDef: the glare values but +12 ZERO, the tint alphas ONE_A,
// no lines, inclination ZERO, word 0.
void ModelGlareConstruct(const GuestImage& image, Words& glare);
// GlareDef::Init of `kind`: the entry's ten words, the star's word,
// inclination and count, its first six lines at most (angle i x (360-word /
// n x degree-word) in single precision), the eight fixed tint colours.
void ModelGlareInit(const GuestImage& image, Words& glare, uint32_t kind);

// What the tests' fakes answer: a render texture by its request (index,
// width, height), a surface by its (width, height, format).
uint32_t TextureAnswer(uint32_t index, uint32_t width, uint32_t height);
uint32_t SurfaceAnswer(uint32_t width, uint32_t height, uint32_t format);

class GlowTest : public testing::TestWithParam<ConstantSet> {
protected:
    static constexpr uint32_t kDescriptor = 0x45400000u;  // a descriptor of the tests' own
    static constexpr uint32_t kDevice = 0x40A02000u;
    static constexpr uint32_t kEdram = 0x00000A40u;        // the EDRAM base word

    GlowTest();

    // A descriptor of width x height whose other words the constructor
    // copies and does not read.
    void WriteDescriptor(uint32_t width, uint32_t height);
    // The constructed glow's 2,120 words from the fill it started with.
    Words ModelConstructed(uint32_t object) const;

    PPCContext Run(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0);
    // Binds RenderTextures::Get and Device::CreateSurface to fakes that log
    // (into log_) and answer as above.
    void BindResourceFakes();

    test_support::ScopedSwitch heap_off_, c_runtime_heap_off_;
    ConstantSet set_;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<std::string> log_;
};

}  // namespace glow_test
