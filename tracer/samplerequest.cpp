#include "tracer/samplerequest.h"

#include "platform/ui.h"

#include <QStringList>

using namespace Qt::StringLiterals;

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
        return u"Cannot process sample--- unknown encoding or rmdeault"_s;
    const QString encoding = mainEncDefault.toLower();
    const int index = QStringList{u"ot1"_s, u"t1"_s, u"ly1"_s}.indexOf(encoding);
    if (index < 0)
        return u"Unknown encoding: "_s + encoding;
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
        Ui::message(u"Sample sheets are not available in this version of Kernwick."_s);
}

} // namespace SampleRequest
