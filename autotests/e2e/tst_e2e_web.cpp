// Web-mode exams through the whole station against the local HTTPS fake of the web system: the
// start-up account check and step 2 (mailbox sender), the intake from the queue with the person
// record and the queue mark, the tests, the end-of-exam screen and the submission of the saved
// exam; the cancellation loop; the start-up check answered too late.
#include "e2eestacion.h"
#include "exchange/web/formloginquvoweb.h"
#include "exchange/serviciosestacion.h"
#include "exchange/web/webquvo.h"
#include "results/almacen/basedatos.h"
#include "servidorhttpsfake.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {

// The session name and id here become the cookie "SESSabc=S1D", which the end-to-end test expects
// on the queue mark.
const QByteArray kLogin = R"({"sessid":"S1D","session_name":"SESSabc","token":"T0K3N"})";
// Two queue entries, of which only q2 is the listed person's. q1 gives "frm" as an array and names
// another form; q2 gives it as an object naming "exp_psicomotriz". From q2, "nid" 77 leads to the
// person request "/quvo-client/node/77.json", and "cnf" with P1 "A" and P2 "F" leads to the
// attention and then the braking window.
const QByteArray kCola =
    R"({"q1":{"frm":["otro_examen"],"hld":"","doc_iden":"CC11","nid":"3","nam":"X","lst":"Y"},)"
    R"("q2":{"frm":{"f1":"exp_psicomotriz"},"hld":"","doc_iden":"CC60708090","nid":"77","nam":"MARTA",)"
    R"("lst":"LOPEZ","cnf":{"P1":"A","P2":"F"}}})";
// Answer for node 77. Its licence category "B1" is followed to the end: the saved exam's
// CATLICENCIA must hold it.
const QByteArray kPersona = R"({"field_categoria_licencia_cond":{"und":[{"value":"B1"}]},)"
                            R"("field_escolaridad":{"und":[{"value":"U"}]},"field_sexo":{"und":[{"value":"F"}]},)"
                            R"("field_fecha_de_nacimie":{"und":[{"value":"1979-11-03"}]},)"
                            R"("field_estado_civil":{"und":[{"value":"S"}]},)"
                            R"("field_direcc":{"und":[{"sub_administrative_area":"11001"}]}})";

// The station's web services; the patient list (filled by the share's code) gets the queue's entry.
struct ServiciosPrueba : ServiciosEstacion {
    // Being constructed is enough to become the station's services, and the destructor withdraws
    // them. The tests declare this object before the station, so the station is destroyed first
    // and does not outlive the services it calls.
    ServiciosPrueba() { setServicios(this); }
    ~ServiciosPrueba() override { setServicios(nullptr); }
    // Names of the overridden calls in the order they came; the tests read from it whether
    // start-up step 2 ran and in what order.
    QStringList llamadas;
    void VERLISTADOPACIENTES() override
    {
        llamadas << QStringLiteral("VERLISTADOPACIENTES");
        // The count check keeps repeated calls from adding the entry twice, so row 0 stays the one
        // the tests start from.
        if (FormPrincipal && FormPrincipal->ListBox_listapacientes->count() == 0) {
            auto *item = new QListWidgetItem(QStringLiteral("[W] CC60708090 MARTA LOPEZ"),
                                             FormPrincipal->ListBox_listapacientes);
            // The entry's key is "W" and the document, with the double quotes being part of the
            // stored text.
            item->setData(Qt::UserRole, QStringLiteral("\"WCC60708090\""));
        }
    }
    // Recorded and then passed on to the real sender, because the mailbox test needs its posts to
    // reach the fake.
    void INICIARHILOBUZON() override
    {
        llamadas << QStringLiteral("INICIARHILOBUZON");
        ServiciosEstacion::INICIARHILOBUZON();
    }
    // Only recorded: the base version is not called and an empty text is returned, so the tests do
    // not depend on an update connection.
    QString CONEXIONACTUALIZACION() override
    {
        llamadas << QStringLiteral("CONEXIONACTUALIZACION");
        return QString();
    }
};

// The web system as the station meets it; the answer to "/rx_pmotriz" is set per test.
void guionWeb(ServidorHttpsFake &fake, const QByteArray &rx = "OK")
{
    // The lambda holds its own copy of the answer because it is called long after this function
    // has returned. Paths are compared whole, except the queue mark, whose path carries the
    // document and the consulting room.
    fake.setManejador([rx](const PeticionRegistrada &p) {
        const QByteArray ruta = p.ruta;
        if (ruta == "/next_offline")
            return RespuestaGuionada::texto("Cuenta valida CTAOK");
        if (ruta == "/quvo-client/user/login.json")
            return RespuestaGuionada::texto(kLogin);
        if (ruta == "/get_queue")
            return RespuestaGuionada::texto(kCola);
        if (ruta == "/quvo-client/node/77.json")
            return RespuestaGuionada::texto(kPersona);
        if (ruta.startsWith("/update_queue/"))
            return RespuestaGuionada::texto("OK_actualizado");
        if (ruta == "/rx_pmotriz")
            return RespuestaGuionada::texto(rx);
        // A path outside the script gets a 404, so a wrongly built address cannot pass as a good
        // answer.
        return RespuestaGuionada::texto("no", 404);
    });
}

// Station settings of the program folder: the fake's address and CA.
void ajustes(EstacionE2E &e, const ServidorHttpsFake &fake)
{
    // The fake's address is known only once it runs, so each test writes this after installing the
    // folder and before starting the station.
    e.dir.write(QStringLiteral(".estacion"),
                ("URLQUVOWEB=" + fake.base() + "\nCERTIFICADOSCA=" + ServidorHttpsFake::archivoCa() + "\n").toUtf8());
}

// Method and path of each request in order of arrival, so that one list comparison checks
// sequence, repetition and absence of extra requests.
QStringList rutas(const ServidorHttpsFake &fake)
{
    QStringList r;
    for (const auto &p : fake.peticiones())
        r << QString::fromLatin1(p.metodo + ' ' + p.ruta);
    return r;
}

} // namespace

class TstE2EWeb : public QObject {
    Q_OBJECT
private slots:
    void examenWebDeExtremoAExtremo()
    {
        // Fake, services and station are declared in this order so that they are destroyed in
        // reverse: the station goes while its services and the server still exist.
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        guionWeb(fake);
        ServiciosPrueba servicios;
        EstacionE2E e;
        e.modoConfigurado = QStringLiteral("Gestión Quvo Web");
        e.usuarioWeb = QStringLiteral("estacion1");
        e.passwordWeb = QStringLiteral("clave web&1");
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        ajustes(e, fake);
        CONFIGURACION.CONSULTORIO_CONFIG = QStringLiteral("7");
        QVERIFY2(e.arrancar(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        QVERIFY(INTERCAMBIO.CONEXIONSERVIDORWEB);
        // Only the first three calls are compared; later ones, such as another list refresh, do
        // not matter here.
        QCOMPARE(servicios.llamadas.mid(0, 3),
                 (QStringList{"INICIARHILOBUZON", "CONEXIONACTUALIZACION", "VERLISTADOPACIENTES"}));
        QCOMPARE(rutas(fake).value(0), QStringLiteral("POST /next_offline"));
        // Drops the start-up's requests, so the route list below begins at the exam's own login.
        // The script is then set again to be in place for the exam.
        fake.limpiar();
        guionWeb(fake);
        // Set again after the start-up so that the value is certain when the queue mark is sent:
        // it is the last part of "/update_queue/CC60708090/H///7".
        CONFIGURACION.CONSULTORIO_CONFIG = QStringLiteral("7");

        QVERIFY2(e.iniciarDesdeLista(e.principal->ListBox_listapacientes->item(0), QStringLiteral("enter")),
                 qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        QCOMPARE(e.ventanasSesion, QStringList{QStringLiteral("TFormIngreso")});
        // Name and surname come from the queue entry, and the document "CC60708090" reaches the
        // form without its type prefix.
        QCOMPARE(e.datosConfirmados, (QStringList{"0", "MARTA", "LOPEZ", "60708090"}));
        QCOMPARE(e.ventanasPrueba, (QStringList{"TFormAtencion", "TFormFrenado"}));

        // Login, queue, person record, a new login and the queue mark, then the submission.
        QCOMPARE(rutas(fake), (QStringList{"POST /quvo-client/user/login.json", "GET /get_queue",
                                           "GET /quvo-client/node/77.json", "POST /quvo-client/user/login.json",
                                           "GET /update_queue/CC60708090/H///7", "POST /rx_pmotriz"}));
        const auto ps = fake.peticiones();
        // The route comparison above has already fixed the submission as the last request.
        const PeticionRegistrada envio = ps.last();
        QCOMPARE(envio.nombresCampos(), (QStringList{"doc", "usuequipo", "passmaquina", "datosexamen", "datosbimanugruesa",
                                                     "servicio", "forma", "EXform", "nid", "cancelar"}));
        QCOMPARE(envio.campo("doc"), QStringLiteral("CC60708090"));
        QCOMPARE(envio.campo("usuequipo"), QStringLiteral("estacion1"));
        // The blank and the "&" must arrive unchanged; an unescaped "&" would have cut the value
        // and added a field.
        QCOMPARE(envio.campo("passmaquina"), QStringLiteral("clave web&1"));
        QCOMPARE(envio.campo("datosbimanugruesa"), QStringLiteral(" "));
        QCOMPARE(envio.campo("servicio"), QStringLiteral("pmotriz"));
        QCOMPARE(envio.campo("forma"), QStringLiteral(" "));
        QCOMPARE(envio.campo("EXform"), QStringLiteral("exp_psicomotriz"));
        // The submission carries "0" here, not the queue entry's 77.
        QCOMPARE(envio.campo("nid"), QStringLiteral("0"));
        QCOMPARE(envio.campo("cancelar"), QStringLiteral("0"));
        // The exam record is JSON text inside a form field. Text that does not parse gives an
        // empty array, so the size check also catches a broken record.
        const QJsonArray reg = QJsonDocument::fromJson(envio.campo("datosexamen").toUtf8()).array();
        QCOMPARE(reg.size(), 37);
        QCOMPARE(reg.at(0).toString(), QStringLiteral("ZUQ-04"));
        QVERIFY(reg.contains(QJsonValue(QStringLiteral("MARTA"))));
        // Index 4 is the queue mark, sent after the second login; the cookie joins the login's
        // session_name and sessid.
        QCOMPARE(ps[4].cabecera("Cookie"), QByteArray("SESSabc=S1D"));

        // The answer state in the history and the operator's messages.
        const QVariantMap pg = fila(QStringLiteral("select * from pr_general_resumen"));
        QCOMPARE(pg.value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("W"));
        QCOMPARE(pg.value(QStringLiteral("ENVIADOWEB")).toString(), QStringLiteral("S"));
        QCOMPARE(pg.value(QStringLiteral("CATLICENCIA")).toString(), QStringLiteral("B1"));
        const QStringList textos = e.dialogos.texts();
        // The operator sees the full address of the queue mark, a hyphen and the server's answer.
        QVERIFY(textos.contains(fake.base() + QStringLiteral("/update_queue/CC60708090/H///7-OK_actualizado")));
        QCOMPARE(textos.last(), QStringLiteral("Envio de Datos al Servidor: OK"));
        // The submission's log without the password.
        QString logs;
        QDirIterator it(e.dir.file(QStringLiteral("LogBuzon")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            logs += QString::fromUtf8(f.readAll());
        }
        // Checked first to prove that the submission was logged; without it the password check
        // would also pass on empty logs.
        QVERIFY(logs.contains(QStringLiteral("doc=CC60708090\n")));
        QVERIFY(!logs.contains(QStringLiteral("clave web")));
    }

    // The operator refuses the fetched data five times while the web system does not confirm:
    // five posts with "cancelar" 1, each attempt's message, then the limit; no test runs.
    void cancelacionConCincoIntentos()
    {
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        guionWeb(fake, "NOK");
        ServiciosPrueba servicios;
        EstacionE2E e;
        e.modoConfigurado = QStringLiteral("Gestión Quvo Web");
        e.usuarioWeb = QStringLiteral("estacion1");
        e.passwordWeb = QStringLiteral("clave");
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        ajustes(e, fake);
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        fake.limpiar();
        guionWeb(fake, "NOK");
        int vistas = 0;
        SESIONPASOS.mostrarModal = nullptr;
        e.prepararOperador();
        // Set after prepararOperador() so that this handler is the one in use at the click. It
        // counts every dialog but acts only on the entry form, sending it back to the menu, so a
        // total of 5 also means that no other dialog came through here.
        SESIONPASOS.mostrarModal = [&](QDialog &d) {
            ++vistas;
            if (auto *in = qobject_cast<TFormIngreso *>(&d))
                in->Button_VolverAlMenu->click();
        };
        // The row is selected before the click because the start button, unlike
        // iniciarDesdeLista(), is given no entry.
        e.principal->ListBox_listapacientes->setCurrentRow(0);
        e.principal->Button_Iniciar->click();

        QCOMPARE(vistas, 5);
        QCOMPARE(e.ventanasPrueba, QStringList{});
        int cancelaciones = 0;
        for (const auto &p : fake.peticiones()) {
            if (p.ruta == "/rx_pmotriz") {
                ++cancelaciones;
                QCOMPARE(p.campo("cancelar"), QStringLiteral("1"));
                // From the ninth field on, a cancellation has "cancelar" before "nid"; the
                // submission of a saved exam has them the other way round.
                QCOMPARE(p.nombresCampos().mid(8), (QStringList{"cancelar", "nid"}));
            }
        }
        QCOMPARE(cancelaciones, 5);
        QStringList intentos;
        for (const QString &t : e.dialogos.texts()) {
            // The prefix "Envio " would also catch "Envio de Datos al Servidor: OK", so a normal
            // submission would make the comparison fail.
            if (t.startsWith(QStringLiteral("Envio ")) || t.startsWith(QStringLiteral("Se Super")))
                intentos << t;
        }
        QCOMPARE(intentos, (QStringList{"Envio 1: No logro Cancelar la Prueba del Servidor.",
                                        "Envio 2: No logro Cancelar la Prueba del Servidor.",
                                        "Envio 3: No logro Cancelar la Prueba del Servidor.",
                                        "Envio 4: No logro Cancelar la Prueba del Servidor.",
                                        "Envio 5: No logro Cancelar la Prueba del Servidor.",
                                        QString::fromUtf8("Se Superarón 5 Intentos de Cancelación.")}));
        // After the fifth failure the person is dropped from the session and no exam row is left.
        QVERIFY(MDIPRINCIPAL.NUMERODOCUMENTO.isEmpty());
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 0);
    }

    // The web system answers the start-up check only after the station's 10 s step (fake clock):
    // the time-out message, no step 2, and the late answer does not set the flag.
    void verificacionDeArranqueTardia()
    {
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        RespuestaGuionada tarde = RespuestaGuionada::texto("CTAOK");
        // This delay runs in real milliseconds while the station's steps follow the fake clock, so
        // the station's 10 s can pass before the answer does.
        tarde.demoraMs = 1200;
        fake.agregar("/next_offline", tarde);
        ServiciosPrueba servicios;
        EstacionE2E e;
        e.modoConfigurado = QStringLiteral("Gestión Quvo Web");
        e.usuarioWeb = QStringLiteral("estacion1");
        e.passwordWeb = QStringLiteral("clave");
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        ajustes(e, fake);
        // The start-up is built by hand instead of with arrancar(), since the test must move the
        // clock between its steps. The access step accepts at once with the key it is given, and
        // the autostart file stays in the test's folder.
        PasosArranque p = pasosEstacion();
        p.chequeoTonos = nullptr;
        p.mostrarAcceso = [](QWidget *, const QString &clave) {
            PRINCIPAL.PASSWOR_INICIALAPP = clave;
            return true;
        };
        p.archivoAutostart = e.dir.file(QStringLiteral("autostart"));
        e.principal = std::make_unique<TFormPrincipal>(e.reloj, p);
        e.principal->show();
        // Two passes, so that events posted while the first one runs are handled too before access
        // is checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(e.principal->arranque().accesoAceptado());
        e.reloj.advance(1000);
        e.reloj.advance(10000); // the check starts on its thread
        // A real-time limit, because the request travels over a real connection from another
        // thread. The clock may move on only once the request has arrived, or the time-out would
        // not be that of a waiting check.
        QDeadlineTimer llegada(5000);
        while (fake.peticiones().isEmpty() && !llegada.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QVERIFY2(fake.peticiones().size() == 1, qPrintable(e.dialogos.texts().join(u'|')));
        e.reloj.advance(10000); // 10 s later: no answer yet
        QVERIFY2(e.dialogos.texts().contains(QString::fromUtf8("TimeOut: !No hay conexión con el servidor Quvo Web¡")),
                 qPrintable(e.dialogos.texts().join(u'|')));
        // 1800 ms is longer than the answer's 1200 ms delay, so the answer has come by the time
        // the flag is checked.
        QTest::qWait(1800); // the late answer comes and is dropped
        QVERIFY(!INTERCAMBIO.CONEXIONSERVIDORWEB);
        QVERIFY(!servicios.llamadas.contains(QStringLiteral("INICIARHILOBUZON")));
        QVERIFY(!servicios.llamadas.contains(QStringLiteral("VERLISTADOPACIENTES")));
        // The failed check must not lock the operator out: exams can still be started.
        QVERIFY(e.principal->Button_Iniciar->isEnabled());
    }

    // Start-up step 2 starts the mailbox: the pending exams go out from the highest exam number
    // down, each shown to the operator and marked by its answer.
    void buzonAlArranque()
    {
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        guionWeb(fake);
        // These two answers are used in order, ahead of the script's constant "OK": the first post
        // gets "OK", the second "ERROR#209".
        fake.agregar("/rx_pmotriz", RespuestaGuionada::texto("OK"));
        fake.agregar("/rx_pmotriz", RespuestaGuionada::texto("ERROR#209"));
        ServiciosPrueba servicios;
        EstacionE2E e;
        e.modoConfigurado = QStringLiteral("Gestión Quvo Web");
        e.usuarioWeb = QStringLiteral("estacion1");
        e.passwordWeb = QStringLiteral("clave");
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        ajustes(e, fake);
        // Cloud backup on (line 22 of the settings file).
        QList<QByteArray> lineas = e.dir.read(QStringLiteral("configuracion.txt")).split('\n');
        // The index counts from zero. The file is changed before the start-up so that the station
        // starts with the backup on.
        lineas[22] = "1";
        e.dir.write(QStringLiteral("configuracion.txt"), lineas.join('\n'));
        // The tables must exist before the start-up, as the pending exams have to be there when
        // the mailbox first looks.
        VERIFICARCREAR_DB();
        {
            // The block closes this connection before the station starts.
            DbConnection db;
            for (const auto &[n, doc, modo, ref] : QList<std::tuple<int, QString, QString, int>>{
                     {3, "300", "W", 31}, {7, "700", "O", 815}}) {
                // ENVIADOWEB 'N' leaves both rows to be sent. The hour is "0" plus the exam
                // number, 3 giving 03:00:00, so numbers must have one digit.
                db.exec(QStringLiteral("INSERT INTO pr_general_resumen (NEXAMEN, NDOCUMENTO, TIPODOC, NREFERENCIA, NOMBRE, "
                                       "APELLIDO, FECHA_INICIO, FECHA_FINAL, MODOOPERAC, MODODESCONEC, ENVIADOWEB) "
                                       "VALUES (?, ?, 'CC', ?, 'A', 'B', ?, ?, ?, '1', 'N')"),
                        {n, doc, ref, QStringLiteral("2026-12-01 0%1:00:00").arg(n), QStringLiteral("2026-12-01 0%1:30:00").arg(n),
                         modo});
            }
        }
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        QDeadlineTimer limite(10000);
        auto marcas = [] {
            DbConnection db;
            QSqlQuery q = db.select(QStringLiteral("SELECT ENVIADOWEB FROM pr_general_resumen ORDER BY NEXAMEN"));
            QStringList m;
            while (q.next())
                m << q.value(0).toString();
            return m;
        };
        // Rows are read in ascending number, the reverse of sending: exam 7 went first and got
        // "OK", hence "S", and exam 3 got the error, hence "F". Events are processed between reads
        // so that the station can go on sending.
        while (marcas() != QStringList{"F", "S"} && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCOMPARE(marcas(), (QStringList{"F", "S"}));
        QStringList docs;
        for (const auto &p : fake.peticiones()) {
            if (p.ruta == "/rx_pmotriz")
                docs << p.campo("doc") + "/" + p.campo("nid");
        }
        // The web exam sends its reference 31 as "nid"; the exam of mode "O" sends 0, although its
        // row holds 815.
        QCOMPARE(docs, (QStringList{"CC700/0", "CC300/31"}));
        QVERIFY(e.dialogos.texts().contains(QStringLiteral("OK")));
        QVERIFY(e.dialogos.texts().contains(QStringLiteral("ERROR#209")));
    }
};

QTEST_MAIN(TstE2EWeb)
#include "tst_e2e_web.moc"
