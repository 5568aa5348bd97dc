#include "battery/componentes/ajustebarras.h"

#include "platform/paths.h"
#include "platform/ventanas.h"
#include "core/configuracion.h"
#include "battery/componentes/testeocomponentes.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace klov {
int XBARRA(int a, int b, int k)
{
    const int e = int((554 - (4 * a + 3 * b)) * 0.5);
    return e + k * (a + b);
}
} // namespace klov

using namespace klov;

namespace {
QSpinBox *giro(QWidget *parent, const char *nombre, int x, int y)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(nombre));
    s->setRange(AJUSTEBARRAS_MINIMO, AJUSTEBARRAS_MAXIMO);
    s->setGeometry(x, y, 53, 25);
    return s;
}
} // namespace

TForm_AjusteBarrasTest::TForm_AjusteBarrasTest(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form_AjusteBarrasTest"));
    setWindowTitle(QStringLiteral("Ajuste de Barras del Test"));
    setFixedSize(554, 293);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    panel_Estimulo = new PanelPintado(this, [this](QPainter &p, const QSize &s) {
        p.fillRect(QRect(QPoint(0, 0), s), Qt::white);
        const int a = SpinEdit_AnchoBarra->value();
        const int b = SpinEdit_Espacio->value();
        for (int k = 0; k < 4; ++k)
            p.fillRect(XBARRA(a, b, k), 30, a, 150, Qt::black);
    });
    panel_Estimulo->setObjectName(QStringLiteral("panel_Estimulo"));
    panel_Estimulo->setGeometry(0, 0, 554, 220);
    Label1 = etiquetaEn(this, "Label1", QStringLiteral("Espacio Barra:"), 11, 233);
    SpinEdit_Espacio = giro(this, "SpinEdit_Espacio", 114, 232);
    Label2 = etiquetaEn(this, "Label2", QStringLiteral("Ancho Barra:"), 187, 233);
    SpinEdit_AnchoBarra = giro(this, "SpinEdit_AnchoBarra", 278, 232);
    Button_Aceptar = botonEn(this, "Button_Aceptar", QStringLiteral("Aceptar"), 440, 240, 75, 25);
    Button_ResetValores = botonEn(this, "Button_ResetValores", QStringLiteral("Valores Predeterminados"), 10, 261, 192, 21);

    connect(SpinEdit_Espacio, &QSpinBox::valueChanged, panel_Estimulo, qOverload<>(&QWidget::update));
    connect(SpinEdit_AnchoBarra, &QSpinBox::valueChanged, panel_Estimulo, qOverload<>(&QWidget::update));
    conectarProtegido(Button_Aceptar, &QPushButton::clicked, this, &TForm_AjusteBarrasTest::Button_AceptarClick);
    connect(Button_ResetValores, &QPushButton::clicked, this, &TForm_AjusteBarrasTest::Button_ResetValoresClick);
    FormActivate();
}

bool TForm_AjusteBarrasTest::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TForm_AjusteBarrasTest::FormActivate()
{
    SpinEdit_AnchoBarra->setValue(CONFIGURACION.AJUSTEBARRASTESTANCHO);
    SpinEdit_Espacio->setValue(CONFIGURACION.AJUSTEBARRASTESTESPACIO);
    panel_Estimulo->update();
}

void TForm_AjusteBarrasTest::Button_ResetValoresClick()
{
    SpinEdit_AnchoBarra->setValue(85);
    SpinEdit_Espacio->setValue(1);
    panel_Estimulo->update();
}

void TForm_AjusteBarrasTest::Button_AceptarClick()
{
    auto &c = CONFIGURACION;
    c.AJUSTEBARRASTESTANCHO = SpinEdit_AnchoBarra->value();
    c.AJUSTEBARRASTESTESPACIO = SpinEdit_Espacio->value();
    QFile f(programPath(QStringLiteral("ajustebarrastest")));
    const QByteArray texto = QByteArray::number(c.AJUSTEBARRASTESTANCHO) + '\n' + QByteArray::number(c.AJUSTEBARRASTESTESPACIO) + '\n';
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size() || !f.flush())
        throw std::runtime_error("No se puede escribir el archivo ajustebarrastest.");
    f.close();
    accept();
}
