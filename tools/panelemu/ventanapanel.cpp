// Window over the panel emulator.
#include "panelemu/ventanapanel.h"

#include "panelemu/panelemulator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace klov {

namespace {

constexpr int kMaxComandos = 12;
constexpr int kPasoTeclasMs = 15;

struct TeclaEntrada {
    int tecla;
    int indice; // 0 left hand, 1 right hand, 2 left pedal, 3 right pedal
};
constexpr TeclaEntrada kTeclasEntrada[] = {{Qt::Key_F, 0}, {Qt::Key_J, 1}, {Qt::Key_V, 2}, {Qt::Key_N, 3}};

int indiceDeTecla(int tecla)
{
    for (const TeclaEntrada &t : kTeclasEntrada) {
        if (t.tecla == tecla)
            return t.indice;
    }
    return -1;
}

bool esTeclaControl(int tecla)
{
    return tecla == Qt::Key_A || tecla == Qt::Key_S || tecla == Qt::Key_K || tecla == Qt::Key_L;
}

enum Fuente { Raton = 1, Teclado = 2 };

} // namespace

VentanaPanel::VentanaPanel(PanelEmulator *emulador, QWidget *parent)
    : QWidget(parent)
    , m_emu(emulador)
{
    setObjectName(QStringLiteral("VentanaPanel"));
    setWindowTitle(QStringLiteral("Panel emulado"));
    setFocusPolicy(Qt::StrongFocus);
    m_reloj.start();

    auto *raiz = new QVBoxLayout(this);

    auto *grupoBotones = new QGroupBox(QStringLiteral("Botones y pedales (mantener pulsado: ratón o tecla)"), this);
    auto *rejilla = new QGridLayout(grupoBotones);
    const QString textos[4] = {QStringLiteral("Mano izquierda\n[F]"), QStringLiteral("Mano derecha\n[J]"),
                               QStringLiteral("Pedal izquierdo\n[V]"), QStringLiteral("Pedal derecho\n[N]")};
    const char *nombres[4] = {"Boton_ManoIzquierda", "Boton_ManoDerecha", "Boton_PedalIzquierdo", "Boton_PedalDerecho"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(textos[i], grupoBotones);
        b->setObjectName(QString::fromLatin1(nombres[i]));
        b->setFocusPolicy(Qt::NoFocus); // keys go to the window, Space never clicks a button
        b->setMinimumSize(150, 56);
        connect(b, &QPushButton::pressed, this, [this, i] { fijarEntrada(i, true, Raton); });
        connect(b, &QPushButton::released, this, [this, i] { fijarEntrada(i, false, Raton); });
        rejilla->addWidget(b, i / 2, i % 2);
        m_botones[i] = b;
    }
    raiz->addWidget(grupoBotones);

    auto *grupoControles = new QGroupBox(QStringLiteral("Perillas y palancas (0 a 254)"), this);
    auto *controles = new QGridLayout(grupoControles);
    auto nuevo = [&](const QString &nombre, const QString &texto, int fila, int columna) {
        auto *s = new QSlider(Qt::Horizontal, grupoControles);
        s->setObjectName(nombre);
        s->setRange(0, 254);
        s->setValue(127);
        s->setFocusPolicy(Qt::NoFocus);
        s->setMinimumWidth(150);
        auto *l = new QLabel(texto, grupoControles);
        auto *valor = new QLabel(QStringLiteral("127"), grupoControles);
        valor->setMinimumWidth(valor->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        connect(s, &QSlider::valueChanged, valor, [valor](int v) { valor->setNum(v); });
        controles->addWidget(l, fila * 2, columna * 2, 1, 2);
        controles->addWidget(s, fila * 2 + 1, columna * 2);
        controles->addWidget(valor, fila * 2 + 1, columna * 2 + 1);
        return s;
    };
    m_perillaIzq = nuevo(QStringLiteral("Slider_PerillaIzquierda"), QStringLiteral("Perilla izquierda [A / S]"), 0, 0);
    m_perillaDer = nuevo(QStringLiteral("Slider_PerillaDerecha"), QStringLiteral("Perilla derecha [K / L]"), 0, 1);
    m_palancaIzq = nuevo(QStringLiteral("Slider_PalancaIzquierda"), QStringLiteral("Palanca izquierda [A / S]"), 1, 0);
    m_palancaDer = nuevo(QStringLiteral("Slider_PalancaDerecha"), QStringLiteral("Palanca derecha [K / L]"), 1, 1);
    // The sliders start at the emulator's values (--knobs).
    m_perillaIzq->setValue(m_emu->knob(true));
    m_perillaDer->setValue(m_emu->knob(false));
    m_palancaIzq->setValue(m_emu->lever(true));
    m_palancaDer->setValue(m_emu->lever(false));
    auto knobs = [this] {
        if (!m_enLote)
            enviarControles(true);
    };
    auto levers = [this] {
        if (!m_enLote)
            enviarControles(false);
    };
    connect(m_perillaIzq, &QSlider::valueChanged, this, knobs);
    connect(m_perillaDer, &QSlider::valueChanged, this, knobs);
    connect(m_palancaIzq, &QSlider::valueChanged, this, levers);
    connect(m_palancaDer, &QSlider::valueChanged, this, levers);
    raiz->addWidget(grupoControles);

    auto *grupoEstacion = new QGroupBox(QStringLiteral("Lo que envía la estación"), this);
    auto *estacion = new QVBoxLayout(grupoEstacion);
    m_modo = new QLabel(grupoEstacion);
    m_modo->setObjectName(QStringLiteral("Label_Modo"));
    m_comandos = new QLabel(grupoEstacion);
    m_comandos->setObjectName(QStringLiteral("Label_Comandos"));
    m_comandos->setWordWrap(true);
    m_comandos->setTextFormat(Qt::PlainText);
    m_comandos->setMinimumHeight(m_comandos->fontMetrics().lineSpacing() * 2);
    estacion->addWidget(m_modo);
    estacion->addWidget(m_comandos);
    raiz->addWidget(grupoEstacion);

    auto *ayuda = new QLabel(QStringLiteral("Las teclas actúan mientras esta ventana tiene el foco (haga clic en ella)."), this);
    ayuda->setWordWrap(true);
    raiz->addWidget(ayuda);

    m_teclasTimer = new QTimer(this);
    m_teclasTimer->setTimerType(Qt::PreciseTimer);
    m_teclasTimer->setInterval(kPasoTeclasMs);
    connect(m_teclasTimer, &QTimer::timeout, this, &VentanaPanel::moverConTeclas);

    connect(m_emu, &PanelEmulator::commandReceived, this, &VentanaPanel::alRecibirComando);
    actualizarModo();
    m_comandos->setText(QStringLiteral("(nada todavía)"));
}

QPushButton *VentanaPanel::boton(Entrada e) const
{
    switch (e) {
    case ManoIzquierda:
        return m_botones[0];
    case ManoDerecha:
        return m_botones[1];
    case PedalIzquierdo:
        return m_botones[2];
    case PedalDerecho:
        return m_botones[3];
    }
    return nullptr;
}

void VentanaPanel::fijarEntrada(int indice, bool sostenida, int fuente)
{
    const int antes = m_fuentes[indice];
    m_fuentes[indice] = sostenida ? (antes | fuente) : (antes & ~fuente);
    if ((antes != 0) == (m_fuentes[indice] != 0))
        return; // held by the other source as well: no change on the panel
    m_botones[indice]->setDown(m_fuentes[indice] != 0);
    enviarEntradas();
}

void VentanaPanel::enviarEntradas()
{
    int mascara = 0;
    for (int i = 0; i < 4; ++i) {
        if (m_fuentes[i])
            mascara |= 1 << i;
    }
    if (mascara == m_entradas)
        return;
    m_entradas = mascara;
    if (mascara)
        m_emu->press(mascara);
    else
        m_emu->release();
}

QSlider *VentanaPanel::deslizador(bool izquierdo) const
{
    if (m_emu->mode() == PanelEmulator::KnobMode)
        return izquierdo ? m_perillaIzq : m_perillaDer;
    return izquierdo ? m_palancaIzq : m_palancaDer;
}

void VentanaPanel::keyPressEvent(QKeyEvent *event)
{
    const int tecla = event->key();
    const int indice = indiceDeTecla(tecla);
    if (indice >= 0) {
        if (!event->isAutoRepeat())
            fijarEntrada(indice, true, Teclado);
        event->accept();
        return;
    }
    if (esTeclaControl(tecla)) {
        if (!event->isAutoRepeat() && !m_teclasControl.contains(tecla)) {
            m_teclasControl.insert(tecla);
            if (!m_teclasTimer->isActive()) {
                m_ultimoPasoMs = m_reloj.elapsed();
                m_restoIzq = m_restoDer = 0;
                m_teclasTimer->start();
            }
            // One step at once, so that a short tap moves the control too.
            const bool izq = tecla == Qt::Key_A || tecla == Qt::Key_S;
            const int paso = (tecla == Qt::Key_S || tecla == Qt::Key_L) ? 1 : -1;
            QSlider *s = deslizador(izq);
            s->setValue(s->value() + paso);
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VentanaPanel::keyReleaseEvent(QKeyEvent *event)
{
    const int tecla = event->key();
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const int indice = indiceDeTecla(tecla);
    if (indice >= 0) {
        fijarEntrada(indice, false, Teclado);
        event->accept();
        return;
    }
    if (esTeclaControl(tecla)) {
        m_teclasControl.remove(tecla);
        if (m_teclasControl.isEmpty())
            m_teclasTimer->stop();
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void VentanaPanel::focusOutEvent(QFocusEvent *event)
{
    // A key let go while another window had the focus never comes here: nothing stays held.
    for (int i = 0; i < 4; ++i) {
        if (m_fuentes[i] & Teclado)
            fijarEntrada(i, false, Teclado);
    }
    m_teclasControl.clear();
    m_teclasTimer->stop();
    QWidget::focusOutEvent(event);
}

void VentanaPanel::moverConTeclas()
{
    const qint64 ahora = m_reloj.elapsed();
    const double pasos = double(ahora - m_ultimoPasoMs) * kPasosPorSegundo / 1000.0;
    m_ultimoPasoMs = ahora;
    auto direccion = [this](int menos, int mas) {
        return (m_teclasControl.contains(mas) ? 1 : 0) - (m_teclasControl.contains(menos) ? 1 : 0);
    };
    m_restoIzq += pasos * direccion(Qt::Key_A, Qt::Key_S);
    m_restoDer += pasos * direccion(Qt::Key_K, Qt::Key_L);
    const int di = int(m_restoIzq), dd = int(m_restoDer);
    m_restoIzq -= di;
    m_restoDer -= dd;
    if (di == 0 && dd == 0)
        return;
    // Both sides in one frame.
    QSlider *izq = deslizador(true);
    QSlider *der = deslizador(false);
    const int antes = izq->value() * 256 + der->value();
    m_enLote = true;
    izq->setValue(izq->value() + di);
    der->setValue(der->value() + dd);
    m_enLote = false;
    if (izq->value() * 256 + der->value() != antes)
        enviarControles(izq == m_perillaIzq);
}

void VentanaPanel::enviarControles(bool perillas)
{
    if (perillas)
        m_emu->setKnobs(m_perillaIzq->value(), m_perillaDer->value());
    else
        m_emu->setLevers(m_palancaIzq->value(), m_palancaDer->value());
}

void VentanaPanel::alRecibirComando(const QByteArray &comando)
{
    if (!m_ultimos.isEmpty() && m_ultimos.last().first == comando) {
        ++m_ultimos.last().second;
    } else {
        m_ultimos.append({comando, 1});
        while (m_ultimos.size() > kMaxComandos)
            m_ultimos.removeFirst();
    }
    QStringList partes;
    for (const auto &[c, n] : m_ultimos)
        partes << (n > 1 ? QStringLiteral("%1 ×%2").arg(QString::fromLatin1(c)).arg(n) : QString::fromLatin1(c));
    m_comandos->setText(QStringLiteral("Últimos comandos: ") + partes.join(QStringLiteral("  ")));
    if (comando == "A" || comando == "B" || comando == "F" || comando == "FY")
        actualizarModo();
}

void VentanaPanel::actualizarModo()
{
    const bool perillas = m_emu->mode() == PanelEmulator::KnobMode;
    m_modo->setText(QStringLiteral("Modo: %1%2")
                        .arg(perillas ? QStringLiteral("perillas (\"A\")") : QStringLiteral("palancas (\"B\")"),
                             m_emu->streaming() ? QStringLiteral(" · cuadros de pantalla (\"FY\")") : QString()));
}

} // namespace klov
