// Flags of frame pacing's message delivery, then the render-only passes' per-
// tick state and world-space sprites. They register in this order,
// after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// Message delivery.
QEL_BOOL_FLAG(log_race_changes, false,
    "Log when the game enters and leaves a race (the race's draw step starts or stops "
    "running)")

QEL_BOOL_FLAG(log_game_messages, false,
    "Log game messages delivered and skipped, once a second")

QEL_TEXT_FLAG(render_only_update_handlers, "",
    "Testing: message handler targets (hex, comma-separated) that still get Update on "
    "render-only passes")

QEL_BOOL_FLAG(redraw_race_overlays, true,
    "Record the race overlays (the marker above opponent cars) on render-only passes too")

QEL_BOOL_FLAG(redraw_rival_logo, true,
    "Draw the rival's logo in the rival intro cutscene on render-only passes too (the "
    "cutscene still steps once a tick)")

QEL_BOOL_FLAG(log_recording_handlers, false,
    "Log which message handlers record render commands, by message, once a second")

QEL_TEXT_FLAG(render_only_skip, "",
    "Testing: tick handler or message handler targets (hex, comma-separated) to skip on "
    "render-only passes")

QEL_BOOL_FLAG(log_input, false,
    "Log the input manager's objects once a race, the pause signs on change, and the handlers "
    "run by pass type and pause sign, once a second")

QEL_BOOL_FLAG(log_input_writes, false,
    "Log which tick and message handlers write to the input manager and its listener objects, "
    "by pass type and pause sign, once a second")

QEL_BOOL_FLAG(log_input_reads, false,
    "Log calls to the input processors' button tests by caller, pass type and pause, once a "
    "second")

QEL_BOOL_FLAG(log_tick_handlers, false,
    "Log the main loop tick handlers run on render-only passes, once a second")

// Render-only passes' per-tick state and world-space sprites.
QEL_BOOL_FLAG(per_tick_blink_timers, true,
    "Advance the car blink timers once per tick on render-only passes")

QEL_BOOL_FLAG(per_tick_ui_movies, true,
    "Advance UI movies once per tick on render-only passes")

QEL_BOOL_FLAG(per_tick_ui_movie_tracks, true,
    "On render-only passes, don't apply UI movies' animation tracks that add to a value the "
    "update doesn't put back (they moved ~5x as far: the pause sub-menus' arrow)")

QEL_BOOL_FLAG(per_tick_changed_ui_movies, true,
    "On render-only passes, draw UI movies changed since the logic pass without advancing "
    "them (the pause sub-menus' arrow)")

QEL_BOOL_FLAG(per_tick_texture_animations, true,
    "Advance texture animations (flashing lights) once per tick on render-only passes")

QEL_BOOL_FLAG(per_tick_minimap_blink, true,
    "Advance the minimap's blink clock once per tick on render-only passes")

QEL_BOOL_FLAG(per_tick_play_time, true,
    "Count play time once per tick on render-only passes")

QEL_BOOL_FLAG(log_replays, false,
    "Log how replays from the logic pass's state went, every 2 s")

QEL_BOOL_FLAG(blend_world_sprites, true,
    "Blend world-space sprites (light trails) between ticks")

QEL_BOOL_FLAG(log_world_sprites, false,
    "Log the world-space sprite lists as recorded, every 2 s")

QEL_BOOL_FLAG(log_camera_pass_records, false,
    "Log which camera passes are recorded on logic and render-only passes")

QEL_BOOL_FLAG(log_single_sprites, false,
    "Log each single world-space sprite recorded, 40 lines every 2 s")
