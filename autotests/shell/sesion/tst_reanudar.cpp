// Resuming an unfinished exam from the exam-progress file.
#include "examenfixture.h"
#include "core/servicios.h"
#include "fakeservicios.h"
#include "platform/clock.h"
#include "results/almacen/basedatos.h"
#include "shell/sesion/formfinexamen.h"
#include "core/baremos.h"
#include "core/configuracion.h"
#include "shell/sesion/ingresodatos.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/mdiprincipal.h"
#include "shell/sesion/reanudar.h"
#include "core/registro.h"
#include "core/settpru.h"
#include "testsupport.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

// Each test writes a progress file, calls INICIARPRUEBASSINTERMINAR and checks what it left behind
// in the globals, the database, the files and the dialogs. The SESIONPASOS hooks take the place of
// the test sequencer and the end-of-exam step, and note in m_pasos when they were called and with
// what state.
class TestReanudar : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<FakeServicios> m_servicios;
    std::unique_ptr<QTemporaryDir> m_share;
    std::unique_ptr<FakeClock> m_reloj;
    std::unique_ptr<QWidget> m_menu, m_lateral;
    std::unique_ptr<QLabel> m_estado;
    // Holds plain pointers to the three widgets above, so init() fills it again whenever it
    // replaces them.
    VentanaSesion m_ventana;
    ExamenFixture fx;
    // One entry per hook call, in call order. An empty list means that the resumption stopped
    // before running anything.
    QStringList m_pasos;

    // Progress file of an open exam; `hechas` / `elegidas` in test order.
    QStringList progreso(const QString &elegidas, const QString &hechas, const QString &servicio = QStringLiteral("O"),
                         const QString &repeticion = QStringLiteral("0"))
    {
        // Index 0 is the exam's state ("0" open, "1" once saved), 3 the document type and number
        // together, 4 the request time, 5 the consecutive number and 6 the internal exam number.
        QStringList l{"0", "Ana", "Ríos", "CC123", "", "7", "154"};
        // Test k takes two lines, chosen at index 7 + 2k and done at 8 + 2k. With "101001" and
        // "100000", braking (k = 2) gives "1" at 11 and "0" at 12. Both strings need six
        // characters, since at(k) must stay within range.
        for (int k = 0; k < 6; ++k)
            l << QString(elegidas.at(k)) << QString(hechas.at(k));
        l << repeticion << servicio;
        // The list is also returned, so a test can later check that the file was left untouched.
        settpru::escribir(l);
        return l;
    }
    // Flags of the tests still to run, in the same order as the strings given to progreso(), so
    // the two can be compared position by position.
    QString flags() const
    {
        const auto &s = MDIPRINCIPAL;
        QString f;
        for (bool b : {s.HACERATENCION, s.HACERREACCIONES, s.HACERFRENADO, s.HACERBIMANUAL, s.HACERBIMANUALGRUESA, s.HACERPERCEPCION})
            f += b ? u'1' : u'0';
        return f;
    }

private slots:
    void init()
    {
        m_runner = std::make_unique<RecordingRunner>();
        m_dir = std::make_unique<TempProgramDir>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_servicios = std::make_unique<FakeServicios>();
        m_share = std::make_unique<QTemporaryDir>();
        // Source of the expected start time: midnight of this day is 1768521600 and 8:15 adds
        // 29700 seconds, giving 1768551300. The date also names the exam folder, 16012026.
        m_reloj = std::make_unique<FakeClock>(0, QDateTime(QDate(2026, 1, 16), QTime(8, 15, 0)));
        VERIFICARCREAR_DB();
        {
            // The inner block ends this connection's life before the code under test opens its
            // own; cleanup() checks that none is left.
            DbConnection db;
            fx.general(db);
            fx.atencion(db); // the test done before the interruption
        }
        MDIPRINCIPAL.reset();
        MDIPRINCIPAL.MODEUSO = QStringLiteral("Modo Local");
        MDIPRINCIPAL.SERVICIO_MODEUSO = QStringLiteral("O");
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 154; // after a restart: next number from the history
        CONFIGURACION.reset();
        CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//srv/exams");
        ESTACION.reset();
        BAREMOS.reset();
        INTERCAMBIO.reset();
        INGRESODATOS_.reset();
        REGISTRO.clear();
        VISUALIZARRESULTADOS.reset();
        // Must come before the clock and the hooks are set, or it would discard them.
        SESIONPASOS.reset();
        SESIONPASOS.reloj = m_reloj.get();
        m_servicios->rutaCompartida = m_share->path() + u'/';
        m_pasos.clear();
        // Runs no test; it records which step the sequence starts at and which tests are pending
        // at that moment.
        SESIONPASOS.ctrPruebas = [this](VentanaSesion &) {
            m_pasos << QStringLiteral("CTRPRUEBAS %1 %2").arg(MDIPRINCIPAL.CONTROLPRUEBAS).arg(flags());
        };
        // Also records whether the menu is hidden at this point, as it should still be while the
        // exam is ending.
        SESIONPASOS.finExamen = [this](VentanaSesion &) {
            m_pasos << QStringLiteral("FIN %1 %2").arg(MDIPRINCIPAL.GUARDARTODO).arg(m_menu->isHidden() ? "oculto" : "visible");
        };
        // A top-level widget counts as hidden until show() is called, so a later !isHidden() check
        // proves that the resumption really showed the panel.
        m_menu = std::make_unique<QWidget>();
        m_lateral = std::make_unique<QWidget>();
        m_estado = std::make_unique<QLabel>();
        m_ventana = VentanaSesion{};
        m_ventana.Panel_Menu = m_menu.get();
        m_ventana.Panel_lateral = m_lateral.get();
        m_ventana.Label_ErrorConecRed = m_estado.get();
    }
    void cleanup()
    {
        // The hooks capture this object and the clock is held by plain pointer, so they are
        // dropped before the objects they use go away.
        SESIONPASOS.reset();
        VISUALIZARRESULTADOS.reset();
        INTERCAMBIO.reset();
        m_servicios.reset();
        m_dialogs.reset();
        // Fails if a test left a database connection open. It's checked while the program folder
        // still exists.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        m_share.reset();
        m_dir.reset();
        m_runner.reset();
    }

    // Attention done, braking and speed perception pending: only those two run.
    void resumesAtFirstPendingTest()
    {
        // Chosen are tests 1, 3 and 6, and test 1 is done, so the flags must come out as 001001.
        const QStringList lineas = progreso("101001", "100000");
        INICIARPRUEBASSINTERMINAR(m_ventana);
        QCOMPARE(m_pasos, (QStringList{"CTRPRUEBAS 1 001001", "FIN -1 oculto"}));
        const auto &s = MDIPRINCIPAL;
        QCOMPARE(s.NOMBREEVALUADO, QStringLiteral("Ana"));
        QCOMPARE(s.APELLIDOEVALUADO, QStringLiteral("Ríos"));
        // The single line "CC123" is split into the type and the number.
        QCOMPARE(s.TIPODOC, QStringLiteral("CC"));
        QCOMPARE(s.NUMERODOCUMENTO, QStringLiteral("123"));
        QCOMPARE(s.NUMEROCONSECUTIVO, 7);
        QCOMPARE(s.NUMEROINTEXAMENGUARDAR, 154);
        QVERIFY(s.DATOSOK && !s.SEREPITIOPRUEBAS);
        QCOMPARE(s.MODEUSO, QStringLiteral("Modo Local"));
        // The resumed exam starts now (local wall clock counted as seconds since 1970).
        QCOMPARE(s.FECHAHORAUNIX, qint64(1768551300));
        QCOMPARE(settpru::leer(), lineas); // not written by the resumption
        // The row written by init() must survive: resuming may not clear the work tables as if the
        // exam were new.
        QCOMPARE(contarFilas("bd_atencion_resumen"), 1); // the earlier results stay
        QCOMPARE(m_dir->read("BD2/16012026/CC123_154/general.dat"), QByteArray("1768551300,CC,123\r\n"));
        QVERIFY(!m_menu->isHidden()); // panels shown again
        bool cabecera = false;
        for (const QString &l : REGISTRO.lines())
            cabecera = cabecera || l.startsWith(QStringLiteral("Inicio de Pruebas Faltantes NO Terminadas: No.Consecutivo:154"));
        QVERIFY(cabecera);
        QVERIFY(m_servicios->count("VERLISTADOPACIENTES") >= 1);
    }

    // Every chosen test done: no test runs, the end-of-exam screen saves the exam, and the next
    // new exam does not take the resumed exam's number.
    void nothingPendingSavesAndMovesTheNumber()
    {
        progreso("101000", "101000");
        // Replaces the recording hook with the real end-of-exam step, which is why m_pasos holds
        // no "FIN" entry below.
        SESIONPASOS.finExamen = [](VentanaSesion &v) { CONTROLREPETICIONPRUEBASENVIODATOS(v); };
        // Plays the user's part on the results screen. The first save is made without observations
        // and the second with them, so only the second can complete.
        VISUALIZARRESULTADOS.mostrarPantalla = [](TFormVisualizarResultados &p) {
            p.abrirReporte = [] {};
            p.Button_DetalleResultados->click();
            p.ComboBox_EstadoExamen->setCurrentIndex(0);
            p.Button_GuardarExamen->click(); // local request: observations required
            p.Memo_Observaciones->setPlainText(QStringLiteral("ok"));
            p.Button_GuardarExamen->click();
            p.Button_Finalizar->click();
        };
        INICIARPRUEBASSINTERMINAR(m_ventana);
        // The sequencer is called even with nothing pending, with all six flags off.
        QCOMPARE(m_pasos, QStringList{"CTRPRUEBAS 1 000000"});
        // The rows that init() put in the work tables must now be in the permanent "pr_" tables
        // under the resumed number.
        QCOMPARE(contarFilas("pr_general_resumen", "NEXAMEN = 154"), 1);
        QCOMPARE(contarFilas("pr_atencion_resumen", "NEXAMEN = 154"), 1);
        QCOMPARE(settpru::leer().at(0), QStringLiteral("1"));
        // The counter started at 154, the number of the resumed exam, so saving has to move it on
        // by one.
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155);
    }

    void repetitionFlag()
    {
        // Both values differ from what init() leaves, service "O" and no repetition, so they can
        // only come from the file.
        progreso("001000", "000000", QStringLiteral("S"), QStringLiteral("1"));
        INICIARPRUEBASSINTERMINAR(m_ventana);
        QVERIFY(MDIPRINCIPAL.SEREPITIOPRUEBAS);
        QCOMPARE(MDIPRINCIPAL.SERVICIO_MODEUSO, QStringLiteral("S"));
        QCOMPARE(m_pasos.value(0), QStringLiteral("CTRPRUEBAS 1 001000"));
    }

    // Local mode with the share missing: the exam stays open and nothing runs. SFTP counts
    // only when its check passed, not merely because it is set up.
    void localShareMissing_data()
    {
        QTest::addColumn<bool>("sftpConfigurado");
        QTest::newRow("share not mounted") << false;
        QTest::newRow("SFTP set up, its check failed") << true;
    }
    void localShareMissing()
    {
        QFETCH(bool, sftpConfigurado);
        const QStringList lineas = progreso("101001", "100000");
        // An empty path stands for the missing share, although the shared folder is still
        // configured by init().
        m_servicios->rutaCompartida.clear();
        CONFIGURACION.FTPCONEXION = sftpConfigurado;
        INTERCAMBIO.FTPCONEXIONOK = false;
        INICIARPRUEBASSINTERMINAR(m_ventana);
        QCOMPARE(m_dialogs->texts(), QStringList{"!LA CARPETA DE RED ESTA DESCONECTADA...¡"});
        QCOMPARE(m_estado->text(), QStringLiteral("La Carpeta de Red Esta Desconectada."));
        QVERIFY(m_pasos.isEmpty());
        QVERIFY(!m_menu->isHidden());
        // The unchanged file is what allows the exam to be resumed once the share is back.
        QCOMPARE(settpru::leer(), lineas);
    }

    // A web exam is resumed without any share check, even with the share down.
    void webExamWithoutShareCheck()
    {
        progreso("100000", "000000", QStringLiteral("W"));
        // Replaces the local mode set by init(); the file's service "W" has to match it for this
        // case.
        MDIPRINCIPAL.MODEUSO = QStringLiteral("Gestión Quvo Web");
        MDIPRINCIPAL.CATLICENCIA = QStringLiteral("B1");
        m_servicios->rutaCompartida.clear();
        INICIARPRUEBASSINTERMINAR(m_ventana);
        // The share must not even be asked for: a call that failed and was ignored would still be
        // counted here.
        QCOMPARE(m_servicios->count("OBTENERRUTACOMPARTIDA"), 0);
        QCOMPARE(m_servicios->count("CONEXIONCARPETAREDSINHILO"), 0);
        QCOMPARE(MDIPRINCIPAL.CATLICENCIA, QStringLiteral("B1")); // kept in web mode on-line
        QCOMPARE(m_pasos.value(0), QStringLiteral("CTRPRUEBAS 1 100000"));
    }

    // A damaged number line stops the resumption with a clear message.
    void damagedProgressFile()
    {
        QStringList l = progreso("100000", "000000");
        // Index 6 is "línea 7" in the message, which counts from 1. The value starts with digits,
        // so reading just the leading 15 would resume the wrong exam.
        l[6] = QStringLiteral("15x");
        settpru::escribir(l);
        INICIARPRUEBASSINTERMINAR(m_ventana);
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY(m_dialogs->texts().at(0).contains(QStringLiteral("línea 7 (\"15x\") no es un número")));
        QVERIFY(m_pasos.isEmpty());
        QVERIFY(!m_menu->isHidden());
    }

    // A damaged or planted identification or request time: refused with a clear message before
    // anything is written (no exam folder, no "general.dat" anywhere), the menu comes back.
    void unsafeNamesInProgressFile_data()
    {
        // Each row damages one line of an otherwise valid file: 3 is the identification, 4 the
        // request time. The identification becomes part of a folder name such as CC123_154, so
        // separators and wildcards can't be accepted in it, and "CC" alone leaves no number.
        QTest::addColumn<int>("linea");
        QTest::addColumn<QString>("valor");
        QTest::newRow("path out of the program folder") << 3 << "CC../../../tmp/x";
        QTest::newRow("slash in the number") << 3 << "CC12/34";
        QTest::newRow("wildcard") << 3 << "CC12*";
        QTest::newRow("only a type") << 3 << "CC";
        QTest::newRow("request time with a slash") << 4 << "17/00";
    }
    void unsafeNamesInProgressFile()
    {
        QFETCH(int, linea);
        QFETCH(QString, valor);
        QStringList l = progreso("100000", "000000");
        l[linea] = valor;
        settpru::escribir(l);
        INICIARPRUEBASSINTERMINAR(m_ventana);
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY(m_dialogs->texts().at(0).contains(QStringLiteral("(settpru) está dañado")));
        QVERIFY(m_pasos.isEmpty());
        QVERIFY(!m_menu->isHidden());
        // The refusal has to come before the first write: neither the exam folder's parent nor a
        // file in the share may exist.
        QVERIFY(!QFileInfo::exists(m_dir->file("BD2")));
        QVERIFY(!QFileInfo::exists(m_share->filePath("general.dat")));
        QCOMPARE(settpru::leer(), l);
    }

    // An error in the middle of a resumed exam ends it with the menu panels shown again.
    void errorDuringResumeGivesMenuBack()
    {
        progreso("101001", "100000");
        // A failed QVERIFY returns from this lambda only, before the throw; the check on lanzada
        // then fails the test as well.
        SESIONPASOS.ctrPruebas = [this](VentanaSesion &) {
            QVERIFY(m_menu->isHidden());
            throw std::runtime_error("falla de prueba");
        };
        bool lanzada = false;
        // The error must reach the caller, and the panels must be shown on the way out, so both
        // are checked after the catch.
        try {
            INICIARPRUEBASSINTERMINAR(m_ventana);
        } catch (const std::runtime_error &) {
            lanzada = true;
        }
        QVERIFY(lanzada);
        QVERIFY(!m_menu->isHidden());
        QVERIFY(!m_lateral->isHidden());
    }
};

QTEST_MAIN(TestReanudar)
#include "tst_reanudar.moc"
