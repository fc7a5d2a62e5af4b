// A codec the tests script: every packet sent gives as many 512-sample
// frames as its header says begin in it (a whole sound's worth, so that the
// positions can be checked exactly), with a known value at every sample.
// It can refuse marked packets, hold its frames until the drain, give one
// extra frame at the drain, or hand out frames of another layout.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "native_audio/xma_codec.h"

namespace xma_test {

// The value the script gives channel c of the n-th sample it hands out.
float ScriptValue(uint64_t n, uint32_t c);

struct CodecScript {
    std::mutex mutex;
    int made = 0, opened = 0, drains = 0;
    std::vector<uint32_t> sent_headers;  // each sent packet's header word
    bool hold_until_drain = false;       // frames come only after the drain
    bool extra_frame_at_drain = false;   // the drain gives one frame more
    bool fail_open = false;
    uint8_t refuse_marker = 0;           // packets whose byte 4 is this (not 0) are refused
    bool wrong_layout = false;           // frames come as packed floats
    uint32_t wrong_channels = 0;         // frames of this channel count, when not 0

    void Reset();
};
CodecScript& TheScript();

// Makes the scripted codec the one every decoder opens while this lives.
class ScriptedCodecInstalled {
public:
    ScriptedCodecInstalled();
    ~ScriptedCodecInstalled();
    ScriptedCodecInstalled(const ScriptedCodecInstalled&) = delete;
    ScriptedCodecInstalled& operator=(const ScriptedCodecInstalled&) = delete;

private:
    native_audio::XmaCodecFactory before_;
};

}  // namespace xma_test
