// What both files of the suite share: counting a line in a log's text, and
// a layout's name as a test name.
#pragma once

#include <cstddef>
#include <string>

namespace race_dialog_test {

inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A parameter's `name` with its spaces as underscores.
struct LayoutName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        std::string n = info.param.name;
        for (char& ch : n) ch = ch == ' ' ? '_' : ch;
        return n;
    }
};

}  // namespace race_dialog_test
