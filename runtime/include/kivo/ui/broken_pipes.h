// A write to a pipe or socket whose reader has gone (the display server, the
// terminal or log reader, a helper program) answers its writer with EPIPE, so
// that the writer reports it; it never ends the process with SIGPIPE.
#pragma once

namespace kivo::ui {

// Installs the process's SIGPIPE handler: a SIGPIPE raised by one of the
// process's own writes does nothing more (the write fails with EPIPE); one
// sent by another process is named on stderr ("SIGPIPE sent by process <pid>
// was ignored") and does nothing more either. A handler, unlike ignoring the
// signal, is not passed on to the programs this one starts. Safe to call more
// than once.
void ContinueAfterBrokenPipes();

}  // namespace kivo::ui
