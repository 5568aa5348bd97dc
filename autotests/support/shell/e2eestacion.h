#pragma once
// The whole station for end-to-end tests: a program folder provisioned like an installation
// (the shipped resources and the drawn pictures), the real main window with the station's own
// start-up steps on a FakeClock, the real panel link on the panel emulator's pseudo-terminal,
// and an operator that fills the entry window, chooses the tests, lets each test window run
// (the emulator answers every stimulus correctly at a known panel time) and saves the exam on
// the end-of-exam screen. Header-only: KLOV_SOURCE_DIR and KLOV_BINARY_DIR of the test locate
// the resources.
#include "panelemu/panelemulator.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ventanas.h"
#include "pantallasfase.h"
#include "pruebafixture.h"
#include "platform/informe.h"
#include "results/almacen/basedatos.h"
#include "shell/sesion/formfinexamen.h"
#include "results/reportes/formreporte.h"
#include "shell/arranque/arranque.h"
#include "core/configuracion.h"
#include "shell/sesion/ctrpruebas.h"
#include "shell/arranque/formacceso.h"
#include "shell/sesion/formingreso.h"
#include "shell/sesion/formlistapruebas.h"
#include "shell/principal/formprincipal.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "testsupport.h"
#include "battery/atencion/atencion.h"
#include "battery/frenado/frenado.h"
#include "battery/percepcion/percepcion.h"
#include "battery/reacciones/reacciones.h"

#include "core/servicios.h"
#include "core/baremos.h"
#include "shell/sesion/formingreso.h"
#include "shell/sesion/ingresodatos.h"
#include "core/registro.h"

#include <QApplication>
#include <QPointer>
#include <QSqlRecord>
#include <QCheckBox>
#include <QKeyEvent>
#include <QTimer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace klov::testing {

// Rows in a table of the result database (-1 when it cannot be read).
inline int contar(const QString &tabla)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from ") + tabla);
    return q.next() ? q.value(0).toInt() : -1;
}

// The first row of a query as column name -> value (empty when there is none).
inline QVariantMap fila(const QString &sql, const QVariantList &valores = {})
{
    DbConnection db;
    QSqlQuery q = db.select(sql, valores);
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i), q.value(i));
    return m;
}

// Copies a folder's contents (recursively) into another; existing files are kept.
inline void copiarArbol(const QString &desde, const QString &hacia)
{
    QDir origen(desde);
    if (!origen.exists())
        return;
    QDirIterator it(desde, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString destino = hacia + origen.relativeFilePath(f);
        QDir().mkpath(QFileInfo(destino).absolutePath());
        if (!QFile::exists(destino))
            QFile::copy(f, destino);
    }
}

// A press the emulator answered for a stimulus.
struct RespuestaDada {
    int paso;         // sequencer step of the test (1 attention, 2 reactions, 3 braking)
    qint32 ESTADO;    // trial or evaluation
    qint32 estimulo;  // NUM_ESTIMULO at the onset
    qint32 mascara;   // inputs pressed
    int tiempo;       // panel time of the press (braking: of the brake)
};

class EstacionE2E {
public:
    TempProgramDir dir;
    RecordingRunner runner;
    DialogRecorder dialogos;
    // The station's clock: the start-up's, the session's and so the exam's (every date an exam
    // writes); it starts at the moment the test gives, by default today at 09:30.
    FakeClock reloj;
    PanelEmulator emu;
    RecordingTones tonos;
    FakeRandom azar{7};
    std::unique_ptr<TFormPrincipal> principal;
    QString error;

    // What the operator enters (local mode, entry by hand).
    QString nombre = QStringLiteral("ANA MARIA");
    QString apellido = QStringLiteral("GOMEZ PEÑA");
    QString cedula = QStringLiteral("79123456");
    QString consecutivo = QStringLiteral("4711");
    QString observaciones = QStringLiteral("Examen sin \"novedad\"");
    QList<int> pasosElegidos{1, 2, 3};
    // Tests to repeat from the first end-of-exam screen (Ctrl+R, then "Continuar"); empty: none.
    QList<int> repetir;
    // The first this many end-of-exam screens are left without saving (closed as by the desktop).
    int pantallasSinGuardar = 0;

    // Record of the run.
    QStringList ventanasSesion;        // the session's windows, in order (class names)
    QStringList datosConfirmados;      // what the entry window showed for confirmation
    QStringList ventanasPrueba;        // the test windows shown, in order
    QList<RespuestaDada> respuestas;
    QStringList comandos;              // what the station sent to the panel, in order
    int pantallasFinales = 0;
    // The current-exam reports built when the operator opened "Ver Resultado Pruebas" (HTML).
    QString reporteResumen, reporteDetalle;
    qint32 numeroAntesDePrimeraPrueba = -1; // NUMEROINTERNOEXAMEN when the first test starts

    // Called on every turn of a test's run (paso, logic); a test may stop there (kill test).
    std::function<void(int, PruebaLogica &)> enPrueba;
    // Called on the end-of-exam screen right after the save, before "Finalizar".
    std::function<void(TFormVisualizarResultados &)> trasGuardar;
    // The share as the start-up's own share-connection check leaves it (a configured share that
    // mounts): arrancar() then waits until the check has mounted it and, when the start found
    // summary files left to write, until the recovery that follows the check has run.
    bool redPorHilo = false;
    bool recuperacionPendiente = false; // the start found summary files left to write
    bool recuperacionHecha = false;     // the start-up's summary-file recovery has run
    // Called while the access window is up, before the code is typed.
    std::function<void()> alAcceso;
    // The station as the program runs it (benchmarks): the tone check of the start-up, the main
    // window and the test windows maximised, the test windows' own tone player.
    bool comoEstacion = false;

    // carpeta: an existing program folder to use instead of the temporary one (a second
    // station run on the same folder).
    explicit EstacionE2E(const QString &carpeta = QString(),
                         const QDateTime &inicioReloj = QDateTime(QDate::currentDate(), QTime(9, 30, 0)))
        : reloj(0, inicioReloj)
    {
        if (!carpeta.isEmpty())
            setProgramDir(carpeta);
        // The PDF converter writes its output file; every other command just succeeds.
        runner.answer = [](const Command &c) {
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            if (c.program.endsWith(QLatin1String("wkhtmltopdf")) && !c.arguments.isEmpty()) {
                QFile pdf(c.arguments.last());
                if (pdf.open(QIODevice::WriteOnly))
                    pdf.write("%PDF-1.4\n%%EOF\n");
            }
            return r;
        };
    }
    ~EstacionE2E()
    {
        setMostrarModal(nullptr);
        for (auto &[paso, f] : m_originales)
            registrarPrueba(paso, f);
        VISUALIZARRESULTADOS.reset();
        SESIONPASOS.reset();
        if (principal)
            principal->close();
        if (PANELLINK.SDPOSERIALCONEX == &m_contador)
            PANELLINK.SDPOSERIALCONEX = m_enlace;
        principal.reset();
        qunsetenv("KLOV_PANEL");
    }

    static bool conPaso(const QList<int> &pasos, int p) { return pasos.contains(p); }

    // The program folder as installed: resources of the sources and of the build, and the
    // configuration: local mode, on-line use, entry by hand, event log on.
    // Configured mode and web account written by instalar().
    QString modoConfigurado = QStringLiteral("Modo Local");
    QString usuarioWeb, passwordWeb;

    bool instalar(bool ingresoManual = true)
    {
        copiarArbol(QStringLiteral(KLOV_SOURCE_DIR "/resources/"), dir.path());
        copiarArbol(QStringLiteral(KLOV_BINARY_DIR "/resources/"), dir.path());
        if (!QFile::exists(dir.file(QStringLiteral("recursos/CP&FS_MUV-Dorv.bmp"))))
            return fallar(QStringLiteral("the drawn pictures are missing in the build's resources/recursos"));
        reiniciarUnidades();
        MDIPRINCIPAL.MODEUSOPRINCIPAL = modoConfigurado;
        CONFIGURACION.USUARIO_QUVOWEB = usuarioWeb;
        CONFIGURACION.PASSWORD_QUVOWEB = passwordWeb;
        CONFIGURACION.USONOFUERADELINEA = true;
        CONFIGURACION.INGRESOMANUALEVALUADOS = ingresoManual;
        CONFIGURACION.GUADARLOGEVENT = true;
        CONFIGURACION.UNIRBIMANUALGRUESAATODAS = false;
        if (!GUARDARCONFIG())
            return fallar(QStringLiteral("configuracion.txt not written"));
        reiniciarUnidades();
        QDir().mkpath(dir.file(QStringLiteral("red")));
        dir.write(QStringLiteral("autostart"), "@lxpanel --profile Lubuntu\n@/home/.KLOV/KLOVLinux\n");
        return true;
    }

    static void reiniciarUnidades()
    {
        MDIPRINCIPAL.reset();
        CONFIGURACION.reset();
        ESTACION.reset();
        BAREMOS.reset();
        INTERCAMBIO.reset();
        PANELLINK.reset();
        SESIONPASOS.reset();
        INGRESO.reset();
        INGRESODATOS_.reset();
        VISUALIZARRESULTADOS.reset();
        PRINCIPAL.reset();
        REGISTRO.clear();
    }

    // Main window with the station's steps (no tone check: no sound device in tests), the access
    // code typed into the real access window, then start-up step 1 (panel reset, exam number) and
    // the end of the chain (no web account: "Iniciar Prueba" enabled 11 s after the code).
    bool arrancar()
    {
        if (!emu.isOpen() && !emu.open())
            return fallar(emu.errorString());
        qputenv("KLOV_PANEL", emu.slavePath().toLocal8Bit());
        QObject::connect(&emu, &PanelEmulator::commandReceived, [this](const QByteArray &c) { alComando(c); });

        PasosArranque p = pasosEstacion();
        if (!comoEstacion)
            p.chequeoTonos = nullptr;
        else
            p.chequeoTonos = [this, chequeo = p.chequeoTonos] {
                chequeo();
                m_tonosChequeados = true;
            };
        p.mostrarAcceso = [this](QWidget *owner, const QString &clave) {
            TFormPassworInicialApp acceso(clave, owner);
            if (alAcceso)
                alAcceso();
            acceso.Edit_pass->setText(QStringLiteral("otra"));
            acceso.Button_passClick(); // a wrong code empties the field, the window stays
            if (!acceso.Edit_pass->text().isEmpty() || acceso.result() == QDialog::Accepted)
                return false;
            acceso.Edit_pass->setText(clave);
            acceso.Button_passClick();
            return acceso.result() == QDialog::Accepted;
        };
        p.archivoAutostart = dir.file(QStringLiteral("autostart"));
        recuperacionHecha = false;
        recuperacionPendiente = false;
        p.HAYRESUMENPENDIENTE = [this, hay = p.HAYRESUMENPENDIENTE] {
            recuperacionPendiente = !hay || hay();
            return recuperacionPendiente;
        };
        p.RECUPERARRESUMENPENDIENTE = [this, recuperar = p.RECUPERARRESUMENPENDIENTE] {
            struct Hecha {
                bool &b;
                ~Hecha() { b = true; }
            } hecha{recuperacionHecha};
            if (recuperar)
                recuperar();
        };
        principal = std::make_unique<TFormPrincipal>(reloj, p);
        if (principal->terminacionSolicitada())
            return fallar(QStringLiteral("the station asked to end at creation: ") + dialogos.texts().join(u'|'));
        m_enlace = dynamic_cast<PanelLink *>(PANELLINK.SDPOSERIALCONEX);
        if (!m_enlace)
            return fallar(QStringLiteral("the panel link is not open on ") + emu.slavePath());
        m_base = m_enlace->bytesReceived();
        m_baseEmu = emu.received().size();
        // Every command of the station is counted on its way to the port.
        m_contador.destino = m_enlace;
        m_contador.enviados = &m_enviados;
        PANELLINK.SDPOSERIALCONEX = &m_contador;
        if (comoEstacion)
            maximizarEnPantalla(principal.get());
        principal->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!principal->arranque().accesoAceptado())
            return fallar(QStringLiteral("access window did not accept the code"));
        reloj.advance(1000); // step 1: exam number, panel reset ("F" -> "O")
        if (!esperarEnlace())
            return false;
        if (PANELLINK.VERIFICARPANEL != 1)
            return fallar(QStringLiteral("the panel did not announce itself"));
        reloj.advance(10000);
        if (!principal->Button_Iniciar->isEnabled()) {
            // A stored web account is checked on a worker thread; its result is taken 10 s later.
            QDeadlineTimer espera(5000);
            while (!INTERCAMBIO.CONEXIONSERVIDORWEB && !espera.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            reloj.advance(10000);
        }
        if (!principal->Button_Iniciar->isEnabled())
            return fallar(QStringLiteral("\"Iniciar Prueba\" not enabled after the start-up chain"));
        if (comoEstacion) {
            // The operator comes after the start-up's tone check has sounded.
            QDeadlineTimer espera(30000);
            while (!m_tonosChequeados && !espera.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!m_tonosChequeados)
                return fallar(QStringLiteral("the start-up's tone check did not end"));
        }
        if (redPorHilo) {
            const auto listo = [this] {
                return recuperacionPendiente ? recuperacionHecha : INTERCAMBIO.CARPETAREDCONECTADA;
            };
            QDeadlineTimer espera(10000);
            while (!listo() && !espera.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return listo() || fallar(QStringLiteral("the share-connection check of the start did not end"));
        }
        // The share as the share thread finds it mounted.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = dir.file(QStringLiteral("red/"));
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = true;
        return true;
    }

    // The test windows as the station makes and shows them (system clock, tone player, exec());
    // the operator closes each one with F2 as soon as it is up. Set before iniciarPrueba().
    bool ventanasReales = false;

    // Installs the operator: session windows, test windows on the fake clock, end-of-exam screen.
    void prepararOperador()
    {
        SESIONPASOS.reloj = &reloj;
        SESIONPASOS.mostrarModal = [this](QDialog &d) { ventanaSesion(d); };
        VISUALIZARRESULTADOS.mostrarPantalla = [this](TFormVisualizarResultados &s) { pantallaFinal(s); };
        if (ventanasReales) {
            m_cerrarConF2 = std::make_unique<QTimer>();
            QObject::connect(m_cerrarConF2.get(), &QTimer::timeout, [this] {
                auto *w = dynamic_cast<TFormPrueba *>(QApplication::activeModalWidget());
                if (!w || !w->isVisible() || m_cerradasConF2.contains(QPointer<QWidget>(w)))
                    return;
                m_cerradasConF2 << w;
                ventanasPrueba << QString::fromLatin1(w->metaObject()->className());
                QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
                QCoreApplication::sendEvent(w, &f2);
            });
            m_cerrarConF2->start(50);
            return;
        }
        for (int paso : {1, 2, 3, 6}) {
            if (const FabricaPrueba *f = fabricaPrueba(paso)) {
                if (!m_originales.count(paso))
                    m_originales[paso] = *f;
            }
        }
        auto entorno = [this]() {
            PruebaEntorno e = PruebaEntorno::estacion();
            e.clock = &reloj;
            if (!comoEstacion) {
                e.tonos = &tonos;
                e.crearTonos = nullptr;
            }
            e.random = &azar;
            e.panel = &m_sink;
            return e;
        };
        if (m_originales.count(1))
            registrarPrueba(1, FabricaPrueba{[entorno](QWidget *o) -> QDialog * { return new TFormAtencion(o, entorno()); },
                                             m_originales[1].asignarGlobal, m_originales[1].nombre});
        if (m_originales.count(2))
            registrarPrueba(2, FabricaPrueba{[entorno](QWidget *o) -> QDialog * { return new TFormReacciones(o, entorno()); },
                                             m_originales[2].asignarGlobal, m_originales[2].nombre});
        if (m_originales.count(3))
            registrarPrueba(3, FabricaPrueba{[entorno](QWidget *o) -> QDialog * { return new TFormFrenado(o, entorno()); },
                                             m_originales[3].asignarGlobal, m_originales[3].nombre});
        if (m_originales.count(6))
            registrarPrueba(6, FabricaPrueba{[entorno](QWidget *o) -> QDialog * { return new TFormPercepcion(o, entorno()); },
                                             m_originales[6].asignarGlobal, m_originales[6].nombre});
        m_sink.antes = [this](const QByteArray &c) { antesDeEnviar(c); };
        setMostrarModal([this](QDialog *w) { conducirPrueba(w); });
        VISUALIZARRESULTADOS.mostrarPantalla = [this](TFormVisualizarResultados &s) { pantallaFinal(s); };
    }

    // "Iniciar Prueba" as the operator clicks it.
    bool iniciarPrueba()
    {
        prepararOperador();
        principal->Button_Iniciar->click();
        return error.isEmpty();
    }

    // The exam of a patient-list entry started as the operator does it on the list: "enter" (Enter
    // on the selected entry) or "dobleclic" (a double click on it).
    bool iniciarDesdeLista(QListWidgetItem *item, const QString &como)
    {
        prepararOperador();
        QListWidget *lista = principal->ListBox_listapacientes;
        lista->setCurrentItem(item);
        item->setSelected(true);
        if (como == QLatin1String("enter")) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(lista, &enter);
        } else {
            emit lista->itemDoubleClicked(item);
        }
        return error.isEmpty();
    }

    PanelLink *enlace() const { return m_enlace; }

    // Waits until the link has taken every byte the station's commands and the driver's inputs
    // ask for.
    bool esperarEnlace()
    {
        QDeadlineTimer limite(8000);
        PanelLink *l = enlace();
        if (!l)
            return fallar(QStringLiteral("no panel link"));
        while (quint64(emu.received().size() - m_baseEmu) < m_enviados || l->bytesReceived() - m_base < m_esperados
               || l->bytesWaiting() > 0) {
            if (limite.hasExpired())
                return fallar(QStringLiteral("the panel did not answer (bytes %1 of %2; last commands %3)")
                                  .arg(l->bytesReceived() - m_base)
                                  .arg(m_esperados)
                                  .arg(comandos.mid(comandos.size() - 12).join(u' ')));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents();
        return true;
    }

    bool fallar(const QString &e)
    {
        if (error.isEmpty())
            error = e;
        return false;
    }

private:
    // The logic's commands pass here before they reach the link: a stimulus frame ("X") of a
    // running phase gets its answer queued in the emulator first.
    class SinkE2E : public PanelSink {
    public:
        std::function<void(const QByteArray &)> antes;
        void sendPanel(const QByteArray &c) override
        {
            if (antes)
                antes(c);
            panelSend(c);
        }
    };

    // Counts the bytes of the station's commands and hands them to the link.
    class Contador : public PanelSink {
    public:
        PanelSink *destino = nullptr;
        quint64 *enviados = nullptr;
        void sendPanel(const QByteArray &c) override
        {
            *enviados += quint64(c.size());
            destino->sendPanel(c);
        }
    };

    std::unique_ptr<QTimer> m_cerrarConF2;
    std::atomic<bool> m_tonosChequeados{false};
    // Windows already closed; a window made after one was deleted may get its address, so the
    // deleted ones drop out (null).
    QList<QPointer<QWidget>> m_cerradasConF2;
    SinkE2E m_sink;
    Contador m_contador;
    PanelLink *m_enlace = nullptr;
    quint64 m_enviados = 0;
    qsizetype m_baseEmu = 0;
    std::map<int, FabricaPrueba> m_originales;
    quint64 m_base = 0;
    quint64 m_esperados = 0;
    int m_respuestasEnCola = 0;
    int m_frenadasEnCola = 0;
    int m_pasoActual = 0;
    PruebaLogica *m_logica = nullptr;
    QString m_ultimaOnset;

    static bool enFase(const PruebaLogica &l) { return l.ESTADO == prueba::ENENSAYO || l.ESTADO == prueba::ENPRUEBA; }

    int tiempoRespuesta() const { return 300 + int(respuestas.size() * 37) % 400; }

    void antesDeEnviar(const QByteArray &c)
    {
        if (c != "X" || !m_logica || !enFase(*m_logica))
            return;
        if (m_pasoActual == 3) {
            // Braking: "X" announces the green ball and the red one; the red is answered.
            if (m_logica->ESTADOESTIMULO == frenado::ENESTIMULOROJO)
                ++m_frenadasEnCola;
            return;
        }
        PruebaLogica &l = *m_logica;
        if (l.NUM_ESTIMULO <= 0)
            return;
        // One answer per onset (a frame repainted during the same stimulus is not answered again).
        const QString onset = QStringLiteral("%1/%2/%3/%4").arg(l.ESTADO).arg(l.CONTEOSERIES).arg(l.CONTEOESTIMULO).arg(l.NUM_ESTIMULO);
        if (onset == m_ultimaOnset)
            return;
        m_ultimaOnset = onset;
        const qint32 mascara = l.mascaraEsperada(l.NUM_ESTIMULO);
        if (mascara == 0) {
            respuestas << RespuestaDada{m_pasoActual, l.ESTADO, l.NUM_ESTIMULO, 0, 0};
            return; // a stimulus that must not be answered
        }
        const int t = tiempoRespuesta();
        respuestas << RespuestaDada{m_pasoActual, l.ESTADO, l.NUM_ESTIMULO, mascara, t};
        emu.answerNextX(mascara, t, t + 80, 40);
        ++m_respuestasEnCola;
    }

    void alComando(const QByteArray &c)
    {
        comandos << QString::fromLatin1(c);
        if (c == "X") {
            if (m_respuestasEnCola > 0) {
                --m_respuestasEnCola;
                m_esperados += 13;
            } else {
                m_esperados += 1;
            }
            if (m_frenadasEnCola > 0) {
                --m_frenadasEnCola;
                // Red light: the accelerator is let go at 300 ms, the brake pressed at 450 ms.
                respuestas << RespuestaDada{3, m_logica ? m_logica->ESTADO : 0, 2, prueba::PIEIZQ, 450};
                emu.release(300);
                emu.press(prueba::PIEIZQ, 450);
                emu.release(530);
                m_esperados += 18;
            }
        } else if (c == "V" || c == "F") {
            m_esperados += 1;
        } else if (c == "A" || c == "B") {
            m_esperados += 6;
        }
    }

    bool tocar(int mascara, int tiempo)
    {
        emu.press(mascara, tiempo);
        m_esperados += 6;
        if (!esperarEnlace())
            return false;
        emu.release(tiempo + 90);
        m_esperados += 6;
        return esperarEnlace();
    }

    static void elegir(QComboBox *c, const QString &texto = QString())
    {
        if (!c || c->count() == 0)
            return;
        int i = texto.isEmpty() ? -1 : c->findText(texto, Qt::MatchStartsWith);
        if (i < 0)
            i = c->count() > 1 ? 1 : 0;
        c->setCurrentIndex(i);
    }

    void ventanaSesion(QDialog &d)
    {
        ventanasSesion << QString::fromLatin1(d.metaObject()->className());
        if (auto *in = qobject_cast<TFormIngreso *>(&d)) {
            if (INGRESO.MOSTRARDATOS) {
                // Data from a source: the operator only confirms them.
                datosConfirmados = {in->Edit_Consecutivo->text(), in->Edit_NombreEvaluado->text(),
                                    in->Edit_ApellidoEvaluado->text(), in->Edit_Cedula->text()};
                in->ButtonContinuarClick();
                if (!MDIPRINCIPAL.DATOSOK)
                    fallar(QStringLiteral("entry window did not confirm the data: ") + dialogos.texts().join(u'|'));
                return;
            }
            in->Edit_Consecutivo->setText(consecutivo);
            in->Edit_NombreEvaluado->setText(nombre);
            in->Edit_ApellidoEvaluado->setText(apellido);
            elegir(in->ComboBox_TipoDoc, QStringLiteral("C"));
            in->Edit_Cedula->setText(cedula);
            elegir(in->ComboBox_Escolaridad);
            elegir(in->ComboBox_Sexo);
            elegir(in->ComboBox_Ciudad);
            elegir(in->ComboBox_CatLicencia);
            in->DateEdit_FechaNacimiento->setText(QStringLiteral("1985-04-17"));
            in->ButtonContinuarClick();
            if (!MDIPRINCIPAL.DATOSOK)
                fallar(QStringLiteral("entry window refused the data: ") + dialogos.texts().join(u'|'));
            return;
        }
        if (auto *lp = qobject_cast<TFormListaPruebas *>(&d)) {
            lp->CheckBox_Todas->setChecked(false);
            QCheckBox *cajas[] = {lp->CheckBox_Atencion,       lp->CheckBox_Reaccion, lp->CheckBox_Frenado,
                                  lp->CheckBox_Bimanual,       lp->CheckBox_BimanualGruesa, lp->CheckBox_Percepcion};
            for (int k = 0; k < 6; ++k)
                cajas[k]->setChecked(pasosElegidos.contains(k + 1));
            lp->ButtonAceptarClick();
            if (!MDIPRINCIPAL.DATOSOK)
                fallar(QStringLiteral("selection window refused the choice"));
            return;
        }
        fallar(QStringLiteral("unexpected session window ") + ventanasSesion.last());
        d.reject();
    }

    void conducirPrueba(QDialog *w)
    {
        ventanasPrueba << QString::fromLatin1(w->metaObject()->className());
        if (numeroAntesDePrimeraPrueba < 0)
            numeroAntesDePrimeraPrueba = MDIPRINCIPAL.NUMEROINTERNOEXAMEN;
        auto *ventana = dynamic_cast<TFormPrueba *>(w);
        if (!ventana) {
            fallar(QStringLiteral("not a test window: ") + ventanasPrueba.last());
            return;
        }
        m_pasoActual = MDIPRINCIPAL.CONTROLPRUEBAS;
        m_logica = ventana->logica();
        m_ultimaOnset.clear();
        w->show();
        if (!comoEstacion) {
            w->setWindowState(Qt::WindowNoState);
            w->setGeometry(0, 0, 1024, 768);
        }
        QCoreApplication::processEvents();
        const bool ok = m_pasoActual == 6 ? conducirPercepcion(static_cast<PercepcionLogica &>(*m_logica))
                                          : conducir(*m_logica);
        if (!ok)
            fallar(QStringLiteral("%1: %2 (state %3/%4/%5)")
                       .arg(ventanasPrueba.last(), error)
                       .arg(m_logica->ESTADO)
                       .arg(m_logica->ESTADOESTIMULO)
                       .arg(m_logica->CONTROLESTIMULO));
        if (!m_logica->cerrada())
            w->close();
        m_logica = nullptr;
        m_pasoActual = 0;
    }

    bool conducir(PruebaLogica &l)
    {
        using namespace prueba;
        const bool frenado = m_pasoActual == 3;
        for (int vuelta = 0; vuelta < 200000; ++vuelta) {
            if (!esperarEnlace())
                return false;
            if (enPrueba)
                enPrueba(m_pasoActual, l);
            if (l.cerrada())
                return true;
            if (pantallaDeFase(l.ESTADO)) {
                if (!tocar(MANOIZQ, 0))
                    return false;
                continue;
            }
            if (frenado && enFase(l) && l.ESTADOESTIMULO == frenado::ENPAUSAESTIMULO && emu.buttons() == 0) {
                emu.press(PIEDER, 0); // the accelerator held down
                m_esperados += 6;
                continue;
            }
            reloj.advance(10);
        }
        return fallar(QStringLiteral("%1 did not end (state %2/%3/%4, series %5, stimulus %6)")
                          .arg(ventanasPrueba.last())
                          .arg(l.ESTADO)
                          .arg(l.ESTADOESTIMULO)
                          .arg(l.CONTROLESTIMULO)
                          .arg(l.CONTEOSERIES)
                          .arg(l.CONTEOESTIMULO));
    }

    // A press and its release on the panel state (the speed test's sync stream makes byte counts
    // unknown): each is dispatched before the next is sent.
    bool tocarPorEstado(int mascara, int tiempo)
    {
        auto esperar = [&](auto listo) {
            QDeadlineTimer limite(5000);
            while (!listo()) {
                if (limite.hasExpired())
                    return false;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            }
            return true;
        };
        emu.press(mascara, tiempo);
        if (!esperar([&] { return PANELLINK.POINTBOTON == mascara && PANELLINK.POINTBOTONPUSH; }))
            return fallar(QStringLiteral("a press was not dispatched"));
        emu.release(tiempo + 50);
        if (!esperar([&] { return PANELLINK.POINTBOTON == 0 && !PANELLINK.POINTBOTONPUSH; }))
            return fallar(QStringLiteral("a release was not dispatched"));
        return true;
    }

    // The speed test: the emulator streams the display frames after "FY" in real time; the window's
    // timers follow the real clock ten times faster. The examinee presses once the disc is well
    // inside the stretch after the box (a hit), at the panel time of its step at 60 frames a second.
    bool conducirPercepcion(PercepcionLogica &l)
    {
        using namespace prueba;
        QElapsedTimer real;
        real.start();
        qint64 hecho = 0;
        int corridaPresionada = -1;
        QDeadlineTimer limite(120000);
        while (!limite.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            const qint64 objetivo = real.elapsed() * 10;
            if (objetivo > hecho) {
                reloj.advance(objetivo - hecho);
                hecho = objetivo;
            }
            if (enPrueba)
                enPrueba(m_pasoActual, l);
            if (l.cerrada())
                break;
            if (pantallaDeFase(l.ESTADO)) {
                if (!tocarPorEstado(MANOIZQ, 0))
                    return false;
                continue;
            }
            const int corrida = int(comandos.count(QStringLiteral("FY")));
            if (l.ACTIVARESCENA && l.CONTROLFASE == percepcion::RUNESTIMULO && corridaPresionada < corrida) {
                const int dentro = l.SENTIDOIZQDER ? l.POS - 40 : l.POS + 40;
                if (percepcion::enVentanaAcierto(l.SENTIDOIZQDER, dentro)) {
                    corridaPresionada = corrida;
                    const int t = l.PASOSRECORRIDO * 1000 / 60;
                    respuestas << RespuestaDada{6, l.ESTADO, l.SENTIDOIZQDER ? 1 : 2, MANOIZQ, t};
                    if (!tocarPorEstado(MANOIZQ, t))
                        return false;
                }
            }
        }
        if (!l.cerrada())
            return fallar(QStringLiteral("the speed test did not end (state %1)").arg(l.ESTADO));
        // The stream is over: take the link's count as the new base of the byte accounting.
        QDeadlineTimer calma(300);
        while (!calma.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_esperados = m_enlace->bytesReceived() - m_base;
        return true;
    }

    void pantallaFinal(TFormVisualizarResultados &s)
    {
        ++pantallasFinales;
        s.show();
        QCoreApplication::processEvents();
        if (pantallasFinales <= pantallasSinGuardar)
            return;
        if (pantallasFinales == 1 && !repetir.isEmpty()) {
            if (!s.CheckBox_AtencionKeyDown(Qt::Key_R, Qt::ControlModifier) || !VISUALIZARRESULTADOS.REPETIRPRUEBAS) {
                fallar(QStringLiteral("end-of-exam screen: Ctrl+R did not switch to repeat mode"));
                return;
            }
            QCheckBox *cajas[] = {s.CheckBox_Atencion,       s.CheckBox_Reaccion,       s.CheckBox_Frenado,
                                  s.CheckBox_Bimanual,       s.CheckBox_BimanualGruesa, s.CheckBox_Percepcion};
            for (int k = 0; k < 6; ++k)
                cajas[k]->setChecked(repetir.contains(k + 1));
            s.Button_FinalizarClick(); // "Continuar"
            return;
        }
        // "Ver Resultado Pruebas": the current-exam reports from the installed templates, built as
        // the report window prepares them (not previewed).
        s.abrirReporte = [this] {
            try {
                informe::Report resumen, detalle;
                TFormReporte::prepararResumen(resumen);
                TFormReporte::prepararDetalle(detalle);
                reporteResumen = resumen.renderHtml();
                reporteDetalle = detalle.renderHtml();
            } catch (const std::exception &ex) {
                fallar(QStringLiteral("current-exam report: ") + QString::fromUtf8(ex.what()));
            }
        };
        s.Button_DetalleResultadosClick();
        // The state and observations are asked for unless the exam came from the standard file.
        const bool estado = MDIPRINCIPAL.SERVICIO_MODEUSO != QLatin1String("S");
        if (s.Panel_EstadoObservaciones->isVisible() != estado || !s.Button_GuardarExamen->isEnabled()) {
            fallar(QStringLiteral("end-of-exam screen: state panel or save not offered as expected"));
            return;
        }
        if (estado) {
            s.ComboBox_EstadoExamen->setCurrentIndex(0); // APROBADO
            s.Memo_Observaciones->setPlainText(observaciones);
        }
        s.Button_GuardarExamenClick();
        if (!s.YA_GUARDO || !s.Button_Finalizar->isEnabled()) {
            fallar(QStringLiteral("end-of-exam screen: the save did not complete: ") + dialogos.texts().join(u'|'));
            return;
        }
        if (trasGuardar)
            trasGuardar(s);
        s.Button_FinalizarClick();
    }
};

} // namespace klov::testing
