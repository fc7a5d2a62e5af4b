/*
 * Lays out a scene, its cars and its pass entries in guest memory and answers the title calls that
 * the drawing steps make. The constructor fills the scene and the light arrays with patterns, sets
 * the words the steps read and binds the fakes; cars and entries have to be added before a step
 * runs. The fakes take colours, render targets and camera matrices from helpers that a host model
 * can call too, so expected values need no reading of a step's output. Results are compared as
 * words, which is why the arithmetic here keeps a fixed order.
 */
#include "car_parts_world.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "records/camera_pass.h"
#include "records/scene.h"
#include "support/race_image.h"

PPC_FUNC(__imp__sub_820AB560);  // Vec4::Transform, the title's

namespace scene_parts_test {

namespace sc = scene_core;
namespace fn = sc::car_passes_fn;

namespace {

// The light block's vectors the two steps read, by the set.
struct LightVector {
    uint32_t offset;
    std::array<float, 4> plausible, scrambled;
};
// In the scrambled set the four lanes of each vector differ, so a swapped lane shows; the
// plausible set repeats lanes, as in 1.25, 1.25, 1.25. The scrambled directions also have a
// nonzero w, which brings the matrix's last row into the transform.
const LightVector kLightVectors[] = {
    {5248, {0.9f, 0.85f, 0.8f, 1.0f}, {0.71875f, 1.15625f, 0.59375f, 1.0625f}},     // first factor
    {5264, {1.25f, 1.25f, 1.25f, 1.0f}, {1.40625f, 0.90625f, 1.53125f, 0.96875f}},  // second factor
    {5376, {0.75f, 0.5f, 1.5f, 1.0f}, {0.8125f, -0.4375f, 1.6875f, 1.09375f}},      // the lamp's point
    {5392, {1.0f, -0.125f, 0.0f, 0.0f}, {0.6875f, -0.3125f, 0.5625f, 0.15625f}},    // lamp direction A
    {5408, {1.0f, 0.0f, 0.0f, 0.0f}, {-0.5625f, 0.1875f, 0.78125f, -0.09375f}},     // its alternate
    {5440, {0.9f, 0.5f, 2.5f, 0.7f}, {0.84375f, 0.46875f, 2.65625f, 0.65625f}},    // the other cars' cone
    {5456, {0.3f, 0.0078125f, 1.0f, 1.0f}, {0.34375f, 0.015625f, 1.21875f, 0.90625f}},  // vector B
    {5472, {0.2f, 0.0625f, 1.0f, 1.0f}, {0.28125f, 0.078125f, 1.09375f, 0.84375f}},    // its alternate
};
constexpr uint32_t kLampParameter = 5436;

// Turns a car's guest address back into its list index; it holds only for addresses inside the
// block of cars that starts at kCars.
uint32_t CarIndex(uint64_t car) { return (static_cast<uint32_t>(car) - kCars) / kCarSize; }

void StoreWords(uint8_t* base, uint32_t at, std::span<const uint32_t> words) {
    for (size_t k = 0; k < words.size(); ++k) guest::store_be<uint32_t>(base, at + 4 * static_cast<uint32_t>(k), words[k]);
}

}  // namespace

// A turn about the y axis with the translation in the last four floats, different for each index:
// car 2 turns by 1.1 radians and stands at (21.5, 1.0, -6.0).
std::array<float, 16> CarMatrix(uint32_t index) {
    const float a = 0.3f + 0.4f * static_cast<float>(index);
    const float c = std::cos(a), s = std::sin(a);
    const float i = static_cast<float>(index);
    return {c, 0.0f, -s, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, s, 0.0f, c, 0.0f, 10.0f * i + 1.5f, 0.25f * i + 0.5f, -3.0f * i, 1.0f};
}

// Spreads four numbers over the 15 words of an entry so that neighbouring fields differ: Entry(1,
// 10, 2, 100) gives 1, 10 to 13, 2 to 5, the car 2, then 100, 107, 114, 121, 128.
PassEntry Entry(uint32_t view, uint32_t first_pass, uint32_t car, uint32_t first_key) {
    return {view,           first_pass,     first_pass + 1, first_pass + 2, first_pass + 3,
            view + 1,       view + 2,       view + 3,       view + 4,       car,
            first_key,      first_key + 7,  first_key + 14, first_key + 21, first_key + 28};
}

uint32_t RenderTargetOf(uint32_t index) { return 0x48000000u + 0x100u * index; }

// The steps are binary fractions, so small indices give exact floats: car 2 has (0.375, 0.4375,
// 0.78125, 0.875). The first lane rises with the index and so tells which car a colour came from.
std::array<float, 4> NamedColourOf(uint32_t car_index) {
    const float i = static_cast<float>(car_index);
    return {0.25f + 0.0625f * i, 0.5f - 0.03125f * i, 0.75f + 0.015625f * i, 0.875f};
}

// Each word names its origin: low half 0x1234, call 2 and word 5 give 0x12340205. A call number
// above 255 would run into the callee's bits.
std::array<uint32_t, 16> CameraMatrixWords(uint32_t callee, uint32_t n) {
    std::array<uint32_t, 16> words{};
    for (uint32_t k = 0; k < 16; ++k) words[k] = (callee & 0xFFFFu) << 16 | n << 8 | k;
    return words;
}

// The image is kept between calls, and both inputs are rewritten each time. The output at +96 lies
// clear of the matrix (64 bytes) and the vector (16 bytes at +64).
std::array<uint32_t, 4> TitleTransform(const std::array<uint32_t, 16>& matrix, const std::array<uint32_t, 4>& v) {
    static GuestImage model;  // the title's function on an image of its own
    constexpr uint32_t kMatrix = test_support::kScratch, kVector = kMatrix + 64, kOut = kMatrix + 96;
    StoreWords(model.base(), kMatrix, matrix);
    StoreWords(model.base(), kVector, v);
    test_support::race::Call(model, &__imp__sub_820AB560, {kOut, kMatrix, kVector});
    std::array<uint32_t, 4> out{};
    for (uint32_t k = 0; k < 4; ++k) out[k] = model.Read<uint32_t>(kOut + 4 * k);
    return out;
}

std::array<uint32_t, 4> Normalised(const std::array<uint32_t, 4>& v) {
    const std::array<float, 4> f = Floats(v);
    // s = x x + y y + z z, summed as the vector unit's three-lane sum does.
    const float s = 0.0f + f[2] * f[2] + (f[1] * f[1] + f[0] * f[0]);
    // Without this exit 1 / sqrt(0) is infinite and the result NaN. Negative zeros end here too
    // and come back as plain zero words.
    if (s == 0.0f) return {0, 0, 0, 0};
    // r = r0 (1.5 - 0.5 s r0^2), r0 = 1 / sqrt(s), in the unit's steps.
    const float r0 = 1.0f / std::sqrt(s);
    // t is the estimate's error and is zero when r0 is exact: for (3, 4, 0, w), s is 25, r0 about
    // 0.2 and r stays about 0.2. Regrouping the terms could change the last bit. The fourth lane
    // is scaled by r though it has no part in s.
    const float t = (r0 * r0) * (s * 0.5f) - 0.5f;
    const float r = -t * r0 + r0;
    return Bits({f[0] * r, f[1] * r, f[2] * r, f[3] * r});
}

std::array<uint32_t, 4> Bits(const std::array<float, 4>& v) {
    return {std::bit_cast<uint32_t>(v[0]), std::bit_cast<uint32_t>(v[1]), std::bit_cast<uint32_t>(v[2]),
            std::bit_cast<uint32_t>(v[3])};
}

std::array<float, 4> Floats(const std::array<uint32_t, 4>& w) {
    return {std::bit_cast<float>(w[0]), std::bit_cast<float>(w[1]), std::bit_cast<float>(w[2]),
            std::bit_cast<float>(w[3])};
}

// The fakes bound below capture this, so the world must stay at its address while they can be
// called.
PartsWorld::PartsWorld(ConstantSet set, uint32_t scene) : rec(set), set_(set), scene_(scene) {
    const GuestImage& im = image();
    // The scene: a pattern everywhere, then the words the steps read.
    for (uint32_t k = 0; k < sc::record::kSize; k += 4) im.Write<uint32_t>(scene_ + k, 0x5C000000u | k);
    im.Write<uint32_t>(sc::global::kScene, scene_);
    for (const LightVector& v : kLightVectors)
        SetVector(scene_ + v.offset, set == ConstantSet::kPlausible ? v.plausible : v.scrambled);
    SetFloat(scene_ + kLampParameter, set == ConstantSet::kPlausible ? 0.5f : 0.53125f);
    // First car, last car and count, all zero for an empty list; otherwise the pattern would be
    // followed as car pointers until AddCars runs.
    im.Write<uint32_t>(scene_ + sc::car_passes_scene::kCarModels, 0);
    im.Write<uint32_t>(scene_ + sc::car_passes_scene::kCarModels + 4, 0);
    im.Write<uint32_t>(scene_ + sc::car_passes_scene::kCarModels + 8, 0);
    im.Write<uint32_t>(scene_ + sc::car_passes_scene::kTextureSource, kTextureObjectTable);
    im.Write<uint32_t>(kTextureObjectTable + 4 * sc::car_passes_scene::kTextureSourceSlot, kTextureSlotFake);
    // The light slots' arrays hold a pattern.
    for (uint32_t a = sc::light_slots::kPositions; a < sc::light_slots::kCones + sc::light_slots::kArraySize; a += 4)
        im.Write<uint32_t>(a, 0x6A000000u | (a & 0xFFFF));
    SetVector(kLightDirection, {0.6f, -0.8f, 0.0f, 0.0f});
    // No race data: the split-screen test answers the index it is given.
    im.Write<uint32_t>(0x826C5B2Cu, 0);

    test_support::FakeCallees& f = fakes();
    f.BindBody(fn::kDrawStepTable, [](PPCContext& ctx, uint8_t* base) {
        StoreWords(base, static_cast<uint32_t>(ctx.r3), Bits(NamedColourOf(CarIndex(ctx.r4))));
    });
    for (const uint32_t camera : {fn::kOrthoLookAt, fn::kPerspectiveLookAt, fn::kPrepare}) {
        f.BindBody(camera, [this, camera](PPCContext& ctx, uint8_t* base) {
            // Takes the count to include the call in progress, so the first call is number 0.
            const auto n = static_cast<uint32_t>(fakes().CallCount(camera) - 1);
            const auto r = [&](uint64_t reg) { return static_cast<uint32_t>(reg); };
            const auto single = [](double x) { return std::bit_cast<uint32_t>(static_cast<float>(x)); };
            camera_calls.push_back({camera, r(ctx.r3), r(ctx.r4), r(ctx.r5), r(ctx.r6), r(ctx.lr),
                                    VectorWords(r(ctx.r4)), VectorWords(r(ctx.r5)), VectorWords(r(ctx.r6)),
                                    {single(ctx.f1), single(ctx.f2), single(ctx.f3), single(ctx.f4), single(ctx.f5)}});
            // Written after the arguments are recorded, so an output that overlaps an input vector
            // can't spoil the record.
            StoreWords(base, static_cast<uint32_t>(ctx.r3), CameraMatrixWords(camera, n));
        });
    }
    f.BindBody(fn::kBasis);
    f.BindBody(fn::kRenderTarget, [](PPCContext& ctx, uint8_t*) { ctx.r3 = RenderTargetOf(static_cast<uint32_t>(ctx.r3)); });
    // The member is read at the time of the call, so a test may change it after construction.
    f.BindBody(fn::kResourceAt, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = texture_entry; });
    f.Bind(kTextureSlotFake, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = texture_package; });
}

float PartsWorld::K(uint32_t address) const { return test_support::physics::TitleK(address, set_); }

float PartsWorld::Float(uint32_t address) const { return std::bit_cast<float>(Word(address)); }

void PartsWorld::SetFloat(uint32_t address, float value) const { SetWord(address, std::bit_cast<uint32_t>(value)); }

void PartsWorld::SetVector(uint32_t address, const std::array<float, 4>& v) const {
    for (uint32_t k = 0; k < 4; ++k) SetFloat(address + 4 * k, v[k]);
}

std::array<uint32_t, 4> PartsWorld::VectorWords(uint32_t address) const {
    return {Word(address), Word(address + 4), Word(address + 8), Word(address + 12)};
}

// Builds the whole list anew from index 0. Each car holds its list at +4, the next car at +8 and
// the previous one at +12, with zero at either end.
void PartsWorld::AddCars(std::span<const Car> cars) {
    const uint32_t list = scene_ + sc::car_passes_scene::kCarModels;
    for (uint32_t i = 0; i < cars.size(); ++i) {
        const Car& car = cars[i];
        const uint32_t at = CarAt(i);
        // The pattern has to come first, since the fields below overwrite parts of it; car 2 has
        // 0x3C020010 at offset 0x10.
        for (uint32_t k = 0; k < kCarSize; k += 4) image().Write<uint32_t>(at + k, 0x3C000000u | (i << 16) | k);
        SetWord(at + 4, list);
        SetWord(at + 8, i + 1 < cars.size() ? CarAt(i + 1) : 0);
        SetWord(at + 12, i == 0 ? 0 : CarAt(i - 1));
        SetWord(at + sc::car_passes_car::kState, car.state);
        SetWord(at + sc::car_passes_car::kConfigState, car.config);
        SetWord(at + sc::car_passes_car::kBody, car.body);
        image().Write<uint8_t>(at + 4295, car.alternate ? 0x40 : 0x00);
        // A matrix of zeros means none was given and CarMatrix(i) is used. One nonzero element,
        // such as a translation under a zero turn, keeps the car's own.
        const bool given = std::any_of(car.matrix.begin(), car.matrix.end(), [](float x) { return x != 0.0f; });
        const std::array<float, 16> m = given ? car.matrix : CarMatrix(i);
        for (uint32_t k = 0; k < 16; ++k) SetFloat(at + sc::car_passes_car::kWorld + 4 * k, m[k]);
    }
    SetWord(list, cars.empty() ? 0 : CarAt(0));
    SetWord(list + 4, cars.empty() ? 0 : CarAt(static_cast<uint32_t>(cars.size()) - 1));
    SetWord(list + 8, static_cast<uint32_t>(cars.size()));
    cars_ = static_cast<uint32_t>(cars.size());
}

// Fills entries from number 0 on; those past the span keep their earlier words.
void PartsWorld::SetEntries(std::span<const PassEntry> entries) const {
    for (uint32_t n = 0; n < entries.size(); ++n)
        for (uint32_t k = 0; k < 15; ++k) SetWord(sc::pass_entry::At(n) + 4 * k, entries[n][k]);
}

void PartsWorld::Enable(uint32_t pass, bool enabled) const {
    SetWord(camera_pass::Pass(pass) + camera_pass::kEnabled, enabled ? 1 : 0);
}

}  // namespace scene_parts_test
