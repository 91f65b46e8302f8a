#pragma once
// The desktop's shell services: web pages in the default browser, the save dialog, folder choice, file copy.
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace shell {

// Asks the desktop to open the address in the default browser; false when it could not.
bool openWebPage(const QString &address);

// While alive, web pages are recorded instead of opened; each open answers opens().
class WebPageScript {
public:
    explicit WebPageScript(bool opens = true);
    ~WebPageScript();
    WebPageScript(const WebPageScript &) = delete;
    WebPageScript &operator=(const WebPageScript &) = delete;
    QStringList opened() const { return m_opened; }
    bool record(const QString &address)
    {
        m_opened << address;
        return m_opens;
    }
private:
    QStringList m_opened;
    bool m_opens;
    WebPageScript *m_previous;
};

// The desktop's folder chooser showing `prompt`, opened at `startAt` (when that folder is missing,
// at the home folder, then the current one: a chooser opened at no folder chooses nothing).
// Nothing when the operator cancels; an empty text for a chosen item that has no file-system path.
std::optional<QString> chooseFolder(const QString &prompt, const QString &startAt);

// While alive, the folder chooser is answered from a queue (cancel when it is empty) and the
// prompts it showed are recorded.
class FolderScript {
public:
    FolderScript();
    ~FolderScript();
    FolderScript(const FolderScript &) = delete;
    FolderScript &operator=(const FolderScript &) = delete;
    void answer(const std::optional<QString> &folder) { m_answers.append(folder); }
    QStringList prompts() const { return m_prompts; }
    std::optional<QString> take(const QString &prompt);
private:
    QList<std::optional<QString>> m_answers;
    QStringList m_prompts;
    FolderScript *m_previous;
};

// A plain save dialog: no filter, no default extension and no overwrite question (the caller
// decides what an existing file means). Empty when cancelled.
QString chooseSaveFileName(QWidget *parent = nullptr);

// While alive, save dialogs are answered from a queue (cancelled when it is empty) and counted.
class SaveDialogScript {
public:
    SaveDialogScript();
    ~SaveDialogScript();
    SaveDialogScript(const SaveDialogScript &) = delete;
    SaveDialogScript &operator=(const SaveDialogScript &) = delete;
    void answer(const QString &fileName) { m_answers << fileName; }
    int shown() const { return m_shown; }
    QString take();
private:
    QStringList m_answers;
    int m_shown = 0;
    SaveDialogScript *m_previous;
};

} // namespace shell
