#pragma once
// Escape in a tool window: Qt closes a dialog on Escape, and with it goes the
// job the user built in the window (its list and fields). Every tool window
// that holds a job guards Escape through this one helper.
#include <functional>

class QDialog;

namespace Module1 {

// While holdsJob says the window holds a job, Escape closes it only after the
// user agreed (No, the default, keeps the window and its job); otherwise
// Escape closes it as before. The close box is left as it is.
void guardEscape(QDialog* window, std::function<bool()> holdsJob);

// While running says a job of the window runs, Escape does nothing (the job
// would lose its window under it); otherwise Escape closes it as before.
void holdEscapeWhileRunning(QDialog* window, std::function<bool()> running);

} // namespace Module1
