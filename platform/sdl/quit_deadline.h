// The last resort after a signal asks the game to end: a watchdog thread that ends the program two
// seconds later should the game still be waiting on the system then (a stalled pipe, a stopped or
// mute display server) and so never reach the frame or input query that would end it.
#pragma once

// The program then ends with this code plus the signal's number, as a shell reports a process the
// signal killed: the run was cut short, its recording without `end`.
inline constexpr int kCutShortBySignal = 128;
// How long the game has to end by itself after the first signal.
inline constexpr int kQuitGraceSeconds = 2;

// Starts the watchdog, once, with SIGINT, SIGTERM and SIGHUP blocked in it: those reach the
// program's other threads, whose system calls they interrupt.
void StartQuitDeadline();
// Arms the watchdog for `signal` (async-signal-safe, for a signal handler); a later signal changes
// nothing.
void ArmQuitDeadline(int signal);
