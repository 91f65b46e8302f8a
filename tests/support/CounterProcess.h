#pragma once
// A second counter as a process of its own: the test program started again with its job in an
// environment variable, which its main() reads to run the counter instead of the tests.
#include <QString>

class QProcess;

// Starts this test program with `job` in the environment variable `variable`.
QProcess *startCounterProcess(const char *variable, const QString &job);
// Waits for the process to end (a warning with what it said when it failed), deletes it and
// returns what it printed.
QString finishCounterProcess(QProcess *process);
