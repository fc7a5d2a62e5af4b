// Flags of the debugging aids: state capture, state finders, the pause menu's
// logs, the image and shader compile dumps. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_TEXT_FLAG(capture_dir, "",
    "Folder to record game state into each tick; empty disables")

// The per-frame state finder and its watch lists.
QEL_BOOL_FLAG(find_per_frame_state, false,
    "Find game state that advances on render-only passes, and the code that advances it")

QEL_INT_FLAG(find_per_frame_state_interval_ms, 2000,
    "How often --find_per_frame_state samples a render-only pass (0 = every one; slow)")

QEL_TEXT_FLAG(debug_hide, "",
    "Testing: wrapped draw functions (hex, comma-separated) never to run, to see what they "
    "draw")

QEL_TEXT_FLAG(watch_addresses, "",
    "With --find_per_frame_state, guest addresses (hex, comma-separated) to watch from the "
    "start, logging every change with the code making it")

QEL_BOOL_FLAG(find_any_steps, false,
    "With --find_per_frame_state, look for any steady step (a float changing by less than 1, "
    "or an integer by up to 4, by the same amount in two samples) instead of timer steps only")

QEL_BOOL_FLAG(watch_lights, false,
    "With --find_per_frame_state, watch the light billboards' lights (the first 2 of each "
    "list drawn by sub_8209CC38, up to 64 lists), logging every change")

QEL_BOOL_FLAG(find_countdowns, false,
    "With --find_per_frame_state, look for values counting down (a float in 0..10 going down, "
    "or a small integer going down by one) instead of any timer step")

// The idle-timer finder.
QEL_BOOL_FLAG(find_idle_timer, false,
    "Log guest words that step steadily like a timer in menus (to find the title screen's "
    "idle timer)")

// The menu-selection finder.
QEL_BOOL_FLAG(find_menu_selection, false,
    "While paused, find words that change on render-only passes only while a direction is "
    "held, and log the code changing them by pass type")

QEL_TEXT_FLAG(menu_watch, "",
    "Guest words (hex, comma-separated) to watch like --find_menu_selection's candidates, "
    "without its scan")

// The pause menu log.
QEL_BOOL_FLAG(log_pause_menu, false,
    "Log menu list updates (sub_8220C1E0) and the action mapper's updates (sub_8210C370) "
    "while a direction fires, by pass type; count the mappers' updates and reads by caller "
    "once a second")

// The pause movie log.
QEL_BOOL_FLAG(log_pause_movie, false,
    "While paused, log the words the pause menu's movie update changes (and what changes them "
    "between updates), and the sub-menus' calls setting its nodes, by pass type")

// The image dump.
QEL_TEXT_FLAG(dump_image, "",
    "Write the loaded executable image (0x82000000-0x82980000, big-endian as in guest memory) "
    "to this file at the first frame, then exit")

// The shader compile dump.
QEL_TEXT_FLAG(dump_shader_compiles, "",
    "Compile the game's shaders with its HLSL compiler (D3DXCompileShader sub_822B8F10) even "
    "with --use_hardcoded_shaders, write each one to this directory as "
    "shader_<source>_<profile>.bin (for tools/compiled_shaders) and log each compile; empty "
    "disables")
