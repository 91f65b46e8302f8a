#pragma once
// Driving the program's real dialogs and message boxes: what a test cannot script away, because
// the dialog itself is what is tested.
#include <QString>
#include <functional>

class QDialog;
class QFileDialog;

// Runs `open`, which shows a real modal dialog (or message box); once it is on screen `inspect`
// gets it, and then it is cancelled. False when `open` showed none.
bool inspectModalDialog(const std::function<void()> &open, const std::function<void(QDialog *)> &inspect);
// The same for a file dialog.
bool inspectFileDialog(const std::function<void()> &open, const std::function<void(QFileDialog *)> &inspect);

// The dialog, shown `folder`, lists the entry `name`; its context menu offers no rename or delete
// there, and the Delete key pressed on it leaves it on the disk.
void verifyEntryCannotBeRemoved(QFileDialog *dialog, const QString &folder, const QString &name);
