/*
 * Implements the movie operations on a guest record: each one reads or rewrites the record's
 * status and state words in guest memory, and most also drive a host player kept in a map under
 * the record's address. Play fills both sides, Start, Stop, Pause and Resume move between states,
 * RenderFrame draws the current picture and stops the movie at its end, and Release drops the map
 * entry. The map, the draw call and the options are shared, each behind its own mutex or atomic,
 * and players are called with the map unlocked.
 */
#include "movies/slots.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "base/log.h"
#include "game_data/paths.h"
#include "graphics/renderer/entry_points.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "movies/player.h"
#include "records/movies.h"

namespace movies {
namespace {

namespace gm = guest_movie;
using guest::load_be;
using guest::store_be;

std::mutex players_mutex;
// A key can hold a null player, so finding an entry doesn't prove there is something to play.
std::map<uint32_t, std::shared_ptr<Player>> players;
std::atomic<DrawMovieCall> draw_movie{nullptr};
std::mutex options_mutex;
PlayerOptions slot_options;

uint32_t Word(uint8_t* base, uint32_t movie, uint32_t offset) { return load_be<uint32_t>(base, movie + offset); }
void SetWord(uint8_t* base, uint32_t movie, uint32_t offset, uint32_t value) {
    store_be<uint32_t>(base, movie + offset, value);
}
bool Loaded(uint8_t* base, uint32_t movie) { return Word(base, movie, gm::kJobStatus) == gm::kLoaded; }
uint32_t State(uint8_t* base, uint32_t movie) { return Word(base, movie, gm::kState); }

// The name at `name`: bytes up to the first zero, at most 260; addresses
// wrap at 2^32.
std::string GuestName(uint8_t* base, uint32_t name) {
    std::string text;
    // Address 0 gives an empty name instead of whatever bytes lie at guest address 0.
    if (name == 0) return text;
    for (uint32_t i = 0; i < gm::kNameBytes; ++i) {
        const char c = static_cast<char>(base[static_cast<uint32_t>(name + i)]);
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

// The name as the guest record holds it (for the decode error's line).
std::string RecordName(uint8_t* base, uint32_t movie) { return GuestName(base, movie + gm::kName); }

}  // namespace

std::shared_ptr<Player> PlayerOf(uint32_t movie, bool* has_entry) {
    std::lock_guard guard(players_mutex);
    const auto found = players.find(movie);
    if (has_entry) *has_entry = found != players.end();
    // The copied shared_ptr keeps the player alive for the caller even if Play or Release takes it
    // out of the map right after the unlock.
    return found == players.end() ? nullptr : found->second;
}

void ForgetPlayers() {
    // Declared outside the locked block, so the players die when the function returns: after the
    // unlock and after the audio source is cleared.
    std::map<uint32_t, std::shared_ptr<Player>> dropped;
    {
        std::lock_guard guard(players_mutex);
        dropped.swap(players);
    }
    SetAudioSource(nullptr);
}

void SetDrawMovieCall(DrawMovieCall call) { draw_movie.store(call); }

void SetSlotPlayerOptions(const PlayerOptions& options) {
    std::lock_guard guard(options_mutex);
    slot_options = options;
}

namespace movie {

void Play(uint8_t* base, uint32_t movie, uint32_t name) {
    QEL_LOG_ONCE("sub_820AEC10 Movie::Play");
    const std::string text = GuestName(base, name);
    // Fills the whole field: a 5-byte name takes bytes 0 to 4 and the rest become zero. A name
    // that fills the field has no terminator, which GuestName's own bound allows for. The text was
    // copied to the host first, so `name` may point into this very field.
    for (uint32_t i = 0; i < gm::kNameBytes; ++i) {
        base[static_cast<uint32_t>(movie + gm::kName + i)] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
    }
    std::string reason = "isn't in the game's data";
    std::shared_ptr<Player> player;
    if (const auto relative = game_data::RelativePath(text)) {
        if (const auto path = game_data::Find(*relative)) {
            PlayerOptions options;
            {
                // Copied so that the lock isn't held while the file is opened.
                std::lock_guard guard(options_mutex);
                options = slot_options;
            }
            player = Player::Open(*path, &reason, options);
        }
    }
    if (player) {
        base::Log(base::LogLevel::kInfo, "movies: {} opened{}", text, player->HasAudio() ? "" : " (no sound)");
    } else {
        base::Log(base::LogLevel::kError, "movies: {} {}; it ends at once", text, reason);
    }
    std::shared_ptr<Player> replaced;
    {
        std::lock_guard guard(players_mutex);
        // A null player is stored too, which replaces an older movie's player even when the new
        // open failed. The old one is moved out so that it isn't destroyed under the lock.
        replaced = std::exchange(players[movie], std::move(player));
    }
    replaced.reset();  // destroyed here when no slot still holds it
    // Marked loaded after a failed open as well: Start then still sets the playing state, and the
    // next RenderFrame finds no player and sets it back to stopped, so the title sees a movie that
    // ended.
    SetWord(base, movie, gm::kJobStatus, gm::kLoaded);
    SetWord(base, movie, gm::kState, gm::kStopped);
}

void Start(uint8_t* base, uint32_t movie) {
    QEL_LOG_ONCE("sub_820AE4E0 Movie::Start");
    // Any loaded state will do here, so a paused or already playing movie is started as well.
    if (!Loaded(base, movie) || State(base, movie) == gm::kNothingLoaded) return;
    SetWord(base, movie, gm::kState, gm::kPlaying);
    if (const auto player = PlayerOf(movie)) {
        player->Start();
        // The audio source gets a raw pointer that doesn't keep the player alive.
        SetAudioSource(player.get());
    }
}

void Stop(uint8_t* base, uint32_t movie) {
    QEL_LOG_ONCE("sub_820AE828 Movie::Stop");
    const uint32_t state = State(base, movie);
    if (!Loaded(base, movie) || (state != gm::kPlaying && state != gm::kPaused)) return;
    SetWord(base, movie, gm::kState, gm::kStopped);
    if (const auto player = PlayerOf(movie)) {
        // The player is only paused and stays in the map, so a later Start finds it again.
        player->Pause();
        SetAudioSource(nullptr);
    }
}

void Pause(uint8_t* base, uint32_t movie) {
    QEL_LOG_ONCE("sub_820AE898 Movie::Pause");
    if (!Loaded(base, movie) || State(base, movie) != gm::kPlaying) return;
    SetWord(base, movie, gm::kState, gm::kPaused);
    // Unlike Stop, this leaves the audio source set, which is why Resume doesn't set it again.
    if (const auto player = PlayerOf(movie)) player->Pause();
}

void Resume(uint8_t* base, uint32_t movie) {
    QEL_LOG_ONCE("sub_820AE8F8 Movie::Resume");
    if (!Loaded(base, movie) || State(base, movie) != gm::kPaused) return;
    SetWord(base, movie, gm::kState, gm::kPlaying);
    if (const auto player = PlayerOf(movie)) player->Resume();
}

void Release(uint8_t* base, uint32_t movie) {
    QEL_LOG_ONCE("sub_820AE528 Movie::Release");
    // A playing movie is left alone: it has to be stopped or paused before its player can go.
    if (!Loaded(base, movie) || State(base, movie) == gm::kPlaying) return;
    std::shared_ptr<Player> taken;
    {
        std::lock_guard guard(players_mutex);
        const auto found = players.find(movie);
        // A second release ends here, without touching the audio source.
        if (found == players.end()) return;
        taken = std::move(found->second);
        players.erase(found);
    }
    // Must come before the reset, which may drop the last reference to the player the audio source
    // points at.
    SetAudioSource(nullptr);
    taken.reset();
}

void RenderFrame(uint8_t* base, uint32_t movie) {
    QEL_LOG_ONCE("sub_820AE958 Movie::RenderFrame");
    // Held to the end of the call, so the player that hands out the frame stays alive if its entry
    // is removed meanwhile.
    const auto player = PlayerOf(movie);
    if (!player) {
        SetWord(base, movie, gm::kState, gm::kStopped);
        return;
    }
    if (const Player::Frame* frame = player->CurrentFrame()) {
        const uint32_t device = load_be<uint32_t>(base, gm::kDeviceWord);
        // Loaded once, so that the null test and the call use the same pointer.
        const DrawMovieCall call = draw_movie.load();
        (call ? call : &native::Renderer_DrawMovie)(base, device, frame->width, frame->height, frame->y.data(),
                                                     frame->u.data(), frame->v.data());
    }
    // Tested after the draw, so a picture that is still current is shown in the call that ends the
    // movie.
    if (player->Finished()) {
        // qel-fix: a movie whose pictures the renderer can't take ends here
        // with one error line, as a movie that can't be read.
        if (const auto error = player->TakeDecodeError()) {
            base::Log(base::LogLevel::kError, "movies: {} {}; it ends at once", RecordName(base, movie), *error);
        }
        SetWord(base, movie, gm::kState, gm::kStopped);
    }
}

uint32_t GetState(uint8_t* base, uint32_t movie) {
    QEL_LOG_ONCE("sub_820AEA80 Movie::GetState");
    return State(base, movie);
}

}  // namespace movie
}  // namespace movies
