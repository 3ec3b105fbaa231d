#include "platform/busywindow.h"

#include "platform/windowsetup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

constexpr int kTextWidth = 460;
// The text's width when the window would cover the job window at the usual
// one: narrower and taller, it may find room at the job window's side.
constexpr int kNarrowTextWidth = 260;
// The most lines of text shown at once; a longer text scrolls, so that the
// window stays small enough to stand beside the job window on most screens.
constexpr int kMostTextLines = 12;
// What the window says between the end of a wait and the event loop's return.
const QString kWorkingOn = u"The program goes on with the job."_s;

} // namespace

BusyWindow::BusyWindow()
    : m_text(new QLabel), m_textArea(new QScrollArea(this)),
      m_stop(new QPushButton(u"Stop"_s, this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(u"Please wait"_s);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFixedWidth(kTextWidth);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textArea->setWidget(m_text);
    m_textArea->setFrameShape(QFrame::NoFrame);
    m_textArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* activity = new QProgressBar(this);
    activity->setRange(0, 0); // moves for as long as the wait lasts
    activity->setTextVisible(false);
    m_stop->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, &BusyWindow::stopClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_stop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textArea);
    layout->addWidget(activity);
    layout->addLayout(buttons);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &BusyWindow::noteActive);
}

void BusyWindow::begin(const QString& what, const std::function<void()>& stop)
{
    m_waits.append({what, stop});
    showWait(m_waits.last());
}

void BusyWindow::update(const QString& what)
{
    if (m_waits.isEmpty())
        return;
    m_waits.last().what = what;
    showWait(m_waits.last());
}

void BusyWindow::end()
{
    if (m_waits.isEmpty())
        return;
    m_waits.removeLast();
    if (!m_waits.isEmpty()) {
        showWait(m_waits.last());
        return;
    }
    // A job's next run often follows after work that does not run the event
    // loop. Gone and back for each run, the window would leave what it covered
    // unpainted meanwhile, and the frame that the window manager maps late
    // empty; so it stays until the event loop runs again. What it named has
    // ended: it says only that the program works on, with nothing to stop and
    // no Stop, painted at once, since nothing paints it without the event
    // loop. It keeps its size: the window manager, which would map a new one,
    // is not heard until then either.
    m_stop->setEnabled(false);
    m_stop->hide();
    m_text->setText(kWorkingOn);
    m_textArea->ensureVisible(0, 0);
    repaint();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_waits.isEmpty())
                hide();
        },
        Qt::QueuedConnection);
}

QString BusyWindow::text() const
{
    return m_text->text();
}

void BusyWindow::showWait(const Wait& wait)
{
    m_text->setText(wait.what);
    m_stop->setVisible(bool(wait.stop));
    m_stop->setEnabled(true);
    // Placed at the size it keeps: a window that grew after it was placed
    // would run off the screen, or over the job window's buttons.
    const QWidget* job = jobWindow();
    const QScreen* screen = job ? job->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    fitText(available, kTextWidth);
    if (job && !available.isEmpty()) {
        const QSize outer = size().grownBy(frameMargins(this));
        const QRect beside(placeBeside(available, job->frameGeometry(), outer), outer);
        if (beside.intersects(job->frameGeometry()))
            fitText(available, kNarrowTextWidth);
    }
    if (job)
        moveBeside(this, job);
    else if (screen)
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void BusyWindow::fitText(const QRect& available, int textWidth)
{
    ensurePolished();
    m_text->ensurePolished();
    m_text->setFixedWidth(textWidth);
    // A label's height for a width is never less than its minimum height,
    // which the last text fixed: freed first, a shorter text measures shorter.
    m_text->setMinimumHeight(0);
    const int textHeight = m_text->heightForWidth(textWidth);
    m_text->setFixedHeight(textHeight);
    // The window's height but the text's, at the text's full height.
    m_textArea->setFixedSize(textWidth, textHeight);
    layout()->activate();
    const int rest = layout()->sizeHint().height() - textHeight;
    const QMargins frame = frameMargins(this);
    const int mostShown = kMostTextLines * m_text->fontMetrics().lineSpacing();
    const int room =
        available.isEmpty()
            ? mostShown
            : std::min(mostShown, available.height() - frame.top() - frame.bottom() - rest);
    if (textHeight > room) {
        // The text scrolls, beside a scroll bar of its own width.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_textArea);
        m_textArea->setFixedSize(textWidth + bar, std::max(room, 0));
    }
    layout()->activate();
    setFixedSize(layout()->sizeHint());
}

void BusyWindow::noteActive(QWindow* window)
{
    m_activeWindows.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != this && top->windowHandle() == window) {
            m_activeWindows.removeAll(top);
            m_activeWindows.prepend(top);
        }
    }
}

QWidget* BusyWindow::jobWindow() const
{
    if (QWidget* active = QApplication::activeWindow();
        active && active != this && active->isVisible())
        return active;
    for (const QPointer<QWidget>& window : m_activeWindows) {
        if (window && window->isVisible())
            return window;
    }
    return nullptr;
}

void BusyWindow::stopClicked()
{
    if (m_waits.isEmpty() || !m_waits.last().stop)
        return;
    // One stop per wait: the wait ends as soon as its loop comes round.
    m_stop->setEnabled(false);
    m_waits.last().stop();
}

void BusyWindow::closeEvent(QCloseEvent* event)
{
    if (!m_waits.isEmpty())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace Platform
