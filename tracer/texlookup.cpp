#include "tracer/texlookup.h"

#include "core/kpsewhich.h"

namespace Tracer {

bool texFinds(const QString& fileName)
{
    return !Module1::kpsewhichFile(fileName).isEmpty();
}

} // namespace Tracer
