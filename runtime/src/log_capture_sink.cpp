// The capture sink's ring of recent messages.
#include "kivo/log_capture_sink.h"

namespace kivo {

// Formatting comes before ring_mutex_ is taken, so Copy waits only for the short store into the
// ring.
void LogCaptureSink::sink_it_(const spdlog::details::log_msg& msg) {
    std::string logger(msg.logger_name.data(), msg.logger_name.size());
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    std::string text(formatted.data(), formatted.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();

    std::lock_guard lock(ring_mutex_);
    Entry& entry = entries_[head_];
    entry.level = msg.level;
    entry.logger = std::move(logger);
    entry.text = std::move(text);
    // head_ is the slot written next; once the ring is full it also holds the oldest entry, which
    // the next message replaces.
    head_ = (head_ + 1) % kCapacity;
    if (count_ < kCapacity) ++count_;
    ++total_;
}

LogCaptureSink::Snapshot LogCaptureSink::Copy() const {
    std::lock_guard lock(ring_mutex_);
    Snapshot snapshot;
    snapshot.head = head_;
    snapshot.count = count_;
    snapshot.total = total_;
    snapshot.entries.reserve(count_);
    // Adding kCapacity first keeps the difference from going below zero: with a capacity of 8,
    // head 1 and count 3, the oldest entry is in slot 6.
    const uint64_t oldest = (head_ + kCapacity - count_) % kCapacity;
    for (uint64_t i = 0; i < count_; ++i) snapshot.entries.push_back(entries_[(oldest + i) % kCapacity]);
    return snapshot;
}

}  // namespace kivo
