#pragma once
// Stops a job during the very command a HeldCommand holds: "Stop" is pressed
// once that command is held and the busy window names it, and the command
// goes on once the program has acted on the Stop, so that one which runs to
// its end can end. When the busy window has not named it within the kit's
// bound, the test fails and the command goes on all the same, so that the job
// ends.
#include "tests/kit/busystop.h"
#include "tests/kit/heldcommand.h"

class StopWhileHeld {
public:
    // shown: a word the busy window's text holds while the held command runs.
    StopWhileHeld(const HeldCommand& command, QString shown, WaitSite where = waitSite())
        : m_presser(
              [&command, shown] {
                  auto* busy =
                      dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
                  return command.held() && busy && busy->text().contains(shown);
              },
              "the busy window to name \"" + shown.toStdString() +
                  "\" while the command that holds it is held",
              where)
    {
        // Let go once the program has acted on the Stop (the busy window no
        // longer says what it said when Stop was pressed: a step that may be
        // cut was ended, one that runs to its end is said to be stopping),
        // never before: a step let go at once could end before the program
        // saw the Stop.
        QObject::connect(&m_release, &QTimer::timeout, [this, &command] {
            const QString pressed = m_presser.pressedDuring();
            auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget());
            const bool actedOn = !pressed.isEmpty() && (!busy || busy->text() != pressed);
            if (command.held() && (actedOn || m_presser.expired())) {
                command.release();
                m_release.stop();
            }
        });
        m_release.start(kWatchMs);
    }

    QString pressedDuring() const { return m_presser.pressedDuring(); }

private:
    static constexpr int kWatchMs = 20;

    StopPresser m_presser;
    QTimer m_release;
};
