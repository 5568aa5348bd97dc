// The summary file after a save, the copy of the exam's flat files to the mounted share and the
// resend of one exam (share side; the SFTP side runs against a real server in tst_sftpservidor).
#include "core/principal.h"
#include "examenfixture.h"
#include "exchange/carpetared/archivosplanos.h"
#include "exchange/carpetared/carpetared.h"
#include "core/servicios.h"
#include "platform/clock.h"
#include "results/almacen/basedatos.h"
#include "results/reportes/exportar.h"
#include "results/almacen/registroexamen.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSqlDatabase>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

class TestArchivosPlanos : public QObject {
    Q_OBJECT
    FakeClock m_reloj{0, QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))};
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_share;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<QLabel> m_estado;
    ExamenFixture fx;

    QString share() const { return m_share->path() + u'/'; }
    QByteArray leer(const QString &ruta) const
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    }
    QString enviadoRed() const
    {
        return primeraFila("select ENVIADORED from pr_general_resumen").value("ENVIADORED").toString();
    }
    QByteArray registroActual() const
    {
        return (REGISTRORESUMENEXAMEN(fx.documento, fx.tipo, QString::number(fx.examen)) + u'\n').toUtf8();
    }

private slots:
    void init()
    {
        setRelojIntercambio(&m_reloj);
        m_dir = std::make_unique<TempProgramDir>();
        m_share = std::make_unique<QTemporaryDir>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_runner = std::make_unique<RecordingRunner>();
        m_estado = std::make_unique<QLabel>(QStringLiteral("antes"));
        setAvisoCarpetaRed([this](const QString &t) { m_estado->setText(t); });
        crearEsquemaBaseDatos();
        {
            DbConnection db;
            fx.completo(db, QStringLiteral("pr_"));
            fx.completo(db);
        }
        CONFIGURACION.reset();
        MDIPRINCIPAL.reset();
        INTERCAMBIO.reset();
        auto &m = MDIPRINCIPAL;
        m.TIPODOC = fx.tipo;
        m.NUMERODOCUMENTO = fx.documento;
        m.NUMEROINTEXAMENGUARDAR = fx.examen;
        m.FECHAHORAUNIX = 1768460000;
        m.FECHAHORAUNIX_GUARDADO = 1768473005;
        m.PATHDIRNAME = m_dir->path();
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
    }
    void cleanup()
    {
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        setAvisoCarpetaRed(nullptr);
        setRelojIntercambio(nullptr);
        m_dialogs.reset();
        m_runner.reset();
        m_dir.reset();
    }

    // After a save: "resumen.dat" in today's exam folder, the copy in the share's "Output/"
    // (created), and the day folders exactly 8 to 30 days old removed.
    void summaryAfterSave()
    {
        for (int n : {1, 7, 8, 30, 31})
            m_dir->write("BD2/" + m_reloj.now().date().addDays(-n).toString("ddMMyyyy").toUtf8() + "/x/general.dat", "x");
        const ResumenEscrito r = ENVIARARCHPLANODOCUMENTOACTUAL(fx.documento, fx.tipo);
        QVERIFY(r.examen && r.salida);
        QCOMPARE(m_dir->read("BD2/15012026/CC123_154/resumen.dat"), registroActual());
        QCOMPARE(leer(share() + "Output/CC123_1768473005.dat"), registroActual());
        QStringList dias = QDir(m_dir->file("BD2")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(dias, (QStringList{"08012026", "14012026", "15012026", "15122025"}));
        QCOMPARE(m_dialogs->texts(), QStringList());
        QCOMPARE(m_runner->commands.size(), 0);
        QCOMPARE(m_estado->text(), QStringLiteral("antes"));

        // Stamp still 0: the exam's own start time names the copy and is kept.
        MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO = 0;
        ENVIARARCHPLANODOCUMENTOACTUAL(fx.documento, fx.tipo);
        QVERIFY(QFileInfo::exists(share() + "Output/CC123_1768460000.dat"));
        QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO, qint64(1768460000));

        // SFTP mode: the copy goes to the program folder's "Output/"; nothing is uploaded here.
        INTERCAMBIO.FTPCONEXIONOK = true;
        ENVIARARCHPLANODOCUMENTOACTUAL(fx.documento, fx.tipo);
        QCOMPARE(m_dir->read("Output/CC123_1768460000.dat"), registroActual());
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, m_dir->path());
        QCOMPARE(m_runner->commands.size(), 0);
    }

    // The save's summary files and the export's carry one record: the saved exam's, with its end
    // time (the moment of the save) as element 35 and its result, not the work row's start time.
    void summaryOneRecord()
    {
        {
            DbConnection db;
            db.exec(QStringLiteral("update pr_general_resumen set FECHA_FINAL = ?, RESULTADO = ?, OBSERVACIONES = ?"),
                    {QStringLiteral("2026-01-15 10:30:05"), QStringLiteral("A"), QStringLiteral("sin novedad")});
        }
        const ResumenEscrito r = ENVIARARCHPLANODOCUMENTOACTUAL(fx.documento, fx.tipo);
        QVERIFY(r.examen && r.salida);
        const QString copia = share() + "Output/CC123_1768473005.dat";
        const QByteArray guardado = leer(copia);
        QCOMPARE(m_dir->read("BD2/15012026/CC123_154/resumen.dat"), guardado);
        const QJsonArray e = QJsonDocument::fromJson(guardado).array();
        QCOMPARE(e.size(), 37);
        QCOMPARE(e.at(19).toString(), QStringLiteral("2026-01-15 09:00:00"));
        QCOMPARE(e.at(32).toString(), QStringLiteral("A"));
        QCOMPARE(e.at(33).toString(), QStringLiteral("sin novedad"));
        QCOMPARE(e.at(35).toString(), QStringLiteral("2026-01-15 10:30:05"));

        QFile::remove(copia);
        ENVIARARCHPLANODOCUMENTO();
        QCOMPARE(leer(copia), guardado);
        QCOMPARE(leer(share() + "resumen.dat"), guardado);
    }

    void summaryWithoutShareOrExam()
    {
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share() + "falta/";
        const ResumenEscrito r = ENVIARARCHPLANODOCUMENTOACTUAL(fx.documento, fx.tipo);
        QVERIFY(r.examen && !r.salida);
        QCOMPARE(m_dir->read("BD2/15012026/CC123_154/resumen.dat"), registroActual());
        QCOMPARE(m_dialogs->texts(), QStringList{"ERROR: CARPETA DE RED DESCONECTADA, Debe reenviar Datos cuando este conectada "
                                                 "la Carpeta de Red. Codigo:0044"});
        QCOMPARE(m_estado->text(), QStringLiteral("La Carpeta de Red Esta Desconectada."));
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, m_dir->path());

        // A document without a saved exam: nothing written, nothing pruned.
        m_dir->write("BD2/" + m_reloj.now().date().addDays(-8).toString("ddMMyyyy").toUtf8() + "/x/general.dat", "x");
        QDir(m_dir->file("BD2/15012026")).removeRecursively();
        const ResumenEscrito nada = ENVIARARCHPLANODOCUMENTOACTUAL(QStringLiteral("999"), fx.tipo);
        QVERIFY(!nada.examen && !nada.salida);
        QCOMPARE(QDir(m_dir->file("BD2")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"07012026"});
    }

    // A document number with a wildcard is only a name on the local disk and the share: its
    // summary files are written like any other.
    void summaryOfDocumentWithWildcard()
    {
        {
            DbConnection db;
            ExamenFixture otro;
            otro.documento = QStringLiteral("12*");
            otro.examen = 200;
            otro.general(db, {}, QStringLiteral("pr_general_resumen"));
        }
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("12*");
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 200;
        const ResumenEscrito r = ENVIARARCHPLANODOCUMENTOACTUAL(QStringLiteral("12*"), fx.tipo);
        QVERIFY(r.examen && r.salida);
        QVERIFY(QFileInfo::exists(m_dir->file("BD2/15012026/CC12*_200/resumen.dat")));
        QVERIFY(QFileInfo::exists(share() + "Output/CC12*_1768473005.dat"));
    }

    // The exam's files reach the mounted share from both day folders of an exam saved after
    // midnight, and only then is the exam marked as delivered.
    void copyToShare()
    {
        m_dir->write("BD2/14012026/CC123_154/atencion.dat", "atencion 14");
        m_dir->write("BD2/14012026/CC123_154/general.dat", "general 14");
        m_dir->write("BD2/15012026/CC123_154/resumen.dat", "resumen 15");
        m_dir->write("BD2/15012026/CC999_154/frenado.dat", "otro examen");
        QFile viejo(share() + "percepcion.dat");
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("anterior");
        viejo.close();
        QCOMPARE(ENVIODATOSRED(fx.documento, fx.tipo, QString::number(fx.examen)), 1);
        QCOMPARE(leer(share() + "atencion.dat"), QByteArray("atencion 14"));
        QCOMPARE(leer(share() + "general.dat"), QByteArray("general 14"));
        QCOMPARE(leer(share() + "resumen.dat"), QByteArray("resumen 15"));
        QCOMPARE(leer(share() + "percepcion.dat"), QByteArray("anterior"));
        QVERIFY(!QFileInfo::exists(share() + "frenado.dat"));
        QCOMPARE(enviadoRed(), QStringLiteral("S"));
        QCOMPARE(m_dialogs->texts(), QStringList());
    }

    // Not delivered: nothing found, a copy that fails, SFTP mode, off-line use.
    void copyNotDelivered_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("message");
        QTest::newRow("no exam folder") << "sin carpeta" << true;
        QTest::newRow("a copy fails") << "copia falla" << true;
        QTest::newRow("sftp mode") << "sftp" << false;
        QTest::newRow("off-line, not mounted") << "fuera de linea" << false;
    }
    void copyNotDelivered()
    {
        QFETCH(QString, caso);
        QFETCH(bool, message);
        if (caso != u"sin carpeta")
            m_dir->write("BD2/15012026/CC123_154/general.dat", "general");
        if (caso == u"copia falla")
            QDir().mkpath(share() + "general.dat/bloqueo"); // a folder stands where the file goes
        if (caso == u"sftp") {
            INTERCAMBIO.CARPETAREDCONECTADA = false;
            INTERCAMBIO.FTPCONEXIONOK = true;
        }
        if (caso == u"fuera de linea") {
            INTERCAMBIO.CARPETAREDCONECTADA = false;
            CONFIGURACION.USONOFUERADELINEA = false;
        }
        QCOMPARE(ENVIODATOSRED(fx.documento, fx.tipo, QString::number(fx.examen)), 0);
        QCOMPARE(enviadoRed(), QStringLiteral("N"));
        QCOMPARE(m_dialogs->texts(), message ? QStringList{"Error en Envio de Datos a la carpeta Compartida, Codigo:0034B: "}
                                             : QStringList());
    }

    // Resend on the mounted share: "resumen.dat" and the copy from the history, the flat files
    // again; no helper script. Missing files or a missing share are reported as failures.
    void resendToShare()
    {
        QDir().mkpath(share() + "Output");
        m_dir->write("BD2/15012026/CC123_154/general.dat", "general");
        m_dir->write("BD2/15012026/CC123_154/frenado.dat", "frenado");
        const QByteArray registro = (OBTENERDATOSDB_PRINC(fx.documento, fx.tipo, QString::number(fx.examen),
                                                          QString::number(fx.referencia), QStringLiteral("2026-01-15 09:00:00"),
                                                          QStringLiteral("ANA MARIA"), QStringLiteral("RIOS"))
                                     + u'\n')
                                        .toUtf8();
        QVERIFY(REENVIARARCHPLANODOCUMENTO(fx.documento, QStringLiteral("2026-01-15 09:00:00")));
        QCOMPARE(leer(share() + "resumen.dat"), registro);
        QCOMPARE(leer(share() + "Output/CC123_1768473005.dat"), registro);
        QCOMPARE(leer(share() + "frenado.dat"), QByteArray("frenado"));
        QCOMPARE(leer(share() + "general.dat"), QByteArray("general"));
        QCOMPARE(m_dialogs->texts(), QStringList{"!Reenvio Exitoso¡\n\r!Los archivos Fuerón Copiados!"});
        QCOMPARE(m_runner->commands.size(), 0);
        QCOMPARE(enviadoRed(), QStringLiteral("N"));

        // The exam's folder is gone (pruned): it says so and does not claim success.
        QDir(m_dir->file("BD2")).removeRecursively();
        m_dialogs->requests.clear();
        REENVIARARCHPLANODOCUMENTO(fx.documento, QStringLiteral("2026-01-15 09:00:00"));
        QCOMPARE(m_dialogs->texts(), (QStringList{"!Error al localizar algunos archivos planos¡,\n\r!La informacion no esta disponibles en el equipo!",
                                                  "!Error en el Reenvio de Resultados¡,\n\r!Los archivos planos de Resultados *.dat No fueron copiados!"}));

        // The share folder is missing.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share() + "falta/";
        m_dialogs->requests.clear();
        REENVIARARCHPLANODOCUMENTO(fx.documento, QStringLiteral("2026-01-15 09:00:00"));
        QCOMPARE(m_dialogs->texts(), (QStringList{"ERROR: CARPETA DE RED DESCONECTADA, Debe reenviar Datos cuando este conectada la Carpeta de Red. Codigo:0042",
                                                  "!Error en el Reenvio de Resultados¡,\n\r!Los archivos planos de Resultados *.dat No fueron copiados!"}));
        QVERIFY(!INTERCAMBIO.CARPETAREDCONECTADA);
        QCOMPARE(m_estado->text(), QStringLiteral("La Carpeta de Red Esta Desconectada."));

        // No exam with that end date: nothing, no message.
        m_dialogs->requests.clear();
        QVERIFY(REENVIARARCHPLANODOCUMENTO(fx.documento, QStringLiteral("2026-01-16 09:00:00")));
        QCOMPARE(m_dialogs->texts(), QStringList());
    }
};

QTEST_MAIN(TestArchivosPlanos)
#include "tst_archivosplanos.moc"
