#include "tds/tdswindow.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/geometry.h"
#include "platform/windowsetup.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TDSwindow::TDSwindow(int& result, QWidget* parent) : QDialog(parent), m_result(result)
{
    // No close box; it can be minimised but not resized.
    Platform::setUpWindow(this, {.title = u"TDS Checker"_s,
                                 .size = {544, 251},
                                 .resizable = false,
                                 .dialog = true,
                                 .closeBox = false});
    setModal(true);
    CreateControls();
}

void TDSwindow::CreateControls()
{
    StaticText1 = new QLabel(u"Untitled"_s, this);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Platform::place(StaticText1, 10, 14, 524, 183);

    // None of the buttons is the default: Return presses none of them.
    const auto button = [this](const char* caption, int left, int width) {
        auto* pushButton = new QPushButton(QString::fromLatin1(caption), this);
        pushButton->setAutoDefault(false);
        Platform::place(pushButton, left, 218, width, 20);
        return pushButton;
    };
    PushButton3 = button("Show Folder", 200, 112);
    PushButton1 = button("Cancel", 334, 80);
    PushButton2 = button("Continue", 426, 80);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
}

void TDSwindow::PushButton1_Action()
{
    m_result = 0;
    done(0);
}

void TDSwindow::PushButton2_Action()
{
    m_result = 1;
    done(1);
}

void TDSwindow::PushButton3_Action()
{
    Module1::ShowInFinder(Module1::tmpfolder);
}

// Escape and a close from the window manager reach reject(): the dialog stays
// open, since only its buttons give an answer.
void TDSwindow::reject() {}
