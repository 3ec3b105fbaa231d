/*
 * Turns the choices made in the window into scripts ready to run: the encodings are listed, a
 * folder is made, and one copy of the template per encoding is written there and then made
 * executable. A script's number is its encoding's place in the list, and scriptPath gives the
 * writing and the permission step the same file names. Apart from this chain, mayEmptyFdFolder
 * tells whether removePlainFiles may be used on an fd/sty folder.
 */
#include "installers/opentype/scriptpreparation.h"

#include "core/texenv.h"
#include "installers/opentype/runfolders.h"
#include "platform/atomicfile.h"
#include "platform/plainname.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Otfinst {

QString controlCharacterRefusal(const QList<Field>& fields)
{
    for (const Field& field : fields) {
        if (QString refusal = Platform::controlCharacterRefusal(field.label, field.value,
                                                                u"the otfinst scripts"_s);
            !refusal.isEmpty())
            return refusal;
    }
    return {};
}

QStringList encodingList(bool ot1, bool t1ts1, bool ly1)
{
    QStringList encodings;
    if (ot1)
        encodings << u"OT1"_s;
    // One box stands for two scripts: with all three ticked the list is OT1, TS1, T1, LY1, so
    // script 2 is the one for T1.
    if (t1ts1)
        encodings << u"TS1"_s << u"T1"_s;
    if (ly1)
        encodings << u"LY1"_s;
    return encodings;
}

QString folderValue(const QString& field)
{
    const QString folder = field.trimmed();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool mayEmptyFdFolder(const QString& folder, const QString& texmfhome)
{
    if (texmfhome.isEmpty() || !Module1::pathIsUnder(folder, texmfhome))
        return false;
    // Seen from TEXMFHOME, the folder must pass the same rule as the typed field:
    // "tex/latex/minion" may be emptied, "tex/latex" may not. A path that starts with ".." lies
    // outside the tree.
    const QString relative = QDir(texmfhome).relativeFilePath(QDir::cleanPath(folder));
    return !relative.startsWith(u".."_s) && splitFdStyFolder(relative).has_value();
}

bool removePlainFiles(const QString& folder)
{
    bool all = true;
    // Subfolders and links are not listed, so they stay without making the result false.
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    // remove() stands before "&& all", so one failure does not keep the files after it from being
    // tried.
    for (const QFileInfo& file : files)
        all = QFile::remove(file.filePath()) && all;
    return all;
}

Platform::WorkFolder makeScriptFolder(const Platform::WorkFolder& parent, const QString& berry,
                                      QString* refusal)
{
    return Platform::makeJobFolder(parent, u"otfinst-"_s + berry + u'-', 4, refusal);
}

namespace {

QString scriptPath(const QString& folder, qsizetype k)
{
    return QDir(folder).filePath(u"otfinst"_s + QString::number(k));
}

} // namespace

bool writeScripts(const QString& folder, const Template& tpl, const QStringList& encodings,
                  const CopyValues& values, const std::function<void(qsizetype)>& beforeEach,
                  QString* error)
{
    for (qsizetype k = 0; k < encodings.size(); ++k) {
        // Called before the copy is composed, so the caller hears of script k even when that copy
        // is then refused. A failure returns at once and leaves scripts 0 to k - 1 in the folder.
        beforeEach(k);
        const std::optional<QString> copy = composeCopy(tpl, encodings.at(k), values);
        if (!copy) {
            if (error)
                *error = scriptPath(folder, k) +
                         u" would hold a control character of a value (a NUL, a line feed, a "
                         "tab...): it is not written"_s;
            return false;
        }
        if (!Platform::writeFileAtomically(scriptPath(folder, k), copy->toUtf8(), error))
            return false;
    }
    return true;
}

bool makeScriptsExecutable(const QString& folder, qsizetype count, QString* error)
{
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // count must not exceed the number of scripts written, since setting permissions fails on a
    // missing file.
    for (qsizetype k = 0; k < count; ++k) {
        if (!QFile::setPermissions(scriptPath(folder, k), mode)) {
            if (error)
                *error = u"Cannot make "_s + scriptPath(folder, k) + u" executable"_s;
            return false;
        }
    }
    return true;
}

} // namespace Otfinst
