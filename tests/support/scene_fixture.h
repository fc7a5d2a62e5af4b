// The common part of a suite's fixture over the car scene (car_scene.h): the
// scene, built with the native heap storage off, and the ways its tests
// reach it (guest words, title floats, runs, recording fakes and the call
// log). A suite's fixture derives from it and adds its own records' map.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "memory/flags.h"
#include "qel_pch.h"
#include "support/car_scene.h"
#include "support/scoped_switch.h"

namespace test_support::car_scene {

class SceneFixture {
public:
    explicit SceneFixture(const CarSceneOptions& options) : scene(options) {}

    // The options of a scene about one kind: `records` pool-B records of the
    // kind, built by `construct` (0: the pool head only), and `objects`
    // pool-A objects of it; every other kind's records head-only, no sound
    // buffers.
    static CarSceneOptions OneKind(uint32_t kind, uint32_t construct, uint32_t records, uint32_t objects,
                                   ConstantSet constants, uint32_t mode = CarSceneOptions{}.mode) {
        CarSceneOptions options;
        options.constants = constants;
        options.mode = mode;
        options.constructors.fill(0);
        options.constructors[kind] = construct;
        options.pool_b[kind] = records;
        options.pool_a[kind] = objects;
        options.sound_buffers = false;
        return options;
    }

    uint32_t Word(uint32_t at) const { return scene.image.Read<uint32_t>(at); }
    void Put(uint32_t at, uint32_t value) const { scene.image.Write<uint32_t>(at, value); }
    float TitleFloat(uint32_t address) const { return std::bit_cast<float>(scene.TitleWord(address)); }

    PPCContext Run(uint32_t address, uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0,
                   uint32_t lr = 0x82100004u) {
        return scene.Run(address, r3, r4, r5, r6, lr);
    }

    // A recording fake in place of a stand-in's function or of a function
    // not built yet (its body).
    void Fake(uint32_t address, FakeCallees::Behaviour then = {}) {
        scene.fakes.BindBody(address, scene.log.Recording(address, std::move(then)));
    }
    // A stand-in's function recorded, then run as built.
    void Trace(uint32_t address, PPCFunc* built) {
        Fake(address, [built](PPCContext& ctx, uint8_t* base) { built(ctx, base); });
    }

    // A block handed in: `size` bytes of distinct words at `first` + 4 KiB n,
    // word o holding 0x60000000 + 64 KiB n + o.
    uint32_t DistinctBlock(uint32_t first, uint32_t n, uint32_t size) const {
        const uint32_t at = first + 0x1000u * n;
        for (uint32_t o = 0; o < size; o += 4) Put(at + o, 0x60000000u + 0x10000u * n + o);
        return at;
    }

    // Empty when the scene's log matches `want`, else the first difference.
    std::string Log(const std::vector<ExpectedCall>& want) const {
        return FirstDifferingCall(scene.log.Calls(), want);
    }

    ScopedSwitch heap_off{FLAGS_native_heap_storage_(), false};
    CarScene scene;
};

}  // namespace test_support::car_scene
