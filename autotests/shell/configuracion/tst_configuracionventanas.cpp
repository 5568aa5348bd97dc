// Settings menu and "Otras Configuraciones": the menu's buttons and the main window's user
// labels, the component check made the panel link's receiver only while it is shown, the bar
// adjustment opened from "Otras Configuraciones", the month list of the log viewer, the tone volume bar and its timer, the test mode and
// its web address, the bar adjustment file, and what "Guardar" and "Volver" store.
#include "sesionfakes.h"
#include "core/configuracion.h"
#include "shell/configuracion/formconfiguracion.h"
#include "shell/principal/formprincipal.h"
#include "shell/configuracion/frconfigotras.h"
#include "platform/ventanas.h"
#include "battery/componentes/ajustebarras.h"
#include "battery/componentes/testeocomponentes.h"
#include "fakepanel.h"
#include "testsupport.h"
#include "shell/arranque/arranque.h"

#include <QDir>
#include <QSpinBox>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

// The windows share their state through globals such as CONFIGURACION, PRINCIPAL, PANELLINK and
// INTERCAMBIO, so these are reset around each test. Modal windows are passed to a handler set with
// setMostrarVentanaModal(), which plays the user and returns the result; no test waits for a real
// person. Timers and the current month come from a FakeClock handed to the window.
class TestConfiguracionVentanas : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<RecordingRunner> runner;

private slots:
    void init()
    {
        // Done before as well as after each test, so that a test does not depend on what ran
        // earlier in the same process.
        reiniciarUnidadesSesion();
        PRINCIPAL.reset();
        dir = std::make_unique<TempProgramDir>();
        dialogs = std::make_unique<DialogRecorder>();
        runner = std::make_unique<RecordingRunner>();
    }
    void cleanup()
    {
        // The handlers capture locals of the test by reference, and these are gone by now. Left in
        // place, the handler would be called with dangling references by the next modal window.
        setMostrarVentanaModal(nullptr);
        runner.reset();
        dialogs.reset();
        dir.reset();
        PRINCIPAL.reset();
        reiniciarUnidadesSesion();
    }

    void menuButtons()
    {
        TFormConfiguracion w;
        QCOMPARE(w.size(), QSize(675, 468));
        const QList<QPair<QPushButton *, QString>> botones = {
            {w.Button_ConfigUso, QStringLiteral("Configuracion de Uso")},
            {w.ButtonConfigRed, QStringLiteral("Configuracion de Red")},
            {w.Button_ConfigOtras, QStringLiteral("Otras Configuraciones")},
            {w.Button_Actualizaciones, QStringLiteral("Actualizaciones")},
            {w.Button_TesteoComponentes, QStringLiteral("Testeo de Componentes")},
            {w.Button_VolverMunuPrin, QStringLiteral("Volver a Menú Principal")}};
        // Runs parallel to the list of buttons, so a new button needs an entry here too. The
        // settings buttons are 50 apart; the way back stands off by 68, from 285 to 353.
        const int tops[] = {85, 135, 185, 235, 285, 353};
        for (int i = 0; i < botones.size(); ++i) {
            QCOMPARE(botones[i].first->text(), botones[i].second);
            QCOMPARE(botones[i].first->geometry().top(), tops[i]);
            QCOMPARE(botones[i].first->geometry().left(), 200);
            QCOMPARE(botones[i].first->width(), 275);
        }

        // "Otras Configuraciones" shows its window modally and comes back to the menu.
        QStringList mostradas;
        // Receives the window in place of a modal run. The returned value is what the caller sees
        // as the dialog's result.
        setMostrarVentanaModal([&](QDialog &d) {
            mostradas << d.objectName();
            return int(QDialog::Rejected);
        });
        w.Button_ConfigOtras->click();
        QCOMPARE(mostradas, QStringList{QStringLiteral("FrConfigOtras")});

        // Raised by hand, as if a component check had left it set, to show that leaving the menu
        // clears it.
        PANELLINK.MODOTESTEOCOMPONENTES = true;
        w.Button_VolverMunuPrin->click();
        QVERIFY(!PANELLINK.MODOTESTEOCOMPONENTES);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void userLabels_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("enLinea");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("tituloVisible");
        const QString web = QStringLiteral("Gestión Quvo Web");
        // Being on-line does not count in local use: the name is cleared and the title hidden all
        // the same.
        QTest::newRow("local") << QStringLiteral("Modo Local") << true << "ana" << "" << false;
        QTest::newRow("web off-line") << web << false << "ana" << "" << false;
        QTest::newRow("web on-line") << web << true << "ana" << "ana" << true;
        // Without a user the label keeps its old text "antes", while the title is still shown; the
        // two labels are decided separately.
        QTest::newRow("web on-line, no user: unchanged") << web << true << "" << "antes" << true;
    }
    void userLabels()
    {
        // The title starts shown, as after an earlier web login.
        QFETCH(QString, modo);
        QFETCH(bool, enLinea);
        QFETCH(QString, usuario);
        QFETCH(QString, texto);
        QFETCH(bool, tituloVisible);
        // A plain window stands in for the main one, since the function takes the two labels as
        // arguments. It has to be shown, because isVisible() is false for a child of a hidden
        // window.
        QWidget ventana;
        auto *usuarioL = new QLabel(QStringLiteral("antes"), &ventana);
        auto *titulo = new QLabel(&ventana);
        ventana.show();
        // Without this the rows that expect a hidden title would pass even if the function did
        // nothing.
        QVERIFY(titulo->isVisible());
        MDIPRINCIPAL.MODEUSO = modo;
        CONFIGURACION.USONOFUERADELINEA = enLinea;
        CONFIGURACION.USUARIO_QUVOWEB = usuario;
        ACTUALIZARUSUARIOPRINCIPAL(usuarioL, titulo);
        QCOMPARE(usuarioL->text(), texto);
        QCOMPARE(titulo->isVisible(), tituloVisible);
    }

    void monthList()
    {
        // The current month comes first with an empty suffix, then the eleven months before it,
        // going back over the turn of the year. From January (1) the next is December and the last
        // February.
        QCOMPARE(MESESLOG(1), (QStringList{"", "_dic", "_nov", "_oct", "_sep", "_ago", "_jul", "_jun", "_may",
                                           "_abr", "_mar", "_feb"}));
        QCOMPARE(MESESLOG(3).mid(0, 5), (QStringList{"", "_feb", "_ene", "_dic", "_nov"}));
        // Eleven months back from March (3) is April of the year before, so the twelve entries
        // name each month once.
        QCOMPARE(MESESLOG(3).last(), QStringLiteral("_abr"));

        // The list depends on the current month, so the clock is fixed in March. Index 1 is then
        // "_feb", which is appended to the base name of the log.
        FakeClock clock(0, QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        TFrConfigOtras w(nullptr, clock);
        QCOMPARE(w.ComboBox_logMes->count(), 12);
        w.ComboBox_logMes->setCurrentIndex(1);
        w.Button_log_eventos->click();
        QCOMPARE(runner->lines().last(), QStringLiteral("leafpad ") + dir->path() + QStringLiteral("Log/log_eventos_feb"));
        QVERIFY(DryRunner::runs(runner->commands.last())); // a viewer: it runs also in dry mode
        // The viewer is started without waiting for it, so the settings window stays usable while
        // the log is open.
        QVERIFY(runner->commands.last().detached);
    }

    // The stored volume moves the bar (clamped to 5..100, halves to even); the move itself sets
    // the volume and runs the mute timer until a tick finds no newer change.
    void volumeBar_data()
    {
        QTest::addColumn<double>("guardado");
        QTest::addColumn<int>("posicion");
        QTest::addColumn<bool>("temporizador");
        // 0.02 is position 2, which is raised to the minimum of 5.
        QTest::newRow("below the minimum") << 0.02 << 5 << true;
        // 0.25 is position 25, where the bar already stands. Setting an equal value emits no
        // change signal, so neither the volume nor the timer is touched.
        QTest::newRow("design position") << 0.25 << 25 << false;
        // 0.125 times 100 is 12.5, which goes to the even neighbour 12; rounding halves up would
        // give 13.
        QTest::newRow("half to even") << 0.125 << 12 << true;
        QTest::newRow("above the maximum") << 1.5 << 100 << true;
    }
    void volumeBar()
    {
        QFETCH(double, guardado);
        QFETCH(int, posicion);
        QFETCH(bool, temporizador);
        // Must be set before the window is made, because the constructor moves the bar to the
        // stored volume.
        CONFIGURACION.VOLUMEN_TONOS = guardado;
        FakeClock clock;
        TFrConfigOtras w(nullptr, clock);
        QCOMPARE(w.ScrollBar_Volumentonos->value(), posicion);
        QCOMPARE(w.Timer1().isActive(), temporizador);
        // A bar that moved writes its own position back, so the stored volume is rounded too:
        // 0.125 becomes 0.12 and 1.5 becomes 1. A bar that did not move leaves the number as it
        // was.
        if (temporizador)
            QCOMPARE(CONFIGURACION.VOLUMEN_TONOS, posicion / 100.0);
        else
            QCOMPARE(CONFIGURACION.VOLUMEN_TONOS, guardado);
        // Long enough for the timer to tick and find nothing newer. In the row where it never
        // started it must still be idle.
        clock.advance(2000);
        QVERIFY(!w.Timer1().isActive());

        w.Button_ProbarTonoBajo->click();
        QVERIFY(!w.SELECTTONE);
        QVERIFY(w.Timer1().isActive());
        // The bar is moved while the timer of the tone is already running. The volume follows at
        // once, 60 / 100 = 0.6, and the timer must still come to rest afterwards.
        w.ScrollBar_Volumentonos->setValue(60);
        QCOMPARE(CONFIGURACION.VOLUMEN_TONOS, 0.6);
        clock.advance(2000);
        QVERIFY(!w.Timer1().isActive());
    }

    void testMode()
    {
        ESTACION.CLAVE_MODOTEST = QStringLiteral("clave-prueba");
        ESTACION.URLQUVOWEB = QStringLiteral("http://produccion");
        ESTACION.URLQUVOWEBPRUEBA = QStringLiteral("http://pruebas");
        // Starts on the production address, so that each later change of address can be put down
        // to the box or to the mode button.
        INTERCAMBIO.CONEXIONSERVIDORQUVOWEB = ESTACION.URLQUVOWEB;
        FakeClock clock;
        // Held by pointer so that the window can be destroyed halfway, while the globals it
        // changed live on.
        auto w = std::make_unique<TFrConfigOtras>(nullptr, clock);
        w->show();
        QCOMPARE(w->Button_ModoTest->text(), QStringLiteral("Activar Modo Test"));
        QVERIFY(!w->CheckBox_UrlPruebas->isVisible());

        // A wrong code must leave both flags down; the code is compared on the click, not while it
        // is typed.
        w->Edit_passModoTest->setText(QStringLiteral("otra"));
        w->Button_ModoTest->click();
        QVERIFY(!PRINCIPAL.MODOTESTACT);
        QVERIFY(!PRINCIPAL.MODOTESTVELRESPUESTA);

        w->Edit_passModoTest->setText(QStringLiteral("clave-prueba"));
        w->Button_ModoTest->click();
        QVERIFY(PRINCIPAL.MODOTESTACT);
        QVERIFY(PRINCIPAL.MODOTESTVELRESPUESTA);
        QCOMPARE(w->Button_ModoTest->text(), QStringLiteral("Desactivar Modo Test"));
        QVERIFY(!w->Edit_passModoTest->isVisible());
        QVERIFY(w->CheckBox_UrlPruebas->isVisible());
        // The mode alone does not change the server; that takes the box, which becomes visible
        // only now.
        QCOMPARE(INTERCAMBIO.CONEXIONSERVIDORQUVOWEB, QStringLiteral("http://produccion"));

        // The two variants exclude each other: ticking the box drops MODOTESTVELRESPUESTA, raises
        // MODOTESTURLPRUEBAS and changes the address. Clearing it takes the response flag and the
        // production address back.
        w->CheckBox_UrlPruebas->setChecked(true);
        QVERIFY(!PRINCIPAL.MODOTESTVELRESPUESTA);
        QVERIFY(PRINCIPAL.MODOTESTURLPRUEBAS);
        QCOMPARE(INTERCAMBIO.CONEXIONSERVIDORQUVOWEB, QStringLiteral("http://pruebas"));
        w->CheckBox_UrlPruebas->setChecked(false);
        QVERIFY(PRINCIPAL.MODOTESTVELRESPUESTA);
        QCOMPARE(INTERCAMBIO.CONEXIONSERVIDORQUVOWEB, QStringLiteral("http://produccion"));
        // Left ticked on purpose, since the next window has to find the box that way.
        w->CheckBox_UrlPruebas->setChecked(true);

        // A window opened again keeps the mode and the box; switching off needs no code.
        w.reset();
        TFrConfigOtras otra(nullptr, clock);
        otra.show();
        QCOMPARE(otra.Button_ModoTest->text(), QStringLiteral("Desactivar Modo Test"));
        QVERIFY(otra.CheckBox_UrlPruebas->isChecked());
        QVERIFY(otra.CheckBox_UrlPruebas->isVisible());
        // A wrong code is entered so that the click below proves the field is not looked at when
        // the mode is switched off.
        otra.Edit_passModoTest->setText(QStringLiteral("otra"));
        otra.Button_ModoTest->click();
        QVERIFY(!PRINCIPAL.MODOTESTACT);
        QVERIFY(!PRINCIPAL.MODOTESTVELRESPUESTA);
        // The box was still ticked, so leaving the mode must itself put the production address
        // back.
        QCOMPARE(INTERCAMBIO.CONEXIONSERVIDORQUVOWEB, QStringLiteral("http://produccion"));
        QVERIFY(!otra.CheckBox_UrlPruebas->isVisible());
        // Nothing of the test mode reaches the configuration file.
        QVERIFY(!QFile::exists(dir->file("configuracion.txt")));
    }

    // Read over the values 70 and 5 met before: a line that is no number keeps its value, a
    // number outside the window's range 0..100 reads as the default (85, 1).
    void barAdjustmentFile_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("espacio");
        QTest::newRow("both") << QByteArray("90\n3\n") << 90 << 3;
        QTest::newRow("spacing not a number") << QByteArray("90\nx\n") << 90 << 5;
        // A missing second line counts like one that is no number: the spacing stays 5.
        QTest::newRow("one line") << QByteArray("72\n") << 72 << 5;
        // The sign makes the line count as no number, so the width stays 70. Taken as a number out
        // of range it would read as 85.
        QTest::newRow("negative") << QByteArray("-5\n2\n") << 70 << 2;
        QTest::newRow("width above the range") << QByteArray("101\n2\n") << 85 << 2;
        QTest::newRow("spacing above the range") << QByteArray("90\n4000\n") << 90 << 1;
        // Too large for an int, yet still a number above the range, so it gives the default 85 and
        // not the earlier 70.
        QTest::newRow("beyond 32 bits") << QByteArray("99999999999\n7\n") << 85 << 7;
        // Both ends of the range are valid and are taken as they stand.
        QTest::newRow("range ends") << QByteArray("100\n0\n") << 100 << 0;
    }
    void barAdjustmentFile()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(int, ancho);
        QFETCH(int, espacio);
        dir->write("ajustebarrastest", contenido);
        // Chosen to differ from the defaults 85 and 1, so that a kept value and a default can be
        // told apart in the results.
        CONFIGURACION.AJUSTEBARRASTESTANCHO = 70;
        CONFIGURACION.AJUSTEBARRASTESTESPACIO = 5;
        FakeClock clock;
        // Creating the window is enough to read the file; it is neither shown nor used.
        TFrConfigOtras w(nullptr, clock);
        QCOMPARE(CONFIGURACION.AJUSTEBARRASTESTANCHO, ancho);
        QCOMPARE(CONFIGURACION.AJUSTEBARRASTESTESPACIO, espacio);
    }

    // The start-up reads the bar adjustment: the first response-speed test after a restart
    // uses the stored values without the other settings window being opened.
    void barAdjustmentReadAtStart()
    {
        dir->write("ajustebarrastest", "60\n3\n");
        dir->write("Organizacion/Organizacion.inc", R"({"NOMBRE_ORGANIZACION":"Centro","NOMBRE_CENTROMEDICO":"CRC","NIT":1,"DIRECCION":"Calle 1",)"
                                                    R"("TELEFONO":"555","CODIGOS":"A1","URL_LOGO":"recursos/logo.png"})");
        // No settings window exists in this test, so the values checked below can only come from
        // this step.
        pasosEstacion().CARGARCONFIG();
        QCOMPARE(CONFIGURACION.AJUSTEBARRASTESTANCHO, 60);
        QCOMPARE(CONFIGURACION.AJUSTEBARRASTESTESPACIO, 3);
    }

    void saveAndBack()
    {
        CONFIGURACION.UNIRBIMANUALGRUESAATODAS = true;
        CONFIGURACION.GUADARLOGEVENT = true;
        FakeClock clock;
        {
            TFrConfigOtras w(nullptr, clock);
            // The two boxes follow different rules: this one is taken over at save, the event log
            // one the moment it is changed. Both settings start as true, so each change can be
            // seen.
            w.CheckBox_UnirBimanualGruesa->setChecked(false);
            w.CheckBox_logEvent->setChecked(false);
            QVERIFY(!CONFIGURACION.GUADARLOGEVENT); // at once
            w.Button_VolverMunuPrin->click();
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QVERIFY(CONFIGURACION.UNIRBIMANUALGRUESAATODAS); // taken only at save
            QVERIFY(!QFile::exists(dir->file("configuracion.txt")));
        }
        TFrConfigOtras w(nullptr, clock);
        // The log setting changed in the first window outlives its "Volver", and the new window
        // shows it.
        QVERIFY(!w.CheckBox_logEvent->isChecked());
        w.CheckBox_UnirBimanualGruesa->setChecked(false);
        w.Button_Guardar->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Compared with the text built from the settings after the save, so the file and the
        // settings in memory must agree.
        QCOMPARE(dir->read("configuracion.txt"), TEXTOCONFIG());
        const QStringList lineas = QString::fromUtf8(dir->read("configuracion.txt")).split(QLatin1Char('\n'));
        // Positions are counted from 0; a line added earlier in the file shifts both indexes.
        QCOMPARE(lineas.at(17), QStringLiteral("False"));
        QCOMPARE(lineas.at(23), QStringLiteral("False"));
        // Readable and writable by its owner alone, with nothing for group or others. Qt reports
        // the rights of the current user separately, and here that user is also the owner, so both
        // pairs of flags appear.
        QCOMPARE(QFile::permissions(dir->file("configuracion.txt")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    // The menu makes the check the component-check receiver only while it is shown.
    void settingsMenuDelivers()
    {
        // QFile::copy does not create folders, so the target folder has to exist first.
        QDir().mkpath(dir->file("recursos"));
        QVERIFY(QFile::copy(QStringLiteral(KLOV_BINARY_DIR "/resources/recursos/CP&FS_MUV-Dorv.bmp"),
                            dir->file("recursos/CP&FS_MUV-Dorv.bmp")));
        RecordingPanel panel;
        TFormConfiguracion menu;
        // Filled inside the handler, the one moment when the check is on screen. The state after
        // it has closed is tested separately below.
        bool mientras = false;
        setMostrarVentanaModal([&](QDialog &d) {
            // A cast across from the dialog to the receiver interface, which gives the pointer
            // that the panel link would hold for this window. It relies on the window deriving
            // from both classes.
            mientras = panelReceiver(PanelReceiver::TesteoComponentes) == dynamic_cast<PanelEventTarget *>(&d)
                && PANELLINK.MODOTESTEOCOMPONENTES;
            return 0;
        });
        menu.Button_TesteoComponentes->click();
        QVERIFY(mientras);
        // Once the click has returned the window is finished, so a receiver still set would point
        // to a window that no longer takes part.
        QVERIFY(panelReceiver(PanelReceiver::TesteoComponentes) == nullptr);
        QVERIFY(!PANELLINK.MODOTESTEOCOMPONENTES);
        // Compares all that was sent during the visit, so an extra, missing or reordered command
        // fails here.
        QCOMPARE(panel.joined(), QStringLiteral("A,F"));
    }

    void openedFromOtherSettings()
    {
        dir->write("ajustebarrastest", "60\n2\n");
        FakeClock clock;
        TFrConfigOtras otras(nullptr, clock);
        // -1 lies outside the range 0 to 100, so it cannot be mistaken for a width read from the
        // file and shows if the handler never ran.
        int ancho = -1;
        setMostrarVentanaModal([&](QDialog &d) {
            // The cast is unchecked: it holds because the bar adjustment is the window this button
            // opens.
            auto &w = static_cast<TForm_AjusteBarrasTest &>(d);
            ancho = w.SpinEdit_AnchoBarra->value();
            // The user's part is played inside the handler, before the modal call returns to the
            // settings window.
            w.SpinEdit_AnchoBarra->setValue(61);
            w.Button_Aceptar->click();
            return w.result();
        });
        otras.Button_AjusteBarras->click();
        QCOMPARE(ancho, 60);
        // Only the width was changed, so the spacing 2 must be written back as it was read.
        QCOMPARE(dir->read("ajustebarrastest"), QByteArray("61\n2\n"));
    }
    void tools()
    {
        FakeClock clock;
        TFrConfigOtras w(nullptr, clock);
        // "..." carries the bar adjustment's hint as its tooltip and as a caption above it.
        w.show();
        // Looked up by object name, so renaming the label breaks this test.
        const auto *rotulo = w.findChild<QLabel *>(QStringLiteral("Label_AjusteBarras"));
        QVERIFY(rotulo && rotulo->isVisible());
        QCOMPARE(rotulo->text(), w.Button_AjusteBarras->toolTip());
        QCOMPARE(rotulo->text(), QStringLiteral("Ajuste Barras para Test"));
        // The caption shares the button's left edge and ends above its top. geometry() is relative
        // to the parent, so such comparisons hold for widgets placed in the same parent.
        QVERIFY(rotulo->x() == w.Button_AjusteBarras->x() && rotulo->geometry().bottom() < w.Button_AjusteBarras->y());
        for (const QWidget *o : std::initializer_list<const QWidget *>{w.Button_Impresoras, w.ComboBox_logMes, w.Edit_passModoTest})
            QVERIFY2(!rotulo->geometry().intersects(o->geometry()), qPrintable(o->objectName()));
        QVERIFY(w.rect().contains(rotulo->geometry()));
        w.Button_Impresoras->click();
        w.Button_Fecha->click();
        w.Button_Volumen->click();
        // The order follows the three clicks. The printer and date tools go through sudo, while
        // the volume control runs as the current user.
        QCOMPARE(runner->lines(), (QStringList{"sudo -S /usr/bin/system-config-printer", "sudo -S /usr/bin/time-admin",
                                               "/usr/bin/pavucontrol"}));
        // The counterpart of the log viewer in monthList(): in dry mode these three are held back,
        // whereas the viewer still runs.
        for (const Command &c : runner->commands)
            QVERIFY2(!DryRunner::runs(c), qPrintable(c.display())); // they change the machine
        QVERIFY(!runner->commands.at(0).input.isEmpty()); // the sudo password goes to standard input
        QCOMPARE(runner->commands.at(2).timeoutMs, -1);
    }
};

QTEST_MAIN(TestConfiguracionVentanas)
#include "tst_configuracionventanas.moc"
