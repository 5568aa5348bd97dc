// An exam across midnight through the real station and its own services: it starts late on one
// day, the attention test is saved before midnight, the multiple reactions test after it, then the
// end-of-exam screen, the save and the delivery to the share. One clock runs the exam, so every
// date the exam writes is that clock's date at the moment of the write, whichever part writes it:
// "general.dat" and "atencion.dat" in the first day's exam folder, "reaccion.dat" and
// "resumen.dat" in the second's, the summary rows' and the history row's dates, the share's copies
// and the stamp of the summary copy; no day folder of another date (the machine's own date is
// years away from the exam's).
#include "e2eestacion.h"
#include "exchange/serviciosestacion.h"
#include "results/almacen/guardado.h"

#include <QScopeGuard>
#include <QtTest>

using namespace klov;
using klov::testing::EstacionE2E;
using klov::testing::fila;

class TstE2EMedianoche : public QObject {
    Q_OBJECT
private slots:
    void examenQueCruzaLaMedianoche()
    {
        const QDate dia1(2031, 3, 14);
        const QDate dia2 = dia1.addDays(1);
        EstacionE2E e(QString(), QDateTime(dia1, QTime(23, 50, 0)));
        QVERIFY2(e.instalar(), qPrintable(e.error));
        setServicios(&serviciosEstacion());
        const auto restaurar = qScopeGuard([] { setServicios(nullptr); });
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        QVERIFY(QDir().mkpath(e.dir.file(QStringLiteral("red/Output"))));

        // The reactions window opens 20 s after midnight.
        e.pasosElegidos = {1, 2};
        e.emu.setFps(120);
        e.prepararOperador();
        const FabricaPrueba reacciones = *fabricaPrueba(2);
        QDateTime finAtencion;
        registrarPrueba(2, FabricaPrueba{[&e, &finAtencion, crear = reacciones.crear](QWidget *owner) {
                                             finAtencion = e.reloj.now();
                                             const QDateTime pasada(finAtencion.date().addDays(1), QTime(0, 0, 20));
                                             e.reloj.advance(finAtencion.msecsTo(pasada));
                                             return crear(owner);
                                         },
                                         reacciones.asignarGlobal, reacciones.nombre});
        e.principal->Button_Iniciar->click();
        QVERIFY2(e.error.isEmpty(), qPrintable(e.error + QStringLiteral(" | dialogs: ") + e.dialogos.texts().join(u'|')));
        QCOMPARE(e.ventanasPrueba, (QStringList{QStringLiteral("TFormAtencion"), QStringLiteral("TFormReacciones")}));
        QCOMPARE(e.pantallasFinales, 1);
        QCOMPARE(finAtencion.date(), dia1); // attention was saved before midnight
        QCOMPARE(e.reloj.now().date(), dia2);

        // Day folders: the two days of the exam and no other.
        const QString bd2 = e.dir.file(QStringLiteral("BD2"));
        const QString nombre1 = dia1.toString(QStringLiteral("ddMMyyyy"));
        const QString nombre2 = dia2.toString(QStringLiteral("ddMMyyyy"));
        QCOMPARE(QDir(bd2).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), (QStringList{nombre1, nombre2}));
        const QString examen1 = QStringLiteral("BD2/") + nombre1 + QStringLiteral("/CC79123456_0/");
        const QString examen2 = QStringLiteral("BD2/") + nombre2 + QStringLiteral("/CC79123456_0/");
        const auto archivos = [&e](const QString &carpeta) {
            return QDir(e.dir.file(carpeta)).entryList(QDir::Files, QDir::Name);
        };
        QCOMPARE(archivos(examen1), (QStringList{QStringLiteral("atencion.dat"), QStringLiteral("general.dat")}));
        QCOMPARE(archivos(examen2), (QStringList{QStringLiteral("reaccion.dat"), QStringLiteral("resumen.dat")}));

        // The share holds each file as its exam folder does.
        for (const QString &f : {examen1 + QStringLiteral("general.dat"), examen1 + QStringLiteral("atencion.dat"),
                                 examen2 + QStringLiteral("reaccion.dat"), examen2 + QStringLiteral("resumen.dat")}) {
            const QByteArray datos = e.dir.read(f);
            QVERIFY2(!datos.isEmpty(), qPrintable(f));
            QVERIFY2(e.dir.read(QStringLiteral("red/") + QFileInfo(f).fileName()) == datos, qPrintable(f));
        }

        // Rows: each test's summary dated when it was saved; the history row begins on the first
        // day and ends on the second, as the summary files say.
        const QVariantMap general = fila(QStringLiteral("select * from pr_general_resumen"));
        const QString inicio = general.value(QStringLiteral("FECHA_INICIO")).toString();
        const QString final_ = general.value(QStringLiteral("FECHA_FINAL")).toString();
        QVERIFY2(inicio.startsWith(QStringLiteral("2031-03-14 23:50:")), qPrintable(inicio));
        QVERIFY2(final_.startsWith(QStringLiteral("2031-03-15 00:")), qPrintable(final_));
        const QString fechaAtencion = fila(QStringLiteral("select FECHA from pr_atencion_resumen")).value(QStringLiteral("FECHA")).toString();
        const QString fechaReacciones = fila(QStringLiteral("select FECHA from pr_reaccion_resumen")).value(QStringLiteral("FECHA")).toString();
        QVERIFY2(fechaAtencion.startsWith(QStringLiteral("2031-03-14 23:5")), qPrintable(fechaAtencion));
        QVERIFY2(fechaReacciones.startsWith(QStringLiteral("2031-03-15 00:0")), qPrintable(fechaReacciones));
        QVERIFY2(fechaReacciones <= final_, qPrintable(fechaReacciones + QStringLiteral(" / ") + final_));
        QVERIFY(QString::fromUtf8(e.dir.read(examen2 + QStringLiteral("resumen.dat"))).contains(final_));

        // The summary copy and the report's PDF are stamped with the save's moment on the same
        // clock.
        const qint64 guardado = segundosUnixLocales(QDateTime::fromString(final_, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO, guardado);
        QCOMPARE(QDir(e.dir.file(QStringLiteral("red/Output"))).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("CC79123456_%1.dat").arg(guardado), QStringLiteral("CC79123456_%1.pdf").arg(guardado)}));
        QCOMPARE(e.dir.read(QStringLiteral("red/Output/CC79123456_%1.dat").arg(guardado)),
                 e.dir.read(examen2 + QStringLiteral("resumen.dat")));
        // Nothing of the exam is left for a later start.
        QVERIFY(!HAYRESUMENPENDIENTE());
    }
};

QTEST_MAIN(TstE2EMedianoche)
#include "tst_e2e_medianoche.moc"
