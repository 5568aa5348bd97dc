/*
 * Checks what the station prepares on its disk at start-up: folders, scripts, packages, templates,
 * the updater, pictures and the monthly event file. Each case works in a temporary program folder,
 * while recorders collect the commands and dialogs that the code under test would have issued, so
 * the expected lists also fix their order. The password source, the default locale and the probe
 * for system files are global hooks, set before use and put back afterwards. The last cases pass
 * the generated shell scripts to a real shell, with a substitute client that writes down what it
 * receives.
 */
#include "platform/clock.h"
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "core/baremos.h"
#include "core/comandos.h"
#include "core/configuracion.h"
#include "shell/configuracion/frconfigotras.h"
#include "shell/arranque/provision.h"
#include "testsupport.h"

#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace klov;
using klov::testing::DialogRecorder;
using klov::testing::RecordingRunner;
using klov::testing::TempProgramDir;

namespace {

const QFileDevice::Permissions kEjecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// 2026-01-15 10:00:00 on the fake clock: stamp "00001015012026".
const QString kSello = QStringLiteral("00001015012026");

// Answers the question whether a system file exists from a set of paths instead of the real disk.
// The hook it installs is global and points back at this object, so the object must stay alive
// while the code under test runs, and two of them should not overlap.
struct SinPaquetes {
    explicit SinPaquetes(QSet<QString> presentes = {})
    {
        // The lambda captures the object and looks in the set at each call. A test can therefore
        // change existentes halfway to simulate packages that have been installed since.
        setExisteArchivoSistema([this](const QString &r) { return existentes.contains(r); });
        existentes = std::move(presentes);
    }
    // Takes the hook out before the set is destroyed, as the lambda would otherwise read a dead
    // object.
    ~SinPaquetes() { setExisteArchivoSistema(nullptr); }
    QSet<QString> existentes;
};

// Builds an expected command line. The -S option makes sudo read the password from standard input,
// which is why it does not appear in these strings.
QString sudo(const QString &resto)
{
    return QStringLiteral("sudo -S ") + resto;
}

} // namespace

// The scripts as the previous release wrote them.
QByteArray scriptAnterior(const char *nombre)
{
    // Reads from the source tree through a path fixed at build time. A file that cannot be opened
    // gives an empty array rather than a failure at this point.
    QFile f(QStringLiteral(KLOV_SOURCE_DIR "/autotests/shell/scripts_anteriores/") + QLatin1String(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TestProvision : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // CONFIGURACION and BAREMOS are global, so what one case loads would be seen by the next
        // without these resets.
        CONFIGURACION.reset();
        BAREMOS.reset();
        setSudoPasswordSource([] { return QStringLiteral("clave-raiz"); });
        // The event file's month names are Spanish whatever the machine is set to: these cases run
        // under an English locale (the rotation and viewer cases set theirs).
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup()
    {
        // Runs after a failed case as well, so neither the password source nor a locale set by one
        // case leaks into another.
        setSudoPasswordSource(nullptr);
        QLocale::setDefault(QLocale::system());
    }

    void isNumber_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("esNumero");
        QTest::newRow("85") << "85" << true;
        QTest::newRow("0") << "0" << true;
        // Nothing is trimmed: a blank on either side makes the text not a number. Sign and decimal
        // point are refused too, so the accepted rows hold digits alone, and an empty text does
        // not count as a number.
        QTest::newRow("blanco delante") << " 85" << false;
        QTest::newRow("blanco detras") << "85 " << false;
        QTest::newRow("vacio") << "" << false;
        QTest::newRow("blancos") << "   " << false;
        QTest::newRow("8a") << "8a" << false;
        QTest::newRow("signo") << "-1" << false;
        QTest::newRow("decimal") << "1.5" << false;
    }

    void isNumber()
    {
        QFETCH(QString, texto);
        QFETCH(bool, esNumero);
        QCOMPARE(ISNUMBER(texto), esNumero);
    }

    void freshFolderFullRun()
    {
        TempProgramDir dir;
        RecordingRunner runner;
        DialogRecorder dialogs;
        SinPaquetes paquetes; // neither package installed, and the installs do not help
        FakeClock clock;
        QCOMPARE(VERIFICARCREAR_ARCHIVOSCARPETAS(clock, QStringLiteral("/nonexistent")), ResultadoBaremos::Correcto);

        for (const QString c : {"BD_PRINCIPAL", "LogBuzon", "Log", "Regional", "Regional/CO", "Organizacion", "Update", "Output"})
            QVERIFY2(QFileInfo(dir.file(c)).isDir(), qPrintable(c));
        // The full run does not create Temp, and the updater case below therefore covers a program
        // folder without it.
        QVERIFY(!QFileInfo::exists(dir.file("Temp")));
        // A new event file starts with two lines, the Spanish month name and the moment of
        // creation. The rotation later compares that first line with the current month.
        QCOMPARE(dir.read("Log/log_eventos"), QByteArray("enero\n2026-01-15 10:00:00\n"));

        const QString p = dir.path();
        // The comparison covers order as well as content. The chmod of inst1204 comes before the
        // package step, and as repos1204 is absent that step falls back to one apt-get call per
        // package. The other two scripts follow after the packages.
        QCOMPARE(runner.lines(), (QStringList{
                                     sudo("chmod +x " + p + "inst1204"),
                                     sudo("apt-get install wkhtmltopdf -y"),
                                     sudo("apt-get install sshpass"),
                                     sudo("chmod +x " + p + "imp-ssh-keys"),
                                     sudo("chmod +x " + p + "sftp_command"),
                                 }));
        for (const Command &c : runner.commands)
            QCOMPARE(c.input, QByteArray("clave-raiz\n")); // the password only on standard input

        const QString falta = QStringLiteral("Error no existen los archivos: inst1204,repos1204 para actualizar Repositorios.\n\r");
        // The text about the missing repository files is put in front of both package messages,
        // not shown as a dialog of its own. That makes four dialogs in total, in this order.
        QCOMPARE(dialogs.texts(), (QStringList{
                                      falta + QStringLiteral("El paquete \"wkhtmltopdf\" no se ha podido instalar..."),
                                      falta + QStringLiteral("El paquete \"sshpass\" no se ha podido instalar..."),
                                      QStringLiteral("Error cargando JSON!!,") + p + QStringLiteral("Regional/CO/baremospt.inc\n\rVerifique JSON.."),
                                      QStringLiteral("No se encuentra el Archivo de Plantilla para Reporte: \n\r") + p + QStringLiteral("BD_PRINCIPAL/reporte.html"),
                                  }));
        // The run creates baremos.inc by itself but not baremospt.inc, hence the JSON message
        // above and the same one again on the second start.
        QVERIFY(QFileInfo::exists(dir.file("Regional/CO/baremos.inc")));
        QCOMPARE(BAREMOS.VERSION_BAREMO_ACTUAL, QStringLiteral("2"));

        // Scripts: written once, executable.
        QCOMPARE(dir.read("inst1204"), SCRIPT_INST1204());
        QCOMPARE(dir.read("imp-ssh-keys"), SCRIPT_IMPSSHKEYS());
        QCOMPARE(dir.read("sftp_command"), SCRIPT_SFTPCOMMAND());
        for (const QString s : {"inst1204", "imp-ssh-keys", "sftp_command"})
            QCOMPARE(QFile::permissions(dir.file(s)), kEjecutable);

        // Second start: nothing to write, the packages are there now.
        runner.commands.clear();
        dialogs.requests.clear();
        dir.write("BD_PRINCIPAL/reporte.html", "<html></html>");
        // Changes the set behind the installed hook, so the second run finds both packages and
        // issues no command.
        paquetes.existentes = {"/usr/bin/wkhtmltopdf", "/usr/bin/sshpass"};
        QCOMPARE(VERIFICARCREAR_ARCHIVOSCARPETAS(clock, QStringLiteral("/nonexistent")), ResultadoBaremos::Correcto);
        QVERIFY(runner.lines().isEmpty());
        QCOMPARE(dialogs.texts().size(), 1); // only the missing "baremospt.inc"
    }

    void newerNormsInTheDatabaseStopBeforeTheTemplateCheck()
    {
        TempProgramDir dir;
        RecordingRunner runner;
        DialogRecorder dialogs;
        SinPaquetes paquetes({"/usr/bin/wkhtmltopdf", "/usr/bin/sshpass"});
        dir.write("Regional/CO/baremospt.inc", "{}");
        QDir(dir.path()).mkdir("BD_PRINCIPAL");
        {
            // The inner block destroys this connection before the provisioning run begins.
            DbConnection db;
            db.exec("create table pr_general_resumen (NEXAMEN INTEGER, VER_BAREMO varchar(5))");
            // The stored exam carries norm version 3, while a fresh installation works with
            // version 2, as the full run shows. Data made under newer norms must stop the start.
            db.exec("insert into pr_general_resumen (NEXAMEN, VER_BAREMO) values (?, ?)", {1, QStringLiteral("3")});
        }
        FakeClock clock;
        QCOMPARE(VERIFICARCREAR_ARCHIVOSCARPETAS(clock, QString()), ResultadoBaremos::VersionMayor);
        // No template file was placed, yet the last dialog is the one about the version. A
        // template message after it would mean that the run had not stopped there.
        QCOMPARE(dialogs.texts().size(), 2);
        QVERIFY(dialogs.texts().last().contains(QStringLiteral("Codigo:0059")));
    }

    void monthlyEventFile_data()
    {
        QTest::addColumn<QByteArray>("anterior");
        QTest::addColumn<QString>("respaldo");     // empty: none expected
        QTest::addColumn<bool>("reiniciado");
        // December differs from the current January, so the whole file moves to the name ending in
        // _dic, replacing the older copy there, and a new file is begun.
        QTest::newRow("mes anterior") << QByteArray("diciembre\n2025-12-01 08:00:00\nlinea\n") << "Log/log_eventos_dic" << true;
        // The first line is not the current month, so the file is restarted. The short name does
        // not lead to a backup either, and the older _dic file keeps its content.
        QTest::newRow("nombre corto") << QByteArray("Dic\n2025-12-01 08:00:00\n") << QString() << true;
        QTest::newRow("mismo mes") << QByteArray("enero\n2026-01-02 08:00:00\nlinea\n") << QString() << false;
        // An empty file has no month line to compare. It is given a new heading and leaves no
        // backup.
        QTest::newRow("vacio") << QByteArray() << QString() << true;
    }

    void monthlyEventFile()
    {
        QFETCH(QByteArray, anterior);
        QFETCH(QString, respaldo);
        QFETCH(bool, reiniciado);
        TempProgramDir dir;
        dir.write("Log/log_eventos", anterior);
        // An older backup is always in place, so the test sees both outcomes: replaced by the
        // rotated file, or left untouched when no backup is expected.
        dir.write("Log/log_eventos_dic", "mas antiguo");
        // Hour, minute and second have one digit each here, which shows that the stamp pads them:
        // 09:05:07.
        ROTARLOGEVENTOS(QDateTime(QDate(2026, 1, 15), QTime(9, 5, 7)));
        QCOMPARE(dir.read("Log/log_eventos"), reiniciado ? QByteArray("enero\n2026-01-15 09:05:07\n") : anterior);
        QCOMPARE(dir.read("Log/log_eventos_dic"), respaldo.isEmpty() ? QByteArray("mas antiguo") : anterior);
    }

    // The rotation and the event-log viewer agree under every locale: each month's file, once
    // rotated, is the one the viewer's list names for it in the month after.
    void rotatedLogsAreTheViewersUnderEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("es_CO") << QLocale(QLocale::Spanish, QLocale::Colombia);
    }

    void rotatedLogsAreTheViewersUnderEveryLocale()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        TempProgramDir dir;
        const QStringList nombres{"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
                                  "septiembre", "octubre", "noviembre", "diciembre"};
        QVERIFY(QDir().mkpath(dir.file(QStringLiteral("Log"))));
        QDateTime ahora(QDate(2025, 1, 1), QTime(0, 0, 0));
        // With the Log folder present but no event file in it, the first call just creates the
        // file for January.
        ROTARLOGEVENTOS(ahora);
        // Each pass fills one month and rotates on the first day of the next. In the first pass
        // January is written, the clock moves to February, and the January content must be found
        // under the second entry of the February list. The twelfth pass ends in January 2026.
        for (int i = 1; i <= 12; ++i) {
            const int mes = ahora.date().month();
            QCOMPARE(NOMBREMES(ahora), nombres[mes - 1]);
            // The extra line proves that the rotation moves everything written during the month,
            // not the two heading lines alone.
            const QByteArray contenido = dir.read("Log/log_eventos") + "linea del mes\n";
            dir.write("Log/log_eventos", contenido);
            ahora = ahora.addMonths(1);
            ROTARLOGEVENTOS(ahora);
            // The viewer opened this month: its second entry is the month before.
            const QStringList lista = MESESLOG(ahora.date().month());
            QCOMPARE(lista.size(), 12);
            // Entry 0 stands for the current month, whose file is still log_eventos without a
            // suffix, so the rotated one is looked up at entry 1.
            QCOMPARE(dir.read(QStringLiteral("Log/log_eventos") + lista[1]), contenido);
            QCOMPARE(dir.read("Log/log_eventos"), (nombres[ahora.date().month() - 1] + QLatin1Char('\n')
                                                   + ahora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss\n")))
                                                      .toUtf8());
        }
        // A year of rotations leaves one file per month, each under a name the list offers.
        QDir log(dir.path() + QStringLiteral("Log"));
        QStringList rotados = log.entryList({QStringLiteral("log_eventos_*")}, QDir::Files, QDir::Name);
        // Opened in January, the list starts with the current month. Dropping that entry leaves
        // eleven suffixes, and _ene is added because January 2025 was rotated as well, which makes
        // twelve files.
        QStringList ofrecidos = MESESLOG(1).mid(1) << QStringLiteral("_ene");
        for (QString &o : ofrecidos)
            o.prepend(QStringLiteral("log_eventos"));
        // The folder listing comes sorted by name, whereas the viewer's list follows the months,
        // so it has to be sorted before the two can be compared.
        ofrecidos.sort();
        QCOMPARE(rotados, ofrecidos);
    }

    void eventFileThatCannotBeWrittenIsAnError()
    {
        TempProgramDir dir; // no "Log" folder
        // Without the folder the event file cannot be created, and the rotation must throw instead
        // of returning quietly.
        QVERIFY_THROWS_EXCEPTION(ErrorConfiguracion, ROTARLOGEVENTOS(QDateTime::currentDateTime()));
    }

    void deliveredTemplatesAreInstalled()
    {
        TempProgramDir dir;
        dir.write("reporte.html", "nuevo");
        dir.write("BD_PRINCIPAL/reporte.html", "viejo");
        dir.write("reporte_consultaresumen_resultados.lrf", "lrf nuevo");
        INSTALARPLANTILLAS(QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)));
        QCOMPARE(dir.read("BD_PRINCIPAL/reporte.html"), QByteArray("nuevo"));
        // The template in use is kept beside the new one with the stamp in its name. For 10:00:00
        // on 15 January 2026 that is two pairs of zeros, hour 10, day 15, month 01 and year 2026.
        QCOMPARE(dir.read("BD_PRINCIPAL/reporte" + kSello + "_bak.html"), QByteArray("viejo"));
        // The delivered file stays in the program folder under a stamped name. Since its plain
        // name is gone, the next start does not install it again.
        QCOMPARE(dir.read("reporte" + kSello + ".html"), QByteArray("nuevo"));
        QVERIFY(!QFileInfo::exists(dir.file("reporte.html")));
        QCOMPARE(dir.read("BD_PRINCIPAL/reporte_consultaresumen_resultados.lrf"), QByteArray("lrf nuevo"));
        QCOMPARE(dir.read("reporte_consultaresumen_resultados" + kSello + ".lrf"), QByteArray("lrf nuevo"));
        // No earlier .lrf template was installed, so there is nothing to back up and no _bak file
        // may appear.
        QVERIFY(!QFileInfo::exists(dir.file("BD_PRINCIPAL/reporte_consultaresumen_resultados" + kSello + "_bak.lrf")));
    }

    void deliveredUpdaterReplacesTheOldOne_data()
    {
        QTest::addColumn<bool>("hayTemp");
        QTest::newRow("con Temp") << true;
        QTest::newRow("sin Temp") << false;
    }

    void deliveredUpdaterReplacesTheOldOne()
    {
        QFETCH(bool, hayTemp);
        TempProgramDir dir;
        RecordingRunner runner;
        if (hayTemp)
            QDir(dir.path()).mkdir("Temp");
        dir.write("ActKLOV", "viejo");
        dir.write("project_ActKLOV", "proyecto viejo");
        dir.write("ActKLOV_update", "nuevo");
        INSTALARACTUALIZADOR(QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)));
        QCOMPARE(dir.read("ActKLOV"), QByteArray("nuevo"));
        QVERIFY(!QFileInfo::exists(dir.file("ActKLOV_update")));
        // The old project file goes away together with the old program, although no replacement
        // for it was delivered.
        QVERIFY(!QFileInfo::exists(dir.file("project_ActKLOV")));
        // The backups depend on an existing Temp folder. Where it is missing the expected content
        // is empty: the replacement still goes through, but the old files are not kept.
        QCOMPARE(dir.read("Temp/ActKLOV_" + kSello + "_bak"), hayTemp ? QByteArray("viejo") : QByteArray());
        QCOMPARE(dir.read("Temp/project_ActKLOV_" + kSello + "_bak"), hayTemp ? QByteArray("proyecto viejo") : QByteArray());
        QCOMPARE(runner.lines(), QStringList{sudo("chmod +x " + dir.path() + "ActKLOV")});
    }

    void existingScriptsAreLeftAlone()
    {
        TempProgramDir dir;
        RecordingRunner runner;
        dir.write("sftp_command", "#!/bin/sh\necho propio\n");
        // The result tells whether a script was written. For one that is not the station's own it
        // is false, and no chmod is issued, so the installer's permissions stay as they were.
        QVERIFY(!ESCRIBIRSCRIPT("sftp_command", SCRIPT_SFTPCOMMAND()));
        QCOMPARE(dir.read("sftp_command"), QByteArray("#!/bin/sh\necho propio\n"));
        QVERIFY(runner.lines().isEmpty());
    }

    // The scripts an earlier release of the station wrote are replaced by the current ones (the
    // old "sftp_command" dropped the local name of a fetch at a "#"; the old "imp-ssh-keys" knew
    // port 22 only); an installer's own script stays.
    void earlierStationScriptsAreReplaced()
    {
        TempProgramDir dir;
        RecordingRunner runner;
        // The old scripts come from stored copies, because a replacement depends on recognising
        // their content, not on the file name.
        dir.write("sftp_command", scriptAnterior("sftp_command"));
        dir.write("imp-ssh-keys", scriptAnterior("imp-ssh-keys"));
        QVERIFY(ESCRIBIRSCRIPT("sftp_command", SCRIPT_SFTPCOMMAND()));
        QVERIFY(ESCRIBIRSCRIPT("imp-ssh-keys", SCRIPT_IMPSSHKEYS()));
        QCOMPARE(dir.read("sftp_command"), SCRIPT_SFTPCOMMAND());
        QCOMPARE(dir.read("imp-ssh-keys"), SCRIPT_IMPSSHKEYS());
        // One chmod for each replaced script, in the order of the calls. The current script tried
        // afterwards must not add a third.
        QCOMPARE(runner.lines(), (QStringList{sudo("chmod +x " + dir.file("sftp_command")), sudo("chmod +x " + dir.file("imp-ssh-keys"))}));
        QVERIFY(!ESCRIBIRSCRIPT("sftp_command", SCRIPT_SFTPCOMMAND())); // current: left alone
        // A single added line is enough for the old script to count as the installer's own, so it
        // is kept.
        dir.write("sftp_command", scriptAnterior("sftp_command") + "# propio\n");
        QVERIFY(!ESCRIBIRSCRIPT("sftp_command", SCRIPT_SFTPCOMMAND()));
    }

    // A script that cannot be written (its name leads into a folder that does not exist): the
    // failure is shown and logged, nothing stays under the name, so the next start writes it.
    void scriptNotWrittenIsReportedAndRemoved()
    {
        TempProgramDir dir;
        RecordingRunner runner;
        DialogRecorder dialogs;
        // The link points into a folder that does not exist, so opening it for writing fails
        // whatever rights the test runs with, which taking away permissions would not achieve for
        // root.
        QVERIFY(QFile::link(dir.path() + "falta/sftp_command", dir.file("sftp_command")));
        QVERIFY(!ESCRIBIRSCRIPT("sftp_command", SCRIPT_SFTPCOMMAND()));
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY(dialogs.texts().first().startsWith(QStringLiteral("No se pudo escribir el archivo sftp_command")));
        // QFileInfo::exists follows links and reports a dangling one as absent, so the link itself
        // has to be tested separately with isSymLink.
        QVERIFY(!QFileInfo(dir.file("sftp_command")).isSymLink() && !QFileInfo::exists(dir.file("sftp_command")));
        QVERIFY(runner.lines().isEmpty()); // no chmod of a missing script
        QVERIFY(PROVISIONINCOMPLETA());
        // Succeeds only because the failed attempt removed the link. Had it stayed, the same write
        // would fail at each start.
        QVERIFY(ESCRIBIRSCRIPT("sftp_command", SCRIPT_SFTPCOMMAND())); // the next start
        QCOMPARE(dir.read("sftp_command"), SCRIPT_SFTPCOMMAND());
    }

    void packages_data()
    {
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<bool>("conRepos");
        QTest::addColumn<QStringList>("comandos"); // relative to the program folder where "@" stands
        QTest::addColumn<int>("mensajes");
        QTest::newRow("ambos instalados") << QStringList{"/usr/bin/wkhtmltopdf", "/usr/bin/sshpass"} << true << QStringList{} << 0;
        // One missing package is enough to run the script, which handles both. No message is
        // expected even though sshpass is still absent from the set afterwards.
        QTest::newRow("con inst1204 y repos1204")
            << QStringList{"/usr/bin/wkhtmltopdf"} << true
            << QStringList{sudo("chmod +x @inst1204"), sudo("@./inst1204 inst")} << 0;
        // Without repos1204 both apt-get commands are issued, even for the package already there.
        // The presence check after them complains about sshpass alone, hence one message.
        QTest::newRow("sin repos1204, wkhtmltopdf presente")
            << QStringList{"/usr/bin/wkhtmltopdf"} << false
            << QStringList{sudo("apt-get install wkhtmltopdf -y"), sudo("apt-get install sshpass")} << 1;
    }

    void packages()
    {
        QFETCH(QStringList, presentes);
        QFETCH(bool, conRepos);
        QFETCH(QStringList, comandos);
        QFETCH(int, mensajes);
        TempProgramDir dir;
        RecordingRunner runner;
        DialogRecorder dialogs;
        SinPaquetes paquetes(QSet<QString>(presentes.begin(), presentes.end()));
        // Placed directly, so the only chmod recorded is the one that the package step issues
        // before running the script.
        dir.write("inst1204", SCRIPT_INST1204());
        if (conRepos)
            dir.write("repos1204", "deb x\n");
        INSTALARPAQUETES();
        // Each "@" becomes the program folder with its trailing slash, so "@./inst1204 inst" turns
        // into that folder followed by "./inst1204 inst".
        QCOMPARE(runner.lines(), comandos.replaceInStrings("@", dir.path()));
        QCOMPARE(dialogs.texts().size(), mensajes);
        // Only the end of the text is compared, because the message begins with the notice about
        // the missing repository files.
        if (mensajes)
            QVERIFY(dialogs.texts().first().endsWith("El paquete \"sshpass\" no se ha podido instalar..."));
        // Both the second and the third row have two commands, so conRepos is needed to single out
        // the one where the script runs. There the package list names both packages, including the
        // one already installed.
        QCOMPARE(dir.read("packages-upd"), comandos.size() == 2 && conRepos ? QByteArray("wkhtmltopdf\nsshpass\n") : QByteArray());
    }

    void picturesAreCopiedWhenMissing()
    {
        TempProgramDir dir;
        QTemporaryDir origen;
        QDir(origen.path()).mkpath("recursos/sub");
        // A failed QVERIFY in here returns from the lambda only, and the checks on the copied
        // files below would then fail too.
        auto escribir = [](const QString &ruta, const QByteArray &c) {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(c);
        };
        escribir(origen.filePath("recursos/logo.png"), "logo del origen");
        escribir(origen.filePath("recursos/sub/fondo.png"), "fondo");
        dir.write("recursos/logo.png", "logo propio");
        // The result counts the copied files. The logo exists already and keeps its own content,
        // so just the picture in the subfolder is copied, along with the folder it needs.
        QCOMPARE(INSTALARRECURSOS(origen.path()), 1);
        QCOMPARE(dir.read("recursos/logo.png"), QByteArray("logo propio"));
        QCOMPARE(dir.read("recursos/sub/fondo.png"), QByteArray("fondo"));
        QCOMPARE(INSTALARRECURSOS(origen.path()), 0);

        // Default source: "resources/" in the program folder.
        dir.write("resources/recursos/otro.png", "otro");
        QCOMPARE(carpetaRecursosOrigen(), dir.path() + "resources/");
        // The earlier pictures do not lie in this source, so the count is again 1 and covers the
        // new file alone.
        QCOMPARE(INSTALARRECURSOS(carpetaRecursosOrigen()), 1);
        QCOMPARE(dir.read("recursos/otro.png"), QByteArray("otro"));
    }

    void hostKeysTakeACheckedHost()
    {
        TempProgramDir dir;
        RecordingRunner runner;
        // The host becomes an argument of a command line run with sudo. A blank or a semicolon, a
        // leading dash and an empty name each give false before a command is issued.
        QVERIFY(!IMPORTARLLAVESSSH("srv; rm -rf /"));
        QVERIFY(!IMPORTARLLAVESSSH("-oProxyCommand=x"));
        QVERIFY(!IMPORTARLLAVESSSH(""));
        QVERIFY(runner.lines().isEmpty());
        QVERIFY(IMPORTARLLAVESSSH("sftp.centro-1.local"));
        QCOMPARE(runner.lines(), QStringList{sudo(dir.path() + "imp-ssh-keys sftp.centro-1.local")});
    }

    void scriptsAreValidShell()
    {
        const QString sh = QStandardPaths::findExecutable("sh");
        const QString bash = QStandardPaths::findExecutable("bash");
        if (sh.isEmpty() || bash.isEmpty())
            QSKIP("no shell");
        QTemporaryDir tmp;
        // inst1204 is tried with bash and the other two with sh, matching the interpreter that
        // each script names in its first line.
        const QList<std::pair<QString, QByteArray>> scripts{
            {bash, SCRIPT_INST1204()}, {sh, SCRIPT_IMPSSHKEYS()}, {sh, SCRIPT_SFTPCOMMAND()}};
        for (const auto &[shell, texto] : scripts) {
            QFile f(tmp.filePath("s"));
            // The same file serves all three scripts. Without Truncate, the tail of a longer one
            // could remain behind a shorter one.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(texto);
            f.close();
            QProcess p;
            // With -n the shell parses the script without executing it, so no package or key is
            // touched and a syntax error shows as a non-zero exit code.
            p.start(shell, {"-n", tmp.filePath("s")});
            QVERIFY(p.waitForFinished(10000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        }
        QVERIFY(SCRIPT_INST1204().startsWith("#!/bin/bash\n"));
        QVERIFY(SCRIPT_IMPSSHKEYS().startsWith("#!/bin/sh -e\n"));
        QVERIFY(SCRIPT_SFTPCOMMAND().startsWith("#!/bin/sh\n"));
        QVERIFY(SCRIPT_INST1204().contains("echo \"Opciones de uso: {inst|remove|inst-remove}\"\n        exit 1"));
    }

    void sftpScriptFeedsTheClient_data()
    {
        // The arguments are the verb, a dash, the port, the user, the server and then the paths.
        // Port, user and server reappear in the client call checked at the end of the test.
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QByteArray>("ordenes"); // empty: the client is not run
        QTest::addColumn<int>("salida");
        QTest::newRow("mkdir") << QStringList{"mkdir", "-", "2222", "muv", "srv", "/datos", "nueva"}
                               << QByteArray("mkdir \"/datos/nueva\"\nquit\n") << 0;
        // The folder is given as "datos" without a leading slash, and the script adds it: "datos"
        // and "vieja" become "/datos/vieja".
        QTest::newRow("deldir") << QStringList{"deldir", "-", "2222", "muv", "srv", "datos", "vieja"}
                                << QByteArray("rmdir \"/datos/vieja\"\nquit\n") << 0;
        // Up under a temporary name, then renamed into place.
        QTest::newRow("copytoserver") << QStringList{"copytoserver", "-", "2222", "muv", "srv", "/datos/Output", "/p/Output/a b.dat"}
                                      << QByteArray("put \"/p/Output/a b.dat\" \"/datos/Output/.a b.dat.part\"\n"
                                                    "rename \"/datos/Output/.a b.dat.part\" \"/datos/Output/a b.dat\"\n"
                                                    "rm \"/datos/Output/.a b.dat.part\"\nquit\n")
                                      << 0;
        // The station's own "*.ext" pattern stays a pattern after its quoted folder.
        QTest::newRow("copytolocal pattern") << QStringList{"copytolocal", "-", "2222", "muv", "srv", "/datos/Sede Norte/Input/*.zuq", "/p/Input/"}
                                             << QByteArray("get \"/datos/Sede Norte/Input/\"*.zuq \"/p/Input/\"\nquit\n") << 0;
        // "#" would open a comment and drop the local name: the fetch would land in the
        // working folder.
        QTest::newRow("copytolocal #") << QStringList{"copytolocal", "-", "2222", "muv", "srv", "/datos/Output/imp-ssh-keys#1.pdf", "/p/Temp/imp-ssh-keys#1.pdf"}
                                       << QByteArray("get \"/datos/Output/imp-ssh-keys#1.pdf\" \"/p/Temp/imp-ssh-keys#1.pdf\"\nquit\n") << 0;
        // A name that begins with a dash would be read by the client as an option. Putting "./" in
        // front keeps it a path.
        QTest::newRow("leading dash") << QStringList{"copytolocal", "-", "2222", "muv", "srv", "-r", "-x"}
                                      << QByteArray("get \"./-r\" \"./-x\"\nquit\n") << 0;
        QTest::newRow("deletefile") << QStringList{"deletefile", "-", "2222", "muv", "srv", "/datos/Input/x.txt"}
                                    << QByteArray("rm \"/datos/Input/x.txt\"\nquit\n") << 0;
        // One name, never a pattern: sftp takes wildcards inside quotes as they are; a quote or
        // a backslash in the name cannot end the quoting; only "*." and letters or digits are
        // the station's pattern.
        QTest::newRow("deletefile with a wildcard") << QStringList{"deletefile", "-", "2222", "muv", "srv", "/datos/Input/*_1.zuq"}
                                                    << QByteArray("rm \"/datos/Input/*_1.zuq\"\nquit\n") << 0;
        // The blank after "*.z" breaks the form of a pattern, so the whole text is quoted as one
        // name instead of leaving the star outside the quotes.
        QTest::newRow("pattern with a blank") << QStringList{"deletefile", "-", "2222", "muv", "srv", "/datos/Input/*.z q"}
                                              << QByteArray("rm \"/datos/Input/*.z q\"\nquit\n") << 0;
        // A quote is sent as backslash and quote, and a backslash is doubled. The C++ literals add
        // their own level of escaping on top of that.
        QTest::newRow("name with a quote and a backslash")
            << QStringList{"copytolocal", "-", "2222", "muv", "srv", "/datos/Output/a\" \\b.dat", "/p/T/a\" \\b.dat"}
            << QByteArray("get \"/datos/Output/a\\\" \\\\b.dat\" \"/p/T/a\\\" \\\\b.dat\"\nquit\n") << 0;
        QTest::newRow("verbo desconocido") << QStringList{"listar", "-", "2222", "muv", "srv", "/"} << QByteArray() << 1;
        // The client takes one command per line, so a line break inside a name would start a
        // second command. The script must refuse it with exit code 1 and not run the client.
        QTest::newRow("salto de linea") << QStringList{"deletefile", "-", "22", "muv", "srv", "a\nrm *"} << QByteArray() << 1;
    }

    void sftpScriptFeedsTheClient()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QByteArray, ordenes);
        QFETCH(int, salida);
        const QString sh = QStandardPaths::findExecutable("sh");
        if (sh.isEmpty())
            QSKIP("no shell");
        // A stand-in "sshpass" on the search path records its arguments, SSHPASS and the commands.
        QTemporaryDir tmp;
        QDir(tmp.path()).mkdir("bin");
        const QString registro = tmp.filePath("registro");
        QFile falso(tmp.filePath("bin/sshpass"));
        QVERIFY(falso.open(QIODevice::WriteOnly));
        // The substitute joins its arguments with blanks, adds SSHPASS in brackets and copies its
        // standard input to a second file. It ends with success, so the exit code compared later
        // is decided by the script.
        falso.write(("#!/bin/sh\necho \"$* [$SSHPASS]\" > " + registro + ".args\ncat > " + registro + ".stdin\n").toUtf8());
        falso.close();
        falso.setPermissions(kEjecutable);
        QFile script(tmp.filePath("sftp_command"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(SCRIPT_SFTPCOMMAND());
        script.close();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The folder goes in front of the existing path, so the substitute is found before an
        // installed sshpass, while tools such as cat remain reachable.
        env.insert("PATH", tmp.filePath("bin") + ":" + env.value("PATH"));
        env.insert("SSHPASS", "s3creta");
        p.setProcessEnvironment(env);
        // The script is handed to sh as an argument and needs no execute permission. The
        // substitute does need it, because the script calls it by name.
        p.start(sh, QStringList{script.fileName()} + argumentos);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), salida);
        if (ordenes.isEmpty()) {
            QCOMPARE(p.readAllStandardOutput(), QByteArray("Verificar comando ejecutado\n"));
            // The substitute creates this file as soon as it runs, so its absence proves that the
            // client was never started.
            QVERIFY(!QFile::exists(registro + ".args"));
            return;
        }
        QFile args(registro + ".args"), in(registro + ".stdin");
        QVERIFY(args.open(QIODevice::ReadOnly));
        QVERIFY(in.open(QIODevice::ReadOnly));
        // With -e sshpass takes the password from the environment, so it must show up in the
        // brackets and not among the arguments. The "--" ends the options before the user and
        // server.
        QCOMPARE(args.readAll(), QByteArray("-e sftp -o ServerAliveInterval=10 -o ServerAliveCountMax=3 -P 2222 -- muv@srv [s3creta]\n"));
        // An exact comparison, so the closing quit line and the order of the commands are checked
        // too.
        QCOMPARE(in.readAll(), ordenes);
    }
};

// No widget is created in these cases and dialogs go to the recorder, so an application object
// without a GUI is enough.
QTEST_GUILESS_MAIN(TestProvision)
#include "tst_provision.moc"
