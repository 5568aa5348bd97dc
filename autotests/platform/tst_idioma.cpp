// Qt's standard buttons read Spanish once the translation is installed: a real question box and
// a real OK/Cancel box are shown through the station's message layer, their buttons read and
// pressed.
#include "platform/dialogs.h"
#include "platform/idioma.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

class TestIdioma : public QObject {
    Q_OBJECT

    QStringList leidos;

    // Once the box is up: its button texts (without the shortcut mark) are noted and the button
    // of the given role is pressed.
    void contestar(QMessageBox::StandardButton pulsar)
    {
        auto *reloj = new QTimer(this);
        reloj->setInterval(5);
        connect(reloj, &QTimer::timeout, this, [this, reloj, pulsar] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!caja)
                return;
            reloj->stop();
            reloj->deleteLater();
            for (QAbstractButton *b : caja->buttons())
                leidos << b->text().remove(QLatin1Char('&'));
            leidos.sort();
            caja->button(pulsar)->click();
        });
        reloj->start();
    }

private slots:
    void standardButtonsInSpanish()
    {
        TempProgramDir dir;
        QVERIFY(instalarTraduccionQt());
        QVERIFY(instalarTraduccionQt()); // once

        contestar(QMessageBox::No);
        QVERIFY(!Dialogs::question(QStringLiteral("¿Desea continuar?")));
        QCOMPARE(leidos, (QStringList{"No", "Sí"}));

        leidos.clear();
        contestar(QMessageBox::Ok);
        QVERIFY(Dialogs::okCancel(QStringLiteral("¿Desea guardar?")));
        QCOMPARE(leidos, (QStringList{"Aceptar", "Cancelar"}));

        leidos.clear();
        contestar(QMessageBox::Yes);
        QVERIFY(Dialogs::question(QStringLiteral("¿Desea continuar?")));
        QCOMPARE(leidos, (QStringList{"No", "Sí"}));
    }
};

QTEST_MAIN(TestIdioma)
#include "tst_idioma.moc"
