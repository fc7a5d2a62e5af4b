/*
 * Replays the trail's rules on a guest image, so that a test can compare each word it writes with
 * what the translated functions write. The trail is a ring of slots: AddPoint fills the slot at
 * the tail, Update ages the live slots from the head and drops the oldest, and Draw turns
 * neighbouring live slots into quads. Init must run before the others, since it stores the
 * capacity and the settings address they read. AddPoint measures from the stored last position and
 * does not move it, so SetLastPosition has to follow a laid point. No state is kept in the model
 * itself.
 */
#include "trail_model.h"

#include <bit>
#include <array>
#include <cmath>

#include "records/overlay_sprites.h"
#include "records/trail_marker.h"

namespace trail_marker_test {
namespace {

namespace tr = ::trail_marker::trail;
namespace pt = ::trail_marker::point;
namespace ts = ::trail_marker::trail_settings;
namespace words = ::trail_marker::words;
namespace cam = ::overlay_sprites::camera;

// These are guest addresses, not values. The words are read from the image at each use, so a
// constant set in which ONE is not 1 or ZERO is not 0 changes the model's results as well.
constexpr uint32_t kOne = ::trail_marker::kOneWord;
constexpr uint32_t kZero = ::trail_marker::kZeroWord;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The processor's NaN rule for one operation: the first NaN operand, made
// quiet, else the default NaN 0x7FC00000 for an invalid operation (infinity
// times zero). Host arithmetic leaves which of two NaN operands comes out to
// the compiler's choice of registers.
float ProcessorNaN(float a, float b, float result) {
    if (std::isnan(a)) return std::bit_cast<float>(Bits(a) | 0x00400000u);
    if (std::isnan(b)) return std::bit_cast<float>(Bits(b) | 0x00400000u);
    if (std::isnan(result)) return std::bit_cast<float>(0x7FC00000u);
    return result;
}

// A lane's product on the vector unit.
float VectorProduct(float a, float b) { return ProcessorNaN(a, b, a * b); }

// The grouping fixes the rounding and must stay. With products 1, 1e8 and -1e8 for x, y and z, 1e8
// + 1 rounds to 1e8 and the sum is 0; adding y and z first would give 1.
float Dot(const float (&a)[3], const float (&b)[3]) { return a[2] * b[2] + (a[1] * b[1] + a[0] * b[0]); }

}  // namespace

uint32_t Truncate(float value) {
    if (std::isnan(value)) return 0x80000000u;
    // The literal rounds to 2^31 as a float, so this catches exactly the values too large for
    // int32_t, whose cast would be undefined. The largest float that gets past it is 2147483520.
    if (value >= 2147483647.0f) return 0x7FFFFFFFu;
    if (value <= -2147483648.0f) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}

float Length(float x, float y, float z) {
    const float s = z * z + (y * y + x * x);
    if (s == 0.0f) return s;
    // The estimate gets one Newton step, written out so that its roundings are kept. For s = 4, r
    // is 0.5, rr * hs is 0.25 * 2, the correction is 0 and the length is 2. An infinite s makes r
    // zero and rr * hs a NaN, so the result is NaN, not infinity.
    const float r = 1.0f / std::sqrt(s);
    const float rr = r * r;
    const float hs = 0.5f * s;
    const float refined = r - (rr * hs - 0.5f) * r;
    return s * refined;
}

// The sum wraps at 2^32 as guest addresses do. The index is not checked against the capacity.
uint32_t TrailModel::Slot(uint32_t trail, uint32_t k) const { return trail + tr::kSlots + tr::kSlotSize * k; }

void TrailModel::Construct(uint32_t trail) const {
    image_.Write<uint32_t>(trail, tr::kClassTable);
    const uint32_t one = image_.Read<uint32_t>(kOne);
    // All kSlotCount slots are touched whatever capacity Init sets later, and only the fourth word
    // of each vector is written; the other words keep what memory held.
    for (uint32_t k = 0; k < tr::kSlotCount; ++k)
        for (const uint32_t v : pt::kVectors) image_.Write<uint32_t>(Slot(trail, k) + v + 12, one);
    image_.Write<uint32_t>(trail + tr::kConstructExtraOne, one);
}

void TrailModel::Init(uint32_t trail, uint32_t description, uint32_t count) const {
    image_.Write<uint32_t>(trail + tr::kCapacity, count);
    image_.Write<uint32_t>(trail + tr::kSettings, image_.Read<uint32_t>(description + 8));
    // Reset reads the capacity back from the trail, so the count has to be stored first.
    Reset(trail);
}

void TrailModel::Reset(uint32_t trail) const {
    image_.Write<uint32_t>(trail + tr::kHead, 0);
    image_.Write<uint32_t>(trail + tr::kTail, 0);
    image_.Write<uint32_t>(trail + tr::kLive, 0);
    const uint32_t zero = image_.Read<uint32_t>(kZero), one = image_.Read<uint32_t>(kOne);
    auto origin = [&](uint32_t at) {
        for (uint32_t k = 0; k < 12; k += 4) image_.Write<uint32_t>(at + k, zero);
        image_.Write<uint32_t>(at + 12, one);
    };
    origin(trail + tr::kLast);
    // Read as signed, so 0xFFFFFFFF is -1 and the loop does not run; the ring's counters and the
    // last position are still reset.
    const int32_t n = image_.Read<int32_t>(trail + tr::kCapacity);
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t s = Slot(trail, static_cast<uint32_t>(k));
        for (const uint32_t v : pt::kVectors) origin(s + v);
        for (const uint32_t w : {pt::kRed, pt::kGreen, pt::kBlue, pt::kVisible, pt::kLife, pt::kRun, pt::kBreak,
                                 pt::kCell})
            image_.Write<uint32_t>(s + w, 0);
        image_.Write<uint32_t>(s + pt::kAlpha, pt::kResetAlpha);
        // The float fields take the title's ZERO word, while the integer fields above take a
        // literal 0; the two differ when ZERO is not 0.
        for (const uint32_t w : {pt::kWidth, pt::kAlphaFloat, pt::kPeak}) image_.Write<uint32_t>(s + w, zero);
    }
}

void TrailModel::Update(uint32_t trail) const {
    int32_t live = image_.Read<int32_t>(trail + tr::kLive);
    if (live == 0) return;
    const int32_t n = image_.Read<int32_t>(trail + tr::kCapacity);
    int32_t head = image_.Read<int32_t>(trail + tr::kHead);
    // The test for 0 keeps the remainder from dividing by zero.
    auto next = [n](int32_t a) { return n == 0 ? 0 : (a + 1) % n; };
    // Only the head is tested, once a call and before lives are lowered. A point laid with life 1
    // therefore drops to 0 in one Update and leaves in a later one.
    if (image_.Read<int32_t>(Slot(trail, head) + pt::kLife) <= 0) {
        image_.Write<uint32_t>(Slot(trail, head) + pt::kRun, 0);
        image_.Write<uint32_t>(Slot(trail, head) + pt::kVisible, 0);
        head = next(head);
        --live;
        image_.Write<int32_t>(trail + tr::kHead, head);
        image_.Write<int32_t>(trail + tr::kLive, live);
        if (live == 0) return;
        // The new head has lost the point it continued from, so it becomes the start of a run.
        image_.Write<uint32_t>(Slot(trail, head) + pt::kRun, pt::kStartsRun);
    }
    const uint32_t settings = image_.Read<uint32_t>(trail + tr::kSettings);
    const uint32_t full_life = image_.Read<uint32_t>(settings + ts::kLife);
    const uint32_t fade = image_.Read<uint32_t>(settings + ts::kFade);
    for (int32_t j = 0, k = head; j < live; ++j, k = next(k)) {
        const uint32_t s = Slot(trail, static_cast<uint32_t>(k));
        int32_t life = image_.Read<int32_t>(s + pt::kLife) - 1;
        if (life < 0) life = 0;
        image_.Write<int32_t>(s + pt::kLife, life);
        // With a full life of 12, the first Update leaves 11 (difference 1, unchanged) and the
        // second leaves 10 (difference 2, shown). The subtraction is unsigned, so a life above the
        // full life wraps to a large difference and is shown too.
        if (full_life - static_cast<uint32_t>(life) >= 2) image_.Write<uint32_t>(s + pt::kVisible, 1);
        const float peak = image_.Read<float>(s + pt::kPeak);
        float alpha = peak;
        // With a fade of 5 and 4 ticks left, alpha is 4 * (1 / 5) of the peak. A fade of 0 can
        // never exceed the life, so the division by it is not reached.
        if (fade > static_cast<uint32_t>(life))
            alpha = (static_cast<float>(life) * (K(kOne) / static_cast<float>(fade))) * peak;
        // ZERO is applied first and the peak second, so a peak below ZERO wins. A NaN alpha fails
        // both comparisons and passes through to Truncate.
        if (K(kZero) > alpha) alpha = K(kZero);
        if (alpha > peak) alpha = peak;
        image_.Write<float>(s + pt::kAlphaFloat, alpha);
        image_.Write<uint32_t>(s + pt::kAlpha, Truncate(alpha));
    }
}

bool TrailModel::AddPoint(uint32_t trail, uint32_t point, float up_x, float up_y, float up_z, uint32_t mode,
                          uint32_t visible, double speed, double width) const {
    const int32_t live = image_.Read<int32_t>(trail + tr::kLive);
    const int32_t n = image_.Read<int32_t>(trail + tr::kCapacity);
    // The signed comparison also refuses capacities of 0 and 0xFFFFFFFF, which keeps the remainder
    // at the end from dividing by zero.
    if (live >= n) return false;
    const uint32_t last = trail + tr::kLast;
    float d[3];
    for (uint32_t c = 0; c < 3; ++c) d[c] = image_.Read<float>(point + 4 * c) - image_.Read<float>(last + 4 * c);
    // A NaN length is unequal to everything, so such a point goes on to be laid.
    if (Length(d[0], d[1], d[2]) == K(kZero)) return false;

    const int32_t tail = image_.Read<int32_t>(trail + tr::kTail);
    const uint32_t s = Slot(trail, static_cast<uint32_t>(tail));
    for (uint32_t k = 0; k < 16; k += 4) {
        image_.Write<uint32_t>(s + pt::kPosition + k, image_.Read<uint32_t>(point + k));
        image_.Write<uint32_t>(s + pt::kPrevious + k, image_.Read<uint32_t>(last + k));
    }
    // Three words only: the direction's fourth word stays as the slot had it, and Draw compares
    // it.
    for (uint32_t c = 0; c < 3; ++c) image_.Write<float>(s + pt::kDirection + 4 * c, d[c]);
    image_.Write<float>(s + pt::kWidth, static_cast<float>(width));
    image_.Write<uint32_t>(s + pt::kRun, mode == 2 && live != 0 ? pt::kContinuesRun : pt::kStartsRun);

    const uint32_t settings = image_.Read<uint32_t>(trail + tr::kSettings);
    // The fused operation rounds once in double and then once to float; a separate multiply and
    // add could differ in the last bit.
    float peak = static_cast<float>(
        std::fma(speed, static_cast<double>(K(words::kSpeedFactor)), image_.Read<float>(settings + ts::kAlphaBase)));
    // A NaN peak fails this comparison and stays uncapped.
    if (K(words::kPeakCap) < peak) peak = K(words::kPeakCap);
    image_.Write<float>(s + pt::kPeak, peak);
    image_.Write<float>(s + pt::kAlphaFloat, peak);
    image_.Write<uint32_t>(s + pt::kAlpha, Truncate(peak));
    image_.Write<uint32_t>(s + pt::kVisible, visible);
    image_.Write<uint32_t>(s + pt::kLife, image_.Read<uint32_t>(settings + ts::kLife));
    image_.Write<uint32_t>(s + pt::kCell, 0);
    for (const uint32_t w : {pt::kRed, pt::kGreen, pt::kBlue}) image_.Write<uint32_t>(s + w, pt::kAddedColour);

    // The side offset: -(U x D) per lane, scaled to the width, H of it each way.
    const float side[3] = {-(up_y * d[2] - up_z * d[1]), -(up_z * d[0] - up_x * d[2]), -(up_x * d[1] - up_y * d[0])};
    // For U = (0, 1, 0) and D = (1, 0, 0) the side is (0, 0, 1), its length 1 and k the width.
    // When U is parallel to D the length is 0, k is infinite for a positive width, and infinity
    // times zero makes the edges NaN.
    const float k = static_cast<float>(width) / Length(side[0], side[1], side[2]);
    for (uint32_t c = 0; c < 3; ++c) {
        const float p = image_.Read<float>(s + pt::kPosition + 4 * c);
        const float o = VectorProduct(k, side[c]);
        const float h = ProcessorNaN(o, K(words::kEdgeFactor), o * K(words::kEdgeFactor));
        // p stands before h because the first NaN operand is the one that comes out; swapping them
        // could change the bits written.
        image_.Write<float>(s + pt::kEdgeB + 4 * c, ProcessorNaN(p, h, p + h));
        image_.Write<float>(s + pt::kEdgeA + 4 * c, ProcessorNaN(p, h, p - h));
    }
    image_.Write<int32_t>(trail + tr::kTail, (tail + 1) % n);
    image_.Write<int32_t>(trail + tr::kLive, live + 1);
    return true;
}

void TrailModel::SetLastPosition(uint32_t trail, uint32_t point) const {
    for (uint32_t k = 0; k < 16; k += 4) image_.Write<uint32_t>(trail + tr::kLast + k, image_.Read<uint32_t>(point + k));
}

// Besides building the lists, this writes to the trail: the later slot of a broken pair gets its
// kBreak word.
ModelDraw TrailModel::Draw(uint32_t trail, uint32_t pass_index) const {
    ModelDraw draw;
    const int32_t live = image_.Read<int32_t>(trail + tr::kLive);
    if (live < 2) return draw;
    draw.recorded = true;
    const uint32_t texture = image_.Read<uint32_t>(image_.Read<uint32_t>(trail + tr::kTextures));
    draw.ribbon.texture = draw.wedges.texture = texture;
    const uint32_t pass = cam::Pass(pass_index);
    const float eye[3] = {image_.Read<float>(pass + cam::kEye), image_.Read<float>(pass + cam::kEye + 4),
                          image_.Read<float>(pass + cam::kEye + 8)};
    const float view[3] = {image_.Read<float>(pass + cam::kDirection), image_.Read<float>(pass + cam::kDirection + 4),
                           image_.Read<float>(pass + cam::kDirection + 8)};
    const int32_t n = image_.Read<int32_t>(trail + tr::kCapacity);
    const int32_t head = image_.Read<int32_t>(trail + tr::kHead);
    const uint32_t one = image_.Read<uint32_t>(kOne);
    auto vec = [&](uint32_t at) {
        return std::array<float, 3>{image_.Read<float>(at), image_.Read<float>(at + 4), image_.Read<float>(at + 8)};
    };
    for (int32_t j = 0; j < live - 1; ++j) {
        // With n = 3 and head = 2, the first pair is slots 2 and 0. X is the older point, Y the
        // newer.
        const int32_t xi = (head + j) % n, yi = (xi + 1) % n;
        const uint32_t x = Slot(trail, static_cast<uint32_t>(xi)), y = Slot(trail, static_cast<uint32_t>(yi));
        // Points laid one Update apart differ by one in life: X has aged to 59 when Y is laid at
        // 60. A missed tick gives 58 and 60, a difference of 2, and no quad joins them.
        if (image_.Read<uint32_t>(y + pt::kLife) - image_.Read<uint32_t>(x + pt::kLife) != 1 ||
            image_.Read<uint32_t>(x + pt::kRun) == 0) {
            image_.Write<uint32_t>(y + pt::kBreak, pt::kBroken);
            continue;
        }
        const auto yp = vec(y + pt::kPosition);
        const float t[3] = {yp[0] - eye[0], yp[1] - eye[1], yp[2] - eye[2]};
        // Only the newer point is tested against the view direction, and one exactly level with
        // the eye is kept.
        if (Dot(t, view) < K(kZero)) continue;
        if (image_.Read<uint32_t>(y + pt::kVisible) == 0) continue;
        const auto xd = vec(x + pt::kDirection), yd = vec(y + pt::kDirection);
        const float xda[3] = {xd[0], xd[1], xd[2]}, yda[3] = {yd[0], yd[1], yd[2]};
        // Skips a turn of more than a right angle between the two steps.
        if (Dot(xda, yda) < K(kZero)) continue;
        // The turn's side: 0 for equal directions (all four words), else the
        // sign of -(Y.x X.z - Y.z X.x), 1 above ZERO.
        int side = 0;
        bool equal = true;
        for (uint32_t k = 0; k < 16; k += 4)
            equal = equal && image_.Read<float>(y + pt::kDirection + k) == image_.Read<float>(x + pt::kDirection + k);
        // X = (1, 0, 0) and Y = (1, 0, 1) give -(0 - 1) = 1, so side 1 where ZERO is 0. Directions
        // are not normalised: (1, 0, 0) and (2, 0, 0) are unequal with a product of 0, and get -1.
        if (!equal) side = -(yd[0] * xd[2] - yd[2] * xd[0]) > K(kZero) ? 1 : -1;

        auto copied = [&](uint32_t at, uint32_t (&out)[4]) {
            for (uint32_t k = 0; k < 4; ++k) out[k] = image_.Read<uint32_t>(at + 4 * k);
        };
        auto minus = [&](uint32_t p, uint32_t q, uint32_t r, uint32_t (&out)[4]) {
            for (uint32_t k = 0; k < 3; ++k) {
                const float dd = image_.Read<float>(q + 4 * k) - image_.Read<float>(r + 4 * k);
                out[k] = Bits(image_.Read<float>(p + 4 * k) - dd);
            }
            out[3] = one;
        };
        const uint32_t ya = y + pt::kEdgeA, yb = y + pt::kEdgeB, xa = x + pt::kEdgeA, xb = x + pt::kEdgeB;
        ModelQuad q{};
        if (side == 0) {
            copied(ya, q.corner[0]), copied(xa, q.corner[1]), copied(yb, q.corner[2]), copied(xb, q.corner[3]);
        } else if (side < 0) {
            // The step along edge A is applied to both edges, making a parallelogram: corner 1
            // falls on X's edge A up to rounding, while corner 3 generally misses X's edge B. The
            // other branch does the same with the edges exchanged.
            copied(ya, q.corner[0]), minus(ya, ya, xa, q.corner[1]), copied(yb, q.corner[2]);
            minus(yb, ya, xa, q.corner[3]);
        } else {
            copied(yb, q.corner[0]), minus(yb, yb, xb, q.corner[1]), copied(ya, q.corner[2]);
            minus(ya, yb, xb, q.corner[3]);
        }
        for (uint32_t c = 0; c < 4; ++c) copied(y + pt::kRed, q.colour[c]);
        q.mirror = 4;
        q.cell = image_.Read<uint32_t>(y + pt::kCell);
        draw.ribbon.quads.push_back(q);
        if (side != 0) {
            ModelQuad w = q;
            // Corners 0 and 2 coincide, so the wedge is a triangle from the ribbon's computed
            // corner to X's two edges, filling the gap there. Colour, mirror and cell come from
            // the ribbon quad.
            for (uint32_t k = 0; k < 4; ++k) w.corner[0][k] = w.corner[2][k] = q.corner[3][k];
            copied(xa, w.corner[1]);
            copied(xb, w.corner[3]);
            draw.wedges.quads.push_back(w);
        }
        // Tested after the pushes, so a list can reach 500 quads but not pass it. A wedge is added
        // only after a ribbon quad, so the ribbon is never the shorter list.
        if (draw.ribbon.quads.size() >= 500 || draw.wedges.quads.size() >= 500) break;
    }
    return draw;
}

}  // namespace trail_marker_test
