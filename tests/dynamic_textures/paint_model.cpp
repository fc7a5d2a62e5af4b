/*
 * Carries an image's four corners through the point transform, splits the shape into two triangles
 * and fills them row by row. Rows give span ends with texture coordinates, spans clip to the
 * rectangle, and each remaining pixel is sampled and blended over what the destination holds.
 * Coordinates count from the rectangle's corner until the span adds its origin. Regrouping a float
 * expression, or fusing a separate step, can change the last bit and so the pixels.
 */
#include "paint_model.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "c_runtime/trig_functions.h"

namespace dynamic_textures_test::paint_model {

// The cast is undefined for NaN and outside int32_t, so those values are settled first; -2^31
// itself fits.
int32_t Truncate(float value) {
    if (std::isnan(value) || value < -2147483648.0f) return INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

int64_t Truncate64(float value) {
    if (std::isnan(value) || value < -9223372036854775808.0f) return INT64_MIN;
    if (value >= 9223372036854775808.0f) return INT64_MAX;
    return static_cast<int64_t>(value);
}

// Scales about the pivot, then turns. One product of each pair is fused, and the two sums add
// pivot and offset in different orders; both affect rounding.
Point TransformPoint(Point in, Point pivot, Point scale, Point offset, float angle) {
    const float x = (in.x - pivot.x) * scale.x;
    const float y = (in.y - pivot.y) * scale.y;
    const float s = static_cast<float>(c_runtime::Sin(angle));
    const float c = static_cast<float>(c_runtime::Cos(angle));
    const float t1 = s * y;
    const float t2 = s * x;
    const float xr = std::fmaf(c, x, -t1);
    const float yr = std::fmaf(c, y, t2);
    return {(xr + pivot.x) + offset.x, (offset.y + yr) + pivot.y};
}

namespace {

// a - b in 32 bits, wrapping as the guest's subf does.
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// Picks a pixel and its next neighbour; size must be at least 1. With size 5, at 3 gives 3 and 4,
// while 4 or more gives 4 twice.
void Pair(int32_t at, int32_t size, int32_t& a, int32_t& b) {
    if (at < 0) {
        a = b = 0;
    } else if (size > static_cast<int64_t>(at) + 1) {  // without the title's 32-bit wrap
        a = at;
        b = at + 1;
    } else {
        a = b = size - 1;
    }
}

// Shifts each product before adding, so the lowest lane loses the carry between fractions: 1 in
// both pixels at weight 128 gives 0 there, where Ag's single shift of 256 gives 1.
uint32_t Rb(uint32_t p, uint32_t q, uint32_t w) {
    return ((((p & 0x00FF00FFu) * (256u - w)) >> 8) + (((q & 0x00FF00FFu) * w) >> 8)) & 0x00FF00FFu;
}
uint32_t Ag(uint32_t p, uint32_t q, uint32_t w) {
    return ((((p >> 8) & 0x00FF00FFu) * (256u - w) + ((q >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
}

}  // namespace

uint32_t SampleBilinear(const Image& source, float u, float v, const Constants& k) {
    const int32_t x0 = Truncate(u), y0 = Truncate(v);
    const float fu = u - static_cast<float>(x0), fv = v - static_cast<float>(y0);
    int32_t xa, xb, ya, yb;
    Pair(x0, source.width, xa, xb);
    Pair(y0, source.height, ya, yb);
    // A position between -1 and 0 truncates to 0 and leaves a negative fraction: -0.5 at weight
    // 256 gives -128, which wraps as unsigned.
    const auto wx = static_cast<uint32_t>(Truncate64(fu * k.weight));
    const auto wy = static_cast<uint32_t>(Truncate64(fv * k.weight));
    const uint32_t p00 = source.At(xa, ya), p10 = source.At(xb, ya), p01 = source.At(xa, yb), p11 = source.At(xb, yb);
    const uint32_t rt = Rb(p00, p10, wx), gt = Ag(p00, p10, wx), rb = Rb(p01, p11, wx), gb = Ag(p01, p11, wx);
    return ((((rt * (256u - wy)) >> 8) + ((rb * wy) >> 8)) & 0x00FF00FFu) |
           ((gt * (256u - wy) + gb * wy) & 0xFF00FF00u);
}

// Alpha is weighted like a colour: 128 over a destination alpha of 0 gives 128 * 128 >> 8, or 64.
uint32_t BlendPixel(uint32_t d, uint32_t c) {
    const uint32_t a = c >> 24;
    if (a == 0) return d;
    return (((((d & 0x00FF00FFu) * (256u - a)) >> 8) + (((c & 0x00FF00FFu) * a) >> 8)) & 0x00FF00FFu) |
           ((((d >> 8) & 0x00FF00FFu) * (256u - a) + ((c >> 8) & 0x00FF00FFu) * a) & 0xFF00FF00u);
}

namespace {

struct Target {
    Image& destination;
    const Rectangle& rectangle;
    const Image& source;
    const Constants& k;
    int32_t Width() const { return rectangle.x1 - rectangle.x0; }
    int32_t Height() const { return rectangle.y1 - rectangle.y0; }
};

void Span(Target& t, int32_t xa, int32_t xb, int32_t y, Uv a, Uv b) {
    if (y < 0 || y >= t.Height() || xa == xb) return;
    int32_t left = xa, right = xb;
    Uv l = a, r = b;
    if (left > right) {
        std::swap(left, right);
        std::swap(l, r);
    }
    // With centre 0.5, u 2.5 becomes 2.0, so a texel's centre reads that texel unmixed.
    l = {l.u - t.k.centre, l.v - t.k.centre};  // the mode's bit 31 is always set
    r = {r.u - t.k.centre, r.v - t.k.centre};
    // Clipping moves the texture coordinate with the end: left -4 and right 6 give f = 0.4. The
    // right clip then works from the clipped left end.
    if (left < 0) {
        const float f = static_cast<float>(Sub(0, left)) / static_cast<float>(Sub(right, left));
        l = {l.u + (r.u - l.u) * f, l.v + (r.v - l.v) * f};
        left = 0;
    }
    if (right >= t.Width()) {
        const float g = static_cast<float>(Sub(right, t.Width())) / static_cast<float>(Sub(right, left));
        r = {r.u + (l.u - r.u) * g, r.v + (l.v - r.v) * g};
        right = t.Width();
    }
    if (left >= right) return;
    const float du = r.u - l.u, dv = r.v - l.v, n = static_cast<float>(Sub(right, left));
    for (int32_t x = left; x < right; ++x) {
        const float s = static_cast<float>(x - left) / n;
        const uint32_t c = SampleBilinear(t.source, s * du + l.u, s * dv + l.v, t.k);
        uint32_t& d = t.destination.At(t.rectangle.x0 + x, t.rectangle.y0 + y);
        d = BlendPixel(d, c);
    }
}

struct Edge {
    float x, u, v, dx, du, dv;
};

void Row(Target& t, const Edge& shrt, const Edge& lng, float h, int32_t first, int32_t step) {
    const float c = t.k.centre;
    const float sf = static_cast<float>(step);
    const float tt = sf / h, s = (sf + c) / h;
    const int32_t xs = Truncate(std::fmaf(shrt.dx, tt, shrt.x));
    const float xsc = std::fmaf(shrt.dx, s, shrt.x);
    const float us = shrt.du * s + shrt.u, vs = shrt.dv * s + shrt.v;
    const int32_t xl = Truncate(std::fmaf(lng.dx, tt, lng.x));
    const float xlc = std::fmaf(lng.dx, s, lng.x);
    const float ul = lng.du * s + lng.u, vl = lng.dv * s + lng.v;
    const float kl = ((static_cast<float>(xl) - xlc) + c) / (xsc - xlc);
    const float ks = ((static_cast<float>(xs) - xsc) + c) / (xlc - xsc);
    const Uv a{us + ks * (ul - us), vs + ks * (vl - vs)};
    const Uv b{ul + kl * (us - ul), vl + kl * (vs - vl)};
    Span(t, xs, xl, static_cast<int32_t>(static_cast<int64_t>(first) + step), a, b);
}

void Triangle(Target& t, const Vertex (&v)[3]) {
    int a = 0, b = 1, m = 2;
    if (v[0].y > v[1].y) std::swap(a, b);
    if (v[a].y > v[2].y) {
        m = a;
        a = 2;
    }
    if (v[b].y > v[m].y) std::swap(b, m);
    const Vertex &top = v[a], &mid = v[b], &bot = v[m];
    const float c = t.k.centre;
    const int32_t yt = Truncate(top.y + c), ym = Truncate(mid.y + c), yb = Truncate(bot.y + c);
    // Also keeps htb from being a zero divisor.
    if (yt == yb) return;
    const float htb = static_cast<float>(Sub(yb, yt)), htm = static_cast<float>(Sub(ym, yt));
    // The long edge is split at the middle vertex's truncated row: rows 2, 5 and 12 give q = 0.3.
    const float q = htm / htb;
    const float xlm = (bot.x - top.x) * q + top.x;
    const float ulm = (bot.uv.u - top.uv.u) * q + top.uv.u;
    const float vlm = (bot.uv.v - top.uv.v) * q + top.uv.v;
    const int32_t rows = t.Height();
    // Clipped rows still count as steps: first -3 begins at row 0 with step 3. The 64-bit y keeps
    // y - first from overflowing when first is INT32_MIN.
    auto walk = [&](int32_t first, int32_t end, const Edge& s, const Edge& l, float h) {
        for (int64_t y = std::max(first, 0); y < std::min(end, rows); ++y)
            Row(t, s, l, h, first, static_cast<int32_t>(y - first));
    };
    // A flat top or bottom skips its half, whose height would divide by zero in Row.
    if (yt < ym)
        walk(yt, ym, {top.x, top.uv.u, top.uv.v, mid.x - top.x, mid.uv.u - top.uv.u, mid.uv.v - top.uv.v},
             {top.x, top.uv.u, top.uv.v, xlm - top.x, ulm - top.uv.u, vlm - top.uv.v}, htm);
    if (ym < yb)
        walk(ym, yb, {mid.x, mid.uv.u, mid.uv.v, bot.x - mid.x, bot.uv.u - mid.uv.u, bot.uv.v - mid.uv.v},
             {xlm, ulm, vlm, bot.x - xlm, bot.uv.u - ulm, bot.uv.v - vlm}, static_cast<float>(Sub(yb, ym)));
}

}  // namespace

void FillTriangle(Image& destination, const Rectangle& rectangle, const Image& source, const Vertex (&v)[3],
                  const Constants& k) {
    Target t{destination, rectangle, source, k};
    Triangle(t, v);
}

void DrawImage(Image& destination, const Rectangle& rectangle, const Image& source, bool mirror, float angle,
               Point offset, Point scale, const Constants& k) {
    Target t{destination, rectangle, source, k};
    const float wf = static_cast<float>(source.width), hf = static_cast<float>(source.height);
    const float width = static_cast<float>(t.Width()), height = static_cast<float>(t.Height());
    const Point pivot{wf * k.centre, k.centre * hf};
    // TransformPoint adds the pivot back, so it is taken off here: width 48, image width 8 and
    // offset 2 give 22, and the pivot lands at 26.
    const Point shift{std::fmaf(width, k.centre, offset.x - pivot.x), std::fmaf(height, k.centre, offset.y - pivot.y)};
    Point p[4] = {{k.zero, k.zero}, {wf, k.zero}, {k.zero, hf}, {wf, hf}};
    for (Point& corner : p) corner = TransformPoint(corner, pivot, scale, shift, angle);
    Uv q[4] = {{k.zero, k.zero}, {wf, k.zero}, {k.zero, hf}, {wf, hf}};
    // Mirroring swaps texture corners left to right and leaves the positions alone.
    if (mirror) {
        std::swap(q[0], q[1]);
        std::swap(q[2], q[3]);
    }
    Triangle(t, {{p[0].x, p[0].y, q[0]}, {p[1].x, p[1].y, q[1]}, {p[2].x, p[2].y, q[2]}});
    Triangle(t, {{p[1].x, p[1].y, q[1]}, {p[2].x, p[2].y, q[2]}, {p[3].x, p[3].y, q[3]}});
}

}  // namespace dynamic_textures_test::paint_model
