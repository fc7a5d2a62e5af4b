// The guest's debug-print formats, expanded on the host: integer and text
// conversions with their flags, width, precision and length letters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kivo::kernel {

// Expands the format with the argument registers in order (%s reads a guest
// text at the argument's address). Answers nothing when the format asks for
// what is not handled here (floating point, wide texts, %n, a '*' width) or
// for more arguments than there are, so that the caller shows the raw format.
std::optional<std::string> ExpandDebugFormat(const uint8_t* base, std::string_view format,
                                             std::span<const uint64_t> args);

}  // namespace kivo::kernel
