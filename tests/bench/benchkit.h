#pragma once
// What the benchmark programs share: a Ui that shows nothing and counts what
// it was asked to show, and the median of the timed runs.
#include "platform/ui.h"

#include <QString>
#include <algorithm>
#include <vector>

class QDialog;

namespace BenchKit {

// Everything shown counts as a failure of the run.
class SilentUi : public Ui::Backend {
public:
    int shown = 0;
    void message(const QString&) override { ++shown; }
    bool question(const QString&) override { return ++shown, false; }
    QString chooseFolder(const QString&, const QString&) override { return ++shown, QString(); }
    QString chooseFile(const QString&, const QString&, const QString&) override
    {
        return ++shown, QString();
    }
    QString saveFile(const QString&, const QString&) override { return ++shown, QString(); }
    int runModal(QDialog*) override { return ++shown, 0; }
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace BenchKit
