// The screen object's draw for tests: an object set up as the race's set-up
// leaves it (its fan and rings built by the translated and native set-up
// steps, its map of ring points on a fresh heap) in a recording world whose
// game component answers one command list and a layer renderer, with effects
// A and B whose set slots record what they are handed; and a host model of
// the draw written from the title's rules, run on a copy of the image, that
// the translated draw is compared with word for word.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "support/camera_recording.h"
#include "support/fresh_heap.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace screen_objects_test {

// Where the draw's fixture keeps its records.
inline constexpr uint32_t kDrawObject = test_support::kScratch + 0x200000;
inline constexpr uint32_t kDrawTexture = 0x0E000100u;
inline constexpr uint32_t kDrawDeclaration = 0x0E000200u;

// One call of an effect's set slot: slot (100 for B's slot 4) and its floats.
struct EffectSet {
    uint32_t slot;
    uint32_t f1, f2, f3;  // single-precision bits
    bool operator==(const EffectSet&) const = default;
};

// What one draw handed out besides guest memory.
struct DrawCalls {
    std::vector<EffectSet> sets;
    std::vector<test_support::camera::Submitted> submits;
    uint32_t seed = 0;  // the runtime rand's seed afterwards
};

class DrawWorld {
public:
    explicit DrawWorld(test_support::physics::ConstantSet set);

    const test_support::GuestImage& image() const { return world_.image(); }
    test_support::camera::RecordingWorld& world() { return world_; }
    test_support::physics::ConstantSet set() const { return set_; }
    float K(uint32_t word) const { return test_support::physics::TitleK(word, set_); }

    // An object at `object` as Init(width, height, left, top, pass, layer)
    // leaves it, with effects A and B stored as the race's draw stores them.
    void SetUpObject(uint32_t object, uint32_t width, uint32_t height, uint32_t left, uint32_t top, uint32_t pass,
                     uint32_t layer);
    // The pass's view rectangle (+496 ... +508) and its enabled word.
    void SetView(uint32_t pass, int32_t left, int32_t top, int32_t width, int32_t height);

    // The translated draw (through its override) on the world's image.
    DrawCalls Draw(uint32_t object);
    // The host model on `image` (a copy of the world's image), from `seed`.
    DrawCalls Model(const test_support::GuestImage& image, uint32_t object, uint32_t seed);

    // The addresses where two images differ, the stack left out.
    static std::vector<uint32_t> Differences(const test_support::GuestImage& a, const test_support::GuestImage& b);

private:
    test_support::physics::ConstantSet set_;
    test_support::camera::RecordingWorld world_;
    test_support::FreshHeap heap_;
    std::vector<EffectSet> sets_;
};

}  // namespace screen_objects_test
