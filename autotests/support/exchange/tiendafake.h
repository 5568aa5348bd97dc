#pragma once
// The maker's store on the local HTTPS fake: login, firmware query and logout answers, and the
// station settings that point the update check at it (URLTIENDA, store account, CERTIFICADOSCA,
// panel serial, on-line use). Also a stand-in main window holding Label_DescargaAct and
// Button_ReiniciarInstalar, as the download's end shows them.
#include "exchange/actualizacion/actualizacion.h"
#include "core/servicios.h"
#include "servidorhttpsfake.h"
#include "core/configuracion.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace klov::testing {

inline const QByteArray LOGIN_TIENDA = R"({"sessid":"S3SS10N","session_name":"SESSabc","token":"T0K3N","user":{"uid":"7"}})";

class TiendaFake {
public:
    TiendaFake()
    {
        ESTACION.reset();
        CONFIGURACION.reset();
        INTERCAMBIO.reset();
        ACTUALIZACION.reset();
        ESTACION.URLTIENDA = servidor.base();
        ESTACION.CERTIFICADOSCA = ServidorHttpsFake::archivoCa();
        ESTACION.PASSWORDTIENDA = QStringLiteral("clave-tienda");
        ESTACION.SETSERIALPANEL = QStringLiteral("1234");
        CONFIGURACION.USONOFUERADELINEA = true;
        // Login and logout answer this way unless a test queues other answers for them.
        servidor.setManejador([](const PeticionRegistrada &p) {
            if (p.ruta == "/storews/user/login.json")
                return RespuestaGuionada::texto(LOGIN_TIENDA);
            if (p.ruta == "/storews/user/logout.json")
                return RespuestaGuionada::texto("[true]\n");
            return RespuestaGuionada::texto("no encontrado", 404);
        });
    }
    ~TiendaFake()
    {
        ESTACION.reset();
        CONFIGURACION.reset();
        INTERCAMBIO.reset();
        ACTUALIZACION.reset();
    }

    // One offer as the store lists it; the package address is on this server unless given.
    static QByteArray oferta(const QString &archivo, const QString &version = QStringLiteral("2.0.0.7"),
                             const QString &titulo = QStringLiteral("KLOV 2.0.0.7"))
    {
        return QStringLiteral(R"([{"nid":"41","title":"%1","field_texto_al_usuario":"Mejoras de la prueba de frenado",)"
                              R"("field_registro_modelo":"MUV-ZUQ","field_archivo":"%2","field_version_software":"%3"}])")
            .arg(titulo, archivo, version)
            .toUtf8();
    }
    QString direccion(const QString &ruta) const { return servidor.base() + ruta; }
    void ofrecer(const QByteArray &respuesta) { servidor.agregar("/storews/firmware.json", RespuestaGuionada::texto(respuesta)); }

    QList<QByteArray> rutas() const
    {
        QList<QByteArray> out;
        for (const auto &p : servidor.peticiones())
            out << p.ruta;
        return out;
    }

    ServidorHttpsFake servidor;
};

// The main window's download label and install button, hidden as the window creates them.
class VentanaPrincipalFake : public QWidget {
public:
    VentanaPrincipalFake()
    {
        Label_DescargaAct = new QLabel(this);
        Label_DescargaAct->setObjectName(QStringLiteral("Label_DescargaAct"));
        Label_DescargaAct->hide();
        Button_ReiniciarInstalar = new QPushButton(QStringLiteral("Reiniciar e Instalar"), this);
        Button_ReiniciarInstalar->setObjectName(QStringLiteral("Button_ReiniciarInstalar"));
        Button_ReiniciarInstalar->hide();
    }
    QLabel *Label_DescargaAct;
    QPushButton *Button_ReiniciarInstalar;
};

} // namespace klov::testing
