#pragma once
// Sets the hooks through which the services reach the windows (the failure
// report in the text window, the wait cursor, the main window to the front).

namespace Module1 {

void installWindowHooks();

} // namespace Module1
