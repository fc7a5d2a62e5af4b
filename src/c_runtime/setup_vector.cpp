// The compiler's vector constructor and destructor iterators.
#include "c_runtime/setup_functions.h"
#include "guest/once_log.h"
#include "matrix_math/set_ws_to_one.h"
#include "race_overlays/particle_construct.h"

namespace c_runtime {

// Walks a guest array and runs one element routine per element, forwards for construction and
// backwards for destruction. Construction picks a native routine by guest address and falls back
// to the callback, while destruction has only the callback, or nothing for the empty destructor.
// The closure passes through untouched, and addresses advance in 32-bit arithmetic.
void VectorConstruct(uint8_t* base, uint64_t array, uint64_t element_size, uint64_t count, uint64_t constructor,
                     ElementCallback callback, void* closure) {
    QEL_LOG_ONCE("sub_820911A8 vector constructor iterator");
    const int32_t elements = static_cast<int32_t>(static_cast<uint32_t>(count));
    const uint32_t size = static_cast<uint32_t>(element_size);
    const uint32_t routine = static_cast<uint32_t>(constructor);
    uint32_t element = static_cast<uint32_t>(array);
    for (int32_t i = 0; i < elements; ++i, element += size) {
        if (routine == kSetWsToOneConstructor) {
            matrix_math::SetWsToOne(base, element);
        } else if (routine == kParticleConstructor) {
            race_overlays::ParticleConstruct(base, element);
        } else {
            callback(closure, routine, element);
        }
    }
}

void VectorDestruct(uint8_t* /*base*/, uint64_t array, uint64_t element_size, uint64_t count, uint64_t destructor,
                    ElementCallback callback, void* closure) {
    QEL_LOG_ONCE("sub_820900C0 vector destructor iterator");
    const uint32_t routine = static_cast<uint32_t>(destructor);
    // Tested before the count, since an empty destructor needs no walk whatever the array holds.
    if (routine == kEmptyDestructor) return;
    const int32_t elements = static_cast<int32_t>(static_cast<uint32_t>(count));
    // Without this, a count of 0 would still form a start address one element below the array.
    if (elements <= 0) return;
    const uint32_t size = static_cast<uint32_t>(element_size);
    // array + size x count - size, in 32-bit guest arithmetic.
    uint32_t element = static_cast<uint32_t>(array) + size * static_cast<uint32_t>(elements) - size;
    // With array 0x1000, size 0x10 and count 3, the start is 0x1000 + 0x30 - 0x10 = 0x1020,
    // followed by 0x1010 and 0x1000.
    for (int32_t i = 0; i < elements; ++i, element -= size) callback(closure, routine, element);
}

}  // namespace c_runtime
