// Measures the duplicate search on generated trees against the shell pipeline
// a user would write instead (awk over the lists, sort, uniq -d). Not a test;
// run it by hand on an otherwise idle machine:  build/bench_duplicates [runs]
//
// The distribution tree is an ls-R of 100,000 catalogued entries (and some
// that are not catalogued); the local tree has 1,000 files and an ls-R, the
// personal and variable trees 2,000 and 5,000 files and none. A seeded
// generator places copies of known names in the upper trees, so the number of
// duplicate groups is known beforehand; both sides must find those names.
//
// The second data set has the ls-R of a generated full-size distribution
// (about 250,000 files, among them documentation and sources, which are not
// catalogued) in place of the first one's, and the same upper trees.
#include "catalogue/duplicatesearch.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/bench/benchkit.h"
#include "tests/bench/bigtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

using BenchKit::median;

constexpr int kDistributionEntries = 100000;
constexpr std::array<int, 4> kTreeFiles{kDistributionEntries, 1000, 2000, 5000};
constexpr std::array<const char*, 4> kTreeFolders{"dist", "local", "home", "var"};
// Of the files of the local, personal and variable trees, one in this many
// copies a name of a lower tree.
constexpr int kCopyEvery = 8;
constexpr int kEntriesPerFolder = 40;

const std::array<const char*, 6> kExtensions{"tfm", "sty", "vf", "enc", "map", "tex"};
const std::array<const char*, 3> kBranches{"fonts", "tex", "bibtex"};

struct File {
    QString branch;
    QString folder; // below the branch
    QString name;
};

class Generator {
public:
    explicit Generator(const QString& root) : m_root(root), m_random(20240517) {}

    // Fills the four trees; returns the number of duplicate groups to expect.
    // Without a given distribution its ls-R is generated here; with one, it
    // holds the catalogued files of the distribution's ls-R already written.
    int generate(const std::optional<std::vector<File>>& distribution = std::nullopt)
    {
        std::array<std::vector<File>, 4> trees;
        if (distribution)
            trees[0] = *distribution;
        for (int tree = distribution ? 1 : 0; tree < 4; ++tree) {
            for (int i = 0; i < kTreeFiles[std::size_t(tree)]; ++i)
                trees[std::size_t(tree)].push_back(makeFile(tree, i, trees));
        }
        if (!distribution)
            writeDistributionList(trees[0]);
        for (int tree = 1; tree < 4; ++tree)
            writeFiles(tree, trees[std::size_t(tree)]);
        indexLocalTree();

        // A name and branch held by two or more trees is one group: each copy
        // lies in a tree of its own.
        QHash<QString, QSet<int>> holders;
        for (int tree = 0; tree < 4; ++tree) {
            for (const File& file : trees[std::size_t(tree)])
                holders[file.name + '\t' + file.branch].insert(tree);
        }
        int groups = 0;
        for (const QSet<int>& set : std::as_const(holders))
            groups += set.size() > 1 ? 1 : 0;
        return groups;
    }

    QString treePath(int tree) const
    {
        return m_root + '/' + QString::fromLatin1(kTreeFolders[std::size_t(tree)]);
    }

private:
    File makeFile(int tree, int i, const std::array<std::vector<File>, 4>& trees)
    {
        const QString branch = QString::fromLatin1(kBranches[pick(kBranches.size())]);
        const QString folder = QStringLiteral("t%1/f%2").arg(tree).arg(i / kEntriesPerFolder);
        if (tree > 0 && i % kCopyEvery == 0) {
            // A copy of a name that a lower tree holds, in the same branch.
            const auto& lower = trees[pick(std::size_t(tree))];
            const File& original = lower[pick(lower.size())];
            if (!m_taken[tree].contains(original.name + '\t' + original.branch)) {
                m_taken[tree].insert(original.name + '\t' + original.branch);
                return File{original.branch, folder, original.name};
            }
        }
        const QString name =
            QStringLiteral("n%1x%2.%3").arg(tree).arg(i).arg(kExtensions[pick(kExtensions.size())]);
        m_taken[tree].insert(name + '\t' + branch);
        return File{branch, folder, name};
    }

    std::size_t pick(std::size_t count)
    {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
    }

    // The distribution's ls-R, as mktexlsr writes it, with files that are not
    // catalogued (documentation, AFM metrics, a README) among the rest.
    void writeDistributionList(const std::vector<File>& files) const
    {
        QDir().mkpath(treePath(0));
        QByteArray text =
            "% ls-R -- filename database for kpathsea; do not change this line.\n./:\n"
            ".:\nbibtex\ndoc\nfonts\nls-R\ntex\n\n";
        QString section;
        for (const File& file : files) {
            const QString heading = "./" + file.branch + '/' + file.folder + ':';
            if (heading != section) {
                if (!section.isEmpty())
                    text += "README\nextra.afm\n\n";
                section = heading;
                text += heading.toUtf8() + '\n';
            }
            text += file.name.toUtf8() + '\n';
        }
        text += "\n./doc/latex/manual:\nmanual.tex\nmanual.sty\n";
        QFile lsr(treePath(0) + QStringLiteral("/ls-R"));
        if (!lsr.open(QIODevice::WriteOnly) || lsr.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(lsr.fileName()));
    }

    void writeFiles(int tree, const std::vector<File>& files) const
    {
        for (const File& file : files) {
            const QString folder = treePath(tree) + '/' + file.branch + '/' + file.folder;
            QDir().mkpath(folder);
            QFile out(folder + '/' + file.name);
            if (!out.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(out.fileName()));
        }
    }

    void indexLocalTree() const
    {
        const Platform::ProcessResult result = Platform::runShell(Platform::Chain::cut(
            "cd " + shq(treePath(1)) + " && { echo '% ls-R'; echo ./:; LC_ALL=C ls -R; } >ls-R"));
        if (result.exitCode != 0)
            qFatal("cannot index the local tree: %s", result.output.constData());
    }

    QString m_root;
    std::mt19937 m_random;
    std::array<QSet<QString>, 4> m_taken;
};

// The pipeline: the catalogued names of each tree with their branch, once per
// tree, then the names that more than one tree holds.
QString pipeline(const Generator& generator)
{
    const QString program = QStringLiteral(
        R"(/:$/ { d = substr($0, 1, length($0) - 1); sub(/^\.\/?/, "", d); split(d, p, "/"); )"
        R"(b = p[1]; skip = (tolower(b) ~ /^(doc|metafont|source)$/); next } )"
        R"(/^$/ || skip { next } )"
        R"({ if (split($0, x, ".") == 2 && tolower(x[2]) ~ )"
        R"(/^(tex|sty|fd|map|pro|tfm|vf|pfb|pfa|enc|ttf|ist|bib|etx|mtx|def|ini|lua|mp|con|bst|ali|fmt|cls|ltx)$/) )"
        R"(print $0 "\t" b "\t" t })");
    const QString awk = QStringLiteral("awk -v t=%1 ") + shq(program);
    return QStringLiteral("export LC_ALL=C; { ") + awk.arg(0) + ' ' +
           shq(generator.treePath(0) + "/ls-R") + "; " + awk.arg(1) + ' ' +
           shq(generator.treePath(1) + "/ls-R") + "; (cd " + shq(generator.treePath(2)) +
           " && ls -R) | " + awk.arg(2) + "; (cd " + shq(generator.treePath(3)) + " && ls -R) | " +
           awk.arg(3) + "; } | sort -u | cut -f1,2 | uniq -d";
}

class SilentObserver : public DuplicateSearch::Observer {
public:
    void statusChanged(const QString&) override {}
    void textChanged(const QString&) override {}
    void reportChosen(const QString&) override {}
};

// The names of the files that the report's groups begin with.
QSet<QString> reportedNames(const QString& report)
{
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the report %s", qPrintable(report));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QSet<QString> names;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].startsWith('/') && lines[i - 1].isEmpty())
            names.insert(lines[i].section('/', -1));
    }
    return names;
}

QSet<QString> pipelineNames(const QByteArray& output)
{
    QSet<QString> names;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.isEmpty())
            names.insert(QString::fromUtf8(line.left(line.indexOf('\t'))));
    }
    return names;
}

// The catalogued files of a generated full-size distribution, whose ls-R
// is written into root.
std::vector<File> fullDistribution(const QString& root)
{
    const BenchKit::GeneratedTree tree =
        BenchKit::generateTree(root, BenchKit::fullTexLive(), [](const auto&) { return false; });
    const QStringList types = DuplicateCatalogue::defaultTypes();
    std::vector<File> files;
    for (const QStringList& paths : tree.paths) {
        for (const QString& path : paths) {
            const QString branch = path.section('/', 0, 0);
            const QString name = path.section('/', -1);
            const bool inBranch =
                std::any_of(kBranches.begin(), kBranches.end(),
                            [&branch](const char* b) { return branch == QLatin1String(b); });
            if (inBranch && types.contains(name.section('.', -1)))
                files.push_back(File{branch, path.section('/', 1, -2), name});
        }
    }
    std::printf("generated full-size distribution: %lld files listed in ls-R, %lld catalogued\n",
                static_cast<long long>(tree.files), static_cast<long long>(files.size()));
    return files;
}

// The finder and the pipeline over one set of trees, runs times each, the
// two alternating (one run of each first, not counted, to warm the file
// cache). Returns the ratio of the medians, finder over pipeline.
double measure(const char* label, int runs, const Generator& generator, int expected)
{
    QTemporaryDir documents;
    DuplicateSearch::Settings settings;
    for (int tree = 0; tree < 4; ++tree)
        settings.trees[std::size_t(tree)] = {generator.treePath(tree)};
    settings.types = DuplicateCatalogue::defaultTypes();
    QString refusal;
    settings.reportFolder = Platform::jobParent(documents.path(), &refusal);
    SilentObserver observer;
    const std::atomic_bool stop{false};

    std::vector<double> finderTimes;
    std::vector<double> pipelineTimes;
    for (int run = -1; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const DuplicateSearch::Outcome outcome = DuplicateSearch(settings, observer, stop).run();
        const double finderMs = timer.nsecsElapsed() / 1e6;
        if (outcome.end != DuplicateSearch::End::Finished || outcome.groups != expected) {
            std::fprintf(stderr, "the finder reported %d groups, the generator made %d: %s\n",
                         outcome.groups, expected, qPrintable(outcome.error));
            std::exit(1);
        }
        const QSet<QString> found = reportedNames(outcome.reportPath);
        QFile::remove(outcome.reportPath);

        timer.restart();
        const Platform::ProcessResult result =
            Platform::runShell(Platform::Chain::cut(pipeline(generator)));
        const double pipelineMs = timer.nsecsElapsed() / 1e6;
        if (result.exitCode != 0 || pipelineNames(result.output) != found) {
            std::fprintf(stderr, "the pipeline found other names than the finder (exit %d)\n",
                         result.exitCode);
            std::exit(1);
        }
        if (run >= 0) {
            finderTimes.push_back(finderMs);
            pipelineTimes.push_back(pipelineMs);
        }
    }

    const double finder = median(finderTimes);
    const double peer = median(pipelineTimes);
    std::printf("%s, local/personal/variable %d/%d/%d files, %d groups, %d runs\n", label,
                kTreeFiles[1], kTreeFiles[2], kTreeFiles[3], expected, runs);
    std::printf("finder median %.1f ms, awk | sort | uniq -d median %.1f ms, ratio %.2f\n", finder,
                peer, finder / peer);
    std::fflush(stdout);
    return finder / peer;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchKit::printLoad();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;

    QTemporaryDir root;
    Generator generator(root.path());
    const double small = measure("distribution of 100,000 catalogued entries", runs, generator,
                                 generator.generate());

    QTemporaryDir fullRoot;
    Generator full(fullRoot.path());
    const int expected = full.generate(fullDistribution(full.treePath(0)));
    const double fullSize = measure("full-size distribution", runs, full, expected);
    std::printf("duplicates ratios: 100,000 entries %.2f, full size %.2f\n", small, fullSize);
    return 0;
}
