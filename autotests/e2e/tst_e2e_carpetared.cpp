// An exam from a request file on the mounted share through the real station with its own
// share services: the patient list shows the request, the exam starts from the entry, the save
// writes "resumen.dat" and its copy in "Output/", the end of the exam copies the flat files to
// the share and marks the exam delivered, and the request is removed from the list.
#include "core/mdiprincipal.h"
#include "e2eestacion.h"
#include "exchange/serviciosestacion.h"
#include "results/almacen/guardado.h"

#include <QListWidget>
#include <QtTest>

using namespace klov;
using klov::testing::EstacionE2E;
using klov::testing::fila;

class TstE2ECarpetaRed : public QObject {
    Q_OBJECT
private slots:
    void examenDesdeArchivoDeSolicitud()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        setServicios(&serviciosEstacion());
        struct Restaurar {
            ~Restaurar() { setServicios(nullptr); }
        } restaurar;

        const QString tiempo = QString::number(segundosUnixLocales(QDateTime::currentDateTime()) - 5);
        const QString archivo = QStringLiteral("red/Input/CC52000111_") + tiempo + QStringLiteral(".zuq");
        e.dir.write(archivo, R"({"VERSION":2,"IDENTIFICACION":"CC52000111","NOMBRE":"MARTA","APELLIDO":"GIL","NUMREFERENCIA":"41",
            "EXAMENES":"AtencionConcentrada.klov","INTEGRADOR":"1","CATLICENCIA":"B1","ESCOLARIDAD":"4","SEXO":"F",
            "CIUDAD":"11001","FECHANACIMIENTO":"1991-03-04"})");
        servicioCarpeta().VERLISTADOPACIENTES();
        QListWidget *lista = e.principal->ListBox_listapacientes;
        QCOMPARE(lista->count(), 1);
        QCOMPARE(lista->item(0)->text(), QStringLiteral("[O] MARTA GIL (CC52000111)"));
        QCOMPARE(INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA[0], tiempo);

        QVERIFY2(e.iniciarDesdeLista(lista->item(0), QStringLiteral("enter")),
                 qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        QCOMPARE(e.datosConfirmados, (QStringList{"41", "MARTA", "GIL", "52000111"}));
        QCOMPARE(e.ventanasPrueba, QStringList{QStringLiteral("TFormAtencion")});

        const QVariantMap pg = fila(QStringLiteral("select * from pr_general_resumen"));
        QCOMPARE(pg.value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("O"));
        QCOMPARE(pg.value(QStringLiteral("ENVIADORED")).toString(), QStringLiteral("S"));
        const QString examen = QStringLiteral("CC52000111_") + QString::number(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR);
        const QString dia = QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + u'/' + examen + u'/';
        const QByteArray resumen = e.dir.read(dia + QStringLiteral("resumen.dat"));
        QVERIFY(resumen.startsWith("[\"ZUQ-04\"") && resumen.endsWith("]\n"));
        // The summary copy of the share's "Output/" (written again by the end-of-exam screen's
        // export from the saved history row).
        const QByteArray copia = e.dir.read(QStringLiteral("red/Output/CC52000111_")
                                            + QString::number(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO) + QStringLiteral(".dat"));
        QVERIFY(copia.startsWith("[\"ZUQ-04\"") && copia.endsWith("]\n"));
        QVERIFY(copia.contains("\"52000111\""));
        // The end of the exam copied its files to the share.
        QCOMPARE(e.dir.read(QStringLiteral("red/resumen.dat")), resumen);
        QCOMPARE(e.dir.read(QStringLiteral("red/atencion.dat")), e.dir.read(dia + QStringLiteral("atencion.dat")));
        QCOMPARE(e.dir.read(QStringLiteral("red/general.dat")), e.dir.read(dia + QStringLiteral("general.dat")));
        // The request is gone and the list refreshed.
        QVERIFY(!QFile::exists(e.dir.file(archivo)));
        QCOMPARE(lista->count(), 0);
    }
};

QTEST_MAIN(TstE2ECarpetaRed)
#include "tst_e2e_carpetared.moc"
