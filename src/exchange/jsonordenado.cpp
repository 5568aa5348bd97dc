#include "exchange/jsonordenado.h"

namespace klov {

namespace {

class Lector {
public:
    explicit Lector(const QByteArray &t) : m_t(t) {}

    bool documento(JsonOrdenado &r)
    {
        blancos();
        if (!valor(r, 0))
            return false;
        blancos();
        if (m_i != m_t.size())
            return fallo("texto después del valor");
        return true;
    }

    QString error;

private:
    bool fallo(const char *motivo)
    {
        if (error.isEmpty())
            error = QString::fromUtf8(motivo) + QStringLiteral(" (posición ") + QString::number(m_i) + QLatin1Char(')');
        return false;
    }

    void blancos()
    {
        while (m_i < m_t.size() && (m_t[m_i] == ' ' || m_t[m_i] == '\t' || m_t[m_i] == '\n' || m_t[m_i] == '\r'))
            ++m_i;
    }

    bool literal(const char *palabra)
    {
        const QByteArray p(palabra);
        if (m_t.mid(m_i, p.size()) != p)
            return fallo("valor no válido");
        m_i += p.size();
        return true;
    }

    bool valor(JsonOrdenado &r, int profundidad)
    {
        if (profundidad > 200)
            return fallo("anidamiento excesivo");
        if (m_i >= m_t.size())
            return fallo("fin inesperado");
        const char c = m_t[m_i];
        if (c == '{')
            return objeto(r, profundidad);
        if (c == '[')
            return arreglo(r, profundidad);
        if (c == '"') {
            r.tipo = JsonOrdenado::Tipo::Texto;
            return cadena(r.texto);
        }
        if (c == 't') {
            r.tipo = JsonOrdenado::Tipo::Booleano;
            r.texto = QStringLiteral("true");
            return literal("true");
        }
        if (c == 'f') {
            r.tipo = JsonOrdenado::Tipo::Booleano;
            r.texto = QStringLiteral("false");
            return literal("false");
        }
        if (c == 'n') {
            r.tipo = JsonOrdenado::Tipo::Nulo;
            return literal("null");
        }
        return numero(r);
    }

    bool numero(JsonOrdenado &r)
    {
        const qsizetype inicio = m_i;
        auto digitos = [this] {
            const qsizetype d = m_i;
            while (m_i < m_t.size() && m_t[m_i] >= '0' && m_t[m_i] <= '9')
                ++m_i;
            return m_i > d;
        };
        if (m_i < m_t.size() && m_t[m_i] == '-')
            ++m_i;
        if (m_i < m_t.size() && m_t[m_i] == '0')
            ++m_i;
        else if (!digitos())
            return fallo("valor no válido");
        if (m_i < m_t.size() && m_t[m_i] == '.') {
            ++m_i;
            if (!digitos())
                return fallo("número no válido");
        }
        if (m_i < m_t.size() && (m_t[m_i] == 'e' || m_t[m_i] == 'E')) {
            ++m_i;
            if (m_i < m_t.size() && (m_t[m_i] == '+' || m_t[m_i] == '-'))
                ++m_i;
            if (!digitos())
                return fallo("número no válido");
        }
        r.tipo = JsonOrdenado::Tipo::Numero;
        r.texto = QString::fromLatin1(m_t.mid(inicio, m_i - inicio));
        return true;
    }

    bool hex4(uint &u)
    {
        if (m_i + 4 > m_t.size())
            return fallo("escape no válido");
        bool ok = false;
        u = m_t.mid(m_i, 4).toUInt(&ok, 16);
        m_i += 4;
        return ok || fallo("escape no válido");
    }

    bool cadena(QString &salida)
    {
        ++m_i; // opening quote
        QByteArray crudo;
        QString resultado;
        auto volcar = [&] {
            resultado += QString::fromUtf8(crudo);
            crudo.clear();
        };
        while (true) {
            if (m_i >= m_t.size())
                return fallo("texto sin cerrar");
            const char c = m_t[m_i++];
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20)
                return fallo("carácter de control en un texto");
            if (c != '\\') {
                crudo += c;
                continue;
            }
            if (m_i >= m_t.size())
                return fallo("texto sin cerrar");
            const char e = m_t[m_i++];
            switch (e) {
            case '"': crudo += '"'; break;
            case '\\': crudo += '\\'; break;
            case '/': crudo += '/'; break;
            case 'b': crudo += '\b'; break;
            case 'f': crudo += '\f'; break;
            case 'n': crudo += '\n'; break;
            case 'r': crudo += '\r'; break;
            case 't': crudo += '\t'; break;
            case 'u': {
                uint u = 0;
                if (!hex4(u))
                    return false;
                volcar();
                if (u >= 0xD800 && u < 0xDC00 && m_t.mid(m_i, 2) == "\\u") {
                    m_i += 2;
                    uint baja = 0;
                    if (!hex4(baja))
                        return false;
                    const char32_t punto = 0x10000 + ((u - 0xD800) << 10) + (baja - 0xDC00);
                    resultado += QString::fromUcs4(&punto, 1);
                } else {
                    resultado += QChar(char16_t(u));
                }
                break;
            }
            default:
                return fallo("escape no válido");
            }
        }
        volcar();
        salida = resultado;
        return true;
    }

    bool arreglo(JsonOrdenado &r, int profundidad)
    {
        r.tipo = JsonOrdenado::Tipo::Arreglo;
        ++m_i;
        blancos();
        if (m_i < m_t.size() && m_t[m_i] == ']') {
            ++m_i;
            return true;
        }
        while (true) {
            blancos();
            JsonOrdenado e;
            if (!valor(e, profundidad + 1))
                return false;
            r.elementos.append(e);
            blancos();
            if (m_i >= m_t.size())
                return fallo("arreglo sin cerrar");
            if (m_t[m_i] == ',') {
                ++m_i;
                continue;
            }
            if (m_t[m_i] == ']') {
                ++m_i;
                return true;
            }
            return fallo("se esperaba , o ]");
        }
    }

    bool objeto(JsonOrdenado &r, int profundidad)
    {
        r.tipo = JsonOrdenado::Tipo::Objeto;
        ++m_i;
        blancos();
        if (m_i < m_t.size() && m_t[m_i] == '}') {
            ++m_i;
            return true;
        }
        while (true) {
            blancos();
            if (m_i >= m_t.size() || m_t[m_i] != '"')
                return fallo("se esperaba el nombre de un miembro");
            QString nombre;
            if (!cadena(nombre))
                return false;
            blancos();
            if (m_i >= m_t.size() || m_t[m_i] != ':')
                return fallo("se esperaba :");
            ++m_i;
            blancos();
            JsonOrdenado v;
            if (!valor(v, profundidad + 1))
                return false;
            r.miembros.append({nombre, v});
            blancos();
            if (m_i >= m_t.size())
                return fallo("objeto sin cerrar");
            if (m_t[m_i] == ',') {
                ++m_i;
                continue;
            }
            if (m_t[m_i] == '}') {
                ++m_i;
                return true;
            }
            return fallo("se esperaba , o }");
        }
    }

    const QByteArray &m_t;
    qsizetype m_i = 0;
};

} // namespace

const JsonOrdenado *JsonOrdenado::miembro(const QString &nombre) const
{
    for (const auto &m : miembros) {
        if (m.first == nombre)
            return &m.second;
    }
    return nullptr;
}

bool JsonOrdenado::leer(const QByteArray &texto, JsonOrdenado &resultado, QString *error)
{
    Lector lector(texto);
    JsonOrdenado r;
    const bool ok = lector.documento(r);
    if (ok)
        resultado = r;
    else if (error)
        *error = lector.error;
    return ok;
}

} // namespace klov
