/*
 * Works out on the host what a walk over a tree of nodes should produce, for comparison with the
 * guest's results. Draw seeds the context and enters DrawNode, which applies a node's transform,
 * then visits its children, recursing into groups and scenes. Pictures and primitives end up in
 * handed, text items in queued, both in visiting order. Matrix products go through guest memory at
 * scratch_, which must not overlap the nodes being read.
 */
#include "walk_model.h"

#include <bit>

#include "guest/truncate_to_integer.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "records/ui_movies.h"
#include "support/processor_floats.h"

namespace ui_movie_walk_test {

namespace pf = test_support::processor_floats;
namespace wd = ui_movies::walk::words;

namespace {

constexpr uint32_t kMatrixWords = 16;
// The context's words by index.
constexpr uint32_t kClipAt = 16, kColourAt = 20, kSlotsAt = 24, kListAt = 25, kWordAt = 26, kScaledAt = 27;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
float AsFloat(uint32_t w) { return std::bit_cast<float>(w); }

// Steps of 5 hit words 0, 5, 10 and 15, the diagonal; 0x3F800000 is 1.0f.
std::array<uint32_t, 16> Identity() {
    std::array<uint32_t, 16> m{};
    for (uint32_t k = 0; k < 16; k += 5) m[k] = 0x3F800000u;
    return m;
}

}  // namespace

float WalkModel::F(uint32_t a) const { return AsFloat(W(a)); }

// Passes m as the first operand and the context's matrix as the second; swapping them would change
// the result. The product has its own block, so neither operand is overwritten while it is read.
void WalkModel::Compose(ContextWords& context, const std::array<uint32_t, 16>& m) {
    const uint32_t a = scratch_, b = scratch_ + 64, out = scratch_ + 128;
    for (uint32_t k = 0; k < kMatrixWords; ++k) {
        image_.Write<uint32_t>(a + 4 * k, m[k]);
        image_.Write<uint32_t>(b + 4 * k, context[k]);
    }
    matrix_math::Multiply(image_.base(), out, a, b);
    for (uint32_t k = 0; k < kMatrixWords; ++k) context[k] = W(out + 4 * k);
}

void WalkModel::ApplyTransform(ContextWords& c, uint32_t node) {
    const float zero = K(wd::kZero), one = K(wd::kOne), eps = K(wd::kEps);
    // A NaN fails the comparison, stays NaN through the negation and then fails every test against
    // eps, so a NaN rotation composes nothing.
    auto magnitude = [zero](float v) { return v > zero ? v : pf::Neg(v); };
    // The clip, moved by the third row's x and y.
    bool clipped = false;
    for (uint32_t k = 0; k < 4; ++k) clipped |= W(node + 40 + 4 * k) != 0;
    if (clipped) {
        // Read before any product below changes the matrix, so the node's own offset does not move
        // its clip. A row of 7.9 and -3.5 truncates to 7 and -3, taking (1, 2, 3, 4) to (8, -1,
        // 10, 1).
        const uint32_t tx = static_cast<uint32_t>(guest::TruncateToInt32(AsFloat(c[8])));
        const uint32_t ty = static_cast<uint32_t>(guest::TruncateToInt32(AsFloat(c[9])));
        uint32_t rect[4];
        for (uint32_t k = 0; k < 4; ++k) rect[k] = W(node + 40 + 4 * k) + (k % 2 == 0 ? tx : ty);
        const bool none = (c[kClipAt] | c[kClipAt + 1] | c[kClipAt + 2] | c[kClipAt + 3]) == 0;
        for (uint32_t k = 0; k < 4; ++k) {
            const int32_t have = static_cast<int32_t>(c[kClipAt + k]), with = static_cast<int32_t>(rect[k]);
            // Words 0 and 3 take the greater value, 1 and 2 the lesser: (10, 20, 110, 220) with
            // (0, 50, 100, 100) gives (10, 20, 100, 220).
            const bool greater = k == 0 || k == 3;
            c[kClipAt + k] = none ? rect[k] : static_cast<uint32_t>(greater ? std::max(have, with) : std::min(have, with));
        }
    }
    // The colour.
    for (uint32_t k = 0; k < 3; ++k) {
        const float node_c = static_cast<float>(static_cast<int32_t>(W(node + 56 + 4 * k)));
        // The order of the two products matters, as each one rounds.
        c[kColourAt + k] = Bits(pf::Mul(pf::Mul(node_c, AsFloat(c[kColourAt + k])), K(wd::kColourFactor)));
    }
    c[kColourAt + 3] = Bits(pf::Mul(F(node + 68), AsFloat(c[kColourAt + 3])));
    // Offset about the pivot.
    const int32_t px = static_cast<int32_t>(W(node + 20)), py = static_cast<int32_t>(W(node + 24));
    const float ox = F(node + 12), oy = F(node + 16);
    // A NaN offset is not equal to zero, so it is composed too. Pivot 5 with offset 3 translates
    // by 8, and the last step takes the 5 back.
    if (px != 0 || !(ox == zero) || py != 0 || !(oy == zero)) {
        auto t = Identity();
        t[12] = Bits(pf::Add(static_cast<float>(px), ox));
        t[13] = Bits(pf::Add(static_cast<float>(py), oy));
        t[14] = Bits(zero);
        Compose(c, t);
    }
    // Rotation, through the library's rotation of an identity.
    const float rotation = F(node + 36);
    if (magnitude(rotation) > eps) {
        const uint32_t r = scratch_ + 192, angle = scratch_ + 256;
        image_.Write<uint32_t>(angle, Bits(pf::Mul(rotation, K(wd::kRotationFactor))));
        const auto id = Identity();
        for (uint32_t k = 0; k < kMatrixWords; ++k) image_.Write<uint32_t>(r + 4 * k, id[k]);
        // The matrix is rotated in place, above the three blocks Compose uses. The last argument
        // lies 80 bytes below scratch_, so room is needed on that side as well.
        matrix_math::RotateZ(image_.base(), r, r, angle, scratch_ - 80);
        std::array<uint32_t, 16> rm{};
        for (uint32_t k = 0; k < kMatrixWords; ++k) rm[k] = W(r + 4 * k);
        Compose(c, rm);
    }
    // Scale.
    const float sx = F(node + 28), sy = F(node + 32);
    // One scale above eps is enough to compose both. The flag is set only inside this branch and
    // never cleared, so it carries down to the children's copies.
    if (magnitude(sx) > eps || magnitude(sy) > eps) {
        auto s = Identity();
        s[0] = W(node + 28);
        s[5] = W(node + 32);
        Compose(c, s);
        if (!(sx == one) || !(sy == one)) c[kScaledAt] = 1;
    }
    // Back from the pivot.
    if (px != 0 || py != 0) {
        auto p = Identity();
        // Unsigned negation avoids signed overflow: a pivot of 0x80000000 stays INT32_MIN.
        p[12] = Bits(static_cast<float>(static_cast<int32_t>(0u - static_cast<uint32_t>(px))));
        p[13] = Bits(static_cast<float>(static_cast<int32_t>(0u - static_cast<uint32_t>(py))));
        p[14] = Bits(zero);
        Compose(c, p);
    }
}

void WalkModel::DrawNode(ContextWords& context, uint32_t container, uint32_t node, uint64_t sum) {
    ApplyTransform(context, node);
    const int32_t first = static_cast<int32_t>(W(node + 100)), count = static_cast<int32_t>(W(node + 104));
    const float zero = K(wd::kZero), eps = K(wd::kEps);
    auto magnitude = [zero](float v) { return v > zero ? v : pf::Neg(v); };
    // Children are visited last to first: first 3 and count 2 gives 4, then 3.
    for (int32_t i = first + count - 1; count > 0 && i >= first; --i) {
        // The node's range is relative to the container's base index: base 10 and i 2 read the
        // pointer at container + 224.
        const uint32_t child = W(container + 128 + 8 * (W(container + 108) + static_cast<uint32_t>(i)));
        if (W(child + 80) == 0) continue;
        // Both scales must exceed eps here, and a skipped child takes its whole subtree with it.
        if (!(magnitude(F(child + 28)) > eps) || !(magnitude(F(child + 32)) > eps)) continue;
        // A fresh copy for each child keeps one sibling's transform out of the next.
        ContextWords copy = context;
        const uint64_t below = sum + W(child + 72);
        switch (W(child)) {
        case ui_movies::tag::kGroup:
            DrawNode(copy, container, child, below);
            break;
        case ui_movies::tag::kPicture:
            // The child's own transform is not yet applied to this copy. The zeros fill the
            // context and return addresses, which the model does not compute.
            handed.push_back({0, 0, container, child, below, copy, 0});
            break;
        case ui_movies::tag::kPrimitive:
            handed.push_back({1, 0, container, child, below, copy, 0});
            break;
        case ui_movies::tag::kScene:
            // A scene becomes the container for its own children, whereas a group keeps indexing
            // the current one.
            DrawNode(copy, child, child, below);
            break;
        case ui_movies::tag::kText: {
            ApplyTransform(copy, child);
            if (copy[kListAt] == 0) break;
            ModelItem item{child, {}, 0, {}};
            for (uint32_t k = 0; k < 16; ++k) item.matrix[k] = copy[k];
            item.depth = Bits(static_cast<float>(static_cast<double>(static_cast<int64_t>(below)) *
                                                 static_cast<double>(K(wd::kDepthScale))));
            // Colour goes first and clip second, the reverse of their order in the context.
            for (uint32_t k = 0; k < 4; ++k) item.colour_and_clip[k] = copy[kColourAt + k];
            for (uint32_t k = 0; k < 4; ++k) item.colour_and_clip[4 + k] = copy[kClipAt + k];
            queued.push_back(item);
            break;
        }
        default:
            break;
        }
    }
}

// The three words set here reach every node through the context copies. The root skips the
// visibility and scale tests, and its own +72 word is not added to the sum.
void WalkModel::Draw(ContextWords& context, uint32_t scene, uint32_t slots, uint32_t list, uint32_t word) {
    context[kSlotsAt] = slots;
    context[kListAt] = list;
    context[kWordAt] = word;
    DrawNode(context, scene, scene, 0);
}

}  // namespace ui_movie_walk_test
