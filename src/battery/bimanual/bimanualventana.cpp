// The window of the two-hand tests: two road panels that show the road frames the logic draws,
// the panel picture, the "Cargando...." label; everything else is the test skeleton's window.
#include "battery/bimanual/bimanuallogica.h"

#include "platform/dialogs.h"

#include "battery/lienzoimagen.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

TFormBimanualComun::TFormBimanualComun(QWidget *owner, const klov::PruebaEntorno &entorno,
                                       klov::bimanual::Parametros parametros, const Geometria &geometria,
                                       const QString &titulo)
    : TFormPrueba(owner), m_geometria(geometria), m_altoCamino(parametros.ALTOCUADROCAMINO)
{
    // The window keeps the screen's available area the test window took; the controls lie on
    // Panel1 (1024 x 768), centred in it.
    setWindowTitle(titulo);
    iniciar(std::make_unique<klov::BimanualLogica>(entorno, std::move(parametros)));
}

void TFormBimanualComun::crearControlesPropios()
{
    auto geo = [this](const QString &name, const QRect &r) {
        if (QWidget *w = findChild<QWidget *>(name))
            w->setGeometry(r);
    };
    const Geometria &g = m_geometria;
    geo(QStringLiteral("Label_Fondo"), {64, g.fondoTop, 896, 120});
    geo(QStringLiteral("Label_Instruccion1"), {165, g.instruccion1Top, 694, 49});
    geo(QStringLiteral("Label_Instruccion2"), {165, g.instruccion2Top, 694, 49});
    geo(QStringLiteral("Label_Subtitulo"), {23, 621, 147, 25});
    geo(QStringLiteral("panel_Frame_Indicativos"), g.tablero);

    auto *izq = new klov::LienzoImagen(Panel1(), [this]() -> const QImage * {
        return bimanual() ? &bimanual()->IMGPANELIZQ : nullptr;
    });
    izq->setObjectName(QStringLiteral("panel_Estimulo_Izq"));
    izq->setGeometry(99, g.caminosTop, klov::bimanual::ANCHOCUADROCAMINO, m_altoCamino);
    izq->hide();
    m_izq = izq;
    auto *der = new klov::LienzoImagen(Panel1(), [this]() -> const QImage * {
        return bimanual() ? &bimanual()->IMGPANELDER : nullptr;
    });
    der->setObjectName(QStringLiteral("panel_Estimulo_Der"));
    der->setGeometry(546, g.caminosTop, klov::bimanual::ANCHOCUADROCAMINO, m_altoCamino);
    der->hide();
    m_der = der;

    auto *cargando = new QLabel(QStringLiteral("Cargando...."), Panel1());
    cargando->setObjectName(bimanual() ? bimanual()->parametros().LABELCARGANDO : QStringLiteral("Label_Cargando"));
    cargando->setGeometry(472, 424, 81, 17);
}

void TFormBimanualComun::CHANGEPERILLAS()
{
    if (!bimanual())
        return;
    try {
        bimanual()->CHANGEPERILLAS();
    } catch (const std::exception &e) {
        klov::Dialogs::message(QString::fromUtf8(e.what()), this, QStringLiteral("Error"));
    }
}

void TFormBimanualComun::actualizarCaminos(const QRegion &cambioIzq, const QRegion &cambioDer)
{
    // Painted at once, both panels in one pass: the frame belongs to this tick. Only what changed
    // since the last frame is shown: copied straight into the window where the panels are in full
    // view, else repainted. The panels themselves are marked (a repaint of the window under them
    // paints nothing, since they cover it): the first waits for the second's repaint, which paints
    // and shows both.
    if (!m_izq || !m_der)
        return;
    const bool izq = m_izq->isVisible() && !cambioIzq.isEmpty();
    const bool der = m_der->isVisible() && !cambioDer.isEmpty();
    auto *lienzoIzq = static_cast<klov::LienzoImagen *>(m_izq);
    auto *lienzoDer = static_cast<klov::LienzoImagen *>(m_der);
    if (izq && der && klov::LienzoImagen::mostrarAhora({{lienzoIzq, cambioIzq}, {lienzoDer, cambioDer}}))
        return;
    if (izq && !der && klov::LienzoImagen::mostrarAhora({{lienzoIzq, cambioIzq}}))
        return;
    if (der && !izq && klov::LienzoImagen::mostrarAhora({{lienzoDer, cambioDer}}))
        return;
    if (izq && der) {
        m_izq->update(cambioIzq);
        m_der->repaint(cambioDer);
    } else if (izq) {
        m_izq->repaint(cambioIzq);
    } else if (der) {
        m_der->repaint(cambioDer);
    }
}
