// A growing text buffer that callers lend to the code that writes long texts
// a bit at a time (a shader's disassembly, say), so that its storage is
// reused from one text to the next.
#pragma once

#include <string>

namespace kivo::string {

class StringBuffer {
public:
    StringBuffer() = default;

    // Empties the text; the storage stays for the next one.
    void Reset() { text_.clear(); }
    // Appends a NUL-terminated string (nothing for null).
    void Append(const char* text) {
        if (text) text_.append(text);
    }
    void Append(char c) { text_.push_back(c); }

    // A copy of the text so far.
    std::string to_string() const { return text_; }
    size_t length() const { return text_.size(); }

private:
    std::string text_;
};

}  // namespace kivo::string
