/*
 * This MixAudioSource does nothing: the output buffer keeps its contents.
 */
#include "movies/mix_audio.h"

namespace movies {

void MixAudioSource(float*, size_t) {}

}  // namespace movies
