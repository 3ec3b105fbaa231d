#include "tracer/texlookup.h"

#include "core/kpsewhich.h"

namespace Tracer {

bool texFinds(const QString& fileName)
{
    return !Module1::kpsewhichPath(fileName).isEmpty();
}

} // namespace Tracer
