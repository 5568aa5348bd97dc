#include "core/servicios.h"
#include "platform/daylog.h"
#include "testsupport.h"

#include <QtTest>

using namespace klov;
using namespace klov::testing;

// The remote-service stand-ins: each call says in the day log that the service is not available
// and reports "not done", installed or answering while nothing is installed.
class TestServicios : public QObject {
    Q_OBJECT
private slots:
    // The stand-ins, installed.
    void standInsReportNothingDone()
    {
        WebNoDisponible web;
        CarpetaNoDisponible carpeta;
        BuzonNoDisponible buzon;
        ActualizacionNoDisponible actualizacion;
        setServicioWeb(&web);
        setServicioCarpeta(&carpeta);
        setServicioBuzon(&buzon);
        setServicioActualizacion(&actualizacion);
        QCOMPARE(&servicioWeb(), &web);
        QCOMPARE(&servicioCarpeta(), &carpeta);
        QCOMPARE(&servicioBuzon(), &buzon);
        QCOMPARE(&servicioActualizacion(), &actualizacion);
        comprobarNadaHecho();
        setServicios(nullptr);
    }

    // Nothing installed: each peer's stand-in answers the same.
    void nothingInstalledReportsNothingDone()
    {
        setServicios(nullptr);
        QVERIFY(dynamic_cast<WebNoDisponible *>(&servicioWeb()));
        QVERIFY(dynamic_cast<CarpetaNoDisponible *>(&servicioCarpeta()));
        QVERIFY(dynamic_cast<BuzonNoDisponible *>(&servicioBuzon()));
        QVERIFY(dynamic_cast<ActualizacionNoDisponible *>(&servicioActualizacion()));
        comprobarNadaHecho();
    }

private:
    void comprobarNadaHecho()
    {
        TempProgramDir dir;
        INTERCAMBIO.reset();
        ServicioWeb &w = servicioWeb();
        ServicioCarpeta &c = servicioCarpeta();
        ServicioBuzon &b = servicioBuzon();
        ServicioActualizacion &a = servicioActualizacion();
        c.INICIARHILOCARPETARED();
        b.INICIARHILOBUZON();
        QVERIFY(!w.VERIFICARUSUARIOQUVOWEB(QStringLiteral("u"), QStringLiteral("secreto-web")));
        QVERIFY(w.GETDATOSUSUARIOQUVOWEB(QString()).isEmpty());
        QVERIFY(!w.PACIENTEENESTECONSULTORIO(QStringLiteral("CC1"), QStringLiteral("H")));
        QVERIFY(!w.CANCELARPRUEBAQUVOWEB());
        QCOMPARE(w.ENVIODATOSQUVOWEB(QStringLiteral("r"), QStringLiteral("1"), QStringLiteral("CC")), 0);
        QVERIFY(!b.REENVIARDOCUMENTO(QStringLiteral("1"), QStringLiteral("2026-01-01")));
        c.CONEXIONCARPETAREDSINHILO();
        QVERIFY(c.OBTENERRUTACOMPARTIDA(QStringLiteral("//srv/share")).isEmpty());
        // No request is found: twelve empty fields, as a share without requests answers.
        QCOMPARE(c.GETDATOSUSUARIOCARPETA(QString()), QStringLiteral("\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""));
        const ResumenEscrito r = c.ENVIARARCHPLANODOCUMENTOACTUAL(QStringLiteral("1"), QStringLiteral("CC"));
        QVERIFY(!r.examen && !r.salida);
        QVERIFY(!c.ENVIODATOSRED(QStringLiteral("1"), QStringLiteral("CC"), 3));
        QVERIFY(!c.REENVIARARCHPLANODOCUMENTO(QStringLiteral("1"), QStringLiteral("2026-01-01")));
        c.VERLISTADOPACIENTES();
        QVERIFY(a.CONEXIONACTUALIZACION().isEmpty());
        a.REINICIARINSTALAR();

        QStringList lines =
            QString::fromUtf8(dir.read(DayLog::pathForToday().mid(dir.path().size()))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per call: the web login window and the browser button are the shell's.
        QCOMPARE(lines.size(), 17);
        for (const QString &l : lines)
            QVERIFY2(l.endsWith(QStringLiteral(": función no disponible todavía")), qPrintable(l));
        QCOMPARE(lines.removeDuplicates(), 0);
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QLatin1String("secreto-web")));
        // Nothing was marked as connected, validated or logged in.
        QVERIFY(!INTERCAMBIO.CARPETAREDCONECTADA && !INTERCAMBIO.CONEXIONSERVIDORWEB && !INTERCAMBIO.LOGIN_OK
                && !INTERCAMBIO.FTPCONEXIONOK && !INTERCAMBIO.DESCACTENPROCESO);
    }
};

QTEST_MAIN(TestServicios)
#include "tst_servicios.moc"
