// Start-up of the real station program: the built KLOVLinux on a fresh program folder (resources
// installed as run.sh does), the panel emulator's pseudo-terminal as its panel, operating-system
// commands only logged (KLOV_SYSTEM=dry), offscreen. It must come up and wait at the access
// window, with its version marker, result database and provisioned folders written.
#include "e2eestacion.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace klov;

class TstE2EPrograma : public QObject {
    Q_OBJECT
private slots:
    void arrancaYEsperaElCodigoDeAcceso()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString carpeta = home.path() + QLatin1Char('/');
        testing::copiarArbol(QStringLiteral(KLOV_BINARY_DIR "/resources/"), carpeta);
        testing::copiarArbol(QStringLiteral(KLOV_SOURCE_DIR "/resources/"), carpeta);
        PanelEmulator emu;
        QVERIFY2(emu.open(), qPrintable(emu.errorString()));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KLOV_HOME"), carpeta);
        env.insert(QStringLiteral("KLOV_PANEL"), emu.slavePath());
        env.insert(QStringLiteral("KLOV_SYSTEM"), QStringLiteral("dry"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        klov::testing::iniciarPrograma(p, QStringLiteral(KLOV_BINARY_DIR "/KLOVLinux"), {});
        QVERIFY2(p.waitForStarted(5000), qPrintable(p.errorString()));

        // Up: the marker and the database appear, and the program keeps running (it waits for
        // the access code).
        const QString marca = carpeta + QStringLiteral("inicioklov.txt");
        QDeadlineTimer limite(20000);
        while (!QFile::exists(marca) && p.state() == QProcess::Running && !limite.hasExpired()) {
            p.waitForFinished(50);
            QCoreApplication::processEvents();
        }
        QVERIFY2(QFile::exists(marca), p.readAll().constData());
        QDeadlineTimer quieto(1500);
        while (!quieto.hasExpired() && p.state() == QProcess::Running) {
            p.waitForFinished(50);
            QCoreApplication::processEvents();
        }
        QVERIFY2(p.state() == QProcess::Running, p.readAll().constData());

        QFile m(marca);
        QVERIFY(m.open(QIODevice::ReadOnly));
        QCOMPARE(m.readAll(), QByteArray("2.0.0.6\n"));
        const QString bd = carpeta + QStringLiteral("BD_PRINCIPAL/basedatoszuq.sqlite");
        QVERIFY(QFile::exists(bd));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e_programa"));
            db.setDatabaseName(bd);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select count(*) from pr_general_resumen")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec(QStringLiteral("select count(*) from bd_atencion_resumen")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("e2e_programa"));

        // Operating-system commands were only logged in the day log: the single-instance check
        // ("ps -A") first, then the root commands of the start-up.
        const QString dia = carpeta + QStringLiteral("LogBuzon/temp_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                            + QStringLiteral(".txt");
        QFile log(dia);
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(dia));
        const QString texto = QString::fromUtf8(log.readAll());
        QVERIFY2(texto.contains(QStringLiteral("Comando (sin ejecutar): ps -A")), qPrintable(texto));
        QVERIFY2(!texto.contains(QStringLiteral("tovak42")), "the sudo password reached the day log");

        p.kill();
        QVERIFY(p.waitForFinished(5000));
    }

    // The refusal of a second instance is not run here: under KLOV_SYSTEM=dry "ps -A" is only
    // logged, so the station cannot see another one. tst_comandos covers it with a scripted
    // "ps -A" answer.
};

QTEST_MAIN(TstE2EPrograma)
#include "tst_e2e_programa.moc"
