// The host renderer of a GPU suite's process, and the shown pictures of its
// frames read back through the renderer's own frame dumps: with the dump
// folder set and a dump only of the frame itself (native_renderer_dump_every),
// a file named "now" in the folder when a frame begins makes the renderer's
// frame end copy the frame's shown picture (the output image after the
// composition and the display gamma) and write it as shown.pfm, with the
// frame's draws in draws.txt, into a numbered folder, which the next frame's
// start reads and removes. A suite lists renderer_pictures.cpp among its
// sources (it needs the program's renderer).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace native {
struct Renderer;
}

namespace test_support::renderer_pictures {

// The suite runs under the validation layer (QEL_TEST_VULKAN_VALIDATION).
bool Validating();

// The renderer started for the process before any test, by a render thread
// of the environment's while the main thread runs the application's UI loop
// (the window comes from the main thread), over a guest window that then
// goes back to the spare windows, and installed behind the executors'
// wrappers. Under validation the suite's end checks that the layer ran and
// reported nothing. The renderer's shader and pipeline disk caches are a
// fresh folder of the run's own, removed at the suite's end (never the
// cache folder beside the executable). Add it with
// testing::AddGlobalTestEnvironment.
class RendererEnvironment : public testing::Environment {
public:
    explicit RendererEnvironment(std::string log_folder) : log_folder_(std::move(log_folder)) {}
    void SetUp() override;
    void TearDown() override;

    // What the program logged since the environment's start.
    static std::string LogText();
    // The run's disk cache folder (empty with the disk cache switched off).
    static std::filesystem::path CacheFolder();

private:
    const std::string log_folder_;
};

// The renderer the environment reached, or null (the test then skips:
// GTEST_SKIP returns from the function it is written in, so each test
// writes `if (!HaveRenderer()) GTEST_SKIP() << "no renderer";` itself).
native::Renderer* TheRenderer();
inline bool HaveRenderer() { return TheRenderer() != nullptr; }

// The device's largest 2D image side.
uint32_t MaxImageSide();

using Colour = std::tuple<float, float, float>;

// What the renderer's draws.txt says of one draw: the colour masks and the
// blend control it was drawn with, and what it drew.
struct DrawnWith {
    uint32_t colour_mask = 0, blend_control = 0;
    bool colour_target = false;  // the draw had a colour target bound
    bool main_view = false;      // into the main view's target
    bool inline_draw = false;    // its vertices written inline (else from its buffers)
    uint32_t primitive = 0, count = 0;  // the primitive type and the vertex (or index) count
    bool operator==(const DrawnWith&) const = default;
};

// One shown picture, as the dump wrote it: its size and a hash of its
// pixels, the frame's draws in order, and where the dumps were asked to
// keep them, how many pixels hold each colour and the pixels themselves
// (three floats each, rows from the top).
struct Picture {
    uint32_t width = 0, height = 0;
    uint64_t hash = 0;
    std::vector<DrawnWith> draws;
    std::map<Colour, uint64_t> colours;
    std::vector<float> pixels;
    bool operator==(const Picture&) const = default;
    Colour At(uint32_t x, uint32_t y) const {
        const size_t i = 3 * (size_t{y} * width + x);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

// What a picture asked for keeps beside its size, hash and draws.
struct Keep {
    bool colours = false;
    bool pixels = false;
};

// The renderer's dump flags set for one run (a folder of its own, dumps of
// the frame alone, never on a timer) and put back after it. OnFrameBegun is
// called at the start of each frame that replays a list, on the render
// thread: the picture the frame before asked for is read, and this frame's
// is asked for when `ask` says so.
class FrameDumps {
public:
    FrameDumps();
    ~FrameDumps();
    FrameDumps(const FrameDumps&) = delete;
    FrameDumps& operator=(const FrameDumps&) = delete;

    // A step that throws (a dump file that cannot be read or removed, a
    // number that does not parse) is kept in `faults` for the picture and
    // the frame goes on: nothing thrown leaves the render thread.
    void OnFrameBegun(bool ask, Keep keep = {});

    std::vector<Picture> pictures;    // in the order they were asked for
    std::vector<std::string> faults;  // a dump that went missing, came late or could not be read

private:
    void TakeAndAsk(bool ask, Keep keep);

    const std::string saved_root_;
    const int64_t saved_every_;
    std::filesystem::path root_;
    bool asked_ = false;
    Keep keep_;
    uint32_t dumps_before_ = 0;
};

}  // namespace test_support::renderer_pictures
