#pragma once

#include <functional>

namespace input {

// Starts the native gamepad reader: SDL's gamepad subsystem, an event watch,
// and its work run on the UI thread through `post`.
void Gamepads_Start(std::function<void(std::function<void()>)> post);
// Stops it when it was started: the watch removed, the pads closed, SDL's
// gamepad subsystem shut down.
void Gamepads_Stop();
// The number of pads open now.
int Gamepads_ConnectedCount();

}  // namespace input
