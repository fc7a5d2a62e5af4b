// What the resource-layout tables share: a guest image with a format table
// of our own at the title's address (bit counts chosen so that a copy of
// any real table would not pass), textures written word by word, and the
// two ways of running both forms: one call on two copies of an image, or a
// whole run of calls on a pair of images compared once at the end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/flags.h"
#include "graphics/resources/layout.h"
#include "graphics/resources/resource_header.h"
#include "graphics/resources/resources_switch.h"
#include "graphics/resources/texture_header.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace resources_test {

using namespace test_support;

inline constexpr uint32_t kTexture = kScratch;             // a texture header
inline constexpr uint32_t kParent = kScratch + 0x100;      // a texture a surface is a level of
inline constexpr uint32_t kSurface = kScratch + 0x200;     // a surface header
inline constexpr uint32_t kDesc = kScratch + 0x300;        // a 32-byte descriptor
inline constexpr uint32_t kOutputs = kScratch + 0x400;     // output words
inline constexpr uint32_t kRecord = kScratch + 0x800;      // a texture description
inline constexpr uint32_t kBaseData = 0x40120000u;         // a texture's base data
inline constexpr uint32_t kMipData = 0x40350000u;          // and its mip data

// Bits per texel of each GPU format in the table the tests place.
inline constexpr std::array<uint8_t, 64> kBitsPerTexel = {
    0,  1,  8,  16, 16, 16, 32, 32, 32, 32, 32, 16, 16, 16, 8,  16,  //
    16, 16, 4,  8,  8,  64, 32, 32, 24, 16, 16, 32, 16, 32, 32, 32,  //
    64, 128, 32, 128, 32, 64, 16, 8, 16, 32, 32, 32, 8, 16, 32, 32,  //
    32, 4,  8,  8,  8,  8,  16, 32, 32, 16, 4,  8,  4,  8,  128, 0};

inline void WriteFormatTable(const GuestImage& image) {
    for (uint32_t f = 0; f < 64; ++f) {
        image.Write<uint8_t>(graphics::kFormatTable + 2 * f, static_cast<uint8_t>(0xA0 | (f & 0xF)));
        image.Write<uint8_t>(graphics::kFormatTable + 2 * f + 1, kBitsPerTexel[f]);
    }
}

// A texture header from its fields (fetch words as the header set-up lays
// them out).
struct TextureFields {
    uint32_t format = 6;
    uint32_t dimension = 1;
    uint32_t width = 64, height = 64, depth = 1;  // border included
    uint32_t border = 0;
    bool tiled = false, stacked = false, packed = false;
    uint32_t pitch_field = 2;  // the aligned width / 32
    uint32_t highest_level = 0;
    uint32_t faces = 1;  // slices of a stacked texture, faces of a cube
};

inline void WriteTexture(const GuestImage& image, uint32_t at, const TextureFields& t) {
    const uint32_t b2 = 2 * t.border;
    image.Write<uint32_t>(at + 0, 0x00100003u);
    image.Write<uint32_t>(at + 4, 1);
    image.Write<uint32_t>(at + 20, 0xFFFF0000u);
    image.Write<uint32_t>(at + 24, 0xFFFF0000u);
    image.Write<uint32_t>(at + 28, 2 | (t.pitch_field << 22) | (t.tiled ? 1u << 31 : 0));
    image.Write<uint32_t>(at + 32, kBaseData | t.format | (t.stacked ? 1u << 10 : 0));
    uint32_t size = 0;
    if (t.dimension == 0) {
        size = t.width - 1 - b2;
    } else if (t.dimension == 2) {
        size = ((t.width - 1 - b2) & 0x7FF) | (((t.height - 1 - b2) & 0x7FF) << 11) | ((t.depth - 1 - b2) << 22);
    } else {
        size = ((t.width - 1 - b2) & 0x1FFF) | (((t.height - 1 - b2) & 0x1FFF) << 13) | ((t.faces - 1) << 26);
    }
    image.Write<uint32_t>(at + 36, size);
    image.Write<uint32_t>(at + 40, t.border << 31);
    image.Write<uint32_t>(at + 44, t.highest_level << 6);
    image.Write<uint32_t>(at + 48, kMipData | (t.dimension << 9) | (t.packed ? 1u << 11 : 0));
}

// Guest memory below the caller's stack pointer: the translated forms'
// frames, which the natives do not write.
inline ScratchMask FramesBelow(const PPCContext& ctx) {
    const uint32_t sp = static_cast<uint32_t>(ctx.r1);
    return ScratchMask{{{kStackTop - kStackSize, sp - (kStackTop - kStackSize)}}};
}

// Runs the override with the switch frozen as RunBothForms sets it.
template <PPCFunc* Function>
void Thawed(PPCContext& ctx, uint8_t* base) {
    graphics::testing::ForgetResourcesSwitch();
    Function(ctx, base);
}

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() { WriteFormatTable(image_); }
    ~ResourcesTest() override { graphics::testing::ForgetResourcesSwitch(); }

    // Both forms of one call on copies of image_; every difference fails.
    template <PPCFunc* Function>
    DifferentialOutcome BothForms(const PPCContext& ctx) {
        DifferentialOutcome outcome = RunBothForms(image_, ctx, &Thawed<Function>,
                                                   FLAGS_native_graphics_resources_storage_(), FramesBelow(ctx));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        return outcome;
    }

    GuestImage image_;
};

// A pair of images run side by side: the switch frozen off on the first,
// on on the second; Compare() checks every byte either wrote, the frames
// below the stack pointer aside.
class FormPair {
public:
    explicit FormPair(const GuestImage& image) : translated_(image.Clone()), native_(image.Clone()) {}

    // Runs `function` from `ctx` in each form; answers both contexts.
    std::pair<PPCContext, PPCContext> Run(PPCFunc* function, const PPCContext& ctx);
    std::vector<std::string> Compare(uint32_t frames_from, uint32_t frames_to) const;

    const GuestImage& translated() const { return translated_; }
    const GuestImage& native() const { return native_; }

private:
    GuestImage translated_, native_;
};

inline std::pair<PPCContext, PPCContext> FormPair::Run(PPCFunc* function, const PPCContext& ctx) {
    std::pair<PPCContext, PPCContext> out{ctx, ctx};
    {
        ScopedSwitch off(FLAGS_native_graphics_resources_storage_(), false);
        graphics::testing::ForgetResourcesSwitch();
        function(out.first, translated_.base());
    }
    {
        ScopedSwitch on(FLAGS_native_graphics_resources_storage_(), true);
        graphics::testing::ForgetResourcesSwitch();
        function(out.second, native_.base());
    }
    graphics::testing::ForgetResourcesSwitch();
    return out;
}

std::vector<std::string> CompareWritten(const GuestImage& a, const GuestImage& b, uint32_t skip_from,
                                        uint32_t skip_to);

inline std::vector<std::string> FormPair::Compare(uint32_t frames_from, uint32_t frames_to) const {
    return CompareWritten(translated_, native_, frames_from, frames_to);
}

// Writes the stack words of argument slots nine and up (low words) below a
// context's stack pointer as a caller lays them out.
inline void WriteStackArgument(const GuestImage& image, const PPCContext& ctx, uint32_t offset, uint32_t value) {
    image.Write<uint32_t>(static_cast<uint32_t>(ctx.r1) + offset, value);
}

}  // namespace resources_test
