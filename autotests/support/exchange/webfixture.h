#pragma once
// What the web client's tests against the local HTTPS fake share (autotests/exchange).
#include "exchange/webquvo.h"
#include "results/basedatos.h"
#include "servidorhttpsfake.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/principal.h"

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

// The web-delivery mark of a history row ("?" when there is no such row).
inline QString marcaWeb(qint64 nexamen)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("SELECT ENVIADOWEB FROM pr_general_resumen WHERE NEXAMEN = ?"), {nexamen});
    return q.next() ? q.value(0).toString() : QStringLiteral("?");
}

} // namespace klov::testing
