// The web system's operations against the local HTTPS fake: login exchange, queue intake and
// mark, account check, submission answers and marks, cancellation, mailbox sender, resend and
// browser page.
#include "exchange/web/formloginquvoweb.h"
#include "core/servicios.h"
#include "exchange/serviciosestacion.h"
#include "exchange/web/webquvo.h"
#include "results/almacen/basedatos.h"
#include "servidorhttpsfake.h"
#include "webfixture.h"
#include "core/configuracion.h"
#include "core/principal.h"
#include "core/mdiprincipal.h"
#include "platform/segundoplano.h"
#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {

// Requests after the login are expected to carry the cookie SESSabc=S1D and the token T0K3N, taken
// from here. The user member is extra and must not disturb the reading.
const QByteArray kLogin = R"({"sessid":"S1D","session_name":"SESSabc","token":"T0K3N","user":{"uid":"5"}})";

// Every file under LogBuzon, concatenated.
QString logsBuzon(const TempProgramDir &dir)
{
    QString t;
    // Goes into subfolders because the logs are kept in one folder per day. Files come in no fixed
    // order, so callers look for fragments. With no LogBuzon folder the result is empty, which the
    // tests read as no log written.
    QDirIterator it(dir.file(QStringLiteral("LogBuzon")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            t += QString::fromUtf8(f.readAll());
    }
    return t;
}

// File names without their folder, used to count the logs and to check how a name ends.
QStringList archivosBuzon(const TempProgramDir &dir)
{
    QStringList n;
    QDirIterator it(dir.file(QStringLiteral("LogBuzon")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        n << QFileInfo(it.next()).fileName();
    return n;
}

// The data-driven test below has a local variable with this name, which is why it has to call
// ::marca.
QString marca(qint64 nexamen) { return marcaWeb(nexamen); }

} // namespace

class TestWebQuvo : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacionWeb> m_web;

    // Valid from init() to cleanup(); outside them m_web is null.
    ServidorHttpsFake &fake() { return m_web->fake; }

private slots:
    // Builds a new station, fake and recorder for each data row, then sets the values that the
    // tests look for in the requests.
    void init()
    {
        m_web = std::make_unique<EstacionWeb>();
        QVERIFY2(fake().iniciado(), qPrintable(fake().error()));
        ESTACION.PASSWORD_BUZON = QStringLiteral("buzon-clave-16ch");
        // Holds an @, a blank and an &, so a form that is not encoded properly arrives with a
        // broken or split field.
        CONFIGURACION.PASSWORD_QUVOWEB = QStringLiteral("cl@ve web&1");
        // The room number that ends the path of the queue mark.
        CONFIGURACION.CONSULTORIO_CONFIG = QStringLiteral("7");
    }

    void cleanup() { m_web.reset(); }

    // --- Submission answers -------------------------------------------------------------------

    void estadoYMarcaDeLaRespuesta_data()
    {
        // estado is the number the send returns and marca what is left in the exam's row: N keeps
        // it pending, S takes it as sent, F is the mark after ERROR#209.
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<int>("http");
        QTest::addColumn<bool>("sinRespuesta");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("mensaje");
        const QString ok = QStringLiteral("Envio de Datos al Servidor: OK");
        const QString e34 = QStringLiteral("Error en Envio de Datos al Servidor, Codigo:0034: ");
        const QString e34a = QString::fromUtf8("El servidor Notifica Error en los Datos del Examén enviado,\n\r Codigo:0034A: ");
        QTest::newRow("OK") << QByteArray("OK") << 200 << false << 1 << "S" << ok;
        // For a result post, case and surrounding blanks do not matter; a cancellation is stricter
        // about case.
        QTest::newRow("ok en minúsculas") << QByteArray(" ok\r\n") << 200 << false << 1 << "S" << ok;
        // The code is recognised despite case and blanks, but the message repeats the answer
        // exactly as it came, blanks and line end included.
        QTest::newRow("ERROR#209") << QByteArray("  error#209 \n") << 200 << false << 3 << "F" << e34a + "  error#209 \n";
        QTest::newRow("ERROR#212") << QByteArray("ERROR#212") << 200 << false << 2 << "N" << e34a + "ERROR#212";
        // An error answer that still marks the row S, as ERROR#200 does, so neither is posted
        // again by the mailbox.
        QTest::newRow("ERROR#204") << QByteArray("ERROR#204") << 200 << false << 9 << "S" << e34a + "ERROR#204";
        QTest::newRow("ERROR#200") << QByteArray("ERROR#200") << 200 << false << 10 << "S" << e34a + "ERROR#200";
        QTest::newRow("ERROR a secas") << QByteArray("ERROR") << 200 << false << 0 << "N" << e34 + "ERROR";
        // ERROR#2000 begins with ERROR#200 but must not be taken for it: state 0 and mark N
        // instead of 10 and S.
        QTest::newRow("ERROR desconocido") << QByteArray("ERROR#2000") << 200 << false << 0 << "N" << e34 + "ERROR#2000";
        QTest::newRow("vacía") << QByteArray("") << 200 << false << 0 << "N" << e34;
        // Contains OK without being it, so looking for OK anywhere in the answer would wrongly
        // mark the exam as sent.
        QTest::newRow("NOK") << QByteArray("NOK") << 200 << false << 0 << "N" << e34 + "NOK";
        // The status is judged before the text: an OK under a 500 leaves the exam pending.
        QTest::newRow("500 con OK") << QByteArray("OK") << 500 << false << 0 << "N" << e34 + "OK";
        QTest::newRow("JSON mal formado") << QByteArray("{\"estado\": OK") << 200 << false << 0 << "N"
                                          << e34 + "{\"estado\": OK";
        // No answer at all. The 200 in this row has no effect, and the message is the one for a
        // failed connection, without any server text.
        QTest::newRow("tiempo agotado") << QByteArray() << 200 << true << 0 << "N"
                                        << "Error en la conexion con el servidor Login. Codigo:0033";
    }
    void estadoYMarcaDeLaRespuesta()
    {
        QFETCH(QByteArray, cuerpo);
        QFETCH(int, http);
        QFETCH(bool, sinRespuesta);
        QFETCH(int, estado);
        QFETCH(QString, marca);
        QFETCH(QString, mensaje);
        // Only a silent server gets the short bound: an answer must never lose a race against it,
        // however slowly the machine runs.
        if (sinRespuesta)
            web::setTiemposMs(400, 0, 400);
        RespuestaGuionada r = RespuestaGuionada::texto(cuerpo, http);
        r.sinRespuesta = sinRespuesta;
        fake().agregar("/rx_pmotriz", r);
        // Exam 12 with reference 915. The live form finds its data in MDIPRINCIPAL, so the four
        // values set below have to describe this same row.
        filaWeb(12, QStringLiteral("60708090"), QStringLiteral("CC"), QStringLiteral("W"), "0", QStringLiteral("N"), 915,
                      QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("2026-12-01 09:40:00"));
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("60708090");
        MDIPRINCIPAL.NUMEROCONSECUTIVO = 915;
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 12;

        QCOMPARE(serviciosEstacion().ENVIODATOSQUVOWEB(QStringLiteral("[\"ZUQ-04\"]"), QStringLiteral("60708090"),
                                                       QStringLiteral("CC"), QString()),
                 estado);
        // The leading colons reach the function; a plain marca is the expected value fetched
        // above.
        QCOMPARE(::marca(12), marca);
        QCOMPARE(m_web->dialogos.texts(), QStringList{mensaje});
        // A log file for every answer, none for a failed request; never the password.
        const QString logs = logsBuzon(m_web->dir);
        // Ties the two facts both ways: a log exists exactly when the server answered.
        QCOMPARE(logs.isEmpty(), sinRespuesta);
        QVERIFY(!logs.contains(QStringLiteral("passmaquina")) && !logs.contains(QStringLiteral("cl@ve")));
        // The log holds plain line feeds, so the CR LF of the lower-case ok row is converted
        // before looking for it.
        if (!sinRespuesta)
            QVERIFY(logs.contains(QStringLiteral("Respuesta del servidor al Envio(..):")
                                  + QString::fromUtf8(cuerpo).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    }

    // Sends through the saved-exam form, which receives its reference as an argument. The fake
    // keeps fields in the order they arrived, so order is compared along with names and values.
    void envioConLosDiezCamposEnOrden()
    {
        fake().agregar("/rx_pmotriz", RespuestaGuionada::texto("OK"));
        MDIPRINCIPAL.NUMEROCONSECUTIVO = 4711; // another exam's reference: the saved form does not use it
        QCOMPARE(web::envioDatosGuardado(QStringLiteral("[\"r\"]"), QStringLiteral("123"), QStringLiteral("TI"),
                                         QStringLiteral("815")),
                 1);
        const auto ps = fake().peticiones();
        QCOMPARE(ps.size(), 1);
        QCOMPARE(ps[0].metodo, QByteArray("POST"));
        QCOMPARE(ps[0].ruta, QByteArray("/rx_pmotriz"));
        // A result post needs no login exchange: the account travels in its own fields, and none
        // of the session headers may appear.
        QVERIFY(!ps[0].tieneCabecera("Accept") && !ps[0].tieneCabecera("Cookie") && !ps[0].tieneCabecera("X-CSRF-Token"));
        // doc joins type and number, TI and 123. The two fields without data are sent as one
        // blank, not left out or empty.
        const CamposFormulario esperado = {{"doc", "TI123"}, {"usuequipo", "estacion1"}, {"passmaquina", "cl@ve web&1"},
                                           {"datosexamen", "[\"r\"]"}, {"datosbimanugruesa", " "}, {"servicio", "pmotriz"},
                                           {"forma", " "}, {"EXform", "exp_psicomotriz"}, {"nid", "815"},
                                           {"cancelar", "0"}};
        QCOMPARE(ps[0].campos, esperado);
        QVERIFY(m_web->dialogos.texts().isEmpty()); // the saved form shows nothing for an answer
    }

    // --- Login exchange and queue ----------------------------------------------------------------

    void intakeDeLaCola_data()
    {
        // cola is the queue answer, cedula the document asked for (empty for any) and linea the
        // record expected back.
        QTest::addColumn<QByteArray>("cola");
        QTest::addColumn<QString>("cedula");
        QTest::addColumn<QString>("linea");
        const QByteArray persona = "";
        QTest::newRow("cola vacía []") << QByteArray(" [] ") << "" << web::registroWebVacio();
        // Entry a has another form and b is on hold, so c is taken. Its numeric nid is accepted
        // and its texts are trimmed. P1 AF and P2 GB give AFBG, in the letter order of ARVFBG, and
        // ARV under X1 adds neither R nor V.
        QTest::newRow("primera psicomotriz libre, frm objeto, cnf P1 P2")
            << QByteArray(R"({"a":{"frm":["otro"],"hld":"","doc_iden":"CC1","nid":"1","nam":"X","lst":"Y"},)"
                          R"("b":{"frm":{"x":"exp_psicomotriz"},"hld":"1","doc_iden":"CC2","nid":"2","nam":"X","lst":"Y"},)"
                          R"("c":{"frm":{"x":"exp_psicomotriz"},"hld":"","doc_iden":" CC60708090 ","nid":77,"nam":" MARTA ",)"
                          R"("lst":"LOPEZ","cnf":{"X1":"ARV","P1":"AF","P2":"GB"}}})")
            << ""
            << "\"CC60708090\",\"MARTA\",\"LOPEZ\",\"0\",\"AFBG\",\"\",\"\",\"B1,C1\",\"U\",\"F\",\"BOGOTA\",\"1979-11-03\",\"\"";
        // The first entry would do for an empty cedula, but the document must match in full, so
        // CC9 is passed over. Without cnf the selector is the complete ARVFBG.
        QTest::newRow("identificación exacta; sin cnf: todas")
            << QByteArray(R"([{"frm":["exp_psicomotriz"],"hld":"","doc_iden":"CC9","nid":"5","nam":"A","lst":"B"},)"
                          R"({"frm":["exp_psicomotriz"],"hld":"","doc_iden":"CC60708090","nid":"77","nam":"M","lst":"L"}])")
            << "CC60708090"
            << "\"CC60708090\",\"M\",\"L\",\"0\",\"ARVFBG\",\"\",\"\",\"B1,C1\",\"U\",\"F\",\"BOGOTA\",\"1979-11-03\",\"\"";
        // An entry without frm ends the search instead of being skipped, so the good one behind it
        // is not taken and the empty record comes back.
        QTest::newRow("entrada sin frm antes de la buscada")
            << QByteArray(R"([{"hld":""},{"frm":["exp_psicomotriz"],"hld":"","doc_iden":"CC1","nid":"77","nam":"M","lst":"L"}])")
            << "" << web::registroWebVacio();
    }
    void intakeDeLaCola()
    {
        QFETCH(QByteArray, cola);
        QFETCH(QString, cedula);
        QFETCH(QString, linea);
        fake().agregar("/quvo-client/user/login.json", RespuestaGuionada::texto(kLogin));
        fake().agregar("/get_queue", RespuestaGuionada::texto(cola));
        // Two licence categories come out joined as B1,C1. The schooling is under zz, written
        // before aa: a reader that sorted names would meet the text x first and miss the U.
        fake().agregar("/quvo-client/node/77.json",
                       RespuestaGuionada::texto(R"({"field_sexo":{"und":[{"value":"F"}]},)"
                                                R"("field_categoria_licencia_cond":{"und":[{"value":"B1"},{"value":"C1"}]},)"
                                                R"("field_escolaridad":{"zz":[{"value":"U"}],"aa":"x"},)"
                                                R"("field_fecha_de_nacimie":{"und":[{"value":"1979-11-03"}]},)"
                                                R"("field_estado_civil":{"und":[]},)"
                                                R"("field_direcc":{"und":[{"sub_administrative_area":"BOGOTA"}]}})"));
        QCOMPARE(serviciosEstacion().GETDATOSUSUARIOQUVOWEB(cedula), linea);
        QVERIFY(m_web->dialogos.texts().isEmpty());

        const auto ps = fake().peticiones();
        // Login and queue are requested in each row; the node request follows when an entry has
        // been chosen.
        QVERIFY(ps.size() >= 2);
        QCOMPARE(ps[0].metodo, QByteArray("POST"));
        QCOMPARE(ps[0].campos, (CamposFormulario{{"username", "estacion1"}, {"password", "cl@ve web&1"}}));
        QCOMPARE(ps[0].cabecera("Accept"), QByteArray("application/json"));
        // Starts at 1 because the login itself has no session yet. The later requests must show
        // the cookie built as session_name=sessid and the token of that login.
        for (int i = 1; i < ps.size(); ++i) {
            QCOMPARE(ps[i].metodo, QByteArray("GET"));
            QCOMPARE(ps[i].cabecera("X-CSRF-Token"), QByteArray("T0K3N"));
            QCOMPARE(ps[i].cabecera("Cookie"), QByteArray("SESSabc=S1D"));
            QCOMPARE(ps[i].cabecera("Content-Type"), QByteArray("application/json"));
        }
        QCOMPARE(ps[1].ruta, QByteArray("/get_queue"));
    }

    void fallosDelLoginYDeLaCola_data()
    {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<int>("estadoCola");
        QTest::addColumn<QByteArray>("cola");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<QString>("mensaje");
        // The number of requests shows where the exchange stopped: 1 after the login, 2 after the
        // queue.
        QTest::addColumn<int>("peticiones");
        const QString e1 = QStringLiteral("Error en la conexion con el servidor Login (1).");
        QTest::newRow("login en arreglo") << QByteArray("[1]") << 200 << QByteArray("[]") << "" << e1 << 1;
        // One of the three session values is missing, so the queue is not even asked for.
        QTest::newRow("login sin session_name") << QByteArray(R"({"token":"t","sessid":"s"})") << 200 << QByteArray("[]")
                                                << "" << e1 << 1;
        // The body would be a valid empty queue, but a 302 counts as a failure, which gives a
        // message and an empty text instead of the empty record.
        QTest::newRow("cola 302") << kLogin << 302 << QByteArray("[]") << "" << e1 << 2;
        // In the raw literal \r\n are JSON escapes, so the decoded token holds a real line break.
        // The token is sent as a header, where a break would start a new header line, and the
        // exchange ends after the login.
        QTest::newRow("token con salto de línea") << QByteArray(R"({"token":"a\r\nX-Otro: 1","sessid":"s","session_name":"n"})")
                                                  << 200 << QByteArray("[]") << "" << e1 << 1;
    }
    void fallosDelLoginYDeLaCola()
    {
        QFETCH(QByteArray, login);
        QFETCH(int, estadoCola);
        QFETCH(QByteArray, cola);
        QFETCH(QString, resultado);
        QFETCH(QString, mensaje);
        QFETCH(int, peticiones);
        fake().agregar("/quvo-client/user/login.json", RespuestaGuionada::texto(login));
        fake().agregar("/get_queue", RespuestaGuionada::texto(cola, estadoCola));
        QCOMPARE(serviciosEstacion().GETDATOSUSUARIOQUVOWEB(QString()), resultado);
        // Exactly one message per failure; its text may go on after the expected beginning.
        QCOMPARE(m_web->dialogos.texts().size(), 1);
        QVERIFY(m_web->dialogos.texts().first().startsWith(mensaje));
        QCOMPARE(fake().peticiones().size(), peticiones);
    }

    void marcaDeLaColaConRutaCodificada()
    {
        fake().agregar("/quvo-client/user/login.json", RespuestaGuionada::texto(kLogin));
        // The login has its own scripted answer; this handler serves the update_queue paths, which
        // change with patient and room. The answer has a leading blank and text after OK, and
        // still counts as a success.
        fake().setManejador([](const PeticionRegistrada &) { return RespuestaGuionada::texto(" OK_marcado\n"); });
        QVERIFY(serviciosEstacion().PACIENTEENESTECONSULTORIO(QStringLiteral("CC123"), QStringLiteral("H")));
        // A slash, dots and a blank in the room number, to show that it stays one piece of the
        // path.
        CONFIGURACION.CONSULTORIO_CONFIG = QStringLiteral("7/../x y");
        QVERIFY(serviciosEstacion().PACIENTEENESTECONSULTORIO(QStringLiteral("CC 1?2"), QStringLiteral("H")));
        const auto ps = fake().peticiones();
        QCOMPARE(ps.size(), 4); // a login for each operation
        QCOMPARE(ps[1].ruta, QByteArray("/update_queue/CC123/H///7"));
        // The blank becomes %20, the question mark %3F and the slashes %2F. Left as they were, the
        // question mark would begin a query and the slashes would add path segments.
        QCOMPARE(ps[3].ruta, QByteArray("/update_queue/CC%201%3F2/H///7%2F..%2Fx%20y"));
        // The message is the complete address, a hyphen and the untouched answer.
        QCOMPARE(m_web->dialogos.texts().value(0), fake().base() + QStringLiteral("/update_queue/CC123/H///7- OK_marcado\n"));
    }

    // --- Account check ----------------------------------------------------------------------------

    void verificacionDeCuenta_data()
    {
        // peticiones tells a refusal by the server from one decided at the station before sending
        // anything.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<int>("peticiones");
        QTest::newRow("marca en medio") << "p" << QByteArray("xx CTAOK yy") << true << 1;
        // Unlike a result post, the account check goes by the text alone, and CTAOK under a 500 is
        // accepted.
        QTest::newRow("marca con estado 500") << "p" << QByteArray("CTAOK") << true << 1;
        QTest::newRow("marca en minúsculas") << "p" << QByteArray("ctaok") << false << 1;
        QTest::newRow("vacía") << "p" << QByteArray("") << false << 1;
        // The fake would accept this account, so the false result can just come from the station,
        // as the zero requests confirm.
        QTest::newRow("sin contraseña: sin petición") << "" << QByteArray("CTAOK") << false << 0;
    }
    void verificacionDeCuenta()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, valida);
        QFETCH(int, peticiones);
        // The status is chosen by the row's name: the row containing 500 is answered with it, so
        // renaming that row changes what it tests.
        fake().agregar("/next_offline",
                       RespuestaGuionada::texto(respuesta, QByteArray(QTest::currentDataTag()).contains("500") ? 500 : 200));
        QCOMPARE(serviciosEstacion().VERIFICARUSUARIOQUVOWEB(QStringLiteral("u1"), password), valida);
        const auto ps = fake().peticiones();
        QCOMPARE(ps.size(), peticiones);
        // Three fields go out empty and still have to be present, in this order, with validacion
        // set to 1.
        if (peticiones)
            QCOMPARE(ps[0].campos, (CamposFormulario{{"usuequipo", "u1"}, {"passmaquina", password}, {"num_equipo", ""},
                                                     {"servicio", ""}, {"EXform", ""}, {"validacion", "1"}}));
    }

    // The start-up check on its worker thread, against a web system that answers too late: its
    // own bound ends the request; the station's 10 s step then shows the time-out (see tst_arranque).
    void verificacionDeArranqueConRespuestaTardia()
    {
        // The second value is the bound that applies to the start-up check: 300 ms against an
        // answer that is 120 s away.
        web::setTiemposMs(0, 300);
        MDIPRINCIPAL.MODEUSO = QString::fromUtf8(web::kModoWeb);
        RespuestaGuionada tarde = RespuestaGuionada::texto("CTAOK");
        tarde.demoraMs = 120000; // far past the bound, however slowly the request goes
        fake().agregar("/next_offline", tarde);
        // Starts as true so that the false checked below must have been written by the worker.
        bool valida = true;
        QElapsedTimer reloj;
        reloj.start();
        // The lambda writes valida by reference, and the test reads it after the thread has ended,
        // so the two do not touch it at once.
        QThread *hilo = QThread::create([&] { valida = serviciosEstacion().VERIFICARUSUARIOQUVOWEB("u", "p"); });
        hilo->start();
        // A plain wait() would block this thread and the message handed to it could not be shown,
        // so events are processed until the worker ends.
        while (!hilo->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10); // the message is handed to this thread
        hilo->wait();
        delete hilo;
        QVERIFY(!valida);
        // Half the delay of the answer: generous for a slow machine, yet impossible if the request
        // had waited for the server.
        QVERIFY(reloj.elapsed() < 60000);
        QCOMPARE(m_web->dialogos.texts(), QStringList{QString::fromUtf8("Error en la conexión con el servidor, Inicio de Login.")});
    }

    void ventanaDeLogin()
    {
        // First attempt: an answer without CTAOK, which the window must treat as a refused
        // account.
        fake().agregar("/next_offline", RespuestaGuionada::texto("no"));
        CONFIGURACION.USUARIO_QUVOWEB = QStringLiteral("guardado");
        CONFIGURACION.PASSWORD_QUVOWEB = QStringLiteral("viejo");
        TFormLoginQuvoWeb w;
        QCOMPARE(w.Edit_Usuario->text(), QStringLiteral("guardado"));
        QCOMPARE(w.Edit_pass->echoMode(), QLineEdit::Password);
        w.Edit_Usuario->setText(QStringLiteral("nuevo "));
        w.Edit_pass->setText(QStringLiteral("clave"));
        QTest::keyClick(w.Edit_Usuario, Qt::Key_Return); // Enter in the user edit: nothing
        QCOMPARE(fake().peticiones().size(), 0);
        // Enter in the password edit submits, like the button.
        QTest::keyClick(w.Edit_pass, Qt::Key_Return);
        QCOMPARE(m_web->dialogos.texts(), QStringList{QString::fromUtf8("Error en el ingreso de Usuario y/o Contraseña...")});
        // A refusal also discards the account stored before, guardado and viejo, not just the one
        // typed in.
        QVERIFY(CONFIGURACION.USUARIO_QUVOWEB.isEmpty() && CONFIGURACION.PASSWORD_QUVOWEB.isEmpty());
        QVERIFY(!INTERCAMBIO.LOGIN_OK);
        // The cleared account is kept in memory and no settings file is written for it.
        QVERIFY(!QFile::exists(m_web->dir.file(QStringLiteral("configuracion.txt"))));

        // Drops the recorded requests and the old answer, so request 0 below is the one of the
        // second attempt.
        fake().limpiar();
        fake().agregar("/next_offline", RespuestaGuionada::texto("OK CTAOK"));
        w.Button_pass->click();
        QVERIFY(INTERCAMBIO.LOGIN_OK);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(fake().peticiones().value(0).campo(QStringLiteral("usuequipo")), QStringLiteral("nuevo ")); // untrimmed
        // Lines count from zero here: the user is on the 21st line of the file and the password on
        // the 22nd.
        const QList<QByteArray> lineas = m_web->dir.read(QStringLiteral("configuracion.txt")).split('\n');
        QCOMPARE(lineas.value(20), QByteArray("nuevo "));
        QCOMPARE(lineas.value(21), QByteArray("clave"));

        // No connection: the window's own connection message, then the refusal.
        m_web->dialogos.requests.clear();
        // Nothing is expected to listen on port 1, so the connection fails at once, without
        // waiting for a bound.
        INTERCAMBIO.CONEXIONSERVIDORQUVOWEB = QStringLiteral("https://127.0.0.1:1");
        TFormLoginQuvoWeb otra;
        otra.Button_pass->click();
        QCOMPARE(m_web->dialogos.texts(), (QStringList{QStringLiteral("Error en la conexion con el servidor Login. Codigo:0058"),
                                                   QString::fromUtf8("Error en el ingreso de Usuario y/o Contraseña...")}));
        // A failed connection has the same effect as a refusal: the account just accepted is
        // cleared and the login flag goes down.
        QVERIFY(CONFIGURACION.USUARIO_QUVOWEB.isEmpty() && !INTERCAMBIO.LOGIN_OK);
    }

    // --- Cancellation ------------------------------------------------------------------------------

    void cancelacion_data()
    {
        // mensajes is the complete list of dialogs, so an empty list means the refusal is silent.
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<bool>("sinRespuesta");
        QTest::addColumn<bool>("cancelada");
        QTest::addColumn<QStringList>("mensajes");
        // The answer has to begin with OK once leading blanks are skipped; what follows is shown
        // to the user.
        QTest::newRow("OK al principio") << QByteArray(" OK cancelado\n") << false << true
                                         << QStringList{QString::fromUtf8("Cancelación: OK cancelado")};
        // A refusal returns false without a dialog; the caller has just the return value to go by.
        QTest::newRow("NOK") << QByteArray("NOK") << false << false << QStringList{};
        QTest::newRow("INVALID TOKEN") << QByteArray("INVALID TOKEN") << false << false << QStringList{};
        // Lower case is not accepted here, although a result post takes it as OK.
        QTest::newRow("ok en minúsculas") << QByteArray("ok") << false << false << QStringList{};
        QTest::newRow("sin respuesta") << QByteArray() << true << false
                                       << QStringList{QStringLiteral("Error en la conexion con el servidor Login. Codigo:0035")};
    }
    void cancelacion()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(bool, sinRespuesta);
        QFETCH(bool, cancelada);
        QFETCH(QStringList, mensajes);
        if (sinRespuesta) // the short bound for the silent server only (see above)
            web::setTiemposMs(300, 0);
        // The silent answer keeps the request open, so it ends by the short bound set above and
        // not by a refused connection.
        RespuestaGuionada r = RespuestaGuionada::texto(respuesta);
        r.sinRespuesta = sinRespuesta;
        fake().agregar("/rx_pmotriz", r);
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("42");
        MDIPRINCIPAL.NUMEROCONSECUTIVO = 0;
        QCOMPARE(serviciosEstacion().CANCELARPRUEBAQUVOWEB(), cancelada);
        QCOMPARE(m_web->dialogos.texts(), mensajes);
        const auto ps = fake().peticiones();
        QCOMPARE(ps.size(), 1);
        // A cancellation uses the address and field names of a result post, but cancelar comes
        // before nid here and after it there.
        QCOMPARE(ps[0].nombresCampos(), (QStringList{"doc", "usuequipo", "passmaquina", "datosexamen", "datosbimanugruesa",
                                                     "servicio", "forma", "EXform", "cancelar", "nid"}));
        QCOMPARE(ps[0].campo("cancelar"), QStringLiteral("1"));
        QCOMPARE(ps[0].campo("doc"), QStringLiteral("CC42"));
        const QStringList archivos = archivosBuzon(m_web->dir);
        // As with result posts, a log file is written for an answer and none for a failed request.
        QCOMPARE(archivos.size(), sinRespuesta ? 0 : 1);
        if (!sinRespuesta) {
            QVERIFY(archivos.first().endsWith(QStringLiteral("Cancelar.txt")));
            QVERIFY(logsBuzon(m_web->dir).contains(QString::fromUtf8("Respuesta de Cancelación:")));
            QVERIFY(!logsBuzon(m_web->dir).contains(QStringLiteral("passmaquina")));
        }
    }

    void cancelacionFueraDeLinea()
    {
        // With this setting off, the cancellation is reported as done straight away and nothing is
        // sent, so the caller can go on without the web system.
        CONFIGURACION.USONOFUERADELINEA = false;
        QVERIFY(serviciosEstacion().CANCELARPRUEBAQUVOWEB());
        QCOMPARE(fake().peticiones().size(), 0);
    }

    // --- Mailbox and resend ---------------------------------------------------------------------------

    // Pending rows 3, 7 and 12 posted from the highest down, each once, through the mailbox thread
    // started as step 2 starts it; marks by answer; a log file without the password.
    void buzonEnviaLosPendientesEnOrden()
    {
        // Row 5 is already marked S and must not be posted. The other three get different answers,
        // so each mark can be traced to its own post.
        filaWeb(3, "300", "CC", "W", "0", "N", 31, "2026-12-01 08:00:00", "2026-12-01 08:30:00");
        filaWeb(5, "500", "CC", "W", "0", "S", 51, "2026-12-01 08:10:00", "2026-12-01 08:35:00");
        filaWeb(7, "700", "TI", "O", "0", "N", 815, "2026-12-01 09:00:00", "2026-12-01 09:30:00");
        filaWeb(12, "1200", "CC", "W", "0", "N", 121, "2026-12-01 10:00:00", "2026-12-01 10:30:00");
        // Two day folders to show what the run clears: the one from 8 days ago is gone at the end
        // and the one from 31 days ago is still there.
        QDir().mkpath(m_web->dir.file("LogBuzon/" + QDate::currentDate().addDays(-8).toString("ddMMyyyy")));
        QDir().mkpath(m_web->dir.file("LogBuzon/" + QDate::currentDate().addDays(-31).toString("ddMMyyyy")));
        CONFIGURACION.PASSWORD_QUVOWEB.clear(); // incomplete account: the mailbox account posts
        // Answers by document and not by turn, so a wrong sending order shows up in docs alone and
        // does not also mix up the marks.
        fake().setManejador([](const PeticionRegistrada &p) {
            const QString doc = p.campo("doc");
            return RespuestaGuionada::texto(doc == "CC1200" ? "OK" : doc == "TI700" ? "ERROR#209" : "ERROR#212");
        });
        serviciosEstacion().INICIARHILOBUZON();
        // The log file is the thread's last work; it is written in one piece when it is closed.
        QTRY_VERIFY_WITH_TIMEOUT(!logsBuzon(m_web->dir).isEmpty(), 60000);

        const auto ps = fake().peticiones();
        QStringList docs, nids;
        for (const auto &p : ps) {
            docs << p.campo("doc");
            nids << p.campo("nid");
            // The same mailbox account in all the posts, since the web account was left without a
            // password above.
            QCOMPARE(p.campo("usuequipo"), QStringLiteral("buzon_muv"));
            QCOMPARE(p.campo("passmaquina"), QStringLiteral("buzon-clave-16ch"));
        }
        QCOMPARE(docs, (QStringList{"CC1200", "TI700", "CC300"}));
        // Row 7 has the type O and goes out with nid 0, although 815 is stored in it; the W rows
        // send their own reference.
        QCOMPARE(nids, (QStringList{"121", "0", "31"}));
        // One dialog per post with the bare answer, in sending order.
        QCOMPARE(m_web->dialogos.texts(), (QStringList{"OK", "ERROR#209", "ERROR#212"}));
        QCOMPARE(marca(12), QStringLiteral("S"));
        QCOMPARE(marca(7), QStringLiteral("F"));
        // ERROR#212 leaves the row pending, so a later run would post it again.
        QCOMPARE(marca(3), QStringLiteral("N"));
        QCOMPARE(marca(5), QStringLiteral("S"));
        const QString log = logsBuzon(m_web->dir);
        QVERIFY(log.contains(QString::fromUtf8("Respuesta del servidor al Envio por Buzón:OK\n")));
        QVERIFY(!log.contains(QStringLiteral("passmaquina")) && !log.contains(QStringLiteral("buzon-clave")));
        QVERIFY(!QDir(m_web->dir.file("LogBuzon/" + QDate::currentDate().addDays(-8).toString("ddMMyyyy"))).exists());
        QVERIFY(QDir(m_web->dir.file("LogBuzon/" + QDate::currentDate().addDays(-31).toString("ddMMyyyy"))).exists());
    }

    // The station quits while the mailbox thread waits for the answer to a result post that the
    // web system never gives: the post is given up, the thread skips the rows still pending and
    // is waited for before the event loop returns (long before the post's own bound); the exam
    // stays pending for the next run.
    void buzonSeDetieneAlSalir()
    {
        // Two pending rows: row 7 is posted first, being the higher, and row 3 is the one that
        // must not go out once the station is quitting.
        filaWeb(3, "300", "CC", "W", "0", "N", 31, "2026-12-01 08:00:00", "2026-12-01 08:30:00");
        filaWeb(7, "700", "TI", "O", "0", "N", 815, "2026-12-01 09:00:00", "2026-12-01 09:30:00");
        // Accepts each request and never answers, which keeps the mailbox thread waiting inside
        // its post.
        fake().setManejador([](const PeticionRegistrada &) {
            RespuestaGuionada r;
            r.sinRespuesta = true;
            return r;
        });
        serviciosEstacion().INICIARHILOBUZON();
        QTimer salir;
        // Quits once the fake has seen the first request, so the station always leaves in the
        // middle of a post and not before it.
        QObject::connect(&salir, &QTimer::timeout, qApp, [&] {
            if (!fake().peticiones().isEmpty())
                QCoreApplication::quit();
        });
        salir.start(10);
        QCoreApplication::exec();
        salir.stop();
        // Checked right after the loop returns and with no waiting, because the workers have to be
        // finished by then.
        QCOMPARE(TRABAJADORESACTIVOS(), 0);
        QCOMPARE(fake().peticiones().size(), 1); // the second row is not posted
        QCOMPARE(marca(3), QStringLiteral("N"));
        // A post given up says nothing about the exam, so its row keeps the N and is not lost.
        QCOMPARE(marca(7), QStringLiteral("N"));
        QVERIFY(m_web->dialogos.texts().isEmpty());
    }

    void buzonApagadoNoEnvia()
    {
        filaWeb(3, "300", "CC", "W", "0", "N", 31, "2026-12-01 08:00:00", "2026-12-01 08:30:00");
        // The switch for the mailbox. With 0 the pending row stays unsent and the run does not
        // even leave a log file. ejecutarBuzon() is called directly, so the checks need no
        // waiting.
        CONFIGURACION.SELENVIARBUZON = QStringLiteral("0");
        web::ejecutarBuzon();
        QCOMPARE(fake().peticiones().size(), 0);
        QVERIFY(archivosBuzon(m_web->dir).isEmpty());
    }

    void buzonFallaDeConexion()
    {
        filaWeb(3, "300", "CC", "W", "0", "N", 31, "2026-12-01 08:00:00", "2026-12-01 08:30:00");
        // An https address, so it passes the scheme check, but with a port where no server is
        // expected.
        INTERCAMBIO.CONEXIONSERVIDORQUVOWEB = QStringLiteral("https://127.0.0.1:1");
        web::ejecutarBuzon();
        // The mailbox works in the background and does not bother the user with a lost connection:
        // the failure goes to the log and the row waits.
        QVERIFY(m_web->dialogos.texts().isEmpty());
        QCOMPARE(marca(3), QStringLiteral("N"));
        QVERIFY(logsBuzon(m_web->dir).contains(QString::fromUtf8("Estatus: Error en la conexión con el servidor para Envio por Buzón.")));
    }

    void reenvio_data()
    {
        // antes and despues are the marks of exam 9 around the resend; modoTest lets an exam
        // already sent be posted again.
        QTest::addColumn<QString>("antes");
        QTest::addColumn<bool>("modoTest");
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<QString>("despues");
        QTest::addColumn<QStringList>("mensajes");
        const QString exito = QStringLiteral("Reenvio de Datos Exitoso.");
        const QString errores =
            QString::fromUtf8("Los Datos se enviarón al Servidor,\n\rEl servidor envió notificación de Errores en los Datos..");
        // The mark S stops the resend before any request, with a notice as its one effect.
        QTest::newRow("ya enviado") << "S" << false << QByteArray("OK") << "S"
                                    << QStringList{QString::fromUtf8("Este Examén ha sido anteriormente Enviado!!")};
        // Test mode posts despite the S, and the answer rules the new mark, so an exam already
        // sent can go from S to F.
        QTest::newRow("ya enviado, modo test, ERROR#209") << "S" << true << QByteArray("ERROR#209") << "F"
                                                          << QStringList{"ERROR#209", errores};
        // F is no final state: a resend answered with OK turns it into S.
        QTest::newRow("F y OK") << "F" << false << QByteArray("OK") << "S" << QStringList{"OK", exito};
        // The answer is shown, but no closing message follows, because the exam is still pending.
        QTest::newRow("ERROR#212") << "N" << false << QByteArray("ERROR#212") << "N" << QStringList{"ERROR#212"};
        QTest::newRow("500") << "N" << false << QByteArray("OK") << "N"
                             << QStringList{QString::fromUtf8("El servidor Quvo Web respondió con un error (HTTP 500): "
                                                              "el examen no fue recibido y queda pendiente de envío.")};
    }
    void reenvio()
    {
        QFETCH(QString, antes);
        QFETCH(bool, modoTest);
        QFETCH(QByteArray, respuesta);
        QFETCH(QString, despues);
        QFETCH(QStringList, mensajes);
        PRINCIPAL.MODOTESTVELRESPUESTA = modoTest;
        // As in the account check, the row named 500 chooses the status, so its name matters.
        const int http = QByteArray(QTest::currentDataTag()) == "500" ? 500 : 200;
        fake().agregar("/rx_pmotriz", RespuestaGuionada::texto(respuesta, http));
        // Same number and times as exam 9 but another document type. Exam 9 must be the one
        // handled, whatever its mark, and this row has to keep its N.
        filaWeb(4, "900", "TI", "W", "0", "N", 41, "2026-12-02 08:00:00", "2026-12-02 08:30:00");
        filaWeb(9, "900", "CC", "W", "0", antes, 91, "2026-12-02 08:00:00", "2026-12-02 08:30:00");
        QVERIFY(serviciosEstacion().REENVIARDOCUMENTO(QStringLiteral("900"), QStringLiteral("2026-12-02 08:30:00")));
        QCOMPARE(m_web->dialogos.texts(), mensajes);
        QCOMPARE(marca(9), despues);
        QCOMPARE(marca(4), QStringLiteral("N"));
        const auto ps = fake().peticiones();
        // Nothing is posted for an exam marked S outside test mode; the other rows post exactly
        // once.
        QCOMPARE(ps.size(), antes == "S" && !modoTest ? 0 : 1);
        if (!ps.isEmpty()) {
            QCOMPARE(ps[0].campo("doc"), QStringLiteral("CC900"));
            QCOMPARE(ps[0].campo("nid"), QStringLiteral("91"));
            // The record sent is rebuilt from the stored row, recognised here by its end time.
            QVERIFY(ps[0].campo("datosexamen").contains(QStringLiteral("2026-12-02 08:30:00")));
        }
    }

    void reenvioNoPublicaUnExamenQueElBuzonEnvia()
    {
        filaWeb(9, "900", "CC", "W", "0", "N", 91, "2026-12-02 08:00:00", "2026-12-02 08:30:00");
        QVERIFY(web::reservarExamen(9)); // the mailbox is posting it
        // A reservation is exclusive: until it is released, a second claim on the same exam fails,
        // which is how the resend and the mailbox avoid posting it twice.
        QVERIFY(!web::reservarExamen(9));
        serviciosEstacion().REENVIARDOCUMENTO(QStringLiteral("900"), QStringLiteral("2026-12-02 08:30:00"));
        // Released by hand so the reservation does not stay behind for a test that uses exam 9
        // again.
        web::liberarExamen(9);
        QCOMPARE(fake().peticiones().size(), 0);
        // The user is told with one message that the resend did not take place.
        QCOMPARE(m_web->dialogos.texts().size(), 1);
    }

    // --- Browser ----------------------------------------------------------------------------------------

    // The web system in the browser (the main window's button, autotests/shell/principal/
    // tst_botonquvoweb.cpp): the address reaches it through a local page only the station's user
    // reads, never on the command line.
    void navegadorPorPaginaLocal()
    {
        // Takes the place of the real runner while it exists, so the command is recorded and no
        // browser is started.
        RecordingRunner runner;
        // A blank, a quote and a slash, each of which has to come through the page's script
        // unharmed.
        CONFIGURACION.PASSWORD_QUVOWEB = QStringLiteral("a b\"c/d");
        QString pagina;
        // The path of the page is known just from the command's file address, so it is picked up
        // here and the command is answered as started with exit code 0.
        runner.answer = [&pagina](const Command &c) {
            pagina = QUrl(c.arguments.value(0)).toLocalFile();
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            return r;
        };
        web::abrirEnNavegador();
        QDeadlineTimer limite(60000);
        // The command may not be recorded yet when the call returns, hence the wait with its 60 s
        // limit.
        while (runner.commands.isEmpty() && !limite.hasExpired())
            QThread::msleep(10);
        QCOMPARE(runner.commands.size(), 1);
        const Command c = runner.commands.first();
        QCOMPARE(c.program, QStringLiteral("/usr/bin/firefox"));
        QCOMPARE(c.arguments.size(), 1);
        // Looks for the beginning of the password in the complete command line, which other users
        // of the machine could list.
        QVERIFY(!c.display().contains(QStringLiteral("a b")));
        QFile f(pagina);
        QVERIFY(f.exists());
        // Masks the three bits that must be off. The page holds the password, so neither the group
        // nor others may read it.
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        // The quote of the password is escaped in the script. Unescaped, it would end the string
        // early and the browser would not reach the address.
        QVERIFY(html.contains(QStringLiteral("location.replace(\"") + fake().base()
                              + QStringLiteral("/muv_login/estacion1/a b\\\"c/d\")")));
    }
};

QTEST_MAIN(TestWebQuvo)
#include "tst_webquvo.moc"
