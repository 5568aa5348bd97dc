// A full-screen window and the windows it covers: while it is up the covered window holds no image
// of its own (its paints wait), and once it is gone the covered window is shown whole and current
// again, with what changed while it was covered; a window it does not wholly cover keeps its image.
// The digits-only validator of the entry fields.
#include "platform/ventanas.h"

#include <QBackingStore>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QValidator>
#include <QtTest>

using namespace klov;

namespace {

QColor colorEnPantalla(QWidget *w, QPoint p)
{
    return w->screen()->grabWindow(w->winId()).toImage().pixelColor(p);
}

void fondo(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

class TstVentanas : public QObject {
    Q_OBJECT
private slots:
    void laVentanaTapadaSueltaSuImagenYVuelveEntera()
    {
        QWidget principal;
        fondo(&principal, Qt::red);
        maximizarEnPantalla(&principal);
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));
        QTRY_COMPARE(principal.backingStore()->size(), principal.size());
        QTRY_COMPARE(colorEnPantalla(&principal, QPoint(5, 5)), QColor(Qt::red));

        // A window within the screen that covers only part of it.
        QWidget pequena;
        pequena.setGeometry(principal.geometry().adjusted(0, 0, -principal.width() / 2, 0));
        pequena.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pequena));

        {
            QDialog tapa(&principal);
            maximizarEnPantalla(&tapa);
            tapa.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tapa));
            QCOMPARE(principal.backingStore()->size(), QSize(1, 1));
            QCOMPARE(pequena.backingStore()->size(), QSize(1, 1));
            // What changes meanwhile is not painted, and waits.
            fondo(&principal, Qt::blue);
            principal.update();
            QTest::qWait(50);
            QCOMPARE(principal.backingStore()->size(), QSize(1, 1));
            tapa.hide();
            // Uncovered: whole again, with the change.
            QCOMPARE(principal.backingStore()->size(), principal.size());
            QTRY_COMPARE(colorEnPantalla(&principal, QPoint(5, 5)), QColor(Qt::blue));
            QTRY_COMPARE(colorEnPantalla(&principal, QPoint(principal.width() - 5, principal.height() - 5)),
                         QColor(Qt::blue));
            QCOMPARE(pequena.backingStore()->size(), pequena.size());

            // Shown again and then deleted while up.
            tapa.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tapa));
            QCOMPARE(principal.backingStore()->size(), QSize(1, 1));
            fondo(&principal, Qt::green);
        }
        QCOMPARE(principal.backingStore()->size(), principal.size());
        QTRY_COMPARE(colorEnPantalla(&principal, QPoint(5, 5)), QColor(Qt::green));
        // Later paints go on as before.
        fondo(&principal, Qt::yellow);
        principal.update();
        QTRY_COMPARE(colorEnPantalla(&principal, QPoint(5, 5)), QColor(Qt::yellow));

        // A window partly outside the full-screen window keeps its image.
        QWidget fuera;
        fuera.setGeometry(principal.geometry().translated(principal.width() / 2, 0));
        fuera.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fuera));
        QTRY_VERIFY(fuera.backingStore()->size() == fuera.size());
        QDialog otra(&principal);
        maximizarEnPantalla(&otra);
        otra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&otra));
        QCOMPARE(fuera.backingStore()->size(), fuera.size());
        QCOMPARE(principal.backingStore()->size(), QSize(1, 1));
    }

    void digitsOnly_data()
    {
        QTest::addColumn<int>("maximo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("pasa");
        QTest::newRow("empty") << 0 << "" << true;
        QTest::newRow("digits") << 0 << "0123456789012345" << true;
        QTest::newRow("a letter") << 0 << "12a" << false;
        QTest::newRow("a sign") << 0 << "-1" << false;
        QTest::newRow("a space") << 0 << " 1" << false;
        QTest::newRow("a decimal point") << 0 << "1.5" << false;
        QTest::newRow("other digits (Arabic-Indic)") << 0 << QString::fromUtf8("\u0661\u0662") << false;
        QTest::newRow("full-width digit") << 0 << QString::fromUtf8("\uff11") << false;
        QTest::newRow("NUL") << 0 << QString(QChar(0)) << false;
        QTest::newRow("three of three") << 3 << "255" << true;
        QTest::newRow("four of three") << 3 << "2555" << false;
    }
    void digitsOnly()
    {
        QFETCH(int, maximo);
        QFETCH(QString, texto);
        QFETCH(bool, pasa);
        QObject dueno;
        const QValidator *v = validadorDigitos(&dueno, maximo);
        QCOMPARE(v->parent(), &dueno);
        int pos = 0;
        QCOMPARE(v->validate(texto, pos), pasa ? QValidator::Acceptable : QValidator::Invalid);
        // Typed into a field, a key that does not pass is dropped.
        QLineEdit campo;
        campo.setValidator(v);
        QTest::keyClicks(&campo, QStringLiteral("1x2-3 4"));
        QCOMPARE(campo.text(), maximo == 3 ? QStringLiteral("123") : QStringLiteral("1234"));
    }
};

QTEST_MAIN(TstVentanas)
#include "tst_ventanas.moc"
