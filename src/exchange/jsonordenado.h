#pragma once
// A JSON reader that keeps the order of object members (QJsonObject sorts them) and the text of
// numbers as written. Used where the web system's answers are read by "first member" or in
// member order.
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

    // Parses a whole document; false (with the reason in error) when it is not valid JSON.
    static bool leer(const QByteArray &texto, JsonOrdenado &resultado, QString *error = nullptr);
};

} // namespace klov
