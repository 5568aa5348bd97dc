// The window of the speed perception test: the road scene and the message panel show the
// logic's off-screen images; each step repaints only the region that changed.
#include "battery/percepcion/percepcion.h"

#include "battery/lienzoimagen.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

TFormPercepcion::TFormPercepcion(QWidget *owner) : TFormPercepcion(owner, klov::PruebaEntorno::estacion()) {}

TFormPercepcion::TFormPercepcion(QWidget *owner, const klov::PruebaEntorno &entorno) : TFormPrueba(owner)
{
    setObjectName(QStringLiteral("FormPercepcion"));
    setWindowTitle(QStringLiteral("Percepcion"));
    iniciar(std::make_unique<klov::PercepcionLogica>(entorno));
}

void TFormPercepcion::crearControlesPropios()
{
    auto geo = [this](const char *name, const QRect &r) {
        if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setGeometry(r);
    };
    geo("Label_Fondo", {133, 92, 758, 251});
    geo("Label_titulo1", {100, 158, 815, 72});
    geo("Label_Instruccion1", {154, 112, 714, 98});
    geo("Label_Instruccion2", {154, 208, 714, 121});
    for (const char *n : {"Label_Instruccion1", "Label_Instruccion2"})
        if (auto *l = findChild<QLabel *>(QString::fromLatin1(n)))
            l->setWordWrap(true);

    auto *frame = new klov::LienzoImagen(Panel1(), [this]() -> const QImage * {
        return percepcion() ? &percepcion()->IMGPANEL : nullptr;
    });
    frame->setObjectName(QStringLiteral("panel_FrameIzq"));
    frame->setGeometry(32, 498, 960, 195);
    frame->hide();
    m_frameIzq = frame;

    auto *mensajes = new klov::LienzoImagen(Panel1(), [this]() -> const QImage * {
        return percepcion() ? &percepcion()->IMGMENSAJES : nullptr;
    });
    mensajes->setObjectName(QStringLiteral("panel_Mensajes"));
    mensajes->setGeometry(163, 129, 697, 182);
    mensajes->hide();
    m_mensajes = mensajes;
}

void TFormPercepcion::actualizarEscena(const QRect &region)
{
    // Painted at once: the step belongs to this display frame.
    if (m_frameIzq && m_frameIzq->isVisible())
        m_frameIzq->repaint(region);
}

void TFormPercepcion::actualizarMensajes()
{
    if (m_mensajes && m_mensajes->isVisible())
        m_mensajes->repaint();
}
