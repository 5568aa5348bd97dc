/*
 * Checks how the pass thresholds (baremos.inc) and the T-score norms (baremospt.inc) are loaded
 * from the country's folder, and how the threshold version is compared with the one stored in the
 * exam history. The tests put files and history rows in a temporary program directory, call the
 * loaders, and then look at the global BAREMOS and the recorded dialogs. CARGARBAREMOSYVERIFICAR
 * runs the whole sequence, while other tests call its steps separately. The origin returned by
 * CARGARBAREMOS is passed on to VERIFICARVERSIONBAREMO, where an error stops the check. Since the
 * results live in globals, init() resets them before each test.
 */
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "core/baremos.h"
#include "core/configuracion.h"
#include "results/almacen/versionbaremo.h"
#include "testsupport.h"

#include <QtTest>

using namespace klov;
using klov::testing::DialogRecorder;
using klov::testing::TempProgramDir;

namespace {

// The exact bytes of the file written on a fresh installation, with LF before CR at the line ends.
// It is compared byte for byte, serves as the base for the altered files, and reappears in the
// error dialog as the example, so a change here touches all three uses.
const QByteArray kBaremosPorDefecto =
    "{\"VERSION_BAREMOS\":\"2\",\n\r"
    "\"ATENCION_TMRR\":\"<= 715\",\n\r"
    "\"ATENCION_TMRA\":\"<= 714\",\n\r"
    "\"ATENCION_ERR\":\"<= 8\",\n\r"
    "\"REACCION_TMRR\":\"<= 1099\",\n\r"
    "\"REACCION_TMRA\":\"<= 1087\",\n\r"
    "\"REACCION_ERR\":\"<= 7\",\n\r"
    "\"FRENADO_TPR\":\"<= 798\",\n\r"
    "\"BIMANUALF_TTE\":\"<= 3068\",\n\r"
    "\"BIMANUALF_ERR\":\"<= 9\",\n\r"
    "\"BIMANUALG_TTE\":\"<= 32249\",\n\r"
    "\"BIMANUALG_ERR\":\"<= 86\",\n\r"
    "\"PERCEPCION_TMD\":\"<= 406\"\n\r"
    "}";

// Builds a complete norms file. The argument goes in without quotes, so a caller can pass a number
// (512.25) or a quoted text ("abc" with its quotes); the other values are texts.
QByteArray baremosPt(const QByteArray &mediaAcTmrr = "512.25")
{
    QByteArray out = "{\"VERSION_BAREMOS\":\"3\",\"AC-TMRR_Media\":" + mediaAcTmrr + ",";
    const char *claves[] = {"AC-TMRR_Estandar", "AC-TMRA_Media", "AC-TMRA_Estandar", "AC-ERR_Media",
                            "AC-ERR_Estandar", "RM-TMRR_Media", "RM-TMRR_Estandar", "RM-TMRA_Media",
                            "RM-TMRA_Estandar", "RM-ERR_Media", "RM-ERR_Estandar", "RF-TPR_Media",
                            "RF-TPR_Estandar", "BF-TTE_Media", "BF-TTE_Estandar", "BF-ERR_Media",
                            "BF-ERR_Estandar", "BG-TTE_Media", "BG-TTE_Estandar", "BG-ERR_Media",
                            "BG-ERR_Estandar", "PV-TMD_Media", "PV-TMD_Estandar"};
    // Numbers the values so that each key has its own: AC-TMRR_Estandar is the first and gets
    // "1.5", PV-TMD_Estandar is the 23rd and gets "23.5". Two keys mixed up by the loader would
    // then show.
    int i = 1;
    for (const char *c : claves)
        out += QByteArray("\"") + c + "\":\"" + QByteArray::number(i++) + ".5\",";
    // Removes the comma after the last pair, which JSON does not allow.
    out.chop(1);
    return out + "}";
}

// pr_general_resumen with the given VER_BAREMO values (a null QVariant for NULL).
void historial(const QVariantList &versiones)
{
    // The connection closes on return, before the version check reads the table.
    DbConnection db;
    db.exec(QStringLiteral("create table if not exists pr_general_resumen (NEXAMEN INTEGER PRIMARY KEY, VER_BAREMO varchar(5))"));
    // Exam numbers rise from 1 in list order, so the last entry of the list is also the row with
    // the highest number.
    int n = 1;
    for (const QVariant &v : versiones)
        db.exec(QStringLiteral("insert into pr_general_resumen (NEXAMEN, VER_BAREMO) values (?, ?)"), {n++, v});
}

} // namespace

class TestBaremos : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        BAREMOS.reset();
        CONFIGURACION.reset();
    }

    void freshInstallationWritesDefaultsAndStillReadsTScoreNorms()
    {
        TempProgramDir dir;
        DialogRecorder dialogs;
        // The norms carry version 3 while the default thresholds carry 2, which shows that the two
        // versions are kept apart.
        dir.write("Regional/CO/baremospt.inc", baremosPt());
        QCOMPARE(CARGARBAREMOSYVERIFICAR(), ResultadoBaremos::Correcto);
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join(" | ")));

        QCOMPARE(dir.read("Regional/CO/baremos.inc"), kBaremosPorDefecto);
        QCOMPARE(BAREMOS.VERSION_BAREMO_ACTUAL, QStringLiteral("2"));
        QCOMPARE(BAREMOS.VERSION_BAREMO_ACTUAL_PT, QStringLiteral("3"));
        // The range texts are put together from the file's values, with the errors first although
        // the file lists them last: "<= 8", "<= 715" and "<= 714" give the three parenthesised
        // parts in that order.
        QCOMPARE(BAREMOS.RANGO_APROATENCION, QStringLiteral("(No.Total de Errores <= 8),(T.M.R.R <= 715 ms.),(T.M.R.A <= 714 ms.)"));
        QCOMPARE(BAREMOS.RANGO_APROREACCION, QStringLiteral("(No.Total de Errores <= 7),(T.M.R.R <= 1099 ms.),(T.M.R.A <= 1087 ms.)"));
        QCOMPARE(BAREMOS.RANGO_APROFRENADO, QStringLiteral("(T.P.R <= 798 ms.)"));
        QCOMPARE(BAREMOS.RANGO_APROBIMANUAL, QStringLiteral("(Salidas <= 9),(T.T.E <= 3068 ms.)"));
        QCOMPARE(BAREMOS.RANGO_APROBIMANUALGRUESA, QStringLiteral("(Salidas <= 86),(T.T.E <= 32249 ms.)"));
        // The file has no key for this test; its range is a single space and not an empty text.
        QCOMPARE(BAREMOS.RANGO_APROZUQBIMANUAL, QStringLiteral(" "));
        QCOMPARE(BAREMOS.RANGO_APROPERCEPCION, QStringLiteral("(T.M.D <= 406 ms.)"));
        // This value was a JSON number and the next one a JSON text, so both forms have to be
        // accepted.
        QCOMPARE(BAREMOS.AC_TMRR_MEDIA, 512.25);
        QCOMPARE(BAREMOS.AC_TMRR_ESTANDAR, 1.5);
        QCOMPARE(BAREMOS.PV_TMD_ESTANDAR, 23.5);

        // The written file is read back at the next start.
        BAREMOS.reset();
        QCOMPARE(CARGARBAREMOS(), OrigenBaremos::Leido);
        QCOMPARE(BAREMOS.RESUMEN_BG_TTE_RANGO, QStringLiteral("<= 32249"));
        QCOMPARE(BAREMOS.RANGO_APROFRENADO, QStringLiteral("(T.P.R <= 798 ms.)"));
    }

    void thresholdsFromTheCountryFolder()
    {
        TempProgramDir dir;
        DialogRecorder dialogs;
        // The country picks the folder under Regional, so the file must be found in PE.
        CONFIGURACION.PAIS = QStringLiteral("PE");
        QByteArray f = kBaremosPorDefecto;
        // The version becomes a JSON number here and must still arrive as the text "4".
        f.replace("\"<= 798\"", "\"<= 750\"").replace("\"VERSION_BAREMOS\":\"2\"", "\"VERSION_BAREMOS\":4");
        dir.write("Regional/PE/baremos.inc", f);
        QCOMPARE(CARGARBAREMOS(), OrigenBaremos::Leido);
        QCOMPARE(BAREMOS.VERSION_BAREMO_ACTUAL, QStringLiteral("4"));
        QCOMPARE(BAREMOS.RANGO_APROFRENADO, QStringLiteral("(T.P.R <= 750 ms.)"));
        // Reading another country's file must not create the default one in the CO folder.
        QVERIFY(!QFile::exists(dir.file("Regional/CO/baremos.inc")));
    }

    void tScoreNormFailures_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<double>("mediaAcTmrr");
        QTest::addColumn<double>("estandarAcTmrr");
        // Empty content stands for a file that is not there at all.
        QTest::newRow("sin archivo") << QByteArray() << 0.0 << 0.0;
        QTest::newRow("no es JSON") << QByteArray("{AC-TMRR_Media: 1") << 0.0 << 0.0;
        QTest::newRow("media como texto abc") << baremosPt("\"abc\"") << 0.0 << 0.0;
        // The key is renamed, so reading fails at AC-TMRA_Media. The two values before it are
        // already stored and stay: 512.25 and 1.5.
        QTest::newRow("falta una desviacion") << baremosPt().replace("\"AC-TMRA_Media\"", "\"X\"") << 512.25 << 1.5;
    }

    void tScoreNormFailures()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(double, mediaAcTmrr);
        QFETCH(double, estandarAcTmrr);
        TempProgramDir dir;
        DialogRecorder dialogs;
        if (!contenido.isEmpty())
            dir.write("Regional/CO/baremospt.inc", contenido);
        QVERIFY(!CARGARBAREMOSPT());
        // The message is the same for all four causes, and it must appear exactly once.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Error cargando JSON!!,") + dir.file("Regional/CO/baremospt.inc")
                                              + QStringLiteral("\n\rVerifique JSON..")});
        QCOMPARE(BAREMOS.AC_TMRR_MEDIA, mediaAcTmrr); // values read before the failure keep them
        QCOMPARE(BAREMOS.AC_TMRR_ESTANDAR, estandarAcTmrr);
        // In all four cases the failure comes before this value could be stored.
        QCOMPARE(BAREMOS.AC_TMRA_MEDIA, 0.0);
    }

    void tScoreNormsKeepFourDecimals()
    {
        TempProgramDir dir;
        DialogRecorder dialogs;
        dir.write("Regional/CO/baremospt.inc", baremosPt("1.234567"));
        QVERIFY(CARGARBAREMOSPT());
        // 1.234567 is rounded to four decimals, not cut: cutting would give 1.2345. The tolerance
        // QCOMPARE allows for doubles is far too small to hide the difference.
        QCOMPARE(BAREMOS.AC_TMRR_MEDIA, 1.2346);
    }

    void brokenThresholdFileLeavesValuesAndStopsTheCheck()
    {
        TempProgramDir dir;
        DialogRecorder dialogs;
        // The file stays valid JSON and only lacks the key FRENADO_TPR, so the error comes from
        // the missing key and not from parsing.
        dir.write("Regional/CO/baremos.inc", QByteArray(kBaremosPorDefecto).replace("\"FRENADO_TPR\"", "\"FRENADO\""));
        QCOMPARE(CARGARBAREMOS(), OrigenBaremos::Error);
        QCOMPARE(dialogs.texts().size(), 1);
        // The example in the dialog has a line break after the opening brace that the default file
        // lacks; mid(1) drops the original brace so that it is not doubled.
        const QString ejemplo = QStringLiteral("{\n\r") + QString::fromUtf8(kBaremosPorDefecto).mid(1);
        QCOMPARE(dialogs.texts().first(), QStringLiteral("Error cargando JSON!!,") + dir.file("Regional/CO/baremos.inc")
                                              + QStringLiteral("\n\rVerifique JSON, ejemplo:\n\r") + ejemplo);
        // Unlike the norms, the thresholds are taken over as a whole: the ATENCION values stand
        // before the missing key in the file, and even so none of them may be stored.
        QVERIFY(BAREMOS.VERSION_BAREMO_ACTUAL.isEmpty());
        QVERIFY(BAREMOS.RESUMEN_AC_TMRR_RANGO.isEmpty()); // all or nothing
        QVERIFY(BAREMOS.RANGO_APROATENCION.isEmpty());
        QVERIFY_THROWS_EXCEPTION(ErrorConfiguracion, VERIFICARVERSIONBAREMO(OrigenBaremos::Error));
    }

    void versionCheck_data()
    {
        QTest::addColumn<QVariantList>("versiones");
        QTest::addColumn<bool>("crearTabla");
        QTest::addColumn<int>("enBase");
        QTest::addColumn<bool>("detiene");
        // The third value is the version read from the database: -1 for a table without rows, 0
        // when there is no table. Neither stops the program.
        QTest::newRow("historial vacio") << QVariantList{} << true << -1 << false;
        QTest::newRow("sin tabla") << QVariantList{} << false << 0 << false;
        QTest::newRow("version 2") << QVariantList{"2"} << true << 2 << false;
        QTest::newRow("version 1") << QVariantList{"1"} << true << 1 << false;
        QTest::newRow("version 3") << QVariantList{"3"} << true << 3 << true;
        // The last row decides, not the highest version: {1, 3} stops the start, while {3, 2} in
        // the next row does not.
        QTest::newRow("ultima fila manda") << QVariantList{"1", "3"} << true << 3 << true;
        QTest::newRow("ultima fila menor") << QVariantList{"3", "2"} << true << 2 << false;
        // A null in the first row gives -1 even though a later row holds 9, so the check passes.
        QTest::newRow("primera nula") << QVariantList{QVariant(), "9"} << true << -1 << false;
        // A text that is no number counts as 0.
        QTest::newRow("ultima no numerica") << QVariantList{"2", "x"} << true << 0 << false;
    }

    void versionCheck()
    {
        QFETCH(QVariantList, versiones);
        QFETCH(bool, crearTabla);
        QFETCH(int, enBase);
        QFETCH(bool, detiene);
        TempProgramDir dir;
        // VERIFICARCREAR_DB() is not called in this test, so the folder for the database has to be
        // made by hand before a connection is opened.
        QDir(dir.path()).mkdir(QStringLiteral("BD_PRINCIPAL"));
        if (crearTabla)
            historial(versiones);
        DialogRecorder dialogs;
        // The loaded version is fixed at 2. Only a greater one in the history stops: 2 against 2
        // passes, 3 against 2 does not.
        BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2");
        QCOMPARE(VERSIONBAREMOBASEDATOS(), enBase);
        QCOMPARE(VERIFICARVERSIONBAREMO(OrigenBaremos::Leido),
                 detiene ? ResultadoBaremos::VersionMayor : ResultadoBaremos::Correcto);
        QCOMPARE(dialogs.texts().size(), detiene ? 1 : 0);
    }

    void newerNormsMessageNamesTheBranch()
    {
        TempProgramDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("BD_PRINCIPAL"));
        // The first call writes its default thresholds into this folder and the second call reads
        // them back, which gives the two origins with different messages.
        QDir(dir.path()).mkpath(QStringLiteral("Regional/CO"));
        historial({"3"});
        DialogRecorder dialogs;
        QCOMPARE(CARGARBAREMOSYVERIFICAR(), ResultadoBaremos::VersionMayor); // file written: "baremo.inc"
        QCOMPARE(CARGARBAREMOSYVERIFICAR(), ResultadoBaremos::VersionMayor); // file read: "baremo.txt"
        const QString inicio = QStringLiteral("Error: la versión de baremo registrada en la base de datos es mayor a 2. Codigo:0059\r\n");
        const QString fin = QStringLiteral("\r\n2. Es probable que el archivo Ejecutable KLOVLinux sea una versión Anterior.\"");
        QCOMPARE(dialogs.texts().size(), 4); // the missing "baremospt.inc" is reported at each load
        // Each call adds two dialogs, the missing norms first and the version error second, so the
        // version errors are entries 1 and 3.
        QCOMPARE(dialogs.texts().at(1), inicio + QStringLiteral("1. Es probable que el archivo \"baremo.inc\" a sido Borrado o Cambiado.\"") + fin);
        QCOMPARE(dialogs.texts().at(3), inicio + QStringLiteral("1. Es probable que el archivo \"baremo.txt\" a sido Borrado o Cambiado.\"") + fin);
    }
};

// No widgets are created and the dialogs are recorded, so a core application is enough and no
// display is needed.
QTEST_GUILESS_MAIN(TestBaremos)
#include "tst_baremos.moc"
