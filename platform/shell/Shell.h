#pragma once
// The desktop's shell services: web pages in the default browser, folder choice, file copy.
#include <QString>
#include <QStringList>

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

} // namespace shell
