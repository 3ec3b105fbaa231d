// The one check a name from outside passes before it becomes a path component
// or an argument, and its variant for names that only become path components.
#include "platform/plainname.h"

#include <gtest/gtest.h>

TEST(PlainName, OneComponentThatIsNoOption)
{
    const struct {
        QString name;
        bool plain;     // isPlainName
        bool component; // isPlainPathComponent: a leading "-" passes
    } cases[] = {
        {"kwpal", true, true},
        {"my traces", true, true},
        {".hidden", true, true},
        {"..x", true, true},
        {"x..", true, true},
        {"a-b", true, true},
        {"it's", true, true},
        {"a;b", true, true},
        {"$(touch PWNED)", true, true},
        {"x ~", true, true},
        {"a *", true, true},
        {"a\nb", true, true},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"/", false, false},
        {"a/b", false, false},
        {"/tmp", false, false},
        {"../../etc", false, false},
        {"a/", false, false},
        {QString("a") + QChar(0), false, false},
        {QString(QChar(0)) + "a", false, false},
        {"-", false, true},
        {"-rf", false, true},
        {"--", false, true},
        {"-expand-var=/etc", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::isPlainName(c.name), c.plain) << c.name.toStdString();
        EXPECT_EQ(Platform::isPlainPathComponent(c.name), c.component) << c.name.toStdString();
    }
}
