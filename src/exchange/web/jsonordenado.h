#pragma once
// A JSON reader that keeps the order of object members (QJsonObject sorts them), every member of
// a repeated name, and the text of numbers as written. Used for every answer of the web system
// and of the update store: they are read by "first member" or in member order.
#include <QList>
#include <QPair>
#include <QString>

namespace klov {

struct JsonOrdenado {
    enum class Tipo { Nulo, Booleano, Numero, Texto, Arreglo, Objeto };
    Tipo tipo = Tipo::Nulo;
    QString texto;                                  // Texto: the value; Numero: as written; Booleano: "true"/"false"
    QList<JsonOrdenado> elementos;                  // Arreglo
    QList<QPair<QString, JsonOrdenado>> miembros;   // Objeto, in document order

    bool esObjeto() const { return tipo == Tipo::Objeto; }
    bool esArreglo() const { return tipo == Tipo::Arreglo; }
    bool esNulo() const { return tipo == Tipo::Nulo; }
    // First member of that name, or nullptr.
    const JsonOrdenado *miembro(const QString &nombre) const;

    // Parses a whole document (UTF-8; a leading byte-order mark is skipped); false (with the
    // reason in Spanish in error) when it is not valid JSON.
    static bool leer(const QByteArray &texto, JsonOrdenado &resultado, QString *error = nullptr);
};

// The member of that name when it is present and not null, else nullptr.
const JsonOrdenado *textoMiembro(const JsonOrdenado &objeto, const QString &nombre);
// A value read "as text": a text, a number as written, a boolean; anything else throws
// std::runtime_error.
QString comoTexto(const JsonOrdenado &valor);

} // namespace klov
