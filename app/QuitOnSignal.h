#pragma once
// Ending the program from outside: the desktop ends a session with SIGTERM
// (or SIGHUP when its terminal goes). Such a signal ends the program the way
// its close box does: the main window closes, the work of the open
// transaction is committed, the program quits. The handler itself only
// writes a byte to a pipe; the closing runs in the event loop.
#include <functional>

// Routes SIGTERM and SIGHUP to `close`, called once in the event loop.
// Call again after anything that may have taken the signals over (the
// embedded database engine installs handlers of its own when it attaches).
void QuitOnSignals(std::function<void()> close);

class QWidget;

// What the signal does: the open modal windows (a card, a question) are
// closed first, the topmost each time, as Esc would close them, so that what
// their commands do after them (the list's refresh after a card) still finds
// the register open; once none is left the main window closes and `quit`
// runs. A window that will not go is left after `patienceMs` and `quit` runs
// anyway: the desktop is ending the session.
void CloseWindowsThenQuit(QWidget *mainWindow, std::function<void()> quit, int patienceMs = 3000);
