// The watchdog that ends the program when a signal's quit does not end it in time.
#include "quit_deadline.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

namespace {

// The handler writes the signal's number here; the watchdog waits on the other end. A pipe is
// what a signal handler may write to (write() is async-signal-safe).
int deadlinePipe[2] = {-1, -1};

void Watch() {
  unsigned char signal = 0;
  while (read(deadlinePipe[0], &signal, 1) != 1) {
    if (errno != EINTR) return;
  }
  timespec grace{kQuitGraceSeconds, 0};
  while (nanosleep(&grace, &grace) != 0 && errno == EINTR) {
  }
  // No message, no destructor, no stdio: the game's thread may hold any lock, or be stuck in a
  // write to the very standard error a message would go to. The recording keeps the whole records
  // written so far, at least those of all but the last second.
  _exit(kCutShortBySignal + signal);
}

}  // namespace

void StartQuitDeadline() {
  if (deadlinePipe[0] >= 0 || pipe2(deadlinePipe, O_CLOEXEC) != 0) return;
  // A flood of signals fills the pipe; the handler must not wait on it then.
  fcntl(deadlinePipe[1], F_SETFL, O_NONBLOCK);
  sigset_t quitSignals;
  sigset_t previous;
  sigemptyset(&quitSignals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&quitSignals, signal);
  pthread_sigmask(SIG_BLOCK, &quitSignals, &previous);
  std::thread(Watch).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void ArmQuitDeadline(int signal) {
  int saved = errno;
  unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe fails the write: the watchdog is armed already.
  [[maybe_unused]] ssize_t written = write(deadlinePipe[1], &number, 1);
  errno = saved;
}
