#include "battery/bimanual/bimanuallogica.h"

#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace klov {

using namespace bimanual;

namespace bimanual {

qint32 columnaDisco(qint32 valor)
{
    return qint32(double(ANCHOCUADROCAMINO - DDIAMETROVEHICULO) * double(valor) / 254.0);
}

FILACAMINO filaCamino(const TablaCamino &tabla, int fila)
{
    if (!tabla.filas || tabla.cuenta <= 0)
        return FILACAMINO{{0, 0, 0, 0, 0}};
    return tabla.filas[std::clamp(fila, 0, tabla.cuenta - 1)];
}

bool discoEnCamino(const FILACAMINO &fila, qint32 x)
{
    return fila[2] - OFFSETCAMINO < x && x + (DDIAMETROVEHICULO - 1) < fila[3] - OFFSETCAMINO;
}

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

BimanualLogica::BimanualLogica(const PruebaEntorno &entorno, Parametros parametros)
    : PruebaLogica(entorno), P(std::move(parametros))
{
    if (!P.CARGARIMAGENES)
        P.CARGARIMAGENES = &m_cargarImagenesPropio;
}

BimanualLogica::~BimanualLogica() = default;

// ---------------------------------------------------------------------------------------------
// Creation and close

void BimanualLogica::FormCreate()
{
    // 1. Knob or lever mode first, whatever VSYNC says.
    enviar(P.MODO);
    RECUR_DIR_BIMA = programDir() + QStringLiteral("recursos/");
    // 2. Start row, empty lists, flags.
    POS = P.POSINICIAL;
    ITEMSBIMANUAL.limpiar();
    ITEMSBIMANUAL_16MS.limpiar();
    CONTEOPERIODOS = {};
    m_desbordePeriodos = false;
    VEHICULOIZQFUERA = VEHICULODERFUERA = false;
    REGISTROIZQUIERDA = REGISTRODERECHA = REGISTROCONJUNTA = false;
    MEMOINICIOIZQUIERDA = MEMOINICIODERECHA = MEMOINICIOCONJUNTA = 0;
    MILISEGUNDOS = 0;
    ACTIVARFASEENSAYO = ACTIVARFASEPRUEBA = false;
    CARGACAMINOSENSAYO = CARGACAMINOSEVAL = false;
    // 3. The road tables.
    if (P.LLENARTABLAS)
        P.LLENARTABLAS();
    // 6. Run lengths.
    DDIAMETROVEHICULO = bimanual::DDIAMETROVEHICULO;
    TIEMPOENSAYOMS = P.TIEMPOENSAYOMS;
    TIEMPOPRUEBAMS = P.TIEMPOPRUEBAMS;

    m_timer1 = clock().createTickTimer();
    m_timer1->setSingleShot(false);
    m_timer1->setCallback([this] { protegido([this] { Timer1Timer(); }); });
    m_timer2 = clock().createTimer();
    m_timer2->setSingleShot(false);
    m_timer2->setCallback([this] { protegido([this] { Timer2Timer(); }); });
    m_sonidoAlto = clock().createTimer();
    m_sonidoAlto->setSingleShot(false);
    m_sonidoAlto->setCallback([this] { protegido([this] { Timer_sonidoAltoTimer(); }); });
    m_sonidoBajo = clock().createTimer();
    m_sonidoBajo->setSingleShot(false);
    m_sonidoBajo->setCallback([this] { protegido([this] { Timer_sonidoBajoTimer(); }); });

    // The frame: controls, PERILLASBIMANUAL := false, the panel picture (a missing one is shown
    // and ends the creation here), title screen, tones looping silently, event log.
    PruebaLogica::FormCreate();
    // 4. Creating; no step until the trial pictures are loaded.
    ESTADO = 0;
    CONTROLESTIMULO = -1;
    if (IMGTABLERO.isNull())
        return;
    DIBUJADOESCENA();
    IMGPANELIZQ = QImage(ANCHOCUADROCAMINO, P.ALTOCUADROCAMINO, QImage::Format_RGB32);
    IMGPANELIZQ.fill(QColor(220, 220, 220));
    IMGPANELDER = IMGPANELIZQ.copy();
    // 9. The pictures are loaded at the first tick of Timer2.
    ENTRAR__ = false;
    m_timer2->start(INTERVALOTIMER2);
}

void BimanualLogica::FormClose()
{
    if (cerrada())
        return;
    if (m_timer1)
        m_timer1->stop();
    if (m_timer2)
        m_timer2->stop();
    if (m_sonidoAlto)
        m_sonidoAlto->stop();
    if (m_sonidoBajo)
        m_sonidoBajo->stop();
    // Closed during a run (F2): the panel's buttons must work again for the next test.
    ACTIVARFASEENSAYO = ACTIVARFASEPRUEBA = false;
    if (entorno().fijarPerillas)
        entorno().fijarPerillas(false);
    soltarCaminos();
    CAMINOIZQ = QImage();
    CAMINODER = QImage();
    PruebaLogica::FormClose();
}

// ---------------------------------------------------------------------------------------------
// Panel events

void BimanualLogica::ONPRESIONAR(quint32)
{
    if (cerrada() || !cargarImagenes())
        return;
    if (ESTADO == prueba::PANTALLARESULTADOFASEENSAYO)
        ACTIVARPASOBOTONUP = true;
}

void BimanualLogica::ONSOLTAR()
{
    if (cerrada() || !cargarImagenes())
        return;
    switch (ESTADO) {
    case prueba::INICIADO:
        ESTADO = prueba::PANTALLAINICIOENSAYO;
        LIMPIARARREGLO();
        VISUALTITULO1(false);
        FASEENSAYO(true);
        PANELVISIBLEESTIMULOMENSAJES(true);
        if (!m_timer1->isActive())
            m_timer1->start(P.INTERVALOTIMER1);
        break;
    case prueba::PANTALLAINICIOENSAYO:
        if (VERIFICARVEHICULOSENCAMINO()) {
            ESTADO = prueba::ENENSAYO;
            ACTIVARFASEENSAYO = true;
            VERLABELINSTRUCCION(false);
            ONTIMER();
        }
        break;
    case prueba::PANTALLARESULTADOFASEENSAYO:
        if (ACTIVARPASOBOTONUP) {
            ACTIVARPASOBOTONUP = false;
            ESTADO = prueba::PANTALLAINICIOPRUEBA;
            LIMPIARARREGLO();
            VISUALTITULO1(false);
            FASEENSAYO(false);
            VISUALRESULTADOSFASE(false);
            FASEPRUEBA(true);
            PANELVISIBLEESTIMULOMENSAJES(true);
            if (!m_timer1->isActive())
                m_timer1->start(P.INTERVALOTIMER1);
        }
        break;
    case prueba::PANTALLAINICIOPRUEBA:
        if (VERIFICARVEHICULOSENCAMINO()) {
            ESTADO = prueba::ENPRUEBA;
            CONTROLESTIMULO = INICIOESTIMULOPRUEBA;
            VERLABELINSTRUCCION(false);
            setControl(QStringLiteral("panel_Frame_Indicativos"), false);
            setControl(QStringLiteral("Label_Subtitulo"), false);
            vista()->aplicarControles();
            ONTIMER();
        }
        break;
    case prueba::PANTALLAFINALPRUEBA:
        PruebaLogica::ONSOLTAR(); // logged, closed
        break;
    default:
        break;
    }
}

void BimanualLogica::CHANGEPERILLAS()
{
    if (cerrada())
        return;
    SENSADOCAMINO();
}

// ---------------------------------------------------------------------------------------------
// Step machine

void BimanualLogica::ONTIMER()
{
    if (cerrada() || !cargarImagenes())
        return;
    switch (CONTROLESTIMULO) {
    case INICIOCAMINOENSAYO:
        CONTROLESTIMULO = INICAMINOBIMANUAL;
        ONTIMER();
        break;
    case INICAMINOBIMANUAL:
        iniciarCarrera(false);
        break;
    case FINCAMINOBIMANUAL:
        finCarrera(false);
        CONTROLESTIMULO = RESULFASEENSAYO;
        ONTIMER();
        break;
    case RESULFASEENSAYO: {
        // The results screen comes in one change, painted once.
        ControlesJuntos juntos(vista());
        ESTADO = prueba::PANTALLARESULTADOFASEENSAYO;
        PANELVISIBLEESTIMULOMENSAJES(false);
        VISUALTITULO1(false);
        FASEENSAYO(false);
        FASEPRUEBA(false);
        VISUALRESULTADOSFASE(true);
        setControl(P.LABELCARGANDO, true);
        setControl(QStringLiteral("Label_titulo3"), false);
        vista()->aplicarControles();
        *P.CARGARIMAGENES = false;
        m_timer2->start(INTERVALOTIMER2);
        break;
    }
    case INICIOESTIMULOPRUEBA:
        CONTROLESTIMULO = INICAMINOBIMANUALPRUEBA;
        ONTIMER();
        break;
    case INICAMINOBIMANUALPRUEBA:
        iniciarCarrera(true);
        break;
    case FINCAMINOBIMANUALPRUEBA:
        finCarrera(true);
        CONTROLESTIMULO = GUARDARFASEPRUEBA;
        ONTIMER();
        break;
    case GUARDARFASEPRUEBA:
        VISUALTITULO1(false);
        FASEENSAYO(false);
        FASEPRUEBA(false);
        PANELVISIBLEESTIMULOMENSAJES(false);
        ESTADO = prueba::PANTALLARESULTADOFASEPRUEBAS;
        if (!GUARDARRESULTADOS())
            return; // shown by the writer; the screen stays empty until F2
        ACTIVARPASOBOTONUP = false;
        CONTROLESTIMULO = PANTALLAFINAL;
        agregarRegistroSiActivo(P.NOMBRELOG + QStringLiteral(": OnTimer->ControlEstimulo=ResulFasePrueba")
                                + P.FLECHAREGISTRO);
        ONTIMER();
        break;
    case PANTALLAFINAL:
        VISUALTITULO1(false);
        FASEENSAYO(false);
        FASEPRUEBA(false);
        VISUALRESULTADOSFASEPRUEBA(false);
        VISUALTITULOFINPRUEBA(true);
        PANELVISIBLEESTIMULOMENSAJES(false);
        ESTADO = prueba::PANTALLAFINALPRUEBA;
        agregarRegistroSiActivo(P.NOMBRELOG + QStringLiteral(": OnTimer->ControlEstimulo=FinFasePrueba")
                                + P.FLECHAREGISTRO);
        break;
    default:
        break;
    }
}

void BimanualLogica::iniciarCarrera(bool evaluacion)
{
    (evaluacion ? ACTIVARFASEPRUEBA : ACTIVARFASEENSAYO) = true;
    if (entorno().fijarPerillas)
        entorno().fijarPerillas(true);
    TIEMPOINICIOCAMINO = quint64(clock().tickMs());
    MILISEGUNDOS = 0;
    VEHICULOIZQFUERA = VEHICULODERFUERA = false;
    REGISTROIZQUIERDA = REGISTRODERECHA = REGISTROCONJUNTA = false;
    MEMOINICIOIZQUIERDA = MEMOINICIODERECHA = MEMOINICIOCONJUNTA = 0;
}

void BimanualLogica::finCarrera(bool evaluacion)
{
    (evaluacion ? ACTIVARFASEPRUEBA : ACTIVARFASEENSAYO) = false;
    if (entorno().fijarPerillas)
        entorno().fijarPerillas(false);
    REGISTROFINAL();
    silenciar();
}

// ---------------------------------------------------------------------------------------------
// Timers

void BimanualLogica::Timer1Timer()
{
    if (cerrada())
        return;
    ++ticksTimer1;
    DIBUJADOCAMINOSPRUEBA();
}

void BimanualLogica::Timer2Timer()
{
    if (cerrada())
        return;
    if (ESTADO == 0) {
        m_timer2->stop();
        CARGARCAMINOSFASEENSAYO();
        if (CARGACAMINOSENSAYO)
            DIBUJADOCAMINOSPRUEBA();
        setControl(P.LABELCARGANDO, false);
        vista()->aplicarControles();
        ESTADO = prueba::INICIADO;
        CONTROLESTIMULO = INICIOCAMINOENSAYO;
        m_timer2->start(INTERVALOTIMER2);
    } else if (ESTADO == prueba::PANTALLARESULTADOFASEENSAYO && !ENTRAR__) {
        m_timer2->stop();
        CARGARCAMINOSFASEEVALUACION();
        if (CARGACAMINOSEVAL)
            DIBUJADOCAMINOSPRUEBA();
        setControl(P.LABELCARGANDO, false);
        vista()->aplicarControles();
        m_timer2->start(INTERVALOTIMER2);
        ENTRAR__ = true;
    } else {
        m_timer2->stop();
        setControl(QStringLiteral("Label_titulo3"), true);
        vista()->aplicarControles();
        *P.CARGARIMAGENES = true;
    }
}

void BimanualLogica::Timer_sonidoAltoTimer()
{
    if (cerrada())
        return;
    const bool carrera = CONTROLESTIMULO == INICAMINOBIMANUAL || CONTROLESTIMULO == INICAMINOBIMANUALPRUEBA;
    if (!carrera || !VEHICULOIZQFUERA) {
        tono(TONOALTO, false);
        m_sonidoAlto->stop();
    }
}

void BimanualLogica::Timer_sonidoBajoTimer()
{
    if (cerrada())
        return;
    const bool carrera = CONTROLESTIMULO == INICAMINOBIMANUAL || CONTROLESTIMULO == INICAMINOBIMANUALPRUEBA;
    if (!carrera || !VEHICULODERFUERA) {
        tono(TONOBAJO, false);
        m_sonidoBajo->stop();
    }
}

bool BimanualLogica::timer1Activo() const
{
    return m_timer1 && m_timer1->isActive();
}

bool BimanualLogica::timer2Activo() const
{
    return m_timer2 && m_timer2->isActive();
}

bool BimanualLogica::timerSonidoActivo(int t) const
{
    const auto &timer = t == TONOALTO ? m_sonidoAlto : m_sonidoBajo;
    return timer && timer->isActive();
}

void BimanualLogica::tono(int t, bool fuera)
{
    if (m_tonoSonando[t] == fuera)
        return;
    m_tonoSonando[t] = fuera;
    if (!tonos())
        return;
    if (fuera)
        tonos()->toneOn(t);
    else
        tonos()->toneOff(t);
}

void BimanualLogica::silenciar()
{
    tono(TONOALTO, false);
    tono(TONOBAJO, false);
}

// ---------------------------------------------------------------------------------------------
// Roads

QImage BimanualLogica::cargarCamino(const QString &archivo, const TablaCamino &tabla)
{
    const QString path = RECUR_DIR_BIMA + archivo;
    QImage img;
    if (img.load(path, "BMP") || img.load(path))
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

qint32 BimanualLogica::columnaIzq() const
{
    return columnaDisco(entorno().pointVIzq ? entorno().pointVIzq() : 0);
}

qint32 BimanualLogica::columnaDer() const
{
    return columnaDisco(entorno().pointVDer ? entorno().pointVDer() : 0);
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

void BimanualLogica::DIBUJADOCAMINOSPRUEBA()
{
    const qint32 xi = columnaIzq();
    const qint32 xd = columnaDer();
    if (ACTIVARFASEENSAYO) {
        --POS;
        if (MILISEGUNDOS >= TIEMPOENSAYOMS) {
            POS = P.POSINICIAL;
            ACTIVARFASEENSAYO = false;
            CONTROLESTIMULO = FINCAMINOBIMANUAL;
            ONTIMER();
        }
    }
    if (ACTIVARFASEPRUEBA) {
        --POS;
        if (MILISEGUNDOS >= TIEMPOPRUEBAMS) {
            POS = P.POSINICIAL;
            ACTIVARFASEPRUEBA = false;
            CONTROLESTIMULO = FINCAMINOBIMANUALPRUEBA;
            ONTIMER();
        }
    }
    if (cerrada())
        return;
    pintarCamino(IMGPANELIZQ, CAMINOIZQ, xi, m_parcheIzq);
    pintarCamino(IMGPANELDER, CAMINODER, xd, m_parcheDer);
    avisarCaminos();
    SENSADOCAMINO();
}

const TablaCamino &BimanualLogica::tablaIzq() const
{
    return (ACTIVARFASEPRUEBA || ESTADO == prueba::PANTALLAINICIOPRUEBA) ? P.CAMINOIZQ2 : P.CAMINOIZQ1;
}

const TablaCamino &BimanualLogica::tablaDer() const
{
    return (ACTIVARFASEPRUEBA || ESTADO == prueba::PANTALLAINICIOPRUEBA) ? P.CAMINODER2 : P.CAMINODER1;
}

int BimanualLogica::filaLeida() const
{
    return std::clamp(P.filaSensada(POS), 0, std::max(0, tablaIzq().cuenta - 1));
}

void BimanualLogica::SENSADOCAMINO()
{
    if (!enCarrera() || ENTROENFUNCION)
        return;
    ENTROENFUNCION = true;
    struct Salida {
        bool &f;
        ~Salida() { f = false; }
    } salida{ENTROENFUNCION};

    MILISEGUNDOS = qint32(quint32((quint64(clock().tickMs()) - TIEMPOINICIOCAMINO) & 0xFFFFFFFFu));
    const int fila = P.filaSensada(POS);
    VEHICULOIZQFUERA = !discoEnCamino(filaCamino(tablaIzq(), fila), columnaIzq());
    VEHICULODERFUERA = !discoEnCamino(filaCamino(tablaDer(), fila), columnaDer());

    // Joint, left, right: a period opens when its disc(s) leave and closes when they are back.
    abrirOCerrar(VEHICULOIZQFUERA && VEHICULODERFUERA, REGISTROCONJUNTA, MEMOINICIOCONJUNTA, CONJUNTA, true);
    abrirOCerrar(VEHICULOIZQFUERA, REGISTROIZQUIERDA, MEMOINICIOIZQUIERDA, IZQUIERDA, true);
    abrirOCerrar(VEHICULODERFUERA, REGISTRODERECHA, MEMOINICIODERECHA, DERECHA, true);

    if (VEHICULOIZQFUERA) {
        tono(TONOALTO, true);
        if (!m_sonidoAlto->isActive())
            m_sonidoAlto->start(INTERVALOTONOS);
    }
    if (VEHICULODERFUERA) {
        tono(TONOBAJO, true);
        if (!m_sonidoBajo->isActive())
            m_sonidoBajo->start(INTERVALOTONOS);
    }
}

void BimanualLogica::abrirOCerrar(bool fuera, bool &registro, qint32 &inicio, qint32 tipo, bool elevarCero)
{
    // The open flag alone tells an open period: one that opened in the run's first millisecond
    // (start 0) closes like any other.
    if (fuera) {
        if (!registro) {
            inicio = MILISEGUNDOS;
            registro = true;
        }
    } else if (registro) {
        const qint32 d = MILISEGUNDOS - inicio;
        agregarPeriodo(tipo, inicio, (d == 0 && elevarCero) ? 1 : d);
        inicio = 0;
        registro = false;
    }
}

void BimanualLogica::agregarPeriodo(qint32 tipo, qint32 inicio, qint32 duracion)
{
    const ITEMSREGBIMANUAL it{tipo, inicio, duracion};
    CONTEOPERIODOS.agregar(it);
    agregarItem(ITEMSBIMANUAL, it, m_desbordePeriodos);
}

bool BimanualLogica::VERIFICARVEHICULOSENCAMINO()
{
    const int fila = P.filaSensada(POS);
    VEHICULOIZQFUERA = !discoEnCamino(filaCamino(tablaIzq(), fila), columnaIzq());
    VEHICULODERFUERA = !discoEnCamino(filaCamino(tablaDer(), fila), columnaDer());
    return !VEHICULOIZQFUERA && !VEHICULODERFUERA;
}

void BimanualLogica::REGISTROFINAL()
{
    auto cerrar = [this](bool &registro, qint32 &inicio, qint32 tipo) {
        if (!registro)
            return;
        agregarPeriodo(tipo, inicio, MILISEGUNDOS - inicio);
        inicio = 0;
        registro = false;
    };
    cerrar(REGISTROCONJUNTA, MEMOINICIOCONJUNTA, CONJUNTA);
    cerrar(REGISTROIZQUIERDA, MEMOINICIOIZQUIERDA, IZQUIERDA);
    cerrar(REGISTRODERECHA, MEMOINICIODERECHA, DERECHA);
}

void BimanualLogica::LIMPIARARREGLO()
{
    ITEMSBIMANUAL.limpiar();
    CONTEOPERIODOS = {};
    m_desbordePeriodos = false;
}

void BimanualLogica::RESUMENRESULTADOS()
{
    // Left and right periods of any length, also those past the full list.
    ERRORES = CONTEOPERIODOS.todos.cuenta[IZQUIERDA] + CONTEOPERIODOS.todos.cuenta[DERECHA];
}

// ---------------------------------------------------------------------------------------------
// Screens

void BimanualLogica::crearControles()
{
    PruebaLogica::crearControles();
    setControl(QStringLiteral("panel_Estimulo"), false);
    setControl(QStringLiteral("panel_Estimulo_Izq"), false);
    setControl(QStringLiteral("panel_Estimulo_Der"), false);
    setControl(P.LABELCARGANDO, true, QStringLiteral("Cargando...."));
}

void BimanualLogica::VISUALTITULO1(bool v)
{
    setControl(QStringLiteral("Label_titulo1"), v);
    setControl(QStringLiteral("Label_titulo2"), v);
    setTop(QStringLiteral("Label_titulo3"), 626);
    setControl(QStringLiteral("Label_titulo3"), false); // shown by the picture timer when ready
    if (v)
        setTexto(QStringLiteral("Label_titulo3"), QStringLiteral("Presione cualquier botón o pedal para continuar"));
    vista()->aplicarControles();
}

void BimanualLogica::FASEPRUEBA(bool v)
{
    FASEENSAYO(v);
    if (v)
        setTexto(QStringLiteral("Label_titulFase"), QStringLiteral("Fase de Evaluación"));
    vista()->aplicarControles();
}

void BimanualLogica::VERLABELINSTRUCCION(bool v)
{
    setControl(QStringLiteral("Label_Instruccion1"), v);
    setControl(QStringLiteral("Label_Instruccion2"), v);
    setControl(QStringLiteral("Label_Fondo"), v);
    vista()->aplicarControles();
}

void BimanualLogica::VISUALRESULTADOSFASE(bool v)
{
    marcoResultados(v, true);
    if (v) {
        RESUMENRESULTADOS();
        setTexto(QStringLiteral("Label_Resultados2A1"), QStringLiteral("Errores: ") + QString::number(ERRORES));
        setTexto(QStringLiteral("Label_Resultados2A2"), QString());
        setTexto(QStringLiteral("Label_Resultados2A3"), QString());
    }
    vista()->aplicarControles();
}

void BimanualLogica::PANELVISIBLEESTIMULOMENSAJES(bool v)
{
    setControl(QStringLiteral("panel_Estimulo_Izq"), v);
    setControl(QStringLiteral("panel_Estimulo_Der"), v);
    vista()->aplicarControles();
}

// ---------------------------------------------------------------------------------------------
// Results

bool BimanualLogica::GUARDARRESULTADOS()
{
    QList<ITEMSREGBIMANUAL> kept;
    QStringList avisos;
    const ResultadoPrueba r = resultado(P, ITEMSBIMANUAL.lista(), CONTEOPERIODOS, clock().now(), &kept, &avisos);
    ITEMSBIMANUAL_16MS.limpiar();
    for (const ITEMSREGBIMANUAL &it : kept)
        ITEMSBIMANUAL_16MS.agregar(it);
    for (const QString &a : avisos)
        Dialogs::message(a, vista()->widgetPadre());
    return guardarResultados(r, vista()->widgetPadre());
}

} // namespace klov
