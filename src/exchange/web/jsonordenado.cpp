/*
 * Parses JSON text into a JsonOrdenado tree through RapidJSON's event reader. JsonOrdenado::leer
 * runs the reader over the bytes, and Constructor receives its events and attaches each value to
 * the innermost container still open. Numbers are kept as text, so no digits are lost to
 * conversion. On failure, motivo turns the reader's code into Spanish words and leer adds the
 * position. Callers then walk the tree with miembro, textoMiembro and comoTexto.
 */
#include "exchange/web/jsonordenado.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <stdexcept>

namespace klov {

namespace {

// Nesting deeper than this is refused rather than followed.
constexpr int kProfundidadMaxima = 200;

// Builds the tree from the reader's events. Numbers arrive as their text (RawNumber).
class Constructor : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Constructor> {
public:
    // Holds a complete tree only after a parse without error; leer moves it out then.
    JsonOrdenado raiz;
    // Set when abrir stops the parse, so that motivo can name the nesting as the cause.
    bool demasiadoProfundo = false;

    bool Null() { return valor(JsonOrdenado::Tipo::Nulo, QString()); }
    bool Bool(bool b) { return valor(JsonOrdenado::Tipo::Booleano, b ? QStringLiteral("true") : QStringLiteral("false")); }
    // Called instead of the typed number events because leer parses with
    // kParseNumbersAsStringsFlag. A number written 1.50 stays "1.50".
    bool RawNumber(const char *t, rapidjson::SizeType n, bool)
    {
        return valor(JsonOrdenado::Tipo::Numero, QString::fromLatin1(t, qsizetype(n)));
    }
    bool String(const char *t, rapidjson::SizeType n, bool)
    {
        return valor(JsonOrdenado::Tipo::Texto, QString::fromUtf8(t, qsizetype(n)));
    }
    bool Key(const char *t, rapidjson::SizeType n, bool)
    {
        // Kept until the member's value begins. A nested object may overwrite it, as nuevo has
        // already copied the name into the parent by then.
        m_nombre = QString::fromUtf8(t, qsizetype(n));
        return true;
    }
    bool StartObject() { return abrir(JsonOrdenado::Tipo::Objeto); }
    bool EndObject(rapidjson::SizeType) { return cerrar(); }
    bool StartArray() { return abrir(JsonOrdenado::Tipo::Arreglo); }
    bool EndArray(rapidjson::SizeType) { return cerrar(); }

private:
    // The new value's place: the root, the next element of the open array, or the member named
    // by the last key of the open object.
    JsonOrdenado &nuevo()
    {
        if (m_abiertos.isEmpty())
            return raiz;
        JsonOrdenado &padre = *m_abiertos.last();
        if (padre.esArreglo()) {
            padre.elementos.append(JsonOrdenado());
            return padre.elementos.last();
        }
        // Appended without looking for an equal name, so repeated members all stay, in document
        // order.
        padre.miembros.append({m_nombre, JsonOrdenado()});
        return padre.miembros.last().second;
    }
    bool valor(JsonOrdenado::Tipo tipo, const QString &texto)
    {
        JsonOrdenado &v = nuevo();
        v.tipo = tipo;
        v.texto = texto;
        return true;
    }
    bool abrir(JsonOrdenado::Tipo tipo)
    {
        // Checked before the new container is added: with 201 already open, the next one is
        // refused. Returning false makes the reader stop, which also bounds its recursion on
        // deeply nested input.
        if (m_abiertos.size() > kProfundidadMaxima) {
            demasiadoProfundo = true;
            return false;
        }
        JsonOrdenado &v = nuevo();
        v.tipo = tipo;
        // Only the innermost open value grows until it is closed, so this address stays valid.
        m_abiertos.append(&v);
        return true;
    }
    bool cerrar()
    {
        // The reader reports an end only for a container it has started, so the list is not empty
        // here.
        m_abiertos.removeLast();
        return true;
    }

    // The path from the root to the innermost open container. The pointers own nothing: they point
    // into raiz, so this object must not be copied or moved during a parse.
    QList<JsonOrdenado *> m_abiertos;
    QString m_nombre;
};

const char *motivo(rapidjson::ParseErrorCode codigo, bool demasiadoProfundo, bool control)
{
    using namespace rapidjson;
    switch (codigo) {
    case kParseErrorDocumentEmpty: return "fin inesperado";
    case kParseErrorDocumentRootNotSingular: return "texto después del valor";
    case kParseErrorValueInvalid: return "valor no válido";
    case kParseErrorObjectMissName: return "se esperaba el nombre de un miembro";
    case kParseErrorObjectMissColon: return "se esperaba :";
    case kParseErrorObjectMissCommaOrCurlyBracket: return "se esperaba , o }";
    case kParseErrorArrayMissCommaOrSquareBracket: return "se esperaba , o ]";
    case kParseErrorStringUnicodeSurrogateInvalid: return "par sustituto no válido";
    case kParseErrorStringUnicodeEscapeInvalidHex:
    // A bad escape and a raw control character can share this code; the byte at the error
    // position, passed in as control, tells them apart.
    case kParseErrorStringEscapeInvalid: return control ? "carácter de control en un texto" : "escape no válido";
    case kParseErrorStringMissQuotationMark: return "texto sin cerrar";
    case kParseErrorNumberTooBig: return "número fuera de rango";
    case kParseErrorNumberMissFraction:
    case kParseErrorNumberMissExponent: return "número no válido";
    // The reader gives this code when a handler returns false, which here only abrir does.
    case kParseErrorTermination:
        if (demasiadoProfundo)
            return "anidamiento excesivo";
        break;
    default: break;
    }
    return "JSON no válido";
}

} // namespace

// A linear search, so the first of several equal names wins. A value that is not an object has no
// members and gives nullptr. The pointer leads into this tree and lasts only while the tree is
// unchanged.
const JsonOrdenado *JsonOrdenado::miembro(const QString &nombre) const
{
    for (const auto &m : miembros) {
        if (m.first == nombre)
            return &m.second;
    }
    return nullptr;
}

// On failure resultado keeps its former content, because the tree is built apart and moved over
// only at the end.
bool JsonOrdenado::leer(const QByteArray &texto, JsonOrdenado &resultado, QString *error)
{
    rapidjson::MemoryStream memoria(texto.constData(), size_t(texto.size()));
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> entrada(memoria); // skips a BOM
    Constructor constructor;
    rapidjson::Reader lector;
    rapidjson::ParseResult r = lector.Parse<rapidjson::kParseNumbersAsStringsFlag>(entrada, constructor);
    // The stream reads a NUL byte as its end: text after one is text after the value.
    if (!r.IsError() && entrada.Tell() != size_t(texto.size()))
        r.Set(rapidjson::kParseErrorDocumentRootNotSingular, entrada.Tell());
    if (r.IsError()) {
        if (error) {
            // Counted in bytes, not characters: an accented letter before the error counts as two.
            const size_t en = r.Offset();
            // An error can lie at the very end, where there is no byte to read, so the bound is
            // tested first.
            const bool control = en < size_t(texto.size()) && static_cast<unsigned char>(texto.at(qsizetype(en))) < 0x20;
            *error = QString::fromUtf8(motivo(r.Code(), constructor.demasiadoProfundo, control))
                + QStringLiteral(" (posición ") + QString::number(en) + QLatin1Char(')');
        }
        return false;
    }
    resultado = std::move(constructor.raiz);
    return true;
}

// Only the first member of that name is looked at: {"a":null,"a":"7"} gives nullptr. The type is
// not checked, so an object or array is returned too and comoTexto then refuses it.
const JsonOrdenado *textoMiembro(const JsonOrdenado &objeto, const QString &nombre)
{
    const JsonOrdenado *m = objeto.miembro(nombre);
    if (!m || m->esNulo())
        return nullptr;
    return m;
}

// Null throws as well, so callers for whom null has a meaning must test esNulo first, as
// selectorPruebas does.
QString comoTexto(const JsonOrdenado &valor)
{
    switch (valor.tipo) {
    case JsonOrdenado::Tipo::Texto:
    case JsonOrdenado::Tipo::Numero:
    case JsonOrdenado::Tipo::Booleano:
        return valor.texto;
    default:
        throw std::runtime_error("valor de tipo inesperado");
    }
}

} // namespace klov
