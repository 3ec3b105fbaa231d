/*
 * Shows what will be installed where, then runs the installation from the Install button or leaves
 * on Cancel. The setup given to the constructor is kept in m_setup and serves both the
 * explanation's paths and the install call. Both buttons end the application's event loop with
 * code 0.
 */
#include "installer/installerwindow1.h"

#include "installer/installermenubar1.h"
#include "installer/messageboxnotices.h"

#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QShortcut>

using namespace Qt::StringLiterals;

InstallerWindow1::InstallerWindow1(const Module1::InstallSetup& setup) : m_setup(setup)
{
    // Layout makes the central widget that CreateControls places its controls on.
    Layout();
    CreateControls();
}

QString InstallerWindow1::explanation(const QString& appFolder)
{
    // section() with 0 and -2 drops the last path component: "~/apps/kernwick" gives "~/apps".
    return u"This installer both updates an existing installation and creates a new "
           "installation of Kernwick, as needed.\n\n"
           "It expects to find a folder named kernwick in "_s +
           appFolder.section(u'/', 0, -2) +
           u" holding the application and associated files, and creates them if they do not "
           "exist. \n\n"
           "The installer places items in "_s +
           appFolder +
           u" and in your home texmf folder: ~/texmf. \n\n"
           "An installation log will be created in "_s +
           appFolder +
           u" as KWKInstall.txt, and will be displayed at the end of the installation, if "
           "successful."_s;
}

void InstallerWindow1::Layout()
{
    setMenuBar(new InstallerMenuBar1(this));
    setWindowTitle(u"Kernwick Installer"_s);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* area = new QWidget(this);
    area->setFixedSize(712, 386);
    setCentralWidget(area);
    // Ties the window to the size of its fixed content, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void InstallerWindow1::CreateControls()
{
    QWidget* area = centralWidget();
    QString appFolder = Module1::applicationFolder(m_setup.prefix);
    const QString home = QDir::cleanPath(m_setup.home);
    // The added slash keeps "/home/annex" from counting as inside "/home/ann"; "/home/ann/apps"
    // becomes "~/apps".
    if (appFolder.startsWith(home + u'/'))
        appFolder = u"~"_s + appFolder.mid(home.size());

    StaticText1 = new QLabel(explanation(appFolder), area);
    StaticText1->setObjectName(u"StaticText1"_s);
    StaticText1->setGeometry(25, 23, 667, 318);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setTextInteractionFlags(Qt::NoTextInteraction);

    // A default button works only in dialogs, so shortcuts click this one. Return and the keypad's
    // Enter are separate keys in Qt and need one each.
    PushButton1 = new QPushButton(u"Install"_s, area);
    PushButton1->setObjectName(u"PushButton1"_s);
    PushButton1->setGeometry(614, 353, 80, 20);
    connect(PushButton1, &QPushButton::clicked, this, &InstallerWindow1::PushButton1_Action);
    // The default button: Return and Enter press it.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, PushButton1, &QPushButton::click);

    PushButton2 = new QPushButton(u"Cancel"_s, area);
    PushButton2->setObjectName(u"PushButton2"_s);
    PushButton2->setGeometry(510, 353, 80, 20);
    connect(PushButton2, &QPushButton::clicked, this, &InstallerWindow1::PushButton2_Action);
    setTabOrder(PushButton1, PushButton2);
}

void InstallerWindow1::PushButton1_Action()
{
    // The notices object lives on the stack and must outlast the install call that uses it.
    MessageBoxNotices notices(this);
    Module1::install(m_setup, notices);
    QApplication::exit(0);
}

void InstallerWindow1::PushButton2_Action()
{
    QApplication::exit(0);
}
