/*
 * Runs a second counter as a child process of this same executable, passing its job in an
 * environment variable, and collects what it prints once it ends.
 */
#include "tests/support/CounterProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtGlobal>

QProcess *startCounterProcess(const char *variable, const QString &job)
{
    auto *process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), job);
    process->setProcessEnvironment(environment);
    process->setProgram(QCoreApplication::applicationFilePath());
    process->start();
    return process;
}

QString finishCounterProcess(QProcess *process)
{
    // Waits at most ten minutes; a timeout only warns, and whatever was printed is still returned.
    if (!process->waitForFinished(10 * 60 * 1000))
        qWarning("a counter did not finish");
    const QString output = QString::fromUtf8(process->readAllStandardOutput());
    const QString errors = QString::fromUtf8(process->readAllStandardError()).trimmed();
    if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        qWarning("counter: %s %s", qPrintable(output), qPrintable(errors));
    // startCounterProcess created the process without a parent, so it is deleted here.
    delete process;
    return output;
}
