// The renderer's entry points and the hand-over queue of pass kinds. Every
// entry point that needs the renderer reaches it first (starting it once,
// when it was never tried); forwarding calls hand the passes the current
// frame's command buffer, asked anew for each call.
#include "graphics/renderer/entry_points.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>

#include "base/log.h"
#include "graphics/flags.h"
#include "graphics/passes/passes.h"
#include "graphics/renderer/renderer.h"
#include "graphics/wrappers/renderer_entry.h"
#include "native/buffers/buffers.h"

namespace native {
namespace {

struct HandedOverKind {
    bool logic;
    uint64_t pass;
};

// A line at once for the first event of its kind, then at most one every 5 s
// with the count since the last line.
struct RateLimitedLine {
    std::chrono::steady_clock::time_point last{};
    bool written = false;
    uint64_t since_line = 0;

    bool Admit() {
        since_line += 1;
        const auto now = std::chrono::steady_clock::now();
        if (written && now - last < std::chrono::seconds(5)) return false;
        written = true;
        last = now;
        return true;
    }
};

std::mutex pass_kinds_mutex;
std::deque<HandedOverKind> pass_kinds;  // guarded by pass_kinds_mutex
uint64_t lists_without_hand_over = 0;   // guarded by pass_kinds_mutex
uint64_t most_waiting = 0;              // guarded by pass_kinds_mutex
uint64_t kinds_dropped = 0;             // guarded by pass_kinds_mutex
RateLimitedLine overflow_line;          // guarded by pass_kinds_mutex
RateLimitedLine underflow_line;         // guarded by pass_kinds_mutex
bool replaying_logic_list = true;       // render thread only
uint64_t replaying_pass = 0;            // render thread only

void DropKind(const HandedOverKind& kind, const char* why) {
    kinds_dropped += 1;
    if (!overflow_line.Admit() || !base::LevelEnabled(base::LogLevel::kWarning)) return;
    base::Log(base::LogLevel::kWarning, "pass kinds: dropped the kind of pass {} ({}; {} since the last line)",
              kind.pass, why, overflow_line.since_line);
    overflow_line.since_line = 0;
}

void TakeNoKind(uint64_t pass) {
    lists_without_hand_over += 1;
    replaying_logic_list = true;
    replaying_pass = pass;
    if (!underflow_line.Admit() || !base::LevelEnabled(base::LogLevel::kWarning)) return;
    base::Log(base::LogLevel::kWarning,
              "pass kinds: a list started replaying with no pass kind handed over for it, taken as a logic pass's "
              "({} since the last line)",
              underflow_line.since_line);
    underflow_line.since_line = 0;
}

// The commands whose work the passes are told of after the executor.
constexpr bool HandsWorkOn(uint32_t id) {
    return (id >= 15 && id <= 19) || id == 25 || id == 26 || id == 27 || id == 32 || id == 33;
}

// The draw commands, whose second word counts their draws.
constexpr bool CountsDraws(uint32_t id) { return (id >= 15 && id <= 19) || id == 27; }

constexpr uint32_t kTilingRecordSize = 16;

}  // namespace

void Renderer_OnCommand(uint8_t* base, uint32_t id, uint32_t a, uint32_t b, uint32_t) {
    renderer_guest_base = base;
    // The buffers' note of the command: it logs the bound buffer objects
    // when native_renderer_log_buffers is set and stops listening otherwise.
    Buffers_OnCommand(base, id, a, b);
    Renderer* renderer = ReachRenderer();
    if (!renderer) return;
    renderer->commands += 1;
    if (CountsDraws(id)) renderer->draws += b;
}

void Renderer_AfterCommand(uint8_t* base, uint32_t id, uint32_t a, uint32_t b, uint32_t) {
    if (!HandsWorkOn(id)) return;
    Renderer* renderer = ReachRenderer();
    if (!renderer) return;
    Passes& passes = *renderer->passes;
    switch (id) {
        case 16:
        case 17:
        case 18:
        case 27:
            passes.AfterDraw(renderer->BeginFrame(), base, id, a, b);
            break;
        case 25:
            passes.AfterResolve(renderer->BeginFrame(), base, a, b);
            break;
        case 26:
            passes.AfterClear(renderer->BeginFrame(), base, a, b);
            break;
        case 32:
            for (uint32_t i = 0; i < b; ++i) passes.BeginTiling(renderer->BeginFrame(), base, a + kTilingRecordSize * i);
            break;
        case 33:
            passes.EndTiling();
            break;
        default:  // 15 and 19: their draws reach the renderer on their own
            break;
    }
}

void Renderer_InlineDraw(uint8_t* base, uint32_t primitive, uint32_t count, uint32_t stride, uint32_t vertices) {
    Renderer* renderer = ReachRenderer();
    if (!renderer) return;
    renderer->passes->InlineDraw(renderer->BeginFrame(), base, primitive, count, stride, vertices);
}

void Renderer_TiledResolve(uint8_t* base, uint32_t device, uint32_t flags, uint32_t source, uint32_t texture,
                           uint32_t point, uint32_t colour, float depth, uint32_t index, uint32_t tiles) {
    Renderer* renderer = ReachRenderer();
    if (!renderer) return;
    renderer->passes->TiledResolve(renderer->BeginFrame(), base, device, flags, source, texture, point, colour, depth,
                                   index, tiles);
}

void Renderer_FrontBufferResolve(uint8_t* base, uint32_t device, uint32_t texture) {
    renderer_guest_base = base;
    Renderer* renderer = ReachRenderer();
    if (!renderer) return;
    renderer->passes->FrontBufferResolve(renderer->BeginFrame(), base, device, texture);
}

void Renderer_DrawMovie(uint8_t* base, uint32_t device, uint32_t width, uint32_t height, const uint8_t* luma,
                        const uint8_t* chroma_b, const uint8_t* chroma_r) {
    renderer_guest_base = base;
    Renderer* renderer = ReachRenderer();
    if (!renderer) return;
    const Passes::MoviePlanes planes{width, height, luma, chroma_b, chroma_r};
    renderer->passes->DrawMovie(renderer->BeginFrame(), base, device, planes);
}

// qel-fix: the queue had no bound and no way back into step: a pass whose
// list was never replayed left its kind queued, and every later list took
// the kind of the pass before its own. The queue is capped (the oldest goes)
// and each kind carries its pass number, so a replay drops stale kinds.
void Renderer_OnListHandedOver(bool logic, uint64_t pass) {
    std::lock_guard lock(pass_kinds_mutex);
    if (pass_kinds.size() >= kMostPassKinds) {
        DropKind(pass_kinds.front(), "the queue was full");
        pass_kinds.pop_front();
    }
    pass_kinds.push_back({logic, pass});
}

void Renderer_OnReplayStart() {
    std::lock_guard lock(pass_kinds_mutex);
    most_waiting = std::max<uint64_t>(most_waiting, pass_kinds.size());
    if (pass_kinds.empty()) return TakeNoKind(0);
    replaying_logic_list = pass_kinds.front().logic;
    replaying_pass = pass_kinds.front().pass;
    pass_kinds.pop_front();
}

void Renderer_OnReplayStart(uint64_t list_pass) {
    std::lock_guard lock(pass_kinds_mutex);
    most_waiting = std::max<uint64_t>(most_waiting, pass_kinds.size());
    while (!pass_kinds.empty() && pass_kinds.front().pass < list_pass) {
        DropKind(pass_kinds.front(), "its list was never replayed");
        pass_kinds.pop_front();
    }
    if (pass_kinds.empty() || pass_kinds.front().pass != list_pass) return TakeNoKind(list_pass);
    replaying_logic_list = pass_kinds.front().logic;
    replaying_pass = list_pass;
    pass_kinds.pop_front();
}

bool Renderer_ReplayingLogicList() { return replaying_logic_list; }

uint64_t Renderer_ReplayingPass() { return replaying_pass; }

void Renderer_EndFrame() {
    if (!renderer_guest_base) return;
    Renderer* renderer = ReachRenderer();
    if (!renderer) return;
    renderer->EndFrame();
}

PassKindCounts Renderer_TakePassKindCounts() {
    std::lock_guard lock(pass_kinds_mutex);
    const PassKindCounts counts{lists_without_hand_over, most_waiting, kinds_dropped};
    lists_without_hand_over = 0;
    most_waiting = 0;
    kinds_dropped = 0;
    return counts;
}

void Renderer_InstallEntryPoints() {
    RendererEntryHooks& hooks = RendererEntry();
    hooks.on_command = Renderer_OnCommand;
    hooks.after_command = Renderer_AfterCommand;
    hooks.inline_draw = Renderer_InlineDraw;
    hooks.tiled_resolve = Renderer_TiledResolve;
    hooks.front_buffer_resolve = Renderer_FrontBufferResolve;
}

bool Renderer_InstallWhenSwitchedOn() {
    if (!FLAGS_native_renderer_storage_().get()) return false;
    Renderer_InstallEntryPoints();
    return true;
}

void Renderer_ResetPassKindsForTesting() {
    std::lock_guard lock(pass_kinds_mutex);
    pass_kinds.clear();
    lists_without_hand_over = 0;
    most_waiting = 0;
    kinds_dropped = 0;
    overflow_line = {};
    underflow_line = {};
    replaying_logic_list = true;
    replaying_pass = 0;
}

}  // namespace native
