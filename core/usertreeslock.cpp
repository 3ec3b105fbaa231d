/*
 * Takes the lock on construction and tells a refusal at once. A refused object still exists, so
 * the job must ask held() before it writes.
 */
#include "core/usertreeslock.h"

#include "core/shell.h"
#include "platform/ui.h"

namespace Module1 {

UserTreesLock::UserTreesLock(bool writes, const std::function<void(const QString& text)>& status)
{
    if (!writes)
        return;
    m_lock.emplace(Platform::TreeWriter::User);
    const std::optional<Platform::LockRefusal> refusal = m_lock->refusal();
    if (!refusal)
        return;
    const QString why = lockRefusalText(*refusal);
    if (status)
        status(why);
    Ui::message(why);
}

} // namespace Module1
