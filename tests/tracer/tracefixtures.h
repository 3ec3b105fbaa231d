#pragma once
// The trace logs recorded from real pdflatex runs (tests/fixtures/tracer).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QString traceFixture(const QString& name)
{
    const QDir folder(QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                      QStringLiteral("/../fixtures/tracer"));
    QFile file(folder.filePath(name + QStringLiteral(".log")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing fixture ") + name + u'>';
    return QString::fromUtf8(file.readAll());
}
