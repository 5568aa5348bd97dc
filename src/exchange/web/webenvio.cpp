// Submission of an exam's record (live and saved forms) and cancellation of the current exam.
#include "exchange/web/webcomun.h"
#include "exchange/web/webquvo.h"

#include "platform/dialogs.h"
#include "results/almacen/basedatos.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"

#include <optional>

namespace klov::web {

using namespace comun;

// --- Cancellation ------------------------------------------------------------------------------

bool cancelarPrueba()
{
    // With this setting off nothing is posted and the result is true, so true alone does not prove
    // that the web system confirmed anything.
    if (!CONFIGURACION.USONOFUERADELINEA)
        return true;
    const auto &m = MDIPRINCIPAL;
    // The doc field is the document type directly followed by the number, with no separator: "AB"
    // and "123" give "AB123". The nid comes from NUMEROCONSECUTIVO, as in envioDatosVivo, so both
    // name the exam by the same number.
    const CamposFormulario campos =
        camposCancelacion(m.TIPODOC + m.NUMERODOCUMENTO, CONFIGURACION.USUARIO_QUVOWEB,
                          CONFIGURACION.PASSWORD_QUVOWEB, QString::number(m.NUMEROCONSECUTIVO));
    const RespuestaCuenta r = publicarCuenta(base(), QStringLiteral("/rx_pmotriz"), campos);
    if (!r.respondio) {
        Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login. Codigo:0035"));
        return false;
    }
    // Logged before the answer is judged, so a refused cancellation leaves its file too. The call
    // throws when the file cannot be written.
    escribirLogEnvio(campos, f("Respuesta de Cancelación:"), r.cuerpo, QStringLiteral("Cancelar"));
    // A server error is no confirmation, whatever its page says.
    if (r.estadoHttp >= 500 || !r.recortado.startsWith(QLatin1String("OK")))
        return false;
    Dialogs::message(f("Cancelación: ") + r.recortado);
    return true;
}

// --- Submission ------------------------------------------------------------------------------------

namespace {

// Posts an exam's record with the station's web account and logs the answer; nothing when the
// web system did not answer (then told in on-line use).
std::optional<RespuestaCuenta> publicarEnvio(const QString &registro, const QString &numeroDocumento,
                                             const QString &tipoDoc, const QString &nid)
{
    const CamposFormulario campos = camposEnvio(tipoDoc + numeroDocumento, CONFIGURACION.USUARIO_QUVOWEB,
                                                CONFIGURACION.PASSWORD_QUVOWEB, registro, nid);
    // A result post passes its own longer bound; without it publicarCuenta would fall back to
    // tiempoPeticionMs.
    const RespuestaCuenta r = publicarCuenta(base(), QStringLiteral("/rx_pmotriz"), campos, tiempoEnvioResultadoMs());
    if (!r.respondio) {
        if (CONFIGURACION.USONOFUERADELINEA)
            Dialogs::message(QStringLiteral("Error en la conexion con el servidor Login. Codigo:0033"));
        return std::nullopt;
    }
    escribirLogEnvio(campos, QStringLiteral("Respuesta del servidor al Envio(..):"), r.cuerpo);
    return r;
}

} // namespace

int envioDatosGuardado(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc,
                       const QString &numeroReferencia)
{
    const std::optional<RespuestaCuenta> r = publicarEnvio(registro, numeroDocumento, tipoDoc, numeroReferencia);
    // No answer gives 0, the same state as an unrecognised text, and marcaPorEstado turns 0 into
    // "leave the mark".
    return r ? estadoRespuesta(*r) : 0;
}

int envioDatosVivo(const QString &registro, const QString &numeroDocumento, const QString &tipoDoc)
{
    const auto &m = MDIPRINCIPAL;
    const std::optional<RespuestaCuenta> respuesta =
        publicarEnvio(registro, numeroDocumento, tipoDoc, QString::number(m.NUMEROCONSECUTIVO));
    if (!respuesta)
        return 0;
    const RespuestaCuenta &r = *respuesta;
    const int estado = estadoRespuesta(r);
    const QString marca = marcaPorEstado(estado);
    // States without a mark leave the row untouched: 3 stores "F", 4 stores "S", while 0 and 2 run
    // no UPDATE. The row is found through NUMEROINTEXAMENGUARDAR, which must still belong to the
    // exam just posted.
    if (!marca.isEmpty()) {
        DbConnection db;
        db.exec(QStringLiteral("UPDATE pr_general_resumen SET ENVIADOWEB = ? WHERE NDOCUMENTO = ? AND TIPODOC = ? "
                               "AND NEXAMEN = ?"),
                {marca, numeroDocumento, tipoDoc, m.NUMEROINTEXAMENGUARDAR});
    }
    QString cuerpo = r.cuerpo;
    cuerpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The box follows the state, not the mark: only state 1 is told as OK. State 4, for example,
    // stores "S" above and still shows the server's text.
    if (estado == 0)
        Dialogs::message(QStringLiteral("Error en Envio de Datos al Servidor, Codigo:0034: ") + cuerpo);
    else if (estado == 1)
        Dialogs::message(QStringLiteral("Envio de Datos al Servidor: OK"));
    else
        Dialogs::message(f("El servidor Notifica Error en los Datos del Examén enviado,\n\r Codigo:0034A: ") + cuerpo);
    return estado;
}

} // namespace klov::web
