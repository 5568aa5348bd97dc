// "Configuracion de Red": octet edits, the DHCP switch, the values stored, and the interface and
// name-server files written byte for byte through the root helper (compared with golden files in
// a temporary folder), the networking reload, and a refused root copy reported.
#include "core/configuracion.h"
#include "shell/configuracion/frconfigred.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {
// Returns the raw bytes, with no line end translation, so the comparisons hold byte for byte. A
// missing file stops the run at once and does not pass as empty content.
QByteArray golden(const char *nombre)
{
    QFile f(QStringLiteral(KLOV_SOURCE_DIR "/autotests/shell/data/red/") + QLatin1String(nombre));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", nombre);
    return f.readAll();
}

// Fills one row of four octets: row 0 is the address, 1 the netmask, 2 the gateway, 3 and 4 the
// name servers. Octets absent from the list become empty, since value() gives an empty string past
// the end; an empty list therefore clears the row.
void escribirFila(TFrConfigRed &w, int fila, const QStringList &octetos)
{
    for (int o = 0; o < 4; ++o)
        w.filas[fila][o]->setText(octetos.value(o));
}
} // namespace

// The window reads its start values from the global CONFIGURACION and its target paths from the
// global ARCHIVOSRED, so a test sets these before it creates the window. The runner carries out
// the copies on temporary files, which lets the tests compare what would end up in the system
// folder.
class TestConfigRed : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<RecordingRunner> runner;
    // Lives as long as the test object, not for one test, so init() has to write both files anew
    // each time.
    QTemporaryDir etc;
    bool copiaPermitida = true;
    bool recargaPermitida = true;

private slots:
    void init()
    {
        MDIPRINCIPAL.reset();
        CONFIGURACION.reset();
        dir = std::make_unique<TempProgramDir>();
        dialogs = std::make_unique<DialogRecorder>();
        runner = std::make_unique<RecordingRunner>();
        // Both permissions are given again here, since a test that withdraws one does not restore
        // it.
        copiaPermitida = recargaPermitida = true;
        ARCHIVOSRED.INTERFACES = etc.filePath(QStringLiteral("interfaces"));
        ARCHIVOSRED.RESOLV = etc.filePath(QStringLiteral("resolv.conf"));
        // Both files start with the marker "antes", by which a test recognises a file that was
        // left alone.
        for (const QString &f : {ARCHIVOSRED.INTERFACES, ARCHIVOSRED.RESOLV}) {
            QFile::remove(f);
            QFile file(f);
            // A failed check in init() makes Qt Test skip the test function, so no test runs on
            // half prepared files.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("antes\n");
        }
        // The root copy does what "sudo -S cp <temp> <file>" would do, or is refused.
        runner->answer = [this](const Command &c) {
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            if (c.arguments.value(1) == QLatin1String("cp")) {
                // The refusal returns before the target is removed, so the old content survives as
                // it would after a failed copy.
                if (!copiaPermitida) {
                    r.exitCode = 1;
                    return r;
                }
                // QFile::copy fails when the target exists, while the real cp overwrites it;
                // removing the target first makes up for the difference.
                QFile::remove(c.arguments.value(3));
                if (!QFile::copy(c.arguments.value(2), c.arguments.value(3)))
                    r.exitCode = 1;
            } else if (!recargaPermitida) {
                // Whatever is not a copy is treated as the networking reload, so a new kind of
                // command in the window would be governed by this flag as well.
                r.exitCode = 1;
            }
            return r;
        };
    }
    void cleanup()
    {
        runner.reset();
        dialogs.reset();
        dir.reset();
        ARCHIVOSRED.reset();
        CONFIGURACION.reset();
    }

    void octetEdits()
    {
        TFrConfigRed w;
        QCOMPARE(w.size(), QSize(696, 436));
        QLineEdit *e = w.filas[2][1];
        // A value above 255 is replaced by 0, not cut to 255 or to fewer digits. The next value,
        // 255, is the highest that stays.
        e->setText(QStringLiteral("300"));
        QCOMPARE(e->text(), QStringLiteral("0"));
        e->setText(QStringLiteral("255"));
        QCOMPARE(e->text(), QStringLiteral("255"));
        QCOMPARE(e->maxLength(), 3);
        // Digits only.
        e->clear();
        // Sent as key presses, one character at a time, because typing takes another way into a
        // line edit than setText(). The letter is dropped and the digits around it join to 12.
        QTest::keyClicks(e, QStringLiteral("1a2"));
        QCOMPARE(e->text(), QStringLiteral("12"));
    }

    void dhcpSwitch_data()
    {
        QTest::addColumn<bool>("dhcp");
        QTest::newRow("dhcp") << true;
        QTest::newRow("static") << false;
    }
    void dhcpSwitch()
    {
        QFETCH(bool, dhcp);
        CONFIGURACION.DHCPAUTO = dhcp;
        CONFIGURACION.IP_RED = QStringLiteral("10.0.0.7");
        CONFIGURACION.MASK_RED = QStringLiteral("255.255");  // fewer dots: the rest goes to the fourth edit
        CONFIGURACION.DNS_P = QStringLiteral("  ");
        TFrConfigRed w;
        QCOMPARE(w.CheckBox_DHCP->isChecked(), dhcp);
        // The switch governs all the rows, name servers included, not just the address.
        for (const auto &fila : w.filas)
            for (QLineEdit *e : fila)
                QCOMPARE(e->isEnabled(), !dhcp);
        QCOMPARE(w.Edit_IP1->text() + "|" + w.Edit_IP2->text() + "|" + w.Edit_IP3->text() + "|" + w.Edit_IP4->text(),
                 QStringLiteral("10|0|0|7"));
        // "255.255" has one dot: the piece before it goes to the first edit, the remaining "255"
        // to the fourth, and the two between stay empty.
        QCOMPARE(w.filas[1][0]->text() + "|" + w.filas[1][1]->text() + "|" + w.filas[1][2]->text() + "|" + w.filas[1][3]->text(),
                 QStringLiteral("255|||255"));
        w.CheckBox_DHCP->setChecked(!dhcp);
        // The box now holds the opposite of dhcp, and the edits are enabled when it is off, so the
        // expected state equals dhcp itself.
        QCOMPARE(w.Edit_IP4->isEnabled(), dhcp);
        QCOMPARE(w.Edit_IP4->text(), QStringLiteral("7")); // texts stay
    }

    void staticSave()
    {
        TFrConfigRed w;
        w.CheckBox_DHCP->setChecked(false);
        escribirFila(w, 0, {"192", "168", "1", "20"});
        escribirFila(w, 1, {"255", "255", "0", "0"});
        escribirFila(w, 2, {"192", "168", "1", "1"});
        escribirFila(w, 3, {"8", "8", "8", "8"});
        escribirFila(w, 4, {"1", "1", "1", "1"});
        w.Button_Guardar->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(dialogs->requests.isEmpty());
        QCOMPARE(w.BROADCAST_RED, QStringLiteral("192.168.1.250"));
        QCOMPARE(w.NECTWORK_RED, QStringLiteral("192.168.1.0"));
        QFile i(ARCHIVOSRED.INTERFACES), r(ARCHIVOSRED.RESOLV);
        QVERIFY(i.open(QIODevice::ReadOnly) && r.open(QIODevice::ReadOnly));
        QCOMPARE(i.readAll(), golden("interfaces_static"));
        QCOMPARE(r.readAll(), golden("resolv_static"));
        const QStringList lineas = QString::fromUtf8(dir->read("configuracion.txt")).split(QLatin1Char('\n'));
        QCOMPARE(lineas.mid(5, 6), (QStringList{"False", "192.168.1.20", "255.255.0.0", "192.168.1.1", "8.8.8.8", "1.1.1.1"}));
        // Two root copies, one for each file, and then the reload. The reload has to be last,
        // otherwise the networking would start again with the old files.
        QCOMPARE(runner->commands.size(), 3);
        QCOMPARE(runner->commands.last().arguments, (QStringList{"-S", "/etc/init.d/networking", "force-reload"}));
    }

    // DHCP: the DHCP interface file, resolv.conf left alone, the disabled edits still stored
    // (a row left empty as an empty value), the service still reloaded.
    void dhcpSave()
    {
        CONFIGURACION.DHCPAUTO = true;
        CONFIGURACION.IP_RED = QStringLiteral("10.1.2.3");
        TFrConfigRed w;
        // Clears the gateway row, which DHCP accepts; with a static setting the same row would
        // stop the save.
        escribirFila(w, 2, {});
        w.Button_Guardar->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QFile i(ARCHIVOSRED.INTERFACES), r(ARCHIVOSRED.RESOLV);
        QVERIFY(i.open(QIODevice::ReadOnly) && r.open(QIODevice::ReadOnly));
        QCOMPARE(i.readAll(), golden("interfaces_dhcp"));
        // Still the marker from init(), so the name-server file was not written.
        QCOMPARE(r.readAll(), QByteArray("antes\n"));
        QCOMPARE(CONFIGURACION.IP_RED, QStringLiteral("10.1.2.3"));
        // Four empty octets are stored as an empty value and not as three bare dots.
        QCOMPARE(CONFIGURACION.PUERTA_RED, QString());
        QVERIFY(CONFIGURACION.DHCPAUTO);
        QCOMPARE(runner->lines().last(), QStringLiteral("sudo -S /etc/init.d/networking force-reload"));
    }

    // A refused root copy is reported and the networking is not reloaded; the configuration file
    // is already written. A refused reload is reported too.
    void rootRefused()
    {
        // DHCP is chosen so that the save gets as far as the root copy. With the empty static
        // settings left by init() the address check would refuse it earlier.
        CONFIGURACION.DHCPAUTO = true;
        copiaPermitida = false;
        {
            TFrConfigRed w;
            w.Button_Guardar->click();
            // 0 is the result of a dialog that has not been closed as well as the value of
            // Rejected, so this shows that the save did not accept the window.
            QCOMPARE(w.result(), 0);
            QCOMPARE(dialogs->texts().size(), 1);
            QVERIFY(dialogs->texts().first().contains(ARCHIVOSRED.INTERFACES));
            QVERIFY(QFile::exists(dir->file("configuracion.txt")));
            // The one command is the refused copy of the interface file; neither a second copy nor
            // the reload follows it.
            QCOMPARE(runner->commands.size(), 1);
        }
        copiaPermitida = true;
        recargaPermitida = false;
        // Forgets the message of the first part, so that the list compared below holds the reload
        // error alone.
        dialogs->requests.clear();
        TFrConfigRed w;
        w.Button_Guardar->click();
        QCOMPARE(dialogs->texts(), QStringList{"Error: No se pudo reiniciar la red con permisos de administrador "
                                               "(/etc/init.d/networking force-reload)."});
    }

    // A static setting without a complete and usable address, netmask and gateway is refused
    // with a message: no file is written, nothing reloaded, nothing taken into the settings.
    void staticWithoutAddressRefused_data()
    {
        QTest::addColumn<QStringList>("ip");
        QTest::addColumn<QStringList>("mascara");
        QTest::addColumn<QStringList>("puerta");
        // A complete and usable set. Apart from the first row, each case below spoils one of the
        // three values and keeps the other two, so the refusal can be put down to that value.
        const QStringList ip{"192", "168", "1", "20"}, mascara{"255", "255", "255", "0"}, puerta{"192", "168", "1", "1"};
        QTest::newRow("fresh station, all empty") << QStringList() << QStringList() << QStringList();
        QTest::newRow("address without its last octet") << QStringList{"192", "168", "1", ""} << mascara << puerta;
        QTest::newRow("address 0.0.0.0") << QStringList{"0", "0", "0", "0"} << mascara << puerta;
        QTest::newRow("no netmask") << ip << QStringList() << puerta;
        QTest::newRow("netmask with a gap") << ip << QStringList{"255", "0", "255", "0"} << puerta;
        QTest::newRow("netmask 0.0.0.0") << ip << QStringList{"0", "0", "0", "0"} << puerta;
        QTest::newRow("no gateway") << ip << mascara << QStringList();
    }
    void staticWithoutAddressRefused()
    {
        QFETCH(QStringList, ip);
        QFETCH(QStringList, mascara);
        QFETCH(QStringList, puerta);
        TFrConfigRed w;
        // The save is checked for an address only with the switch off; this confirms that the
        // settings reset in init() start that way.
        QVERIFY(!w.CheckBox_DHCP->isChecked());
        escribirFila(w, 0, ip);
        escribirFila(w, 1, mascara);
        escribirFila(w, 2, puerta);
        w.Button_Guardar->click();
        QCOMPARE(w.result(), 0);
        QCOMPARE(dialogs->texts().size(), 1);
        // One message serves all the rows, so a fixed part of its text is enough to recognise it.
        QVERIFY(dialogs->texts().first().contains(QStringLiteral("puerta de enlace")));
        QVERIFY(!QFile::exists(dir->file("configuracion.txt")));
        QVERIFY(runner->commands.isEmpty());
        QFile i(ARCHIVOSRED.INTERFACES);
        QVERIFY(i.open(QIODevice::ReadOnly));
        QCOMPARE(i.readAll(), QByteArray("antes\n"));
        // Several rows enter a complete address, so an empty value here shows that the check comes
        // before the settings are changed.
        QCOMPARE(CONFIGURACION.IP_RED, QString());
    }

    void backStoresNothing()
    {
        CONFIGURACION.DHCPAUTO = true;
        TFrConfigRed w;
        // Changes the box in the window only; the last check of this test expects the setting to
        // be still true after going back.
        w.CheckBox_DHCP->setChecked(false);
        w.Button_VolverMunuPrin->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(dir->file("configuracion.txt")));
        QVERIFY(runner->commands.isEmpty());
        QVERIFY(CONFIGURACION.DHCPAUTO);
    }
};

QTEST_MAIN(TestConfigRed)
#include "tst_configred.moc"
