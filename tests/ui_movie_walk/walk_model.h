// A host model of the movie draw walk written from the title's rules: the
// node transform (clip, colour, offset, rotation, scale, pivot), the walk's
// order and skips, and the text items it queues. The matrix products and the
// rotation are the math library's own (its native forms, on scratch guest
// memory of the model's own); everything else is worked out here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "support/guest_image.h"
#include "support/title_constants.h"
#include "walk_fixture.h"

namespace ui_movie_walk_test {

struct ModelItem {
    uint32_t node;
    std::array<uint32_t, 16> matrix;
    uint32_t depth;
    std::array<uint32_t, 8> colour_and_clip;  // +84 to +112
};

class WalkModel {
public:
    // `scratch`: 260 bytes of guest memory the model may use, and the 80
    // below them.
    WalkModel(const test_support::GuestImage& image, ConstantSet set, uint32_t scratch)
        : image_(image), set_(set), scratch_(scratch) {}

    // UiMovie::Draw of `scene` into `context`: the quad builders' calls in
    // handed (context address 0, return address 0), the queued items in
    // queued when the list is not 0.
    void Draw(ContextWords& context, uint32_t scene, uint32_t slots, uint32_t list, uint32_t word);
    void DrawNode(ContextWords& context, uint32_t container, uint32_t node, uint64_t sum);
    void ApplyTransform(ContextWords& context, uint32_t node);

    std::vector<HandedCall> handed;
    std::vector<ModelItem> queued;

private:
    uint32_t W(uint32_t a) const { return image_.Read<uint32_t>(a); }
    float F(uint32_t a) const;
    float K(uint32_t word) const { return test_support::physics::TitleK(word, set_); }
    // context matrix := m x context matrix, through the library's product.
    void Compose(ContextWords& context, const std::array<uint32_t, 16>& m);

    const test_support::GuestImage& image_;
    ConstantSet set_;
    uint32_t scratch_;
};

}  // namespace ui_movie_walk_test
