#include "platform/Resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used from the global namespace.
void initResources()
{
    Q_INIT_RESOURCE(resources);
}
