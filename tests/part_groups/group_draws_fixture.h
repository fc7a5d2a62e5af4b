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
#include <initializer_list>
#include <vector>

#include "part_groups/group_draws_world.h"
#include "part_groups/part_groups_fixture.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"
#include "support/race_image.h"

namespace group_draws_test {

using part_groups_fixture::PartGroupsScene;
using test_support::GuestImage;
using test_support::car_scene::CarScene;
using test_support::car_scene::ConstantSet;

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
inline constexpr uint32_t kCar = 0x4D000000u;  // the draw block (736 bytes)
inline constexpr uint32_t kRecord = PartGroupsScene::Record(0);
inline constexpr uint32_t kGroupA = kRecord + part_groups_fixture::kBlock + 32;    // A's place
inline constexpr uint32_t kGroupB = kRecord + part_groups_fixture::kBlock + 3712;  // B's place
inline constexpr uint32_t kParams = kRecord + part_groups_fixture::kParams;        // the record's PartGroupParams
inline constexpr uint32_t kSource1 = 0x4D030000u;  // group A's +4: the car model number's block
inline constexpr uint32_t kModelA = 0x4D040000u;   // part 0's model word (never read through)

// One ModelPart::Draw as the fake received it.
struct PartDraw {
    uint32_t part, view, world, r6, r7, lr;
    uint32_t engine0, engine1;  // during the draw
    Matrix view_words, world_words;
};

// The scene's special pass (on, with its state word and the engine words'
// save slots holding canaries), the engine words, and distinct view
// matrices for the current and the special pass.
inline void WritePasses(const GuestImage& image) {
    const uint32_t s = test_support::car_scene::kScene;
    image.Write<uint32_t>(s + 5076, kSpecialPass);
    image.Write<uint32_t>(s + 5104, kSpecialState);
    image.Write<uint32_t>(s + 5132, 0x4u);
    image.Write<uint32_t>(s + 5148, kSlotCanary);
    image.Write<uint32_t>(s + 5152, kSlotCanary + 1);
    image.Write<uint32_t>(kEngine0, kEngineBefore0);
    image.Write<uint32_t>(kEngine1, kEngineBefore1);
    for (uint32_t k = 0; k < 16; ++k) {
        image.Write<float>(CarScene::Pass(kCurrentPass) + 144 + 4 * k, 3.0f + static_cast<float>(k));
        image.Write<float>(CarScene::Pass(kSpecialPass) + 144 + 4 * k, -1.5f + 0.25f * static_cast<float>(k));
    }
}

// The draw block's matrices: O, the four inner and the four outer, each of
// small distinct floats around a near-identity, so that the chains stay
// finite and no factor equals another; `seed` gives another set of the
// same kind. The offset-copy switch and the vector gate cleared.
inline void WriteDrawBlock(const GuestImage& image, uint32_t car, uint32_t seed = 0) {
    for (uint32_t m = 0; m < 9; ++m)
        for (uint32_t e = 0; e < 16; ++e) {
            const float diagonal = e % 5 == 0 ? 1.0f : 0.0f;
            const float value = diagonal + 0.03125f * static_cast<float>((m * 37 + e * 11 + seed * 5) % 23) - 0.25f;
            image.Write<float>(car + 16 + 64 * m + 4 * e, value);
        }
    image.Write<uint32_t>(car + 592, 0);
    image.Write<uint32_t>(car + 732, 0);
}

class GroupDraws : public PartGroupsScene {
public:
    explicit GroupDraws(ConstantSet set, uint32_t mode = 0) : PartGroupsScene({set, 1, 1, mode, false}) {
        WritePasses(scene.image);
        FillDrawBlock(kCar);
        scene.fakes.BindBody(kModelPartDraw, [this](PPCContext& ctx, uint8_t*) {
            PartDraw d{static_cast<uint32_t>(ctx.r3),
                       static_cast<uint32_t>(ctx.r4),
                       static_cast<uint32_t>(ctx.r5),
                       static_cast<uint32_t>(ctx.r6),
                       static_cast<uint32_t>(ctx.r7),
                       static_cast<uint32_t>(ctx.lr),
                       Word(kEngine0),
                       Word(kEngine1),
                       ReadMatrix(static_cast<uint32_t>(ctx.r4)),
                       ReadMatrix(static_cast<uint32_t>(ctx.r5))};
            draws.push_back(d);
            order.push_back(kModelPartDraw);
        });
        for (const uint32_t callee : {kSetEntryFlags, kPrepareSkinJob, kSkinPart, kFill, kPlacement})
            Fake(callee, [this, callee](PPCContext&, uint8_t*) { order.push_back(callee); });
    }

    static uint32_t Pass(uint32_t n) { return CarScene::Pass(n); }

    void FillDrawBlock(uint32_t car) const { WriteDrawBlock(scene.image, car); }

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

// The host model of the chains (part_groups/group_draws_world.h) on a clone
// of the fixture's image: products by the title's Matrix::Multiply and the
// turn by its Matrix::RotateY.
class HostChain {
public:
    explicit HostChain(const GuestImage& image)
        : copy_(image.Clone()), model_(copy_, test_support::physics::ConstantSet::kPlausible, true) {}
    HostChain(const HostChain&) = delete;
    HostChain& operator=(const HostChain&) = delete;

    Matrix At(uint32_t address) const { return model_.WordsAt(address); }
    static Matrix Identity() { return part_group_draws_test::ChainModel::Identity(); }
    Matrix Multiply(const Matrix& a, const Matrix& b) const { return model_.Product(a, b); }
    Matrix Chain(std::initializer_list<Matrix> factors) const { return model_.Chain(factors); }
    // The identity turned about Y by the title's angle (read from the image).
    Matrix Turn() const { return model_.Turned(&__imp__sub_820A67F8, Identity(), model_.Float(kTurn)); }

private:
    GuestImage copy_;
    part_group_draws_test::ChainModel model_;  // on copy_; its title words unused
};

// The products a routine made itself (return address in [begin, end)); the
// rotations' own products are left out.
inline std::vector<interpolation::MatrixHookCall> OwnMultiplies(test_support::MatrixHookCalls& hooks, uint32_t begin,
                                                                uint32_t end) {
    std::vector<interpolation::MatrixHookCall> own;
    for (const auto& call : hooks.Multiplies())
        if (call.caller > begin && call.caller < end) own.push_back(call);
    return own;
}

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

// The four floats at `at`.
inline std::array<float, 4> Floats4(const GuestImage& image, uint32_t at) {
    std::array<float, 4> v{};
    for (uint32_t lane = 0; lane < 4; ++lane) v[lane] = image.Read<float>(at + 4 * lane);
    return v;
}

// A type-A group's draws of part 0 as its description gives them, in draw
// order: the view (the current pass's, or `special_view`: the copy of the
// special pass's), the world matrix and r7. The inputs are the image's
// words at the draw: the group's side word and vectors, the draw block's
// matrices, switch and gate, the parameters' kind and copy count.
struct GroupAInputs {
    uint32_t group, car;
    uint32_t side, copies, gate, kind;
    bool special;        // the scene's special pass on and enabled
    int32_t copy_count;  // the parameters' +56
    bool offset_copies;  // DrawA (false: DrawB)
};
struct GroupADraw {
    bool special_view;
    Matrix world;
    uint32_t r7;
};
inline std::vector<GroupADraw> ExpectedGroupA(const PartGroupsScene& s, const GroupAInputs& in) {
    HostChain h(s.scene.image);
    const float c30 = s.TitleFloat(kC30), c34 = s.TitleFloat(kC34);
    const std::array<float, 4> v1 = Floats4(s.scene.image, in.group + 1808);
    const std::array<float, 4> v2 = Floats4(s.scene.image, in.group + 1824);
    const bool vectors = in.gate == 0;
    const Matrix o = h.At(in.car + 16);
    const Matrix r = h.Turn();
    std::vector<GroupADraw> want;
    for (uint32_t instance = 0; instance < 2; ++instance) {
        const uint32_t pair = (in.side != 0 ? 0u : 2u) + instance;
        const Matrix x = h.At(in.car + 336 + 64 * pair), y = h.At(in.car + 80 + 64 * pair);
        Matrix t = instance == 0 ? Translation({0.0f, 0.0f, 0.0f, 1.0f}, vectors ? &v1 : nullptr)
                                 : Translation({c34, c34, c34, c30}, vectors ? &v2 : nullptr);
        const auto chain = [&](const Matrix& tm) {
            return instance == 0 ? h.Chain({x, y, tm, o}) : h.Chain({r, x, y, tm, o});
        };
        const Matrix w1 = chain(t);
        Matrix w2 = HostChain::Identity();
        const bool copies = in.offset_copies && in.copies != 0;
        if (copies && in.side == 0) {
            const float n = static_cast<float>(in.copy_count);
            const float k = (n * s.TitleFloat(kK1)) * s.TitleFloat(kK2);
            t[12] = W(std::fmaf(k, s.TitleFloat(kK3), F(t[12])));
            w2 = chain(t);
        }
        want.push_back({false, w1, 0});
        if (copies) want.push_back({false, w2, 0});
        if (in.kind != 2 && in.special) {
            want.push_back({true, w1, 1});
            if (copies) want.push_back({false, w2, 1});
        }
    }
    return want;
}

// A type-B group's ten draws as its description gives them, in draw order:
// (part number, world matrix), from the image's words at the draw (the
// group's side word, spread and vectors, the draw block's matrices and
// gate).
inline std::vector<std::pair<uint32_t, Matrix>> ExpectedGroupB(const PartGroupsScene& s, uint32_t group, uint32_t car) {
    HostChain h(s.scene.image);
    const GuestImage& image = s.scene.image;
    const float c30 = s.TitleFloat(kC30), c34 = s.TitleFloat(kC34);
    const std::array<float, 4> v1 = Floats4(image, group + 1712), v2 = Floats4(image, group + 1728);
    const bool vectors = image.Read<uint32_t>(car + 732) == 0;
    const float spread = image.Read<float>(group + 20);
    const uint32_t pair = image.Read<uint32_t>(group + 12) != 0 ? 0u : 2u;
    const auto x = [&](uint32_t p) { return h.At(car + 336 + 64 * p); };
    const auto y = [&](uint32_t p) { return h.At(car + 80 + 64 * p); };
    const Matrix o = h.At(car + 16);
    const Matrix t1 = Translation({0.0f, 0.0f, 0.0f, 1.0f}, vectors ? &v1 : nullptr, spread, true);
    const Matrix t2 = Translation({c34, c34, c34, c30}, vectors ? &v2 : nullptr, -spread, true);
    Matrix mirror = HostChain::Identity();
    mirror[10] = s.scene.TitleWord(kMirror);
    const Matrix first = h.Chain({x(pair), y(pair), t1, o});
    const Matrix mirrored = h.Chain({mirror, x(pair + 1), y(pair + 1), t2, o});
    const Matrix turned = h.Chain({h.Turn(), x(pair + 1), y(pair + 1), t2, o});
    std::vector<std::pair<uint32_t, Matrix>> want;
    for (const uint32_t k : {2u, 4u, 5u, 6u, 0u}) want.push_back({k, first});
    for (const uint32_t k : {2u, 4u, 5u, 6u}) want.push_back({k, mirrored});
    want.push_back({0u, turned});
    return want;
}

}  // namespace group_draws_test
