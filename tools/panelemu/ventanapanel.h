#pragma once
// A window over the panel emulator, for a person who takes the tests without a panel: the hand
// buttons and pedals as buttons (held with the mouse or with keys), the two knobs and the two
// levers as sliders (moved with the mouse or with keys), and what the station last sent.
//
// Keys, while the window has the keyboard focus:
//   F  left hand       J  right hand       V  left pedal       N  right pedal
//   A / S  left knob or lever (the one of the current mode) down / up
//   K / L  right knob or lever down / up
// Inputs are held as long as their key or mouse button is; several at once are one input mask.
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QSet>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace klov {

class PanelEmulator;

class VentanaPanel : public QWidget {
    Q_OBJECT
public:
    // Input bits of the panel's frames.
    enum Entrada { ManoIzquierda = 1, ManoDerecha = 2, PedalIzquierdo = 4, PedalDerecho = 8 };

    explicit VentanaPanel(PanelEmulator *emulador, QWidget *parent = nullptr);

    // Knob and lever steps per second while a key is held.
    static constexpr int kPasosPorSegundo = 120;
    // The held inputs (mouse and keys together).
    int entradas() const { return m_entradas; }

    QPushButton *boton(Entrada e) const;
    QSlider *perillaIzquierda() const { return m_perillaIzq; }
    QSlider *perillaDerecha() const { return m_perillaDer; }
    QSlider *palancaIzquierda() const { return m_palancaIzq; }
    QSlider *palancaDerecha() const { return m_palancaDer; }
    QLabel *etiquetaModo() const { return m_modo; }
    QLabel *etiquetaComandos() const { return m_comandos; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fijarEntrada(int bit, bool sostenida, int fuente);
    void enviarEntradas();
    void alRecibirComando(const QByteArray &comando);
    void actualizarModo();
    void moverConTeclas();
    QSlider *deslizador(bool izquierdo) const;
    void enviarControles(bool perillas);

    PanelEmulator *m_emu;
    QPushButton *m_botones[4] = {};
    QSlider *m_perillaIzq = nullptr, *m_perillaDer = nullptr, *m_palancaIzq = nullptr, *m_palancaDer = nullptr;
    QLabel *m_modo = nullptr;
    QLabel *m_comandos = nullptr;
    QTimer *m_teclasTimer = nullptr;
    // Held inputs per source: bit 0 mouse, bit 1 key, per input.
    int m_fuentes[4] = {};
    int m_entradas = 0;
    QSet<int> m_teclasControl; // control keys held
    double m_restoIzq = 0, m_restoDer = 0;
    qint64 m_ultimoPasoMs = 0;
    bool m_enLote = false; // both sliders of a key step set: one frame for the two
    QElapsedTimer m_reloj;
    // The last commands, oldest first, a run of the same command as one entry with its count.
    QList<QPair<QByteArray, int>> m_ultimos;
};

} // namespace klov
