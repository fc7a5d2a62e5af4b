/*
 * Builds a guest memory image in which the scene's draw step can run alone, runs it with recording
 * fakes in place of its callees, and works out separately what the step should have done. The
 * constructor turns a DrawSetup into guest words and binds the fakes, Run enters the step, and
 * Calls trims the fakes' log to the registers worth comparing. Model reads its expected values
 * from the same image, so it has to be called before Run changes that image. Patterned words tell
 * a value the step wrote from one it left alone.
 */
#include "scene/scene_draw_world.h"

#include <bit>
#include <cmath>

#include "cameras/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/scene.h"
#include "support/car_scene.h"
#include "support/race_image.h"

namespace scene_draw_test {

namespace sc = scene_core;
namespace sd = scene_core::scene_draw;
namespace tr = test_support::race;

namespace {

constexpr uint32_t kEntryR1 = test_support::kStackTop - 0x100u;
// The guest stack grows down, so the step's frame starts kSize below the r1 it is entered with.
// These two addresses hold only while Run enters with kEntryR1.
constexpr uint32_t kDirectionAt = kEntryR1 - sd::frame::kSize + sd::frame::kDirection;
constexpr uint32_t kStageAt = kEntryR1 - sd::frame::kSize + sd::frame::kStage;
constexpr uint32_t kEntryLr = 0x82100004u;
constexpr uint32_t kKeyC = 0x0BADC0DEu;  // 0x8296B908 before the step

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float Float(uint32_t w) { return std::bit_cast<float>(w); }

// Packs table, record and word index into one value, so a stray word names its source: ViewWord(1,
// 2, 5) is 0x56010205.
uint32_t ViewWord(uint32_t table, uint32_t k, uint32_t word) { return 0x56000000u | (table << 16) | (k << 8) | word; }

void WriteView(const GuestImage& image, uint32_t at, uint32_t table, uint32_t k, const ViewPlan& v) {
    // The pattern goes first because the named fields lie inside the same 16 words (the keys at
    // +20, +24 and +28, the flags at +60) and would be overwritten by it.
    for (uint32_t w = 0; w < 16; ++w) image.Write<uint32_t>(at + 4 * w, ViewWord(table, k, w));
    image.Write<uint32_t>(at + sd::view::kPass, v.pass);
    image.Write<uint32_t>(at + sd::view::kKeyA, v.keys[0]);
    image.Write<uint32_t>(at + sd::view::kKeyB, v.keys[1]);
    image.Write<uint32_t>(at + sd::view::kKeyC, v.keys[2]);
    image.Write<uint32_t>(at + sd::view::kFlags, v.flags);
}

// The title's normaliser: s = (0 + z z) + (y y + x x); 0 gives zeros; else
// r0 = 1 / sqrt(s), t = (r0 r0)(s / 2) - 1/2, r = (-t) r0 + r0.
std::array<uint32_t, 4> Normalise(const std::array<uint32_t, 4>& v) {
    const float x = Float(v[0]), y = Float(v[1]), z = Float(v[2]), w = Float(v[3]);
    const float zz = z * z, yy = y * y, xx = x * x;
    // The sum keeps the title's grouping, since float addition rounds differently in another order
    // and the results are compared bit for bit. w takes no part in the length, yet it is scaled
    // with the rest below.
    const float s = (0.0f + zz) + (yy + xx);
    if (s == 0.0f) return {0, 0, 0, 0};
    const float r0 = 1.0f / std::sqrt(s);
    const float r0r0 = r0 * r0, half_s = s * 0.5f;
    // One Newton step on the reciprocal root: t measures how far r0 r0 s / 2 is from one half. For
    // (3, 0, 4), s is 25, r0 about 0.2 and t about 0, so r stays about 0.2.
    const float t = r0r0 * half_s - 0.5f;
    const float tr0 = -t * r0;
    const float r = tr0 + r0;
    return {Bits(x * r), Bits(y * r), Bits(z * r), Bits(w * r)};
}

std::array<uint32_t, 16> Matrix(const GuestImage& image, uint32_t at) {
    std::array<uint32_t, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) m[k] = image.Read<uint32_t>(at + 4 * k);
    return m;
}

uint32_t Pass(uint32_t n) { return camera_pass::Pass(n); }

}  // namespace

uint32_t PassWord(uint32_t pass, uint32_t offset) {
    // Both factors are powers of two, so the values are exact floats: PassWord(1, 16) is 1.0 +
    // 0.125 = 1.125.
    return Bits(static_cast<float>(pass + 1) * 0.5f + static_cast<float>(offset) * 0.0078125f);
}
// Never 0 for the cars used here, as a kind-0 word of 0 means the car is not drawn.
uint32_t CarTag(uint32_t j) { return 0x4B000000u + 0x100u * j; }

DrawSetup DefaultSetup(ConstantSet set) {
    DrawSetup s;
    s.set = set;
    for (uint32_t k = 0; k < 4; ++k) {
        s.passes[1 + k] = {1, k};
        // View k differs from the others in its keys and in flag bits 8 and up, so a recorded draw
        // shows which view it came from: view 2 has keys 0x1020 to 0x1022 and flags 0x2FF.
        s.race_views[k] = {1 + k, {0x1000u + 16 * k, 0x1001u + 16 * k, 0x1002u + 16 * k}, 0xFFu | (k << 8)};
    }
    s.passes[0] = {1, 0};
    s.passes[5] = {1, 1};
    s.front_view = {0, {0x2000u, 0x2001u, 0x2002u}, 0x3FFu};
    s.front_alt = {5, {0x2010u, 0x2011u, 0x2012u}, 0x1EFu};
    for (uint32_t j = 0; j < s.cars.size(); ++j) s.cars[j].kind0 = CarTag(j);
    return s;
}

// The fakes' bodies capture this, so the world must stay at its address for as long as they can be
// called.
DrawWorld::DrawWorld(const DrawSetup& s)
    : setup(s),
      image(tr::MakeRaceImage({.constants = s.set})),
      translated_cameras(FLAGS_native_cameras_storage_(), false) {

    const uint32_t scene = s.scene;
    image.Write<uint32_t>(sc::global::kScene, scene);
    // Fills the whole record with its own offsets before the fields below are set; the reverse
    // order would wipe them. With kTopScene the last word lands at 0xFFFFFFFC, so the address does
    // not wrap.
    for (uint32_t off = 0; off < sc::record::kSize; off += 4) image.Write<uint32_t>(scene + off, 0x5C000000u | off);
    image.Write<uint32_t>(scene + sc::record::kState, s.state);
    image.Write<uint32_t>(scene + sc::record::kMode, s.mode);
    image.Write<uint32_t>(scene + sd::kLoadSlotState, s.load_slot);
    image.Write<uint32_t>(scene + sc::record::kSetUpWord, s.set_up_word);
    image.Write<uint32_t>(scene + sc::record::kLighting, s.lighting);
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(scene + sd::kLightVector + 4 * k, Bits(0.375f + k));

    // The car models.
    std::vector<uint32_t> records, states;
    for (uint32_t j = 0; j < s.cars.size(); ++j) {
        records.push_back(Car(j));
        states.push_back(s.cars[j].state);
    }
    test_support::car_scene::LinkPoolRecords(image, scene + sd::kCarList, records, states, kCarTable);
    for (uint32_t j = 0; j < s.cars.size(); ++j) {
        image.Write<uint32_t>(Car(j) + sd::car::kKind0, s.cars[j].kind0);
        image.Write<uint32_t>(Car(j) + sd::car::kVisible, kUnwritten);
    }
    // Done after the linking, which fills the same list head. Guest 0 is dressed as a drawable
    // car, so a step that follows a null node gives itself away by an extra draw or a changed
    // visibility word.
    if (s.empty_list) {
        image.Write<uint32_t>(scene + sd::kCarList, 0);
        image.Write<uint32_t>(scene + sd::kCarList + 4, 0);
        // What a lookup that answers 0 would find at guest 0.
        image.Write<uint32_t>(sd::car::kState, 3);
        image.Write<uint32_t>(sd::car::kKind0, 1);
        image.Write<uint32_t>(sd::car::kVisible, kUnwritten);
    }

    // The camera passes.
    for (uint32_t n = 0; n < camera_pass::kCount; ++n) {
        image.Write<uint32_t>(Pass(n) + camera_pass::kEnabled, s.passes[n].enabled);
        image.Write<uint32_t>(Pass(n) + camera_pass::kNumber, s.passes[n].kind);
        for (uint32_t k = 0; k < 16; ++k) {
            // The second argument is the word's byte offset in the pass record. Model relies on
            // this when it reads the view back from +16 and the eye from +400.
            image.Write<uint32_t>(Pass(n) + camera_pass::kView + 4 * k, PassWord(n, 16 + 4 * k));
            image.Write<uint32_t>(Pass(n) + camera_pass::kViewProjection + 4 * k, PassWord(n, 144 + 4 * k));
        }
        for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(Pass(n) + camera_pass::kEye + 4 * k, PassWord(n, 400 + 4 * k));
    }

    // The view records.
    for (uint32_t k = 0; k < 4; ++k) WriteView(image, sd::kRaceViews + sd::view::kSize * k, 1, k, s.race_views[k]);
    WriteView(image, sd::kFrontView, 2, 0, s.front_view);
    WriteView(image, sd::kFrontViewAlt, 3, 0, s.front_alt);
    image.Write<uint32_t>(sd::kFrontViewWord, s.front_word);
    // These differ from the starting values of keys A and B below, because Model expects those two
    // keys to end as the group keys, while key C returns to its own starting value.
    image.Write<uint32_t>(sc::global::kGroupKeyA, 0x167A0000u);
    image.Write<uint32_t>(sc::global::kGroupKeyB, 0x270B0000u);

    // The engine globals, pre-filled.
    image.Write<uint32_t>(sd::global::kSceneTexture, 0x7E7E7E7Eu);
    image.Write<uint32_t>(sd::global::kKeyA, 0x0A0A0A0Au);
    image.Write<uint32_t>(sd::global::kKeyB, 0x0B0B0B0Bu);
    image.Write<uint32_t>(sd::global::kKeyC, kKeyC);
    // Each word carries the low half of its address. Where the step should leave a range alone,
    // Model lists these patterns as the expected words.
    for (uint32_t a = sd::global::kFirstColours; a < sd::global::kFirstColours + 96; a += 4)
        image.Write<uint32_t>(a, 0x6C000000u | (a & 0xFFFFu));
    for (uint32_t a = sc::light_slots::kFirstColours; a < sc::light_slots::kFirstColours + 256; a += 4)
        image.Write<uint32_t>(a, 0x6D000000u | (a & 0xFFFFu));
    for (uint32_t a = sd::global::kViewMatrix; a < sd::global::kSceneVector + 16; a += 4)
        image.Write<uint32_t>(a, 0x6E000000u | (a & 0xFFFFu));
    // Deliberately not of unit length: s is 0.25 + (0.5625 + 0.0625) = 0.875, so normalising
    // scales by about 1.069 and turns the w of 1.5 into about 1.604.
    const float light[4] = {0.25f, -0.75f, 0.5f, 1.5f};
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(sd::global::kLightDirection + 4 * k, Bits(light[k]));

    // The race data, the online word and the viewports.
    if (s.race_data) {
        image.Write<uint32_t>(sd::race::kPointer, tr::kRaceData);
        image.Write<uint32_t>(tr::kRaceData + sd::race::kMode, s.race_mode);
        image.Write<uint32_t>(tr::kRaceData + sd::race::kPlayerCount, s.players);
        // The gate is signed and only its sign counts in Model; -1 is stored as 0xFFFFFFFF.
        image.Write<uint32_t>(tr::kRaceData + sd::race::kVisibilityGate, static_cast<uint32_t>(s.gate));
    } else {
        image.Write<uint32_t>(sd::race::kPointer, 0);
        // What an absent record would offer at guest 0: a two-player online
        // race that sets the visibility.
        image.Write<uint32_t>(sd::race::kMode, sd::race::kOnlineMode);
        image.Write<uint32_t>(sd::race::kPlayerCount, 2);
        image.Write<uint32_t>(sd::race::kVisibilityGate, 0);
    }
    image.Write<uint32_t>(sd::race::kOnlineWord, s.online);
    // The table and both camera modes are written even when this pointer is 0, so only the pointer
    // tells the step that there are no viewports.
    image.Write<uint32_t>(sd::race::kViewports, s.viewports ? kViewportTable : 0u);
    image.Write<uint32_t>(kViewportTable, kViewport1);
    image.Write<uint32_t>(kViewportTable + 4, kViewport2);
    image.Write<uint32_t>(kViewport1 + sd::race::kCameraMode, s.viewport1_mode);
    image.Write<uint32_t>(kViewport2 + sd::race::kCameraMode, s.viewport2_mode);
    for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(kCallerMatrix + 4 * k, Bits(0.5f + 0.25f * k));

    // The fakes.
    auto clobber = [](PPCContext& ctx, uint8_t* = nullptr) {
        // The PowerPC calling convention lets a callee change these registers, so a step that
        // keeps a value in one across a call picks up a recognisable wrong number, such as
        // 0xBAD00005 from r5.
        for (int r = 3; r <= 12; ++r) ctx.gpr(r) = 0xBAD00000u + static_cast<uint32_t>(r);
        for (int f = 0; f <= 13; ++f) ctx.fpr(f) = -7.0 - f;
    };
    fakes.BindBody(kCarDraw, [this](PPCContext& ctx, uint8_t*) {
        Draw d{};
        d.car = static_cast<uint32_t>(ctx.r3);
        // The keys, flags and matrix reach the car's draw through guest memory, not registers, and
        // the step changes them again later, so they are copied at the moment of the call.
        d.keys = {Word(sd::global::kKeyA), Word(sd::global::kKeyB), Word(sd::global::kKeyC)};
        d.flags = Word(setup.scene + sd::kViewFlagsWord);
        d.view_pass = Word(setup.scene + sd::kViewPassWord);
        d.pass0 = Matrix(image, sd::global::kCameraPass0View);
        // Entries beyond the last car stay 0, as they do in Model, so whole Draw records can be
        // compared.
        for (uint32_t j = 0; j < setup.cars.size() && j < d.visible.size(); ++j)
            d.visible[j] = Word(Car(j) + sd::car::kVisible);
        draws.push_back(d);
    });
    fakes.BindBody(kResourceAt, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kPackageTexture; });
    fakes.BindBody(kRenderTarget, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRenderTexture; });
    for (uint32_t address : {kDisable, kEnable, kBegins, kEnds}) fakes.BindBody(address, clobber);
    fakes.BindBody(kStagesCopy, [this, clobber](PPCContext& ctx, uint8_t*) {
        // The first word of the copied stage decides whether a kind 0 view may set visibility. It
        // is stored before the clobber, which destroys the destination address in r3.
        image.Write<uint32_t>(static_cast<uint32_t>(ctx.r3), setup.stage_type);
        clobber(ctx, nullptr);
    });
    fakes.BindBody(kCarPassesMark, [this, clobber](PPCContext& ctx, uint8_t*) {
        std::array<uint32_t, 4> d{};
        // r5 points into the step's own frame, so the direction has to be read here, before the
        // clobber and before the frame is gone.
        for (uint32_t k = 0; k < 4; ++k) d[k] = Word(static_cast<uint32_t>(ctx.r5) + 4 * k);
        directions.push_back(d);
        passes_pass0.push_back(Matrix(image, sd::global::kCameraPass0View));
        // Model still expects the original pass 0 matrix after the step, even when it has been
        // overwritten in the middle of it.
        if (setup.scribble_pass0)
            for (uint32_t k = 0; k < 16; ++k) image.Write<uint32_t>(sd::global::kCameraPass0View + 4 * k, 0x5CB1B000u + k);
        clobber(ctx, nullptr);
    });
    fakes.BindBody(kLightSlotsMark, clobber);
}

// Draws and directions are appended and never cleared, so a second Run on the same world adds to
// the first one's records.
void DrawWorld::Run() {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = setup.scene;
    ctx.r4 = setup.matrix ? kCallerMatrix : 0u;
    ctx.lr = kEntryLr;
    entry_r1 = kEntryR1;
    sub_820C5DE8(ctx, image.base());
    after = ctx;
}

std::vector<Call> DrawWorld::Calls() const {
    std::vector<Call> out;
    for (const auto& call : fakes.Calls()) {
        const PPCContext& c = call.at_entry;
        Call e{call.address, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5),
               static_cast<uint32_t>(c.lr)};
        // Registers that are not compared become 0, and Model writes 0 in the same places. Car
        // draws, render targets and pass disables fall to the default and keep only r3 and LR.
        switch (call.address) {
            case kResourceAt: e.r5 = 0; break;
            case kStagesCopy: break;
            case kCarPassesMark:
            case kLightSlotsMark: e.lr = 0; break;  // host steps: no call of their own
            case kEnable:
            case kBegins:
            case kEnds: e.r3 = e.r4 = e.r5 = 0; break;
            default: e.r4 = e.r5 = 0; break;
        }
        out.push_back(e);
    }
    return out;
}

// Reads starting values straight from the image, so a call after Run would take the step's results
// as its input. Words expected to stay unchanged are listed too, with their present value.
Expected Model(const DrawWorld& w) {
    const DrawSetup& s = w.setup;
    const GuestImage& image = w.image;
    Expected x;
    // A shared scene is left alone: no calls, no draws and no words to check.
    if (s.state == scene_core::record::kShared) return x;
    const uint32_t scene = s.scene;
    const uint32_t n = static_cast<uint32_t>(s.cars.size());
    const auto word = [&](uint32_t a) { return image.Read<uint32_t>(a); };
    const auto put = [&](uint32_t a, uint32_t v) { x.words.emplace_back(a, v); };
    const auto put_vector = [&](uint32_t a, const std::array<uint32_t, 4>& v) {
        for (uint32_t k = 0; k < 4; ++k) put(a + 4 * k, v[k]);
    };
    // Taken from the image because the constant set may be scrambled; the step's zero and one need
    // not be 0.0 and 1.0.
    const uint32_t z = word(sd::k::kZero), e = word(sd::k::kOne);

    // Pass 0 while the step runs: the caller's matrix times it, by the
    // title's Matrix::Multiply on a clone.
    const std::array<uint32_t, 16> pass0 = Matrix(image, sd::global::kCameraPass0View);
    x.pass0_during = pass0;
    if (s.matrix) {
        // The title's multiply runs on a clone, so its output and stack use leave the world's own
        // image as it was.
        GuestImage copy = image.Clone();
        constexpr uint32_t kOut = test_support::kScratch + 0x400000u;
        for (uint32_t row = 0; row < 4; ++row) copy.Write<uint32_t>(kOut + 16 * row + 12, e);
        tr::Call(copy, &__imp__sub_8209BD50, {kOut, kCallerMatrix, sd::global::kCameraPass0View});
        x.pass0_during = Matrix(copy, kOut);
    }

    const bool race = s.mode != 0;
    std::array<uint32_t, 4> light{};
    for (uint32_t k = 0; k < 4; ++k) light[k] = word(sd::global::kLightDirection + 4 * k);
    uint32_t texture = 0;
    if (!race) {
        // In any other load state there is no package lookup and the scene texture is expected to
        // be 0.
        if (s.load_slot == sd::kLoaded) {
            x.calls.push_back({kResourceAt, scene + sd::kPackage, 0, 0, sd::sites::kFrontPackage});
            texture = kPackageTexture;
        }
        for (uint32_t p = 0; p < camera_pass::kCount; ++p) x.calls.push_back({kDisable, Pass(p), 0, 0, sd::sites::kDisable});
        x.calls.push_back({kEnable, 0, 0, 0, sd::sites::kEnable});
        x.calls.push_back({kBegins, 0, 0, 0, sd::sites::kBegins});
        x.calls.push_back({kEnds, 0, 0, 0, sd::sites::kEnds});
        x.direction = Normalise(light);
    } else {
        if (s.set_up_word == 0) {
            x.calls.push_back({kRenderTarget, 1, 0, 0, sd::sites::kRenderTarget});
            texture = kRenderTexture;
        } else {
            x.calls.push_back({kResourceAt, scene + sd::kPackage, 0, 0, sd::sites::kRacePackage});
            texture = kPackageTexture;
        }
        if (s.lighting == 0) {
            // With the lighting word at 0 the direction comes from constants and the global one is
            // ignored, then replaced by the normalised result. In the other branch the global
            // keeps its raw value and only the step's own copy is normalised.
            x.direction = Normalise({word(sd::k::kLightX), e, z, z});
            for (uint32_t a = sc::light_slots::kFirstColours; a < sc::light_slots::kFirstColours + 256; a += 4) put(a, z);
            const uint32_t g1 = word(sd::k::kFirstLevel), g2 = word(sd::k::kSecondLevel);
            put_vector(sd::global::kFirstColours, {g1, g1, g1, e});
            put_vector(sd::global::kFirstColours + 16, {z, z, z, e});
            put_vector(sd::global::kFirstColours + 32, {z, z, z, e});
            put_vector(sd::global::kSecondColours, {g2, g2, g2, e});
            put_vector(sd::global::kSecondColours + 16, {z, z, z, e});
            put_vector(sd::global::kSecondColours + 32, {z, z, z, e});
            put_vector(sd::global::kLightDirection, x.direction);
            std::array<uint32_t, 4> v{};
            for (uint32_t k = 0; k < 4; ++k) v[k] = word(scene + sd::kLightVector + 4 * k);
            put_vector(sd::global::kSceneVector, v);
        } else {
            x.direction = Normalise(light);
            for (uint32_t a = sd::global::kFirstColours; a < sd::global::kFirstColours + 96; a += 4) put(a, word(a));
            for (uint32_t a = sc::light_slots::kFirstColours; a < sc::light_slots::kFirstColours + 256; a += 4)
                put(a, word(a));
            put_vector(sd::global::kLightDirection, light);
            for (uint32_t a = sd::global::kSceneVector; a < sd::global::kSceneVector + 16; a += 4) put(a, word(a));
        }
    }
    put(sd::global::kSceneTexture, texture);
    // The marks have LR 0, matching Calls. This one precedes the view loop, so the cars' passes
    // come before the first car draw.
    x.calls.push_back({kCarPassesMark, scene, race ? 1u : 0u, kDirectionAt, 0});

    // The view loop.
    uint32_t c = 0;
    // c is the index of the player's own car: 1 only in an online race of two players whose online
    // word is 0, otherwise 0.
    if (s.race_data && s.race_mode == sd::race::kOnlineMode && s.players == 2) c = s.online == 0 ? 1 : 0;
    std::array<uint32_t, 7> visible{};
    // Visibility carries over from view to view. In the default setup with neither viewport
    // inside, car 0 reads 1, 1, 1, 0 over the four views, and car 1 is unwritten in the first and
    // 1 from then on.
    for (uint32_t j = 0; j < n && j < visible.size(); ++j) visible[j] = kUnwritten;
    const auto set_visible = [&](uint32_t j, uint32_t v) {
        if (s.empty_list || n == 0) return;
        // An index past the list falls back to the first car: with one car, setting car 1 changes
        // car 0.
        visible[j < n ? j : 0] = v;
    };
    const auto inside = [&](uint32_t vp) {
        return s.viewports && (vp == 1 ? s.viewport1_mode : s.viewport2_mode) == sd::race::kInsideMode;
    };
    std::vector<std::pair<uint32_t, ViewPlan>> views;
    if (race) {
        for (uint32_t k = 0; k < 4; ++k) views.emplace_back(sd::kRaceViews + 64 * k, s.race_views[k]);
    } else {
        views.emplace_back(s.front_word == sd::kFrontViewAltValue ? sd::kFrontViewAlt : sd::kFrontView,
                           s.front_word == sd::kFrontViewAltValue ? s.front_alt : s.front_view);
    }
    std::optional<uint32_t> last_pass;
    bool drew = false;
    for (const auto& [record, view] : views) {
        const PassPlan& p = s.passes[view.pass];
        if (p.enabled == 0) continue;
        // Recorded once the pass is known to be enabled, whether or not any car is then drawn in
        // the view.
        last_pass = view.pass;
        if (race && s.race_data) {
            switch (p.kind) {
                case 0:
                    // The stage is copied before either test below, so the call is expected in
                    // each enabled kind 0 view of a race with race data, even if visibility then
                    // stays as it was.
                    x.calls.push_back({kStagesCopy, kStageAt, tr::kRaceData + sd::race::kStages, 0xFFFFFFFFu,
                                       sd::sites::kStagesCopy});
                    // This break leaves only the switch; the cars of the view are still drawn.
                    if (s.race_mode == sd::race::kOnlineMode && s.stage_type != 1) break;
                    if (s.gate >= 0) set_visible(c, inside(1) ? 0 : 1);
                    break;
                case 1:
                    set_visible(1, 1);
                    // The order matters when c is 1: the car is first shown and then hidden again,
                    // ending at 0. Kind 2 has the same overlap.
                    if (inside(1)) set_visible(c, 0);
                    break;
                case 2:
                    set_visible(c, 1);
                    if (inside(2)) set_visible(1, 0);
                    break;
                case 3: set_visible(c, 0); break;
                default: break;
            }
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (s.empty_list) continue;
            if (s.cars[i].state != 3 || s.cars[i].kind0 == 0) continue;
            // The light slots are filled anew before each car drawn, and skipped for cars that are
            // not.
            if (race && s.lighting == 0) x.calls.push_back({kLightSlotsMark, scene, i, n, 0});
            uint32_t f = view.flags;
            if (p.kind == 0) {
                // The own-car bit is cleared for the car the view belongs to: c in kinds 0 and 1,
                // always car 1 in kind 2, none in kind 3. This holds for the front end's views as
                // well.
                if (i == c) f &= ~sd::view::kOwnCarBit;
                if (s.lighting != 0) f &= ~sd::view::kLightingBits;
            } else if (p.kind == 1) {
                if (i == c) f &= ~sd::view::kOwnCarBit;
            } else if (p.kind == 2) {
                if (i == 1) f &= ~sd::view::kOwnCarBit;
            }
            // visible is copied, so each draw keeps the state of its own moment while later views
            // go on changing it.
            x.draws.push_back({DrawWorld::Car(i), view.keys, f, view.pass, x.pass0_during, visible});
            x.calls.push_back({kCarDraw, DrawWorld::Car(i), 0, 0, sd::sites::kCarDraw});
            drew = true;
        }
    }

    // What stays.
    put(sd::global::kKeyA, word(scene_core::global::kGroupKeyA));
    put(sd::global::kKeyB, word(scene_core::global::kGroupKeyB));
    put(sd::global::kKeyC, kKeyC);
    for (uint32_t k = 0; k < 16; ++k) {
        put(sd::global::kCameraPass0View + 4 * k, pass0[k]);
        // Taken from the last view in the list even if its pass is disabled, unlike the view
        // matrix and vector below, which follow the last enabled pass.
        put(scene + scene_core::record::kView + 4 * k, word(views.back().first + 4 * k));
    }
    if (last_pass) {
        for (uint32_t k = 0; k < 4; ++k) put(sd::global::kViewVector + 4 * k, word(Pass(*last_pass) + 400 + 4 * k));
        for (uint32_t k = 0; k < 16; ++k) put(sd::global::kViewMatrix + 4 * k, word(Pass(*last_pass) + 16 + 4 * k));
    } else {
        // With no pass enabled the starting patterns must survive.
        for (uint32_t a = sd::global::kViewMatrix; a < sd::global::kViewVector + 16; a += 4) put(a, word(a));
    }
    const uint32_t saves = scene + scene_core::record::kGroupKeySaves;
    // The group keys are saved in the scene only when a car is drawn; otherwise the record's fill
    // pattern stays there.
    if (drew) {
        put(saves, word(scene_core::global::kGroupKeyA));
        put(saves + 4, word(scene_core::global::kGroupKeyB));
        put(saves + 8, kKeyC);
    } else {
        for (uint32_t k = 0; k < 3; ++k) put(saves + 4 * k, word(saves + 4 * k));
    }
    for (uint32_t j = 0; j < n && j < visible.size() && !s.empty_list; ++j) put(DrawWorld::Car(j) + sd::car::kVisible, visible[j]);
    // The visibility word near guest 0 must be untouched, which shows that no null node was
    // written through.
    if (s.empty_list) put(sd::car::kVisible, kUnwritten);
    return x;
}

}  // namespace scene_draw_test
