#pragma once
class QApplication;

// Creates every long-lived screen in their fixed order and runs the message loop.
int runProgram(QApplication &application);
