#include "core/pathline.h"

#include "core/kpsewhich.h"
#include "core/module1.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "platform/paths.h"
#include "platform/shq.h"

#include <QChar>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PathLine {

Menu menuFor(bool allowActiveLine, const QString& selection)
{
    if (!allowActiveLine)
        return Menu::None;
    if (selection.isEmpty())
        return Menu::Standard;
    return selection.startsWith(QLatin1Char('/')) ? Menu::PathItems : Menu::None;
}

QStringList pathItems()
{
    return {QStringLiteral("Show file in file manager"), QStringLiteral("Delete this file"),
            QStringLiteral("Preview"), QStringLiteral("Info")};
}

QString plainSelection(const QString& selectedText)
{
    QString text = selectedText;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QString pathOf(const QString& selection)
{
    // Trimming also drops the line end that a triple-click selects.
    return plainSelection(selection).trimmed();
}

QStringList paragraphOf(const QString& text, int lastSelected)
{
    const QString blankLine = QStringLiteral("\n\n");
    const int end = text.indexOf(blankLine, qMax(0, lastSelected));
    const QString upToEnd = end < 0 ? text : text.left(end);
    QStringList lines = upToEnd.split(blankLine).constLast().split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {

// The date of the item a paragraph line names, or a short note when the line
// names none.
QString dateLine(const QString& line)
{
    const QString path = line.trimmed();
    const QFileInfo info(path);
    if (!path.startsWith(QLatin1Char('/')) || !info.exists())
        return QStringLiteral("   (not found)");
    return QStringLiteral("   ") + info.lastModified().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString infoMessage(const QString& path, const QStringList& paragraph)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    QString message = name + QStringLiteral(": respective modification dates are:\n");
    for (const QString& line : paragraph)
        message += dateLine(line) + QLatin1Char('\n');
    if (const QString used = Module1::kpsewhichFile(name); !used.isEmpty())
        message += QStringLiteral("TeX uses only ") + used;
    return message;
}

bool isInside(const QString& path, const QStringList& folders)
{
    const QString clean = QDir::cleanPath(path);
    for (const QString& folder : folders) {
        const QString top = QDir::cleanPath(folder);
        if (!top.isEmpty() && top != QLatin1String("/") && clean.startsWith(top + QLatin1Char('/')))
            return true;
    }
    return false;
}

QStringList personalTrees(const QString& home, const QString& texmfhome, const QString& texmfvar,
                          const QString& texmfconfig)
{
    QStringList trees;
    for (const QString& tree : {texmfhome, texmfvar, texmfconfig}) {
        if (!tree.isEmpty())
            trees << tree;
    }
    if (const QString impermanent = Module1::impermanentTreeOf(texmfvar, home, texmfhome);
        !impermanent.isEmpty())
        trees << impermanent;
    if (trees.isEmpty())
        trees << home;
    return trees;
}

QString privilegedDeleteCommand(const QString& absolutePath)
{
    return QStringLiteral("/usr/bin/sudo /bin/rm -f -- ") + shq(absolutePath);
}

namespace {

bool itemExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

DeleteResult deleteOwnFile(const QString& absolute, const QString& path)
{
    QFile file(absolute);
    if (!file.remove()) {
        return {false, QStringLiteral("Error ") + QString::number(int(file.error())) +
                           QStringLiteral(" trying to delete ") + path};
    }
    return {true, {}};
}

DeleteResult deleteSystemFile(const QString& absolute, const QString& path)
{
    // Only one existing regular file goes to rm with root rights: never a
    // folder, never the root.
    const QFileInfo info(absolute);
    if (!info.isFile() || absolute == QLatin1String("/") || info.canonicalFilePath().isEmpty())
        return {false, QStringLiteral("Cannot delete file ") + path};
    Module1::doSudo(privilegedDeleteCommand(absolute));
    if (itemExists(absolute))
        return {false, QStringLiteral("File not deleted")};
    return {true, QStringLiteral("You should run 'sudo mktexlsr' when finished with deletions")};
}

} // namespace

DeleteResult deleteFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {false, QStringLiteral("Cannot delete file ") + path};
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList own = personalTrees(Platform::homeFolder(), Module1::texmfhome,
                                          Module1::texmfvar, Module1::texmfconfig);
    if (isInside(absolute, own))
        return deleteOwnFile(absolute, path);
    return deleteSystemFile(absolute, path);
}

} // namespace PathLine
