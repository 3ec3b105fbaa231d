#pragma once
// The "Sample" button of the package tracer: which family, preamble and
// encoding the sample sheet of the last trace is made of, and the hand-over to
// the sample-document generator.
#include <QString>

#include <functional>
#include <variant>

namespace SampleRequest {

struct Request {
    QString berryCode; // the family's three-character code
    QString package;   // "." + the preamble lines, separated by CR
    QString mapFile;   // none
    int encoding = 0;  // 0 OT1, 1 T1, 2 LY1
};

// The request for the roman family and encoding of a trace's first pass and
// the typed font commands, or the message that refuses it.
std::variant<Request, QString> make(const QString& mainRmDefault, const QString& mainEncDefault,
                                    const QString& fontCommands);

// The sample-document generator: typesets and opens the sample, or reports
// why not. Installed by the generator; until then the user is told that
// sample sheets are not available.
using Generator = std::function<void(const Request&)>;
void setGenerator(Generator generator);
void generate(const Request& request);

} // namespace SampleRequest
