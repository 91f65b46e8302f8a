#pragma once
class QApplication;

namespace ui {

// The platform style with the program's password character "*".
void useProgramStyle(QApplication &application);

} // namespace ui
