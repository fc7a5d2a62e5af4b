// A host shadow of a guest byte buffer: the %f conversion builds its text
// here and writes guest memory only once the whole text is known.
#pragma once

#include <cstdint>
#include <vector>

namespace c_runtime {

class GuestText {
public:
    static constexpr uint64_t kMaxIndex = 0xFFFFF;

    GuestText(uint8_t* base, uint32_t start) : base_(base), start_(start) {}

    bool valid() const { return valid_; }
    uint32_t start() const { return start_; }
    uint64_t length() const { return length_; }  // one more than the highest index written

    // The byte at an index: read from guest memory the first time it is
    // touched, from the shadow afterwards. 0 once the text is invalid.
    uint8_t Get(uint64_t index);
    void Set(uint64_t index, uint8_t byte);

    // The number of bytes before the first NUL at or after `index`.
    uint64_t Length(uint64_t index);
    // Copies `count` bytes from `source` to `destination`, correct for overlaps.
    void Move(uint64_t destination, uint64_t source, uint64_t count);
    // Writes the dirty bytes to guest memory; false (nothing written) when the
    // text is invalid or its range leaves its view or reaches physical memory.
    bool Commit();

private:
    bool Reach(uint64_t index);  // makes room for an index; false when it invalidates the text

    uint8_t* base_;
    uint32_t start_;
    bool valid_ = true;
    uint64_t length_ = 0;
    std::vector<uint8_t> shadow_;
    std::vector<uint8_t> known_;
    std::vector<uint8_t> dirty_;
};

}  // namespace c_runtime
