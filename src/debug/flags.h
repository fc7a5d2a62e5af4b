// The accessors of the flags defined in src/debug/ (see base/flags.h).
#pragma once

#include "base/flags.h"

// src/debug/flags.cpp
QEL_DECLARE_TEXT_FLAG(capture_dir)
QEL_DECLARE_BOOL_FLAG(find_per_frame_state)
QEL_DECLARE_INT_FLAG(find_per_frame_state_interval_ms)
QEL_DECLARE_TEXT_FLAG(debug_hide)
QEL_DECLARE_TEXT_FLAG(watch_addresses)
QEL_DECLARE_BOOL_FLAG(find_any_steps)
QEL_DECLARE_BOOL_FLAG(watch_lights)
QEL_DECLARE_BOOL_FLAG(find_countdowns)
QEL_DECLARE_BOOL_FLAG(find_idle_timer)
QEL_DECLARE_BOOL_FLAG(find_menu_selection)
QEL_DECLARE_TEXT_FLAG(menu_watch)
QEL_DECLARE_BOOL_FLAG(log_pause_menu)
QEL_DECLARE_BOOL_FLAG(log_pause_movie)
QEL_DECLARE_TEXT_FLAG(dump_image)
QEL_DECLARE_TEXT_FLAG(dump_shader_compiles)

// src/debug/sampler_flags.cpp
QEL_DECLARE_BOOL_FLAG(log_replay_commands)
QEL_DECLARE_BOOL_FLAG(log_thread_cpu)
