// The world of the C and D groups' draws: a guest image with the shared title
// words, a scene whose current camera pass has a view no copy would give, a
// car draw block whose world matrix and eight pair matrices differ from each
// other, a group (C or D) with its parameters and its vectors' source, and
// recording fakes for ModelPart::Draw (the world matrix at r5 as the draw saw
// it), Model::PrepareSkinJob (the words its one-element lists held),
// Model::SkinPart and ModelDraw::SetEntryValue, kept in one event list in
// call order. The host model's products and turns are the title's own
// Matrix::Multiply, RotateY and RotateZ run on a copy of the image, so that
// it checks the chains, not the arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"
#include "support/title_constants.h"

namespace part_group_draws_test {

using test_support::physics::ConstantSet;
using Matrix = std::array<uint32_t, 16>;

inline constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

inline constexpr uint32_t kPartDraw = 0x820D06F0u;
inline constexpr uint32_t kPrepareSkinJob = 0x82594C18u;
inline constexpr uint32_t kSkinPart = 0x82595110u;
inline constexpr uint32_t kSetEntryValue = 0x820D1C00u;
inline constexpr uint32_t kRotateY = 0x820A67F8u;
inline constexpr uint32_t kRotateZ = 0x820A2D30u;

inline constexpr uint32_t kSceneGlobal = 0x826C2E44u;
inline constexpr uint32_t kPasses = 0x826BAC00u;
inline constexpr uint32_t kCurrentPass = 6;
inline constexpr uint32_t Pass(uint32_t n) { return kPasses + 592 * n; }

inline constexpr uint32_t kScene = test_support::kScratch + 0x200000u;
inline constexpr uint32_t kGroup = test_support::kScratch + 0x10000u;
inline constexpr uint32_t kBlock = test_support::kScratch + 0x30000u;
inline constexpr uint32_t kParams = test_support::kScratch + 0x40000u;
inline constexpr uint32_t kSource = test_support::kScratch + 0x41000u;
inline constexpr uint32_t kPart0Model = test_support::kScratch + 0x50000u;
inline constexpr uint32_t kPart10Model = test_support::kScratch + 0x51000u;

// The groups' fields the draws read (offsets from the group).
inline constexpr uint32_t kPartsAt = 32, kPartSize = 240;
inline constexpr uint32_t PartAt(uint32_t group, uint32_t k) { return group + kPartsAt + kPartSize * k; }
inline constexpr uint32_t kDVector1 = 2912, kDVector2 = 2928, kDSize = 2944;
inline constexpr uint32_t kCVector1 = 1712, kCVector2 = 1728, kCSize = 1744;

// A recorded call: the context the fake received, and for a draw the world
// matrix at r5, for a skinning job the words at r6 and r7.
struct Event {
    uint32_t callee;
    PPCContext ctx;
    Matrix world{};
    uint32_t node = 0, value = 0;
};

// The draw block: its world matrix, the pair matrices, the pair floats and
// state words and the two switches.
struct BlockWords {
    uint32_t gate = 0;         // +732: the vectors only while 0
    uint32_t offset_copy = 0;  // +592
    uint32_t states[4] = {0, 0, 0, 0};
};

// The draw state's notes of Matrix::Multiply, without those the rotations
// make in place (their own tags, the destination their first factor).
inline std::vector<interpolation::MatrixHookCall> Products(std::vector<interpolation::MatrixHookCall> calls) {
    std::erase_if(calls, [](const interpolation::MatrixHookCall& call) { return call.out == call.a; });
    return calls;
}

// The host model of the chains on an image (the world's own or a scene's):
// its words, the title's constants, and products and turns by the title's
// own translations run on a copy of the image, or on the image itself when
// it is a copy already (`in_place`: its scratch area is the model's).
class ChainModel {
public:
    ChainModel(const test_support::GuestImage& image, ConstantSet set, bool in_place = false)
        : image_(&image), set_(set), in_place_(in_place) {}

    uint32_t Word(uint32_t at) const { return image_->Read<uint32_t>(at); }
    Matrix WordsAt(uint32_t at) const;
    float Float(uint32_t at) const;
    float K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }

    static Matrix Identity();
    Matrix Product(const Matrix& first, const Matrix& second) const;
    // The chain's product left to right.
    Matrix Chain(std::initializer_list<Matrix> factors) const;
    // `m` turned in place by Matrix::RotateY or RotateZ (the translated body).
    Matrix Turned(PPCFunc* rotation, const Matrix& m, float angle) const;
    // The identity with row 3 = `row`.
    static Matrix WithRow3(const std::array<float, 4>& row);

private:
    const test_support::GuestImage& Scratch(std::optional<test_support::GuestImage>& copy) const;

    const test_support::GuestImage* image_;
    ConstantSet set_;
    bool in_place_;
};

// A draw of a part with its world matrix.
struct PartWorld {
    uint32_t part;
    Matrix world;
};

// A type-C group's draws as its description gives them, from the words at
// the draw (the draw block's switch, gate, state words and matrices, the
// group's vectors): `side` and `spread` the group's, `offset_count` the
// parameters' +56. The mirrored product is computed and drawn by no step.
struct GroupCInstances {
    std::vector<PartWorld> draws;
    Matrix mirrored;
};
GroupCInstances ExpectedGroupC(const ChainModel& w, uint32_t group, uint32_t block, uint32_t side, float spread,
                               int32_t offset_count);

// A type-D group's four matrices (M0..M3) from the words at the draw: the
// angle from the parameters at `params`, the vectors (while `gate_open`),
// the draw block's matrices.
struct GroupDMatrices {
    Matrix m[4];
};
GroupDMatrices ExpectedGroupD(const ChainModel& w, uint32_t group, uint32_t block, uint32_t params, uint32_t side,
                              bool gate_open);
// The draws of D's DrawA (`draw_a`) or DrawB with the selected parts: part
// and matrix index, in order.
struct GroupDDraw {
    uint32_t part;
    unsigned matrix;
};
std::vector<GroupDDraw> GroupDDraws(bool draw_a, uint32_t first, uint32_t second, bool part8);

class DrawWorld : public ChainModel {
public:
    explicit DrawWorld(ConstantSet set);

    // The draw block at `at` (matrices seeded from `seed`).
    void WriteBlock(uint32_t at, const BlockWords& words, float seed = 0.0f) const;
    // A D group at `at` with its side word, the parameters at kParams and
    // the source at kSource; every part's node index distinct, part 0's and
    // part 10's models non-zero.
    void WriteGroupD(uint32_t at, uint32_t side) const;
    // A C group at `at`: side word, spread f, the vectors.
    void WriteGroupC(uint32_t at, uint32_t side, float spread) const;

    // Runs `fn` (a group draw) from the caller's stack pointer `sp`.
    PPCContext Run(PPCFunc* fn, uint32_t group, uint32_t pass, uint32_t block = kBlock,
                   uint32_t sp = test_support::kStackTop - 0x100);

    std::vector<Event> Of(uint32_t callee) const;

    ConstantSet set;
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    std::vector<Event> events;
};

}  // namespace part_group_draws_test
