// The debugging table of the vertex and index buffer objects the replayed
// commands bind, filled only while native_renderer_log_buffers is set, and
// the header ranges through which memcpy tells a copy into such a header.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace native::buffers {

// A buffer object's header: the words the log reads, big-endian in guest memory.
inline constexpr uint32_t kHeaderCommonWord = 0;
inline constexpr uint32_t kHeaderDataWord = 24;
inline constexpr uint32_t kHeaderSizeWord = 28;
inline constexpr uint32_t kHeaderSize = 32;

// Shared by the render thread, which enters known headers, and memcpy on any
// guest thread, which checks its copies against them and counts them.
class HeaderRanges {
public:
    void Enter(uint32_t header);

    struct CopyCounts {
        uint64_t into_headers = 0;
        uint64_t into_physical_views = 0;
        uint64_t physical_bytes = 0;
    };
    // Counts one copy; answers the header it writes into, if any.
    std::optional<uint32_t> CountCopy(uint32_t destination, uint32_t size);
    // The counts since the last call, zeroed.
    CopyCounts TakeCounts();

private:
    std::mutex lock_;
    std::map<uint32_t, uint32_t> ends_;  // header address -> address + 32
    CopyCounts counts_;
};

HeaderRanges& Headers();

// One message of the log's allowance, or none when it is used up.
class Allowance {
public:
    explicit constexpr Allowance(uint32_t messages) : left_(messages) {}
    bool Take();

private:
    std::mutex lock_;
    uint32_t left_;
};

}  // namespace native::buffers
