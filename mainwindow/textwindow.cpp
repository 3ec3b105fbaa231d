/*
 * Runs one shared text window as a viewer, an editor with Save or a confirmation, with saveable
 * choosing the mode. Callers fetch the window, set its mode fields and show it; its first
 * activation turns those fields into buttons and title. A confirmation's answer travels through
 * the main window's TextWindowReturn, which the buttons write before closing. For a selected path
 * line, a right-click opens a menu whose items act on that path.
 */
#include "mainwindow/textwindow.h"

#include "core/pathline.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "platform/atomicfile.h"
#include "platform/contextmenu.h"
#include "platform/desktop.h"
#include "platform/geometry.h"
#include "platform/ui.h"
#include "platform/windowlist.h"
#include "platform/windowsetup.h"
#include "platform/workfolder.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QPointer<class TextWindow> openWindow;

// Hands the answer of a confirmation to the main window, when there is one.
void setTextWindowReturn(int value)
{
    if (mainWindowExists())
        Window1()->TextWindowReturn = value;
}

} // namespace

TextWindow::TextWindow()
{
    // Layout: a document window with title, close and minimise boxes.
    Platform::setUpWindow(this, {.title = u"Text Window"_s, .size = {765, 614}});

    CreateControls();
    // Tied to showing instead of being called here, because callers set the mode fields only after
    // the constructor has returned.
    Platform::onActivation(this, Platform::ActivateOn::ShowOrActivation,
                           [this] { Event_Activate(); });
    Event_Open();
}

void TextWindow::CreateControls()
{
    TextArea1 = new QPlainTextEdit(this);
    Platform::place(TextArea1, 4, 2, 755, 575);
    TextArea1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the buttons instead of typing a tab into the text.
    TextArea1->setTabChangesFocus(true);
    TextArea1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TextArea1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { buildPathLineMenu(position); });

    PushButton1 = new QPushButton(u"Save"_s, this);
    Platform::place(PushButton1, 667, 586, 70, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    PushButton2 = new QPushButton(u"Cancel"_s, this);
    Platform::place(PushButton2, 575, 586, 80, 20);
    PushButton2->setAutoDefault(false);
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

    setTabOrder(TextArea1, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    Platform::anchor(TextArea1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Platform::anchor(PushButton1, Qt::RightEdge | Qt::BottomEdge);
    Platform::anchor(PushButton2, Qt::RightEdge | Qt::BottomEdge);
}

// An available height of 1080 gives a window 1020 high, and the minimum height is the lower limit.
// Without a primary screen the size set in the constructor stays.
void TextWindow::Event_Open()
{
    // As tall as the screen allows, leaving room for the menu bar and dock.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(765, qMax(minimumHeight(), screen->availableGeometry().height() - 60));
}

void TextWindow::Event_Activate()
{
    // The mode is applied once. Code that changes saveable after this has to adjust the buttons
    // itself, as setConfirmMode and showtext do.
    if (activated)
        return;
    activated = true;
    // Mode 1 needs no step here, since the buttons are created as "Save" and "Cancel".
    if (saveable == 0)
        hideButtons();
    else if (saveable == 2)
        setConfirmMode();
    if (AllowActiveLine)
        setWindowTitle(u"Triple-click a line to select it, then right-click for menu"_s);
}

void TextWindow::hideButtons()
{
    PushButton1->hide();
    PushButton2->hide();
}

// The answer is 0 unless the mode is 2, so saving a file never looks like a confirmation. It is
// set before close, because confirm reads it as soon as its modal call returns.
void TextWindow::PushButton1_Action()
{
    setTextWindowReturn(0);
    if (saveable == 2)
        setTextWindowReturn(2);
    if (saveable == 1 && !saveText())
        return; // stay open: the text is not lost
    close();
}

void TextWindow::PushButton2_Action()
{
    setTextWindowReturn(0);
    close();
}

bool TextWindow::saveText()
{
    // Each pass ends in success, in giving up, or with a new f for another try. Only a refused
    // place leads to the file chooser; after any other error, or a cancelled chooser, the caller
    // keeps the window open with its text.
    for (;;) {
        QString error;
        bool placeRefused = false;
        if (Platform::writeFileAtomically(f, TextArea1->toPlainText().toUtf8(), &error,
                                          &placeRefused))
            return true;
        Ui::message(u"Cannot save file "_s + f + u": "_s + error +
                    (placeRefused ? u"\n\nChoose another file to save the text in."_s : QString()));
        if (!placeRefused)
            return false;
        // The chooser opens at Documents as the gateway hands it out.
        QString refusal;
        const QString other =
            Ui::saveFile(u"Save the text as"_s, Platform::documents(&refusal).shownPath());
        if (other.isEmpty())
            return false;
        // Kept in the window, so a later Save also writes to the newly chosen file.
        f = other;
    }
}

void TextWindow::setConfirmMode()
{
    saveable = 2;
    PushButton1->setText(u"OK"_s);
    PushButton1->show();
    PushButton2->show();
    // The text is only shown, and Return anywhere answers "Cancel": only a
    // click (or Space) on "OK" confirms.
    TextArea1->setReadOnly(true);
    PushButton1->setDefault(false);
    // Clearing the default alone would not do: an auto-default button that has the focus is
    // pressed by Return.
    PushButton1->setAutoDefault(false);
    PushButton2->setAutoDefault(true);
    PushButton2->setDefault(true);
}

void TextWindow::showNonModal()
{
    show();
    raise();
    activateWindow();
}

void TextWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button's key, and only while that button is shown;
    // QDialog's own Escape handling would go through reject() like the close box.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // A viewer has this button hidden, so there Escape is swallowed and does nothing.
        if (!PushButton2->isHidden())
            PushButton2_Action();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TextWindow::buildPathLineMenu(const QPoint& position)
{
    QMenu* menu = nullptr;
    // The selected text decides, not the spot that was clicked; the position only places the menu.
    switch (PathLine::menuFor(AllowActiveLine, TextArea1->textCursor().selectedText())) {
    case PathLine::Menu::None:
        return;
    case PathLine::Menu::Standard:
        menu = TextArea1->createStandardContextMenu();
        break;
    case PathLine::Menu::PathItems:
        menu = new QMenu(TextArea1);
        for (const QString& item : PathLine::pathItems()) {
            connect(menu->addAction(item), &QAction::triggered, this,
                    [this, item] { TextArea1_ContextualMenuAction(item); });
        }
        break;
    }
    Platform::ignoreOpeningRelease(menu);
    // Shown without a nested event loop; the chosen item acts through its signal.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    // popup returns at once, so the menu is deleted when it hides. That deletion is deferred
    // because the chosen item's signal comes after the hiding. The position is relative to the
    // viewport, hence the mapping.
    menu->popup(TextArea1->viewport()->mapToGlobal(position));
}

void TextWindow::TextArea1_ContextualMenuAction(const QString& item)
{
    QTextCursor cursor = TextArea1->textCursor();
    const QString path = PathLine::pathOf(cursor.selectedText());
    // The test for an empty item also makes reading its first character below valid.
    if (!path.startsWith(u'/') || item.isEmpty())
        return;
    switch (item.at(0).unicode()) {
    case 'S':
        Module1::ShowInFinder(path);
        break;
    case 'P':
        Desktop::instance().open(path);
        break;
    case 'I': {
        // selectionEnd lies behind the last selected character. For a selection from 10 to 25,
        // position 24 is still inside it, even when the line break was selected too.
        const QStringList paragraph =
            PathLine::paragraphOf(TextArea1->toPlainText(), cursor.selectionEnd() - 1);
        Ui::message(PathLine::infoMessage(path, paragraph));
        break;
    }
    case 'D': {
        const PathLine::DeleteResult result = PathLine::deleteFile(path);
        // The cursor is a copy but edits the same document, so the line leaves the window only
        // once its file is deleted.
        if (result.deleted)
            cursor.removeSelectedText();
        if (!result.message.isEmpty())
            Ui::message(result.message);
        break;
    }
    default:
        break;
    }
}

class TextWindow* TextWindow()
{
    return Platform::openOrCreate(openWindow, [] { return new class TextWindow; });
}

namespace Module1 {

namespace {

// The whole file, or nothing after telling the user it cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile input(path);
    if (input.open(QIODevice::ReadOnly)) {
        // readAll gives back whatever it got before an error, so the error state is checked before
        // the bytes count as the whole file.
        QByteArray bytes = input.readAll();
        if (input.error() == QFileDevice::NoError)
            return bytes;
    }
    Ui::message(u"Cannot read file "_s + path);
    return std::nullopt;
}

void showInWindow(class TextWindow* window, const QString& text)
{
    // Showing can trigger the first activation, so the mode fields must be set before this call.
    window->showNonModal();
    window->TextArea1->setPlainText(text);
    window->orig = text;
}

} // namespace

void showtext(const QString& text)
{
    class TextWindow* window = TextWindow();
    // A text put into a window left in Save mode must never be written over
    // that window's file.
    if (window->saveable == 1) {
        // The buttons are hidden directly, because Event_Activate may already have done its single
        // run.
        window->saveable = 0;
        window->f.clear();
        window->PushButton1->hide();
        window->PushButton2->hide();
    }
    showInWindow(window, text);
}

void showtext(const QString& file, bool saveable, bool allowActiveLine)
{
    // Read before the window is fetched, so a failure leaves a window that is already open with
    // its mode, file and text unchanged.
    const std::optional<QByteArray> bytes = readWholeFile(file);
    if (!bytes)
        return;
    class TextWindow* window = TextWindow();
    window->saveable = saveable ? 1 : 0;
    window->f = file;
    window->AllowActiveLine = allowActiveLine;
    showInWindow(window, QString::fromUtf8(*bytes));
}

} // namespace Module1
