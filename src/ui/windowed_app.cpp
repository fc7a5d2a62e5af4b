/*
 * Pairs positional arguments with option names by index, up to the shorter list's length: names
 * {in, out} with the single argument x give {in: x}.
 */
#include "ui/windowed_app.h"

#include <algorithm>

namespace kivo::ui {

std::map<std::string, std::string> MapPositionalOptions(const std::vector<std::string>& option_names,
                                                        const std::vector<std::string>& positional) {
    std::map<std::string, std::string> options;
    const size_t n = std::min(option_names.size(), positional.size());
    for (size_t i = 0; i < n; ++i) options[option_names[i]] = positional[i];
    return options;
}

}  // namespace kivo::ui
