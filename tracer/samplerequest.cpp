#include "tracer/samplerequest.h"

#include "platform/ui.h"

#include <QStringList>

namespace SampleRequest {

namespace {

Generator& installed()
{
    static Generator generator;
    return generator;
}

} // namespace

std::variant<Request, QString> make(const QString& mainRmDefault, const QString& mainEncDefault,
                                    const QString& fontCommands)
{
    if (mainRmDefault.size() < 3 || mainEncDefault.isEmpty())
        return QStringLiteral("Cannot process sample--- unknown encoding or rmdeault");
    const QString encoding = mainEncDefault.toLower();
    const int index =
        QStringList{QStringLiteral("ot1"), QStringLiteral("t1"), QStringLiteral("ly1")}.indexOf(
            encoding);
    if (index < 0)
        return QStringLiteral("Unknown encoding: ") + encoding;
    // The generator takes the preamble lines separated by carriage returns.
    QString preamble = fontCommands.trimmed();
    preamble.replace(u'\n', u'\r');
    return Request{mainRmDefault.left(3), u'.' + preamble, QString(), index};
}

void setGenerator(Generator generator)
{
    installed() = std::move(generator);
}

void generate(const Request& request)
{
    if (installed())
        installed()(request);
    else
        Ui::message(QStringLiteral("Sample sheets are not available in this version of Kernwick."));
}

} // namespace SampleRequest
