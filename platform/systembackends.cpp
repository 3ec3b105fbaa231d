#include "platform/systembackends.h"

#include "platform/busywindow.h"
#include "platform/desktop.h"
#include "platform/ui.h"
#include "platform/xdgopen.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Widens box so that its window title fits in the title bar beside the
// bar's icon and buttons: a box sized for a short text alone would cut it.
void fitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int title = QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont))
                          .horizontalAdvance(box.windowTitle());
    // The icon and three buttons, each about as wide as the bar is high.
    const int bar = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    // The box takes the width its layout needs at least.
    grid->addItem(new QSpacerItem(title + bar, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The dialogs of Qt, each shown modally over the active window.
class QtBackend : public Ui::Backend {
public:
    void message(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        fitTitle(box);
        runModal(&box);
    }

    void fixedMessage(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        // The text's label alone: the button keeps the window's font.
        if (auto* label = box.findChild<QLabel*>(u"qt_msgbox_label"_s))
            label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        fitTitle(box);
        runModal(&box);
    }

    bool question(const QString& text, Ui::Answer defaultAnswer) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(defaultAnswer == Ui::Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
        fitTitle(box);
        runModal(&box);
        return box.clickedButton() == box.button(QMessageBox::Yes);
    }

    QString chooseFolder(const Ui::FolderChooser& chooser) override
    {
        QFileDialog dialog(QApplication::activeWindow(), chooser.title, chooser.startFolder);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // Qt's own dialog, which shows the button's caption and room for the prompt.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setLabelText(QFileDialog::Accept, chooser.button);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
            grid && !chooser.prompt.isEmpty()) {
            auto* prompt = new QLabel(chooser.prompt, &dialog);
            prompt->setTextFormat(Qt::PlainText);
            grid->addWidget(prompt, grid->rowCount(), 0, 1, grid->columnCount());
        }
        return chosenPath(dialog);
    }

    QString chooseFile(const QString& title, const QString& startFolder,
                       const QString& filter) override
    {
        QFileDialog dialog(QApplication::activeWindow(), title, startFolder, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        return chosenPath(dialog);
    }

    QString saveFile(const QString& title, const QString& startPath) override
    {
        QFileDialog dialog(QApplication::activeWindow(), title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!startPath.isEmpty())
            dialog.selectFile(startPath);
        return chosenPath(dialog);
    }

    int runModal(QDialog* dialog) override { return dialog->exec(); }

private:
    QString chosenPath(QFileDialog& dialog)
    {
        if (runModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }
};

constexpr int kFileManagerTimeoutMs = 5000;

// A text with a scheme ("https://...") is a URL; anything else is a file path.
bool isUrl(const QString& fileOrUrl)
{
    return fileOrUrl.contains("://"_L1);
}

// Asks the file manager over the session bus to show the item selected.
bool showInFileManager(const QString& path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
        u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    call << QStringList{url.toString()} << QString() /* startup id */;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

class SystemDesktop : public Desktop {
public:
    bool reveal(const QString& path) override
    {
        if (showInFileManager(path))
            return true;
        return XdgOpen::start(QFileInfo(path).absolutePath());
    }

    bool open(const QString& fileOrUrl) override
    {
        return XdgOpen::start(isUrl(fileOrUrl) ? fileOrUrl
                                               : QFileInfo(fileOrUrl).absoluteFilePath());
    }

    void bringToFront(QWidget* window) override
    {
        if (!window)
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }

    QRect screenArea() const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }
};

} // namespace

namespace Platform {

void installSystemBackends()
{
    static QtBackend dialogs;
    static SystemDesktop desktop;
    Ui::setDefaultBackend(&dialogs);
    Desktop::setDefault(&desktop);
    // Kept for the whole run, like the application's other windows.
    static BusyWindow* busy = new BusyWindow;
    setBusyState(busy);
}

} // namespace Platform
