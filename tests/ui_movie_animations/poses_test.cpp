// The pose restores against a host model of the pose rules run on a second
// image: every node kind of the shared small movie with a pose copy that
// differs in each pose word (and in the text ids, which stay), the working
// and backup copies compared word for word; the one-node restores (a
// group's children left by the single-node restore and restored by the
// reset), refused pairs, an empty range, and a pose copy ending at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "animation_fixture.h"
#include "movie_scenes.h"
#include "qel_pch.h"

namespace ui_movie_animations_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ps = ui_movies::pose;
namespace tg = ui_movies::tag;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kSlots = test_support::kScratch + 0x40000;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// The pose rules on guest words of an image of the model's own.
struct PoseModel {
    const test_support::GuestImage& m;
    uint32_t W(uint32_t a) const { return m.Read<uint32_t>(a); }
    void Copy(uint32_t to, uint32_t from, uint32_t words) const {
        for (uint32_t k = 0; k < words; ++k) m.Write<uint32_t>(to + 4 * k, W(from + 4 * k));
    }
    uint32_t Child(uint32_t scene, uint32_t i) const { return W(scene + 128 + 8 * (W(scene + 108) + i)); }
    // The single-node copy by the target's kind.
    uint32_t One(uint32_t t, uint32_t w) const {
        const uint32_t tag = W(t);
        if (tag != tg::kScene && tag != tg::kGroup && tag != tg::kPicture && tag != tg::kPrimitive &&
            tag != tg::kText && tag != tg::kTransform)
            return 0;
        Copy(t + 12, w + 12, 18);
        if (tag == tg::kPicture) Copy(t + 100, w + 100, 10);
        if (tag == tg::kText) Copy(t + 100, w + 100, 2), Copy(t + 116, w + 116, 6);
        if (tag == tg::kPrimitive) {
            Copy(t + 100, w + 100, 3);
            for (uint32_t k = 0; k < W(w + 116); ++k)
                Copy(t + 128 + 16 * W(t + 112) + 32 * k, w + 128 + 16 * W(w + 112) + 32 * k, 8);
        }
        return tag;
    }
    void Restore(uint32_t d, uint32_t s, uint32_t dn, uint32_t sn) const {
        const uint32_t r = dn != 0 && sn != 0 ? dn : d;
        const int32_t first = static_cast<int32_t>(W(r + 100));
        for (int32_t i = first + static_cast<int32_t>(W(r + 104)) - 1; i >= first; --i) {
            const uint32_t t = Child(d, i), w = Child(s, i);
            const uint32_t tag = One(t, w);
            if (tag == tg::kGroup) Restore(d, s, t, w);
            if (tag == tg::kScene) Restore(t, w, 0, 0);
        }
    }
};

class Poses : public AnimationTest {
protected:
    // The same movie in both images; each copy's pose words (and text ids)
    // given values of its own: copy k's word at offset o of node n holds
    // 0x10000000 * (k + 1) + 0x100 * n + o.
    void Place(const uint32_t (&copies)[3]) {
        for (const test_support::GuestImage* image : {&image_, &model_image_}) {
            m_ = PlaceMovie(*image, mf::SmallMovie(), kMovie, copies, kSlots, 4);
            for (uint32_t k = 0; k < 3; ++k) {
                uint32_t n = 0;
                for (uint32_t s = 0; s < m_.file.nodes.size(); ++s) {
                    for (uint32_t i = 0; i < m_.file.nodes[s].size(); ++i, ++n) {
                        const uint32_t node = m_.Node(k, s, i);
                        auto mark = [&](uint32_t o) { image->Write<uint32_t>(node + o, 0x10000000u * (k + 1) + 0x100 * n + o); };
                        for (uint32_t o = 12; o < 84; o += 4) mark(o);
                        const uint32_t tag = image->Read<uint32_t>(node);
                        if (tag == tg::kPicture) {
                            for (uint32_t o = 100; o < 140; o += 4) mark(o);
                            image->Write<uint32_t>(node + 108, k == 2 ? 1 : 0);  // frames stay in range
                        }
                        if (tag == tg::kText) {
                            for (uint32_t o : {100u, 104u, 108u, 116u, 120u, 124u, 128u, 132u, 136u}) mark(o);
                        }
                        if (tag == tg::kPrimitive) {
                            for (uint32_t o : {100u, 104u, 108u}) mark(o);
                            const uint32_t vertices = node + 128 + 16 * image->Read<uint32_t>(node + 112);
                            for (uint32_t o = 0; o < 32 * image->Read<uint32_t>(node + 116); o += 4)
                                image->Write<uint32_t>(vertices + o, 0x10000000u * (k + 1) + 0x100 * n + 0x80 + o);
                        }
                    }
                }
            }
        }
    }
    std::vector<uint8_t> Bytes(const test_support::GuestImage& image, uint32_t copy) const {
        return mf::Take(image, m_.copies[copy], static_cast<uint32_t>(m_.file.bytes.size()));
    }
    void ExpectSameCopies() const {
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(Bytes(image_, k), Bytes(model_image_, k)) << "copy " << k;
    }
    test_support::GuestImage model_image_;
    PoseModel model_{model_image_};
    LoadedMovie m_;
};

constexpr uint32_t kCopies[3] = {test_support::kScratch + 0x10000, test_support::kScratch + 0x20000,
                                 test_support::kScratch + 0x30000};

TEST_P(Poses, ResetPoseRestoresEveryKindInBothScenesAndKeepsTextIds) {
    Place(kCopies);
    const std::vector<uint8_t> before = Bytes(image_, 0);
    Run(&sub_8211ABA8, {kMovie});
    model_.Restore(m_.Scene(0), m_.Scene(2), 0, 0);
    model_.Restore(m_.Scene(1), m_.Scene(2), 0, 0);
    ExpectSameCopies();
    EXPECT_NE(Bytes(image_, 0), before);
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t text = m_.Node(k, 1, 1);
        EXPECT_EQ(Word(text + um::text::kTextId) >> 28, k + 1) << "the text id stays";
        EXPECT_EQ(Word(text + 12) >> 28, 3u) << "the pose words come from the pose";
        const uint32_t prm = m_.Node(k, 0, 1);
        EXPECT_EQ(Word(prm + 128 + 16 + 32 * 3 + 28) >> 28, 3u) << "the last vertex";
    }
    // Twice gives the same words as once.
    const std::vector<uint8_t> once = Bytes(image_, 0);
    Run(&sub_8211ABA8, {kMovie});
    EXPECT_EQ(Bytes(image_, 0), once);
}

TEST_P(Poses, AnEmptyRangeRestoresNothing) {
    Place(kCopies);
    SetWord(m_.Scene(0) + um::scene::kDrawnCount, 0);
    const std::vector<uint8_t> before = Bytes(image_, 0);
    Run(&sub_82119B80, {kMovie, m_.Scene(0), m_.Scene(2), 0, 0});
    EXPECT_EQ(Bytes(image_, 0), before);
}

TEST_P(Poses, RestoreNodeCopiesOneNodeInBothScenesAndLeavesAGroupsChildren) {
    Place(kCopies);
    struct Case {
        uint32_t item, field, scene, index;
    };
    for (const Case c : {Case{kNone, 3, 0, 3}, Case{kNone, 1, 0, 1}, Case{5, 1, 1, 1}, Case{kNone, 5, 0, 5}}) {
        SCOPED_TRACE(c.field);
        Run(&sub_8211A130, {kMovie, c.item, c.field});
        for (uint32_t k = 0; k < 2; ++k) model_.One(m_.Node(k, c.scene, c.index), m_.Node(2, c.scene, c.index));
        ExpectSameCopies();
    }
    EXPECT_EQ(Word(m_.Node(0, 0, 0) + 12) >> 28, 1u) << "the group's first child is left";
    // Refused pairs change nothing.
    for (const auto& pair : {std::pair{kNone, 6u}, std::pair{0u, 0u}, std::pair{5u, 2u}}) {
        Run(&sub_8211A130, {kMovie, pair.first, pair.second});
        ExpectSameCopies();
    }
}

TEST_P(Poses, ResetNodeRestoresAGroupsChildrenAndOnlyTheCommonWordsOfOtherKinds) {
    Place(kCopies);
    Run(&sub_8211A1E0, {kMovie, kNone, 3});  // the group of nodes 0 to 2
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t g = m_.Node(k, 0, 3), p = m_.Node(2, 0, 3);
        model_.Copy(g + 12, p + 12, 18);
        model_.Restore(m_.Scene(k), m_.Scene(2), g, p);
    }
    ExpectSameCopies();
    EXPECT_EQ(Word(m_.Node(0, 0, 2) + 12) >> 28, 3u);
    // A picture of the sub-scene: its 18 words only (its size is no range).
    Run(&sub_8211A1E0, {kMovie, 5, 0});
    for (uint32_t k = 0; k < 2; ++k) model_.Copy(m_.Node(k, 1, 0) + 12, m_.Node(2, 1, 0) + 12, 18);
    ExpectSameCopies();
    Run(&sub_8211A1E0, {kMovie, 6, 0});
    ExpectSameCopies();
}

TEST_P(Poses, APoseCopyEndingAtTheTopOfTheWindow) {
    const uint32_t length = static_cast<uint32_t>(mf::BuildMovieFile(mf::SmallMovie()).bytes.size());
    const uint32_t copies[3] = {kCopies[0], kCopies[1], static_cast<uint32_t>(0x100000000ull - length)};
    Place(copies);
    Run(&sub_8211ABA8, {kMovie});
    model_.Restore(m_.Scene(0), m_.Scene(2), 0, 0);
    model_.Restore(m_.Scene(1), m_.Scene(2), 0, 0);
    ExpectSameCopies();
    EXPECT_EQ(Word(m_.Node(1, 1, 1) + 12) >> 28, 3u);
}

INSTANTIATE_TEST_SUITE_P(BothSets, Poses, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ui_movie_animations_test
