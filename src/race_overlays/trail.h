// The tyre-mark trail's natives: its construction, reset and tick, the point
// laying and the last position's copy, and the car overlays' whole tyre-mark
// step with those two inside it. Each writes the guest words its translated
// function writes, in the same order, with guest addresses formed in 32
// bits as the guest forms them, and logs its first call.
#pragma once

#include <cstdint>

namespace race_overlays {

// sub_8212A140 Trail::Trail(trail): the Overlay base, the class table, ONE's
// word into the w of the five vectors of each of the 500 slots, then into
// slot 0's previous position once more.
void TrailConstruct(uint8_t* base, uint32_t trail);
// sub_82129498 Trail::Reset(trail): the ring empty, the last position the
// origin, then each of the N slots (none when N is not above 0, signed)
// reset: its vectors the origin, its words 0 but the alpha word 1, its
// floats ZERO. Moves words only.
void TrailReset(uint8_t* base, uint32_t trail);
// sub_821292E8 Trail::Update(trail): false, with nothing written, for a ring
// of 0 or 0xFFFFFFFF slots (the translation runs); otherwise the head point
// expires when its life has run out (at most one a tick, the next head
// starting a run) and each live point counts down, turns visible two ticks
// after it was laid and fades over the settings' last ticks. Called in the
// scalar mode.
bool TrailUpdate(uint8_t* base, uint32_t trail);

// The up vector Trail::AddPoint takes by value (x, y, z; w is not read).
struct TrailUp {
    float x, y, z;
};

// sub_82129598 Trail::AddPoint(trail, point, up, mode, visible, speed,
// width) -> 1 when a point was laid, else 0: none in a full ring (live >= N,
// signed) or at the last position (a length equal to ZERO; a NaN is laid).
// The run word 2 for mode 2 on a ring that is not empty, else 1. The
// lengths, the cross product and its scaling in the flushing mode, the rest
// with it off; the ring index through the guest's signed division, so the
// caller never passes a ring of 0 slots. Called in the scalar mode, which
// it leaves.
uint32_t TrailAddPoint(uint8_t* base, uint32_t trail, uint32_t point, TrailUp up, uint32_t mode, uint32_t visible,
                       double speed, double width);
// sub_821299D8 Trail::SetLastPosition(trail, point): the point's four words
// into the last position.
void TrailSetLastPosition(uint8_t* base, uint32_t trail, uint32_t point);

// What the translated step leaves in r3 and f1: the last trail it handed a
// position (the view when it handed none), and the last float an accessor
// answered or the speed handed AddPoint (f1 as it came when none).
struct TrailsEnd {
    uint32_t r3;
    double f1;
};

// sub_82124EE0 CarOverlays::UpdateTrails(car overlays) on the translated
// function's frame `frame` (the caller's r1 - 224): for each wheel with a
// trail, the width base (the axle float x the float at 0x82001FBC), whether
// it marks (on the ground, on a marking surface, its slip not ZERO), the
// slip counter, the point at frame + 80 (the contact + the world offset
// with flushing off, then + the trail offset as four lanes with it on, w
// ONE + its w), AddPoint with the up vector (0, 1, 0, 0) written at frame +
// 96 while the counter is inside the mark's window (the added-last-tick
// word its answer, else 0), and the last position. Declines, with nothing
// written, when any of the four trails has a ring of 0 or 0xFFFFFFFF
// slots. `f1` is the caller's f1. Called in the scalar mode, which it
// leaves.
bool UpdateTrails(uint8_t* base, uint32_t car_overlays, uint32_t frame, double f1, TrailsEnd* end);

}  // namespace race_overlays
