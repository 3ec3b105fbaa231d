#pragma once
// A Ui backend for tests: records every text shown, answers from a queue, and
// drives modal windows through a handler the test registers. A prompt that the
// test did not script fails the test at once; nothing ever blocks.
#include "platform/ui.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <variant>

class ScriptedUi : public Ui::Backend {
public:
    // Installs itself as the Ui backend; the destructor restores the Qt one.
    ScriptedUi();
    ~ScriptedUi() override;

    // Answers, consumed in order by question(), chooseFolder(), chooseFile()
    // and saveFile(). A prompt of another kind than the next answer fails.
    void answerYes();
    void answerNo();
    void answerPath(const QString& path); // "" means cancelled
    // message() needs no answer; it is recorded only.

    // Handles the next modal window: called with the dialog after it is shown;
    // the handler presses its buttons or closes it. Handlers are used in order;
    // a modal window without one fails the test and is rejected.
    void onModal(std::function<void(QDialog*)> handler);
    // Drops the modal handlers not used yet.
    void forgetModalHandlers();

    // Every text shown by message(), fixedMessage() and question(), in order.
    QStringList texts;
    // The texts shown by fixedMessage(), in the fixed font, in order.
    QStringList fixedTexts;
    // The texts of the questions whose default button was No, in order.
    QStringList riskyQuestions;
    // Titles of the dialogs run through runModal, in order.
    QStringList modalTitles;
    // The folder choosers shown, in order.
    QList<Ui::FolderChooser> folderChoosers;
    // When set, called with each text message() and fixedMessage() show,
    // while it is shown.
    std::function<void(const QString& text)> onMessage;
    // Scripted answers or modal handlers not used yet.
    int pendingAnswers() const;

    void message(const QString& text) override;
    void fixedMessage(const QString& text) override;
    bool question(const QString& text, Ui::Answer defaultAnswer) override;
    QString chooseFolder(const Ui::FolderChooser& chooser) override;
    QString chooseFile(const QString& title, const QString& startFolder,
                       const QString& filter) override;
    QString saveFile(const QString& title, const QString& startPath) override;
    int runModal(QDialog* dialog) override;

private:
    using Answer = std::variant<bool, QString>;
    // Takes the next answer, which must be of the prompt's kind; otherwise
    // fails the test naming the prompt and answers No or "" (cancelled).
    bool takeAnswer(const QString& prompt);
    QString takePath(const char* kind, const QString& prompt);
    QList<Answer> m_answers;
    QList<std::function<void(QDialog*)>> m_modalHandlers;
};
