// The test documents of a trace and the commands that typeset them.
#include "tracer/tracedocument.h"

#include <gtest/gtest.h>

namespace {

// Checks the LaTeX document built for each pass of a font trace, which pass is left out, which
// pass is the last, and the arguments pdflatex gets. kHead and kMessages hold the parts that the
// expected texts share, so the tests spell out what stands between them: the font commands, an
// encoding line and a family line. Pass 0 keeps the encoding as it is, passes 1 to 3 force OT1, T1
// and LY1, and pass 4 typesets a formula in place of the messages. Line breaks are part of the
// expected strings.
const QString kHead = "\\documentclass{minimal}\n\\usepackage[debugshow]{tracefnt}\n";
const QString kMessages = "A\n\\message{^^J}\n"
                          "\\message{xxxxxxxx--rmdefault=\\rmdefault ^^J}\n"
                          "\\message{xxxxxxxx--sfdefault=\\sfdefault ^^J}\n"
                          "\\message{xxxxxxxx--ttdefault=\\ttdefault ^^J}\n"
                          "\\message{xxxxxxxx--encodingdefault=\\encodingdefault ^^J}\n";

TraceOptions pazo()
{
    // Only the font commands are set, so family and allShapes keep their defaults, which add
    // neither a \let line nor shape messages.
    TraceOptions options;
    options.fontCommands = "\\usepackage[sc,slantedGreek]{mathpazo}";
    return options;
}

TEST(TraceDocument, DocumentsOfTheTextPasses)
{
    // Pass 0 forces no encoding, but its line stays in the document as an empty one, hence the two
    // line breaks before \begin{document}.
    EXPECT_EQ(TraceDocument::text(pazo(), 0, {}),
              kHead + "\\usepackage[sc,slantedGreek]{mathpazo}\n\n\\begin{document}\n" + kMessages +
                  "\\end{document}\n");
    EXPECT_EQ(TraceDocument::text(pazo(), 2, "OT1"),
              kHead +
                  "\\usepackage[sc,slantedGreek]{mathpazo}\n\\usepackage[T1]{fontenc}\n"
                  "\\begin{document}\n" +
                  kMessages + "\\end{document}\n");

    // Three lines of font commands, sans serif, every shape tracked.
    TraceOptions options;
    options.fontCommands = "\\usepackage{a}\n\\usepackage{b}\n\\usepackage{c}";
    options.family = 1;
    options.allShapes = true;
    const QString text = TraceDocument::text(options, 3, "T1");
    EXPECT_TRUE(text.startsWith(kHead + options.fontCommands +
                                "\n\\usepackage[LY1]{fontenc}\n\\let\\rmdefault\\sfdefault\n"
                                "\\begin{document}\n" +
                                kMessages));
    // Five of these come from kMessages (the bare line break and four defaults), so tracking every
    // shape adds six.
    EXPECT_EQ(text.count("\\message{"), 11);
    EXPECT_TRUE(text.endsWith("\\message{xxxxxxxx--shapedefault=\\shapedefault ^^J}\n"
                              "\\end{document}\n"));
    options.family = 2;
    EXPECT_TRUE(TraceDocument::text(options, 0, {})
                    .contains("\n\n\\let\\rmdefault\\ttdefault\n\\begin{document}\n"));
}

TEST(TraceDocument, PassesThatForceTheFoundEncodingAreSkipped)
{
    struct Case {
        QString mainEncoding;
        int skippedPass; // -1: none
    };
    // The encoding is matched without regard to case ("t1" skips pass 2 like "T1"), and one that
    // no pass forces, or an empty one, skips nothing.
    const QList<Case> cases = {{"OT1", 1}, {"T1", 2}, {"t1", 2}, {"LY1", 3}, {"TS1", -1}, {"", -1}};
    for (const Case& c : cases) {
        // Passes 0 and 4 are tried as well, because they force no encoding and must run whatever
        // the trace found.
        for (int pass = 0; pass <= 4; ++pass) {
            EXPECT_EQ(TraceDocument::skipped(pass, c.mainEncoding), pass == c.skippedPass)
                << qPrintable(c.mainEncoding) << " pass " << pass;
        }
    }
    // A skipped pass's document keeps only its first three parts.
    EXPECT_EQ(TraceDocument::text(pazo(), 2, "T1"),
              kHead + "\\usepackage[sc,slantedGreek]{mathpazo}\n");
}

TEST(TraceDocument, TheMathPass)
{
    TraceOptions options = pazo();
    EXPECT_EQ(TraceDocument::lastPass(options), 3);

    options.mathRow = 4;
    options.mathAlphabet = "\\mathfrak";
    options.family = 1;
    EXPECT_EQ(TraceDocument::lastPass(options), 4);
    // Unlike pass 0, the math pass has no empty encoding line: the family line follows the font
    // commands directly.
    EXPECT_EQ(TraceDocument::text(options, 4, "OT1"),
              kHead + "\\usepackage[sc,slantedGreek]{mathpazo}\n\\let\\rmdefault\\sfdefault\n"
                      "\\begin{document}\n$\\mathfrak{A}$\n\\end{document}\n");
    EXPECT_EQ(TraceDocument::mathObjectName(options), "\\mathfrak");

    // With row 1 the formula comes from the custom field, while the object's name stays the
    // alphabet's label "Custom".
    options.mathRow = 1;
    options.mathAlphabet = "Custom";
    EXPECT_EQ(TraceDocument::lastPass(options), 3); // no answer: no math pass
    options.custom = "\\mathsf{x}";
    EXPECT_EQ(TraceDocument::lastPass(options), 4);
    EXPECT_TRUE(TraceDocument::text(options, 4, {}).contains("\n$\\mathsf{x}$\n"));
    EXPECT_EQ(TraceDocument::mathObjectName(options), "Custom");
}

TEST(TraceDocument, PdflatexArguments)
{
    EXPECT_EQ(TraceDocument::pdflatexArguments(0), QStringList({"min0"}));
    EXPECT_EQ(TraceDocument::pdflatexArguments(3), QStringList({"min3"}));
    // The math pass alone asks for nonstopmode, in which TeX does not stop for input at an error.
    EXPECT_EQ(TraceDocument::pdflatexArguments(4),
              QStringList({"-interaction=nonstopmode", "min4"}));
}

} // namespace
