// Tracks written into their nodes: the default start key (0, or the field
// for set properties), an adding track adding again on every update, a
// vertex record's field, kinds that write nothing; and whole animations:
// bindings on every node with the id, the segment search and its fall-backs
// against the host model, a track not started, an empty key list, the
// animations inside an animation at their own times, and the result rule,
// forwards and backwards, with a scene ending at the top of the window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "animation_fixture.h"
#include "qel_pch.h"
#include "records/exit_list.h"
#include "track_model.h"

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

namespace smp = ui_movies::sampling;

constexpr uint32_t kScene = test_support::kScratch + 0x1000;
constexpr uint32_t kAnimation = test_support::kScratch + 0x8000;
constexpr uint32_t kRecords = test_support::kScratch + 0x9000;
constexpr uint32_t kKeysAt = test_support::kScratch + 0x300;
constexpr uint32_t kRef = test_support::kScratch + 0x400;

uint32_t F(float v) { return std::bit_cast<uint32_t>(v); }

class Tracks : public AnimationTest {
protected:
    void SetUp() override {
        exit_list::ResetForTesting();
        words_ = TrackWords::From(image_);
    }
    void TearDown() override { exit_list::ResetForTesting(); }
    float Float(uint32_t a) const { return std::bit_cast<float>(Word(a)); }

    void Key(uint32_t at, uint32_t type, float time, uint32_t value) {
        SetWord(at + smp::kType, type);
        SetWord(at + smp::kTime, F(time));
        SetWord(at + smp::kValue, value);
        SetWord(at + smp::kShapeQ, F(0.25f));
        SetWord(at + smp::kShapeP, F(-0.5f));
    }
    void Track(uint32_t node, uint32_t property, uint32_t start, uint32_t end, float t, uint32_t vertex = 0) {
        SetWord(kRef + smp::kRefProperty, property);
        SetWord(kRef + smp::kRefVertex, vertex);
        Run(&sub_825A0548, {node, kRef, start, end}, t);
    }

    // A scene at `scene` with nodes of the ids (node k at scene + 0x400 +
    // 0x200 k), its node list from entry 2.
    std::vector<uint32_t> Scene(uint32_t scene, const std::vector<uint32_t>& ids) {
        std::vector<uint32_t> nodes;
        SetWord(scene + ui_movies::scene::kFirstNode, 2);
        SetWord(scene + smp::kSceneNodes, static_cast<uint32_t>(ids.size()));
        for (uint32_t k = 0; k < ids.size(); ++k) {
            const uint32_t node = scene + 0x400 + 0x200 * k;
            SetWord(scene + ui_movies::scene::kTable + 8 * (2 + k), node);
            SetWord(node + ui_movies::node::kId, ids[k]);
            nodes.push_back(node);
        }
        return nodes;
    }
    // An animation at `a`: its entries (bindings, key lists, subs) from 1.
    struct Binding {
        uint32_t id;
        std::vector<uint32_t> refs;  // addresses of 16-byte references to copy
    };
    uint32_t next_ = kRecords;
    uint32_t Alloc(uint32_t bytes) {
        const uint32_t at = next_;
        next_ += (bytes + 15) & ~15u;
        return at;
    }
    void Animation(uint32_t a, float length, const std::vector<uint32_t>& bindings,
                   const std::vector<uint32_t>& key_lists, const std::vector<uint32_t>& subs) {
        SetWord(a + smp::kLength, F(length));
        uint32_t e = 1;
        auto table = [&](const std::vector<uint32_t>& records, uint32_t first, uint32_t count) {
            SetWord(a + first, e);
            if (count != 0) SetWord(a + count, static_cast<uint32_t>(records.size()));
            for (uint32_t r : records) SetWord(a + smp::kEntries + 8 * e++, r);
        };
        table(bindings, smp::kFirstBinding, smp::kBindings);
        table(key_lists, smp::kFirstKeyList, 0);
        table(subs, smp::kFirstSub, smp::kSubs);
    }
    // A binding record for `id` with references {property, key list, start}.
    struct RefPlan {
        uint32_t property, list;
        float start;
    };
    uint32_t MakeBinding(uint32_t id, const std::vector<RefPlan>& refs) {
        const uint32_t b = Alloc(16 + 16 * static_cast<uint32_t>(refs.size()));
        SetWord(b + smp::kBindingId, id);
        SetWord(b + smp::kRefCount, static_cast<uint32_t>(refs.size()));
        for (uint32_t m = 0; m < refs.size(); ++m) {
            const uint32_t r = b + smp::kRefs + 16 * m;
            SetWord(r + smp::kRefProperty, refs[m].property);
            SetWord(r + smp::kRefKeyList, refs[m].list);
            SetWord(r + smp::kRefStart, F(refs[m].start));
            SetWord(r + smp::kRefVertex, 0);
        }
        return b;
    }
    // A key list of linear keys (time, f32 value).
    uint32_t MakeKeys(const std::vector<std::pair<float, float>>& keys, uint32_t type = 1) {
        const uint32_t l = Alloc(16 + 32 * static_cast<uint32_t>(keys.size()));
        SetWord(l + smp::kKeyCount, static_cast<uint32_t>(keys.size()));
        for (uint32_t v = 0; v < keys.size(); ++v) Key(l + 16 + 32 * v, type, keys[v].first, F(keys[v].second));
        return l;
    }
    uint32_t Apply(uint32_t scene, uint32_t animation, float t, uint32_t backwards = 0) {
        return Run(&sub_825A08E0, {scene, animation, 0xBAD0BAD0u, backwards}, t);
    }

    TrackWords words_{};
};

TEST_P(Tracks, WithoutAStartKeyTheTrackRunsFromZeroOrTheSetFieldsValue) {
    const uint32_t node = kScene;
    Key(kKeysAt, 1, 4.0f, 100);
    // Adding i32 (pivot x): from 0 to 100, added to 7.
    SetWord(node + 20, 7);
    Track(node, 2, 0, kKeysAt, 0.5f);
    const ModelKey zero{0, words_.zero, 0, words_.zero, words_.zero}, end{1, 4.0f, 100, 0.25f, -0.5f};
    EXPECT_EQ(Word(node + 20), 7 + Interpolate(words_, zero, end, 0.5f, FieldKind::kI32));
    // Set i32 (red): from the field's own 40.
    SetWord(node + 56, 40);
    Track(node, 11, 0, kKeysAt, 0.5f);
    const ModelKey field{0, words_.zero, 40, words_.zero, words_.zero};
    EXPECT_EQ(Word(node + 56), Interpolate(words_, field, end, 0.5f, FieldKind::kI32));
    // No keys at all: the default key's value: the set f32 field (alpha) kept
    // as ZERO + itself, an adding one (x) plus 0.
    SetWord(node + 68, F(0.75f));
    SetWord(node + 12, F(3.0f));
    Track(node, 14, 0, 0, 0.5f);
    Track(node, 0, 0, 0, 0.5f);
    EXPECT_EQ(Word(node + 68), F(words_.zero + 0.75f));
    EXPECT_EQ(Word(node + 12), F(3.0f + 0.0f));
}

TEST_P(Tracks, AnAddingTrackAddsOnEveryUpdate) {
    const uint32_t node = kScene;
    Key(kKeysAt, 1, 0.0f, F(0.0f));
    Key(kKeysAt + 32, 1, 1.0f, F(10.0f));
    SetWord(node + 12, F(1.0f));
    const ModelKey a{1, 0.0f, F(0.0f), 0.25f, -0.5f}, b{1, 1.0f, F(10.0f), 0.25f, -0.5f};
    const float step = std::bit_cast<float>(Interpolate(words_, a, b, 0.5f, FieldKind::kF32));
    float want = 1.0f;
    for (int update = 0; update < 3; ++update) {
        Track(node, 0, kKeysAt, kKeysAt + 32, 0.5f);
        want = want + step;
        EXPECT_EQ(Word(node + 12), F(want)) << update;
    }
    if (GetParam() == ConstantSet::kPlausible) { EXPECT_EQ(Float(node + 12), 16.0f); }
    // An adding i32 wraps.
    Key(kKeysAt + 32, 0, 1.0f, 5);
    SetWord(node + 20, 0xFFFFFFFEu);
    Track(node, 2, kKeysAt, kKeysAt + 32, words_.one);
    EXPECT_EQ(Word(node + 20), 3u);
}

TEST_P(Tracks, VertexPropertiesReachTheVertexRecordAndOtherKindsWriteNothing) {
    const uint32_t node = kScene;
    SetWord(node + 112, 3);  // texture records before the vertices
    Key(kKeysAt, 0, 1.0f, 77);
    const uint32_t red = node + 128 + 16 * 3 + 32 * 2 + 8;
    Track(node, 21, 0, kKeysAt, words_.one, 2);  // vertex red, set
    EXPECT_EQ(Word(red), 77u);
    // A kind of 3 (a row past the defined ones given kind 3) writes nothing.
    Run(&sub_8259FE68, {0});
    SetWord(ui_movies::property::kTable + 12 * 50 + 4, 3);
    SetWord(node + 0, 0x12345678u);
    Track(node, 50, 0, kKeysAt, words_.one);
    EXPECT_EQ(Word(node + 0), 0x12345678u);
}

TEST_P(Tracks, TheSegmentAroundTheTimeAndItsFallBacksMatchTheModel) {
    const std::vector<uint32_t> nodes = Scene(kScene, {5, 9, 5});
    // Scale x (set f32) keys at 1, 3, 6; the track starts at 0.5.
    const uint32_t list = MakeKeys({{1.0f, 10.0f}, {3.0f, 30.0f}, {6.0f, 20.0f}});
    const uint32_t binding = MakeBinding(5, {{4, 0, 0.5f}});
    Animation(kAnimation, 8.0f, {binding}, {list}, {});
    auto key = [&](uint32_t v) {
        const uint32_t at = list + 16 + 32 * v;
        return ModelKey{Word(at), Float(at + 4), Word(at + 8), Float(at + 12), Float(at + 16)};
    };
    const ModelKey none{0, words_.zero, F(0.0f), words_.zero, words_.zero};
    for (const float time : {0.2f, 0.5f, 1.0f, 1.7f, 3.5f, 6.5f, 7.0f, 9.0f}) {
        for (uint32_t n : nodes) SetWord(n + 28, F(-1.0f));
        SetWord(nodes[1] + 28, F(-2.0f));
        Apply(kScene, kAnimation, time);
        const float local = time - 0.5f;
        uint32_t want = F(-1.0f);
        if (!(words_.zero > local)) {
            ModelKey a = none, b = none;
            float s = words_.zero, e;
            bool found = false;
            for (uint32_t v = 0; v + 1 < 3 && !found; ++v)
                if (key(v).time <= local && key(v + 1).time > local) {
                    a = key(v), b = key(v + 1), s = a.time, e = b.time, found = true;
                }
            if (!found) {
                a.value = F(-1.0f);  // the set field's value
                if (key(0).time > local) {
                    b = key(0), e = b.time;
                } else if (key(2).time > local) {
                    b = a, e = 8.0f;
                } else {
                    a = key(2), b = a, s = a.time, e = 8.0f;
                }
            }
            const float d = e - s;
            float t = d == words_.zero ? words_.zero : (local - s) / d;
            if (words_.zero > t) t = words_.zero; else if (t > words_.one) t = words_.one;
            want = F(words_.zero + std::bit_cast<float>(Interpolate(words_, a, b, t, FieldKind::kF32)));
        }
        EXPECT_EQ(Word(nodes[0] + 28), want) << time;
        EXPECT_EQ(Word(nodes[2] + 28), want) << time << ": every node with the id";
        EXPECT_EQ(Word(nodes[1] + 28), F(-2.0f)) << time << ": another id";
    }
}

TEST_P(Tracks, AnEmptyKeyListWritesNothing) {
    const std::vector<uint32_t> nodes = Scene(kScene, {5});
    const uint32_t list = MakeKeys({});
    Animation(kAnimation, 8.0f, {MakeBinding(5, {{11, 0, 0.0f}})}, {list}, {});
    SetWord(nodes[0] + 56, 0x55u);
    Apply(kScene, kAnimation, 2.0f);
    EXPECT_EQ(Word(nodes[0] + 56), 0x55u);
}

TEST_P(Tracks, TheResultTellsWhetherTheAnimationStillRuns) {
    Scene(kScene, {});
    Animation(kAnimation, 8.0f, {}, {}, {});
    struct Case {
        float t;
        uint32_t backwards;
    };
    for (const Case c : {Case{0.0f, 0}, Case{7.9f, 0}, Case{8.0f, 0}, Case{9.0f, 0}, Case{0.0f, 1}, Case{-0.1f, 1},
                         Case{0.1f, 1}, Case{8.5f, 1}}) {
        const bool want = c.backwards != 0 ? c.t > words_.zero : 8.0f > c.t;
        EXPECT_EQ(Apply(kScene, kAnimation, c.t, c.backwards), want ? 1u : 0u) << c.t << " " << c.backwards;
    }
}

TEST_P(Tracks, AnimationsInsideAnAnimationPlayAtTheirOwnTimes) {
    // The inner animation sets red to its time (a linear key from 0 at 0 to
    // 1000 at 1000, i32) on id 5; the outer plays it on the scene (start 2,
    // end 4, from 0 to 10) and on the sub-scene with id 7.
    const std::vector<uint32_t> nodes = Scene(kScene, {5, 7});
    const uint32_t sub_scene = nodes[1];
    const std::vector<uint32_t> inner_nodes = Scene(sub_scene, {5});
    const uint32_t list = Alloc(16 + 64);
    SetWord(list + smp::kKeyCount, 2);
    Key(list + 16, 1, 0.0f, 0);
    Key(list + 48, 1, 1000.0f, 1000);
    const uint32_t inner = kAnimation + 0x400;
    Animation(inner, 1000.0f, {MakeBinding(5, {{11, 0, 0.0f}})}, {list}, {});
    auto sub = [&](uint32_t target, float start, float end, float from, float to) {
        const uint32_t e = Alloc(40);
        SetWord(e + smp::kSubTarget, target);
        SetWord(e + smp::kSubAnimation, inner);
        SetWord(e + smp::kSubStart, F(start));
        SetWord(e + smp::kSubEnd, F(end));
        SetWord(e + smp::kSubFrom, F(from));
        SetWord(e + smp::kSubTo, F(to));
        return e;
    };
    Animation(kAnimation, 8.0f, {}, {}, {sub(0, 2.0f, 4.0f, 0.0f, 10.0f), sub(7, 2.0f, 2.0f, 100.0f, 300.0f)});
    const ModelKey a{1, 0.0f, 0, 0.25f, -0.5f}, b{1, 1000.0f, 1000, 0.25f, -0.5f};
    auto at = [&](float t2) {
        const float d = 1000.0f - 0.0f;
        float t = (t2 - 0.0f) / d;
        if (words_.zero > t) t = words_.zero; else if (t > words_.one) t = words_.one;
        return Interpolate(words_, a, b, t, FieldKind::kI32);
    };
    for (const float time : {1.0f, 3.0f, 4.0f, 6.0f}) {
        SetWord(nodes[0] + 56, 0xAAu);
        SetWord(inner_nodes[0] + 56, 0xBBu);
        EXPECT_EQ(Apply(kScene, kAnimation, time), 1u);
        if (time < 2.0f) {
            EXPECT_EQ(Word(nodes[0] + 56), 0xAAu) << "not started";
            EXPECT_EQ(Word(inner_nodes[0] + 56), 0xBBu) << "not started";
            continue;
        }
        float f = (time - 2.0f) / (4.0f - 2.0f);
        if (f > words_.one) f = words_.one;
        EXPECT_EQ(Word(nodes[0] + 56), at(std::fmaf(10.0f, f, 0.0f))) << time;
        // A zero-length reference: f is ZERO when its length equals ZERO,
        // else the quotient clamped to ONE.
        float g = words_.zero;
        if (0.0f != words_.zero) {
            g = (time - 2.0f) / 0.0f;
            if (g > words_.one) g = words_.one;
        }
        EXPECT_EQ(Word(inner_nodes[0] + 56), at(std::fmaf(200.0f, g, 100.0f))) << time;
    }
    if (GetParam() == ConstantSet::kPlausible) {
        Apply(kScene, kAnimation, 3.0f);
        EXPECT_EQ(Word(nodes[0] + 56), 5u) << "time 5 at T = 3";
        Apply(kScene, kAnimation, 7.0f);
        EXPECT_EQ(Word(nodes[0] + 56), 10u) << "time 10 from T = 4 on";
    }
}

TEST_P(Tracks, ASceneAndAnimationEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTopScene = 0xFFFFF000u;
    const std::vector<uint32_t> nodes = Scene(kTopScene, {3, 3});
    next_ = 0xFFFFE000u;
    const uint32_t list = MakeKeys({{0.0f, 0.0f}, {2.0f, 8.0f}});
    const uint32_t animation = 0xFFFFFFC0u - 64;
    Animation(animation, 2.0f, {MakeBinding(3, {{0, 0, 0.0f}})}, {list}, {});
    SetWord(nodes[1] + 12, F(1.0f));
    Apply(kTopScene, animation, 1.0f);
    const ModelKey a{1, 0.0f, F(0.0f), 0.25f, -0.5f}, b{1, 2.0f, F(8.0f), 0.25f, -0.5f};
    float t = 1.0f / 2.0f;
    if (words_.zero > t) t = words_.zero; else if (t > words_.one) t = words_.one;
    EXPECT_EQ(Word(nodes[1] + 12), F(1.0f + std::bit_cast<float>(Interpolate(words_, a, b, t, FieldKind::kF32))));
}

INSTANTIATE_TEST_SUITE_P(BothSets, Tracks, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test
