// Labels of the test windows drawn ahead: wherever a label copies the picture of its text, what is
// painted equals, pixel for pixel, what a plain label set the same way paints; where anything the
// picture was drawn for has changed since (size, colours, what lies beneath, the text), the label
// paints as usual. The font fitted to a text is the same whether it was worked out ahead or not.
#include "battery/etiquetaprueba.h"

#include <QScreen>
#include <QtTest>

using klov::EtiquetaPrueba;

namespace {

const QColor kPizarra(112, 128, 144);
const QColor kGris(220, 220, 220);
const QString kLarga = QStringLiteral("A continuación presentará la evaluación, presione cualquier botón o pedal para iniciarla");
const QString kResultados = QStringLiteral("Durante la fase de ensayo obtuvo los siguientes resultados");

enum class Cambio { Ninguno, Tamano, Color, FondoPadre, VecinoDebajo, Deshabilitada, OtroPreparado, SinPreparar };

struct Etiqueta {
    QString texto;
    QRect geometria;
    int altoDisenio;
    bool ajustaLineas;
    Qt::Alignment alineacion;
    QColor fondo; // invalid: transparent
};

void colorear(QWidget *w, QPalette::ColorRole rol, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(rol, c);
    w->setPalette(pal);
}

QWidget *padreBlanco()
{
    auto *p = new QWidget;
    p->resize(900, 240);
    colorear(p, QPalette::Window, Qt::white);
    p->setAutoFillBackground(true);
    return p;
}

// A sibling beneath the label, created before it (hidden until a case shows it).
QWidget *vecino(QWidget *padre)
{
    auto *v = new QWidget(padre);
    v->setGeometry(0, 40, 300, 60);
    colorear(v, QPalette::Window, kGris);
    v->setAutoFillBackground(true);
    v->hide();
    return v;
}

template <typename L>
void configurar(L *l, const Etiqueta &e)
{
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(e.altoDisenio);
    l->setFont(f);
    colorear(l, QPalette::WindowText, kPizarra);
    l->setAlignment(e.alineacion);
    l->setWordWrap(e.ajustaLineas);
    l->setGeometry(e.geometria);
    if (e.fondo.isValid()) {
        colorear(l, QPalette::Window, e.fondo);
        l->setAutoFillBackground(true);
    }
}

} // namespace

Q_DECLARE_METATYPE(Etiqueta)

class TstEtiquetaPrueba : public QObject {
    Q_OBJECT
private slots:
    void comoUnaEtiquetaComun_data()
    {
        QTest::addColumn<Etiqueta>("etiqueta");
        QTest::addColumn<int>("cambio");
        QTest::addColumn<QRect>("parte"); // of the parent that is painted; null: all of it
        QTest::addColumn<bool>("copia");

        const Etiqueta resultados{kResultados, {20, 30, 828, 76}, 31, true, Qt::AlignLeft | Qt::AlignTop, {}};
        const Etiqueta instruccion{QStringLiteral("presione un botón o pedal para iniciar"), {60, 100, 714, 49}, 31,
                                   false, Qt::AlignHCenter | Qt::AlignTop, kGris};
        const Etiqueta aviso{kLarga, {146, 20, 500, 73}, 29, true, Qt::AlignHCenter | Qt::AlignTop, {}};
        const auto fila = [](const char *nombre, const Etiqueta &e, Cambio c, bool copia, QRect parte = {}) {
            QTest::newRow(nombre) << e << int(c) << parte << copia;
        };
        fila("transparente, en dos líneas", resultados, Cambio::Ninguno, true);
        fila("con fondo propio, centrada", instruccion, Cambio::Ninguno, true);
        fila("achicada para caber", aviso, Cambio::Ninguno, true);
        fila("pintada en parte", resultados, Cambio::Ninguno, true, QRect(200, 50, 190, 37));
        fila("pintada en parte, con fondo propio", instruccion, Cambio::Ninguno, true, QRect(333, 111, 77, 66));
        fila("pintada en parte, letras y fondo liso a su lado", instruccion, Cambio::Ninguno, true, QRect(0, 95, 420, 60));
        fila("otro texto preparado", aviso, Cambio::OtroPreparado, true);
        fila("texto sin preparar", aviso, Cambio::SinPreparar, false);
        fila("otro tamaño", resultados, Cambio::Tamano, false);
        fila("otro color de letra", instruccion, Cambio::Color, false);
        fila("otro fondo del padre", resultados, Cambio::FondoPadre, false);
        fila("fondo propio sobre otro fondo del padre", instruccion, Cambio::FondoPadre, true);
        fila("un vecino debajo", resultados, Cambio::VecinoDebajo, false);
        fila("deshabilitada", instruccion, Cambio::Deshabilitada, false);
        Etiqueta enriquecida = resultados;
        enriquecida.texto = QStringLiteral("<b>Errores</b>: 3");
        fila("texto enriquecido", enriquecida, Cambio::Ninguno, false);
    }

    void comoUnaEtiquetaComun()
    {
        QFETCH(Etiqueta, etiqueta);
        QFETCH(int, cambio);
        QFETCH(QRect, parte);
        QFETCH(bool, copia);
        const auto c = Cambio(cambio);

        std::unique_ptr<QWidget> padre(padreBlanco());
        QWidget *debajo = vecino(padre.get());
        auto *e = new EtiquetaPrueba(QString(), padre.get());
        configurar(e, etiqueta);
        e->setAltoDisenio(etiqueta.altoDisenio);
        e->setText(etiqueta.texto);
        e->ajustarFuente();
        e->preparar(etiqueta.texto);
        const QString otro = QStringLiteral("Fin de la Prueba");
        if (c == Cambio::OtroPreparado)
            e->preparar(otro);
        switch (c) {
        case Cambio::Tamano:
            e->resize(e->width() - 40, e->height());
            break;
        case Cambio::Color:
            colorear(e, QPalette::WindowText, Qt::darkRed);
            break;
        case Cambio::FondoPadre:
            colorear(padre.get(), QPalette::Window, QColor(250, 250, 200));
            break;
        case Cambio::VecinoDebajo:
            debajo->show();
            break;
        case Cambio::Deshabilitada:
            e->setEnabled(false);
            break;
        case Cambio::OtroPreparado:
        case Cambio::SinPreparar:
            e->setText(c == Cambio::OtroPreparado ? otro : QStringLiteral("Errores: 12"));
            e->ajustarFuente();
            break;
        case Cambio::Ninguno:
            break;
        }
        QCOMPARE(e->usaPreparada(), copia);

        // The same screen with a plain label, set as the one above stands.
        std::unique_ptr<QWidget> comun(padreBlanco());
        comun->setPalette(padre->palette());
        QWidget *debajoComun = vecino(comun.get());
        debajoComun->setVisible(debajo->isVisibleTo(padre.get()));
        auto *q = new QLabel(e->text(), comun.get());
        configurar(q, etiqueta);
        q->setFont(e->font());
        q->setPalette(e->palette());
        q->setGeometry(e->geometry());
        q->setEnabled(e->isEnabled());

        const QImage esta = (parte.isNull() ? padre->grab() : padre->grab(parte)).toImage();
        const QImage esperada = (parte.isNull() ? comun->grab() : comun->grab(parte)).toImage();
        QCOMPARE(esta.size(), esperada.size());
        QVERIFY2(esta == esperada, "the label does not paint as a plain label would");
        // On screen too, where a picture is copied straight into the window's image, whole and
        // when only a part is painted again.
        padre->show();
        QVERIFY(QTest::qWaitForWindowExposed(padre.get()));
        const QRect zona = parte.isNull() ? padre->rect() : parte;
        const auto enPantalla = [&] {
            return padre->screen()
                ->grabWindow(padre->winId(), zona.x(), zona.y(), zona.width(), zona.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage esperadaRgb = esperada.convertToFormat(QImage::Format_RGB32);
        QVERIFY2(enPantalla() == esperadaRgb, "on screen, the label does not show as a plain label would");
        padre->repaint(zona);
        QVERIFY2(enPantalla() == esperadaRgb, "painted again, the label does not show as a plain label would");
        // The case shows letters, not an empty screen.
        bool letras = false;
        for (int y = 0; y < esperada.height() && !letras; ++y)
            for (int x = 0; x < esperada.width() && !letras; ++x)
                letras = esperada.pixel(x, y) == kPizarra.rgb() || esperada.pixel(x, y) == QColor(Qt::darkRed).rgb();
        QVERIFY(letras || !e->isEnabled());
    }

    void laFuenteQueCabe()
    {
        // Worked out ahead or at the change, a text gets the same font; a picture drawn for another
        // width does not decide it.
        struct Caso {
            QString texto;
            QSize tamano;
            QSize despues; // size when the text is shown
            bool ajustaLineas;
        };
        const QList<Caso> casos = {
            {kLarga, {500, 73}, {500, 73}, true},
            {kLarga, {732, 73}, {500, 73}, true},
            {kLarga, {500, 73}, {732, 73}, true},
            {QStringLiteral("Fase de Evaluación"), {300, 42}, {300, 42}, false},
            {QStringLiteral("Fase de Evaluación"), {300, 42}, {200, 42}, false},
            {QStringLiteral("Errores: 12"), {732, 35}, {732, 35}, false},
        };
        std::unique_ptr<QWidget> padre(padreBlanco());
        for (const Caso &c : casos) {
            EtiquetaPrueba antes(QStringLiteral("Errores"), padre.get()), sola(QStringLiteral("Errores"), padre.get());
            for (EtiquetaPrueba *l : {&antes, &sola}) {
                configurar(l, {QString(), QRect(QPoint(), c.tamano), 32, c.ajustaLineas, Qt::AlignCenter, {}});
                l->setAltoDisenio(32);
                l->ajustarFuente();
            }
            antes.preparar(c.texto);
            for (EtiquetaPrueba *l : {&antes, &sola}) {
                l->resize(c.despues);
                l->setText(c.texto);
                l->ajustarFuente();
            }
            QCOMPARE(antes.font().pixelSize(), sola.font().pixelSize());
            QVERIFY(sola.font().pixelSize() >= 32 * 6 / 10 && sola.font().pixelSize() <= 32);
            QCOMPARE(antes.usaPreparada(), c.tamano == c.despues);
        }
        // The long notice does not fit a 500 px label at its design height.
        EtiquetaPrueba l(kLarga, padre.get());
        configurar(&l, {QString(), QRect(0, 0, 500, 73), 29, true, Qt::AlignCenter, {}});
        l.setAltoDisenio(29);
        l.ajustarFuente();
        QVERIFY(l.font().pixelSize() < 29);
    }
};

QTEST_MAIN(TstEtiquetaPrueba)
#include "tst_etiquetaprueba.moc"
