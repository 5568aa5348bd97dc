// New exam session: test selector, a whole session by hand and from the sources up to the
// sequencer (progress file, exam folder and "general.dat", work-table row, log header), the day
// folders, and the removal of the request.
#include "platform/clock.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/encoder.h"
#include "entornosesion.h"
#include "sesionfakes.h"
#include "shell/sesion/ctrpruebas.h"
#include "shell/sesion/formingreso.h"
#include "shell/sesion/formlistapruebas.h"
#include "shell/sesion/iniciarexamen.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/settpru.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>
#include <optional>

using namespace klov;
using namespace klov::testing;

namespace {

// Mode text that integratorRequestThenWebExam() puts in MODEUSO before it starts a request from
// the shared folder.
const QString kLocal = QStringLiteral("Modo Local");
const QString kWeb = QStringLiteral("Gestión Quvo Web");

// Reads the first row of bd_general into a map keyed by column name. An empty table gives an empty
// map, and a second row is reported through an extra key instead of being silently ignored.
QVariantMap filaGeneral()
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select * from bd_general"));
    QVariantMap fila;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            fila.insert(r.fieldName(i), q.value(i));
    }
    // The marker is no real column, so any comparison of the full key list fails as soon as the
    // table holds two rows.
    if (q.next())
        fila.insert(QStringLiteral("__mas_de_una_fila"), true);
    return fila;
}

// The table name is joined into the SQL text because an identifier cannot be a bound parameter, so
// pass only literal names.
int filas(const QString &tabla)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from ") + tabla);
    q.next();
    return q.value(0).toInt();
}

// Takes the date and wall-clock time of t and counts them as if they were UTC, so the machine's
// time zone has no effect. For example, 2026-03-10 09:30:00 gives 1773135000.
qint64 segundosLocales(const QDateTime &t)
{
    return QDateTime(t.date(), t.time(), Qt::UTC).toSecsSinceEpoch();
}

// Fills the entry window as an operator would and presses "Continuar".
void llenarIngreso(QDialog &d)
{
    // A cast to a reference throws std::bad_cast when another window is open, so this action must
    // be queued at the place where the entry window is expected.
    auto &f = dynamic_cast<TFormIngreso &>(d);
    // The spaces around the name are deliberate: the progress file and the table row are both
    // expected to hold "ANA" without them.
    f.Edit_NombreEvaluado->setText(QStringLiteral(" ANA "));
    f.Edit_ApellidoEvaluado->setText(QStringLiteral("PEREZ"));
    f.Edit_Consecutivo->setText(QStringLiteral("7"));
    // The combo boxes are set by their stored code, not by the visible text. findData() returns -1
    // for an unknown code, which would leave the box with no selection.
    f.ComboBox_TipoDoc->setCurrentIndex(f.ComboBox_TipoDoc->findData(QStringLiteral("CC")));
    f.Edit_Cedula->setText(QStringLiteral("123"));
    f.ComboBox_Ciudad->setCurrentIndex(f.ComboBox_Ciudad->findData(QStringLiteral("11001")));
    f.ComboBox_Escolaridad->setCurrentIndex(f.ComboBox_Escolaridad->findData(QStringLiteral("U")));
    f.ComboBox_CatLicencia->setCurrentIndex(f.ComboBox_CatLicencia->findData(QStringLiteral("B1")));
    f.ComboBox_Sexo->setCurrentIndex(f.ComboBox_Sexo->findData(QStringLiteral("0")));
    f.DateEdit_FechaNacimiento->setText(QStringLiteral("1990-05-04"));
    f.ButtonContinuar->click();
}

} // namespace

// Qt Test runs every private slot on one single object, with init() before and cleanup() after
// each function and each data row. Names ending in _data only supply rows. The fields below carry
// what the replaced sequencer saw back to the test, and init() resets just secuencias and orden,
// so read the others only after checking that the sequencer ran in the same test.
class TestIniciarPruebas : public QObject, private EntornoSesion {
    Q_OBJECT


    // What the fake sequencer saw.
    int secuencias = 0;
    // Snapshot of banderas() in the fixed order A, R, F, B, G, V, with "-" for a test that is not
    // chosen; "--F--V" means the third and sixth only.
    QString banderasSecuencia;
    qint32 pasoSecuencia = -1;
    bool panelesOcultos = false;
    // Content of the progress file at the moment the sequencer was called. Reading it there, not
    // after the session, is what proves the file was written first.
    QByteArray settpruEnSecuencia;
    int filasEnSecuencia = -1;
    // Records the sequencer and the end-of-exam step in the order they were called, so one
    // comparison checks both the order and that neither ran twice.
    QStringList orden;

private slots:
    // The environment has to be opened first, because the lines after it use the temporary folder,
    // the command runner and the panels that belong to it.
    void init()
    {
        abrirEntornoSesion();
        settpru::crearSiNoExiste();
        QDir().mkpath(share() + QStringLiteral("Input"));
        // Starts the command list from zero, since several tests compare its exact size or
        // content.
        runner->commands.clear();
        // Both panels start visible, so finding them hidden inside the sequencer shows that the
        // session itself hid them.
        menu.setVisible(true);
        lateral.setVisible(true);
        estado.clear();
        secuencias = 0;
        orden.clear();
        // Replaces the sequencer with a recorder that returns at once, so no test window opens.
        // The captures happen inside the call because the session goes on to change the same state
        // afterwards, for example by showing the panels again.
        SESIONPASOS.ctrPruebas = [this](VentanaSesion &) {
            ++secuencias;
            orden << QStringLiteral("CTRPRUEBAS");
            banderasSecuencia = banderas();
            pasoSecuencia = MDIPRINCIPAL.CONTROLPRUEBAS;
            panelesOcultos = menu.isHidden() && lateral.isHidden();
            settpruEnSecuencia = dir->read(QStringLiteral("settpru"));
            filasEnSecuencia = filas(QStringLiteral("bd_general"));
        };
        // GUARDARTODO is put into the text, so the expected "FIN:-1" checks its value at the
        // moment of the call and not only that the step ran.
        SESIONPASOS.finExamen = [this](VentanaSesion &) {
            orden << QStringLiteral("FIN:%1").arg(MDIPRINCIPAL.GUARDARTODO);
        };
        // This number ends up in the NEXAMEN column, in the progress file and in the exam folder
        // name, as in "CC123_154".
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 154;
        ESTACION.SETSERIALPANEL = QStringLiteral("4411");
        BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2.1");
    }

    // Qt Test also calls this when a test function has failed, so the environment is closed either
    // way.
    void cleanup() { cerrarEntornoSesion(); }

    // Each row gives the selector, whether its letters count, whether the coarse test joins the
    // full set, and the expected flags in the order A, R, F, B, G, V. The two "todas.klov" rows
    // show that only the G place follows unirGruesa.
    void selectorChoosesTests_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("porLetras");
        QTest::addColumn<bool>("unirGruesa");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("todas.klov, coarse joined") << "todas.klov" << false << true << "ARFBGV";
        QTest::newRow("todas.klov, coarse not joined") << "todas.klov" << true << false << "ARFB-V";
        QTest::newRow("trnuevo.klov") << "trnuevo.klov" << false << true << "ARFBGV";
        QTest::newRow("empty selector") << "" << true << false << "ARFB-V";
        QTest::newRow("web letters RV") << "RV" << true << true << "-R---V";
        QTest::newRow("integrator letters AF") << "AF" << true << true << "A-F---";
        // The letters are given out of order to show that only their presence matters. G is on
        // although unirGruesa is false, because the selector names it itself.
        QTest::newRow("all letters") << "ARVFBG" << true << false << "ARFBGV";
        QTest::newRow("standard file: coarse by name, any case") << "bimanualgruesa.klov" << false << true << "----G-";
        // The name contains the letters B and A, but with porLetras false only the whole name
        // counts, so just the fine test is chosen.
        QTest::newRow("standard file: fine by name only") << "BIMANUAL.KLOV" << false << true << "---B--";
        QTest::newRow("standard file: letters select nothing") << "G" << false << true << "------";
        QTest::newRow("all-tests names are case-sensitive") << "TODAS.KLOV" << false << true << "------";
        QTest::newRow("lower-case letters select nothing") << "rv" << true << true << "------";
        // A, R and F come from the name and V from the extension ".KLOV". There is no B or G
        // anywhere in the text, so those two stay off.
        QTest::newRow("web: a full name also selects by its letters") << "REACCIONFRENADO.KLOV" << true << true << "ARF--V";
    }
    void selectorChoosesTests()
    {
        QFETCH(QString, selector);
        QFETCH(bool, porLetras);
        QFETCH(bool, unirGruesa);
        QFETCH(QString, esperado);
        CONFIGURACION.UNIRBIMANUALGRUESAATODAS = unirGruesa;
        // The coarse flag starts on, so a row that expects "-" in the G place passes only if the
        // call really clears it.
        MDIPRINCIPAL.HACERBIMANUALGRUESA = true;
        SELECCIONARPRUEBASSELECTOR(selector, porLetras);
        QCOMPARE(banderas(), esperado);
    }

    // Off-line use: the examinee is entered by hand and the tests chosen; everything is written
    // before the sequencer runs.
    void manualSessionUpToTheSequencer()
    {
        CONFIGURACION.USONOFUERADELINEA = false;
        CONFIGURACION.UNIRBIMANUALGRUESAATODAS = false;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        // The queued actions are used one per window in the order the windows open, so the entry
        // window's action has to be pushed before the selection window's.
        ventanas->acciones.push_back(llenarIngreso);
        ventanas->acciones.push_back([](QDialog &d) {
            auto &l = dynamic_cast<TFormListaPruebas &>(d);
            // The selection window opens with the whole set chosen, as
            // missingShareFolderWarnsAndGoesOn() shows by just accepting it, so "all" is switched
            // off before single tests are ticked.
            l.CheckBox_Todas->setChecked(false);
            l.CheckBox_Frenado->setChecked(true);
            l.CheckBox_Percepcion->setChecked(true);
            l.ButtonAceptar->click();
        });

        INICIARPRUEBAS(ventana, QString());

        QCOMPARE(ventanas->nombres, (QStringList{QStringLiteral("TFormIngreso"), QStringLiteral("TFormListaPruebas")}));
        // The order matters: the kernel can drop only clean cache pages, so sync must write the
        // dirty ones to disk first.
        QCOMPARE(runner->lines(), (QStringList{QStringLiteral("sudo -S sync"), QStringLiteral("sudo -S sysctl -w vm.drop_caches=3")}));
        QCOMPARE(secuencias, 1);
        // The step counter starts at 1 even though the first test is not chosen here; passing over
        // the unchosen steps is left to the sequencer.
        QCOMPARE(pasoSecuencia, 1);
        QCOMPARE(banderasSecuencia, QStringLiteral("--F--V"));
        QVERIFY(panelesOcultos);
        QCOMPARE(orden, (QStringList{QStringLiteral("CTRPRUEBAS"), QStringLiteral("FIN:-1")}));
        QVERIFY(menu.isVisible() && lateral.isVisible());
        // A manual session asks the service only for the patient list; no request is looked up or
        // marked.
        QCOMPARE(srv->llamadas, QStringList{QStringLiteral("VERLISTADOPACIENTES")});
        QVERIFY(dialogs->requests.isEmpty());

        QCOMPARE(settpruEnSecuencia, QByteArray("0\nANA\nPEREZ\nCC123\n\n7\n154\n0\n0\n0\n0\n1\n0\n0\n0\n0\n0\n1\n0\n0\nO\n"));

        const qint64 segundos = segundosLocales(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)));
        QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIX, segundos);
        const QByteArray general = QByteArray::number(segundos) + ",CC,123\n";
        // The folder is the day as ddMMyyyy followed by document type, document number and exam
        // number, so 10 March 2026 gives "10032026/CC123_154". The copy in the shared folder must
        // match byte for byte.
        QCOMPARE(dir->read(QStringLiteral("BD2/10032026/CC123_154/general.dat")), general);
        QCOMPARE(dir->read(QStringLiteral("share/general.dat")), general);

        // Counted inside the sequencer, so the row existed before any test could start.
        QCOMPARE(filasEnSecuencia, 1);
        const QVariantMap fila = filaGeneral();
        // The final date equals the start date because the row is written before any test has run.
        const QVariantMap esperada = {
            {"NEXAMEN", 154}, {"NREFERENCIA", 7}, {"TIPODOC", "CC"}, {"NDOCUMENTO", "123"}, {"NOMBRE", "ANA"},
            {"APELLIDO", "PEREZ"}, {"FECHA_INICIO", "2026-03-10 09:30:00"}, {"FECHA_FINAL", "2026-03-10 09:30:00"},
            {"CIUDAD", "11001"}, {"PAIS", "CO"}, {"SEXO", "0"}, {"CATLICENCIA", "B1"}, {"ESCOLARIDAD", "U"},
            {"FECHA_NACIM", "1990-05-04"}, {"RESULTADO", ""}, {"OBSERVACIONES", ""}, {"NSERIE_EQ", "4411"},
            {"MODEL_EQ", "MUV-ZUQ"}, {"VER_SOFT", "2.0.0.6"}, {"VER_BAREMO", "2.1"}, {"MODOOPERAC", "O"},
            {"ENVIADOWEB", "N"}, {"MODODESCONEC", "1"}, {"ENVIADORED", "N"}};
        // QVariantMap keeps its keys sorted, so the column order in the table does not matter,
        // while a missing, additional or renamed column fails here. The loop below then compares
        // values as text, because the driver may return numbers or strings.
        QCOMPARE(fila.keys(), esperada.keys());
        for (auto it = esperada.cbegin(); it != esperada.cend(); ++it)
            QCOMPARE(fila.value(it.key()).toString(), it.value().toString());
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 154);

        const QString asteriscos(57, QLatin1Char('*'));
        // The whole log is compared, so one additional line fails the test. The second entry is
        // "1" for this manual session and "2" for the request in integratorRequestThenWebExam().
        QCOMPARE(REGISTRO.lines(),
                 (QStringList{QStringLiteral(" "), QStringLiteral("1"), asteriscos,
                              QStringLiteral("Inicio de Pruebas: No.Consecutivo:154,No.Examen:\"7\",No.Doc:\"123\" -> 2026-03-10 09:30:00"),
                              asteriscos}));
    }

    // With the station's own sequencer the chosen tests' windows are shown in test order.
    void realSequencerRunsTheChosenTests()
    {
        // A default-constructed SesionPasos carries the station's own sequencer, which takes the
        // place of the recorder set in init(). The end-of-exam step stays replaced, so orden
        // receives only "FIN:-1".
        SESIONPASOS.ctrPruebas = SesionPasos().ctrPruebas;
        QStringList mostradas;
        // Holds the factories registered before the test. An empty optional means the step had
        // none, so the restore knows when to unregister instead of putting something back.
        QList<std::optional<FabricaPrueba>> antes;
        for (int paso = 1; paso <= 6; ++paso) {
            const FabricaPrueba *f = fabricaPrueba(paso);
            antes << (f ? std::optional<FabricaPrueba>(*f) : std::nullopt);
            // paso is captured by value because the factory is called long after this loop turn
            // has ended. The object name is what later tells the windows apart.
            registrarPrueba(paso, FabricaPrueba{[paso](QWidget *owner) {
                                                    auto *d = new QDialog(owner);
                                                    d->setObjectName(QStringLiteral("paso%1").arg(paso));
                                                    return d;
                                                },
                                                [](QDialog *) {}, QStringLiteral("paso")});
        }
        // Records the window instead of running it modally, which would block the test. The lambda
        // refers to the local list, so it must be removed before this function returns.
        setMostrarModal([&](QDialog *w) { mostradas << w->objectName(); });
        CONFIGURACION.USONOFUERADELINEA = false;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        ventanas->acciones.push_back(llenarIngreso);
        ventanas->acciones.push_back([](QDialog &d) {
            auto &l = dynamic_cast<TFormListaPruebas &>(d);
            l.CheckBox_Todas->setChecked(false);
            l.CheckBox_Percepcion->setChecked(true);
            l.CheckBox_Atencion->setChecked(true);
            l.ButtonAceptar->click();
        });
        INICIARPRUEBAS(ventana, QString());
        // The hook and the factories are put back before the first QCOMPARE, because a failed
        // comparison returns from the function at once and would leave them in place for the
        // following tests.
        setMostrarModal(nullptr);
        for (int paso = 1; paso <= 6; ++paso) {
            if (antes[paso - 1])
                registrarPrueba(paso, *antes[paso - 1]);
            else
                quitarPrueba(paso);
        }
        // The boxes were ticked in the reverse order, yet step 1 comes before step 6, and steps 2
        // to 5 show no window.
        QCOMPARE(mostradas, (QStringList{QStringLiteral("paso1"), QStringLiteral("paso6")}));
        // The counter ends one past the last step, 6.
        QCOMPARE(MDIPRINCIPAL.CONTROLPRUEBAS, 7);
        QCOMPARE(orden, QStringList{QStringLiteral("FIN:-1")});
    }

    // A session abandoned by a database error gives the menu back, and the start reports it.
    void abandonedSessionShowsTheMenuAgain()
    {
        QWidget principal;
        auto *panelMenu = new QWidget(&principal);
        // ventanaSesion() finds these children by object name, so the three names must match
        // exactly.
        panelMenu->setObjectName(QStringLiteral("Panel_Menu"));
        auto *panelLateral = new QWidget(&principal);
        panelLateral->setObjectName(QStringLiteral("Panel_lateral"));
        auto *etiqueta = new QLabel(&principal);
        etiqueta->setObjectName(QStringLiteral("Label_ErrorConecRed"));
        const VentanaSesion v = ventanaSesion(&principal);
        QCOMPARE(v.Panel_Menu, panelMenu);
        QCOMPARE(v.Panel_lateral, panelLateral);
        QCOMPARE(v.Label_ErrorConecRed, etiqueta);

        CONFIGURACION.USONOFUERADELINEA = false;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        PANELLINK.VERIFICARPANEL = 1;
        ventanas->acciones.push_back(llenarIngreso);
        ventanas->acciones.push_back([](QDialog &d) {
            // The table is dropped while the selection window is open, so both windows work
            // normally and the error appears only when the exam's row is to be written, before the
            // sequencer.
            DbConnection db;
            db.exec(QStringLiteral("drop table bd_general"));
            dynamic_cast<TFormListaPruebas &>(d).ButtonAceptar->click();
        });
        INICIOPRUEBA(&principal, QString());
        QCOMPARE(dialogs->requests.size(), 1);
        // isHidden() is used because the main widget is never shown here: isVisible() would be
        // false for its children even after the session had shown them again.
        QVERIFY(!panelMenu->isHidden() && !panelLateral->isHidden());
        QCOMPARE(secuencias, 0);
        QCOMPARE(MDIPRINCIPAL.MODEUSO, MDIPRINCIPAL.MODEUSOPRINCIPAL);
    }

    void cancelledWindowsWriteNothing_data()
    {
        QTest::addColumn<bool>("enSeleccion");
        QTest::newRow("entry window cancelled") << false;
        QTest::newRow("selection window cancelled") << true;
    }
    void cancelledWindowsWriteNothing()
    {
        QFETCH(bool, enSeleccion);
        CONFIGURACION.USONOFUERADELINEA = false;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        // init() has already created the progress file, so the check for "nothing written"
        // compares its content and not its existence.
        const QByteArray antes = dir->read(QStringLiteral("settpru"));
        if (enSeleccion) {
            ventanas->acciones.push_back(llenarIngreso);
            ventanas->acciones.push_back([](QDialog &d) { dynamic_cast<TFormListaPruebas &>(d).Button_VolverAlMenu->click(); });
        } else {
            ventanas->acciones.push_back([](QDialog &d) { dynamic_cast<TFormIngreso &>(d).Button_VolverAlMenu->click(); });
        }
        INICIARPRUEBAS(ventana, QString());
        QCOMPARE(secuencias, 0);
        QVERIFY(orden.isEmpty());
        QCOMPARE(dir->read(QStringLiteral("settpru")), antes);
        QVERIFY(!QDir(dir->file(QStringLiteral("BD2"))).exists());
        QVERIFY(!QFile::exists(share() + QStringLiteral("general.dat")));
        QCOMPARE(filas(QStringLiteral("bd_general")), 0);
        QVERIFY(REGISTRO.lines().isEmpty());
        QVERIFY(menu.isVisible() && lateral.isVisible());
        // Holds for the second row as well, where "123" had already been entered and accepted in
        // the first window.
        QCOMPARE(MDIPRINCIPAL.NUMERODOCUMENTO, QString());
        QCOMPARE(srv->llamadas, QStringList{QStringLiteral("VERLISTADOPACIENTES")});
    }

    // Integrator "3": both "general.dat" scrambled with its key; progress file and row plain; the
    // request file is removed at the end. A following web exam writes plain again.
    void integratorRequestThenWebExam()
    {
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = true;
        // The file name is document and stamp, "CC555_1700000000", the same values as the first
        // and seventh fields of the record below; the removal at the end finds the file through
        // them.
        dir->write(QStringLiteral("share/Input/CC555_1700000000.zuq"), "x");
        srv->registroCarpeta = QStringLiteral("\"CC555\",\"LUIS\",\"GOMEZ\",\"12\",\"AF\",\"3\",\"1700000000\",\"B1\",\"U\",\"1\",\"05001\",\"1980-01-02\"");
        // Only one window is answered: the tests come from the letters "AF" in the record, so no
        // selection window is expected.
        ventanas->acciones.push_back([](QDialog &d) { dynamic_cast<TFormIngreso &>(d).ButtonContinuar->click(); });
        MDIPRINCIPAL.MODEUSO = kLocal;
        // The first letter is the source and the rest the document: "OCC555" is looked up as
        // "CC555".
        INICIARPRUEBAS(ventana, QStringLiteral("OCC555"));

        QCOMPARE(srv->veces(QStringLiteral("GETDATOSUSUARIOCARPETA(CC555)")), 1);
        QCOMPARE(banderasSecuencia, QStringLiteral("A-F---"));
        const qint64 segundos = segundosLocales(QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)));
        const QByteArray plano = QByteArray::number(segundos) + ",CC,555\n";
        const QByteArray clave("ZARVIQ");
        QByteArray mezclado = plano;
        // Each byte is XORed with the key, which starts again after its last byte, so byte 6 uses
        // key byte 0. The line feed that ends the plain text is scrambled too.
        for (int i = 0; i < mezclado.size(); ++i)
            mezclado[i] = char(mezclado[i] ^ clave[i % clave.size()]);
        // Makes sure the scrambled part has no line ending of its own, so the plain line feed
        // added next is the only one: 18 scrambled bytes plus 1.
        QVERIFY(!mezclado.contains('\r') && !mezclado.contains('\n'));
        mezclado += '\n';
        QCOMPARE(dir->read(QStringLiteral("BD2/10032026/CC555_154/general.dat")), mezclado);
        QCOMPARE(dir->read(QStringLiteral("share/general.dat")), mezclado);
        QCOMPARE(settpruEnSecuencia, QByteArray("0\nLUIS\nGOMEZ\nCC555\n1700000000\n12\n154\n1\n0\n0\n0\n1\n0\n0\n0\n0\n0\n0\n0\n0\nO\n"));
        QCOMPARE(filaGeneral().value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("O"));
        // The source letter is "O" for manual sessions too; this column is what tells them apart,
        // "1" there and "0" here.
        QCOMPARE(filaGeneral().value(QStringLiteral("MODODESCONEC")).toString(), QStringLiteral("0"));
        QVERIFY(!QFile::exists(share() + QStringLiteral("Input/CC555_1700000000.zuq")));
        QCOMPARE(REGISTRO.lines().at(1), QStringLiteral("2"));

        // Web exam: the queue entry is marked before the confirmation window; files plain.
        QStringList llamadasAlConfirmar;
        // Cleared so that the list captured in the window holds only the calls of the web start.
        srv->llamadas.clear();
        srv->registroWeb = QStringLiteral("\"CC556\",\"EVA\",\"DIAZ\",\"0\",\"RV\",\"\",\"\",\"A2\",\"B\",\"F\",\"11001\",\"1999-09-09\",\"\"");
        ventanas->acciones.push_back([&](QDialog &d) {
            // Copied while the window is still open and unanswered; reading the list after the
            // session could not show that the marking came first.
            llamadasAlConfirmar = srv->llamadas;
            dynamic_cast<TFormIngreso &>(d).ButtonContinuar->click();
        });
        // A new number gives this exam its own folder, "CC556_155", beside the first one.
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 155;
        INICIARPRUEBAS(ventana, QStringLiteral("WCC556"));
        QCOMPARE(llamadasAlConfirmar, (QStringList{QStringLiteral("GETDATOSUSUARIOQUVOWEB(CC556)"),
                                                   QStringLiteral("PACIENTEENESTECONSULTORIO(CC556,H)")}));
        // The "3" of the previous exam must be gone, otherwise this exam's files would be
        // scrambled as well.
        QCOMPARE(MDIPRINCIPAL.INTEGRADOR, QString());
        QCOMPARE(banderasSecuencia, QStringLiteral("-R---V"));
        QCOMPARE(dir->read(QStringLiteral("BD2/10032026/CC556_155/general.dat")), QByteArray::number(segundos) + ",CC,556\n");
        QCOMPARE(filaGeneral().value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("W"));
        QCOMPARE(filaGeneral().value(QStringLiteral("SEXO")).toString(), QStringLiteral("0")); // "F" shown as "0"
        QCOMPARE(settpruEnSecuencia.split('\n').at(4), QByteArray());
        QCOMPARE(settpruEnSecuencia.split('\n').at(20), QByteArray("W"));
        // The first exam's rows are gone: the work tables hold one exam.
        QCOMPARE(filas(QStringLiteral("bd_general")), 1);
    }

    void missingShareFolderWarnsAndGoesOn()
    {
        CONFIGURACION.USONOFUERADELINEA = false;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = dir->path() + QStringLiteral("no-existe/");
        ventanas->acciones.push_back(llenarIngreso);
        ventanas->acciones.push_back([](QDialog &d) { dynamic_cast<TFormListaPruebas &>(d).ButtonAceptar->click(); });
        INICIARPRUEBAS(ventana, QString());
        QCOMPARE(dialogs->texts(),
                 QStringList{QStringLiteral("ERROR: CARPETA DE RED DESCONECTADA, Debe reenviar Datos cuando este conectada la Carpeta de Red. Codigo:0026")});
        QCOMPARE(estado.text(), QStringLiteral("La Carpeta de Red Esta Desconectada."));
        // The shared path falls back to the working folder, so the session can go on and the
        // exam's own "general.dat" is still written.
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, dir->path());
        QVERIFY(QFile::exists(dir->file(QStringLiteral("BD2/10032026/CC123_154/general.dat"))));
        QCOMPARE(banderasSecuencia, QStringLiteral("ARFBGV")); // the selection window always includes the coarse test
        QCOMPARE(secuencias, 1);
    }

    // The rows sit on both edges of the deleted range, which runs from 8 to 30 days inclusive.
    // Folders older than that are left alone.
    void oldDayFoldersAreDeleted_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("borrada");
        QTest::newRow("7 days: kept") << 7 << false;
        QTest::newRow("8 days: deleted") << 8 << true;
        QTest::newRow("30 days: deleted") << 30 << true;
        QTest::newRow("31 days: kept") << 31 << false;
    }
    void oldDayFoldersAreDeleted()
    {
        QFETCH(int, dias);
        QFETCH(bool, borrada);
        // Counted back from the fixed test date: 8 days gives "02032026" and 31 days gives
        // "07022026".
        const QString dia = QDate(2026, 3, 10).addDays(-dias).toString(QStringLiteral("ddMMyyyy"));
        // A file two levels down makes sure that a day folder with content is removed, not just an
        // empty one.
        dir->write(QStringLiteral("BD2/") + dia + QStringLiteral("/CC1_3/atencion.dat"), "x");
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("9");
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        ESCRIBIRGENERALDAT(ventana, 4, true, QStringLiteral("0027"));
        QCOMPARE(QDir(dir->file(QStringLiteral("BD2/") + dia)).exists(), !borrada);
        // A resumed exam's line ends with a carriage return before the line feed.
        QVERIFY(dir->read(QStringLiteral("BD2/10032026/CC9_4/general.dat")).endsWith(",CC,9\r\n"));
    }

    void existingRowIsKeptForTheSameExaminee()
    {
        {
            // The inner block ends the life of this connection object before the tested function
            // opens the tables. The number 88 differs from the 154 of init(), so the result shows
            // which one was kept.
            DbConnection db;
            db.exec(QStringLiteral("insert into bd_general (NEXAMEN, TIPODOC, NDOCUMENTO) values (?, ?, ?)"),
                    {QVariant(88), QStringLiteral("CC"), QStringLiteral("123")});
            db.exec(QStringLiteral("insert into bd_atencion_resumen (NEXAMEN, TIPODOC, NDOCUMENTO) values (?, ?, ?)"),
                    {QVariant(88), QStringLiteral("CC"), QStringLiteral("123")});
        }
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("123");
        INGRESARDATOGENERALUSUARIO(true);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 88);
        QCOMPARE(filas(QStringLiteral("bd_atencion_resumen")), 1);

        // With another document the old rows are cleared from the work tables, the summary
        // included, and a new row gets the current number, 154.
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("124");
        INGRESARDATOGENERALUSUARIO(true);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 154);
        QCOMPARE(filas(QStringLiteral("bd_atencion_resumen")), 0);
        QCOMPARE(filaGeneral().value(QStringLiteral("NDOCUMENTO")).toString(), QStringLiteral("124"));
        QVERIFY(!filaGeneral().contains(QStringLiteral("__mas_de_una_fila")));
    }

    // SFTP: the request is deleted on the server (password only in SSHPASS) and its local copy.
    void requestRemovalOverSftp()
    {
        INTERCAMBIO.FTPCONEXIONOK = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        // The share path is split in two: "srv" becomes the host and "/exams/station1" the start
        // of the remote path.
        CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//srv/exams/station1");
        CONFIGURACION.FTPPUERTO = QStringLiteral("2222");
        CONFIGURACION.ID_CONFIG = QStringLiteral("klov");
        CONFIGURACION.PASSWORD_CONFIG = QStringLiteral("s3cr3t pw");
        dir->write(QStringLiteral("share/Input/CC1_17.zuq"), "x");
        // The source is "W", which removes nothing in requestRemovalBySource(); with the SFTP
        // connection up, the request is deleted all the same.
        ELIMINARARCHLISTPACIENTE(QStringLiteral("CC1"), QStringLiteral("17"), QStringLiteral("W"));
        QCOMPARE(runner->commands.size(), 1);
        const Command &c = runner->commands.at(0);
        QCOMPARE(c.program, QStringLiteral("./sftp_command"));
        QCOMPARE(c.arguments, (QStringList{QStringLiteral("deletefile"), QStringLiteral("-"), QStringLiteral("2222"),
                                           QStringLiteral("klov"), QStringLiteral("srv"),
                                           QStringLiteral("/exams/station1/Input/CC1_17.zuq")}));
        QCOMPARE(c.workingDirectory, dir->path());
        // Command arguments can be seen in the system's process list, so the password travels in
        // the environment and must not appear in the displayed command either.
        QCOMPARE(c.environment.value(QStringLiteral("SSHPASS")), QStringLiteral("s3cr3t pw"));
        QVERIFY(!c.display().contains(QStringLiteral("s3cr3t")));
        QVERIFY(!QFile::exists(share() + QStringLiteral("Input/CC1_17.zuq")));
        // A document number with a wildcard never reaches the server's "rm".
        ELIMINARARCHLISTPACIENTE(QStringLiteral("CC*"), QStringLiteral("17"), QStringLiteral("O"));
        QCOMPARE(runner->commands.size(), 1);
    }

    void requestRemovalBySource_data()
    {
        QTest::addColumn<QString>("servicio");
        QTest::addColumn<bool>("zuqBorrado");
        QTest::addColumn<bool>("klovBorrado");
        QTest::newRow("O removes its request file") << "O" << true << false;
        QTest::newRow("S removes klov.klv") << "S" << false << true;
        QTest::newRow("W removes nothing") << "W" << false << false;
    }
    void requestRemovalBySource()
    {
        QFETCH(QString, servicio);
        QFETCH(bool, zuqBorrado);
        QFETCH(bool, klovBorrado);
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        // Both files exist for each row, so a row checks what is left in place as well as what is
        // removed.
        dir->write(QStringLiteral("share/Input/CC1_17.zuq"), "x");
        dir->write(QStringLiteral("share/klov.klv"), "x");
        ELIMINARARCHLISTPACIENTE(QStringLiteral("CC1"), QStringLiteral("17"), servicio);
        QCOMPARE(QFile::exists(share() + QStringLiteral("Input/CC1_17.zuq")), !zuqBorrado);
        QCOMPARE(QFile::exists(share() + QStringLiteral("klov.klv")), !klovBorrado);
        QVERIFY(runner->commands.isEmpty());
    }

    // A document number that would leave the "Input/" folder removes nothing.
    void requestRemovalRefusesUnsafeNames()
    {
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        INTERCAMBIO.FTPCONEXIONOK = true;
        // From "Input/", the name "../victima_17.zuq" resolves to exactly this file, so a removal
        // that followed the path would be noticed. SFTP is on as well, so the refusal must cover
        // the remote command too.
        dir->write(QStringLiteral("share/victima_17.zuq"), "x");
        ELIMINARARCHLISTPACIENTE(QStringLiteral("../victima"), QStringLiteral("17"), QStringLiteral("O"));
        QVERIFY(QFile::exists(share() + QStringLiteral("victima_17.zuq")));
        QVERIFY(runner->commands.isEmpty());
        QCOMPARE(dialogs->requests.size(), 1);
    }
};

QTEST_MAIN(TestIniciarPruebas)
#include "tst_iniciarpruebas.moc"
