/*
 * Builds chunked big-endian files in memory, serves them to guest code through fake resource
 * calls, and fakes the page allocator with an arena that shows stray writes. Build and Words walk
 * the same layout, one writing the bytes and the other naming the offsets of size, type and count
 * words to alter with SetWord. Archive copies a file into the requester's buffer and then calls
 * its completion, at once, when the test asks, or from its own thread. Archive and PageArena each
 * guard their state with a mutex, as calls may come from more than one thread.
 */
#include "support/camera_anim_files.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "game_data/orphan_range.h"
#include "game_data/orphan_reads.h"
#include "guest/indirect_call.h"
#include "qel_pch.h"

namespace test_support::camera_anim_files {

namespace {

// Stores the value high byte first, as the guest reads it: 0x01020304 becomes 01 02 03 04. A write
// past the end grows the vector with zeros, so offset 10 in a 4-byte vector leaves 14 bytes.
void Put(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4, 0);
    for (int k = 0; k < 4; ++k) bytes[offset + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
}

// data_size overrides the size the samples imply, so a test can make a file whose stated size and
// samples disagree.
uint32_t DataSize(const Channel& channel) {
    return channel.data_size ? *channel.data_size : static_cast<uint32_t>(4 * channel.samples.size());
}

// For one channel with a 20-byte header and three samples, this is 20 + 12 = 32.
uint32_t BodySize(const Chunk& chunk) {
    uint32_t body = 0;
    for (const Channel& channel : chunk.channels) body += channel.header_size + DataSize(channel);
    return body;
}

}  // namespace

std::vector<uint8_t> Build(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> bytes;
    for (const Chunk& chunk : chunks) {
        const size_t at = bytes.size();
        // The whole chunk is zeroed first, so header bytes and data that no Put reaches read as 0.
        bytes.resize(at + chunk.header_size + BodySize(chunk), 0);
        Put(bytes, at + 0, chunk.type);
        Put(bytes, at + 4, chunk.header_size);
        Put(bytes, at + 8, BodySize(chunk));
        Put(bytes, at + 12, static_cast<uint32_t>(chunk.channels.size()));
        for (size_t w = 0; w < chunk.kept.size(); ++w) Put(bytes, at + 16 + 4 * w, chunk.kept[w]);
        size_t channel_at = at + chunk.header_size;
        for (const Channel& channel : chunk.channels) {
            const uint32_t data = DataSize(channel);
            Put(bytes, channel_at + 0, channel.id);
            Put(bytes, channel_at + 4, channel.header_size);
            Put(bytes, channel_at + 8, data);
            Put(bytes, channel_at + 12, channel.word12);
            Put(bytes, channel_at + 16, std::bit_cast<uint32_t>(channel.length));
            // Only samples that fit whole in the data are written: with three samples and a data
            // size of 10, two go in and the last two bytes stay 0. With a size of 20, all three go
            // in and 8 zero bytes follow.
            for (size_t s = 0; s < channel.samples.size() && 4 * s + 4 <= data; ++s)
                Put(bytes, channel_at + channel.header_size + 4 * s, std::bit_cast<uint32_t>(channel.samples[s]));
            channel_at += channel.header_size + data;
        }
    }
    return bytes;
}

// The offsets must follow Build's layout, so a change to one needs the same change in the other.
// They match its output where the header sizes cover the words Build puts in each header.
std::vector<Word> Words(const std::vector<Chunk>& chunks) {
    std::vector<Word> words;
    size_t at = 0;
    for (size_t c = 0; c < chunks.size(); ++c) {
        const std::string chunk = "chunk " + std::to_string(c);
        words.push_back({at + 0, chunk + " type"});
        words.push_back({at + 4, chunk + " header size"});
        words.push_back({at + 8, chunk + " body size"});
        words.push_back({at + 12, chunk + " channel count"});
        size_t channel_at = at + chunks[c].header_size;
        for (size_t n = 0; n < chunks[c].channels.size(); ++n) {
            const Channel& channel = chunks[c].channels[n];
            const std::string name = chunk + " channel " + std::to_string(n);
            words.push_back({channel_at + 4, name + " header size"});
            words.push_back({channel_at + 8, name + " data size"});
            channel_at += channel.header_size + DataSize(channel);
        }
        at += chunks[c].header_size + BodySize(chunks[c]);
    }
    return words;
}

void SetWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) { Put(bytes, offset, value); }

// ---------------------------------------------------------------------------

Archive::Archive(FakeCallees& fakes, const GuestImage& image, Delivery delivery)
    : image_(image), delivery_(delivery) {
    fakes.BindBody(kResourceSize, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        const auto file = files_.find(static_cast<uint32_t>(ctx.r3));
        // An id that was never added has size 0, the same answer as an empty file.
        ctx.r3 = file == files_.end() ? 0 : file->second.size();
    });
    fakes.BindBody(kResourceById, [this](PPCContext& ctx, uint8_t*) {
        Request request{static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                        static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                        static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8)};
        {
            std::lock_guard lock(mutex_);
            request.ticket = next_ticket_++;
            ctx.r3 = request.ticket;
            requests_.push_back(request);
            // Outside kAtOnce the requester gets its ticket back before any bytes arrive; the
            // request waits in held_ for DeliverNext or the thread.
            if (delivery_ != Delivery::kAtOnce) {
                held_.push_back(request);
                changed_.notify_all();
                return;
            }
        }
        // Below the requester's frames, so that the completion leaves them alone.
        Deliver(request, static_cast<uint32_t>(ctx.r1) - 0x1000u);
        ctx.r3 = request.ticket;
    });
}

Archive::~Archive() {
    {
        // stop_ changes under the lock, so Run can't miss the wake-up between testing its
        // condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    // Not joinable when StartThread was never called. Otherwise the join waits for Run, which
    // still uses this object's members.
    if (thread_.joinable()) thread_.join();
}

void Archive::Add(uint32_t id, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    files_[id] = std::move(bytes);
}

std::vector<Archive::Request> Archive::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t Archive::Held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

bool Archive::DeliverNext() {
    Request request;
    {
        std::lock_guard lock(mutex_);
        if (held_.empty()) return false;
        request = held_.front();
        held_.pop_front();
    }
    Deliver(request, static_cast<uint32_t>(MakeContext().r1));
    return true;
}

void Archive::StartThread() { thread_ = std::thread([this] { Run(); }); }

void Archive::WaitUntilDelivered() {
    std::unique_lock lock(mutex_);
    // An empty held_ isn't enough: Run takes a request off it before its completion has run, and
    // delivering_ covers that time.
    changed_.wait(lock, [this] { return held_.empty() && delivering_ == 0; });
}

void Archive::Run() {
    // Its own stack, well below the main thread's.
    const uint32_t stack = static_cast<uint32_t>(MakeContext().r1) - 0x8000u;
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !held_.empty(); });
            // Tests held_ and not stop_, so requests still held at the stop are delivered before
            // the thread ends.
            if (held_.empty()) return;
            request = held_.front();
            held_.pop_front();
            ++delivering_;
        }
        Deliver(request, stack);
        std::lock_guard lock(mutex_);
        --delivering_;
        changed_.notify_all();
    }
}

// A request for an unknown id copies nothing but still completes, with size 0. The lock covers
// only the lookup and the copy, so the completion can call back into the archive.
void Archive::Deliver(const Request& request, uint32_t stack) {
    uint32_t size = 0;
    {
        std::lock_guard lock(mutex_);
        const auto file = files_.find(request.id);
        if (file != files_.end()) {
            const std::vector<uint8_t>& bytes = file->second;
            size = static_cast<uint32_t>(bytes.size());
            // Keeps the copy inside the 4 GiB guest window: a buffer at 0xFFFFFF00 takes at most
            // 0x100 bytes. The completion is still told the file's full size.
            const uint64_t room = (uint64_t{1} << 32) - request.buffer;
            const size_t first = static_cast<size_t>(std::min<uint64_t>(room, bytes.size()));
            if (first) std::memcpy(image_.base() + request.buffer, bytes.data(), first);
        }
    }
    // With no callback the delivery ends at the copy, and the ticket is never claimed.
    if (request.callback == 0) return;
    PPCContext completion = MakeContext(stack);
    completion.lr = 0;
    // The claim decides who deals with the buffer. For an orphaned read it goes to
    // ReleaseOrphanedBuffer and the callback doesn't run; otherwise the callback runs between
    // BeginCompletion and EndCompletion.
    const game_data::orphan_reads::Claim claim = game_data::orphan_reads::BeginCompletion(request.ticket);
    if (claim.orphaned) {
        game_data::orphan_reads::ReleaseOrphanedBuffer(completion, image_.base(), claim.buffer, claim.release, 0);
        return;
    }
    completion.r3 = request.ticket;
    completion.r4 = request.buffer;
    completion.r5 = size;
    completion.r6 = request.cookie;
    guest::CallIndirect(completion, image_.base(), request.callback);
    game_data::orphan_reads::EndCompletion(request.ticket);
}

// ---------------------------------------------------------------------------

PageArena::PageArena(FakeCallees& fakes, const GuestImage& image, uint32_t base, uint32_t size)
    : image_(image), base_(base), size_(size), next_(base) {
    for (uint32_t at = 0; at < size; at += 4) image.Write<uint32_t>(base + at, kCanary);
    fakes.BindBody(kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        const uint32_t asked = static_cast<uint32_t>(ctx.r4);
        const uint32_t n = count_++;
        uint32_t block = 0;
        const uint64_t rounded = (uint64_t{asked} + 15) & ~uint64_t{15};
        // The 16 extra bytes leave a gap of canary words after each block, even when its size is a
        // multiple of 16. A request for 10 bytes takes 16 + 16 = 32, so the next block starts 32
        // further on. Size 0 is refused.
        if (!refuse_all_ && refused_.count(n) == 0 && asked != 0 &&
            rounded + 16 <= uint64_t{size_} - (next_ - base_)) {
            block = next_;
            next_ += static_cast<uint32_t>(rounded) + 16;
        }
        // Refused requests are logged too, with address 0, which is why Live and OutsideWritten
        // skip such entries.
        allocations_.push_back({block, asked});
        ctx.r3 = block;
    });
    fakes.BindBody(kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
        std::lock_guard lock(mutex_);
        // A free is only noted: next_ never moves back, so an address is handed out once and the
        // logs can be matched by address.
        frees_.push_back(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = 1;
    });
}

void PageArena::Refuse(uint32_t n) {
    std::lock_guard lock(mutex_);
    refused_.insert(count_ + n);
}

void PageArena::RefuseAll(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_all_ = refuse;
}

std::vector<PageArena::Block> PageArena::Allocations() const {
    std::lock_guard lock(mutex_);
    return allocations_;
}

std::vector<uint32_t> PageArena::Frees() const {
    std::lock_guard lock(mutex_);
    return frees_;
}

std::vector<uint32_t> PageArena::Live() const {
    std::lock_guard lock(mutex_);
    // Each free cancels one allocation at its address. Frees that match no block, such as of 0,
    // change nothing.
    std::multiset<uint32_t> freed(frees_.begin(), frees_.end());
    std::vector<uint32_t> live;
    for (const Block& block : allocations_) {
        if (block.address == 0) continue;
        const auto it = freed.find(block.address);
        if (it != freed.end()) {
            freed.erase(it);
            continue;
        }
        live.push_back(block.address);
    }
    return live;
}

uint32_t PageArena::Used() const {
    std::lock_guard lock(mutex_);
    return next_ - base_;
}

// Answers the first word outside the blocks that no longer holds kCanary, going up from the base.
// A freed block still counts as a block, so writes into it aren't reported.
std::optional<uint32_t> PageArena::OutsideWritten() const {
    std::lock_guard lock(mutex_);
    std::vector<Block> blocks;
    for (const Block& block : allocations_)
        if (block.address != 0) blocks.push_back(block);
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.address < b.address; });
    uint32_t at = base_;
    size_t b = 0;
    while (at < base_ + size_) {
        if (b < blocks.size() && at >= blocks[b].address) {
            // Skips to the word after the block's asked size, not its rounded one, so slack is
            // checked too: for 10 bytes the check resumes at +12, and bytes 10 and 11 go
            // unchecked.
            at = blocks[b].address + ((blocks[b].size + 3) & ~3u);
            ++b;
            continue;
        }
        const uint32_t end = b < blocks.size() ? blocks[b].address : base_ + size_;
        for (; at < end; at += 4)
            if (image_.Read<uint32_t>(at) != kCanary) return at;
    }
    return std::nullopt;
}

}  // namespace test_support::camera_anim_files
