// The marker's draw against a host model on both title-word sets: in world
// mode the single sprite handed to WorldSprites::RecordIfShown (facing, a
// view direction of length ZERO keeping the basis, behind the camera
// nothing), in screen mode the vectors handed to the angle helper (the
// reference position where a length is ZERO) and the rectangle handed to
// ScreenRect::Draw with 604 (the angle's sign by the cross product, an angle
// of -1 or NaN giving no shift, the clamps at both edges), and nothing for
// an inactive marker, a size of ZERO or a mode of 2.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/trail_marker.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/run_from.h"
#include "support/title_constants.h"
#include "support/stand_in.h"
#include "trail_model.h"

// The screen rectangle's recorder (an override), answered by the tests.
QEL_TEST_STAND_IN(82129280)

namespace trail_marker_test {
namespace {
namespace QEL_TEST_UNIT {

namespace mk = ::trail_marker::marker;
namespace md = ::trail_marker::marker_draw;
namespace cam = ::overlay_sprites::camera;
namespace sl = ::overlay_sprites::sprite_list;
namespace sr = ::overlay_sprites::screen_rect;
using test_support::physics::ConstantSet;
using test_support::physics::SetName;

// The addresses from here to the texture table are the test's own places in guest memory, while
// the 0x82 ones are title functions that the fixture replaces with recorders.
constexpr uint32_t kMarker = 0x40300000u;
constexpr uint32_t kTextureTable = 0x40301000u;
constexpr uint32_t kPassIndex = 1;
constexpr uint32_t kAngleHelper = 0x821266C8u;
constexpr uint32_t kScreenRectDraw = 0x82129280u;
constexpr uint32_t kRecordIfShown = 0x82129298u;  // WorldSprites::RecordIfShown

struct V4 {
    float x, y, z, w;
};
float Length(const V4& v) { return trail_marker_test::Length(v.x, v.y, v.z); }
// This is the ordinary a x b written as a negated difference, so a component that cancels comes
// out as -0.0 instead of +0.0. ExpectSprite compares the basis as bits, so rewriting it without
// the outer minus would change the expected words. For finite input w is -0.0 as well.
V4 Cross(const V4& a, const V4& b) {
    return {-(b.y * a.z - b.z * a.y), -(b.z * a.x - b.x * a.z), -(b.x * a.y - b.y * a.x), -(b.w * a.w - b.w * a.w)};
}
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
// A float of a vector handed by value: the register's high or low word.
float f(uint64_t reg, bool high) { return std::bit_cast<float>(static_cast<uint32_t>(high ? reg >> 32 : reg)); }

class MarkerDraw : public testing::TestWithParam<ConstantSet> {
protected:
    // The title constants go in first because the models read them back through K. Each word of
    // the marker is then filled with a value made from its own offset, so a field the draw reads
    // by mistake gives a recognisable number in a failure.
    MarkerDraw() : set_(GetParam()) {
        test_support::physics::WriteTitleConstants(image_, set_);
        for (uint32_t k = 0; k < mk::kRecordSize; k += 4) image_.Write<uint32_t>(kMarker + k, 0x5C000000u + k);
        // The marker's texture slots hold addresses of table words, not textures, so the draw has
        // to follow one more pointer. Index 2 leads to the table word at +24, which holds
        // 0x7E0000B2, the value Texture() returns.
        for (uint32_t k = 0; k < 4; ++k) {
            image_.Write<uint32_t>(kTextureTable + 16 + 4 * k, 0x7E0000B0u + k);
            image_.Write<uint32_t>(kMarker + mk::Texture(k), kTextureTable + 16 + 4 * k);
        }
        image_.Write<uint32_t>(kMarker + mk::kActive, 1);
        image_.Write<uint32_t>(kMarker + mk::kTextureIndex, 2);
        // Adding the field's offset gives the four channels different values, so a swapped channel
        // shows up in the corner colours.
        for (const uint32_t w : {mk::kRed, mk::kGreen, mk::kBlue, mk::kAlpha})
            image_.Write<uint32_t>(kMarker + w, 0x10u + w);
        SetV(mk::kPosition, {4.0f, 1.0f, 20.0f, 1.0f});
        SetV(mk::kReference, {-3.0f, 0.0f, 2.0f, 1.0f});
        // These starting axes are deliberately unlike any basis the draw makes at the tested
        // sizes. The tests look for 0.5 in right's x to tell that the basis was left alone.
        SetV(mk::kRight, {0.5f, 0.0f, 0.25f, 0.0f});
        SetV(mk::kUp, {0.0f, 0.75f, 0.0f, 0.0f});
        // The default camera looks along +z from z -6 with the marker at z 20, which puts the
        // marker 26 units ahead.
        Pass({1.0f, 2.0f, -6.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
        // ScreenModel repeats 1024 and 288 as literals, so a change here must be made there too.
        image_.Write<int32_t>(cam::Pass(kPassIndex) + md::kViewWidth, 1024);
        image_.Write<int32_t>(cam::Pass(kPassIndex) + md::kViewHeight, 288);
        // The sprite's words are copied during the call, so later writes to that memory cannot
        // alter what the tests compare. The link register check pins the call to the expected
        // place in the draw.
        fakes_.BindBody(kRecordIfShown, [this](PPCContext& ctx, uint8_t*) {
            std::vector<uint32_t> words;
            for (uint32_t k = 0; k < sl::kRecordSize; k += 4) words.push_back(image_.Read<uint32_t>(U(ctx.r3) + k));
            sprites_.push_back(words);
            EXPECT_EQ(U(ctx.r4), cam::Pass(kPassIndex));
            EXPECT_EQ(U(ctx.r5), 270u) << "the layer of pass 1";
            EXPECT_EQ(U(ctx.lr), md::sites::kRecordIfShown);
        });
        // The four registers carry two vectors by value, two floats in each with the first in the
        // high word: r4 is A's x and y, r5 its z and w, and r6 and r7 hold B in the same way. The
        // fake answers in f1 with theta_, so a test must set theta_ before Draw.
        fakes_.BindBody(kAngleHelper, [this](PPCContext& ctx, uint8_t*) {
            angle_args_.push_back({ctx.r4, ctx.r5, ctx.r6, ctx.r7});
            ctx.f1 = theta_;
        });
        fakes_.BindBody(kScreenRectDraw, [this](PPCContext& ctx, uint8_t*) {
            std::vector<uint32_t> words;
            for (uint32_t k = 0; k < sr::kReadEnd; k += 4) words.push_back(image_.Read<uint32_t>(U(ctx.r3) + k));
            rects_.push_back(words);
            EXPECT_EQ(U(ctx.r4), cam::Pass(kPassIndex));
            EXPECT_EQ(U(ctx.r5), md::kRenderArgument);
        });
    }
    static uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }
    // Constants are read from the image and not written as literals, so the models follow
    // whichever title-word set is active.
    float K(uint32_t a) const { return image_.Read<float>(a); }
    V4 GetV(uint32_t at) const {
        return {image_.Read<float>(at), image_.Read<float>(at + 4), image_.Read<float>(at + 8),
                image_.Read<float>(at + 12)};
    }
    void SetV(uint32_t field, const V4& v) const {
        image_.Write<float>(kMarker + field, v.x);
        image_.Write<float>(kMarker + field + 4, v.y);
        image_.Write<float>(kMarker + field + 8, v.z);
        image_.Write<float>(kMarker + field + 12, v.w);
    }
    void Pass(const float (&eye)[3], const V4& view) const {
        for (uint32_t k = 0; k < 3; ++k) image_.Write<float>(cam::Pass(kPassIndex) + cam::kEye + 4 * k, eye[k]);
        for (uint32_t k = 0; k < 4; ++k)
            image_.Write<float>(cam::Pass(kPassIndex) + cam::kDirection + 4 * k, (&view.x)[k]);
    }
    // The recordings are emptied first, so the counts and contents a test sees belong to the
    // latest draw.
    void Draw() {
        sprites_.clear();
        rects_.clear();
        angle_args_.clear();
        test_support::RunFrom(sub_8212CE40, image_, kMarker, kPassIndex);
    }
    uint32_t Texture() const { return 0x7E0000B2u; }

    // The world-mode model: the basis (into the record) and the sprite words.
    std::vector<uint32_t> WorldModel() const {
        // Call this before Draw: the draw writes the basis back into the marker, and a view of
        // length ZERO takes the expected basis from the record as it stands. It also fills
        // want_right_ and want_up_, which ExpectSprite needs.
        const float c0 = K(::trail_marker::kZeroWord), c1 = K(::trail_marker::kOneWord);
        const float size = image_.Read<float>(kMarker + mk::kSize);
        const V4 v = GetV(cam::Pass(kPassIndex) + cam::kDirection);
        V4 r = GetV(kMarker + mk::kRight), q = GetV(kMarker + mk::kUp);
        // With ZERO 0, ONE 1, size 3 and view (0, 0, 1), the first cross product is (-1, 0, 0), so
        // right becomes (-3, 0, 0). Crossing that with the view gives (0, 3, 0), whose length is
        // 3, so up becomes (0, 3, 0). Both axes end as long as the size, and w is multiplied by
        // ZERO, not by the scale.
        if (Length(v) != c0) {
            const V4 rc = Cross(v, {c0, c1, c0, c0});
            const float k = size / Length(rc);
            r = {k * rc.x, k * rc.y, k * rc.z, c0 * rc.w};
            const V4 qc = Cross(r, v);
            const float k2 = size / Length(qc);
            q = {k2 * qc.x, k2 * qc.y, k2 * qc.z, c0 * qc.w};
        }
        want_right_ = r;
        want_up_ = q;
        std::vector<uint32_t> w(sl::kRecordSize / 4, 0);
        // Corners 0 and 1 lie on the lower edge, and 2 and 3 are those plus the whole up axis. A
        // factor of one half would centre the quad on the position. The sums must keep this order,
        // since regrouping them can round differently and the words are compared as bits.
        const float xf = K(md::kCornerFactor);
        const V4 p = GetV(kMarker + mk::kPosition);
        for (uint32_t k = 0; k < 3; ++k) {
            const float pk = (&p.x)[k], rk = xf * (&r.x)[k], qk = xf * (&q.x)[k], up = (&q.x)[k];
            const float a = (pk - rk) - qk, b = (pk + rk) - qk;
            w[(sl::Corner(0)) / 4 + k] = Bits(a);
            w[(sl::Corner(1)) / 4 + k] = Bits(b);
            w[(sl::Corner(2)) / 4 + k] = Bits(a + up);
            w[(sl::Corner(3)) / 4 + k] = Bits(b + up);
        }
        // The four corners share the marker's colour, copied as raw words without conversion, and
        // each has ONE as its fourth position word.
        for (uint32_t c = 0; c < 4; ++c) {
            w[sl::Corner(c) / 4 + 3] = Bits(c1);
            for (uint32_t k = 0; k < 4; ++k) w[sl::Colour(c) / 4 + k] = image_.Read<uint32_t>(kMarker + mk::kRed + 4 * k);
        }
        w[sl::kRect / 4 + 0] = w[sl::kRect / 4 + 1] = Bits(c1);
        w[sl::kRect / 4 + 2] = w[sl::kRect / 4 + 3] = Bits(c0);
        w[sl::kTexture / 4] = Texture();
        w[sl::kBlend / 4] = 1;
        return w;
    }
    // The words of the sprite the draw sets (the matrix, hidden and cull
    // are SpriteList::Reset's; the model leaves them to it).
    void ExpectSprite(const std::vector<uint32_t>& want, const std::string& what) const {
        ASSERT_EQ(sprites_.size(), 1u) << what;
        // Words the model never sets stay 0 and are still compared, so an unexpected nonzero value
        // in the rest of the sprite fails here.
        for (uint32_t i = sl::kBlend / 4; i < sl::kRecordSize / 4; ++i) {
            if (i == sl::kCull / 4 || i == 76 / 4) continue;
            EXPECT_EQ(sprites_[0][i], want[i]) << what << " word +" << 4 * i;
        }
        // The basis is read from the marker itself, which checks that the draw stores the new axes
        // in the record. Comparing bits also tells -0.0 from 0.0.
        const V4 r = GetV(kMarker + mk::kRight), q = GetV(kMarker + mk::kUp);
        for (uint32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(Bits((&r.x)[k]), Bits((&want_right_.x)[k])) << what << " right " << k;
            EXPECT_EQ(Bits((&q.x)[k]), Bits((&want_up_.x)[k])) << what << " up " << k;
        }
    }

    // The screen-mode model: the rectangle's left, top, width and height.
    struct Rect {
        int32_t left, top, width, height;
    };
    static int32_t T(float x) { return static_cast<int32_t>(Truncate(x)); }
    // The shift grows with the angle's distance from the base, scaled to the view's width. The
    // tests on the angle and on the cross product come before the clamps, because they decide
    // which edge can be reached.
    Rect ScreenModel(float theta, const V4& a, const V4& b) const {
        const float c0 = K(::trail_marker::kZeroWord);
        const float w = 1024.0f, h = 288.0f, hc = K(md::kCornerFactor), kk = K(md::kEdgeShare);
        const float size = image_.Read<float>(kMarker + mk::kSize);
        float o = ((K(md::kAngleScale) * (K(md::kAngleBase) - theta)) * w) * hc;
        // The test is on the truncated angle, not the angle itself. An angle of -1 truncates to -1
        // and drops the shift, and NaN depends on Truncate giving a negative number for it.
        if (T(theta) < 0) o = c0;
        // With the view along +z, the cross product's y is the negative of A's x. A marker at x -2
        // seen from x 1 has A.x -3 and y 3, so its shift is reversed, while one at x 4 gives y -3
        // and keeps it.
        if (Cross(a, b).y > c0) o = -o;
        // The fused form rounds to float once for the product and difference together, before the
        // shift is added. Splitting it could move the result by a last bit, and truncation can
        // turn that into a whole pixel.
        const float start = static_cast<float>(std::fma(double{w}, double{hc}, -double{hc * size})) + o;
        int32_t x = T(start);
        // The clamps compare the already truncated x, not the exact start. The right edge is
        // tested second and takes the size into account, so the rectangle's far side stays inside
        // the margin.
        if (w * kk > static_cast<float>(x)) x = T(w * kk);
        if (static_cast<float>(x) + size > w - w * kk) x = T((w - w * kk) - size);
        // The top depends on the height, margin and size but not on the angle, so the rectangle
        // slides along one horizontal line.
        return {x, T((h - h * kk) - size), T(size), T(size)};
    }

    ConstantSet set_;
    // The image must stay declared before fakes_, which is initialised with it.
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<std::vector<uint32_t>> sprites_, rects_;
    std::vector<std::vector<uint64_t>> angle_args_;
    double theta_ = 0.0;
    mutable V4 want_right_{}, want_up_{};
};

TEST_P(MarkerDraw, WorldModeFacingTheCamera) {
    image_.Write<uint32_t>(kMarker + mk::kMode, mk::kWorldMode);
    image_.Write<float>(kMarker + mk::kSize, 3.0f);
    struct Case {
        const char* name;
        V4 view;
    };
    // The tilted view is not of unit length (0.09 + 0.04 + 0.81 = 0.94) and has a w of 0.5, so the
    // scaling has to divide by each cross product's own length and leave w out of it.
    const Case cases[] = {{"ahead", {0.0f, 0.0f, 1.0f, 0.0f}}, {"tilted", {0.3f, -0.2f, 0.9f, 0.5f}}};
    for (const Case& c : cases) {
        Pass({1.0f, 2.0f, -6.0f}, c.view);
        const std::vector<uint32_t> want = WorldModel();
        Draw();
        ExpectSprite(want, c.name);
    }
}

TEST_P(MarkerDraw, WorldModeViewOfLengthZeroKeepsTheBasis) {
    const float c0 = K(::trail_marker::kZeroWord);
    image_.Write<uint32_t>(kMarker + mk::kMode, mk::kWorldMode);
    image_.Write<float>(kMarker + mk::kSize, 2.0f);
    // The zero vector in the set's ZERO: its length is ZERO only when ZERO is 0.
    Pass({1.0f, 2.0f, -60.0f}, {c0, c0, c0, c0});
    const std::vector<uint32_t> want = WorldModel();
    Draw();
    // Three equal components c0 have a length of c0 only if c0 is 0. With the scrambled words the
    // basis may be remade, so no exact sprite is expected there. With the plausible ones a sprite
    // is still required, so a zero view does not count as behind the camera.
    if (set_ == ConstantSet::kPlausible) {
        ExpectSprite(want, "zero view");
        EXPECT_EQ(image_.Read<float>(kMarker + mk::kRight), 0.5f) << "kept";
    } else {
        EXPECT_LE(sprites_.size(), 1u);
    }
}

TEST_P(MarkerDraw, WorldModeBehindTheCameraDrawsNothing) {
    image_.Write<uint32_t>(kMarker + mk::kMode, mk::kWorldMode);
    image_.Write<float>(kMarker + mk::kSize, 3.0f);
    // The camera moves to z 60 and still looks along +z, which leaves the marker at z 20 40 units
    // behind it.
    Pass({1.0f, 2.0f, 60.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    Draw();
    EXPECT_TRUE(sprites_.empty());
    EXPECT_EQ(image_.Read<float>(kMarker + mk::kRight), 0.5f) << "the basis is not made";
}

TEST_P(MarkerDraw, NothingWhenInactiveSizeZeroOrModeTwo) {
    image_.Write<float>(kMarker + mk::kSize, 3.0f);
    image_.Write<uint32_t>(kMarker + mk::kMode, 2);
    Draw();
    image_.Write<uint32_t>(kMarker + mk::kMode, mk::kWorldMode);
    image_.Write<uint32_t>(kMarker + mk::kActive, 0);
    Draw();
    image_.Write<uint32_t>(kMarker + mk::kActive, 1);
    image_.Write<float>(kMarker + mk::kSize, K(::trail_marker::kZeroWord));
    Draw();
    EXPECT_TRUE(sprites_.empty());
    EXPECT_TRUE(rects_.empty());
}

// Screen mode over angles: the sign by the cross product, -1 and NaN no
// shift, and angles far enough to clamp at either edge.
TEST_P(MarkerDraw, ScreenModeRectangle) {
    image_.Write<uint32_t>(kMarker + mk::kMode, mk::kScreenMode);
    image_.Write<float>(kMarker + mk::kSize, 40.0f);
    struct Case {
        const char* name;
        double theta;
        float position_x;
    };
    // The camera is at x 1, so these positions give A an x of 3, -3, 29 and -31 in the first four
    // cases, covering both signs of the cross product.
    const Case cases[] = {
        {"small right", 10.0, 4.0f},  {"small left", 10.0, -2.0f}, {"wide right", 170.0, 30.0f},
        {"wide left", 170.0, -30.0f}, {"minus one", -1.0, 4.0f},   {"NaN", std::numeric_limits<double>::quiet_NaN(), 4.0f},
        {"zero", 0.0, 4.0f},
    };
    for (const Case& c : cases) {
        image_.Write<float>(kMarker + mk::kPosition, c.position_x);
        // Narrowing to float before storing gives the draw and the model exactly the same angle.
        theta_ = static_cast<float>(c.theta);
        Draw();
        ASSERT_EQ(rects_.size(), 1u) << c.name;
        ASSERT_EQ(angle_args_.size(), 1u) << c.name;
        const float c0 = K(::trail_marker::kZeroWord), c1 = K(::trail_marker::kOneWord);
        const V4 p = GetV(kMarker + mk::kPosition);
        // Both vectors are flattened by putting ZERO in y, so height plays no part in the angle.
        // For the first case A is (3, ZERO, 26, ONE), the position less the camera at (1, 2, -6).
        const V4 a{p.x - 1.0f, c0, p.z - -6.0f, c1}, b{0.0f, c0, 1.0f, 0.0f};
        EXPECT_EQ(Bits(f(angle_args_[0][0], true)), Bits(a.x)) << c.name;
        EXPECT_EQ(Bits(f(angle_args_[0][1], true)), Bits(a.z)) << c.name;
        const Rect want = ScreenModel(static_cast<float>(theta_), a, b);
        const std::vector<uint32_t>& got = rects_[0];
        EXPECT_EQ(static_cast<int32_t>(got[sr::kLeft / 4]), want.left) << c.name;
        EXPECT_EQ(static_cast<int32_t>(got[sr::kTop / 4]), want.top) << c.name;
        EXPECT_EQ(static_cast<int32_t>(got[sr::kWidth / 4]), want.width) << c.name;
        EXPECT_EQ(static_cast<int32_t>(got[sr::kHeight / 4]), want.height) << c.name;
        EXPECT_EQ(got[sr::kULeft / 4], Bits(c0)) << c.name;
        EXPECT_EQ(got[sr::kURight / 4], Bits(c1)) << c.name;
        EXPECT_EQ(got[sr::kTexture / 4], Texture()) << c.name;
        EXPECT_EQ(got[sr::kBlend / 4], 1u) << c.name;
        EXPECT_EQ(got[sr::kHidden / 4], 0u) << c.name;
        EXPECT_EQ(got[0], Bits(c1)) << c.name << ": the identity's first word";
    }
}

// A marker at the camera's x and z: A from the reference position; a view
// straight down: B from the reference position to the camera.
TEST_P(MarkerDraw, ScreenModeFallsBackToTheReferencePosition) {
    const float c0 = K(::trail_marker::kZeroWord);
    if (set_ != ConstantSet::kPlausible) GTEST_SKIP() << "a length of ZERO needs ZERO to be 0";
    image_.Write<uint32_t>(kMarker + mk::kMode, mk::kScreenMode);
    image_.Write<float>(kMarker + mk::kSize, 40.0f);
    // The marker is 3 units above the camera but shares its x and z, so the flattened difference
    // has length 0. The view below points straight down and flattens to 0 as well, so both vectors
    // need their fallback in one draw.
    SetV(mk::kPosition, {1.0f, 5.0f, -6.0f, 1.0f});
    Pass({1.0f, 2.0f, -6.0f}, {c0, -1.0f, c0, 0.0f});
    theta_ = 20.0;
    Draw();
    ASSERT_EQ(angle_args_.size(), 1u);
    // The two fallbacks point in opposite directions: A is camera less reference, (4, -8) in x and
    // z, and B is reference less camera, (-4, 8).
    EXPECT_EQ(f(angle_args_[0][0], true), 1.0f - -3.0f) << "A from the reference";
    EXPECT_EQ(f(angle_args_[0][1], true), -6.0f - 2.0f);
    EXPECT_EQ(f(angle_args_[0][2], true), -3.0f - 1.0f) << "B from the reference to the camera";
    EXPECT_EQ(f(angle_args_[0][3], true), 2.0f - -6.0f);
}

// The scrambled set gives the title words other values, so a constant taken from the wrong address
// is less likely to pass unnoticed.
INSTANTIATE_TEST_SUITE_P(Sets, MarkerDraw, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace trail_marker_test
