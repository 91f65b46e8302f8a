#include "platform/shell/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace shell {

namespace {
WebPageScript *g_webPageScript = nullptr;
}

void openWebPage(const QString &address)
{
    if (g_webPageScript) {
        g_webPageScript->record(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

WebPageScript::WebPageScript() : m_previous(g_webPageScript) { g_webPageScript = this; }
WebPageScript::~WebPageScript() { g_webPageScript = m_previous; }

} // namespace shell
