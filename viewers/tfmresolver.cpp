/*
 * Finds the base fonts under a TFM name in two passes. The first loads the font names of all
 * reachable virtual fonts into m_mapped, a depth at a time; the second walks that table depth
 * first and collects the base fonts. Both passes rely on the same virtual font test.
 */
#include "viewers/tfmresolver.h"

#include "core/tfmworkfiles.h"
#include "fontnames/fontheaders.h"

TfmResolver::TfmResolver(VirtualTest isVirtual, MappedFonts mappedFonts)
    : m_isVirtual(std::move(isVirtual)), m_mappedFonts(std::move(mappedFonts))
{}

TfmResolver::Resolution TfmResolver::resolve(const QString& name, bool isVirtual)
{
    m_base.clear();
    m_followed.clear();
    m_mapped.clear();
    Resolution resolution;
    if (!isVirtual) {
        resolution.tfmbase << name;
        return resolution;
    }
    // Marked before the walk, so a font that leads back to the chosen one adds nothing.
    m_followed.insert(name);
    loadMappedFonts(name);
    resolution.vfbase = m_mapped.value(name);
    for (const QString& entry : std::as_const(resolution.vfbase))
        getsourcetfms(entry);
    resolution.tfmbase = m_base;
    return resolution;
}

void TfmResolver::loadMappedFonts(const QString& name)
{
    QStringList depth{name};
    while (!depth.isEmpty()) {
        const QHash<QString, QStringList> mapped = m_mappedFonts(depth);
        // A font without an answer is stored with an empty list, which keeps it from being asked
        // for again.
        for (const QString& font : std::as_const(depth))
            m_mapped.insert(font, mapped.value(font));
        QStringList next;
        for (const QString& font : std::as_const(depth)) {
            for (const QString& entry : m_mapped.value(font)) {
                if (!m_mapped.contains(entry) && !next.contains(entry) && m_isVirtual(entry))
                    next << entry;
            }
        }
        depth = next;
    }
}

void TfmResolver::getsourcetfms(const QString& name)
{
    // If a maps to b and c, and b maps to c and d, with c and d base fonts, the result is c, d.
    if (!m_isVirtual(name)) {
        if (!m_base.contains(name))
            m_base << name;
        return;
    }
    if (m_followed.contains(name))
        return;
    m_followed.insert(name);
    for (const QString& entry : m_mapped.value(name))
        getsourcetfms(entry);
}

TfmResolver::MappedFonts TfmResolver::fromWorkFolder(const QString& folder)
{
    // Holds its own copy of folder, so it can outlive this call.
    return [folder](const QStringList& names) {
        QHash<QString, QStringList> mapped;
        const QHash<QString, QString> vpls = TfmWorkFiles::makeVpls(folder, names);
        for (auto it = vpls.cbegin(); it != vpls.cend(); ++it)
            mapped.insert(it.key(), Module1::parsevpl(it.value()));
        return mapped;
    };
}
