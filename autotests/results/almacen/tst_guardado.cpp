// Saving a finished exam into the history tables.
#include "examenfixture.h"
#include "fakeservicios.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/guardado.h"
#include "results/almacen/registroexamen.h"
#include "core/baremos.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"
#include "platform/daylog.h"
#include "platform/paths.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <stdexcept>

using namespace klov;
using namespace klov::testing;

namespace {
// What a fake summary writer writes: the exam folder's "resumen.dat" in the day folder.
bool escribirResumenExamen(const QString &dia, const QString &tipoDocumento, const QByteArray &contenido)
{
    const QString carpeta = programPath(QStringLiteral("BD2/") + dia + u'/' + tipoDocumento + u'_'
                                        + QString::number(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR));
    QDir().mkpath(carpeta);
    QFile f(carpeta + QStringLiteral("/resumen.dat"));
    return f.open(QIODevice::WriteOnly) && f.write(contenido) > 0;
}
} // namespace

class TestGuardado : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<FakeServicios> m_servicios;
    ExamenFixture fx;
    const QDateTime momento{QDate(2026, 1, 15), QTime(10, 30, 5)};

    void sesion()
    {
        MDIPRINCIPAL.reset();
        MDIPRINCIPAL.TIPODOC = fx.tipo;
        MDIPRINCIPAL.NUMERODOCUMENTO = fx.documento;
        MDIPRINCIPAL.NOMBREEVALUADO = QStringLiteral("Ana María");
        MDIPRINCIPAL.APELLIDOEVALUADO = QStringLiteral("Ríos Peña");
        MDIPRINCIPAL.RESULTESTADOEXAMEN = QStringLiteral("A");
        MDIPRINCIPAL.RESULTOBSERVACIONESEXAMEN = QStringLiteral("Sin novedad");
        ESTACION.reset();
        ESTACION.SETSERIALPANEL = QStringLiteral("0042");
        BAREMOS.reset();
        BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2.1");
    }
    QStringList settpruAbierto()
    {
        QStringList l = settpru::lineasIniciales();
        l[0] = QStringLiteral("0");
        l[3] = QStringLiteral("CC123");
        settpru::escribir(l);
        return l;
    }

private slots:
    void init()
    {
        m_runner = std::make_unique<RecordingRunner>();
        m_dir = std::make_unique<TempProgramDir>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_servicios = std::make_unique<FakeServicios>();
        VERIFICARCREAR_DB();
        sesion();
        setMomentoGuardado(momento);
    }
    void cleanup()
    {
        setMomentoGuardado(QDateTime());
        m_servicios.reset();
        m_dialogs.reset();
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        m_dir.reset();
        m_runner.reset();
    }

    // One exam, one end time: the record of the exam just taken (work tables, live submission and
    // summary file) and the record of the saved exam (history, mailbox and resend) both end at the
    // save, not at the start the work row was written with.
    void recordsCarryTheSaveAsTheirEndTime()
    {
        {
            DbConnection db;
            fx.general(db);
            fx.atencion(db);
        }
        QVERIFY(GUARDADOGENERAL());
        auto fin = [](const QString &registro) {
            const QStringList e = registro.mid(2, registro.size() - 4).split(QStringLiteral("\",\""));
            return e.value(35);
        };
        QCOMPARE(fin(OBTENERDATOSPRUEBA()), QStringLiteral("2026-01-15 10:30:05"));
        const QString n = QString::number(fx.examen);
        QCOMPARE(fin(OBTENERDATOSDB(fx.documento, fx.tipo, QStringLiteral("0"), n, QStringLiteral("2026-01-15 09:00:00"),
                                    QStringLiteral("A"), QStringLiteral("B"))),
                 QStringLiteral("2026-01-15 10:30:05"));
        QCOMPARE(fin(OBTENERDATOSDB_PRINC(fx.documento, fx.tipo, n, QStringLiteral("0"),
                                          QStringLiteral("2026-01-15 09:00:00"), QStringLiteral("A"), QStringLiteral("B"))),
                 QStringLiteral("2026-01-15 10:30:05"));
    }

    // Only the attention test: one summary row and the general row, stamped with the save.
    void savesTheExamsRows()
    {
        {
            DbConnection db;
            fx.general(db);
            fx.atencion(db);
            // A row of another document type in the same work table is not part of the exam.
            ExamenFixture otro;
            otro.tipo = QStringLiteral("TI");
            otro.examen = 155;
            otro.reaccion(db);
        }
        const QStringList lineas = settpruAbierto();
        QVERIFY(GUARDADOGENERAL());

        QCOMPARE(contarFilas("pr_atencion_resumen"), 1);
        QCOMPARE(contarFilas("pr_general_resumen"), 1);
        for (const char *t : {"pr_reaccion_resumen", "pr_frenado_resumen", "pr_bimanual_resumen", "pr_bimanual_zuq_resumen",
                              "pr_bimanualgruesa_resumen", "pr_bimanualgruesa_zuq_resumen", "pr_percepcion_resumen"})
            QCOMPARE(contarFilas(QString::fromLatin1(t)), 0);

        const QVariantMap a = primeraFila("select * from pr_atencion_resumen");
        QCOMPARE(a.value("NEXAMEN").toInt(), 154);
        QCOMPARE(a.value("NOMBRE").toString(), QStringLiteral("Ana María")); // the session's names
        QCOMPARE(a.value("APELLIDO").toString(), QStringLiteral("Ríos Peña"));
        QCOMPARE(a.value("VER_BAREMO").toString(), QStringLiteral("2.1")); // norm version in force
        QCOMPARE(a.value("PTIEMPOS").toInt(), 612);
        QCOMPARE(a.value("TMRR_RANGO").toString(), QStringLiteral("<= 690"));
        QCOMPARE(a.value("VALORT_TMRR").toString(), QStringLiteral("55"));
        QVERIFY(a.value("TSINRESP").isNull());

        const QVariantMap g = primeraFila("select * from pr_general_resumen");
        QCOMPARE(g.value("NOMBRE").toString(), QStringLiteral("ANA MARIA")); // the work row's names
        QCOMPARE(g.value("FECHA_INICIO").toString(), QStringLiteral("2026-01-15 09:00:00"));
        QCOMPARE(g.value("FECHA_FINAL").toString(), QStringLiteral("2026-01-15 10:30:05"));
        QCOMPARE(g.value("RESULTADO").toString(), QStringLiteral("A"));
        QCOMPARE(g.value("OBSERVACIONES").toString(), QStringLiteral("Sin novedad"));
        QCOMPARE(g.value("NSERIE_EQ").toString(), QStringLiteral("0042"));
        QCOMPARE(g.value("MODEL_EQ").toString(), QStringLiteral("MUV-ZUQ"));
        QCOMPARE(g.value("VER_SOFT").toString(), QStringLiteral("2.0.0.6"));
        QCOMPARE(g.value("VER_BAREMO").toString(), QStringLiteral("2.1"));
        QCOMPARE(g.value("MODODESCONEC").toString(), QStringLiteral("1"));
        QCOMPARE(g.value("ENVIADORED").toString(), QStringLiteral("N"));
        QCOMPARE(g.value("ENVIADOWEB").toString(), QStringLiteral("N"));
        QCOMPARE(g.value("CIUDAD").toString(), QStringLiteral("11001"));

        // 2026-01-15 10:30:05 local wall clock counted as seconds since 1970.
        QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO, qint64(1768473005));
        QStringList cerrado = lineas;
        cerrado[0] = QStringLiteral("1");
        QCOMPARE(settpru::leer(), cerrado);
        QCOMPARE(m_servicios->calls(), QStringList{"ENVIARARCHPLANODOCUMENTOACTUAL(123,CC)"});
        QVERIFY(m_dialogs->requests.isEmpty());
        QCOMPARE(contarFilas("bd_general"), 1); // work rows stay
    }

    // The station stopped after the save, before the summary files: the next start has the
    // summary writer write them once, for the saved exam and its stamp, and logs what it wrote;
    // a writer that wrote nothing is not logged as written.
    void startupWritesAMissingSummaryOnce_data()
    {
        QTest::addColumn<bool>("escribe");
        QTest::newRow("the writer writes") << true;
        QTest::newRow("the writer writes nothing") << false;
    }
    void startupWritesAMissingSummaryOnce()
    {
        QFETCH(bool, escribe);
        struct Escritor : FakeServicios {
            QStringList vistos;
            bool escribe = true;
            ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &d, const QString &t) override
            {
                const auto &s = MDIPRINCIPAL;
                vistos << QStringLiteral("%1%2_%3 %4").arg(t, d).arg(s.NUMEROINTEXAMENGUARDAR).arg(s.FECHAHORAUNIX_GUARDADO);
                if (!escribe)
                    return ResumenEscrito{false, false};
                return ResumenEscrito{escribirResumenExamen(QStringLiteral("15012026"), t + d, "registro\n"), false};
            }
        } escritor;
        escritor.escribe = escribe;
        {
            DbConnection db;
            fx.general(db);
            fx.atencion(db);
        }
        settpruAbierto();
        {
            FakeServicios muda; // the save's summary writer never ran (station stopped)
            QVERIFY(GUARDADOGENERAL());
        }
        setServicios(&escritor);
        QCOMPARE(settpru::leer().at(0), QStringLiteral("1"));
        MDIPRINCIPAL.reset(); // a new program run
        QVERIFY(RECUPERARRESUMENPENDIENTE()); // the share's summary and Output copy are written
        QCOMPARE(escritor.vistos, QStringList{"CC123_154 1768473005"});
        QCOMPARE(QFileInfo::exists(m_dir->file("BD2/15012026/CC123_154/resumen.dat")), escribe);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 0); // the session values are put back
        QFile log(DayLog::pathForToday());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString dia = QString::fromUtf8(log.readAll());
        QVERIFY(dia.contains(QStringLiteral("CC123_154 no tenía su archivo resumen.dat; se escribió ahora: ")));
        QCOMPARE(dia.contains(QStringLiteral("resumen.dat del examen")), escribe);
        // Once: the next start finds the file and writes nothing (while the exam's summary is
        // still missing, a start tries it again).
        if (escribe) {
            QVERIFY(!RECUPERARRESUMENPENDIENTE());
            QCOMPARE(escritor.vistos.size(), 1);
        }
        setServicios(m_servicios.get());
    }

    // The save learns from the summary writer what it wrote, not from a file it looks for: a
    // writer whose day folder is already the next day's (the save at 23:59:59, the writer after
    // midnight) has written the exam's summary, and the save's note of what is left goes; a
    // writer that wrote nothing leaves the note.
    void saveTakesTheWritersWord_data()
    {
        QTest::addColumn<bool>("escribe");
        QTest::newRow("written into the next day's folder") << true;
        QTest::newRow("nothing written") << false;
    }
    void saveTakesTheWritersWord()
    {
        QFETCH(bool, escribe);
        struct Escritor : FakeServicios {
            bool escribe = false;
            ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &d, const QString &t) override
            {
                FakeServicios::ENVIARARCHPLANODOCUMENTOACTUAL(d, t);
                if (!escribe)
                    return {};
                return ResumenEscrito{escribirResumenExamen(QStringLiteral("16012026"), t + d, "registro\n"), true};
            }
        } escritor;
        escritor.escribe = escribe;
        setMomentoGuardado(QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59)));
        {
            DbConnection db;
            fx.general(db);
            fx.atencion(db);
        }
        settpruAbierto();
        MDIPRINCIPAL.MODEUSO = QStringLiteral("Gestión Quvo Web");
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = fx.examen;
        QVERIFY(GUARDADOGENERAL());
        QCOMPARE(escritor.count(QStringLiteral("ENVIARARCHPLANODOCUMENTOACTUAL")), 1);
        // The note of what a start still has to write.
        QCOMPARE(QFileInfo::exists(archivoResumenPendiente()), !escribe);
        setServicios(m_servicios.get());
    }

    // How far the end-of-exam steps got before the station stopped decides what a start writes:
    // only what is left, where the share is now, and nothing at a further start.
    void startupWritesWhatTheStepsLeft_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("hasta");    // 0 stopped in the save's writer, 1 after it, 2 after the
                                           // screen's writer, 3 after the delivery
        QTest::addColumn<bool>("red");     // the share is mounted at the start
        QTest::addColumn<bool>("ftp");     // the SFTP check passed at the start
        QTest::addColumn<bool>("escritor"); // the save's writer runs at the start
        QTest::addColumn<QString>("resumenRed"); // the share's resumen.dat afterwards: "examen"
                                                 // (the exam folder's), "historial" or ""
        QTest::addColumn<bool>("copiaSalida");   // the share's Output/ copy written at the start
        const QString local = QStringLiteral("Modo Local"), web = QStringLiteral("Gestión Quvo Web");
        QTest::newRow("local, in the save") << local << 0 << true << false << true << "examen" << true;
        QTest::newRow("local, after the save") << local << 1 << true << false << false << "examen" << true;
        QTest::newRow("local, after the screen") << local << 2 << true << false << false << "examen" << false;
        QTest::newRow("local, after the screen, no share") << local << 2 << false << false << false << "" << false;
        QTest::newRow("local, after the save, no share") << local << 1 << false << false << false << "historial" << true;
        QTest::newRow("local, after the save, SFTP") << local << 1 << false << true << false << "historial" << true;
        QTest::newRow("local, delivered") << local << 3 << true << false << false << "" << false;
        QTest::newRow("web, in the save") << web << 0 << true << false << true << "" << false;
        QTest::newRow("web, after the save") << web << 1 << true << false << false << "" << false;
    }
    void startupWritesWhatTheStepsLeft()
    {
        QFETCH(QString, modo);
        QFETCH(int, hasta);
        QFETCH(bool, red);
        QFETCH(bool, ftp);
        QFETCH(bool, escritor);
        const bool llamaEscritor = escritor;
        QFETCH(QString, resumenRed);
        QFETCH(bool, copiaSalida);
        struct Escritor : FakeServicios {
            int llamadas = 0;
            bool detener = false;
            ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &d, const QString &t) override
            {
                if (detener)
                    throw std::runtime_error("detenida");
                ++llamadas;
                return ResumenEscrito{escribirResumenExamen(QStringLiteral("15012026"), t + d, "examen\n"), false};
            }
        } fake;
        {
            DbConnection db;
            fx.general(db);
            fx.atencion(db);
        }
        settpruAbierto();
        MDIPRINCIPAL.MODEUSO = modo;
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = fx.examen;
        fake.detener = hasta == 0;
        try {
            GUARDADOGENERAL();
        } catch (const std::runtime_error &) {
        }
        if (hasta >= 2)
            MARCARRESUMENPANTALLA();
        if (hasta >= 3)
            TERMINARRESUMENPENDIENTE();
        fake.detener = false;
        fake.llamadas = 0;

        // A new program run; the share as the start-up's check leaves it.
        QTemporaryDir compartida;
        const QString share = compartida.path() + u'/';
        MDIPRINCIPAL.reset();
        MDIPRINCIPAL.MODEUSO = modo;
        INTERCAMBIO.reset();
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = red ? share : QString();
        INTERCAMBIO.CARPETAREDCONECTADA = red;
        INTERCAMBIO.FTPCONEXIONOK = ftp;
        CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//srv/examenes");
        m_runner->commands.clear();
        const QString destino = red ? share : m_dir->path(); // SFTP or no share: the program folder
        QCOMPARE(HAYRESUMENPENDIENTE(), hasta < (modo == u"Modo Local" ? 3 : 1));
        QCOMPARE(RECUPERARRESUMENPENDIENTE(), llamaEscritor || !resumenRed.isEmpty() || copiaSalida);
        QCOMPARE(fake.llamadas, llamaEscritor ? 1 : 0);
        QFile resumen(destino + QStringLiteral("resumen.dat"));
        const QByteArray leido = resumen.open(QIODevice::ReadOnly) ? resumen.readAll() : QByteArray();
        if (resumenRed == u"examen")
            QCOMPARE(leido, QByteArray("examen\n"));
        else if (resumenRed == u"historial")
            QVERIFY2(leido.startsWith("[\"ZUQ-04\"") && leido.endsWith("]\n"), leido.constData());
        else
            QVERIFY(!resumen.exists());
        const QString salida = destino + QStringLiteral("Output/CC123_1768473005.dat");
        QCOMPARE(QFileInfo::exists(salida), copiaSalida);
        QStringList subidas;
        for (const Command &c : m_runner->commands)
            if (c.arguments.value(0) == u"copytoserver")
                subidas << c.arguments.last();
        QCOMPARE(subidas, ftp ? QStringList{salida} : QStringList());
        // The session values and the share folder are as before; nothing is left for later.
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 0);
        QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO, qint64(0));
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, red ? share : QString());
        QVERIFY(!QFileInfo::exists(archivoResumenPendiente()));
        QVERIFY(!HAYRESUMENPENDIENTE());
        QFile::remove(salida);
        QVERIFY(!RECUPERARRESUMENPENDIENTE());
        QCOMPARE(fake.llamadas, llamaEscritor ? 1 : 0);
        QVERIFY(!QFileInfo::exists(salida));
        INTERCAMBIO.reset();
        CONFIGURACION.CARPETACOMPARTIDA.clear();
        setServicios(m_servicios.get());
    }

    // An open exam, an exam saved on another day or a summary already written: nothing to do.
    void startupRecoveryLeavesOtherExams()
    {
        {
            DbConnection db;
            fx.general(db);
            fx.atencion(db);
        }
        settpruAbierto();
        QVERIFY(GUARDADOGENERAL());
        const int llamadas = m_servicios->calls().size();
        QStringList l = settpru::leer();
        l[0] = QStringLiteral("0");
        settpru::escribir(l); // open again: the resume takes care of it
        QVERIFY(!RECUPERARRESUMENPENDIENTE());
        l[0] = QStringLiteral("1");
        settpru::escribir(l);
        setMomentoGuardado(momento.addDays(1)); // started again the next day
        QVERIFY(!RECUPERARRESUMENPENDIENTE());
        QCOMPARE(m_servicios->calls().size(), llamadas);
    }

    // Every pair, then a second save of the same exam replaces its history rows.
    void saveAgainReplaces()
    {
        {
            DbConnection db;
            fx.completo(db);
        }
        QVERIFY(GUARDADOGENERAL());
        MDIPRINCIPAL.RESULTESTADOEXAMEN = QStringLiteral("N");
        BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2.2");
        setMomentoGuardado(momento.addSecs(60));
        QVERIFY(GUARDADOGENERAL());
        for (const char *t : {"pr_general_resumen", "pr_atencion_resumen", "pr_reaccion_resumen", "pr_frenado_resumen",
                              "pr_bimanual_resumen", "pr_bimanual_zuq_resumen", "pr_bimanualgruesa_resumen",
                              "pr_bimanualgruesa_zuq_resumen", "pr_percepcion_resumen"}) {
            QCOMPARE(contarFilas(QString::fromLatin1(t)), 1);
            QCOMPARE(primeraFila(QStringLiteral("select VER_BAREMO from ") + t).value("VER_BAREMO").toString(), QStringLiteral("2.2"));
        }
        const QVariantMap g = primeraFila("select * from pr_general_resumen");
        QCOMPARE(g.value("FECHA_FINAL").toString(), QStringLiteral("2026-01-15 10:31:05"));
        QCOMPARE(g.value("RESULTADO").toString(), QStringLiteral("N"));
        QCOMPARE(primeraFila("select TTOTAL from pr_bimanualgruesa_zuq_resumen").value("TTOTAL").toInt(), 2300);
    }

    // No summary row: nothing saved, the stamp kept, "settpru" closed, the summary file still asked for.
    void nothingToSave()
    {
        {
            DbConnection db;
            fx.general(db);
        }
        settpruAbierto();
        MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO = 99;
        QVERIFY(GUARDADOGENERAL());
        QCOMPARE(contarFilas("pr_general_resumen"), 0);
        QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO, qint64(99));
        QCOMPARE(settpru::leer().at(0), QStringLiteral("1"));
        QCOMPARE(m_servicios->count("ENVIARARCHPLANODOCUMENTOACTUAL"), 1);
    }

    // A statement that fails half-way leaves the history as it was and the exam saveable again.
    void failureChangesNothing()
    {
        {
            DbConnection db;
            fx.completo(db);
        }
        QVERIFY(GUARDADOGENERAL()); // an earlier save of this exam
        const QVariantMap antes = primeraFila("select * from pr_general_resumen");
        {
            DbConnection db;
            db.exec("update bd_atencion_resumen set PTIEMPOS = 999");
            db.exec("create trigger falla before insert on pr_percepcion_resumen begin "
                    "select raise(abort, 'disco lleno'); end");
        }
        settpruAbierto();
        MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO = 5;
        setMomentoGuardado(momento.addSecs(3600));
        QVERIFY(!GUARDADOGENERAL());

        QCOMPARE(m_dialogs->requests.size(), 1);
        QVERIFY(m_dialogs->texts().at(0).startsWith(QStringLiteral("No se pudo guardar el examen en el historial: ")));
        QVERIFY(m_dialogs->texts().at(0).contains(QStringLiteral("disco lleno")));
        QVERIFY(m_dialogs->texts().at(0).contains(QStringLiteral("puede guardar el examen nuevamente")));
        QCOMPARE(primeraFila("select PTIEMPOS from pr_atencion_resumen").value("PTIEMPOS").toInt(), 612);
        QCOMPARE(primeraFila("select * from pr_general_resumen"), antes);
        QCOMPARE(contarFilas("pr_percepcion_resumen"), 1);
        QCOMPARE(contarFilas("bd_atencion_resumen"), 1);
        QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO, qint64(5));
        QCOMPARE(settpru::leer().at(0), QStringLiteral("0"));
        QCOMPARE(m_servicios->count("ENVIARARCHPLANODOCUMENTOACTUAL"), 1); // only the first save

        {
            DbConnection db;
            db.exec("drop trigger falla");
        }
        QVERIFY(GUARDADOGENERAL());
        QCOMPARE(primeraFila("select PTIEMPOS from pr_atencion_resumen").value("PTIEMPOS").toInt(), 999);
        QCOMPARE(settpru::leer().at(0), QStringLiteral("1"));
    }

    // Text read under the declared widths: a long name is cut at a character boundary.
    void textWidthsAtCharacterBoundary()
    {
        {
            DbConnection db;
            // 49 ASCII bytes then "é" (2 bytes): the cut at 50 bytes leaves the "é" out whole.
            fx.general(db, {{QStringLiteral("NOMBRE"), QString(49, u'x') + QStringLiteral("é")},
                            {QStringLiteral("TIPODOC"), fx.tipo}});
            fx.atencion(db);
        }
        QVERIFY(GUARDADOGENERAL());
        QCOMPARE(primeraFila("select NOMBRE from pr_general_resumen").value("NOMBRE").toString(), QString(49, u'x'));
    }

    void updatesStateAndObservations()
    {
        {
            DbConnection db;
            fx.general(db);
            ExamenFixture otro;
            otro.documento = QStringLiteral("999");
            otro.examen = 1;
            otro.general(db);
        }
        MDIPRINCIPAL.RESULTESTADOEXAMEN = QStringLiteral("R");
        MDIPRINCIPAL.RESULTOBSERVACIONESEXAMEN = QStringLiteral("usa lentes 'siempre'");
        UPDATE_RESULTADO_OBSERVACIONES();
        QCOMPARE(primeraFila("select RESULTADO, OBSERVACIONES from bd_general where NEXAMEN = 154"),
                 (QVariantMap{{"RESULTADO", "R"}, {"OBSERVACIONES", "usa lentes 'siempre'"}}));
        QCOMPARE(primeraFila("select RESULTADO from bd_general where NEXAMEN = 1").value("RESULTADO").toString(), QString());
    }

    void historyIndexes()
    {
        ASEGURARINDICESHISTORIAL();
        QCOMPARE(contarFilas("sqlite_master", "type = 'index' and name like 'idx_pr_%'"), 10);
        DbConnection db;
        QSqlQuery q = db.select("explain query plan select * from pr_general_resumen where NDOCUMENTO = ? and TIPODOC = ?",
                                {QStringLiteral("1"), QStringLiteral("CC")});
        QVERIFY(q.next());
        QVERIFY2(q.value(3).toString().contains(QStringLiteral("USING INDEX")), qPrintable(q.value(3).toString()));
    }
};

QTEST_MAIN(TestGuardado)
#include "tst_guardado.moc"
