#pragma once
// The station's one HTML template engine. A template is a text (a whole page or a piece of one)
// with bracketed placeholders such as "[doc]"; filling it replaces, in one pass from start to end,
// every placeholder that has a value. Other text, unknown placeholders included, stays as it is,
// and a value is never read again as a template. Values are given either as text (escaped here)
// or as HTML already made. The exam's printable report ("BD_PRINCIPAL/reporte.html",
// results/reportes/reportehtml.h) and the report layer's pages (platform/informe.h) are both filled by it.
#include <QHash>
#include <QString>

namespace klov {

class PlantillaHtml {
public:
    // Whether a text value's brackets become character references ("&#91;", "&#93;"): the exam's
    // report writes them so, so that no value shows as a placeholder in the filled page.
    enum Corchetes { CorchetesTal, CorchetesComoReferencias };

    explicit PlantillaHtml(Corchetes corchetes = CorchetesTal) : m_corchetes(corchetes) {}

    // The placeholder is given whole, brackets included; a later value for it replaces the first.
    PlantillaHtml &texto(const QString &marca, const QString &valor);
    PlantillaHtml &html(const QString &marca, const QString &valor);

    QString llenar(const QString &plantilla) const;

    // "&", "<", ">", quotation mark and apostrophe as character references (and the brackets,
    // when asked).
    static QString escapar(const QString &texto, Corchetes corchetes = CorchetesTal);

private:
    Corchetes m_corchetes;
    QHash<QString, QString> m_valores;
    qsizetype m_marcaMasLarga = 0;
};

} // namespace klov
