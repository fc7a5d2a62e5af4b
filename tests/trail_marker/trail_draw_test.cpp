// The trail's draw against the host model on both title-word sets: the two
// sprite lists handed to the list recorder compared word by word (the words
// the draw sets), for straight and bent pairs both ways, a pass behind the
// camera, a NaN facing test, pairs that do not join (their break words, set
// on every pass), one live point, a ring that wraps and the 500-quad stop.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_sprites.h"
#include "records/trail_marker.h"
#include "trail_fixture.h"

namespace trail_marker_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tr = ::trail_marker::trail;
namespace pt = ::trail_marker::point;
namespace sites = ::trail_marker::sites;
namespace os = ::overlay_sprites;


constexpr uint32_t kPassIndex = 2;
constexpr uint32_t kPassLayer = 491;

class TrailDrawCase : public TrailTest {
protected:
    TrailDrawCase() {
        BindRecorder();
        const float eye[3] = {0.0f, 10.0f, -50.0f}, ahead[3] = {0.0f, 0.0f, 1.0f};
        WritePass(kPassIndex, eye, ahead);
    }

    // Draws through slot 7 and compares with the model.
    ModelDraw DrawAndCompare(const std::string& what, uint32_t trail = kTrail) {
        handed_.clear();
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = trail;
        ctx.r4 = kPassIndex;
        ::guest::CallIndirect(ctx, image_.base(), image_.Read<uint32_t>(tr::kClassTable + 28));
        const ModelDraw want = model_.Draw(trail, kPassIndex);
        ExpectTrailSame(what + " (the ring)", trail);
        if (!want.recorded) {
            EXPECT_TRUE(handed_.empty()) << what << ": nothing is recorded, not even empty lists";
            return want;
        }
        EXPECT_EQ(handed_.size(), 2u) << what;
        if (handed_.size() != 2) return want;
        const ModelList* lists[2] = {&want.ribbon, &want.wedges};
        const uint32_t record_sites[2] = {sites::kDrawRecord1, sites::kDrawRecord2};
        for (uint32_t l = 0; l < 2; ++l) {
            const HandedList& got = handed_[l];
            const std::string name = what + (l == 0 ? " (ribbon)" : " (wedges)");
            EXPECT_EQ(got.hidden, 0u) << name;
            EXPECT_EQ(got.blend, 1u) << name;
            EXPECT_EQ(got.cull, 0u) << name;
            EXPECT_EQ(got.texture, kTexture) << name;
            EXPECT_EQ(got.pass, os::camera::Pass(kPassIndex)) << name;
            EXPECT_EQ(got.layer, kPassLayer) << name;
            EXPECT_EQ(got.lr, record_sites[l]) << name;
            EXPECT_EQ(got.count, lists[l]->quads.size()) << name;
            for (size_t q = 0; q < got.quads.size() && q < lists[l]->quads.size(); ++q) {
                const ModelQuad &a = got.quads[q], &b = lists[l]->quads[q];
                for (uint32_t c = 0; c < 4; ++c)
                    for (uint32_t k = 0; k < 4; ++k) {
                        EXPECT_EQ(a.corner[c][k], b.corner[c][k]) << name << " quad " << q << " corner " << c << "." << k;
                        EXPECT_EQ(a.colour[c][k], b.colour[c][k]) << name << " quad " << q << " colour " << c << "." << k;
                    }
                EXPECT_EQ(a.mirror, b.mirror) << name << " quad " << q;
                EXPECT_EQ(a.cell, b.cell) << name << " quad " << q;
            }
        }
        return want;
    }

    // A mark along the points (x_i, 0, z_i), continued, one a tick.
    void Lay(std::initializer_list<std::pair<float, float>> points) {
        bool first = true;
        for (const auto& [x, z] : points) {
            Tick(x, 0.0f, z, first ? 1 : 2);
            first = false;
        }
    }
};

TEST_P(TrailDrawCase, OneLivePointRecordsNothing) {
    Build();
    Lay({{1.0f, 1.0f}});
    DrawAndCompare("one point");
}

// Straight (s = 0), bending one way (s = -1) and the other (s = 1).
TEST_P(TrailDrawCase, StraightAndBentPairs) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<float, float>> points;
        size_t wedges;
    };
    const Case cases[] = {
        {"straight", {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 2.0f}, {0.0f, 3.0f}}, 0},
        {"left", {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.3f, 2.0f}, {0.9f, 3.0f}}, 1},
        {"right", {{0.0f, 0.0f}, {0.0f, 1.0f}, {-0.3f, 2.0f}, {-0.9f, 3.0f}}, 1},
    };
    for (const Case& c : cases) {
        Build();
        Lay(c.points);
        Tick(0.0f, 0.0f, 0.0f, 1);  // ages the ring so that the points show
        const ModelDraw d = DrawAndCompare(c.name);
        EXPECT_GE(d.ribbon.quads.size(), 1u) << c.name;
        EXPECT_GE(d.wedges.quads.size(), c.wedges) << c.name;
        // In the scrambled set the first direction leaves (ZERO, ZERO, ZERO),
        // which is not the origin, and bends.
        if (c.wedges == 0 && set_ == ConstantSet::kPlausible) {
            EXPECT_TRUE(d.wedges.quads.empty()) << c.name;
        }
    }
}

// Behind the camera nothing joins; a NaN facing test goes on.
TEST_P(TrailDrawCase, BehindTheCameraAndNanFacing) {
    Build();
    Lay({{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 2.0f}});
    Tick(5.0f, 0.0f, 5.0f, 1);
    const float behind_eye[3] = {0.0f, 10.0f, 50.0f}, ahead[3] = {0.0f, 0.0f, 1.0f};
    WritePass(kPassIndex, behind_eye, ahead);
    EXPECT_TRUE(DrawAndCompare("behind").ribbon.quads.empty());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float nan_view[3] = {nan, 0.0f, 1.0f};
    WritePass(kPassIndex, behind_eye, nan_view);
    EXPECT_FALSE(DrawAndCompare("NaN facing").ribbon.quads.empty());
}

// Points laid on ticks that are not consecutive do not join: the later
// point's break word is 1, written again on a second pass.
TEST_P(TrailDrawCase, NonConsecutiveTicksBreakTheRibbon) {
    Build();
    Lay({{0.0f, 1.0f}, {0.0f, 2.0f}});
    WritePoint(0.0f, 0.0f, 2.5f);
    SetLast();
    Update();  // a tick without a point
    Lay({{0.0f, 3.0f}, {0.0f, 4.0f}});
    DrawAndCompare("first pass");
    EXPECT_EQ(image_.Read<uint32_t>(kTrail + tr::Slot(2) + pt::kBreak), pt::kBroken);
    WriteBoth<uint32_t>(kTrail + tr::Slot(2) + pt::kBreak, 0);
    DrawAndCompare("second pass");
    EXPECT_EQ(image_.Read<uint32_t>(kTrail + tr::Slot(2) + pt::kBreak), pt::kBroken) << "written on every pass";
}

// Head 499 and live 2 join slot 499 to slot 0.
TEST_P(TrailDrawCase, RingWrapsFromTheLastSlotToTheFirst) {
    Build();
    for (const uint32_t trail_word : {tr::kHead, tr::kTail}) WriteBoth<int32_t>(kTrail + trail_word, 499);
    Lay({{0.0f, 1.0f}, {0.0f, 2.0f}});
    Tick(0.0f, 0.0f, 3.0f, 2);
    EXPECT_EQ(image_.Read<int32_t>(kTrail + tr::kTail), 2);
    WriteBoth<int32_t>(kTrail + tr::kLive, 2);
    WriteBoth<int32_t>(kTrail + tr::kTail, 1);
    EXPECT_EQ(DrawAndCompare("wrapped").ribbon.quads.size(), 1u);
}

// A long zigzag: the wedges stop the draw at 500, or the ribbon does.
TEST_P(TrailDrawCase, FiveHundredQuadStop) {
    WriteBoth<uint32_t>(kSettingsLife, 2000);
    for (const bool zigzag : {false, true}) {
        Build();
        for (uint32_t i = 0; i < 500; ++i) {
            const float x = zigzag ? ((i / 2) % 2 == 0 ? 0.2f : -0.2f) : 0.0f;
            Tick(x, 0.0f, 1.0f + static_cast<float>(i), i == 0 ? 1 : 2);
        }
        const ModelDraw d = DrawAndCompare(zigzag ? "zigzag" : "straight");
        EXPECT_LE(d.ribbon.quads.size(), 500u);
        EXPECT_LE(d.wedges.quads.size(), 500u);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, TrailDrawCase, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace trail_marker_test
