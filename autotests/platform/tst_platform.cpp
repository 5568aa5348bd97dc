#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "platform/daylog.h"
#include "platform/esperaventana.h"
#include "platform/paths.h"
#include "platform/segundoplano.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <QtTest>
#include <stdexcept>

using namespace klov;

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void fakeTimersFireInDueOrder()
    {
        FakeClock clock(1000);
        auto a = clock.createTimer();
        auto b = clock.createTimer();
        QList<QPair<char, qint64>> fired;
        a->setSingleShot(true);
        a->setCallback([&] { fired.append({'a', clock.tickMs()}); });
        b->setCallback([&] {
            fired.append({'b', clock.tickMs()});
            if (fired.size() >= 4)
                b->stop();
        });
        a->start(250);
        b->start(100);
        clock.advance(1000);
        QCOMPARE(fired, (QList<QPair<char, qint64>>{{'b', 1100}, {'b', 1200}, {'a', 1250}, {'b', 1300}}));
        QCOMPARE(clock.tickMs(), 2000);
        QCOMPARE(clock.activeTimers(), 0);
    }

    void timerRestartedFromItsCallbackKeepsNewInterval()
    {
        FakeClock clock;
        auto t = clock.createTimer();
        t->setSingleShot(true);
        QList<qint64> at;
        t->setCallback([&] {
            at << clock.tickMs();
            if (at.size() < 3)
                t->start(int(at.size()) * 10);
        });
        t->start(5);
        clock.advance(100);
        QCOMPARE(at, (QList<qint64>{5, 15, 35}));
    }

    void dryRunnerWritesToDayLogOnly()
    {
        testing::TempProgramDir dir;
        DryRunner dry;
        CommandResult r = dry.run({QStringLiteral("/usr/bin/sudo"), {QStringLiteral("-S"), QStringLiteral("sync")}, "secreto\n"});
        QVERIFY(r.started);
        const QByteArray log = dir.read(DayLog::pathForToday().mid(dir.path().size()));
        QVERIFY(log.contains("/usr/bin/sudo -S sync"));
        QVERIFY(!log.contains("secreto"));
    }

    // A command that runs out of time ends with everything it started, not only its first
    // process: a script's client left running would hold the server and the station's memory.
    void timedOutCommandEndsItsWholeProcessGroup()
    {
        const QByteArray marca = "3599.4" + QByteArray::number(QCoreApplication::applicationPid());
        Command c{QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep %1 & sleep %1 & wait").arg(QString::fromLatin1(marca))}};
        c.timeoutMs = 300;
        ProcessRunner runner;
        const CommandResult r = runner.run(c);
        QVERIFY(r.started);
        QVERIFY(r.timedOut);
        QTRY_COMPARE_WITH_TIMEOUT(testing::procesosCon(marca), 0, 20000);

        c.arguments = QStringList{QStringLiteral("-c"), QStringLiteral("exit 3")};
        c.timeoutMs = 60000;
        const CommandResult bien = runner.run(c);
        QVERIFY(!bien.timedOut);
        QCOMPARE(bien.exitCode, 3);
    }

    // Work for the GUI thread runs on a thread of its own: timers keep firing (the window
    // paints), the notice "AvisoTrabajando" is up and names the work, and the work's exception
    // reaches the caller.
    void backgroundWorkKeepsTheWindowAlive()
    {
        std::atomic<int> vueltas{0}; // read by the work's thread
        QString aviso;
        bool visible = false;
        QTimer reloj;
        reloj.setInterval(5);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            ++vueltas;
            aviso = TRABAJOENCURSO();
            for (QWidget *w : QApplication::topLevelWidgets())
                visible = visible || (w->objectName() == u"AvisoTrabajando" && w->isVisible());
        });
        reloj.start();
        std::atomic<bool> fin{false};
        ENSEGUNDOPLANO(
            [&] {
                QDeadlineTimer limite(30000);
                while (vueltas < 3 && !limite.hasExpired())
                    QThread::msleep(5);
                fin = true;
            },
            QStringLiteral("Trabajando"));
        QVERIFY(fin);
        QVERIFY(vueltas >= 3);
        QCOMPARE(aviso, QStringLiteral("Trabajando"));
        QVERIFY(visible);
        QCOMPARE(TRABAJOENCURSO(), QString());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ENSEGUNDOPLANO([] { throw std::runtime_error("falla"); }, QStringLiteral("x")));
    }

    // Work on a thread of its own is a wait of the windows: what a timer starts meanwhile (the
    // start-up's second step) sees the wait and is put off, as during a web request.
    void backgroundWorkIsAWindowWait()
    {
        QVERIFY(!EsperaVentana::activa());
        std::atomic<bool> visto{false};
        QTimer reloj;
        reloj.setInterval(5);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            if (EsperaVentana::activa())
                visto = true;
        });
        reloj.start();
        ENSEGUNDOPLANO(
            [&] {
                QDeadlineTimer limite(30000);
                while (!visto && !limite.hasExpired())
                    QThread::msleep(5);
            },
            QStringLiteral("Trabajando"));
        QVERIFY(visto);
        QVERIFY(!EsperaVentana::activa());
    }

    // Work on a thread of its own is the same window wait as a web request's: a click or a key
    // meant for a window open when the wait began is dropped, neither run under the work nor kept
    // to run a second action once it has ended; a window opened during the wait (a box a worker
    // hands over) takes its click; after the wait the window takes input again.
    void backgroundWorkDropsInputForTheWaitingWindows()
    {
        QWidget ventana;
        auto *boton = new QPushButton(QStringLiteral("Guardar"), &ventana);
        auto *edit = new QLineEdit(&ventana);
        edit->move(0, 40);
        ventana.show();
        int pulsado = 0;
        QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
        std::unique_ptr<QPushButton> caja;
        int pulsadoCaja = 0;
        std::atomic<bool> hecho{false};
        QTimer reloj;
        reloj.setInterval(5);
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            if (hecho || TRABAJOENCURSO().isEmpty())
                return;
            QTest::mouseClick(boton, Qt::LeftButton);
            QTest::keyClicks(edit, QStringLiteral("12"));
            caja = std::make_unique<QPushButton>(QStringLiteral("Aceptar"));
            QObject::connect(caja.get(), &QPushButton::clicked, [&] { ++pulsadoCaja; });
            caja->show();
            QTest::mouseClick(caja.get(), Qt::LeftButton);
            hecho = true;
        });
        reloj.start();
        ENSEGUNDOPLANO(
            [&] {
                QDeadlineTimer limite(30000);
                while (!hecho && !limite.hasExpired())
                    QThread::msleep(5);
            },
            QStringLiteral("Trabajando"));
        reloj.stop();
        QCoreApplication::processEvents();
        QVERIFY(hecho);
        QCOMPARE(pulsado, 0);
        QCOMPARE(edit->text(), QString());
        QCOMPARE(pulsadoCaja, 1);
        QTest::mouseClick(boton, Qt::LeftButton);
        QCOMPARE(pulsado, 1);
    }

    // The station quits while its workers are busy: one inside a slow command, one handing work
    // over to the GUI thread again and again, one at its own steps. Each is asked to stop, ends
    // at once (the command long before its end, the hand-over not left waiting for a GUI thread
    // that waits for the workers) and is waited for before the event loop has returned.
    void workersStopAndAreJoinedWhenTheStationQuits()
    {
        ProcessRunner proceso;
        CommandRunner::setInstance(&proceso);
        std::atomic<bool> comandoDetenido{false}, comandoAlFinal{false}, traspasosFin{false}, pasosDetenidos{false};
        std::atomic<int> traspasados{0}, listos{0};
        INICIARTRABAJADOR([&] {
            ++listos;
            Command c;
            c.program = QStringLiteral("sleep");
            c.arguments = {QStringLiteral("600")};
            c.timeoutMs = 900000;
            const CommandResult r = runCommand(c);
            comandoDetenido = r.interrupted && !r.timedOut;
            comandoAlFinal = r.exitCode == 0;
        });
        INICIARTRABAJADOR([&] {
            ++listos;
            while (!DETENCIONSOLICITADA())
                ENHILOPRINCIPAL([&] { ++traspasados; });
            traspasosFin = true;
        });
        INICIARTRABAJADOR([&] {
            ++listos;
            QDeadlineTimer limite(600000);
            while (!DETENCIONSOLICITADA() && !limite.hasExpired())
                QThread::msleep(5);
            pasosDetenidos = !limite.hasExpired();
        });
        QCOMPARE(TRABAJADORESACTIVOS(), 3);
        int vistasAlSalir = -1;
        QObject contexto;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &contexto, [&] { vistasAlSalir = TRABAJADORESACTIVOS(); });
        // Quit once the three have begun and the GUI thread has taken some hand-overs.
        QTimer salir;
        QObject::connect(&salir, &QTimer::timeout, qApp, [&] {
            if (listos == 3 && traspasados > 3)
                QCoreApplication::quit();
        });
        salir.start(10);
        QCoreApplication::exec();
        salir.stop();
        CommandRunner::setInstance(nullptr);
        QCOMPARE(TRABAJADORESACTIVOS(), 0);
        QVERIFY(vistasAlSalir <= 0); // already joined, or joined by a handler after this one
        QVERIFY(comandoDetenido);
        QVERIFY(!comandoAlFinal);
        QVERIFY(traspasosFin);
        QVERIFY(pasosDetenidos);
        // The next workers run as before.
        std::atomic<bool> hecho{false};
        INICIARTRABAJADOR([&] { ENHILOPRINCIPAL([&] { hecho = true; }); });
        QTRY_VERIFY_WITH_TIMEOUT(hecho && TRABAJADORESACTIVOS() == 0, 60000);
    }

    // Dry mode runs the station's own helpers and only logs the rest, also a helper put under sudo.
    void dryRunnerRunsOnlyStationHelpers_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("helper");
        QTest::addColumn<bool>("runs");
        QTest::newRow("helper") << "touch" << true << true;
        QTest::newRow("machine") << "touch" << false << false;
        QTest::newRow("helper as root") << "sudo" << true << false;
    }
    void dryRunnerRunsOnlyStationHelpers()
    {
        QFETCH(QString, program);
        QFETCH(bool, helper);
        QFETCH(bool, runs);
        testing::TempProgramDir dir;
        const QString hecho = dir.file("hecho");
        Command c;
        c.program = program;
        c.arguments = program == u"sudo" ? QStringList{QStringLiteral("-n"), QStringLiteral("touch"), hecho} : QStringList{hecho};
        c.stationHelper = helper;
        QCOMPARE(DryRunner::runs(c), runs);
        DryRunner dry;
        const CommandResult r = dry.run(c);
        QVERIFY(r.started);
        QCOMPARE(QFileInfo::exists(hecho), runs);
        QFile log(DayLog::pathForToday());
        const bool registrado = log.open(QIODevice::ReadOnly) && log.readAll().contains("Comando (sin ejecutar): " + program.toUtf8());
        QCOMPARE(registrado, !runs);
    }

    void programDirFromEnvironmentHasFinalSlash()
    {
        qputenv("KLOV_HOME", "/tmp/klovhome");
        QCOMPARE(programDir(), QStringLiteral("/tmp/klovhome/"));
        qunsetenv("KLOV_HOME");
        qunsetenv("KLOV_PANEL");
        QCOMPARE(panelDevice(), QStringLiteral("/dev/ttyAMA2"));
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
