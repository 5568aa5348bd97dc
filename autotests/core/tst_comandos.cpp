/*
 * Checks how external programs are started, with and without root rights, and how the day log is
 * kept on disk. The helpers build a Command, hand it to the current runner and turn its result
 * into a return value or a dialog. A RecordingRunner alive in a test takes the runner's place,
 * gives back the prepared answer and keeps the commands for inspection; without one, the program
 * really runs. The sudo password comes from ESTACION or a replaceable source, shared state that is
 * reset around each test.
 */
#include "platform/daylog.h"
#include "core/comandos.h"
#include "core/configuracion.h"
#include "core/registro.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

class TestComandos : public QObject {
    Q_OBJECT
private slots:
    void init() { ESTACION.reset(); }
    void cleanup() { setSudoPasswordSource(nullptr); }

    void rootCommandPutsPasswordOnStandardInputOnly()
    {
        ESTACION.PASSWORD_SUDO = QStringLiteral("s3creto");
        RecordingRunner runner;
        // Both streams are filled to show that RUNAPPROOT returns the error text and drops the
        // normal output.
        runner.answer = [](const Command &) {
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            r.standardOutput = "salida descartada";
            r.standardError = "aviso";
            return r;
        };
        const QString err = RUNAPPROOT(QStringLiteral("apt-get"),
                                       {QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("sshpass")});
        QCOMPARE(err, QStringLiteral("aviso"));
        QCOMPARE(runner.lines(), QStringList{QStringLiteral("sudo -S apt-get install -y sshpass")});
        const Command &c = runner.commands.first();
        // sudo -S reads the password from standard input up to the newline. Arguments show up in
        // the system's process list, so the password must appear neither there nor in the
        // printable form of the command.
        QCOMPARE(c.input, QByteArray("s3creto\n"));
        QVERIFY(!c.display().contains(QLatin1String("s3creto")));
        QVERIFY(!c.arguments.join(QLatin1Char(' ')).contains(QLatin1String("s3creto")));
        QCOMPARE(c.timeoutMs, -1);

        // A prepared command keeps its working directory; its own input is replaced by the password.
        Command prep;
        // The prepared program becomes an argument of sudo, and "a b" must stay a single argument
        // despite its space.
        prep.program = QStringLiteral("chmod");
        prep.arguments = {QStringLiteral("+x"), QStringLiteral("a b")};
        prep.workingDirectory = QStringLiteral("/tmp");
        prep.input = "otra cosa";
        RUNAPPROOT(prep);
        QCOMPARE(runner.commands.last().arguments, (QStringList{"-S", "chmod", "+x", "a b"}));
        QCOMPARE(runner.commands.last().workingDirectory, QStringLiteral("/tmp"));
        QCOMPARE(runner.commands.last().input, QByteArray("s3creto\n"));
    }

    void rootCommandWithoutPasswordWritesNothing()
    {
        // An empty password gives empty input, without even the newline; sudo is called all the
        // same.
        setSudoPasswordSource([] { return QString(); });
        RecordingRunner runner;
        RUNAPPROOT(QStringLiteral("sync"));
        QCOMPARE(runner.lines(), QStringList{QStringLiteral("sudo -S sync")});
        QVERIFY(runner.commands.first().input.isEmpty());
    }

    void programWithOutput()
    {
        RecordingRunner runner;
        runner.answer = [](const Command &) {
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            r.standardOutput = "Description:\tDebian\nRelease:\t12\n";
            return r;
        };
        // Unlike RUNAPPROOT, this returns the standard output, unchanged down to the final
        // newline.
        QCOMPARE(RUNAPP(QStringLiteral("lsb_release"), QStringLiteral("-a")),
                 QStringLiteral("Description:\tDebian\nRelease:\t12\n"));
        QCOMPARE(runner.commands.first().program, QStringLiteral("lsb_release"));
        QCOMPARE(runner.commands.first().arguments, QStringList{QStringLiteral("-a")});
    }

    // No recorder here, so seq really runs. A pipe holds a limited amount, and a runner that
    // waited for the end before reading would block together with its child.
    void programWithLargeOutputDoesNotHang()
    {
        // The real runner drains the pipe: about 1.3 MB of output.
        const QString out = RUNAPP(QStringLiteral("seq"), QStringLiteral("200000"));
        QVERIFY(out.startsWith(QLatin1String("1\n2\n")));
        QVERIFY(out.endsWith(QLatin1String("200000\n")));
    }

    // The rule is a count of the text "KLOVLinux" in the ps output: the running program accounts
    // for one, so a second match means another copy is open.
    void secondInstance_data()
    {
        QTest::addColumn<QByteArray>("ps");
        QTest::addColumn<bool>("open");
        QTest::newRow("nothing printed") << QByteArray() << false;
        QTest::newRow("this process only") << QByteArray("  PID TTY          TIME CMD\n  812 ?        00:00:02 KLOVLinux\n"
                                                         "  900 pts/0    00:00:00 ps\n")
                                           << false;
        QTest::newRow("two stations") << QByteArray("  812 ?        00:00:02 KLOVLinux\n 1400 ?        00:00:00 KLOVLinux\n")
                                      << true;
        // A match inside a longer name counts, so KLOVLinux_old is the second one here. Letter
        // case matters, which is why klovlinux in the next row does not count.
        QTest::newRow("name inside another name")
            << QByteArray("  812 ?   00:00:02 KLOVLinux\n  815 ?   00:00:00 KLOVLinux_old\n") << true;
        QTest::newRow("other letter case") << QByteArray("  812 ? 00:00:02 KLOVLinux\n  815 ? 00:00:00 klovlinux\n")
                                           << false;
        QTest::newRow("back to back") << QByteArray("KLOVLinuxKLOVLinux") << true;
    }

    void secondInstance()
    {
        QFETCH(QByteArray, ps);
        QFETCH(bool, open);
        RecordingRunner runner;
        runner.answer = [ps](const Command &) {
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            r.standardOutput = ps;
            return r;
        };
        DialogRecorder dialogs;
        QCOMPARE(COMPROBARAPPABIERTA(), open);
        QCOMPARE(runner.lines(), QStringList{QStringLiteral("ps -A")});
        QCOMPARE(dialogs.texts(), open ? QStringList{QStringLiteral("!!!La Aplicación KLOV Ya esta Abierta..¡¡¡")}
                                       : QStringList());
    }

    void sqliteLinkOnlyWhenMissing()
    {
        TempProgramDir dir;
        ESTACION.PASSWORD_SUDO = QStringLiteral("pw");
        RecordingRunner runner;
        const QString lib = dir.file(QStringLiteral("libsqlite3.so"));
        const QString origin = QStringLiteral("/usr/lib/arm-linux-gnueabihf/libsqlite3.so.0.8.6");

        VERIFICARLIBSQLITE(lib, origin);
        QCOMPARE(runner.lines(), QStringList{QStringLiteral("sudo -S ln -s ") + origin + QLatin1Char(' ') + lib});
        QCOMPARE(runner.commands.first().input, QByteArray("pw\n"));

        runner.commands.clear();
        dir.write(QStringLiteral("libsqlite3.so"), "x");
        VERIFICARLIBSQLITE(lib, origin);
        QVERIFY(runner.commands.isEmpty());

        // A link whose target is missing counts as present too.
        QFile::remove(lib);
        // An existence test follows the link and says false here, yet ln -s would fail on the
        // taken name, so the check has to look at the link itself.
        QVERIFY(QFile::link(dir.file(QStringLiteral("no-existe")), lib));
        VERIFICARLIBSQLITE(lib, origin);
        QVERIFY(runner.commands.isEmpty());

        // The default names.
        runner.commands.clear();
        VERIFICARLIBSQLITE();
        // The outcome depends on the machine, so the expectation is worked out from the same path;
        // the recorder keeps ln from really running.
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/libsqlite3.so"))
            && !QFileInfo(QStringLiteral("/usr/lib/libsqlite3.so")).isSymLink())
            QCOMPARE(runner.lines(),
                     QStringList{QStringLiteral("sudo -S ln -s ") + origin + QStringLiteral(" /usr/lib/libsqlite3.so")});
        else
            QVERIFY(runner.commands.isEmpty());
    }

    void dayLogKeepsLinesOfOtherWriters()
    {
        TempProgramDir dir;
        const QDate day(2026, 3, 4);
        const QString rel = QStringLiteral("LogBuzon/temp_2026-03-04.txt");
        dir.write(rel, "antes 1\nantes 2\n");
        RegistroDia log;
        QVERIFY(log.loadFromDayFile(day));
        // Loaded lines count as already saved; otherwise the save below would write them a second
        // time.
        QCOMPARE(log.lines(), (QStringList{"antes 1", "antes 2"}));
        log.add(QStringLiteral("Inicio Aplicacion: 2026-03-04 08:00:00"));
        // Another writer appends to the same file meanwhile.
        QFile f(dir.file(rel));
        // Saving must append the new lines to the file as it now stands. Writing the log's own
        // list over it would lose this line, which ends up before the three lines added through
        // log.
        QVERIFY(f.open(QIODevice::Append));
        f.write("Comando (sin ejecutar): sync\n");
        f.close();
        log.append({QStringLiteral("Atencion: Inicio Prueba"), QStringLiteral("Atencion: Cierre Prueba")});
        QVERIFY(log.save(day));
        QVERIFY(log.save(day)); // nothing new: nothing written twice
        QCOMPARE(dir.read(rel), QByteArray("antes 1\nantes 2\nComando (sin ejecutar): sync\n"
                                           "Inicio Aplicacion: 2026-03-04 08:00:00\nAtencion: Inicio Prueba\n"
                                           "Atencion: Cierre Prueba\n"));
        // A new list saves into a missing day file (folder created).
        RegistroDia other;
        // A missing day file gives false, and the list can still be filled and saved afterwards.
        QVERIFY(!other.loadFromDayFile(QDate(2026, 3, 5)));
        QDir(dir.file(QStringLiteral("LogBuzon"))).removeRecursively();
        other.add(QStringLiteral("línea ñ"));
        QVERIFY(other.save(QDate(2026, 3, 5)));
        QCOMPARE(dir.read(QStringLiteral("LogBuzon/temp_2026-03-05.txt")), QByteArray("línea ñ\n"));
    }

    void oldDayFilesDeleted()
    {
        TempProgramDir dir;
        const QDate today(2026, 4, 30);
        // dayFilePath gives a full path while write takes one relative to the folder, so the
        // folder part is cut off.
        for (int i : {0, 29, 30, 45, 60, 61})
            dir.write(RegistroDia::dayFilePath(today.addDays(-i)).mid(dir.path().size()), "x\n");
        RegistroDia::deleteOldDayFiles(today);
        // The files aged 30, 45 and 60 days go; 0, 29 and 61 stay. Counted from 30 April, 31 March
        // and 1 March are deleted, while 1 April and 28 February are kept.
        for (int i : {0, 29, 30, 45, 60, 61})
            QCOMPARE(QFile::exists(RegistroDia::dayFilePath(today.addDays(-i))), i < 30 || i > 60);
    }
};

QTEST_MAIN(TestComandos)
#include "tst_comandos.moc"
