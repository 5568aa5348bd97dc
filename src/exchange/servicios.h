#pragma once
// Stand-in of the remote-exchange services (the interface Servicios and servicios() /
// setServicios() are core/servicios.h): each call writes "<servicio>: función no disponible
// todavía" to the day log and returns "not done" (false, 0 or an empty text). The station's
// implementation ServiciosEstacion (exchange/serviciosestacion.h) starts from it.
#include "core/servicios.h"

namespace klov {

// Stand-in: logs "<servicio>: función no disponible todavía" and reports "not done".
class ServiciosNoDisponibles : public Servicios {
public:
    void INICIARHILOCARPETARED() override;
    void INICIARHILOBUZON() override;
    bool VERIFICARUSUARIOQUVOWEB(const QString &usuario, const QString &password) override;
    bool MOSTRARLOGINQUVOWEB(QWidget *parent) override;
    QString GETDATOSUSUARIOQUVOWEB(const QString &cedula) override;
    bool PACIENTEENESTECONSULTORIO(const QString &cedula, const QString &marca) override;
    bool CANCELARPRUEBAQUVOWEB() override;
    int ENVIODATOSQUVOWEB(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                          const QString &datosBimanuGruesa = QString()) override;
    int ENVIODATOSQUVOWEBGUARDADO(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                                  const QString &numeroReferencia) override;
    bool REENVIARDOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) override;
    void Button_QuvoWebClick(QWidget *mainWindow) override;
    void CONEXIONCARPETAREDSINHILO() override;
    QString OBTENERRUTACOMPARTIDA(const QString &carpetaRed) override;
    QString GETDATOSUSUARIOCARPETA(const QString &cedula) override;
    bool ENVIARARCHPLANODOCUMENTOACTUAL(const QString &numeroDocumento, const QString &tipoDoc) override;
    bool ENVIODATOSRED(const QString &numeroDocumento, const QString &tipoDoc, qint32 numeroExamen) override;
    bool REENVIARARCHPLANODOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) override;
    void VERLISTADOPACIENTES() override;
    QString CONEXIONACTUALIZACION() override;
    void Button_ReiniciarInstalarClick() override;

    // The day-log line of a service that is not available: name + ": función no disponible todavía".
    static QString lineaNoDisponible(const QString &servicio);
};

} // namespace klov
