#pragma once
// The report of a duplicate search: a text file "dups" + four digits + ".txt"
// with a heading and an empty line, a line for each tree that could not be
// searched, and one group of absolute paths per duplicated file, each group
// closed by an empty line. Path lines, and only they, begin with "/".
#include "platform/workfolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class DuplicateReport {
public:
    // A report name not yet taken in folder: "dups" + a number that draw
    // gives (1000 to 9999) + ".txt", drawn again while the name is taken (by
    // anything, a dangling link included); after many draws the first free
    // number. Empty when all are taken.
    static QString chooseName(const QString& folder, const std::function<int()>& draw);
    // The number a new report takes: uniformly random from 1000 to 9999.
    static int drawNumber();

    // A line on a tree that was not searched; these follow the heading.
    void addNote(const QString& line);
    // The file's own path, then the paths of its copies.
    void addGroup(const QStringList& paths);
    int groups() const { return m_groups; }

    // Writes the report as the new file name of folder, through the gateway:
    // whatever has the name already (a link, a FIFO, a file) is not written
    // to. False, with the reason in error, when it could not be written.
    bool save(const Platform::WorkFolder& folder, const QString& name, QString* error) const;

private:
    QByteArray m_notes;
    QByteArray m_body;
    int m_groups = 0;
};
