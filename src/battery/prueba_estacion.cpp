// The station's side of a test's environment: the exam's clock, panel link, tone player,
// configuration and main-window state.
#include "battery/prueba.h"

#include "platform/paths.h"

#include "core/configuracion.h"
#include "core/principal.h"
#include "core/panellink.h"
#include "core/registro.h"
#include "core/relojexamen.h"
#include "battery/alplayersound.h"

namespace klov {

namespace {

// Commands go through the panel link's shared port (nothing when there is none).
class EnlacePanel : public PanelSink {
public:
    void sendPanel(const QByteArray &command) override { panelSend(command); }
};

// The window's tone player: built and started silent at creation, stopped and closed at close.
class ReproductorVentana : public ToneSink {
public:
    explicit ReproductorVentana(int mix)
    {
        INICIALICE();
        m_player = std::make_unique<TAlplayersound>();
        m_player->CREACIONTONOS(mix);
        m_player->VOLUMENCONTROL(volumenTonos());
        m_player->PLAY();
        m_player->VOLUMENCONTROL(0);
    }
    ~ReproductorVentana() override
    {
        m_player->STOP();
        m_player->CLOSE();
        m_player.reset();
        FINALICE();
    }
    void toneOn(int tone) override { m_player->toneOn(tone); }
    void toneOff(int tone) override { m_player->toneOff(tone); }

private:
    std::unique_ptr<TAlplayersound> m_player;
};

} // namespace

PruebaEntorno PruebaEntorno::estacion()
{
    static SystemRandom random;
    static EnlacePanel enlace;
    PruebaEntorno e;
    e.clock = &relojExamen();
    e.random = &random;
    e.panel = &enlace;
    e.crearTonos = [](int mix) -> std::unique_ptr<ToneSink> { return std::make_unique<ReproductorVentana>(mix); };
    e.pointBoton = [] { return PANELLINK.POINTBOTON; };
    e.pointBotonPush = [] { return PANELLINK.POINTBOTONPUSH; };
    e.apagarPerillas = [] { PANELLINK.PERILLASBIMANUAL = false; };
    e.fijarPerillas = [](bool on) { PANELLINK.PERILLASBIMANUAL = on; };
    e.pointVIzq = [] { return PANELLINK.POINTVIZQ; };
    e.pointVDer = [] { return PANELLINK.POINTVDER; };
    e.vsync = PANELLINK.VSYNC;
    e.modoTestVelRespuesta = PRINCIPAL.MODOTESTVELRESPUESTA;
    e.guardarLogEvent = CONFIGURACION.GUADARLOGEVENT;
    e.ajusteBarrasAncho = CONFIGURACION.AJUSTEBARRASTESTANCHO;
    e.ajusteBarrasEspacio = CONFIGURACION.AJUSTEBARRASTESTESPACIO;
    e.prepararPrincipal = [] { PRINCIPAL.DIRAPP_ = programDir(); };
    e.registroPrincipal = [](const QStringList &lines) {
        REGISTRO.append(lines);
        REGISTRO.save();
    };
    return e;
}

} // namespace klov
