// Camera animation resources as tests build them, and the services a load
// meets, faked: a big-endian chunk chain from chunk and channel
// descriptions (any types, channel ids and sizes); the archive's
// ResourceSize and ResourceById answering from the resources a test added
// and completing each read at once, when the test delivers it, or from a
// host thread of their own, each request with its ticket, and each
// completion, as the archive's own, asking the list of orphaned reads first
// (an orphaned ticket runs no callback and has its owner's buffer released
// with the page release after the read); and the page allocator's VirtualAlloc and
// VirtualFree over an arena of guest memory, guarded between blocks by a
// canary word. The archive's two functions are built, so a suite binding
// them lists 820A0678 and 8209DE48 in its qel_test_stand_ins line; the page
// allocator's are overrides, reached while native_heap is off.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace test_support::camera_anim_files {

struct Channel {
    uint32_t id = 0;
    std::vector<float> samples;
    uint32_t header_size = 20;           // at least 20: the five header words
    std::optional<uint32_t> data_size;   // bytes of samples; none: 4 per sample (others zero or cut)
    uint32_t word12 = 0;
    float length = 0.0f;                 // the +16 word CameraAnims::Length reads
};

struct Chunk {
    uint32_t type = 14;
    std::vector<Channel> channels;
    uint32_t header_size = 48;           // at least 48
    std::array<uint32_t, 8> kept{};      // +16..+47
};

// The bytes of the chain, chunk after chunk; each body size the bytes of
// its channels.
std::vector<uint8_t> Build(const std::vector<Chunk>& chunks);

// Where each size, count and type word of the built chain lies.
struct Word {
    size_t offset;
    std::string name;
};
std::vector<Word> Words(const std::vector<Chunk>& chunks);

// A big-endian word of a built chain rewritten.
void SetWord(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

inline constexpr uint32_t kResourceSize = 0x820A0678u;
inline constexpr uint32_t kResourceById = 0x8209DE48u;
inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;
inline constexpr uint32_t kPageRelease = 0x8000u;  // VirtualFree's release type

class Archive {
public:
    enum class Delivery {
        kAtOnce,      // the completion runs inside ResourceById
        kOnDemand,    // held until DeliverNext
        kFromThread,  // held until StartThread; then a host thread delivers each, in order
    };
    Archive(FakeCallees& fakes, const GuestImage& image, Delivery delivery);
    ~Archive();  // joins the thread
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    void Add(uint32_t id, std::vector<uint8_t> bytes);  // ResourceSize(id) answers its size, 0 unknown
    // ResourceById answers the request's ticket (from kFirstTicket on); the
    // completion gets r3 = the ticket, r4 = the buffer, r5 = the resource's
    // size and r6 = the cookie.
    static constexpr uint32_t kFirstTicket = 0x100;
    struct Request {
        uint32_t id, buffer, callback, cookie, r7, r8;
        uint32_t ticket = 0;
    };
    std::vector<Request> Requests() const;
    size_t Held() const;
    bool DeliverNext();  // on the calling thread; false when none is held
    void StartThread();
    void WaitUntilDelivered();  // every request so far delivered (kFromThread)

private:
    void Deliver(const Request& request, uint32_t stack);
    void Run();

    const GuestImage& image_;
    const Delivery delivery_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint32_t, std::vector<uint8_t>> files_;
    std::vector<Request> requests_;
    std::deque<Request> held_;
    size_t delivering_ = 0;
    uint32_t next_ticket_ = kFirstTicket;
    bool stop_ = false;
    std::thread thread_;
};

// VirtualAlloc(r3 0, r4 size, r5 type, r6 protect) -> r3 and VirtualFree(r3
// block, r4 0, r5 type) over the arena: blocks one after another, 16-byte
// aligned, each followed by a 16-byte gap; the whole arena starts as the
// canary word. Thread-safe.
class PageArena {
public:
    static constexpr uint32_t kCanary = 0xC0DEFACEu;
    PageArena(FakeCallees& fakes, const GuestImage& image, uint32_t base, uint32_t size);
    PageArena(const PageArena&) = delete;
    PageArena& operator=(const PageArena&) = delete;

    void Refuse(uint32_t n);  // the n-th allocation from now on (from 0) answers 0
    void RefuseAll(bool refuse = true);
    struct Block {
        uint32_t address, size;
    };
    std::vector<Block> Allocations() const;  // in order, refused ones with address 0
    std::vector<uint32_t> Frees() const;     // the blocks given back, in order
    std::vector<uint32_t> Live() const;      // allocated, not freed
    uint32_t Used() const;                   // the arena's bytes handed out so far
    // The first arena word outside every block handed out that is not the
    // canary (its address), or none.
    std::optional<uint32_t> OutsideWritten() const;

private:
    const GuestImage& image_;
    const uint32_t base_, size_;
    mutable std::mutex mutex_;
    uint32_t next_;
    uint32_t count_ = 0;
    bool refuse_all_ = false;
    std::set<uint32_t> refused_;
    std::vector<Block> allocations_;
    std::vector<uint32_t> frees_;
};

}  // namespace test_support::camera_anim_files
