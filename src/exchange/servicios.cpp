#include "exchange/servicios.h"

#include "platform/daylog.h"

#include <QStringList>

namespace klov {

namespace {
void noDisponible(const char *servicio)
{
    DayLog::append(ServiciosNoDisponibles::lineaNoDisponible(QString::fromUtf8(servicio)));
}
} // namespace

QString ServiciosNoDisponibles::lineaNoDisponible(const QString &servicio)
{
    return lineaServicioNoDisponible(servicio);
}

void ServiciosNoDisponibles::INICIARHILOCARPETARED() { noDisponible("Conexión a la carpeta de red"); }
void ServiciosNoDisponibles::INICIARHILOBUZON() { noDisponible("Envío de buzón"); }

bool ServiciosNoDisponibles::VERIFICARUSUARIOQUVOWEB(const QString &, const QString &)
{
    noDisponible("Verificación de usuario Quvo Web");
    return false;
}

bool ServiciosNoDisponibles::MOSTRARLOGINQUVOWEB(QWidget *)
{
    noDisponible("Login Quvo Web");
    return false;
}

QString ServiciosNoDisponibles::GETDATOSUSUARIOQUVOWEB(const QString &)
{
    noDisponible("Datos del evaluado en Quvo Web");
    return QString();
}

bool ServiciosNoDisponibles::PACIENTEENESTECONSULTORIO(const QString &, const QString &)
{
    noDisponible("Marca de consultorio en Quvo Web");
    return false;
}

bool ServiciosNoDisponibles::CANCELARPRUEBAQUVOWEB()
{
    noDisponible("Cancelación de prueba en Quvo Web");
    return false;
}

int ServiciosNoDisponibles::ENVIODATOSQUVOWEB(const QString &, const QString &, const QString &, const QString &)
{
    noDisponible("Envío de resultados a Quvo Web");
    return 0;
}

int ServiciosNoDisponibles::ENVIODATOSQUVOWEBGUARDADO(const QString &, const QString &, const QString &, const QString &)
{
    noDisponible("Envío de resultados a Quvo Web");
    return 0;
}

bool ServiciosNoDisponibles::REENVIARDOCUMENTO(const QString &, const QString &)
{
    noDisponible("Reenvío de resultados a Quvo Web");
    return false;
}

void ServiciosNoDisponibles::Button_QuvoWebClick(QWidget *) { noDisponible("Navegador Quvo Web"); }
void ServiciosNoDisponibles::CONEXIONCARPETAREDSINHILO() { noDisponible("Montaje de la carpeta de red"); }

QString ServiciosNoDisponibles::OBTENERRUTACOMPARTIDA(const QString &)
{
    noDisponible("Ruta local de la carpeta de red");
    return QString();
}

QString ServiciosNoDisponibles::GETDATOSUSUARIOCARPETA(const QString &)
{
    noDisponible("Solicitudes de la carpeta de red");
    // The same answer as a share without matching requests: twelve empty quoted fields.
    QStringList campos;
    for (int i = 0; i < 12; ++i)
        campos << QStringLiteral("\"\"");
    return campos.join(QLatin1Char(','));
}

bool ServiciosNoDisponibles::ENVIARARCHPLANODOCUMENTOACTUAL(const QString &, const QString &)
{
    noDisponible("Archivo plano de resumen");
    return false;
}

bool ServiciosNoDisponibles::ENVIODATOSRED(const QString &, const QString &, qint32)
{
    noDisponible("Copia de resultados a la carpeta de red");
    return false;
}

bool ServiciosNoDisponibles::REENVIARARCHPLANODOCUMENTO(const QString &, const QString &)
{
    noDisponible("Reenvío de archivos planos");
    return false;
}

void ServiciosNoDisponibles::VERLISTADOPACIENTES() { noDisponible("Listado de pacientes"); }

QString ServiciosNoDisponibles::CONEXIONACTUALIZACION()
{
    noDisponible("Búsqueda de actualizaciones");
    return QString();
}

void ServiciosNoDisponibles::Button_ReiniciarInstalarClick() { noDisponible("Instalación de la actualización"); }

} // namespace klov
