/*
 * Turns a selection in the text window into a menu choice, an information text or a deletion. The
 * text helpers work on plain strings: plainSelection makes the line ends uniform, and paragraphOf
 * cuts out lines such as infoMessage dates. deleteFile makes the path absolute, then lets isInside
 * compare it with the folders of personalTrees: a match is removed directly under the user trees
 * lock, anything else goes to rm through sudo. Those folders come from Module1's TeX environment
 * as it stands at the call.
 */
#include "core/pathline.h"

#include "core/kpsewhich.h"
#include "core/module1.h"
#include "core/shell.h"
#include "core/texenv.h"
#include "core/usertreeslock.h"
#include "platform/paths.h"
#include "platform/shq.h"

#include <QChar>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace PathLine {

Menu menuFor(bool allowActiveLine, const QString& selection)
{
    if (!allowActiveLine)
        return Menu::None;
    if (selection.isEmpty())
        return Menu::Standard;
    return selection.startsWith(u'/') ? Menu::PathItems : Menu::None;
}

QStringList pathItems()
{
    return {u"Show file in file manager"_s, u"Delete this file"_s, u"Preview"_s, u"Info"_s};
}

QString plainSelection(const QString& selectedText)
{
    QString text = selectedText;
    // Qt's text cursors separate selected paragraphs with U+2029 instead of a line feed, so code
    // that splits at line feeds would see one long line.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString pathOf(const QString& selection)
{
    // Trimming also drops the line end that a triple-click selects.
    return plainSelection(selection).trimmed();
}

QStringList paragraphOf(const QString& text, int lastSelected)
{
    const QString blankLine = u"\n\n"_s;
    // Cuts the text at the first blank line from lastSelected on, then takes the last block of
    // what is left. In "/a\n/b\n\n/c\n", position 1 finds the blank line at 5 and gives "/a" and
    // "/b"; position 8 finds none and gives "/c" and an empty string, which is dropped below.
    const int end = text.indexOf(blankLine, qMax(0, lastSelected));
    const QString upToEnd = end < 0 ? text : text.left(end);
    QStringList lines = upToEnd.split(blankLine).constLast().split(u'\n');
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
    // A relative path would be looked up in the working directory, so it counts as not found; so
    // does a link whose target is missing, because exists() follows links.
    if (!path.startsWith(u'/') || !info.exists())
        return u"   (not found)"_s;
    return u"   "_s + info.lastModified().toString(u"yyyy-MM-dd"_s);
}

} // namespace

QString infoMessage(const QString& path, const QStringList& paragraph)
{
    const QString name = path.section(u'/', -1);
    QString message = name + u": respective modification dates are:\n"_s;
    for (const QString& line : paragraph)
        message += dateLine(line) + u'\n';
    if (const QString used = Module1::kpsewhichPath(name); !used.isEmpty())
        message += u"TeX uses only "_s + used;
    return message;
}

bool isInside(const QString& path, const QStringList& folders)
{
    const QString clean = QDir::cleanPath(path);
    for (const QString& folder : folders) {
        const QString top = QDir::cleanPath(folder);
        // The added slash keeps /home/u/texmf2 from counting as inside /home/u/texmf. An empty
        // folder must be skipped, since the slash alone would match every absolute path.
        if (!top.isEmpty() && top != "/"_L1 && clean.startsWith(top + u'/'))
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
    // The home folder stands in only when no tree is known; otherwise a file elsewhere in it takes
    // the privileged way.
    if (trees.isEmpty())
        trees << home;
    return trees;
}

QString privilegedDeleteCommand(const QString& absolutePath)
{
    return u"/usr/bin/sudo /bin/rm -f -- "_s + shq(absolutePath);
}

namespace {

bool itemExists(const QString& path)
{
    // exists() is false for a link with a missing target, so the link itself is tested too.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

DeleteResult deleteOwnFile(const QString& absolute, const QString& path)
{
    QFile file(absolute);
    if (!file.remove()) {
        return {false,
                u"Error "_s + QString::number(int(file.error())) + u" trying to delete "_s + path};
    }
    return {true, {}};
}

DeleteResult deleteSystemFile(const QString& absolute, const QString& path)
{
    // Only one existing regular file goes to rm with root rights: never a
    // folder, never the root.
    const QFileInfo info(absolute);
    if (!info.isFile() || absolute == "/"_L1 || info.canonicalFilePath().isEmpty())
        return {false, u"Cannot delete file "_s + path};
    // The hand-over's status is not consulted: whether the item is still there decides, so a
    // refused or failed sudo ends as "File not deleted".
    Module1::doSudo(Platform::Chain::cut(privilegedDeleteCommand(absolute)));
    if (itemExists(absolute))
        return {false, u"File not deleted"_s};
    return {true, u"You should run 'sudo mktexlsr' when finished with deletions"_s};
}

} // namespace

DeleteResult deleteFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {false, u"Cannot delete file "_s + path};
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList own = personalTrees(Platform::homeFolder(), Module1::texmfhome,
                                          Module1::texmfvar, Module1::texmfconfig);
    if (!isInside(absolute, own))
        return deleteSystemFile(absolute, path);
    // Refused, the user has been told why.
    const Module1::UserTreesLock lock;
    // The lock is held until this function returns, thus during the whole removal. Without it the
    // result is empty: not deleted, and no second message.
    return lock.held() ? deleteOwnFile(absolute, path) : DeleteResult{};
}

} // namespace PathLine
