/*
 * Turns one list of variable names into the env arguments that unset them, either as a list for
 * starting a program directly or as text for a shell command.
 */
#include "platform/optionvariables.h"

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

const QStringList kOptionVariables = {u"ZIP"_s,         u"ZIPOPT"_s,  u"UNZIP"_s,
                                      u"UNZIPOPT"_s,    u"ZIPINFO"_s, u"ZIPINFOOPT"_s,
                                      u"TAR_OPTIONS"_s, u"GZIP"_s};

QStringList unsetArguments()
{
    QStringList arguments;
    for (const QString& name : kOptionVariables)
        arguments << u"-u"_s << name;
    return arguments;
}

} // namespace

QStringList optionsCleared(const QString& program, const QStringList& arguments)
{
    return unsetArguments() + QStringList{program} + arguments;
}

QString optionsClearedText()
{
    // The last space lets the program's name be appended directly.
    return kOptionsClearingProgram + u' ' + unsetArguments().join(u' ') + u' ';
}

} // namespace Platform
