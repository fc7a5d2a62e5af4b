// Flags of the movie player. They register in this order, after the
// files before this one in src/flag_sources.cmake.
#include "base/flags.h"

QEL_BOOL_FLAG(play_movies_with_ffmpeg, true,
    "Play the game's movies through our own FFmpeg and draw them with our renderer (the movie "
    "class's slots, docs/native-movies.md) instead of through the movie library linked into "
    "the game. Set at launch.")
