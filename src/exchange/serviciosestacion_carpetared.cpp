// The network share and SFTP services of the station.
#include "exchange/archivosplanos.h"
#include "exchange/archivossolicitud.h"
#include "exchange/carpetared.h"
#include "exchange/listapacientes.h"
#include "exchange/serviciosestacion.h"

#include <QCheckBox>

namespace klov {

void ServiciosEstacion::INICIARHILOCARPETARED()
{
    klov::INICIARHILOCARPETARED();
}

void ServiciosEstacion::CONEXIONCARPETAREDSINHILO()
{
    klov::CONEXIONCARPETAREDSINHILO();
}

QString ServiciosEstacion::OBTENERRUTACOMPARTIDA(const QString &carpetaRed)
{
    return klov::OBTENERRUTACOMPARTIDA(carpetaRed);
}

QString ServiciosEstacion::GETDATOSUSUARIOCARPETA(const QString &cedula)
{
    const VistaPrincipal v = vistaPrincipal();
    return klov::GETDATOSUSUARIOCARPETA(cedula, v.CheckBox_VerPacieAnteriores && v.CheckBox_VerPacieAnteriores->isChecked());
}

bool ServiciosEstacion::ENVIARARCHPLANODOCUMENTOACTUAL(const QString &numeroDocumento, const QString &tipoDoc)
{
    return klov::ENVIARARCHPLANODOCUMENTOACTUAL(numeroDocumento, tipoDoc);
}

bool ServiciosEstacion::ENVIODATOSRED(const QString &numeroDocumento, const QString &tipoDoc, qint32 numeroExamen)
{
    return klov::ENVIODATOSRED(numeroDocumento, tipoDoc, QString::number(numeroExamen)) == 1;
}

bool ServiciosEstacion::REENVIARARCHPLANODOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal)
{
    return klov::REENVIARARCHPLANODOCUMENTO(numeroDocumento, fechaFinal);
}

void ServiciosEstacion::VERLISTADOPACIENTES()
{
    klov::VERLISTADOPACIENTES();
}

} // namespace klov
