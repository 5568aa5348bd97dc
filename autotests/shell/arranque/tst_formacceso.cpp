/*
 * Drives the start-up code window as a user would, with key presses and clicks, first on its own
 * and then inside the real start-up of the main form. The expected code enters through the
 * constructor, or through the configuration step in the start-up case, and once accepted it is
 * found in PRINCIPAL.PASSWOR_INICIALAPP, which the cases read back. That object is shared between
 * cases, so it is reset before each one. The start-up case replaces several station steps with
 * nulls or lambdas and counts the calls that end the program.
 */
#include "fakepanel.h"
#include "fakeservicios.h"
#include "platform/daylog.h"
#include "shell/arranque/arranque.h"
#include "shell/arranque/formacceso.h"
#include "shell/principal/formprincipal.h"
#include "core/mdiprincipal.h"
#include "core/registro.h"
#include "testsupport.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {
const QString CLAVE = QStringLiteral("RW8-KFN");
}

class TestFormAcceso : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row too, so a code accepted in one row cannot make the
    // next row pass.
    void init() { PRINCIPAL.reset(); }

    void codeCheck_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<bool>("conEnter");
        QTest::addColumn<bool>("aceptado");
        QTest::newRow("right code, button") << CLAVE << false << true;
        QTest::newRow("right code, Enter") << CLAVE << true << true;
        // Blanks at both ends are dropped before the comparison. The rest must match exactly, as
        // the rows for letter case and for an inner blank show.
        QTest::newRow("blanks around") << "  RW8-KFN  " << false << true;
        QTest::newRow("other letter case") << "rw8-kfn" << false << false;
        QTest::newRow("shorter") << "RW8-KF" << true << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("blank inside") << "RW8 -KFN" << false << false;
    }

    void codeCheck()
    {
        QFETCH(QString, tecleado);
        QFETCH(bool, conEnter);
        QFETCH(bool, aceptado);
        TFormPassworInicialApp w(CLAVE);
        w.show();
        QCOMPARE(w.Edit_pass->echoMode(), QLineEdit::Password);
        QCOMPARE(w.Edit_pass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, w.Edit_pass), int('*'));
        QTest::keyClicks(w.Edit_pass, tecleado);
        if (conEnter)
            QTest::keyClick(w.Edit_pass, Qt::Key_Return);
        else
            QTest::mouseClick(w.Button_pass, Qt::LeftButton);
        QCOMPARE(w.isVisible(), !aceptado);
        // A QDialog starts with the result Rejected, so after a wrong code this holds while the
        // window is still open. The visibility check above tells the two states apart.
        QCOMPARE(w.result(), aceptado ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(PRINCIPAL.PASSWOR_INICIALAPP, aceptado ? CLAVE : QString());
        // A wrong code only empties the field; the next try works.
        if (!aceptado) {
            QVERIFY(w.Edit_pass->text().isEmpty());
            QTest::keyClicks(w.Edit_pass, CLAVE);
            QTest::keyClick(w.Edit_pass, Qt::Key_Enter);
            QVERIFY(!w.isVisible());
            QCOMPARE(PRINCIPAL.PASSWOR_INICIALAPP, CLAVE);
        }
    }

    void escapeDoesNotCloseIt()
    {
        TFormPassworInicialApp w(CLAVE);
        w.show();
        QTest::keyClicks(w.Edit_pass, QStringLiteral("RW8"));
        // QDialog closes on Escape by default, and the key can arrive from the field, the button
        // or the window itself, so all three are tried. The half-typed text must survive as well.
        QTest::keyClick(w.Edit_pass, Qt::Key_Escape);
        QTest::keyClick(w.Button_pass, Qt::Key_Escape);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(PRINCIPAL.PASSWOR_INICIALAPP.isEmpty());
        QCOMPARE(w.Edit_pass->text(), QStringLiteral("RW8"));
    }

    void layout()
    {
        TFormPassworInicialApp w(CLAVE);
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        w.resize(1001, 801);
        w.show();
        // The panel measures 285 by 138 and sits in the centre, with integer division: (1001 -
        // 285) / 2 = 358 and (801 - 138) / 2 = 331, the half pixel being dropped.
        QCOMPARE(w.Panel1->pos(), QPoint((1001 - 285) / 2, (801 - 138) / 2));
        QCOMPARE(w.Button_pass->text(), QStringLiteral("Ingresar"));
        QCOMPARE(w.Edit_pass->nextInFocusChain(), static_cast<QWidget *>(w.Button_pass));
    }

    // The real window inside the start-up: closed without the code, the program ends; with the
    // code, the station goes on. The code is never written to the day log.
    void startUpWithTheRealWindow_data()
    {
        QTest::addColumn<bool>("escribeClave");
        QTest::newRow("closed by the window manager") << false;
        QTest::newRow("code typed") << true;
    }

    void startUpWithTheRealWindow()
    {
        QFETCH(bool, escribeClave);
        TempProgramDir dir;
        DialogRecorder dialogs;
        RecordingRunner runner;
        RecordingPanel panel;
        FakeServicios servicios;
        FakeClock clock;
        MDIPRINCIPAL.reset();
        REGISTRO.clear();
        PasosArranque p = pasosEstacion();
        // Steps set to null here must be skipped by the start-up, which leaves the code window as
        // the point where the two rows part.
        p.abrirPuertoSerie = nullptr;
        p.cerrarPuertoSerie = nullptr;
        p.CARGARCONFIG = nullptr;
        p.VERIFICARCREAR_DB = nullptr;
        p.VERIFICARCOPIARDB = nullptr;
        p.VERIFICARCREAR_ARCHIVOSCARPETAS = [] { return true; };
        p.chequeoTonos = nullptr;
        p.OBTENERNUMINTERNOMAXBD = [] { return qint32(1); };
        int terminar = 0;
        p.terminarAplicacion = [&] { ++terminar; };
        p.configuracion = [] {
            ConfigArranque c;
            c.CLAVE_INICIALAPP = CLAVE;
            return c;
        };
        TFormPrincipal form(clock, p);
        bool visto = false;
        // The timer has to be set before FormActivate, because the modal window holds that call
        // until it closes. The lambda then runs from the window's own event loop.
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<TFormPassworInicialApp *>(QApplication::activeModalWidget());
            // A failed check in here leaves the lambda only, not the test. The flag visto, set
            // after it, lets the outer function notice that the window never came up.
            QVERIFY(w);
            visto = true;
            QCOMPARE(w->parentWidget(), static_cast<QWidget *>(&form));
            QTest::keyClick(w->Edit_pass, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            if (escribeClave) {
                QTest::keyClicks(w->Edit_pass, QStringLiteral(" ") + CLAVE);
                QTest::keyClick(w->Edit_pass, Qt::Key_Return);
            } else {
                QTest::keyClicks(w->Edit_pass, CLAVE); // typed but not confirmed
                w->close();
            }
        });
        form.FormActivate();
        QVERIFY(visto);
        QCOMPARE(terminar, escribeClave ? 0 : 1);
        QCOMPARE(form.Button_Acerca->isEnabled(), escribeClave);
        QCOMPARE(form.arranque().Timer1().isActive(), escribeClave);
        QCOMPARE(PRINCIPAL.PASSWOR_INICIALAPP, escribeClave ? CLAVE : QString());
        REGISTRO.save(clock.now().date());
        // Both logs are written before the folder is listed, since the loop examines the files
        // present at that moment.
        DayLog::append(QStringLiteral("fin"));
        for (const QString &f : QDir(dir.file(QStringLiteral("LogBuzon"))).entryList(QDir::Files))
            QVERIFY(!dir.read(QStringLiteral("LogBuzon/") + f).contains(CLAVE.toUtf8()));
    }
};

// A full QApplication is needed because the cases show real widgets.
QTEST_MAIN(TestFormAcceso)
#include "tst_formacceso.moc"
