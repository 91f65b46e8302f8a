#include "platform/shell/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QTreeView>
#include <QUrl>

namespace shell {

namespace {
WebPageScript *g_webPageScript = nullptr;
FolderScript *g_folderScript = nullptr;
SaveDialogScript *g_saveDialogScript = nullptr;

// Tells listed files apart by their names alone. Qt's own provider reads every listed file to
// guess its type, and closing what it opened drops the process's locks on a database file
// that a connection holds open.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(info.fileName());
        if (!types.isEmpty())
            return types.first().comment();
        return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
    }
};

// Every file dialog the program shows: Qt's own widgets, since a desktop's native dialog cannot
// be told to leave the files' contents alone. The provider is in place before any listed file
// gets its type: the listing fills types in only once control is back in the event loop.
// Nothing listed can be deleted or renamed: the folder may hold the database and its journal,
// which other counters are writing.
int runFileDialog(QFileDialog &dialog)
{
    static NameOnlyIconProvider provider;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setIconProvider(&provider);
    // The size, type and date columns show whole beside the names.
    dialog.resize(820, 480);
    if (auto *details = dialog.findChild<QTreeView *>())
        for (int column = 1; column < details->header()->count(); ++column)
            details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    dialog.setDirectory(dialog.directory());
    return dialog.exec();
}

// The first of these that is a folder now; only the folders are looked at, no file is opened.
QString existingFolder(const QString &wanted)
{
    for (const QString &folder : {wanted, QDir::homePath(), QDir::currentPath()}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::rootPath();
}

QString chosenFile(const QFileDialog &dialog)
{
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}
} // namespace

bool openWebPage(const QString &address)
{
    if (g_webPageScript)
        return g_webPageScript->record(address);
    return QDesktopServices::openUrl(QUrl(address));
}

WebPageScript::WebPageScript(bool opens) : m_opens(opens), m_previous(g_webPageScript) { g_webPageScript = this; }
WebPageScript::~WebPageScript() { g_webPageScript = m_previous; }

std::optional<QString> chooseFolder(const QString &prompt, const QString &startAt)
{
    if (g_folderScript)
        return g_folderScript->take(prompt);
    QFileDialog dialog(QApplication::activeWindow(), prompt, existingFolder(startAt));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (runFileDialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return chosenFile(dialog);
}

FolderScript::FolderScript() : m_previous(g_folderScript) { g_folderScript = this; }
FolderScript::~FolderScript() { g_folderScript = m_previous; }

std::optional<QString> FolderScript::take(const QString &prompt)
{
    m_prompts << prompt;
    if (m_answers.isEmpty())
        return std::nullopt;
    return m_answers.takeFirst();
}

QString chooseSaveFileName(QWidget *parent)
{
    if (g_saveDialogScript)
        return g_saveDialogScript->take();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (runFileDialog(dialog) != QDialog::Accepted)
        return {};
    return chosenFile(dialog);
}

SaveDialogScript::SaveDialogScript() : m_previous(g_saveDialogScript) { g_saveDialogScript = this; }
SaveDialogScript::~SaveDialogScript() { g_saveDialogScript = m_previous; }

QString SaveDialogScript::take()
{
    ++m_shown;
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace shell
