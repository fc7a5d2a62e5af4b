/*
 * Copies a format in one pass, reducing doubled percent signs.
 */
#include "helpers/wide_format.h"

namespace helpers {

bool FormatWithoutArguments(const std::u16string& format, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            out.push_back(format[i]);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            out.push_back(u'%');
            // Steps over the second sign so it cannot start another pair: "%%%%" gives two signs.
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace helpers
