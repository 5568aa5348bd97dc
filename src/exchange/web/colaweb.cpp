/*
 * Turns the web system's queue answer into entries and reads the values of one entry. leerCola
 * parses the body into a list, esPsicomotriz tests an entry's "frm", and leerEntradaCola takes the
 * examinee's texts plus the test letters worked out by selectorPruebas. No state is kept between
 * calls. An unreadable body gives a false return, while errors inside an entry leave as
 * exceptions.
 */
#include "exchange/web/colaweb.h"

#include "exchange/web/webquvo.h"

#include <QSet>
#include <stdexcept>

namespace klov::web {

namespace {

// Without "cnf" the whole of orden is returned. Otherwise only members whose name begins with P
// count: a null one selects every letter, another one the letters its text contains. With P1 =
// "BA" and P2 = "V" the result is "AVB": the set drops repeats and the last loop restores the
// order of orden.
QString selectorPruebas(const JsonOrdenado &entrada)
{
    static const QString orden = QStringLiteral("ARVFBG");
    const JsonOrdenado *cnf = entrada.miembro(QStringLiteral("cnf"));
    if (!cnf)
        return orden;
    QSet<QChar> elegidas;
    for (const auto &m : cnf->miembros) {
        if (!m.first.startsWith(QLatin1Char('P')))
            continue;
        if (m.second.esNulo()) {
            for (QChar c : orden)
                elegidas.insert(c);
            continue;
        }
        const QString t = comoTexto(m.second);
        for (QChar c : orden) {
            if (t.contains(c))
                elegidas.insert(c);
        }
    }
    QString s;
    for (QChar c : orden) {
        if (elegidas.contains(c))
            s += c;
    }
    return s;
}

} // namespace

bool leerCola(const QByteArray &cuerpo, QList<JsonOrdenado> &entradas, QString *error)
{
    entradas.clear();
    QString t = recortar(QString::fromUtf8(cuerpo));
    if (t == QLatin1String("[]"))
        t = QStringLiteral("{}");
    JsonOrdenado doc;
    if (!JsonOrdenado::leer(t.toUtf8(), doc, error))
        return false;
    if (doc.esArreglo()) {
        entradas = doc.elementos;
        return true;
    }
    if (!doc.esObjeto()) {
        // The parse succeeded and wrote no reason, so text left over from the caller is cleared:
        // an empty error marks valid JSON of the wrong kind.
        if (error)
            error->clear();
        return false;
    }
    for (const auto &m : doc.miembros)
        entradas.append(m.second);
    return true;
}

bool esPsicomotriz(const JsonOrdenado &frm)
{
    const QString buscado = QStringLiteral("exp_psicomotriz");
    if (frm.esArreglo()) {
        for (const auto &e : frm.elementos) {
            if (e.tipo == JsonOrdenado::Tipo::Texto && e.texto == buscado)
                return true;
        }
        return false;
    }
    if (frm.esObjeto()) {
        for (const auto &m : frm.miembros) {
            if (m.second.tipo == JsonOrdenado::Tipo::Texto && m.second.texto == buscado)
                return true;
        }
        return false;
    }
    throw std::runtime_error("frm de tipo inesperado");
}

EntradaCola leerEntradaCola(const JsonOrdenado &entrada)
{
    // textoMiembro treats missing and null alike, and a number such as 57 passes as "57".
    auto requerido = [&](const char *nombre) {
        const JsonOrdenado *m = textoMiembro(entrada, QString::fromLatin1(nombre));
        if (!m)
            throw std::runtime_error("falta un miembro de la entrada");
        return recortar(comoTexto(*m));
    };
    EntradaCola e;
    e.nid = requerido("nid");
    e.nombre = requerido("nam");
    e.apellido = requerido("lst");
    e.identificacion = requerido("doc_iden");
    e.selector = selectorPruebas(entrada);
    return e;
}

} // namespace klov::web
