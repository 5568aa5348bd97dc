#pragma once
// Remote-exchange services for tests: records every call (name and arguments) and answers with
// the values set in the public members. Installed for the lifetime of the object.
#include "core/servicios.h"

#include <QMutex>
#include <QStringList>
#include <functional>

namespace klov::testing {

class FakeServicios : public Servicios {
public:
    FakeServicios() { setServicios(this); }
    ~FakeServicios() override { setServicios(nullptr); }

    // Calls in order: "NOMBRE" or "NOMBRE(arg1,arg2)".
    QStringList calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    int count(const QString &name) const
    {
        int n = 0;
        for (const QString &c : calls())
            if (c == name || c.startsWith(name + QLatin1Char('(')))
                ++n;
        return n;
    }

    bool usuarioValido = false;
    bool loginAceptado = false;
    QString datosQuvoWeb;
    QString datosCarpeta;
    bool consultorioOk = false;
    bool cancelarOk = false;
    int estadoEnvio = 0;
    bool reenvioOk = false;
    QString rutaCompartida;
    bool archivoPlanoOk = false;
    bool envioRedOk = false;
    bool reenvioPlanoOk = false;
    // Runs inside VERLISTADOPACIENTES (e.g. to fill the list).
    std::function<void()> alListar;

    void INICIARHILOCARPETARED() override { rec(QStringLiteral("INICIARHILOCARPETARED")); }
    void INICIARHILOBUZON() override { rec(QStringLiteral("INICIARHILOBUZON")); }
    bool VERIFICARUSUARIOQUVOWEB(const QString &u, const QString &) override
    {
        // The password is not recorded.
        rec(QStringLiteral("VERIFICARUSUARIOQUVOWEB(%1)").arg(u));
        return usuarioValido;
    }
    bool MOSTRARLOGINQUVOWEB(QWidget *) override
    {
        rec(QStringLiteral("MOSTRARLOGINQUVOWEB"));
        return loginAceptado;
    }
    QString GETDATOSUSUARIOQUVOWEB(const QString &c) override
    {
        rec(QStringLiteral("GETDATOSUSUARIOQUVOWEB(%1)").arg(c));
        return datosQuvoWeb;
    }
    bool PACIENTEENESTECONSULTORIO(const QString &c, const QString &m) override
    {
        rec(QStringLiteral("PACIENTEENESTECONSULTORIO(%1,%2)").arg(c, m));
        return consultorioOk;
    }
    bool CANCELARPRUEBAQUVOWEB() override
    {
        rec(QStringLiteral("CANCELARPRUEBAQUVOWEB"));
        return cancelarOk;
    }
    int ENVIODATOSQUVOWEB(const QString &, const QString &d, const QString &t, const QString &) override
    {
        rec(QStringLiteral("ENVIODATOSQUVOWEB(%1,%2)").arg(d, t));
        return estadoEnvio;
    }
    int ENVIODATOSQUVOWEBGUARDADO(const QString &, const QString &d, const QString &t, const QString &n) override
    {
        rec(QStringLiteral("ENVIODATOSQUVOWEBGUARDADO(%1,%2,%3)").arg(d, t, n));
        return estadoEnvio;
    }
    bool REENVIARDOCUMENTO(const QString &d, const QString &f) override
    {
        rec(QStringLiteral("REENVIARDOCUMENTO(%1,%2)").arg(d, f));
        return reenvioOk;
    }
    void Button_QuvoWebClick(QWidget *) override { rec(QStringLiteral("Button_QuvoWebClick")); }
    void CONEXIONCARPETAREDSINHILO() override { rec(QStringLiteral("CONEXIONCARPETAREDSINHILO")); }
    QString OBTENERRUTACOMPARTIDA(const QString &c) override
    {
        rec(QStringLiteral("OBTENERRUTACOMPARTIDA(%1)").arg(c));
        return rutaCompartida;
    }
    QString GETDATOSUSUARIOCARPETA(const QString &c) override
    {
        rec(QStringLiteral("GETDATOSUSUARIOCARPETA(%1)").arg(c));
        return datosCarpeta;
    }
    bool ENVIARARCHPLANODOCUMENTOACTUAL(const QString &d, const QString &t) override
    {
        rec(QStringLiteral("ENVIARARCHPLANODOCUMENTOACTUAL(%1,%2)").arg(d, t));
        return archivoPlanoOk;
    }
    bool ENVIODATOSRED(const QString &d, const QString &t, qint32 n) override
    {
        rec(QStringLiteral("ENVIODATOSRED(%1,%2,%3)").arg(d, t).arg(n));
        return envioRedOk;
    }
    bool REENVIARARCHPLANODOCUMENTO(const QString &d, const QString &f) override
    {
        rec(QStringLiteral("REENVIARARCHPLANODOCUMENTO(%1,%2)").arg(d, f));
        return reenvioPlanoOk;
    }
    void VERLISTADOPACIENTES() override
    {
        rec(QStringLiteral("VERLISTADOPACIENTES"));
        if (alListar)
            alListar();
    }
    QString CONEXIONACTUALIZACION() override
    {
        rec(QStringLiteral("CONEXIONACTUALIZACION"));
        return QString();
    }
    void Button_ReiniciarInstalarClick() override { rec(QStringLiteral("Button_ReiniciarInstalarClick")); }

private:
    void rec(const QString &c)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << c;
    }
    mutable QMutex m_mutex;
    QStringList m_calls;
};

} // namespace klov::testing
