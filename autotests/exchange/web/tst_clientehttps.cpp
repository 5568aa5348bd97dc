// The HTTPS request helper against the local HTTPS fake: header order, form bodies, TLS
// verification through CERTIFICADOSCA, redirects, time-outs, streaming into a file, threads.
#include "exchange/web/clientehttps.h"
#include "servidorhttpsfake.h"
#include "core/configuracion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {

// The headers Qt adds to every request on its own and offers no way to leave out.
QList<QByteArray> cabecerasDeQt()
{
    // Compared byte for byte, so a name matches only in exactly this spelling and case.
    return {"Host", "Content-Length", "Connection", "Accept-Encoding", "Accept-Language", "User-Agent"};
}

// Keeps the order and any repeats of the remaining names, so comparing the result with a list
// checks the order of the caller's headers and also that none is missing, doubled or added.
QList<QByteArray> sinLasDeQt(const QList<QByteArray> &nombres)
{
    QList<QByteArray> resto;
    for (const QByteArray &n : nombres) {
        if (!cabecerasDeQt().contains(n))
            resto.append(n);
    }
    return resto;
}

} // namespace

// Each test scripts its own fake by path, calls the static helper, then reads back what the fake
// recorded. Request and connection counts therefore belong to one test or data row. The state
// shared between tests is ESTACION, from which the helper takes the certificate authority.
class TestClienteHttps : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so the row that clears
    // CERTIFICADOSCA does not spoil the rows after it.
    void init()
    {
        ESTACION.reset();
        ESTACION.CERTIFICADOSCA = ServidorHttpsFake::archivoCa();
    }

    void getEnviaCabecerasEnOrdenYNoSigueRedirecciones()
    {
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        RespuestaGuionada redir = RespuestaGuionada::texto("", 302);
        // Location leads to a path that the fake can answer. If the redirect were followed, the
        // status would be 200 instead of 302 and an extra request would be recorded.
        redir.cabeceras = {{"Location", fake.base().toLatin1() + "/otro"}, {"Set-Cookie", "sess=1; Path=/"}};
        fake.agregar("/get_queue", redir);
        fake.agregar("/otro", RespuestaGuionada::texto("no debe pedirse"));

        const RespuestaHttps r = ClienteHttps::get(QUrl(fake.base() + "/get_queue"),
                                                   {{"Accept", "application/json"},
                                                    {"Content-Type", "application/json"},
                                                    {"X-CSRF-Token", ""},
                                                    {"Cookie", "SESSabc=x y;z"}});
        // respondio tells that an answer arrived, whatever its status; ok200 is narrower and stays
        // false for a 302.
        QVERIFY(r.respondio);
        QCOMPARE(r.estado, 302);
        QVERIFY(!r.ok200());

        // The same again: a new connection, and the cookie of the first answer is not sent.
        const RespuestaHttps r2 = ClienteHttps::get(QUrl(fake.base() + "/get_queue"), {{"Accept", "*/*"}});
        QCOMPARE(r2.estado, 302);

        const auto ps = fake.peticiones();
        QCOMPARE(ps.size(), 2);
        QCOMPARE(ps[0].metodo, QByteArray("GET"));
        QCOMPARE(ps[0].ruta, QByteArray("/get_queue"));
        const QList<QByteArray> propias = {"Accept", "Content-Type", "X-CSRF-Token", "Cookie"};
        const QList<QByteArray> nombres = ps[0].nombresCabeceras();
        qInfo() << "Cabeceras de la petición:" << nombres;
        QCOMPARE(sinLasDeQt(nombres), propias);
        // The name comparison above has already shown that the header was sent, so this proves
        // that an empty value goes out as an empty header and is not dropped.
        QCOMPARE(ps[0].cabecera("X-CSRF-Token"), QByteArray(""));
        QCOMPARE(ps[0].cabecera("Cookie"), QByteArray("SESSabc=x y;z"));
        for (const QByteArray &n : nombres)
            QVERIFY2(propias.contains(n) || cabecerasDeQt().contains(n), n.constData());
        // Only logs what Qt added. The Host value contains the fake's port, so a fixed text is
        // printed in its place.
        for (const auto &c : ps[0].cabeceras) {
            if (cabecerasDeQt().contains(c.first))
                qInfo("Qt: %s: %s", c.first.constData(), c.first == "Host" ? "127.0.0.1:<puerto>" : c.second.constData());
        }
        QVERIFY(!ps[1].tieneCabecera("Cookie"));
        // Two requests on two connections: the second call did not reuse the first one's
        // connection.
        QCOMPARE(fake.conexiones(), 2);
    }

    void postFormularioConCamposEnOrden()
    {
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        // An error status with spaces and a line end around the text: the body must still reach
        // the caller, and untrimmed.
        fake.agregar("/rx_pmotriz", RespuestaGuionada::texto("  OK listo \r\n", 500));
        const CamposFormulario campos = {{"usuequipo", "estación 1"}, {"passmaquina", "a&b=c+d %"},
                                         {"num_equipo", ""}, {"datos", " "}};
        // The space becomes %20, not "+", while a real "+" becomes %2B. The accented letter is
        // encoded as its two UTF-8 bytes, %C3%B3. An empty field keeps its name and "=", so
        // num_equipo is still sent.
        QCOMPARE(ClienteHttps::cuerpoFormulario(campos),
                 QByteArray("usuequipo=estaci%C3%B3n%201&passmaquina=a%26b%3Dc%2Bd%20%25&num_equipo=&datos=%20"));

        const RespuestaHttps r = ClienteHttps::postFormulario(QUrl(fake.base() + "/rx_pmotriz"), {}, campos);
        QVERIFY(r.respondio);
        QCOMPARE(r.estado, 500);
        QCOMPARE(r.texto(), QStringLiteral("  OK listo \r\n"));

        const auto ps = fake.peticiones();
        QCOMPARE(ps.size(), 1);
        QCOMPARE(ps[0].metodo, QByteArray("POST"));
        // No headers were passed in, so this Content-Type comes from postFormulario itself.
        QCOMPARE(sinLasDeQt(ps[0].nombresCabeceras()), QList<QByteArray>{"Content-Type"});
        QCOMPARE(ps[0].cabecera("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(!ps[0].tieneCabecera("Accept"));
        QCOMPARE(ps[0].campos, campos);

        // Headers given with a Content-Type keep their order.
        ClienteHttps::postFormulario(QUrl(fake.base() + "/rx_pmotriz"),
                                     {{"Accept", "application/json"},
                                      {"Content-Type", "application/x-www-form-urlencoded"}},
                                     {{"username", ""}, {"password", ""}});
        // value(1) yields a default entry if the second request never arrived, so the comparisons
        // below fail instead of reading past the end.
        const auto p2 = fake.peticiones().value(1);
        // A single Content-Type: the helper does not add its own when the caller has given one.
        QCOMPARE(sinLasDeQt(p2.nombresCabeceras()), (QList<QByteArray>{"Accept", "Content-Type"}));
        QCOMPARE(p2.cuerpo, QByteArray("username=&password="));
    }

    void fallosDeConexion_data()
    {
        // What the operator reads is Spanish; the library's own text stays for the day log.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin respuesta: tiempo agotado") << "tiempo" << "tiempo de espera agotado";
        QTest::newRow("conexión cerrada sin respuesta") << "cerrar" << "el servidor cerró la conexión";
        QTest::newRow("certificado no confiable sin CERTIFICADOSCA")
            << "sinca" << "no se pudo establecer la conexión segura con el servidor (certificado no válido)";
        QTest::newRow("cabecera con salto de línea") << "crlf" << "cabecera no válida: X-CSRF-Token";
        QTest::newRow("nadie escucha") << "puerto" << "el servidor rechazó la conexión";
    }
    void fallosDeConexion()
    {
        QFETCH(QString, caso);
        QFETCH(QString, texto);
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        RespuestaGuionada r = RespuestaGuionada::texto("OK");
        r.sinRespuesta = caso == "tiempo";
        r.cerrar = caso == "cerrar";
        fake.agregar("/x", r);
        // Cleared after the fake has started, so only the client side loses the authority that
        // vouches for the fake's certificate.
        if (caso == "sinca")
            ESTACION.CERTIFICADOSCA.clear();
        CabecerasHttp cabeceras = {{"Accept", "application/json"}};
        // Written out unchanged, this value would end the header line and start a second header,
        // X-Otro. The call must refuse it, name the header in the error and send nothing.
        if (caso == "crlf")
            cabeceras.append(qMakePair(QByteArray("X-CSRF-Token"), QByteArray("abc\r\nX-Otro: 1")));
        QString base = fake.base();
        if (caso == "puerto") {
            ServidorHttpsFake otro;
            base = otro.base();
        } // the other server has stopped: its port no longer listens

        // Only the silent server is waited out; every other failure gets a time-out that no slow
        // handshake reaches, so that a closed connection is never taken for a time-out.
        const int espera = caso == "tiempo" ? 400 : 60000;
        QElapsedTimer reloj;
        reloj.start();
        const RespuestaHttps res = ClienteHttps::get(QUrl(base + "/x"), cabeceras, espera);
        QVERIFY(!res.respondio);
        QCOMPARE(res.error, texto);
        // detalle is filled for the closed connection, the rejected certificate and the refused
        // port. It stays empty for the time-out and the invalid header.
        QCOMPARE(!res.detalle.isEmpty(), caso == "cerrar" || caso == "sinca" || caso == "puerto");
        QCOMPARE(res.tiempoAgotado, caso == "tiempo");
        QVERIFY(res.cuerpo.isEmpty());
        // The 400 ms wait gets up to 30 s, leaving room for a slow machine. The other cases must
        // end before their own 60 s limit, which shows that they failed by themselves.
        QVERIFY(reloj.elapsed() < (caso == "tiempo" ? 30000 : espera));
        if (caso == "crlf" || caso == "sinca" || caso == "puerto")
            QCOMPARE(fake.peticiones().size(), 0);
    }

    void descargaAArchivo_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<qint64>("declarado");
        QTest::addColumn<qint64>("maximo");
        QTest::addColumn<bool>("escrito");
        QTest::newRow("completa") << 200 << qint64(-1) << qint64(1 << 20) << true;
        // The body has 50000 bytes but 100000 are announced, so the transfer ends early and must
        // count as failed despite status 200.
        QTest::newRow("más corta que Content-Length") << 200 << qint64(100000) << qint64(1 << 20) << false;
        // 50000 bytes against a limit of 1000; the other rows allow 1048576.
        QTest::newRow("mayor que el límite") << 200 << qint64(-1) << qint64(1000) << false;
        QTest::newRow("estado 404") << 404 << qint64(-1) << qint64(1 << 20) << false;
    }
    void descargaAArchivo()
    {
        QFETCH(int, estado);
        QFETCH(qint64, declarado);
        QFETCH(qint64, maximo);
        QFETCH(bool, escrito);
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        QByteArray paquete;
        // The bytes run from 0 to 250 and include zeros and line ends, so any text conversion
        // would show. As 251 is not a power of two, a lost or repeated 4096-byte block would also
        // shift the pattern.
        for (int i = 0; i < 50000; ++i)
            paquete += char(i % 251);
        RespuestaGuionada r = RespuestaGuionada::texto(paquete, estado);
        r.largoDeclarado = declarado;
        fake.agregar("/pkg.tgz", r);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("pkg.tgz");
        {
            // The inner block closes this file before the download starts. Its content shows later
            // whether a failed download left the earlier file untouched.
            QFile previo(ruta);
            QVERIFY(previo.open(QIODevice::WriteOnly));
            previo.write("anterior");
        }
        const RespuestaHttps res = ClienteHttps::descargar(QUrl(fake.base() + "/pkg.tgz"), {}, ruta, maximo, 60000);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), escrito ? paquete : QByteArray("anterior"));
        QCOMPARE(res.ok200(), escrito);
        // Empty on success too, because the body goes to the file and not into memory for the
        // caller.
        QVERIFY(res.cuerpo.isEmpty());
        if (estado == 404)
            QVERIFY(res.respondio);
    }

    // The function given to QThread::create runs without an event loop of the thread's own, so the
    // helper has to do its waiting itself.
    void desdeUnHiloDeTrabajo()
    {
        ServidorHttpsFake fake;
        QVERIFY2(fake.iniciado(), qPrintable(fake.error()));
        fake.agregar("/next_offline", RespuestaGuionada::texto("SI"));
        RespuestaHttps res;
        // The lambda writes res by reference, so res must outlive the thread and may be read only
        // after wait() has returned.
        QThread *hilo = QThread::create([&] {
            res = ClienteHttps::postFormulario(QUrl(fake.base() + "/next_offline"), {}, {{"usuequipo", "u"}});
        });
        hilo->start();
        // This blocks the test's thread, so the fake has to answer without help from that thread's
        // event loop.
        QVERIFY(hilo->wait(120000));
        // The caller owns the object that create() returns, and a QThread must have finished
        // before it is deleted.
        delete hilo;
        QVERIFY(res.ok200());
        QCOMPARE(res.texto(), QStringLiteral("SI"));
    }
};

// Needs only a core application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestClienteHttps)
#include "tst_clientehttps.moc"
