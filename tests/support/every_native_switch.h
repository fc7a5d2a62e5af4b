// Every native_* switch of the program set one way for the life of the
// object, and put back to the values it found after.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class EveryNativeSwitch {
public:
    explicit EveryNativeSwitch(bool on);
    ~EveryNativeSwitch();
    EveryNativeSwitch(const EveryNativeSwitch&) = delete;
    EveryNativeSwitch& operator=(const EveryNativeSwitch&) = delete;

    size_t count() const { return saved_.size(); }

private:
    std::vector<std::pair<std::string, std::string>> saved_;  // {name, value}
};

}  // namespace test_support
