// The one check a name from outside passes before it becomes a path component
// or an argument.
#include "platform/plainname.h"

#include <gtest/gtest.h>

TEST(PlainName, OneComponentThatIsNoOption)
{
    const struct {
        QString name;
        bool plain;
    } cases[] = {
        {"kwpal", true},
        {"my traces", true},
        {".hidden", true},
        {"..x", true},
        {"x..", true},
        {"a-b", true},
        {"it's", true},
        {"a;b", true},
        {"$(touch PWNED)", true},
        {"x ~", true},
        {"a *", true},
        {"a\nb", true},
        {"", false},
        {".", false},
        {"..", false},
        {"/", false},
        {"a/b", false},
        {"/tmp", false},
        {"../../etc", false},
        {"a/", false},
        {QString("a") + QChar(0), false},
        {QString(QChar(0)) + "a", false},
        {"-", false},
        {"-rf", false},
        {"--", false},
        {"-expand-var=/etc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::isPlainName(c.name), c.plain) << c.name.toStdString();
}
