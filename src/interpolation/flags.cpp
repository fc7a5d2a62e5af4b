// Flags of interpolation between ticks. They register in this
// order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// Declares the switches that choose how motion between ticks is blended, paired and cached, along
// with diagnostics. Each entry gives a name, a default and a help text. The logging flags default
// to off, while most of the blending and pairing behaviour defaults to on. Some flags depend on
// others: log_stepping_constants, debug_zero_owners and log_upload_owners need log_slot_callers,
// which is declared last. The caching flags, publish_by_tick and native_allocate_slots are
// described as giving the same results either way, so a visible difference when toggling one
// points to a bug and not to a setting.
QEL_BOOL_FLAG(interpolate_draw_state, true,
    "Smooth motion between 30 Hz ticks in races by blending cameras and object transforms")

QEL_BOOL_FLAG(blend_while_drawing, false,
    "Also blend cameras and objects while render-only passes draw (changes what the game "
    "culls, so pairings with the logic pass can slip)")

QEL_BOOL_FLAG(blend_pixel_constants, true,
    "Blend per-object pixel shader constants (lighting) between ticks")

QEL_BOOL_FLAG(log_stepping_constants, false,
    "Log constant uploads that change at the tick rate rather than every frame (left at 30 "
    "Hz), with the code that recorded them; needs --log_slot_callers")

QEL_BOOL_FLAG(log_overlay_products, false,
    "Log the race overlays' camera products as replayed, 12 frames every 3 s")

QEL_BOOL_FLAG(log_overlay_uploads, false,
    "Log every shader constant upload the race overlays recorded, as replayed, 12 frames "
    "every 3 s")

QEL_BOOL_FLAG(strict_pixel_pairing, true,
    "Leave per-object pixel constants unblended after a draw that isn't a known camera "
    "product, instead of pairing them by the product before it")

QEL_BOOL_FLAG(blend_object_extras, true,
    "Blend the per-object uploads' world matrix (c4-c7) and camera position (c8) along with "
    "c0-c3 (the paint's reflections)")

QEL_BOOL_FLAG(log_object_extras, false,
    "Log how often c4-c8 of substituted per-object uploads change, with examples, every 2 s")

QEL_TEXT_FLAG(debug_zero_owners, "",
    "Testing: vertex or pixel constant uploads recorded by these callers (hex, "
    "comma-separated; needs --log_slot_callers) are replayed as zeros, so their draws vanish")

QEL_BOOL_FLAG(log_upload_owners, false,
    "Log the callers recording vertex constant uploads, with uploads per frame, every 5 s "
    "(needs --log_slot_callers)")

QEL_BOOL_FLAG(motion_blur_by_tick, true,
    "Blend the motion blur's previous view-projection (c100 x4) on render-only frames too: "
    "the game copies the same matrix all tick, from the view's +8080 on the logic pass and "
    "+8144 after, so it's noted under the logic pass's address (otherwise only logic frames "
    "blend it: a 30 Hz pulse)")

QEL_BOOL_FLAG(log_motion_blur_velocity, false,
    "Log, every 5 s for ~40 passes, the motion blur's previous view-projection (c100 x4, "
    "copied at 8213653C from the view's +8080 or +8144): which one, how far the camera moved "
    "between the two, and how the replay changed it")

QEL_BOOL_FLAG(log_blend_state, false,
    "Log how many cameras and objects were blended, once a second")

QEL_BOOL_FLAG(log_replayed_constants, false,
    "Log the vertex constant matrices the render thread replays, once a second")

QEL_BOOL_FLAG(pixel_blend_from_latest, true,
    "Blend per-object lighting from the last value recorded in the previous tick to this "
    "frame's (false: only frames recording the tick's first value are blended)")

QEL_BOOL_FLAG(blend_only_light_slots, false,
    "Blend only the per-object lighting's light positions and directions (the headlights) and "
    "leave the rest as recorded (default: blend all of it)")

QEL_BOOL_FLAG(blend_lighting_camera, true,
    "Blend the per-object lighting's camera (c0-c3 view, c4 position) as a whole (false: by "
    "component, with c1.x, c3.xyz and c4.x as switches)")

QEL_BOOL_FLAG(switch_light_slots, true,
    "A per-object light slot whose light changed between ticks takes the tick's light and the "
    "rest of the lighting blends (false: the whole upload is left as recorded)")

QEL_BOOL_FLAG(pair_by_object, true,
    "Pair the per-object recorder's products between ticks by the part being drawn (its "
    "caller's r31), not only by order, so culling or reordering doesn't pair a wheel with "
    "another wheel or car")

QEL_BOOL_FLAG(log_moving_products, false,
    "Log moving objects drawn out of step: render-only mismatches, products not blended or "
    "unpaired, pairings that move unlike their neighbors, and jumps between frames")

QEL_BOOL_FLAG(log_cockpit_judder, false,
    "Log where the camera is in the frame of each part within 3 m of it (the cockpit) frame "
    "by frame, and its jerk (second difference): a part shaking against the view, every 2 s")

QEL_BOOL_FLAG(log_pixel_outcomes, false,
    "Log what happened to the per-object lighting uploads (blended, unpaired, rejected...), "
    "for moving and still objects, every 2 s")

QEL_BOOL_FLAG(log_camera_copies, false,
    "Log copies of cameras (the headlight projector's among them) left unpaired between "
    "ticks, what the previous tick held under the same camera address, and how many camera "
    "numbers exist, every 2 s")

QEL_BOOL_FLAG(sticky_camera_ids, true,
    "A camera address keeps the camera number it used while its projection stays within the "
    "tolerance of the last one there, so a projection that drifts (the headlight projector's) "
    "keeps its number instead of taking new ones and flipping between two, which left it "
    "unpaired, drawn at the tick")

QEL_BOOL_FLAG(double_precision_blending, false,
    "Blend an object's and its camera's positions in double precision and multiply with only "
    "their difference, so float rounding far from the map's origin (~1 mm at 10 km) doesn't "
    "make the cockpit judder against the view")

QEL_BOOL_FLAG(camera_ids_ignore_depth_offset, true,
    "Number cameras by aspect ratio and depth scale only: the depth offset, read back from "
    "the view-projection, drifts with the camera's distance from the map's origin (the "
    "headlight projector's by 1% over 7 km), which gave it new numbers far out (the beam "
    "lagging the car), and failed the cut check (the beam drawn a tick ahead); the cut check "
    "compares the rest")

QEL_BOOL_FLAG(cache_camera_ids, true,
    "Remember the camera number of recently seen view-projections by their bytes, so a "
    "repeated one skips splitting it and the table lookup (same numbers)")

QEL_BOOL_FLAG(publish_by_tick, true,
    "Work out what the render thread needs of each of the tick's products once a tick, shared "
    "by its frames, instead of looking it up and copying it every frame (same products)")

QEL_BOOL_FLAG(cache_billboard_cameras, true,
    "Blend the cameras the light billboards face once a frame, instead of on every billboard "
    "set (same values)")

QEL_BOOL_FLAG(log_recording_by_pass, false,
    "Log, for each code allocating command slots, its allocations per logic pass and per "
    "render-only pass (in races), every 2 s")

QEL_BOOL_FLAG(native_allocate_slots, true,
    "Allocate command list slots natively instead of through the translated "
    "CommandList::AllocateSlots (same results, without its guest stack frame)")

QEL_BOOL_FLAG(log_slot_callers, false,
    "Log which code allocates command list slots for constants, once a second")
