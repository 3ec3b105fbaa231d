#pragma once
// A folder the program made for a job, held open from then on: what the job
// put in it is found again when its path no longer names it because it was
// moved (another folder, a link or nothing now at its name).
#include "platform/workfolder.h"

#include <QString>

namespace Platform {

class HeldFolder {
public:
    HeldFolder() = default;
    // Holds folder, opened only while it is still the folder made; null, with
    // refusal telling the user why (WorkFolder::openChecked), otherwise.
    HeldFolder(const WorkFolder& folder, QString* refusal);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;

    bool isNull() const { return m_fd < 0; }
    // The handle of the folder held where it lies now: the handle it was
    // held with while that path names it, else one at the path it was moved
    // to, which each use checks as it checks every handle. Null when the
    // folder is gone (removed) or no longer found as the folder made.
    WorkFolder whereNow() const;
    // Whether name (a plain name) is a plain file in the folder held,
    // wherever it lies, not a link.
    bool holdsFile(const QString& name) const;

private:
    WorkFolder m_folder;
    int m_fd = -1;
};

} // namespace Platform
