// Flags of the native renderer: its disk cache, the draw-write check, the GPU
// log, the display gamma and the reference-count lock, then the
// renderer's main, shader and texture source files. They register
// in this order, after the files before this one in src/flag_sources.cmake.
#include "base/flags.h"

// The disk cache.
QEL_BOOL_FLAG(native_renderer_disk_cache, true,
    "Keep translated shaders and compiled pipelines in cache/ next to the executable between "
    "sessions")

// The draw-write check.
QEL_BOOL_FLAG(native_renderer_check_draw_writes, false,
    "Log the device fields the graphics library's draw and its packet-writing helpers change "
    "besides the command buffer (a debugging aid for the native renderer's exclusive mode; "
    "keeps the library's draw)")

QEL_BOOL_FLAG(native_renderer_library_packets, false,
    "In exclusive mode, let the graphics library write its GPU packets for indexed draws as "
    "before (nothing reads them)")

// The GPU log.
QEL_BOOL_FLAG(native_renderer_log_gpu, false,
    "Log what the graphics library hands the GPU that has effects outside it (memory writes, "
    "interrupts, waits, swaps), and the GPU's progress (a debugging aid for the native "
    "renderer's exclusive mode)")

// The display gamma.
QEL_TEXT_FLAG(xbox_gamma, "off",
    "Show the frame through the display gamma table the game sets for a kind of display, as "
    "the Xbox 360's video output does (native renderer): off (a PC monitor, sRGB: no change), "
    "hdtv (darker mid-tones and shadows), power (lighter shadows)")

// The reference-count lock.
QEL_BOOL_FLAG(refcount_global_lock, false,
    "Let the graphics library's AddRef and Release take the recompiler's global lock as "
    "before (they're lock-free otherwise)")

// The renderer's main source file.
QEL_BOOL_FLAG(log_gpu_memory, false,
    "Log every 5 s the GPU memory the native renderer holds, by what it's for, and its counts "
    "of views, samplers, descriptor pools and pipelines (to find what grows from race to "
    "race)")

QEL_BOOL_FLAG(native_renderer, false,
    "Draw the game's replayed render-command lists with the native Vulkan renderer, in a window "
    "of its own (started by the first replayed command)")

QEL_BOOL_FLAG(native_renderer_validation, false,
    "Enable the Vulkan validation layer for the native renderer, if installed")

QEL_INT_FLAG(native_renderer_show_resolve, -1,
    "Show the frame's nth resolve destination in the native renderer's window instead of the "
    "main view (a debugging aid; -1 for the main view)")

QEL_BOOL_FLAG(native_renderer_serialize, false,
    "Wait for the GPU to finish each frame before recording the next (a debugging aid: rules "
    "out frames in flight sharing data)")

QEL_BOOL_FLAG(native_renderer_check_mirror, false,
    "Log the vertex and index ranges whose contents change between frames (a debugging aid)")

QEL_BOOL_FLAG(native_renderer_skip_repeated_state, true,
    "Don't record a draw's viewport, scissor, depth bias, blend constants, pipeline or index "
    "buffer again when the command buffer already holds them")

QEL_BOOL_FLAG(native_renderer_reuse_constants, true,
    "Point a draw at the constants the last draw wrote, block by block, when they're the "
    "same, instead of writing them again")

QEL_BOOL_FLAG(native_renderer_log_constant_changes, false,
    "Log why draws' constants aren't reused: what differs in the fetch block, and which "
    "blocks' offsets differ when the descriptor sets repeat")

QEL_BOOL_FLAG(native_renderer_log_register_reads, false,
    "Log how often the device's register shadow is read a frame, how many words are copied "
    "(those marked dirty) and what changed since the last read")

QEL_BOOL_FLAG(native_renderer_cache_index_ranges, true,
    "Keep each draw's lowest and highest index until memcpy writes its index range, instead "
    "of scanning the indices every draw")

QEL_BOOL_FLAG(native_renderer_log_index_ranges, false,
    "Log how often draws' index ranges are scanned again unchanged since memcpy last wrote "
    "them, and how the guest memory mirror's checks go")

QEL_BOOL_FLAG(native_renderer_log_texture_bindings, false,
    "Log how often draws' texture bindings repeat the last ones (fetch constants, views, "
    "samplers, descriptor sets) and what would empty a cache of them")

QEL_BOOL_FLAG(native_renderer_cache_shader_lookups, true,
    "Keep draws' shader lookups by what they read from the shader objects instead of hashing "
    "the shaders' microcode every draw")

QEL_BOOL_FLAG(native_renderer_log_shader_lookups, false,
    "Log how often draws' shader lookups repeat the last ones and whether a key of the shader "
    "objects' fields would ever give a shader whose microcode changed")

QEL_BOOL_FLAG(native_renderer_reuse_texture_sets, true,
    "Give a draw the last draw's texture descriptor set when its shader and the fetch "
    "constants it reads are unchanged, and no texture changed")

QEL_BOOL_FLAG(native_renderer_copy_all, false,
    "Copy every vertex and index range into the mirror every frame, not only those the "
    "library's memcpy wrote since (a debugging aid)")

QEL_BOOL_FLAG(native_renderer_mirror_by_tick, true,
    "Draws read a guest memory mirror updated only as a logic pass's list starts replaying, "
    "the two mirrors alternating (=false for the old per-draw mirror; see 'Hypothesis to "
    "test: the mirrors updated once a tick' in docs/native-renderer)")

QEL_BOOL_FLAG(native_renderer_mirror_to_both, true,
    "With --native_renderer_mirror_by_tick: memcpy's writes go into both mirrors at each "
    "frame's start, the one draws read included")

QEL_BOOL_FLAG(native_renderer_verify_mirror, false,
    "Compare each vertex and index range not copied into the mirror with guest memory every "
    "frame, logging those that differ (a debugging aid; slow, ~20 fps in a race). With "
    "--native_renderer_mirror_by_tick: each drawn range looked up in the writes the mirror "
    "hasn't had instead (fast)")

QEL_BOOL_FLAG(native_renderer_watch_draws, false,
    "Log what changes in the main view's draws' inputs between frames: with the camera still, "
    "only flickering draws should (a debugging aid)")

QEL_BOOL_FLAG(native_renderer_hide_cubes, false,
    "Give cube maps the white placeholder (a debugging aid)")

QEL_TEXT_FLAG(native_renderer_cycle, "",
    "Directory: when a file named 'now' appears in it, leave out the main view's draws of "
    "each pixel shader in turn for 3 s, saving a frame of each (a debugging aid that keeps "
    "frames recorded at their usual speed)")

QEL_BOOL_FLAG(native_renderer_check_late_writes, false,
    "Log vertex and index ranges written after we copied them, by the end of the frame (a "
    "debugging aid)")

QEL_BOOL_FLAG(native_renderer_check_clobbers, false,
    "Log copies into the mirror that change bytes an earlier draw's copy put there in the "
    "same frame (a debugging aid)")

QEL_TEXT_FLAG(native_renderer_watch_pixel_shader, "",
    "With native_renderer_watch_draws: only the draws of this pixel shader (hash in hex)")

QEL_BOOL_FLAG(motion_blur, true,
    "Draw the game's velocity-based motion blur (pixel shader 7EB16456AAD56CBA); false leaves "
    "the frame unblurred")

QEL_TEXT_FLAG(native_renderer_skip_pixel_shader, "",
    "Leave out the draws of this pixel shader (hash in hex; a debugging aid)")

QEL_BOOL_FLAG(native_renderer_log_glow, false,
    "Log the glow history's cross-fades and write-backs once a second, by logic and "
    "render-only frames (a debugging aid)")

QEL_BOOL_FLAG(native_renderer_base_level_only, false,
    "Sample only each texture's first level (a debugging aid)")

QEL_BOOL_FLAG(native_renderer_verify_textures, false,
    "Hash every texture used each frame, logging and reloading those whose memory changed "
    "with no memcpy write recorded (a debugging aid)")

QEL_BOOL_FLAG(native_renderer_no_index_clamp, false,
    "Don't clamp indices to VGT_MIN/MAX_VTX_INDX (a debugging aid)")

QEL_INT_FLAG(native_renderer_dump_every, 0,
    "With native_renderer_dump: dump only the frame itself (shown image, draw IDs, draws.txt) "
    "every this many seconds of a race (a debugging aid)")

QEL_TEXT_FLAG(native_renderer_dump, "",
    "Directory to dump frames into, as PFM files, with draws.txt describing each draw: once "
    "10 s into a race, and again whenever a file named 'now' appears in it (a debugging aid; "
    "see docs/native-renderer)")

QEL_INT_FLAG(width, 0,
    "Window width in pixels (in fullscreen, the drawing width); 0: 1280, or from height at "
    "16:9")

QEL_INT_FLAG(height, 0,
    "Window height in pixels (in fullscreen, the drawing height); 0: 720, or from width at "
    "16:9")

// The renderer's shader source file.
QEL_TEXT_FLAG(native_renderer_log_shader_ucode, "",
    "Log the microcode disassembly of this shader (hash in hex) when first used (a debugging "
    "aid)")

// The renderer's texture source file.
QEL_BOOL_FLAG(native_renderer_log_texture_writes, false,
    "Log which code writes textures' memory: on first load and when a texture is found "
    "changed, what the library's memcpy wrote there (a debugging aid; with "
    "--native_renderer_verify_textures every change is found)")

QEL_BOOL_FLAG(native_renderer_cache_texture_bindings, true,
    "Answer texture views and samplers from a table of earlier answers by the fetch "
    "constant's words, instead of looking the texture up every binding")
