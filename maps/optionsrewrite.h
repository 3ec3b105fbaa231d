#pragma once
// Writing the five basic options into a copy of updmap.cfg: the rewrite of the
// option lines a copy holds, and the updmap commands for the options it lacks
// (or for a copy that must not be edited, such as the distribution's, which
// Debian generates). A --setoption writes the TEXMFSYSCONFIG or TEXMFCONFIG
// copy, which takes precedence.
#include "platform/workfolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace Module1 {

// The copy the options were read from for the options dialog, and the values
// read, which tell what the dialog changed.
struct OptionsTarget {
    enum Kind { None, Personal, System };
    Kind kind = None; // None: neither "Personal" nor "System" was chosen
    QString copy;     // "" when no such copy was found
    std::array<QString, 5> read;
};

// The copy's text with every option line rewritten to its key as written, one
// blank and the value in values (same order as Window1::updmapc). An option
// line is one whose trimmed text does not begin with "#" and, split at single
// blanks, has at least two fields, the first an option key (any case). Every
// other line, and an option line whose new value is empty, is kept byte for
// byte; each line keeps its own line end (LF or CR LF), and the last line
// keeps having one or not.
struct OptionLines {
    QByteArray text;
    std::array<bool, 5> present{}; // which keys had a line
};
OptionLines rewriteOptionLines(const QByteArray& text, const std::array<QString, 5>& values);

// What writing values into a copy takes.
struct OptionsChange {
    // The copy's new text; absent when it is not to be rewritten (it is not
    // editable, or holds no option line).
    std::optional<QByteArray> rewritten;
    // The keys (indexes) to set with --setoption: those the copy has no line
    // for whose value differs (case ignored) from the one read, and is not empty.
    QList<int> setKeys;
};
// editableText is the copy's text when it may be rewritten, else absent.
OptionsChange planOptionsChange(const std::optional<QByteArray>& editableText,
                                const std::array<QString, 5>& values,
                                const std::array<QString, 5>& read);

// The keys (by name) whose value updmap reports, after they were set, is not
// the one set (case ignored): options current updmap does not know are
// accepted and left as they were.
QStringList optionsNotTaken(const QList<int>& keys, const std::array<QString, 5>& values,
                            const std::array<std::optional<QString>, 5>& reported);

// Whether a copy may be rewritten by the program: a regular file (not a link)
// outside TEXMFMAIN, TEXMFDIST and the distribution's other trees.
bool isEditableCopy(const QString& copy);

// The program that sets the options of a copy: updmap-user for the personal
// one, updmap-sys otherwise.
QString optionsProgram(OptionsTarget::Kind kind);

// The command that sets the keys to their values: personal "updmap-user
// --nohash --nomkmap --setoption KEY=VALUE ...", system "updmap-sys" behind
// "/usr/bin/sudo " (method 2) or "/usr/bin/sudo -H " (any other method). It
// makes no maps: the run that follows it does, once.
QString setOptionCommand(OptionsTarget::Kind kind, int method, const QString& texbin,
                         const QList<int>& keys, const std::array<QString, 5>& values);

// The privileged copy of the rewritten work copy, the file copy of work as
// the program wrote it, over the system copy: to a temporary file beside it,
// readable by all, then renamed into place. Root reads it only out of the
// folder made, checked to be that file (readableCopyCommand).
QString copyBackCommand(const Platform::WorkFolder& work, const Platform::WrittenFile& copy,
                        const QString& systemCopy, const QString& temporary);

} // namespace Module1
