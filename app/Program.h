#pragma once
class QApplication;

// The program's own look and language: Qt's Chinese texts for the standard buttons, "*" for
// every password character, and the program's name (kept out of the window captions).
void setUpProgram(QApplication &application);

// Sets the program up, creates every long-lived screen in their fixed order and runs the
// message loop until the splash closes.
int runProgram(QApplication &application);
