#pragma once
// Remote-exchange services for tests, one fake per peer: each records every call (name and
// arguments) and answers with the values set in its public members, and is installed for its
// peer for the lifetime of the object. FakeServicios is the four together, recording into one
// list so that a test sees their calls in one order.
#include "core/servicios.h"

#include <QMutex>
#include <QStringList>
#include <functional>

namespace klov::testing {

// The calls of one or more fakes, in order: "NOMBRE" or "NOMBRE(arg1,arg2)".
class LlamadasFake {
public:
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
    void rec(const QString &c)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << c;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
};

// A peer's fake records into its own list or into the one it is handed.
class FakePeer {
protected:
    explicit FakePeer(LlamadasFake *llamadas) : m_llamadas(llamadas ? llamadas : &m_propias) {}
    void rec(const QString &c) { m_llamadas->rec(c); }
    LlamadasFake &llamadasPeer() { return *m_llamadas; }

private:
    LlamadasFake m_propias;
    LlamadasFake *m_llamadas;
};

class FakeWeb : public ServicioWeb, protected FakePeer {
public:
    explicit FakeWeb(LlamadasFake *llamadas = nullptr) : FakePeer(llamadas) { setServicioWeb(this); }
    ~FakeWeb() override { setServicioWeb(nullptr); }

    bool usuarioValido = false;
    QString datosQuvoWeb;
    bool consultorioOk = false;
    bool cancelarOk = false;
    int estadoEnvio = 0;

    bool VERIFICARUSUARIOQUVOWEB(const QString &u, const QString &) override
    {
        // The password is not recorded.
        rec(QStringLiteral("VERIFICARUSUARIOQUVOWEB(%1)").arg(u));
        return usuarioValido;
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
};

class FakeCarpeta : public ServicioCarpeta, protected FakePeer {
public:
    explicit FakeCarpeta(LlamadasFake *llamadas = nullptr) : FakePeer(llamadas) { setServicioCarpeta(this); }
    ~FakeCarpeta() override { setServicioCarpeta(nullptr); }

    QString datosCarpeta;
    QString rutaCompartida;
    ResumenEscrito resumenEscrito; // answer of ENVIARARCHPLANODOCUMENTOACTUAL (nothing written)
    bool envioRedOk = false;
    bool reenvioPlanoOk = false;
    // Runs inside VERLISTADOPACIENTES (e.g. to fill the list).
    std::function<void()> alListar;

    void INICIARHILOCARPETARED() override { rec(QStringLiteral("INICIARHILOCARPETARED")); }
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
    ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &d, const QString &t) override
    {
        rec(QStringLiteral("ENVIARARCHPLANODOCUMENTOACTUAL(%1,%2)").arg(d, t));
        return resumenEscrito;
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
};

class FakeBuzon : public ServicioBuzon, protected FakePeer {
public:
    explicit FakeBuzon(LlamadasFake *llamadas = nullptr) : FakePeer(llamadas) { setServicioBuzon(this); }
    ~FakeBuzon() override { setServicioBuzon(nullptr); }

    bool reenvioOk = false;

    void INICIARHILOBUZON() override { rec(QStringLiteral("INICIARHILOBUZON")); }
    bool REENVIARDOCUMENTO(const QString &d, const QString &f) override
    {
        rec(QStringLiteral("REENVIARDOCUMENTO(%1,%2)").arg(d, f));
        return reenvioOk;
    }
};

class FakeActualizacion : public ServicioActualizacion, protected FakePeer {
public:
    explicit FakeActualizacion(LlamadasFake *llamadas = nullptr) : FakePeer(llamadas) { setServicioActualizacion(this); }
    ~FakeActualizacion() override { setServicioActualizacion(nullptr); }

    QString CONEXIONACTUALIZACION() override
    {
        rec(QStringLiteral("CONEXIONACTUALIZACION"));
        return QString();
    }
    void REINICIARINSTALAR() override { rec(QStringLiteral("REINICIARINSTALAR")); }
};

// The four peers' fakes in one object, with one list of calls.
class FakeServicios : public LlamadasFake, public FakeWeb, public FakeCarpeta, public FakeBuzon, public FakeActualizacion {
public:
    FakeServicios() : FakeWeb(this), FakeCarpeta(this), FakeBuzon(this), FakeActualizacion(this) {}
    using LlamadasFake::calls;
    using LlamadasFake::count;
};

} // namespace klov::testing
