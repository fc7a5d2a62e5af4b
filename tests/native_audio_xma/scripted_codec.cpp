/*
 * Turns each sent packet into silent-of-codec, fully predictable PCM: Send reads the frame count
 * from the packet's header, Release builds that many frames, and Receive hands them out one at a
 * time. The switches and counters live in one CodecScript shared by every instance and guarded by
 * its mutex, while pending frames and the sample position belong to each instance. Installing the
 * codec resets the script first, so a test sets its switches after that.
 */
#include "native_audio_xma/scripted_codec.h"

namespace xma_test {
namespace {

constexpr uint32_t kFrameSamples = 512;

class ScriptedCodec final : public native_audio::XmaCodec {
public:
    bool Open(uint32_t channels, uint32_t) override {
        CodecScript& script = TheScript();
        std::lock_guard lock(script.mutex);
        if (script.fail_open) return false;
        ++script.opened;
        channels_ = channels;
        return true;
    }
    bool Send(const uint8_t* packet, std::string* error) override {
        CodecScript& script = TheScript();
        std::lock_guard lock(script.mutex);
        const uint32_t header = (uint32_t{packet[0]} << 24) | (uint32_t{packet[1]} << 16) |
                                (uint32_t{packet[2]} << 8) | packet[3];
        script.sent_headers.push_back(header);
        // The header is already recorded here, so a refused packet still shows in sent_headers,
        // but it adds no frames.
        if (script.refuse_marker != 0 && packet[4] == script.refuse_marker) {
            *error = "refused by the script";
            return false;
        }
        // The top six bits are the frame count: a header of 0x0C000000 gives 3 frames, or 1536
        // samples.
        pending_frames_ += header >> 26;
        if (!script.hold_until_drain) Release();
        return true;
    }
    void Drain() override {
        CodecScript& script = TheScript();
        std::lock_guard lock(script.mutex);
        ++script.drains;
        if (script.extra_frame_at_drain) ++pending_frames_;
        Release();
    }
    bool Receive(native_audio::XmaCodecFrame* out) override {
        if (ready_.empty()) return false;
        // The frame is kept in current_ because the plane pointers handed out point into it; they
        // hold until the next successful Receive.
        current_ = std::move(ready_.front());
        ready_.pop_front();
        CodecScript& script = TheScript();
        std::lock_guard lock(script.mutex);
        out->planar_float = !script.wrong_layout;
        out->channels = script.wrong_channels != 0 ? script.wrong_channels : channels_;
        out->samples = kFrameSamples;
        out->planes[0] = current_.data();
        out->planes[1] = current_.data() + kFrameSamples;
        return true;
    }

private:
    void Release() {
        for (; pending_frames_ > 0; --pending_frames_) {
            std::vector<float> planes(2 * kFrameSamples);
            for (uint32_t c = 0; c < 2; ++c)
                for (uint32_t i = 0; i < kFrameSamples; ++i) planes[c * kFrameSamples + i] = ScriptValue(given_ + i, c);
            // Counted in samples, not frames, so the values run on from one frame to the next.
            given_ += kFrameSamples;
            ready_.push_back(std::move(planes));
        }
    }

    uint32_t channels_ = 0;
    uint32_t pending_frames_ = 0;
    uint64_t given_ = 0;
    std::deque<std::vector<float>> ready_;
    std::vector<float> current_;
};

std::unique_ptr<native_audio::XmaCodec> MakeScripted() {
    CodecScript& script = TheScript();
    {
        std::lock_guard lock(script.mutex);
        ++script.made;
    }
    return std::make_unique<ScriptedCodec>();
}

}  // namespace

float ScriptValue(uint64_t n, uint32_t c) {
    // Steps of 0.001 from -1 to 1. For n = 10 and c = 1 this is 73 - 1000, or -0.927. The cast to
    // a signed type comes before the subtraction, which would otherwise wrap.
    return static_cast<float>(static_cast<int32_t>((n * 7 + c * 3) % 2001) - 1000) / 1000.0f;
}

void CodecScript::Reset() {
    std::lock_guard lock(mutex);
    made = opened = drains = 0;
    sent_headers.clear();
    hold_until_drain = extra_frame_at_drain = fail_open = wrong_layout = false;
    refuse_marker = 0;
    wrong_channels = 0;
}

CodecScript& TheScript() {
    static CodecScript script;
    return script;
}

ScriptedCodecInstalled::ScriptedCodecInstalled() {
    TheScript().Reset();
    before_ = native_audio::SetXmaCodecFactory(&MakeScripted);
}

ScriptedCodecInstalled::~ScriptedCodecInstalled() { native_audio::SetXmaCodecFactory(before_); }

}  // namespace xma_test
