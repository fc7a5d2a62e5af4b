// The wide print the title makes with formats that carry no conversions.
#pragma once

#include <string>

namespace helpers {

// Copies the format into out, "%%" as one percent sign. Any other percent
// sign (or one at the end) stops the copy and answers false with what was
// copied before it.
bool FormatWithoutArguments(const std::u16string& format, std::u16string& out);

}  // namespace helpers
