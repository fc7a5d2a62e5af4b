// The race tally of UI movie 6: its 212-byte record (pointer at
// 0x826D8500), of which the first 168 bytes are the race state's numbers,
// the movie's animations and nodes it plays and fills, the strings of its
// pages, the title's words it compares with and scales by, and the
// addresses of its screens, steps and callees. Big-endian words; offsets in
// bytes from the record's start.
#pragma once

#include <cstdint>

namespace race_tally {

inline constexpr uint32_t kPointer = 0x826D8500u;
inline constexpr uint32_t kRecordBytes = 212, kSourceBytes = 168;

// The record.
inline constexpr uint32_t kKind = 0;       // i32 0-2: the intro, the first page's loop and node (-1, 11)
inline constexpr uint32_t kFirstA = 4;     // i32 shown on the first page
inline constexpr uint32_t kFirstB = 8;     // i32 shown on the first page
inline constexpr uint32_t kFirstValue = 12;  // f32 shown with text 1983
inline constexpr uint32_t kBase = 16;      // i32 part of every total
inline constexpr uint32_t kSecond = 20;    // i32 above 0: the second page; part of the later totals
inline constexpr uint32_t kRecords = 24;   // 17 records {f32 value, i32 number}
inline constexpr uint32_t kRecordStride = 8, kRecordNumber = 4, kRecordSlots = 17;
inline constexpr uint32_t kCount = 160;    // i32 further records revealed one per press
inline constexpr uint32_t kBonus = 164;    // i32 part of every total
inline constexpr uint32_t kTotal = 168;    // i32 the running total
inline constexpr uint32_t kShown = 172;    // i32 records revealed so far
inline constexpr uint32_t kMovie = 180;    // u32 movie 6
inline constexpr uint32_t kSwitch = 184;   // the switch record (28 bytes)
inline constexpr uint32_t kStep = kSwitch + 12, kStepWord = kSwitch + 24;
static_assert(kRecords + kRecordStride * kRecordSlots == kCount);
static_assert(kStepWord + 4 == kRecordBytes && kTotal == kSourceBytes);

inline constexpr uint32_t RecordValue(uint32_t j) { return kRecords + kRecordStride * j; }
inline constexpr uint32_t RecordNumber(uint32_t j) { return RecordValue(j) + kRecordNumber; }

inline constexpr uint32_t kMovieId = 6;
inline constexpr uint32_t kKinds = 3;  // kinds 0-2 play their animations

// The movie's item animations (item -1): the intro is the kind's, the
// first page's loop 11 + kind.
namespace anim {
inline constexpr uint32_t kLoop = 3, kFirstToEnd = 4, kSecondToEnd = 5, kRecordsToEnd = 6;
inline constexpr uint32_t kFirstToSecond = 7, kFirstToRecords = 8, kSecondToRecords = 9, kNextRecord = 10;
inline constexpr uint32_t kFirstPage = 11;
}  // namespace anim

// The nodes: the kind's base index (+108 of node (-1, 11)), the two scroll
// nodes' floats (+68 of (-1, 9) and (-1, 10)), a group's first field and
// count words.
namespace node {
inline constexpr uint32_t kKindNode = 11, kKindWord = 108;
inline constexpr uint32_t kScrollA = 9, kScrollB = 10, kScrollWord = 68;
inline constexpr uint32_t kFirst = 100, kCount = 104;
inline constexpr uint32_t kFirstPage = 7, kSecondPage = 8, kRecordPanel = 9, kPanels = 10;
}  // namespace node

// The strings.
namespace text {
inline constexpr uint32_t kFirstLabels = 1969, kUnit = 2051, kFirstValue = 1983, kSecondLabel = 1973;
inline constexpr uint32_t kPanelA = 1974, kPanelB = 1975, kPanelC = 1973, kPanelD = 1982, kScaled = 2052;
}  // namespace text

// The title's words: the record page's threshold (record 0's value must be
// above it), the scroll nodes' two floats and the scale of a record's value.
namespace words {
inline constexpr uint32_t kThreshold = 0x82000A34u, kScrollA = 0x82000A30u, kScrollB = 0x82000A34u;
inline constexpr uint32_t kScale = 0x8200A510u;  // f64
}  // namespace words

// The actions that advance the tally, and its sound.
inline constexpr uint32_t kSelect = 159, kBack = 158, kAdvanceCue = 0;

namespace fn {
inline constexpr uint32_t kAllocBuffer = 0x82219138u, kFreeBuffer = 0x82219170u;
inline constexpr uint32_t kOpen = 0x8221A1F0u, kRunScreen = 0x8221A090u, kUpdate = 0x8221A2F8u;
inline constexpr uint32_t kSetUpPanels = 0x822197A8u, kShowRecord = 0x82219D00u;
inline constexpr uint32_t kIntroScreen = 0x822191D0u, kFirstPage = 0x82219A78u, kSecondPage = 0x82219B60u;
inline constexpr uint32_t kRecordPage = 0x82219C30u, kFinished = 0x825C8390u;
inline constexpr uint32_t kIntroStep = 0x82219210u, kFirstPageStep = 0x822192B0u;
inline constexpr uint32_t kFirstToSecondStep = 0x822195C0u, kFirstToRecordsStep = 0x82219678u;
inline constexpr uint32_t kSecondToRecordsStep = 0x82219730u, kNextRecordStep = 0x8221A110u;
inline constexpr uint32_t kFirstToEndStep = 0x822193D8u, kSecondToEndStep = 0x822194A0u;
inline constexpr uint32_t kRecordsToEndStep = 0x82219530u;
inline constexpr uint32_t kScreens[5] = {kIntroScreen, kFirstPage, kSecondPage, kRecordPage, kFinished};
inline constexpr uint32_t kSteps[9] = {kIntroStep,         kFirstPageStep,  kFirstToSecondStep,
                                       kFirstToRecordsStep, kSecondToRecordsStep, kNextRecordStep,
                                       kFirstToEndStep,     kSecondToEndStep, kRecordsToEndStep};
}  // namespace fn

// The callees, reached by address.
namespace callee {
inline constexpr uint32_t kPlay = 0x8211D978u, kLoop = 0x8211DDD8u, kStop = 0x8211DE38u;
inline constexpr uint32_t kSetTextFormatted = 0x8211C740u, kSetNodeTextFormatted = 0x8211CA18u;
inline constexpr uint32_t kChild = 0x8259D658u, kVirtualFree = 0x82295330u;
inline constexpr uint32_t kRelease = 0x8000u;
}  // namespace callee

}  // namespace race_tally
