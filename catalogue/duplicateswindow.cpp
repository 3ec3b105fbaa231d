/*
 * Builds the dialog's controls and drives one search at a time on a worker thread. Go leads to
 * init(), which gets the report folder, fills the settings and starts the thread; the search there
 * tells its progress to the Relay, which queues each change into the window's thread, and the
 * outcome returns the same way to searchEnded(). m_worker is set and cleared in the window's
 * thread, while m_stop is the flag both threads share. The worker uses members of the window, so
 * stopSearch() must join it before they go.
 */
#include "catalogue/duplicateswindow.h"

#include "core/module1.h"
#include "core/texenv.h"
#include "mainwindow/textwindow.h"
#include "platform/elidedlabel.h"
#include "platform/geometry.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"
#include "platform/workfolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>

using namespace Qt::StringLiterals;

// Hands what the search tells from its thread to the window's controls, in
// the window's thread; nothing arrives once the window is gone.
class DuplicatesWindow::Relay : public DuplicateSearch::Observer {
public:
    explicit Relay(class DuplicatesWindow* window) : m_window(window) {}

    void statusChanged(const QString& status) override
    {
        post([window = m_window, status] { window->TextField1->setText(status); });
    }
    void textChanged(const QString& text) override
    {
        post([window = m_window, text] {
            window->TextArea1->setPlainText(text);
            window->TextArea1->moveCursor(QTextCursor::End);
        });
    }
    void reportChosen(const QString& path) override
    {
        post([window = m_window, path] {
            window->dupsfile = path;
            window->StaticText2->setText(u"Report will be saved in "_s + path);
        });
    }

private:
    // Queued, so the worker goes on at once. A blocking call would deadlock with stopSearch(),
    // which holds the window's thread until the worker ends. The call runs later, hence the
    // lambdas capture their texts by value.
    template <class Call> void post(Call call)
    {
        QMetaObject::invokeMethod(m_window, std::move(call), Qt::QueuedConnection);
    }

    class DuplicatesWindow* m_window;
};

DuplicatesWindow::DuplicatesWindow() : m_relay(std::make_unique<Relay>(this))
{
    Platform::setUpWindow(
        this, {.title = u"Find All Duplicate File Names"_s, .size = {600, 400}, .dialog = true});
    CreateControls();
    // However the window closes (button, close box, Escape), a search stops.
    connect(this, &QDialog::finished, this, [this] { stopSearch(); });
    Event_Open();
}

DuplicatesWindow::~DuplicatesWindow()
{
    // Covers a window destroyed without being closed. It must run in the body, while m_relay and
    // m_stop, which the worker refers to, still exist.
    stopSearch();
}

void DuplicatesWindow::CreateControls()
{
    using namespace Platform::Anchors;

    StaticText1 =
        new QLabel(u"Pressing Go will initiate a search of your texmf trees for duplicate file "
                   "names. Only those names meaningful to TeX are catalogued. If duplicates "
                   "are found, the findings are reported to a text file in your Documents "
                   "folder. These operations may take several minutes."_s,
                   this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText1, 7, 9, 586, 60);

    PushButton1 = new QPushButton(u"Cancel"_s, this);
    PushButton1->setAutoDefault(false);
    Platform::place(PushButton1, 397, 371, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(u"Go"_s, this);
    PushButton2->setDefault(true);
    Platform::place(PushButton2, 489, 371, 80, 20);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    TextArea1 = new QPlainTextEdit(this);
    TextArea1->setReadOnly(true);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Platform::place(TextArea1, 5, 80, 588, 185);

    TextField1 = new QLineEdit(this);
    TextField1->setReadOnly(true);
    QPalette palette = TextField1->palette();
    palette.setColor(QPalette::Text, QColor(0x8A, 0x00, 0x03));
    palette.setColor(QPalette::Base, Qt::white);
    TextField1->setPalette(palette);
    Platform::place(TextField1, 4, 276, 589, 22);

    // The report's path gets the window's width, cut in the middle if need be.
    StaticText2 = new ElidedLabel(this);
    Platform::place(StaticText2, 6, 308, 587, 20);

    PushButton3 = new QPushButton(u"Show report"_s, this);
    PushButton3->setAutoDefault(false);
    PushButton3->hide();
    Platform::place(PushButton3, 425, 338, 111, 20);
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, TextArea1);
    setTabOrder(TextArea1, TextField1);
    setTabOrder(TextField1, PushButton3);

    Platform::anchor(StaticText1, LTR);
    Platform::anchor(PushButton1, RB);
    Platform::anchor(PushButton2, RB);
    Platform::anchor(TextArea1, LTRB);
    Platform::anchor(TextField1, LRB);
    Platform::anchor(StaticText2, LRB);
    Platform::anchor(PushButton3, RB);
}

void DuplicatesWindow::Event_Open()
{
    types = DuplicateCatalogue::defaultTypes();
}

void DuplicatesWindow::PushButton1_Action()
{
    close();
}

void DuplicatesWindow::PushButton2_Action()
{
    init();
}

void DuplicatesWindow::PushButton3_Action()
{
    // The button shows from a finished search until the next one starts, so dupsfile names a
    // finished report here.
    Module1::showtext(dupsfile, false, true);
}

void DuplicatesWindow::init()
{
    // init() is public and can be called while Go is disabled; a second worker would replace, and
    // so destroy, a QThread that is still running.
    if (searching())
        return;
    // The report goes into Documents through the gateway, which is asked
    // before the search: one that other users may write to is refused.
    QString refusal;
    const Platform::WorkFolder reportFolder = Platform::documents(&refusal);
    if (reportFolder.isNull()) {
        Ui::message(!refusal.isEmpty()
                        ? refusal
                        : u"The report cannot be made in your Documents folder: it is no "
                          "folder."_s);
        return;
    }
    PushButton3->hide();
    PushButton2->setEnabled(false);
    TextField1->setText(u"Creating texmf database..."_s);

    DuplicateSearch::Settings settings;
    // The position is the tree index, which decides what counts as a duplicate: a file in
    // TEXMFHOME (2) is looked for in the distribution (0) and TEXMFLOCAL (1).
    settings.trees = {Module1::distributionTrees(),
                      {Module1::texmflocal},
                      {Module1::texmfhome},
                      {Module1::texmfvar}};
    settings.types = types;
    settings.reportFolder = reportFolder;
    // stopSearch() leaves the flag true; uncleared, it would end the new search early.
    m_stop = false;
    // The settings are copied into the thread because init() returns while the search still runs.
    // searchEnded() is queued rather than called, since it waits for this very thread.
    m_worker.reset(QThread::create([this, settings] {
        DuplicateSearch search(settings, *m_relay, m_stop);
        const DuplicateSearch::Outcome outcome = search.run();
        QMetaObject::invokeMethod(
            this, [this, outcome] { searchEnded(outcome); }, Qt::QueuedConnection);
    }));
    m_worker->start();
}

void DuplicatesWindow::searchEnded(const DuplicateSearch::Outcome& outcome)
{
    if (!m_worker)
        return; // stopped when the window closed
    // The outcome is posted from inside the thread's function, which may not have returned yet,
    // and destroying a running QThread aborts the program.
    m_worker->wait();
    m_worker.reset();
    PushButton2->setEnabled(true);
    switch (outcome.end) {
    case DuplicateSearch::End::Finished:
        dupsfile = outcome.reportPath;
        PushButton3->show();
        break;
    case DuplicateSearch::End::Failed:
        TextField1->setText(outcome.error);
        Ui::message(outcome.error);
        break;
    case DuplicateSearch::End::Stopped:
        break;
    }
}

void DuplicatesWindow::stopSearch()
{
    if (!m_worker)
        return;
    // The flag goes up before the wait, or the wait would last for the whole search. Go is enabled
    // again below because a searchEnded() still queued finds no worker and returns early.
    m_stop = true;
    m_worker->wait();
    m_worker.reset();
    PushButton2->setEnabled(true);
}

class DuplicatesWindow* DuplicatesWindow()
{
    // QPointer turns null when the window is deleted, so a stale pointer is not reused. The word
    // class is needed because the function's name hides the class's.
    static QPointer<class DuplicatesWindow> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class DuplicatesWindow; });
}
