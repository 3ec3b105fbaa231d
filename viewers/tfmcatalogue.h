#pragma once
// The TFM examiner's catalogue: the names of the TFM files of the trees, each
// marked when a virtual font (a VF file of the same name, case ignored) lies
// in any tree read, in the in-memory table "tfmfiles". A name listed in
// several folders has several rows. The filter of the examiner is a LIKE
// pattern, bound as a parameter.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class TfmCatalogue {
public:
    // A tree to read: from its ls-R file, or, for the personal trees, from a
    // walk of its folders (their ls-R files are never written or removed).
    struct Tree {
        QString root;
        bool walk = false;
        bool operator==(const Tree&) const = default;
    };
    struct Entry {
        QString tfmname;
        bool vf = false;
    };

    TfmCatalogue();
    ~TfmCatalogue();
    TfmCatalogue(const TfmCatalogue&) = delete;
    TfmCatalogue& operator=(const TfmCatalogue&) = delete;

    // Connects the in-memory database and creates the table. False when it
    // cannot be connected (error empty) or the table cannot be made (error
    // holds the database's message).
    bool open(QString* error);
    bool isOpen() const { return m_ready; }

    // The trees the examiner reads, in order: every tree the distribution
    // installed (on Debian its packages' own tree beside TEXMFDIST), or
    // trees[0] (TEXMFDIST) when none is known; then those of trees[1..3]
    // (TEXMFLOCAL, TEXMFHOME, TEXMFVAR) that exist, the two personal trees
    // walked.
    static std::vector<Tree> examinedTrees(const QStringList& distributionTrees,
                                           const std::array<QString, 4>& trees,
                                           const std::array<bool, 4>& exists);

    // Reads the trees: first the names of every VF file, then the TFM rows of
    // each tree, committed per tree. A tree without an ls-R file, or whose
    // folder cannot be read, adds nothing. Returns the database's messages of
    // the trees whose rows could not be stored.
    QStringList build(const std::vector<Tree>& trees);

    // The rows whose name is LIKE pattern, ordered by name; false, with the
    // database's message, when the query fails.
    bool query(const QString& pattern, std::vector<Entry>& rows, QString* error) const;
    // Whether name is catalogued as a virtual font.
    bool isVirtual(const QString& name) const;

    // The LIKE pattern of a filter text: blanks trimmed, "*" appended to a
    // text without one, every "*" made "%". None when "*" stands anywhere but
    // at the beginning and the end, or three or more times.
    static std::optional<QString> likePattern(const QString& filterText);

private:
    QString m_connection;
    bool m_ready = false;
};
