#pragma once
// zv-admin stopped from outside (Ctrl-C, SIGTERM, or SIGHUP when its terminal
// goes). The command does not go on, and it does not end with the database's
// "connection lost": a thread of its own shuts the database connections down
// (the open transaction is rolled back, so a write that was one unit leaves
// nothing), removes the files the command had not finished, says in one line
// that the command was interrupted and whether anything was stored, and ends
// the process.
#include <QString>

// Installs the handlers; `command` names the command in the closing line.
// Call before the first connection: the embedded engine keeps handlers
// installed before its own and calls them too.
void EndCleanlyOnSignals(const QString &command);

// For the failure paths: a command that fails because it was stopped does
// not report the failure; the stop's own line is written and the process
// ends there, so this returns only when there was no stop.
void AwaitStopIfInterrupted();
