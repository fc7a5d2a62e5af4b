// One drawn frame of the post effects: PostEffects::RecordAll (0x82133960)
// over the race's single-view set (slots 1, 2 and 3) and its split-screen
// set (slots 5, 9, 6, 7, 11 and 10), and over the motion blur alone (slot
// 0), with native_post_effects off (every recording helper translated) and
// on (the helpers native), the two taking turns round by round.
//
// The effects are the shared effects image's (tests/support/post_effects_
// image.h: slots 1, 5 and 9 glows, 2, 6 and 10 colour filters, 3, 7 and 11
// depth blurs, 0 the motion blur), each record's own fields pointing at one
// render-texture record (the glows' stars four lines of two passes), on
// camera passes 0 to 2. Each class records through its own built record
// function (the glow's through frame pacing's wrapper); a class whose record
// were not built would record through a stand-in, the screen copy's record
// (one full sequence of 65 slots through the helpers): kBuiltRecords below
// says which, and each benchmark's label names such slots. The frame's
// render context, command list and draw queue are plain host functions of
// this file that keep no log, so the allocations counted are the effects'.
//
// Counters (medians of the rounds): ns per frame, the frame as a share of a
// 16.7 ms frame, slots written per microsecond, and host allocations per
// frame, counted by the replaced global operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/log.h"
#include "command_list/list_record.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "kivo/guest_execution.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/camera_recording.h"
#include "records/glow.h"
#include "records/post_effects.h"
#include "support/camera_image.h"
#include "support/guest_image.h"
#include "support/host_allocations.h"
#include "support/post_effects_image.h"
#include "support/render_recording.h"

namespace {

namespace pe = post_effects;
namespace fx = post_effects::effect;
namespace cl = command_list;
namespace cam = test_support::camera;
namespace crec = camera_recording;

constexpr double kFrameNs = 16.7e6;
constexpr int kRounds = 9;
constexpr int64_t kFramesPerRound = 2'000;

// The host objects of the frame and their tables (guest addresses), and the
// host functions standing at the fake addresses of their slots.
constexpr uint32_t kOwner = 0x45100000u, kOwnerTable = 0x45100100u;
constexpr uint32_t kContext = 0x45100200u, kContextTable = 0x45100300u;
constexpr uint32_t kQueue = 0x45100400u, kQueueTable = 0x45100500u;
constexpr uint32_t kOwnerSlotFake = 0x82F80100u, kListFake = 0x82F80110u, kQueueFake = 0x82F80120u;
constexpr uint32_t kSubmitFake = 0x82F80130u;
constexpr uint32_t kList = 0x45200000u, kStorage = 0x50000000u, kCapacity = 1u << 20;
constexpr uint32_t kRenderTexture = 0x47000000u, kTexture = 0x47100000u;
constexpr uint32_t kEffects = 0x48000000u;  // effect of slot s at kEffects + 0x4000 s
constexpr uint32_t kVideoWidth = 296, kVideoHeight = 300;

uint64_t g_submits = 0;

extern "C" void BenchOwnerContext(PPCContext& ctx, uint8_t*) { ctx.r3 = kContext; }
extern "C" void BenchContextList(PPCContext& ctx, uint8_t*) { ctx.r3 = kList; }
extern "C" void BenchContextQueue(PPCContext& ctx, uint8_t*) { ctx.r3 = kQueue; }
extern "C" void BenchSubmit(PPCContext&, uint8_t*) { ++g_submits; }
extern "C" void BenchApplicationSlot(PPCContext& ctx, uint8_t*) { ctx.r3 = cam::kComponent; }
extern "C" void BenchComponentSlot(PPCContext& ctx, uint8_t*) { ctx.r3 = cam::kVideoOutput; }

// The record function of each descriptor kind (0 to 5) built in this
// program; 0 where a stand-in records instead.
struct BuiltRecord {
    uint32_t address;
    PPCFunc* function;
};
const BuiltRecord kBuiltRecords[pe::kDescriptorKinds] = {
    {0x821379D8u, &sub_821379D8},          // Glow::Record, through frame pacing's wrapper
    {0x82134698u, &sub_82134698},          // DepthBlur::Record
    {0x821351F0u, &sub_821351F0},          // ColorFilter::Record
    {0x821363F0u, &sub_821363F0},          // MotionBlur::Record
    {0x821356B0u, &sub_821356B0},          // ScreenCopy::Record
    {0x82135B50u, &sub_82135B50},          // TargetFilter::Record
};
constexpr uint32_t kStandIn = 0x821356B0u;  // ScreenCopy::Record

// A host function at a guest address: through the lookup table inside the
// code's range, else bound by the runtime.
void Place(const test_support::GuestImage& image, uint32_t guest_address, PPCFunc* host) {
    if (guest_address - guest::kCodeBase <= guest::kLookupLastOffset) image.PlaceInLookupTable(guest_address, host);
    else kivo::runtime::BindFunction(guest_address, host);
}

void Slot(const test_support::GuestImage& image, uint32_t object, uint32_t table, uint32_t slot, uint32_t fake,
          PPCFunc* host) {
    image.Write<uint32_t>(object, table);
    image.Write<uint32_t>(table + 4 * slot, fake);
    Place(image, fake, host);
}

struct World {
    test_support::GuestImage image = test_support::post_effects_image::MakeEffectsImage(
        {test_support::physics::ConstantSet::kPlausible});
    std::vector<uint32_t> slots;
    std::string stand_ins;

    explicit World(std::vector<uint32_t> set) : slots(std::move(set)) {
        image.Write<uint32_t>(crec::kRenderOwner, kOwner);
        Slot(image, kOwner, kOwnerTable, crec::kOwnerContextSlot, kOwnerSlotFake, &BenchOwnerContext);
        Slot(image, kContext, kContextTable, crec::kContextListSlot, kListFake, &BenchContextList);
        Slot(image, kContext, kContextTable, crec::kContextQueueSlot, kQueueFake, &BenchContextQueue);
        Slot(image, kQueue, kQueueTable, crec::kQueueSubmitSlot, kSubmitFake, &BenchSubmit);
        test_support::WriteCommandList(image, kList, {.storage = kStorage, .capacity = kCapacity});
        // The application chain to the video output (the screen copy's size).
        Place(image, cam::kApplicationSlotFake, &BenchApplicationSlot);
        Place(image, cam::kComponentSlotFake, &BenchComponentSlot);
        image.Write<uint32_t>(cam::kVideoOutput + kVideoWidth, 1280);
        image.Write<uint32_t>(cam::kVideoOutput + kVideoHeight, 720);
        image.Write<uint32_t>(kRenderTexture + pe::render_texture::kHeader, kTexture);
        image.Write<uint32_t>(pe::table::kDeclaration, 0x47600000u);
        image.Write<uint32_t>(0x8266D08Cu, 0x47700000u);  // the main resolve targets (surfaces 0)
        for (uint32_t n = 0; n < 3; ++n) image.Write<uint32_t>(0x826BAC00u + 592 * n + 588, 1);

        const auto& descriptors = test_support::post_effects_image::Descriptors();
        for (const uint32_t slot : slots) {
            const auto& d = descriptors[slot];
            const pe::EffectClass& cls = pe::kClasses[d.kind];
            const uint32_t effect = kEffects + 0x4000u * slot;
            // The descriptor's copy, the base words, every field of the
            // class a word naming the one render-texture record.
            for (uint32_t i = 0; i < pe::descriptor::kSize; i += 4)
                image.Write<uint32_t>(effect + fx::kDescriptor + i, image.Read<uint32_t>(pe::descriptor::At(slot) + i));
            for (const uint32_t offset : {fx::kFirstRecord, fx::kNoHistory, fx::kUpdated, fx::kOff, fx::kVerticesUsed,
                                          fx::kBank})
                image.Write<uint32_t>(effect + offset, 0);
            for (uint32_t i = fx::kBaseSize; i < cls.size; i += 4) image.Write<uint32_t>(effect + i, kRenderTexture);
            image.Write<uint32_t>(effect + fx::kTable, cls.table);
            if (d.kind == static_cast<uint32_t>(pe::DescriptorKind::kGlow)) {
                // A four-line star of two passes a line, as the glow's own
                // record tests draw it.
                const uint32_t star = effect + pe::glow::kStar;
                image.Write<uint32_t>(star + pe::star::kLineCount, 4);
                for (uint32_t i = 0; i < 4; ++i) image.Write<uint32_t>(star + pe::star::Line(i) + pe::star::kLinePasses, 2);
            }
            const BuiltRecord& built = kBuiltRecords[d.kind];
            if (built.function != nullptr) {
                image.Write<uint32_t>(cls.table + 4 * fx::kSlotRecord, built.address);
                image.PlaceInLookupTable(built.address, built.function);
            } else {
                image.Write<uint32_t>(cls.table + 4 * fx::kSlotRecord, kStandIn);
                image.PlaceInLookupTable(kStandIn, &sub_821356B0);
                stand_ins += " " + std::to_string(slot);
            }
            image.Write<uint32_t>(pe::table::Slot(slot), effect);
        }
    }

    // One frame: the list empty at its buffer's base, every effect updated
    // (a logic pass's frame), then the loop. The slots it wrote.
    uint32_t Frame() const {
        uint8_t* base = image.base();
        guest::store_be<uint32_t>(base, kList + cl::kUsed, 0);
        guest::store_be<uint32_t>(base, kList + cl::kWriteBase, kStorage);
        guest::store_be<uint32_t>(base, kList + cl::kWritePointer, kStorage);
        for (const uint32_t slot : slots) guest::store_be<uint32_t>(base, kEffects + 0x4000u * slot + fx::kUpdated, 1);
        PPCContext ctx = test_support::MakeContext();
        __imp__sub_82133960(ctx, base);
        return guest::load_be<uint32_t>(base, kList + cl::kUsed);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void QuietLog() {
    static const bool started = [] {
        base::StartLogFile(std::getenv("QEL_BENCH_LOG") ? std::getenv("QEL_BENCH_LOG") : "/dev/null", "info");
        return true;
    }();
    benchmark::DoNotOptimize(started);
}

void RecordAllFrames(benchmark::State& state, std::vector<uint32_t> set) {
    QuietLog();
    const bool before = FLAGS_native_post_effects_storage_().get();
    World world(std::move(set));
    for (auto _ : state) {
        std::vector<double> ns[2];
        uint64_t allocations[2] = {0, 0};
        uint32_t slots[2] = {0, 0};
        uint64_t submits[2] = {0, 0};
        for (int r = 0; r < kRounds; ++r) {
            for (const bool native : {false, true}) {
                FLAGS_native_post_effects_storage_().set(native);
                world.Frame();  // the first frame of a round logs nothing new
                const uint64_t allocated = bench_support::HostAllocations();
                const uint64_t submitted = g_submits;
                const auto start = std::chrono::steady_clock::now();
                for (int64_t f = 0; f < kFramesPerRound; ++f) slots[native] = world.Frame();
                const auto end = std::chrono::steady_clock::now();
                allocations[native] += bench_support::HostAllocations() - allocated;
                submits[native] += g_submits - submitted;
                ns[native].push_back(
                    static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
                    static_cast<double>(kFramesPerRound));
            }
        }
        const double frames = static_cast<double>(kRounds * kFramesPerRound);
        for (const bool native : {false, true}) {
            const std::string way = native ? "native_" : "translated_";
            const double median = Median(ns[native]);
            state.counters[way + "ns_per_frame"] = median;
            state.counters[way + "share_of_16.7ms"] = median / kFrameNs;
            state.counters[way + "slots_per_us"] = static_cast<double>(slots[native]) / (median / 1000.0);
            state.counters[way + "allocations_per_frame"] = static_cast<double>(allocations[native]) / frames;
            state.counters[way + "submits_per_frame"] = static_cast<double>(submits[native]) / frames;
        }
        state.counters["slots_per_frame"] = slots[1];
        state.SetLabel(world.stand_ins.empty() ? "every record built" : "stand-in records in slots" + world.stand_ins);
    }
    FLAGS_native_post_effects_storage_().set(before);
}

void BM_RecordAll_SingleView(benchmark::State& state) { RecordAllFrames(state, {1, 2, 3}); }
void BM_RecordAll_SplitScreen(benchmark::State& state) { RecordAllFrames(state, {5, 9, 6, 7, 11, 10}); }
void BM_RecordAll_MotionBlurAlone(benchmark::State& state) { RecordAllFrames(state, {0}); }
BENCHMARK(BM_RecordAll_SingleView)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAll_SplitScreen)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAll_MotionBlurAlone)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
