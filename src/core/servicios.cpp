#include "core/servicios.h"

#include "platform/daylog.h"

#include <QStringList>

namespace klov {

EstadoIntercambio INTERCAMBIO;

namespace {
std::function<void()> &esperaConexionRed()
{
    static std::function<void()> f;
    return f;
}
std::function<void()> &alConectarWeb()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void ALCONECTARSERVIDORWEB(std::function<void()> f)
{
    alConectarWeb() = std::move(f);
}

void SERVIDORWEBCONECTADO()
{
    // Set before the handler runs, so the handler already finds the web system marked as
    // connected.
    INTERCAMBIO.CONEXIONSERVIDORWEB = true;
    // A copy: the handler may hand in another one while it runs.
    const std::function<void()> f = alConectarWeb();
    if (f)
        f();
}

void ALTERMINARCONEXIONRED(std::function<void()> f)
{
    esperaConexionRed() = std::move(f);
}

void CONEXIONREDTERMINADA()
{
    // The slot is emptied before the call, so the function may hand in a successor while it runs
    // and that one survives for the next outcome. Moving alone doesn't guarantee an empty
    // std::function, hence the explicit nullptr.
    std::function<void()> f = std::move(esperaConexionRed());
    esperaConexionRed() = nullptr;
    if (f)
        f();
}

namespace {

void noDisponible(const char *servicio)
{
    DayLog::append(lineaServicioNoDisponible(QString::fromUtf8(servicio)));
}

// Each service interface gets its own instantiation and so its own static pointer. Returning a
// reference to that pointer lets the setters assign it and actual() read it.
template <class Servicio>
Servicio *&instalado()
{
    static Servicio *s = nullptr;
    return s;
}

} // namespace

bool WebNoDisponible::VERIFICARUSUARIOQUVOWEB(const QString &, const QString &)
{
    noDisponible("Verificación de usuario Quvo Web");
    return false;
}

QString WebNoDisponible::GETDATOSUSUARIOQUVOWEB(const QString &)
{
    noDisponible("Datos del evaluado en Quvo Web");
    return QString();
}

bool WebNoDisponible::PACIENTEENESTECONSULTORIO(const QString &, const QString &)
{
    noDisponible("Marca de consultorio en Quvo Web");
    return false;
}

bool WebNoDisponible::CANCELARPRUEBAQUVOWEB()
{
    noDisponible("Cancelación de prueba en Quvo Web");
    return false;
}

int WebNoDisponible::ENVIODATOSQUVOWEB(const QString &, const QString &, const QString &, const QString &)
{
    noDisponible("Envío de resultados a Quvo Web");
    // 0 is the "no answer / not sent" state, distinct from 1 for accepted and from the error
    // states.
    return 0;
}

int WebNoDisponible::ENVIODATOSQUVOWEBGUARDADO(const QString &, const QString &, const QString &, const QString &)
{
    noDisponible("Envío de resultados a Quvo Web");
    return 0;
}

void CarpetaNoDisponible::INICIARHILOCARPETARED() { noDisponible("Conexión a la carpeta de red"); }
void CarpetaNoDisponible::CONEXIONCARPETAREDSINHILO() { noDisponible("Montaje de la carpeta de red"); }

QString CarpetaNoDisponible::OBTENERRUTACOMPARTIDA(const QString &)
{
    noDisponible("Ruta local de la carpeta de red");
    return QString();
}

QString CarpetaNoDisponible::GETDATOSUSUARIOCARPETA(const QString &)
{
    noDisponible("Solicitudes de la carpeta de red");
    // The same answer as a share without matching requests: twelve empty quoted fields.
    QStringList campos;
    for (int i = 0; i < 12; ++i)
        campos << QStringLiteral("\"\"");
    return campos.join(QLatin1Char(','));
}

ResumenEscrito CarpetaNoDisponible::ENVIARARCHPLANODOCUMENTOACTUAL(const QString &, const QString &)
{
    noDisponible("Archivo plano de resumen");
    // Value initialization leaves both flags false: neither summary was written.
    return {};
}

bool CarpetaNoDisponible::ENVIODATOSRED(const QString &, const QString &, qint32)
{
    noDisponible("Copia de resultados a la carpeta de red");
    return false;
}

bool CarpetaNoDisponible::REENVIARARCHPLANODOCUMENTO(const QString &, const QString &)
{
    noDisponible("Reenvío de archivos planos");
    return false;
}

void CarpetaNoDisponible::VERLISTADOPACIENTES() { noDisponible("Listado de pacientes"); }

void BuzonNoDisponible::INICIARHILOBUZON() { noDisponible("Envío de buzón"); }

bool BuzonNoDisponible::REENVIARDOCUMENTO(const QString &, const QString &)
{
    noDisponible("Reenvío de resultados a Quvo Web");
    return false;
}

QString ActualizacionNoDisponible::CONEXIONACTUALIZACION()
{
    noDisponible("Búsqueda de actualizaciones");
    return QString();
}

void ActualizacionNoDisponible::REINICIARINSTALAR() { noDisponible("Instalación de la actualización"); }

QString lineaServicioNoDisponible(const QString &servicio)
{
    return servicio + QStringLiteral(": función no disponible todavía");
}

namespace {
// The pointer is looked up on each call, so a newly installed service takes effect at the next
// getter call; a reference obtained earlier still names the previous object.
template <class Servicio, class StandIn>
Servicio &actual()
{
    static StandIn standIn;
    return instalado<Servicio>() ? *instalado<Servicio>() : standIn;
}
} // namespace

ServicioWeb &servicioWeb() { return actual<ServicioWeb, WebNoDisponible>(); }
ServicioCarpeta &servicioCarpeta() { return actual<ServicioCarpeta, CarpetaNoDisponible>(); }
ServicioBuzon &servicioBuzon() { return actual<ServicioBuzon, BuzonNoDisponible>(); }
ServicioActualizacion &servicioActualizacion() { return actual<ServicioActualizacion, ActualizacionNoDisponible>(); }

// Only the address is kept, so the object must outlive its installation, or nullptr must be set
// before it is destroyed.
void setServicioWeb(ServicioWeb *servicio) { instalado<ServicioWeb>() = servicio; }
void setServicioCarpeta(ServicioCarpeta *servicio) { instalado<ServicioCarpeta>() = servicio; }
void setServicioBuzon(ServicioBuzon *servicio) { instalado<ServicioBuzon>() = servicio; }
void setServicioActualizacion(ServicioActualizacion *servicio) { instalado<ServicioActualizacion>() = servicio; }

} // namespace klov
