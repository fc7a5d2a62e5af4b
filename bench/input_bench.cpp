// The per-pass input update beside a host reference doing the same work, in
// one run (bench_support::MeasurePair: the two sides take turns round by round
// and the ratio comes from this run).
//
// Four SDL virtual game controllers are plugged in and the gamepad reader is
// started, its jobs (opening pads, pumping SDL's events) run in order by a
// small loop on a thread of its own, as the UI thread runs them in the program.
// Each round first moves the pads' sticks and buttons, then runs its passes.
//
// The native side is the update of a manager of five logical pads, four
// physical pads (one per connected controller), five processors and one
// listener: per physical pad the XInput view's state read and slot check, the
// rumble sent to the pad, the values filled; then the sums, clamps and
// processor updates in guest memory.
//
// The host side reads the same four controllers from SDL directly (their
// buttons and axes, a rumble of the same speeds, a pump asked of the same
// loop unless one is queued), fills the same values and does the same sums,
// clamps and processor updates on host arrays.
//
// Counters: native_ns and host_ns (medians) per pass, ratio (native over host,
// of the medians), ratio_min (of the fastest rounds) and tick_share (the
// native median's share of the 33.3 ms tick).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "guest/byte_order.h"
#include "input/gamepads.h"
#include "input/input_manager.h"
#include "input/input_processor.h"
#include "input/pad_arithmetic.h"
#include "input/pads.h"
#include "input_hooks/input_update.h"
#include "kivo/guest_memory.h"
#include "kivo/ppc_context.h"
#include "kivo/sdl/sdl3_api.h"
#include "support/paired.h"

namespace {

constexpr int kRounds = 5;
constexpr int kPassesPerRound = 2000;
constexpr int kPads = 4;
constexpr uint32_t kManager = 0x40001000;
constexpr uint32_t kNodes = 0x40010000;
constexpr uint32_t kListener = 0x40020000;
constexpr uint32_t kStack = 0x7000F000;
constexpr double kTickNs = 1e9 / 30.0;

struct Manager {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base = window->base();

    Manager() {
        guest::store_be<uint32_t>(base, input::kInputProcessorTable + 4, input::kInputProcessorUpdate);
        guest::store_be<uint32_t>(base, input::kLogicalPadTable + 4, input::kLogicalPadValuesFunction);
        guest::store_be<uint32_t>(base, input::kPhysicalPadTable + 4, input::kPhysicalPadValuesFunction);
        guest::store_be<float>(base, 0x82001BE4, 0.5f);
        for (uint32_t k = 0; k < 5; ++k) input::LogicalPadConstruct(base, input::ManagerLogicalPad(kManager, k));
        for (uint32_t k = 0; k < 4; ++k) input::PhysicalPadConstruct(base, input::ManagerPhysicalPad(kManager, k));
        for (uint32_t k = 0; k < 5; ++k) input::InputProcessorConstruct(base, input::ManagerProcessor(kManager, k));
        input::ManagerBindPads(base, kManager);
        // Five empty listener lists, the first with one listener.
        for (uint32_t j = 0; j < 5; ++j) {
            const uint32_t list = kManager + input::kManagerListeners + 12 * j;
            const uint32_t head = kNodes + 32 * j;
            guest::store_be<uint32_t>(base, head, head);
            guest::store_be<uint32_t>(base, head + 4, head);
            guest::store_be<uint32_t>(base, list + 4, head);
            guest::store_be<uint32_t>(base, list + 8, 0);
        }
        input::InputProcessorConstruct(base, kListener);
        const uint32_t head = kNodes, node = kNodes + 0x400;
        guest::store_be<uint32_t>(base, node, head);
        guest::store_be<uint32_t>(base, node + 4, head);
        guest::store_be<uint32_t>(base, node + 8, kListener);
        guest::store_be<uint32_t>(base, head, node);
        guest::store_be<uint32_t>(base, head + 4, node);
        guest::store_be<uint32_t>(base, kManager + input::kManagerListeners + 8, 1);
    }
};

// The UI thread's part: runs posted jobs in order.
class JobLoop {
public:
    JobLoop() : thread_([this] { Run(); }) {}
    ~JobLoop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    // Runs the job on the loop and waits for it (and the jobs before it).
    void RunAndWait(std::function<void()> job) {
        std::promise<void> done;
        Post([&] {
            job();
            done.set_value();
        });
        done.get_future().wait();
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

// Four virtual controllers, the handles that drive them and the host side's
// own controller handles; made and closed on the loop.
struct Pads {
    SDL_JoystickID ids[kPads] = {-1, -1, -1, -1};  // SDL2 instance ids
    SDL_Joystick* drive[kPads] = {};
    SDL_GameController* host[kPads] = {};

    static int IndexOf(SDL_JoystickID id) {
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id) return index;
        return -1;
    }

    bool Plug() {
        for (int k = 0; k < kPads; ++k) {
            SDL_VirtualJoystickDesc desc{};
            desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = SDL_CONTROLLER_AXIS_MAX;
            desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
            desc.vendor_id = 0x1234;
            desc.product_id = 0x5678;
            desc.name = "Bench Pad";
            desc.Rumble = [](void*, Uint16, Uint16) { return 0; };
            const int index = SDL_JoystickAttachVirtualEx(&desc);
            if (index < 0) return false;
            ids[k] = SDL_JoystickGetDeviceInstanceID(index);
            drive[k] = SDL_JoystickOpen(index);
            if (!drive[k]) return false;
        }
        return true;
    }
    bool OpenHost() {
        for (int k = 0; k < kPads; ++k) {
            const int index = IndexOf(ids[k]);
            host[k] = index >= 0 ? SDL_GameControllerOpen(index) : nullptr;
            if (!host[k]) return false;
        }
        return true;
    }
    void Unplug() {
        for (int k = 0; k < kPads; ++k) {
            if (host[k]) SDL_GameControllerClose(host[k]);
            if (drive[k]) SDL_JoystickClose(drive[k]);
            const int index = IndexOf(ids[k]);
            if (index >= 0) SDL_JoystickDetachVirtual(index);
            host[k] = nullptr;
            drive[k] = nullptr;
        }
    }
    // Sticks sweep and one button goes round, a step per round.
    void Move(int round) const {
        for (int k = 0; k < kPads; ++k) {
            const Sint16 sweep = static_cast<Sint16>(((round * 7 + k * 13) % 64) * 1000 - 32000);
            SDL_JoystickSetVirtualAxis(drive[k], SDL_CONTROLLER_AXIS_LEFTX, sweep);
            SDL_JoystickSetVirtualAxis(drive[k], SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-sweep));
            SDL_JoystickSetVirtualAxis(drive[k], SDL_CONTROLLER_AXIS_TRIGGERRIGHT, static_cast<Sint16>(sweep / 2 + 16000));
            for (int b = 0; b < 4; ++b)
                SDL_JoystickSetVirtualButton(drive[k], b, (round + k) % 4 == b ? SDL_PRESSED : SDL_RELEASED);
        }
    }
};

// The host side's values from one controller: sticks scaled to [-1, 1] with
// y upwards, triggers to [0, 1], buttons as 0 or 1, the left stick again in
// the last eight entries.
void HostFill(SDL_GameController* c, float* v) {
    auto axis = [&](SDL_GameControllerAxis a) { return static_cast<float>(SDL_GameControllerGetAxis(c, a)); };
    auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0 ? 1.0f : 0.0f; };
    for (int i = 0; i < input::kPadValues; ++i) v[i] = 0.0f;
    const float lx = axis(SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
    const float ly = -axis(SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
    const float left_trigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f;
    const float right_trigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f;
    v[0] = lx;
    v[1] = ly;
    v[2] = left_trigger;
    v[4] = axis(SDL_CONTROLLER_AXIS_RIGHTX) / 32767.0f;
    v[5] = -axis(SDL_CONTROLLER_AXIS_RIGHTY) / 32767.0f;
    v[6] = right_trigger;
    v[8] = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    v[9] = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    v[10] = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    v[11] = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    v[12] = button(SDL_CONTROLLER_BUTTON_A);
    v[13] = button(SDL_CONTROLLER_BUTTON_B);
    v[14] = button(SDL_CONTROLLER_BUTTON_X);
    v[15] = button(SDL_CONTROLLER_BUTTON_Y);
    v[20] = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    v[21] = left_trigger;
    v[22] = button(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    v[24] = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    v[25] = right_trigger;
    v[26] = button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    v[28] = button(SDL_CONTROLLER_BUTTON_START);
    v[29] = button(SDL_CONTROLLER_BUTTON_BACK);
    for (int twice : {32, 36}) {
        v[twice] = ly;
        v[twice + 1] = -ly;
        v[twice + 2] = lx;
        v[twice + 3] = -lx;
    }
}

void BM_InputUpdateWithPads(benchmark::State& state) {
    static Manager manager;
    JobLoop loop;
    Pads pads;
    std::atomic<bool> pump_queued{false};  // the host side's pump, queued on the loop
    bool ready = false;
    loop.RunAndWait([&] {
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        if (!SDL_InitSubSystem(SDL_INIT_JOYSTICK) || !pads.Plug()) return;
        input::Gamepads_Start([&loop](std::function<void()> job) { loop.Post(std::move(job)); });
        ready = pads.OpenHost();
    });
    loop.RunAndWait([] {});  // the reader's open job, posted by its start
    for (int slot = 0; slot < kPads && ready; ++slot) ready = input::Gamepads_Rumble(slot, 0, 0);

    if (ready) {
        PPCContext ctx{};
        int native_round = 0, host_round = 0;
        auto native = [&] {
            pads.Move(native_round++);
            for (int pass = 0; pass < kPassesPerRound; ++pass) {
                ctx.r1 = kStack;
                ctx.r3 = kManager;
                input_hooks::InputUpdate_Run(ctx, manager.base);
            }
            return int64_t{kPassesPerRound};
        };

        float physical[kPads][input::kPadValues] = {};
        float logical[5][input::kPadValues] = {};
        input::InputProcessor processors[6];
        for (auto& p : processors) {
            p.dead_zones[0] = p.dead_zones[1] = 0.5f;
            p.delay = 20;
            p.rate = 4;
        }
        auto host = [&] {
            pads.Move(host_round++);
            for (int pass = 0; pass < kPassesPerRound; ++pass) {
                for (int k = 0; k < kPads; ++k) {
                    HostFill(pads.host[k], physical[k]);
                    SDL_GameControllerRumble(pads.host[k], 0, 0, 65535);
                }
                if (!pump_queued.exchange(true)) {
                    loop.Post([&] {
                        SDL_PumpEvents();
                        pump_queued.exchange(false);
                    });
                }
                for (int k = 0; k < kPads; ++k) {
                    for (float& v : logical[k]) v = 0.0f;
                    input::LogicalPad_Add(logical[k], physical[k]);
                    input::LogicalPad_Clamp(logical[k]);
                }
                for (float& v : logical[4]) v = 0.0f;
                for (int k = 0; k < kPads; ++k) input::LogicalPad_Add(logical[4], logical[k]);
                input::LogicalPad_Clamp(logical[4]);
                for (int k = 0; k < 5; ++k) input::InputProcessor_Update(processors[k], logical[k]);
                input::InputProcessor_Update(processors[5], logical[0]);
                benchmark::DoNotOptimize(processors);
            }
            return int64_t{kPassesPerRound};
        };
        bench_support::PairedTimes times;
        for (auto _ : state) times = bench_support::RunPaired(kRounds, native, host);
        bench_support::Report(state, times);
        state.counters["tick_share"] = times.native.median_ns / kTickNs;
        for (int k = 0; k < kPads; ++k) {
            const uint32_t flags = guest::load_be<uint32_t>(
                manager.base, input::ManagerPhysicalPad(kManager, static_cast<uint32_t>(k)) + input::kPhysicalPadFlags);
            if ((flags & 1) == 0) state.SkipWithError("native: a pad read as not connected");
        }
    } else {
        state.SkipWithError("the virtual pads could not be plugged and opened");
    }

    loop.RunAndWait([&] {
        input::Gamepads_Stop();
        pads.Unplug();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    });
    loop.RunAndWait([] {
        // Jobs left queued have found the reader stopped. This process is
        // SDL's only user: SDL_Quit frees what the subsystems kept, and each
        // thread that called SDL frees SDL's data for it (SDL does that by
        // itself only for the threads it started).
        SDL_Quit();
        SDL_CleanupTLS();
    });
    SDL_CleanupTLS();
}
BENCHMARK(BM_InputUpdateWithPads)->Iterations(1);

}  // namespace
