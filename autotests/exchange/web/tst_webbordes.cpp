// The web system at its edges, against the local HTTPS fake: pending sends of the results query,
// plain HTTP addresses, the bound of result posts, pending rows that share a start time, server
// errors, answers that cannot be read, the login window as a connection, and the windows waiting
// while a request runs.
#include "exchange/web/formloginquvoweb.h"
#include "exchange/web/jsonordenado.h"
#include "exchange/serviciosestacion.h"
#include "exchange/web/webquvo.h"
#include "results/almacen/basedatos.h"
#include "results/consultas/frreporteconsultaresul.h"
#include "servidorhttpsfake.h"
#include "webfixture.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/principal.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

class TestWebBordes : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacionWeb> m_web;

    ServidorHttpsFake &fake() { return m_web->fake; }

private slots:
    void init()
    {
        m_web = std::make_unique<EstacionWeb>();
        QVERIFY2(fake().iniciado(), qPrintable(fake().error()));
        CONFIGURACION.PASSWORD_QUVOWEB = QStringLiteral("clave1");
        setServicios(&serviciosEstacion());
    }

    void cleanup()
    {
        setServicios(nullptr);
        m_web.reset();
    }

    // "Envio Resultados Pendientes" posts the saved exam with its own reference number and marks
    // only that row: not the exam last run at this station, and no live-form message.
    void pendientesConSuPropiaReferencia()
    {
        filaWeb(0, "5150", "CC", "W", "0", "N", 0, "2026-12-01 08:00:00", "2026-12-01 08:30:00");      // on-line, left "N" by a 503
        filaWeb(900, "5150", "CC", "W", "1", "N", 4242, "2026-12-02 09:00:00", "2026-12-02 09:30:00"); // off-line
        {
            // Texts of the web system wider than their columns: cut whole characters only.
            DbConnection db;
            db.exec(QStringLiteral("UPDATE pr_general_resumen SET CIUDAD = ?, ESCOLARIDAD = ? WHERE NEXAMEN = 900"),
                    {QString::fromUtf8("Bogotá"), QStringLiteral("Universitaria")});
        }
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("5150");
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 0; // the last exam run here
        MDIPRINCIPAL.NUMEROCONSECUTIVO = 77;
        fake().agregar("/rx_pmotriz", RespuestaGuionada::texto("OK"));
        TFrreporteconsultaresul w;
        m_web->dialogos.requests.clear();
        w.Button_EnvioResultPendientes->click();
        const auto ps = fake().peticiones();
        QCOMPARE(ps.size(), 1);
        QCOMPARE(ps[0].campo("nid"), QStringLiteral("4242"));
        QCOMPARE(ps[0].campo("doc"), QStringLiteral("CC5150"));
        const QString registro = ps[0].campo("datosexamen");
        QVERIFY(registro.contains(QStringLiteral("\"4242\",\"CC\",\"5150\",\"2026-12-02 09:00:00\"")));
        QVERIFY2(registro.contains(QStringLiteral(",\"Bogot\",\"\",\"\",\"\",\"Un\",")), qPrintable(registro));
        QVERIFY(registro.endsWith(QStringLiteral(",\"2026-12-02 09:30:00\",\"\"]")));
        QCOMPARE(marcaWeb(900), QStringLiteral("S"));
        QCOMPARE(marcaWeb(0), QStringLiteral("N"));
        QCOMPARE(m_web->dialogos.texts(),
                 QStringList{QString::fromUtf8("!El proceso de Envios de Resultados a Finalizado¡\n\r\n\rSe han "
                                               "Enviado:1 de 1 Resultados de Examenes.")});
    }

    // Plain HTTP is refused before anything is sent, with a message that names the setting; the
    // built-in addresses are HTTPS.
    void direccionHttpRechazada()
    {
        QVERIFY(ESTACION.URLQUVOWEB.startsWith(QStringLiteral("https://")));
        QVERIFY(ESTACION.URLQUVOWEBPRUEBA.startsWith(QStringLiteral("https://")));
        QVERIFY(ESTACION.URLTIENDA.startsWith(QStringLiteral("https://")));

        const QString http = QStringLiteral("http://127.0.0.1:") + QString::number(fake().puerto());
        ESTACION.URLQUVOWEBPRUEBA = http;
        INTERCAMBIO.CONEXIONSERVIDORQUVOWEB = http;
        filaWeb(5, "600", "CC", "W", "0", "N", 61, "2026-12-01 08:00:00", "2026-12-01 08:30:00");
        QVERIFY(!serviciosEstacion().VERIFICARUSUARIOQUVOWEB(QStringLiteral("u"), QStringLiteral("p")));
        web::ejecutarBuzon();
        QCOMPARE(serviciosEstacion().GETDATOSUSUARIOQUVOWEB(QString()), QString());
        const QString aviso = QString::fromUtf8("La dirección del servidor Quvo Web (ajuste URLQUVOWEBPRUEBA) no es una "
                                                "dirección https://: no se envía nada al servidor.");
        QCOMPARE(m_web->dialogos.texts(), (QStringList{aviso, aviso, aviso,
                                                   QStringLiteral("Error en la conexion con el servidor Login (1).")}));
        QCOMPARE(marcaWeb(5), QStringLiteral("N"));
        // The client itself serves no other scheme, for the store too.
        const RespuestaHttps r = ClienteHttps::get(QUrl(http + QStringLiteral("/storews/firmware.json")));
        QVERIFY(!r.respondio);
        QCOMPARE(fake().conexiones(), 0);

        m_web->dialogos.requests.clear();
        ESTACION.URLTIENDA = QStringLiteral("http://127.0.0.1:1");
        QCOMPARE(serviciosEstacion().CONEXIONACTUALIZACION(), QString());
        QCOMPARE(m_web->dialogos.texts(),
                 QStringList{QString::fromUtf8("La dirección del servidor de Actualizaciones (ajuste URLTIENDA) no es una "
                                               "dirección https://: no se envía nada al servidor.")});
        QVERIFY(!INTERCAMBIO.DESCACTENPROCESO);
    }

    // A result post waits longer than the other calls: a web system that takes 1.5 s still gets
    // its answer read, where a cancellation under a 300 ms bound gives up.
    void envioDeResultadoConSuPropioLimite()
    {
        QCOMPARE(web::tiempoPeticionMs(), 30000);
        QCOMPARE(web::tiempoEnvioResultadoMs(), 120000);
        web::setTiemposMs(300, 0);
        RespuestaGuionada lenta = RespuestaGuionada::texto("OK");
        lenta.demoraMs = 1500;
        fake().agregar("/rx_pmotriz", lenta);
        QCOMPARE(web::envioDatosGuardado(QStringLiteral("[\"r\"]"), QStringLiteral("1"), QStringLiteral("CC"),
                                         QStringLiteral("0")),
                 1);
        filaWeb(8, "800", "CC", "W", "1", "N", 81, "2026-12-01 08:00:00", "2026-12-01 08:30:00");
        QVERIFY(serviciosEstacion().REENVIARDOCUMENTO(QStringLiteral("800"), QStringLiteral("2026-12-01 08:30:00")));
        QCOMPARE(marcaWeb(8), QStringLiteral("S"));
        m_web->dialogos.requests.clear();
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("1");
        QVERIFY(!serviciosEstacion().CANCELARPRUEBAQUVOWEB());
        QCOMPARE(m_web->dialogos.texts(), QStringList{QStringLiteral("Error en la conexion con el servidor Login. Codigo:0035")});
    }

    // Two pending rows with one start time: each is posted once and each answer marks its own row.
    void buzonConDosFilasDeUnMismoInicio()
    {
        filaWeb(20, "2000", "CC", "W", "0", "N", 201, "2026-12-01 08:00:00", "2026-12-01 08:30:00");
        filaWeb(21, "2000", "CC", "W", "0", "N", 211, "2026-12-01 08:00:00", "2026-12-01 09:30:00");
        fake().setManejador([](const PeticionRegistrada &p) {
            return RespuestaGuionada::texto(p.campo("nid") == "211" ? "OK" : "ERROR#212");
        });
        web::ejecutarBuzon();
        QStringList nids;
        for (const auto &p : fake().peticiones())
            nids << p.campo("nid");
        QCOMPARE(nids, (QStringList{"211", "201"}));
        QCOMPARE(marcaWeb(21), QStringLiteral("S"));
        QCOMPARE(marcaWeb(20), QStringLiteral("N"));
    }

    // A 5xx is no answer of the web system: no cancellation confirmed, and the answer box of the
    // mailbox and the resend says what the station made of it, not the page's text.
    void erroresDelServidor()
    {
        fake().agregar("/rx_pmotriz", RespuestaGuionada::texto("OK", 503));
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("42");
        QVERIFY(!serviciosEstacion().CANCELARPRUEBAQUVOWEB());
        QVERIFY(m_web->dialogos.texts().isEmpty());

        filaWeb(3, "300", "CC", "W", "0", "N", 31, "2026-12-01 08:00:00", "2026-12-01 08:30:00");
        web::ejecutarBuzon();
        QVERIFY(serviciosEstacion().REENVIARDOCUMENTO(QStringLiteral("300"), QStringLiteral("2026-12-01 08:30:00")));
        const QString caja = QString::fromUtf8("El servidor Quvo Web respondió con un error (HTTP 503): el examen no fue "
                                               "recibido y queda pendiente de envío.");
        QCOMPARE(m_web->dialogos.texts(), (QStringList{caja, caja}));
        QCOMPARE(marcaWeb(3), QStringLiteral("N"));
    }

    // A queue answer that is not JSON: the station says it could not read it (in readable
    // Spanish) instead of reporting an empty queue.
    void colaIlegible()
    {
        fake().agregar("/quvo-client/user/login.json",
                       RespuestaGuionada::texto(R"({"sessid":"S","session_name":"N","token":"T"})"));
        fake().agregar("/get_queue", RespuestaGuionada::texto("<html>mantenimiento</html>"));
        QString error;
        try {
            serviciosEstacion().GETDATOSUSUARIOQUVOWEB(QString());
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, QString::fromUtf8("No se pudo leer la respuesta del servidor Quvo Web (cola de pacientes): "
                                          "valor no válido (posición 0)"));
        QVERIFY(m_web->dialogos.texts().isEmpty());
    }

    // A login accepted in the window counts as a connected web system.
    void loginEnLaVentanaConecta()
    {
        fake().agregar("/next_offline", RespuestaGuionada::texto("CTAOK"));
        int llamadas = 0;
        ALCONECTARSERVIDORWEB([&] { ++llamadas; });
        TFormLoginQuvoWeb w;
        w.Button_pass->click();
        ALCONECTARSERVIDORWEB(nullptr);
        QVERIFY(INTERCAMBIO.LOGIN_OK);
        QVERIFY(INTERCAMBIO.CONEXIONSERVIDORWEB);
        QCOMPARE(llamadas, 1);
    }

    // While a post waits for its slow answer the window shows the wait cursor and takes no
    // clicks: a click on "Reenviar Resultados" in the middle of "Envio Resultados Pendientes"
    // posts nothing more.
    void laVentanaEsperaDuranteUnEnvio()
    {
        filaWeb(900, "5150", "CC", "W", "1", "N", 4242, "2026-12-02 09:00:00", "2026-12-02 09:30:00");
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("5150");
        RespuestaGuionada lenta = RespuestaGuionada::texto("OK");
        lenta.demoraMs = 1500;
        fake().agregar("/rx_pmotriz", lenta);
        TFrreporteconsultaresul w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ComboBox_SelExamen->setCurrentIndex(1);
        QVERIFY(w.Button_ReenvioResult->isEnabled());
        bool clicado = false;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        QTimer::singleShot(300, &w, [&] {
            clicado = true;
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            QTest::mouseClick(w.Button_ReenvioResult, Qt::LeftButton);
            QTest::mouseClick(w.Button_EnvioResultPendientes, Qt::LeftButton);
        });
        w.Button_EnvioResultPendientes->click();
        QVERIFY(clicado);
        QCOMPARE(fake().peticiones().size(), 1);
        QCOMPARE(cursor, Qt::WaitCursor);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(marcaWeb(900), QStringLiteral("S"));
        // Afterwards the window takes clicks again.
        QTest::mouseClick(w.Button_ReenvioResult, Qt::LeftButton);
        QCOMPARE(m_web->dialogos.texts().last(), QString::fromUtf8("Este Examén ha sido anteriormente Enviado!!"));
    }
};

QTEST_MAIN(TestWebBordes)
#include "tst_webbordes.moc"
