#pragma once
// The basic options as the options dialog shows them: one of the four LW35
// words, and four true/false options.
#include <QString>
#include <array>

namespace Module1 {

// The LW35 words, one per radio button of the dialog.
inline constexpr std::array<const char*, 4> kLw35Words = {"URW", "URWkb", "ADOBE", "ADOBEkb"};

struct UpdmapChoices {
    int lw35 = -1;               // index into kLw35Words; -1: none chosen
    std::array<bool, 4> flags{}; // the options of updmapc[1] to updmapc[4]
};

// The dialog's state for the options in updmapc (see Window1::updmapc): LW35
// the first word it matches (case ignored), else none; a flag set only for
// "true" (case ignored).
UpdmapChoices choicesOf(const std::array<QString, 5>& updmapc);
// Writes the dialog's state back: LW35 only when a word is chosen (else it
// keeps its value), each flag as "true" or "false".
void applyChoices(std::array<QString, 5>& updmapc, const UpdmapChoices& choices);

} // namespace Module1
