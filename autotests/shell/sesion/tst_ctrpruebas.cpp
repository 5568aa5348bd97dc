// Test sequencer: fixed order, flags, running-test receivers while a window is shown, windows
// not available, errors while showing.
#include "platform/daylog.h"
#include "shell/sesion/ctrpruebas.h"
#include "core/panellink.h"
#include "testsupport.h"
#include "battery/atencion/atencion.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QtTest>
#include <stdexcept>

using namespace klov;

namespace {

// Checks in which order CTRPRUEBAS creates and shows the six test windows, and that it leaves
// nothing behind. A VentanaFalsa is registered for each step; its constructor and the hook given
// to setMostrarModal both append lines to registro, so one list comparison proves creation,
// receiver, global pointer and showing in sequence. The hook returns at once, so no modal loop
// runs. After each test cleanup() demands that no window is alive and no panel receiver is still
// attached. The last test puts the real attention window back in step 1.
QStringList registro;
// Raised by the constructor and lowered by the destructor, so anything but 0 after a test means
// the sequencer did not free a window.
int vivas = 0;
// Indexed by step number, 1 to 6; entry 0 is not used. It plays the part that pointers such as
// MDIPRINCIPAL.ATENCION_ have for the real windows.
QDialog *globales[7] = {};

// With two base classes the PanelEventTarget part lies at another address than the QDialog part,
// so comparisons with a receiver cast to PanelEventTarget first.
class VentanaFalsa : public QDialog, public PanelEventTarget {
public:
    VentanaFalsa(QWidget *owner, int paso) : QDialog(owner), paso(paso)
    {
        // Counted during construction to prove that the previous window's receiver is already
        // detached and that this one's is not yet attached.
        int receptores = 0;
        for (int r = 0; r < PanelReceiverCount; ++r)
            receptores += panelReceiver(PanelReceiver(r)) ? 1 : 0;
        registro << QStringLiteral("crear %1 (receptores %2)").arg(paso).arg(receptores);
        ++vivas;
    }
    ~VentanaFalsa() override { --vivas; }
    int paso;
};

void registrarFalsa(int paso)
{
    // The second function is the setter of the global pointer. The sequencer calls it with the
    // window before showing it and with null afterwards; the tests check both moments.
    registrarPrueba(paso, FabricaPrueba{[paso](QWidget *o) -> QDialog * { return new VentanaFalsa(o, paso); },
                                        [paso](QDialog *w) { globales[paso] = w; },
                                        QStringLiteral("VentanaFalsa")});
}

int receptoresActivos()
{
    int n = 0;
    for (int r = 0; r < PanelReceiverCount; ++r)
        n += panelReceiver(PanelReceiver(r)) ? 1 : 0;
    return n;
}

} // namespace

class TstCtrPruebas : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TempProgramDir> dir;
    // Copy of the real step 1 factory, kept because init() overwrites the registration before
    // every test.
    FabricaPrueba atencionReal;

private slots:
    // Runs once before the first init(), the only moment when step 1 still holds the factory its
    // header registered.
    void initTestCase()
    {
        // The attention window is registered by its own header.
        QVERIFY(fabricaPrueba(1));
        QCOMPARE(fabricaPrueba(1)->nombre, QStringLiteral("TFormAtencion"));
        atencionReal = *fabricaPrueba(1);
    }
    // Puts the real factory back and drops the hook, since both registrations live outside this
    // object.
    void cleanupTestCase()
    {
        registrarPrueba(1, atencionReal);
        setMostrarModal(nullptr);
    }
    void init()
    {
        dir = std::make_unique<testing::TempProgramDir>();
        MDIPRINCIPAL.reset();
        registro.clear();
        for (auto &g : globales)
            g = nullptr;
        // All six are registered again for every test, because one test removes step 4 and another
        // replaces step 1.
        for (int p = 1; p <= 6; ++p)
            registrarFalsa(p);
        setMostrarModal([](QDialog *w) {
            auto *v = static_cast<VentanaFalsa *>(w);
            // In every branch the receiver index is one below the step number: step 1 expects
            // receiver 0 and step 6 expects receiver 5.
            const PanelReceiver esperado = PanelReceiver(v->paso == 4 ? 3 : v->paso == 5 ? 4 : v->paso == 6 ? 5 : v->paso - 1);
            registro << QStringLiteral("mostrar %1 (receptores %2, propio %3, global %4)")
                            .arg(v->paso)
                            .arg(receptoresActivos())
                            .arg(panelReceiver(esperado) == static_cast<PanelEventTarget *>(v) ? 1 : 0)
                            .arg(globales[v->paso] == w ? 1 : 0);
        });
    }
    void cleanup()
    {
        dir.reset();
        // Also checked after the test whose window throws, so cleaning up on an exception is
        // covered too.
        QCOMPARE(vivas, 0);
        QCOMPARE(receptoresActivos(), 0);
    }

    // The flags stand in step order: attention, reactions, braking, fine bimanual, gross bimanual,
    // speed perception.
    void orden_data()
    {
        QTest::addColumn<QList<bool>>("flags");
        QTest::addColumn<QList<int>>("mostradas");
        QTest::newRow("none") << QList<bool>{false, false, false, false, false, false} << QList<int>{};
        QTest::newRow("speed perception only") << QList<bool>{false, false, false, false, false, true} << QList<int>{6};
        QTest::newRow("all") << QList<bool>{true, true, true, true, true, true} << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("attention and braking") << QList<bool>{true, false, true, false, false, false} << QList<int>{1, 3};
    }
    // For "attention and braking" the log must read crear 1, mostrar 1, crear 3, mostrar 3. Steps
    // without a flag are not even created.
    void orden()
    {
        QFETCH(QList<bool>, flags);
        QFETCH(QList<int>, mostradas);
        MDIPRINCIPAL.HACERATENCION = flags[0];
        MDIPRINCIPAL.HACERREACCIONES = flags[1];
        MDIPRINCIPAL.HACERFRENADO = flags[2];
        MDIPRINCIPAL.HACERBIMANUAL = flags[3];
        MDIPRINCIPAL.HACERBIMANUALGRUESA = flags[4];
        MDIPRINCIPAL.HACERPERCEPCION = flags[5];
        MDIPRINCIPAL.CONTROLPRUEBAS = 1;
        CTRPRUEBAS();
        // No receiver at creation and exactly one while shown: each step detaches its own before
        // the next window is built.
        QStringList esperado;
        for (int p : mostradas)
            esperado << QStringLiteral("crear %1 (receptores 0)").arg(p)
                     << QStringLiteral("mostrar %1 (receptores 1, propio 1, global 1)").arg(p);
        QCOMPARE(registro, esperado);
        // One past the last step, which marks the sequence as finished. It is reached even when no
        // flag was set.
        QCOMPARE(MDIPRINCIPAL.CONTROLPRUEBAS, 7);
        for (int p = 1; p <= 6; ++p)
            QVERIFY(!globales[p]);
        QCOMPARE(MDIPRINCIPAL.HACERATENCION, flags[0]); // flags untouched
    }

    // The values just outside the range the counter can hold: 0 lies below the first step, and 8
    // above the finished value 7.
    void contadorFueraDeRango_data()
    {
        QTest::addColumn<int>("control");
        QTest::newRow("0") << 0;
        QTest::newRow("8") << 8;
    }
    void contadorFueraDeRango()
    {
        QFETCH(int, control);
        // A flag is set so that the empty log comes from the counter and not from having nothing
        // to do.
        MDIPRINCIPAL.HACERATENCION = true;
        MDIPRINCIPAL.CONTROLPRUEBAS = control;
        CTRPRUEBAS();
        QVERIFY(registro.isEmpty());
        // The counter is left as found, not pulled back into range.
        QCOMPARE(MDIPRINCIPAL.CONTROLPRUEBAS, control);
    }

    // A step whose factory is missing is logged and skipped; it does not stop the run. Steps 4 and
    // 6 are asked for, and the log holds two lines, both from step 6.
    void pruebaNoDisponible()
    {
        quitarPrueba(4);
        MDIPRINCIPAL.HACERBIMANUAL = true;
        MDIPRINCIPAL.HACERPERCEPCION = true;
        MDIPRINCIPAL.CONTROLPRUEBAS = 1;
        CTRPRUEBAS();
        QCOMPARE(registro.size(), 2); // speed perception still shown
        QVERIFY(registro[1].startsWith(QStringLiteral("mostrar 6")));
        QFile f(DayLog::pathForToday());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll())
                    .contains(QStringLiteral("CTRPRUEBAS: la prueba Coordinación Bimanual Fina no está disponible")));
        QCOMPARE(MDIPRINCIPAL.CONTROLPRUEBAS, 7);
    }

    // An exception thrown while a window is shown passes through CTRPRUEBAS to the caller. The
    // counter stays at the failing step, 2, and step 3 is never created although its flag is set.
    void errorAlMostrar()
    {
        setMostrarModal([](QDialog *w) {
            auto *v = static_cast<VentanaFalsa *>(w);
            registro << QStringLiteral("mostrar %1").arg(v->paso);
            if (v->paso == 2)
                throw std::runtime_error("falla");
        });
        MDIPRINCIPAL.HACERATENCION = MDIPRINCIPAL.HACERREACCIONES = MDIPRINCIPAL.HACERFRENADO = true;
        MDIPRINCIPAL.CONTROLPRUEBAS = 1;
        bool lanzado = false;
        try {
            CTRPRUEBAS();
        } catch (const std::runtime_error &) {
            lanzado = true;
        }
        QVERIFY(lanzado);
        QCOMPARE(registro, (QStringList{QStringLiteral("crear 1 (receptores 0)"), QStringLiteral("mostrar 1"),
                                        QStringLiteral("crear 2 (receptores 0)"), QStringLiteral("mostrar 2")}));
        QCOMPARE(MDIPRINCIPAL.CONTROLPRUEBAS, 2);
        QVERIFY(!globales[2]); // freed and cleared (checked in cleanup as well)
    }

    void ventanaRealDeAtencion()
    {
        // The real attention window: created with the main window as owner, reachable through
        // ATENCION_ and the attention receiver while shown; closed with F2 it saves nothing.
        testing::DialogRecorder dialogs; // the picture-load error and the F2 question
        // init() has just put a fake in step 1; the next init() replaces this registration again.
        registrarPrueba(1, atencionReal);
        // A failed check inside the hook only leaves the hook, and a hook that is never called
        // checks nothing, so this flag proves it ran.
        bool visto = false;
        QWidget principal;
        setMostrarModal([&](QDialog *w) {
            visto = true;
            QCOMPARE(w->parentWidget(), &principal);
            QCOMPARE(static_cast<QDialog *>(MDIPRINCIPAL.ATENCION_), w);
            QCOMPARE(panelReceiver(PanelReceiver::Atencion), static_cast<PanelEventTarget *>(MDIPRINCIPAL.ATENCION_));
            QWidget *edit = w->findChild<QWidget *>(QStringLiteral("Edit_KeyDown"));
            QVERIFY(edit);
            // The key goes to the edit inside the window, not to the window itself.
            QTest::keyClick(edit, Qt::Key_F2);
        });
        MDIPRINCIPAL.HACERATENCION = true;
        MDIPRINCIPAL.CONTROLPRUEBAS = 1;
        CTRPRUEBAS(&principal);
        QVERIFY(visto);
        QVERIFY(!MDIPRINCIPAL.ATENCION_);
        QCOMPARE(dialogs.requests.last().title, QStringLiteral("Desea Cerrar esta Prueba?"));
        // Nothing saved: the writer never ran (it counts every save and the exam's first one).
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOATENCION, 0);
        QCOMPARE(MDIPRINCIPAL.REPETIR_EXAMEN, 0);
        // Closed and freed: no window is left under the main window.
        QVERIFY(principal.findChildren<QDialog *>().isEmpty());
    }
};

QTEST_MAIN(TstCtrPruebas)
#include "tst_ctrpruebas.moc"
