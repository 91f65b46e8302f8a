#include "platform/shell/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace shell {

namespace {
WebPageScript *g_webPageScript = nullptr;
}

bool openWebPage(const QString &address)
{
    if (g_webPageScript)
        return g_webPageScript->record(address);
    return QDesktopServices::openUrl(QUrl(address));
}

WebPageScript::WebPageScript(bool opens) : m_opens(opens), m_previous(g_webPageScript) { g_webPageScript = this; }
WebPageScript::~WebPageScript() { g_webPageScript = m_previous; }

} // namespace shell
