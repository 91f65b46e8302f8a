#pragma once
// The desktop's shell services: web pages in the default browser, folder choice, file copy.
#include <QString>
#include <QStringList>

namespace shell {

// Asks the desktop to open the address; the outcome is not reported, as the shell's was not.
void openWebPage(const QString &address);

// While alive, web pages are recorded instead of opened.
class WebPageScript {
public:
    WebPageScript();
    ~WebPageScript();
    WebPageScript(const WebPageScript &) = delete;
    WebPageScript &operator=(const WebPageScript &) = delete;
    QStringList opened() const { return m_opened; }
    void record(const QString &address) { m_opened << address; }
private:
    QStringList m_opened;
    WebPageScript *m_previous;
};

} // namespace shell
