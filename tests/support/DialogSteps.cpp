/*
 * Lets tests reach real modal dialogs. While the code under test sits in the dialog's event loop,
 * a timer polls for the active modal widget, hands it to an inspection callback and then rejects
 * it, which ends the loop. verifyEntryCannotBeRemoved uses this on a file dialog to check that
 * rename and delete stay disabled and that the Delete key leaves the file in place.
 */
#include "tests/support/DialogSteps.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace {

// The dialog's list or details view, whichever is showing the folder.
QAbstractItemView *shownView(const QFileDialog *dialog)
{
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>()) {
        // These object names are those of the views in Qt's widget-based file dialog.
        if (view->isVisible() && (view->objectName() == QLatin1String("listView")
                                  || view->objectName() == QLatin1String("treeView")))
            return view;
    }
    return nullptr;
}

QModelIndex entryNamed(const QAbstractItemView *view, const QString &name)
{
    const QAbstractItemModel *model = view->model();
    // Only the folder at the view's root is searched, matching the display text of column 0.
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex entry = model->index(row, 0, view->rootIndex());
        if (entry.data().toString() == name)
            return entry;
    }
    return {};
}

// Object names of the rename and delete actions in Qt's widget-based file dialog.
const QStringList RemovingActions = {QStringLiteral("qt_rename_action"), QStringLiteral("qt_delete_action")};

} // namespace

bool inspectModalDialog(const std::function<void()> &open, const std::function<void(QDialog *)> &inspect)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(20);
    // The timer fires inside the event loop that open() runs; stopping it first makes the dialog
    // inspected only once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        shown = true;
        inspect(dialog);
        dialog->reject();
    });
    poll.start();
    open();
    // If open() returned without showing a modal dialog, the timer never found one and shown stays
    // false.
    return shown;
}

bool inspectFileDialog(const std::function<void()> &open, const std::function<void(QFileDialog *)> &inspect)
{
    bool isFileDialog = false;
    const bool shown = inspectModalDialog(open, [&](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        // A modal dialog of another kind is still rejected, but the result is false.
        isFileDialog = files != nullptr;
        if (files)
            inspect(files);
    });
    return shown && isFileDialog;
}

void verifyEntryCannotBeRemoved(QFileDialog *dialog, const QString &folder, const QString &name)
{
    QVERIFY(dialog->testOption(QFileDialog::ReadOnly));
    dialog->setDirectory(folder);
    QAbstractItemView *view = shownView(dialog);
    QVERIFY(view);
    // The file system model fills in the folder asynchronously, so the entry is waited for before
    // it is used.
    QTRY_VERIFY(entryNamed(view, name).isValid());
    const QModelIndex entry = entryNamed(view, name);
    view->setCurrentIndex(entry);

    // The dialog enables its rename and delete entries as it builds the entry's menu.
    emit view->customContextMenuRequested(view->visualRect(entry).center());
    for (const QString &actionName : RemovingActions) {
        const auto *action = dialog->findChild<QAction *>(actionName);
        QVERIFY2(action, qPrintable(actionName));
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    }

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Delete);
    // The dialog still being the active modal widget shows that the key opened no other dialog,
    // such as a confirmation.
    QVERIFY(QApplication::activeModalWidget() == dialog);
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(name)));
}
