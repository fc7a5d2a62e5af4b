// The passes' set-up on the software device: it succeeds with two mapped
// mirrors bound as the device can, logs its lines, and leaves the
// placeholders white and zero, ready for shaders to read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/passes/mirrors.h"
#include "graphics/passes/state.h"
#include "graphics/pipeline/shader/spirv_shader_translator.h"
#include "passes/headless_device.h"

namespace {
namespace QEL_TEST_UNIT {

// Counts matches that do not overlap, since the search resumes past the whole of the last match:
// "aaaa" holds "aa" twice. `part` must not be empty, or the search would stay at one place for
// good.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class InitGpuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The passes belong to the process, not to the fixture, so whatever a test changes in them
        // stays for the next one. On null the ASSERT fails inside SetUp and gtest skips the test
        // body, which may therefore use passes_ unchecked.
        passes_ = passes_test::InitializedPasses();
        ASSERT_NE(passes_, nullptr) << passes_test::HeadlessDevice().error << "\n" << passes_test::LogText();
    }
    native::Passes::State& state() { return passes_->state(); }

    native::Passes* passes_ = nullptr;
};

TEST_F(InitGpuTest, MakesTwoMappedMirrorsBoundAsTheDeviceAllows) {
    const std::string log = passes_test::LogText();
    // The log reaches back to the process's first use of the fixture, so a count of 1 also shows
    // that the set-up ran once, however many tests asked for the passes.
    EXPECT_EQ(Occurrences(log, "native renderer: resolution scale 1: frame 1280x720, 3D view 1024x576 (scale 1)\n"), 1)
        << log;
    EXPECT_EQ(Occurrences(log, "native renderer: 2 guest memory mirrors of 512 MB\n"), 1) << log;
    EXPECT_EQ(Occurrences(log,
                          "native renderer: --xbox_gamma=power: the Xbox 360's gamma table for that display is "
                          "applied to the frame\n"),
              1)
        << log;
    EXPECT_EQ(log.find("couldn't create"), std::string::npos) << log;

    const uint32_t range = state().context.max_storage_buffer_range;
    EXPECT_EQ(state().mirror_bindings, kivo::graphics::SpirvShaderTranslator::SharedMemoryDescriptorCount(range));
    for (const native::MirrorBinding& binding : native::MirrorBindings(range)) EXPECT_LE(binding.size, range);
    ASSERT_EQ(state().mirrors.size(), 2u);
    for (const native::Passes::State::GuestMirror& mirror : state().mirrors) {
        EXPECT_NE(mirror.buffer, VK_NULL_HANDLE);
        EXPECT_NE(mirror.memory, VK_NULL_HANDLE);
        EXPECT_NE(mirror.descriptor_set, VK_NULL_HANDLE);
        ASSERT_NE(mirror.mapped, nullptr);
        uint32_t words[6];
        // Words 3 to 5 of the quad strip, which starts at 512 MiB: the last index of the first
        // quad, the primitive restart value, and the first index of the second quad.
        std::memcpy(words, mirror.mapped + 0x20000000, sizeof(words));
        EXPECT_EQ(words[3], 3u);
        EXPECT_EQ(words[4], 0xFFFFFFFFu);
        EXPECT_EQ(words[5], 4u);
        // The whole buffer is host memory the render thread writes.
        mirror.mapped[0x2202BFFC - 1] = 0x5A;
        EXPECT_EQ(mirror.mapped[0x2202BFFC - 1], 0x5A);
    }
    // Both pointers could pass the checks above and still be one mapping, so they are compared
    // too.
    EXPECT_NE(state().mirrors[0].mapped, state().mirrors[1].mapped);
}

TEST_F(InitGpuTest, ThePlaceholdersReadBackWhiteAndZeroOnEveryLayer) {
    for (size_t i = 0; i < state().placeholders.size(); ++i) {
        // Indices 0 to 2 are white and 3 to 5 zero.
        const uint8_t value = i < 3 ? 255 : 0;
        // Indices 2 and 5 are cubes, whose six faces are read as layers.
        const uint32_t layers = i % 3 == 2 ? 6 : 1;  // the cubes
        for (uint32_t layer = 0; layer < layers; ++layer) {
            const auto texels = passes_test::ReadBackRgba8(state().placeholders[i].image,
                                                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, {1, 1}, layer);
            ASSERT_EQ(texels.size(), 1u) << "placeholder " << i << " layer " << layer;
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(texels[0][c], value) << "placeholder " << i << " layer " << layer << " channel " << c;
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
