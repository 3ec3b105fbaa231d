/*
 * Holds the dialog backends as two unowned pointers, the installed one taking precedence over the
 * default.
 */
#include "platform/ui.h"

#include <QtGlobal>

namespace Ui {

namespace {

Backend* defaultBackend = nullptr;
Backend* installed = nullptr;

} // namespace

Backend& backend()
{
    if (installed)
        return *installed;
    // Ends the program, as a question has no answer without a backend.
    if (!defaultBackend)
        qFatal("no dialogs: Platform::installSystemBackends() was not called");
    return *defaultBackend;
}

void setBackend(Backend* backend)
{
    installed = backend;
}

void setDefaultBackend(Backend* backend)
{
    defaultBackend = backend;
}

} // namespace Ui
