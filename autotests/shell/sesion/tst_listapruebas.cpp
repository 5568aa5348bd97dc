// Test selection window: all tests by default, a choice of single tests, the all-tests box and
// its label, acceptance and cancellation.
#include "sesionfakes.h"
#include "shell/sesion/formlistapruebas.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {

// Same order as the letters that banderas() is compared with, "ARFBGV": ticking the third and
// sixth boxes gives "--F--V". The loops below treat the boxes alike and don't depend on the order.
QList<QCheckBox *> cajas(TFormListaPruebas &w)
{
    return {w.CheckBox_Atencion, w.CheckBox_Reaccion, w.CheckBox_Frenado,
            w.CheckBox_Bimanual, w.CheckBox_BimanualGruesa, w.CheckBox_Percepcion};
}

} // namespace

// Each test builds its own window and reads the outcome from the global MDIPRINCIPAL, which
// outlives the window. That is why the session units are reset both before and after every test.
class TestListaPruebas : public QObject {
    Q_OBJECT
    std::unique_ptr<DialogRecorder> dialogs;

private slots:
    void init()
    {
        reiniciarUnidadesSesion();
        dialogs = std::make_unique<DialogRecorder>();
    }
    void cleanup()
    {
        dialogs.reset();
        reiniciarUnidadesSesion();
    }

    // Accepting at once runs all six tests, the coarse one whatever the joining setting says.
    void opensWithAllTestsLocked()
    {
        // Set before the window is built, so the G expected in the next check can't come from this
        // setting.
        CONFIGURACION.UNIRBIMANUALGRUESAATODAS = false;
        TFormListaPruebas w;
        // Nothing has been clicked yet: building the window is enough to set the six flags.
        QCOMPARE(banderas(), QStringLiteral("ARFBGV"));
        QVERIFY(w.CheckBox_Todas->isChecked());
        for (QCheckBox *c : cajas(w)) {
            QVERIFY(c->isChecked());
            QVERIFY(!c->isEnabled());
        }
        QCOMPARE(w.CheckBox_Frenado->text(), QStringLiteral("Reacción al Frenado"));
        QCOMPARE(w.LabelRealizarTodas->text(), QStringLiteral("Realizar Todas Las Pruebas"));
        w.ButtonAceptar->click();
        QVERIFY(MDIPRINCIPAL.DATOSOK);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(dialogs->requests.isEmpty());
    }

    void choosingSingleTests()
    {
        TFormListaPruebas w;
        // setChecked() sends no clicked() signal, so the window has to react to the change of
        // state itself.
        w.CheckBox_Todas->setChecked(false);
        QCOMPARE(banderas(), QStringLiteral("------"));
        for (QCheckBox *c : cajas(w)) {
            QVERIFY(!c->isChecked());
            QVERIFY(c->isEnabled());
        }
        QCOMPARE(w.LabelNota->text(), QStringLiteral("(*) Debe seleccionar Una ó mas Pruebas."));
        QCOMPARE(w.LabelRealizarTodas->palette().color(QPalette::WindowText), QColor(170, 170, 170));

        // Nothing chosen: the window stays.
        w.ButtonAceptar->click();
        // The refused acceptance shows one message and leaves DATOSOK false; the same window is
        // then used for a valid choice.
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Seleccione Una o Mas Pruebas!!!!")});
        QVERIFY(!MDIPRINCIPAL.DATOSOK);

        // A disabled box ignores mouse clicks, so these clicks also prove that the boxes were
        // unlocked.
        QTest::mouseClick(w.CheckBox_Frenado, Qt::LeftButton);
        QTest::mouseClick(w.CheckBox_Percepcion, Qt::LeftButton);
        QCOMPARE(banderas(), QStringLiteral("--F--V"));
        // The flags follow every click, not just the acceptance: this click takes F away and the
        // one after the check brings it back.
        QTest::mouseClick(w.CheckBox_Frenado, Qt::LeftButton);
        QCOMPARE(banderas(), QStringLiteral("-----V"));
        QTest::mouseClick(w.CheckBox_Frenado, Qt::LeftButton);
        w.ButtonAceptar->click();
        QVERIFY(MDIPRINCIPAL.DATOSOK);
        QCOMPARE(banderas(), QStringLiteral("--F--V"));
    }

    // Checking the all-tests box again (or clicking its label) locks all six boxes again.
    void allTestsAgain_data()
    {
        QTest::addColumn<bool>("porEtiqueta");
        QTest::newRow("box") << false;
        QTest::newRow("label") << true;
    }
    void allTestsAgain()
    {
        QFETCH(bool, porEtiqueta);
        TFormListaPruebas w;
        // Inverts the all-tests state by either route. With the label, the window must do the
        // inversion; with the box, the new state is worked out here.
        auto alternar = [&] {
            if (porEtiqueta)
                QTest::mouseClick(w.LabelRealizarTodas, Qt::LeftButton);
            else
                w.CheckBox_Todas->setChecked(!w.CheckBox_Todas->isChecked());
        };
        alternar();
        QVERIFY(!w.CheckBox_Todas->isChecked());
        // A partial choice is made first, so the later "ARFBGV" shows that locking again
        // overwrites it instead of keeping A and B alone.
        w.CheckBox_Atencion->setChecked(true);
        w.CheckBox_Bimanual->setChecked(true);
        QCOMPARE(banderas(), QStringLiteral("A--B--"));
        alternar();
        QVERIFY(w.CheckBox_Todas->isChecked());
        QCOMPARE(banderas(), QStringLiteral("ARFBGV"));
        for (QCheckBox *c : cajas(w))
            QVERIFY(c->isChecked() && !c->isEnabled());
        // The note is blanked with 35 spaces, not emptied, so a comparison with an empty string
        // would fail here.
        QCOMPARE(w.LabelNota->text(), QString(35, QLatin1Char(' ')));
        QCOMPARE(w.LabelRealizarTodas->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    void cancelAndEscape()
    {
        TFormListaPruebas w;
        // QDialog by itself rejects on Escape, so the window has to stop that key from acting as a
        // cancellation.
        QTest::keyClick(&w, Qt::Key_Escape); // no close handler: Escape does nothing
        QVERIFY(!MDIPRINCIPAL.CANCELARPRUEBA);
        w.Button_VolverAlMenu->click();
        QVERIFY(MDIPRINCIPAL.CANCELARPRUEBA);
        QVERIFY(!MDIPRINCIPAL.DATOSOK);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }
};

// The tests create widgets, so the generated main() needs a QApplication. The moc file has to be
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestListaPruebas)
#include "tst_listapruebas.moc"
