#include "movie_fixture.h"

#include "support/constant_set_name.h"

namespace ui_movies_load_test {

MovieTest::MovieTest() { test_support::physics::WriteTitleConstants(image_, GetParam()); }

uint32_t MovieTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r31 = 0x31313131u;
    ctx.r27 = 0x27272727u;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.r27, 0x27272727u);
    return static_cast<uint32_t>(ctx.r3);
}

namespace {

struct Copy {
    std::vector<uint8_t>& bytes;
    uint32_t address;
    uint32_t Word(uint32_t at) const { return mf::ReadWord(bytes, at - address); }
    void SetWord(uint32_t at, uint32_t value) const {
        for (uint32_t k = 0; k < 4; ++k) bytes.at(at - address + k) = static_cast<uint8_t>(value >> (24 - 8 * k));
    }
    // Entry k of scene s's table, a guest address after the fix-up.
    uint32_t Entry(uint32_t s, uint32_t k) const { return Word(s + um::scene::kTable + 8 * k); }
    std::string Text(uint32_t at) const {
        std::string out;
        for (uint32_t k = at - address; bytes.at(k) != 0; ++k) out.push_back(static_cast<char>(bytes[k]));
        return out;
    }
};

void Layers(const Copy& c, uint32_t scene, uint32_t node, uint32_t layer, bool top) {
    std::vector<uint32_t> buckets[64];
    const int32_t first = static_cast<int32_t>(c.Word(node + um::group::kFirstChild));
    const int32_t last = first + static_cast<int32_t>(c.Word(node + um::group::kChildCount)) - 1;
    for (int32_t k = last; k >= first; --k) {
        const uint32_t child = c.Entry(scene, c.Word(scene + um::scene::kFirstNode) + static_cast<uint32_t>(k));
        const int32_t b = static_cast<int32_t>(c.Word(child + um::node::kLayer));
        buckets[b >= 63 ? 63 : b].push_back(child);
    }
    for (uint32_t b = 0; b < 64; ++b) {
        for (const uint32_t child : buckets[b]) {
            const uint32_t l = top ? b : layer;
            const uint32_t tag = c.Word(child);
            if (tag == mf::kPicture || tag == mf::kPrimitive || tag == mf::kText) {
                c.SetWord(child + um::node::kLayer, LayerPriority(l));
            } else if (tag == mf::kScene) {
                Layers(c, child, child, l, false);
            } else if (tag == mf::kGroup) {
                Layers(c, scene, child, l, false);
            }
        }
    }
}

void Named(const Copy& c, uint32_t scene, char separator, std::vector<NamedModel>& out) {
    namespace sc = um::scene;
    for (uint32_t i = 0; i < c.Word(scene + sc::kNodeCount); ++i) {
        const uint32_t node = c.Entry(scene, c.Word(scene + sc::kFirstNode) + i);
        if (c.Word(node) == mf::kScene) Named(c, node, separator, out);
    }
    for (uint32_t g = 0; g < c.Word(scene + sc::kAnimationCount); ++g) {
        const uint32_t animation = c.Entry(scene, c.Word(scene + sc::kFirstAnimation) + g);
        out.push_back({c.Text(scene + um::node::kSceneName) + separator + c.Text(animation + um::animation::kName),
                       scene, animation});
    }
}

}  // namespace

uint32_t LayerPriority(uint32_t layer) {
    if (layer < 12) return 124 + 2 * layer;
    if (layer < 43) return 582 + 2 * layer;
    return 667;
}

void ModelLayers(std::vector<uint8_t>& copy, uint32_t address, uint32_t scene, uint32_t node, uint32_t layer,
                 bool top) {
    Layers(Copy{copy, address}, scene, node, layer, top);
}

std::vector<NamedModel> ModelNamed(const std::vector<uint8_t>& copy, uint32_t address, uint32_t scene,
                                   char separator) {
    std::vector<NamedModel> out;
    std::vector<uint8_t> bytes = copy;
    Named(Copy{bytes, address}, scene, separator, out);
    return out;
}

char NameSeparator(ConstantSet set) {
    return static_cast<char>(test_support::physics::TitleWordValue(test_support::physics::ui_movie_words::kSeparator,
                                                                   set) >> 24);
}

std::string GuestString(const test_support::GuestImage& image, uint32_t str) {
    const uint32_t size = image.Read<uint32_t>(str + 20);
    const uint32_t capacity = image.Read<uint32_t>(str + 24);
    const uint32_t data = capacity > 15 ? image.Read<uint32_t>(str + 4) : str + 4;
    std::string out;
    for (uint32_t k = 0; k < size; ++k) out.push_back(static_cast<char>(image.Read<uint8_t>(data + k)));
    EXPECT_EQ(image.Read<uint8_t>(data + size), 0u) << "terminated";
    return out;
}

NamedModel NamedEntry(const test_support::GuestImage& image, uint32_t movie, uint32_t index) {
    const uint32_t entry = movie + um::movie::kNamed + um::named::kBytes * index;
    return {GuestString(image, entry), image.Read<uint32_t>(entry + um::named::kScene),
            image.Read<uint32_t>(entry + um::named::kAnimation)};
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movies_load_test
