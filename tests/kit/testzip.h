#pragma once
// Zip archives made byte by byte, so that each member's name, the system it
// says it was made on and its extra fields stand exactly as a test gives them.
#include <QByteArray>
#include <QByteArrayList>
#include <QList>

struct TestZipMember {
    QByteArray name;
    quint8 host = 3;       // the system it was made on: 3 Unix, 0 MS-DOS
    QByteArray extra = {}; // its extra fields, in its local header and in the directory
};

// A zip of empty stored members; with zip64, the end record leaves the
// directory's place to a Zip64 end record, as for more than 65535 members.
QByteArray testZip(const QList<TestZipMember>& members, bool zip64 = false);
// The same of members made on Unix under these names.
QByteArray testZipOfNames(const QByteArrayList& names);

// An extra field: its tag, the size of its data, its data.
QByteArray extraField(quint16 tag, const QByteArray& data);
// An Info-ZIP Unicode Path extra field that gives the member whose file name
// is fileName the name path.
QByteArray unicodePathField(const QByteArray& fileName, const QByteArray& path, quint8 version = 1);
