// Command texts read with the shell's quoting: "~" expanded only where the
// shell would, sudo removed only where a command begins.
#include "platform/commandtext.h"
#include "platform/process.h"

#include <gtest/gtest.h>

TEST(CommandText, TheHomeIsExpandedAsTheQuotingSays)
{
    const QString home = "/home/ann";
    const struct {
        QString text;
        QString script;
    } cases[] = {
        {"", ""},
        // A tab is white space like any other: no step ends there.
        {"a\t~\tc", "a\t'/home/ann'\tc"},
        {"cd ~/texmf && ls ~", "cd '/home/ann'/texmf && ls '/home/ann'"},
        {"(~/b)|~&~;~", "('/home/ann'/b)|'/home/ann'&'/home/ann';'/home/ann'"},
        // Not a word start, or not followed by "/" or a word end.
        {"ls ~ann a~/b ~~ ~x x=~", "ls ~ann a~/b ~~ ~x x=~"},
        // Inside quotes of each kind, or escaped: left alone.
        {"rm '/t/a ~/victim.txt'", "rm '/t/a ~/victim.txt'"},
        {"rm \"~/x\" \\~/y", "rm \"~/x\" \\~/y"},
        {"rm '/t/a'\\''s ~/v' ~/w", "rm '/t/a'\\''s ~/v' '/home/ann'/w"},
        {"rm '/t/a\tb'\necho \"x\t~\"", "rm '/t/a\tb'\necho \"x\t~\""},
        {"echo \"a\\\"\t~\"\n~", "echo \"a\\\"\t~\"\n'/home/ann'"},
        {"printf a\\\tb", "printf a\\\tb"},
        // A quote left open keeps the rest quoted.
        {"echo 'open\t~", "echo 'open\t~"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::withHomeExpanded(c.text, home), c.script) << c.text.toStdString();
}

TEST(CommandText, TheHomeStaysOneWordWhateverItHolds)
{
    for (const QString home : {"/home/J. O'Neil", "/home/$(touch x)", "/home/a\tb"}) {
        const QString text = Platform::withHomeExpanded("printf '[%s]' ~/a", home);
        EXPECT_EQ(QString::fromUtf8(Platform::runShell(Platform::Chain::cut(text)).output),
                  "[" + home + "/a]");
    }
}

TEST(CommandText, SudoGoesOnlyWhereACommandBegins)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"", ""},
        {"/usr/bin/sudo a && /usr/bin/sudo -H b || /usr/bin/sudo c; /usr/bin/sudo d | "
         "/usr/bin/sudo -H e\n/usr/bin/sudo f",
         "a && b || c; d | e\nf"},
        {"cd /x;/usr/bin/sudo rm a;/usr/bin/sudo -H b\n/usr/bin/sudo c", "cd /x;rm a;b\nc"},
        // A tab is a blank: what follows it is an argument.
        {"echo b\t/usr/bin/sudo c", "echo b\t/usr/bin/sudo c"},
        {"\t/usr/bin/sudo x", "\tx"},
        // Inside a quoted path, or as an argument: kept.
        {"/usr/bin/sudo /bin/rm -f '/t/k/usr/bin/sudo /out/secret'",
         "/bin/rm -f '/t/k/usr/bin/sudo /out/secret'"},
        {"/bin/rm \"/usr/bin/sudo x\" /usr/bin/sudo y",
         "/bin/rm \"/usr/bin/sudo x\" /usr/bin/sudo y"},
        {"echo ';/usr/bin/sudo z'", "echo ';/usr/bin/sudo z'"},
        {"ls -H /usr/bin/sudo", "ls -H /usr/bin/sudo"},
        {"/usr/bin/sudo  -H x", " -H x"},
        {"/usr/bin/sudo -H -H x", "-H x"},
        {"  /usr/bin/sudo x", "  x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::withoutSudo(c.in), c.out) << c.in.toStdString();
}
