#include "support/renderer_pictures.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "base/hash64.h"
#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/entry_points.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/validation.h"
#include "graphics/renderer/vulkan_table.h"
#include "kivo/ui/windowed_app_context.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/temp_folder.h"

namespace test_support::renderer_pictures {
namespace {

std::unique_ptr<LogFileCapture> log;
std::unique_ptr<kivo::ui::SDLWindowedAppContext> context;
std::unique_ptr<TempFolder> cache_folder;

// The draws of a dump's draws.txt (none when the frame drew nothing and the
// file was not written); false on a line without the words read.
bool ReadDraws(const std::string& path, std::vector<DrawnWith>& draws) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const size_t blend = line.find("blendcontrol "), mask = line.find("color mask ");
        const size_t primitive = line.find("; primitive "), times = line.find(" x", primitive);
        if (blend == std::string::npos || mask == std::string::npos || primitive == std::string::npos ||
            times == std::string::npos)
            return false;
        // "draw N: main view target ..." or "draw N: other target ...";
        // "; primitive P xC" or "; primitive P xC inline".
        const size_t count_end = line.find_first_not_of("0123456789", times + 2);
        draws.push_back({static_cast<uint32_t>(std::stoul(line.substr(mask + 11, 8), nullptr, 16)),
                         static_cast<uint32_t>(std::stoul(line.substr(blend + 13, 8), nullptr, 16)),
                         line.find(", color true,") != std::string::npos,
                         line.find(": main view target ") != std::string::npos,
                         count_end != std::string::npos && line.compare(count_end, 7, " inline") == 0,
                         static_cast<uint32_t>(std::stoul(line.substr(primitive + 12))),
                         static_cast<uint32_t>(std::stoul(line.substr(times + 2)))});
    }
    return true;
}

// A PFM file of three floats a pixel; false when it is not one. PFM keeps
// its rows from the bottom: the kept pixels are turned to rows from the top.
bool ReadPicture(const std::string& path, Keep keep, Picture& picture) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    float scale = 0.0f;
    if (!(file >> magic >> picture.width >> picture.height >> scale) || magic != "PF" || scale >= 0.0f) return false;
    file.get();  // the one white-space character before the pixels
    std::vector<float> pixels(size_t{picture.width} * picture.height * 3);
    if (!file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(4 * pixels.size())))
        return false;
    picture.hash = base::Hash64({reinterpret_cast<const uint8_t*>(pixels.data()), 4 * pixels.size()});
    if (keep.colours)
        for (size_t i = 0; i < pixels.size(); i += 3) ++picture.colours[{pixels[i], pixels[i + 1], pixels[i + 2]}];
    if (keep.pixels) {
        const size_t row = size_t{picture.width} * 3;
        picture.pixels.resize(pixels.size());
        for (size_t y = 0; y < picture.height; ++y)
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((picture.height - 1 - y) * row), row,
                        picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    return true;
}

}  // namespace

bool Validating() {
    const char* value = std::getenv("QEL_TEST_VULKAN_VALIDATION");
    return value && *value && std::string(value) != "0";
}

void RendererEnvironment::SetUp() {
    log = std::make_unique<LogFileCapture>(log_folder_);
    FLAGS_native_renderer_validation_storage_().set(Validating());
    FLAGS_native_renderer_storage_().set(true);
    // The renderer starts without its disk caches (the cache folder beside
    // the executable, which earlier runs filled, is neither read nor
    // written) and is then given a fresh folder of this run's own for both,
    // removed at the suite's end: no run depends on an earlier one.
    const bool disk_cache = FLAGS_native_renderer_disk_cache_storage_().get();
    FLAGS_native_renderer_disk_cache_storage_().set(false);
    context = std::make_unique<kivo::ui::SDLWindowedAppContext>();
    ASSERT_TRUE(context->Initialize()) << "these tests need a display: run them under xvfb-run";
    native::Renderer* renderer = nullptr;
    {
        const GuestImage guest;
        native::renderer_guest_base = guest.base();
        std::thread render_thread([&renderer] {
            renderer = native::ReachRenderer();
            context->CallInUIThread([] { context->QuitFromUIThread(0); });
        });
        const int code = context->RunMainMessageLoop();
        render_thread.join();
        ASSERT_EQ(code, 0);
    }
    FLAGS_native_renderer_disk_cache_storage_().set(disk_cache);
    ASSERT_NE(renderer, nullptr) << log->Text();
    if (disk_cache) {
        cache_folder = std::make_unique<TempFolder>("qel_renderer_cache");
        native::Passes::State& state = renderer->passes->state();
        state.shader_cache->OpenDiskCache(cache_folder->path() / "shaders.bin");
        state.pipeline_cache_path = cache_folder->path() / "pipelines.bin";
    }
    ASSERT_TRUE(native::Renderer_InstallWhenSwitchedOn());
    // The periodic report takes the passes' statistics the frames keep.
    renderer->last_report = std::chrono::steady_clock::now() + std::chrono::hours(24);
}

void RendererEnvironment::TearDown() {
    if (Validating()) {
        EXPECT_TRUE(native::ValidationMessengerInstalled()) << "the validation layer isn't running";
        EXPECT_EQ(native::ValidationMessageCount(), 0u) << "the validation layer reported errors or warnings:\n"
                                                        << log->Text();
    }
    cache_folder.reset();
}

std::filesystem::path RendererEnvironment::CacheFolder() {
    return cache_folder ? cache_folder->path() : std::filesystem::path();
}

std::string RendererEnvironment::LogText() { return log ? log->Text() : std::string(); }

native::Renderer* TheRenderer() { return native::renderer_instance; }

uint32_t MaxImageSide() {
    VkPhysicalDeviceProperties properties{};
    native::vk::vkGetPhysicalDeviceProperties(native::renderer_instance->physical_device, &properties);
    return properties.limits.maxImageDimension2D;
}

FrameDumps::FrameDumps()
    : saved_root_(FLAGS_native_renderer_dump_storage_().get()),
      saved_every_(FLAGS_native_renderer_dump_every_storage_().get()) {
    const std::filesystem::path shm = "/dev/shm";
    root_ = (std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
            ("qel-pictures-" + std::to_string(getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    FLAGS_native_renderer_dump_storage_().set(root_.string());
    FLAGS_native_renderer_dump_every_storage_().set(1'000'000'000);
}

FrameDumps::~FrameDumps() {
    FLAGS_native_renderer_dump_storage_().set(saved_root_);
    FLAGS_native_renderer_dump_every_storage_().set(saved_every_);
    std::filesystem::remove_all(root_);
}

void FrameDumps::OnFrameBegun(bool ask, Keep keep) {
    // This runs on the render thread: a read that throws would end that
    // guest thread and leave the boot waiting for its frame for ever, so a
    // failure of any step is kept as a fault of the picture, which the test
    // reports, and the frame goes on.
    const size_t taken = pictures.size();
    try {
        TakeAndAsk(ask, keep);
    } catch (const std::exception& error) {
        faults.push_back("picture " + std::to_string(taken) + ": reading its dump failed: " + error.what());
        asked_ = false;
    }
}

void FrameDumps::TakeAndAsk(bool ask, Keep keep) {
    native::Renderer* renderer = native::renderer_instance;
    if (renderer == nullptr) return;
    if (asked_) {
        asked_ = false;
        const std::string which = "picture " + std::to_string(pictures.size());
        Picture& picture = pictures.emplace_back();  // kept even when a read below throws
        const std::string folder = renderer->dump_dir;
        if (renderer->dump_count != dumps_before_ + 1 || renderer->dumping) {
            faults.push_back(which + ": no dump of its own");
        } else if (!ReadPicture(folder + "/shown.pfm", keep_, picture)) {
            faults.push_back(which + ": no picture in " + folder);
        } else if (!ReadDraws(folder + "/draws.txt", picture.draws)) {
            faults.push_back(which + ": a draw line unread");
        }
        std::filesystem::remove_all(folder);
    }
    asked_ = ask;
    keep_ = keep;
    if (!ask) return;
    dumps_before_ = renderer->dump_count;
    std::ofstream(root_ / "now").flush();
}

}  // namespace test_support::renderer_pictures
