// The passes' set-up over a made-up device: the extents it logs, the guest
// memory mirrors and their quad index lists, how the mirror is bound on
// devices of different storage buffer ranges, the display gamma chosen by
// the setting, the placeholders, and a refusal of any step stopping the
// set-up with its line and the refused handle left null.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "graphics/flags.h"
#include "graphics/passes/gpu_memory_tally.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "kivo/runtime_flags.h"
#include "passes/fake_init_device.h"
#include "passes/kept_passes.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using passes_test::FakeInitDevice;
using renderer_test::Occurrences;

// Sets a text flag for the span of a test.
class ScopedText {
public:
    // before_ is filled in the initializer list, so it holds the old text before the body sets the
    // new one. Construct this ahead of Init: a value set afterwards comes too late for the set-up
    // to see it.
    ScopedText(kivo::cvar::TextValue& flag, const std::string& value) : flag_(flag), before_(flag.get()) {
        flag_.set(value);
    }
    ~ScopedText() { flag_.set(before_); }

private:
    // Held by reference, so the flag must outlive this object; the old value is kept as a string
    // of its own, which later calls to set cannot alter.
    kivo::cvar::TextValue& flag_;
    std::string before_;
};

// Reads 32 bits at a byte offset, not a word index, so callers multiply by 4. Copying with memcpy
// avoids any alignment or aliasing demand on the mapped bytes. The caller keeps offset + 4 within
// the memory.
uint32_t Word(const uint8_t* bytes, uint64_t offset) {
    uint32_t word;
    std::memcpy(&word, bytes + offset, 4);
    return word;
}

// Builds a new fake device for each test and runs the set-up against it. A test first arranges the
// flags and refusals, then calls Init, and after that compares the state with what the fake
// recorded; calls arranged after Init would have no effect on it.
class InitTest : public ::testing::Test {
protected:
    // The 2 is the number of frames in flight, which is why the tests expect two mirrors. The
    // default range of 128 MiB equals 1 << 27, the case that splits the mirror into five
    // descriptors.
    bool Init(float scale = 1.0f, uint32_t range = 128u << 20) {
        return passes_.Init(fake_.Context(range), guest_, 2, scale);
    }
    native::Passes::State& state() { return passes_.state(); }
    std::string Log() { return log_.Text(); }

    // Disk caches off: a test must not read what an earlier run left.
    test_support::ScopedSwitch no_disk_cache_{FLAGS_native_renderer_disk_cache_storage_(), false};
    // Members are built in this order and destroyed in reverse, so the capture is running before a
    // test body calls Init, and the disk cache switch above is put back last.
    test_support::LogFileCapture log_{"qel_passes_init"};
    FakeInitDevice fake_;
    native::Passes& passes_ = passes_test::KeptPasses();
    // Sixteen bytes serve as the guest base, although a mirror covers 512 MiB. That suffices as
    // long as Init reads no further into guest memory; a set-up that copied it would run past this
    // array.
    uint8_t guest_[16]{};
};

// `line` ends with its newline, so text added after the closing bracket would break the match. The
// frame and view extents are checked on their own as well, because the logged numbers and the
// stored ones could differ.
struct ExtentsCase {
    const char* name;
    float scale;
    const char* line;
    native::Extent frame, view;
};

class InitExtentsTest : public InitTest, public ::testing::WithParamInterface<ExtentsCase> {};

TEST_P(InitExtentsTest, LogsTheScaleAndTheExtentsItDrawsAt) {
    const ExtentsCase& c = GetParam();
    ASSERT_TRUE(Init(c.scale)) << Log();
    EXPECT_EQ(Occurrences(Log(), c.line), 1) << Log();
    EXPECT_EQ(state().frame_extent, c.frame);
    EXPECT_EQ(state().view_extent, c.view);
    // The output image is made at the frame extent.
    ASSERT_FALSE(fake_.images.empty());
    // Images are recorded in creation order and the output image is the first one made, hence
    // index 0. A set-up step that created an image earlier would shift this index and those used
    // by the placeholder and gamma tests.
    EXPECT_EQ(fake_.images[0].extent.width, c.frame.width);
    EXPECT_EQ(fake_.images[0].extent.height, c.frame.height);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, InitExtentsTest,
    ::testing::Values(ExtentsCase{"ScaleOne",
                                  1.0f,
                                  "native renderer: resolution scale 1: frame 1280x720, 3D view 1024x576 (scale 1)\n",
                                  {1280, 720},
                                  {1024, 576}},
                      ExtentsCase{
                          "ScaleOneAndAHalf",
                          1.5f,
                          "native renderer: resolution scale 1.5: frame 1920x1080, 3D view 1920x1080 (scale 1.875)\n",
                          {1920, 1080},
                          {1920, 1080}},
                      ExtentsCase{"ScaleZeroCountsAsOne",
                                  0.0f,
                                  "native renderer: resolution scale 1: frame 1280x720, 3D view 1024x576 (scale 1)\n",
                                  {1280, 720},
                                  {1024, 576}},
                      ExtentsCase{"NotANumberCountsAsOne",
                                  std::numeric_limits<float>::quiet_NaN(),
                                  "native renderer: resolution scale 1: frame 1280x720, 3D view 1024x576 (scale 1)\n",
                                  {1280, 720},
                                  {1024, 576}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InitTest, MakesTwoMappedMirrorsOfHostVisibleMemoryWithTheirQuadIndexLists) {
    // The tally is shared by the process and other tests add to it, so its values are read before
    // Init and only the differences are compared at the end.
    native::GpuMemoryTally& tally = native::GpuMemory();
    const auto category = static_cast<uint32_t>(native::GpuMemoryCategory::kMirrors);
    const uint64_t bytes_before = tally.bytes[category].load();
    const uint64_t allocations_before = tally.allocations[category].load();
    ASSERT_TRUE(Init()) << Log();

    ASSERT_EQ(state().mirrors.size(), 2u);
    ASSERT_GE(fake_.buffers.size(), 2u);
    for (size_t m = 0; m < 2; ++m) {
        // The mirrors are the first buffers and the first allocations of the set-up, so entry m of
        // both lists belongs to mirror m.
        const auto& buffer = fake_.buffers[m];
        EXPECT_EQ(buffer.info.size, 0x2202BFFCu);
        EXPECT_EQ(buffer.info.usage, static_cast<VkBufferUsageFlags>(VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                                                                     VK_BUFFER_USAGE_INDEX_BUFFER_BIT));
        EXPECT_EQ(buffer.info.sharingMode, VK_SHARING_MODE_EXCLUSIVE);
        EXPECT_EQ(fake_.allocations[m].info.memoryTypeIndex, 1u) << "the first host-visible, coherent type";
        const native::Passes::State::GuestMirror& mirror = state().mirrors[m];
        EXPECT_EQ(mirror.buffer, buffer.handle);
        ASSERT_NE(mirror.mapped, nullptr);
        // The pointer must be the one the fake gave for this very memory, which rules out a mirror
        // that kept the other one's mapping.
        EXPECT_EQ(mirror.mapped, fake_.Mapped(mirror.memory));

        // The strip lies straight after the 512 MiB of guest memory. A quad takes four indices and
        // a restart word, so quad q starts at word 5q with vertex 4q: quad 1 starts at word 5 with
        // vertex 4.
        const uint8_t* strip = mirror.mapped + 0x20000000;
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Word(strip, 4 * i), i);
        EXPECT_EQ(Word(strip, 4 * 4), 0xFFFFFFFFu);
        EXPECT_EQ(Word(strip, 4 * 5), 4u);
        // The last quad is number 4095. It starts at word 5 x 4095 = 20475 with vertex 16380, so
        // its fourth vertex, 16383, sits in word 20478. No restart word follows it, which makes
        // the strip 4096 x 5 - 1 = 20479 words long.
        EXPECT_EQ(Word(strip, 4 * 20478), 16383u);
        // The list gives the same 4096 quads as separate triangles, six indices apiece, so it
        // holds 24576 words. Quad q becomes (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3); for q = 4095
        // that gives the values in last_six.
        const uint8_t* list = mirror.mapped + 0x20013FFC;
        const uint32_t first_six[] = {0, 1, 2, 0, 2, 3};
        const uint32_t last_six[] = {16380, 16381, 16382, 16380, 16382, 16383};
        for (uint32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(Word(list, 4 * i), first_six[i]);
            EXPECT_EQ(Word(list, 4 * (24576 - 6 + i)), last_six[i]);
        }
        // The strip ends where the list begins.
        EXPECT_EQ(0x20000000u + 4 * 20479, 0x20013FFCu);
    }
    // Both mirrors are counted at their full size, quad lists and inline vertex area included, and
    // not at the 512 MB that the log line names.
    EXPECT_EQ(tally.bytes[category].load() - bytes_before, 2 * 0x2202BFFCull);
    EXPECT_EQ(tally.allocations[category].load() - allocations_before, 2u);
    EXPECT_EQ(Occurrences(Log(), "native renderer: 2 guest memory mirrors of 512 MB\n"), 1) << Log();
}

// `covers` must have as many entries as `descriptors` says, since the test indexes it by
// descriptor number.
struct SplitCase {
    const char* name;
    uint32_t range;
    uint32_t descriptors;
    // Each descriptor's offset and range in the mirror.
    std::vector<std::pair<uint64_t, uint64_t>> covers;
};

class MirrorSplitTest : public InitTest, public ::testing::WithParamInterface<SplitCase> {};

// One descriptor covers the mirror as far as the range allows; split, each
// covers an equal part of the 512 MiB, in order, as the translated shaders
// index guest memory, and the last the rest of the mirror (the quad lists
// and the inline vertex area, where the inline draws' vertices are fetched).
TEST_P(MirrorSplitTest, BindsThePhysicalImageAsTheTranslatedShadersSplitIt) {
    const SplitCase& c = GetParam();
    ASSERT_TRUE(Init(1.0f, c.range)) << Log();
    EXPECT_EQ(state().mirror_bindings, c.descriptors);

    const FakeInitDevice::SetLayout* layout = nullptr;
    // The layout is found by its handle, not by its place in the list, because other layouts are
    // made too and their order depends on settings such as the gamma. The pointer into the vector
    // stays valid because Init is over and nothing more is added.
    for (const auto& made : fake_.set_layouts) {
        if (made.handle == state().mirror_set_layout) layout = &made;
    }
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->bindings.size(), 1u);
    EXPECT_EQ(layout->bindings[0].binding, 0u);
    EXPECT_EQ(layout->bindings[0].descriptorType, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    EXPECT_EQ(layout->bindings[0].descriptorCount, c.descriptors);
    EXPECT_EQ(layout->bindings[0].stageFlags,
              static_cast<VkShaderStageFlags>(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT));

    const FakeInitDevice::Pool* pool = nullptr;
    for (const auto& made : fake_.pools) {
        if (made.handle == state().mirror_pool) pool = &made;
    }
    ASSERT_NE(pool, nullptr);
    // One set for each of the two mirrors. The pool must hold the descriptors of both: with a
    // range of 128 MiB, 2 x 5 = 10.
    EXPECT_EQ(pool->max_sets, 2u);
    ASSERT_EQ(pool->sizes.size(), 1u);
    EXPECT_EQ(pool->sizes[0].type, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    EXPECT_EQ(pool->sizes[0].descriptorCount, 2 * c.descriptors);

    for (const native::Passes::State::GuestMirror& mirror : state().mirrors) {
        ASSERT_NE(mirror.descriptor_set, VK_NULL_HANDLE);
        const FakeInitDevice::Write* write = nullptr;
        // If a set was written more than once, the last write found is the one kept.
        for (const auto& made : fake_.writes) {
            if (made.set == mirror.descriptor_set) write = &made;
        }
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(write->binding, 0u);
        EXPECT_EQ(write->type, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
        // An ASSERT rather than an EXPECT, because the loop below would read past the end of a
        // shorter list.
        ASSERT_EQ(write->buffers.size(), c.descriptors);
        for (uint32_t k = 0; k < c.descriptors; ++k) {
            EXPECT_EQ(write->buffers[k].buffer, mirror.buffer);
            EXPECT_EQ(write->buffers[k].offset, c.covers[k].first) << "descriptor " << k;
            EXPECT_EQ(write->buffers[k].range, c.covers[k].second) << "descriptor " << k;
            // Vulkan forbids a storage buffer descriptor whose range exceeds the device's
            // maxStorageBufferRange, so this must hold for the tail as well as for the equal
            // parts.
            EXPECT_LE(write->buffers[k].range, c.range);
        }
    }
}

// The 512 MiB are split into 1, 2 or 4 equal parts, the fewest that fit the range. A range of 200
// MiB is too small for halves of 256 MiB, so it gets four parts of 128 MiB, plus one descriptor
// for the tail: 0x2202BFFC - 0x20000000 = 0x202BFFC bytes. Unsplit there is no tail descriptor:
// one descriptor covers the smaller of the range and the mirror, so at exactly 1 << 29 it ends at
// 512 MiB. Four bytes less is enough to tip the choice to three descriptors.
INSTANTIATE_TEST_SUITE_P(Ranges, MirrorSplitTest,
                         ::testing::Values(
                             SplitCase{"AGigabyteTakesTheWholeMirror", 1u << 30, 1, {{0, 0x2202BFFC}}},
                             SplitCase{"HalfAGigabyteTakesAsMuchAsItCan", 1u << 29, 1, {{0, 0x20000000}}},
                             SplitCase{"JustTheWholeMirrorTakesOne", 0x2202BFFC, 1, {{0, 0x2202BFFC}}},
                             SplitCase{"BelowHalfAGigabyteTakesTwoAndTheRest",
                                       (1u << 29) - 4,
                                       3,
                                       {{0, 1u << 28}, {1u << 28, 1u << 28}, {1u << 29, 0x202BFFC}}},
                             SplitCase{"AQuarterGigabyteTakesTwoAndTheRest",
                                       1u << 28,
                                       3,
                                       {{0, 1u << 28}, {1u << 28, 1u << 28}, {1u << 29, 0x202BFFC}}},
                             SplitCase{"ThisDriversEighthTakesFourAndTheRest",
                                       1u << 27,
                                       5,
                                       {{0, 1u << 27}, {1u << 27, 1u << 27}, {2u << 27, 1u << 27},
                                        {3u << 27, 1u << 27}, {1u << 29, 0x202BFFC}}},
                             SplitCase{"BetweenAnEighthAndAQuarterTakesFourAndTheRest",
                                       200u << 20,
                                       5,
                                       {{0, 1u << 27}, {1u << 27, 1u << 27}, {2u << 27, 1u << 27},
                                        {3u << 27, 1u << 27}, {1u << 29, 0x202BFFC}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// `table` is compared by address, so the state must point at the very table the accessor returns,
// and null means no gamma at all. A null `line` skips the check for a log line.
struct GammaCase {
    const char* name;
    const char* setting;
    const native::FrameGammaTable* table;
    const char* line;  // at warning for an unknown setting, else at info; none for off
};

class GammaChoiceTest : public InitTest, public ::testing::WithParamInterface<GammaCase> {};

TEST_P(GammaChoiceTest, TheSettingChoosesTheTableAndTheGammaObjects) {
    const GammaCase& c = GetParam();
    ScopedText gamma(FLAGS_xbox_gamma_storage_(), c.setting);
    ASSERT_TRUE(Init()) << Log();
    EXPECT_EQ(state().gamma_table, c.table);
    // Asked separately from the table, because an unknown setting has no table and still logs a
    // line, its warning.
    if (c.line) {
        EXPECT_EQ(Occurrences(Log(), c.line), 1) << Log();
    }
    if (!c.table) {
        EXPECT_EQ(Log().find("gamma table for that display is applied"), std::string::npos) << Log();
    }

    ASSERT_FALSE(fake_.images.empty());
    const bool storage = (fake_.images[0].usage & VK_IMAGE_USAGE_STORAGE_BIT) != 0;
    // A compute shader can write the image in place only if it was created with storage usage,
    // which cannot be added later. Without a gamma table that usage must be absent.
    EXPECT_EQ(storage, c.table != nullptr) << "the output image is rewritten in place by the gamma pass";
    // Its view needs a usage that views may have, with or without the gamma.
    EXPECT_TRUE(fake_.images[0].usage & (VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT));
    EXPECT_EQ(fake_.images[0].format, VK_FORMAT_R16G16B16A16_SFLOAT);
    // The gamma pipeline is the one compute pipeline of the set-up, so the count is 0 when there
    // is no table.
    EXPECT_EQ(fake_.Calls("vkCreateComputePipelines"), c.table ? 1u : 0u);
    EXPECT_EQ(state().gamma_pipeline != VK_NULL_HANDLE, c.table != nullptr);
    if (c.table) {
        // The gamma set binds the output image and the whole table buffer.
        ASSERT_NE(state().gamma_set, VK_NULL_HANDLE);
        // Writes to other sets are skipped. Each of the two bindings adds one here, so a write
        // left out shows up as a count below 2, which the checks inside the loop could not notice.
        int bound = 0;
        for (const auto& write : fake_.writes) {
            if (write.set != state().gamma_set) continue;
            if (write.binding == 0) {
                ASSERT_EQ(write.images.size(), 1u);
                EXPECT_EQ(write.type, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE);
                EXPECT_EQ(write.images[0].imageView, state().output.view);
                // Vulkan requires the GENERAL layout for a storage image that a shader reads and
                // writes in place.
                EXPECT_EQ(write.images[0].imageLayout, VK_IMAGE_LAYOUT_GENERAL);
                ++bound;
            } else if (write.binding == 1) {
                ASSERT_EQ(write.buffers.size(), 1u);
                EXPECT_EQ(write.type, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
                EXPECT_EQ(write.buffers[0].buffer, state().gamma_buffer);
                EXPECT_EQ(write.buffers[0].range, VK_WHOLE_SIZE);
                ++bound;
            }
        }
        EXPECT_EQ(bound, 2);
        // The shader module goes once the pipeline holds it.
        EXPECT_EQ(fake_.Calls("vkDestroyShaderModule"), 1u);
    }
}

// Names are matched exactly and case counts: "Power" is an unknown setting, so it warns and leaves
// the gamma off instead of choosing the power table.
INSTANTIATE_TEST_SUITE_P(
    Settings, GammaChoiceTest,
    ::testing::Values(
        GammaCase{"OffChoosesNone", "off", nullptr, nullptr},
        GammaCase{"PowerChoosesThePowerTable", "power", &native::PowerGammaTable(),
                  "native renderer: --xbox_gamma=power: the Xbox 360's gamma table for that display is applied to "
                  "the frame\n"},
        GammaCase{"HdtvChoosesTheHdtvTable", "hdtv", &native::HdtvGammaTable(),
                  "native renderer: --xbox_gamma=hdtv: the Xbox 360's gamma table for that display is applied to "
                  "the frame\n"},
        GammaCase{"CapitalisedPowerWarnsAndChoosesNone", "Power", nullptr,
                  "native renderer: --xbox_gamma=Power: not off, hdtv or power; off\n"},
        GammaCase{"CapitalHdtvWarnsAndChoosesNone", "HDTV", nullptr,
                  "native renderer: --xbox_gamma=HDTV: not off, hdtv or power; off\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// `detailed` is true from info down to the more talkative levels and false for warning and error.
struct LevelCase {
    const char* level;
    bool detailed;
};

class DetailedRecordsTest : public InitTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(DetailedRecordsTest, FollowTheRuntimesLogLevel) {
    ScopedText level(FLAGS_log_level_storage_(), GetParam().level);
    ASSERT_TRUE(Init()) << Log();
    EXPECT_EQ(state().detailed_draw_records, GetParam().detailed);
}

// The capitalised "Info" belongs to the false cases, since level names are compared with their
// case. As the level also names the test, it must be made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Levels, DetailedRecordsTest,
                         ::testing::Values(LevelCase{"trace", true}, LevelCase{"debug", true}, LevelCase{"info", true},
                                           LevelCase{"warning", false}, LevelCase{"error", false},
                                           LevelCase{"Info", false}),
                         [](const auto& info) { return std::string(info.param.level); });

TEST_F(InitTest, FillsSixPlaceholdersWhiteThenZeroWithOneSubmission) {
    ASSERT_TRUE(Init()) << Log();
    // The output image, then the six placeholders.
    ASSERT_EQ(fake_.images.size(), 7u);
    struct Shape {
        VkImageType type;
        uint32_t layers;
        VkImageCreateFlags flags;
        VkImageViewType view;
    };
    // Three shapes, used twice over: i % 3 picks the shape, so 0 and 3 are 2D, 1 and 4 are 3D, 2
    // and 5 are cubes. Vulkan allows a cube view only on an image with the cube-compatible flag,
    // and a cube needs six layers.
    const Shape shapes[3] = {{VK_IMAGE_TYPE_2D, 1, 0, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
                             {VK_IMAGE_TYPE_3D, 1, 0, VK_IMAGE_VIEW_TYPE_3D},
                             {VK_IMAGE_TYPE_2D, 6, VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT, VK_IMAGE_VIEW_TYPE_CUBE}};
    for (size_t i = 0; i < 6; ++i) {
        // Index 0 is the output image, so placeholder i is image 1 + i. The views line up in the
        // same way because the output image has one view of its own.
        const VkImageCreateInfo& image = fake_.images[1 + i];
        const Shape& shape = shapes[i % 3];
        EXPECT_EQ(image.imageType, shape.type) << i;
        EXPECT_EQ(image.arrayLayers, shape.layers) << i;
        EXPECT_EQ(image.flags, shape.flags) << i;
        EXPECT_EQ(image.format, VK_FORMAT_R8G8B8A8_UNORM) << i;
        EXPECT_EQ(image.extent.width, 1u);
        EXPECT_EQ(image.extent.height, 1u);
        EXPECT_EQ(image.extent.depth, 1u);
        EXPECT_TRUE(image.usage & VK_IMAGE_USAGE_SAMPLED_BIT);
        EXPECT_TRUE(image.usage & VK_IMAGE_USAGE_TRANSFER_DST_BIT);
        EXPECT_EQ(fake_.views[1 + i].viewType, shape.view) << i;
        EXPECT_NE(state().placeholders[i].view, VK_NULL_HANDLE);
    }
    // One clear per image and in placeholder order, so a cube's six layers are cleared together
    // and not face by face.
    ASSERT_EQ(fake_.clears.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const float value = i < 3 ? 1.0f : 0.0f;
        for (float channel : fake_.clears[i].float32) EXPECT_EQ(channel, value) << "placeholder " << i;
    }
    // All six fills share one submission. The set-up waits for its fence, as a command pool or
    // fence must not be destroyed while the queue still uses it, and then both temporary objects
    // go.
    EXPECT_EQ(fake_.submits, 1u);
    EXPECT_EQ(fake_.Calls("vkWaitForFences"), 1u);
    EXPECT_EQ(fake_.Calls("vkDestroyFence"), 1u);
    EXPECT_EQ(fake_.Calls("vkDestroyCommandPool"), 1u);
}

TEST_F(InitTest, WithoutHostVisibleMemoryNoMirrorIsMade) {
    fake_.OfferNoHostVisibleMemory();
    EXPECT_FALSE(Init());
    EXPECT_EQ(Occurrences(Log(), "native renderer: no host-visible memory for the guest memory mirror\n"), 1) << Log();
    // The memory type is looked for before anything is allocated, so no allocation has to be
    // undone here.
    EXPECT_EQ(fake_.Calls("vkAllocateMemory"), 0u);
    EXPECT_EQ(state().mirrors[0].memory, VK_NULL_HANDLE);
    EXPECT_TRUE(fake_.images.empty()) << "the set-up stops at the mirrors";
}

// Names one Vulkan call to refuse and what must be seen afterwards.
struct RefusalCase {
    const char* name;
    const char* entry;
    // Counted from 1 over the whole set-up, so it depends on the creation order. The fourth
    // vkCreateImageView is the white cube's: the output image takes the first, and the 2D and 3D
    // placeholders the next two. Adding or moving a creation step means renumbering the cases
    // behind it.
    uint32_t call;
    // Part of the numbering as well, since "power" puts extra calls in front of later ones. With
    // it, the first set layout and the first descriptor set are the gamma's; the cases for other
    // objects use "off" so that these calls are not made.
    const char* gamma;
    const char* line;
    // Steps that yield no handle use what stands in the state instead: the mapped pointer for a
    // bind or map, the number of texture pools for a ring. The command buffer, submission and wait
    // of the fill return a constant 0, so those cases rest on the log line and the call count.
    std::function<uint64_t(const native::Passes::State&)> handle;  // the refused one
};

class RefusalTest : public InitTest, public ::testing::WithParamInterface<RefusalCase> {};

// Shared by the steps after the mirrors. The mirror steps log lines of their own with the
// VkResult, where -2 is VK_ERROR_OUT_OF_DEVICE_MEMORY.
constexpr const char* kResources = "native renderer: couldn't create the passes' resources\n";

// Turns a handle or a mapped pointer into a number, so that cases of different handle types fit
// one function signature and null compares equal to 0.
template <class Handle>
uint64_t Raw(Handle handle) {
    return reinterpret_cast<uint64_t>(handle);
}

TEST_P(RefusalTest, StopsTheSetUpWithItsLineAndLeavesTheHandleNull) {
    const RefusalCase& c = GetParam();
    ScopedText gamma(FLAGS_xbox_gamma_storage_(), c.gamma);
    fake_.Refuse(c.entry, c.call);
    EXPECT_FALSE(Init());
    EXPECT_EQ(Occurrences(Log(), c.line), 1) << Log();
    // Catches a second error logged by a caller further up, which the count of c.line alone would
    // miss.
    EXPECT_EQ(Occurrences(Log(), "[error]"), 1) << "one error line: " << Log();
    EXPECT_EQ(c.handle(state()), 0u);
    // The refused call is itself counted. With the second vkAllocateMemory refused the total must
    // stay at 2, so neither a retry nor a later step may call that entry again.
    EXPECT_EQ(fake_.Calls(c.entry), c.call) << "nothing is tried again";
}

// The mirrors come first in the set-up, so their two buffers make the gamma buffer the third
// vkCreateBuffer. Likewise the mirror pool is the third descriptor pool, after the texture pools
// of the two rings.
INSTANTIATE_TEST_SUITE_P(
    Steps, RefusalTest,
    ::testing::Values(RefusalCase{"TheFirstMirrorsBuffer", "vkCreateBuffer", 1, "off",
                                  "native renderer: vkCreateBuffer for the guest memory mirror failed: -2\n",
                                  [](const auto& s) { return Raw(s.mirrors[0].buffer); }},
                      RefusalCase{"TheSecondMirrorsMemory", "vkAllocateMemory", 2, "off",
                                  "native renderer: allocating the guest memory mirror failed: -2\n",
                                  [](const auto& s) { return Raw(s.mirrors[1].memory); }},
                      RefusalCase{"BindingAMirror", "vkBindBufferMemory", 1, "off",
                                  "native renderer: vkBindBufferMemory for the guest memory mirror failed: -2\n",
                                  [](const auto& s) { return Raw(s.mirrors[0].mapped); }},
                      RefusalCase{"MappingAMirror", "vkMapMemory", 2, "off",
                                  "native renderer: vkMapMemory for the guest memory mirror failed: -2\n",
                                  [](const auto& s) { return Raw(s.mirrors[1].mapped); }},
                      RefusalCase{"TheOutputImage", "vkCreateImage", 1, "off", kResources,
                                  [](const auto& s) { return Raw(s.output.image); }},
                      RefusalCase{"TheGammaBuffer", "vkCreateBuffer", 3, "power", kResources,
                                  [](const auto& s) { return Raw(s.gamma_buffer); }},
                      RefusalCase{"TheGammaSetLayout", "vkCreateDescriptorSetLayout", 1, "power", kResources,
                                  [](const auto& s) { return Raw(s.gamma_set_layout); }},
                      RefusalCase{"TheGammaSet", "vkAllocateDescriptorSets", 1, "power", kResources,
                                  [](const auto& s) { return Raw(s.gamma_set); }},
                      RefusalCase{"TheGammaPipeline", "vkCreateComputePipelines", 1, "power", kResources,
                                  [](const auto& s) { return Raw(s.gamma_pipeline); }},
                      RefusalCase{"TheFirstRingsTexturePool", "vkCreateDescriptorPool", 1, "off", kResources,
                                  [](const auto& s) { return uint64_t{s.rings[0].texture_pools.size()}; }},
                      RefusalCase{"TheMirrorPool", "vkCreateDescriptorPool", 3, "off", kResources,
                                  [](const auto& s) { return Raw(s.mirror_pool); }},
                      RefusalCase{"TheSecondMirrorsSet", "vkAllocateDescriptorSets", 2, "off", kResources,
                                  [](const auto& s) { return Raw(s.mirrors[1].descriptor_set); }},
                      RefusalCase{"TheDrawConstantsSetLayout", "vkCreateDescriptorSetLayout", 2, "off", kResources,
                                  [](const auto& s) { return Raw(s.constants_set_layout); }},
                      RefusalCase{"TheDefaultSampler", "vkCreateSampler", 1, "off", kResources,
                                  [](const auto& s) { return Raw(s.default_sampler); }},
                      RefusalCase{"TheWhiteCubesView", "vkCreateImageView", 4, "off", kResources,
                                  [](const auto& s) { return Raw(s.placeholders[2].view); }},
                      RefusalCase{"TheFillsCommandBuffer", "vkAllocateCommandBuffers", 1, "off", kResources,
                                  [](const auto&) { return uint64_t{0}; }},
                      RefusalCase{"TheFillsSubmission", "vkQueueSubmit", 1, "off", kResources,
                                  [](const auto&) { return uint64_t{0}; }},
                      RefusalCase{"TheFillsWait", "vkWaitForFences", 1, "off", kResources,
                                  [](const auto&) { return uint64_t{0}; }},
                      RefusalCase{"TheCompositionPipelineLayout", "vkCreatePipelineLayout", 1, "off", kResources,
                                  [](const auto& s) { return Raw(s.composition_pipeline_layout); }},
                      RefusalCase{"TheAveragingShader", "vkCreateShaderModule", 3, "off", kResources,
                                  [](const auto& s) { return Raw(s.average_fragment_shader); }},
                      RefusalCase{"TheNearestSampler", "vkCreateSampler", 2, "off", kResources,
                                  [](const auto& s) { return Raw(s.nearest_sampler); }},
                      RefusalCase{"TheSecondCompositionPool", "vkCreateDescriptorPool", 7, "off", kResources,
                                  [](const auto& s) { return Raw(s.composition_pools[1]); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A fill that never ran would leave the placeholders undefined while draws
// read them as ready; the set-up fails instead of going on.
TEST_F(InitTest, APlaceholderFillThatDoesNotRunFailsTheSetUp) {
    // Refusing the start of recording fails the fill before there is anything to submit, hence the
    // submit count of 0 below.
    fake_.Refuse("vkBeginCommandBuffer");
    EXPECT_FALSE(Init());
    EXPECT_EQ(fake_.submits, 0u);
    EXPECT_EQ(Occurrences(Log(), kResources), 1) << Log();
    // The pool goes even so.
    EXPECT_EQ(fake_.Calls("vkDestroyCommandPool"), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
