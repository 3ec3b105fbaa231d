#pragma once
// What the benchmark programs share: a Ui that shows nothing and counts what
// it was asked to show, the machine's load before the runs, and the median of
// the timed runs.
#include "platform/ui.h"

#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

class QDialog;

namespace BenchKit {

// Everything shown counts as a failure of the run.
class SilentUi : public Ui::Backend {
public:
    int shown = 0;
    void message(const QString&) override { ++shown; }
    bool question(const QString&, Ui::Answer) override { return ++shown, false; }
    QString chooseFolder(const Ui::FolderChooser&) override { return ++shown, QString(); }
    QString chooseFile(const QString&, const QString&, const QString&) override
    {
        return ++shown, QString();
    }
    QString saveFile(const QString&, const QString&) override { return ++shown, QString(); }
    int runModal(QDialog*) override { return ++shown, 0; }
};

// Prints the load average as the first line: a loaded machine slows a peer
// that starts processes more than the program, so only figures taken at a
// load below 1 compare the two fairly.
inline void printLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    const QByteArray load = file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : "unknown";
    // The three averages (1, 5 and 15 minutes), without the process counts.
    std::printf("load average %s\n", load.split(' ').mid(0, 3).join(' ').constData());
    std::fflush(stdout);
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The fastest of the timed runs. The machine's other work only ever adds
// time: on a virtual machine the processors have spells in which the same TeX
// run takes half as long again, and a few such runs move a median. The fastest
// runs of the two sides show their costs without those spells.
template <typename T> T fastest(const std::vector<T>& values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace BenchKit
