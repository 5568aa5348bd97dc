/*
 * Reads and writes the settings of the station: a text file whose values are known only by their
 * line position, a name=value file of station settings, and a JSON file about the organisation.
 * CARGARCONFIG loads them in turn into ESTACION, CONFIGURACION and MDIPRINCIPAL.
 * CARGARARCHIVOCONFIG and LINEASCONFIG must agree on every index, since no line carries a name.
 * Both save functions go through guardarArchivoPrivado, which replaces the file in one step and
 * limits it to its owner. Bad or unreadable input is raised as ErrorConfiguracion, except that
 * station settings which cannot be opened are skipped.
 */
#include "core/configuracion.h"

#include "platform/paths.h"
#include "core/mdiprincipal.h"

#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QSaveFile>

namespace klov {

ConfiguracionUnit CONFIGURACION;
AjustesEstacionUnit ESTACION;

ErrorConfiguracion::ErrorConfiguracion(const QString &texto)
    : std::runtime_error(texto.toUtf8().toStdString())
{
}

namespace {

// Stands for a value not yet set, and fills line positions 2 and 13, which hold no setting.
const QString kEspacio = QStringLiteral(" ");

// Lines of a text file the way a string list loads them: CR LF, LF or CR end a line, and a
// final line break does not start another line.
QStringList lineasDeTexto(const QString &texto)
{
    // Empty lines in the middle are kept, because positions matter: "a\r\n\nb" gives "a", "" and
    // "b".
    QStringList lineas;
    QString actual;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lineas << actual;
            actual.clear();
            // Without this skip a CR LF pair would count as two line ends and double the index of
            // later lines.
            if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            actual += c;
        }
    }
    if (!actual.isEmpty())
        lineas << actual;
    return lineas;
}

// A value written on one line must not carry a line break (it would shift every later line).
QString unaLinea(const QString &valor)
{
    // Breaks are dropped, not replaced by a blank: "ab\ncd" becomes "abcd".
    QString v = valor;
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v;
}

QString textoJson(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double:
        // With 15 digits an integer of up to 15 figures keeps its plain form, so 900123456 gives
        // "900123456" and no exponent.
        return QString::number(v.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Null, arrays and objects become an empty text instead of an error.
    default:
        return QString();
    }
}

// Pairs the name before "=" with the member it fills. The same table serves loading and saving, so
// a setting without a row is neither read nor written.
struct Ajuste {
    const char *nombre;
    QString AjustesEstacionUnit::*campo;
};

const Ajuste kAjustes[] = {
    {"SETSERIALPANEL", &AjustesEstacionUnit::SETSERIALPANEL},
    {"PASSWORD_SUDO", &AjustesEstacionUnit::PASSWORD_SUDO},
    {"CLAVE_INICIALAPP", &AjustesEstacionUnit::CLAVE_INICIALAPP},
    {"CLAVE_MODOTEST", &AjustesEstacionUnit::CLAVE_MODOTEST},
    {"PASSWORD_CREDWSC", &AjustesEstacionUnit::PASSWORD_CREDWSC},
    {"URLQUVOWEB", &AjustesEstacionUnit::URLQUVOWEB},
    {"URLQUVOWEBPRUEBA", &AjustesEstacionUnit::URLQUVOWEBPRUEBA},
    {"CERTIFICADOSCA", &AjustesEstacionUnit::CERTIFICADOSCA},
    {"MARCACUENTAQUVOWEB", &AjustesEstacionUnit::MARCACUENTAQUVOWEB},
    {"USUARIO_BUZON", &AjustesEstacionUnit::USUARIO_BUZON},
    {"PASSWORD_BUZON", &AjustesEstacionUnit::PASSWORD_BUZON},
    {"URLTIENDA", &AjustesEstacionUnit::URLTIENDA},
    {"USUARIOTIENDA", &AjustesEstacionUnit::USUARIOTIENDA},
    {"PASSWORDTIENDA", &AjustesEstacionUnit::PASSWORDTIENDA},
    {"CLAVEENCRIPELVARO", &AjustesEstacionUnit::CLAVEENCRIPELVARO},
    {"CLAVEENCRITUSKO", &AjustesEstacionUnit::CLAVEENCRITUSKO},
};

} // namespace

// Takes True and False in any letter case, then any number in C notation, where only zero is
// false: "-1" gives true. The words are compared untrimmed, so "True " throws, as does an empty
// text.
bool textoABooleano(const QString &texto)
{
    if (texto.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (texto.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = QLocale::c().toDouble(texto, &ok);
    if (ok)
        return n != 0;
    throw ErrorConfiguracion(QStringLiteral("\"%1\" no es un valor booleano válido").arg(texto));
}

QString booleanoATexto(bool valor)
{
    return valor ? QStringLiteral("True") : QStringLiteral("False");
}

// Writes in the default locale, so 0.25 becomes "0,25" where the decimal sign is a comma.
// textoAFlotante reads by the same rule, so both must run under the same locale.
QString flotanteATexto(double valor)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(valor, 'g', 15);
}

double textoAFlotante(const QString &texto)
{
    QLocale loc;
    // A group separator is an error here, so under a decimal-comma locale "1.000" is refused
    // instead of being read as a thousand.
    loc.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = loc.toDouble(texto.trimmed(), &ok);
    if (!ok)
        throw ErrorConfiguracion(QStringLiteral("\"%1\" no es un número válido").arg(texto));
    return v;
}

// Sets only the members named here; others, such as DHCPAUTO and FTPPUERTO, keep the value they
// have.
void VALORESCONFIGPORDEFECTO()
{
    ConfiguracionUnit &c = CONFIGURACION;
    MDIPRINCIPAL.MODEUSOPRINCIPAL = QStringLiteral("Modo Local");
    MDIPRINCIPAL.MODEUSO = QStringLiteral("Modo Local");
    for (QString *t : {&c.CARPETACOMPARTIDA, &c.ID_CONFIG, &c.PASSWORD_CONFIG, &c.DOMINIO_CONFIG,
                       &c.IP_RED, &c.MASK_RED, &c.PUERTA_RED, &c.DNS_P, &c.DNS_A,
                       &c.LISTCOMBODOCUMENTO, &c.CONSULTORIO_CONFIG, &c.COMPARTIDOISLINUX,
                       &c.UBUNTUVERSION14SUP})
        *t = kEspacio;
    c.VOLUMEN_TONOS = 0.25;
    c.USONOFUERADELINEA = true;
    c.CONEXIONREDOBLIGATORIA = true;
    c.UNIRBIMANUALGRUESAATODAS = true;
    c.USUARIO_QUVOWEB.clear();
    c.PASSWORD_QUVOWEB.clear();
    c.SELENVIARBUZON = QStringLiteral("1");
}

// A missing file means the defaults, but one that exists and cannot be opened throws. Members
// whose line lies beyond the end of a shorter file stay as they are. Values are stored while
// reading, so after an error the lines before the bad one are already in effect.
void CARGARARCHIVOCONFIG()
{
    const QString ruta = programPath(QString::fromLatin1(ARCHIVO_CONFIG));
    QFile f(ruta);
    if (!f.exists()) {
        VALORESCONFIGPORDEFECTO();
        return;
    }
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorConfiguracion(QStringLiteral("No se puede leer el archivo de configuración: ") + ruta);
    const QStringList l = lineasDeTexto(QString::fromUtf8(f.readAll()));
    f.close();

    ConfiguracionUnit &c = CONFIGURACION;
    auto hay = [&](int i) { return l.size() > i; };
    auto booleano = [&](int i, bool &destino) {
        if (!hay(i))
            return;
        try {
            destino = textoABooleano(l.at(i));
        } catch (const ErrorConfiguracion &e) {
            // Indexes count from 0 and the message from 1: a bad value at index 5 is reported as
            // "línea 6".
            throw ErrorConfiguracion(e.texto() + QStringLiteral(" (configuracion.txt, línea %1)").arg(i + 1));
        }
    };
    auto texto = [&](int i, QString &destino) {
        if (hay(i))
            destino = l.at(i);
    };

    if (hay(0)) {
        QString modo = l.at(0).trimmed();
        // These two mode names and an empty line all become "Modo Local"; another text is taken as
        // it is, trimmed.
        if (modo == QLatin1String("Guardar en Carpeta de Red") || modo == QLatin1String("Stand Alone") || modo.isEmpty())
            modo = QStringLiteral("Modo Local");
        MDIPRINCIPAL.MODEUSOPRINCIPAL = modo;
    }
    MDIPRINCIPAL.MODEUSO = MDIPRINCIPAL.MODEUSOPRINCIPAL;
    // Indexes 2, 13 and 19 are not read. LINEASCONFIG writes fillers there so that the later
    // positions hold.
    texto(1, c.CARPETACOMPARTIDA);
    texto(3, c.ID_CONFIG);
    texto(4, c.PASSWORD_CONFIG);
    booleano(5, c.DHCPAUTO);
    texto(6, c.IP_RED);
    texto(7, c.MASK_RED);
    texto(8, c.PUERTA_RED);
    texto(9, c.DNS_P);
    texto(10, c.DNS_A);
    texto(11, c.LISTCOMBODOCUMENTO);
    texto(12, c.CONSULTORIO_CONFIG);
    texto(14, c.COMPARTIDOISLINUX);
    texto(15, c.UBUNTUVERSION14SUP);
    if (hay(16)) {
        // textoAFlotante would throw on an empty text; here an empty line means volume 0.
        if (l.at(16).isEmpty()) {
            c.VOLUMEN_TONOS = 0;
        } else {
            try {
                c.VOLUMEN_TONOS = textoAFlotante(l.at(16));
            } catch (const ErrorConfiguracion &e) {
                throw ErrorConfiguracion(e.texto() + QStringLiteral(" (configuracion.txt, línea 17)"));
            }
        }
    }
    booleano(17, c.GUADARLOGEVENT);
    booleano(18, c.USONOFUERADELINEA);
    texto(20, c.USUARIO_QUVOWEB);
    texto(21, c.PASSWORD_QUVOWEB);
    texto(22, c.SELENVIARBUZON);
    booleano(23, c.UNIRBIMANUALGRUESAATODAS);
    texto(24, c.DOMINIO_CONFIG);
    booleano(25, c.INGRESOMANUALEVALUADOS);
    booleano(26, c.FTPCONEXION);
    texto(27, c.FTPPUERTO);
    // Not taken from the file: each load that gets this far sets it to true.
    c.CONEXIONREDOBLIGATORIA = true;
}

// This file is required, unlike the other two. Members are stored in list order, so when a key is
// missing those before it have already been replaced.
void CARGARORGANIZACION()
{
    const QString ruta = programPath(QString::fromLatin1(ARCHIVO_ORGANIZACION));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorConfiguracion(QStringLiteral("No se puede leer el archivo de la organización: ") + ruta);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw ErrorConfiguracion(QStringLiteral("El archivo de la organización no es un objeto JSON válido: ") + ruta);
    const QJsonObject o = doc.object();
    ConfiguracionUnit &c = CONFIGURACION;
    const std::pair<const char *, QString *> miembros[] = {
        {"NOMBRE_ORGANIZACION", &c.ORG_NOMBRE}, {"NOMBRE_CENTROMEDICO", &c.ORG_CENTROMEDICO},
        {"NIT", &c.ORG_NIT}, {"DIRECCION", &c.ORG_DIR}, {"TELEFONO", &c.ORG_TEL},
        {"CODIGOS", &c.ORG_CODIGOS}, {"URL_LOGO", &c.ORG_URLLOGO},
    };
    for (const auto &[clave, destino] : miembros) {
        const QString k = QString::fromLatin1(clave);
        // The key must be present, but its value may be empty or null, which is stored as an empty
        // text.
        if (!o.contains(k))
            throw ErrorConfiguracion(QStringLiteral("Falta el dato \"%1\" en el archivo de la organización: %2").arg(k, ruta));
        *destino = textoJson(o.value(k));
    }
}

void CARGARAJUSTESESTACION()
{
    QFile f(programPath(QString::fromLatin1(ARCHIVO_AJUSTESESTACION)));
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QStringList l = lineasDeTexto(QString::fromUtf8(f.readAll()));
    for (const QString &linea : l) {
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines that begin with it, which would have an empty name.
        if (igual <= 0)
            continue;
        const QString nombre = linea.left(igual).trimmed();
        for (const Ajuste &a : kAjustes) {
            // Everything after the first "=" is kept, blanks and further "=" signs included:
            // "URLTIENDA=a?b=c" gives "a?b=c". When a name occurs twice the last line wins.
            if (nombre == QLatin1String(a.nombre))
                ESTACION.*(a.campo) = linea.mid(igual + 1);
        }
    }
}

// Writes only the values that differ from a newly constructed AjustesEstacionUnit, so a setting
// left alone keeps following its built-in value. The file is rebuilt from the table, so lines with
// unknown names are lost.
bool GUARDARAJUSTESESTACION()
{
    const AjustesEstacionUnit base;
    QByteArray contenido;
    for (const Ajuste &a : kAjustes) {
        if (ESTACION.*(a.campo) != base.*(a.campo))
            contenido += QByteArray(a.nombre) + '=' + unaLinea(ESTACION.*(a.campo)).toUtf8() + '\n';
    }
    return guardarArchivoPrivado(programPath(QString::fromLatin1(ARCHIVO_AJUSTESESTACION)), contenido);
}

// An ErrorConfiguracion from the second step reaches the caller before the organisation is read,
// with the station settings already loaded.
void CARGARCONFIG()
{
    CARGARAJUSTESESTACION();
    CARGARARCHIVOCONFIG();
    CARGARORGANIZACION();
}

// Gives 28 lines, index 0 to 27. New values belong at the end: one inserted earlier would shift
// the rest, and files already saved would be misread.
QStringList LINEASCONFIG()
{
    const ConfiguracionUnit &c = CONFIGURACION;
    QStringList l;
    l << MDIPRINCIPAL.MODEUSOPRINCIPAL      // 0
      << c.CARPETACOMPARTIDA                // 1
      << kEspacio                           // 2
      << c.ID_CONFIG                        // 3
      << c.PASSWORD_CONFIG                  // 4
      << booleanoATexto(c.DHCPAUTO)         // 5
      << c.IP_RED                           // 6
      << c.MASK_RED                         // 7
      << c.PUERTA_RED                       // 8
      << c.DNS_P                            // 9
      << c.DNS_A                            // 10
      << c.LISTCOMBODOCUMENTO               // 11
      << c.CONSULTORIO_CONFIG               // 12
      << kEspacio                           // 13
      << c.COMPARTIDOISLINUX                // 14
      << c.UBUNTUVERSION14SUP               // 15
      << flotanteATexto(c.VOLUMEN_TONOS)    // 16
      << booleanoATexto(c.GUADARLOGEVENT)   // 17
      << booleanoATexto(c.USONOFUERADELINEA) // 18
      << QStringLiteral("True")             // 19
      << c.USUARIO_QUVOWEB                  // 20
      << c.PASSWORD_QUVOWEB                 // 21
      << c.SELENVIARBUZON                   // 22
      << booleanoATexto(c.UNIRBIMANUALGRUESAATODAS) // 23
      << c.DOMINIO_CONFIG                   // 24
      << booleanoATexto(c.INGRESOMANUALEVALUADOS)   // 25
      << booleanoATexto(c.FTPCONEXION)      // 26
      << c.FTPPUERTO;                       // 27
    // A break inside the value at index 9 would be read back as two lines and move every later
    // value down by one.
    for (QString &s : l)
        s = unaLinea(s);
    return l;
}

// The last line also ends in a line break; without it an empty FTPPUERTO would not count as a line
// when read back.
QByteArray TEXTOCONFIG()
{
    QByteArray out;
    for (const QString &s : LINEASCONFIG())
        out += s.toUtf8() + '\n';
    return out;
}

bool GUARDARCONFIG()
{
    return guardarArchivoPrivado(programPath(QString::fromLatin1(ARCHIVO_CONFIG)), TEXTOCONFIG());
}

// QSaveFile writes to a temporary file and commit() renames it over the target, so a failure up to
// then leaves the earlier file intact.
bool guardarArchivoPrivado(const QString &ruta, const QByteArray &contenido)
{
    const auto privado = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Restrict the new file before any byte of it is written.
    if (!f.setPermissions(privado)) {
        f.cancelWriting();
        return false;
    }
    // A short write counts as a failure, so a truncated file does not replace the earlier one.
    if (f.write(contenido) != contenido.size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit())
        return false;
    // Applies the same limits under the final name. If this step returns false, the new content is
    // already in place.
    return QFile::setPermissions(ruta, privado);
}

} // namespace klov
