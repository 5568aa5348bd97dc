#pragma once
// Panel component check: each hand button and pedal lights its own square while it is held, each
// knob or lever moves a marker along its scale, the two tones can be played while a button is
// held, and the panel is switched between knob mode ("A") and lever mode ("B"). The settings
// menu makes the window the panel link's component-check receiver while it is shown.
#include "core/panellink.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace klov {
class TAlplayersound;

// A plain panel whose content is painted by its owner.
class PanelPintado : public QWidget {
public:
    PanelPintado(QWidget *parent, std::function<void(QPainter &, const QSize &)> pintar);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::function<void(QPainter &, const QSize &)> m_pintar;
};

// Box of a knob scale's marker on a panel of size w x h for the value v (0..254).
QRect MARCADORPERILLA(int w, int h, int v);
} // namespace klov

class TFrTesteoComponentes : public QDialog, public klov::PanelEventTarget {
    Q_OBJECT
public:
    explicit TFrTesteoComponentes(QWidget *owner = nullptr);
    ~TFrTesteoComponentes() override;

    QPushButton *Button_ProbarTonoAlto = nullptr;
    QPushButton *Button_ProbarTonoBajo = nullptr;
    QLabel *Label_Perillas = nullptr;
    QLabel *Label_Palancas = nullptr;
    klov::PanelPintado *Panel_testPerilla2 = nullptr; // left knob or lever (POINTVIZQ)
    klov::PanelPintado *Panel_testPerilla1 = nullptr; // right knob or lever (POINTVDER)
    klov::PanelPintado *panel_Frame_Indicativos = nullptr;
    QPushButton *Button_VolverMenuAnterior = nullptr;

    // Held inputs: left hand, right hand, left foot, right foot.
    bool IMGESTIMULO1_MARC = false;
    bool IMGESTIMULO2_MARC = false;
    bool IMGESTIMULO3_MARC = false;
    bool IMGESTIMULO4_MARC = false;
    bool modoPalancas() const { return m_palancas; }

    // Panel link entry points.
    void ONPRESIONAR(quint32 CAPTURETIEMPO) override;
    void ONSOLTAR(quint32 CAPTURETIEMPO) override;
    void WAITSYNC() override {}
    void CHANGEPERILLAS() override;

public slots:
    void Label_PerillasClick();
    void Label_PalancasClick();
    void Button_VolverMenuAnteriorClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    void FormCreate();
    void FormClose();
    void marcarEntradas();
    void mostrarModo(bool palancas);
    void pintarIndicativos(QPainter &p);
    QImage m_escena;
    quint32 m_tiempo = 0;
    bool m_palancas = false;
    bool m_cerrada = false;
    std::unique_ptr<klov::TAlplayersound> m_tonos;
};
