/*
 * Runs guest functions as the guest would call them: arguments go into registers or into fixed
 * scratch areas of the guest image, and the answer comes back in r3. The kernel memory is laid
 * over that same image, so what a helper writes is what the called function reads.
 */
#include "native_audio_xma/stream_fixture.h"

#include "qel_pch.h"
#include "records/xma_streams.h"

namespace xma_test {

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

StreamFixture::StreamFixture()
    : memory_(kivo::memory::Memory::CreateOver(image_.base())), ctx_(test_support::MakeContext()) {}

// Released here rather than with the other members, so it goes while the scripted codec is still
// installed.
StreamFixture::~StreamFixture() { memory_.reset(); }

uint32_t StreamFixture::CallOn(PPCContext& ctx, PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5,
                              uint32_t r6) {
    // Garbage in the upper halves: the functions take 32-bit values.
    ctx.r3 = 0xFFFF'FFFF'0000'0000ull | r3;
    ctx.r4 = 0xABCD'0000'0000'0000ull | r4;
    ctx.r5 = 0x1234'5678'0000'0000ull | r5;
    ctx.r6 = 0x8000'0000'0000'0000ull | r6;
    // Log lines that name their caller show this address, as in "(from 8246B123)".
    ctx.lr = kCaller;
    function(ctx, image_.base());
    return static_cast<uint32_t>(ctx.r3);
}

uint32_t StreamFixture::Create(const std::vector<Descriptor>& streams, uint32_t flags) {
    namespace d = xma_streams::descriptor;
    for (size_t k = 0; k < streams.size(); ++k) {
        // The table must stay below 0x100 bytes, since kOut, where the handle is written, follows
        // it at that distance.
        const uint32_t at = kDescriptors + static_cast<uint32_t>(k) * d::kBytes;
        image_.Write<uint32_t>(at + d::kSampleRate, streams[k].sample_rate);
        image_.Write<uint32_t>(at + d::kBufferSamples, streams[k].buffer_samples);
        image_.Write<uint8_t>(at + d::kChannels, streams[k].channels);
    }
    EXPECT_EQ(Call(sub_8245C650, static_cast<uint32_t>(streams.size()), kDescriptors, flags, kOut), 0u);
    return image_.Read<uint32_t>(kOut);
}

uint32_t StreamFixture::Place(const test_support::xma::Data& data, uint32_t address) {
    image_.WriteBytes(address, data.bytes);
    return static_cast<uint32_t>(data.bytes.size());
}

void StreamFixture::WriteLoop(uint32_t start_bits, uint32_t end_bits, uint8_t end_subframe, uint8_t skip,
                              uint8_t count) {
    namespace l = xma_streams::loop_record;
    // There is one record, so a second call overwrites the first.
    image_.Write<uint32_t>(kLoopRecord + l::kStartBits, start_bits);
    image_.Write<uint32_t>(kLoopRecord + l::kEndBits, end_bits);
    image_.Write<uint8_t>(kLoopRecord + l::kEndSubframe, end_subframe);
    image_.Write<uint8_t>(kLoopRecord + l::kSkip, skip);
    image_.Write<uint8_t>(kLoopRecord + l::kCount, count);
}

}  // namespace xma_test
