// Passes set up on the made-up device with the draw's commands written down
// in order as short texts ("viewport", "draw indexed 9 from 0", ...), and a
// guest image holding the title's device with a colour target, a vertex and
// a pixel shader the translator accepts, and an index buffer: a draw drawn
// as it stands. Tests change one thing and look at what is recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/flags.h"
#include "graphics/passes/draw_call.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "passes/draw_shaders.h"
#include "passes/fake_init_device.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace passes_test {

struct DrawRecording {
    std::vector<std::string> commands;
    uint32_t pipelines_made = 0;
    VkResult pipeline_result = VK_SUCCESS;
};
DrawRecording& Recording();

class DrawFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The title's device record, its bound objects and the microcode.
    void WriteTitleObjects();
    void WriteMicrocode(uint32_t physical, const std::vector<uint8_t>& bytes);
    // Points the vertex shader object at other microcode.
    void UseVertexMicrocode(uint32_t physical, const std::vector<uint8_t>& bytes);
    void WriteDevice(uint32_t offset, uint32_t value);
    void BindColorSurface(uint32_t pitch, uint32_t msaa, uint32_t edram_base, uint32_t format);
    void BindDepthSurface(uint32_t pitch, uint32_t msaa, uint32_t edram_base, uint32_t format);

    void Draw(const native::DrawCall& call) { state().Draw(cmd_, image_.base(), kDrawDevice, call); }
    static native::DrawCall Indexed(uint32_t type, uint32_t count, uint32_t start_index = 0) {
        native::DrawCall call;
        call.primitive_type = type;
        call.item_word = start_index;
        call.primitive_count = count;
        return call;
    }
    static native::DrawCall Inline(uint32_t type, uint32_t vertices) {
        native::DrawCall call;
        call.primitive_type = type;
        call.inline_draw = 1;
        call.inline_vertex_count = vertices;
        call.inline_data_offset = 0x2002BFFC;
        return call;
    }
    // The recorded commands whose text starts with `prefix`.
    std::vector<std::string> Commands(const std::string& prefix = "") const;

    native::Passes::State& state() { return passes_->state(); }

    // Disk caches off: a test must not read what an earlier run left.
    test_support::ScopedSwitch no_disk_cache_{FLAGS_native_renderer_disk_cache_storage_(), false};
    test_support::LogFileCapture log_;
    test_support::GuestImage image_;
    FakeInitDevice fake_;
    native::Passes* passes_ = nullptr;
    const VkCommandBuffer cmd_ = renderer_test::FakeHandle<VkCommandBuffer>(0xC0DE);
};

}  // namespace passes_test
