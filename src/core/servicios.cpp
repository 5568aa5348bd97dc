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
    std::function<void()> f = std::move(esperaConexionRed());
    esperaConexionRed() = nullptr;
    if (f)
        f();
}

namespace {
Servicios *&current()
{
    static Servicios *s = nullptr;
    return s;
}

void noDisponible(const char *servicio)
{
    DayLog::append(lineaServicioNoDisponible(QString::fromUtf8(servicio)));
}

// What servicios() answers while nothing is installed: the same lines and answers as the
// exchange's stand-in ServiciosNoDisponibles (exchange/servicios.h), which the core cannot name.
class ServiciosNoInstalados : public Servicios {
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
};

void ServiciosNoInstalados::INICIARHILOCARPETARED() { noDisponible("Conexión a la carpeta de red"); }
void ServiciosNoInstalados::INICIARHILOBUZON() { noDisponible("Envío de buzón"); }

bool ServiciosNoInstalados::VERIFICARUSUARIOQUVOWEB(const QString &, const QString &)
{
    noDisponible("Verificación de usuario Quvo Web");
    return false;
}

bool ServiciosNoInstalados::MOSTRARLOGINQUVOWEB(QWidget *)
{
    noDisponible("Login Quvo Web");
    return false;
}

QString ServiciosNoInstalados::GETDATOSUSUARIOQUVOWEB(const QString &)
{
    noDisponible("Datos del evaluado en Quvo Web");
    return QString();
}

bool ServiciosNoInstalados::PACIENTEENESTECONSULTORIO(const QString &, const QString &)
{
    noDisponible("Marca de consultorio en Quvo Web");
    return false;
}

bool ServiciosNoInstalados::CANCELARPRUEBAQUVOWEB()
{
    noDisponible("Cancelación de prueba en Quvo Web");
    return false;
}

int ServiciosNoInstalados::ENVIODATOSQUVOWEB(const QString &, const QString &, const QString &, const QString &)
{
    noDisponible("Envío de resultados a Quvo Web");
    return 0;
}

int ServiciosNoInstalados::ENVIODATOSQUVOWEBGUARDADO(const QString &, const QString &, const QString &, const QString &)
{
    noDisponible("Envío de resultados a Quvo Web");
    return 0;
}

bool ServiciosNoInstalados::REENVIARDOCUMENTO(const QString &, const QString &)
{
    noDisponible("Reenvío de resultados a Quvo Web");
    return false;
}

void ServiciosNoInstalados::Button_QuvoWebClick(QWidget *) { noDisponible("Navegador Quvo Web"); }
void ServiciosNoInstalados::CONEXIONCARPETAREDSINHILO() { noDisponible("Montaje de la carpeta de red"); }

QString ServiciosNoInstalados::OBTENERRUTACOMPARTIDA(const QString &)
{
    noDisponible("Ruta local de la carpeta de red");
    return QString();
}

QString ServiciosNoInstalados::GETDATOSUSUARIOCARPETA(const QString &)
{
    noDisponible("Solicitudes de la carpeta de red");
    // The same answer as a share without matching requests: twelve empty quoted fields.
    QStringList campos;
    for (int i = 0; i < 12; ++i)
        campos << QStringLiteral("\"\"");
    return campos.join(QLatin1Char(','));
}

bool ServiciosNoInstalados::ENVIARARCHPLANODOCUMENTOACTUAL(const QString &, const QString &)
{
    noDisponible("Archivo plano de resumen");
    return false;
}

bool ServiciosNoInstalados::ENVIODATOSRED(const QString &, const QString &, qint32)
{
    noDisponible("Copia de resultados a la carpeta de red");
    return false;
}

bool ServiciosNoInstalados::REENVIARARCHPLANODOCUMENTO(const QString &, const QString &)
{
    noDisponible("Reenvío de archivos planos");
    return false;
}

void ServiciosNoInstalados::VERLISTADOPACIENTES() { noDisponible("Listado de pacientes"); }

QString ServiciosNoInstalados::CONEXIONACTUALIZACION()
{
    noDisponible("Búsqueda de actualizaciones");
    return QString();
}

void ServiciosNoInstalados::Button_ReiniciarInstalarClick() { noDisponible("Instalación de la actualización"); }

} // namespace

QString lineaServicioNoDisponible(const QString &servicio)
{
    return servicio + QStringLiteral(": función no disponible todavía");
}

Servicios &servicios()
{
    static ServiciosNoInstalados standIn;
    return current() ? *current() : standIn;
}

void setServicios(Servicios *implementation)
{
    current() = implementation;
}

} // namespace klov
