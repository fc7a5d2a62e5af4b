// Scripted ticks for the end-of-draw suites: products put straight into the
// draw state's recording and output maps as the matrix hooks would, logic and
// render-only draws ended through DrawState::AfterDraw, and the hand-over
// slot read back as the render thread would.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "interpolation/draw_state.h"
#include "interpolation/interpolation_math.h"
#include "interpolation/tick_plans.h"

namespace pairing_test {

using namespace interpolation;
using Key = DrawState::ProductKey;

inline constexpr uint32_t kCamera = 0x40001000u;
inline constexpr uint32_t kWorld = 0x40002000u;
inline constexpr uint32_t kHandler = 0x82233500u;

inline Key KeyOf(uint64_t part, int32_t occurrence, uint32_t world = kWorld) {
    return Key{kCamera, world, 7, kHandler, part, occurrence};
}

inline Matrix Translation(Vec3 p) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, p[0], p[1], p[2], 1}; }

// A camera at eye looking down its own axes, with the given lens.
inline Matrix CameraAt(Vec3 eye, float x = 1.8f, float y = 1.5f, float w = 1.0f, float depthScale = 1.0f,
                       float depthOffset = -0.5f) {
    return ViewProjectionFromCamera({{{0, 0, 0, 1}, eye}, x, y, w, depthScale, depthOffset});
}

inline ProductInputs Inputs(const Matrix& a, const Matrix& b = CameraAt({0, 0, 0}), uint32_t caller = 0x82100000u) {
    return ProductInputs{a, b, {}, false, caller};
}
inline ProductInputs At(Vec3 p) { return Inputs(Translation(p)); }

// The output the title wrote for a product of the pass.
inline DrawState::Output OutputOf(const Key& key, const Matrix& product, int32_t planIndex = -1,
                                  int32_t poseIndex = -1) {
    return DrawState::Output{key, product, planIndex, poseIndex};
}

using Products = std::vector<std::pair<Key, ProductInputs>>;

// The render thread's side of the hand-over: it holds the frame it replays
// and gives back the one before when a newer one is published.
struct RenderThread {
    std::shared_ptr<const ReplayFrame> current;
    void StartList() {
        FrameHandOver& handOver = TheFrameHandOver();
        std::lock_guard lock(handOver.mutex);
        if (current == handOver.latest) return;
        if (current) handOver.returned.push_back(std::move(current));
        current = handOver.latest;
    }
};

class Pairing : public testing::Test {
protected:
    Pairing() : s(DrawState::Get()) { Reset(); }
    ~Pairing() override { Reset(); }

    void Reset() {
        s.ResetForTesting();
        {
            FrameHandOver& handOver = TheFrameHandOver();
            std::lock_guard lock(handOver.mutex);
            handOver.latest.reset();
            handOver.previous.reset();
            handOver.returned.clear();
        }
        {
            CameraCutText& cuts = TheCameraCutText();
            std::lock_guard lock(cuts.mutex);
            cuts.text.clear();
        }
    }

    // A logic draw that noted these products, in this order.
    void LogicDraw(const Products& products, uint8_t* base = nullptr) {
        s.logicDraw = true;
        for (const auto& [key, inputs] : products) {
            s.recording[key] = inputs;
            s.notedOrder.push_back(key);
        }
        s.AfterDraw(base);
    }
    void RenderOnlyDraw(uint8_t* base = nullptr) {
        s.logicDraw = false;
        s.AfterDraw(base);
    }
    static std::shared_ptr<const ReplayFrame> Latest() {
        FrameHandOver& handOver = TheFrameHandOver();
        std::lock_guard lock(handOver.mutex);
        return handOver.latest;
    }

    DrawState& s;
};

}  // namespace pairing_test
