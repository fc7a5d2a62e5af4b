// CarOverlays::Tick for seven cars over 300 ticks, each car's overlays an
// object of its own (own view i, its children fake blocks), against the
// host models of the eight steps the tick runs in its order (translated):
// the trail, smoke, light-sprite and two particle steps (the effect steps'
// model, on a guest image; the light sprites' records, which the real
// LightSprite::Show and SetPosition write, in blocks of their size), the
// spark, model-sprite and marker steps (their models over plain inputs, fed
// from the image as the steps read it; the sprites' kind tables in the
// image). The cars slide and spin on surfaces 0 to 9 and
// beyond, leave and regain the ground, move (body and model matrices moved
// together, so no rebinding), lose and regain model points, touch walls and
// each other (none, one or two contacts, with another object or without,
// weak or strong, high or low), change racer flags, racer ids and stages,
// and their viewports change camera mode; the screen splits, the race mode,
// camera pass 0 and the save records change. After each car and tick the
// effect objects', the sparks', the model sprites' and the marker's calls,
// the title's random state, every word of the seven objects and the light
// sprites' shown word and position are compared with the models'.
#include <bit>
#include <map>
#include <random>
#include <set>
#include <string>

#include "effect_fixture.h"
#include "image_inputs.h"
#include "hooks/vehicle_speed.h"
#include "marker_steps_model.h"
#include "records/car_overlays_light_step.h"
#include "records/car_overlays_marker_steps.h"
#include "frame_pacing/pass_facts.h"
#include "frame_pacing/per_tick_work.h"
#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/overlay_views.h"
#include "support/first_difference.h"
#include "race_overlays/flags.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

extern "C" {
PPC_FUNC(sub_8215DEA0);
}

namespace car_overlays_effect_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;
namespace veh = ::overlay_views::vehicle;
namespace ms = ::car_overlays::marker_steps;
namespace sm = ::marker_steps_model;

constexpr uint32_t kCars = 7;
constexpr uint32_t kObjects = 0x4A000000u;      // object i at + 0x1000 i
constexpr uint32_t kChildren = 0x4A100000u;     // object i's children at + 0x1000 i, 0x40 each
constexpr uint32_t kChildTable = 0x4A200000u;
constexpr uint32_t kChildSlots = 0x82F85000u;   // reset, update and record at + 0x10
constexpr uint32_t kRandomState = 0x82638188u;
// Car i's collision object and its two contacts (the second linked from the
// first's +68).
constexpr uint32_t Collision(uint32_t i) { return 0x4A300000u + 0x1000u * i; }
constexpr uint32_t ContactAt(uint32_t i, uint32_t n) { return Collision(i) + 0x100u + 0x100u * n; }
constexpr uint32_t Object(uint32_t i) { return kObjects + 0x1000u * i; }
constexpr uint32_t Child(uint32_t i, uint32_t word) { return kChildren + 0x1000u * i + 0x40u * ((word - 148) / 4); }
// Object i's light sprites, whose records the real step writes, at + 0x1000 i
// + 0x200 n.
namespace ls = ::car_overlays::light_step;
namespace lsr = ::overlay_sprites::light_sprite;
constexpr uint32_t kLights = 0x4A500000u;
constexpr uint32_t Light(uint32_t i, uint32_t n) { return kLights + 0x1000u * i + 0x200u * n; }
static_assert(lsr::kRecordSize <= 0x200u);
// The steps' r1: below the tick's and the update's frames.
constexpr uint32_t kStepsR1 = kCaller - co::tick::frames::kTick - co::tick::frames::kUpdate;

// A vector's words, so that NaNs and signed zeros compare.
std::array<uint32_t, 4> Bits(const sm::Vec4& v) {
    return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z),
            std::bit_cast<uint32_t>(v.w)};
}

namespace se = ::overlay_sprites::model_sprite::entry;
constexpr uint32_t kEntryTables[] = {se::kKind1, se::kKind2, se::kKinds3To5, se::kKind6, se::kKind7, se::kKind8, se::kOther};
constexpr uint32_t EntryWord(uint32_t table, uint32_t n) {
    return (n + table / 4) % 4 == 0 ? 0u : 0x4D000000u + (table & 0xFFFu) * 0x10u + 4 * n;
}

class WholeTick : public EffectStepsTest {
protected:
    WholeTick() {
        for (uint32_t slot : {co::kSlotReset, co::kSlotUpdate, co::kSlotRecordPass}) {
            const uint32_t fake = kChildSlots + 0x10u * slot;
            image_.Write<uint32_t>(kChildTable + 4 * slot, fake);
            fakes_.Bind(fake);
        }
        image_.Write<uint32_t>(co::kClassTable + 4 * co::kSlotReset, co::fn::kReset);
        // The model sprites' nine-word kind tables for ModelSprite::Entry,
        // a quarter of their words 0 (the sprite hidden).
        for (const uint32_t table : kEntryTables)
            for (uint32_t n = 0; n < se::kWords; ++n) image_.Write<uint32_t>(table + 4 * n, EntryWord(table, n));
        // The sprites' placements, logged as the sprite model gives them.
        const auto place = [this](bool placed) {
            return [this, placed](PPCContext& ctx, uint8_t*) {
                const auto word = [](uint64_t r) { return static_cast<uint32_t>(r); };
                sprites_log_.push_back({placed, word(ctx.r3), sm::VecIn(image_, word(ctx.r4)),
                                        placed ? ctx.r5 : 0, placed ? ctx.r6 : 0, placed ? word(ctx.r7) : 0,
                                        placed ? word(ctx.r8) : 0, placed ? word(ctx.r9) : 0,
                                        placed ? word(ctx.r10) : 0, word(ctx.r1)});
            };
        };
        fakes_.BindBody(ms::fn::kModelSpritePlace, place(true));
        fakes_.BindBody(ms::fn::kModelSpritePlaceHidden, place(false));
        // The marker's operations, logged as the marker model gives them,
        // and the stage test answered from stage_.
        const auto marker = [this](bool set) {
            return [this, set](PPCContext& ctx, uint8_t*) {
                MarkerCall call{set, static_cast<uint32_t>(ctx.r3), sm::VecIn(image_, static_cast<uint32_t>(ctx.r4)),
                                0, 0, 0, static_cast<uint32_t>(ctx.r1)};
                if (set) {
                    call.camera_mode = static_cast<uint32_t>(ctx.r6);
                    call.kind = static_cast<uint32_t>(ctx.r7);
                    call.distance = std::bit_cast<uint32_t>(static_cast<float>(ctx.f1));
                }
                markers_log_.push_back(call);
            };
        };
        fakes_.BindBody(ms::fn::kMarkerSet, marker(true));
        fakes_.BindBody(ms::fn::kMarkerSetCameraPosition, marker(false));
        fakes_.BindBody(ms::fn::kRacerInCurrentStage, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = stage_.count(static_cast<int32_t>(ctx.r4)) ? 1u : 0u;
        });
        // The sparks' operations, logged as the spark model gives them.
        const auto spark = [this](sm::SparkCall::Kind kind) {
            return [this, kind](PPCContext& ctx, uint8_t*) {
                const uint32_t child = static_cast<uint32_t>(ctx.r3);
                sm::SparkCall call{kind, child};
                const auto half = [](uint64_t r, bool high) {
                    return std::bit_cast<float>(static_cast<uint32_t>(high ? r >> 32 : r));
                };
                if (kind == sm::SparkCall::Kind::kStreak) {
                    call.position = {half(ctx.r4, true), half(ctx.r4, false), half(ctx.r5, true), half(ctx.r5, false)};
                    call.hit = static_cast<uint32_t>(ctx.r6);
                    call.inside = static_cast<uint32_t>(ctx.r8);
                } else {
                    call.position = sm::VecIn(image_, static_cast<uint32_t>(ctx.r4));
                    if (kind == sm::SparkCall::Kind::kEmit) call.strength = static_cast<float>(ctx.f2);
                }
                sparks_log_.push_back(call);
            };
        };
        fakes_.BindBody(ms::fn::kSparksEmit, spark(sm::SparkCall::Kind::kEmit));
        fakes_.BindBody(ms::fn::kSparksUpdateStreak, spark(sm::SparkCall::Kind::kStreak));
        fakes_.BindBody(ms::fn::kSparksSetPosition, spark(sm::SparkCall::Kind::kSetPosition));
        for (uint32_t i = 0; i < kCars; ++i) SetUpCar(i);
        answers_.slip = [this](uint32_t vehicle, uint32_t wheel, float) {
            for (uint32_t i = 0; i < kCars; ++i)
                if (oi::Vehicle(i) == vehicle) return slips_[i][wheel & 3];
            return 0.0f;
        };
        answers_.has_point = [this](uint32_t model, uint32_t point) {
            for (uint32_t i = 0; i < kCars; ++i)
                if (oi::CarModel(i) == model) return ((points_of_[i] >> (point & 31)) & 1) != 0;
            return true;
        };
        model_image_ = image_.Clone();
    }

    void SetUpCar(uint32_t i) const {
        const uint32_t object = Object(i);
        oi::SetUpTickingObject(image_, object, i, Child(i, 148), kChildTable);
        image_.Write<uint32_t>(object + co::kParameters, co::kParameterBlock);
        image_.Write<uint32_t>(object + co::kRaceKind, i == 3 ? 3u : i == 5 ? 1u : 0u);  // car 5: no steps
        image_.Write<uint32_t>(object + co::kCameraMode, 0);
        for (uint32_t k = 0; k < co::kStepStateWords; ++k) image_.Write<uint32_t>(object + co::kStepState + 4 * k, 0);
        image_.Write<uint32_t>(oi::Vehicle(i) + ov::vehicle::kWord340, Collision(i));
        image_.Write<uint32_t>(Collision(i) + ms::contact::kFirst, 0);
        for (uint32_t n = 0; n < ls::kPoints; ++n) {
            const uint32_t light = Light(i, n);
            for (uint32_t k = 0; k < lsr::kRecordSize; k += 4) image_.Write<uint32_t>(light + k, 0);
            image_.Write<uint32_t>(light + lsr::kTable, kChildTable);
            image_.Write<uint32_t>(light + lsr::kParams, co::Info(co::Family::kLightSprite).parameters);
            image_.Write<uint32_t>(object + ls::LightWord(ls::kFirstPoint + n), light);
        }
    }

    // The car model's matrix made the body's, so that the tick keeps its
    // binding.
    void SyncModelMatrix(uint32_t i) const {
        for (uint32_t k = 0; k < co::kMatrixBytes; k += 4)
            Set<uint32_t>(oi::CarModel(i) + co::kModelMatrix + k,
                          image_.Read<uint32_t>(oi::Body(i) + ov::rigid_body::kMatrix + k));
    }

    // One tick's world for car i, drawn from `random`.
    void Shake(uint32_t i, std::mt19937& random) {
        std::uniform_real_distribution<float> slip(-4.0f, 4.0f), spin(-80.0f, 80.0f), small(-0.25f, 0.25f),
            step(-0.5f, 0.5f);
        const uint32_t v = oi::Vehicle(i);
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t kind = random() % 12;
            Set<uint8_t>(v + veh::kOnGround + veh::kWheelStride * w, random() % 4 != 0 ? 1 : 0);
            Set<uint16_t>(v + veh::kContacts + veh::kContactSize * w + veh::kSurfaceKind,
                          static_cast<uint16_t>(kind == 11 ? 0xFFFF : kind));
            SetFloat(v + veh::kSpin + veh::kWheelStride * w, spin(random));
            slips_[i][w] = random() % 5 == 0 ? K(test_support::physics::kZeroWord) : slip(random);
            const uint32_t c = v + veh::kContacts + veh::kContactSize * w + veh::kContactPoint;
            SetFloat(c, (w & 1 ? 0.75f : -0.75f) + small(random));
            SetFloat(c + 4, small(random));
            SetFloat(c + 8, (w < 2 ? 1.25f : -1.5f) + small(random));
            SetFloat(c + 12, 1.0f);
            SetFloat(v + veh::kValue512 + veh::kWheelStride * w, small(random));
        }
        SetFloat(v + 48, spin(random));
        SetFloat(v + veh::kFloat6256, small(random));
        SetFloat(v + veh::kFloat6252, small(random));
        Set<uint8_t>(v + veh::kByte2504, random() % 3 ? 1 : 0);  // the lights shown
        SetWord(v + veh::kWord2252, static_cast<uint32_t>(random()));
        points_of_[i] = static_cast<uint32_t>(random()) | 0x0000C0F0u * (random() % 2);
        // Its contacts: none, one or two, around the body (a wall or another
        // car: with an object or without), strong or weak, high or low.
        const uint32_t contacts = random() % 3;
        const uint32_t body = oi::Body(i) + ov::rigid_body::kPosition;
        std::uniform_real_distribution<float> around(-3.0f, 3.0f), height(-0.5f, 2.0f), strength(0.0f, 12000.0f);
        for (uint32_t n = 0; n < 2; ++n) {
            const uint32_t c = ContactAt(i, n);
            SetWord(c + ms::contact::kObject, 0x49E00000u + n);
            Set<uint8_t>(c + ms::contact::kNoObject, random() % 2 ? 0 : 1);
            SetFloat(c + ms::contact::kPosition, image_.Read<float>(body) + around(random));
            SetFloat(c + ms::contact::kPosition + 4, image_.Read<float>(body + 4) + height(random));
            SetFloat(c + ms::contact::kPosition + 8, image_.Read<float>(body + 8) + around(random));
            SetFloat(c + ms::contact::kPosition + 12, 1.0f);
            SetFloat(c + ms::contact::kStrength, strength(random));
        }
        SetWord(Collision(i) + ms::contact::kFirst, contacts > 0 ? ContactAt(i, 0) : 0u);
        SetWord(ContactAt(i, 0) + ms::contact::kNext, contacts > 1 ? ContactAt(i, 1) : 0u);
        // The body slides: its translation row moves.
        const uint32_t row = oi::Body(i) + ov::rigid_body::kMatrix + 48;
        for (uint32_t k = 0; k < 3; ++k) SetFloat(row + 4 * k, image_.Read<float>(row + 4 * k) + step(random));
        SyncModelMatrix(i);
        // Its racer: its flags (the marker's bits 0, 1, 7 and 10 among
        // others), now and then another id (one of the marker groups, a
        // sprite kind, one in no group, or none), in the current stage or
        // not, and the task words the marker reads. A new id is written to
        // the car's entry and to +836 at once, so that the tick keeps its
        // binding (a rebinding resets the object: the tick suite's case).
        const uint32_t entry = test_support::race::CarEntry(i);
        SetWord(entry + ov::car_entry::kRacerFlags, static_cast<uint32_t>(random()) & 0x00F0F483u);
        if (random() % 16 == 0) {
            static constexpr int32_t kIds[] = {200, 112, 113, 114, 67, 68, 374, 357, 392, 398, 399, -1, 5, 0};
            const uint32_t id = static_cast<uint32_t>(kIds[random() % std::size(kIds)]);
            renamed_ += id != Word(entry + ov::car_entry::kRacerId);
            SetWord(entry + ov::car_entry::kRacerId, id);
            SetWord(Object(i) + co::kBoundRacer, id);
        }
        const int32_t racer = static_cast<int32_t>(Word(entry + ov::car_entry::kRacerId));
        if (random() % 3 == 0) stage_.insert(racer); else stage_.erase(racer);
        for (const uint32_t w : {co::kTaskWord820, co::kTaskWord824}) SetWord(Object(i) + w, random() % 2);
    }

    // Every viewport's camera mode, the split screen, the race mode, camera
    // pass 0's eye and direction, and some racers' save flags.
    void ShakeViewports(std::mt19937& random) const {
        for (uint32_t n = 0; n < oi::kViewports; ++n)
            SetWord(oi::Viewport(n) + co::kViewportCameraMode, static_cast<uint32_t>(random() % 4));
        SetWord(oi::kViewportTable + ms::kSplitWord, random() % 2 ? oi::Viewport(1) : 0u);
        SetWord(test_support::race::RaceField(ov::race::kRaceMode), random() % 3 ? 0u : ms::kMarkerRaceMode);
        std::uniform_real_distribution<float> place(-20.0f, 20.0f), turn(-1.0f, 1.0f);
        for (uint32_t k = 0; k < 3; ++k) {
            SetFloat(ov::kCameraPasses + ms::kEye + 4 * k, place(random));
            SetFloat(ov::kCameraPasses + ms::kDirection + 4 * k, turn(random));
        }
        static constexpr uint32_t kSaved[] = {200, 112, 113, 114, 67, 68, 374, 375, 357, 392};
        const uint32_t r = oi::SaveRacerRecord(kSaved[random() % std::size(kSaved)]);
        namespace sf = ::overlay_views::save_flags;
        Set<uint16_t>(r + sf::kFlag199F8, random() % 2 ? 0x0400u : 0u);
        Set<uint16_t>(r + sf::kFlag199FA, random() % 2 ? 0x8001u : 0u);
        Set<uint16_t>(r + sf::kFlag199FC, random() % 2 ? 0x0010u : 0u);
    }

    // The model's image's model point n of car i as OverlayView::ModelPoint
    // answers it: ZERO words without a model-point object, else w ONE.
    sm::Vec4 ModelPoint(uint32_t i, uint32_t n, const sm::Constants& k) const {
        if (model_image_.Read<uint32_t>(oi::Vehicle(i) + veh::kModelPoints) == 0) return {k.zero, k.zero, k.zero, k.zero};
        sm::Vec4 p = sm::VecIn(model_image_, oi::PointOf(oi::ModelPoints(i), n));
        p.w = k.one;
        return p;
    }

    // The model's tick of car i: the camera mode, then, when the race kind
    // runs the steps (0 and 3), the modelled steps in the update's order (the
    // other three are recording bodies).
    std::vector<OpCall> ModelTick(uint32_t i, uint32_t steps_r1 = kStepsR1) {
        std::vector<OpCall> calls;
        const uint32_t object = Object(i);
        const uint32_t kind = model_image_.Read<uint32_t>(object + co::kRaceKind);
        // The tick takes the camera mode of the object's viewport first: the
        // viewports table's entry for the viewport index of the object's
        // viewport entry.
        namespace ve = ::overlay_views::viewport_entries;
        const uint32_t entry = ve::kTable + ve::kSize * model_image_.Read<uint32_t>(object + co::kViewportEntry);
        const uint32_t index = model_image_.Read<uint32_t>(entry + ve::kViewport);
        const uint32_t table = model_image_.Read<uint32_t>(co::kViewportsWord);
        const uint32_t viewport = model_image_.Read<uint32_t>(table + 4 * index);
        model_image_.Write<uint32_t>(object + co::kCameraMode,
                                     model_image_.Read<uint32_t>(viewport + co::kViewportCameraMode));
        if (kind != 0 && kind != 3) return calls;
        EffectStepsModel model(model_image_, answers_);
        for (auto part : {model.UpdateTrails(object, steps_r1), model.UpdateSmoke(object, steps_r1)})
            calls.insert(calls.end(), part.begin(), part.end());
        for (const car_overlays_effect_model::LightPlacement& p : model.UpdateLightSprites(object, steps_r1)) {
            LightState& state = lights_[p.light];
            state.shown = state.shown || p.show;
            if (state.shown) state.position = p.world;
            ++placed_;
        }
        const auto b = model.UpdateParticlesB(object, steps_r1);
        calls.insert(calls.end(), b.begin(), b.end());
        ModelSparks(i);
        ModelSprites(i, steps_r1);
        ModelMarkers(i, steps_r1);
        // The spark, model-sprite and marker steps keep their temporaries in
        // their frames, which the models do not write; the later steps'
        // fakes read past their own words into them, so the model's stack
        // takes the translation's there.
        for (uint32_t a = steps_r1 - ms::frames::kSparks; a < steps_r1; a += 4)
            model_image_.Write<uint32_t>(a, image_.Read<uint32_t>(a));
        const auto c = model.UpdateParticlesC(object, steps_r1);
        calls.insert(calls.end(), c.begin(), c.end());
        return calls;
    }

    // The spark step of car i on the model's image: its inputs as the view's
    // accessors give them, its calls into sparks_model_, +812 written.
    void ModelSparks(uint32_t i) {
        const GuestImage& m = model_image_;
        const auto vec = [&m](uint32_t at) { return sm::VecIn(m, at); };
        const sm::Constants k = sm::Constants::Of(set_);
        sm::SparksInput in;
        in.body = vec(oi::Body(i) + ov::rigid_body::kPosition);
        for (uint32_t n = 0; n < 8; ++n) in.points[n] = ModelPoint(i, n, k);
        for (uint32_t n = 0; n < 16; ++n) in.body_matrix[n] = m.Read<float>(oi::Body(i) + ov::rigid_body::kMatrix + 4 * n);
        const auto contact = [&](uint32_t c) -> std::optional<sm::Contact> {
            if (c == 0) return std::nullopt;
            return sm::Contact{vec(c + ms::contact::kPosition), m.Read<float>(c + ms::contact::kStrength),
                               m.Read<uint8_t>(c + ms::contact::kNoObject) == 0};
        };
        const uint32_t c1 = m.Read<uint32_t>(Collision(i) + ms::contact::kFirst);
        in.first = contact(c1);
        in.second = contact(c1 != 0 ? m.Read<uint32_t>(c1 + ms::contact::kNext) : 0u);
        in.speed = hooks::Vehicle_GetSpeedKmh(m.base(), oi::Vehicle(i));
        in.camera_mode = m.Read<uint32_t>(Object(i) + co::kCameraMode);
        const sm::SparksOutput out = sm::Sparks(in, k);
        for (sm::SparkCall call : out.calls) {
            call.child = m.Read<uint32_t>(Object(i) + ms::kSparks + 4 * call.child);
            sparks_model_.push_back(call);
        }
        m.Write<uint32_t>(Object(i) + co::kSparksState, out.state);
    }

    // The marker step of car i on the model's image: its inputs as the step
    // reads them, its two calls into markers_model_, +816 written.
    void ModelMarkers(uint32_t i, uint32_t steps_r1) {
        const GuestImage& m = model_image_;
        const sm::Constants k = sm::Constants::Of(set_);
        const uint32_t object = Object(i);
        sm::MarkerInput in;
        in.camera_mode = m.Read<uint32_t>(object + co::kCameraMode);
        in.body = sm::VecIn(m, oi::Body(i) + ov::rigid_body::kPosition);
        in.eye = sm::VecIn(m, ov::kCameraPasses + ms::kEye);
        in.direction = sm::VecIn(m, ov::kCameraPasses + ms::kDirection);
        in.point0 = ModelPoint(i, 0, k);
        in.point2 = ModelPoint(i, 2, k);
        in.point6 = ModelPoint(i, 6, k);
        in.view0_body = sm::VecIn(m, oi::Body(0) + ov::rigid_body::kPosition);
        in.racer_flags = m.Read<uint32_t>(test_support::race::CarEntry(i) + ov::car_entry::kRacerFlags);
        in.racer_id = static_cast<int32_t>(m.Read<uint32_t>(object + co::kBoundRacer));
        in.in_stage = stage_.count(in.racer_id) != 0;
        in.split = m.Read<uint32_t>(oi::kViewportTable + ms::kSplitWord) != 0;
        in.race_mode = m.Read<uint32_t>(test_support::race::RaceField(ov::race::kRaceMode));
        in.word820 = m.Read<uint32_t>(object + co::kTaskWord820);
        in.word824 = m.Read<uint32_t>(object + co::kTaskWord824);
        in.word828 = m.Read<uint32_t>(object + co::kResetMark);
        in.save = sm::SaveFlagsIn(m);
        const sm::MarkerOutput out = sm::Markers(in, k);
        const uint32_t child = m.Read<uint32_t>(object + ms::kMarker);
        const uint32_t r1 = steps_r1 - ms::frames::kMarkers;
        markers_model_.push_back({false, child, out.camera_position, 0, 0, 0, r1});
        markers_model_.push_back({true, child, out.position, in.camera_mode, out.kind,
                                  std::bit_cast<uint32_t>(out.distance), r1});
        m.Write<uint32_t>(object + co::kMarkerShown, out.shown);
    }

    // The model-sprite step of car i on the model's image: the points, the
    // body matrix, the racer and its flags, the task word, reset mark and
    // stage, the entries and the view's car kind; its placements into
    // sprites_model_.
    void ModelSprites(uint32_t i, uint32_t steps_r1) {
        const GuestImage& m = model_image_;
        const sm::Constants k = sm::Constants::Of(set_);
        const uint32_t object = Object(i);
        sm::SpritesInput in;
        in.p0 = ModelPoint(i, 0, k);
        in.p2 = ModelPoint(i, 2, k);
        in.p3 = ModelPoint(i, 3, k);
        in.p6 = ModelPoint(i, 6, k);
        in.p7 = ModelPoint(i, 7, k);
        for (uint32_t n = 0; n < 16; ++n) in.body[n] = m.Read<float>(oi::Body(i) + ov::rigid_body::kMatrix + 4 * n);
        in.racer_id = static_cast<int32_t>(m.Read<uint32_t>(object + co::kBoundRacer));
        in.racer_flags = m.Read<uint32_t>(test_support::race::CarEntry(i) + ov::car_entry::kRacerFlags);
        in.word820 = m.Read<uint32_t>(object + co::kTaskWord820);
        in.word828 = m.Read<uint32_t>(object + co::kResetMark);
        in.own_view = static_cast<int32_t>(i);
        in.in_stage = stage_.count(in.racer_id) != 0;
        in.entry = [&m](uint32_t kind, uint32_t n) {
            return n < se::kWords ? m.Read<uint32_t>(se::TableOf(static_cast<int32_t>(kind)) + 4 * n) : 0u;
        };
        // OverlayView::CarKind, an input here (its own suite checks it).
        PPCContext kind = test_support::MakeContext();
        kind.r3 = oi::View(i);
        __imp__sub_82127188(kind, m.base());
        in.car_kind = static_cast<uint32_t>(kind.r3);
        const sm::SpritesOutput out = sm::Sprites(in, k);
        const auto bits = [](float f) { return uint64_t{std::bit_cast<uint32_t>(f)}; };
        for (const sm::SpriteCall& c : out.calls) {
            const uint32_t child = m.Read<uint32_t>(object + ms::kModelSprites + 4 * c.index);
            if (!c.placed) {
                sprites_model_.push_back({false, child, c.position, 0, 0, 0, 0, 0, 0, steps_r1 - ms::frames::kSprites});
                continue;
            }
            sprites_model_.push_back({true, child, c.position, bits(c.axis.x) << 32 | bits(c.axis.y),
                                      bits(c.axis.z) << 32 | bits(c.axis.w), c.kind, c.index,
                                      static_cast<uint32_t>(in.racer_id), in.car_kind, steps_r1 - ms::frames::kSprites});
        }
    }

    // Car i's light sprite records: shown once Show ran, at the last world
    // point handed on while shown.
    void ExpectLights(uint32_t i, int tick) const {
        for (uint32_t n = 0; n < ls::kPoints; ++n) {
            const uint32_t light = Light(i, n);
            const auto it = lights_.find(light);
            const bool shown = it != lights_.end() && it->second.shown;
            ASSERT_EQ(Word(light + lsr::kShown) != 0, shown) << "tick " << tick << " car " << i << " light " << n;
            if (!shown) continue;
            for (uint32_t k = 0; k < 4; ++k)
                ASSERT_EQ(Word(light + lsr::kPosition + 4 * k), it->second.position[k])
                    << "tick " << tick << " car " << i << " light " << n << " word " << k;
        }
    }

    void TickTranslated(uint32_t i) {
        PPCContext ctx = test_support::MakeContext(kCaller);
        ctx.r3 = Object(i);
        ctx.lr = 0x82F00100u;
        __imp__sub_82126220(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kCaller);
    }

    std::array<std::array<float, 4>, kCars> slips_{};
    std::array<uint32_t, kCars> points_of_{};
    std::vector<sm::SparkCall> sparks_log_, sparks_model_;
    // A marker operation: SetCameraPosition or Set, the marker, the vector
    // r4 points at, Set's camera mode, kind and distance (f1's single's
    // word), and r1.
    struct MarkerCall {
        bool set;
        uint32_t child;
        sm::Vec4 position;
        uint32_t camera_mode, kind, distance, r1;
        bool operator==(const MarkerCall& o) const {
            return set == o.set && child == o.child && Bits(position) == Bits(o.position) &&
                   camera_mode == o.camera_mode && kind == o.kind && distance == o.distance && r1 == o.r1;
        }
    };
    std::vector<MarkerCall> markers_log_, markers_model_;
    // A placement: Place or PlaceHidden, the sprite, the position r4 points
    // at, and Place's axis (r5, r6), kind, index, racer id and car kind; r1.
    struct SpriteCall {
        bool placed;
        uint32_t child;
        sm::Vec4 position;
        uint64_t axis_xy, axis_zw;
        uint32_t kind, index, racer, car_kind, r1;
        bool operator==(const SpriteCall& o) const {
            return placed == o.placed && child == o.child && Bits(position) == Bits(o.position) &&
                   axis_xy == o.axis_xy && axis_zw == o.axis_zw && kind == o.kind && index == o.index &&
                   racer == o.racer && car_kind == o.car_kind && r1 == o.r1;
        }
    };
    std::vector<SpriteCall> sprites_log_, sprites_model_;
    std::set<int32_t> stage_;  // the racers RacerInCurrentStage answers 1 for
    uint32_t renamed_ = 0;
    struct LightState {
        bool shown = false;
        Words4 position{};
    };
    std::map<uint32_t, LightState> lights_;  // by light sprite
    // The steps run translated: the light step's native reads the model's
    // points itself, not through the view's accessors the fakes answer.
    test_support::ScopedSwitch translated_{FLAGS_native_race_overlays_storage_(), false};
    uint64_t placed_ = 0;
};

TEST_P(WholeTick, SevenCarsOverThreeHundredTicksFollowTheModel) {
    std::mt19937 random(0x5EED7u);
    const uint32_t first_state = Word(kRandomState);
    uint64_t emitted = 0, sparked = 0, shown = 0;
    std::set<uint32_t> kinds, sprite_kinds;
    for (int tick = 0; tick < 300; ++tick) {
        ShakeViewports(random);
        for (uint32_t i = 0; i < kCars; ++i) Shake(i, random);
        for (uint32_t i = 0; i < kCars; ++i) {
            ClearCalls();
            sparks_log_.clear();
            sparks_model_.clear();
            markers_log_.clear();
            markers_model_.clear();
            sprites_log_.clear();
            sprites_model_.clear();
            TickTranslated(i);
            const std::vector<OpCall> expected = ModelTick(i);
            ASSERT_EQ(Calls().size(), expected.size()) << "tick " << tick << " car " << i;
            for (size_t n = 0; n < expected.size(); ++n)
                ASSERT_EQ(Calls()[n], expected[n]) << "tick " << tick << " car " << i << " call " << n;
            ASSERT_EQ(sparks_log_.size(), sparks_model_.size()) << "tick " << tick << " car " << i;
            for (size_t n = 0; n < sparks_model_.size(); ++n)
                ASSERT_TRUE(sparks_log_[n] == sparks_model_[n]) << "tick " << tick << " car " << i << " spark call " << n;
            ASSERT_TRUE(markers_log_ == markers_model_) << "tick " << tick << " car " << i;
            ASSERT_NO_FATAL_FAILURE(ExpectLights(i, tick));
            ASSERT_EQ(sprites_log_.size(), sprites_model_.size()) << "tick " << tick << " car " << i;
            for (size_t n = 0; n < sprites_model_.size(); ++n)
                ASSERT_TRUE(sprites_log_[n] == sprites_model_[n]) << "tick " << tick << " car " << i << " sprite call " << n;
            for (const SpriteCall& call : sprites_model_) sprite_kinds.insert(call.placed ? call.kind : 100u);
            for (const sm::SparkCall& call : sparks_model_) sparked += call.kind == sm::SparkCall::Kind::kEmit;
            for (const MarkerCall& call : markers_model_) {
                kinds.insert(call.kind);
                shown += call.set && Word(Object(i) + co::kMarkerShown) != 0;
            }
            emitted += expected.size();
        }
        ASSERT_EQ(Word(kRandomState), model_image_.Read<uint32_t>(kRandomState)) << "tick " << tick;
        for (uint32_t i = 0; i < kCars; ++i)
            ASSERT_EQ(test_support::FirstDifference(image_, model_image_, Object(i), co::kSize), "")
                << "tick " << tick << " car " << i;
    }
    EXPECT_GT(emitted, 1000u) << "the run reaches the effect objects";
    EXPECT_NE(Word(kRandomState), first_state) << "the puffs drew from the random state";
    EXPECT_GT(sparked, 100u) << "the contacts throw sparks";
    EXPECT_GT(shown, 100u) << "the markers are shown";
    EXPECT_GE(kinds.size(), 3u) << "the markers take several kinds";
    EXPECT_GT(renamed_, 50u) << "the racer ids change";
    EXPECT_GT(placed_, 1000u) << "the lights are placed";
    EXPECT_GE(sprite_kinds.size(), 4u) << "the sprites are placed by several kinds and hidden";
}

// The race overlays task's 25 slots, the seven objects in slots 2 to 8, and
// frame pacing's replacement of the overlays' update on logic passes: each
// object's tick (class slot 4, reaching CarOverlays::Update with the real
// effect steps) then each object's recording pass (class slot 5), which
// leaves the camera mode in +788. The override runs the slots on a 112-byte
// frame of its own, below which the tick's and the update's lie.
class WholeTickThroughPacing : public WholeTick {
protected:
    static constexpr uint32_t kSlots = test_support::kScratch + 0x5000;
    static constexpr uint32_t kPacingFrame = 112;
    WholeTickThroughPacing() {
        frame_pacing::ResetPassFactsForTesting();
        frame_pacing::ResetPerTickWorkForTesting();
        frame_pacing::GameMessages_SetInRace(true);
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        SetWord(co::kClassTable + 4 * co::kSlotUpdate, co::fn::kTick);
        SetWord(co::kClassTable + 4 * co::kSlotRecordSprites, co::fn::kRecordSprites);
        image_.PlaceInLookupTable(co::fn::kReset, &sub_82123880);
        image_.PlaceInLookupTable(co::fn::kTick, &sub_82126220);
        image_.PlaceInLookupTable(co::fn::kRecordSprites, &sub_82122958);
        for (uint32_t slot = 0; slot < 25; ++slot) SetWord(kSlots + 4 * slot, slot >= 2 && slot < 2 + kCars ? Object(slot - 2) : 0u);
    }
    ~WholeTickThroughPacing() override {
        frame_pacing::ResetPerTickWorkForTesting();
        frame_pacing::ResetPassFactsForTesting();
    }
};

TEST_P(WholeTickThroughPacing, FramePacingReachesEachCarsUpdate) {
    std::mt19937 random(0xFACEu);
    uint64_t emitted = 0;
    for (int tick = 0; tick < 30; ++tick) {
        ShakeViewports(random);
        for (uint32_t i = 0; i < kCars; ++i) Shake(i, random);
        ClearCalls();
        sparks_log_.clear();
        sparks_model_.clear();
        markers_log_.clear();
        markers_model_.clear();
        sprites_log_.clear();
        sprites_model_.clear();
        PPCContext ctx = test_support::MakeContext(kCaller);
        ctx.r3 = kSlots;
        sub_8215DEA0(ctx, image_.base());
        std::vector<OpCall> expected;
        for (uint32_t i = 0; i < kCars; ++i) {
            const auto calls = ModelTick(i, kStepsR1 - kPacingFrame);
            expected.insert(expected.end(), calls.begin(), calls.end());
        }
        for (uint32_t i = 0; i < kCars; ++i)
            model_image_.Write<uint32_t>(Object(i) + co::kRecordedMode,
                                         model_image_.Read<uint32_t>(Object(i) + co::kCameraMode));
        // The smoke frame's last two words (handed to SetFrame and Emit) are
        // not the step's: they hold what an earlier car's spark step left on
        // the stack, which the model, run after the whole pass, cannot see.
        const auto written = [](std::vector<OpCall> calls) {
            for (OpCall& call : calls) {
                const bool frame = call.callee == es::fn::kSmokeSetFrame || call.callee == es::fn::kSmokeEmit;
                if (frame && call.data.size() == 24) call.data[22] = call.data[23] = 0;
            }
            return calls;
        };
        const std::vector<OpCall> got = written(Calls()), want = written(expected);
        ASSERT_EQ(got.size(), want.size()) << "tick " << tick;
        for (size_t n = 0; n < want.size(); ++n) ASSERT_EQ(got[n], want[n]) << "tick " << tick << " call " << n;
        ASSERT_TRUE(sparks_log_ == sparks_model_) << "tick " << tick;
        ASSERT_TRUE(markers_log_ == markers_model_) << "tick " << tick;
        for (uint32_t i = 0; i < kCars; ++i) ASSERT_NO_FATAL_FAILURE(ExpectLights(i, tick));
        ASSERT_TRUE(sprites_log_ == sprites_model_) << "tick " << tick;
        emitted += expected.size();
        ASSERT_EQ(Word(kRandomState), model_image_.Read<uint32_t>(kRandomState)) << "tick " << tick;
        for (uint32_t i = 0; i < kCars; ++i)
            ASSERT_EQ(test_support::FirstDifference(image_, model_image_, Object(i), co::kSize), "")
                << "tick " << tick << " car " << i;
    }
    EXPECT_GT(emitted, 100u);
}

INSTANTIATE_TEST_SUITE_P(Sets, WholeTickThroughPacing,
                         testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

INSTANTIATE_TEST_SUITE_P(Sets, WholeTick, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_effect_steps_test
