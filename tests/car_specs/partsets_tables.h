// The default part sets as the title's start-up build leaves them: the 49
// part groups and the default parts, written as lists of bits and runs
// ("0-2, 10-12, 100"), and the words a bit set of that content holds (bit n is
// the bit 1 << (n & 31) of big-endian word n >> 5).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace car_specs_partsets_test {

inline constexpr uint32_t kPartSetWords = 15;   // 480 bits, 0 to 453 used
inline constexpr uint32_t kSlotIdSetWords = 7;  // 224 bits, 0 to 198 used

// The globals the start-up build writes, and the one it leaves alone.
inline constexpr uint32_t kGroupSets = 0x826C3044u;  // 49 part sets, 60 bytes apart
inline constexpr uint32_t kGroupCount = 49;
inline constexpr uint32_t kDefaultSlotIds = 0x826C3C24u;
inline constexpr uint32_t kExtra = 0x826C3E34u;
inline constexpr uint32_t kScratchParts = 0x826C4064u;
inline constexpr uint32_t kDefaultParts = 0x826C50A8u;
inline constexpr uint32_t kAllSlotIds = 0x826C50E4u;

// Group g's parts; group 30 has none.
inline const std::vector<std::string_view>& GroupParts() {
    static const std::vector<std::string_view> groups = {
        "0, 10, 20, 27, 34, 41, 48, 55, 62, 69, 76, 80, 84, 88, 95, 108, 119, 130, 141, 152, 170, 174, 178, 182, "
        "186, 189, 389, 391, 395, 400, 404-410, 415, 420, 425, 430, 435",
        "0-19", "0-9", "10-19", "20-33", "20-26", "27-33", "34-40", "41-47", "48-54", "55-61",            // 1 to 10
        "62-68", "69-75", "76-87", "76-79", "80-83", "84-87", "88-94", "95-107", "95", "96-99",          // 11 to 20
        "100-103", "104-107", "108-118", "119-129", "130-140", "141-151", "152-169", "152-157",          // 21 to 28
        "158-163", "", "170-173", "174-177", "178-181", "182-185", "186-188", "189-388", "389-390",      // 29 to 37
        "391-394", "395-399", "400-403", "404-409", "410-434", "410-414", "415-419", "420-424",          // 38 to 45
        "425-429", "430-434", "435-453",                                                                 // 46 to 48
    };
    return groups;
}

inline constexpr std::string_view kDefaultPartList =
    "0-2, 10-12, 20-22, 27-29, 34-36, 41-43, 48-50, 55-57, 62-64, 69-71, 76-77, 80-81, 84-85, 88-90, 95-96, 100, "
    "104, 108-113, 119-124, 130-135, 141-146, 152-163, 170-186, 189-390, 395-398, 400-453";

// The bits a list names, in the order it names them.
inline std::vector<uint32_t> BitsOf(std::string_view list) {
    std::vector<uint32_t> bits;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string_view::npos) end = list.size();
        const std::string item(list.substr(at, end - at));
        const size_t dash = item.find('-');
        const uint32_t first = static_cast<uint32_t>(std::stoul(item.substr(0, dash)));
        const uint32_t last = dash == std::string::npos ? first : static_cast<uint32_t>(std::stoul(item.substr(dash + 1)));
        for (uint32_t bit = first; bit <= last; ++bit) bits.push_back(bit);
        at = end + 1;
    }
    return bits;
}

// The words of a set of `words` words holding exactly the listed bits.
inline std::vector<uint32_t> WordsOf(std::string_view list, uint32_t words) {
    std::vector<uint32_t> set(words, 0);
    for (uint32_t bit : BitsOf(list)) set.at(bit / 32) |= 1u << (bit % 32);
    return set;
}

}  // namespace car_specs_partsets_test
