// Resumption after the station was killed: a child process (this executable with "--hijo-e2e")
// runs an exam of attention, multiple reactions and braking on the panel emulator and is killed
// (SIGKILL) during the evaluation of the second test. The station started again on the same
// program folder asks to continue the unfinished exam, runs only the tests not done and ends the
// exam like a new one, with the first test's results kept.
#include "e2eestacion.h"
#include "results/almacen/basedatos.h"
#include "core/settpru.h"

#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

using namespace klov;
using klov::testing::EstacionE2E;
using klov::testing::contar;
using klov::testing::fila;

namespace {

const char *const kMarca = "en_segunda_prueba";

// The child: the station on the given folder; stops in the second test's evaluation, says so
// with a file and waits to be killed.
int hijo(const QString &carpeta)
{
    EstacionE2E e(carpeta);
    e.enPrueba = [&](int paso, PruebaLogica &l) {
        if (paso == 2 && l.ESTADO == prueba::ENPRUEBA && l.CONTEOSERIES >= 1) {
            QFile marca(carpeta + QLatin1String(kMarca));
            if (marca.open(QIODevice::WriteOnly))
                marca.write(QByteArray::number(MDIPRINCIPAL.NUMEROINTERNOEXAMEN));
            marca.close();
            for (;;) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(5);
            }
        }
    };
    if (!e.arrancar() || !e.iniciarPrueba()) {
        fprintf(stderr, "child: %s | %s\n", qPrintable(e.error), qPrintable(e.dialogos.texts().join(u'|')));
        return 2;
    }
    fprintf(stderr, "child: the exam ended without reaching the second test\n");
    return 3;
}

} // namespace

class TstE2EReanudar : public QObject {
    Q_OBJECT
private slots:
    void examenMatadoSeReanudaEnLaPrimeraPruebaPendiente()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(), qPrintable(e.error));
        const QString carpeta = e.dir.path();
        QDir().mkpath(carpeta + QStringLiteral("tmp"));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), carpeta + QStringLiteral("tmp"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        klov::testing::iniciarPrograma(p, QCoreApplication::applicationFilePath(), {QStringLiteral("--hijo-e2e"), carpeta});
        QVERIFY(p.waitForStarted(5000));
        QDeadlineTimer limite(60000);
        while (!QFile::exists(carpeta + QLatin1String(kMarca)) && p.state() == QProcess::Running && !limite.hasExpired())
            p.waitForFinished(20);
        QVERIFY2(QFile::exists(carpeta + QLatin1String(kMarca)), p.readAll().constData());
        p.kill(); // SIGKILL
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);

        // What the killed exam left: open progress file, attention done, reactions not.
        QStringList lineas = settpru::leer();
        QCOMPARE(lineas.value(0), QStringLiteral("0"));
        QCOMPARE(lineas.mid(7, 6), (QStringList{"1", "1", "1", "0", "1", "0"}));
        const QVariantMap atencionAntes = fila(QStringLiteral("select * from bd_atencion_resumen"));
        QCOMPARE(atencionAntes.value(QStringLiteral("TACIERTOS")).toInt(), 60);
        const QString dia = QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                            + QStringLiteral("/CC79123456_0/");
        const QByteArray datAntes = e.dir.read(dia + QStringLiteral("atencion.dat"));
        QVERIFY(!datAntes.isEmpty());
        QCOMPARE(contar(QStringLiteral("bd_reaccion_resumen")), 0);
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 0);

        // The station again on the same folder.
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        QVERIFY2(!e.dialogos.texts().join(u'|').contains(QStringLiteral("Actualización Realizada")),
                 "the version marker of the first run was not kept");
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 0);
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));

        // The question, answered Yes, named the two pending tests only.
        QString pregunta;
        for (const auto &r : std::as_const(e.dialogos.requests))
            if (r.title == QStringLiteral("Finalización de Prueba: Pendiente"))
                pregunta = r.text;
        QVERIFY2(!pregunta.isEmpty(), qPrintable(e.dialogos.texts().join(u'|')));
        QVERIFY(pregunta.contains(QStringLiteral("Documento:CC79123456")));
        QVERIFY(pregunta.contains(QStringLiteral("- Reacciones Multiples.\n\r- Frenado.\n\r")));
        QVERIFY(!pregunta.contains(QStringLiteral("- Atención.")));

        // Only the pending tests ran, without entry or selection window; one end-of-exam screen.
        QVERIFY(e.ventanasSesion.isEmpty());
        QCOMPARE(e.ventanasPrueba, (QStringList{"TFormReacciones", "TFormFrenado"}));
        QCOMPARE(e.pantallasFinales, 1);

        // The exam ended like a new one: closed, saved with all three tests, the next number 1.
        lineas = settpru::leer();
        QCOMPARE(lineas.value(0), QStringLiteral("1"));
        QCOMPARE(lineas.mid(7, 6), (QStringList{"1", "1", "1", "1", "1", "1"}));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 0);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 1);
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_atencion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_reaccion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_frenado_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("bd_atencion")), 60);

        // The first test's results are those of the killed run.
        const QVariantMap atencionDespues = fila(QStringLiteral("select * from pr_atencion_resumen"));
        for (const char *c : {"NEXAMEN", "TACIERTOS", "PTIEMPOS", "PTIEMPACIE", "VALORT_TMRR", "VALORT_TMRA", "VALORT_ERR", "FECHA"})
            QCOMPARE(atencionDespues.value(QLatin1String(c)).toString(), atencionAntes.value(QLatin1String(c)).toString());
        QCOMPARE(e.dir.read(dia + QStringLiteral("atencion.dat")), datAntes);
        QCOMPARE(fila(QStringLiteral("select RESULTADO from pr_general_resumen")).value(QStringLiteral("RESULTADO")).toString(),
                 QStringLiteral("A"));

        // The resumed exam's files joined the same exam folder; general.dat now ends in CR LF.
        const QByteArray general = e.dir.read(dia + QStringLiteral("general.dat"));
        QVERIFY2(general.endsWith(",CC,79123456\r\n"), general.constData());
        QVERIFY(QFile::exists(e.dir.file(dia + QStringLiteral("reaccion.dat"))));
        QVERIFY(QFile::exists(e.dir.file(dia + QStringLiteral("frenado.dat"))));
    }

    // An exam whose end-of-exam screen was closed without saving is continued at the next start:
    // no test runs, the screen saves it. The next new exam gets a number of its own, so the
    // history keeps both exams.
    void examenSinGuardarSeReanudaYElSiguienteTieneSuNumero()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        e.pasosElegidos = {1};
        e.pantallasSinGuardar = 1;
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error));
        QCOMPARE(settpru::leer().value(0), QStringLiteral("0"));
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 0);

        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error));
        QVERIFY(e.dialogos.texts().join(u'|').contains(QStringLiteral("* ESTA PRUEBA NO ESTA GUARDADA!!!.")));
        QCOMPARE(e.ventanasPrueba, QStringList{QStringLiteral("TFormAtencion")});
        QCOMPARE(e.pantallasFinales, 2);
        QCOMPARE(settpru::leer().value(0), QStringLiteral("1"));
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 1);

        e.cedula = QStringLiteral("52000111");
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error));
        QCOMPARE(e.ventanasPrueba, (QStringList{"TFormAtencion", "TFormAtencion"}));
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select NEXAMEN, NDOCUMENTO from pr_general_resumen order by NEXAMEN"));
        QStringList filas;
        while (q.next())
            filas << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        QCOMPARE(filas, (QStringList{"0 79123456", "1 52000111"}));
        QCOMPARE(contar(QStringLiteral("pr_atencion_resumen")), 2);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 2);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], "--hijo-e2e") == 0)
        return hijo(QString::fromLocal8Bit(argv[2]));
    TstE2EReanudar t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_e2e_reanudar.moc"
