/*
 * Builds command text and argument lists without running them, and decodes the answer to one of
 * them. Shell text has its names quoted by shq or shqJoin, while argument lists carry them
 * unquoted. variableValuesArguments and variableValues need the same variables in the same order,
 * as values are matched by position.
 */
#include "core/scancommands.h"

#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/shq.h"

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// Between the values of one kpsewhich run.
constexpr QChar kValueSeparator = u'\x1f';

} // namespace

QString kpsewhichFileCommand(const QString& fileName, bool all)
{
    return kpsewhichCommand() + (all ? u" -all"_s : QString()) + u" -- "_s + shq(fileName);
}

QStringList kpsewhichFileArguments(const QString& fileName, bool all)
{
    QStringList arguments;
    if (all)
        arguments << u"-all"_s;
    return arguments << u"--"_s << fileName;
}

QString texVersionCommand()
{
    return shq(Platform::texProgram(u"tex"_s)) + u" --version"_s;
}

QStringList variableValuesArguments(const QStringList& variables)
{
    QStringList references;
    for (const QString& variable : variables)
        references << u'$' + variable;
    return {u"-expand-var="_s + references.join(kValueSeparator)};
}

QStringList variableValues(const QString& output, const QStringList& variables)
{
    QString text = output;
    // Only the one line feed ending the output goes; trimming would also eat blanks that belong to
    // the last value.
    if (text.endsWith(u'\n'))
        text.chop(1);
    QStringList values = text.split(kValueSeparator);
    // Pads short output with empty strings and drops any surplus, so variables.at(k) below stays
    // in range.
    values.resize(variables.size());
    // kpathsea leaves the reference to a variable it does not know.
    for (qsizetype k = 0; k < values.size(); ++k) {
        if (values.at(k) == u'$' + variables.at(k))
            values[k].clear();
    }
    return values;
}

QString makeFoldersCommand(const QStringList& folders)
{
    return u"/bin/mkdir -p -- "_s + shqJoin(folders);
}

QString openTreeCommand(const QString& tree)
{
    return u"/bin/chmod -R 755 -- "_s + shq(tree);
}

QString reclaimTreeCommand(const QString& user, const QString& tree)
{
    return u"/usr/bin/sudo /bin/chown -R -- "_s + shqJoin({user, tree});
}

} // namespace Module1
