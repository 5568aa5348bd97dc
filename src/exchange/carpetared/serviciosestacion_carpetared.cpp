// The network share and SFTP services of the station.
#include "exchange/carpetared/archivosplanos.h"
#include "exchange/carpetared/archivossolicitud.h"
#include "exchange/carpetared/carpetared.h"
#include "exchange/listapacientes.h"
#include "exchange/serviciosestacion.h"

#include <QCheckBox>

namespace klov {

void CarpetaEstacion::INICIARHILOCARPETARED()
{
    klov::INICIARHILOCARPETARED();
}

void CarpetaEstacion::CONEXIONCARPETAREDSINHILO()
{
    klov::CONEXIONCARPETAREDSINHILO();
}

QString CarpetaEstacion::OBTENERRUTACOMPARTIDA(const QString &carpetaRed)
{
    return klov::OBTENERRUTACOMPARTIDA(carpetaRed);
}

QString CarpetaEstacion::GETDATOSUSUARIOCARPETA(const QString &cedula)
{
    const VistaPrincipal v = vistaPrincipal();
    return klov::GETDATOSUSUARIOCARPETA(cedula, v.CheckBox_VerPacieAnteriores && v.CheckBox_VerPacieAnteriores->isChecked());
}

ResumenEscrito CarpetaEstacion::ENVIARARCHPLANODOCUMENTOACTUAL(const QString &numeroDocumento, const QString &tipoDoc)
{
    return klov::ENVIARARCHPLANODOCUMENTOACTUAL(numeroDocumento, tipoDoc);
}

bool CarpetaEstacion::ENVIODATOSRED(const QString &numeroDocumento, const QString &tipoDoc, qint32 numeroExamen)
{
    return klov::ENVIODATOSRED(numeroDocumento, tipoDoc, QString::number(numeroExamen)) == 1;
}

bool CarpetaEstacion::REENVIARARCHPLANODOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal)
{
    return klov::REENVIARARCHPLANODOCUMENTO(numeroDocumento, fechaFinal);
}

void CarpetaEstacion::VERLISTADOPACIENTES()
{
    klov::VERLISTADOPACIENTES();
}

} // namespace klov
