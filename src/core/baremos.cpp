/*
 * Loads the approval thresholds and the statistical norms of the configured country from two JSON
 * files into the global BAREMOS, and builds the texts that show the thresholds. Two tables pair
 * each JSON key with a member pointer, so a plain loop can read, default or write the entries.
 * CARGARBAREMOS fills a copy and changes BAREMOS only when the whole file was good, whereas
 * CARGARBAREMOSPT writes straight into it and may stop half way. Both find their folder through
 * CONFIGURACION.PAIS, which must be set before they run. The range texts are derived data and have
 * to be rebuilt after a threshold changes.
 */
#include "core/baremos.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "core/configuracion.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QVariant>
#include <cmath>
#include <optional>

namespace klov {

BaremosUnit BAREMOS;

namespace {

// One threshold: its JSON key, the member it fills and the text used when the file is missing. The
// value stays text with its operator, as "<= 715", and is not parsed here. A row added to the
// table is at once required, defaulted and written, so an existing "baremos.inc" without the new
// key then fails to load.
struct Umbral {
    const char *clave;
    QString BaremosUnit::*campo;
    const char *porDefecto;
};

// Thresholds in the order of the file.
const Umbral kUmbrales[] = {
    {"ATENCION_TMRR", &BaremosUnit::RESUMEN_AC_TMRR_RANGO, "<= 715"},
    {"ATENCION_TMRA", &BaremosUnit::RESUMEN_AC_TMRA_RANGO, "<= 714"},
    {"ATENCION_ERR", &BaremosUnit::RESUMEN_AC_ERR_RANGO, "<= 8"},
    {"REACCION_TMRR", &BaremosUnit::RESUMEN_RM_TMRR_RANGO, "<= 1099"},
    {"REACCION_TMRA", &BaremosUnit::RESUMEN_RM_TMRA_RANGO, "<= 1087"},
    {"REACCION_ERR", &BaremosUnit::RESUMEN_RM_ERR_RANGO, "<= 7"},
    {"FRENADO_TPR", &BaremosUnit::RESUMEN_RF_TPR_RANGO, "<= 798"},
    {"BIMANUALF_TTE", &BaremosUnit::RESUMEN_BF_TTE_RANGO, "<= 3068"},
    {"BIMANUALF_ERR", &BaremosUnit::RESUMEN_BF_ERR_RANGO, "<= 9"},
    {"BIMANUALG_TTE", &BaremosUnit::RESUMEN_BG_TTE_RANGO, "<= 32249"},
    {"BIMANUALG_ERR", &BaremosUnit::RESUMEN_BG_ERR_RANGO, "<= 86"},
    {"PERCEPCION_TMD", &BaremosUnit::RESUMEN_PV_TMD_RANGO, "<= 406"},
};

// A norm has no default text, so a key that the file lacks makes CARGARBAREMOSPT fail.
struct Norma {
    const char *clave;
    double BaremosUnit::*campo;
};

// Means and deviations, measure by measure, mean first.
const Norma kNormas[] = {
    {"AC-TMRR_Media", &BaremosUnit::AC_TMRR_MEDIA}, {"AC-TMRR_Estandar", &BaremosUnit::AC_TMRR_ESTANDAR},
    {"AC-TMRA_Media", &BaremosUnit::AC_TMRA_MEDIA}, {"AC-TMRA_Estandar", &BaremosUnit::AC_TMRA_ESTANDAR},
    {"AC-ERR_Media", &BaremosUnit::AC_ERR_MEDIA}, {"AC-ERR_Estandar", &BaremosUnit::AC_ERR_ESTANDAR},
    {"RM-TMRR_Media", &BaremosUnit::RM_TMRR_MEDIA}, {"RM-TMRR_Estandar", &BaremosUnit::RM_TMRR_ESTANDAR},
    {"RM-TMRA_Media", &BaremosUnit::RM_TMRA_MEDIA}, {"RM-TMRA_Estandar", &BaremosUnit::RM_TMRA_ESTANDAR},
    {"RM-ERR_Media", &BaremosUnit::RM_ERR_MEDIA}, {"RM-ERR_Estandar", &BaremosUnit::RM_ERR_ESTANDAR},
    {"RF-TPR_Media", &BaremosUnit::RF_TPR_MEDIA}, {"RF-TPR_Estandar", &BaremosUnit::RF_TPR_ESTANDAR},
    {"BF-TTE_Media", &BaremosUnit::BF_TTE_MEDIA}, {"BF-TTE_Estandar", &BaremosUnit::BF_TTE_ESTANDAR},
    {"BF-ERR_Media", &BaremosUnit::BF_ERR_MEDIA}, {"BF-ERR_Estandar", &BaremosUnit::BF_ERR_ESTANDAR},
    {"BG-TTE_Media", &BaremosUnit::BG_TTE_MEDIA}, {"BG-TTE_Estandar", &BaremosUnit::BG_TTE_ESTANDAR},
    {"BG-ERR_Media", &BaremosUnit::BG_ERR_MEDIA}, {"BG-ERR_Estandar", &BaremosUnit::BG_ERR_ESTANDAR},
    {"PV-TMD_Media", &BaremosUnit::PV_TMD_MEDIA}, {"PV-TMD_Estandar", &BaremosUnit::PV_TMD_ESTANDAR},
};

// Gives nothing for a file that cannot be opened, for a JSON syntax error and for a root that is
// not an object, so callers cannot tell these cases apart.
std::optional<QJsonObject> leerObjetoJson(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A member read as text (a JSON number becomes its decimal text).
std::optional<QString> miembroTexto(const QJsonObject &o, const char *clave)
{
    // An absent key gives an undefined value, which is neither text nor number and so ends as
    // nullopt, as do null, booleans, arrays and objects.
    const QJsonValue v = o.value(QLatin1String(clave));
    if (v.isString())
        return v.toString();
    // Fifteen significant digits give back the decimal as typed, without binary noise: 0.1 becomes
    // "0.1" and 2 becomes "2".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    return std::nullopt;
}

// A norm value: a JSON number or a text with a decimal point, kept to four decimal places.
std::optional<double> miembroNumero(const QJsonObject &o, const char *clave)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    double d = 0;
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        bool ok = false;
        // The C locale keeps the decimal point fixed, so "12.5" reads the same on a system whose
        // own locale uses a decimal comma.
        d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Texts such as "inf" and "nan" convert without an error and are refused here. Multiplied by
    // 10000, the bound stays just below 2^63, the range of a four-decimal value held in a signed
    // 64-bit integer.
    if (!std::isfinite(d) || std::fabs(d) > 922337203685477.0)
        return std::nullopt;
    // For example 12.34567 becomes 123456.7, is rounded to 123457 and ends as 12.3457. A half is
    // rounded away from zero.
    return std::round(d * 10000.0) / 10000.0;
}

} // namespace

// Ends in a slash so that callers can append the file name directly.
QString carpetaBaremos()
{
    return programPath(QStringLiteral("Regional/") + CONFIGURACION.PAIS + QLatin1Char('/'));
}

// Leaves the norms, their version and the RANGO_APRO texts alone. Call CONSTRUIRRANGOSAPRO
// afterwards, or those texts still show the earlier thresholds.
void BAREMOSPORDEFECTO()
{
    BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2");
    for (const Umbral &u : kUmbrales)
        BAREMOS.*(u.campo) = QString::fromLatin1(u.porDefecto);
}

void CONSTRUIRRANGOSAPRO()
{
    BaremosUnit &b = BAREMOS;
    b.RANGO_APROATENCION = QStringLiteral("(No.Total de Errores ") + b.RESUMEN_AC_ERR_RANGO
        + QStringLiteral("),(T.M.R.R ") + b.RESUMEN_AC_TMRR_RANGO + QStringLiteral(" ms.),(T.M.R.A ")
        + b.RESUMEN_AC_TMRA_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROREACCION = QStringLiteral("(No.Total de Errores ") + b.RESUMEN_RM_ERR_RANGO
        + QStringLiteral("),(T.M.R.R ") + b.RESUMEN_RM_TMRR_RANGO + QStringLiteral(" ms.),(T.M.R.A ")
        + b.RESUMEN_RM_TMRA_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROFRENADO = QStringLiteral("(T.P.R ") + b.RESUMEN_RF_TPR_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROBIMANUAL = QStringLiteral("(Salidas ") + b.RESUMEN_BF_ERR_RANGO + QStringLiteral("),(T.T.E ")
        + b.RESUMEN_BF_TTE_RANGO + QStringLiteral(" ms.)");
    b.RANGO_APROBIMANUALGRUESA = QStringLiteral("(Salidas ") + b.RESUMEN_BG_ERR_RANGO
        + QStringLiteral("),(T.T.E ") + b.RESUMEN_BG_TTE_RANGO + QStringLiteral(" ms.)");
    // Depends on no threshold: it is one blank, not an empty text.
    b.RANGO_APROZUQBIMANUAL = QStringLiteral(" ");
    b.RANGO_APROPERCEPCION = QStringLiteral("(T.M.D ") + b.RESUMEN_PV_TMD_RANGO + QStringLiteral(" ms.)");
}

// Builds the JSON by hand, which keeps the order of the table; a QJsonObject would sort its keys.
// Keys and defaults are not escaped, so a table row must not contain a quote or a backslash. The
// separator falls between JSON tokens and must be white space if the result is to be parsed.
QString TEXTOBAREMOSPORDEFECTO(const QString &separador)
{
    QStringList l;
    l << QStringLiteral("{\"VERSION_BAREMOS\":\"2\",");
    const int n = int(std::size(kUmbrales));
    // JSON allows no comma after the last member, so of the 12 rows only 0 to 10 get one.
    for (int i = 0; i < n; ++i) {
        l << QStringLiteral("\"%1\":\"%2\"").arg(QLatin1String(kUmbrales[i].clave), QLatin1String(kUmbrales[i].porDefecto))
                + (i + 1 < n ? QStringLiteral(",") : QString());
    }
    l << QStringLiteral("}");
    return l.join(separador);
}

// Succeeds only with the version and all 24 norm values. The order of kNormas decides what has
// changed after a failure: with a bad "AC-ERR_Media", the version and the four AC-TMRR and AC-TMRA
// values are new and the rest are old.
bool CARGARBAREMOSPT()
{
    const QString ruta = carpetaBaremos() + QStringLiteral("baremospt.inc");
    bool ok = false;
    if (const auto o = leerObjetoJson(ruta)) {
        if (const auto version = miembroTexto(*o, "VERSION_BAREMOS")) {
            BAREMOS.VERSION_BAREMO_ACTUAL_PT = *version;
            ok = true;
            for (const Norma &n : kNormas) {
                const auto v = miembroNumero(*o, n.clave);
                if (!v) {
                    ok = false;
                    break;
                }
                BAREMOS.*(n.campo) = *v;
            }
        }
    }
    if (!ok)
        Dialogs::message(QStringLiteral("Error cargando JSON!!,") + ruta + QStringLiteral("\n\r") + QStringLiteral("Verifique JSON.."));
    return ok;
}

OrigenBaremos CARGARBAREMOS()
{
    const QString ruta = carpetaBaremos() + QStringLiteral("baremos.inc");
    // Only a missing file leads to the defaults. One that exists but cannot be read or parsed
    // takes the error path below and is not overwritten.
    if (!QFile::exists(ruta)) {
        BAREMOSPORDEFECTO();
        CONSTRUIRRANGOSAPRO();
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(TEXTOBAREMOSPORDEFECTO(QStringLiteral("\n\r")).toUtf8());
        return OrigenBaremos::Escrito;
    }
    // All or nothing: a broken file leaves every threshold as it was.
    std::optional<BaremosUnit> nuevo;
    if (const auto o = leerObjetoJson(ruta)) {
        // Starts from a copy of BAREMOS. From here on an empty optional means failure: the first
        // missing or unusable member resets it and ends the loop.
        nuevo = BAREMOS;
        if (const auto version = miembroTexto(*o, "VERSION_BAREMOS"))
            nuevo->VERSION_BAREMO_ACTUAL = *version;
        else
            nuevo.reset();
        for (const Umbral &u : kUmbrales) {
            if (!nuevo)
                break;
            if (const auto v = miembroTexto(*o, u.clave))
                (*nuevo).*(u.campo) = *v;
            else
                nuevo.reset();
        }
    }
    // The sample in the message comes from the same table as the loader, so it shows each key that
    // the file must contain.
    if (!nuevo) {
        QStringList ejemplo{QStringLiteral("{")};
        ejemplo << QStringLiteral("\"VERSION_BAREMOS\":\"2\",");
        const int n = int(std::size(kUmbrales));
        for (int i = 0; i < n; ++i)
            ejemplo << QStringLiteral("\"%1\":\"%2\"").arg(QLatin1String(kUmbrales[i].clave), QLatin1String(kUmbrales[i].porDefecto))
                    + (i + 1 < n ? QStringLiteral(",") : QString());
        ejemplo << QStringLiteral("}");
        Dialogs::message(QStringLiteral("Error cargando JSON!!,") + ruta + QStringLiteral("\n\r")
                         + QStringLiteral("Verifique JSON, ejemplo:") + QStringLiteral("\n\r")
                         + ejemplo.join(QStringLiteral("\n\r")));
        return OrigenBaremos::Error;
    }
    // Every member has been read by now, so the version and the thresholds change together.
    BAREMOS.VERSION_BAREMO_ACTUAL = nuevo->VERSION_BAREMO_ACTUAL;
    for (const Umbral &u : kUmbrales)
        BAREMOS.*(u.campo) = (*nuevo).*(u.campo);
    // Until this call the range texts still carry the earlier thresholds.
    CONSTRUIRRANGOSAPRO();
    return OrigenBaremos::Leido;
}

// Only builds the text; comparing versions and showing the message are left to the caller. The
// quoted version comes from BAREMOS, so the thresholds must be loaded first. Leido and Error share
// the same first hint.
QString MENSAJEVERSIONBAREMO(OrigenBaremos origen)
{
    const QString pista = origen == OrigenBaremos::Escrito
        ? QStringLiteral("1. Es probable que el archivo \"baremo.inc\" a sido Borrado o Cambiado.\"")
        : QStringLiteral("1. Es probable que el archivo \"baremo.txt\" a sido Borrado o Cambiado.\"");
    return QStringLiteral("Error: la versión de baremo registrada en la base de datos es mayor a ")
        + BAREMOS.VERSION_BAREMO_ACTUAL + QStringLiteral(". Codigo:0059") + QStringLiteral("\r\n") + pista
        + QStringLiteral("\r\n")
        + QStringLiteral("2. Es probable que el archivo Ejecutable KLOVLinux sea una versión Anterior.\"");
}

} // namespace klov
