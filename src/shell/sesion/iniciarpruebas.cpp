/*
 * Runs a new exam from list key to closing, and supplies the helpers for it: window parts, clock,
 * exam folder, work-table row and removal of the served request. INICIARPRUEBAS resets the session
 * state, takes the examinee from the intake or from the entry windows, writes the progress file,
 * general.dat and the table row, and hands over to the tests through SESIONPASOS.
 * FINALIZARSESIONEXAMEN then closes the session and refreshes the list. State travels in the
 * globals MDIPRINCIPAL, INTERCAMBIO and INGRESODATOS_ rather than in arguments, so the order of
 * the steps matters.
 */
#include "shell/sesion/iniciarpruebas.h"

#include "exchange/carpetared/carpetared.h"
#include "core/servicios.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/encoder.h"
#include "shell/sesion/formfinexamen.h"
#include "results/almacen/guardado.h"
#include "core/baremos.h"
#include "core/comandos.h"
#include "core/configuracion.h"
#include "shell/sesion/ctrpruebas.h"
#include "shell/sesion/formingreso.h"
#include "shell/sesion/formlistapruebas.h"
#include "shell/principal/formprincipal.h"
#include "shell/sesion/ingresodatos.h"
#include "core/mdiprincipal.h"
#include "shell/sesion/reanudar.h"
#include "core/registro.h"
#include "core/relojexamen.h"
#include "core/settpru.h"


#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcessEnvironment>

namespace klov {

// The replaceable steps of a session. Callers test a step before running it, so an empty function
// skips that step.
SesionPasos SESIONPASOS;

namespace {

const QString kModoLocal = QStringLiteral("Modo Local");
const QString kModoWeb = QStringLiteral("Gestión Quvo Web");
const QString kDesconectada = QStringLiteral("La Carpeta de Red Esta Desconectada.");

bool carpetaExiste(const QString &ruta)
{
    return !ruta.isEmpty() && QFileInfo(ruta).isDir();
}

// Writes the bytes over the file; a file that cannot be written stops the session.
void escribirArchivo(const QString &ruta, const QByteArray &bytes)
{
    // A write that takes fewer bytes than given counts as a failure too. The exception passes
    // through INICIARPRUEBAS, which shows the panels again before it goes on to the caller.
    QFile file(ruta);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("No se pudo escribir el archivo %1: %2")
                                     .arg(ruta, file.errorString())
                                     .toStdString());
}

void mostrarVentanaSesion(QDialog &dialogo)
{
    // Without a function here the window is not shown. DATOSOK then keeps the false set at the
    // start of INICIARPRUEBAS, and the entry step ends as if cancelled.
    if (SESIONPASOS.mostrarModal)
        SESIONPASOS.mostrarModal(dialogo);
}

// Ends the session without an exam (a cancelled entry or selection window).
void terminarSinExamen(VentanaSesion &v)
{
    // Used before INICIARPRUEBAS writes its progress file, exam folder and table row, so none of
    // these has to be undone here.
    MOSTRARPANELES(v, true);
    MDIPRINCIPAL.NUMERODOCUMENTO.clear();
    servicioCarpeta().VERLISTADOPACIENTES();
}

} // namespace

// Installs the real steps as defaults. Each lambda looks up its target when it runs, and the clock
// one goes through relojSesion(), so a clock put into SESIONPASOS later is picked up as well.
SesionPasos::SesionPasos()
{
    ctrPruebas = [](VentanaSesion &v) { CTRPRUEBAS(v.owner); };
    finExamen = [](VentanaSesion &v) { CONTROLREPETICIONPRUEBASENVIODATOS(v.owner); };
    reanudar = [](VentanaSesion &v) { INICIARPRUEBASSINTERMINAR(v.owner); };
    mostrarModal = [](QDialog &d) { d.exec(); };
    // Every part of an exam below the shell (test windows and writers, the save, the exchange)
    // reads the session's clock.
    setRelojExamen([]() -> Clock & { return relojSesion(); });
}

Clock &relojSesion()
{
    // Looked up on each call, so callers should ask again rather than keep the reference when the
    // clock may be replaced.
    return SESIONPASOS.reloj ? *SESIONPASOS.reloj : Clock::system();
}

VentanaSesion ventanaSesion(QWidget *mainWindow)
{
    VentanaSesion v;
    v.owner = mainWindow;
    if (!mainWindow)
        return v;
    // The real main window gives its members directly. Any other widget is searched for children
    // with the same object names, where findChild yields null for one that is missing; users of
    // VentanaSesion therefore test each pointer.
    if (auto *p = qobject_cast<TFormPrincipal *>(mainWindow)) {
        v.Panel_Menu = p->Panel_Menu;
        v.Panel_lateral = p->Panel_lateral;
        v.Label_ErrorConecRed = p->Label_ErrorConecRed;
        v.LabelUsuario = p->LabelUsuario;
        v.LabelTituUsuario = p->LabelTituUsuario;
        v.ListBox_listapacientes = p->ListBox_listapacientes;
        return v;
    }
    v.Panel_Menu = mainWindow->findChild<QWidget *>(QStringLiteral("Panel_Menu"));
    v.Panel_lateral = mainWindow->findChild<QWidget *>(QStringLiteral("Panel_lateral"));
    v.Label_ErrorConecRed = mainWindow->findChild<QLabel *>(QStringLiteral("Label_ErrorConecRed"));
    v.LabelUsuario = mainWindow->findChild<QLabel *>(QStringLiteral("LabelUsuario"));
    v.LabelTituUsuario = mainWindow->findChild<QWidget *>(QStringLiteral("LabelTituUsuario"));
    v.ListBox_listapacientes = mainWindow->findChild<QListWidget *>(QStringLiteral("ListBox_listapacientes"));
    return v;
}

void MOSTRARPANELES(VentanaSesion &v, bool visible)
{
    if (v.Panel_Menu)
        v.Panel_Menu->setVisible(visible);
    if (v.Panel_lateral)
        v.Panel_lateral->setVisible(visible);
}

void VACIARCACHESSISTEMA()
{
    // Only a cache flush: a helper that cannot be started is logged (by the runner) and the
    // exam goes on.
    try {
        // The order matters: the kernel drops only clean cache pages, so sync first writes the
        // changed ones to disk. If sync cannot be started, the exception skips the second command
        // as well.
        RUNAPPROOT(QStringLiteral("sync"));
        RUNAPPROOT(QStringLiteral("sysctl"), {QStringLiteral("-w"), QStringLiteral("vm.drop_caches=3")});
    } catch (const ErrorComando &) {
    }
}

// Sets all six HACER flags on either path, so nothing remains from the previous exam. A selector
// that matches nothing leaves them all false.
void SELECCIONARPRUEBASSELECTOR(const QString &selector, bool porLetras)
{
    auto &m = MDIPRINCIPAL;
    // An empty selector means the whole set of tests, as do the two names, which are compared here
    // with their exact case.
    if (selector == QLatin1String("trnuevo.klov") || selector == QLatin1String("todas.klov") || selector.isEmpty()) {
        m.HACERATENCION = true;
        m.HACERREACCIONES = true;
        m.HACERFRENADO = true;
        m.HACERBIMANUAL = true;
        // The whole set includes this test only when the configuration joins it.
        m.HACERBIMANUALGRUESA = CONFIGURACION.UNIRBIMANUALGRUESAATODAS;
        m.HACERPERCEPCION = true;
        return;
    }
    const QString mayus = selector.toUpper();
    // A file name matches in any case, while letters count only as capitals. With porLetras, "ABF"
    // selects attention, bimanual and braking; "bimanual.klov" has no capitals and selects the
    // bimanual test alone.
    auto elegida = [&](const char *nombre, QChar letra) {
        return mayus == QLatin1String(nombre) || (porLetras && selector.contains(letra, Qt::CaseSensitive));
    };
    m.HACERATENCION = elegida("ATENCIONCONCENTRADA.KLOV", QLatin1Char('A'));
    m.HACERBIMANUAL = elegida("BIMANUAL.KLOV", QLatin1Char('B'));
    m.HACERBIMANUALGRUESA = elegida("BIMANUALGRUESA.KLOV", QLatin1Char('G'));
    m.HACERREACCIONES = elegida("REACCIONESMULTIPLES.KLOV", QLatin1Char('R'));
    m.HACERPERCEPCION = elegida("PERCEPCIONVELOCIDAD.KLOV", QLatin1Char('V'));
    m.HACERFRENADO = elegida("REACCIONFRENADO.KLOV", QLatin1Char('F'));
}

void ESCRIBIRSETTPRUNUEVO()
{
    settpru::escribirNuevoExamen();
}

// For type CC, document 12345 and exam 7 the folder is BD2/, then the day as ddMMyyyy, then
// CC12345_7/. The day is read from the session clock at the time of the call, and the result ends
// in a slash so that file names can be appended.
QString CARPETAEXAMEN(qint32 numeroExamen)
{
    const auto &m = MDIPRINCIPAL;
    return programPath(QStringLiteral("BD2/")) + relojSesion().now().date().toString(QStringLiteral("ddMMyyyy"))
           + QLatin1Char('/') + m.TIPODOC + m.NUMERODOCUMENTO + QLatin1Char('_') + QString::number(numeroExamen)
           + QLatin1Char('/');
}

// Clears old day folders, then writes the same one-line file to the exam folder and to the share.
// A missing share does not stop the exam: it is reported and the program folder takes its place as
// share folder.
void ESCRIBIRGENERALDAT(VentanaSesion &v, qint32 numeroExamen, bool retornoCarro, const QString &codigoError)
{
    auto &m = MDIPRINCIPAL;
    auto &x = INTERCAMBIO;
    const QString bd2 = programPath(QStringLiteral("BD2/"));
    QDir().mkpath(bd2);
    const QDate hoy = relojSesion().now().date();
    // Removes the day folders from 8 to 30 days back. Today and the 7 days before it are kept, and
    // folders older than 30 days are not looked at.
    for (int dias = 8; dias <= 30; ++dias) {
        QDir viejo(bd2 + hoy.addDays(-dias).toString(QStringLiteral("ddMMyyyy")));
        if (viejo.exists())
            viejo.removeRecursively();
    }
    const QString carpeta = CARPETAEXAMEN(numeroExamen);
    QDir().mkpath(carpeta);

    // The line holds the start time in seconds, the document type and the number, separated by
    // commas, for example the seconds followed by ",CC,12345".
    QString linea = QString::number(m.FECHAHORAUNIX) + QLatin1Char(',') + m.TIPODOC + QLatin1Char(',') + m.NUMERODOCUMENTO;
    if (retornoCarro)
        linea += QLatin1Char('\r');
    const QByteArray bytes = flatFileBytes(QStringList{linea}, m.INTEGRADOR);

    if (QFileInfo(carpeta).isDir())
        escribirArchivo(carpeta + QStringLiteral("general.dat"), bytes);
    // The file name is appended directly, so CARPETACOMPARTIDA_LOCAL has to end with a separator.
    // An existing share that refuses the file is an error and throws, unlike an absent one.
    if (carpetaExiste(x.CARPETACOMPARTIDA_LOCAL)) {
        escribirArchivo(x.CARPETACOMPARTIDA_LOCAL + QStringLiteral("general.dat"), bytes);
    } else {
        // Replaced for the rest of the session, so later steps that build paths from this folder
        // work inside the program folder.
        x.CARPETACOMPARTIDA_LOCAL = programDir();
        if (v.Label_ErrorConecRed)
            v.Label_ErrorConecRed->setText(kDesconectada);
        Dialogs::message(QStringLiteral("ERROR: CARPETA DE RED DESCONECTADA, Debe reenviar Datos cuando este conectada la Carpeta de Red. Codigo:")
                             + codigoError,
                         v.owner);
    }
}

void REGISTRARCABECERAEXAMEN(VentanaSesion &v, const QString &marca, const QString &inicio)
{
    Q_UNUSED(v);
    // The header goes into the event log only when that log is switched on in the configuration.
    if (!CONFIGURACION.GUADARLOGEVENT)
        return;
    const auto &m = MDIPRINCIPAL;
    const QString asteriscos(57, QLatin1Char('*'));
    const QString comilla = QStringLiteral("\"");
    // marca comes before the framed line as an entry of its own; INICIARPRUEBAS passes 1 for an
    // examinee entered by hand and 2 for one taken from the source.
    const QString linea = inicio + QStringLiteral("No.Consecutivo:") + QString::number(m.NUMEROINTERNOEXAMEN)
                          + QStringLiteral(",No.Examen:") + comilla + QString::number(m.NUMEROCONSECUTIVO) + comilla
                          + QStringLiteral(",No.Doc:") + comilla + m.NUMERODOCUMENTO + comilla + QStringLiteral(" -> ")
                          + relojSesion().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    REGISTRO.append({QStringLiteral(" "), marca, asteriscos, linea, asteriscos});
}

// Gives the exam its row in bd_general and sets the number under which it is saved. With EXIST, a
// row already held for the same document is kept and its number adopted; if there is none, a new
// row is written as in the other case.
void INGRESARDATOGENERALUSUARIO(bool EXIST)
{
    auto &m = MDIPRINCIPAL;
    // The stored letter comes from the mode first: web gives W, and local gives S only for an
    // examinee from the standard file. Everything else is stored as O.
    QString modoOperac = QStringLiteral("O");
    if (m.MODEUSO == kModoWeb)
        modoOperac = QStringLiteral("W");
    else if (m.MODEUSO == kModoLocal && m.SERVICIO_MODEUSO == QLatin1String("S"))
        modoOperac = QStringLiteral("S");
    const QString modoDesconec = CONFIGURACION.USONOFUERADELINEA ? QStringLiteral("0") : QStringLiteral("1");
    // The default is this exam's own number; only a row found below replaces it.
    m.NUMEROINTEXAMENGUARDAR = m.NUMEROINTERNOEXAMEN;

    DbConnection db;
    if (EXIST) {
        QSqlQuery q = db.select(QStringLiteral("select NEXAMEN from bd_general where TIPODOC = ? and NDOCUMENTO = ?"),
                                {m.TIPODOC, m.NUMERODOCUMENTO});
        if (q.next()) {
            m.NUMEROINTEXAMENGUARDAR = intField(q, QStringLiteral("NEXAMEN"));
            // Leaves before the deletes, so the results already in the work tables survive.
            return;
        }
    }
    const QString ahora = relojSesion().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The work tables and the new row change together: a failure leaves the tables as they were.
    DbTransaction tx(db);
    for (const QString &tabla : workTables())
        db.exec(QStringLiteral("Delete FROM ") + tabla);
    // The values are bound by position, so a new column needs its place in the column list, the
    // question marks and the value list alike. Start and end time begin equal, result and remarks
    // empty, and both sent marks as N.
    db.exec(QStringLiteral("insert into bd_general (NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, APELLIDO, "
                           "FECHA_INICIO, FECHA_FINAL, CIUDAD, PAIS, SEXO, CATLICENCIA, ESCOLARIDAD, FECHA_NACIM, "
                           "RESULTADO, OBSERVACIONES, NSERIE_EQ, MODEL_EQ, VER_SOFT, VER_BAREMO, MODOOPERAC, "
                           "ENVIADOWEB, MODODESCONEC, ENVIADORED) values "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QVariant(m.NUMEROINTERNOEXAMEN),
             QVariant(m.NUMEROCONSECUTIVO), m.TIPODOC, m.NUMERODOCUMENTO, m.NOMBREEVALUADO, m.APELLIDOEVALUADO, ahora,
             ahora, m.CIUDAD, CONFIGURACION.PAIS, m.SEXO, m.CATLICENCIA, m.ESCOLARIDAD, m.FECHANACIMIENTO, QStringLiteral(""),
             QStringLiteral(""), ESTACION.SETSERIALPANEL, MODEL_EQ, VER_SOFT, BAREMOS.VERSION_BAREMO_ACTUAL, modoOperac,
             QStringLiteral("N"), modoDesconec, QStringLiteral("N")});
    tx.commit();
}

// Removes the request an exam was started from, so that it does not come back in the patient list.
// What is removed depends on the source letter and on whether SFTP is in use; a local file that
// does not exist is passed over.
void ELIMINARARCHLISTPACIENTE(const QString &NUMERODOCUMENTO_, const QString &FECHAEXAMEN_, const QString &SERVICIO_)
{
    auto &x = INTERCAMBIO;
    // Both values become part of a file name that is deleted, so they are checked before any path
    // is built. A refusal is shown and nothing is removed.
    if (!ESVALORSEGUROARCHIVO(NUMERODOCUMENTO_) || !ESVALORSEGUROARCHIVO(FECHAEXAMEN_)) {
        Dialogs::message(QStringLiteral("No se elimina la solicitud \"") + NUMERODOCUMENTO_
                         + QStringLiteral("\": el documento o la fecha contienen caracteres no permitidos."));
        return;
    }
    // Document CC12345 with date text D gives CC12345_D.zuq; NUMERODOCUMENTO_ is expected with its
    // type in front, as FINALIZARSESIONEXAMEN passes it.
    const QString archivo = NUMERODOCUMENTO_ + QLatin1Char('_') + FECHAEXAMEN_ + QStringLiteral(".zuq");
    const QString local = x.CARPETACOMPARTIDA_LOCAL;

    if (SERVICIO_ == QLatin1String("O") && carpetaExiste(local + QStringLiteral("Input"))) {
        const QString ruta = local + QStringLiteral("Input/") + archivo;
        if (QFileInfo(ruta).isFile())
            QFile::remove(ruta);
    }

    // With SFTP the request is removed for any source letter, first on the server and then in the
    // local copy.
    if (x.FTPCONEXIONOK) {
        // The name reaches an SFTP command line: no wildcard may widen the removal.
        const ParametrosSftp p = parametrosSftpConfigurados();
        if (ESNOMBREARCHIVOSEGURO(archivo))
            EJECUTARSFTP(p, QStringLiteral("deletefile"), {p.carpeta + QStringLiteral("Input/") + archivo});
        const QString copia = local + QStringLiteral("Input/") + archivo;
        // With an empty folder the path would be relative to the working directory, so nothing is
        // deleted then.
        if (!local.isEmpty() && QFileInfo(copia).isFile())
            QFile::remove(copia);
    }

    // The standard file has a fixed name without the document in it, so it is removed whole, and
    // only for an exam that came from it.
    if (SERVICIO_ == QLatin1String("S") && carpetaExiste(local)) {
        const QString klov = local + QStringLiteral("klov.klv");
        if (QFileInfo(klov).isFile())
            QFile::remove(klov);
    }
}

// The order counts: the closing step runs while the request still exists, so an exception there
// leaves the request in place. The list is refreshed last, after the removal, and so no longer
// offers the finished request.
void FINALIZARSESIONEXAMEN(VentanaSesion &v)
{
    auto &m = MDIPRINCIPAL;
    m.GUARDARTODO = -1;
    if (SESIONPASOS.finExamen)
        SESIONPASOS.finExamen(v);
    MOSTRARPANELES(v, true);
    ELIMINARARCHLISTPACIENTE(m.TIPODOC + m.NUMERODOCUMENTO, m.FECHAHORAUNIXEXAMEN, m.SERVICIO_MODEUSO);
    servicioCarpeta().VERLISTADOPACIENTES();
}

void INICIARPRUEBAS(QWidget *mainWindow, const QString &CEDULA_)
{
    VentanaSesion v = ventanaSesion(mainWindow);
    INICIARPRUEBAS(v, CEDULA_);
}

// Runs the session inside the call. An early return means that the intake ended it or that a
// window was cancelled; an exception leaves through the catch at the end.
void INICIARPRUEBAS(VentanaSesion &v, const QString &CEDULA_)
{
    auto &m = MDIPRINCIPAL;
    auto &x = INTERCAMBIO;

    // 1. Source letter and identification.
    QString letra = QStringLiteral("O");
    QString identificacion;
    if (CEDULA_.isEmpty()) {
        if (m.MODEUSO == kModoLocal)
            letra = QStringLiteral("O");
        else if (m.MODEUSO == kModoWeb)
            letra = QStringLiteral("W");
        // Without a key the mode set by the caller decides the letter, the reverse of the branch
        // below, where the letter decides the mode.
        m.SERVICIO_MODEUSO = letra;
    } else {
        if (CEDULA_.size() > 1)
            letra = CEDULA_.left(1);
        // "WCC12345" gives letter W and identification CC12345. A key of up to three characters is
        // passed on whole: "W12" gives letter W and identification W12.
        identificacion = CEDULA_.size() > 3 ? CEDULA_.mid(1) : CEDULA_;
        m.SERVICIO_MODEUSO = letra;
        if (letra == QLatin1String("O") || letra == QLatin1String("S"))
            m.MODEUSO = kModoLocal;
        else if (letra == QLatin1String("W"))
            m.MODEUSO = kModoWeb;
    }

    // 2. A fresh start.
    m.FECHAHORAUNIXEXAMEN.clear();
    const QDateTime ahora = relojSesion().now();
    // One reading of the clock at the start serves as the exam's time; ESCRIBIRGENERALDAT writes
    // it later, however long the entry takes.
    m.FECHAHORAUNIX = segundosUnixLocales(ahora);
    INGRESODATOS_.ESTADOCARPETA.clear();
    // Cleared before any window opens, so that a window closed without accepting its data counts
    // as a cancellation.
    m.DATOSOK = false;
    MOSTRARPANELES(v, false);
    m.CANCELARPRUEBA = false;

    try {
        // 3, 4. File system caches; SFTP uses the program folder as share folder.
        VACIARCACHESSISTEMA();
        // Has to come before the intake, which works with the share folder.
        if (x.FTPCONEXIONOK)
            x.CARPETACOMPARTIDA_LOCAL = programDir();

        // 5. Intake.
        if (INGRESODATOSEVALUADO(v, identificacion) == ResultadoIngreso::Terminar)
            return;

        // 6. Examinee and tests.
        QString marca;
        // All three must be blank for entry by hand. A single one filled means that the source
        // delivered an examinee, and the windows are skipped.
        if (m.TIPODOC.isEmpty() && m.NUMERODOCUMENTO.isEmpty() && m.NUMEROCONSECUTIVO == 0) {
            {
                // The inner block destroys the entry window before the test selection opens.
                TFormIngreso ingreso(v.owner);
                const QString estado = INGRESODATOS_.ESTADOCARPETA;
                // A disconnected share is marked red as a warning in local mode only; in web mode
                // the same text is shown plainly.
                if (estado == kDesconectada && m.MODEUSO.trimmed() == kModoLocal) {
                    ingreso.Label_StatusCarpetaCompartida->setText(QStringLiteral("Advertencia: ") + estado);
                    QPalette p = ingreso.Label_StatusCarpetaCompartida->palette();
                    p.setColor(QPalette::WindowText, Qt::red);
                    ingreso.Label_StatusCarpetaCompartida->setPalette(p);
                } else {
                    ingreso.Label_StatusCarpetaCompartida->setText(estado);
                }
                mostrarVentanaSesion(ingreso);
            }
            if (m.CANCELARPRUEBA || !m.DATOSOK) {
                terminarSinExamen(v);
                return;
            }
            {
                TFormListaPruebas lista(v.owner);
                mostrarVentanaSesion(lista);
            }
            if (m.CANCELARPRUEBA || !m.DATOSOK) {
                terminarSinExamen(v);
                return;
            }
            marca = QStringLiteral("1");
        } else {
            // Requests from the web or an integrator may name tests by letters; the standard file
            // has to give a full test name.
            const bool porLetras = m.SERVICIO_MODEUSO == QLatin1String("W") || m.SERVICIO_MODEUSO == QLatin1String("O");
            SELECCIONARPRUEBASSELECTOR(INGRESODATOS_.SELECTPRUEBA, porLetras);
            m.DATOSOK = true;
            marca = QStringLiteral("2");
        }

        // 7. Event-log header.
        REGISTRARCABECERAEXAMEN(v, marca, QStringLiteral("Inicio de Pruebas: "));

        // 8. Progress file, exam folder, work-table row, tests.
        if (m.DATOSOK) {
            // The progress file comes first, then the folder with general.dat, then the table row,
            // all before the first test. The counters are reset so that nothing saved in the
            // previous exam is counted in this one.
            ESCRIBIRSETTPRUNUEVO();
            m.REPETIR_EXAMEN = 0;
            m.CONTEOGUARDADOATENCION = 0;
            m.CONTEOGUARDADOREACCIONES = 0;
            m.CONTEOGUARDADOFRENADO = 0;
            m.CONTEOGUARDADOBIMANUFINA = 0;
            m.CONTEOGUARDADOBIMANUGRUESA = 0;
            m.CONTEOGUARDADOPERCEPCION = 0;
            ESCRIBIRGENERALDAT(v, m.NUMEROINTERNOEXAMEN, false, QStringLiteral("0026"));
            // False asks for a new row even when the same document already has one, so the work
            // tables start empty for this exam.
            INGRESARDATOGENERALUSUARIO(false);
            m.CONTROLPRUEBAS = 1;
            if (SESIONPASOS.ctrPruebas)
                SESIONPASOS.ctrPruebas(v);
        }

        // 9 to 12. Session end, panels, request removal, patient list.
        FINALIZARSESIONEXAMEN(v);
    } catch (...) {
        // An abandoned session gives the operator the menu back before the error is reported.
        MOSTRARPANELES(v, true);
        // Rethrown unchanged; conInforme in iniciarexamen.cpp shows its text when the start came
        // from the main window.
        throw;
    }
}

} // namespace klov
