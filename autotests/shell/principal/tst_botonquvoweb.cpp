// The main window's web-system button against the local HTTPS fake: in web mode the web login
// window on every click (the shell's MOSTRARLOGINQUVOWEB), the side panel's user labels, and the
// browser started only after an accepted login.
#include "exchange/web/formloginquvoweb.h"
#include "exchange/web/webquvo.h"
#include "platform/clock.h"
#include "shell/arranque/arranque.h"
#include "shell/principal/formprincipal.h"
#include "shell/sesion/iniciarexamen.h"
#include "webfixture.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

class TestBotonQuvoWeb : public QObject {
    Q_OBJECT

    std::unique_ptr<EstacionWeb> m_web;
    std::unique_ptr<FakeClock> m_reloj;
    std::unique_ptr<TFormPrincipal> m_form;

    ServidorHttpsFake &fake() { return m_web->fake; }

    // The button as the operator clicks it (the start-up enables it).
    void pulsar()
    {
        m_form->Button_QuvoWeb->setEnabled(true);
        m_form->Button_QuvoWeb->click();
    }

private slots:
    void init()
    {
        m_web = std::make_unique<EstacionWeb>();
        QVERIFY2(fake().iniciado(), qPrintable(fake().error()));
        CONFIGURACION.PASSWORD_QUVOWEB = QStringLiteral("cl@ve web&1");
        m_reloj = std::make_unique<FakeClock>();
        m_form = std::make_unique<TFormPrincipal>(*m_reloj, PasosArranque{});
        MDIPRINCIPAL.MODEUSO = QString::fromUtf8(web::kModoWeb);
    }
    void cleanup()
    {
        setLoginQuvoWeb(nullptr);
        m_form.reset();
        m_reloj.reset();
        m_web.reset();
    }

    // The login window opens on every click, also with a stored account; an accepted login puts
    // the user into the main window's label before the browser starts; a refused one starts no
    // browser.
    void navegadorEnModoWeb()
    {
        RecordingRunner runner;
        m_form->LabelUsuario->setText(QStringLiteral("viejo"));
        m_form->LabelTituUsuario->setVisible(false);
        int ventanas = 0;
        QString mostrado;
        QTimer operador;
        QObject::connect(&operador, &QTimer::timeout, [&] {
            auto *w = qobject_cast<TFormLoginQuvoWeb *>(QApplication::activeModalWidget());
            if (!w || w->property("visto").toBool())
                return;
            w->setProperty("visto", true);
            ++ventanas;
            mostrado = w->Edit_Usuario->text();
            w->Button_pass->click();
            if (w->isVisible())
                w->reject(); // refused: the operator leaves the window
        });
        operador.start(20);

        fake().agregar("/next_offline", RespuestaGuionada::texto("CTAOK"));
        pulsar();
        QCOMPARE(ventanas, 1);
        QCOMPARE(mostrado, QStringLiteral("estacion1"));
        QCOMPARE(m_form->LabelUsuario->text(), QStringLiteral("estacion1"));
        QVERIFY(!m_form->LabelTituUsuario->isHidden());
        QDeadlineTimer limite(60000);
        while (runner.commands.isEmpty() && !limite.hasExpired())
            QThread::msleep(10);
        QCOMPARE(runner.commands.size(), 1);

        fake().limpiar();
        fake().agregar("/next_offline", RespuestaGuionada::texto("no"));
        pulsar();
        QCOMPARE(ventanas, 2);
        QThread::msleep(200);
        QCOMPARE(runner.commands.size(), 1);
        QVERIFY(CONFIGURACION.USUARIO_QUVOWEB.isEmpty());
    }

    // The button goes through the shell's web login (the one a test scripts), never a window of
    // its own: a login that keeps the account but is refused clears the user labels and starts
    // no browser; with no account left nothing changes.
    void elBotonUsaElLoginDeLaEstacion_data()
    {
        QTest::addColumn<bool>("conCuenta");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<bool>("tituloVisible");
        QTest::newRow("refused, account kept") << true << QString() << false;
        QTest::newRow("no account left") << false << QStringLiteral("viejo") << true;
    }
    void elBotonUsaElLoginDeLaEstacion()
    {
        QFETCH(bool, conCuenta);
        QFETCH(QString, usuario);
        QFETCH(bool, tituloVisible);
        RecordingRunner runner;
        m_form->LabelUsuario->setText(QStringLiteral("viejo"));
        m_form->LabelTituUsuario->setVisible(true);
        int guionados = 0;
        QWidget *duena = nullptr;
        setLoginQuvoWeb([&](QWidget *parent) {
            ++guionados;
            duena = parent;
            if (!conCuenta)
                CONFIGURACION.USUARIO_QUVOWEB.clear();
            return false;
        });
        // A window of the button's own is closed at once and counted.
        int ventanas = 0;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (auto *w = qobject_cast<TFormLoginQuvoWeb *>(QApplication::activeModalWidget())) {
                ++ventanas;
                w->reject();
            }
        });
        vigia.start(20);

        pulsar();
        QCOMPARE(ventanas, 0);
        QCOMPARE(guionados, 1);
        QCOMPARE(duena, static_cast<QWidget *>(m_form.get()));
        QCOMPARE(m_form->LabelUsuario->text(), usuario);
        QCOMPARE(!m_form->LabelTituUsuario->isHidden(), tituloVisible);
        QThread::msleep(200);
        QCOMPARE(runner.commands.size(), 0);
    }
};

QTEST_MAIN(TestBotonQuvoWeb)
#include "tst_botonquvoweb.moc"
