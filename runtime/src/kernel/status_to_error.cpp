// Kernel status words to error codes.
#include <array>
#include <utility>

#include "kivo/kernel_status.h"

namespace kivo::kernel::xboxkrnl {
namespace {

constexpr uint32_t kErrorNoMessageForCode = 317;

// {status, error code}
constexpr std::array<std::pair<uint32_t, uint32_t>, 27> kStatusErrors = {{
    {0x00000000u, 0},     // success
    {0x00000102u, 258},   // timeout: the wait timed out
    {0x00000103u, 997},   // pending: the operation is in progress
    {0x80000005u, 234},   // buffer overflow: more data
    {0x80000006u, 18},    // no more files
    {0x8000001Au, 259},   // no more entries
    {0xC0000001u, 31},    // unsuccessful: a device does not work
    {0xC0000002u, 1},     // not implemented: invalid function
    {0xC0000008u, 6},     // invalid handle
    {0xC000000Du, 87},    // invalid parameter
    {0xC000000Fu, 2},     // no such file
    {0xC0000011u, 38},    // end of file
    {0xC0000017u, 8},     // no memory
    {0xC0000022u, 5},     // access denied
    {0xC0000023u, 122},   // buffer too small
    {0xC0000033u, 123},   // object name invalid
    {0xC0000034u, 2},     // object name not found
    {0xC0000035u, 183},   // object name collision
    {0xC000003Au, 3},     // object path not found
    {0xC0000043u, 32},    // sharing violation
    {0xC000007Bu, 193},   // invalid image format
    {0xC00000BAu, 5},     // file is a directory
    {0xC00000BBu, 50},    // not supported
    {0xC0000103u, 267},   // not a directory
    {0xC000011Fu, 4},     // too many opened files
    {0xC000014Bu, 109},   // pipe broken
    {0xC0000225u, 1168},  // not found
}};

}  // namespace

uint32_t xeRtlNtStatusToDosError(uint32_t status) {
    for (const auto& [known, error] : kStatusErrors) {
        if (known == status) return error;
    }
    // An error code wrapped as a status keeps its code.
    if ((status & 0x3FFF0000u) == 0x00070000u && (status & 0x80000000u) != 0) return status & 0xFFFFu;
    if (status < 0x40000000u) return 0;
    return kErrorNoMessageForCode;
}

}  // namespace kivo::kernel::xboxkrnl
