// Main-window commands: the settings menu keeps the configured mode, the about box, power off,
// the Delete key on request-file entries (with the request time of that entry), and the M key.
#include "core/servicios.h"
#include "fakeservicios.h"
#include "platform/clock.h"
#include "platform/ventanas.h"
#include "results/almacen/basedatos.h"
#include "shell/arranque/arranque.h"
#include "core/configuracion.h"
#include "shell/principal/formacerca.h"
#include "shell/configuracion/formconfiguracion.h"
#include "shell/principal/formprincipal.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "testsupport.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

// Drives a real TFormPrincipal through its buttons and keys and checks what comes out of it: boxes
// in DialogRecorder, commands in RecordingRunner, service calls in FakeServicios. init() clears
// the global state, puts the fakes in place and only then builds the window, so each test starts
// from the same point. Windows the form would open modally go to the hook given to
// setMostrarVentanaModal, where a test inspects the dialog, acts on it and returns a result in
// place of the operator. cleanup() removes that hook first and then takes everything down in
// reverse order.
class TestComandosPrincipal : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<RecordingRunner> runner;
    std::unique_ptr<FakeServicios> servicios;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<TFormPrincipal> form;

    // Passing the list as parent appends the item and hands it over to the list, so nothing here
    // deletes it. The key goes under Qt::UserRole, apart from the visible text.
    void entrada(const QString &texto, const QString &clave)
    {
        auto *item = new QListWidgetItem(texto, form->ListBox_listapacientes);
        item->setData(Qt::UserRole, clave);
    }

private slots:
    void init()
    {
        // These globals outlive a test, so they are cleared before the form is built; a mode or
        // user left by the previous test would otherwise reach the new window.
        MDIPRINCIPAL.reset();
        CONFIGURACION.reset();
        ESTACION.reset();
        INTERCAMBIO.reset();
        PANELLINK.reset();
        dir = std::make_unique<TempProgramDir>();
        // The recorders must exist before the form, whose constructor already raises a message.
        dialogs = std::make_unique<DialogRecorder>();
        runner = std::make_unique<RecordingRunner>();
        servicios = std::make_unique<FakeServicios>();
        clock = std::make_unique<FakeClock>();
        // The form receives the clock by reference, so the clock is created before it and
        // destroyed after it.
        form = std::make_unique<TFormPrincipal>(*clock, PasosArranque{});
        dialogs->requests.clear(); // the creation's own version message

    }
    void cleanup()
    {
        // The hooks capture locals of the finished test by reference and must not be called again.
        setMostrarVentanaModal(nullptr);
        form.reset();
        clock.reset();
        servicios.reset();
        runner.reset();
        dialogs.reset();
        dir.reset();
    }

    // Each row pairs the object name of a button, found with findChild, with the object name of
    // the window it has to open.
    void settingsKeepTheConfiguredMode_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("ventana");
        QTest::newRow("settings") << "Button_Configuracion" << "FormConfiguracion";
        QTest::newRow("results query") << "Button_ConsultaReportes" << "Frreporteconsultaresul";
    }
    // The mode is put back twice. "Modo Local" has become "Gestión Quvo Web" by the time the
    // window opens, and the "otro" set while it is open is replaced again after it closes.
    void settingsKeepTheConfiguredMode()
    {
        QFETCH(QString, boton);
        QFETCH(QString, ventana);
        VERIFICARCREAR_DB();
        MDIPRINCIPAL.MODEUSOPRINCIPAL = QStringLiteral("Gestión Quvo Web");
        MDIPRINCIPAL.MODEUSO = QStringLiteral("Modo Local"); // changed by an exam
        QString modoAlAbrir;
        setMostrarVentanaModal([&](QDialog &d) {
            modoAlAbrir = d.objectName() + QLatin1Char(':') + MDIPRINCIPAL.MODEUSO;
            // Imitates a window that changes the mode; without the second restore the last
            // comparison would see "otro".
            MDIPRINCIPAL.MODEUSO = QStringLiteral("otro");
            return 0;
        });
        auto *b = form->findChild<QPushButton *>(boton);
        // click() does nothing on a disabled button, so the test enables it first.
        b->setEnabled(true);
        b->click();
        QCOMPARE(modoAlAbrir, ventana + QStringLiteral(":Gestión Quvo Web"));
        QCOMPARE(MDIPRINCIPAL.MODEUSO, QStringLiteral("Gestión Quvo Web"));
    }

    // Closing the usage settings window brings the main window's web-user labels in line.
    void usageSettingsUpdateTheUserLabels()
    {
        MDIPRINCIPAL.MODEUSOPRINCIPAL = QStringLiteral("Gestión Quvo Web");
        CONFIGURACION.USONOFUERADELINEA = true;
        CONFIGURACION.USUARIO_QUVOWEB = QStringLiteral("centro-01");
        // A child of a hidden window is never visible. Without show() the first check would prove
        // nothing and the last one would fail.
        form->show();
        QVERIFY(!form->LabelTituUsuario->isVisible());
        QStringList mostradas;
        // The hook is entered twice, one call inside the other: clicking Button_ConfigUso during
        // the first call opens the second window through the same hook. This gives the order
        // FormConfiguracion, FrConfigUso.
        setMostrarVentanaModal([&](QDialog &d) {
            mostradas << d.objectName();
            if (d.objectName() == QLatin1String("FormConfiguracion"))
                static_cast<TFormConfiguracion &>(d).Button_ConfigUso->click();
            // 0 is QDialog::Rejected, so the labels have to be updated even when the window was
            // not accepted.
            return 0;
        });
        form->Button_Configuracion->click();
        QCOMPARE(mostradas, (QStringList{"FormConfiguracion", "FrConfigUso"}));
        QCOMPARE(form->LabelUsuario->text(), QStringLiteral("centro-01"));
        QVERIFY(form->LabelTituUsuario->isVisible());
    }

    // The four fields are read while the box is open, because the dialog is only reachable inside
    // the hook.
    void aboutBox()
    {
        // The panel serial is text and keeps its leading zeros: "00417" must not turn into 417.
        ESTACION.SETSERIALPANEL = QStringLiteral("00417");
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 58;
        QStringList vistos;
        QSize tamano;
        bool soloLectura = false;
        setMostrarVentanaModal([&](QDialog &d) -> int {
            auto &a = static_cast<TFormAcerca &>(d);
            vistos << a.Edit_Modelo->text() << a.Edit_versoft->text() << a.Edit_verPanel->text()
                   << a.Edit_NumExamRealizados->text();
            soloLectura = a.Edit_verPanel->isReadOnly();
            tamano = a.size();
            // Leaves through the box's own button, so the result handed back is the one that
            // button set.
            a.Button_VolverMenuPrin->click();
            return a.result();
        });
        form->Button_Acerca->setEnabled(true);
        form->Button_Acerca->click();
        QCOMPARE(vistos, (QStringList{"MUV-ZUQ", "2.0.0.6", "00417", "58"}));
        QVERIFY(soloLectura);
        QCOMPARE(tamano, QSize(606, 466));
    }

    // One click gives exactly one command and no question beforehand.
    void powerOff()
    {
        form->Button_Apagar->setEnabled(true);
        form->Button_Apagar->click();
        QCOMPARE(runner->lines(), QStringList{"/home/.pow/power apagar"});
        QVERIFY(dialogs->requests.isEmpty());
    }

    // Only "O" entries are removed, after a question; the n-th "O" entry owns the n-th request time.
    void deleteKey()
    {
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = dir->path();
        dir->write("Input/CC100_1700000001.zuq", "a");
        dir->write("Input/CC200_1700000002.zuq", "b");
        // This array runs parallel to the "O" entries only, not to the rows. Row 3 is the second
        // "O" entry, so it takes index 1, which gives 1700000002 and the file
        // Input/CC200_1700000002.zuq. Using the row number would look at index 3.
        INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA[0] = QStringLiteral("1700000001");
        INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA[1] = QStringLiteral("1700000002");
        entrada(QStringLiteral("[W] CC9"), QStringLiteral("WCC9"));
        entrada(QStringLiteral("[O] CC100"), QStringLiteral("OCC100"));
        entrada(QStringLiteral("[S] CC7"), QStringLiteral("\"SCC7\""));
        // Keys may come wrapped in quotes; this one must still count as an "O" entry.
        entrada(QStringLiteral("[O] CC200"), QStringLiteral("\"OCC200\""));
        auto *lista = form->ListBox_listapacientes;

        QTest::keyClick(lista, Qt::Key_Delete); // nothing selected
        lista->setCurrentRow(0);
        QTest::keyClick(lista, Qt::Key_Delete);
        lista->setCurrentRow(2);
        QTest::keyClick(lista, Qt::Key_Delete);
        // Three presses so far, with no row, a "W" row and an "S" row, and none may even ask.
        QVERIFY(dialogs->requests.isEmpty());

        lista->setCurrentRow(3);
        // Queues a single refusal. The second Delete finds no queued answer and goes through, so
        // the recorder accepts by default.
        dialogs->answers = {false};
        QTest::keyClick(lista, Qt::Key_Delete);
        QCOMPARE(dialogs->texts(), QStringList{"¿Desea Eliminar de la lista el Paciente de Identificación: CC200?"});
        QVERIFY(QFile::exists(dir->file("Input/CC200_1700000002.zuq")));
        QVERIFY(servicios->calls().isEmpty());

        QTest::keyClick(lista, Qt::Key_Delete);
        QVERIFY(!QFile::exists(dir->file("Input/CC200_1700000002.zuq")));
        QVERIFY(QFile::exists(dir->file("Input/CC100_1700000001.zuq")));
        // The list is refreshed once, after the deletion that took place and not after the refused
        // one.
        QCOMPARE(servicios->calls(), QStringList{"VERLISTADOPACIENTES"});
    }

    // An empty name stands for the window itself.
    void mKeyCloses_data()
    {
        QTest::addColumn<QString>("donde");
        QTest::newRow("settings button") << "Button_Configuracion";
        QTest::newRow("window") << "";
    }
    // The key has to work both from a focused button and from the window, with and without Shift.
    void mKeyCloses()
    {
        QFETCH(QString, donde);
        form->show();
        QVERIFY(form->isVisible());
        if (donde.isEmpty()) {
            QTest::keyClick(form.get(), Qt::Key_M, Qt::ShiftModifier);
        } else {
            auto *b = form->findChild<QPushButton *>(donde);
            QVERIFY(b);
            QTest::keyClick(b, Qt::Key_M);
        }
        QVERIFY(!form->isVisible());
    }

    // The list has an entry but no current row, so Return has nothing to start.
    void enterWithoutSelectionDoesNothing()
    {
        entrada(QStringLiteral("[W] CC9"), QStringLiteral("WCC9"));
        QTest::keyClick(form->ListBox_listapacientes, Qt::Key_Return);
        QVERIFY(servicios->calls().isEmpty());
        QVERIFY(dialogs->requests.isEmpty());
    }
};

QTEST_MAIN(TestComandosPrincipal)
#include "tst_comandosprincipal.moc"
