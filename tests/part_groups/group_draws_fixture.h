// The type-A and type-B group draws on the part groups' scene: a group of
// the scene's first kind-5 record (or one at an address of the test's
// choosing), its parameters and a draw block of distinct matrices, ModelPart::Draw a recording fake that keeps its
// registers, the 64 bytes of its view and world matrices and the engine
// state words at the call, and the other callees (SetEntryFlags, the
// skinning, the size table's two functions) recorded into the scene's log.
// Expected world matrices come from a host model of each chain that runs the
// title's own Matrix::Multiply and Matrix::RotateY translations on a clone
// of the image.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "part_groups/part_groups_fixture.h"

namespace group_draws_test {

using test_support::GuestImage;
using test_support::car_scene::CarScene;
using test_support::car_scene::ConstantSet;
using part_groups_fixture::PartGroupsScene;

inline constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};

using Matrix = std::array<uint32_t, 16>;  // the words as they lie

// Callees.
inline constexpr uint32_t kModelPartDraw = 0x820D06F0u;
inline constexpr uint32_t kSetEntryFlags = 0x820D1950u;
inline constexpr uint32_t kPrepareSkinJob = 0x82594C18u;
inline constexpr uint32_t kSkinPart = 0x82595110u;
inline constexpr uint32_t kFill = 0x820E6F28u;
inline constexpr uint32_t kPlacement = 0x820E7010u;

// Title words.
inline constexpr uint32_t kC30 = 0x82000A30u, kC34 = 0x82000A34u, kTurn = 0x82002240u;
inline constexpr uint32_t kK1 = 0x82002D0Cu, kK2 = 0x820021E4u, kK3 = 0x820029D8u, kMirror = 0x82001BE0u;
inline constexpr uint32_t kCarRows = 0x820044B0u;

// The scene's words and the engine state words.
inline constexpr uint32_t kEngine0 = 0x8296B8F8u, kEngine1 = 0x8296B8FCu;
inline constexpr uint32_t kEngineBefore0 = 0x0E0E00F8u, kEngineBefore1 = 0x0E0E00FCu;
inline constexpr uint32_t kSpecialState = 0x5104C0DEu;
inline constexpr uint32_t kSlotCanary = 0xC0C05148u;
inline constexpr uint32_t kCurrentPass = 3;
inline constexpr uint32_t kSpecialPass = 9;

// Where the test's records lie by default.
inline constexpr uint32_t kCar = 0x4D000000u;     // the draw block (736 bytes)
inline constexpr uint32_t kRecord = PartGroupsScene::Record(0);
inline constexpr uint32_t kGroupA = kRecord + part_groups_fixture::kBlock + 32;    // A's place
inline constexpr uint32_t kGroupB = kRecord + part_groups_fixture::kBlock + 3712;  // B's place
inline constexpr uint32_t kParams = kRecord + part_groups_fixture::kParams;       // the record's PartGroupParams
inline constexpr uint32_t kSource1 = 0x4D030000u;  // group A's +4: the car model number's block
inline constexpr uint32_t kModelA = 0x4D040000u;  // part 0's model word (never read through)

// One ModelPart::Draw as the fake received it.
struct PartDraw {
    uint32_t part, view, world, r6, r7, lr;
    uint32_t engine0, engine1;  // during the draw
    Matrix view_words, world_words;
};

class GroupDraws : public PartGroupsScene {
public:
    explicit GroupDraws(ConstantSet set, uint32_t mode = 0) : PartGroupsScene({set, 1, 1, mode, false}) {
        GuestImage& image = scene.image;
        const uint32_t s = test_support::car_scene::kScene;
        Put(s + 5076, kSpecialPass);
        Put(s + 5104, kSpecialState);
        Put(s + 5132, 0x4u);
        Put(s + 5148, kSlotCanary);
        Put(s + 5152, kSlotCanary + 1);
        Put(kEngine0, kEngineBefore0);
        Put(kEngine1, kEngineBefore1);
        // Distinct view matrices for the current and the special pass.
        for (uint32_t k = 0; k < 16; ++k) {
            image.Write<float>(CarScene::Pass(kCurrentPass) + 144 + 4 * k, 3.0f + static_cast<float>(k));
            image.Write<float>(CarScene::Pass(kSpecialPass) + 144 + 4 * k, -1.5f + 0.25f * static_cast<float>(k));
        }
        FillDrawBlock(kCar);
        scene.fakes.BindBody(kModelPartDraw, [this](PPCContext& ctx, uint8_t*) {
            PartDraw d{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                       static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.lr),
                       Word(kEngine0), Word(kEngine1), ReadMatrix(static_cast<uint32_t>(ctx.r4)),
                       ReadMatrix(static_cast<uint32_t>(ctx.r5))};
            draws.push_back(d);
            order.push_back(kModelPartDraw);
        });
        for (const uint32_t callee : {kSetEntryFlags, kPrepareSkinJob, kSkinPart, kFill, kPlacement})
            Fake(callee, [this, callee](PPCContext&, uint8_t*) { order.push_back(callee); });
    }

    static uint32_t Pass(uint32_t n) { return CarScene::Pass(n); }

    // The draw block's matrices: O, the four inner and the four outer, each
    // of small distinct floats around a near-identity, so that the chains
    // stay finite and no factor equals another.
    void FillDrawBlock(uint32_t car) const {
        for (uint32_t m = 0; m < 9; ++m)
            for (uint32_t e = 0; e < 16; ++e) {
                const float diagonal = e % 5 == 0 ? 1.0f : 0.0f;
                const float value = diagonal + 0.03125f * static_cast<float>((m * 37 + e * 11) % 23) - 0.25f;
                scene.image.Write<float>(car + 16 + 64 * m + 4 * e, value);
            }
        Put(car + 592, 0);
        Put(car + 732, 0);
    }

    Matrix ReadMatrix(uint32_t at) const {
        Matrix m{};
        for (uint32_t k = 0; k < 16; ++k) m[k] = Word(at + 4 * k);
        return m;
    }
    void PutFloat(uint32_t at, float value) const { scene.image.Write<float>(at, value); }
    float Float(uint32_t at) const { return scene.image.Read<float>(at); }

    // Runs a group draw: r3 group, r4 pass record (0 for none), r5 draw block.
    void Draw(uint32_t function, uint32_t group, uint32_t pass, uint32_t car = kCar) {
        draws.clear();
        order.clear();
        scene.log.Clear();
        Run(function, group, pass, car);
    }

    std::vector<PartDraw> draws;
    std::vector<uint32_t> order;  // the callees in call order
};

// The host model of the chains: products by the title's Matrix::Multiply
// and the turn by its Matrix::RotateY, run on a clone of the fixture's image.
class HostChain {
public:
    explicit HostChain(const GuestImage& image) : copy_(image.Clone()) {}

    Matrix At(uint32_t address) const {
        Matrix m{};
        for (uint32_t k = 0; k < 16; ++k) m[k] = copy_.Read<uint32_t>(address + 4 * k);
        return m;
    }
    static Matrix Identity() {
        Matrix m{};
        for (uint32_t k = 0; k < 16; k += 5) m[k] = 0x3F800000u;
        return m;
    }
    Matrix Multiply(const Matrix& a, const Matrix& b) {
        Put(kA, a);
        Put(kB, b);
        for (uint32_t row = 0; row < 4; ++row) copy_.Write<uint32_t>(kOut + 16 * row + 12, 0x7FBADBADu);
        test_support::race::Call(copy_, &__imp__sub_8209BD50, {kOut, kA, kB});
        return At(kOut);
    }
    Matrix Chain(std::initializer_list<Matrix> factors) {
        auto it = factors.begin();
        Matrix left = *it++;
        for (; it != factors.end(); ++it) left = Multiply(left, *it);
        return left;
    }
    // The identity turned about Y by the title's angle.
    Matrix Turn() {
        Put(kOut, Identity());
        copy_.Write<uint32_t>(kAngle, copy_.Read<uint32_t>(kTurn));
        test_support::race::Call(copy_, &__imp__sub_820A67F8, {kOut, kOut, kAngle});
        return At(kOut);
    }

private:
    void Put(uint32_t at, const Matrix& m) {
        for (uint32_t k = 0; k < 16; ++k) copy_.Write<uint32_t>(at + 4 * k, m[k]);
    }
    static constexpr uint32_t kOut = test_support::kScratch + 0x480000u, kA = kOut + 64, kB = kOut + 128;
    static constexpr uint32_t kAngle = kOut + 192;
    GuestImage copy_;
};

inline float F(uint32_t bits) { return std::bit_cast<float>(bits); }
inline uint32_t W(float f) { return std::bit_cast<uint32_t>(f); }

// The translation matrix of an instance: the identity with row 3 = base +
// (the vector, when the gate lets it in), then z shifted by `dz` (group B).
inline Matrix Translation(const std::array<float, 4>& base, const std::array<float, 4>* vector, float dz = 0.0f,
                          bool shift = false) {
    Matrix t = HostChain::Identity();
    for (uint32_t lane = 0; lane < 4; ++lane) t[12 + lane] = W(vector ? base[lane] + (*vector)[lane] : base[lane]);
    if (shift) t[14] = W(F(t[14]) + dz);
    return t;
}

}  // namespace group_draws_test
