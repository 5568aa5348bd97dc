#pragma once
// What the web client's tests against the local HTTPS fake share (autotests/exchange).
#include "exchange/web/webquvo.h"
#include "results/almacen/basedatos.h"
#include "servidorhttpsfake.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/principal.h"
#include "core/servicios.h"
#include "testsupport.h"

#include <QSqlQuery>

namespace klov::testing {

// The station as every web test starts it: fresh session and settings, the fake's CA trusted, the
// fake as the web system, the mailbox on, an empty result database and the default bounds.
inline void prepararEstacionWeb(const ServidorHttpsFake &fake)
{
    MDIPRINCIPAL.reset();
    CONFIGURACION.reset();
    ESTACION.reset();
    INTERCAMBIO.reset();
    PRINCIPAL.reset();
    ESTACION.CERTIFICADOSCA = ServidorHttpsFake::archivoCa();
    INTERCAMBIO.CONEXIONSERVIDORQUVOWEB = fake.base();
    CONFIGURACION.SELENVIARBUZON = QStringLiteral("1");
    VERIFICARCREAR_DB();
    web::setTiemposMs(0, 0);
}

// A web test's station, made in each test's init: a fresh program folder, the local HTTPS fake as
// the web system (prepararEstacionWeb), the message boxes recorded and the station's web user.
// The web bounds go back to their defaults at the end.
struct EstacionWeb {
    TempProgramDir dir;
    ServidorHttpsFake fake;
    DialogRecorder dialogos;

    EstacionWeb()
    {
        if (!fake.iniciado())
            return; // the test's init fails on it
        prepararEstacionWeb(fake);
        CONFIGURACION.USUARIO_QUVOWEB = QStringLiteral("estacion1");
    }
    ~EstacionWeb() { web::setTiemposMs(0, 0); }
    EstacionWeb(const EstacionWeb &) = delete;
    EstacionWeb &operator=(const EstacionWeb &) = delete;
};

// A history row of examinee "ANA RUIZ" as the web tests set them up.
inline void filaWeb(qint64 nexamen, const QString &doc, const QString &tipo, const QString &modo,
                    const QString &desconectado, const QString &enviado, qint64 nref, const QString &inicio,
                    const QString &fin)
{
    DbConnection db;
    db.exec(QStringLiteral("INSERT INTO pr_general_resumen (NEXAMEN, NDOCUMENTO, TIPODOC, NREFERENCIA, NOMBRE, "
                           "APELLIDO, FECHA_INICIO, FECHA_FINAL, MODOOPERAC, MODODESCONEC, ENVIADOWEB) VALUES "
                           "(?, ?, ?, ?, 'ANA', 'RUIZ', ?, ?, ?, ?, ?)"),
            {nexamen, doc, tipo, nref, inicio, fin, modo, desconectado, enviado});
}

// The web-delivery mark of a history row ("?" when there is no such row).
inline QString marcaWeb(qint64 nexamen)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("SELECT ENVIADOWEB FROM pr_general_resumen WHERE NEXAMEN = ?"), {nexamen});
    return q.next() ? q.value(0).toString() : QStringLiteral("?");
}

} // namespace klov::testing
