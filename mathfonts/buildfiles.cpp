/*
 * Wraps the file access of the builds so that callers get a plain result and, where they ask for
 * it, a text for the user.
 */
#include "mathfonts/buildfiles.h"

#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace MathFonts {

// message must not be null; it is written only on failure, so a caller can test it for emptiness
// if it began empty.
bool writeBuildFile(const QString& path, const QByteArray& text, QString* message)
{
    QString error;
    if (Platform::writeFileAtomically(path, text, &error))
        return true;
    *message = u"Unable to write "_s + QDir::toNativeSeparators(path) + u": "_s + error;
    return false;
}

// An unreadable file and an empty one look alike here; readWorkFile tells them apart.
QByteArray readBuildFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<QByteArray> readWorkFile(const Platform::WorkFolder& folder, const QString& name,
                                       QString* message)
{
    QFile file;
    if (!Platform::openJobFile(folder, name, Platform::JobFile::Read, &file, message))
        return std::nullopt;
    return file.readAll();
}

} // namespace MathFonts
