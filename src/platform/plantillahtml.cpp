/*
 * Fills bracketed templates in one forward scan, copying the text between known placeholders and
 * putting values straight into the output. Values gather first: texto escapes and hands over to
 * html, which stores them and tracks the longest placeholder. llenar uses that length to skip
 * lookups that cannot succeed.
 */
#include "platform/plantillahtml.h"

#include <algorithm>

namespace klov {

QString PlantillaHtml::escapar(const QString &texto, Corchetes corchetes)
{
    QString s;
    s.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': s += QStringLiteral("&amp;"); break;
        case '<': s += QStringLiteral("&lt;"); break;
        case '>': s += QStringLiteral("&gt;"); break;
        case '"': s += QStringLiteral("&quot;"); break;
        case '\'': s += QStringLiteral("&#39;"); break;
        case '[':
            s += corchetes == CorchetesComoReferencias ? QStringLiteral("&#91;") : QStringLiteral("[");
            break;
        case ']':
            s += corchetes == CorchetesComoReferencias ? QStringLiteral("&#93;") : QStringLiteral("]");
            break;
        default: s += c;
        }
    }
    return s;
}

PlantillaHtml &PlantillaHtml::texto(const QString &marca, const QString &valor)
{
    return html(marca, escapar(valor, m_corchetes));
}

PlantillaHtml &PlantillaHtml::html(const QString &marca, const QString &valor)
{
    m_valores.insert(marca, valor);
    m_marcaMasLarga = std::max(m_marcaMasLarga, marca.size());
    return *this;
}

QString PlantillaHtml::llenar(const QString &plantilla) const
{
    QString s;
    s.reserve(plantilla.size());
    qsizetype copiado = 0;
    qsizetype i = plantilla.indexOf(u'[');
    while (i >= 0) {
        // The placeholder that starts here ends at the first closing bracket after it.
        const qsizetype fin = plantilla.indexOf(u']', i + 1);
        // With no closing bracket left, no later placeholder can end either; the rest is copied as
        // it is after the loop.
        if (fin < 0)
            break;
        const auto v = fin - i + 1 <= m_marcaMasLarga ? m_valores.constFind(plantilla.sliced(i, fin - i + 1))
                                                        : m_valores.constEnd();
        if (v == m_valores.constEnd()) {
            // Only the opening bracket is passed over, so a placeholder behind a stray one is
            // still found: "[a[doc]" is tried whole first, then "[doc]" matches from the second
            // bracket.
            i = plantilla.indexOf(u'[', i + 1);
            continue;
        }
        s += QStringView(plantilla).sliced(copiado, i - copiado);
        s += *v;
        copiado = fin + 1;
        i = plantilla.indexOf(u'[', copiado);
    }
    s += QStringView(plantilla).sliced(copiado);
    return s;
}

} // namespace klov
