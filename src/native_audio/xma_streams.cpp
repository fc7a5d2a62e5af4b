/*
 * Keeps the guest's XMA objects in a map by handle and carries out the guest's calls on their
 * streams. SubmitData counts the sound's samples, allocates a PCM buffer in guest memory and
 * decodes the first second; Update keeps decoding ahead, retires finished sounds and starts the
 * queued one. In between, the title asks for a pointer and a count, reads the PCM itself and
 * reports its progress through Consume. Calls on one stream go through FindStream, whose result
 * keeps the object locked until the caller returns. The registry's mutex is released before an
 * object's mutex is taken, so the two are never held together.
 */
#include "native_audio/xma_streams.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "base/log.h"
#include "guest/byte_order.h"
#include "guest/window_access.h"
#include "kivo/memory.h"
#include "native_audio/flags.h"
#include "native_audio/xma_walk.h"
#include "records/xma_streams.h"

namespace native_audio {
namespace {

using base::Log;
using base::LogLevel;
namespace rec = xma_streams;

struct Registry {
    std::mutex mutex;
    std::unordered_map<uint32_t, std::shared_ptr<XmaObject>> objects;
};
// A function-local static is built on first use, and C++ makes that first use thread-safe.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

bool LogXma() { return FLAGS_log_xma_storage_().get(); }

// May be null; the callers check, and then allocate or free nothing.
kivo::memory::Memory* GuestMemory() { return kivo::memory::ActiveMemory(); }

// Address 0 means no block, so callers can pass an unset field.
void FreeBlock(uint32_t address) {
    if (address == 0) return;
    if (auto* memory = GuestMemory()) memory->SystemHeapFree(address, nullptr);
}

uint8_t* OutputBytes(uint8_t* base, uint32_t address) { return base + address; }

// One stream of a found object, with the object's mutex held.
struct Found {
    // The member order matters: members are destroyed in reverse, so the lock is released before
    // the reference that may be the last one keeping the mutex alive.
    std::shared_ptr<XmaObject> object;
    std::unique_lock<std::mutex> lock;
    XmaStreamState* stream;
};

// The stream `index` of the handle's object; with the error line of an
// unknown object or a missing stream when there is none.
std::optional<Found> FindStream(uint32_t handle, uint32_t index, uint32_t caller) {
    std::shared_ptr<XmaObject> object = FindXmaObject(handle);
    if (!object) {
        Log(LogLevel::kError, "xma: unknown object {:08X} (from {:08X})", handle, caller);
        return std::nullopt;
    }
    // Waits for any operation still running on the object, decoding included. The early return
    // below releases the lock again.
    std::unique_lock lock(object->mutex);
    if (index >= object->streams.size()) {
        Log(LogLevel::kError, "xma: no stream {} in {:08X}", index, handle);
        return std::nullopt;
    }
    // Taken before `object` is moved from on the next line. The pointer stays good while the lock
    // is held, since the vector does not change after Create.
    XmaStreamState* stream = object->streams[index].get();
    return Found{std::move(object), std::move(lock), stream};
}

// Guest address of the next unread sample, at 2 bytes per channel: with play at 100 in stereo it
// lies 400 bytes into the buffer.
uint32_t ReadPointerOf(const XmaStreamState& stream) {
    return stream.output_buffer + stream.decoder.play * stream.channels * 2;
}

// Closes the decoder and gives the PCM buffer back.
void StopSound(XmaStreamState& stream) {
    // Closed before the buffer is freed, because the decoder holds a host pointer into that block.
    // A queued sound and samples_consumed are left alone, which Update relies on.
    stream.decoder.Close();
    FreeBlock(stream.output_buffer);
    stream.output_buffer = 0;
    stream.current_data = 0;
}

// Goes further than StopSound: it also drops the queued sound and restarts the consumed count.
void Clear(XmaStreamState& stream) {
    StopSound(stream);
    stream.pending_data = stream.pending_size = 0;
    stream.samples_consumed = 0;
}

// Starts the data on the stream; false (the stream left empty) when it
// cannot. samples_consumed stays.
bool Start(uint8_t* base, XmaStreamState& stream, uint32_t data, uint32_t size) {
    // Gives back the previous sound's buffer first, so a stream owns at most one.
    StopSound(stream);
    // qel-fix: data said to run past the top of the guest window is taken
    // only up to the top; the walk and the decoder read host bytes.
    const uint32_t bytes_in_window = xma::BytesInWindow(data, size);
    const uint8_t* bytes = xma::DataBytes(base, data);
    // Counted before any decoding because the buffer must hold the whole sound: 48,000 stereo
    // samples need 192,000 bytes. A count of 0 is raised to 1 below, so stereo still asks for 4
    // bytes.
    const uint32_t samples = CountXmaSamples(bytes, bytes_in_window);
    // qel-fix: the buffer's size is reckoned in 64 bits; in 32 it wrapped
    // for large sounds and the decoder wrote the whole sound into a small
    // block. A size the system heap cannot give fails as a full heap does.
    const uint64_t buffer_bytes = uint64_t{std::max(samples, 1u)} * stream.channels * 2;
    kivo::memory::Memory* memory = GuestMemory();
    const uint32_t buffer = memory != nullptr && buffer_bytes <= UINT32_MAX
                                ? memory->SystemHeapAlloc(static_cast<uint32_t>(buffer_bytes), rec::kOutputAlignment,
                                                          rec::kHeapFlags)
                                : 0u;
    // Address 0 covers three cases: no active guest memory, a size beyond 32 bits, and a heap that
    // has no room.
    if (buffer == 0) {
        Log(LogLevel::kError, "xma: no system heap for {} bytes ({} samples)", buffer_bytes, samples);
        return false;
    }
    if (!stream.decoder.Open(bytes, bytes_in_window, stream.channels, stream.sample_rate, OutputBytes(base, buffer))) {
        Log(LogLevel::kError, "xma: couldn't start the decoder ({} channels, {} Hz)", stream.channels,
            stream.sample_rate);
        stream.decoder.Close();
        // The stream does not know this block yet, so StopSound could not free it later.
        FreeBlock(buffer);
        return false;
    }
    // Set only once the decoder is open; a nonzero current_data is what marks the stream as
    // occupied for the other calls.
    stream.output_buffer = buffer;
    stream.current_data = data;
    // sample_rate samples are one second, so the title finds PCM ready before the first Update.
    stream.decoder.DecodeAhead(stream.sample_rate);
    if (LogXma()) {
        Log(LogLevel::kInfo, "xma: start: data {:08X}, {} bytes, {} channels, {} Hz, {} samples, buffer {:08X}", data,
            size, stream.channels, stream.sample_rate, samples, buffer);
    }
    return true;
}

}  // namespace

// The reference is copied under the registry's mutex, so the object outlives a Destroy that
// follows at once. The caller still has to lock the object itself.
std::shared_ptr<XmaObject> FindXmaObject(uint32_t handle) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.objects.find(handle);
    return found == registry.objects.end() ? nullptr : found->second;
}

namespace xma {

const uint8_t* DataBytes(const uint8_t* base, uint32_t address) { return base + address; }

// With 0x100 bytes left below the top, a size of 0x800 comes back as 0x100.
uint32_t BytesInWindow(uint32_t address, uint32_t size) {
    return static_cast<uint32_t>(std::min<uint64_t>(size, guest::kWindowEnd - address));
}

uint32_t Create(uint8_t* base, uint32_t count, uint32_t descriptors, uint32_t flags, uint32_t out) {
    auto object = std::make_shared<XmaObject>();
    // Bit 0 of the flags asks for an object that starts disabled.
    object->enabled = (flags & 1u) == 0;
    object->streams.reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        // The descriptors are records of kBytes each, one per stream, read big-endian from guest
        // memory.
        const uint32_t at = guest::ElementAddress(descriptors, k, rec::descriptor::kBytes);
        auto stream = std::make_unique<XmaStreamState>();
        stream->sample_rate = guest::load_be<uint32_t>(base, at + rec::descriptor::kSampleRate);
        stream->buffer_samples = guest::load_be<uint32_t>(base, at + rec::descriptor::kBufferSamples);
        stream->channels = guest::load_be<uint8_t>(base, at + rec::descriptor::kChannels);
        object->streams.push_back(std::move(stream));
    }
    kivo::memory::Memory* memory = GuestMemory();
    // The block serves as a unique key: while it stays allocated, the heap cannot give its address
    // to another object.
    const uint32_t handle =
        memory != nullptr ? memory->SystemHeapAlloc(rec::kHandleBytes, rec::kHandleAlignment, rec::kHeapFlags) : 0u;
    // The object was never registered, so it is dropped here, and the guest's out word stays
    // unwritten.
    if (handle == 0) return rec::kOutOfMemory;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        registry.objects[handle] = std::move(object);
    }
    // Written after the map entry exists, so the guest never sees a handle that cannot be found.
    guest::store_be<uint32_t>(base, out, handle);
    return 0;
}

uint32_t Destroy(uint32_t handle) {
    std::shared_ptr<XmaObject> object;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        auto found = registry.objects.find(handle);
        // An unknown handle, such as one destroyed twice, is ignored and still answers 0.
        if (found == registry.objects.end()) return 0;
        object = std::move(found->second);
        // Taken off the map before its mutex is waited for: new calls no longer find the object,
        // while those already inside finish first.
        registry.objects.erase(found);
    }
    std::lock_guard lock(object->mutex);
    for (auto& stream : object->streams) Clear(*stream);
    // Freed after the map entry is gone; otherwise a Create on another thread could be given this
    // address and have its new entry erased.
    FreeBlock(handle);
    return 0;
}

uint32_t Enable(uint32_t handle) {
    if (auto object = FindXmaObject(handle)) {
        std::lock_guard lock(object->mutex);
        // Only sets what IsEnabled reports; Update decodes whether or not the flag is set.
        object->enabled = true;
    }
    return 0;
}

uint32_t Disable(uint32_t handle) {
    if (auto object = FindXmaObject(handle)) {
        std::lock_guard lock(object->mutex);
        object->enabled = false;
    }
    return 0;
}

uint32_t IsEnabled(uint32_t handle) {
    auto object = FindXmaObject(handle);
    if (!object) return 0;
    std::lock_guard lock(object->mutex);
    return object->enabled ? 1u : 0u;
}

uint32_t SubmitData(uint8_t* base, uint32_t handle, uint32_t index, uint32_t data, uint32_t size, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return rec::kRefused;
    XmaStreamState& stream = *found->stream;
    // An empty stream starts at once. A finished sound occupies the stream until Update retires
    // it, so data given before then is queued.
    if (stream.current_data == 0) return Start(base, stream, data, size) ? 0u : rec::kRefused;
    // There is one place in the queue, and it is not overwritten.
    if (stream.pending_data != 0) return rec::kRefused;
    Log(LogLevel::kWarning, "xma: a second sound ({:08X}) given while {:08X} plays", data, stream.current_data);
    stream.pending_data = data;
    stream.pending_size = size;
    return 0;
}

uint32_t IsDataInUse(uint32_t handle, uint32_t index, uint32_t data, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return 0;
    const XmaStreamState& stream = *found->stream;
    // A finished sound no longer counts, even though current_data keeps its address until the next
    // Update.
    const bool playing = stream.current_data != 0 && !stream.Finished() && stream.current_data == data;
    return playing || stream.pending_data == data ? 1u : 0u;
}

uint32_t CanTakeData(uint32_t handle, uint32_t index, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return 0;
    const XmaStreamState& stream = *found->stream;
    if (stream.current_data == 0) return 1;
    return stream.Finished() || stream.pending_data == 0 ? 1u : 0u;
}

uint32_t IsIdle(uint32_t handle, uint32_t index, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    // An object or stream that cannot be found counts as idle, so a title waiting on it does not
    // wait for ever.
    if (!found) return 1;
    const XmaStreamState& stream = *found->stream;
    if (stream.current_data == 0) return stream.pending_data == 0 ? 1u : 0u;
    // A queued sound keeps the stream busy even when the current one has ended, since Update will
    // still start it.
    return stream.Finished() && stream.pending_data == 0 ? 1u : 0u;
}

uint32_t AvailableSamples(uint32_t handle, uint32_t index, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return 0;
    const XmaStreamState& stream = *found->stream;
    if (stream.current_data == 0) return 0;
    // Counts on past the loop's end, unlike ReadPointer: with 100 samples left in the loop and
    // buffer_samples at 256, this may answer up to 256 and ReadPointer at most 100.
    return stream.decoder.AvailableWithLoop(stream.buffer_samples);
}

uint32_t ReadPointer(uint8_t* base, uint32_t handle, uint32_t index, uint32_t out, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return 0;
    const XmaStreamState& stream = *found->stream;
    // Stored even for a stream without data; only a failed lookup leaves the out word untouched.
    guest::store_be<uint32_t>(base, out, ReadPointerOf(stream));
    if (stream.current_data == 0) return 0;
    // Stops at the loop's end, because the samples must lie in one run from the pointer just
    // stored.
    return stream.decoder.Available(stream.buffer_samples);
}

uint32_t Consume(uint8_t* base, uint32_t handle, uint32_t index, uint32_t count, uint32_t out, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return 0;
    XmaStreamState& stream = *found->stream;
    // Stored before Consume moves `play`, so it points at the first of the samples being consumed.
    guest::store_be<uint32_t>(base, out, ReadPointerOf(stream));
    if (stream.current_data == 0) return 0;
    XmaDecoder& decoder = stream.decoder;
    const uint32_t before = decoder.play;
    const uint32_t consumed = decoder.Consume(std::min(count, stream.buffer_samples));
    const uint32_t reached = before + consumed;
    // A play position below where the count alone would lead means the loop wrapped: from 900,
    // consuming 100 reaches 1,000, and a `play` of 200 shows the jump back.
    if (LogXma() && decoder.loop_end != 0 && decoder.play < reached) {
        Log(LogLevel::kInfo, "xma: loop: data {:08X} at {} back to {}", stream.current_data, reached,
            decoder.loop_start);
    }
    // Runs on through loops and into a queued sound; only Clear sets it back to 0.
    stream.samples_consumed += consumed;
    return consumed;
}

uint32_t ConsumedSamples(uint32_t handle, uint32_t index, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    return found ? found->stream->samples_consumed : 0u;
}

uint32_t ResetStream(uint32_t handle, uint32_t index, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return 0;
    XmaStreamState& stream = *found->stream;
    // Logged first, since Clear wipes both values.
    if (LogXma() && stream.current_data != 0) {
        Log(LogLevel::kInfo, "xma: reset: data {:08X} after {} samples", stream.current_data,
            stream.samples_consumed);
    }
    Clear(stream);
    return 0;
}

uint32_t StatusField(uint32_t handle, uint32_t index, uint32_t caller) {
    // Called only for its error lines; the result is dropped and the lock with it.
    FindStream(handle, index, caller);
    return 0;
}

uint32_t SetLoopData(uint8_t* base, uint32_t handle, uint32_t index, uint32_t record, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return 0;
    XmaStreamState& stream = *found->stream;
    XmaDecoder& decoder = stream.decoder;
    // Without an open sound the record is ignored, not kept for the next one, so loop data has to
    // follow SubmitData.
    if (decoder.data == nullptr) return 0;
    namespace loop = rec::loop_record;
    const uint32_t start = guest::load_be<uint32_t>(base, record + loop::kStartBits) & loop::kBitMask;
    const uint32_t end = guest::load_be<uint32_t>(base, record + loop::kEndBits) & loop::kBitMask;
    const uint32_t end_subframe = guest::load_be<uint8_t>(base, record + loop::kEndSubframe) & loop::kEndSubframeMask;
    const uint32_t skip = guest::load_be<uint8_t>(base, record + loop::kSkip) & loop::kSkipMask;
    // Not masked, so 255, the decoder's kEndless, can come through.
    const uint32_t count = guest::load_be<uint8_t>(base, record + loop::kCount);
    // The record's skip is passed as the start subframe.
    decoder.SetLoop(start, end, skip, end_subframe, count);
    // Logged after SetLoop, which turns the bit offsets into the sample positions shown.
    if (LogXma()) {
        Log(LogLevel::kInfo,
            "xma: loop data: data {:08X}: bits {} to {}, skip {}, end subframe {}, count {}: samples {} to {}",
            stream.current_data, start, end, skip, end_subframe, count, decoder.loop_start, decoder.loop_end);
    }
    return 0;
}

uint32_t SetPlayPosition(uint32_t handle, uint32_t index, uint32_t bit, uint32_t subframe, uint32_t caller) {
    auto found = FindStream(handle, index, caller);
    if (!found) return 0;
    XmaDecoder& decoder = found->stream->decoder;
    // Only the low three bits count: 9 becomes 1, and the largest step, 7, is 896 samples into the
    // frame.
    if (decoder.data != nullptr) decoder.SeekToBit(bit, subframe & 7u);
    return 0;
}

// Holds the object's mutex across all its streams, so calls on any of them wait until this
// decoding is done.
uint32_t Update(uint8_t* base, uint32_t handle) {
    auto object = FindXmaObject(handle);
    if (!object) return 0;
    std::lock_guard lock(object->mutex);
    for (auto& owned : object->streams) {
        XmaStreamState& stream = *owned;
        if (stream.current_data != 0 && stream.Finished()) {
            if (LogXma()) {
                Log(LogLevel::kInfo, "xma: end: data {:08X} after {} samples", stream.current_data,
                    stream.samples_consumed);
            }
            StopSound(stream);
            if (stream.pending_data != 0) {
                // The queue is emptied before the start, so a sound that cannot start is not tried
                // again at every Update.
                const uint32_t data = std::exchange(stream.pending_data, 0u);
                const uint32_t size = std::exchange(stream.pending_size, 0u);
                // On failure Start logs the reason and leaves the stream empty, ready for new
                // data.
                Start(base, stream, data, size);
            }
        }
        // Tops the output up to one second past `play`, which Consume has moved on since the last
        // call.
        stream.decoder.DecodeAhead(stream.sample_rate);
    }
    return 0;
}

}  // namespace xma
}  // namespace native_audio
