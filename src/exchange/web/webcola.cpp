// The intake from the web system's queue (the examinee record line of the first free psychomotor
// entry, with its person record) and the queue mark of this exam room.
#include "exchange/web/colaweb.h"
#include "exchange/web/webcomun.h"
#include "exchange/web/webquvo.h"

#include "platform/dialogs.h"
#include "platform/segundoplano.h"
#include "core/configuracion.h"

#include <QApplication>
#include <QListWidget>
#include <QSet>
#include <stdexcept>
#include <tuple>

namespace klov::web {

using namespace comun;

// --- Intake from the queue ------------------------------------------------------------------------

QString lineaRegistro(const QStringList &campos)
{
    // Fields a and b become "a","b" with the quotes included. Nothing is escaped, so callers must
    // pass fields without double quotes.
    return QLatin1Char('"') + campos.join(QStringLiteral("\",\"")) + QLatin1Char('"');
}

// The record without an examinee: 13 fields, all empty except index 3, which is "0". It has the
// same layout as a filled line, so a reader can split both alike.
QString registroWebVacio()
{
    QStringList c(13);
    c[3] = QStringLiteral("0");
    return lineaRegistro(c);
}

// Takes the first member of the field whatever its name, expects an array of objects there, and
// joins the wanted member of each element with commas. For miembro "value",
// {"x":[{"value":"B1"},{"value":"C1"}]} gives "B1,C1". A field that is not an object, such as an
// empty array, counts as having no value.
QString decodificarCampoJson(const JsonOrdenado &campo, const QString &miembro)
{
    if (!campo.esObjeto())
        return QString();
    // first() must not be called on an empty list, so an empty object is refused before it.
    if (campo.miembros.isEmpty())
        throw std::runtime_error("campo sin miembros");
    const JsonOrdenado &primero = campo.miembros.first().second;
    if (!primero.esArreglo())
        return QString();
    QStringList valores;
    for (const JsonOrdenado &e : primero.elementos) {
        if (!e.esObjeto())
            throw std::runtime_error("elemento que no es un objeto");
        const JsonOrdenado *m = textoMiembro(e, miembro);
        if (!m)
            throw std::runtime_error("falta un miembro");
        valores.append(comoTexto(*m));
    }
    return valores.join(QLatin1Char(','));
}

// Produces one "name=value" line per table row, in table order. A field absent from the record
// throws, whereas one present without a value gives a line such as "sexo=".
QStringList decodificarTextJson(const QString &texto)
{
    JsonOrdenado doc;
    if (!JsonOrdenado::leer(recortar(texto).toUtf8(), doc) || !doc.esObjeto())
        throw std::runtime_error("registro de persona no válido");
    // Each row holds the record's field, the member read from its elements, and the output name.
    // getDatosUsuario looks values up by that output name, so the two must match. Every field
    // listed must exist in the record, even one whose value is not used there, such as
    // estadocivil.
    static const QList<std::tuple<const char *, const char *, const char *>> tabla = {
        {"field_categoria_licencia_cond", "value", "catlicencia"},
        {"field_escolaridad", "value", "escolaridad"},
        {"field_sexo", "value", "sexo"},
        {"field_fecha_de_nacimie", "value", "fechanacimiento"},
        {"field_estado_civil", "value", "estadocivil"},
        {"field_direcc", "sub_administrative_area", "ciudad"}};
    QStringList lista;
    for (const auto &[campo, miembro, nombre] : tabla) {
        const JsonOrdenado *v = doc.miembro(QString::fromLatin1(campo));
        if (!v)
            throw std::runtime_error("falta un campo del registro de persona");
        lista.append(QString::fromLatin1(nombre) + QLatin1Char('=')
                     + decodificarCampoJson(*v, QString::fromLatin1(miembro)));
    }
    return lista;
}

namespace {

// The "=" is part of the comparison, so a name cannot match a longer one that begins with it. For
// "sexo=M" the value starts at position 4 + 1 = 5. An unknown name gives an empty string.
QString valorLista(const QStringList &lista, const QString &nombre)
{
    for (const QString &l : lista) {
        if (l.startsWith(nombre + QLatin1Char('=')))
            return l.mid(nombre.size() + 1);
    }
    return QString();
}

void vaciarListaPacientes()
{
    // Widgets may be touched only on the GUI thread, and the intake may run on another one.
    ENHILOPRINCIPAL([] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *lista = w->findChild<QListWidget *>(QStringLiteral("ListBox_listapacientes")))
                lista->clear();
        }
    });
}

} // namespace

// Has three kinds of result: an empty string when the queue could not be fetched, an exception
// when its answer cannot be parsed, and otherwise a 13-field line. That line is the empty record
// when no entry fits or when reading the entry or its person record fails.
QString getDatosUsuario(const QString &cedula)
{
    const QString b = base();
    const std::optional<Sesion> sesion =
        iniciarSesion(b, CONFIGURACION.USUARIO_QUVOWEB, CONFIGURACION.PASSWORD_QUVOWEB);
    // Filled only when there is a session, so the one test below covers a failed login and a
    // failed request, and *sesion may be used after it.
    std::optional<QByteArray> cola;
    if (sesion)
        cola = pedirSesion(b, *sesion, QStringLiteral("/get_queue"));
    if (!cola) {
        Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login (1)."));
        return QString();
    }
    // Done only once the queue has arrived: a failed connection leaves the displayed list as it
    // was.
    vaciarListaPacientes();

    QList<JsonOrdenado> entradas;
    QString error;
    if (!leerCola(*cola, entradas, &error)) {
        // Not JSON: the queue was not read, so nothing can be said about patients; the exam does
        // not start and the error reaches the exam start's report.
        throw std::runtime_error(
            (f("No se pudo leer la respuesta del servidor Quvo Web (cola de pacientes): ") + error).toStdString());
    }

    // Indexes 5, 6 and 12 are not filled below and stay empty; index 3 keeps its "0".
    QStringList campos(13);
    campos[3] = QStringLiteral("0");
    // An exception in here ends in the empty record. This includes a malformed entry met before a
    // suitable one, which stops the search; entries after the chosen one are not examined.
    try {
        const JsonOrdenado *elegida = nullptr;
        for (const JsonOrdenado &e : entradas) {
            if (!e.esObjeto())
                throw std::runtime_error("entrada que no es un objeto");
            const JsonOrdenado *frm = e.miembro(QStringLiteral("frm"));
            if (!frm)
                throw std::runtime_error("entrada sin frm");
            if (!esPsicomotriz(*frm))
                continue;
            const JsonOrdenado *hld = e.miembro(QStringLiteral("hld"));
            // Only an "hld" that is present as an empty text lets the entry through; a missing,
            // null or filled one skips it.
            if (!hld || hld->tipo != JsonOrdenado::Tipo::Texto || !hld->texto.isEmpty())
                continue;
            // Without a cedula the first entry that passed the tests above is taken. With one,
            // "doc_iden" must be a JSON text equal to it character for character.
            if (!cedula.isEmpty()) {
                const JsonOrdenado *doc = e.miembro(QStringLiteral("doc_iden"));
                if (!doc || doc->tipo != JsonOrdenado::Tipo::Texto || doc->texto != cedula)
                    continue;
            }
            // Points into entradas, which must stay unchanged until the entry has been read.
            elegida = &e;
            break;
        }
        if (!elegida)
            return registroWebVacio();
        const EntradaCola tomada = leerEntradaCola(*elegida);
        const QString &nid = tomada.nid;
        campos[1] = tomada.nombre;
        campos[2] = tomada.apellido;
        campos[0] = tomada.identificacion;
        campos[4] = tomada.selector;

        // The person record is found by the entry's nid, so the entry has to be read first.
        // segmentoRuta encodes characters such as "/" and so keeps the nid a single path segment.
        const std::optional<QByteArray> persona = pedirSesion(
            b, *sesion, QStringLiteral("/quvo-client/node/") + ClienteHttps::segmentoRuta(nid) + QStringLiteral(".json"));
        if (!persona)
            throw std::runtime_error("registro de persona no disponible");
        const QStringList lista = decodificarTextJson(QString::fromUtf8(*persona));
        campos[7] = valorLista(lista, QStringLiteral("catlicencia"));
        campos[8] = valorLista(lista, QStringLiteral("escolaridad"));
        campos[9] = valorLista(lista, QStringLiteral("sexo"));
        campos[10] = valorLista(lista, QStringLiteral("ciudad"));
        campos[11] = valorLista(lista, QStringLiteral("fechanacimiento"));
    } catch (const std::exception &) {
        return registroWebVacio();
    }
    // A double quote would break the record line's fields.
    for (QString &c : campos)
        c.remove(QLatin1Char('"'));
    return lineaRegistro(campos);
}

// Sends the mark for one examinee together with this station's CONSULTORIO_CONFIG, logging in anew
// for the request. For cedula 123, marca X and room 2 the path is /update_queue/123/X///2, where
// the three slashes enclose two empty segments that keep the room in its position.
bool pacienteEnEsteConsultorio(const QString &cedula, const QString &marca)
{
    const QString b = base();
    const QString ruta = QStringLiteral("/update_queue/") + ClienteHttps::segmentoRuta(cedula) + QLatin1Char('/')
        + ClienteHttps::segmentoRuta(marca) + QStringLiteral("///")
        + ClienteHttps::segmentoRuta(CONFIGURACION.CONSULTORIO_CONFIG);
    const std::optional<Sesion> sesion =
        iniciarSesion(b, CONFIGURACION.USUARIO_QUVOWEB, CONFIGURACION.PASSWORD_QUVOWEB);
    // Stays empty when the login fails too, so both failures give the same message and a false
    // result.
    std::optional<QByteArray> respuesta;
    if (sesion)
        respuesta = pedirSesion(b, *sesion, ruta);
    if (!respuesta) {
        Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login (1d)."));
        return false;
    }
    const QString texto = QString::fromUtf8(*respuesta);
    Dialogs::message(b + ruta + QLatin1Char('-') + texto);
    // "OK_" counts wherever it stands in the answer; an answer without it gives false.
    return recortar(texto).contains(QLatin1String("OK_"));
}

} // namespace klov::web
