#pragma once
// The five basic options of updmap.cfg: reading them from the option lines of
// a copy, and from what updmap-sys or updmap-user report with --showoption
// (current TeX Live copies often carry no option lines at all).
#include <QString>
#include <array>
#include <optional>

namespace Module1 {

// The option keys, in the order of Window1::updmapc.
inline constexpr std::array<const char*, 5> kUpdmapOptionKeys = {
    "LW35", "dvipsPreferOutline", "dvipsDownloadBase35", "pdftexDownloadBase14",
    "dvipdfmDownloadBase14"};

// One value per key, in the order above; absent when not found.
using UpdmapOptions = std::array<std::optional<QString>, kUpdmapOptionKeys.size()>;

// The index of key in kUpdmapOptionKeys (case ignored); -1 for other keys.
int updmapOptionIndex(const QString& key);

// The options an updmap.cfg text sets. Lines are trimmed; empty lines and
// lines starting with "#" are skipped; words are separated by blanks only (a
// tab joins key and value into one word); a line needs a key and a value;
// words after the value are ignored; the last line of a key wins.
UpdmapOptions updmapOptions(const QString& text);

// The command that has program (shell text, already quoted) report all five
// options in one run.
QString showOptionCommand(const QString& program);
// The values in the output of that command: lines "KEY=VALUE (origin)";
// every other line is ignored.
UpdmapOptions showOptionValues(const QString& output);

bool anyMissing(const UpdmapOptions& options);
// Fills the entries of options that are absent from those of fallback.
void fillMissing(UpdmapOptions& options, const UpdmapOptions& fallback);

} // namespace Module1
