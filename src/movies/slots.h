// The movie class's native slots: they keep the guest Movie record's words
// as the title's own slots do, but open, clock and draw the movie with the
// host player (movies/player.h) and the native renderer.
#pragma once

#include <cstdint>
#include <memory>

namespace movies {

class Player;
struct PlayerOptions;

// The player of a guest movie's entry; `has_entry` (when given) says whether
// the movie has an entry at all (an entry holds no player when its open
// failed).
std::shared_ptr<Player> PlayerOf(uint32_t movie, bool* has_entry = nullptr);
// Drops every entry (tests).
void ForgetPlayers();

// The renderer's movie entry the frame path draws with; tests replace it.
using DrawMovieCall = void (*)(uint8_t* base, uint32_t device, uint32_t width, uint32_t height,
                               const uint8_t* luma, const uint8_t* chroma_b, const uint8_t* chroma_r);
void SetDrawMovieCall(DrawMovieCall call);  // null: the native renderer's
// The options Play opens players with: the defaults (the title's codecs and
// the steady clock) unless tests set others.
void SetSlotPlayerOptions(const PlayerOptions& options);

namespace movie {

void Play(uint8_t* base, uint32_t movie, uint32_t name);
void Start(uint8_t* base, uint32_t movie);
void Stop(uint8_t* base, uint32_t movie);
void Pause(uint8_t* base, uint32_t movie);
void Resume(uint8_t* base, uint32_t movie);
void Release(uint8_t* base, uint32_t movie);
void RenderFrame(uint8_t* base, uint32_t movie);
uint32_t GetState(uint8_t* base, uint32_t movie);

}  // namespace movie
}  // namespace movies
