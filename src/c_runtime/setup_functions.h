// The standard library's start-up steps and the compiler's array constructor
// and destructor iterators, natively. They leave guest memory exactly as the
// title's own routines do.
#pragma once

#include <array>
#include <cstdint>

namespace c_runtime {

// _cfltcvt_init: the float-conversion hooks, ten words from 0x8266BA5C.
inline constexpr uint32_t kFloatConversionHooks = 0x8266BA5C;
inline constexpr std::array<uint32_t, 10> kFloatConversionHookValues{
    0x825AEB70, 0x825ADF20, 0x825ADF10, 0x825ADF18, 0x825ADE90,
    0x825AEB70, 0x825AEB20,  // the %f conversion dispatcher, at 0x8266BA74
    0x825ADEB0, 0x825ADDD8, 0x825ADD38,
};

// The words the start-up's pointer setters write.
inline constexpr uint32_t kHandler82971170 = 0x82971170;
inline constexpr uint32_t kHandler82971178 = 0x82971178;
inline constexpr uint32_t kInvalidParameterHandler = 0x82978320;
inline constexpr uint32_t kCriticalSectionInitializer = 0x8297132C;
inline constexpr uint32_t kDefaultCriticalSectionInitializerWord = 0x82971328;
inline constexpr uint32_t kDefaultCriticalSectionInitializer = 0x825B3498;

// __initmbctable's words and the multibyte-info record it resets.
inline constexpr uint32_t kMbcDoneMark = 0x82978338;
inline constexpr uint32_t kMbcCodePage = 0x8297136C;
inline constexpr uint32_t kMbcCodePageValue = 0xFFFFFFFD;  // -3
inline constexpr uint32_t kMbcLcid = 0x8297135C;
inline constexpr uint32_t kMbcInfoPointer = 0x8266C450;
inline constexpr uint32_t kDefaultCharacterTypes = 0x8266C044;  // 257 bytes
inline constexpr uint32_t kDefaultCaseMap = 0x8266C145;         // 256 bytes

// The multibyte-info record's parts that setSBCS touches.
inline constexpr uint32_t kMbcInfoWords = 0x4;           // three u32
inline constexpr uint32_t kMbcInfoHalfWords = 0x10;      // six u16
inline constexpr uint32_t kMbcInfoCharacterTypes = 0x1C;  // 257 bytes
inline constexpr uint32_t kMbcInfoCaseMap = 0x11D;       // 256 bytes
inline constexpr uint32_t kCharacterTypesSize = 257;
inline constexpr uint32_t kCaseMapSize = 256;

// void _cfltcvt_init() (sub_825A6DB0): writes the ten hooks in address order.
void InitFloatConversions(uint8_t* base);

// The setters of _init_pointers: each stores its value at its word.
void SetHandler82971170(uint8_t* base, uint32_t value);
void SetHandler82971178(uint8_t* base, uint32_t value);
void SetInvalidParameterHandler(uint8_t* base, uint32_t value);
void SetCriticalSectionInitializer(uint8_t* base, uint32_t value);
void SetDefaultCriticalSectionInitializer(uint8_t* base);

// int __initmbctable() (sub_825B6958): once per process image (the done mark
// at 0x82978338), the single-byte code page and its tables; returns 0.
uint32_t InitMbcTable(uint8_t* base);
// setSBCS(record) (sub_825B68C8): the record's words cleared, its tables
// copied from the title's defaults.
void SetSbcs(uint8_t* base, uint32_t record);

// The element routines the iterators handle without a callback.
inline constexpr uint32_t kSetWsToOneConstructor = 0x8209B038;
inline constexpr uint32_t kParticleConstructor = 0x8212B3D0;
inline constexpr uint32_t kEmptyDestructor = 0x82106540;

// Calls one element routine (guest address) on one element (guest address).
using ElementCallback = void (*)(void* closure, uint32_t routine, uint32_t element);

// The compiler's vector constructor iterator (sub_820911A8): the constructor
// on count elements of element_size bytes from array, ascending. Known
// constructors run natively; any other through the callback. A count of 0 or
// less (as a signed 32-bit number) constructs nothing.
void VectorConstruct(uint8_t* base, uint64_t array, uint64_t element_size, uint64_t count, uint64_t constructor,
                     ElementCallback callback, void* closure);

// The compiler's vector destructor iterator (sub_820900C0): the destructor on
// the elements, descending from the last. The empty destructor runs nothing.
void VectorDestruct(uint8_t* base, uint64_t array, uint64_t element_size, uint64_t count, uint64_t destructor,
                    ElementCallback callback, void* closure);

}  // namespace c_runtime
