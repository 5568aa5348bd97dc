#include "battery/etiquetaprueba.h"
#include "battery/lienzoimagen.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace klov {

namespace {

constexpr int kPreparadasMax = 6;

bool colorLiso(const QWidget *w, QRgb *color)
{
    const QBrush b = w->palette().brush(w->backgroundRole());
    if (b.style() != Qt::SolidPattern || b.color().alpha() != 255)
        return false;
    *color = b.color().rgb();
    return true;
}

// The smallest rectangle holding every pixel of the picture that is not the background colour.
QRect cajaDeLetras(const QImage &img, QRgb fondo)
{
    const QRgb liso = 0xff000000u | fondo;
    int arriba = img.height(), abajo = -1, izquierda = img.width(), derecha = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto *fila = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int x0 = 0;
        while (x0 < img.width() && (fila[x0] | 0xff000000u) == liso)
            ++x0;
        if (x0 == img.width())
            continue;
        int x1 = img.width() - 1;
        while ((fila[x1] | 0xff000000u) == liso)
            --x1;
        arriba = std::min(arriba, y);
        abajo = y;
        izquierda = std::min(izquierda, x0);
        derecha = std::max(derecha, x1);
    }
    return abajo < 0 ? QRect() : QRect(QPoint(izquierda, arriba), QPoint(derecha, abajo));
}

QFont conPixeles(QFont f, int px)
{
    f.setPixelSize(px);
    return f;
}

} // namespace

EtiquetaPrueba::EtiquetaPrueba(const QString &texto, QWidget *parent) : QLabel(texto, parent) {}

int EtiquetaPrueba::pixelesQueCaben(const QString &texto) const
{
    if (m_altoDisenio <= 0 || texto.isEmpty())
        return font().pixelSize();
    const QFont base = conPixeles(font(), m_altoDisenio);
    for (const Preparada &p : m_preparadas)
        if (p.texto == texto && p.firma.tamano == size() && p.firma.ajustaLineas == wordWrap()
            && conPixeles(p.firma.fuente, m_altoDisenio) == base)
            return p.firma.fuente.pixelSize();
    QFont f = base;
    int px;
    for (px = m_altoDisenio; px >= m_altoDisenio * 6 / 10; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        const bool cabe = wordWrap()
                              ? fm.boundingRect(QRect(0, 0, width(), 100000), Qt::TextWordWrap, texto).height() <= height()
                              : fm.horizontalAdvance(texto) <= width();
        if (cabe)
            return px;
    }
    return px + 1; // the smallest tried
}

void EtiquetaPrueba::ajustarFuente()
{
    if (m_altoDisenio <= 0 || text().isEmpty())
        return;
    const int px = pixelesQueCaben(text());
    if (px != font().pixelSize())
        setFont(conPixeles(font(), px));
}

bool EtiquetaPrueba::fondoLiso(QRgb *color, bool vecinos) const
{
    if (testAttribute(Qt::WA_StyleSheet))
        return false;
    if (autoFillBackground())
        return colorLiso(this, color);
    // Transparent: what lies under it is its parent's background, if the parent is a plain widget
    // that fills it with one colour and (when `vecinos`) no visible sibling beneath overlaps the
    // label.
    const QWidget *padre = parentWidget();
    if (!padre || padre->metaObject() != &QWidget::staticMetaObject || !padre->autoFillBackground()
        || padre->testAttribute(Qt::WA_StyleSheet) || !colorLiso(padre, color))
        return false;
    if (!vecinos)
        return true;
    for (const QObject *o : padre->children()) {
        if (o == this)
            break;
        if (o->isWidgetType()) {
            const auto *w = static_cast<const QWidget *>(o);
            if (!w->isWindow() && w->isVisibleTo(padre) && w->geometry().intersects(geometry()))
                return false;
        }
    }
    return true;
}

bool EtiquetaPrueba::firmaActual(const QString &texto, const QFont &fuente, Firma *firma, bool vecinos) const
{
    // Fonts given in points depend on the device's resolution; only pixel sizes are drawn ahead.
    if (fuente.pixelSize() <= 0 || devicePixelRatio() != 1.0 || textFormat() == Qt::RichText
        || (textFormat() == Qt::AutoText && Qt::mightBeRichText(texto)) || frameWidth() != 0
        || margin() != 0 || !pixmap().isNull() || hasSelectedText())
        return false;
    if (!fondoLiso(&firma->colorFondo, vecinos))
        return false;
    firma->tamano = size();
    firma->fuente = fuente;
    firma->colorTexto = palette().color(foregroundRole()).rgba();
    firma->alineacion = int(alignment());
    firma->ajustaLineas = wordWrap();
    firma->habilitada = isEnabled();
    firma->direccion = layoutDirection();
    return !size().isEmpty();
}

void EtiquetaPrueba::preparar(const QString &texto)
{
    if (texto.isEmpty())
        return;
    const QFont fuente = m_altoDisenio > 0 ? conPixeles(font(), pixelesQueCaben(texto)) : font();
    Firma firma;
    if (!firmaActual(texto, fuente, &firma, false))
        return;
    for (const Preparada &p : m_preparadas)
        if (p.texto == texto && p.firma == firma)
            return;
    // Drawn by a label of its own, set as this one is, so this one is left untouched.
    QLabel dibujo;
    dibujo.setAttribute(Qt::WA_DontShowOnScreen);
    dibujo.setStyle(style());
    dibujo.setPalette(palette());
    dibujo.setFont(fuente);
    dibujo.setForegroundRole(foregroundRole());
    dibujo.setBackgroundRole(backgroundRole());
    dibujo.setAlignment(alignment());
    dibujo.setWordWrap(wordWrap());
    dibujo.setIndent(indent());
    dibujo.setTextFormat(textFormat());
    dibujo.setLayoutDirection(layoutDirection());
    dibujo.setEnabled(isEnabled());
    dibujo.setText(texto);
    dibujo.resize(size());
    QImage imagen(size(), QImage::Format_RGB32);
    imagen.fill(firma.colorFondo);
    dibujo.render(&imagen, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect caja = cajaDeLetras(imagen, firma.colorFondo);
    imagen = caja.isEmpty() ? QImage() : imagen.copy(caja);
    // Letters of one colour on one colour take a few hundred shades at most: kept as 8-bit
    // indexes into their colours, a quarter of the size, when that holds every pixel exactly.
    if (!imagen.isNull()) {
        QImage indexada = imagen.convertToFormat(QImage::Format_Indexed8);
        if (indexada.convertToFormat(QImage::Format_RGB32) == imagen)
            imagen = std::move(indexada);
    }
    for (qsizetype i = 0; i < m_preparadas.size(); ++i)
        if (m_preparadas[i].texto == texto) {
            m_preparadas.removeAt(i);
            break;
        }
    if (m_preparadas.size() >= kPreparadasMax)
        m_preparadas.removeFirst();
    m_preparadas.append({texto, firma, caja, std::move(imagen)});
}

const EtiquetaPrueba::Preparada *EtiquetaPrueba::vigente() const
{
    if (m_preparadas.isEmpty() || text().isEmpty())
        return nullptr;
    const Preparada *p = nullptr;
    for (const Preparada &q : m_preparadas)
        if (q.texto == text())
            p = &q;
    Firma firma;
    if (!p || !firmaActual(text(), font(), &firma, true) || !(firma == p->firma))
        return nullptr;
    return p;
}

void EtiquetaPrueba::paintEvent(QPaintEvent *e)
{
    const Preparada *p = vigente();
    if (!p) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    const QColor fondo = QColor::fromRgb(p->firma.colorFondo);
    for (const QRect &r : e->region()) {
        const QRect letras = r & p->caja;
        if (letras.isEmpty()) {
            painter.fillRect(r, fondo);
            continue;
        }
        if (letras != r) {
            for (const QRect &f : QRegion(r).subtracted(letras))
                painter.fillRect(f, fondo);
        }
        const QRect desde = letras.translated(-p->caja.topLeft());
        if (!LienzoImagen::copiarFilas(painter, p->imagen, desde, p->caja.topLeft()))
            painter.drawImage(letras.topLeft(), p->imagen, desde);
    }
}

} // namespace klov
