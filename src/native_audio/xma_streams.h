// The XMA stream objects of the platform audio library, held on the host. An
// object (known to the guest by a handle, a 16-byte block of the system heap)
// has a fixed number of streams; a stream plays one buffer of XMA data at a
// time, with at most one more queued, into a PCM buffer of the system heap
// from which the library's voices read.
//
// Locks: the registry's mutex only around its map; every operation holds its
// object's mutex for its whole run, decoding included. A destroyed object
// lives on in the shared references of operations that found it before.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "native_audio/xma_decoder.h"

namespace native_audio {

struct XmaStreamState {
    uint32_t sample_rate = 0;     // Hz, from the descriptor
    uint32_t buffer_samples = 0;  // caps every count the stream reports
    uint32_t channels = 0;
    uint32_t current_data = 0;  // guest address of the data playing, 0 = none
    uint32_t pending_data = 0, pending_size = 0;  // the queued buffer, 0 = none
    uint32_t output_buffer = 0;     // guest address, 0 = none
    uint32_t samples_consumed = 0;  // since the last reset
    XmaDecoder decoder;

    // No data, or the sound has played to its end and loops no more.
    bool Finished() const { return !decoder.IsActive(); }
};

struct XmaObject {
    std::mutex mutex;
    bool enabled = false;
    std::vector<std::unique_ptr<XmaStreamState>> streams;
};

// The object of a handle, or null.
std::shared_ptr<XmaObject> FindXmaObject(uint32_t handle);

// The guest functions' native forms: `base` the guest memory, `caller` the
// return address the error lines name. Each answers the guest's r3.
namespace xma {

uint32_t Create(uint8_t* base, uint32_t count, uint32_t descriptors, uint32_t flags, uint32_t out);
uint32_t Destroy(uint32_t handle);
uint32_t Enable(uint32_t handle);
uint32_t Disable(uint32_t handle);
uint32_t IsEnabled(uint32_t handle);
uint32_t SubmitData(uint8_t* base, uint32_t handle, uint32_t stream, uint32_t data, uint32_t size, uint32_t caller);
uint32_t IsDataInUse(uint32_t handle, uint32_t stream, uint32_t data, uint32_t caller);
uint32_t CanTakeData(uint32_t handle, uint32_t stream, uint32_t caller);
uint32_t IsIdle(uint32_t handle, uint32_t stream, uint32_t caller);
uint32_t AvailableSamples(uint32_t handle, uint32_t stream, uint32_t caller);
uint32_t ReadPointer(uint8_t* base, uint32_t handle, uint32_t stream, uint32_t out, uint32_t caller);
uint32_t Consume(uint8_t* base, uint32_t handle, uint32_t stream, uint32_t count, uint32_t out, uint32_t caller);
uint32_t ConsumedSamples(uint32_t handle, uint32_t stream, uint32_t caller);
uint32_t ResetStream(uint32_t handle, uint32_t stream, uint32_t caller);
uint32_t StatusField(uint32_t handle, uint32_t stream, uint32_t caller);
uint32_t SetLoopData(uint8_t* base, uint32_t handle, uint32_t stream, uint32_t record, uint32_t caller);
uint32_t SetPlayPosition(uint32_t handle, uint32_t stream, uint32_t bit, uint32_t subframe, uint32_t caller);
uint32_t Update(uint8_t* base, uint32_t handle);

// The guest data at `address` as host bytes, and how many of `size` lie
// below the top of the guest window.
const uint8_t* DataBytes(const uint8_t* base, uint32_t address);
uint32_t BytesInWindow(uint32_t address, uint32_t size);

}  // namespace xma
}  // namespace native_audio
