#pragma once
// Driving the program's real file dialogs: what a test cannot script away, because the dialog
// itself is what is tested.
#include <QString>
#include <functional>

class QFileDialog;

// Runs `open`, which shows a real file dialog; once it is on screen `inspect` gets it, and then it
// is cancelled. False when `open` showed no file dialog.
bool inspectFileDialog(const std::function<void()> &open, const std::function<void(QFileDialog *)> &inspect);

// The dialog, shown `folder`, lists the entry `name`; its context menu offers no rename or delete
// there, and the Delete key pressed on it leaves it on the disk.
void verifyEntryCannotBeRemoved(QFileDialog *dialog, const QString &folder, const QString &name);
