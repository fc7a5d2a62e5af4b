// Frame pacing's overrides that make UI movies advance once per tick while
// they are drawn on every pass: UiMovie::UpdateAndDraw (sub_8211D2F8) replays
// a render-only update from the state the logic pass left, and
// UiMovie::ApplyTrack (sub_825A0548) keeps additive tracks from creeping on
// render-only passes. Both report to the pause-movie log while
// log_pause_movie is set. Main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kivo/ppc_context.h"

namespace frame_pacing {

// Bytes of a movie record kept per update, from the movie's address on.
inline constexpr uint32_t kUiMovieBlockSize = 0xA000;
// Logic passes after which a state no logic pass rewrote is dropped.
inline constexpr uint64_t kUiMovieStateTicks = 4;
// The UI movie library's track type table and its ready byte.
inline constexpr uint32_t kTrackTypeTable = 0x82970C28;
inline constexpr uint32_t kTrackTypeTableReady = 0x82970C20;
// The node's count and the track's index that place a per-node target.
inline constexpr uint32_t kNodeCount = 112;
inline constexpr uint32_t kTrackIndex = 12;

// The replay decision around the translated UiMovie::UpdateAndDraw
// (r3 = the movie, r4 = hold).
void UpdateUiMovie(PPCContext& ctx, uint8_t* base);
// r3 = the movie, r4 = hold: UpdateUiMovie inside the track-record bracket.
void UpdateAndDrawUiMovie(PPCContext& ctx, uint8_t* base);
// r3 = the node, r4 = the track.
void ApplyUiMovieTrack(PPCContext& ctx, uint8_t* base);

// The replay outcomes counted for the summary lines of --log_replays.
void CountReplay(const char* text, int number);

// For tests: the kept (movie, occurrence) states, the put-back set's size,
// and everything back as at start.
size_t UiMovieStatesForTesting();
size_t UiMoviePutBackForTesting();
void ResetUiMovieReplayForTesting();

}  // namespace frame_pacing
