// The movie draw every screen and the HUD run on each pass: UiMovie::Draw
// through its override on a menu-sized movie from the tests' builder (100
// nodes: 30 textured pictures, every third clipped; 20 four-vertex
// primitives; 8 texts; 40 transform nodes; 2 groups of 5 transforms),
// translated (native_ui_movies off) against native (on), and beside them a
// host reference of the same walk: the node transforms, colours and clips
// on host contexts, the pictures' and primitives' quads, their chunks and
// the clip resets written into a host copy of the command list's storage,
// and the text items. Its matrix products, rotation and vertex transforms
// are the math library's natives on scratch guest memory of its own, as the
// walk's are; everything else is worked out on the host. Before it is timed
// it is checked once against a native draw of the same movie: every byte of
// the chunks and the words of every queued text item.
// Before each draw, outside the timing, the command list is rewound, the
// text list emptied and the draw context reset, so every draw walks, queues
// and records the same. The renderer's hand-over is a fake that only
// counts. Counters: draw_us, tick_share (one draw as a share of the 33.3 ms
// tick) and the hand-overs and texts queued per draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "command_list/list_record.h"
#include "kivo/guest_memory.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "records/ui_movie_quads.h"
#include "records/ui_movie_walk.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/ui_movie_stage.h"
#include "ui_movies/flags.h"

PPC_FUNC(sub_8259FA00);  // UiMovie::Draw

namespace {

namespace mf = test_support::ui_movie;
namespace mv = ui_movies::movie;
namespace cl = command_list;
namespace wk = ui_movies::walk::words;
namespace qw = ui_movies::quad_words;

constexpr uint32_t kMovie = test_support::kScratch + 0x200000u;
constexpr uint32_t kArea = 0x4C000000u;
constexpr uint32_t kReferenceScratch = 0x4D000000u;  // the host reference's matrices
constexpr double kTickNs = 1e9 / 30.0;

// The host reference: UiMovie::Draw's walk with its quads and text items,
// worked out from the title's rules on host contexts. Node, picture,
// primitive and record words are read from the movie in guest memory; the
// chunks go into a host copy of the command list's storage, slot after
// slot, as the recorders write them into a list with room; the text items
// into a host vector.
class HostDraw {
public:
    // The words of a queued item the walk sets: +0, the matrix +16 to +76,
    // the depth +80, the colour +84 to +96 and the clip +100 to +112.
    struct Item {
        uint32_t node = 0;
        uint32_t words[16 + 1 + 8] = {};
    };

    // `scratch`: 1 KiB of guest memory of the reference's own, 64-aligned,
    // and the levels' matrices after it.
    HostDraw(uint8_t* base, uint32_t scratch) : base_(base), scratch_(scratch) { WriteIdentity(IdentityAt()); }

    // The movie's own context as DrawContext::Reset leaves it.
    void Reset() {
        WriteIdentity(MatrixAt(0));
        root_ = Context{};
        root_.matrix = MatrixAt(0);
        const float one = F(wk::kOne);
        for (float& c : root_.colour) c = one;
    }

    // UiMovie::Draw(context, scene, slots, list, word) into `storage` from
    // its first byte; answers the slots taken.
    uint32_t Draw(uint32_t scene, uint32_t slots, uint32_t list, std::vector<uint8_t>& storage) {
        storage_ = storage.data();
        taken_ = 0;
        items.clear();
        zero_ = F(wk::kZero);
        one_ = F(wk::kOne);
        eps_ = F(wk::kEps);
        colour_factor_ = F(wk::kColourFactor);
        rotation_factor_ = F(wk::kRotationFactor);
        depth_scale_ = F(wk::kDepthScale);
        channel_scale_ = F(qw::kChannelScale);
        root_.slots = slots;
        root_.list = list;
        DrawNode(root_, scene, scene, 0, 0);
        return taken_;
    }

    std::vector<Item> items;

private:
    struct Context {
        uint32_t matrix = 0;  // guest address of its 64 bytes
        int32_t clip[4] = {};
        float colour[4] = {};
        uint32_t slots = 0, list = 0, scaled = 0;
    };
    struct Vertex {
        uint32_t position[4];
        uint32_t colour[4];
        uint32_t u, v;
    };
    struct Quad {
        uint32_t mode = 0, count = 0, texture = 0, scaled = 0;
        bool clipped = false;
        int16_t clip[4] = {};
        Vertex vertex[16];
    };

    static constexpr uint32_t kTag = 0, kOffset = 12, kPivot = 20, kScale = 28, kRotation = 36, kClip = 40,
                              kColour = 56, kAlpha = 68, kLayer = 72, kVisible = 80, kFirst = 100, kCount = 104,
                              kTableBase = 108, kTable = 128;
    uint32_t IdentityAt() const { return scratch_ + 0x40; }
    uint32_t MatrixAt(uint32_t level) const { return scratch_ + 0x400 + 64 * level; }
    uint32_t Temporary() const { return scratch_; }
    uint32_t RotationScratch() const { return scratch_ + 0x80; }
    uint32_t Angle() const { return scratch_ + 0xC0; }
    uint32_t Position() const { return scratch_ + 0xD0; }

    uint32_t W(uint32_t a) const { return guest::load_be<uint32_t>(base_, a); }
    int32_t I(uint32_t a) const { return static_cast<int32_t>(W(a)); }
    float F(uint32_t a) const { return std::bit_cast<float>(W(a)); }
    void PutW(uint32_t a, uint32_t v) const { guest::store_be<uint32_t>(base_, a, v); }
    void PutF(uint32_t a, float v) const { PutW(a, std::bit_cast<uint32_t>(v)); }
    float Magnitude(float v) const { return v > zero_ ? v : -v; }

    void WriteIdentity(uint32_t at) const {
        for (uint32_t k = 0; k < 16; ++k) PutF(at + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    }
    // context matrix := the temporary x context matrix.
    void Compose(const Context& c) const { matrix_math::Multiply(base_, c.matrix, Temporary(), c.matrix); }

    // The integer of a float, toward zero, saturated; NaN the most negative.
    static int32_t Truncate(float v) {
        if (std::isnan(v) || v < -2147483648.0f) return INT32_MIN;
        if (v >= 2147483647.0f) return INT32_MAX;
        return static_cast<int32_t>(v);
    }
    // A channel: toward zero to 64 bits saturated, the low word kept.
    static uint32_t Channel(float v) {
        if (std::isnan(v)) return 0;
        if (v >= 9223372036854775808.0f) return 0xFFFFFFFFu;
        if (v < -9223372036854775808.0f) return 0;
        return static_cast<uint32_t>(static_cast<int64_t>(v));
    }
    // float(a) / float(b), the integers exact and the quotient rounded once.
    static float Quotient(int32_t a, uint32_t b) {
        return static_cast<float>(static_cast<double>(a) / static_cast<double>(b));
    }

    void ApplyTransform(Context& c, uint32_t node) const {
        int32_t rect[4];
        for (uint32_t k = 0; k < 4; ++k) rect[k] = I(node + kClip + 4 * k);
        if ((rect[0] | rect[1] | rect[2] | rect[3]) != 0) {
            const uint32_t tx = static_cast<uint32_t>(Truncate(F(c.matrix + 32)));
            const uint32_t ty = static_cast<uint32_t>(Truncate(F(c.matrix + 36)));
            for (uint32_t k = 0; k < 4; ++k)
                rect[k] = static_cast<int32_t>(static_cast<uint32_t>(rect[k]) + (k % 2 == 0 ? tx : ty));
            if ((c.clip[0] | c.clip[1] | c.clip[2] | c.clip[3]) == 0) {
                std::copy(rect, rect + 4, c.clip);
            } else {
                c.clip[0] = std::max(c.clip[0], rect[0]);
                c.clip[1] = std::min(c.clip[1], rect[1]);
                c.clip[2] = std::min(c.clip[2], rect[2]);
                c.clip[3] = std::max(c.clip[3], rect[3]);
            }
        }
        for (uint32_t k = 0; k < 3; ++k)
            c.colour[k] = (static_cast<float>(I(node + kColour + 4 * k)) * c.colour[k]) * colour_factor_;
        c.colour[3] = F(node + kAlpha) * c.colour[3];

        const int32_t px = I(node + kPivot), py = I(node + kPivot + 4);
        const float ox = F(node + kOffset), oy = F(node + kOffset + 4);
        if (px != 0 || !(ox == zero_) || py != 0 || !(oy == zero_)) {
            WriteIdentity(Temporary());
            PutF(Temporary() + 48, static_cast<float>(px) + ox);
            PutF(Temporary() + 52, static_cast<float>(py) + oy);
            PutF(Temporary() + 56, zero_);
            Compose(c);
        }
        const float rotation = F(node + kRotation);
        if (Magnitude(rotation) > eps_) {
            PutF(Angle(), rotation * rotation_factor_);
            matrix_math::RotateZ(base_, Temporary(), IdentityAt(), Angle(), RotationScratch());
            Compose(c);
        }
        const float sx = F(node + kScale), sy = F(node + kScale + 4);
        if (Magnitude(sx) > eps_ || Magnitude(sy) > eps_) {
            WriteIdentity(Temporary());
            PutW(Temporary() + 0, W(node + kScale));
            PutW(Temporary() + 20, W(node + kScale + 4));
            Compose(c);
            if (!(sx == one_) || !(sy == one_)) c.scaled = 1;
        }
        if (px != 0 || py != 0) {
            WriteIdentity(Temporary());
            PutF(Temporary() + 48, static_cast<float>(static_cast<int32_t>(0u - static_cast<uint32_t>(px))));
            PutF(Temporary() + 52, static_cast<float>(static_cast<int32_t>(0u - static_cast<uint32_t>(py))));
            PutF(Temporary() + 56, zero_);
            Compose(c);
        }
    }

    void DrawNode(Context& c, uint32_t container, uint32_t node, uint64_t sum, uint32_t level) {
        ApplyTransform(c, node);
        const int64_t first = I(node + kFirst), count = I(node + kCount);
        const uint32_t table_base = W(container + kTableBase);
        for (int64_t i = first + count - 1; i >= first; --i) {
            const uint32_t child = W(container + kTable + 8 * (table_base + static_cast<uint32_t>(i)));
            if (W(child + kVisible) == 0 || !(Magnitude(F(child + kScale)) > eps_) ||
                !(Magnitude(F(child + kScale + 4)) > eps_))
                continue;
            Context copy = c;
            copy.matrix = MatrixAt(level + 1);
            std::memcpy(base_ + copy.matrix, base_ + c.matrix, 64);
            const uint64_t below = sum + W(child + kLayer);
            switch (W(child + kTag)) {
                case ui_movies::tag::kGroup:
                    DrawNode(copy, container, child, below, level + 1);
                    break;
                case ui_movies::tag::kPicture:
                    DrawPicture(copy, child, below);
                    break;
                case ui_movies::tag::kPrimitive:
                    DrawPrimitive(copy, child, below);
                    break;
                case ui_movies::tag::kScene:
                    DrawNode(copy, child, child, below, level + 1);
                    break;
                case ui_movies::tag::kText:
                    QueueText(copy, child, below);
                    break;
                default:
                    break;
            }
        }
    }

    void QueueText(Context& c, uint32_t node, uint64_t sum) {
        ApplyTransform(c, node);
        if (c.list == 0) return;
        Item& item = items.emplace_back();
        item.node = node;
        for (uint32_t k = 0; k < 16; ++k) item.words[k] = W(c.matrix + 4 * k);
        const double depth = static_cast<double>(static_cast<int64_t>(sum)) * static_cast<double>(depth_scale_);
        item.words[16] = std::bit_cast<uint32_t>(static_cast<float>(depth));
        for (uint32_t k = 0; k < 4; ++k) item.words[17 + k] = std::bit_cast<uint32_t>(c.colour[k]);
        for (uint32_t k = 0; k < 4; ++k) item.words[21 + k] = static_cast<uint32_t>(c.clip[k]);
    }

    // The texture record of image `index` of `count` (records from `images`),
    // 0 for none, an image past the count or a slot past the slot array's.
    uint32_t TextureOf(const Context& c, uint32_t count, uint32_t index, uint32_t images) const {
        if (count == 0 || index >= count) return 0;
        const uint32_t slot = W(images + 16 * index);
        if (slot >= W(c.slots + 8)) return 0;
        return W(W(c.slots) + 4 * slot);
    }

    // Transforms (x, y, zero, one) by the context's matrix.
    void Place(const Context& c, Vertex& v, uint32_t x, uint32_t y) const {
        PutW(Position() + 0, x);
        PutW(Position() + 4, y);
        PutF(Position() + 8, zero_);
        PutF(Position() + 12, one_);
        matrix_math::Vec4Transform(base_, Position(), c.matrix, Position());
        for (uint32_t k = 0; k < 4; ++k) v.position[k] = W(Position() + 4 * k);
    }

    void Finish(const Context& c, Quad& q, uint64_t sum) {
        if (c.clip[0] != 0 || c.clip[1] != 0 || c.clip[3] != 0) {
            q.clipped = true;
            for (uint32_t k = 0; k < 4; ++k) q.clip[k] = static_cast<int16_t>(c.clip[k]);
            if (q.clip[2] < q.clip[0]) std::swap(q.clip[0], q.clip[2]);
            if (q.clip[3] < q.clip[1]) std::swap(q.clip[1], q.clip[3]);
        }
        q.scaled = c.scaled;
        const float depth =
            static_cast<float>(static_cast<double>(static_cast<uint32_t>(sum)) * static_cast<double>(depth_scale_));
        benchmark::DoNotOptimize(depth);  // the renderer's; no chunk word
        Record(q);
        if (q.clipped) RecordResets();
    }

    void DrawPicture(Context& c, uint32_t node, uint64_t sum) {
        ApplyTransform(c, node);
        Quad q;
        q.count = 4;
        const uint32_t record = TextureOf(c, W(node + 140), W(node + 108), node + 144);
        q.texture = record != 0 ? W(record) : 0;
        uint32_t colour[4];
        for (uint32_t k = 0; k < 4; ++k) colour[k] = Channel(c.colour[k] * channel_scale_);
        const uint32_t zero = std::bit_cast<uint32_t>(zero_), one = std::bit_cast<uint32_t>(one_);
        const uint32_t width = W(node + 100), height = W(node + 104);
        const uint32_t corner[4][2] = {{zero, zero}, {width, zero}, {zero, height}, {width, height}};
        uint32_t uv[4][2] = {{zero, zero}, {one, zero}, {zero, one}, {one, one}};
        if (record != 0 && W(record + 4) != 0 && W(record + 8) != 0) {
            const uint32_t tw = W(record + 4), th = W(record + 8);
            const uint32_t ul = std::bit_cast<uint32_t>(Quotient(I(node + 116), tw));
            const uint32_t vt = std::bit_cast<uint32_t>(Quotient(I(node + 120), th));
            const uint32_t ur = std::bit_cast<uint32_t>(Quotient(I(node + 124), tw));
            const uint32_t vb = std::bit_cast<uint32_t>(Quotient(I(node + 128), th));
            const uint32_t worked[4][2] = {{ul, vt}, {ur, vt}, {ul, vb}, {ur, vb}};
            std::memcpy(uv, worked, sizeof uv);
        }
        if (W(node + 132) != 0) std::swap(uv[0], uv[1]), std::swap(uv[2], uv[3]);
        if (W(node + 136) != 0) std::swap(uv[0], uv[2]), std::swap(uv[1], uv[3]);
        for (uint32_t i = 0; i < 4; ++i) {
            Place(c, q.vertex[i], corner[i][0], corner[i][1]);
            std::copy(colour, colour + 4, q.vertex[i].colour);
            q.vertex[i].u = uv[i][0];
            q.vertex[i].v = uv[i][1];
        }
        Finish(c, q, sum);
    }

    void DrawPrimitive(Context& c, uint32_t node, uint64_t sum) {
        ApplyTransform(c, node);
        Quad q;
        q.mode = W(node + 100);
        const uint32_t images = W(node + 112);
        q.count = std::min<uint32_t>(W(node + 116), 16);
        const uint32_t record = TextureOf(c, images, W(node + 104), node + 128);
        q.texture = record != 0 ? W(record) : 0;
        const uint32_t tw = record != 0 ? W(record + 4) : 0, th = record != 0 ? W(record + 8) : 0;
        for (uint32_t i = 0; i < q.count; ++i) {
            const uint32_t v = node + 128 + 16 * images + 32 * i;
            Vertex& out = q.vertex[i];
            Place(c, out, W(v + 0), W(v + 4));
            for (uint32_t k = 0; k < 3; ++k) {
                float f = (static_cast<float>(I(v + 8 + 4 * k)) * colour_factor_) * c.colour[k];
                if (q.mode != 0) f = f * f;
                out.colour[k] = Channel(f * channel_scale_);
            }
            out.colour[3] = Channel((F(v + 20) * c.colour[3]) * channel_scale_);
            out.u = q.texture != 0 ? std::bit_cast<uint32_t>(Quotient(I(v + 24), tw)) : 0;
            out.v = q.texture != 0 ? std::bit_cast<uint32_t>(Quotient(I(v + 28), th)) : 0;
        }
        Finish(c, q, sum);
    }

    // The storage: slots one after the other, as a list with room gives them.
    uint32_t Take() { return 16 * taken_++; }
    void P32(uint32_t at, uint32_t v) { guest::store_be<uint32_t>(storage_, at, v); }
    void P16(uint32_t at, uint16_t v) { guest::store_be<uint16_t>(storage_, at, v); }
    void Slot(uint32_t a, uint32_t b) {
        const uint32_t at = Take();
        P32(at, a);
        P32(at + 4, b);
    }
    void Slot(uint32_t a, uint32_t b, uint32_t c) {
        const uint32_t at = Take();
        P32(at, a);
        P32(at + 4, b);
        P32(at + 8, c);
    }
    void Head() {
        const uint32_t at = Take();
        P16(at + 2, 5);
        P32(at + 4, 0);
    }

    void Record(const Quad& q) {
        // The render-state items of blend modes 0 to 4.
        static constexpr uint32_t kStates[5][5][2] = {
            {{0x38, 0}, {0x3C, 1}, {0x4C, 7}, {0x48, 6}},
            {{0x38, 0}, {0x3C, 1}, {0x4C, 4}, {0x48, 0}},
            {{0x38, 0}, {0x3C, 1}, {0x4C, 1}, {0x48, 6}},
            {{0x38, 0}, {0x3C, 1}, {0x50, 4}, {0x4C, 1}, {0x48, 6}},
            {{0x38, 0}, {0x3C, 0}, {0x28, 0}},
        };
        static constexpr uint32_t kItems[5] = {4, 4, 4, 5, 3};
        const bool textured = q.texture != 0;
        Head();
        if (q.clipped) {
            Slot(31, 1);
            const uint32_t at = Take();
            for (uint32_t k = 0; k < 4; ++k) P16(at + 2 * k, static_cast<uint16_t>(q.clip[k]));
        } else {
            Slot(1, 1, 0);
            Slot(200, 0);
        }
        if (textured) {
            Slot(4, 1, 0);
            Slot(0, q.texture);
        }
        if (q.mode <= 4) {
            Slot(1, kItems[q.mode], 0);
            for (uint32_t k = 0; k < kItems[q.mode]; ++k) Slot(kStates[q.mode][k][0], kStates[q.mode][k][1], 0);
        }
        const uint32_t s = q.scaled != 0 ? 1 : 0;
        Slot(2, 2, 0);
        Slot(0, 0x14, s);
        Slot(0, 0x10, s);
        Slot(13, 1, 0);
        Slot(6, 1, textured ? 2 : 0);
        Slot(5, q.count, 0);
        const uint32_t data = 16 * taken_;
        taken_ += (24 * q.count + 15) / 16;
        for (uint32_t i = 0; i < q.count; ++i) {
            const Vertex& v = q.vertex[i];
            const uint32_t at = data + 24 * i;
            for (uint32_t k = 0; k < 3; ++k) P32(at + 4 * k, v.position[k]);
            P32(at + 12, (v.colour[3] & 0xFF) << 24 | (v.colour[0] & 0xFF) << 16 | (v.colour[1] & 0xFF) << 8 |
                             (v.colour[2] & 0xFF));
            if (textured) {
                P32(at + 16, v.u);
                P32(at + 20, v.v);
            }
        }
        Slot(15, 1, 0);
        Take();
        Slot(36, 0, 0);
    }

    // The clip reset and the state reset after a clipped quad.
    void RecordResets() {
        Head();
        Slot(31, 1, 0);
        const uint32_t at = Take();
        P16(at + 0, 0);
        P16(at + 2, 0);
        P16(at + 4, 1280);
        P16(at + 6, 720);
        Slot(36, 0, 0);
        Head();
        Slot(1, 1, 0);
        Slot(200, 0);
        Slot(36, 0, 0);
    }

    uint8_t* base_;
    uint32_t scratch_;
    Context root_;
    uint8_t* storage_ = nullptr;
    uint32_t taken_ = 0;
    float zero_ = 0, one_ = 0, eps_ = 0, colour_factor_ = 0, rotation_factor_ = 0, depth_scale_ = 0, channel_scale_ = 0;
};

mf::MoviePlan MenuMovie() {
    mf::MoviePlan plan;
    auto& nodes = plan.scenes[0].nodes;
    plan.scenes[0].name = "menu";
    uint32_t id = mf::AppendMenuNodes(nodes, 30, 40);
    nodes.push_back({.tag = mf::kGroup, .id = id++, .layer = 1, .first = 58, .count = 5});
    nodes.push_back({.tag = mf::kGroup, .id = id++, .layer = 2, .first = 63, .count = 5});
    return plan;
}

// The top scene's nodes given what a menu's have, in every copy: offsets,
// colours and alphas, a rotation on every fourth node, a pivot on every
// fifth, scales on every seventh and a mirror on every ninth; the pictures
// source rectangles and mirrored coordinates, the primitives blend modes 0
// to 5 and coloured vertices.
void DecorateMenu(const test_support::GuestImage& image, const mf::UpdateStage& stage) {
    namespace nd = ui_movies::node;
    const auto put = [&image](uint32_t at, auto value) { image.Write<decltype(value)>(at, value); };
    for (uint32_t copy = 0; copy < 3; ++copy) {
        for (uint32_t k = 0; k < 100; ++k) {
            const uint32_t node = stage.loaded.Node(copy, 0, k);
            put(node + nd::kPositionX, 4.0f * static_cast<float>(k) + 0.5f);
            put(node + nd::kPositionX + 4, 3.0f * static_cast<float>(k));
            put(node + nd::kColour + 0, static_cast<int32_t>((200 + 7 * k) % 256));
            put(node + nd::kColour + 4, static_cast<int32_t>((100 + 13 * k) % 256));
            put(node + nd::kColour + 8, static_cast<int32_t>((50 + 29 * k) % 256));
            put(node + nd::kAlpha, 0.5f + 0.125f * static_cast<float>(k % 5));
            if (k % 4 == 1) put(node + 36, 15.0f * static_cast<float>(k));
            if (k % 5 == 2) {
                put(node + 20, int32_t{8});
                put(node + 24, int32_t{-6});
            }
            if (k % 7 == 3) {
                put(node + 28, 1.5f);
                put(node + 32, 0.75f);
            } else if (k % 9 == 4) {
                put(node + 28, -1.0f);
                put(node + 32, 1.0f);
            }
            if (k < 30) {
                const int32_t rect[4] = {static_cast<int32_t>(k), 2, 64 + static_cast<int32_t>(k), 32};
                for (uint32_t w = 0; w < 4; ++w) put(node + 116 + 4 * w, rect[w]);
                put(node + 132, uint32_t{k % 6 == 0});
                put(node + 136, uint32_t{k % 8 == 1});
            } else if (k < 50) {
                put(node + 100, (k - 30) % 6);
                for (uint32_t v = 0; v < 4; ++v) {
                    const uint32_t at = node + 128 + 32 * v;
                    put(at + 0, 10.0f * static_cast<float>(v) + static_cast<float>(k));
                    put(at + 4, 20.0f * static_cast<float>(v % 2));
                    put(at + 8, static_cast<int32_t>(60 * v + k));
                    put(at + 12, static_cast<int32_t>(255 - 30 * v));
                    put(at + 16, int32_t{128});
                    put(at + 20, 0.8f);
                }
            }
        }
    }
}

// The menu movie staged for the real draw, and one draw of it.
struct MenuStage {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    mf::UpdateStage stage;
    uint32_t storage = 0;
    PPCContext start = test_support::MakeContext();

    MenuStage() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        stage = mf::StageForUpdate(image, fakes, kMovie, kArea, MenuMovie());
        mf::TextureSlotZero(image);
        DecorateMenu(image, stage);
        for (uint32_t k = 0; k < 30; k += 3) mf::ClipTopSceneNode(image, stage, k, {16, 8, 600, 400});
        storage = image.Read<uint32_t>(stage.List() + cl::kWriteBase);
    }
    uint32_t Scene() const { return image.Read<uint32_t>(kMovie + mv::kScenes); }
    uint32_t Capacity() const { return image.Read<uint32_t>(stage.List() + cl::kCapacity); }
    // The list rewound, the text list emptied, the context reset.
    void Rewind() const {
        image.Write<uint32_t>(stage.List() + cl::kUsed, 0);
        image.Write<uint32_t>(stage.List() + cl::kWriteBase, storage);
        image.Write<uint32_t>(stage.List() + cl::kWritePointer, storage);
        image.Write<uint32_t>(kMovie + mv::kTextList + 8, 0);
        PPCContext reset = start;
        reset.r3 = kMovie + mv::kDrawContext;
        sub_8259D930(reset, image.base());
    }
    void Draw() const {
        PPCContext ctx = start;
        ctx.r3 = kMovie + mv::kDrawContext;
        ctx.r4 = Scene();
        ctx.r5 = kMovie + mv::kTextureSlots;
        ctx.r6 = kMovie + mv::kTextList;
        sub_8259FA00(ctx, image.base());
        benchmark::DoNotOptimize(ctx.r3);
    }
};

void Draw(benchmark::State& state, bool native) {
    MenuStage menu;
    test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
    double draw_ns = 0;
    uint64_t texts = 0;
    for (auto _ : state) {
        menu.Rewind();
        const auto begin = std::chrono::steady_clock::now();
        menu.Draw();
        draw_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
        texts += menu.image.Read<uint32_t>(kMovie + mv::kTextList + 8);
    }
    const double draws = static_cast<double>(state.iterations());
    state.counters["draw_us"] = draw_ns / draws / 1e3;
    state.counters["tick_share"] = draw_ns / draws / kTickNs;
    state.counters["hand_overs_per_draw"] = static_cast<double>(menu.stage.HandOvers(menu.fakes)) / draws;
    state.counters["texts_per_draw"] = static_cast<double>(texts) / draws;
}

// A word of the pattern the storage holds before the checked draw.
constexpr uint32_t Pattern(uint32_t k) { return 0xA5000000u ^ (k * 0x9E3779B1u >> 8); }

std::string Hex(uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", word);
    return text;
}

// The reference's chunks and items against one native draw: an empty string
// when every byte of the storage and every item word agree.
std::string CheckAgainstNative(const MenuStage& menu, HostDraw& host) {
    const uint32_t bytes = 16 * menu.Capacity();
    std::vector<uint8_t> expected(bytes);
    for (uint32_t k = 0; k < bytes / 4; ++k) {
        menu.image.Write<uint32_t>(menu.storage + 4 * k, Pattern(k));
        guest::store_be<uint32_t>(expected.data(), 4 * k, Pattern(k));
    }
    menu.Rewind();
    {
        test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), true);
        menu.Draw();
    }
    host.Reset();
    const uint32_t taken = host.Draw(menu.Scene(), kMovie + mv::kTextureSlots, kMovie + mv::kTextList, expected);
    const uint32_t used = menu.image.Read<uint32_t>(menu.stage.List() + cl::kUsed);
    if (taken != used) return "slots taken " + std::to_string(taken) + ", the native's " + std::to_string(used);
    if (taken < 200) return "too few slots to be the menu's: " + std::to_string(taken);
    for (uint32_t k = 0; k < bytes / 4; ++k) {
        const uint32_t native = menu.image.Read<uint32_t>(menu.storage + 4 * k);
        const uint32_t want = guest::load_be<uint32_t>(expected.data(), 4 * k);
        if (native != want)
            return "storage byte " + std::to_string(4 * k) + ": " + Hex(want) + ", the native's " + Hex(native);
    }
    const uint32_t list = kMovie + mv::kTextList;
    const uint32_t count = menu.image.Read<uint32_t>(list + 8);
    if (count != host.items.size() || count != 8)
        return "text items " + std::to_string(host.items.size()) + ", the native's " + std::to_string(count);
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t item = menu.image.Read<uint32_t>(list) + 128 * n;
        if (menu.image.Read<uint32_t>(item) != host.items[n].node) return "item " + std::to_string(n) + "'s node";
        for (uint32_t w = 0; w < 25; ++w)
            if (menu.image.Read<uint32_t>(item + 16 + 4 * w) != host.items[n].words[w])
                return "item " + std::to_string(n) + "'s word +" + std::to_string(16 + 4 * w);
    }
    return {};
}

void BM_UiMovieDrawMenuTranslated(benchmark::State& state) { Draw(state, false); }
void BM_UiMovieDrawMenuNative(benchmark::State& state) { Draw(state, true); }

void BM_UiMovieDrawMenuHostReference(benchmark::State& state) {
    MenuStage menu;
    HostDraw host(menu.image.base(), kReferenceScratch);
    if (const std::string fault = CheckAgainstNative(menu, host); !fault.empty()) {
        state.SkipWithError(("the host reference differs from the native draw: " + fault).c_str());
        return;
    }
    std::vector<uint8_t> storage(16 * menu.Capacity());
    const uint32_t scene = menu.Scene();
    double draw_ns = 0;
    uint64_t texts = 0;
    for (auto _ : state) {
        host.Reset();
        const auto begin = std::chrono::steady_clock::now();
        host.Draw(scene, kMovie + mv::kTextureSlots, kMovie + mv::kTextList, storage);
        draw_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
        texts += host.items.size();
        benchmark::DoNotOptimize(storage.data());
    }
    const double draws = static_cast<double>(state.iterations());
    state.counters["draw_us"] = draw_ns / draws / 1e3;
    state.counters["tick_share"] = draw_ns / draws / kTickNs;
    state.counters["texts_per_draw"] = static_cast<double>(texts) / draws;
}

BENCHMARK(BM_UiMovieDrawMenuTranslated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiMovieDrawMenuNative)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiMovieDrawMenuHostReference)->Unit(benchmark::kMicrosecond);

}  // namespace
