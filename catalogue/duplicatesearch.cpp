#include "catalogue/duplicatesearch.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <future>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Progress is shown after every this many files examined.
constexpr int kProgressStep = 100;

// A folder section with bytes of its own.
struct OwnedSection {
    QByteArray parent;
    std::vector<QByteArray> entries;
};

} // namespace

// What a tree lists, read before it is catalogued: the bytes of its ls-R
// file, or the sections of its folders.
struct DuplicateSearch::TreeList {
    bool absent = false; // an upper tree without a folder: nothing to search
    bool read = false;
    QString error; // why it could not be read
    QByteArray lsr;
    std::vector<OwnedSection> sections;
};

DuplicateSearch::DuplicateSearch(Settings settings, Observer& observer,
                                 const std::atomic_bool& stop)
    : m_settings(std::move(settings)), m_observer(observer), m_stop(stop),
      m_catalogue(m_settings.types)
{}

QString DuplicateSearch::treeName(int tree)
{
    static const std::array<const char*, DuplicateCatalogue::kTreeCount> names{
        "TEXMFDIST", "TEXMFLOCAL", "TEXMFHOME", "TEXMFVAR"};
    return QString::fromLatin1(names.at(std::size_t(tree)));
}

DuplicateSearch::Outcome DuplicateSearch::run()
{
    Outcome outcome;
    m_observer.statusChanged(u"Creating texmf database..."_s);
    // The folders are read side by side, the ls-R files and the walks of the
    // folders, and catalogued in turn. The distribution goes last: it keeps
    // only the names the others hold.
    std::vector<Folder> folders;
    for (const int tree : {1, 2, 3, 0}) {
        for (int root = 0; root < int(foldersOf(tree).size()); ++root)
            folders.push_back({tree, root});
    }
    std::vector<std::future<TreeList>> lists;
    for (const Folder& folder : folders)
        lists.push_back(std::async(std::launch::async, [this, folder] {
            return stopped() ? TreeList() : listTree(folder.tree, folderPath(folder));
        }));
    std::vector<QString> errors(folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const TreeList list = lists[i].get();
        if (!stopped())
            errors[i] = catalogueTree(folders[i], list);
    }
    // The notes go by tree index, as the trees are searched.
    for (int tree = 0; tree < DuplicateCatalogue::kTreeCount; ++tree) {
        for (std::size_t i = 0; i < folders.size(); ++i) {
            if (folders[i].tree == tree && !errors[i].isEmpty())
                noteUnsearched(folders[i], errors[i]);
        }
    }
    outcome.unsearched = m_unsearched;
    if (stopped()) {
        outcome.end = End::Stopped;
        return outcome;
    }

    m_observer.statusChanged(u"Finished creating texmf database. Searching for duplicates..."_s);
    // Named for the user, and a free name chosen by what the folder holds
    // now: this thread tells the user nothing, and the report is written
    // only through the handle (save), which refuses a folder put in its
    // place and a name taken since.
    const QString folder = m_settings.reportFolder.shownPath();
    const QString name = DuplicateReport::chooseName(folder, m_settings.drawNumber);
    if (name.isEmpty()) {
        outcome.end = End::Failed;
        outcome.error = u"There is no free report name left in %1."_s.arg(folder);
        return outcome;
    }
    outcome.reportPath = QDir(folder).filePath(name);
    m_observer.reportChosen(outcome.reportPath);

    for (int tree = DuplicateCatalogue::kTreeCount - 1; tree >= 1 && !stopped(); --tree)
        searchTree(tree);
    if (stopped()) {
        outcome.end = End::Stopped;
        return outcome;
    }
    outcome.groups = m_report.groups();
    if (!m_report.save(m_settings.reportFolder, name, &outcome.error)) {
        outcome.end = End::Failed;
        return outcome;
    }

    showEnd();
    return outcome;
}

// The folders of tree; an unknown one when the settings give none, so that
// the distribution without a place is said to be unsearched.
QStringList DuplicateSearch::foldersOf(int tree) const
{
    const QStringList& folders = m_settings.trees.at(std::size_t(tree));
    return folders.isEmpty() ? QStringList{QString()} : folders;
}

QString DuplicateSearch::folderPath(const Folder& folder) const
{
    return foldersOf(folder.tree).at(folder.root);
}

// The distribution's folders are always catalogued; the others when they
// exist. The distribution and local trees are read from their ls-R files,
// the personal and variable trees from their folders. It runs on a thread
// of its own and reads only the settings.
DuplicateSearch::TreeList DuplicateSearch::listTree(int tree, const QString& path) const
{
    TreeList list;
    if (tree > 0 && !QFileInfo(path).isDir()) {
        list.absent = true;
        return list;
    }
    if (path.isEmpty()) {
        list.error = u"its place is not known"_s;
    } else if (tree <= 1) {
        list.read = readLsrBytes(path + u"/ls-R"_s, list.lsr, &list.error);
    } else {
        const LsrRawSink keep = [&list](const LsrRawSection& section) {
            OwnedSection& owned = list.sections.emplace_back();
            owned.parent = section.parent.toByteArray();
            owned.entries.reserve(section.entries.size());
            for (const QByteArrayView entry : section.entries)
                owned.entries.push_back(entry.toByteArray());
        };
        list.read = listTreeAsLsr(path, keep, &list.error);
    }
    return list;
}

// Catalogues what the folder lists. Returns why it could not be read, or
// nothing.
QString DuplicateSearch::catalogueTree(const Folder& folder, const TreeList& list)
{
    if (list.absent)
        return {};
    const int tree = folder.tree;
    m_catalogue.beginTree(tree, tree == 0, folder.root);
    if (!list.read)
        return list.error;
    const LsrRawSink add = [this](const LsrRawSection& section) {
        if (!stopped())
            m_catalogue.addRawSection(section);
    };
    if (tree == 0) {
        catalogueKnownNames(lsrBody(list.lsr));
    } else if (tree == 1) {
        forEachLsrSection(lsrBody(list.lsr), add);
    } else {
        LsrRawSection section;
        for (const OwnedSection& owned : list.sections) {
            section.parent = owned.parent;
            section.entries.assign(owned.entries.begin(), owned.entries.end());
            add(section);
        }
    }
    return {};
}

// The distribution's list is long, and few of its names are catalogued
// already: pieces of it are sifted side by side for the names that may be,
// then catalogued in order, each section that is kept with only those names.
// A section left with none is dropped unless the next one takes its branch
// from it (a heading without "/"), and the last one of a piece is kept.
void DuplicateSearch::catalogueKnownNames(QByteArrayView body)
{
    const int threads = int(std::max(1u, std::thread::hardware_concurrency()));
    const std::vector<QByteArrayView> pieces = splitLsrBody(body, threads);
    const auto sift = [this](QByteArrayView piece) {
        std::vector<LsrRawSection> kept;
        bool lastHasNames = true;
        forEachLsrSection(piece, [this, &kept, &lastHasNames](const LsrRawSection& section) {
            if (!lastHasNames && section.parent.contains('/'))
                kept.pop_back();
            LsrRawSection& candidates = kept.emplace_back();
            candidates.parent = section.parent;
            for (const QByteArrayView entry : section.entries) {
                if (m_catalogue.mayBeKnown(entry))
                    candidates.entries.push_back(entry);
            }
            lastHasNames = !candidates.entries.empty();
        });
        return kept;
    };
    std::vector<std::future<std::vector<LsrRawSection>>> sifted;
    for (std::size_t i = 1; i < pieces.size(); ++i)
        sifted.push_back(std::async(std::launch::async, sift, pieces[i]));
    const auto add = [this](const std::vector<LsrRawSection>& sections) {
        for (const LsrRawSection& section : sections) {
            if (!stopped())
                m_catalogue.addRawSection(section);
        }
    };
    add(sift(pieces.front()));
    for (auto& piece : sifted)
        add(piece.get());
}

// Names a folder that could not be read in the progress text and the
// report: by its tree's variable, or by its path when the tree has several.
void DuplicateSearch::noteUnsearched(const Folder& folder, const QString& error)
{
    const QString name =
        foldersOf(folder.tree).size() > 1 ? folderPath(folder) : treeName(folder.tree);
    const QString note = u"%1 was not searched: %2"_s.arg(name, error);
    m_unsearched << name;
    m_report.addNote(note);
    m_running += note + u'\n';
    showText(m_running);
}

void DuplicateSearch::searchTree(int tree)
{
    const QString path = foldersOf(tree).constFirst();
    m_observer.statusChanged(u"Searching for duplicates of items in %1..."_s.arg(path));
    const std::vector<int>& rows = m_catalogue.rowsOfTree(tree);
    if (rows.empty())
        return;

    const int count = int(rows.size());
    m_running += u"Checking %1 files in %2 for duplicates\n"_s.arg(count).arg(path);
    showText(m_running);
    for (int k = 1; k <= count && !stopped(); ++k) {
        const DuplicateCatalogue::Row& row = m_catalogue.rows()[std::size_t(rows[k - 1])];
        // A name already examined in a higher tree was reported there with
        // all its copies. Names compare exactly, as copies do: a name that
        // differs in case only is another file and hides nothing.
        if (m_catalogue.heldAbove(row))
            continue;
        const std::vector<int> copies = m_catalogue.copiesBelow(row);
        if (!copies.empty()) {
            QStringList group{path + row.parent + u'/' + row.name};
            for (const int index : copies) {
                const DuplicateCatalogue::Row& copy = m_catalogue.rows()[std::size_t(index)];
                group << folderPath({copy.tree, copy.root}) + copy.parent + u'/' + row.name;
            }
            m_report.addGroup(group);
        }
        if (k % kProgressStep == 0)
            showText(m_running + u"Finished checking %1 files of %2"_s.arg(k).arg(count));
    }
}

// The closing note under the progress, and a status line that names the
// trees that could not be read.
void DuplicateSearch::showEnd()
{
    if (!m_shown.isEmpty() && !m_shown.endsWith(u'\n'))
        m_shown += u'\n';
    showText(m_shown + u"%1 and %2 were listed from their folders; no ls-R file "
                       "was written or removed."_s.arg(treeName(2), treeName(3)));
    if (m_unsearched.isEmpty())
        m_observer.statusChanged(u"Finished checking for all duplicates. See the report."_s);
    else
        m_observer.statusChanged(u"Finished checking for duplicates, but %1 could "
                                 "not be read. See the report."_s.arg(m_unsearched.join(u", "_s)));
}

void DuplicateSearch::showText(const QString& text)
{
    m_shown = text;
    m_observer.textChanged(text);
}
