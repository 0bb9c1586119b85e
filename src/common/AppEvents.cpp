/*
 * Hands out one process-wide signal hub, created on first use and never deleted.
 */
#include "common/AppEvents.h"

AppEvents& AppEvents::shared()
{
    static AppEvents* instance = new AppEvents;
    return *instance;
}
