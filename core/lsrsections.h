#pragma once
// The folder sections of a tree's file list in the layout of an ls-R file:
// one section per folder, with the folder's path below the tree as its heading
// gives it ("/" for the top folder, "/fonts/tfm" for "./fonts/tfm:") and the
// names listed in it, files and folders alike. They come from a tree's own
// ls-R file or from a walk of the tree itself, which writes nothing into it.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct LsrSection {
    QString parent;      // "/" or "/fonts/tfm"
    QStringList entries; // in the order listed
};

using LsrSink = std::function<void(const LsrSection&)>;

// A section as the bytes of the file hold it, for readers that look at most
// names only once: views into the file, valid during the call to the sink.
struct LsrRawSection {
    QByteArrayView parent; // "/" or "/fonts/tfm", UTF-8
    std::vector<QByteArrayView> entries;
};

using LsrRawSink = std::function<void(const LsrRawSection&)>;

// Reads the ls-R file at path and hands its sections to sink, in file order.
// The first line is the file's banner and is skipped; each section is a
// heading line ("./fonts:", whose first and last characters are dropped),
// the entries and an empty line (or the end of the file). Line ends may be
// LF or CR LF. False, with the reason in error and nothing handed on, when
// the file cannot be read.
bool readLsrFile(const QString& path, const LsrSink& sink, QString* error);
// The same, with the sections as bytes.
bool readLsrFile(const QString& path, const LsrRawSink& sink, QString* error);

// The bytes of the ls-R file at path; false, with the reason in error, when
// it cannot be read.
bool readLsrBytes(const QString& path, QByteArray& bytes, QString* error);
// The sections of an ls-R file's bytes, past its banner line.
QByteArrayView lsrBody(QByteArrayView bytes);
// Hands sink the sections of body (read as readLsrFile reads them), in order.
void forEachLsrSection(QByteArrayView body, const LsrRawSink& sink);
// Cuts body into at most parts pieces of whole sections, in order, each cut
// after an empty line: the pieces' sections, taken in turn, are body's.
std::vector<QByteArrayView> splitLsrBody(QByteArrayView body, int parts);

// Hands sink the sections that "ls -R" run in the folder root would write:
// the top folder first, each folder followed by its sub-folders, depth first;
// names in byte order (the C locale's), names beginning with "." left out,
// linked folders listed but not entered. The top folder's section also stands
// for the lines ".:" and "ls-R" that a rebuilt ls-R holds there; neither is a
// name that a catalogue of files takes. False, with the reason in error, when
// root cannot be read.
bool listTreeAsLsr(const QString& root, const LsrSink& sink, QString* error);
// The same, with the sections as bytes.
bool listTreeAsLsr(const QString& root, const LsrRawSink& sink, QString* error);
