/*
 * Keeps the screen registry: the newest constructed registry is the one screens() returns. Adopted
 * screens are listed newest first, indexed by name, and deleted with it.
 */
#include "core/Screens.h"

#include "platform/ui/Ui.h"

#include <QWidget>

namespace {
Screens *g_current = nullptr;
}

Screens::Screens() { g_current = this; }

Screens::~Screens()
{
    // Every adopted screen is deleted; only a registry still current clears the pointer, so
    // destroying an older one leaves a newer one reachable.
    for (QWidget *screen : m_created)
        delete screen;
    if (g_current == this)
        g_current = nullptr;
}

void Screens::adopt(QWidget *screen)
{
    m_created.prepend(screen);
    m_named.insert(screen->objectName(), screen);
}

// The newest screen of that name; one renamed since it was taken in is found by walking them all.
QWidget *Screens::byName(const QString &instance) const
{
    if (QWidget *named = m_named.value(instance); named && named->objectName() == instance)
        return named;
    for (QWidget *screen : m_created) {
        if (screen->objectName() == instance)
            return screen;
    }
    return nullptr;
}

QWidget *Screens::builtScreen(const QString &instance) const
{
    QWidget *screen = byName(instance);
    if (!screen)
        ui::showMessage(QStringLiteral("此功能在本版本中暂不可用！"));
    return screen;
}

Screens &screens()
{
    Q_ASSERT(g_current);
    return *g_current;
}
