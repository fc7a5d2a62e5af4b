/*
 * Replays the sprite's life on the host, reading and writing the same guest words as the
 * translated code so that the two can be compared bit for bit. Construct, Init and Reset bring a
 * sprite to its hidden state, Place gives it a kind and starts it, Step advances it by that kind,
 * and Record turns its rows towards a pass's camera. The step methods share the sprite's counter,
 * points and alpha, and do nothing while it is not shown. The order of float operations and of
 * random draws is part of the result.
 */
#include "model_sprite_model.h"

#include <cmath>

#include "c_runtime/trig_functions.h"
#include "records/overlay_sprites.h"
#include "vector_library/float_rules.h"

namespace race_overlays_sprites_test {
namespace {

namespace os = ::overlay_sprites;
namespace ms = ::overlay_sprites::model_sprite;
namespace words = ::overlay_sprites::model_sprite::words;

// Guest addresses, not values: W and F read the word behind them on each use, so the model follows
// whatever the constant set holds there.
constexpr uint32_t kOne = os::kOneWord;
constexpr uint32_t kZero = os::kZeroWord;

}  // namespace

// What differs between the two bursts: the period is in steps, the level a byte offset into the
// parameter record, and y_high, speed and fall are addresses of float words.
struct ModelSpriteModel::Burst {
    int32_t period;
    uint32_t level, y_high, speed, fall;
    bool second_draw;
};

void ModelSpriteModel::Construct(uint32_t sprite) const {
    // The second write replaces the first at the same address, so the class table is what stays.
    // Of the vectors only the w lanes are set; x, y and z keep their old bytes until Reset.
    PutW(sprite, os::fn::kOverlayBaseTable);
    PutW(sprite, ms::kClassTable);
    for (const uint32_t v : ms::kVectors) PutW(sprite + v + os::kW, W(kOne));
    for (uint32_t j = 0; j < ms::kPointCount; ++j) PutW(sprite + ms::Point(j) + os::kW, W(kOne));
}

void ModelSpriteModel::Init(uint32_t sprite, uint32_t description, int32_t count) const {
    // Reset does not write the level or the parameter pointer, so both survive the call below. A
    // count of 1 gives the level 1.0.
    PutF(sprite + ms::kLevel, static_cast<float>(count));
    PutW(sprite + ms::kParams, W(description + os::description::kParams));
    Reset(sprite);
}

// Stores the address of each table entry, not the texture word in it: slot 24 gets table + 96.
void ModelSpriteModel::SetTextures(uint32_t sprite, uint32_t table) const {
    for (uint32_t i = 0; i < ms::kTextureCount; ++i) PutW(sprite + ms::Texture(i), table + 4 * i);
}

void ModelSpriteModel::Reset(uint32_t sprite) const {
    auto clear = [&](uint32_t v) {
        for (uint32_t k = 0; k < 12; k += 4) PutW(sprite + v + k, W(kZero));
        PutW(sprite + v + os::kW, W(kOne));
    };
    for (const uint32_t v : ms::kVectors) clear(v);
    for (uint32_t j = 0; j < ms::kPointCount; ++j) clear(ms::Point(j));
    PutW(sprite + ms::kRed, 0);
    PutW(sprite + ms::kGreen, 0);
    PutW(sprite + ms::kBlue, 0);
    PutW(sprite + ms::kAlpha, 1);
    PutW(sprite + ms::kShown, 0);
    PutW(sprite + ms::kRadius, W(kZero));
    PutW(sprite + ms::kAlphaFloat, W(kZero));
    PutW(sprite + ms::kCounter, 0);
    PutW(sprite + ms::kSparkleShown, 0);
    // Step has no case for kind 9, so a reset sprite stays still until Place gives it another.
    PutW(sprite + ms::kKind, 9);
    PutW(sprite + ms::kUvVariant, 4);
    PutW(sprite + ms::kSubMode, 9);
    PutW(sprite + ms::kTextureIndex, 12);
    PutW(sprite + ms::kWord404, 0xFFFFFFFFu);
    PutW(sprite + ms::kWord408, 0xFFFFFFFFu);
}

// Leaves the shown word alone; it is kind 0, for which Step has no case, that stops the animation.
void ModelSpriteModel::PlaceHidden(uint32_t sprite, uint32_t position) const {
    for (uint32_t k = 0; k < 16; k += 4) PutW(sprite + ms::kPosition + k, W(position + k));
    PutW(sprite + ms::kKind, 0);
}

// The index is unsigned, so a negative one passed in also ends as 0. Entry(4, 2) reads 0x82616D0C
// + 8, the table shared by kinds 3 to 5.
uint32_t ModelSpriteModel::Entry(int32_t kind, uint32_t index) const {
    if (index > 8) return 0;
    uint32_t table = 0x826C5CF0u;
    switch (kind) {
        case 1: table = 0x82616CC4u; break;
        case 2: table = 0x82616CE8u; break;
        case 3:
        case 4:
        case 5: table = 0x82616D0Cu; break;
        case 6: table = 0x82616D30u; break;
        case 7: table = 0x82616D54u; break;
        case 8: table = 0x82616D78u; break;
        default: break;
    }
    return W(table + 4 * index);
}

void ModelSpriteModel::ColourOf(uint32_t destination, int32_t id) const {
    // The default for ids not listed. No id appears in two tests, so their order does not matter.
    uint32_t record = 0x826C5D20u;
    if (id == 357 || id == 382) record = 0x82616E10u;
    if (id == 391 || id == 396) record = 0x82616DC0u;
    if (id == 392) record = 0x82616E20u;
    if (id == 393 || id == 397 || id == 399) record = 0x82616DF0u;
    if (id == 394) record = 0x82616DB0u;
    if (id == 395) record = 0x82616E00u;
    if (id == 398) record = 0x82616DE0u;
    CopyVector(destination, record);
}

// Returns 1 on both paths. A sprite already shown only gets the fields above the early return; its
// counter, points, colour and alpha go on from where they were, so placing it again each frame
// does not restart the animation.
uint32_t ModelSpriteModel::Place(uint32_t sprite, uint32_t position, const uint32_t axis[4], uint32_t kind,
                                 uint32_t sub_mode, int32_t racer, uint32_t car_kind) const {
    CopyVector(sprite + ms::kPosition, position);
    for (uint32_t k = 0; k < 4; ++k) PutW(sprite + ms::kAxis + 4 * k, axis[k]);
    PutW(sprite + ms::kWord404, static_cast<uint32_t>(racer));
    PutW(sprite + ms::kWord408, car_kind);
    PutW(sprite + ms::kKind, kind);
    PutW(sprite + ms::kSubMode, sub_mode);
    PutW(sprite + ms::kSparkleShown, 1);
    if (W(sprite + ms::kShown) == 1) return 1;
    const uint32_t r = W(sprite + ms::kParams);
    PutW(sprite + ms::kCounter, W(r));
    for (uint32_t j = 0; j < ms::kPointCount; ++j) CopyVector(sprite + ms::Point(j), position);
    struct Row {
        uint32_t alpha, size, texture, colour;  // colour 0: by racer
        int phases;
    };
    // Alpha and size are byte offsets into the parameter record. This first row serves kinds
    // without one of their own. Kind 4 takes kind 1's row: alpha at +16, radius at +12, texture 0,
    // colour by racer, phases from kFirst.
    Row row{8, 4, 0, 0x82616DB0u, 0};
    if (kind == 1 || kind == 4) row = {16, 12, 0, 0, 1};
    if (kind == 2) row = {24, 20, 1, 0x82616DB0u, 2};
    if (kind == 3) row = {32, 28, 3, 0x82616E30u, 0};
    if (kind == 5 || kind == 6) row = {40, 36, 0, 0, 0};
    if (kind == 7) row = {48, 44, 2, 0x82616DB0u, 0};
    if (kind == 8) row = {56, 52, 0, 0x82616DB0u, 0};
    PutW(sprite + ms::kAlphaFloat, W(r + row.alpha));
    PutW(sprite + ms::kRadius, W(r + row.size));
    PutW(sprite + ms::kTextureIndex, row.texture);
    if (row.colour != 0) {
        CopyVector(sprite + ms::kRed, row.colour);
    } else if (racer == -1) {
        CopyVector(sprite + ms::kRed, 0x826C5D20u);
    } else {
        ColourOf(sprite + ms::kRed, racer);
    }
    // Has to follow the colour copy, whose fourth word is the record's alpha.
    PutW(sprite + ms::kAlpha, TruncatedWord(F(sprite + ms::kAlphaFloat)));
    // Addresses of float words, indexed by sub-mode. The two tables differ only in entries 2 and
    // 4, which are exchanged.
    static constexpr uint32_t kFirst[] = {0x820084E4u, 0x82002568u, 0x82001FD8u, 0x82000D44u, 0x820084E0u,
                                          0x820084DCu, 0x820084D8u, 0x820084D4u, 0x820084D0u};
    static constexpr uint32_t kSecond[] = {0x820084E4u, 0x82002568u, 0x820084E0u, 0x82000D44u, 0x82001FD8u,
                                           0x820084DCu, 0x820084D8u, 0x820084D4u, 0x820084D0u};
    if (row.phases != 0 && sub_mode <= 8) {
        const uint32_t phase = row.phases == 1 ? kFirst[sub_mode] : kSecond[sub_mode];
        // The sum is made in float and cut back to a whole number, so a counter beyond 24 bits may
        // be rounded before the phase is added.
        const float counter = static_cast<float>(static_cast<int32_t>(W(sprite + ms::kCounter)));
        PutW(sprite + ms::kCounter, TruncatedWord(counter + F(phase)));
    }
    PutW(sprite + ms::kShown, 1);
    return 1;
}

// Adds unsigned so that overflow wraps, then turns a negative result into 0: 0x7FFFFFFF plus 1
// becomes 0. Callers can thus take a remainder without meeting a negative phase.
int32_t ModelSpriteModel::Advance(uint32_t address, int32_t k) const {
    int32_t n = static_cast<int32_t>(W(address) + static_cast<uint32_t>(k));
    if (n < 0) n = 0;
    PutW(address, static_cast<uint32_t>(n));
    return n;
}

void ModelSpriteModel::CopyVector(uint32_t to, uint32_t from) const {
    for (uint32_t k = 0; k < 16; k += 4) PutW(to + k, W(from + k));
}

void ModelSpriteModel::StepSparkle(uint32_t sprite) const {
    if (W(sprite + ms::kShown) == 0) return;
    Advance(sprite + ms::kSparkleCounter, 1);
    PutW(sprite + ms::kSparkleShown, 1);
    // Three draws in a fixed order, the last one made even when the sparkle is hidden. It shows
    // only when the second draw divides by 7, and the texture index runs from 3 to 24: a draw of
    // 21 gives 24, one of 22 gives 3.
    PutW(sprite + ms::kSparkleUv, random_.Rand() & 3);
    if (random_.Rand() % 7 != 0) PutW(sprite + ms::kSparkleShown, 0);
    PutW(sprite + ms::kSparkleTexture, random_.Rand() % 22 + 3);
}

void ModelSpriteModel::StepPulse(uint32_t sprite) const {
    if (W(sprite + ms::kShown) == 0) return;
    // The counter moves before it is read, so a counter of 0 starts at phase 1. Phases 0 to 19 add
    // the kLow word, 20 adds zero, and 21 to 40 add one. The float keeps the running sum, and the
    // whole alpha is cut from it.
    const int32_t a = Advance(sprite + ms::kCounter, 1) % 41;
    const float increment = a < 20 ? F(words::kLow) : a == 20 ? F(kZero) : F(kOne);
    const float alpha = F(sprite + ms::kAlphaFloat) + increment;
    PutF(sprite + ms::kAlphaFloat, alpha);
    PutW(sprite + ms::kAlpha, TruncatedWord(alpha));
}

// Points 0 to 3 are positions and points 4 to 7 their velocities. At phase 0 each position returns
// to the origin and draws a new velocity; the move below runs in that step too, so by phase 9 a
// point has gone ten velocities.
void ModelSpriteModel::StepBurst(uint32_t sprite, const Burst& b) const {
    if (W(sprite + ms::kShown) == 0) return;
    const int32_t phase = Advance(sprite + ms::kCounter, 1) % b.period;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t point = sprite + ms::Point(i);
        const uint32_t velocity = sprite + ms::Point(i + 4);
        if (phase == 0) {
            PutW(point, W(kZero));
            PutW(point + 4, W(kZero));
            PutW(point + 8, W(kZero));
            PutW(point + 12, W(kOne));
            PutF(velocity, random_.RandomRange(F(words::kLow), F(kOne)) * F(b.speed));
            PutF(velocity + 4, random_.RandomRange(F(kZero), F(b.y_high)) * F(b.speed));
            PutF(velocity + 8, random_.RandomRange(F(words::kLow), F(kOne)) * F(b.speed));
            // Drawn once per point, so the last of the four stays, but each draw moves the random
            // state.
            PutW(sprite + ms::kUvVariant, random_.Rand() & 3);
            if (b.second_draw) {
                // The value is dropped, yet the draw is needed: without it the random state and
                // later draws would part from the translated run.
                random_.Rand();
                PutW(sprite + ms::kTextureIndex, 1);
            }
        }
        for (uint32_t k = 0; k < 12; k += 4) PutF(point + k, F(point + k) + F(velocity + k));
    }
    const float top = F(W(sprite + ms::kParams) + b.level);
    float level = F(sprite + ms::kLevel);
    if (phase < 10) {
        // Rises with a single rounding, while the fall below rounds the product and the difference
        // separately. Writing both the same way could change the last bit.
        level = vector_library::FmaF(top, F(words::kLevelRise), level);
    } else {
        const float fall = top * F(b.fall);
        level = level - fall;
    }
    // Zero is applied before the top, so the top wins if it is itself below zero. With a top of
    // 97.25, a level of 100 ends at 97.25 and an alpha of 97.
    if (level < F(kZero)) level = F(kZero);
    if (level > top) level = top;
    PutF(sprite + ms::kLevel, level);
    PutW(sprite + ms::kAlpha, TruncatedWord(level));
}

void ModelSpriteModel::StepBurst30(uint32_t sprite) const {
    StepBurst(sprite, {30, 16, words::kBurst30High, words::kBurst30Speed, words::kLevelFall, false});
}

void ModelSpriteModel::StepBurst20(uint32_t sprite) const {
    // The kLevelFall word serves as speed here, and kLevelRise drives both directions: ten rising
    // phases and ten falling ones change the level by the same share of the top.
    StepBurst(sprite, {20, 24, words::kBurst20High, words::kLevelFall, words::kLevelRise, true});
}

void ModelSpriteModel::StepRotate(uint32_t sprite) const {
    if (W(sprite + ms::kShown) == 0) return;
    // Eight degrees a step, so 45 steps make a turn. The sub-mode shifts the start: a counter of 8
    // in sub-mode 2 gives 188 degrees.
    const int32_t counter = Advance(sprite + ms::kCounter, 8);
    PutW(sprite + ms::kAlpha, TruncatedWord(F(sprite + ms::kAlphaFloat)));
    const uint32_t sub_mode = W(sprite + ms::kSubMode);
    int32_t phase = 0;
    switch (sub_mode) {
        case 0: phase = 60; break;
        case 2: phase = 180; break;
        case 4: phase = 360; break;
        case 6: phase = 120; break;
        case 8: phase = 240; break;
        default: break;
    }
    const int32_t turned = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(phase));
    const float angle = static_cast<float>(turned % 360) * F(words::kDegrees);
    const float c = static_cast<float>(c_runtime::Cos(angle));
    const float s = static_cast<float>(c_runtime::Sin(angle));
    const float r = F(sprite + ms::kRadius);
    const float k = F(words::kBurst20High);
    const uint32_t a = sprite + ms::kAxis;
    const float ax = F(a), ay = F(a + 4), az = F(a + 8);
    const uint32_t p = sprite + ms::kPosition;
    float hx = 0, hz = 0, v = 0;
    bool moves = true;
    if (sub_mode == 0 || sub_mode == 2 || sub_mode == 6 || sub_mode == 8) {
        const float zero = F(kZero), one = F(kOne);
        // The axis crossed with the up vector gives a horizontal direction at right angles to it.
        // Sub-modes 0 and 6 swing the opposite way from 2 and 8.
        const V3 x = Cross({ax, ay, az}, {zero, one, zero});
        const float xx = x.x, xz = x.z;
        const float length = Length(Dot(x, x));
        const float crk = (c * r) * k;
        float scale = crk / length;
        if (sub_mode == 0 || sub_mode == 6) scale = -scale;
        hx = xx * scale;
        hz = xz * scale;
        v = s * r;
    } else if (sub_mode == 4) {
        const float length = Length(Dot({ax, ay, az}, {ax, ay, az}));
        const float cr = c * r;
        const float scale = (cr / length) * F(words::kAxisScale);
        hx = ax * scale;
        hz = az * scale;
        const float sr = s * r;
        v = sr * k;
    } else {
        moves = false;  // the undefined sub-modes add nothing
    }
    if (moves) {
        PutF(p, F(p) + hx);
        PutF(p + 4, F(p + 4) + v);
        PutF(p + 8, F(p + 8) + hz);
    }
    // Runs from the oldest point down so that each takes its neighbour's previous place; upwards,
    // point 0 would be copied into all of them. This happens even when the sub-mode adds no
    // movement.
    for (uint32_t i = 9; i >= 1; --i) CopyVector(sprite + ms::Point(i), sprite + ms::Point(i - 1));
    CopyVector(sprite + ms::Point(0), p);
}

void ModelSpriteModel::StepRise(uint32_t sprite) const {
    if (W(sprite + ms::kShown) == 0) return;
    const int32_t c = Advance(sprite + ms::kCounter, 1) % 150;
    PutW(sprite + ms::kAlpha, TruncatedWord(F(sprite + ms::kAlphaFloat)));
    const float add[4] = {F(kZero), F(words::kRise), F(kZero), F(kZero)};
    for (uint32_t i = 9; i >= 1; --i) {
        const uint32_t point = sprite + ms::Point(i);
        // Point i starts again from the sprite when the phase equals i and rises in the other 149
        // steps. A counter going from 2 to 3 restarts point 3 and lifts the rest of 1 to 9; point
        // 0 stays at the sprite.
        if (static_cast<int32_t>(i) == c) {
            CopyVector(point, sprite + ms::kPosition);
            continue;
        }
        for (uint32_t k = 0; k < 4; ++k) PutF(point + 4 * k, vector_library::AddF(F(point + 4 * k), add[k]));
    }
    CopyVector(sprite + ms::Point(0), sprite + ms::kPosition);
}

bool ModelSpriteModel::Record(uint32_t sprite, uint32_t pass) const {
    // Written before the test below, so the pass is stored even when the result is false.
    PutW(sprite + ms::kPassIndex, pass);
    const uint32_t q = os::camera::Pass(pass);
    const V3 eye{F(q + os::camera::kEye), F(q + os::camera::kEye + 4), F(q + os::camera::kEye + 8)};
    V3 view{F(q + os::camera::kDirection), F(q + os::camera::kDirection + 4), F(q + os::camera::kDirection + 8)};
    const V3 at{F(sprite + ms::kPosition), F(sprite + ms::kPosition + 4), F(sprite + ms::kPosition + 8)};
    const V3 d{at.x - eye.x, at.y - eye.y, at.z - eye.z};
    // A sprite behind the eye is turned away; one exactly level with it passes. The direction need
    // not be of unit length yet, as only the sign counts.
    if (Dot(d, view) < F(kZero)) return false;
    const float vv = Dot(view, view);
    if (vv != 0.0f) {
        const float r = RefinedReciprocalRoot(vv);
        view = {view.x * r, view.y * r, view.z * r};
    }
    // With no x part in the view the rows keep their earlier values, and the result is still true.
    if (view.x == F(kZero)) return true;
    const FacingRows rows = RowsFacing(view, {F(kZero), F(kOne), F(kZero)}, F(sprite + ms::kRadius));
    PutRow(image_, sprite + ms::kRow0, rows.r0);
    PutRow(image_, sprite + ms::kRow1, rows.r1);
    return true;
}

void ModelSpriteModel::Step(uint32_t sprite) const {
    switch (W(sprite + ms::kKind)) {
        case 1: StepBurst30(sprite); break;
        case 2: StepBurst20(sprite); break;
        case 3: StepSparkle(sprite); break;
        // The burst goes first: at its phase 0 it draws from the same random state as the sparkle,
        // so swapping the two would change both.
        case 4: StepBurst30(sprite), StepSparkle(sprite); break;
        case 5: StepPulse(sprite), StepSparkle(sprite); break;
        case 6: StepPulse(sprite); break;
        case 7: StepRotate(sprite); break;
        case 8: StepRise(sprite); break;
        default: break;
    }
}

}  // namespace race_overlays_sprites_test
