// The quad tests' guest image: the title words of one set, a UI command list
// filled with a pattern, a renderer whose hand-over is a recording fake, and
// a host model of the chunk one quad takes, written from the title's rules.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "records/ui_movie_quads.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace ui_movie_quads_test {

namespace um = ui_movies;
namespace q = ui_movies::quad;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kList = 0x4A000000u;
inline constexpr uint32_t kBuffer = 0x4A010000u;
inline constexpr uint32_t kRenderer = 0x4A002000u;
inline constexpr uint32_t kRendererTable = 0x4A002100u;
inline constexpr uint32_t kHandOver = 0x825E2000u;  // the renderer's slot 4
inline constexpr uint32_t kQuad = 0x4A020000u;      // a quad the recorder tests build
inline constexpr uint32_t kArrays = 0x4A021000u;    // its positions, colours, coordinates
inline constexpr uint32_t kPatternSlots = 64;

// One vertex of a quad as the recorders read it.
struct Vertex {
    float x, y, z;
    uint32_t red, green, blue, alpha;
    float u, v;
};

// A quad's recorded words.
struct QuadInput {
    uint32_t texture = 0;
    uint32_t mode = 0;
    uint32_t clipped = 0;
    std::array<int16_t, 4> clip{};
    uint32_t scaled = 0;
    std::vector<Vertex> vertices;
};

// The renderer's hand-over as the fake saw it.
struct HandOver {
    uint32_t renderer, head, layer;
    float depth;
    bool operator==(const HandOver&) const = default;
};

class QuadTest : public testing::TestWithParam<ConstantSet> {
protected:
    QuadTest();
    ~QuadTest() override;

    // Runs a function with r3, r4, ... from `args` and f1, checking that r1
    // and the saved registers come back.
    void Run(PPCFunc* function, std::initializer_list<uint32_t> args, double f1 = 0.0);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    void SetFloat(uint32_t address, float value) const { image_.Write<float>(address, value); }
    float Float(uint32_t address) const { return image_.Read<float>(address); }
    float K(uint32_t address) const { return test_support::physics::TitleK(address, GetParam()); }

    // The list at `list` with `capacity` slots, `used` of them taken and its
    // write base at `write_base`; `kPatternSlots` slots from there filled
    // with the pattern.
    void SetUpList(uint32_t list, uint32_t write_base, uint32_t capacity, uint32_t used);
    std::vector<uint32_t> Pattern(uint32_t write_base) const;
    std::vector<uint32_t> Slots(uint32_t write_base) const;  // the pattern's words as they are now
    // The quad at kQuad with its arrays at kArrays.
    void WriteQuad(const QuadInput& input) const;
    std::vector<HandOver> HandOvers() const;

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

// The chunk of one quad written over `words` (the pattern from the chunk's
// first slot), and the number of slots it takes.
uint32_t ModelChunk(std::vector<uint32_t>& words, const QuadInput& input, bool textured);

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

}  // namespace ui_movie_quads_test
