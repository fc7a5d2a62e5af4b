// A texture cache on a made-up device (every Vulkan call recorded and
// answered with numbered handles, staging memory real but untouched until
// written) over a fresh guest image, its first frame begun, and no memcpy
// write left over from elsewhere. Guest writes made with Memcpy are recorded
// as the memcpy override records them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/physical_memory.h"
#include "graphics/texture_cache/texture_cache.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "native/buffers/buffers.h"
#include "passes/fake_init_device.h"
#include "support/guest_image.h"
#include "texture_cache/fetch_builder.h"

namespace texture_test {

class CacheFixture : public ::testing::Test {
protected:
    using Texture = native::TextureCache::State::Texture;

    void SetUp() override {
        ASSERT_TRUE(cache_.Init(fake_.Context(), 2));
        std::vector<native::WrittenRange> left;
        native::Buffers_TakeNewWrites(left);
        NextFrame();
    }

    native::TextureCache::State& state() { return cache_.state(); }
    void NextFrame() { cache_.BeginFrame(frame_++ & 1); }

    // The guest bytes [start, end) changed by the title's memcpy.
    void Memcpy(uint32_t start, uint32_t end, uint8_t value) {
        std::memset(native::PhysicalByte(guest_.base(), start), value, end - start);
        native::buffers::Recording().Append({start, end, 0x82001234});
    }

    VkImageView View(const native::TextureFetch& fetch, VkImageViewType type = VK_IMAGE_VIEW_TYPE_2D_ARRAY,
                     uint32_t slot = 0) {
        return cache_.GetView(guest_.base(), fetch, type, slot);
    }
    // The held texture at guest address `base` (null when none).
    Texture* Held(uint32_t base) {
        for (auto& [key, texture] : state().textures) {
            if (texture->layout.base_address == base) return texture.get();
        }
        return nullptr;
    }

    passes_test::FakeInitDevice fake_;
    native::TextureCache cache_;
    test_support::GuestImage guest_;
    uint32_t frame_ = 0;
};

// A 64 x 64 linear RGBA8 texture at `base`.
inline native::TextureFetch Rgba8At(uint32_t base, uint32_t width = 64, uint32_t height = 64) {
    FetchPlan plan;
    plan.format = 6;
    plan.width = width;
    plan.height = height;
    plan.base = base;
    return MakeFetch(plan);
}

}  // namespace texture_test
