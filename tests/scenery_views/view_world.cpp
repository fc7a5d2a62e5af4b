/*
 * Sets up guest memory for a view set-up case, runs the set-up over it, and works out separately
 * what the run must leave behind. The constructor binds callee bodies that log their arguments and
 * give numbered answers, then lays a pattern over the words to be compared. Build writes a case,
 * HostView predicts from that memory, and Run executes. HostView must come between the other two,
 * since it starts from the words as they stand. HostListWords turns the predicted groups into list
 * contents, relying on the same call numbering as the bound bodies.
 */
#include "scenery_views/view_world.h"

#include <bit>
#include <cmath>

#include "qel_pch.h"
#include "records/camera_pass.h"
#include "support/title_constants.h"

namespace scenery_views_test {

namespace {

namespace lt = sv::lights;
namespace tc = test_support::camera;

uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }
float AsFloat(uint32_t w) { return std::bit_cast<float>(w); }

// The scene's vectors, distinct per field.
std::array<float, 4> SceneVec(uint32_t offset) {
    // Offsets 16 bytes apart shift o by 0.25: 5392 gives 407 / 64 = 6.359375 and 5408 gives 423 /
    // 64 = 6.609375, so picking the wrong vector of a pair shows up.
    const float o = static_cast<float>(offset % 997) / 64.0f;
    return {0.25f + o, -0.5f + 0.125f * o, 0.75f - 0.0625f * o, 0.5f + 0.03125f * o};
}

// Car i's world matrix: a turn about y with a small lean, and a translation.
std::array<float, 16> World(uint32_t i) {
    const float a = 0.3f + 0.7f * static_cast<float>(i);
    const float c = std::cos(a), s = std::sin(a);
    // Rows are laid out for v x M, with the translation in elements 12 to 14. The fourth column is
    // nonzero in the upper rows, so a transformed vector's fourth word also depends on the matrix.
    return {c, 0.0625f * static_cast<float>(i), -s, 0.125f,
            0.03125f, 1.0f, 0.015625f * static_cast<float>(i), -0.25f,
            s, -0.046875f, c, 0.375f,
            12.5f + 3.0f * static_cast<float>(i), 1.75f, -40.0f + 9.5f * static_cast<float>(i), 1.0f};
}

uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

std::array<uint32_t, 4> Words16(const test_support::GuestImage& image, uint32_t at) {
    return {image.Read<uint32_t>(at), image.Read<uint32_t>(at + 4), image.Read<uint32_t>(at + 8),
            image.Read<uint32_t>(at + 12)};
}

}  // namespace

// The result is a NaN bit pattern, so an unwritten word cannot pass for a finite float. Address
// 0x46001008 gives 0x7FA54008. Only the low 20 address bits take part, so words 1 MiB apart share
// a pattern.
uint32_t LightPattern(uint32_t address) { return 0x7FA00000u ^ (address & 0xFFFFFu) ^ 0x00055000u; }

// The fourth component, 3 + n, should never reach the light tables: HostView expects the title's
// one in that place.
std::array<float, 4> ViewWorld::TableColour(uint32_t n) {
    const float f = static_cast<float>(n);
    return {0.5f + 0.0625f * f, 0.25f + 0.03125f * f, 0.875f - 0.015625f * f, 3.0f + f};
}

// The bound bodies capture this, so the object must stay where it was constructed for as long as
// they can be called.
ViewWorld::ViewWorld(ConstantSet set) : world_(set), set_(set) {
    auto& fakes = world_.fakes();
    fakes.BindBody(sv::fn::kFromViewport, [this](PPCContext& ctx, uint8_t*) {
        from_viewports_.push_back({U(ctx.r3), U(ctx.r4), U(ctx.r5)});
    });
    // An index past the built cars answers 0, just as an absent car does, so a count word larger
    // than the list is harmless here.
    fakes.BindBody(sv::fn::kListAt, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t index = U(ctx.r4);
        list_indices_.push_back(index);
        ctx.r3 = index < cars_in_list_.size() ? cars_in_list_[index] : 0;
    });
    // Colours are numbered by call, not by car, so the order of the calls is part of what the
    // comparison checks.
    fakes.BindBody(sv::fn::kDrawStepTable, [this](PPCContext& ctx, uint8_t* base) {
        const auto colour = TableColour(table_calls_++);
        for (uint32_t c = 0; c < 4; ++c) guest::store_be<uint32_t>(base, U(ctx.r3) + 4 * c, F(colour[c]));
    });
    fakes.BindBody(sv::fn::kPerspectiveLookAt, [this](PPCContext& ctx, uint8_t* base) {
        const auto& image = world_.image();
        // The three vectors are copied before the matrix is stored through r3, so an output
        // overlapping an input cannot alter the record.
        LookAtCall call{Words16(image, U(ctx.r4)), Words16(image, U(ctx.r5)), Words16(image, U(ctx.r6)),
                        {std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(ctx.f2),
                         std::bit_cast<uint64_t>(ctx.f3), std::bit_cast<uint64_t>(ctx.f4)},
                        U(ctx.r3)};
        // Taken before the push, so the first call is number 0 and its matrix matches group 0 in
        // HostListWords.
        const uint32_t n = static_cast<uint32_t>(look_ats_.size());
        look_ats_.push_back(call);
        for (uint32_t w = 0; w < 16; ++w) guest::store_be<uint32_t>(base, U(ctx.r3) + 4 * w, QWord(n, w));
    });
    // This covers the default view address only; Build lays the pattern for a view placed
    // elsewhere.
    for (uint32_t a : ComparedWords()) image().Write<uint32_t>(a, LightPattern(a));
}


// Can be called again for another case, but it leaves the call records and the colour counter
// alone; ClearRecords resets those.
void ViewWorld::Build(const ViewCase& c) {
    const auto& im = image();
    view_at_ = c.view_at;
    im.Write<uint32_t>(c.view_at + sv::view::kPass, LightPattern(c.view_at + sv::view::kPass));
    im.Write<uint32_t>(sv::global::kVehicleTable, c.vehicle_table ? kVehicleTable : 0);
    im.Write<uint32_t>(sv::scene::kSceneWord, c.scene ? c.scene_at : 0);
    // The scene's words, every one distinct.
    for (uint32_t offset : {sv::scene::kScaleA, sv::scene::kScaleB, sv::scene::kPublished, sv::scene::kLightOffset,
                            5392u, 5408u, sv::scene::kThird, 5456u, 5472u}) {
        const auto v = SceneVec(offset);
        for (uint32_t k = 0; k < 4; ++k) im.Write<uint32_t>(c.scene_at + offset + 4 * k, F(v[k]));
    }
    im.Write<uint32_t>(c.scene_at + sv::scene::kProjectorFov, F(0.9162979f));
    // Written independently of the number of cars, so a case can claim fewer entries than it has,
    // or a negative count such as 0xFFFFFFFE.
    im.Write<uint32_t>(c.scene_at + sv::scene::kCarCount, c.Count());
    cars_in_list_.clear();
    for (uint32_t i = 0; i < c.cars.size(); ++i) {
        const auto& car = c.cars[i];
        const uint32_t at = Car(i);
        // An absent car still gets a full record below; only the list's answer hides it.
        cars_in_list_.push_back(car.present ? at : 0);
        im.Write<uint32_t>(at + sv::car::kState, car.state);
        im.Write<uint32_t>(at + sv::car::kLightState, car.light_state);
        im.Write<uint32_t>(at + sv::car::kBody, car.body);
        // The byte is 0x51 or 0x11. Bits 0x11 are on either way, so only a test of 0x40 tells the
        // two apart.
        im.Write<uint8_t>(at + 4295, car.light_bit ? 0x40 | 0x11 : 0x11);
        const auto m = World(i);
        for (uint32_t e = 0; e < 16; ++e) im.Write<uint32_t>(at + sv::car::kWorld + 4 * e, F(m[e]));
    }
    im.Write<uint32_t>(c.view_at + sv::view::kViewport, kViewport);
    im.Write<uint32_t>(c.view_at + sv::view::kEntry, kViewportEntry);
    im.Write<uint32_t>(c.view_at + sv::view::kPassIndex, c.pass_index);
    im.Write<uint32_t>(c.view_at + sv::view::kKeyA, kKeyA);
    im.Write<uint32_t>(c.view_at + sv::view::kKeyB, kKeyB);
}

void ViewWorld::Run() {
    PPCContext ctx = world_.Context(kScenery, view_at_);
    sub_820F34C8(ctx, base());
}

std::vector<uint32_t> ComparedWords(uint32_t view_at) {
    std::vector<uint32_t> words;
    for (uint32_t table : lt::kTables)
        for (uint32_t w = 0; w < lt::kTableSize; w += 4) words.push_back(table + w);
    for (uint32_t global : {sv::global::kEye, sv::global::kSceneVector})
        for (uint32_t w = 0; w < 16; w += 4) words.push_back(global + w);
    words.push_back(sv::global::kKeyA);
    words.push_back(sv::global::kKeyB);
    words.push_back(view_at + sv::view::kPass);
    return words;
}

namespace {

// out = v x M by the title's Vec4::Transform, on scratch memory.
std::array<uint32_t, 4> Transform(ViewWorld& world, const std::array<uint32_t, 16>& m,
                                  const std::array<uint32_t, 4>& v) {
    // Scratch layout: matrix at +0, vector at +64, result at +128. Each call overwrites the last,
    // so the result is returned by value.
    const auto& im = world.image();
    for (uint32_t e = 0; e < 16; ++e) im.Write<uint32_t>(kHostScratch + 4 * e, m[e]);
    for (uint32_t k = 0; k < 4; ++k) im.Write<uint32_t>(kHostScratch + 64 + 4 * k, v[k]);
    PPCContext ctx = test_support::MakeContext(kHostScratch + 0x1000);
    ctx.r3 = kHostScratch + 128;
    ctx.r4 = kHostScratch;
    ctx.r5 = kHostScratch + 64;
    __imp__sub_820AB560(ctx, world.base());
    return Words16(im, kHostScratch + 128);
}

// -v scaled to unit length: the squared length (0 + z z) + (y y + x x), its
// reciprocal root r refined once, r (1.5 - 0.5 s r r) written as r - r ((r r)
// (s / 2) - 1/2); a zero length gives the zero vector.
std::array<uint32_t, 4> NegatedUnit(const std::array<uint32_t, 4>& v) {
    std::array<float, 4> n;
    for (int k = 0; k < 4; ++k) n[k] = -AsFloat(v[k]);
    const float x2 = n[0] * n[0], y2 = n[1] * n[1], z2 = n[2] * n[2];
    // The grouping of the additions is kept because float addition is not associative and the
    // results are compared bit for bit.
    const float s = (0.0f + z2) + (y2 + x2);
    std::array<uint32_t, 4> out{};
    // Leaves before the division, which would give infinity and then NaN for a zero vector.
    if (s == 0.0f) return out;
    float r = 1.0f / std::sqrt(s);
    // For s = 4 and r = 0.5, t is 0.25 * 2 - 0.5 = 0 and r stays as it is; otherwise t measures
    // the error the next line takes out.
    const float t = (r * r) * (s * 0.5f) - 0.5f;
    r = (-t) * r + r;
    // The fourth component is negated and scaled too, though it does not count towards the length:
    // (0, 0, 2, 4) gives -1 and -2 in the last two places.
    for (int k = 0; k < 4; ++k) out[k] = F(n[k] * r);
    return out;
}

}  // namespace

HostViewResult HostView(ViewWorld& world, const ViewCase& c) {
    using test_support::physics::TitleWordValue;
    const auto& im = world.image();
    HostViewResult r;
    // Every compared word starts as expected unchanged; the steps below replace only those the
    // set-up writes.
    for (uint32_t a : ComparedWords(c.view_at)) r.words[a] = im.Read<uint32_t>(a);
    const uint32_t pass = camera_pass::Pass(c.pass_index);
    r.words[c.view_at + sv::view::kPass] = pass;
    r.words[sv::global::kKeyA] = kKeyA;
    r.words[sv::global::kKeyB] = kKeyB;
    for (uint32_t w = 0; w < 16; w += 4) r.words[sv::global::kEye + w] = im.Read<uint32_t>(pass + camera_pass::kEye + w);
    // Without a vehicle table or scene, even the colour tables keep their earlier words.
    if (!c.vehicle_table || !c.scene) return r;

    // Zero and one come from the constant set in use, so literal 0 and 1 would be wrong for a set
    // that changes them.
    const uint32_t zero = TitleWordValue(sv::k::kZero, world.set());
    const uint32_t one = TitleWordValue(sv::k::kOne, world.set());
    for (uint32_t table : {lt::kColourA, lt::kColourB})
        for (uint32_t w = 0; w < lt::kTableSize; w += 4) r.words[table + w] = zero;
    for (uint32_t w = 0; w < 16; w += 4) r.words[sv::global::kSceneVector + w] = im.Read<uint32_t>(c.scene_at + sv::scene::kPublished + w);

    // The count is compared signed: a negative count walks nothing.
    const int32_t count = static_cast<int32_t>(c.Count());
    // The cap of eight is on list entries, not lit cars, so absent and unlit cars use it up as
    // well.
    const uint32_t walked = count <= 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(count), 8);
    uint32_t next = 0, table_call = 0;
    for (uint32_t i = 0; i < walked && i < c.cars.size(); ++i) {
        const Car& car = c.cars[i];
        const bool lit = car.present && car.state == 3 && car.body != 0 &&
                         (car.light_state == 1 || car.light_state == 2);
        if (!lit) continue;
        // Only lit cars advance the slot: an unlit car followed by a lit one puts the lit one in
        // slot 0.
        uint32_t s = next++;
        if (s >= lt::kSlots) break;
        // Swaps 0 and 1. A single lit car therefore lands in slot 1, and slot 0 keeps its cleared
        // colours.
        if (c.pass_index == 2 && s < 2) s ^= 1;
        const uint32_t at = world.Car(i);
        std::array<uint32_t, 16> m;
        for (uint32_t e = 0; e < 16; ++e) m[e] = im.Read<uint32_t>(at + sv::car::kWorld + 4 * e);
        const uint32_t pick_a = car.light_bit ? 5408 : 5392, pick_b = car.light_bit ? 5472 : 5456;
        // The position needs the translation row, so it is computed before the next line blanks
        // that row for the two directions.
        const auto p = Transform(world, m, Words16(im, c.scene_at + sv::scene::kLightOffset));
        for (uint32_t k = 12; k < 16; ++k) m[k] = zero;
        const auto v = Transform(world, m, Words16(im, c.scene_at + pick_a));
        const auto u = Transform(world, m, {zero, one, zero, zero});
        const auto n = NegatedUnit(v);
        const auto b = Words16(im, c.scene_at + pick_b);
        // The n-th lit car, from 0, uses calls 2n and 2n + 1, which assumes the counter stands at
        // zero when Run starts.
        const auto k1 = ViewWorld::TableColour(table_call++), k2 = ViewWorld::TableColour(table_call++);
        for (uint32_t k = 0; k < 3; ++k) {
            r.words[lt::Slot(lt::kColourA, s) + 4 * k] = F(k1[k] * AsFloat(im.Read<uint32_t>(c.scene_at + sv::scene::kScaleA + 4 * k)));
            r.words[lt::Slot(lt::kColourB, s) + 4 * k] = F(k2[k] * AsFloat(im.Read<uint32_t>(c.scene_at + sv::scene::kScaleB + 4 * k)));
        }
        r.words[lt::Slot(lt::kColourA, s) + 12] = one;
        r.words[lt::Slot(lt::kColourB, s) + 12] = one;
        const auto third = Words16(im, c.scene_at + sv::scene::kThird);
        for (uint32_t k = 0; k < 4; ++k) {
            r.words[lt::Slot(lt::kPosition, s) + 4 * k] = p[k];
            r.words[lt::Slot(lt::kSecond, s) + 4 * k] = b[k];
            r.words[lt::Slot(lt::kDirection, s) + 4 * k] = n[k];
            r.words[lt::Slot(lt::kThird, s) + 4 * k] = third[k];
        }
        if (s < lt::kProjectors) {
            LookAtCall call{};
            call.eye = p;
            // n is the reversed unit direction, so subtracting it moves one unit forward: z of 5
            // with n's z of -1 gives 6.
            for (uint32_t k = 0; k < 4; ++k) call.target[k] = F(AsFloat(p[k]) - AsFloat(n[k]));
            call.up = u;
            // Floats are widened to double because the recorded registers are compared as 64-bit
            // patterns.
            call.f = {std::bit_cast<uint64_t>(static_cast<double>(AsFloat(im.Read<uint32_t>(c.scene_at + sv::scene::kProjectorFov)))),
                      std::bit_cast<uint64_t>(static_cast<double>(AsFloat(one))),
                      std::bit_cast<uint64_t>(static_cast<double>(AsFloat(TitleWordValue(sv::k::kNear, world.set())))),
                      std::bit_cast<uint64_t>(static_cast<double>(AsFloat(TitleWordValue(sv::k::kFar, world.set()))))};
            // Groups are kept in walk order, so with the exchange slot 1 comes before slot 0.
            r.groups.push_back({s, c.pass_index == 2 ? lt::kKeyExchanged : lt::kKey, call});
        }
    }
    return r;
}

std::map<uint32_t, uint32_t> HostListWords(const ViewWorld&, uint32_t first_slot, const std::vector<HostGroup>& groups) {
    std::map<uint32_t, uint32_t> words;
    // Each group takes seven 16-byte slots, 112 bytes, so group 2 starts at first_slot + 224.
    uint32_t slot = first_slot;
    auto pattern = [](uint32_t a) { return test_support::camera::ListWordPattern(a); };
    for (uint32_t g = 0; g < groups.size(); ++g) {
        // header: halfword +2 = 5 (the halfword +0 keeps the pattern), +4 = 0
        words[slot] = (pattern(slot) & 0xFFFF0000u) | sv::projector::kHeaderKind;
        words[slot + 4] = 0;
        words[slot + 8] = pattern(slot + 8);
        words[slot + 12] = pattern(slot + 12);
        slot += 16;
        words[slot] = sv::projector::kUploadCommand;
        words[slot + 4] = sv::projector::kUploadRows;
        words[slot + 8] = sv::projector::UploadWord(groups[g].slot);
        words[slot + 12] = pattern(slot + 12);
        slot += 16;
        // The matrix follows the camera call number g, while the upload word above follows the
        // light slot; the two differ when slots are exchanged.
        for (uint32_t w = 0; w < 16; ++w) words[slot + 4 * w] = ViewWorld::QWord(g, w);
        slot += 64;
        words[slot] = sv::projector::kEndCommand;
        words[slot + 4] = 0;
        words[slot + 8] = 0;
        words[slot + 12] = pattern(slot + 12);
        slot += 16;
    }
    // The slot after the last group is untouched.
    for (uint32_t w = 0; w < 16; w += 4) words[slot + w] = pattern(slot + w);
    // The map is ordered by address, so the trailing slot's words are its last four entries and a
    // caller can drop them from the end.
    return words;
}

}  // namespace scenery_views_test
