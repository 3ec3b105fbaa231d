/*
 * Plays the user's part: the test queues answers and modal handlers beforehand, and the prompts of
 * the code under test use them up from the front. Yes/no answers and paths share one queue, so
 * their order across both kinds must match the order of the prompts; modal handlers wait in a
 * queue of their own. A prompt with nothing fitting at the front adds a test failure and gets a
 * refusal, so the code under test runs on.
 */
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

ScriptedUi::ScriptedUi()
{
    Ui::setBackend(this);
}

ScriptedUi::~ScriptedUi()
{
    Ui::setBackend(nullptr);
}

void ScriptedUi::answerYes()
{
    m_answers.append(true);
}

void ScriptedUi::answerNo()
{
    m_answers.append(false);
}

void ScriptedUi::answerPath(const QString& path)
{
    m_answers.append(path);
}

void ScriptedUi::onModal(std::function<void(QDialog*)> handler)
{
    m_modalHandlers.append(std::move(handler));
}

void ScriptedUi::forgetModalHandlers()
{
    m_modalHandlers.clear();
}

int ScriptedUi::pendingAnswers() const
{
    return int(m_answers.size() + m_modalHandlers.size());
}

bool ScriptedUi::takeAnswer(const QString& prompt)
{
    // An answer of the wrong kind stays queued: with a path in front, a question fails and returns
    // false, and the path still serves the next chooser.
    if (m_answers.isEmpty() || !std::holds_alternative<bool>(m_answers.first())) {
        ADD_FAILURE() << "unscripted question: \"" << prompt.toStdString() << "\"";
        return false;
    }
    return std::get<bool>(m_answers.takeFirst());
}

QString ScriptedUi::takePath(const char* kind, const QString& prompt)
{
    if (m_answers.isEmpty() || !std::holds_alternative<QString>(m_answers.first())) {
        ADD_FAILURE() << "unscripted " << kind << ": \"" << prompt.toStdString() << "\"";
        return {};
    }
    return std::get<QString>(m_answers.takeFirst());
}

void ScriptedUi::message(const QString& text)
{
    // Recorded before the callback, which thus finds the text already in the list.
    texts.append(text);
    if (onMessage)
        onMessage(text);
}

void ScriptedUi::fixedMessage(const QString& text)
{
    texts.append(text);
    fixedTexts.append(text);
    if (onMessage)
        onMessage(text);
}

bool ScriptedUi::question(const QString& text, Ui::Answer defaultAnswer)
{
    texts.append(text);
    if (defaultAnswer == Ui::Answer::No)
        riskyQuestions.append(text);
    return takeAnswer(text);
}

QString ScriptedUi::chooseFolder(const Ui::FolderChooser& chooser)
{
    folderChoosers.append(chooser);
    return takePath("folder chooser", chooser.prompt);
}

QString ScriptedUi::chooseFile(const QString& title, const QString&, const QString&)
{
    return takePath("file chooser", title);
}

QString ScriptedUi::saveFile(const QString& title, const QString&)
{
    return takePath("save dialog", title);
}

int ScriptedUi::runModal(QDialog* dialog)
{
    const QString title = dialog->windowTitle();
    modalTitles.append(title);

    // As QDialog::exec does: a delete-on-close dialog is kept alive while it
    // runs and deleted afterwards, so the caller never sees it half-deleted.
    const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QDialog> guard(dialog);

    // The result is caught as the dialog finishes; the context object ends the
    // connection when this call returns.
    dialog->setResult(0);
    // Kept outside the dialog, which the handler may delete; stays 0 if the dialog never finishes.
    int result = 0;
    QObject context;
    QObject::connect(dialog, &QDialog::finished, &context, [&result](int r) { result = r; });

    if (m_modalHandlers.isEmpty()) {
        ADD_FAILURE() << "unscripted modal window: \"" << title.toStdString() << "\"";
        dialog->reject();
    } else {
        // Taken off the queue before it runs, so a modal window opened from inside this handler
        // gets the next one.
        const auto handler = m_modalHandlers.takeFirst();
        dialog->show();
        dialog->activateWindow();
        QCoreApplication::processEvents();
        // The events just processed may already have deleted the dialog, which clears the guard.
        if (guard)
            handler(dialog);
        // Lets events the handler posted, such as a queued close, take effect before the dialog
        // counts as left open.
        QCoreApplication::processEvents();
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "modal window left open by its handler: \"" << title.toStdString()
                          << "\"";
            guard->reject();
        }
    }

    // Without delete-on-close the dialog is left to its owner.
    if (guard && deleteOnClose)
        delete guard.data();
    return result;
}
