/*
 * Drives the native audio system with frames whose samples encode their client, frame, channel and
 * position, and keeps what comes out for comparison. RenderCallback and Submit both write such a
 * frame into guest memory and hand it over through sub_82465870. At the other end TestOutput opens
 * TestStreams, which take floats by Put or fetch bytes through the system's fill callback. The
 * script and the movie are statics that outlive a test, so the fixture's constructor sets them up
 * again. Start or StartOnSdl then builds the system on the fixture's kernel state, and the
 * destructor shuts it down first.
 */
#include "native_audio/audio_fixture.h"

#include <cstring>
#include <thread>

#include "guest/unbuilt_body.h"
#include "qel_pch.h"

// The movie slot: the test movie's sound, counted.
extern "C" void __wrap__ZN6movies14MixAudioSourceEPfm(float* buffer, size_t pairs) {
    auto& movie = native_audio_test::TheMovie();
    // Counted before the switch is looked at, so a movie that is off still shows how many pairs
    // were asked for.
    movie.pairs_taken += pairs;
    if (!movie.on) return;
    for (size_t i = 0; i < pairs; ++i) {
        // Added to the buffer, not assigned, so the sound already mixed there stays. Pair i lies
        // at floats 2i and 2i + 1.
        buffer[2 * i] += movie.left.load();
        buffer[2 * i + 1] += movie.right.load();
    }
}

namespace native_audio_test {
namespace {

constexpr uint32_t kGetInfo = 0x8245F718u;
constexpr uint32_t kDestructor = 0x824658C8u;

// Client objects lie 0x100 bytes apart, so the one at kScratch + 0x300 has index 3.
int IndexOf(uint32_t object) { return static_cast<int>((object - test_support::kScratch) / 0x100u); }

// RenderFrame::GetInfo as the platform library has it: the frame's words
// +12, +16 and +20 into the three-word record at r4.
void GetInfo(PPCContext& ctx, uint8_t* base) {
    const uint32_t frame = static_cast<uint32_t>(ctx.r3), record = static_cast<uint32_t>(ctx.r4);
    for (uint32_t i = 0; i < 3; ++i) guest::store_be<uint32_t>(base, record + 4 * i, guest::load_be<uint32_t>(base, frame + 12 + 4 * i));
    ctx.r3 = 0;
}

void WriteRampFrame(uint8_t* base, int index, int k) {
    for (int c = 0; c < 6; ++c) {
        for (int n = 0; n < 256; ++n) {
            // The samples lie channel after channel: sample 5 of channel 2 is float 2 * 256 + 5 =
            // 517, at byte 2068.
            guest::store_be<float>(base, SamplesOf(index) + 4u * (c * 256 + n), RampSample(index, k, c, n));
        }
    }
    // These are the three words GetInfo copies out. The sample and channel counts must agree with
    // the loops above.
    guest::store_be<uint32_t>(base, FrameObject(index) + 12, 0x100u);
    guest::store_be<uint32_t>(base, FrameObject(index) + 16, 6);
    guest::store_be<uint32_t>(base, FrameObject(index) + 20, SamplesOf(index));
}

}  // namespace

float RampSample(int client, int k, int c, int n) {
    // The low 11 bits hold channel and position, at most 5 * 256 + 255 = 1535, the next 10 the
    // frame number, and the client sits above. Client 1, frame 2, channel 3, sample 4 gives (1026
    // << 11) | 772 = 2102020. Clients 0 to 7 stay below 2^24, where a float holds each code
    // exactly and the result is below 1. Frame numbers repeat after 1024.
    const uint32_t code = ((static_cast<uint32_t>(client) * 1024u + static_cast<uint32_t>(k % 1024)) << 11) |
                          static_cast<uint32_t>(c * 256 + n);
    return static_cast<float>(code) / 16777216.0f;
}

std::vector<float> RampOutput51(int client, int k) {
    std::vector<float> out(256 * 6);
    for (int n = 0; n < 256; ++n) {
        // The output interleaves the channels, so sample 5 of channel 2, float 517 in the guest
        // frame, is expected here at 6 * 5 + 2 = 32.
        for (int c = 0; c < 6; ++c) out[6 * n + c] = RampSample(client, k, c, n);
    }
    return out;
}

void Script::Reset() {
    std::lock_guard lock(mutex);
    frames_per_run = 1;
    runs.clear();
    submitted.clear();
    order.clear();
    blocks_seen.clear();
    on_run = nullptr;
}

int Script::Runs(uint32_t object) {
    std::lock_guard lock(mutex);
    // An object that has not run yet gets a zero entry here, so even this read changes the map and
    // needs the lock.
    return runs[object];
}

bool Script::WaitForRuns(uint32_t object, int count) {
    std::unique_lock lock(mutex);
    // A count already reached returns at once; otherwise the result after five seconds tells
    // whether it was reached.
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return runs[object] >= count; });
}

Script& TheScript() {
    static Script script;
    return script;
}

TestMovie& TheMovie() {
    static TestMovie movie;
    return movie;
}

void RenderCallback(PPCContext& ctx, uint8_t* base) {
    auto& script = TheScript();
    const uint32_t block = static_cast<uint32_t>(ctx.r3);
    const uint32_t object = guest::load_be<uint32_t>(base, block);
    std::function<void()> on_run;
    int frames;
    {
        std::lock_guard lock(script.mutex);
        on_run = script.on_run;
        frames = script.frames_per_run;
        script.blocks_seen.push_back(block);
        script.order.push_back(object);
    }
    // Called on a copy with the lock released, so the hook may block or use the script itself.
    if (on_run) on_run();
    const int index = IndexOf(object);
    for (int i = 0; i < frames; ++i) {
        int k;
        {
            std::lock_guard lock(script.mutex);
            // Submit draws on the same counter, so a client's frames are numbered in one sequence
            // whichever way they are sent.
            k = script.submitted[object]++;
        }
        WriteRampFrame(base, index, k);
        const uint64_t stack = ctx.r1;
        // Set again for each frame, because the call before left its result in r3.
        ctx.r3 = object;
        ctx.r4 = FrameObject(index);
        sub_82465870(ctx, base);
        EXPECT_EQ(ctx.r1, stack);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
    }
    // Told under the lock, so that a test that sees the count has seen the
    // callback's last touch of the script too.
    std::lock_guard lock(script.mutex);
    ++script.runs[object];
    script.changed.notify_all();
}

// The pointer is borrowed: whoever took the stream from Open owns it, and its destructor removes
// the entry.
TestStream* TestDevice::Stream(int slot) {
    std::lock_guard lock(mutex);
    auto it = streams.find(slot);
    return it == streams.end() ? nullptr : it->second;
}

TestStream::TestStream(std::shared_ptr<TestDevice> device, int slot, int channels)
    : shared_(std::move(device)), slot_(slot), channels_(channels) {
    // The format reports the device's own channel count, while channels_ is the count Open chose,
    // so the two can differ.
    format_.channels = shared_->device_channels;
    format_.rate = 48000;
    format_.name = "test device";
}

TestStream::~TestStream() {
    std::lock_guard lock(shared_->mutex);
    shared_->streams.erase(slot_);
}

void TestStream::Resume() {
    std::function<void()> on_resume;
    {
        std::lock_guard lock(shared_->mutex);
        on_resume = shared_->on_resume;
    }
    // The hook runs before resumed_ is set and outside the device lock, so it can hold a stream in
    // the middle of resuming.
    if (on_resume) on_resume();
    resumed_ = true;
}

bool TestStream::Put(const void* data, int bytes) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->fail_put) return false;
    }
    std::lock_guard lock(mutex_);
    const auto* floats = static_cast<const float*>(data);
    // Whole floats are kept: 10 bytes add two.
    kept_.insert(kept_.end(), floats, floats + bytes / 4);
    return true;
}

void TestStream::Ask(int bytes) {
    native_audio::QelAudioSystem::StreamCallback(reinterpret_cast<void*>(static_cast<intptr_t>(slot_)), this, bytes,
                                                 bytes);
}

void TestStream::AskExactly(int bytes) {
    // The filler makes bytes that the callback leaves unwritten show up as nonzero floats instead
    // of passing for silence.
    std::vector<uint8_t> out(static_cast<size_t>(bytes), 0xAB);
    native_audio::QelAudioSystem::FillCallback(reinterpret_cast<void*>(static_cast<intptr_t>(slot_)), out.data(),
                                               bytes);
    std::lock_guard lock(mutex_);
    // An odd size splits a float between two asks: its bytes wait here.
    pending_.insert(pending_.end(), out.begin(), out.end());
    // An ask for 6 bytes keeps one float and leaves 2 bytes waiting; a following ask for 2
    // completes the second.
    while (pending_.size() >= 4) {
        float value;
        std::memcpy(&value, pending_.data(), 4);
        kept_.push_back(value);
        pending_.erase(pending_.begin(), pending_.begin() + 4);
    }
}

std::vector<float> TestStream::Kept() const {
    std::lock_guard lock(mutex_);
    return kept_;
}

size_t TestStream::KeptFloats() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}

std::unique_ptr<native_audio::OutputStream> TestOutput::Open(int slot) {
    std::function<void(int)> on_open;
    {
        std::lock_guard lock(device_->mutex);
        on_open = device_->on_open;
    }
    // Runs before fail_open is read, so a hook that sets it decides this very open.
    if (on_open) on_open(slot);
    std::lock_guard lock(device_->mutex);
    if (device_->fail_open) return nullptr;
    ++device_->opened;
    // Mono and stereo devices get 2 channels, and a device with 4 or 8 gets 6. The TestStream
    // constructor reads the device without locking, as the lock is held here.
    auto stream = std::make_unique<TestStream>(device_, slot, device_->device_channels <= 2 ? 2 : 6);
    device_->streams[slot] = stream.get();
    return stream;
}

// The silent output's stand-in that cannot open either.
namespace {
class ClosedOutput final : public native_audio::Output {
public:
    std::unique_ptr<native_audio::OutputStream> Open(int) override { return nullptr; }
};
}  // namespace

AudioFixture::AudioFixture() {
    memory_ = kivo::memory::Memory::CreateOver(image_.base());
    kernel_ = std::make_unique<kivo::system::KernelState>(nullptr, memory_.get());
    image_.PlaceInLookupTable(kCallback, &RenderCallback);
    image_.PlaceInLookupTable(kOtherCallback, &RenderCallback);
    guest::BindBody(kGetInfo, &GetInfo);
    // The guest destructor always runs after the native release.
    guest::BindBody(kDestructor, [](PPCContext&, uint8_t*) {});
    TheScript().Reset();
    TheMovie().on = false;
    // RenderCallback loads its client from the first word of the block it is given, and a block at
    // object + 12 yields the object's own address.
    for (int i = 0; i < 10; ++i) image_.Write<uint32_t>(ClientObject(i) + 12, ClientObject(i));
}

AudioFixture::~AudioFixture() {
    if (system_) {
        // The system goes first, while the kernel state and memory it was set up on still exist;
        // the kernel state goes before the memory it points to.
        system_->Shutdown();
        system_.reset();
    }
    kernel_.reset();
    memory_.reset();
    guest::UnbindBody(kGetInfo);
    guest::UnbindBody(kDestructor);
}

void AudioFixture::Start(bool silent_fallback, std::unique_ptr<native_audio::Output> silent) {
    native_audio::QelAudioSystem::Outputs outputs;
    outputs.device = std::make_unique<TestOutput>(device_);
    // A given silent output wins over the flag. With neither, the silent output fails to open as
    // well.
    if (silent) {
        outputs.silent = std::move(silent);
    } else if (silent_fallback) {
        outputs.silent = native_audio::MakeSilentOutput();
    } else {
        outputs.silent = std::make_unique<ClosedOutput>();
    }
    outputs.clock = clock_.Function();
    system_ = std::make_unique<native_audio::QelAudioSystem>(&dispatcher_, std::move(outputs));
    // A failed ASSERT leaves just this function, and the calling test goes on.
    ASSERT_EQ(system_->Setup(kernel_.get()), 0u);
}

void AudioFixture::StartOnSdl() {
    system_ = std::make_unique<native_audio::QelAudioSystem>(&dispatcher_);
    ASSERT_EQ(system_->Setup(kernel_.get()), 0u);
}

uint32_t AudioFixture::Register(int index, uint32_t callback) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = ClientObject(index);
    ctx.r4 = callback;
    sub_824657E0(ctx, image_.base());
    return static_cast<uint32_t>(ctx.r3);
}

uint32_t AudioFixture::Submit(int index, uint32_t handle_override) {
    auto& script = TheScript();
    const uint32_t object = ClientObject(index);
    int k;
    {
        std::lock_guard lock(script.mutex);
        // The number is used up whether or not the submit is accepted, so a refused frame leaves a
        // gap in the sequence.
        k = script.submitted[object]++;
    }
    WriteRampFrame(image_.base(), index, k);
    // The override stays in the object for later submits; zero leaves the handle as it is.
    if (handle_override != 0) image_.Write<uint32_t>(object + 16, handle_override);
    // Each client submits on a guest stack of its own, as each guest thread
    // has one: clients may submit from several threads at once.
    PPCContext ctx = test_support::MakeContext(test_support::kStackTop - 0x100 - 0x800 * static_cast<uint32_t>(index));
    ctx.r3 = object;
    ctx.r4 = FrameObject(index);
    sub_82465870(ctx, image_.base());
    return static_cast<uint32_t>(ctx.r3);
}

void AudioFixture::Destroy(int index) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = ClientObject(index);
    // The constructor bound the guest destructor's body to an empty function, so nothing of the
    // guest's own runs after the release.
    sub_824658C8(ctx, image_.base());
}

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // Matches do not overlap: "aa" is found once in "aaa". The part must not be empty, or the
    // search would not advance.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last look, since the condition may have come true during the final sleep.
    return condition();
}

}  // namespace native_audio_test
