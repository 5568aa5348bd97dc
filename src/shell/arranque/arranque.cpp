#include "shell/arranque/arranque.h"

#include "core/servicios.h"
#include "platform/segundoplano.h"
#include "platform/commandrunner.h"
#include "platform/dialogs.h"
#include "platform/esperaventana.h"
#include "platform/paths.h"
#include "core/comandos.h"
#include "shell/principal/formprincipal.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "core/registro.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryFile>
#include <QThread>
#include <exception>
#include <stdexcept>

namespace klov {

namespace {
const QString ESPERE = QStringLiteral("!ESPERE... INICIALIZANDO¡");
constexpr int kEsperaPaso2Ms = 500; // step 2 put off: tried again after this long

QString textoExcepcion(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("Error desconocido durante el inicio de la aplicación.");
    }
}

QStringList leerLineas(const QString &archivo, bool *ok)
{
    QFile file(archivo);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *ok = false;
        return {};
    }
    *ok = true;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}
} // namespace

Arranque::Arranque(TFormPrincipal &form, Clock &clock, PasosArranque pasos)
    : m_form(form), m_clock(clock), m_pasos(std::move(pasos)), m_timer1(clock.createTimer()),
      m_timer3(clock.createTimer()), m_timer2(clock.createTimer()), m_timerPaso2(clock.createTimer())
{
    for (Timer *t : {m_timer1.get(), m_timer3.get(), m_timer2.get(), m_timerPaso2.get()})
        t->setSingleShot(true);
    m_timer1->setCallback([this] { Timer1Timer(); });
    m_timer3->setCallback([this] { Timer3Timer(); });
    m_timer2->setCallback([this] { Timer2Timer(); });
    m_timerPaso2->setCallback([this] { PASO2(); });
    ALCONECTARSERVIDORWEB([this] { loginWebAceptado(); });
}

Arranque::~Arranque()
{
    ALCONECTARSERVIDORWEB(nullptr);
    // The tone check is asked to stop (it ends after the round it is in) and waited for: nothing
    // it uses may go before it does.
    if (m_hiloTonos) {
        m_hiloTonos->requestInterruption();
        m_hiloTonos->wait();
    }
}

void Arranque::loginWebAceptado()
{
    if (!m_accesoAceptado || m_paso2Hecho)
        return;
    // A start-up check still under way no longer counts: the web system has just accepted the account.
    m_verificacionPendiente = 0;
    m_paso2TrasLogin = true;
    m_timerPaso2->start(kEsperaPaso2Ms);
}

void Arranque::PASO2()
{
    if (m_paso2Hecho)
        return;
    // After a login the exam start that asked for it may still be under way (its windows, or the
    // main window's menu hidden while the exam runs).
    const bool examenEnCurso = QApplication::activeModalWidget() || (m_form.Panel_Menu && m_form.Panel_Menu->isHidden());
    if (EsperaVentana::activa() || (m_paso2TrasLogin && examenEnCurso)) {
        m_timerPaso2->start(kEsperaPaso2Ms);
        return;
    }
    m_paso2Hecho = true;
    try {
        FORMINIWEB();
    } catch (...) {
        mostrarError(textoExcepcion(std::current_exception()));
    }
}

ConfigArranque Arranque::config() const
{
    return m_pasos.configuracion ? m_pasos.configuracion() : ConfigArranque();
}

void Arranque::mostrarError(const QString &texto)
{
    Dialogs::message(texto, &m_form);
}

void Arranque::FormCreate()
{
    MDIPRINCIPAL.VERIFICAEXAMENSINTERMINAR = false;
    PRINCIPAL.MODOTESTURLPRUEBAS = false;

    // Each step runs on its own; a failure is shown and only the steps that need it are left out.
    auto paso = [this](const std::function<void()> &f) {
        if (!f)
            return true;
        try {
            f();
            return true;
        } catch (const PasoYaInformado &) {
            return false;
        } catch (...) {
            mostrarError(textoExcepcion(std::current_exception()));
            return false;
        }
    };

    bool todos = paso(m_pasos.abrirPuertoSerie);
    todos = paso(m_pasos.CARGARCONFIG) && todos;
    if (paso(m_pasos.VERIFICARCREAR_DB))
        todos = paso(m_pasos.VERIFICARCOPIARDB) && todos;
    else
        todos = false;
    if (m_pasos.VERIFICARCREAR_ARCHIVOSCARPETAS)
        todos = paso([this] {
            if (!m_pasos.VERIFICARCREAR_ARCHIVOSCARPETAS())
                m_terminar = true;
        }) && todos;

    // Version marker for the updater: it says this version started well, so it is written only
    // when every creation step succeeded and the station runs.
    if (m_terminar || !todos)
        return;
    paso([this] {
        const QString marca = programPath(QStringLiteral("inicioklov.txt"));
        const bool existia = QFile::exists(marca);
        if (existia)
            QFile::remove(marca);
        QFile file(marca);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)
            || file.write(QByteArray(VERSIONKLOV) + '\n') < 0)
            throw std::runtime_error(("No se pudo escribir el archivo de versión " + marca).toStdString());
        file.close();
        if (!existia)
            Dialogs::message(QStringLiteral("Actualización Realizada a la Versión: ") + QString::fromLatin1(VERSIONKLOV),
                             &m_form);
    });
}

void Arranque::primeraActivacion()
{
    if (m_accesoAceptado || m_enActivacion || m_terminar)
        return;
    m_enActivacion = true;
    const ConfigArranque cfg = config();

    PRINCIPAL.PASSWOR_INICIALAPP.clear();
    if (m_pasos.chequeoTonos && !m_hiloTonos)
        m_hiloTonos = INICIARTRABAJADOR(m_pasos.chequeoTonos);
    bool aceptado = false;
    if (m_pasos.mostrarAcceso) {
        try {
            aceptado = m_pasos.mostrarAcceso(&m_form, cfg.CLAVE_INICIALAPP);
        } catch (...) {
            mostrarError(textoExcepcion(std::current_exception()));
        }
    }
    if (!aceptado || PRINCIPAL.PASSWOR_INICIALAPP != cfg.CLAVE_INICIALAPP) {
        m_terminar = true;
        m_enActivacion = false;
        if (m_pasos.terminarAplicacion)
            m_pasos.terminarAplicacion();
        return;
    }
    m_accesoAceptado = true;
    m_enActivacion = false;

    m_form.Button_Acerca->setEnabled(true);
    m_form.Button_Apagar->setEnabled(true);
    m_form.Button_ConsultaReportes->setEnabled(true);
    m_form.Button_Imprimir->setEnabled(true);
    m_form.Button_QuvoWeb->setEnabled(true);
    m_form.Button_Iniciar->setEnabled(false);

    m_form.aplicarDisposicionLista();

    PRINCIPAL.DIRAPP_ = programDir();
    REGISTRO.clear();
    const QDateTime ahora = m_clock.now();
    if (cfg.GUADARLOGEVENT) {
        REGISTRO.loadFromDayFile(ahora.date());
        REGISTRO.add(QStringLiteral("Inicio Aplicacion: ") + ahora.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    RegistroDia::deleteOldDayFiles(ahora.date());

    m_timer1->start(1000);
}

void Arranque::Timer1Timer()
{
    m_timer1->stop();
    const ConfigArranque cfg = config();
    try {
        FORMINILOCAL();
    } catch (...) {
        mostrarError(textoExcepcion(std::current_exception()));
    }
    m_timer3->start(10000);
    const bool revisarRed = !INTERCAMBIO.CARPETAREDCONECTADA && !cfg.CARPETACOMPARTIDA.isEmpty();
    // The summary files a save left unwritten go where the share is: once the share-connection
    // check has left its outcome when one runs now, at once otherwise.
    bool pendiente = static_cast<bool>(m_pasos.RECUPERARRESUMENPENDIENTE);
    if (pendiente && m_pasos.HAYRESUMENPENDIENTE) {
        try {
            pendiente = m_pasos.HAYRESUMENPENDIENTE();
        } catch (...) {
            mostrarError(textoExcepcion(std::current_exception()));
            pendiente = false;
        }
    }
    if (pendiente) {
        QPointer<TFormPrincipal> form(&m_form);
        std::function<void()> recuperar = [form, paso = m_pasos.RECUPERARRESUMENPENDIENTE] {
            try {
                paso();
            } catch (...) {
                Dialogs::message(textoExcepcion(std::current_exception()), form.data());
            }
        };
        if (revisarRed && cfg.USONOFUERADELINEA)
            ALTERMINARCONEXIONRED(std::move(recuperar));
        else
            recuperar();
    }
    if (revisarRed) {
        m_form.Label_ErrorConecRed->clear();
        if (cfg.USONOFUERADELINEA)
            servicioCarpeta().INICIARHILOCARPETARED();
    }
}

void Arranque::FORMINILOCAL()
{
    MDIPRINCIPAL.PATHDIRNAME = programDir();
    MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 0;
    std::exception_ptr fallo;
    try {
        if (m_pasos.OBTENERNUMINTERNOMAXBD)
            MDIPRINCIPAL.NUMEROINTERNOEXAMEN = m_pasos.OBTENERNUMINTERNOMAXBD();
    } catch (...) {
        fallo = std::current_exception();
    }

    // Panel protocol reset (VERIFICARPANEL 0, TAMTRAMA 6, "F", PUSH 2, empty frame, ...).
    PRINCIPAL.MODOTESTVELRESPUESTA = false;
    resetPanelProtocol();

    MDIPRINCIPAL.HACERATENCION = true;
    MDIPRINCIPAL.HACERREACCIONES = true;
    MDIPRINCIPAL.HACERFRENADO = true;
    MDIPRINCIPAL.HACERBIMANUAL = true;
    MDIPRINCIPAL.HACERBIMANUALGRUESA = true;
    MDIPRINCIPAL.HACERPERCEPCION = true;

    if (fallo)
        std::rethrow_exception(fallo);
}

void Arranque::estadoRedEnEtiqueta(const ConfigArranque &cfg)
{
    if (INTERCAMBIO.CARPETAREDCONECTADA)
        m_form.Label_ErrorConecRed->setText(QStringLiteral("Carpeta de Red Conectada."));
    if (cfg.FTPCONEXION)
        m_form.Label_ErrorConecRed->setText(INTERCAMBIO.FTPCONEXIONOK ? QStringLiteral("Conexión FTP: OK.")
                                                                      : QStringLiteral("!No hay Conexión FTP¡"));
}

void Arranque::Timer3Timer()
{
    m_timer3->stop();
    const ConfigArranque cfg = config();
    if (cfg.USONOFUERADELINEA)
        m_form.Label_ErrorConecRed->setText(ESPERE);

    if (!INTERCAMBIO.CONEXIONSERVIDORWEB && !cfg.USUARIO_QUVOWEB.isEmpty() && !cfg.PASSWORD_QUVOWEB.isEmpty()) {
        const qint64 id = ++m_ultimaVerificacion;
        m_verificacionPendiente = id;
        PRINCIPAL.NUMPROCSERVIDORWEB = id;
        QPointer<Arranque> guard(this);
        auto done = [guard, id](bool valida) {
            // A check abandoned by Timer2 does not store its result.
            if (guard && guard->m_verificacionPendiente == id)
                INTERCAMBIO.CONEXIONSERVIDORWEB = valida;
        };
        m_timer2->start(10000);
        if (m_pasos.verificarCuentaWeb)
            m_pasos.verificarCuentaWeb(cfg.USUARIO_QUVOWEB, cfg.PASSWORD_QUVOWEB, done);
        return;
    }

    // Without a check the waiting notice stays until a share or SFTP state replaces it.
    if (!cfg.USONOFUERADELINEA)
        m_form.Label_ErrorConecRed->clear();
    estadoRedEnEtiqueta(cfg);
    m_form.Button_Iniciar->setEnabled(true);
}

void Arranque::Timer2Timer()
{
    m_timer2->stop();
    m_verificacionPendiente = 0;
    PRINCIPAL.NUMPROCSERVIDORWEB = 0;
    const ConfigArranque cfg = config();
    if (m_form.Label_ErrorConecRed->text() == ESPERE)
        m_form.Label_ErrorConecRed->clear();
    if (INTERCAMBIO.CONEXIONSERVIDORWEB) {
        PASO2();
    } else {
        Dialogs::message(QStringLiteral("TimeOut: !No hay conexión con el servidor Quvo Web¡"), &m_form);
    }
    estadoRedEnEtiqueta(cfg);
    m_form.Button_Iniciar->setEnabled(true);
}

void Arranque::FORMINIWEB()
{
    // A failing step is shown; the steps that do not depend on it still run.
    auto independiente = [this](const std::function<void()> &f) {
        try {
            f();
            return true;
        } catch (...) {
            mostrarError(textoExcepcion(std::current_exception()));
            return false;
        }
    };
    independiente([] { servicioBuzon().INICIARHILOBUZON(); });

    const QString act = programPath(QStringLiteral("actualizacion.act"));
    if (QFile::exists(act)) {
        bool ok = false;
        const QStringList lineas = leerLineas(act, &ok);
        if (!ok || lineas.isEmpty())
            throw std::runtime_error(
                ("El archivo de actualización pendiente no se puede leer o está vacío: " + act).toStdString());
        const QString version = lineas.first();
        if (version.trimmed() == QLatin1String(VERSIONKLOV)) {
            QFile::remove(act);
            servicioCarpeta().VERLISTADOPACIENTES();
            return;
        }
        if (Dialogs::question(QStringLiteral("Desea Instalar la Actualización pendiente: ") + version, &m_form,
                              QStringLiteral("Actualización Pendiente"))) {
            // Without the updater's autostart entry the reboot would not install anything.
            REESCRIBIRAUTOSTART({QString::fromLatin1(AUTOSTARTACTKLOV)}, m_pasos.archivoAutostart);
            Command power;
            power.program = QStringLiteral("/home/.pow/power");
            power.arguments = {QStringLiteral("reiniciar")};
            runCommand(power);
            return;
        }
        servicioCarpeta().VERLISTADOPACIENTES();
        return;
    }

    if (!INTERCAMBIO.DESCACTENPROCESO)
        independiente([] { servicioActualizacion().CONEXIONACTUALIZACION(); });
    independiente([this] { REESCRIBIRAUTOSTART({QString::fromLatin1(AUTOSTARTKLOV)}, m_pasos.archivoAutostart); });
    servicioCarpeta().VERLISTADOPACIENTES();
}

void REESCRIBIRAUTOSTART(const QStringList &entradas, const QString &archivo)
{
    bool ok = false;
    const QStringList actuales = leerLineas(archivo, &ok);
    if (!ok)
        throw std::runtime_error(("No se puede leer el archivo de inicio automático: " + archivo).toStdString());
    // The rule every writer shares with the updater.
    const QStringList nuevas = lineasAutostart(actuales, entradas);

    QTemporaryFile temporal;
    if (!temporal.open())
        throw std::runtime_error("No se puede crear el archivo temporal de inicio automático.");
    const QByteArray contenido = (nuevas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (temporal.write(contenido) != contenido.size() || !temporal.flush())
        throw std::runtime_error("No se puede escribir el archivo temporal de inicio automático.");
    temporal.close();
    // cp over the existing file keeps its owner and permissions. A copy that was not done (sudo
    // refused, cp failing) must not be taken for a rewritten file: the caller would reboot into
    // the old autostart entries.
    Command cp;
    cp.program = QStringLiteral("cp");
    cp.arguments = {temporal.fileName(), archivo};
    cp.timeoutMs = 60000;
    if (!comandoHecho(RUNAPPROOTRESULTADO(cp)))
        throw std::runtime_error(("No se pudo escribir el archivo de inicio automático con permisos de administrador: "
                                  + archivo).toStdString());
    // Nothing may reboot into an autostart file that does not hold the new entries.
    QFile escrito(archivo);
    if (!escrito.open(QIODevice::ReadOnly) || escrito.readAll() != contenido)
        throw std::runtime_error(("No se pudo escribir el archivo de inicio automático: " + archivo).toStdString());
}

} // namespace klov
