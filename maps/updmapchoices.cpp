/*
 * Converts between the five updmapc strings and the dialog's state, where element 0 carries the
 * LW35 word and flag i belongs to updmapc[i + 1].
 */
#include "maps/updmapchoices.h"

using namespace Qt::StringLiterals;

namespace Module1 {

UpdmapChoices choicesOf(const std::array<QString, 5>& updmapc)
{
    UpdmapChoices choices;
    for (std::size_t i = 0; i < kLw35Words.size(); ++i) {
        if (updmapc[0].compare(QLatin1String(kLw35Words[i]), Qt::CaseInsensitive) == 0) {
            choices.lw35 = int(i);
            break;
        }
    }
    for (std::size_t i = 0; i < choices.flags.size(); ++i)
        choices.flags[i] = updmapc[i + 1].compare(u"true", Qt::CaseInsensitive) == 0;
    return choices;
}

void applyChoices(std::array<QString, 5>& updmapc, const UpdmapChoices& choices)
{
    // An index of -1, or one past the last word, must not reach the array access below.
    if (choices.lw35 >= 0 && choices.lw35 < int(kLw35Words.size()))
        updmapc[0] = QLatin1String(kLw35Words[std::size_t(choices.lw35)]);
    for (std::size_t i = 0; i < choices.flags.size(); ++i)
        updmapc[i + 1] = choices.flags[i] ? u"true"_s : u"false"_s;
}

} // namespace Module1
