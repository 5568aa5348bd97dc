// The summary files of a saved exam when the station dies right after the save. A child process
// (this executable with "--hijo-e2e") runs an attention exam in local mode on a configured SMB
// share (mounted by the start-up's own share-connection check) and is killed (SIGKILL) either at
// the first message box after the save or inside the save's summary-file writer (after the commit,
// before any summary file). The station started again on the same program folder, through its
// real start-up, writes what was missing; the set of summary files ("resumen.dat" wherever it is,
// every ".dat" of an "Output/" folder) is then byte for byte the set an uninterrupted exam leaves.
// A further start writes nothing, not even a copy the integrator already took away.
#include "e2eestacion.h"
#include "exchange/carpetared/carpetared.h"
#include "exchange/serviciosestacion.h"
#include "platform/daylog.h"
#include "results/almacen/guardado.h"
#include "core/settpru.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <map>
#include <memory>

using namespace klov;
using klov::testing::EstacionE2E;

namespace {

const char *const kMarca = "detenida";
const QString kCarpetaRed = QStringLiteral("//srv/examenes");

QString raizGvfs(const QString &carpeta)
{
    return carpeta + QStringLiteral("gvfs");
}

// The share's mount folder under the program folder's own gvfs root.
QString montaje(const QString &carpeta)
{
    setRaizGvfs(raizGvfs(carpeta));
    return OBTENERRUTACOMPARTIDA(kCarpetaRed, QStringLiteral("1"));
}

// Local mode on a configured SMB share whose mount folder exists.
bool instalarConRed(EstacionE2E &e)
{
    if (!e.instalar())
        return false;
    CARGARCONFIG();
    CONFIGURACION.CARPETACOMPARTIDA = kCarpetaRed;
    CONFIGURACION.UBUNTUVERSION14SUP = QStringLiteral("1");
    CONFIGURACION.COMPARTIDOISLINUX = QStringLiteral("1");
    if (!GUARDARCONFIG())
        return e.fallar(QStringLiteral("configuracion.txt not written"));
    EstacionE2E::reiniciarUnidades();
    return QDir().mkpath(montaje(e.dir.path()));
}

// Every summary file under the program folder (the share's mount folder included), by path
// relative to it.
std::map<QString, QByteArray> resumenes(const QString &carpeta)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(carpeta);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const bool resumen = f.fileName() == QLatin1String("resumen.dat");
        const bool salida = f.suffix() == QLatin1String("dat") && f.dir().dirName() == QLatin1String("Output");
        if (!resumen && !salida)
            continue;
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            out[base.relativeFilePath(f.filePath())] = file.readAll();
    }
    return out;
}

QString describir(const std::map<QString, QByteArray> &m)
{
    QStringList l;
    for (const auto &[nombre, datos] : m)
        l << nombre + QStringLiteral(" (") + QString::number(datos.size()) + QStringLiteral(" bytes)");
    return l.join(QStringLiteral(", "));
}

int recuperacionesEnElRegistro()
{
    QFile f(DayLog::pathForToday());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(f.readAll()).count(QStringLiteral("Inicio: el examen guardado ")));
}

// The station's services, with the save's summary-file writer stopping the station: the exam is
// committed and closed, no summary file written.
class ServiciosDetenidos : public ServiciosEstacion {
public:
    QString marca;
    ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &, const QString &) override
    {
        QFile f(marca);
        if (f.open(QIODevice::WriteOnly))
            f.write("1");
        f.close();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
    }
};

// The child: the station on the given folder. "caja": runs the exam and stops at the first box
// after the save; "guardado": stops inside the save's summary-file writer; "arranque": starts,
// waits for the share check and the recovery after it, and ends.
int hijo(const QString &carpeta, const QString &modo)
{
    EstacionE2E e(carpeta);
    montaje(carpeta);
    ServiciosDetenidos detenidos;
    detenidos.marca = carpeta + QLatin1String(kMarca);
    setServicios(modo == QLatin1String("guardado") ? &detenidos : &serviciosEstacion());
    e.redPorHilo = true;
    e.pasosElegidos = {1};
    if (modo == QLatin1String("caja")) {
        auto guardado = std::make_shared<bool>(false);
        e.dialogos.onRequest = [&, guardado](const Dialogs::Request &r) {
            if (r.text == QStringLiteral("Desea Guardar este Examén?")) {
                *guardado = true;
                return;
            }
            if (!*guardado)
                return;
            QFile f(detenidos.marca);
            if (f.open(QIODevice::WriteOnly))
                f.write(r.text.toUtf8());
            f.close();
            for (;;) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QThread::msleep(5);
            }
        };
    }
    if (!e.arrancar()) {
        fprintf(stderr, "child: %s | %s\n", qPrintable(e.error), qPrintable(e.dialogos.texts().join(u'|')));
        return 2;
    }
    if (modo == QLatin1String("arranque")) {
        fprintf(stderr, "child: started | %s\n", qPrintable(e.dialogos.texts().join(u'|')));
        return e.dialogos.requests.isEmpty() ? 0 : 4;
    }
    if (!e.iniciarPrueba()) {
        fprintf(stderr, "child: %s | %s\n", qPrintable(e.error), qPrintable(e.dialogos.texts().join(u'|')));
        return 2;
    }
    fprintf(stderr, "child: the exam ended without being stopped\n");
    return 3;
}

// Runs a child on the folder; for a stopping child, waits for its mark and kills it.
QString correrHijo(const QString &carpeta, const QString &modo)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QDir().mkpath(carpeta + QStringLiteral("tmp"));
    env.insert(QStringLiteral("TMPDIR"), carpeta + QStringLiteral("tmp"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    klov::testing::iniciarPrograma(p, QCoreApplication::applicationFilePath(), {QStringLiteral("--hijo-e2e"), carpeta, modo});
    if (!p.waitForStarted(5000))
        return QStringLiteral("child did not start");
    if (modo == QLatin1String("arranque")) {
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("start failed: ") + QString::fromLocal8Bit(p.readAll());
        return QString();
    }
    const QString marca = carpeta + QLatin1String(kMarca);
    QDeadlineTimer limite(60000);
    while (!QFile::exists(marca) && p.state() == QProcess::Running && !limite.hasExpired())
        p.waitForFinished(20);
    if (!QFile::exists(marca))
        return QStringLiteral("child not stopped: ") + QString::fromLocal8Bit(p.readAll());
    p.kill(); // SIGKILL
    p.waitForFinished(5000);
    QFile::remove(marca);
    return p.exitStatus() == QProcess::CrashExit ? QString() : QStringLiteral("child was not killed");
}

} // namespace

class TstE2EResumen : public QObject {
    Q_OBJECT
    std::map<QString, QByteArray> m_referencia;

private slots:
    void cleanup() { setRaizGvfs(QString()); }

    // The uninterrupted exam: what every other run must end with.
    void initTestCase()
    {
        EstacionE2E e;
        QVERIFY2(instalarConRed(e), qPrintable(e.error));
        setServicios(&serviciosEstacion());
        e.redPorHilo = true;
        e.pasosElegidos = {1};
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        QVERIFY(INTERCAMBIO.CARPETAREDCONECTADA);
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, montaje(e.dir.path()));
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        setServicios(nullptr);
        QCOMPARE(settpru::leer().value(0), QStringLiteral("1"));
        QVERIFY(!QFile::exists(archivoResumenPendiente()));
        m_referencia = resumenes(e.dir.path());
        // The exam folder's, the share's and the share's "Output/" copy.
        QVERIFY2(m_referencia.size() == 3, qPrintable(describir(m_referencia)));
        const QString red = QDir(e.dir.path()).relativeFilePath(montaje(e.dir.path()));
        QVERIFY(m_referencia.count(red + QStringLiteral("/resumen.dat")));
        // The delivery put the exam folder's record on the share; it and the Output copy are
        // the saved history row's, one record.
        const QString dia = QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                            + QStringLiteral("/CC79123456_0/resumen.dat");
        QCOMPARE(m_referencia[red + QStringLiteral("/resumen.dat")], m_referencia[dia]);
        for (const auto &[nombre, datos] : m_referencia)
            QVERIFY2(datos == m_referencia[dia], qPrintable(nombre));
        setRaizGvfs(QString());
    }

    void stoppedAfterTheSaveIsCompletedAtTheNextStart_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("sinMarca");
        // Killed while the PDF export's box was open: the summary files of the save and the
        // screen were written (one record: the share's "resumen.dat" of the screen already is
        // the exam folder's), the delivery's copy of "resumen.dat" to the share was not.
        QTest::newRow("first box after the save") << QStringLiteral("caja") << false;
        // Killed after the commit, before any summary file.
        QTest::newRow("between commit and files") << QStringLiteral("guardado") << false;
        // The same, and before the save could note what it owed.
        QTest::newRow("between commit and note") << QStringLiteral("guardado") << true;
    }
    void stoppedAfterTheSaveIsCompletedAtTheNextStart()
    {
        QFETCH(QString, modo);
        QFETCH(bool, sinMarca);
        EstacionE2E e;
        QVERIFY2(instalarConRed(e), qPrintable(e.error));
        const QString carpeta = e.dir.path();
        const QString red = QDir(carpeta).relativeFilePath(montaje(carpeta));

        QString fallo = correrHijo(carpeta, modo);
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        QCOMPARE(settpru::leer().value(0), QStringLiteral("1")); // saved and closed
        QVERIFY(QFile::exists(archivoResumenPendiente()));
        if (sinMarca)
            QVERIFY(QFile::remove(archivoResumenPendiente()));
        const auto antes = resumenes(carpeta);
        // Killed at the box, the summary files written so far already hold the record the
        // delivery would copy (one end time per exam): only the note says what is owed.
        if (modo == QLatin1String("guardado"))
            QVERIFY2(antes.empty(), qPrintable(describir(antes)));
        else
            QVERIFY2(antes == m_referencia, qPrintable(describir(antes)));

        // Started again: the share check mounts the share, then what was missing is written.
        fallo = correrHijo(carpeta, QStringLiteral("arranque"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        const auto despues = resumenes(carpeta);
        QVERIFY2(despues.size() == m_referencia.size(), qPrintable(describir(despues)));
        for (const auto &[nombre, datos] : m_referencia) {
            QVERIFY2(despues.count(nombre), qPrintable(nombre + QStringLiteral(" missing: ") + describir(despues)));
            QVERIFY2(despues.at(nombre) == datos,
                     qPrintable(nombre + QStringLiteral(":\n") + QString::fromUtf8(despues.at(nombre))
                                + QStringLiteral("\nuninterrupted:\n") + QString::fromUtf8(datos)));
        }
        QVERIFY(!QFile::exists(archivoResumenPendiente()));
        QCOMPARE(recuperacionesEnElRegistro(), 1);

        // The integrator takes the share's files away; a further start writes nothing again.
        QDir salida(carpeta + red + QStringLiteral("/Output"));
        for (const QString &f : salida.entryList({QStringLiteral("*.dat")}))
            QVERIFY(salida.remove(f));
        QVERIFY(QFile::remove(carpeta + red + QStringLiteral("/resumen.dat")));
        const auto recogidos = resumenes(carpeta);
        fallo = correrHijo(carpeta, QStringLiteral("arranque"));
        QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
        QVERIFY2(resumenes(carpeta) == recogidos, qPrintable(describir(resumenes(carpeta))));
        QCOMPARE(recuperacionesEnElRegistro(), 1);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "--hijo-e2e") == 0)
        return hijo(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TstE2EResumen t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_e2e_resumen.moc"
