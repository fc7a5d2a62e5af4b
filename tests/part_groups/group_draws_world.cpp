/*
 * Sets up guest memory for a group draw, runs the draw against recording fakes, and works out
 * separately which matrices it should have passed. A test writes a block and a group, calls Run,
 * and compares the recorded events with the ExpectedGroupC or ExpectedGroupD result. Those
 * functions read vectors and matrices from the model's image when they are called, so the image
 * must still hold what the draw saw. Products and turns go through a scratch area, on a clone of
 * the image unless the model was built in place.
 */
#include "part_groups/group_draws_world.h"

#include <bit>
#include <cmath>
#include <optional>

#include "support/race_image.h"

namespace part_group_draws_test {

namespace {

// Product uses 192 bytes from here (result, then the two factors) and Turned uses 68. The area
// lies above kScene and the group, block and parameter addresses, so an in-place model does not
// overwrite them.
constexpr uint32_t kHostScratch = test_support::kScratch + 0x400000u;

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Stores words rather than floats, so bit patterns reach guest memory unchanged and results can be
// compared exactly.
void WriteMatrix(const test_support::GuestImage& image, uint32_t at, const Matrix& m) {
    for (uint32_t e = 0; e < 16; ++e) image.Write<uint32_t>(at + 4 * e, m[e]);
}

// A matrix no identity, copy, transpose or other seed gives; its w column
// (which the products' rows' w store would hide) is not 1.
Matrix Seeded(float first, float step) {
    Matrix m{};
    // With first 0.75 and step -0.1875, element 0 is 1.75, element 1 is -0.125 and element 5 is
    // 0.8125. Element 10 meets both conditions and gets +0.3125 on top of the ramp.
    for (uint32_t e = 0; e < 16; ++e)
        m[e] = Bits(first + step * static_cast<float>(e) + (e % 3 == 1 ? -0.6875f : 0.0f) + (e % 5 == 0 ? 1.0f : 0.0f));
    return m;
}

}  // namespace

// The base is constructed before the member image, so its constructor may keep the image's address
// but must not read through it. The fakes also capture this, so the object has to stay where it
// was built.
DrawWorld::DrawWorld(ConstantSet constants) : ChainModel(image, constants), set(constants) {
    test_support::physics::WriteTitleConstants(image, set);
    image.Write<uint32_t>(kSceneGlobal, kScene);
    image.Write<uint32_t>(kScene + 5072, kCurrentPass);
    image.Write<uint32_t>(Pass(kCurrentPass) + 588, 1);
    WriteMatrix(image, Pass(kCurrentPass) + 144, Seeded(-2.5f, 0.3125f));

    // The matrix is read during the call because r5 may point to memory the draw reuses for its
    // next part; reading it after Run could give a later matrix.
    fakes.BindBody(kPartDraw, [this](PPCContext& ctx, uint8_t*) {
        events.push_back({kPartDraw, ctx, WordsAt(static_cast<uint32_t>(ctx.r5))});
    });
    // r6 and r7 are guest addresses here, and the words behind them are copied at the call for the
    // same reason.
    fakes.BindBody(kPrepareSkinJob, [this](PPCContext& ctx, uint8_t*) {
        events.push_back({kPrepareSkinJob,
                          ctx,
                          {},
                          image.Read<uint32_t>(static_cast<uint32_t>(ctx.r6)),
                          image.Read<uint32_t>(static_cast<uint32_t>(ctx.r7))});
    });
    fakes.BindBody(kSkinPart, [this](PPCContext& ctx, uint8_t*) { events.push_back({kSkinPart, ctx}); });
    fakes.BindBody(kSetEntryValue, [this](PPCContext& ctx, uint8_t*) { events.push_back({kSetEntryValue, ctx}); });
}

void DrawWorld::WriteBlock(uint32_t at, const BlockWords& words, float seed) const {
    WriteMatrix(image, at + 16, Seeded(0.75f + seed, -0.1875f));
    // The eight matrices fill +80 up to +592, where the switch begins. The expectations read 0 to
    // 3 as y (from +80) and 4 to 7 as x (from +336), so y(2) pairs with x(2), which is matrix 6.
    for (uint32_t n = 0; n < 8; ++n)
        WriteMatrix(image, at + 80 + 64 * n, Seeded(1.25f * static_cast<float>(n) - 3.0f + seed, 0.0625f * (n + 1)));
    image.Write<uint32_t>(at + 592, words.offset_copy);
    for (uint32_t k = 0; k < 4; ++k) {
        image.Write<uint32_t>(at + 596 + 4 * k, words.states[k]);
        image.Write<float>(at + 612 + 4 * k, 0.40625f + 1.5f * static_cast<float>(k));
    }
    image.Write<uint32_t>(at + 732, words.gate);
}

// Also resets the parameters at kParams and the source at kSource, which D groups written by this
// method share. A test that wants other parameter values must write them after this call.
void DrawWorld::WriteGroupD(uint32_t at, uint32_t side) const {
    image.Write<uint32_t>(at + 0, kSource);
    image.Write<uint32_t>(at + 8, kParams);
    image.Write<uint32_t>(at + 12, side);
    image.Write<float>(at + 16, 0.3125f);
    // Twelve parts of 240 bytes from +32 end at 2912, exactly where the first vector starts.
    for (uint32_t k = 0; k < 12; ++k) {
        const uint32_t part = PartAt(at, k);
        image.Write<uint32_t>(part + 4, k == 0 ? kPart0Model : k == 10 ? kPart10Model : 0x5A000000u + 0x100u * k);
        image.Write<uint32_t>(part + 228, 0x30u + 7u * k);
    }
    const float v[8] = {0.5f, -1.75f, 2.125f, 0.25f, -0.875f, 3.5f, -2.0625f, -0.5f};
    for (uint32_t lane = 0; lane < 4; ++lane) {
        image.Write<float>(at + kDVector1 + 4 * lane, v[lane]);
        image.Write<float>(at + kDVector2 + 4 * lane, v[4 + lane]);
    }
    for (uint32_t o = 0; o < 64; o += 4) image.Write<float>(kSource + o, 10.0f + 0.25f * static_cast<float>(o));
    image.Write<uint32_t>(kParams + 8, 1);
    image.Write<int32_t>(kParams + 68, 0);
    image.Write<uint32_t>(kParams + 84, 0);
    image.Write<uint32_t>(kParams + 88, 0);
    // ExpectedGroupD takes its angle from +100 when side is non-zero and from +104 when it is
    // zero; different values expose a wrong choice.
    image.Write<float>(kParams + 100, 0.4375f);
    image.Write<float>(kParams + 104, -1.25f);
    image.Write<int32_t>(kParams + 108, 13);
    image.Write<int32_t>(kParams + 112, -4);
}

// Stores the address of the parameters but does not fill them in. The seven parts end at 1712,
// where the first vector starts.
void DrawWorld::WriteGroupC(uint32_t at, uint32_t side, float spread) const {
    image.Write<uint32_t>(at + 8, kParams);
    image.Write<uint32_t>(at + 12, side);
    image.Write<float>(at + 20, spread);
    for (uint32_t k = 0; k < 7; ++k) image.Write<uint32_t>(PartAt(at, k) + 4, 0x5C000000u + 0x100u * k);
    const float v[8] = {-0.75f, 1.625f, 0.3125f, 0.5f, 2.75f, -1.125f, -3.25f, 0.125f};
    for (uint32_t lane = 0; lane < 4; ++lane) {
        image.Write<float>(at + kCVector1 + 4 * lane, v[lane]);
        image.Write<float>(at + kCVector2 + 4 * lane, v[4 + lane]);
    }
}

// Events are not cleared here, so those of successive runs accumulate in one list.
PPCContext DrawWorld::Run(PPCFunc* fn, uint32_t group, uint32_t pass, uint32_t block, uint32_t sp) {
    PPCContext ctx = test_support::MakeContext(sp);
    ctx.r3 = group;
    ctx.r4 = pass;
    ctx.r5 = block;
    ctx.lr = test_support::race::kReturnAddress;
    fn(ctx, image.base());
    return ctx;
}

std::vector<Event> DrawWorld::Of(uint32_t callee) const {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.callee == callee) out.push_back(e);
    return out;
}

Matrix ChainModel::WordsAt(uint32_t at) const {
    Matrix m{};
    for (uint32_t e = 0; e < 16; ++e) m[e] = image_->Read<uint32_t>(at + 4 * e);
    return m;
}

float ChainModel::Float(uint32_t at) const { return image_->Read<float>(at); }

Matrix ChainModel::Identity() { return WithRow3({0.0f, 0.0f, 0.0f, 1.0f}); }

// Elements 0, 5 and 10 form the diagonal of the first three rows; row 3 is elements 12 to 15,
// where these chains carry their translation.
Matrix ChainModel::WithRow3(const std::array<float, 4>& row) {
    Matrix m{};
    for (uint32_t e = 0; e < 12; ++e) m[e] = e % 5 == 0 ? Bits(1.0f) : 0u;
    for (uint32_t lane = 0; lane < 4; ++lane) m[12 + lane] = Bits(row[lane]);
    return m;
}

// The clone lives in the caller's optional, which must outlive the returned reference. In place,
// nothing is cloned and the scratch writes land in the model's own image.
const test_support::GuestImage& ChainModel::Scratch(std::optional<test_support::GuestImage>& copy) const {
    if (in_place_) return *image_;
    return copy.emplace(image_->Clone());
}

Matrix ChainModel::Product(const Matrix& first, const Matrix& second) const {
    std::optional<test_support::GuestImage> held;
    const test_support::GuestImage& copy = Scratch(held);
    const uint32_t out = kHostScratch, a = out + 64, b = out + 128;
    WriteMatrix(copy, a, first);
    WriteMatrix(copy, b, second);
    test_support::race::Call(copy, &__imp__sub_8209BD50, {out, a, b});
    Matrix m{};
    for (uint32_t e = 0; e < 16; ++e) m[e] = copy.Read<uint32_t>(out + 4 * e);
    return m;
}

// Needs at least one factor; a single one comes back unchanged. Grouping is strictly from the
// left, ((x y) t) o, because float rounding makes another grouping differ in the last bits.
Matrix ChainModel::Chain(std::initializer_list<Matrix> factors) const {
    auto it = factors.begin();
    Matrix left = *it;
    for (++it; it != factors.end(); ++it) left = Product(left, *it);
    return left;
}

// The angle is passed by address, so it is stored just past the matrix, which serves as both
// source and destination.
Matrix ChainModel::Turned(PPCFunc* rotation, const Matrix& m, float angle) const {
    std::optional<test_support::GuestImage> held;
    const test_support::GuestImage& copy = Scratch(held);
    const uint32_t at = kHostScratch, angle_at = at + 64;
    WriteMatrix(copy, at, m);
    copy.Write<float>(angle_at, angle);
    test_support::race::Call(copy, rotation, {at, at, angle_at});
    Matrix out{};
    for (uint32_t e = 0; e < 16; ++e) out[e] = copy.Read<uint32_t>(at + 4 * e);
    return out;
}

// The side, spread and count come from the caller and must match what the draw used, while the
// gate, switch, states, vectors and matrices are read from the image.
GroupCInstances ExpectedGroupC(const ChainModel& w, uint32_t group, uint32_t block, uint32_t side, float spread,
                               int32_t offset_count) {
    constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u, kMirrorZ = 0x82001BE0u, kTurn = 0x82002240u;
    constexpr uint32_t kOffset1 = 0x82002D0Cu, kOffset2 = 0x820021E4u, kOffset3 = 0x820029D8u;
    const bool gate_open = w.Word(block + 732) == 0;
    const bool offset = w.Word(block + 592) != 0;
    const uint32_t p = side != 0 ? 0 : 2;
    // The z step is added after the vector and applies even when the gate is closed. With
    // WriteGroupC's vectors, an open gate, a zero word of 0 and spread 0.5, z is 0.8125 for the
    // first instance and -3.75 for the second.
    auto row = [&](uint32_t vector, float z_step) {
        std::array<float, 4> r = {w.K(kZero), w.K(kZero), w.K(kZero), w.K(kOne)};
        if (gate_open)
            for (uint32_t lane = 0; lane < 4; ++lane) r[lane] = r[lane] + w.Float(group + vector + 4 * lane);
        r[2] = r[2] + z_step;
        return r;
    };
    // The count and first two constants are multiplied in float, but the last product enters the
    // fma in double and the sum is then narrowed. Rounding that product to float first could
    // change the last bit.
    auto moved = [&](std::array<float, 4> r) {
        const float t = static_cast<float>(offset_count) * w.K(kOffset1) * w.K(kOffset2);
        r[0] = static_cast<float>(
            std::fma(static_cast<double>(t), static_cast<double>(w.K(kOffset3)), static_cast<double>(r[0])));
        return r;
    };
    auto x = [&](uint32_t k) { return w.WordsAt(block + 336 + 64 * k); };
    auto y = [&](uint32_t k) { return w.WordsAt(block + 80 + 64 * k); };
    const Matrix o = w.WordsAt(block + 16);
    auto chosen = [&](uint32_t k) {
        const uint32_t s = w.Word(block + 596 + 4 * k);
        return s == 1 ? 2u : s == 2 ? 4u : 0u;
    };
    GroupCInstances out;
    const auto r1 = row(kCVector1, spread);
    // A non-zero side with the switch on still gets its extra draws, but with the identity as
    // their matrix; side gates the moved chain, not the number of draws.
    const Matrix w1 = w.Chain({x(p), y(p), ChainModel::WithRow3(r1), o});
    const Matrix w2 =
        side == 0 && offset ? w.Chain({x(p), y(p), ChainModel::WithRow3(moved(r1)), o}) : ChainModel::Identity();
    // The state word is picked by pair index. With side 0, the switch on and states 2 and 3
    // holding 1 and 2, the parts are drawn in the order 6, 2, 6, 2, 6, 4, 6, 4.
    const uint32_t q = chosen(p);
    out.draws = {{6, w1}, {q, w1}};
    if (offset) out.draws.insert(out.draws.end(), {{6, w2}, {q, w2}});
    Matrix mi = ChainModel::Identity();
    mi[10] = std::bit_cast<uint32_t>(w.K(kMirrorZ));
    const Matrix r = w.Turned(&__imp__sub_820A67F8, ChainModel::Identity(), w.K(kTurn));
    const auto r2 = row(kCVector2, -spread);
    out.mirrored = w.Chain({mi, x(p + 1), y(p + 1), ChainModel::WithRow3(r2), o});
    const Matrix w0 = w.Chain({r, x(p + 1), y(p + 1), ChainModel::WithRow3(r2), o});
    const Matrix w2b = side == 0 && offset ? w.Chain({r, x(p + 1), y(p + 1), ChainModel::WithRow3(moved(r2)), o})
                                           : ChainModel::Identity();
    const uint32_t q2 = chosen(p + 1);
    out.draws.insert(out.draws.end(), {{6, w0}, {q2, w0}});
    if (offset) out.draws.insert(out.draws.end(), {{6, w2b}, {q2, w2b}});
    return out;
}

GroupDMatrices ExpectedGroupD(const ChainModel& w, uint32_t group, uint32_t block, uint32_t params, uint32_t side,
                              bool gate_open) {
    constexpr uint32_t kK1 = 0x82002948u, kK2 = 0x82002240u, kK3 = 0x82002C34u;
    const float a = w.Float(params + (side != 0 ? 100 : 104));
    const float k1 = w.K(kK1), k2 = w.K(kK2), k3 = w.K(kK3);
    const Matrix w1 = w.Turned(&__imp__sub_820A2D30, ChainModel::Identity(), a * k1);
    // The second instance is turned by RotateY first and then by RotateZ, with k3 taken off the
    // angle before scaling.
    const Matrix w2 =
        w.Turned(&__imp__sub_820A2D30, w.Turned(&__imp__sub_820A67F8, ChainModel::Identity(), k2), (a - k3) * k1);
    auto translation = [&](uint32_t vector) {
        if (!gate_open) return ChainModel::Identity();
        const uint32_t v = group + vector;
        return ChainModel::WithRow3({w.Float(v), w.Float(v + 4), w.Float(v + 8), 1.0f + w.Float(v + 12)});
    };
    const Matrix l0 = translation(kDVector1), l1 = translation(kDVector2);
    const uint32_t p = side != 0 ? 0 : 2;
    auto x = [&](uint32_t k) { return w.WordsAt(block + 336 + 64 * k); };
    auto y = [&](uint32_t k) { return w.WordsAt(block + 80 + 64 * k); };
    const Matrix o = w.WordsAt(block + 16);
    // Odd entries leave out the x factor; entries 0 and 1 belong to the first instance, 2 and 3 to
    // the second.
    return {{w.Chain({w1, x(p), y(p), l0, o}), w.Chain({w1, y(p), l0, o}), w.Chain({w2, x(p + 1), y(p + 1), l1, o}),
             w.Chain({w2, y(p + 1), l1, o})}};
}

std::vector<GroupDDraw> GroupDDraws(bool draw_a, uint32_t first, uint32_t second, bool part8) {
    std::vector<GroupDDraw> out;
    // With draw_a and part8 set, first 0 and second 3, each instance draws parts 0, 3, 8, 10,
    // using matrices 0, 1, 1, 0 and then 2, 3, 3, 2.
    for (unsigned instance = 0; instance < 2; ++instance) {
        out.push_back({first, 2 * instance});
        out.push_back({second, 2 * instance + 1});
        if (part8) out.push_back({8, 2 * instance + 1});
        if (draw_a) out.push_back({10, 2 * instance});
    }
    return out;
}

}  // namespace part_group_draws_test
