// The audio output's slot for a playing movie's sound: the host stream
// callback hands it an interleaved stereo buffer to add to.
#pragma once

#include <cstddef>

namespace movies {

// Adds up to `pairs` stereo pairs of the current movie's decoded sound into
// `buffer` (interleaved left, right), consuming them; never waits on
// decoding. Called under the audio system's lock. No movie player feeds it
// yet: it adds nothing.
void MixAudioSource(float* buffer, size_t pairs);

}  // namespace movies
