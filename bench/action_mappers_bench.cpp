// The action mappers' update per pass: the native update of four bound
// mappers against the translated update of the same four, over a pad state
// that changes every pass, in one run (bench_support::MeasurePair: the two
// sides take turns round by round and the ratio comes from this run). Each
// side walks the same sequence of pad states.
//
// Counters: native_ns and host_ns (medians) per pass, host being the
// translated update; ratio (native over translated, of the medians) and
// ratio_min (of the fastest rounds).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "action_mappers/flags.h"
#include "guest/byte_order.h"
#include "guest/image_layout.h"
#include "kivo/guest_memory.h"
#include "qel_pch.h"
#include "records/action_mapper.h"
#include "support/paired.h"

namespace {

using namespace action_mappers;

constexpr uint32_t kScratch = 0x40000000;
constexpr uint32_t kList = kScratch + 0x100;
constexpr uint32_t kRepeatTable = kScratch + 0x200;
constexpr uint32_t kCurveTable = kScratch + 0x210;
constexpr uint32_t kValues = kScratch + 0x400;
constexpr uint32_t kFirstMapper = kScratch + 0x10000;
constexpr uint32_t kStackTop = 0x70010000;

struct Image {
    std::unique_ptr<kivo::memory::GuestWindow> window = kivo::memory::GuestWindow::Create();
    uint8_t* base() const { return window->base(); }

    template <class T>
    void Write(uint32_t address, T value) const {
        guest::store_be<T>(base(), address, value);
    }

    Image() {
        // The repeat and curve operations, reached through their tables, as
        // the function table places them at start-up.
        const std::pair<uint32_t, PPCFunc*> functions[] = {{0x8210B568, &sub_8210B568}, {0x8210B5B8, &sub_8210B5B8}};
        for (const auto& [address, function] : functions)
            std::memcpy(base() + guest::LookupSlotAddress(address), &function, sizeof(function));
        const std::pair<uint32_t, float> constants[] = {
            {0x82000A34, 0.0f},  {0x82000A30, 1.0f},  {0x82001BE0, -1.0f},        {0x82007F58, 32000.0f},
            {0x82007F5C, 0.5f},  {0x82001BE4, 0.5f},  {0x82002BD4, 1 / 32000.0f}, {0x82007F64, 16000.0f},
            {0x82007F60, 1 / 16000.0f}};
        for (const auto& [address, value] : constants) Write<float>(address, value);
        Write<uint32_t>(kRepeatTable + 4, 0x8210B568);
        Write<uint32_t>(kCurveTable + 4, 0x8210B5B8);
        Write<uint32_t>(kEngineClientList, kList);
        for (uint32_t n = 0; n < 4; ++n) {
            const uint32_t m = kFirstMapper + 0x1000 * n;
            Write<uint32_t>(m + kClientKind, kMapperClientKind);
            Write<uint32_t>(m + kEnablePointer, m + kEnable);
            Write<uint32_t>(m + kLockoutPartnerPointer, m + kPartner);
            Write<uint32_t>(m + kAnalogKindPointer, m + kAnalogKind);
            Write<uint32_t>(m + kAnalogPartnerPointer, m + kPartner);
            for (uint32_t i = 0; i < kActionCount; ++i) {
                Write<uint32_t>(m + kEnable + 4 * i, 1);
                Write<uint32_t>(m + kAnalogKind + 4 * i, i < 24 ? 1 : 2);
                Write<uint32_t>(m + kPartner + 4 * i, PartnerOf(i));
                Write<uint32_t>(m + kRepeatPointers + 4 * i, RepeatOf(m, i));
                Write<uint32_t>(RepeatOf(m, i), kRepeatTable);
                Write<uint32_t>(RepeatOf(m, i) + kRepeatDelay, 20);
                Write<uint32_t>(RepeatOf(m, i) + kRepeatPeriod, 3);
                Write<uint32_t>(m + kCurvePointers + 4 * i, CurveOf(m, i));
                Write<uint32_t>(CurveOf(m, i), kCurveTable);
                Write<float>(CurveOf(m, i) + kCurveDeadZone, 0.1f);
                Write<float>(CurveOf(m, i) + kCurveSaturation, 1.0f);
                Write<float>(StageOf(m, i) + kStageOn, 0.5f);
                Write<float>(StageOf(m, i) + kStageOff, 0.25f);
                Write<uint32_t>(StageOf(m, i) + kStageLockout, 2);
            }
            Write<uint32_t>(m + kPadValues, kValues + 0x100 * n);
            if (n == 0) Write<uint32_t>(kList + kListFirstClient, m);
            else Write<uint32_t>(m - 0x1000 + kClientNext, m);
        }
        Write<uint32_t>(kList + kListAdded + 8, 4);
        Write<uint32_t>(kList + kListBound + 8, 4);
    }

    // A pad state that moves every pass: sticks sweep, buttons cycle.
    void Step(uint32_t pass) const {
        for (uint32_t n = 0; n < 4; ++n) {
            const float sweep = static_cast<float>((pass + 7 * n) % 64) / 32.0f - 1.0f;
            Write<float>(kValues + 0x100 * n, sweep);
            Write<float>(kValues + 0x100 * n + 4, -sweep);
            Write<float>(kValues + 0x100 * n + 8, sweep * sweep);
            Write<uint32_t>(kFirstMapper + 0x1000 * n + kProcessor + 272, 1u << ((pass / 8 + n) % 23));
        }
    }
};

Image& TheImage() {
    static Image image;
    return image;
}

constexpr int kRounds = 5;
constexpr int kPassesPerRound = 5000;

// kPassesPerRound passes of the update in the chosen form, continuing the
// side's own sequence of pad states.
int64_t UpdatePasses(bool native, uint32_t& pass) {
    Image& image = TheImage();
    const bool saved = FLAGS_native_action_mappers_storage_().get();
    FLAGS_native_action_mappers_storage_().set(native);
    PPCContext ctx{};
    ctx.fp_control = 0x1F80;
    for (int n = 0; n < kPassesPerRound; ++n) {
        image.Step(pass++);
        ctx.r1 = kStackTop - 0x100;
        ctx.r3 = kList;
        sub_8210B018(ctx, image.base());
        benchmark::DoNotOptimize(ctx.r3);
    }
    FLAGS_native_action_mappers_storage_().set(saved);
    return kPassesPerRound;
}

void BM_ActionMappersUpdate(benchmark::State& state) {
    uint32_t native_pass = 0, translated_pass = 0;
    bench_support::MeasurePair(
        state, kRounds, [&] { return UpdatePasses(true, native_pass); },
        [&] { return UpdatePasses(false, translated_pass); });
}
BENCHMARK(BM_ActionMappersUpdate)->Iterations(1);

}  // namespace
