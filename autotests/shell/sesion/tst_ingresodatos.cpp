// Examinee intake: the share check, the standard examinee file "klov.klv", request and web
// records, the web cancellation, and the refusal of values that would become unsafe file names.
#include "platform/clock.h"
#include "results/almacen/basedatos.h"
#include "entornosesion.h"
#include "sesionfakes.h"
#include "shell/sesion/formingreso.h"
#include "shell/sesion/ingresodatos.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/settpru.h"
#include "testsupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {

// Drives examinee intake through its four sources (entry by hand, the standard file, the request
// record and the web record) and checks what is left in the global session state. A test sets the
// source and the fake server's answers, queues actions for the entry window, then calls
// INGRESODATOSEVALUADO, or INICIARPRUEBAS for the whole session. Afterwards it compares the
// result, the messages, the windows opened and the calls recorded by the fake. Because
// MDIPRINCIPAL, INTERCAMBIO and SESIONPASOS outlive a test, init() and cleanup() bracket each run.
// Two table tests call the record splitter and the name check directly.
const QString kLocal = QStringLiteral("Modo Local");
const QString kWeb = QStringLiteral("Gestión Quvo Web");

// Builds a run of n empty quoted fields with no trailing comma: vacios(3) gives "","","". Callers
// that join it to other fields must add the commas themselves.
QString vacios(int n)
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("\"\"");
    return l.join(QLatin1Char(','));
}

// The reference form of dynamic_cast throws std::bad_cast when the dialog is not a TFormIngreso,
// so an unexpected window cannot be accepted by mistake.
void aceptar(QDialog &d) { dynamic_cast<TFormIngreso &>(d).ButtonContinuar->click(); }
void cancelar(QDialog &d) { dynamic_cast<TFormIngreso &>(d).Button_VolverAlMenu->click(); }

} // namespace

// QObject has to stay the first base, because moc requires it when a class inherits from several.
// The private base supplies the fakes and widgets that the tests use by bare name, such as srv,
// ventanas, dialogs and menu.
class TestIngresoDatos : public QObject, private EntornoSesion {
    Q_OBJECT

    bool confirmacionSoloLectura = false;

    // Sets both the present connection flag and the start-up one, since intake treats them
    // separately: a share that was there at start-up but is gone now ends a local session.
    void compartidaMontada()
    {
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = true;
    }
    // Keeps the source letter and the mode text in step. "W" selects web mode, while "S" for the
    // standard file and "O" for the request record both run in local mode and are told apart by
    // the letter alone.
    void fuente(const QString &letra)
    {
        MDIPRINCIPAL.SERVICIO_MODEUSO = letra;
        MDIPRINCIPAL.MODEUSO = letra == QLatin1String("W") ? kWeb : kLocal;
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so rows do not
    // inherit state from one another. The environment must be opened first, because the later
    // lines use the share path and the widgets.
    void init()
    {
        abrirEntornoSesion();
        // Empty steps let INICIARPRUEBAS run from start to end without the real tests. A test that
        // needs to look inside the session replaces ctrPruebas after this point.
        SESIONPASOS.ctrPruebas = [](VentanaSesion &) {};
        SESIONPASOS.finExamen = [](VentanaSesion &) {};
        settpru::crearSiNoExiste();
        QDir().mkpath(share() + QStringLiteral("Input"));
        // Both start hidden so that a later isVisible() check proves that the intake brought them
        // back.
        menu.setVisible(false);
        lateral.setVisible(false);
        estado.clear();
        MDIPRINCIPAL.MODEUSOPRINCIPAL = kLocal;
    }

    // Qt Test also calls this when a check has failed and returned early, so the environment is
    // closed on that path too.
    void cleanup() { cerrarEntornoSesion(); }

    // Manual entry in local mode: the share not mounted at start-up is mounted here.
    void manualEntryMountsTheShare_data()
    {
        QTest::addColumn<bool>("carpetaExiste");
        QTest::newRow("mount folder exists") << true;
        QTest::newRow("mount folder missing") << false;
    }
    void manualEntryMountsTheShare()
    {
        QFETCH(bool, carpetaExiste);
        CONFIGURACION.INGRESOMANUALEVALUADOS = true;
        CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//srv/examenes");
        // In the second row the server answers with a folder that was never created, so a path
        // alone is not enough for the share to count as connected.
        srv->rutaCompartida = carpetaExiste ? share() : dir->path() + QStringLiteral("falta/");
        // A leftover code is planted here; without it the check for an empty code further down
        // would pass even if nothing cleared it.
        MDIPRINCIPAL.INTEGRADOR = QStringLiteral("2");
        fuente(QStringLiteral("O"));
        // Both rows continue: entry by hand in local mode does not depend on the share, unlike the
        // file and request sources.
        QCOMPARE(INGRESODATOSEVALUADO(ventana, QString()), ResultadoIngreso::Continuar);
        // Comparing the whole list fixes the order as well as the calls: the connection is
        // attempted first, then the local path is asked for, and nothing else is requested from
        // the server.
        QCOMPARE(srv->llamadas, (QStringList{QStringLiteral("CONEXIONCARPETAREDSINHILO"),
                                             QStringLiteral("OBTENERRUTACOMPARTIDA(//srv/examenes)")}));
        const QString texto = carpetaExiste ? QStringLiteral("Carpeta de Red Conectada.")
                                            : QStringLiteral("La Carpeta de Red Esta Desconectada.");
        QCOMPARE(estado.text(), texto);
        QCOMPARE(INGRESODATOS_.ESTADOCARPETA, texto);
        QCOMPARE(INTERCAMBIO.CARPETAREDCONECTADA, carpetaExiste);
        QCOMPARE(INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE, carpetaExiste);
        // When the mount folder does not exist, the local path falls back to the base directory
        // and does not keep the path that the server returned.
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, carpetaExiste ? share() : dir->path());
        QCOMPARE(MDIPRINCIPAL.INTEGRADOR, QString()); // every intake empties the integrator code
        QVERIFY(ventanas->nombres.isEmpty());
    }

    void localModeWithoutShareEndsTheSession()
    {
        fuente(QStringLiteral("S"));
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = true; // but not mounted now
        QCOMPARE(INGRESODATOSEVALUADO(ventana, QString()), ResultadoIngreso::Terminar);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("!LA CARPETA DE RED ESTA DESCONECTADA...¡ codigo:0023")});
        QCOMPARE(estado.text(), QStringLiteral("La Carpeta de Red Esta Desconectada."));
        QVERIFY(menu.isVisible() && lateral.isVisible());
        QCOMPARE(srv->veces(QStringLiteral("VERLISTADOPACIENTES")), 1);
    }

    // The standard examinee file through a whole session: its selector picks one test by name.
    void standardExamineeFileSession()
    {
        compartidaMontada();
        // Lines count from zero: 0 and 1 are headings, 2 the type, 3 the number, 4 the reference
        // number, 5 the test selector, 6 and 7 the names, 8 the integrator code. The stray blanks
        // in "CC ", " 123 " and " ANA " are there to prove trimming.
        dir->write(QStringLiteral("share/klov.klv"),
                   "cabecera\r\nversion\r\nCC \r\n 123 \r\n45\r\nBimanualGruesa.klov\r\n ANA \r\n PEREZ\r\n1\r\n");
        QStringList vistoEnConfirmacion;
        // The fields are read while the window is open, before the click closes it. The collected
        // text shows that the examinee was already filled in and that the document number was
        // locked against editing.
        ventanas->acciones.push_back([&](QDialog &d) {
            auto &f = dynamic_cast<TFormIngreso &>(d);
            vistoEnConfirmacion << f.Edit_Cedula->text() << f.Edit_NombreEvaluado->text() << f.Edit_Consecutivo->text()
                                << (f.Edit_Cedula->isReadOnly() ? QStringLiteral("ro") : QStringLiteral("rw"));
            f.ButtonContinuar->click();
        });
        QString flags;
        // The flags are captured at the moment the tests would run. The lambda holds a reference
        // to a local variable, so it must not be called after this test returns; init() replaces
        // it before the next one.
        SESIONPASOS.ctrPruebas = [&](VentanaSesion &) {
            const auto &m = MDIPRINCIPAL;
            flags = QString::fromLatin1("%1%2%3%4%5%6").arg(m.HACERATENCION).arg(m.HACERREACCIONES).arg(m.HACERFRENADO)
                        .arg(m.HACERBIMANUAL).arg(m.HACERBIMANUALGRUESA).arg(m.HACERPERCEPCION);
        };
        MDIPRINCIPAL.MODEUSO = kLocal;
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 9;
        // The leading letter of the argument names the source and the rest is the document:
        // "SCC123" means the standard file for CC123.
        INICIARPRUEBAS(ventana, QStringLiteral("SCC123"));
        const auto &m = MDIPRINCIPAL;
        QCOMPARE(m.TIPODOC, QStringLiteral("CC"));
        QCOMPARE(m.NUMERODOCUMENTO, QStringLiteral("123"));
        QCOMPARE(m.NUMERODOCUMENTOCOMPLETO, QStringLiteral("CC123"));
        QCOMPARE(m.NUMEROCONSECUTIVO, 45);
        QCOMPARE(m.NOMBREEVALUADO, QStringLiteral("ANA"));
        QCOMPARE(m.APELLIDOEVALUADO, QStringLiteral("PEREZ"));
        QCOMPARE(m.INTEGRADOR, QStringLiteral("1"));
        QCOMPARE(vistoEnConfirmacion, (QStringList{QStringLiteral("123"), QStringLiteral("ANA"), QStringLiteral("45"),
                                                   QStringLiteral("ro")}));
        // Digits follow the order of the arg() calls, so the single 1 in fifth place is
        // HACERBIMANUALGRUESA. The selector "BimanualGruesa.klov" must not switch on HACERBIMANUAL
        // as well, although its name begins the same way.
        QCOMPARE(flags, QStringLiteral("000010"));
        // The folder name joins the full document number and the internal exam number set above:
        // CC123 and 9 give CC123_9.
        QVERIFY(QFile::exists(dir->file(QStringLiteral("BD2/10032026/CC123_9/general.dat"))));
        QVERIFY(!QFile::exists(share() + QStringLiteral("klov.klv"))); // removed at the end
        QCOMPARE(settpru::leer().at(20), QStringLiteral("S"));
    }

    void shortStandardFileReadsTypeAndNumberOnly_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::newRow("line feeds") << QByteArray("a\nb\nTI\n99\n");
        QTest::newRow("carriage return and line feed") << QByteArray("a\r\nb\r\nTI\r\n99\r\n");
        // The last line has no terminator, so the number must still be read when the text simply
        // ends after it.
        QTest::newRow("carriage returns") << QByteArray("a\rb\rTI\r99");
    }
    void shortStandardFileReadsTypeAndNumberOnly()
    {
        QFETCH(QByteArray, contenido);
        compartidaMontada();
        fuente(QStringLiteral("S"));
        dir->write(QStringLiteral("share/klov.klv"), contenido);
        ventanas->acciones.push_back(aceptar);
        QCOMPARE(INGRESODATOSEVALUADO(ventana, QString()), ResultadoIngreso::Continuar);
        QCOMPARE(MDIPRINCIPAL.TIPODOC, QStringLiteral("TI"));
        QCOMPARE(MDIPRINCIPAL.NUMERODOCUMENTO, QStringLiteral("99"));
        QCOMPARE(MDIPRINCIPAL.NUMEROCONSECUTIVO, 0);
        QCOMPARE(INGRESODATOS_.SELECTPRUEBA, QString()); // all tests
    }

    void standardFileFaults_data()
    {
        QTest::addColumn<QByteArray>("contenido"); // empty: no file
        QTest::addColumn<QString>("mensaje");      // empty: none
        QTest::newRow("klov.klv missing") << QByteArray()
                                          << QStringLiteral("!EN LA CARPETA COMPARTIDA, NO HAY DATOS DEL USUARIO PARA REALIZAR EL EXAMEN¡ Codigo:0022");
        QTest::newRow("reference number not a number") << QByteArray("a\nb\nCC\n1\nX12\n") << QString();
    }
    void standardFileFaults()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, mensaje);
        compartidaMontada();
        fuente(QStringLiteral("S"));
        // An empty column leaves the share without the file, which is a different case from
        // writing a file of zero bytes.
        if (!contenido.isEmpty())
            dir->write(QStringLiteral("share/klov.klv"), contenido);
        QCOMPARE(INGRESODATOSEVALUADO(ventana, QString()), ResultadoIngreso::Terminar);
        QCOMPARE(dialogs->texts(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
        QVERIFY(ventanas->nombres.isEmpty());
        // In the second row the type "CC" is valid but the reference number "X12" is not, so this
        // shows that no part of a rejected file stays behind as the examinee.
        QCOMPARE(MDIPRINCIPAL.TIPODOC, QString());
        QVERIFY(menu.isVisible());
    }

    void recordLineSplitting_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QStringList>("campos");
        QTest::newRow("text before the first quote dropped")
            << "REGISTRO: \"CC1\",\"A\"" << QStringList{"CC1", "A"};
        // The final "" has to survive as an empty third field, because records are read by
        // position and a dropped field would shift those after it.
        QTest::newRow("comma inside quotes") << "\"CC1\",\"PEREZ, ANA\",\"\"" << QStringList{"CC1", "PEREZ, ANA", ""};
        // Two quotes inside a quoted field stand for one, giving a"b. The following c shows that
        // once the first quote is found, a bare field is accepted as well.
        QTest::newRow("doubled quote") << "\"a\"\"b\",c" << QStringList{"a\"b", "c"};
        QTest::newRow("no quote at all") << "CC1,A" << QStringList{};
    }
    void recordLineSplitting()
    {
        QFETCH(QString, linea);
        QFETCH(QStringList, campos);
        QCOMPARE(DIVIDIRREGISTRO(linea), campos);
    }

    void integratorRequestRecords_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<int>("resultado");      // ResultadoIngreso
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("consecutivo");
        // The first field carries type and number together: "CC123" is divided into CC and 123.
        // The reference number comes fourth, the test selector fifth, the integrator code sixth
        // and the exam time seventh.
        QTest::newRow("full record")
            << "\"CC123\",\" ANA \",\"PEREZ\",\"8\",\"AF\",\"2\",\"1700000000\",\"B1,C1\",\"U\",\"F\",\"05001\",\"1990-01-01\""
            << int(ResultadoIngreso::Continuar) << QString() << "CC" << "123" << 8;
        QTest::newRow("empty reference number stays 0")
            << "\"CC123\",\"ANA\",\"PEREZ\",\"\",\"AF\"" << int(ResultadoIngreso::Continuar) << QString() << "CC" << "123" << 0;
        // "8a" must be refused whole and not read as 8. The expected type and number are empty
        // although the document field was well formed.
        QTest::newRow("letters in the reference number")
            << "\"CC123\",\"ANA\",\"PEREZ\",\"8a\",\"AF\"" << int(ResultadoIngreso::Terminar)
            << QStringLiteral("ERROR EN DATOS OBTENIDOS. Codigo:0025A") << "" << "" << 0;
        QTest::newRow("no request") << vacios(12) << int(ResultadoIngreso::Terminar)
                                    << QStringLiteral("NO HAY PACIENTES EN COLA...   ") << "" << "" << 0;
    }
    void integratorRequestRecords()
    {
        QFETCH(QString, registro);
        QFETCH(int, resultado);
        QFETCH(QString, mensaje);
        QFETCH(QString, tipo);
        QFETCH(QString, numero);
        QFETCH(int, consecutivo);
        compartidaMontada();
        fuente(QStringLiteral("O"));
        srv->registroCarpeta = registro;
        // Queued for each row, but used only when the record is accepted and the entry window
        // opens.
        ventanas->acciones.push_back(aceptar);
        QCOMPARE(int(INGRESODATOSEVALUADO(ventana, QStringLiteral("CC123"))), resultado);
        QCOMPARE(srv->veces(QStringLiteral("GETDATOSUSUARIOCARPETA(CC123)")), 1);
        QCOMPARE(dialogs->texts(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
        QCOMPARE(MDIPRINCIPAL.TIPODOC, tipo);
        QCOMPARE(MDIPRINCIPAL.NUMERODOCUMENTO, numero);
        QCOMPARE(MDIPRINCIPAL.NUMEROCONSECUTIVO, consecutivo);
        if (resultado == int(ResultadoIngreso::Continuar))
            QCOMPARE(ventanas->nombres, QStringList{QStringLiteral("TFormIngreso")});
        // currentDataTag() returns a char pointer, so wrapping the literal in QByteArray makes
        // this compare the text and not two addresses.
        if (QTest::currentDataTag() == QByteArray("full record")) {
            QCOMPARE(MDIPRINCIPAL.NOMBREEVALUADO, QStringLiteral("ANA"));
            QCOMPARE(MDIPRINCIPAL.INTEGRADOR, QStringLiteral("2"));
            QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIXEXAMEN, QStringLiteral("1700000000"));
            QCOMPARE(MDIPRINCIPAL.CATLICENCIA, QStringLiteral("B1,C1"));
            QCOMPARE(MDIPRINCIPAL.SEXO, QStringLiteral("0")); // the entry window turns "F" into "0"
            QCOMPARE(INGRESODATOS_.SELECTPRUEBA, QStringLiteral("AF"));
        }
    }

    // A share source whose reader fails: the guard ends the session with no message and no
    // examinee, and the menu and the patient list come back.
    void failingRequestReaderEndsTheSessionSilently()
    {
        // Nothing here passes lector to the session, yet the calls end up in its own list, so
        // declaring it is enough to make it the active service in place of srv.
        struct LectorQueFalla : FakeServicios {
            QString GETDATOSUSUARIOCARPETA(const QString &cedula) override
            {
                // The base version runs first so that the call is recorded before the exception;
                // the order check at the end of the test relies on it.
                FakeServicios::GETDATOSUSUARIOCARPETA(cedula);
                throw std::runtime_error("lectura fallida");
            }
        } lector;
        compartidaMontada();
        fuente(QStringLiteral("O"));
        // An earlier examinee is planted so that the empty values checked below prove that the
        // failure path clears them.
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("9");
        QCOMPARE(INGRESODATOSEVALUADO(ventana, QStringLiteral("CC123")), ResultadoIngreso::Terminar);
        QVERIFY(dialogs->requests.isEmpty());
        QVERIFY(ventanas->nombres.isEmpty());
        QVERIFY(MDIPRINCIPAL.CANCELARPRUEBA);
        QCOMPARE(MDIPRINCIPAL.TIPODOC, QString());
        QCOMPARE(MDIPRINCIPAL.NUMERODOCUMENTO, QString());
        QVERIFY(menu.isVisible() && lateral.isVisible());
        QCOMPARE(lector.llamadas, (QStringList{QStringLiteral("GETDATOSUSUARIOCARPETA(CC123)"), QStringLiteral("VERLISTADOPACIENTES")}));
    }

    void webQueueRecords_data()
    {
        QTest::addColumn<QString>("registro");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("ventanasVistas");
        // Thirteen fields in all, with "0" as the reference number. An empty web queue is
        // therefore not a record of blanks only, and the reader has to recognise it despite the
        // zero.
        QTest::newRow("empty queue") << vacios(3) + ",\"0\"," + vacios(9) << int(ResultadoIngreso::Terminar)
                                     << QStringLiteral("NO HAY PACIENTES EN COLA...   ") << 0;
        // A null record is not treated as an empty queue: intake continues with no message and no
        // window.
        QTest::newRow("login failed: no examinee, entry by hand follows") << QString() << int(ResultadoIngreso::Continuar)
                                                                          << QString() << 0;
        QTest::newRow("bad reference number") << "\"CC5\",\"A\",\"B\",\"x\",\"RV\"" << int(ResultadoIngreso::Terminar)
                                              << QStringLiteral("ERROR EN DATOS OBTENIDOS. Codigo:0025B") << 0;
        QTest::newRow("accepted") << "\"CC5\",\"A\",\"B\",\"0\",\"RV\",\"9\",\"99\",\"A2\",\"B\",\"M\",\"11001\",\"1999-09-09\",\"\""
                                  << int(ResultadoIngreso::Continuar) << QString() << 1;
    }
    void webQueueRecords()
    {
        QFETCH(QString, registro);
        QFETCH(int, resultado);
        QFETCH(QString, mensaje);
        QFETCH(int, ventanasVistas);
        // The share is left unmounted on purpose of the web rows, since this source does not need
        // it.
        fuente(QStringLiteral("W"));
        srv->registroWeb = registro;
        ventanas->acciones.push_back(aceptar);
        QCOMPARE(int(INGRESODATOSEVALUADO(ventana, QString())), resultado);
        QCOMPARE(dialogs->texts(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});
        QCOMPARE(ventanas->nombres.size(), ventanasVistas);
        if (ventanasVistas) {
            // The server is told that the examinee is in this room only after the entry window has
            // been accepted; the rows that open no window expect no such call.
            QCOMPARE(srv->veces(QStringLiteral("PACIENTEENESTECONSULTORIO(CC5,H)")), 1);
            QCOMPARE(MDIPRINCIPAL.INTEGRADOR, QString()); // fields 5 and 6 are not read for the web
            QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIXEXAMEN, QString());
            QCOMPARE(MDIPRINCIPAL.SEXO, QStringLiteral("1"));
        } else {
            QCOMPARE(srv->veces(QStringLiteral("PACIENTEENESTECONSULTORIO")), 0);
        }
    }

    void webDeclineCancelsOnTheServer_data()
    {
        QTest::addColumn<QList<bool>>("respuestas");
        QTest::addColumn<int>("ventanasVistas");
        QTest::addColumn<int>("fallos");
        QTest::newRow("cancelled at once") << QList<bool>{true} << 1 << 0;
        // Traced: the first window is cancelled, the server answers false, "Envio 1" is shown and
        // the window opens again; the second cancel gets true and ends the loop. That makes two
        // windows and one message.
        QTest::newRow("cancelled at the second try") << QList<bool>{false, true} << 2 << 1;
        QTest::newRow("five refusals") << QList<bool>{false, false, false, false, false} << 5 << 5;
    }
    void webDeclineCancelsOnTheServer()
    {
        QFETCH(QList<bool>, respuestas);
        QFETCH(int, ventanasVistas);
        QFETCH(int, fallos);
        fuente(QStringLiteral("W"));
        srv->registroWeb = QStringLiteral("\"CC5\",\"A\",\"B\",\"0\",\"RV\"");
        for (bool r : respuestas)
            srv->cancelaciones.push_back(r);
        // One action more than the limit of five, so a loop that ran too far would find an answer
        // for its sixth window and fail on the window count.
        for (int i = 0; i < 6; ++i)
            ventanas->acciones.push_back(cancelar);
        QCOMPARE(INGRESODATOSEVALUADO(ventana, QString()), ResultadoIngreso::Terminar);
        QCOMPARE(ventanas->nombres.size(), ventanasVistas);
        QStringList esperados;
        for (int i = 1; i <= fallos; ++i)
            esperados << QStringLiteral("Envio %1: No logro Cancelar la Prueba del Servidor.").arg(i);
        // The closing message comes in addition to the five numbered ones, so that row expects six
        // texts. Even then the session ends and the examinee is cleared, although the server never
        // confirmed.
        if (fallos == 5)
            esperados << QStringLiteral("Se Superarón 5 Intentos de Cancelación.");
        QCOMPARE(dialogs->texts(), esperados);
        QCOMPARE(MDIPRINCIPAL.NUMERODOCUMENTO, QString());
        QVERIFY(menu.isVisible());
    }

    // Values that become folder or file names are refused before anything is written.
    void unsafeValuesAreRefused_data()
    {
        QTest::addColumn<QString>("letra");
        QTest::addColumn<QByteArray>("klov");
        QTest::addColumn<QString>("registro");
        QTest::newRow("standard file: number with ..") << "S" << QByteArray("a\nb\nCC\n../../etc\n1\n") << QString();
        QTest::newRow("standard file: type with a slash") << "S" << QByteArray("a\nb\nC/\n12\n1\n") << QString();
        QTest::newRow("request: number with a slash") << "O" << QByteArray() << "\"CC12/3\",\"A\",\"B\",\"1\",\"A\"";
        QTest::newRow("request: time with ..") << "O" << QByteArray() << "\"CC123\",\"A\",\"B\",\"1\",\"A\",\"\",\"../x\"";
        QTest::newRow("request: name with a line break") << "O" << QByteArray() << "\"CC123\",\"A\nB\",\"B\",\"1\",\"A\"";
        QTest::newRow("web: number with a backslash") << "W" << QByteArray() << "\"CC1\\\\2\",\"A\",\"B\",\"0\",\"RV\"";
        QTest::newRow("web: control character") << "W" << QByteArray() << QStringLiteral("\"CC1\u00012\",\"A\",\"B\",\"0\",\"RV\"");
    }
    void unsafeValuesAreRefused()
    {
        QFETCH(QString, letra);
        QFETCH(QByteArray, klov);
        QFETCH(QString, registro);
        compartidaMontada();
        if (!klov.isEmpty())
            dir->write(QStringLiteral("share/klov.klv"), klov);
        // Both fakes get the same record; the source letter decides which one is read.
        srv->registroCarpeta = registro;
        srv->registroWeb = registro;
        ventanas->acciones.push_back(aceptar);
        MDIPRINCIPAL.MODEUSO = letra == QLatin1String("W") ? kWeb : kLocal;
        // init() has already created settpru, so its contents are kept here to prove that a
        // refusal leaves them untouched, which a mere existence check could not show.
        const QByteArray settpruAntes = dir->read(QStringLiteral("settpru"));
        bool secuencia = false;
        SESIONPASOS.ctrPruebas = [&](VentanaSesion &) { secuencia = true; };
        INICIARPRUEBAS(ventana, letra + QStringLiteral("CC123"));
        // This must come before at(0) on the next line: a failed QCOMPARE returns from the test,
        // so an empty message list is never indexed.
        QCOMPARE(dialogs->requests.size(), 1);
        QVERIFY2(dialogs->texts().at(0).contains(QStringLiteral("no permitidos")), qPrintable(dialogs->texts().at(0)));
        QVERIFY(ventanas->nombres.isEmpty());
        QVERIFY(!secuencia);
        QCOMPARE(dir->read(QStringLiteral("settpru")), settpruAntes);
        QVERIFY(!QDir(dir->file(QStringLiteral("BD2"))).exists());
        QVERIFY(!QFile::exists(share() + QStringLiteral("general.dat")));
        QCOMPARE(srv->veces(QStringLiteral("PACIENTEENESTECONSULTORIO")), 0);
        QVERIFY(menu.isVisible());
        if (!klov.isEmpty())
            QVERIFY(QFile::exists(share() + QStringLiteral("klov.klv"))); // the request stays
    }

    void safeValueCheck_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("seguro");
        QTest::newRow("digits") << "1234567" << true;
        QTest::newRow("letters and digits") << "AB12" << true;
        QTest::newRow("blank") << "AB 12" << false;
        // The escape ends after 00A0, so the value is 12, a no-break space, then 34. It looks like
        // the ordinary blank on screen but is a different character, and it has to be refused too.
        QTest::newRow("no-break space") << QStringLiteral("12\u00A034") << false;
        QTest::newRow("sftp star") << "12*" << false;
        QTest::newRow("sftp question mark") << "1?34" << false;
        QTest::newRow("sftp bracket") << "[0-9]" << false;
        QTest::newRow("sftp comment") << "12#3" << false;
        QTest::newRow("sftp comment, program name") << "imp-ssh-keys#1" << false;
        QTest::newRow("double quote") << "12\"3" << false;
        QTest::newRow("single quote") << "12'3" << false;
        QTest::newRow("comma") << "12,3" << false;
        // A single dot is allowed and only two in a row are refused, so a check that banned dots
        // altogether would fail here.
        QTest::newRow("one dot") << "12.5" << true;
        // Empty passes, which lets optional fields be blank. A caller that needs a value must test
        // for emptiness separately.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("slash") << "1/2" << false;
        QTest::newRow("backslash") << "1\\2" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("tab") << "1\t2" << false;
        QTest::newRow("carriage return") << "12\r" << false;
    }
    void safeValueCheck()
    {
        QFETCH(QString, valor);
        QFETCH(bool, seguro);
        QCOMPARE(ESVALORSEGUROARCHIVO(valor), seguro);
    }
};

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestIngresoDatos)
#include "tst_ingresodatos.moc"
