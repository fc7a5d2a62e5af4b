// A sink that keeps the last 2048 messages of the runtime's loggers in memory,
// for the console overlay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace kivo {

class LogCaptureSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    static constexpr std::size_t kCapacity = 2048;

    struct Entry {
        spdlog::level::level_enum level = spdlog::level::info;  // 0 trace ... 6 off
        std::string logger;  // name of the logger that wrote it
        std::string text;    // formatted by the sink's pattern, without trailing CR/LF
    };
    static_assert(sizeof(spdlog::level::level_enum) == 4);

    // What a reader copies out at one moment.
    struct Snapshot {
        std::vector<Entry> entries;  // the held messages, oldest first
        uint64_t head = 0;           // ring slot the next message goes into
        uint64_t count = 0;          // messages held, at most kCapacity
        uint64_t total = 0;          // messages ever captured; tells a reader how many arrived since it looked
    };

    LogCaptureSink() = default;
    ~LogCaptureSink() override = default;

    Snapshot Copy() const;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {}

private:
    std::array<Entry, kCapacity> entries_;
    uint64_t head_ = 0;
    uint64_t count_ = 0;
    uint64_t total_ = 0;
    // Guards the ring against readers; writers take it after the base sink's
    // mutex, never before.
    mutable std::mutex ring_mutex_;
};

}  // namespace kivo
