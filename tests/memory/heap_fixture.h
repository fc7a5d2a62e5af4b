// Fixtures of the memory suite: a guest image with the runtime's memory object
// over it and a native heap that starts unreserved, and a capture of the
// native layer's log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/log.h"
#include "base/log_testing.h"
#include "kivo/memory.h"
#include "memory/heap_testing.h"
#include "support/guest_image.h"
#include "support/temp_folder.h"

namespace memory_test {

// The log from construction on, at debug level, as the text of its file.
class CapturedLog {
public:
    CapturedLog() {
        base::testing::ResetLogForTest();
        base::StartLogFile(path_, "debug");
    }
    ~CapturedLog() { base::testing::ResetLogForTest(); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::string Text() const { return test_support::ReadAll(path_); }
    size_t Count(const std::string& needle) const {
        const std::string text = Text();
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }
    // Lines of that level ("info", "warning", "error") on the category "qel"
    // that hold the message.
    size_t Lines(const std::string& level, const std::string& message) const {
        return LinesIn(Text(), level, message);
    }
    static size_t LinesIn(const std::string& text, const std::string& level, const std::string& message) {
        size_t n = 0, start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.find("[" + level + "] [qel]") != std::string::npos && line.find(message) != std::string::npos) ++n;
            start = end + 1;
        }
        return n;
    }

private:
    test_support::TempFolder folder_{"qel_memory_log"};
    std::string path_ = folder_.File("qel.log");
};

class HeapTest : public testing::Test {
protected:
    void SetUp() override { memory::testing::ResetHeap(); }
    void TearDown() override { memory::testing::ResetHeap(); }

    uint8_t* base() const { return image_.base(); }
    uint32_t range() const { return memory::testing::RangeBase(); }

    test_support::GuestImage image_;
    std::unique_ptr<kivo::memory::Memory> memory_ = kivo::memory::Memory::CreateOver(image_.base());
};

}  // namespace memory_test
