// The vector library's three matrix routines. Element (r, c) of m is the float
// at m + 16r + 4c; vectors are rows multiplied from the left; column 3 is
// never read. The bodies are the inline ones (routines_inline.h).
#include "vector_library/routines_inline.h"
#include "vector_library/vector_routines.h"

namespace vector_library {

void MatrixSetTranslation(uint8_t* base, uint32_t m, uint32_t v) { inlined::MatrixSetTranslation(base, m, v); }
void MatrixRotate(uint8_t* base, uint32_t out, uint32_t m, uint32_t v) { inlined::MatrixRotate(base, out, m, v); }
void MatrixTransformPoint(uint8_t* base, uint32_t out, uint32_t m, uint32_t v) {
    inlined::MatrixTransformPoint(base, out, m, v);
}

}  // namespace vector_library
