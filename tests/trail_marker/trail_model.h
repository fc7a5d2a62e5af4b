// A host model of the tyre-mark trail, written from the title's rules: it
// keeps the trail in a guest image of its own and writes the words the
// translated functions are to write, and builds the two sprite lists a draw
// hands on (the words the draw sets; the rest of the lists is the frame's).
#pragma once

#include <cstdint>
#include <vector>

#include "support/guest_image.h"

namespace trail_marker_test {

using test_support::GuestImage;

// One quad of a list: four corners of four words, four colours of four
// words, the mirror word and the cell word.
struct ModelQuad {
    uint32_t corner[4][4];
    uint32_t colour[4][4];
    uint32_t mirror, cell;
};
struct ModelList {
    uint32_t texture;
    std::vector<ModelQuad> quads;
};
struct ModelDraw {
    bool recorded = false;
    ModelList ribbon, wedges;
};

class TrailModel {
public:
    explicit TrailModel(const GuestImage& image) : image_(image) {}

    void Construct(uint32_t trail) const;
    void Init(uint32_t trail, uint32_t description, uint32_t count) const;
    void Reset(uint32_t trail) const;
    void Update(uint32_t trail) const;
    // mode 2 continues a mark; true when a point was laid.
    bool AddPoint(uint32_t trail, uint32_t point, float up_x, float up_y, float up_z, uint32_t mode,
                  uint32_t visible, double speed, double width) const;
    void SetLastPosition(uint32_t trail, uint32_t point) const;
    ModelDraw Draw(uint32_t trail, uint32_t pass_index) const;

private:
    float K(uint32_t address) const { return image_.Read<float>(address); }
    uint32_t Slot(uint32_t trail, uint32_t k) const;

    const GuestImage& image_;
};

// The guest's truncation toward zero into 32 bits (NaN 0x80000000).
uint32_t Truncate(float value);
// The title's length of (x, y, z): s = z z + (y y + x x); s itself when 0,
// else s r' with r' the refined reciprocal square root of s.
float Length(float x, float y, float z);

}  // namespace trail_marker_test
