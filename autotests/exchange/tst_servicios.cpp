#include "exchange/servicios.h"
#include "platform/daylog.h"
#include "testsupport.h"

#include <QtTest>

using namespace klov;
using namespace klov::testing;

// Until the remote exchange is built, every service says in the day log that it is not available
// and reports "not done".
class TestServicios : public QObject {
    Q_OBJECT
private slots:
    // The exchange's stand-in, installed.
    void standInsReportNothingDone()
    {
        ServiciosNoDisponibles standIn;
        setServicios(&standIn);
        comprobarNadaHecho(servicios());
        setServicios(nullptr);
    }

    // Nothing installed: the core's own stand-in answers the same.
    void nothingInstalledReportsNothingDone()
    {
        setServicios(nullptr);
        QVERIFY(!dynamic_cast<ServiciosNoDisponibles *>(&servicios()));
        comprobarNadaHecho(servicios());
    }

private:
    void comprobarNadaHecho(Servicios &s)
    {
        TempProgramDir dir;
        INTERCAMBIO.reset();
        s.INICIARHILOCARPETARED();
        s.INICIARHILOBUZON();
        QVERIFY(!s.VERIFICARUSUARIOQUVOWEB(QStringLiteral("u"), QStringLiteral("secreto-web")));
        QVERIFY(!s.MOSTRARLOGINQUVOWEB(nullptr));
        QVERIFY(s.GETDATOSUSUARIOQUVOWEB(QString()).isEmpty());
        QVERIFY(!s.PACIENTEENESTECONSULTORIO(QStringLiteral("CC1"), QStringLiteral("H")));
        QVERIFY(!s.CANCELARPRUEBAQUVOWEB());
        QCOMPARE(s.ENVIODATOSQUVOWEB(QStringLiteral("r"), QStringLiteral("1"), QStringLiteral("CC")), 0);
        QVERIFY(!s.REENVIARDOCUMENTO(QStringLiteral("1"), QStringLiteral("2026-01-01")));
        s.Button_QuvoWebClick(nullptr);
        s.CONEXIONCARPETAREDSINHILO();
        QVERIFY(s.OBTENERRUTACOMPARTIDA(QStringLiteral("//srv/share")).isEmpty());
        // No request is found: twelve empty fields, as a share without requests answers.
        QCOMPARE(s.GETDATOSUSUARIOCARPETA(QString()), QStringLiteral("\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\""));
        QVERIFY(!s.ENVIARARCHPLANODOCUMENTOACTUAL(QStringLiteral("1"), QStringLiteral("CC")));
        QVERIFY(!s.ENVIODATOSRED(QStringLiteral("1"), QStringLiteral("CC"), 3));
        QVERIFY(!s.REENVIARARCHPLANODOCUMENTO(QStringLiteral("1"), QStringLiteral("2026-01-01")));
        s.VERLISTADOPACIENTES();
        QVERIFY(s.CONEXIONACTUALIZACION().isEmpty());
        s.Button_ReiniciarInstalarClick();

        QStringList lines =
            QString::fromUtf8(dir.read(DayLog::pathForToday().mid(dir.path().size()))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 19);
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
