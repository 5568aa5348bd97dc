#include "shell/sesion/reanudar.h"

#include "core/servicios.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "core/configuracion.h"
#include "shell/sesion/ingresodatos.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>

namespace klov {

namespace {

const QString kModoLocal = QStringLiteral("Modo Local");
const QString kModoWeb = QStringLiteral("Gestión Quvo Web");

// Decimal line of the progress file; a line that is not a number stops the resumption.
bool numeroDeLinea(const QString &texto, int linea, qint32 &valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok);
    if (!ok)
        Dialogs::message(QStringLiteral("El archivo de avance del examen (settpru) está dañado: la línea %1 (\"%2\") "
                                        "no es un número. El examen pendiente no se puede continuar.")
                             .arg(linea + 1)
                             .arg(texto));
    return ok;
}

} // namespace

void INICIARPRUEBASSINTERMINAR(QWidget *mainWindow)
{
    VentanaSesion ventana = ventanaSesion(mainWindow);
    INICIARPRUEBASSINTERMINAR(ventana);
}

namespace {
void reanudar(VentanaSesion &ventana);
}

void INICIARPRUEBASSINTERMINAR(VentanaSesion &ventana)
{
    try {
        reanudar(ventana);
    } catch (...) {
        // An abandoned resumption gives the operator the menu back before the error is reported.
        MOSTRARPANELES(ventana, true);
        throw;
    }
}

namespace {

void reanudar(VentanaSesion &ventana)
{
    auto &s = MDIPRINCIPAL;
    const qint32 numeroAnterior = s.NUMEROINTERNOEXAMEN;

    // 1. Session start.
    INGRESODATOS_.ESTADOCARPETA.clear();
    s.DATOSOK = false;
    MOSTRARPANELES(ventana, false);
    s.CANCELARPRUEBA = false;
    s.FECHAHORAUNIXEXAMEN.clear();

    // 2. File system caches; in SFTP mode the share folder is the program folder.
    VACIARCACHESSISTEMA();
    if (INTERCAMBIO.FTPCONEXIONOK)
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = programDir();

    // 3. Share.
    const QString modo = s.MODEUSO.trimmed();
    if (!CONFIGURACION.USONOFUERADELINEA || modo.isEmpty()) {
        VACIARDATOSEVALUADO();
    } else if (modo == kModoLocal) {
        VACIARDATOSEVALUADO();
        VERIFICARCARPETARED(ventana);
        const bool existe = !INTERCAMBIO.CARPETACOMPARTIDA_LOCAL.isEmpty()
            && QFileInfo(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL).isDir();
        if (!existe || (!INTERCAMBIO.CARPETAREDCONECTADA && !INTERCAMBIO.FTPCONEXIONOK)) {
            if (ventana.Label_ErrorConecRed)
                ventana.Label_ErrorConecRed->setText(QStringLiteral("La Carpeta de Red Esta Desconectada."));
            Dialogs::message(QStringLiteral("!LA CARPETA DE RED ESTA DESCONECTADA...¡"), ventana.owner);
            VACIARDATOSEVALUADO();
            if (CONFIGURACION.CONEXIONREDOBLIGATORIA) {
                MOSTRARPANELES(ventana, true);
                return;
            }
        }
    }

    // 4. The exam as the progress file holds it (the file is not written here).
    if (settpru::existe()) {
        const QStringList lineas = settpru::leer();
        const settpru::Estado e = settpru::estadoDe(lineas);
        qint32 consecutivo = 0;
        qint32 interno = 0;
        if (!numeroDeLinea(e.consecutivo, 5, consecutivo) || !numeroDeLinea(e.numeroInterno, 6, interno)) {
            MOSTRARPANELES(ventana, true);
            return;
        }
        // The identification and the request time become the exam folder's and files' names:
        // the intake's check applies to a damaged or planted progress file too.
        if (e.identificacion.size() <= 2 || !ESVALORSEGUROARCHIVO(e.identificacion)
            || !ESVALORSEGUROARCHIVO(e.fechaHoraUnix)) {
            Dialogs::message(QStringLiteral("El archivo de avance del examen (settpru) está dañado: la identificación "
                                            "\"%1\" o la fecha de la solicitud \"%2\" no son válidas. El examen "
                                            "pendiente no se puede continuar.")
                                 .arg(e.identificacion, e.fechaHoraUnix),
                             ventana.owner);
            MOSTRARPANELES(ventana, true);
            return;
        }
        s.NOMBREEVALUADO = e.nombre;
        s.APELLIDOEVALUADO = e.apellido;
        s.NUMERODOCUMENTOCOMPLETO = e.identificacion;
        s.TIPODOC = e.identificacion.left(2);
        s.NUMERODOCUMENTO = e.identificacion.mid(2);
        s.FECHAHORAUNIXEXAMEN = e.fechaHoraUnix;
        s.NUMEROCONSECUTIVO = consecutivo;
        s.NUMEROINTERNOEXAMEN = interno;
        s.HACERATENCION = e.pendiente(settpru::Atencion);
        s.HACERREACCIONES = e.pendiente(settpru::Reacciones);
        s.HACERFRENADO = e.pendiente(settpru::Frenado);
        s.HACERBIMANUAL = e.pendiente(settpru::BimanualFina);
        s.HACERBIMANUALGRUESA = e.pendiente(settpru::BimanualGruesa);
        s.HACERPERCEPCION = e.pendiente(settpru::Percepcion);
        s.SEREPITIOPRUEBAS = e.repeticion;
        s.SERVICIO_MODEUSO = e.servicio;
        if (e.servicio == u"O" || e.servicio == u"S")
            s.MODEUSO = kModoLocal;
        else if (e.servicio == u"W")
            s.MODEUSO = kModoWeb;
    }
    // The resumed exam's own start: its remaining files and rows carry the moment of the
    // resumption instead of the start of an earlier exam (or 0 after a restart).
    {
        const QDateTime ahora = relojSesion().now();
        s.FECHAHORAUNIX = QDateTime(ahora.date(), ahora.time(), Qt::UTC).toSecsSinceEpoch();
    }

    // 5. Event log header.
    s.DATOSOK = true;
    REGISTRARCABECERAEXAMEN(ventana, QStringLiteral("2"), QStringLiteral("Inicio de Pruebas Faltantes NO Terminadas: "));

    // 6. Counters of this run.
    s.REPETIR_EXAMEN = 0;
    s.CONTEOGUARDADOATENCION = 0;
    s.CONTEOGUARDADOREACCIONES = 0;
    s.CONTEOGUARDADOFRENADO = 0;
    s.CONTEOGUARDADOBIMANUFINA = 0;
    s.CONTEOGUARDADOBIMANUGRUESA = 0;
    s.CONTEOGUARDADOPERCEPCION = 0;

    // 7. Exam folder and "general.dat" (line ending in CR LF).
    ESCRIBIRGENERALDAT(ventana, s.NUMEROINTERNOEXAMEN, true, QStringLiteral("0027"));

    // 8. Work-table row: the examinee's row is kept with the tests already saved.
    INGRESARDATOGENERALUSUARIO(true);

    // 9. The pending tests.
    s.CONTROLPRUEBAS = 1;
    if (SESIONPASOS.ctrPruebas)
        SESIONPASOS.ctrPruebas(ventana);

    // The first test that saved in this run moved the next number past the resumed exam; when
    // none did (nothing was pending), the next new exam must still not take the resumed exam's
    // number, which its save puts into the history.
    s.NUMEROINTERNOEXAMEN = std::max({s.NUMEROINTERNOEXAMEN, numeroAnterior, s.NUMEROINTEXAMENGUARDAR + 1});

    // 10. Session end: end-of-exam screen, save, delivery, panels, request removal, list refresh.
    FINALIZARSESIONEXAMEN(ventana);
}

} // namespace

} // namespace klov
