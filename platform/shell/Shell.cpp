#include "platform/shell/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStandardPaths>
#include <QUrl>

namespace shell {

namespace {
WebPageScript *g_webPageScript = nullptr;
FolderScript *g_folderScript = nullptr;
SaveDialogScript *g_saveDialogScript = nullptr;
}

bool openWebPage(const QString &address)
{
    if (g_webPageScript)
        return g_webPageScript->record(address);
    return QDesktopServices::openUrl(QUrl(address));
}

WebPageScript::WebPageScript(bool opens) : m_opens(opens), m_previous(g_webPageScript) { g_webPageScript = this; }
WebPageScript::~WebPageScript() { g_webPageScript = m_previous; }

std::optional<QString> chooseFolder(const QString &prompt)
{
    if (g_folderScript)
        return g_folderScript->take(prompt);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(), prompt, desktop);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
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
    return QFileDialog::getSaveFileName(parent, {}, {}, {}, nullptr, QFileDialog::DontConfirmOverwrite);
}

SaveDialogScript::SaveDialogScript() : m_previous(g_saveDialogScript) { g_saveDialogScript = this; }
SaveDialogScript::~SaveDialogScript() { g_saveDialogScript = m_previous; }

QString SaveDialogScript::take()
{
    ++m_shown;
    return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
}

} // namespace shell
