/*
 * Fills the examinee fields of MDIPRINCIPAL from the configured source and tells the caller
 * whether the session continues or ends. INGRESODATOSEVALUADO chooses between entry by hand, the
 * shared folder and the web queue. The readers write straight into the global fields as they
 * parse, so these are emptied before a read and again when a read fails or its values are refused.
 * Accepted values are shown in the entry window for confirmation, and a cancellation comes back
 * through CANCELARPRUEBA. Ending early goes through terminar, which restores the panels and the
 * patient list.
 */
#include "shell/sesion/ingresodatos.h"

#include "core/servicios.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "core/configuracion.h"
#include "shell/sesion/formingreso.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/mdiprincipal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <stdexcept>

namespace klov {

IngresoDatosUnit INGRESODATOS_;

namespace {

const QString kConectada = QStringLiteral("Carpeta de Red Conectada.");
const QString kDesconectada = QStringLiteral("La Carpeta de Red Esta Desconectada.");
const QString kSinPacientes = QStringLiteral("NO HAY PACIENTES EN COLA...   ");

// A value of a source that cannot be taken (the guards of the intake catch it).
struct ErrorDato : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An empty path or a plain file counts as no folder.
bool carpetaExiste(const QString &ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

// The text is also kept in ESTADOCARPETA because mostrarConfirmacion copies it into the entry
// window later; the session label may be null.
void fijarEstado(VentanaSesion &v, const QString &texto)
{
    INGRESODATOS_.ESTADOCARPETA = texto;
    if (v.Label_ErrorConecRed)
        v.Label_ErrorConecRed->setText(texto);
}

// Ends the session early: no document, panels shown, patient list refreshed.
ResultadoIngreso terminar(VentanaSesion &v)
{
    // Only the document number is cleared here. A caller that must drop the other fields calls
    // VACIARDATOSEVALUADO itself first.
    MDIPRINCIPAL.NUMERODOCUMENTO.clear();
    MOSTRARPANELES(v, true);
    servicioCarpeta().VERLISTADOPACIENTES();
    return ResultadoIngreso::Terminar;
}

// The entry window in confirmation mode (read-only fields).
void mostrarConfirmacion(VentanaSesion &v)
{
    // The flag is set before the window is built and cleared after the inner block has destroyed
    // it, so it holds for the window's whole life.
    INGRESO.MOSTRARDATOS = true;
    {
        TFormIngreso form(v.owner);
        form.Label_StatusCarpetaCompartida->setText(INGRESODATOS_.ESTADOCARPETA);
        if (SESIONPASOS.mostrarModal)
            SESIONPASOS.mostrarModal(form);
    }
    INGRESO.MOSTRARDATOS = false;
}

// Refuses examinee values that would change which folder or file the exam writes.
bool datosSeguros()
{
    const QString texto = VALIDARDATOSARCHIVO();
    if (texto.isEmpty())
        return true;
    // Only reports the reason; the values stay in place, so the caller has to wipe them.
    Dialogs::message(texto);
    return false;
}

// Source "S" or "O", inside the guard of the dispatch. Returns false when the session ended early.
bool leerFuenteCarpeta(VentanaSesion &v, const QString &identificacion, bool &terminado)
{
    auto &m = MDIPRINCIPAL;
    const QString carpeta = INTERCAMBIO.CARPETACOMPARTIDA_LOCAL;
    if (m.SERVICIO_MODEUSO == QLatin1String("S")) {
        // The name is appended without a separator, so CARPETACOMPARTIDA_LOCAL must end with a
        // slash; VERIFICARCARPETARED adds it to the share path.
        const QString klov = carpeta + QStringLiteral("klov.klv");
        if (QFileInfo(klov).isFile()) {
            // The reader may have filled some fields before failing. The exception reaches
            // INGRESODATOSEVALUADO, which wipes them and cancels.
            if (!LEERARCHIVOKLOV(klov))
                throw ErrorDato("klov.klv");
            if (!datosSeguros()) {
                // terminado stays false here; CANCELARPRUEBA alone skips the confirmation and
                // makes the caller end the session.
                VACIARDATOSEVALUADO();
                m.CANCELARPRUEBA = true;
            }
        } else {
            VACIARDATOSEVALUADO();
            Dialogs::message(QStringLiteral("!EN LA CARPETA COMPARTIDA, NO HAY DATOS DEL USUARIO PARA REALIZAR EL EXAMEN¡ Codigo:0022"));
            // Without a mandatory connection a missing file is not fatal: the confirmation window
            // opens with empty fields.
            if (CONFIGURACION.CONEXIONREDOBLIGATORIA)
                m.CANCELARPRUEBA = true;
        }
    } else if (m.SERVICIO_MODEUSO == QLatin1String("O")) {
        const QString registro = servicioCarpeta().GETDATOSUSUARIOCARPETA(identificacion).trimmed();
        // An answer without any quote is not a record; the fields stay empty and control falls
        // through to the confirmation.
        if (registro.contains(QLatin1Char('"'))) {
            QStringList vacios;
            // Twelve quoted empty fields joined by eleven commas are the exact answer taken to
            // mean an empty queue.
            for (int i = 0; i < 12; ++i)
                vacios << QStringLiteral("\"\"");
            if (registro == vacios.join(QLatin1Char(','))) {
                Dialogs::message(kSinPacientes);
                terminado = true;
                return false;
            }
            if (!TOMARREGISTROEVALUADO(registro, true)) {
                VACIARDATOSEVALUADO();
                Dialogs::message(QStringLiteral("ERROR EN DATOS OBTENIDOS. Codigo:0025A"));
                // terminado ends the session in either case; the setting only decides whether the
                // test is also marked as cancelled.
                if (CONFIGURACION.CONEXIONREDOBLIGATORIA)
                    m.CANCELARPRUEBA = true;
                terminado = true;
                return false;
            }
            if (!datosSeguros()) {
                VACIARDATOSEVALUADO();
                terminado = true;
                return false;
            }
        }
    }
    if (!m.CANCELARPRUEBA)
        mostrarConfirmacion(v);
    return true;
}

// Reads one record from the web queue, checks it and has the operator confirm it. A cancellation
// must also be accepted by the server, so it is tried several times before the session ends.
ResultadoIngreso fuenteWeb(VentanaSesion &v, const QString &identificacion)
{
    auto &m = MDIPRINCIPAL;
    VACIARDATOSEVALUADO();
    const QString registro = servicioWeb().GETDATOSUSUARIOQUVOWEB(identificacion).trimmed();
    // The pattern covers the first five fields: empty document, name and surname, consecutive
    // number 0 and empty test selection. It is searched anywhere in the answer, so further fields
    // do not matter.
    if (registro.contains(QStringLiteral("\"\",\"\",\"\",\"0\",\"\""))) {
        Dialogs::message(kSinPacientes);
        return terminar(v);
    }
    if (!registro.contains(QLatin1Char('"')))
        return ResultadoIngreso::Continuar; // no examinee: entry by hand follows
    if (!TOMARREGISTROEVALUADO(registro, false)) {
        VACIARDATOSEVALUADO();
        Dialogs::message(QStringLiteral("ERROR EN DATOS OBTENIDOS. Codigo:0025B"));
        return terminar(v);
    }
    if (!datosSeguros()) {
        VACIARDATOSEVALUADO();
        return terminar(v);
    }
    // Comes after the checks, so a record that was refused has already returned and is not
    // reported to the server.
    servicioWeb().PACIENTEENESTECONSULTORIO(m.NUMERODOCUMENTOCOMPLETO, QStringLiteral("H"));

    // Each failed cancellation reopens the confirmation, up to the limit. The first failure shows
    // "Envio 1" and raises n to 1; the fifth shows "Envio 5", raises n to 5 and ends the session.
    for (int n = 0;;) {
        mostrarConfirmacion(v);
        if (!m.CANCELARPRUEBA)
            return ResultadoIngreso::Continuar;
        if (servicioWeb().CANCELARPRUEBAQUVOWEB())
            return terminar(v);
        Dialogs::message(QStringLiteral("Envio ") + QString::number(n + 1)
                         + QStringLiteral(": No logro Cancelar la Prueba del Servidor."));
        ++n;
        if (n == 5) {
            Dialogs::message(QStringLiteral("Se Superarón 5 Intentos de Cancelación."));
            return terminar(v);
        }
    }
}

} // namespace

// Must run before a reader, because the readers skip fields absent from their input and values of
// the previous examinee would survive. DATOSOK and CANCELARPRUEBA are not touched, so wiping the
// data does not undo a cancellation.
void VACIARDATOSEVALUADO()
{
    auto &m = MDIPRINCIPAL;
    m.TIPODOC.clear();
    m.NUMERODOCUMENTO.clear();
    m.NUMERODOCUMENTOCOMPLETO.clear();
    m.NOMBREEVALUADO.clear();
    m.APELLIDOEVALUADO.clear();
    m.CATLICENCIA.clear();
    m.ESCOLARIDAD.clear();
    m.SEXO.clear();
    m.CIUDAD.clear();
    m.FECHANACIMIENTO.clear();
    m.FECHAHORAUNIXEXAMEN.clear();
    m.INTEGRADOR.clear();
    m.NUMEROCONSECUTIVO = 0;
    INGRESODATOS_.SELECTPRUEBA.clear();
}

// Decides which local folder stands for the share and records whether it is connected. With an
// empty CARPETACOMPARTIDA or an active FTP connection the folder and its state are left as they
// were.
void VERIFICARCARPETARED(VentanaSesion &v)
{
    auto &x = INTERCAMBIO;
    // The connection is attempted only while no earlier success is recorded and FTP is not in use.
    if (!x.CARPETAREDCONECTADAINICIALMENTE && !x.FTPCONEXIONOK)
        servicioCarpeta().CONEXIONCARPETAREDSINHILO();
    if (!CONFIGURACION.CARPETACOMPARTIDA.trimmed().isEmpty() && !x.FTPCONEXIONOK) {
        const QString local = servicioCarpeta().OBTENERRUTACOMPARTIDA(CONFIGURACION.CARPETACOMPARTIDA);
        if (carpetaExiste(local)) {
            // Ensures the trailing slash that later joins rely on: "/red/datos" becomes
            // "/red/datos/".
            x.CARPETACOMPARTIDA_LOCAL = local.endsWith(QLatin1Char('/')) ? local : local + QLatin1Char('/');
            x.CARPETAREDCONECTADA = true;
            x.CARPETAREDCONECTADAINICIALMENTE = true;
            fijarEstado(v, kConectada);
        } else {
            // The fallback is a real folder too, so its existence does not prove a share;
            // CARPETAREDCONECTADA must be checked along with it.
            x.CARPETACOMPARTIDA_LOCAL = programDir();
            x.CARPETAREDCONECTADA = false;
            fijarEstado(v, kDesconectada);
        }
    }
}

// Tries the three cases in order and returns from the first that applies. Continuar can come with
// empty fields, which means the data is still to be typed in.
ResultadoIngreso INGRESODATOSEVALUADO(VentanaSesion &v, const QString &identificacion)
{
    auto &m = MDIPRINCIPAL;
    auto &c = CONFIGURACION;
    auto &x = INTERCAMBIO;

    // 1. Entry by hand.
    if (!c.USONOFUERADELINEA || (c.INGRESOMANUALEVALUADOS && m.MODEUSOPRINCIPAL == QLatin1String("Modo Local"))) {
        VACIARDATOSEVALUADO();
        // The share is checked here only for its state and folder; no examinee is read from it.
        if (c.USONOFUERADELINEA)
            VERIFICARCARPETARED(v);
        return ResultadoIngreso::Continuar;
    }

    const QString modo = m.MODEUSO.trimmed();
    // 2. Share sources "S" and "O".
    if (modo == QLatin1String("Modo Local")) {
        VACIARDATOSEVALUADO();
        VERIFICARCARPETARED(v);
        // VERIFICARCARPETARED skips its choice of folder under FTP, so the folder is set here
        // before the test below.
        if (x.FTPCONEXIONOK)
            x.CARPETACOMPARTIDA_LOCAL = programDir();
        if (carpetaExiste(x.CARPETACOMPARTIDA_LOCAL) && (x.CARPETAREDCONECTADA || x.FTPCONEXIONOK)) {
            bool terminado = false;
            try {
                // The return value is not needed: the outcome is carried by terminado and
                // CANCELARPRUEBA.
                leerFuenteCarpeta(v, identificacion, terminado);
            } catch (const std::exception &) {
                // Any error while reading a share source (a value that cannot be taken, a reader
                // that fails) ends the session without a message of its own.
                VACIARDATOSEVALUADO();
                // An exception leaves terminado false, so this flag is what ends the session
                // below.
                m.CANCELARPRUEBA = true;
            }
            if (terminado)
                return terminar(v);
            // Also reached when the operator cancels in the confirmation window, after the fields
            // were filled.
            if (m.CANCELARPRUEBA) {
                VACIARDATOSEVALUADO();
                return terminar(v);
            }
            return ResultadoIngreso::Continuar;
        }
        fijarEstado(v, kDesconectada);
        Dialogs::message(QStringLiteral("!LA CARPETA DE RED ESTA DESCONECTADA...¡ codigo:0023"));
        VACIARDATOSEVALUADO();
        // No usable folder: a mandatory connection ends the session, otherwise it goes on with
        // empty fields.
        if (c.CONEXIONREDOBLIGATORIA)
            return terminar(v);
        return ResultadoIngreso::Continuar;
    }

    // 3. Web queue.
    if (m.MODEUSO == QStringLiteral("Gestión Quvo Web"))
        return fuenteWeb(v, identificacion);
    // Any other mode reads nothing: no values of an earlier examinee are carried over.
    VACIARDATOSEVALUADO();
    return ResultadoIngreso::Continuar;
}

// Splits a comma-separated record with quoted fields, dropping whatever comes before the first
// quote; without a quote the list is empty. For example, x"a","b""c", gives three fields: a, b"c
// and an empty one.
QStringList DIVIDIRREGISTRO(const QString &registro)
{
    QStringList campos;
    const int inicio = registro.indexOf(QLatin1Char('"'));
    if (inicio < 0)
        return campos;
    const QString s = registro.mid(inicio);
    int i = 0;
    const int n = s.size();
    while (true) {
        QString campo;
        if (i < n && s[i] == QLatin1Char('"')) {
            ++i;
            // Commas inside the quotes are plain text here. A quote that is never closed takes the
            // rest of the record into this field.
            while (i < n) {
                if (s[i] == QLatin1Char('"')) {
                    // Two quotes in a row stand for one quote in the value and do not close the
                    // field.
                    if (i + 1 < n && s[i + 1] == QLatin1Char('"')) {
                        campo += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += s[i++];
            }
            // Text between the closing quote and the next comma belongs to the field.
            while (i < n && s[i] != QLatin1Char(','))
                campo += s[i++];
        } else {
            while (i < n && s[i] != QLatin1Char(','))
                campo += s[i++];
        }
        campos << campo;
        // Tested before the comma is skipped, so a comma at the very end leads to one more pass
        // that adds an empty field.
        if (i >= n)
            break;
        ++i; // the comma
    }
    return campos;
}

// Copies the fields by position and skips those a short record does not have. It returns false
// only for an unreadable consecutive number; the document and names are already written by then,
// so the caller must wipe them.
bool TOMARREGISTROEVALUADO(const QString &registro, bool integrador)
{
    auto &m = MDIPRINCIPAL;
    const QStringList f = DIVIDIRREGISTRO(registro);
    // at() needs a valid index, so each use is guarded by a size check first.
    auto campo = [&f](int i) { return f.at(i).trimmed(); };
    if (f.size() > 0) {
        const QString id = f.at(0);
        // For a share record the full document is taken whatever its length, even when it is too
        // short to be split below.
        if (integrador)
            m.NUMERODOCUMENTOCOMPLETO = id;
        // The first two characters are the type and the rest is the number: "CC123" gives "CC" and
        // "123".
        if (id.size() > 1) {
            m.NUMERODOCUMENTOCOMPLETO = id;
            m.TIPODOC = id.left(2);
            m.NUMERODOCUMENTO = id.mid(2);
        }
    }
    if (f.size() > 1)
        m.NOMBREEVALUADO = campo(1);
    if (f.size() > 2)
        m.APELLIDOEVALUADO = campo(2);
    // An empty number is accepted and leaves the field as it was. Text such as "12a", or a value
    // too large for 32 bits, rejects the record.
    if (f.size() > 3 && !campo(3).isEmpty()) {
        bool ok = false;
        const qint32 n = campo(3).toInt(&ok);
        if (!ok)
            return false;
        m.NUMEROCONSECUTIVO = n;
    }
    if (f.size() > 4)
        INGRESODATOS_.SELECTPRUEBA = campo(4);
    // Positions 5 and 6 are used only for share records. A web record still has its later fields
    // at the same positions.
    if (integrador) {
        if (f.size() > 5)
            m.INTEGRADOR = campo(5);
        if (f.size() > 6)
            m.FECHAHORAUNIXEXAMEN = campo(6);
    }
    if (f.size() > 7)
        m.CATLICENCIA = campo(7);
    if (f.size() > 8)
        m.ESCOLARIDAD = campo(8);
    if (f.size() > 9)
        m.SEXO = campo(9);
    if (f.size() > 10)
        m.CIUDAD = campo(10);
    if (f.size() > 11)
        m.FECHANACIMIENTO = campo(11);
    return true;
}

// Reads one value per line by fixed position, ignoring the first two lines. Missing lines leave
// their fields untouched and still count as success, so even an empty file returns true; failure
// means the file did not open or the number is unreadable.
bool LEERARCHIVOKLOV(const QString &ruta)
{
    auto &m = MDIPRINCIPAL;
    QFile file(ruta);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A line ends at a line feed, a carriage return or both together.
    QString texto = QString::fromUtf8(file.readAll());
    // The pair must be replaced first; otherwise each CR LF would become two line ends and shift
    // all positions by blank lines.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    // A final line end produces one extra empty element, which is not a line of the file.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    const int n = lineas.size();
    if (n > 2)
        m.TIPODOC = lineas.at(2).trimmed();
    if (n > 3) {
        m.NUMERODOCUMENTO = lineas.at(3).trimmed();
        m.NUMERODOCUMENTOCOMPLETO = m.TIPODOC + m.NUMERODOCUMENTO;
    }
    if (n > 4) {
        bool ok = false;
        // Unlike in TOMARREGISTROEVALUADO, an empty line here is an error, because toInt fails on
        // empty text.
        const qint32 v = lineas.at(4).toInt(&ok);
        if (!ok)
            return false;
        m.NUMEROCONSECUTIVO = v;
    }
    if (n > 5)
        INGRESODATOS_.SELECTPRUEBA = lineas.at(5);
    if (n > 6)
        m.NOMBREEVALUADO = lineas.at(6).trimmed();
    if (n > 7)
        m.APELLIDOEVALUADO = lineas.at(7).trimmed();
    if (n > 8)
        m.INTEGRADOR = lineas.at(8);
    return true;
}

// Returns empty text when the values are acceptable, otherwise the reason followed by an
// instruction for the operator. It shows nothing and changes nothing; datosSeguros displays the
// text.
QString VALIDARDATOSARCHIVO()
{
    const auto &m = MDIPRINCIPAL;
    const QString motivo =
        MOTIVODATOSEVALUADO(m.TIPODOC, m.NUMERODOCUMENTO, m.FECHAHORAUNIXEXAMEN, m.NOMBREEVALUADO, m.APELLIDOEVALUADO);
    if (motivo.isEmpty())
        return motivo;
    return motivo + QStringLiteral(" No se puede realizar el examen con este dato: corríjalo e intente de nuevo.");
}

} // namespace klov
