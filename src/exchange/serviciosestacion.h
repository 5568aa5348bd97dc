#pragma once
// The station's remote exchange: one implementation per peer of the interfaces of
// core/servicios.h, each in files of its own, and ServiciosEstacion, the four together, which
// the program installs.
#include "core/servicios.h"

namespace klov {

// Web system: account check, queue intake and mark, submission, cancellation
// (serviciosweb.cpp; webquvo.cpp, webcola.cpp, webenvio.cpp).
class WebEstacion : public ServicioWeb {
public:
    bool VERIFICARUSUARIOQUVOWEB(const QString &usuario, const QString &password) override;
    QString GETDATOSUSUARIOQUVOWEB(const QString &cedula) override;
    bool PACIENTEENESTECONSULTORIO(const QString &cedula, const QString &marca) override;
    bool CANCELARPRUEBAQUVOWEB() override;
    int ENVIODATOSQUVOWEB(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                          const QString &datosBimanuGruesa = QString()) override;
    int ENVIODATOSQUVOWEBGUARDADO(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                                  const QString &numeroReferencia) override;
};

// Network share and SFTP: connection, request files, patient list, summary and flat files
// (serviciosestacion_carpetared.cpp; carpetared.cpp, archivossolicitud.cpp, listapacientes.cpp,
// archivosplanos.cpp).
class CarpetaEstacion : public ServicioCarpeta {
public:
    void INICIARHILOCARPETARED() override;
    void CONEXIONCARPETAREDSINHILO() override;
    QString OBTENERRUTACOMPARTIDA(const QString &carpetaRed) override;
    QString GETDATOSUSUARIOCARPETA(const QString &cedula) override;
    ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &numeroDocumento, const QString &tipoDoc) override;
    bool ENVIODATOSRED(const QString &numeroDocumento, const QString &tipoDoc, qint32 numeroExamen) override;
    bool REENVIARARCHPLANODOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) override;
    void VERLISTADOPACIENTES() override;
};

// Mailbox: the sender thread and the resend of one exam (serviciosweb.cpp; webbuzon.cpp).
class BuzonEstacion : public ServicioBuzon {
public:
    void INICIARHILOBUZON() override;
    bool REENVIARDOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal) override;
};

// Updates: check, download, hand-over to the updater (actualizacionservicios.cpp;
// actualizacion.cpp).
class ActualizacionEstacion : public ServicioActualizacion {
public:
    QString CONEXIONACTUALIZACION() override;
    void REINICIARINSTALAR() override;
};

// The four together: what the program installs (setServicios(&serviciosEstacion())).
class ServiciosEstacion : public WebEstacion, public CarpetaEstacion, public BuzonEstacion, public ActualizacionEstacion {};

// The services the station program installs at start.
ServiciosEstacion &serviciosEstacion();

} // namespace klov
