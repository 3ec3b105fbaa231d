#pragma once
// The trace logs recorded from real pdflatex runs (tests/fixtures/tracer).
#include "tests/kit/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QString traceFixture(const QString& name)
{
    QFile file(fixturePath(QStringLiteral("tracer/") + name + QStringLiteral(".log")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing fixture ") + name + u'>';
    return QString::fromUtf8(file.readAll());
}
