#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

bool writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.flush())
        return true;
    ADD_FAILURE() << "cannot write " << path.toStdString() << ": "
                  << file.errorString().toStdString();
    return false;
}

QStringList treeListing(const QString& root, const QString& skip)
{
    const QDir top(root);
    const QString skipped = skip.isEmpty() ? QString() : QDir::cleanPath(skip) + '/';
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (!skipped.isEmpty() && (entry.filePath() + '/').startsWith(skipped))
            continue;
        QString line = top.relativeFilePath(entry.filePath());
        if (entry.isSymLink()) {
            line += " -> " + entry.symLinkTarget();
        } else if (entry.isDir()) {
            line += '/';
        } else {
            QFile file(entry.filePath());
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : "(unread)";
            line += ' ' + QString::number(entry.size()) + ' ' +
                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
        }
        lines << line;
    }
    lines.sort();
    return lines;
}
