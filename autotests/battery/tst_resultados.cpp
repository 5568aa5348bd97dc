// Test result writer: one test's rows in one transaction, flat files, share folder, exam number,
// progress file; failures leave nothing of the test.
#include "core/servicios.h"
#include "pruebafixture.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/encoder.h"
#include "core/settpru.h"
#include "battery/atencion/atencion.h"
#include "battery/frenado/frenado.h"
#include "battery/reacciones/reacciones.h"
#include "battery/resultados.h"

#include <QDate>
#include <QDir>
#include <QtTest>

using namespace klov;
using klov::testing::DialogRecorder;
using klov::testing::TempProgramDir;

namespace {

// The attention rows for the given panel times (an item per time; 0 = missing response).
ResultadoPrueba resultadoAtencion(FakeClock &clock, const QList<int> &tiempos)
{
    // The items pass through the real attention logic, which makes both the rows and the summary.
    // A time above 0 becomes a hit on stimulus 2; anything else becomes a missing response and
    // leaves TIEMPO at its default. {412, 0} therefore ends in the flat file as "1,2,2,412" and
    // "5,3,0,0" after the exam fields.
    PruebaEntorno e;
    e.clock = &clock;
    AtencionLogica l(e);
    for (int t : tiempos) {
        ITEMSREG it;
        if (t > 0) {
            it.ACIERTO = true;
            it.ESTIMULOPEDIDO = it.ESTIMULOCONTESTADO = 2;
            it.TIEMPO = t;
        } else {
            it.SINRESPUESTA = true;
            it.ESTIMULOPEDIDO = 3;
        }
        l.registrarItem(it);
    }
    return l.resultado();
}

// -1 stands for a query that gave no row, such as one on a missing table, so an expected count of
// 0 is not met by a failed query.
int filas(const QString &tabla)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from ") + tabla);
    return q.next() ? q.value(0).toInt() : -1;
}

QStringList columna(const QString &sql)
{
    DbConnection db;
    QSqlQuery q = db.select(sql);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The marker keeps a missing file apart from an empty one. Two missing files still compare equal,
// so a test that compares two reads must first check the content of one.
QByteArray leer(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test runs init before and cleanup after each test. The writer works on the globals
// MDIPRINCIPAL and INTERCAMBIO and on files under dir, so a test must not rely on what an earlier
// one saved.
class TstResultados : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    FakeClock clock{0, QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0))};

private slots:
    // The folder comes first because the paths below are built from it, and the globals are reset
    // before their fields are filled, or the reset would wipe them.
    void init()
    {
        dir = std::make_unique<TempProgramDir>();
        MDIPRINCIPAL.reset();
        INTERCAMBIO.reset();
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("12345678");
        // Both numbers start equal. The first save moves NUMEROINTERNOEXAMEN on to 155, while item
        // rows take their 154 from NUMEROINTEXAMENGUARDAR.
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 154;
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 154;
        MDIPRINCIPAL.FECHAHORAUNIX = 1767225600;
        MDIPRINCIPAL.PATHDIRNAME = dir->path();
        crearEsquemaBaseDatos();
        // The share folder must exist, otherwise the writer reports a disconnected network folder
        // and falls back to the program folder.
        QDir().mkpath(dir->path() + QStringLiteral("red"));
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = dir->path() + QStringLiteral("red/");
        settpru::escribir(settpru::lineasIniciales());
    }
    void cleanup() { dir.reset(); }

    void guardaUnaPrueba()
    {
        DialogRecorder dialogs;
        QVERIFY(guardarResultados(resultadoAtencion(clock, {412, 0, 305})));
        QVERIFY(dialogs.requests.isEmpty());
        QCOMPARE(filas(QStringLiteral("bd_atencion")), 3);
        QCOMPARE(filas(QStringLiteral("bd_atencion_resumen")), 1);
        QCOMPARE(columna(QStringLiteral("select RESULT from bd_atencion order by ITEM")),
                 (QStringList{QStringLiteral("Acierto"), QStringLiteral("Sin Respuesta"), QStringLiteral("Acierto")}));
        // Worked rows: the exam's Unix time, document type and number, then the result code (1
        // hit, 5 no answer), the stimulus asked, the stimulus answered and the time. The missing
        // response has 0 in the last two. Both files must match this byte for byte, \r\n included.
        const QByteArray esperado = "1767225600,\"CC\",\"12345678\",1,2,2,412\r\n"
                                    "1767225600,\"CC\",\"12345678\",5,3,0,0\r\n"
                                    "1767225600,\"CC\",\"12345678\",1,2,2,305\r\n";
        const QString examen = dir->path() + QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
            + QStringLiteral("/CC12345678_154/atencion.dat");
        QCOMPARE(leer(examen), esperado);
        QCOMPARE(leer(dir->path() + QStringLiteral("red/atencion.dat")), esperado);
        // Index 8 of the progress lines is the done mark of the attention test: "0" at the start,
        // "1" once saved.
        QCOMPARE(settpru::leer()[8], QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOATENCION, 1);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155); // first test of the exam
        // Saved again (a repetition): the rows are replaced; the exam number is not advanced.
        QVERIFY(guardarResultados(resultadoAtencion(clock, {500})));
        QCOMPARE(filas(QStringLiteral("bd_atencion")), 1);
        QCOMPARE(filas(QStringLiteral("bd_atencion_resumen")), 1);
        // The summary now holds the single new time, 500. The save counter below still goes up, to
        // 2, because it counts repeated saves too.
        QCOMPARE(columna(QStringLiteral("select PTIEMPACIE from bd_atencion_resumen")), QStringList{QStringLiteral("500")});
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155);
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOATENCION, 2);
    }

    // Saving also clears old day folders in BD2. Those dated 8 and 30 days back go, those of 7 and
    // 31 days stay: four ages, one on either side of both limits.
    void carpetasAntiguas()
    {
        const QDate hoy = QDate::currentDate();
        for (int d : {7, 8, 30, 31})
            QDir().mkpath(dir->path() + QStringLiteral("BD2/") + hoy.addDays(-d).toString(QStringLiteral("ddMMyyyy"))
                          + QStringLiteral("/CC1_1"));
        QVERIFY(guardarResultados(resultadoAtencion(clock, {400})));
        auto existe = [&](int d) {
            return QDir(dir->path() + QStringLiteral("BD2/") + hoy.addDays(-d).toString(QStringLiteral("ddMMyyyy"))).exists();
        };
        QVERIFY(existe(7));
        QVERIFY(!existe(8));
        QVERIFY(!existe(30));
        QVERIFY(existe(31));
    }

    // With INTEGRADOR set to "2", the share copy must equal what flatFileBytes makes of the same
    // rows with that value.
    void integradorCifra()
    {
        MDIPRINCIPAL.INTEGRADOR = QStringLiteral("2");
        QVERIFY(guardarResultados(resultadoAtencion(clock, {412, 0})));
        const QStringList lineas{QStringLiteral("1767225600,\"CC\",\"12345678\",1,2,2,412\r"),
                                 QStringLiteral("1767225600,\"CC\",\"12345678\",5,3,0,0\r")};
        const QByteArray cifrado = flatFileBytes(lineas, QStringLiteral("2"));
        QCOMPARE(leer(dir->path() + QStringLiteral("red/atencion.dat")), cifrado);
        // Without this check the comparison above would also pass if flatFileBytes returned the
        // plain rows.
        QVERIFY(cifrado != joinLines({lineas[0].toUtf8(), lineas[1].toUtf8()}));
    }

    // A missing share folder does not fail the save: the writer warns once, sets the share path to
    // the program folder and goes on.
    void carpetaDeRedFalta()
    {
        DialogRecorder dialogs;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = dir->path() + QStringLiteral("no-montada/");
        QVERIFY(guardarResultados(resultadoAtencion(clock, {400})));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("ERROR: CARPETA DE RED DESCONECTADA, Debe reenviar Datos cuando "
                                                             "este conectada la Carpeta de Red. Codigo:0048")});
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, dir->path());
        QCOMPARE(filas(QStringLiteral("bd_atencion_resumen")), 1); // the rest of the writer ran
        QCOMPARE(settpru::leer()[8], QStringLiteral("1"));
        // The next writer of the run puts its copy into the program folder, without a message.
        ResultadoPrueba r = resultadoAtencion(clock, {401});
        // Another file name stands for another test's writer, so the file found below cannot come
        // from the first save.
        r.archivoDat = QStringLiteral("reaccion.dat");
        QVERIFY(guardarResultados(r));
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(QFile::exists(dir->path() + QStringLiteral("reaccion.dat")));
    }

    void fallaNoDejaNada_data()
    {
        QTest::addColumn<QString>("falla");
        QTest::newRow("summary insert fails") << "sql";
        QTest::newRow("item insert fails") << "item";
    }
    // A save that fails in the database returns false, shows one message and leaves tables, flat
    // files, done mark, exam number and save counter as they were.
    void fallaNoDejaNada()
    {
        QFETCH(QString, falla);
        DialogRecorder dialogs;
        ResultadoPrueba r = resultadoAtencion(clock, {400, 410});
        // Only the second item is spoiled, so the valid first row has to be rolled back too for
        // the count to be 0. In the other case the summary insert names an unknown column.
        if (falla == QLatin1String("item"))
            r.items[1].sql.replace(QStringLiteral("bd_atencion"), QStringLiteral("no_existe"));
        else
            r.resumenes[0].sql.replace(QStringLiteral("TACIERTOS"), QStringLiteral("NO_EXISTE"));
        QVERIFY(!guardarResultados(r));
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.requests[0].text.startsWith(
            QStringLiteral("ERROR: No se pudieron guardar los resultados de la prueba Atención Concentrada.")));
        QCOMPARE(filas(QStringLiteral("bd_atencion")), 0);
        QCOMPARE(filas(QStringLiteral("bd_atencion_resumen")), 0);
        QCOMPARE(settpru::leer()[8], QStringLiteral("0"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 154);
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOATENCION, 0);
        QVERIFY(!QFile::exists(dir->path() + QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                               + QStringLiteral("/CC12345678_154/atencion.dat")));
        QVERIFY(!QFile::exists(dir->path() + QStringLiteral("red/atencion.dat")));
    }

    // The share copy cannot be written once the rows are committed: the test stays saved and
    // done, and the operator is told to resend.
    void copiaCompartidaNoEscribible()
    {
        DialogRecorder dialogs;
        // The folder red/ itself exists, so this is not the missing-folder case: the failure comes
        // only when the copy is written.
        QDir().mkpath(dir->path() + QStringLiteral("red/atencion.dat")); // a folder in the way
        QVERIFY(guardarResultados(resultadoAtencion(clock, {400, 410})));
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.texts().first().startsWith(
            QStringLiteral("ERROR: Los resultados de la prueba Atención Concentrada se guardaron, pero no se pudo "
                           "escribir su copia en la Carpeta de Red. Debe reenviar Datos cuando este conectada la "
                           "Carpeta de Red. Codigo:0048\n")));
        QCOMPARE(filas(QStringLiteral("bd_atencion")), 2);
        QCOMPARE(filas(QStringLiteral("bd_atencion_resumen")), 1);
        QCOMPARE(settpru::leer()[8], QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155);
        QVERIFY(QFile::exists(dir->path() + QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                              + QStringLiteral("/CC12345678_154/atencion.dat")));
        // Unlike a missing share folder, a failed copy leaves the share path as set, so the next
        // writer tries the share again.
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, dir->path() + QStringLiteral("red/"));
    }

    void fallaConservaFilasAnteriores()
    {
        // A failed repeat keeps the rows and the flat files of the earlier save (nothing
        // half-replaced).
        QVERIFY(guardarResultados(resultadoAtencion(clock, {400, 410, 420})));
        const QString examen = dir->path() + QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
            + QStringLiteral("/CC12345678_154/atencion.dat");
        const QString red = dir->path() + QStringLiteral("red/atencion.dat");
        const QByteArray antes = leer(examen);
        // Guards the comparisons that follow: had both files been missing, leer would return the
        // same marker for both and they would match.
        QVERIFY(antes.contains(",420\r\n"));
        QCOMPARE(leer(red), antes);
        DialogRecorder dialogs;
        ResultadoPrueba r = resultadoAtencion(clock, {999});
        r.resumenes[0].sql.replace(QStringLiteral("TACIERTOS"), QStringLiteral("NO_EXISTE"));
        QVERIFY(!guardarResultados(r));
        QCOMPARE(filas(QStringLiteral("bd_atencion")), 3);
        // 410 belongs to the first save (400, 410, 420); the repeat, with its single time, would
        // have given 999.
        QCOMPARE(columna(QStringLiteral("select PTIEMPACIE from bd_atencion_resumen")), QStringList{QStringLiteral("410")});
        QCOMPARE(leer(examen), antes);
        QCOMPARE(leer(red), antes);
    }

    void sinItems()
    {
        QVERIFY(guardarResultados(resultadoAtencion(clock, {400})));
        // The first save's copy is removed by hand, so a file found below could only come from the
        // save without items.
        QFile::remove(dir->path() + QStringLiteral("red/atencion.dat"));
        QVERIFY(guardarResultados(resultadoAtencion(clock, {})));
        QCOMPARE(filas(QStringLiteral("bd_atencion")), 0);
        QCOMPARE(columna(QStringLiteral("select TACIERTOS || '/' || PTIEMPOS from bd_atencion_resumen")),
                 QStringList{QStringLiteral("0/0")});
        QVERIFY(!QFile::exists(dir->path() + QStringLiteral("red/atencion.dat")));
        QCOMPARE(settpru::leer()[8], QStringLiteral("1"));
    }

    // A writer stopped right after its commit: the rows are in the database and the test is not
    // yet marked done, so a resume runs it again instead of skipping it without rows. The share
    // holds no copy yet: a stop at the commit or before it leaves nothing there for the
    // integrator to take.
    void paradoEntreCommitYLineaHecha()
    {
        QString lineaEnLaParada;
        // These start values fail the checks below if the hook never runs.
        int filasEnLaParada = -1;
        bool copiaEnLaParada = true;
        // The hook runs inside guardarResultados, after the commit and before the done mark and
        // the share copy are written. It captures locals by reference, so it must not outlive this
        // function.
        ganchoTrasCommit() = [&] {
            lineaEnLaParada = settpru::leer()[8];
            filasEnLaParada = filas(QStringLiteral("bd_atencion"));
            copiaEnLaParada = QFile::exists(dir->path() + QStringLiteral("red/atencion.dat"));
        };
        const bool ok = guardarResultados(resultadoAtencion(clock, {412, 305}));
        // Cleared before QVERIFY, because a failing QVERIFY returns at once and would leave the
        // global hook referring to dead locals.
        ganchoTrasCommit() = nullptr;
        QVERIFY(ok);
        QCOMPARE(filasEnLaParada, 2);
        QCOMPARE(lineaEnLaParada, QStringLiteral("0"));
        QVERIFY(!copiaEnLaParada);
        QCOMPARE(settpru::leer()[8], QStringLiteral("1"));
        QVERIFY(QFile::exists(dir->path() + QStringLiteral("red/atencion.dat")));
    }

    // The done line cannot be written after the commit: the rows stay saved and the operator is
    // told that the progress file was not updated.
    void lineaHechaNoEscribible()
    {
        DialogRecorder dialogs;
        ganchoTrasCommit() = [] {
            // A progress file that reads but cannot be written (its target is on a read-only
            // file system).
            QFile::remove(settpru::ruta());
            // QFile::link does not replace an existing name, hence the removal first.
            QFile::link(QStringLiteral("/proc/version"), settpru::ruta());
        };
        const bool ok = guardarResultados(resultadoAtencion(clock, {412}));
        ganchoTrasCommit() = nullptr;
        QVERIFY(ok);
        QCOMPARE(filas(QStringLiteral("bd_atencion")), 1);
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.texts().first().contains(QStringLiteral("se guardaron")));
    }

    // Every test's item rows carry the exam's own number, also after the first saved test moved
    // the next internal number on.
    void filasDeItemsConElNumeroDelExamen()
    {
        // This is the state after a first save: the next number is 155, the exam being saved is
        // still 154.
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 155;
        const QList<QList<SentenciaSql>> porPrueba{
            resultadoAtencion(clock, {412}).items,
            reacciones::resultado(QList<ITEMSREG>{ITEMSREG{}}, clock.now()).items,
            frenado::resultado(QList<frenado::ITEMSREGFRENADO>{frenado::ITEMSREGFRENADO{}}, clock.now()).items,
        };
        for (const QList<SentenciaSql> &items : porPrueba) {
            QCOMPARE(items.size(), 1);
            QVERIFY(items.first().sql.contains(QStringLiteral("(ITEM, NEXAMEN,")));
            // NEXAMEN is the second column, so index 1 of valores holds its value. Getting 155
            // here would mean that the rows took the next exam's number.
            QCOMPARE(items.first().valores.value(1).toInt(), 154);
        }
    }

    void sinSettpru()
    {
        QFile::remove(settpru::ruta());
        QVERIFY(guardarResultados(resultadoAtencion(clock, {400})));
        QVERIFY(!settpru::existe());
        QCOMPARE(filas(QStringLiteral("bd_atencion")), 1);
    }
};

QTEST_MAIN(TstResultados)
#include "tst_resultados.moc"
