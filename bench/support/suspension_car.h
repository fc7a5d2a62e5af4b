// A car's suspension side for the car physics benchmarks: the body's axes,
// both axles' springs and geometry, four wheels' mounts near the ground and
// ten sub-steps a tick. The record is at `vehicle`, its axle blocks in the
// car data at `car_data`, which the record's axle pointers (+2160) must name.
#pragma once

#include <cstdint>

#include "guest/byte_order.h"

namespace bench_support {

inline void WriteSuspensionCar(uint8_t* b, uint32_t vehicle, uint32_t car_data) {
    const auto store = [b](uint32_t address, float value) { guest::store_be<float>(b, address, value); };
    const auto store4 = [&store](uint32_t address, float x, float y, float z, float w) {
        const float v[4] = {x, y, z, w};
        for (uint32_t k = 0; k < 4; ++k) store(address + 4 * k, v[k]);
    };
    store4(vehicle + 96, 0.02f, 0.999f, -0.03f, 0.0f);
    store4(vehicle + 112, 0.7071f, 0.01f, 0.7071f, 0.0f);
    store4(vehicle + 128, -0.7071f, 0.02f, 0.7071f, 0.0f);
    store4(vehicle + 160, 0.0f, 1.0f, 0.0f, 0.0f);
    store(vehicle + 304, 0.11f);
    store(vehicle + 308, 0.1f);
    store(vehicle + 312, 0.12f);
    guest::store_be<uint32_t>(b, vehicle + 2368, 10);
    for (const uint32_t axle : {car_data + 336, car_data + 608}) {
        const float values[] = {40.0f, 1.0f / 40.0f, 0.0f, 35000.0f, 2500.0f, 3500.0f, 0.12f, -0.05f, 3062.5f, 8000.0f};
        for (uint32_t k = 0; k < 10; ++k) store(axle + 96 + 4 * k, values[k]);
        store(axle + 48, 0.3f);
        store(axle + 204, 0.01f);
        store(axle + 208, 0.015f);
    }
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t wheel = vehicle + 416 + 368 * w;
        const float x = w < 2 ? 1.35f : -1.25f, z = (w & 1u) ? -0.8f : 0.8f;
        store4(wheel + 64, 12.0f + x, 0.2f, -30.0f + z, 1.0f);
        store4(wheel + 160, 12.0f + x, 0.0f, -30.0f + z, 1.0f);
        store(wheel + 24, z);
        store(wheel + 96, 0.002f * static_cast<float>(w) - 0.003f);
    }
}

}  // namespace bench_support
