// The window half of the test skeleton: controls, synchronous painting, event forwarding.
#include "battery/prueba.h"
#include "battery/etiquetaprueba.h"
#include "platform/ventanas.h"

#include "platform/dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <exception>
#include <malloc.h>
#include <utility>

namespace {

// A panel of the test window with no painting of its own: `pintar` paints the part of it asked
// for (a frame's repaint asks for what changed).
class LienzoPrueba : public QWidget {
public:
    using Pintura = std::function<void(QPainter &, const QRegion &)>;
    LienzoPrueba(QWidget *parent, Pintura pintar) : QWidget(parent), m_pintar(std::move(pintar))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        m_pintar(p, event->region());
    }

private:
    Pintura m_pintar;
};

const QColor kSlate(112, 128, 144);
const QColor kGrey(220, 220, 220);

template <typename F>
void protegido(QWidget *parent, F &&f)
{
    // An error in a handler is shown; the rest of that handler is skipped and the window stays.
    try {
        f();
    } catch (const std::exception &e) {
        klov::Dialogs::message(QString::fromLocal8Bit(e.what()), parent, QStringLiteral("Error"));
    }
}

// The 2-pixel edit that holds the keyboard focus for F2: it takes the keys and paints nothing, so
// neither a focus frame nor a text cursor shows at the screen's top left.
class EditTeclas : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

TFormPrueba::TFormPrueba(QWidget *owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(1022, 714);
    klov::maximizarEnPantalla(this);
}

TFormPrueba::~TFormPrueba()
{
    if (m_logica && !m_logica->cerrada())
        m_logica->FormClose();
    if (m_logica)
        m_logica->setVista(nullptr);
}

QLabel *TFormPrueba::crearEtiqueta(const QString &objectName, const QRect &geometria, const QString &texto,
                                   int altoPx, QWidget *padre)
{
    auto *l = new klov::EtiquetaPrueba(texto, padre ? padre : m_panel1);
    l->setObjectName(objectName);
    l->setGeometry(geometria);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(altoPx);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kSlate);
    l->setPalette(pal);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->setAltoDisenio(altoPx);
    l->ajustarFuente();
    return l;
}

QLabel *TFormPrueba::etiqueta(const QString &objectName) const
{
    return findChild<QLabel *>(objectName);
}

void TFormPrueba::crearControlesComunes()
{
    auto colorear = [](QWidget *w, QColor fondo, QColor texto = QColor()) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, fondo);
        if (texto.isValid())
            pal.setColor(QPalette::WindowText, texto);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    };

    // Blue bar on the window itself, behind Panel1.
    auto *fase2 = new klov::EtiquetaPrueba(QStringLiteral("Fase de Ensayo"), this);
    fase2->setObjectName(QStringLiteral("Label_titulFase2"));
    fase2->setGeometry(0, 0, width(), 42);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setBold(true);
    tahoma.setPixelSize(37);
    fase2->setFont(tahoma);
    fase2->setAlignment(Qt::AlignCenter);
    fase2->setAltoDisenio(37);
    colorear(fase2, Qt::blue, Qt::white);

    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setGeometry(-2, 0, 1024, 768);
    colorear(m_panel1, Qt::white);

    QLabel *l = crearEtiqueta(QStringLiteral("Label_titulFase"), {0, 0, 1024, 42}, QStringLiteral("Fase de Ensayo"), 32);
    l->setAlignment(Qt::AlignCenter);
    colorear(l, Qt::blue, Qt::white);
    l = crearEtiqueta(QStringLiteral("Label_Fondo"), {136, 90, 752, 380}, QString(), 12);
    colorear(l, kGrey);
    l = crearEtiqueta(QStringLiteral("Label_titulo1"), {171, 158, 679, 72}, QString(), 49);
    colorear(l, Qt::white);
    crearEtiqueta(QStringLiteral("Label_titulo2"), {171, 348, 679, 80}, QStringLiteral("Ensayo"), 49);
    l = crearEtiqueta(QStringLiteral("Label_titulo3"), {146, 626, 732, 73},
                      QStringLiteral("Presione cualquier botón o pedal para continuar"), 29);
    l->setWordWrap(true);
    l = crearEtiqueta(QStringLiteral("Label_Instruccion1"), {155, 226, 714, 49},
                      QStringLiteral("Después de recibir instrucciones"), 31);
    colorear(l, kGrey);
    l = crearEtiqueta(QStringLiteral("Label_Instruccion2"), {155, 282, 714, 49},
                      QStringLiteral("presione un botón o pedal para iniciar"), 31);
    colorear(l, kGrey);
    l = crearEtiqueta(QStringLiteral("Label_Subtitulo"), {23, 517, 147, 25}, QStringLiteral("Responda así:"), 22);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l = crearEtiqueta(QStringLiteral("Label_Resultados1A"), {103, 284, 828, 76},
                      QStringLiteral("Durante la fase de ensayo obtuvo los siguientes resultados"), 31);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int tops[3] = {394, 429, 464};
    for (int i = 0; i < 3; ++i) {
        l = crearEtiqueta(QStringLiteral("Label_Resultados2A%1").arg(i + 1), {103, tops[i], 732, 35},
                          QStringLiteral("Errores"), 31);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // The board: white, the board picture and the indicators, painted from the test's pictures.
    auto *tablero = new LienzoPrueba(m_panel1, [this](QPainter &p, const QRegion &parte) {
        const QImage *escena = m_logica ? &m_logica->IMGESCENA : nullptr;
        QRegion blanco = parte;
        if (escena && !escena->isNull() && !escena->hasAlphaChannel())
            blanco -= escena->rect();
        for (const QRect &r : blanco)
            p.fillRect(r, Qt::white);
        if (m_logica)
            m_logica->panel_Frame_IndicativosPaint(p);
    });
    tablero->setObjectName(QStringLiteral("panel_Frame_Indicativos"));
    tablero->setGeometry(235, 518, 555, 240);
    m_panelTablero = tablero;

    // The stimulus panel: the frame of pictures, or the picture of a whole paint.
    auto *estimulo = new LienzoPrueba(m_panel1, [this](QPainter &p, const QRegion &parte) {
        if (!m_estimuloEnImagen) {
            m_frameEstimulo.pintar(p, parte);
            return;
        }
        for (const QRect &r : parte) {
            const QRect desde = r & m_imgEstimulo.rect();
            if (!desde.isEmpty())
                p.drawImage(desde.topLeft(), m_imgEstimulo, desde);
        }
        for (const QRect &r : parte.subtracted(m_imgEstimulo.rect()))
            p.fillRect(r, m_frameEstimulo.fondo);
    });
    estimulo->setObjectName(QStringLiteral("panel_Estimulo"));
    estimulo->setGeometry(235, 162, 554, 220);
    estimulo->hide();
    m_panelEstimulo = estimulo;

    m_edit = new EditTeclas(this);
    m_edit->setObjectName(QStringLiteral("Edit_KeyDown"));
    m_edit->setFrame(false);
    m_edit->setGeometry(0, 1, 2, 23);
    m_edit->installEventFilter(this);
}

void TFormPrueba::iniciar(std::unique_ptr<klov::PruebaLogica> logica)
{
    m_logica = std::move(logica);
    m_logica->setVista(this);
    crearControlesComunes();
    crearControlesPropios();
    if (m_logica->entorno().modoTestVelRespuesta) {
        for (const char *n : {"panel_Estimulo", "Label_Fondo", "Label_Instruccion1", "Label_Instruccion2"}) {
            if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(n))) {
                QPalette pal = w->palette();
                pal.setColor(QPalette::Window, Qt::white);
                w->setPalette(pal);
            }
        }
    }
    m_frameEstimulo.fondo = m_logica->colorFondoEstimulo();
    protegido(this, [this] { m_logica->FormCreate(); });
    // A test that paints its stimulus panel whole paints it into a picture, made now.
    if (m_logica->estimuloEntero())
        crearImagenEstimulo();
    if (m_logica->mensajesComunes())
        protegido(this, [this] { m_logica->prepararMensajes(); });
    aplicarControles();
    // The labels' texts, and those the test will put up later, are fitted and drawn now: a screen
    // that shows them copies their pictures within its frame.
    for (auto *l : findChildren<klov::EtiquetaPrueba *>()) {
        l->ajustarFuente();
        l->preparar(l->text());
    }
    for (const auto &[nombre, texto] : m_logica->textosPrevistos())
        if (auto *l = findChild<klov::EtiquetaPrueba *>(nombre))
            l->preparar(texto);
    // Drawing all that ahead left freed working memory (whole-label drafts, loaded pictures
    // before their conversion) inside the allocator's heap: it goes back to the system now,
    // before the test runs for minutes.
    malloc_trim(0);
}

void TFormPrueba::demorarControles(bool demorar)
{
    if (demorar) {
        ++m_controlesDemorados;
        return;
    }
    if (m_controlesDemorados > 0 && --m_controlesDemorados == 0 && m_controlesPendientes) {
        m_controlesPendientes = false;
        aplicarControles();
    }
}

QWidget *TFormPrueba::control(const QString &objectName)
{
    const auto it = m_controles.constFind(objectName);
    if (it != m_controles.cend() && *it && (*it)->objectName() == objectName)
        return *it;
    QWidget *w = findChild<QWidget *>(objectName);
    if (w)
        m_controles.insert(objectName, w);
    return w;
}

void TFormPrueba::aplicarControles()
{
    if (!m_logica)
        return;
    if (m_controlesDemorados > 0) {
        m_controlesPendientes = true;
        return;
    }
    bool cambio = false;
    for (auto it = m_logica->CONTROLES.cbegin(); it != m_logica->CONTROLES.cend(); ++it) {
        QWidget *w = control(it.key());
        if (!w)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text() != it->texto) {
                label->setText(it->texto);
                if (auto *e = qobject_cast<klov::EtiquetaPrueba *>(label))
                    e->ajustarFuente();
                cambio = true;
            }
        }
        if (it->top >= 0 && w->y() != it->top) {
            w->move(w->x(), it->top);
            cambio = true;
        }
        if (w->isVisibleTo(this) != it->visible) {
            cambio = true;
            // The stimulus panel comes back empty: it shows a frame only after the panel's sync.
            if (it->visible && w == m_panelEstimulo) {
                m_frameEstimulo.fondo = m_logica->colorFondoEstimulo();
                m_frameEstimulo.piezas.clear();
                m_estimuloEnImagen = false;
                m_zonaEstimulo = QRect();
            }
            w->setVisible(it->visible);
            // A shown widget is marked for painting only when the event loop runs again: marked
            // now, it is painted with the rest of the change below.
            if (it->visible)
                w->update();
        }
    }
    // A changed screen is painted now, with the change: left for later, it would be painted by the
    // next frame's synchronous repaint, on the panel's sync byte.
    if (cambio && isVisible()) {
        QEvent pintar(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(this, &pintar);
    }
}

void TFormPrueba::pintarEstimulo()
{
    if (!m_logica)
        return;
    // Painted at once, not deferred: the frame must be on screen within this sync byte. Only what
    // differs from the last frame is painted.
    const bool mostrado = m_panelEstimulo->isVisible();
    const QRect panel = m_panelEstimulo->rect();
    if (m_logica->componerEstimulo(m_frameNuevo)) {
        const QRect zona = m_frameNuevo.zona() & panel;
        const QRegion cambio = m_estimuloEnImagen ? QRegion(panel) : QRegion(m_zonaEstimulo) | zona;
        std::swap(m_frameEstimulo, m_frameNuevo);
        m_estimuloEnImagen = false;
        m_zonaEstimulo = zona;
        if (mostrado && !cambio.isEmpty())
            m_panelEstimulo->repaint(cambio);
        return;
    }
    if (!m_estimuloEnImagen) {
        crearImagenEstimulo();
        m_imgEstimulo.fill(m_frameEstimulo.fondo);
        m_estimuloEnImagen = true;
    }
    {
        QPainter p(&m_imgEstimulo);
        m_logica->panel_EstimuloPaint(p);
    }
    m_zonaEstimulo = panel;
    if (mostrado)
        m_panelEstimulo->repaint();
}

void TFormPrueba::crearImagenEstimulo() const
{
    // In the screen's own 32-bit format: drawn onto the window it is copied, not converted.
    if (m_imgEstimulo.isNull()) {
        m_imgEstimulo = QImage(m_panelEstimulo->size(), klov::prueba::FORMATOPANTALLA);
        m_imgEstimulo.fill(m_frameEstimulo.fondo);
    }
}

const QImage &TFormPrueba::imagenEstimulo() const
{
    crearImagenEstimulo();
    if (!m_estimuloEnImagen) {
        QPainter p(&m_imgEstimulo);
        m_frameEstimulo.pintar(p, m_imgEstimulo.rect());
    }
    return m_imgEstimulo;
}

void TFormPrueba::pintarTablero()
{
    if (m_logica && m_panelTablero->isVisible())
        m_panelTablero->repaint();
}

void TFormPrueba::cerrar()
{
    if (m_cerrando)
        return;
    m_cerrando = true;
    if (m_logica)
        m_logica->FormClose();
    QDialog::done(QDialog::Accepted);
}

void TFormPrueba::ONPRESIONAR(quint32 CAPTURETIEMPO)
{
    if (m_logica)
        protegido(this, [&] { m_logica->ONPRESIONAR(CAPTURETIEMPO); });
}

void TFormPrueba::ONSOLTAR(quint32 CAPTURETIEMPO)
{
    if (m_logica)
        protegido(this, [&] { m_logica->ONSOLTAR(CAPTURETIEMPO); });
}

void TFormPrueba::ONSOLTAR()
{
    if (m_logica)
        protegido(this, [&] { m_logica->ONSOLTAR(); });
}

void TFormPrueba::WAITSYNC()
{
    if (m_logica)
        protegido(this, [&] { m_logica->WAITSYNC(); });
}

void TFormPrueba::centrarPanel()
{
    if (!m_panel1)
        return;
    // Panel1 is centred on the window; the blue bar behind it spans the whole width.
    m_panel1->move((width() - m_panel1->width()) / 2, m_panel1->y());
    if (QWidget *fase2 = findChild<QWidget *>(QStringLiteral("Label_titulFase2")))
        fase2->setGeometry(0, 0, width(), 42);
}

void TFormPrueba::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centrarPanel();
    m_edit->setFocus();
}

void TFormPrueba::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    centrarPanel();
}

void TFormPrueba::closeEvent(QCloseEvent *event)
{
    // A test window closes only from its own final screen or through the F2 question.
    if (!m_cerrando)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFormPrueba::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        protegido(this, [this] { m_logica->Edit_KeyDownKeyDown(klov::prueba::TECLA_F2); });
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return; // no closing by Escape
    QDialog::keyPressEvent(event);
}

bool TFormPrueba::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_F2) {
            if (m_logica)
                protegido(this, [this] { m_logica->Edit_KeyDownKeyDown(klov::prueba::TECLA_F2); });
            return true;
        }
        if (key->key() == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
