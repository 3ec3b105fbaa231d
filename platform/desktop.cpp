/*
 * Keeps two unowned pointers to desktop services: an installed one wins over the default, and with
 * neither set instance() ends the program.
 */
#include "platform/desktop.h"

#include <QtGlobal>

namespace {

Desktop* defaultDesktop = nullptr;
Desktop* installed = nullptr;

} // namespace

Desktop& Desktop::instance()
{
    if (installed)
        return *installed;
    if (!defaultDesktop)
        qFatal("no desktop services: Platform::installSystemBackends() was not called");
    return *defaultDesktop;
}

void Desktop::setInstance(Desktop* desktop)
{
    installed = desktop;
}

void Desktop::setDefault(Desktop* desktop)
{
    defaultDesktop = desktop;
}
