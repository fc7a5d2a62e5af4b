// The course's two files as tests build them: bytes in their on-disk form
// (offsets from the file's start, big-endian), so that every test loads them
// through the completion in the form under test.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support::course {

// Which form of a function a test runs.
enum class Form { kTranslated, kNative };

struct CourseFile {
    std::vector<uint8_t> bytes;
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
};

}  // namespace test_support::course
