// The collision world's step: the guest globals and words it reads, and the
// guards that both forms share.
#pragma once

#include <cstdint>

namespace car_physics::step {

inline constexpr uint32_t kClockGlobal = 0x826C2D80u;     // the collision clock (float)
inline constexpr uint32_t kStepTimeGlobal = 0x826C2D84u;  // the last step's time (float)
inline constexpr uint32_t kWrapConstant = 0x82002AA0u;    // the clock's period
inline constexpr uint32_t kZeroVector = 0x82953790u;      // copied into reset accumulators

// The collision object's words the step uses.
inline constexpr uint32_t kBody = 16;
inline constexpr uint32_t kRecordCurrent = 40;  // the shape record's current placed copy
inline constexpr uint32_t kLargestForce = 160;
inline constexpr uint32_t kMoment = 176;
inline constexpr uint32_t kForceCount = 192;
inline constexpr uint32_t kWeights = 208;
inline constexpr uint32_t kMomentScale = 224;
inline constexpr uint32_t kFirstContact = 240;
inline constexpr uint32_t kOffTrack = 272;
inline constexpr uint32_t kKeepPlacement = 284;
inline constexpr uint32_t kPlaced = 288;
inline constexpr uint32_t kTranslation = 304;

// The frames the translated functions open.
inline constexpr uint32_t kStepFrame = 160;
inline constexpr uint32_t kSolvePairsFrame = 176;
inline constexpr uint32_t kWorldTrackFrame = 112;
inline constexpr uint32_t kObjectTrackFrame = 112;
inline constexpr uint32_t kMergeFrame = 304;
inline constexpr uint32_t kRespondFrame = 416;

// The hit record (80 bytes; CollisionRecord::Copy moves the first 68).
inline constexpr uint32_t kPoint = 0;
inline constexpr uint32_t kNormal = 16;
inline constexpr uint32_t kDirection = 32;
inline constexpr uint32_t kDepth = 48;
inline constexpr uint32_t kKind = 56;
inline constexpr uint32_t kKey = 60;
inline constexpr uint32_t kMerged = 0xFFFFFFFFu;     // the key of a record merged into an earlier one
inline constexpr uint32_t kGroupBits = 0x07000000u;  // the kind's group bits

}  // namespace car_physics::step

namespace car_physics {

// Both forms: the number of hit records a course query reported, cut to the
// world's records per buffer (with one error line the first time a query
// reports more).
uint32_t ClampTrackHits(uint32_t hits, uint32_t records);

// Both forms: a track hit found the contact pool full and got no contact
// (the title's own behaviour); counted, and the count logged at debug level
// at most once a second.
void CountDroppedContact();
// Contacts dropped since the process started (for tests).
uint64_t DroppedContacts();

// sub_820B7ED0 CollisionRecords::Merge(r3 destination, r4 summary, r5 source,
// r6 n) -> the records kept; temporaries in the 304-byte frame at `frame`.
// `f1` holds the caller's f1 and receives what the translated merge leaves
// there (the last squared push length it split).
uint32_t CollisionRecordsMerge(uint8_t* base, uint32_t destination, uint32_t summary, uint32_t source, uint32_t n,
                               uint32_t frame, double* f1);

}  // namespace car_physics
