#pragma once
// Legacy dBase tables for the import's tests and benchmark, written with shapelib's writer: the
// header's code-page byte (language driver id) is set, and every text is stored in that code
// page's bytes.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <shapefil.h>
#include <stdexcept>

namespace klov::testing {

struct CampoDbf {
    const char *nombre;
    char tipo; // 'C' text, 'N' number
};

// A record: one text per field (empty: null); borrado marks it deleted.
struct RegistroDbf {
    QStringList valores;
    bool borrado = false;
};

// Code page of the texts written: the header byte and the encoding of the bytes stored.
struct PaginaDbf {
    int ldid = 0;               // 0: none given
    const char *codificacion = "UTF-8";
};

// The bytes of texto in encoding; throws when a letter has no code in it.
inline QByteArray bytesEn(const char *codificacion, const QString &texto)
{
    QStringEncoder e(codificacion);
    QByteArray b = e.encode(texto);
    if (!e.isValid() || e.hasError())
        throw std::runtime_error(std::string("not encodable in ") + codificacion);
    return b;
}

// Writes the table; false when shapelib refused it (tests check it).
inline bool escribirDbf(const QString &ruta, const QList<CampoDbf> &campos, const QList<RegistroDbf> &registros,
                        PaginaDbf pagina = {})
{
    const QByteArray ldid = "LDID/" + QByteArray::number(pagina.ldid);
    DBFHandle h = DBFCreateEx(QFile::encodeName(ruta).constData(), ldid.constData());
    if (!h)
        return false;
    bool ok = true;
    for (const CampoDbf &c : campos)
        ok = DBFAddField(h, c.nombre, c.tipo == 'N' ? FTInteger : FTString, c.tipo == 'N' ? 10 : 40, 0) >= 0 && ok;
    for (int r = 0; r < registros.size(); ++r) {
        for (int i = 0; i < campos.size(); ++i) {
            const QString v = registros[r].valores.value(i);
            if (v.isEmpty())
                ok = DBFWriteNULLAttribute(h, r, i) && ok;
            else if (campos[i].tipo == 'N')
                ok = DBFWriteIntegerAttribute(h, r, i, v.toInt()) && ok;
            else
                ok = DBFWriteStringAttribute(h, r, i, bytesEn(pagina.codificacion, v).constData()) && ok;
        }
        if (registros[r].borrado)
            ok = DBFMarkRecordDeleted(h, r, 1) && ok;
    }
    DBFClose(h);
    return ok;
}

} // namespace klov::testing
