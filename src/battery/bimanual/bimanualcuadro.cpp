// The road frames of the two-hand tests: the road pictures (from their files, or drawn from their
// tables), the disc drawn into them, and the part of each frame that changed from the last one.
#include "battery/bimanual/bimanuallogica.h"

#include "platform/daylog.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace klov {

using namespace bimanual;

namespace bimanual {

Disco::Disco()
{
    QImage s(DDIAMETROVEHICULO, DDIAMETROVEHICULO, QImage::Format_ARGB32);
    s.fill(Qt::transparent);
    {
        QPainter p(&s);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::red);
        p.drawEllipse(QRect(0, 0, DDIAMETROVEHICULO - 1, DDIAMETROVEHICULO - 1));
    }
    // Drawn without antialiasing, so every pixel is either the disc's or untouched.
    for (int f = 0; f < s.height(); ++f) {
        const auto *linea = reinterpret_cast<const QRgb *>(s.constScanLine(f));
        for (int c = 0; c < s.width();) {
            if (qAlpha(linea[c]) == 0) {
                ++c;
                continue;
            }
            Tramo t{f, c, 0, int(m_pixeles.size())};
            for (; c < s.width() && qAlpha(linea[c]) != 0; ++c, ++t.largo)
                m_pixeles.push_back(linea[c] | 0xff000000u);
            m_tramos.push_back(t);
        }
    }
}

void Disco::dibujar(QImage &img, QPoint pos)
{
    if (m_dibujado)
        restaurar(img);
    const qsizetype bpl = img.bytesPerLine();
    uchar *base = img.bits() + qsizetype(pos.y()) * bpl + qsizetype(pos.x()) * 4;
    for (int f = 0; f < DDIAMETROVEHICULO; ++f)
        std::memcpy(&m_debajo[size_t(f) * DDIAMETROVEHICULO], base + f * bpl, DDIAMETROVEHICULO * 4);
    for (const Tramo &t : m_tramos)
        std::memcpy(base + t.fila * bpl + t.x * 4, &m_pixeles[size_t(t.desde)], size_t(t.largo) * 4);
    m_pos = pos;
    m_dibujado = true;
}

void Disco::restaurar(QImage &img)
{
    if (!m_dibujado)
        return;
    m_dibujado = false;
    const qsizetype bpl = img.bytesPerLine();
    uchar *base = img.bits() + qsizetype(m_pos.y()) * bpl + qsizetype(m_pos.x()) * 4;
    for (int f = 0; f < DDIAMETROVEHICULO; ++f)
        std::memcpy(base + f * bpl, &m_debajo[size_t(f) * DDIAMETROVEHICULO], DDIAMETROVEHICULO * 4);
}

namespace {
constexpr int MAXTRAMOSFILA = 48; // a row with more runs is not held (repainted whole)
constexpr int ALTOBANDA = 16;     // rows per band of the changed part
} // namespace

void FilasPintadas::vaciar()
{
    m_ancho = 0;
    m_inicio.clear();
    m_x.clear();
    m_color.clear();
    m_complejo.clear();
    m_paso.clear();
    m_pasoTramos.clear();
}

void FilasPintadas::leer(const QImage &img, int x0, int ancho)
{
    vaciar();
    if (img.format() != QImage::Format_RGB32 || x0 < 0 || ancho <= 0 || x0 + ancho > img.width())
        return;
    m_ancho = ancho;
    const int alto = img.height();
    m_inicio.reserve(size_t(alto) + 1);
    m_complejo.assign(size_t(alto), false);
    for (int f = 0; f < alto; ++f) {
        m_inicio.push_back(quint32(m_x.size()));
        const auto *linea = reinterpret_cast<const QRgb *>(img.constScanLine(f)) + x0;
        const size_t desde = m_x.size();
        for (int c = 0; c < ancho; ++c) {
            if (c > 0 && linea[c] == linea[c - 1])
                continue;
            if (m_x.size() - desde == size_t(MAXTRAMOSFILA)) {
                m_x.resize(desde);
                m_color.resize(desde);
                m_complejo[size_t(f)] = true;
                break;
            }
            m_x.push_back(quint16(c));
            m_color.push_back(linea[c]);
        }
    }
    m_inicio.push_back(quint32(m_x.size()));
    m_paso.reserve(size_t(alto) + 1);
    std::vector<std::pair<int, int>> tramos;
    for (int f = 0; f < alto; ++f) {
        m_paso.push_back(quint32(m_pasoTramos.size()));
        if (f + 1 < alto && !m_complejo[size_t(f)] && !m_complejo[size_t(f) + 1]) {
            tramos.clear();
            diferencias(f, f + 1, tramos);
            for (const auto &[a, b] : tramos)
                m_pasoTramos.emplace_back(quint16(a), quint16(b));
        }
    }
    m_paso.push_back(quint32(m_pasoTramos.size()));
}

void FilasPintadas::diferencias(int f, int g, std::vector<std::pair<int, int>> &tramos) const
{
    size_t i = m_inicio[size_t(f)], j = m_inicio[size_t(g)];
    const size_t finI = m_inicio[size_t(f) + 1], finJ = m_inicio[size_t(g) + 1];
    int x = 0;
    while (x < m_ancho) {
        // i and j are the runs that hold column x in each row.
        const int sigI = i + 1 < finI ? m_x[i + 1] : m_ancho;
        const int sigJ = j + 1 < finJ ? m_x[j + 1] : m_ancho;
        const int hasta = std::min(sigI, sigJ);
        if (m_color[i] != m_color[j]) {
            if (!tramos.empty() && tramos.back().second == x)
                tramos.back().second = hasta;
            else
                tramos.emplace_back(x, hasta);
        }
        x = hasta;
        if (sigI == hasta)
            ++i;
        if (sigJ == hasta)
            ++j;
    }
}

QRegion FilasPintadas::cambio(int antes, int ahora, int alto, std::initializer_list<QRect> ademas) const
{
    m_rects.clear();
    const int total = filas();
    for (int banda = 0; banda < alto; banda += ALTOBANDA) {
        const int fin = std::min(alto, banda + ALTOBANDA);
        m_tramos.clear();
        bool entera = false;
        if (antes != ahora) {
            const bool unaFila = std::abs(antes - ahora) == 1;
            const int menor = std::min(antes, ahora);
            for (int y = banda; y < fin && !entera; ++y) {
                const int f = antes + y, g = ahora + y;
                if (f < 0 || g < 0 || f >= total || g >= total || m_complejo[size_t(f)] || m_complejo[size_t(g)])
                    entera = true;
                else if (unaFila)
                    for (quint32 k = m_paso[size_t(menor + y)]; k < m_paso[size_t(menor + y) + 1]; ++k)
                        m_tramos.emplace_back(m_pasoTramos[k].first, m_pasoTramos[k].second);
                else
                    diferencias(f, g, m_tramos);
            }
        }
        if (entera) {
            m_rects.emplace_back(0, banda, m_ancho, fin - banda);
            continue;
        }
        for (const QRect &r : ademas) {
            const QRect d = r.intersected(QRect(0, banda, m_ancho, fin - banda));
            if (!d.isEmpty())
                m_tramos.emplace_back(d.left(), d.right() + 1);
        }
        if (m_tramos.empty())
            continue;
        std::sort(m_tramos.begin(), m_tramos.end());
        // Merged (overlapping or touching), so the band's rectangles neither meet nor overlap.
        int a = m_tramos.front().first, b = m_tramos.front().second;
        for (const auto &[x, y] : m_tramos) {
            if (x > b) {
                m_rects.emplace_back(a, banda, b - a, fin - banda);
                a = x;
            }
            b = std::max(b, y);
        }
        m_rects.emplace_back(a, banda, b - a, fin - banda);
    }
    QRegion region;
    if (!m_rects.empty())
        region.setRects(m_rects.data(), int(m_rects.size()));
    return region;
}

QImage caminoDesdeTabla(const TablaCamino &tabla, int filasMinimas)
{
    const int ancho = OFFSETCAMINO + ANCHOCUADROCAMINO;
    const int alto = std::max(tabla.cuenta, filasMinimas);
    QImage img(ancho, alto, QImage::Format_RGB32);
    const QRgb campo = qRgb(120, 170, 90), via = qRgb(110, 110, 110), borde = qRgb(255, 255, 255);
    for (int r = 0; r < alto; ++r) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(r));
        std::fill(line, line + ancho, campo);
        if (r >= tabla.cuenta || !tabla.filas)
            continue;
        const int a = std::clamp(int(tabla.filas[r][2]), 0, ancho - 1);
        const int b = std::clamp(int(tabla.filas[r][3]), 0, ancho - 1);
        if (b <= a)
            continue;
        std::fill(line + a, line + b + 1, via);
        line[a] = borde;
        line[b] = borde;
    }
    return img;
}

} // namespace bimanual

// ---------------------------------------------------------------------------------------------
// Road pictures and frames

QImage BimanualLogica::cargarCamino(const QString &archivo, const TablaCamino &tabla)
{
    const QString path = RECUR_DIR_BIMA + archivo;
    QImage img;
    if (prueba::cargarImagen(img, path))
        return img.convertToFormat(QImage::Format_RGB32);
    // Without its picture the road is drawn from its table (logged once for this window).
    DayLog::append(P.NOMBRELOG + QStringLiteral(": no se encontró la imagen \"") + archivo
                   + QStringLiteral("\", el camino se dibuja desde su tabla -> ") + horaTexto());
    return caminoDesdeTabla(tabla, P.POSINICIAL + P.ALTOCUADROCAMINO);
}

void BimanualLogica::cargarCaminos(const QString &izq, const QString &der, const TablaCamino &tIzq,
                                   const TablaCamino &tDer)
{
    soltarCaminos();
    CAMINOIZQ = QImage();
    CAMINODER = QImage();
    CAMINOIZQ = cargarCamino(izq, tIzq);
    CAMINODER = cargarCamino(der, tDer);
    m_parcheIzq.filas.leer(CAMINOIZQ, OFFSETCAMINO, ANCHOCUADROCAMINO);
    m_parcheDer.filas.leer(CAMINODER, OFFSETCAMINO, ANCHOCUADROCAMINO);
}

void BimanualLogica::CARGARCAMINOSFASEENSAYO()
{
    cargarCaminos(P.IMGIZQ1, P.IMGDER1, P.CAMINOIZQ1, P.CAMINODER1);
    CARGACAMINOSENSAYO = true;
}

void BimanualLogica::CARGARCAMINOSFASEEVALUACION()
{
    cargarCaminos(P.IMGIZQ2, P.IMGDER2, P.CAMINOIZQ2, P.CAMINODER2);
    CARGACAMINOSEVAL = true;
}

void BimanualLogica::restaurarParche(QImage &camino, Parche &parche)
{
    if (!parche.disco.dibujado())
        return;
    if (camino.isNull())
        parche.disco.olvidar();
    else
        parche.disco.restaurar(camino);
}

void BimanualLogica::soltarCaminos()
{
    // The panels may show a window over the pictures: they keep a copy of their own from now on.
    if (m_parcheIzq.vista)
        IMGPANELIZQ = IMGPANELIZQ.copy();
    if (m_parcheDer.vista)
        IMGPANELDER = IMGPANELDER.copy();
    for (Parche *parche : {&m_parcheIzq, &m_parcheDer}) {
        parche->disco.olvidar();
        parche->vista = false;
        parche->filas.vaciar();
    }
}

void BimanualLogica::pintarCamino(QImage &panel, QImage &camino, qint32 x, Parche &parche)
{
    // What lay under the disc of the last tick comes back, so the picture stays clean but for the
    // disc on show.
    restaurarParche(camino, parche);
    const QRect ventana(OFFSETCAMINO, POS, ANCHOCUADROCAMINO, P.ALTOCUADROCAMINO);
    const QRect disco(x + OFFSETCAMINO, POS + P.ADJCENTRADOVERTVEHICULO, DDIAMETROVEHICULO, DDIAMETROVEHICULO);
    if (camino.format() == QImage::Format_RGB32 && camino.rect().contains(ventana) && camino.rect().contains(disco)) {
        // The disc is drawn into the picture (the pixels under it kept) and the panel shows the
        // road window in place: no copy of the window is made.
        parche.disco.dibujar(camino, disco.topLeft());
        const uchar *inicio = camino.constBits() + qsizetype(POS) * camino.bytesPerLine() + OFFSETCAMINO * 4;
        if (!parche.vista || panel.constBits() != inicio)
            panel = QImage(camino.bits() + qsizetype(POS) * camino.bytesPerLine() + OFFSETCAMINO * 4, ANCHOCUADROCAMINO,
                           P.ALTOCUADROCAMINO, camino.bytesPerLine(), QImage::Format_RGB32);
        // Against the last frame drawn over this picture only the rows' changed runs and the
        // two places of the disc differ.
        const QRect discoPanel = disco.translated(-OFFSETCAMINO, -POS);
        if (parche.vista && parche.filas.filas() == camino.height()
            && parche.filas.ancho() == ANCHOCUADROCAMINO)
            parche.cambio = parche.filas.cambio(parche.posMostrada, POS, P.ALTOCUADROCAMINO,
                                                {parche.discoMostrado, discoPanel});
        else
            parche.cambio = QRegion(0, 0, ANCHOCUADROCAMINO, P.ALTOCUADROCAMINO);
        parche.vista = true;
        parche.posMostrada = POS;
        parche.discoMostrado = discoPanel;
        return;
    }
    parche.cambio = QRegion(0, 0, ANCHOCUADROCAMINO, P.ALTOCUADROCAMINO);
    // The road window leaves the picture (or the picture is of another kind): a frame of its own,
    // the rows outside the picture in the background colour.
    if (parche.vista || panel.size() != QSize(ANCHOCUADROCAMINO, P.ALTOCUADROCAMINO)
        || panel.format() != QImage::Format_RGB32)
        panel = QImage(ANCHOCUADROCAMINO, P.ALTOCUADROCAMINO, QImage::Format_RGB32);
    parche.vista = false;
    const QRect dentro = ventana.intersected(camino.rect());
    QPainter p(&panel);
    if (dentro != ventana)
        p.fillRect(panel.rect(), QColor(220, 220, 220));
    if (!dentro.isEmpty())
        p.drawImage(dentro.topLeft() - ventana.topLeft(), camino, dentro);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::red);
    p.drawEllipse(QRect(x, P.ADJCENTRADOVERTVEHICULO, DDIAMETROVEHICULO - 1, DDIAMETROVEHICULO - 1));
}

void BimanualLogica::avisarCaminos()
{
    if (auto *v = dynamic_cast<BimanualVista *>(vista()))
        v->actualizarCaminos(m_parcheIzq.cambio, m_parcheDer.cambio);
}

} // namespace klov
