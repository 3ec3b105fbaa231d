// Reading the typed font commands: comments, package names and their
// messages, the folder name, and the names suggested for found .sty files.
#include "tracer/packageintake.h"

#include <gtest/gtest.h>

namespace {

TEST(PackageIntake, CommentsAreCutAtTheFirstUnescapedPercent)
{
    // In the third case the first percent follows a backslash and stays, so the cut falls at the
    // second, before z. Blanks around the remaining text go as well, and a backslash at the very
    // end, with nothing to escape, must survive.
    const QList<QPair<QString, QString>> cases = {
        {"\\usepackage{mathpazo} % body font", "\\usepackage{mathpazo}"},
        {"% \\usepackage{mathpazo}", ""},
        {"\\usepackage{x}\\%y%z", "\\usepackage{x}\\%y"},
        {"  a\\%b\\%c % d", "a\\%b\\%c"},
        {"\\renewcommand\\x{y}\\", "\\renewcommand\\x{y}\\"},
        {"   ", "   "}, // a blank line stays as it was
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(PackageIntake::withoutComment(line), expected) << qPrintable(line);
}

TEST(PackageIntake, PackageNamesAndTheirMessages)
{
    struct Case {
        QString commands;
        QStringList names;
        QString error;
    };
    const QList<Case> cases = {
        {"\\usepackage[sc,slantedGreek]{mathpazo}", {"mathpazo"}, {}},
        {"\\UsePackage{mathpazo}", {"mathpazo"}, {}},
        {"\\usepackage{mathpazo} % body font\r% \\usepackage{helvet}", {"mathpazo"}, {}},
        {"\\usepackage{x}\\%y%z", {"x"}, {}},
        {"\\usepackage{amsmath,amssymb}", {"amsmath,amssymb"}, {}},
        {"\\usepackage{ mathpazo}", {" mathpazo"}, {}},
        {"\\usepackage{a}{b}\n\\usepackage[T1]{fontenc}", {"a", "fontenc"}, {}},
        {"\\renewcommand{\\rmdefault}{ppl}", {}, {}},
        {"  ", {}, {}},
        {"\\usepackage mathpazo", {}, "Missing left brace after \\usepackage"},
        {"\\usepackage{mathpazo", {}, "Missing right brace after sty file"},
        {"\\usepackage{}", {}, "Empty sty file argument"},
        // The first bad line ends the reading: the second is never examined.
        {"\\usepackage{mathpazo\r\n\\usepackage{}", {}, "Missing right brace after sty file"},
    };
    for (const Case& c : cases) {
        const PackageIntake::Names result = PackageIntake::packageNames(c.commands);
        // Both fields are checked in every case, so a good input must leave the error empty and a
        // bad one must return no names.
        EXPECT_EQ(result.names, c.names) << qPrintable(c.commands);
        EXPECT_EQ(result.error, c.error) << qPrintable(c.commands);
    }
}

TEST(PackageIntake, FolderNames)
{
    EXPECT_EQ(PackageIntake::folderName(""), "0000temp");
    // Input of blanks and tabs alone counts as empty and gets the default name too.
    EXPECT_EQ(PackageIntake::folderName("  \t "), "0000temp");
    EXPECT_EQ(PackageIntake::folderName(" traces "), "traces");
}

TEST(PackageIntake, SuggestedNames)
{
    // The directory and the extension go, the latter in either case, while the name keeps its own
    // capitals and the order of the paths.
    EXPECT_EQ(PackageIntake::suggestedNames({"/usr/local/texlive/texmf-local/tex/latex/foo/Foo.sty",
                                             "/home/u/texmf/tex/MathPazo.STY"}),
              QStringList({"Foo", "MathPazo"}));
}

} // namespace
