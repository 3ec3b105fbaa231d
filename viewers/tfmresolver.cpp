#include "viewers/tfmresolver.h"

#include "fontnames/fontheaders.h"
#include "viewers/tfmworkfiles.h"

TfmResolver::TfmResolver(VirtualTest isVirtual, MappedFonts mappedFonts)
    : m_isVirtual(std::move(isVirtual)), m_mappedFonts(std::move(mappedFonts))
{}

TfmResolver::Resolution TfmResolver::resolve(const QString& name, bool isVirtual)
{
    m_base.clear();
    m_followed.clear();
    Resolution resolution;
    if (!isVirtual) {
        resolution.tfmbase << name;
        return resolution;
    }
    m_followed.insert(name);
    resolution.vfbase = m_mappedFonts(name);
    for (const QString& entry : std::as_const(resolution.vfbase))
        getsourcetfms(entry);
    resolution.tfmbase = m_base;
    return resolution;
}

void TfmResolver::getsourcetfms(const QString& name)
{
    if (!m_isVirtual(name)) {
        if (!m_base.contains(name))
            m_base << name;
        return;
    }
    if (m_followed.contains(name))
        return;
    m_followed.insert(name);
    for (const QString& entry : m_mappedFonts(name))
        getsourcetfms(entry);
}

TfmResolver::MappedFonts TfmResolver::fromWorkFolder(const QString& folder)
{
    return [folder](const QString& name) {
        const QString vpl = TfmWorkFiles::makeVpl(folder, name);
        return vpl.isEmpty() ? QStringList() : Module1::parsevpl(vpl);
    };
}
