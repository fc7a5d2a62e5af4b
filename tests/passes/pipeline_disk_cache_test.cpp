// The pipeline disk cache on the software device: which "pipelines.bin" files
// are loaded and which are dropped (with the one line that says so), saving
// only when new pipelines were made and 10 seconds passed, a save read back
// by the next run, and saves that fail or meet links leaving every other
// file as it was.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/passes/fixed_shaders.h"
#include "graphics/passes/pipeline_disk_cache.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/shader_cache/disk_cache_read.h"
#include "passes/file_sync_watch.h"
#include "passes/headless_device.h"
#include "passes/kept_passes.h"
#include "renderer/vk_fakes.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

namespace fs = std::filesystem;
namespace vk = native::vk;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;
using renderer_test::Occurrences;

const native::DeviceContext& Device() { return passes_test::HeadlessDevice().context; }

// What the driver gives for a cache holding one compute pipeline.
const Bytes& DriverData() {
    // The lambda runs once, on the first call, and each later call returns the same bytes. A
    // failure is kept too: the vector then stays empty, and the size check in SetUp stops each
    // test before it relies on the data.
    static const Bytes data = [] {
        Bytes bytes;
        native::Passes* passes = passes_test::InitializedPasses();
        if (passes == nullptr) return bytes;
        const VkDevice device = Device().device;
        // No initial data is given, so what is read back comes from the one pipeline made below.
        VkPipelineCacheCreateInfo cache_info{VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO};
        VkPipelineCache cache = VK_NULL_HANDLE;
        if (vk::vkCreatePipelineCache(device, &cache_info, nullptr, &cache) != VK_SUCCESS) return bytes;
        const native::SpirvCode code = native::GammaShader();
        VkShaderModuleCreateInfo module_info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        module_info.codeSize = code.bytes;
        module_info.pCode = code.words;
        VkShaderModule module = VK_NULL_HANDLE;
        vk::vkCreateShaderModule(device, &module_info, nullptr, &module);
        VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
        info.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
        info.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
        info.stage.module = module;
        info.stage.pName = "main";
        // The layout is borrowed from the initialized passes, so it isn't destroyed with the other
        // objects at the end.
        info.layout = passes->state().gamma_pipeline_layout;
        VkPipeline pipeline = VK_NULL_HANDLE;
        vk::vkCreateComputePipelines(device, cache, 1, &info, nullptr, &pipeline);
        // The first call, with a null buffer, only asks for the size; the second fills the buffer
        // and sets the size to what was written. The last resize cuts off any tail that the driver
        // didn't fill.
        size_t size = 0;
        vk::vkGetPipelineCacheData(device, cache, &size, nullptr);
        bytes.resize(size);
        vk::vkGetPipelineCacheData(device, cache, &size, bytes.data());
        bytes.resize(size);
        // The destroy function is looked up by name on the device. The objects can go at this
        // point because the cache's data has already been copied into the vector.
        const auto destroy_pipeline =
            reinterpret_cast<PFN_vkDestroyPipeline>(vk::vkGetDeviceProcAddr(device, "vkDestroyPipeline"));
        if (destroy_pipeline != nullptr) destroy_pipeline(device, pipeline, nullptr);
        vk::vkDestroyShaderModule(device, module, nullptr);
        vk::vkDestroyPipelineCache(device, cache, nullptr);
        return bytes;
    }();
    return data;
}

// Copying the four bytes avoids any alignment demand on the offset. The word goes in with the
// machine's own byte order, and the caller must keep offset + 4 within the vector.
void PutWord(Bytes& bytes, size_t offset, uint32_t word) { std::memcpy(bytes.data() + offset, &word, 4); }

// The lines logged from now on.
class LogSince {
public:
    // Only the log's length is remembered, and Text cuts the log there. An instance must therefore
    // be made before the action whose lines are wanted, and after any earlier action whose lines
    // would confuse the count.
    LogSince() : start_(passes_test::LogText().size()) {}
    std::string Text() const { return passes_test::LogText().substr(start_); }

private:
    size_t start_;
};

// Tests write a file, open a state on it and then look at the cache, the file and the log. Each
// opened state is noted so that its cache is destroyed at the end, even when an expectation failed
// on the way.
class PipelineDiskCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device has to be checked first, since DriverData builds its pipeline on it. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_TRUE(passes_test::HeadlessDevice().error.empty()) << passes_test::HeadlessDevice().error;
        ASSERT_GE(DriverData().size(), native::kPipelineCacheHeaderSize) << passes_test::LogText();
    }
    void TearDown() override {
        for (native::Passes::State* s : opened_) {
            // Destroying goes through the function table and needs the same device that made the
            // cache. States without a cache are skipped.
            if (s->pipeline_cache != VK_NULL_HANDLE) vk::vkDestroyPipelineCache(Device().device, s->pipeline_cache, nullptr);
        }
    }
    // A run's passes with their cache opened from `path` (empty: no folder).
    native::Passes::State& Open(const fs::path& path) {
        native::Passes::State& s = passes_test::KeptPasses().state();
        // The device and the path must be in place before OpenPipelineCache, which takes no
        // arguments and has only the state to work from.
        s.context = Device();
        s.pipeline_cache_path = path;
        s.OpenPipelineCache();
        opened_.push_back(&s);
        return s;
    }
    fs::path File() const { return folder_.path() / "pipelines.bin"; }
    void WriteFile(const Bytes& bytes) const { folder_.Write("pipelines.bin", bytes); }
    Bytes ReadFile(const fs::path& path) const {
        const std::string text = test_support::ReadAll(path);
        return Bytes(text.begin(), text.end());
    }

    test_support::TempFolder folder_{"qel_pipeline_cache"};
    // These pointers don't own the states; only the Vulkan caches inside them are released by the
    // fixture.
    std::vector<native::Passes::State*> opened_;
};

// The bytes and the outcome are functions, not values, because GoogleTest builds the parameters
// before any test runs. Calling them inside the test puts off making the device and its pipeline
// until then. When `present` is false, `bytes` is null and must not be called.
struct FileCase {
    const char* name;
    bool present;
    std::function<Bytes()> bytes;
    std::function<std::string()> outcome;  // after "native renderer: pipeline disk cache <path>: "
};
// GoogleTest finds this overload when it prints a parameter, so a failure shows the case's name
// instead of a dump of the struct's raw bytes.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class PipelineFileTest : public PipelineDiskCacheTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(PipelineFileTest, LoadsOnlyThisDevicesDataAndSaysWhatItFound) {
    const FileCase& c = GetParam();
    if (c.present) WriteFile(c.bytes());
    // The log is marked after the file is written and just before opening, so the counts below
    // cover the opening alone.
    const LogSince log;
    const native::Passes::State& s = Open(File());
    EXPECT_NE(s.pipeline_cache, VK_NULL_HANDLE) << "the cache exists whatever the file held";
    // The expected text runs to the line's end, so extra words after the outcome would fail the
    // match. The shorter phrase counted afterwards catches a second line about the cache with a
    // different outcome.
    const std::string line = "native renderer: pipeline disk cache " + File().string() + ": " + c.outcome() + "\n";
    EXPECT_EQ(Occurrences(log.Text(), line), 1) << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), "pipeline disk cache"), 1) << "one line: " << log.Text();
    if (c.present) {
        // Calling the function again gives the same bytes, because the cases build them from the
        // data kept by DriverData or from constants.
        EXPECT_EQ(ReadFile(File()), c.bytes()) << "opening never changes the file";
    }
}

Bytes Header() { return Bytes(DriverData().begin(), DriverData().begin() + native::kPipelineCacheHeaderSize); }
Bytes Changed(size_t offset, uint32_t word) {
    Bytes bytes = DriverData();
    PutWord(bytes, offset, word);
    return bytes;
}
// The division drops the remainder: 1536 bytes give "1 KB loaded", and a header alone, 32 bytes,
// gives "0 KB loaded".
std::string Loaded(size_t size) { return std::to_string(size / 1024) + " KB loaded"; }
constexpr const char* kStartingOver = "another device's or driver's; starting over";
std::string New() { return "new"; }
std::string StartingOver() { return kStartingOver; }
std::string LoadedAll() { return Loaded(DriverData().size()); }
// This cuts the bytes short or pads them with zeros, depending on the size. The vector is taken by
// value, so the caller's data stays whole.
Bytes Resized(Bytes bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
}
// The device's header followed by bytes no driver wrote.
Bytes WithJunk() {
    // The 1500 extra bytes follow a fixed pattern cut to eight bits: 11, 48, 85 and so on, with
    // 270 becoming 14 at the eighth. Being the same at each call, they can be compared with the
    // file after it was written.
    Bytes bytes = DriverData();
    for (uint32_t i = 0; i < 1500; ++i) bytes.push_back(static_cast<uint8_t>(i * 37 + 11));
    return bytes;
}

// The changed words follow Vulkan's cache header: length at byte 0, version at 4, vendor at 8,
// device at 12 and the UUID in bytes 16 to 31. Flipping a bit of byte 31 shows that the comparison
// reaches the UUID's last byte. A header length equal to the whole data is still accepted, and one
// byte more is not. Junk after a good header counts as loaded, since only the header is judged
// before the driver gets the data.
INSTANTIATE_TEST_SUITE_P(
    Files, PipelineFileTest,
    ::testing::Values(
        FileCase{"NoFileIsNew", false, nullptr, New},
        FileCase{"AnEmptyFileIsNew", true, [] { return Bytes{}; }, New},
        FileCase{"ThisDevicesDataIsLoaded", true, DriverData, LoadedAll},
        FileCase{"AHeaderAloneIsLoaded", true, Header, [] { return Loaded(32); }},
        FileCase{"AFileOf1536BytesReportsOneKb", true, [] { return Resized(Header(), 1536); },
                 [] { return std::string("1 KB loaded"); }},
        FileCase{"ShorterThanAHeader", true, [] { return Resized(Header(), 31); }, StartingOver},
        FileCase{"AHeaderLengthBelow32", true, [] { return Changed(0, 16); }, StartingOver},
        FileCase{"AHeaderLengthPastTheData", true, [] { return Changed(0, uint32_t(DriverData().size()) + 1); },
                 StartingOver},
        FileCase{"AHeaderLengthOfAllTheData", true, [] { return Changed(0, uint32_t(DriverData().size())); },
                 LoadedAll},
        FileCase{"AnotherHeaderVersion", true, [] { return Changed(4, 2); }, StartingOver},
        FileCase{"AnotherVendor", true, [] { return Changed(8, Device().vendor_id + 1); }, StartingOver},
        FileCase{"AnotherDevice", true, [] { return Changed(12, Device().device_id ^ 0x100); }, StartingOver},
        FileCase{"AnotherDriversUuid", true,
                 [] {
                     Bytes bytes = DriverData();
                     bytes[31] ^= 0x01;
                     return bytes;
                 },
                 StartingOver},
        FileCase{"JunkAfterTheHeaderIsTheDriversToCheck", true, WithJunk, [] { return Loaded(WithJunk().size()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineDiskCacheTest, AFilePastTheReadLimitIsNotReadAndTheCacheStartsEmpty) {
    // This device's data, grown one byte past what is read (the rest a hole,
    // so it costs no disk).
    WriteFile(DriverData());
    // The header at the front is still this device's own, so only the size can be the reason for
    // starting over.
    fs::resize_file(File(), native::kMostDiskCacheFileBytes + 1);
    const LogSince log;
    const native::Passes::State& s = Open(File());
    EXPECT_NE(s.pipeline_cache, VK_NULL_HANDLE);
    EXPECT_EQ(Occurrences(log.Text(), "native renderer: pipeline disk cache " + File().string() +
                                          ": more than 256 MiB; starting over\n"),
              1)
        << log.Text();
    EXPECT_EQ(fs::file_size(File()), native::kMostDiskCacheFileBytes + 1) << "opening never changes the file";
}

TEST_F(PipelineDiskCacheTest, ASaveSyncsItsBytesBeforeTheRenameAndTheFolderAfter) {
    WriteFile(DriverData());
    native::Passes::State& s = Open(File());
    // The events are compared as text, so any links in the temporary folder's path are resolved
    // before the expected paths are built.
    const fs::path folder = fs::canonical(folder_.path());
    const std::string tmp = (folder / "pipelines.bin.tmp").string();
    std::vector<std::string> events;
    {
        // The watch lives only around the save, and its events are copied out before it ends. The
        // time is passed in as a value, so ten seconds go by without waiting.
        const passes_test::FileSyncWatch watch;
        s.SavePipelineCacheWhenDue(1, s.last_pipeline_save + std::chrono::seconds(10));
        events = watch.Events();
    }
    // Only what touched the cache's folder: the driver may sync files of its own.
    std::vector<std::string> ours;
    for (const std::string& event : events) {
        if (event.find(folder.string()) != std::string::npos) ours.push_back(event);
    }
    // The temporary file is synced before it takes the real name, so a crash can't leave that name
    // on data that never reached the disk. The folder is synced last because the rename is a
    // change to the folder itself and would otherwise not be sure to last.
    EXPECT_EQ(ours, (std::vector<std::string>{"fsync " + tmp, "rename " + (folder / "pipelines.bin.tmp").string() +
                                                                  " " + (folder / "pipelines.bin").string(),
                                              "fsync " + folder.string()}))
        << "rename paths as given: " << File().string();
    EXPECT_TRUE(native::PipelineCacheDataUsable(ReadFile(File()), Device()));
}

TEST_F(PipelineDiskCacheTest, WithoutAFolderTheCacheIsMadeEmptyAndNeverWritten) {
    const LogSince log;
    native::Passes::State& s = Open({});
    EXPECT_NE(s.pipeline_cache, VK_NULL_HANDLE);
    EXPECT_EQ(Occurrences(log.Text(), "pipeline disk cache"), 0) << log.Text();
    // Five pipelines and a whole hour meet both conditions for a save, which leaves the empty path
    // as the only thing that can stop it.
    s.SavePipelineCacheWhenDue(5, s.last_pipeline_save + std::chrono::hours(1));
    EXPECT_EQ(s.pipelines_at_last_save, 0u) << "no save attempted";
}

// A driver that refuses the data it is given, whatever the header said.
PFN_vkCreatePipelineCache g_real_create = nullptr;
// This stands in for vkCreatePipelineCache. It refuses a call that carries data and passes an
// empty one to the real function, so the test sees whether opening tries again without the data.
// `g_real_create` must be set before it is put in the table.
VKAPI_ATTR VkResult VKAPI_CALL RefuseInitialData(VkDevice device, const VkPipelineCacheCreateInfo* info,
                                                 const VkAllocationCallbacks* allocator, VkPipelineCache* out) {
    if (info->initialDataSize != 0) return VK_ERROR_INITIALIZATION_FAILED;
    return g_real_create(device, info, allocator, out);
}

TEST_F(PipelineDiskCacheTest, DataTheDriverRefusesIsDroppedAndTheCacheStartsEmpty) {
    WriteFile(DriverData());
    renderer_test::ScopedVkTable table;
    g_real_create = vk::vkCreatePipelineCache;
    vk::vkCreatePipelineCache = RefuseInitialData;
    const LogSince log;
    const native::Passes::State& s = Open(File());
    EXPECT_NE(s.pipeline_cache, VK_NULL_HANDLE);
    // The file's header is right here, yet the line is the same as for another device's file: a
    // refusal by the driver ends in the same outcome.
    EXPECT_EQ(Occurrences(log.Text(), std::string(": ") + kStartingOver + "\n"), 1) << log.Text();
    EXPECT_EQ(Occurrences(log.Text(), "pipeline disk cache"), 1) << log.Text();
}

TEST_F(PipelineDiskCacheTest, ASaveIsReadBackByTheNextRun) {
    // The first run's cache holds a pipeline (from an earlier run's file,
    // which then goes).
    WriteFile(DriverData());
    native::Passes::State& first = Open(File());
    // With the loaded file gone, whatever is found at this path later can only have come from the
    // save.
    fs::remove(File());

    // Marking the log after the first opening keeps that run's own "loaded" line out of the count
    // at the end.
    const LogSince log;
    first.SavePipelineCacheWhenDue(1, first.last_pipeline_save + std::chrono::seconds(10));
    EXPECT_EQ(log.Text().find("couldn't write"), std::string::npos) << log.Text();
    const Bytes saved = ReadFile(File());
    ASSERT_GE(saved.size(), native::kPipelineCacheHeaderSize);
    EXPECT_TRUE(native::PipelineCacheDataUsable(saved, Device()));
    EXPECT_FALSE(fs::exists(File().string() + ".tmp"));

    const native::Passes::State& second = Open(File());
    EXPECT_NE(second.pipeline_cache, VK_NULL_HANDLE);
    // The size in the second run's line is worked out from the bytes just read, so it ties the
    // load to this save and not to the earlier data.
    EXPECT_EQ(Occurrences(log.Text(), ": " + Loaded(saved.size()) + "\n"), 1) << log.Text();
}

TEST_F(PipelineDiskCacheTest, ADroppedFileIsReplacedAtTheFirstSave) {
    Bytes another = DriverData();
    PutWord(another, 8, Device().vendor_id + 1);
    WriteFile(another);
    folder_.Write("shaders.bin", {1, 2, 3});
    native::Passes::State& s = Open(File());
    s.SavePipelineCacheWhenDue(1, s.last_pipeline_save + std::chrono::seconds(10));
    EXPECT_TRUE(native::PipelineCacheDataUsable(ReadFile(File()), Device()));
    EXPECT_EQ(ReadFile(folder_.path() / "shaders.bin"), (Bytes{1, 2, 3})) << "the folder's other files stay";
    // The two entries are pipelines.bin and shaders.bin, so the count would also show a temporary
    // file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator{}), 2);
}

// The delay is in milliseconds so that a case can sit just short of the limit, at 9999.
struct SaveCase {
    const char* name;
    uint64_t pipelines;           // counted at the frame start
    std::chrono::milliseconds after;  // since the opening
    bool writes;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveWhenDueTest : public PipelineDiskCacheTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveWhenDueTest, WritesOnlyWhenPipelinesWereMadeAndTenSecondsPassed) {
    const SaveCase& c = GetParam();
    native::Passes::State& s = Open(File());
    // Opening sets the time from which the first ten seconds are counted, and the test adds its
    // delay to that value instead of reading the clock.
    const Clock::time_point opened = s.last_pipeline_save;
    s.SavePipelineCacheWhenDue(c.pipelines, opened + c.after);
    EXPECT_EQ(fs::exists(File()), c.writes);
    // A skipped save must leave both the count and the time alone. With 3 pipelines at 10 seconds
    // they become 3 and the opening time plus 10 seconds; at 9999 milliseconds they stay 0 and the
    // opening time. Moving the time on a skip would put off the next save at each frame.
    EXPECT_EQ(s.pipelines_at_last_save, c.writes ? c.pipelines : 0u);
    EXPECT_EQ(s.last_pipeline_save, c.writes ? opened + c.after : opened);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, SaveWhenDueTest,
    ::testing::Values(SaveCase{"NewPipelinesAfterTenSeconds", 3, std::chrono::seconds(10), true},
                      SaveCase{"NewPipelinesJustBeforeTenSeconds", 3, std::chrono::milliseconds(9999), false},
                      SaveCase{"NoNewPipelineHoweverLong", 0, std::chrono::hours(24), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineDiskCacheTest, AFolderThatCannotBeWrittenWarnsOncePerAttemptAtMostEveryTenSeconds) {
    // The folder "gone" is never made, so the cache has a path but no file can be created there.
    const fs::path missing = folder_.path() / "gone" / "pipelines.bin";
    native::Passes::State& s = Open(missing);
    const std::string warning = "native renderer: pipeline disk cache: couldn't write " + missing.string() + "\n";
    const Clock::time_point opened = s.last_pipeline_save;
    const LogSince log;
    s.SavePipelineCacheWhenDue(1, opened + std::chrono::seconds(10));
    EXPECT_EQ(Occurrences(log.Text(), warning), 1) << log.Text();
    // The failure at 10 seconds moved the time of the last save, so at 15 only 5 seconds have
    // passed, although the pipeline count grew from 1 to 2. At 20 the ten seconds are full and the
    // count is still above 1, so a second attempt warns again.
    s.SavePipelineCacheWhenDue(2, opened + std::chrono::seconds(15));
    EXPECT_EQ(Occurrences(log.Text(), warning), 1) << "the failed attempt counts as a save";
    s.SavePipelineCacheWhenDue(2, opened + std::chrono::seconds(20));
    EXPECT_EQ(Occurrences(log.Text(), warning), 2) << log.Text();
    // Twenty seconds have passed, but the attempt at 20 already recorded 2 pipelines. A failed
    // save isn't repeated until another pipeline is made.
    s.SavePipelineCacheWhenDue(2, opened + std::chrono::seconds(40));
    EXPECT_EQ(Occurrences(log.Text(), warning), 2) << "no new pipeline since";
}

// The user's own file, linked where the cache writes.
TEST_F(PipelineDiskCacheTest, ASaveNeverWritesThroughALinkIntoAnotherFile) {
    const Bytes notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
    folder_.Write("notes.txt", notes);
    folder_.Write("diary.txt", notes);
    const fs::path tmp = File().string() + ".tmp";
    // One link waits at the temporary name and one at the final name, each to its own file, so a
    // write through either would show in notes.txt or diary.txt.
    fs::create_symlink(folder_.path() / "notes.txt", tmp);
    fs::create_symlink(folder_.path() / "diary.txt", File());
    native::Passes::State& s = Open(File());
    const LogSince log;
    s.SavePipelineCacheWhenDue(1, s.last_pipeline_save + std::chrono::seconds(10));
    EXPECT_EQ(log.Text().find("couldn't write"), std::string::npos) << log.Text();
    EXPECT_EQ(ReadFile(folder_.path() / "notes.txt"), notes);
    EXPECT_EQ(ReadFile(folder_.path() / "diary.txt"), notes);
    // A rename onto a link replaces the link and leaves its target alone, which is why the final
    // name must now be a regular file.
    EXPECT_FALSE(fs::is_symlink(File())) << "the link itself is replaced";
    EXPECT_TRUE(native::PipelineCacheDataUsable(ReadFile(File()), Device()));
    // symlink_status looks at the name itself. A plain exists() follows links and would miss one
    // whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
