#include "battery/componentes/testeocomponentes.h"

#include "platform/paths.h"
#include "platform/ventanas.h"
#include "core/configuracion.h"
#include "battery/alplayersound.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QThread>

namespace klov {

PanelPintado::PanelPintado(QWidget *parent, std::function<void(QPainter &, const QSize &)> pintar)
    : QWidget(parent), m_pintar(std::move(pintar))
{
}

void PanelPintado::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_pintar(p, size());
}

QRect MARCADORPERILLA(int w, int h, int v)
{
    const int x = int((w - 40) * double(v) / 254.0);
    const int y = int(h * 0.5 - 20);
    return QRect(QPoint(x, y), QPoint(x + 40, y + 40));
}

} // namespace klov

using namespace klov;

namespace {
const QColor AMARILLO(255, 255, 0); // 0x00FFFF as blue-green-red
const QColor ROJO(255, 0, 0);       // 0x0000FF as blue-green-red
const QRect CUADROS[4] = {QRect(QPoint(0, 0), QPoint(93, 93)), QRect(QPoint(456, 0), QPoint(549, 93)),
                          QRect(QPoint(0, 136), QPoint(93, 229)), QRect(QPoint(456, 136), QPoint(549, 229))};

// A rectangle from (x1, y1) to (x2, y2) with the far edges excluded, outlined in black.
void rectangulo(QPainter &p, const QRect &r, const QColor &relleno)
{
    const QRect caja(r.topLeft(), QSize(r.width() - 1, r.height() - 1));
    p.fillRect(caja, relleno);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(caja.adjusted(0, 0, -1, -1));
}

void pintarEscala(QPainter &p, const QSize &s, int v)
{
    p.fillRect(QRect(QPoint(0, 0), s), Qt::white);
    p.setPen(Qt::black);
    const int y = int(s.height() * 0.5);
    p.drawLine(0, y, s.width(), y);
    p.setBrush(ROJO);
    const QRect m = MARCADORPERILLA(s.width(), s.height(), v);
    p.drawEllipse(QRect(m.topLeft(), QSize(m.width() - 1, m.height() - 1)));
}

QLabel *etiquetaModo(QWidget *parent, const char *nombre, const QString &texto, int x)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setGeometry(x, 24, 86, 19);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

void colorModo(QLabel *l, bool activo)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    p.setColor(QPalette::WindowText, activo ? AMARILLO : QColor(Qt::black));
    l->setPalette(p);
}
} // namespace

TFrTesteoComponentes::TFrTesteoComponentes(QWidget *owner) : QDialog(owner)
{
    prepararVentana(this, "FrTesteoComponentes", 620, 484);
    Button_ProbarTonoAlto = botonEn(this, "Button_ProbarTonoAlto", QStringLiteral("Probar Tono Alto"), 32, 24, 84, 16, 9);
    Button_ProbarTonoBajo = botonEn(this, "Button_ProbarTonoBajo", QStringLiteral("Probar Tono Bajo"), 119, 24, 84, 16, 9);
    Label_Perillas = etiquetaModo(this, "Label_Perillas", QStringLiteral("Perillas"), 384);
    Label_Palancas = etiquetaModo(this, "Label_Palancas", QStringLiteral("Palancas"), 475);
    Panel_testPerilla2 = new PanelPintado(this, [](QPainter &p, const QSize &s) { pintarEscala(p, s, PANELLINK.POINTVIZQ); });
    Panel_testPerilla2->setObjectName(QStringLiteral("Panel_testPerilla2"));
    Panel_testPerilla2->setGeometry(24, 63, 274, 66);
    Panel_testPerilla1 = new PanelPintado(this, [](QPainter &p, const QSize &s) { pintarEscala(p, s, PANELLINK.POINTVDER); });
    Panel_testPerilla1->setObjectName(QStringLiteral("Panel_testPerilla1"));
    Panel_testPerilla1->setGeometry(326, 63, 274, 66);
    panel_Frame_Indicativos = new PanelPintado(this, [this](QPainter &p, const QSize &) { pintarIndicativos(p); });
    panel_Frame_Indicativos->setObjectName(QStringLiteral("panel_Frame_Indicativos"));
    panel_Frame_Indicativos->setGeometry(32, 160, 555, 240);
    Button_VolverMenuAnterior = botonEn(this, "Button_VolverMenuAnterior", QStringLiteral("Volver al Menú Anterior"), 169, 428, 275, 40, 20);

    Label_Perillas->installEventFilter(this);
    Label_Palancas->installEventFilter(this);
    connect(Button_ProbarTonoAlto, &QPushButton::pressed, this, [this] {
        if (m_tonos)
            m_tonos->VOLUMENCONTROLTONEALTO(CONFIGURACION.VOLUMEN_TONOS);
    });
    connect(Button_ProbarTonoAlto, &QPushButton::released, this, [this] {
        if (m_tonos)
            m_tonos->VOLUMENCONTROLTONEALTO(0);
    });
    connect(Button_ProbarTonoBajo, &QPushButton::pressed, this, [this] {
        if (m_tonos)
            m_tonos->VOLUMENCONTROLTONEBAJO(CONFIGURACION.VOLUMEN_TONOS);
    });
    connect(Button_ProbarTonoBajo, &QPushButton::released, this, [this] {
        if (m_tonos)
            m_tonos->VOLUMENCONTROLTONEBAJO(0);
    });
    connect(Button_VolverMenuAnterior, &QPushButton::clicked, this, &TFrTesteoComponentes::Button_VolverMenuAnteriorClick);

    protegido(this, [this] { FormCreate(); });
}

TFrTesteoComponentes::~TFrTesteoComponentes()
{
    FormClose();
}

void TFrTesteoComponentes::FormCreate()
{
    m_escena = QImage(panel_Frame_Indicativos->size(), QImage::Format_RGB888);
    m_escena.fill(Qt::white);
    {
        QPainter p(&m_escena);
        for (const QRect &r : CUADROS)
            rectangulo(p, r, Qt::white);
    }
    mostrarModo(false);
    const QString ruta = programPath(QStringLiteral("recursos/CP&FS_MUV-Dorv.bmp"));
    const QImage dibujo(ruta);
    if (dibujo.isNull())
        throw std::runtime_error(("No se puede cargar la imagen del panel: " + ruta).toStdString());
    {
        QPainter p(&m_escena);
        p.drawImage(99, 25, dibujo);
        for (const QRect &r : CUADROS)
            rectangulo(p, r, Qt::white);
    }
    INICIALICE();
    m_tonos = std::make_unique<TAlplayersound>();
    m_tonos->CREACIONTONOS(3);
    m_tonos->VOLUMENCONTROL(CONFIGURACION.VOLUMEN_TONOS);
    m_tonos->PLAY();
    QThread::msleep(200);
    m_tonos->VOLUMENCONTROL(0);
    panelSend(QByteArrayLiteral("A"));
}

void TFrTesteoComponentes::FormClose()
{
    if (m_cerrada)
        return;
    m_cerrada = true;
    PANELLINK.MODOTESTEOCOMPONENTES = false;
    if (m_tonos) {
        m_tonos->VOLUMENCONTROL(0);
        m_tonos->STOP();
        m_tonos->CLOSE();
        m_tonos.reset();
        FINALICE();
    }
    panelSend(QByteArrayLiteral("F"));
}

void TFrTesteoComponentes::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrTesteoComponentes::mostrarModo(bool palancas)
{
    m_palancas = palancas;
    colorModo(Label_Perillas, !palancas);
    colorModo(Label_Palancas, palancas);
}

void TFrTesteoComponentes::marcarEntradas()
{
    const int b = PANELLINK.POINTBOTON;
    IMGESTIMULO1_MARC = b & 1;
    IMGESTIMULO2_MARC = b & 2;
    IMGESTIMULO3_MARC = b & 4;
    IMGESTIMULO4_MARC = b & 8;
    panel_Frame_Indicativos->update();
}

void TFrTesteoComponentes::ONPRESIONAR(quint32 CAPTURETIEMPO)
{
    m_tiempo = CAPTURETIEMPO;
    marcarEntradas();
}

void TFrTesteoComponentes::ONSOLTAR(quint32)
{
    marcarEntradas();
}

void TFrTesteoComponentes::CHANGEPERILLAS()
{
    Panel_testPerilla1->update();
    Panel_testPerilla2->update();
}

void TFrTesteoComponentes::pintarIndicativos(QPainter &p)
{
    if (!m_escena.isNull())
        p.drawImage(0, 0, m_escena);
    const bool marcas[4] = {IMGESTIMULO1_MARC, IMGESTIMULO2_MARC, IMGESTIMULO3_MARC, IMGESTIMULO4_MARC};
    for (int i = 0; i < 4; ++i)
        rectangulo(p, CUADROS[i], marcas[i] ? QColor(Qt::black) : AMARILLO);
}

void TFrTesteoComponentes::Label_PerillasClick()
{
    mostrarModo(false);
    panelSend(QByteArrayLiteral("F"));
    panelSend(QByteArrayLiteral("A"));
}

void TFrTesteoComponentes::Label_PalancasClick()
{
    mostrarModo(true);
    panelSend(QByteArrayLiteral("F"));
    panelSend(QByteArrayLiteral("B"));
}

void TFrTesteoComponentes::Button_VolverMenuAnteriorClick()
{
    done(QDialog::Accepted);
}

bool TFrTesteoComponentes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == Label_Perillas) {
            Label_PerillasClick();
            return true;
        }
        if (watched == Label_Palancas) {
            Label_PalancasClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
