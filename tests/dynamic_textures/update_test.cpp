// The composition of the two textures from the scene's images, translated,
// against a host model written from the title's behaviour: the background in
// both, cell 0 on the second only, cell 1 through the conversion table, the
// strips' cells with their "none" values, the tables read at their
// addresses, cells clipped to the texture and their image, and the textures
// that could not be made.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dynamic_textures/pair_world.h"
#include "kivo/memory.h"
#include "memory/adapters.h"
#include "memory/native_heap.h"

namespace dynamic_textures_test {
namespace {

namespace cells = dynamic_texture_cells;

constexpr uint32_t kUpdatePairs = kScratch;               // A at +0, B at +8
constexpr uint32_t kUpdateWork = kScratch + 0x100;
constexpr uint32_t kSceneRecord = kScratch + 0x1000;
constexpr uint32_t kImageBase = 0x41000000u;        // image g at + 0x400000 g
constexpr uint32_t kCanaryRun = 0x40000;            // physical bytes pre-filled past the textures

struct Size {
    uint32_t w, h;
};

struct Scenario {
    std::array<Size, cells::kGroups> images;
    std::array<std::pair<int32_t, int32_t>, cells::kCells> cells;
    std::array<std::pair<int32_t, int32_t>, cells::kConversions> conversions;
    std::array<int32_t, cells::kCells> values;
};

// Distinct in every image and every pixel.
uint32_t Pixel(uint32_t group, uint32_t x, uint32_t y) { return (group + 1) << 28 | (x & 0xFFFF) << 12 | (y & 0xFFF); }
uint32_t ImageAt(uint32_t group) { return kImageBase + 0x400000u * group; }

// A good scene: each cell inside its image and the 64 x 40 background.
Scenario Plain() {
    Scenario s{};
    s.images = {Size{30, 198}, Size{64, 40}, Size{39 * 16, 8}, Size{48, 30}, Size{50, 6}};
    s.cells[0] = {2, 3};
    s.cells[1] = {40, 2};
    for (int32_t k = 2; k <= 4; ++k) s.cells[k] = {34 + 6 * (k - 2), 10};
    for (int32_t k = 5; k < 12; ++k) s.cells[k] = {3 * (k - 5), 30 + k % 2};
    s.conversions = {{{5, 3}, {20, 7}, {40, 11}, {60, 2}, {80, 4}, {100, 6}}};
    s.values = {99, 7, 0, 9, 4, 0, 9, 10, 11, 3, 12, 13};
    return s;
}

// The host model: both textures W1 x H1, top row first.
struct Model {
    uint32_t w, h;
    std::vector<uint32_t> a, b;
};

Model Expected(const Scenario& s) {
    const uint32_t w1 = s.images[1].w, h1 = s.images[1].h;
    Model m{w1, h1, {}, {}};
    for (uint32_t y = 0; y < h1; ++y) {
        for (uint32_t x = 0; x < w1; ++x) m.a.push_back(Pixel(1, x, y));
    }
    m.b = m.a;
    auto place = [&](std::vector<uint32_t>& t, int64_t dx, int64_t dy, int64_t w, int64_t h, uint32_t g, int64_t sx,
                     int64_t sy) {
        for (int64_t j = 0; j < h; ++j) {
            for (int64_t i = 0; i < w; ++i) {
                const int64_t x = dx + i, y = dy + j, u = sx + i, v = sy + j;
                if (x < 0 || y < 0 || x >= w1 || y >= h1) continue;
                if (u < 0 || v < 0 || u >= s.images[g].w || v >= s.images[g].h) continue;
                t[y * w1 + x] = Pixel(g, static_cast<uint32_t>(u), static_cast<uint32_t>(v));
            }
        }
    };
    auto both = [&](auto&&... args) {
        place(m.a, args...);
        place(m.b, args...);
    };
    place(m.b, s.cells[0].first, s.cells[0].second, 30, 33, 0, 0, 5 * (s.images[0].h / 6));
    const int32_t v1 = s.values[1];
    int32_t n = v1 + 15;
    for (uint32_t j = 0; j < cells::kConversions; ++j) {
        if (s.conversions[j].first >= v1) {
            n = j == 0 ? v1 : v1 + s.conversions[j - 1].second;
            break;
        }
    }
    const int32_t row = n / 12, column = n - 12 * row;
    const int64_t cw1 = s.images[3].w / 12, ch1 = s.images[3].h / 10;
    both(s.cells[1].first, s.cells[1].second, cw1, ch1, 3u, column * cw1, row * ch1);
    for (uint32_t k = 2; k <= 4; ++k) {
        const int64_t cw = s.images[4].w / 10;
        if (s.values[k] != 38) both(s.cells[k].first, s.cells[k].second, cw, s.images[4].h, 4u, s.values[k] * cw, 0);
    }
    for (uint32_t k = 5; k < 12; ++k) {
        int64_t v = s.values[k];
        if (v == 37) continue;
        if (v >= 10) v += 2;
        both(s.cells[k].first, s.cells[k].second, 39, s.images[2].h, 2u, v * 39, 0);
    }
    return m;
}

class UpdateWorld : public PairWorld {
public:
    explicit UpdateWorld(const Scenario& s, bool real_fetch = false) : s_(s) {
        PutW(cells::kScene, kSceneRecord);
        for (uint32_t g = 0; g < cells::kGroups; ++g) {
            for (uint32_t y = 0; y < s.images[g].h; ++y) {
                for (uint32_t x = 0; x < s.images[g].w; ++x) PutW(ImageAt(g) + 4 * (y * s.images[g].w + x), Pixel(g, x, y));
            }
        }
        if (!real_fetch) {
            fakes_.BindBody(cells::kCopyTextureEntry, [this](PPCContext& ctx, uint8_t* base) {
                const uint32_t g = static_cast<uint32_t>(ctx.r4);
                WriteHeader(base, static_cast<uint32_t>(ctx.r6), g);
                guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r7), ImageAt(g));
            });
        } else {
            // The scene's image table: group g's first entry is entry 0, 4,
            // 7, 11 or 15; headers at +3732 + 20 i, pixel words at +3656 + 4 i.
            constexpr uint32_t kFirst[cells::kGroups] = {0, 4, 7, 11, 15};
            for (uint32_t g = 0; g < cells::kGroups; ++g) {
                WriteHeader(image_.base(), kSceneRecord + 3732 + 20 * kFirst[g], g);
                PutW(kSceneRecord + 3656 + 4 * kFirst[g], ImageAt(g));
            }
        }
        for (uint32_t k = 0; k < cells::kCells; ++k) {
            const uint32_t entry = cells::kCellTable + cells::kCellSize * k;
            PutW(entry + cells::kCellX, static_cast<uint32_t>(s.cells[k].first));
            PutW(entry + cells::kCellY, static_cast<uint32_t>(s.cells[k].second));
            PutW(entry + cells::kCellWidth, 0xBAD00000u + k);  // replaced in the local copy
            PutW(entry + cells::kCellHeight, 0xBAD10000u + k);
        }
        for (uint32_t j = 0; j < cells::kConversions; ++j) {
            PutW(cells::kConversionTable + cells::kConversionSize * j, static_cast<uint32_t>(s.conversions[j].first));
            PutW(cells::kConversionTable + cells::kConversionSize * j + 4,
                 static_cast<uint32_t>(s.conversions[j].second));
        }
        // Physical memory that held other bytes: the textures are placed in it.
        canary_first_ = memory::AllocPhysical(kCanaryRun, 0, 0xFFFFFFFF, 0, 0x404);
        Fill(canary_first_, kCanaryRun);
        memory::FreePhysical(canary_first_);
    }

    void WriteHeader(uint8_t* base, uint32_t at, uint32_t g) const {
        for (uint32_t k = 0; k < cells::kImageHeaderSize; ++k) guest::store_be<uint8_t>(base, at + k, uint8_t(0x30 + k));
        guest::store_be<uint16_t>(base, at + cells::kImageWidth, static_cast<uint16_t>(s_.images[g].w));
        guest::store_be<uint16_t>(base, at + cells::kImageHeight, static_cast<uint16_t>(s_.images[g].h));
    }

    // Update with the values by value: V0..V7 in r7..r10, V8..V11 in the
    // caller's stack words at entry r1 + 80.
    void Update() {
        constexpr uint32_t kStack = test_support::kStackTop - 0x400;
        for (uint32_t k = 8; k < 12; ++k) PutW(kStack + 80 + 4 * (k - 8), static_cast<uint32_t>(s_.values[k - 8 + 8]));
        PPCContext ctx = test_support::MakeContext(kStack);
        ctx.r3 = 0xA5A5000000000000ull | (kUpdatePairs + dt::kHeaderWord);
        ctx.r4 = 0xA5A5000000000000ull | (kUpdatePairs + dt::kDataWord);
        ctx.r5 = 0xA5A5000000000000ull | (kUpdatePairs + 8 + dt::kHeaderWord);
        ctx.r6 = 0xA5A5000000000000ull | (kUpdatePairs + 8 + dt::kDataWord);
        uint64_t* regs[] = {&ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
        for (uint32_t r = 0; r < 4; ++r) {
            *regs[r] = uint64_t{static_cast<uint32_t>(s_.values[2 * r])} << 32 | static_cast<uint32_t>(s_.values[2 * r + 1]);
        }
        sub_820ED6D0(ctx, image_.base());
    }

    // The texture of pair p against the model's pixels; every byte of its
    // data beyond them zero, and the physical bytes past both textures'
    // blocks still the canary.
    void ExpectTexture(uint32_t p, const Model& m, const std::vector<uint32_t>& want) {
        const uint32_t header = W(kUpdatePairs + 8 * p + dt::kHeaderWord), data = W(kUpdatePairs + 8 * p + dt::kDataWord);
        ASSERT_NE(header, 0u);
        const Level0 level = ReadLevel0(*this, header, kUpdateWork);
        ASSERT_EQ(level.bits, data);
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < m.h; ++y) {
            for (uint32_t x = 0; x < m.w; ++x) {
                if (W(data + y * level.pitch + 4 * x) != want[y * m.w + x] && wrong++ < 8) {
                    ADD_FAILURE() << "texture " << "AB"[p] << " (" << x << ", " << y << "): " << Hex(W(data + y * level.pitch + 4 * x))
                                  << " want " << Hex(want[y * m.w + x]);
                }
            }
            EXPECT_EQ(FirstChanged(data + y * level.pitch + 4 * m.w, level.pitch - 4 * m.w, 0), "") << "row " << y;
        }
    }
    void ExpectCanaryAfterTextures() {
        uint32_t end = 0;
        for (uint32_t p = 0; p < 2; ++p) {
            const uint32_t data = W(kUpdatePairs + 8 * p + dt::kDataWord);
            if (data == 0) continue;
            uint32_t size = 0, protect = 0;
            kivo::memory::ActiveMemory()->LookupHeap(data)->QueryRegion(data, &size, &protect);
            end = std::max(end, data + size);
        }
        ASSERT_GE(end, canary_first_);
        EXPECT_EQ(FirstChanged(end, canary_first_ + kCanaryRun - end), "");
    }

    Scenario s_;
    uint32_t canary_first_ = 0;
};

void ExpectComposed(UpdateWorld& w, const Scenario& s) {
    const Model m = Expected(s);
    w.ExpectTexture(0, m, m.a);
    w.ExpectTexture(1, m, m.b);
    w.ExpectCanaryAfterTextures();
}

struct ValuesCase {
    const char* name;
    std::array<int32_t, 12> values;
};

class UpdateValuesTest : public ::testing::TestWithParam<ValuesCase> {};

// V1 inside, at or below the first threshold and above every one; the
// strips' "none" values (38 in cells 2-4, 37 in 5-11) and the values from 10
// up; cell 0 always on B only.
TEST_P(UpdateValuesTest, ComposesBothTexturesAsTheModel) {
    Scenario s = Plain();
    s.values = GetParam().values;
    UpdateWorld w(s);
    w.Update();
    ExpectComposed(w, s);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UpdateValuesTest,
    ::testing::Values(ValuesCase{"Mixed", {99, 7, 0, 9, 4, 0, 9, 10, 11, 3, 12, 13}},
                      ValuesCase{"FirstThreshold", {0, 5, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7}},
                      ValuesCase{"BelowFirstThreshold", {0, -40, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7}},
                      ValuesCase{"AboveEveryThreshold", {0, 101, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}},
                      ValuesCase{"OnAThreshold", {0, 40, 9, 8, 7, 13, 12, 11, 10, 9, 8, 7}},
                      ValuesCase{"NoneEverywhere", {0, 7, 38, 38, 38, 37, 37, 37, 37, 37, 37, 37}},
                      ValuesCase{"NoneValuesSwapped", {0, 7, 37, 37, 37, 38, 38, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The tables are read where the title keeps them: rows out of order, and
// thresholds that do not rise (the first that is not below V1 wins).
TEST(DynamicTextureUpdate, ReadsScrambledTablesAtTheirAddresses) {
    Scenario s = Plain();
    std::swap(s.cells[2], s.cells[11]);
    std::swap(s.cells[1], s.cells[4]);
    s.cells[5] = {20, 31};
    s.conversions = {{{50, 9}, {3, 21}, {90, 1}, {8, 13}, {70, 2}, {100, 5}}};
    for (const int32_t v1 : {2, 3, 9, 60, 95}) {
        s.values[1] = v1;
        UpdateWorld w(s);
        w.Update();
        SCOPED_TRACE("V1 = " + std::to_string(v1));
        ExpectComposed(w, s);
    }
}

TEST(DynamicTextureUpdate, CreatesBothTexturesAnewWithoutFreeingTheOldOnes) {
    const Scenario s = Plain();
    UpdateWorld w(s);
    w.Update();
    const uint32_t old_headers[2] = {w.W(kUpdatePairs), w.W(kUpdatePairs + 8)};
    const uint32_t old_data[2] = {w.W(kUpdatePairs + 4), w.W(kUpdatePairs + 12)};
    w.Update();
    for (uint32_t p = 0; p < 2; ++p) {
        EXPECT_NE(w.W(kUpdatePairs + 8 * p), old_headers[p]);
        EXPECT_TRUE(memory::IsPages(old_headers[p]));
        uint32_t size = 0, protect = 0;
        EXPECT_TRUE(kivo::memory::ActiveMemory()->LookupHeap(old_data[p])->QueryRegion(old_data[p], &size, &protect));
    }
    const Model m = Expected(s);
    w.ExpectTexture(0, m, m.a);
    w.ExpectTexture(1, m, m.b);
}

// Image headers are game data: images 0, 3 and 4 2,048 pixels wide, 0
// wide, or taller than the texture, and cells placed past its edges, are
// clipped, and nothing outside the two textures is written.
struct GuardCase {
    const char* name;
    Size image0, image3, image4;
    std::pair<int32_t, int32_t> cell0, cell1, cell2;
};

class UpdateGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(UpdateGuardTest, ClipsCellsToTheTextureAndTheirImage) {
    const GuardCase c = GetParam();
    Scenario s = Plain();
    s.images[0] = c.image0;
    s.images[3] = c.image3;
    s.images[4] = c.image4;
    s.cells[0] = c.cell0;
    s.cells[1] = c.cell1;
    s.cells[2] = c.cell2;
    UpdateWorld w(s);
    w.Update();
    ExpectComposed(w, s);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, UpdateGuardTest,
    ::testing::Values(GuardCase{"Wide", {2048, 198}, {2048, 30}, {2048, 6}, {2, 3}, {40, 2}, {34, 10}},
                      GuardCase{"ZeroWide", {0, 198}, {0, 30}, {0, 6}, {2, 3}, {40, 2}, {34, 10}},
                      GuardCase{"Tall", {30, 400}, {48, 900}, {50, 300}, {2, 3}, {40, 2}, {34, 10}},
                      GuardCase{"PastTheEdges", {30, 198}, {48, 30}, {50, 6}, {50, 30}, {62, 39}, {-3, -2}},
                      GuardCase{"FarOutside", {30, 198}, {48, 30}, {50, 6}, {-100000, 3}, {0x7FFFFFF0, 2}, {5, 900}}),
    [](const auto& info) { return std::string(info.param.name); });

// A texture that could not be created takes no lock and no copy; the other
// is composed as always.
TEST(DynamicTextureUpdate, ATextureThatCouldNotBeMadeIsLeftOut) {
    const Scenario s = Plain();
    for (const uint32_t refused_call : {1u, 2u}) {
        UpdateWorld w(s);
        uint32_t calls = 0;
        w.fakes_.BindBody(calls::kPhysicalAlloc, [&calls, refused_call](PPCContext& ctx, uint8_t* base) {
            if (++calls == refused_call) {
                ctx.r3 = 0;
                return;
            }
            memory::AdaptXPhysicalAlloc(ctx, base);
        });
        w.Update();
        const Model m = Expected(s);
        const uint32_t made = refused_call == 1 ? 1 : 0;
        EXPECT_EQ(w.W(kUpdatePairs + 8 * (1 - made)), 0u);
        w.ExpectTexture(made, m, made == 0 ? m.a : m.b);
        w.ExpectCanaryAfterTextures();
    }
}

// Once through the scene's real image fetch.
TEST(DynamicTextureUpdate, FetchesTheImagesFromTheScenesTable) {
    const Scenario s = Plain();
    UpdateWorld w(s, true);
    w.Update();
    ExpectComposed(w, s);
}

}  // namespace
}  // namespace dynamic_textures_test
