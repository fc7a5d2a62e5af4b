// Native forms of the animation track sets, their curves and keys, and the
// model's per-call animation. Each makes the same guest writes and gives the
// same results as its translated form: the title's floats are read from their
// guest addresses at every use, every step is rounded to single precision and
// each fused step is one fused instruction. Float results are doubles holding
// single-precision values.
#pragma once

#include <cstdint>

namespace model_animation {

// sub_825A6670 TrackSet::Clear(r3 set): +0, +4, +8 = 0, +12 = the title's
// zero; +16 kept.
void TrackSetClear(uint8_t* base, uint32_t set);
// sub_825A1B70 TrackSet::TrackSet(r3 set): cleared, no slots; answers the set.
uint32_t TrackSetConstruct(uint8_t* base, uint32_t set);
// sub_825A6690 TrackSet::View(r3 set, r4 data): the set over a block, or
// cleared for data 0; +16 kept.
void TrackSetView(uint8_t* base, uint32_t set, uint32_t data);
// sub_825A66D8 TrackSet::Count(r3 set): the block's track count; 0 when empty.
uint32_t TrackSetCount(uint8_t* base, uint32_t set);
// sub_825A1F08 TrackSet::StartTime(r3 set, r4 index) and sub_825A1F50
// TrackSet::EndTime: the track's time (index -1: the block's); the title's
// zero when empty.
double TrackSetStartTime(uint8_t* base, uint32_t set, int32_t index);
double TrackSetEndTime(uint8_t* base, uint32_t set, int32_t index);
// sub_825A2000 TrackSet::Track(r3 set, r4 index): the 80-byte track record;
// 0 when empty. No range test.
uint32_t TrackSetTrack(uint8_t* base, uint32_t set, uint32_t index);
// sub_825A2030 TrackSet::Channels(r3 set, r4 index): the track's first
// channel; 0 when empty.
uint32_t TrackSetChannels(uint8_t* base, uint32_t set, uint32_t index);

// sub_825A66F8 Key::Interpolate(r3 k0, r4 k1, f1 t): the segment from k0 to
// k1 at t, of k0's kind (linear, step or cubic).
double KeyInterpolate(uint8_t* base, uint32_t k0, uint32_t k1, double t);
// sub_825A1F98 Curve::Sample(r3 keys, r4 count, f1 t): the channel's value at t.
// `segment`, when given, receives the first key of the segment interpolated
// (`keys` when none was), which the translated form leaves in r3.
double CurveSample(uint8_t* base, uint32_t keys, uint32_t count, double t, uint32_t* segment = nullptr);

// sub_825A1C88 TrackSet::SampleFloat4(r3 set, r4 index) and sub_825A0FE0
// TrackSet::Sample32: track `index` sampled into its slot. `f1` and `r3`, when
// given, receive the last value sampled and its segment's first key (left as
// they are when no channel ran).
void TrackSetSampleFloat4(uint8_t* base, uint32_t set, uint32_t index, double* f1 = nullptr, uint32_t* r3 = nullptr);
void TrackSetSample32(uint8_t* base, uint32_t set, uint32_t index, double* f1 = nullptr, uint32_t* r3 = nullptr);

// sub_825A1D68 TrackSet::Advance(r3 set, r4 index, f1 step) and sub_825A10A8
// TrackSet::Advance32: the slot's time stepped, wrapped to the other end; true
// when it wrapped. `f1`, when given, receives the track's start time, which
// the translated form leaves there (left as it is when the set is empty).
bool TrackSetAdvance(uint8_t* base, uint32_t set, uint32_t index, double step, double* f1 = nullptr);
bool TrackSetAdvance32(uint8_t* base, uint32_t set, uint32_t index, double step, double* f1 = nullptr);

// sub_82594B60 Model::Animate(r3 model): the sets at +304 and +364 sampled and
// stepped once each; answers the last track count read (the set at +364).
// `f1`, when given, receives what the last step left there.
uint32_t ModelAnimate(uint8_t* base, uint32_t model, double* f1 = nullptr);

// The heap rows. Each answers false, having changed nothing, when it leaves
// the job to the translated form: the native heap not active for the
// thread, or a block it would free not one of the native heap's. The
// set-ups also need the standard library's allocators on the native heap,
// and decline a request they could not be sure to be given.

// What a heap row leaves in the registers its translated form uses: r3 (a
// release: the block it freed, or 0; a set-up: 0 when the new set has no
// tracks, else the set) and, when a slot took the block's start time, f1.
struct HeapRowRegisters {
    uint32_t r3 = 0;
    bool f1_set = false;
    double f1 = 0.0;
};

// sub_825A11D0 TrackSet::ReleaseArray(r3 set): the array with its header freed.
bool TrackSetReleaseArray(uint8_t* base, uint32_t set, HeapRowRegisters* left = nullptr);
// sub_825A1BA8 TrackSet::Release(r3 set): the plain array freed.
bool TrackSetRelease(uint8_t* base, uint32_t set, HeapRowRegisters* left = nullptr);
// sub_825A1E08 TrackSet::SetupFloat4(r3 set, r4 data), sub_825A1218
// TrackSet::Setup32, sub_825A1BE8 TrackSet::SetupFloat: the old slots freed,
// the set over `data`, one new slot per track at the block's start time.
bool TrackSetSetupFloat4(uint8_t* base, uint32_t set, uint32_t data, HeapRowRegisters* left = nullptr);
bool TrackSetSetup32(uint8_t* base, uint32_t set, uint32_t data, HeapRowRegisters* left = nullptr);
bool TrackSetSetupFloat(uint8_t* base, uint32_t set, uint32_t data, HeapRowRegisters* left = nullptr);
// sub_825A1A38 TrackSet::Setup208(r3 set, r4 data): only for a block with no
// tracks (or none): the old slots freed and the set over the block. A block
// with tracks is always declined.
bool TrackSetSetup208(uint8_t* base, uint32_t set, uint32_t data, HeapRowRegisters* left = nullptr);

}  // namespace model_animation
