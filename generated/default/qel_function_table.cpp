// The guest function table and the image description the runtime reads. The
// table is gathered from the per-area lists and sorted by guest address before
// main runs, so it is in order before the runtime first reads it.
#include <algorithm>

#include "qel_pch.h"

namespace qel {

PPCFuncMapping kFunctionTable[] = {
#define QEL_GUEST_FUNCTION(address) {0x##address##ull, &sub_##address},
#define QEL_UNBUILT_FUNCTION(address) {0x##address##ull, &sub_##address},
#define QEL_OVERRIDDEN_FUNCTION(address) {0x##address##ull, &sub_##address},
#define QEL_OVERRIDDEN_UNBUILT(address) {0x##address##ull, &sub_##address},
#define QEL_NAMED_FUNCTION(address, name) {0x##address##ull, &__imp__##name},
#define QEL_OVERRIDE_ONLY(address) {0x##address##ull, &sub_##address},
#define QEL_IMPORT(address, name) {0x##address##ull, &__imp__##name},
#include "qel_functions.inc"
#undef QEL_GUEST_FUNCTION
#undef QEL_UNBUILT_FUNCTION
#undef QEL_OVERRIDDEN_FUNCTION
#undef QEL_OVERRIDDEN_UNBUILT
#undef QEL_NAMED_FUNCTION
#undef QEL_OVERRIDE_ONLY
#undef QEL_IMPORT
    {0, nullptr},
};

namespace {
const bool kSorted = [] {
    std::sort(std::begin(kFunctionTable), std::end(kFunctionTable) - 1,
              [](const PPCFuncMapping& a, const PPCFuncMapping& b) { return a.guest < b.guest; });
    return true;
}();
}  // namespace

const kivo::PPCImageInfo kImageInfo = {
    .code_base = guest::kCodeBase,
    .code_size = guest::kCodeSize,
    .image_base = guest::kImageBase,
    .image_size = guest::kImageSize,
    .function_table = kFunctionTable,
    .heap_switch = 0,
    .post_setup_function = nullptr,
    .last_word = 0,
};

}  // namespace qel
