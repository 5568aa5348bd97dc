// The painting of a test: pictures, the board, the stimulus panel's frames and message lines.
#include "battery/prueba.h"

#include "platform/dialogs.h"

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace klov {

using namespace prueba;

// Loads the test's pictures and composes from them the board and the stimulus panel's frames. A
// frame is a background colour plus opaque pictures at given positions; componerEstimulo chooses
// them from the test's state, and the window repaints only what changed. Stimulus pieces and
// message lines are drawn once and kept in m_piezasEstimulo and m_letreros, which prepararMensajes
// fills ahead of time. The pictures must be loaded before CARGARFRAME, which merges the panel
// picture into IMGESCENA and releases it.
bool prueba::cargarImagen(QImage &img, const QString &ruta)
{
    QImageReader bmp(ruta, "BMP");
    bmp.setAutoDetectImageFormat(false);
    if (bmp.read(&img))
        return true;
    // The first try accepts BMP only; this one lets Qt detect the format, so a picture of another
    // format under a .bmp name can still load.
    return img.load(ruta);
}

QPoint PruebaLogica::posicionIndicador(int n) const
{
    switch (n) {
    case 1: return {0, 0};
    case 2: return {456, 0};
    case 3: return {0, 136};
    case 4: return {456, 136};
    // Any other number lands far outside the board, where the picture is clipped away.
    default: return {-1000, -1000};
    }
}

bool PruebaLogica::cargarImagenes()
{
    auto cargar = [this](QImage &img, const QString &file) {
        const QString path = RECUR_DIR_ATEN + file;
        if (cargarImagen(img, path)) {
            // Converted once here (the 24-bit pictures), not at every draw.
            if (!img.hasAlphaChannel() && img.format() != FORMATOPANTALLA)
                img.convertTo(FORMATOPANTALLA);
            return true;
        }
        Dialogs::message(QStringLiteral("No se pudo cargar la imagen \"") + path + QStringLiteral("\"."),
                         m_vista->widgetPadre(), QStringLiteral("Error"));
        return false;
    };
    // A test without a board needs none of these files, so this counts as success.
    if (!usaTablero())
        return true;
    if (!cargar(IMGTABLERO, ARCH_TABLERO() + QStringLiteral(".bmp")))
        return false;
    const QStringList names = ARCH_ESTIMULOS();
    // Slot 0 stays unused because stimuli are numbered from 1: names[0] goes to slot 1. Names
    // beyond the array's last slot are ignored.
    for (int i = 0; i < names.size() && i + 1 < int(IMGESTIMULO_I.size()); ++i) {
        if (!cargar(IMGESTIMULO_I[size_t(i + 1)], names[i] + QStringLiteral("-i.bmp")))
            return false;
        if (!cargar(IMGESTIMULO_II[size_t(i + 1)], names[i] + QStringLiteral("-ii.bmp")))
            return false;
    }
    return true;
}

void PruebaLogica::CARGARFRAME()
{
    // Without a panel picture the board is plain white: it is painted so, with no image.
    if (IMGTABLERO.isNull()) {
        // A null scene makes the window fill the whole board with white. A second call without
        // reloading also ends here, because the first one released IMGTABLERO.
        IMGESCENA = QImage();
        return;
    }
    IMGESCENA = QImage(tamanoTablero(), FORMATOPANTALLA);
    IMGESCENA.fill(Qt::white);
    {
        QPainter p(&IMGESCENA);
        p.drawImage(posicionPanel(), IMGTABLERO);
    }
    // The panel picture is in the board image now, and nothing draws it again.
    IMGTABLERO = QImage();
}

void PruebaLogica::DIBUJADOESCENA()
{
    m_vista->pintarTablero();
}

void PruebaLogica::PINTARESTIMULOYMENSAJES()
{
    if (m_entorno.vsync) {
        // With vsync nothing is painted here: the command goes to the panel and PINTARESTIMULO
        // records that a frame is pending. "X" goes with a stimulus, "V" with a message or an
        // empty frame.
        enviar((ESTADOESTIMULO != ENMENSAJEESTIMULO && NUM_ESTIMULO > 0) ? QByteArray("X") : QByteArray("V"));
        PINTARESTIMULO = true;
    } else {
        m_vista->pintarEstimulo();
    }
}

QColor PruebaLogica::colorFondoEstimulo() const
{
    // This colour is part of the kept stimulus pieces, whose key is only the stimulus number, so
    // the mode must not change once they are drawn.
    return m_entorno.modoTestVelRespuesta ? QColor(Qt::white) : QColor(220, 220, 220);
}

QRect FrameEstimulo::zona() const
{
    // Starts as a null rectangle, which the union ignores; a frame with no pieces therefore gives
    // an empty zone.
    QRect z;
    for (const Pieza &pieza : piezas)
        z |= pieza.rect();
    return z;
}

void FrameEstimulo::pintar(QPainter &p, const QRegion &parte) const
{
    // The background is filled only where no piece lies, so a pixel does not show the plain colour
    // before its picture. This relies on the pieces being opaque.
    QRegion fondoVisto = parte;
    for (const Pieza &pieza : piezas)
        fondoVisto -= pieza.rect();
    for (const QRect &r : fondoVisto)
        p.fillRect(r, fondo);
    for (const Pieza &pieza : piezas) {
        const QRect pr = pieza.rect();
        for (const QRect &r : parte) {
            // Only the overlap is copied. For a piece at (155, 125) and a changed area starting at
            // (160, 130), the copy starts at (5, 5) inside the picture.
            const QRect d = r & pr;
            if (!d.isEmpty())
                p.drawImage(d.topLeft(), pieza.imagen, d.translated(-pieza.pos));
        }
    }
}

void PruebaLogica::panel_EstimuloPaint(QPainter &p)
{
    const QSize s = BMP_ESTIMULO.isValid() ? BMP_ESTIMULO : tamanoEstimulo();
    FrameEstimulo f;
    // The qualified name runs this class's version even if a derived test has its own.
    PruebaLogica::componerEstimulo(f);
    f.pintar(p, QRect(QPoint(0, 0), s));
}

bool PruebaLogica::componerEstimulo(FrameEstimulo &f)
{
    // False tells the window to have the panel painted whole into its own picture; f is left
    // untouched.
    if (estimuloEntero())
        return false;
    f.fondo = colorFondoEstimulo();
    f.piezas.clear();
    if (ESTADOESTIMULO != ENMENSAJEESTIMULO) {
        if (NUM_ESTIMULO > 0) {
            FrameEstimulo::Pieza pieza = piezaEstimulo(NUM_ESTIMULO);
            // A stimulus that draws nothing but background has a null picture and adds no piece.
            if (!pieza.imagen.isNull())
                f.piezas.push_back(std::move(pieza));
        }
    } else if (!INICIOFASEPRUEBA || UNDIDOMAXIMO) {
        // Once INICIOFASEPRUEBA is set, only the UNDIDOMAXIMO message still appears; in the other
        // cases the frame is bare background.
        mensajesRetroalimentacion(f);
    }
    return true;
}

FrameEstimulo::Pieza PruebaLogica::piezaEstimulo(qint32 estimulo)
{
    const auto hecha = m_piezasEstimulo.constFind(estimulo);
    if (hecha != m_piezasEstimulo.constEnd())
        return *hecha;
    // The stimulus is drawn on a draft of the full panel size, then cropped to the smallest
    // rectangle that holds it, so that a frame repaints few pixels.
    QImage borrador(BMP_ESTIMULO.isValid() ? BMP_ESTIMULO : tamanoEstimulo(), FORMATOPANTALLA);
    const QColor fondo = colorFondoEstimulo();
    borrador.fill(fondo);
    {
        QPainter p(&borrador);
        dibujarEstimulo(p, estimulo);
    }
    // The rows and columns where a pixel is not the background (compared as stored, 32 bits).
    QImage muestra(1, 1, FORMATOPANTALLA);
    // Filling one pixel the same way as the draft gives the exact stored value to compare with.
    // The cast below needs a format of 32 bits per pixel.
    muestra.fill(fondo);
    const quint32 liso = *reinterpret_cast<const quint32 *>(muestra.constScanLine(0));
    // The limits start reversed, so the first row with content sets them all; der stays at -1 if
    // there is none.
    int izq = borrador.width(), der = -1, arriba = borrador.height(), abajo = -1;
    for (int y = 0; y < borrador.height(); ++y) {
        const auto *fila = reinterpret_cast<const quint32 *>(borrador.constScanLine(y));
        int x0 = 0;
        while (x0 < borrador.width() && fila[x0] == liso)
            ++x0;
        // Skipping blank rows also guarantees that the backward scan below stops, at x0 at the
        // latest.
        if (x0 == borrador.width())
            continue;
        int x1 = borrador.width() - 1;
        while (fila[x1] == liso)
            --x1;
        izq = std::min(izq, x0);
        der = std::max(der, x1);
        arriba = std::min(arriba, y);
        abajo = y;
    }
    FrameEstimulo::Pieza pieza;
    if (der >= 0) {
        // Both corners belong to the rectangle: izq 10 and der 19 give a width of 10.
        const QRect zona(QPoint(izq, arriba), QPoint(der, abajo));
        pieza.pos = zona.topLeft();
        pieza.imagen = borrador.copy(zona);
    }
    // An empty piece is kept too, so a blank stimulus is not drawn and scanned again.
    m_piezasEstimulo.insert(estimulo, pieza);
    return pieza;
}

QString PruebaLogica::textoDebeResponder(qint32 estimulo, QPoint &pos) const
{
    // pos is written only for stimuli 1 to 4; otherwise the text is empty and the caller must not
    // use pos.
    switch (estimulo) {
    case 1: pos = {20, 125}; return QStringLiteral("Debe Responder con la mano izquierda");
    case 2: pos = {25, 125}; return QStringLiteral("Debe Responder con la mano derecha");
    case 3: pos = {40, 125}; return QStringLiteral("Debe Responder con el pie izquierdo");
    case 4: pos = {45, 125}; return QStringLiteral("Debe Responder con el pie derecho");
    default: return QString();
    }
}

namespace {
// A line of the stimulus panel's messages, drawn once into a sprite of the panel's format with
// the background around it, then copied at every frame that shows it: the text is laid out and
// rasterised once, not on the panel's sync byte.
struct Letrero {
    QImage imagen;
    QPoint desde; // top-left of the sprite relative to the line's position
};

Letrero hacerLetrero(const QPoint &pos, const QString &text, int size, const QColor &color, const QColor &fondo,
                     int ancho)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(size);
    f.setBold(false);
    // A wider replacement font is made smaller until the line fits the panel.
    for (int s = size; s > size * 6 / 10 && pos.x() + QFontMetrics(f).horizontalAdvance(text) > ancho - 4; --s)
        f.setPointSize(s - 1);
    // Measured after the loop, which may have changed the size. A size of 47 goes down to 28 at
    // the least (47 * 6 / 10), even if the line is still too wide.
    const QFontMetrics fm(f);
    // What the line touches: its glyphs and its opaque background box, with a margin.
    constexpr int margen = 4;
    const QRect caja = fm.boundingRect(text).united(QRect(0, -fm.ascent(), fm.horizontalAdvance(text), fm.height()))
                           .adjusted(-margen, -margen, margen, margen);
    Letrero l;
    // caja is measured from the baseline but pos is the line's top, hence the ascent. With an
    // ascent of 40 and a box top of -44, the sprite starts 4 pixels above pos.
    l.desde = QPoint(caja.left(), caja.top() + fm.ascent());
    l.imagen = QImage(caja.size(), prueba::FORMATOPANTALLA);
    l.imagen.fill(fondo);
    QPainter p(&l.imagen);
    p.setFont(f);
    p.setPen(color);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(fondo);
    p.drawText(-caja.left(), -caja.top(), text);
    return l;
}

// The picture of a message line at pos (its top-left) on the panel filled with fondo, drawn once
// per window into `letreros` (each kept there with its top-left relative to the line's position).
FrameEstimulo::Pieza letreroEn(QHash<QString, FrameEstimulo::Pieza> &letreros, const QPoint &pos, const QString &text,
                               int size, const QColor &color, const QColor &fondo, int ancho = 554)
{
    // The key holds whatever changes the picture. The x position and the width count because they
    // decide the shrinking; y only moves the line, so it is left out.
    const QString clave = text + QLatin1Char('\x1f') + QString::number(size) + QLatin1Char('/') + QString::number(pos.x())
        + QLatin1Char('/') + QString::number(ancho) + QLatin1Char('/') + QString::number(color.rgba(), 16)
        + QLatin1Char('/') + QString::number(fondo.rgba(), 16);
    auto it = letreros.constFind(clave);
    if (it == letreros.constEnd()) {
        Letrero l = hacerLetrero(pos, text, size, color, fondo, ancho);
        it = letreros.insert(clave, FrameEstimulo::Pieza{l.desde, std::move(l.imagen)});
    }
    return FrameEstimulo::Pieza{pos + it->pos, it->imagen};
}
} // namespace

void PruebaLogica::mensaje(FrameEstimulo &f, const QPoint &pos, const QString &text, int size, const QColor &color)
{
    // Uses the default width of 554, which is the width the window gives the stimulus panel.
    f.piezas.push_back(letreroEn(m_letreros, pos, text, size, color, colorFondoEstimulo()));
}

void PruebaLogica::prepararMensajes()
{
    FrameEstimulo f;
    // The messages are composed by the same code that shows them later, driven by these members,
    // so their real values are saved here and restored at the end.
    const bool undido = UNDIDOMAXIMO, anticipo = ANTICIPO_, acierto = ACIERTO_;
    const qint32 estimulo = NUM_ESTIMULO;
    auto componer = [&](bool u, bool an, bool ac, qint32 n) {
        UNDIDOMAXIMO = u;
        ANTICIPO_ = an;
        ACIERTO_ = ac;
        NUM_ESTIMULO = n;
        f.piezas.clear();
        mensajesRetroalimentacion(f);
    };
    componer(true, false, false, 0);
    componer(false, true, false, 0);
    componer(false, false, true, 0);
    // 0 gives the error message without a second line; the other numbers add the line naming the
    // hand or foot, where there is one.
    for (qint32 n = 0; n < qint32(IMGESTIMULO_I.size()); ++n) {
        componer(false, false, false, n);
        if (n > 0)
            piezaEstimulo(n);
    }
    UNDIDOMAXIMO = undido;
    ANTICIPO_ = anticipo;
    ACIERTO_ = acierto;
    NUM_ESTIMULO = estimulo;
}

void PruebaLogica::mensajesRetroalimentacion(FrameEstimulo &f)
{
    const QColor rojo(255, 0, 0);
    // The order sets the priority: buttons still held down hide an anticipation, and an
    // anticipation hides a right answer. Whatever is left is shown as an error with the expected
    // limb.
    if (UNDIDOMAXIMO) {
        mensaje(f, {202, 37}, QStringLiteral("Error"), 47, rojo);
        mensaje(f, {155, 125}, QStringLiteral("Suelte los Botones"), 22, rojo);
    } else if (ANTICIPO_) {
        mensaje(f, {202, 37}, QStringLiteral("Error"), 47, rojo);
        mensaje(f, {130, 125}, QStringLiteral("No Anticipe la respuesta"), 22, rojo);
    } else if (ACIERTO_) {
        mensaje(f, {200, 70}, QStringLiteral("Bien!"), 50, QColor(0, 0, 255));
    } else {
        mensaje(f, {202, 37}, QStringLiteral("Error"), 47, rojo);
        QPoint pos;
        const QString second = textoDebeResponder(NUM_ESTIMULO, pos);
        if (!second.isEmpty())
            mensaje(f, pos, second, 22, rojo);
    }
}

void PruebaLogica::panel_Frame_IndicativosPaint(QPainter &p)
{
    // The scene goes first because the indicators lie on top of it. When it is null, the window
    // has already painted the white.
    if (!IMGESCENA.isNull())
        p.drawImage(0, 0, IMGESCENA);
    const int n = ARCH_ESTIMULOS().size();
    for (int i = 1; i <= n && i < int(IMGESTIMULO_I.size()); ++i) {
        // IMGESTIMULO_MARC picks the "-ii" picture for a marked indicator and the "-i" one
        // otherwise.
        const QImage &img = IMGESTIMULO_MARC[size_t(i)] ? IMGESTIMULO_II[size_t(i)] : IMGESTIMULO_I[size_t(i)];
        if (!img.isNull())
            p.drawImage(posicionIndicador(i), img);
    }
}

} // namespace klov
