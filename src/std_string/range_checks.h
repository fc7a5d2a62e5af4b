// The range checks every copying string operation makes before it changes
// anything, and the checked copy behind the title's character copy.
#pragma once

#include <cstdint>

#include "c_runtime/guest_views.h"
#include "std_string/string_object.h"

namespace std_string {

// A destination that already exists: not null, below the physical views and
// within its view.
inline bool AcceptableDestination(uint32_t destination, uint32_t count) {
    return destination != 0 && destination < kPhysicalViews && c_runtime::InOneView(destination, count);
}

inline bool AcceptableSource(uint32_t source, uint32_t count) {
    return source != 0 && c_runtime::InOneView(source, count);
}

// Both acceptable, and not sharing memory through any view.
inline bool AcceptableCopy(uint32_t destination, uint32_t source, uint32_t count) {
    return AcceptableDestination(destination, count) && AcceptableSource(source, count) &&
           !c_runtime::MayShare(destination, count, source, count);
}

// memcpy_s(destination, destination_size, source, count) as the title's
// character copy makes it: nothing for a count of 0, else one host copy. The
// callers' checks exclude every failure; one that happens nevertheless ends
// the process after "std::string: <label>: memcpy_s(...) failed after its checks".
void CopyChecked(uint8_t* base, uint32_t destination, uint32_t destination_size, uint32_t source, uint32_t count,
                 const char* label);

// "std::string: <label> refused after its checks", then the process ends:
// a step that cannot fail did, after the object began to change.
[[noreturn]] void RefusedAfterChecks(const char* label);

}  // namespace std_string
