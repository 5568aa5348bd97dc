// "Actualizaciones": the installed version and the restore button from the updater's record,
// the update check on demand (not while one runs), and the restore request: the autostart file
// rewritten through the root helper (golden file), then the reboot; a refused root copy is
// reported and does not reboot.
#include "core/servicios.h"
#include "fakeservicios.h"
#include "shell/configuracion/frconfigactualizacion.h"
#include "testsupport.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {
// The file is opened without text translation, so later comparisons cover line ends too. A missing
// file ends the whole run through qFatal; an empty array returned instead could be compared as if
// it were the expected content.
QByteArray golden(const char *nombre)
{
    QFile f(QStringLiteral(KLOV_SOURCE_DIR "/autotests/shell/data/actualizacion/") + QLatin1String(nombre));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", nombre);
    return f.readAll();
}
} // namespace

// Each test starts with a fresh program folder, dialog recorder, command runner and services, plus
// the global INTERCAMBIO set back. The window under test is a local of each test, so it is
// destroyed before cleanup() takes these helpers away.
class TestConfigActualizacion : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<RecordingRunner> runner;
    std::unique_ptr<FakeServicios> servicios;
    bool copiaPermitida = true;

private slots:
    void init()
    {
        INTERCAMBIO.reset();
        dir = std::make_unique<TempProgramDir>();
        dialogs = std::make_unique<DialogRecorder>();
        runner = std::make_unique<RecordingRunner>();
        servicios = std::make_unique<FakeServicios>();
        copiaPermitida = true;
        // Plays the part of the started process. For a copy the arguments are "-S", "cp", source,
        // target, hence indexes 1 to 3. value() gives an empty string for a missing index, so a
        // shorter command such as the reboot falls through and reports success.
        runner->answer = [this](const Command &c) {
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            if (c.arguments.value(1) == QLatin1String("cp")) {
                // QFile::copy does not overwrite an existing target, so the target has to go
                // first.
                QFile::remove(c.arguments.value(3));
                // The flag is read when the command runs, not when the lambda is made, so a test
                // may change it after init().
                if (!copiaPermitida || !QFile::copy(c.arguments.value(2), c.arguments.value(3)))
                    r.exitCode = 1;
            }
            return r;
        };
    }
    void cleanup()
    {
        servicios.reset();
        runner.reset();
        dialogs.reset();
        dir.reset();
        INTERCAMBIO.reset();
    }

    void restoreButton_data()
    {
        QTest::addColumn<QByteArray>("registro"); // empty: no file
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("texto");
        QTest::newRow("no record") << QByteArray() << false << "..";
        QTest::newRow("two lines, kept untrimmed") << QByteArray("2.0.0.6\n 2.0.0.5 \n") << true << "Recuperar Version  2.0.0.5 ";
        QTest::newRow("one line") << QByteArray("2.0.0.6\n") << false << "..";
        // Line ends as the updater reads them.
        QTest::newRow("lone CR") << QByteArray("2.0.0.7\r2.0.0.6\r") << true << "Recuperar Version 2.0.0.6";
        QTest::newRow("CR LF") << QByteArray("2.0.0.7\r\n2.0.0.6\r\n\r\nKLOVLinux\r\n") << true << "Recuperar Version 2.0.0.6";
    }
    void restoreButton()
    {
        QFETCH(QByteArray, registro);
        QFETCH(bool, visible);
        QFETCH(QString, texto);
        if (!registro.isEmpty())
            dir->write("desinstalar.act", registro);
        TFrConfigActualizacion w;
        QCOMPARE(w.size(), QSize(707, 425));
        w.show();
        w.FormActivate();
        QCOMPARE(w.Label_VersionInstalada->text(), QStringLiteral("2.0.0.6"));
        QCOMPARE(w.Button_Recuperar->isVisible(), visible);
        QCOMPARE(w.Button_Recuperar->text(), texto);
    }

    void updateCheck()
    {
        TFrConfigActualizacion w;
        // With the flag set the click must leave no service call. The same button is pressed again
        // with the flag down, which proves that the flag and not the button held the call back.
        INTERCAMBIO.DESCACTENPROCESO = true;
        w.Button_BuscarAct->click();
        QVERIFY(servicios->calls().isEmpty());
        INTERCAMBIO.DESCACTENPROCESO = false;
        w.Button_BuscarAct->click();
        QCOMPARE(servicios->calls(), QStringList{"CONEXIONACTUALIZACION"});
    }

    void restore_data()
    {
        QTest::addColumn<bool>("si");
        QTest::addColumn<bool>("copia");
        QTest::newRow("yes") << true << true;
        QTest::newRow("no") << false << true;
        QTest::newRow("yes, root copy refused") << true << false;
    }
    void restore()
    {
        QFETCH(bool, si);
        QFETCH(bool, copia);
        copiaPermitida = copia;
        dir->write("desinstalar.act", "2.0.0.6\n2.0.0.5\n");
        dir->write("autostart", golden("autostart_antes"));
        TFrConfigActualizacion w;
        // Must be set before the click, so that the rewrite and the root copy go to the temporary
        // file.
        w.archivoAutostart = dir->file("autostart");
        w.show();
        w.FormActivate();
        // The answer is queued first, because the question is asked and answered inside click().
        dialogs->answers = {si};
        w.Button_Recuperar->click();
        QCOMPARE(dialogs->requests.first().title, QStringLiteral("Volver a Version Anterior"));
        QCOMPARE(dialogs->requests.first().text, QStringLiteral("Desea Volver a la versión anterior: 2.0.0.5"));
        if (!si) {
            QVERIFY(runner->commands.isEmpty());
            QCOMPARE(dir->read("autostart"), golden("autostart_antes"));
            return;
        }
        if (copia) {
            QCOMPARE(dir->read("autostart"), golden("autostart_restaurar"));
            // The two commands are the root copy and the reboot. Checking the reboot as the last
            // one also fixes the order: the autostart file is in place before the machine goes
            // down.
            QCOMPARE(runner->lines().size(), 2);
            QCOMPARE(runner->lines().last(), QStringLiteral("/home/.pow/power reiniciar"));
            QCOMPARE(dialogs->requests.size(), 1);
        } else {
            QCOMPARE(runner->commands.size(), 1); // no reboot
            // The first dialog is the question, the second the report of the refused copy.
            QCOMPARE(dialogs->requests.size(), 2);
            QVERIFY(dialogs->texts().last().contains(QStringLiteral("inicio automático")));
        }
    }
};

// Supplies main() with the application object that widgets need. The .moc include below it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestConfigActualizacion)
#include "tst_configactualizacion.moc"
