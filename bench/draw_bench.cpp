// The draw translation on the software device (lavapipe; no window): about
// 2,000 indexed draws a frame of a synthetic list (4 shader pairs, 8
// textures through the texture cache, recurring constants), replayed
// through the indexed-draw entry point into one command buffer that is
// submitted and waited for after each frame. Counters: CPU ns per draw
// (State::Draw and its register read), and the frame's CPU time, with the
// caches on (shader lookups, constant reuse, repeated state skipped) and off.
// Pipeline creation on the device is reported once, for information. The
// soak replays a small frame 10,000 times and reports whether the binding
// tables and the statistics maps keep growing.
//
// Run with VK_ICD_FILENAMES naming the software driver.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/device_state/register_shadow.h"
#include "graphics/flags.h"
#include "graphics/passes/draw_call.h"
#include "graphics/passes/passes.h"
#include "graphics/passes/state.h"
#include "graphics/renderer/device_setup.h"
#include "graphics/renderer/frame_costs.h"
#include "graphics/renderer/renderer.h"
#include "graphics/renderer/vulkan_table.h"
#include "graphics/renderer_layout/bound_surfaces.h"
#include "graphics/texture_cache/texture_cache_state.h"
#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "native/register_reader.h"

namespace {

namespace vk = native::vk;
namespace shadow = graphics::device_state;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kDevice = 0x40100000, kSurface = 0x40110000, kItems = 0x40200000;
constexpr uint32_t kVertexObjects = 0x40120000, kPixelObjects = 0x40130000, kIndexObject = 0x40140000;
constexpr uint32_t kMicrocode = 0x00100000, kIndexData = 0x00200000, kVertexData = 0x00300000;
constexpr uint32_t kDraws = 2000, kShaderPairs = 4;
constexpr uint32_t kTextures = 8, kFirstTexture = 1, kTextureData = 0x00400000, kTextureSize = 64;

// ---- Microcode, as host-order words (stored big-endian) ----

// Pair p: a vertex shader that fetches a 4-float position from vertex fetch
// constant 0 (stride 4 words) into r1, exports it as the position and as
// interpolators 0 to p - 1; a pixel shader that multiplies the textures of
// fetch constants 2p + 1 and 2p + 2 (sampled at its first interpolator) and
// adds float constant p, exported as colour 0. Texture fetch constant 0 holds
// the vertices' fetch constant.
constexpr uint32_t kVertexShader0[] = {0x00012001, 0x00002200, 0x00000000, 0x00001000, 0x00260688, 0x00000004, 0xC80F803E, 0x00000000, 0xE2010100};
constexpr uint32_t kPixelShader0[] = {0x00054001, 0x00002200, 0x00000000, 0x90180001, 0x1F1FF688, 0x00004000, 0x90281001, 0x1F1FF688, 0x00004000, 0xC80F0002, 0x00000000, 0xE1000100, 0xC80F8000, 0x00000000, 0xA0020000};
constexpr uint32_t kPixelShader1[] = {0x00054001, 0x00002200, 0x00000000, 0x90380001, 0x1F1FF688, 0x00004000, 0x90481001, 0x1F1FF688, 0x00004000, 0xC80F0002, 0x00000000, 0xE1000100, 0xC80F8000, 0x00000000, 0xA0020100};
constexpr uint32_t kPixelShader2[] = {0x00054001, 0x00002200, 0x00000000, 0x90580001, 0x1F1FF688, 0x00004000, 0x90681001, 0x1F1FF688, 0x00004000, 0xC80F0002, 0x00000000, 0xE1000100, 0xC80F8000, 0x00000000, 0xA0020200};
constexpr uint32_t kPixelShader3[] = {0x00054001, 0x00002200, 0x00000000, 0x90780001, 0x1F1FF688, 0x00004000, 0x90881001, 0x1F1FF688, 0x00004000, 0xC80F0002, 0x00000000, 0xE1000100, 0xC80F8000, 0x00000000, 0xA0020300};
constexpr uint32_t kVertexShader1[] = {0x00013001, 0x00002200, 0x00000000, 0x00001000, 0x00260688, 0x00000004, 0xC80F803E, 0x00000000, 0xE2010100, 0xC80F8000, 0x00000000, 0xE2010100};
constexpr uint32_t kVertexShader2[] = {0x00014001, 0x00002200, 0x00000000, 0x00001000, 0x00260688, 0x00000004, 0xC80F803E, 0x00000000, 0xE2010100, 0xC80F8000, 0x00000000, 0xE2010100, 0xC80F8001, 0x00000000, 0xE2010100};
constexpr uint32_t kVertexShader3[] = {0x00015001, 0x00002200, 0x00000000, 0x00001000, 0x00260688, 0x00000004, 0xC80F803E, 0x00000000, 0xE2010100, 0xC80F8000, 0x00000000, 0xE2010100, 0xC80F8001, 0x00000000, 0xE2010100, 0xC80F8002, 0x00000000, 0xE2010100};
constexpr const uint32_t* kVertexShaders[] = {kVertexShader0, kVertexShader1, kVertexShader2, kVertexShader3};
constexpr size_t kVertexShaderWords[] = {std::size(kVertexShader0), std::size(kVertexShader1),
                                         std::size(kVertexShader2), std::size(kVertexShader3)};
constexpr const uint32_t* kPixelShaders[] = {kPixelShader0, kPixelShader1, kPixelShader2, kPixelShader3};
constexpr size_t kPixelShaderWords = std::size(kPixelShader0);

struct World {
    std::unique_ptr<kivo::memory::GuestWindow> guest;
    native::Renderer renderer;
    native::Passes* passes = nullptr;
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;
    std::string error;
};

bool MakeDevice(World& w) {
    void* library = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return w.error = "no Vulkan loader", false;
    auto get = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(library, "vkGetInstanceProcAddr"));
    if (get == nullptr || !vk::LoadGlobal(get)) return w.error = "no vkGetInstanceProcAddr", false;
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.apiVersion = VK_API_VERSION_1_3;
    const char* extensions[] = {VK_KHR_SURFACE_EXTENSION_NAME};
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = 1;
    info.ppEnabledExtensionNames = extensions;
    VkInstance instance = VK_NULL_HANDLE;
    if (vk::vkCreateInstance(&info, nullptr, &instance) != VK_SUCCESS || !vk::LoadInstance(instance)) {
        return w.error = "no instance", false;
    }
    uint32_t count = 0;
    vk::vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> gpus(count);
    vk::vkEnumeratePhysicalDevices(instance, &count, gpus.data());
    for (VkPhysicalDevice gpu : gpus) {
        VkPhysicalDeviceProperties properties{};
        vk::vkGetPhysicalDeviceProperties(gpu, &properties);
        if (properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) w.renderer.physical_device = gpu;
    }
    if (!w.renderer.physical_device) return w.error = "no software device", false;
    w.renderer.queue_family = 0;
    if (!native::CreateDevice(w.renderer)) return w.error = "no device", false;
    const native::DeviceContext& c = w.renderer.device_context;
    VkCommandPoolCreateInfo pool{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pool.queueFamilyIndex = c.queue_family;
    vk::vkCreateCommandPool(c.device, &pool, nullptr, &w.pool);
    VkCommandBufferAllocateInfo allocate{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocate.commandPool = w.pool;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    vk::vkAllocateCommandBuffers(c.device, &allocate, &w.cmd);
    VkFenceCreateInfo fence{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    vk::vkCreateFence(c.device, &fence, nullptr, &w.fence);
    return true;
}

void W(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
void WritePhysicalWords(uint8_t* base, uint32_t physical, const std::vector<uint32_t>& words) {
    for (size_t i = 0; i < words.size(); ++i) W(base, 0xA0000000u + physical + 4 * static_cast<uint32_t>(i), words[i]);
}

// The title's side of the synthetic list: the device record with its target,
// four shader pairs, the index buffer, vertices, registers and the items.
void WriteList(uint8_t* base) {
    W(base, native::kTitleDevice, kDevice);
    W(base, kSurface + 24, 1280);
    W(base, kSurface + 28, 1328);
    W(base, kDevice + shadow::kRenderTargets, kSurface);
    W(base, kIndexObject, 0x20000000u);
    W(base, kIndexObject + 0x18, kIndexData);
    W(base, kDevice + shadow::kIndexBuffer, kIndexObject);
    for (uint32_t i = 0; i < 3 * kDraws; ++i) {
        guest::store_be<uint16_t>(base, 0xA0000000u + kIndexData + 2 * i, static_cast<uint16_t>(i % 3));
    }
    const float vertices[12] = {-0.5f, -0.5f, 0, 1, 0.5f, -0.5f, 0, 1, 0, 0.5f, 0, 1};
    for (uint32_t i = 0; i < 12; ++i) W(base, 0xA0000000u + kVertexData + 4 * i, std::bit_cast<uint32_t>(vertices[i]));
    for (uint32_t p = 0; p < kShaderPairs; ++p) {
        const std::vector<uint32_t> vs(kVertexShaders[p], kVertexShaders[p] + kVertexShaderWords[p]);
        WritePhysicalWords(base, kMicrocode + 0x1000 * p, vs);
        W(base, kVertexObjects + 0x100 * p + 0x30, kMicrocode + 0x1000 * p);
        W(base, kVertexObjects + 0x100 * p + 0x258, static_cast<uint32_t>(4 * vs.size()));
        const std::vector<uint32_t> ps(kPixelShaders[p], kPixelShaders[p] + kPixelShaderWords);
        WritePhysicalWords(base, kMicrocode + 0x800 + 0x1000 * p, ps);
        W(base, kPixelObjects + 0x100 * p + 0x18, kMicrocode + 0x800 + 0x1000 * p);
        W(base, kPixelObjects + 0x100 * p + 0x40, static_cast<uint32_t>(4 * ps.size()));
    }
    const auto reg = [&](uint32_t r, uint32_t value) { W(base, kDevice + shadow::PlaceOf(r).offset, value); };
    reg(0x2180, 2 | (1u << 8));
    reg(0x2100, 0xFFFFFF);
    reg(0x2104, 0xF);
    reg(0x2201, 0x00010001);
    reg(0x2206, 0x3F);
    reg(0x2208, 4);
    const float viewport[6] = {640.0f, 640.0f, -360.0f, 360.0f, 1.0f, 0.0f};
    for (uint32_t i = 0; i < 6; ++i) reg(0x210F + i, std::bit_cast<uint32_t>(viewport[i]));
    W(base, kDevice + shadow::FetchConstantOffset(0), kVertexData | 3);
    W(base, kDevice + shadow::FetchConstantOffset(0) + 4, (12u << 2) | 2);
    // Eight linear 64 x 64 8_8_8_8 2D textures, each of its own texels.
    for (uint32_t t = 0; t < kTextures; ++t) {
        const uint32_t address = kTextureData + t * kTextureSize * kTextureSize * 4;
        for (uint32_t i = 0; i < kTextureSize * kTextureSize; ++i) {
            W(base, 0xA0000000u + address + 4 * i, 0xFF000000u | (t * 0x1F) << 16 | (i & 0xFFFF));
        }
        const uint32_t fetch[6] = {2u | (kTextureSize / 32) << 22, 6u | address, (kTextureSize - 1) | (kTextureSize - 1) << 13,
                                   0, 0, 1u << 9};
        for (uint32_t i = 0; i < 6; ++i) W(base, kDevice + shadow::FetchConstantOffset(kFirstTexture + t) + 4 * i, fetch[i]);
    }
    for (uint32_t d = 0; d < kDraws; ++d) {
        W(base, kItems + 12 * d, 4);
        W(base, kItems + 12 * d + 4, 3 * d);
        W(base, kItems + 12 * d + 8, 1);
    }
}

World* TheWorld() {
    static World* world = [] {
        auto* w = new World;  // kept for the process, as the passes are
        w->guest = kivo::memory::GuestWindow::Create();
        if (!w->guest) return w->error = "no guest memory", w;
        if (!MakeDevice(*w)) return w;
        FLAGS_native_renderer_disk_cache_storage_().set(false);
        w->passes = new native::Passes;
        if (!w->passes->Init(w->renderer.device_context, w->guest->base(), 2, 1.0f)) {
            w->passes = nullptr;
            w->error = "Init failed";
            return w;
        }
        WriteList(w->guest->base());
        return w;
    }();
    return world;
}

// One frame: each pair of shaders and its constants for a run of draws,
// the runs recurring, replayed as commands of 50 items.
int64_t ReplayFrame(World& w, uint64_t frame, int64_t& draw_ns, uint32_t draws = kDraws) {
    uint8_t* base = w.guest->base();
    const native::DeviceContext& c = w.renderer.device_context;
    const auto frame_start = Clock::now();
    w.passes->BeginFrame(static_cast<uint32_t>(frame & 1));
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vk::vkBeginCommandBuffer(w.cmd, &begin);
    draw_ns = 0;
    constexpr uint32_t kPerCommand = 50;
    for (uint32_t first = 0; first < draws; first += kPerCommand) {
        const uint32_t pair = (first / 250) % kShaderPairs;
        W(base, kDevice + shadow::kVertexShader, kVertexObjects + 0x100 * pair);
        W(base, kDevice + 0x3090, kPixelObjects + 0x100 * pair);
        // Recurring constants: the pair's colour, written again each run.
        const float colour[4] = {0.25f * static_cast<float>(pair), 0.5f, 0.75f, 1.0f};
        for (uint32_t i = 0; i < 4; ++i) {
            W(base, kDevice + 0x1700 + 16 * pair + 4 * i, std::bit_cast<uint32_t>(colour[i]));
        }
        native::ResetRegisterMarks();
        const auto started = Clock::now();
        w.passes->AfterDraw(w.cmd, base, 18, kItems + 12 * first, std::min(kPerCommand, draws - first));
        draw_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - started).count();
    }
    w.passes->state().CloseRendering(w.cmd);
    vk::vkEndCommandBuffer(w.cmd);
    const int64_t cpu_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - frame_start).count();
    // The texture uploads of the frame go first, as the renderer submits them.
    VkCommandBuffer buffers[2];
    uint32_t buffer_count = 0;
    if (const VkCommandBuffer uploads = w.passes->EndUploads(); uploads != VK_NULL_HANDLE) buffers[buffer_count++] = uploads;
    buffers[buffer_count++] = w.cmd;
    VkSubmitInfo submit{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submit.commandBufferCount = buffer_count;
    submit.pCommandBuffers = buffers;
    vk::vkQueueSubmit(c.queue, 1, &submit, w.fence);
    vk::vkWaitForFences(c.device, 1, &w.fence, VK_TRUE, UINT64_MAX);
    vk::vkResetFences(c.device, 1, &w.fence);
    return cpu_ns;
}

void SetCaches(native::Passes& passes, bool on) {
    passes.set_cache_shader_lookups(on);
    passes.set_reuse_constants(on);
    passes.set_skip_repeated_state(on);
    passes.set_cache_index_ranges(on);
}

void BM_Draws(benchmark::State& state) {
    World* w = TheWorld();
    if (w->passes == nullptr) {
        state.SkipWithError(w->error.c_str());
        return;
    }
    SetCaches(*w->passes, state.range(0) != 0);
    uint64_t frame = 0;
    int64_t draw_ns = 0;
    w->passes->state().texture_cache.TakeStats();
    ReplayFrame(*w, frame++, draw_ns);  // pipelines, translations and (in the first run) textures made
    const uint64_t drawn_before = w->passes->state().stats.draws.drawn;
    double draw_total = 0, cpu_total = 0;
    for (auto _ : state) {
        cpu_total += static_cast<double>(ReplayFrame(*w, frame++, draw_ns));
        draw_total += static_cast<double>(draw_ns);
    }
    const double frames = static_cast<double>(state.iterations());
    const double drawn = static_cast<double>(w->passes->state().stats.draws.drawn - drawn_before);
    state.counters["draws_per_frame"] = drawn / frames;
    state.counters["ns_per_draw"] = drawn > 0 ? draw_total / drawn : 0;
    state.counters["frame_cpu_us"] = cpu_total / frames / 1000.0;
    // The eight textures are loaded in the first run's first frame and
    // looked up from then on.
    state.counters["textures_loaded"] = static_cast<double>(w->passes->state().texture_cache.TakeStats().loaded);
    state.counters["texture_failures"] =
        static_cast<double>(w->passes->state().stats.draws.failed[native::kFailTextureSet] +
                            w->passes->state().stats.draws.failed[native::kFailTextureSetLayout]);
}
BENCHMARK(BM_Draws)->ArgName("caches")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);

// For information: the pipelines the list needs, made on the device.
void BM_PipelineCreation(benchmark::State& state) {
    World* w = TheWorld();
    if (w->passes == nullptr) {
        state.SkipWithError(w->error.c_str());
        return;
    }
    native::Passes::State& s = w->passes->state();
    for (auto _ : state) {
        s.pipelines.clear();
        native::frame_costs = {};
        int64_t draw_ns = 0;
        ReplayFrame(*w, 0, draw_ns);
        state.counters["pipelines"] = native::frame_costs.pipelines_created;
        state.counters["ms_per_pipeline"] =
            native::frame_costs.pipelines_created == 0
                ? 0
                : static_cast<double>(native::frame_costs.pipeline_create_ns) / 1e6 /
                      native::frame_costs.pipelines_created;
    }
}
BENCHMARK(BM_PipelineCreation)->Unit(benchmark::kMillisecond)->Iterations(1);

// The soak: one small frame (the first shader pair's four draws with their
// two textures) replayed 10,000 times with the draw watch, the mirror checks
// and the lookup and index-range statistics on, their reports taken every
// 150 frames as the renderer takes them every 5 s at 30 frames a second.
// Counters: the size of each binding table and statistics map after the
// first 100 frames and after the last ("_first", "_last"), and grew = 1 when
// any is larger at the end.
struct TableSizes {
    const char* name;
    size_t (*size)(native::Passes::State&);
};
constexpr TableSizes kTables[] = {
    {"view_bindings", [](native::Passes::State& s) { return s.texture_cache.state().view_bindings.used(); }},
    {"sampler_bindings", [](native::Passes::State& s) { return s.texture_cache.state().sampler_bindings.used(); }},
    {"textures", [](native::Passes::State& s) { return s.texture_cache.state().textures.size(); }},
    {"pipelines", [](native::Passes::State& s) { return s.pipelines.size(); }},
    {"targets", [](native::Passes::State& s) { return s.targets.size(); }},
    {"texture_layouts", [](native::Passes::State& s) { return s.texture_layouts.size(); }},
    {"range_history", [](native::Passes::State& s) { return s.range_history.size(); }},
    {"watched_draws", [](native::Passes::State& s) { return s.watched_draws.size(); }},
    {"watch_lines", [](native::Passes::State& s) { return s.watch_lines.size(); }},
    {"mirror_copied", [](native::Passes::State& s) {
         size_t n = 0;
         for (const auto& copied : s.mirror_copied) n += copied.size();
         return n;
     }},
};

void BM_Soak(benchmark::State& state) {
    World* w = TheWorld();
    if (w->passes == nullptr) {
        state.SkipWithError(w->error.c_str());
        return;
    }
    native::Passes& passes = *w->passes;
    SetCaches(passes, true);
    passes.set_watch_draws(true, 0);
    passes.set_check_mirror_frames(true);
    passes.set_check_clobbers(true);
    passes.set_check_late_writes(true);
    passes.set_log_shader_lookups(true);
    passes.set_log_index_ranges(true);
    native::Passes::State& s = passes.state();
    constexpr uint32_t kFrames = 10000, kSettled = 100, kReportEvery = 150, kSoakDraws = 4;
    std::array<size_t, std::size(kTables)> first{}, last{};
    for (auto _ : state) {
        int64_t draw_ns = 0;
        for (uint32_t frame = 1; frame <= kFrames; ++frame) {
            ReplayFrame(*w, frame, draw_ns, kSoakDraws);
            if (frame % kReportEvery == 0) {
                uint64_t changed = 0, watched = 0;
                passes.TakeStats();
                passes.TakeWatchLines(changed, watched);
                passes.TakeMirrorChanges();
                passes.TakeClobbers();
                passes.TakeLateWrites();
                passes.TakeIndexRanges();
                passes.TakeShaderLookups();
                passes.TakeInterfaces();
                passes.TakeDeclarationLines();
            }
            if (frame == kSettled) {
                for (size_t t = 0; t < std::size(kTables); ++t) first[t] = kTables[t].size(s);
            }
        }
        for (size_t t = 0; t < std::size(kTables); ++t) last[t] = kTables[t].size(s);
    }
    bool grew = false;
    for (size_t t = 0; t < std::size(kTables); ++t) {
        state.counters[std::string(kTables[t].name) + "_first"] = static_cast<double>(first[t]);
        state.counters[std::string(kTables[t].name) + "_last"] = static_cast<double>(last[t]);
        grew = grew || last[t] > first[t];
    }
    state.counters["grew"] = grew ? 1 : 0;
    passes.set_watch_draws(false, 0);
    passes.set_check_mirror_frames(false);
    passes.set_check_clobbers(false);
    passes.set_check_late_writes(false);
    passes.set_log_shader_lookups(false);
    passes.set_log_index_ranges(false);
}
BENCHMARK(BM_Soak)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
