// A second instance of the program as far as the tree lock sees it: hands one
// chain over with the system implementation and prints how it ended.
// Arguments: "run" or "terminal", TEXMFSYSVAR, TEXMFVAR, the step's text, and
// optionally a file to which each text the busy state shows is added, followed
// by an empty line.
// Or "take" and a lock file: takes it as a job of the program does, printing
// the job's token first and "taken" or "refused" once the take has ended,
// and holds it until its input ends.
#include "platform/busywait.h"
#include "platform/desktop.h"
#include "platform/joblock.h"
#include "platform/privileged.h"
#include "platform/treelock.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// No desktop: the terminal is given no place.
class NoDesktop : public Desktop {
public:
    bool reveal(const QString&) override { return false; }
    bool open(const QString&) override { return false; }
    void bringToFront(QWidget*) override {}
};

// Adds each text shown to a file.
class BusyLog : public Platform::BusyState {
public:
    explicit BusyLog(QString path) : m_path(std::move(path)) {}
    void begin(const QString& what, const std::function<void()>&) override { add(what); }
    void update(const QString& what) override { add(what); }
    void end() override {}

private:
    void add(const QString& what) const
    {
        QFile file(m_path);
        if (file.open(QIODevice::Append))
            file.write((what + QStringLiteral("\n\n")).toUtf8());
    }
    QString m_path;
};

// Takes lockFile for a new job and holds it until the input ends.
int takeAndHold(const QString& lockFile)
{
    const QString job = Platform::newJobToken();
    std::printf("%s\n", qPrintable(job));
    std::fflush(stdout);
    const Platform::LockTake take = Platform::takeTreeLock(lockFile, job);
    std::printf("%s\n", take.refusal ? "refused" : "taken");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    if (!take.refusal)
        Platform::releaseTreeLock(lockFile, job, take.fd);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("take"))
        return takeAndHold(arguments.at(2));
    if (arguments.size() != 5 && arguments.size() != 6)
        return 2;
    NoDesktop desktop;
    Desktop::setDefault(&desktop);
    BusyLog busy(arguments.value(5));
    if (arguments.size() == 6)
        Platform::setBusyState(&busy);
    Platform::setVariableTrees(arguments.at(2), arguments.at(3));
    // A step that runs to its end, as one that rewrites what TeX reads: the
    // chain writes the trees and holds their lock.
    const Platform::Chain chain = Platform::Chain::toEnd(arguments.at(4));
    const HandOverResult result = arguments.at(1) == QLatin1String("run")
                                      ? Privileged::instance().run(chain)
                                      : Privileged::instance().terminal(chain);
    std::printf("%d %d\n", static_cast<int>(result.outcome), result.status);
    return 0;
}
