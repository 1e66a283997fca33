#include "Interrupt.h"

#include <ibase.h>

#include <csignal>
#include <cerrno>
#include <thread>
#include <unistd.h>

#include "Fb.h"
#include "Unfinished.h"

namespace {

int wakeFds[2] = {-1, -1};
volatile sig_atomic_t stopSignal = 0;
QByteArray commandName;

void onSignal(int sig) {
  // Nothing but async-signal-safe work here.
  zv::markInterrupted();
  stopSignal = sig;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
}

[[noreturn]] void endAfterStop() {
  char byte;
  while (::read(wakeFds[0], &byte, 1) < 0 && errno == EINTR) {
  }
  zv::removeUnfinishedFiles();
  // Every attachment ends; what it had not committed is rolled back.
  fb_shutdown(10000, fb_shutrsn_signal);
  zv::removeUnfinishedFiles();
  // On a terminal the line starts afresh after a progress line.
  const QByteArray line = QByteArray(::isatty(STDERR_FILENO) ? "\n" : "") + "zv-admin " + commandName + ": " +
                          (fb::commitsMade() == 0 ? QByteArray("прекъснато, нищо не е записано")
                                                  : QByteArray("прекъснато; записаното преди прекъсването остава, "
                                                               "останалото не е записано")) +
                          "\n";
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
  ::_exit(128 + stopSignal);
}

}  // namespace

void EndCleanlyOnSignals(const QString &command) {
  commandName = command.toUtf8();
  if (::pipe(wakeFds) != 0) return;
  std::thread(endAfterStop).detach();
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

void AwaitStopIfInterrupted() {
  if (!zv::interrupted()) return;
  for (;;) ::pause();  // the stop's thread ends the process
}
