#pragma once
// The station's remote exchange: the services that are built override the stand-in's methods;
// what is not built yet keeps the stand-in's "función no disponible todavía".
//
// Each area keeps its code in files of its own and only declares its overrides in its section
// below.
#include "exchange/servicios.h"

namespace klov {

class ServiciosEstacion : public ServiciosNoDisponibles {
public:
    // ==== Web system: session, queue, login window, submission, cancellation, mailbox, browser ====
    // (serviciosweb.cpp, webquvo.cpp, webnavegador.cpp, formloginquvoweb.cpp)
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
    void INICIARHILOBUZON() override;

    // ==== end of the web system's section ====


    // ==== Network share and SFTP: share paths, connection, request files, patient list, summaries ====
    // (serviciosestacion_carpetared.cpp)
    void INICIARHILOCARPETARED() override;
    void CONEXIONCARPETAREDSINHILO() override;
    QString OBTENERRUTACOMPARTIDA(const QString &carpetaRed) override;
    QString GETDATOSUSUARIOCARPETA(const QString &cedula) override;
    bool ENVIARARCHPLANODOCUMENTOACTUAL(const QString &numeroDocumento, const QString &tipoDoc) override;
    bool ENVIODATOSRED(const QString &numeroDocumento, const QString &tipoDoc, qint32 numeroExamen) override;
    bool REENVIARARCHPLANODOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) override;
    void VERLISTADOPACIENTES() override;

    // ==== end of the share's section ====


    // ==== Updates: check, download, hand-over to the updater ====
    // (actualizacion.cpp, actualizacionservicios.cpp)
    QString CONEXIONACTUALIZACION() override;
    void Button_ReiniciarInstalarClick() override;

    // ==== end of the updates' section ====
};

// The services the station program installs at start.
ServiciosEstacion &serviciosEstacion();

} // namespace klov
