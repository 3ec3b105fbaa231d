#pragma once
// The search of the duplicates window, without the window: catalogues the
// distribution's trees and the local tree from their ls-R files and the
// personal and variable trees from their folders (writing nothing into any
// tree), then looks for the files of the variable, personal and local trees,
// in this order, that a tree of lower index holds in the same branch, and
// writes the report. It may run on a worker thread; it tells an observer how far it has
// come and stops early when asked to.
#include "catalogue/duplicatecatalogue.h"
#include "catalogue/duplicatereport.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>

class DuplicateSearch {
public:
    struct Settings {
        // By tree index, the folders of each tree: the distribution's trees
        // in search order (TEXMFDIST and the others of the search path), then
        // TEXMFLOCAL, TEXMFHOME and TEXMFVAR, one each.
        std::array<QStringList, DuplicateCatalogue::kTreeCount> trees;
        QStringList types; // the catalogued extensions
        // Where the report goes: the Documents folder, as the gateway checked it.
        Platform::WorkFolder reportFolder;
        std::function<int()> drawNumber = &DuplicateReport::drawNumber;
    };

    // Told how far the search has come, on the thread that runs it.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void statusChanged(const QString& status) = 0; // the status line
        virtual void textChanged(const QString& text) = 0;     // the whole progress text
        virtual void reportChosen(const QString& path) = 0;    // where the report goes
    };

    enum class End { Finished, Stopped, Failed };
    struct Outcome {
        End end = End::Finished;
        QString reportPath;
        QString error;  // why it failed
        int groups = 0; // duplicate groups reported
        // The trees that could not be read, by their variable names; a folder
        // of the distribution's by its path when the distribution has several.
        QStringList unsearched;
    };

    DuplicateSearch(Settings settings, Observer& observer, const std::atomic_bool& stop);
    Outcome run();

    // The variable names of the trees, by tree index.
    static QString treeName(int tree);

private:
    struct TreeList;
    // One folder of a tree: index root among the tree's folders.
    struct Folder {
        int tree = 0;
        int root = 0;
    };

    QStringList foldersOf(int tree) const;
    QString folderPath(const Folder& folder) const;
    TreeList listTree(int tree, const QString& path) const;
    QString catalogueTree(const Folder& folder, const TreeList& list);
    void catalogueKnownNames(QByteArrayView body);
    void noteUnsearched(const Folder& folder, const QString& error);
    void searchTree(int tree);
    void showEnd();
    void showText(const QString& text);
    bool stopped() const { return m_stop.load(std::memory_order_relaxed); }

    Settings m_settings;
    Observer& m_observer;
    const std::atomic_bool& m_stop;
    DuplicateCatalogue m_catalogue;
    DuplicateReport m_report;
    QString m_running; // the lines the progress text keeps
    QString m_shown;   // the progress text as last shown
    QStringList m_unsearched;
};
