#pragma once
// Fakes for the exam session's tests: remote services that answer from a script and record
// their calls, and a reset of every unit the session reads and writes.
#include "core/servicios.h"
#include "results/almacen/basedatos.h"
#include "core/baremos.h"
#include "core/configuracion.h"
#include "shell/sesion/formingreso.h"
#include "shell/sesion/ingresodatos.h"
#include "shell/sesion/iniciarexamen.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "core/registro.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

namespace klov::testing {

// One object serves the four peers; what it does not fake answers as the stand-ins do.
class FakeServicios : public WebNoDisponible,
                      public CarpetaNoDisponible,
                      public BuzonNoDisponible,
                      public ActualizacionNoDisponible {
public:
    FakeServicios()
    {
        setServicios(this);
        setLoginQuvoWeb([this](QWidget *parent) {
            llamadas << QStringLiteral("MOSTRARLOGINQUVOWEB");
            return login ? login(parent) : false;
        });
    }
    ~FakeServicios() override
    {
        setLoginQuvoWeb(nullptr);
        setServicios(nullptr);
    }

    QStringList llamadas;               // "NOMBRE(args)" in call order
    QString registroCarpeta;            // answer of GETDATOSUSUARIOCARPETA
    QString registroWeb;                // answer of GETDATOSUSUARIOQUVOWEB
    QString rutaCompartida;             // answer of OBTENERRUTACOMPARTIDA
    std::deque<bool> cancelaciones;     // answers of CANCELARPRUEBAQUVOWEB (then false)
    std::function<bool(QWidget *)> login; // the web login window MOSTRARLOGINQUVOWEB (default: no account)

    QString GETDATOSUSUARIOQUVOWEB(const QString &cedula) override
    {
        llamadas << QStringLiteral("GETDATOSUSUARIOQUVOWEB(%1)").arg(cedula);
        return registroWeb;
    }
    bool PACIENTEENESTECONSULTORIO(const QString &cedula, const QString &marca) override
    {
        llamadas << QStringLiteral("PACIENTEENESTECONSULTORIO(%1,%2)").arg(cedula, marca);
        return true;
    }
    bool CANCELARPRUEBAQUVOWEB() override
    {
        llamadas << QStringLiteral("CANCELARPRUEBAQUVOWEB");
        if (cancelaciones.empty())
            return false;
        const bool r = cancelaciones.front();
        cancelaciones.pop_front();
        return r;
    }
    void CONEXIONCARPETAREDSINHILO() override { llamadas << QStringLiteral("CONEXIONCARPETAREDSINHILO"); }
    QString OBTENERRUTACOMPARTIDA(const QString &carpetaRed) override
    {
        llamadas << QStringLiteral("OBTENERRUTACOMPARTIDA(%1)").arg(carpetaRed);
        return rutaCompartida;
    }
    QString GETDATOSUSUARIOCARPETA(const QString &cedula) override
    {
        llamadas << QStringLiteral("GETDATOSUSUARIOCARPETA(%1)").arg(cedula);
        return registroCarpeta;
    }
    void VERLISTADOPACIENTES() override { llamadas << QStringLiteral("VERLISTADOPACIENTES"); }

    int veces(const QString &prefijo) const
    {
        int n = 0;
        for (const QString &l : llamadas)
            n += l.startsWith(prefijo) ? 1 : 0;
        return n;
    }
};

// Panel that records what the station sends.
class FakePanelSink : public PanelSink {
public:
    QList<QByteArray> enviados;
    void sendPanel(const QByteArray &command) override { enviados << command; }
};

// Puts every unit of the session back to its start-up values; the session's windows are handed
// to the scripted actions (in order) instead of being shown.
inline void reiniciarUnidadesSesion()
{
    MDIPRINCIPAL.reset();
    CONFIGURACION.reset();
    ESTACION.reset();
    BAREMOS.reset();
    INTERCAMBIO.reset();
    PANELLINK.reset();
    SESIONPASOS.reset();
    INGRESO.reset();
    INGRESODATOS_.reset();
    REGISTRO.clear();
}

// The tests to do, in test order: "ARFBGV" with "-" for each one left out.
inline QString banderas()
{
    const auto &m = MDIPRINCIPAL;
    QString s;
    s += m.HACERATENCION ? QLatin1Char('A') : QLatin1Char('-');
    s += m.HACERREACCIONES ? QLatin1Char('R') : QLatin1Char('-');
    s += m.HACERFRENADO ? QLatin1Char('F') : QLatin1Char('-');
    s += m.HACERBIMANUAL ? QLatin1Char('B') : QLatin1Char('-');
    s += m.HACERBIMANUALGRUESA ? QLatin1Char('G') : QLatin1Char('-');
    s += m.HACERPERCEPCION ? QLatin1Char('V') : QLatin1Char('-');
    return s;
}

// Scripted answers for the session's modal windows.
class VentanasGuionadas {
public:
    VentanasGuionadas()
    {
        SESIONPASOS.mostrarModal = [this](QDialog &d) {
            nombres << d.metaObject()->className();
            if (acciones.empty()) {
                d.reject(); // like closing it at once
                return;
            }
            auto a = std::move(acciones.front());
            acciones.pop_front();
            a(d);
        };
    }
    std::deque<std::function<void(QDialog &)>> acciones;
    QStringList nombres;
};

} // namespace klov::testing
