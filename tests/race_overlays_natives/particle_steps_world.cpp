/*
 * Sets up one car in a guest image and runs its two particle steps in either of two ways, on
 * translated functions or on host models. SetUp has to come first; Vary then changes the inputs
 * before a tick, and Tick or ModelTick carries it out. Both forms keep one order: step B, the four
 * B lists, step C, the four C lists. What passes from one tick to the next, the random state
 * included, lies in the image.
 */
#include "particle_steps_world.h"

#include <bit>

#include "effect_steps_model.h"
#include "particle_model.h"
#include "qel_pch.h"
#include "race_overlays/accessors.h"
#include "records/car_model.h"
#include "records/car_overlays.h"
#include "records/car_overlays_effect_steps.h"
#include "records/car_overlays_marker_steps.h"
#include "records/model_part.h"
#include "records/model_parts.h"
#include "records/overlay_sprites.h"
#include "records/overlay_views.h"
#include "records/particle_lists.h"
#include "support/overlay_image.h"

namespace particle_steps_world {
namespace {

namespace oi = ::test_support::overlay_image;
namespace es = ::car_overlays::effect_steps;
namespace ms = ::car_overlays::marker_steps;
namespace pl = ::particle_lists;
namespace pts = ::model_parts_points;

// SetUp and Vary both walk this table, so a point added here gets a patterned record and fresh
// inputs each tick. Points 8 to 13 are not in it.
constexpr uint32_t kPoints[] = {4, 5, 6, 7, 14, 15, 16, 17};

// The count and the parameter address go in after the constructor and before the reset, so the
// reset runs on a list that already has both.
void Build(const test_support::GuestImage& image, uint32_t list, PPCFunc* construct, PPCFunc* reset,
           uint32_t count_at, uint32_t count, uint32_t params_at, uint32_t params) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = list;
    construct(ctx, image.base());
    image.Write<uint32_t>(list + count_at, count);
    image.Write<uint32_t>(list + params_at, params);
    // r3 is both first argument and return register, so the constructor may have left another
    // value in it.
    ctx.r3 = list;
    reset(ctx, image.base());
}

void WriteParams(const test_support::GuestImage& image, uint32_t at, uint32_t life, float size, float alpha,
                 uint32_t fade) {
    image.Write<uint32_t>(at + pl::params::kLife, life);
    image.Write<float>(at + pl::params::kSize, size);
    image.Write<float>(at + pl::params::kAlpha, alpha);
    image.Write<uint32_t>(at + pl::params::kFade, fade);
}

}  // namespace

// The whole point number is the index, not its place within the band: point 14 lies 14 records
// past slot 11's base.
uint32_t PartOf(uint32_t point) {
    return kParts + (point < static_cast<uint32_t>(pts::kSlot11From) ? pts::kSlot15Base : pts::kSlot11Base) +
           model_part::kSize * point;
}

void SetUp(const test_support::GuestImage& image) {
    image.Write<uint32_t>(oi::kOverlayObject + car_overlays::kOwnView, kCar);
    image.Write<uint32_t>(oi::kOverlayObject + ms::kBindingPass, kPass);
    image.Write<uint32_t>(oi::CarModel(kCar) + car_model::kModelParts, kParts);
    // Read and not written here: the image must already hold the vehicle's body address.
    const uint32_t body = image.Read<uint32_t>(oi::Vehicle(kCar) + overlay_views::vehicle::kBody);
    for (uint32_t e = 0; e < 16; ++e) {
        // Words 0, 5, 10 and 15 are 1, word 12 is 5 and word 14 is -3. The others follow e % 3:
        // word 1 gives 0.125, word 2 gives 0.25, word 3 gives 0.
        image.Write<float>(body + overlay_views::rigid_body::kMatrix + 4 * e,
                           e == 12 ? 5.0f : e == 14 ? -3.0f : (e % 5 == 0 ? 1.0f : 0.125f * static_cast<float>(e % 3)));
    }
    for (const uint32_t p : kPoints)
        for (uint32_t o = 0; o < model_part::kSize; o += 4) image.Write<uint32_t>(PartOf(p) + o, oi::PatternWord(PartOf(p) + o));
    // The lists' parameter records: list B's puffs and list C's chain.
    WriteParams(image, pl::params::kListB, 12, 0.75f, 180.0f, 5);
    WriteParams(image, pl::params::kListC, 9, 0.5f, 160.0f, 4);
    for (uint32_t j = 0; j < 4; ++j) {
        // The parameter records are written before this loop because Build runs the reset with
        // their address in the list. The four lists of a kind share one record.
        Build(image, ListB(j), &__imp__sub_8212BFE8, &__imp__sub_8212BA98, pl::b::kCount, pl::b::kEntryCount,
              pl::b::kParams, pl::params::kListB);
        Build(image, ListC(j), &__imp__sub_8212CAF8, &__imp__sub_8212C0E8, pl::c::kCount, pl::c::kEntryCount,
              pl::c::kParams, pl::params::kListC);
        image.Write<uint32_t>(oi::kOverlayObject + es::SetB(j), ListB(j));
        image.Write<uint32_t>(oi::kOverlayObject + es::SetC(j), ListC(j));
    }
    // Set after the constructors and resets, so the first tick starts from this state whatever
    // they did to it.
    image.Write<uint32_t>(overlay_sprites::random::kState, 0x13572468u);
}

// Takes 34 numbers from `g` in a moving tick (four for each of eight points, then speed and rate)
// and 33 in a still one. Two images get equal inputs only from generators in equal states.
void Vary(const test_support::GuestImage& image, race_overlays_natives_test::Seeded& g, int tick) {
    const uint32_t vehicle = oi::Vehicle(kCar);
    // Only the pointer goes; the records at kParts are still updated below, so tick 212 finds
    // current values.
    image.Write<uint32_t>(oi::CarModel(kCar) + car_model::kModelParts, tick >= 200 && tick < 212 ? 0u : kParts);
    for (const uint32_t p : kPoints) {
        image.Write<uint32_t>(PartOf(p) + model_part::kModel, g.Next() % 5 == 0 ? 0u : 0x4A500000u + p);
        for (uint32_t k = 0; k < 3; ++k) image.Write<float>(PartOf(p) + model_part::kPosition + 4 * k, g.Float(-2.0f, 2.0f));
        image.Write<float>(PartOf(p) + model_part::kPosition + 12, 1.0f);
    }
    // Ticks 30 to 36 stand still, and tick 37 moves again.
    const bool still = tick % 37 >= 30;
    image.Write<float>(vehicle + 48, still ? 0.0f : g.Float(0.0f, 60.0f));  // the speed, metres a second
    image.Write<float>(vehicle + overlay_views::vehicle::kFloat6256, g.Float(-0.25f, 1.5f));
    // Starts at -60 and passes the body matrix's 5 between ticks 162 (4.8) and 163 (5.2).
    const float along = -60.0f + 0.4f * static_cast<float>(tick);
    image.Write<float>(kPass + ms::kEye + 0, along);
    image.Write<float>(kPass + ms::kEye + 4, 2.0f);
    image.Write<float>(kPass + ms::kEye + 8, -3.0f + 0.05f * static_cast<float>(tick));
}

void Tick(PPCContext& ctx, uint8_t* base) {
    const auto lists = [&](PPCFunc* tick, uint32_t (*list)(uint32_t)) {
        for (uint32_t j = 0; j < 4; ++j) {
            // A copy for each list, so one list's register changes reach neither the next list nor
            // the second step.
            PPCContext t = ctx;
            t.r1 = ctx.r1 - kTicksR1;
            t.r3 = list(j);
            tick(t, base);
        }
    };
    // The first step may change r3, and the second needs the object in it again.
    const uint64_t object = ctx.r3;
    sub_821252D0(ctx, base);
    lists(&sub_8212B748, &ListB);
    ctx.r3 = object;
    sub_82125798(ctx, base);
    lists(&sub_8212C2F0, &ListC);
}

void ModelTick(const test_support::GuestImage& image, uint32_t r1) {
    namespace em = ::car_overlays_effect_model;
    // The handed-on point uses the first 16 bytes and the camera test the next 16, so neither
    // overwrites the other.
    constexpr uint32_t kScratch = 0x4A600000u;  // the point handed on, and the camera test's
    const uint32_t object = oi::kOverlayObject;
    em::Answers answers;
    // The parts pointer is tested first, so all points are absent while Vary has it at 0, though
    // their records still hold models.
    answers.has_point = [&](uint32_t, uint32_t point) {
        return image.Read<uint32_t>(oi::CarModel(kCar) + car_model::kModelParts) != 0 &&
               image.Read<uint32_t>(PartOf(point) + model_part::kModel) != 0;
    };
    answers.point = [&](uint32_t, uint32_t point) {
        em::Words4 w;
        for (uint32_t k = 0; k < 4; ++k) w[k] = image.Read<uint32_t>(PartOf(point) + model_part::kPosition + 4 * k);
        return w;
    };
    answers.behind_camera = [&](const em::Words4& p) {
        for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(kScratch + 16 + 4 * k, p[k]);
        return race_overlays::IsBehindCamera(image.base(), object, kScratch + 16) ? 1u : 0u;
    };
    const em::EffectStepsModel steps(image, answers);
    const particle_lists_test::ParticleModel lists(image);
    const auto hand_on = [&](const em::OpCall& call) {
        for (uint32_t k = 0; k < call.data.size() && k < 4; ++k) image.Write<uint32_t>(kScratch + 4 * k, call.data[k]);
        const uint32_t list = static_cast<uint32_t>(call.r3);
        // f1 travels as its bits; the cast gives back the exact double.
        const double f1 = std::bit_cast<double>(call.f1);
        switch (call.callee) {
            case es::fn::kParticlesBEmit: lists.BEmit(list, kScratch, f1); break;
            case es::fn::kParticlesBSetPosition: lists.BSetPosition(list, kScratch); break;
            case es::fn::kParticlesCEmit: lists.CEmit(list, kScratch); break;
            case es::fn::kParticlesCSetPosition: lists.CSetPosition(list, kScratch, f1); break;
            default: break;
        }
    };
    for (const em::OpCall& call : steps.UpdateParticlesB(object, r1)) hand_on(call);
    for (uint32_t j = 0; j < 4; ++j) lists.BUpdate(ListB(j));
    for (const em::OpCall& call : steps.UpdateParticlesC(object, r1)) hand_on(call);
    for (uint32_t j = 0; j < 4; ++j) lists.CUpdate(ListC(j));
}

}  // namespace particle_steps_world
