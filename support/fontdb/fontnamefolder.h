#pragma once
// Reads a folder of fontname map files: the code tables and every per-foundry
// font list in it.
#include "fontnamemap.h"

#include <QList>
#include <QString>
#include <QStringList>

struct FontRow {
    FontnameMap::FontFile font;
    QString supplier; // the Berry supplier letter of the font
};

struct FontnameData {
    QList<FontnameMap::Supplier> suppliers;
    QList<FontnameMap::Typeface> typefaces;
    QList<FontnameMap::Variant> variants;
    QList<FontRow> fonts;
};

class FontnameFolder {
public:
    explicit FontnameFolder(const QString& folder);

    // Reads supplier.map, typeface.map, variant.map and the font lists; false
    // (see error()) when a file cannot be read.
    bool read();

    const FontnameData& data() const { return m_data; }
    QString error() const { return m_error; }
    // Lines left out or read in part, and lists skipped as copies of others.
    QStringList notices() const { return m_notices; }

private:
    // The data lines of a map file, or false when it cannot be read.
    bool readLines(const QString& fileName, QStringList& lines);
    bool readCodeTables();
    bool readFontLists();
    void addFontList(const QString& fileName, const QStringList& lines);
    // The supplier letter whose short name is the list's name, or empty.
    QString supplierOfList(const QString& listName) const;

    QString m_folder;
    FontnameData m_data;
    QString m_error;
    QStringList m_notices;
};
