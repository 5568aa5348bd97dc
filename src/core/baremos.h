#pragma once
// Norm values: the approval thresholds of "Regional/<PAIS>/baremos.inc", the T-score means and
// standard deviations of "Regional/<PAIS>/baremospt.inc", the approval-range texts built from the
// thresholds, and the message of the check that the result database holds no exam of a newer
// norm version (the check itself reads the database: results/almacen/versionbaremo.h).
#include <QByteArray>
#include <QString>

namespace klov {

struct BaremosUnit {
    QString VERSION_BAREMO_ACTUAL;     // version of "baremos.inc" (stored with each exam)
    QString VERSION_BAREMO_ACTUAL_PT;  // version of "baremospt.inc"

    // Thresholds ("<= n")
    QString RESUMEN_AC_TMRR_RANGO;
    QString RESUMEN_AC_TMRA_RANGO;
    QString RESUMEN_AC_ERR_RANGO;
    QString RESUMEN_RM_TMRR_RANGO;
    QString RESUMEN_RM_TMRA_RANGO;
    QString RESUMEN_RM_ERR_RANGO;
    QString RESUMEN_RF_TPR_RANGO;
    QString RESUMEN_BF_TTE_RANGO;
    QString RESUMEN_BF_ERR_RANGO;
    QString RESUMEN_BG_TTE_RANGO;
    QString RESUMEN_BG_ERR_RANGO;
    QString RESUMEN_PV_TMD_RANGO;

    // T-score norms (0 until loaded)
    double AC_TMRR_MEDIA = 0, AC_TMRR_ESTANDAR = 0;
    double AC_TMRA_MEDIA = 0, AC_TMRA_ESTANDAR = 0;
    double AC_ERR_MEDIA = 0, AC_ERR_ESTANDAR = 0;
    double RM_TMRR_MEDIA = 0, RM_TMRR_ESTANDAR = 0;
    double RM_TMRA_MEDIA = 0, RM_TMRA_ESTANDAR = 0;
    double RM_ERR_MEDIA = 0, RM_ERR_ESTANDAR = 0;
    double RF_TPR_MEDIA = 0, RF_TPR_ESTANDAR = 0;
    double BF_TTE_MEDIA = 0, BF_TTE_ESTANDAR = 0;
    double BF_ERR_MEDIA = 0, BF_ERR_ESTANDAR = 0;
    double BG_TTE_MEDIA = 0, BG_TTE_ESTANDAR = 0;
    double BG_ERR_MEDIA = 0, BG_ERR_ESTANDAR = 0;
    double PV_TMD_MEDIA = 0, PV_TMD_ESTANDAR = 0;

    // Approval-range texts
    QString RANGO_APROATENCION;
    QString RANGO_APROREACCION;
    QString RANGO_APROFRENADO;
    QString RANGO_APROBIMANUAL;
    QString RANGO_APROBIMANUALGRUESA;
    QString RANGO_APROZUQBIMANUAL;
    QString RANGO_APROPERCEPCION;

    void reset() { *this = BaremosUnit(); }
};

extern BaremosUnit BAREMOS;

// How the thresholds were obtained.
enum class OrigenBaremos {
    Escrito, // "baremos.inc" was missing: defaults set and written
    Leido,   // read from "baremos.inc"
    Error,   // "baremos.inc" could not be read (message shown, values unchanged)
};

// Outcome of the norm step.
enum class ResultadoBaremos {
    Correcto,     // start-up goes on
    VersionMayor, // "Codigo:0059" shown: the station must end; do not rewrite "inicioklov.txt"
};

// "Regional/" + PAIS + "/" in the program folder.
QString carpetaBaremos();

// Step 1: "baremospt.inc" into the means and deviations; on failure shows
// "Error cargando JSON!!,<path>\n\rVerifique JSON.." and returns false (values read before the
// failure keep their new values).
bool CARGARBAREMOSPT();
// Step 2: "baremos.inc" into the thresholds (writing the defaults when missing), then the
// approval-range texts.
OrigenBaremos CARGARBAREMOS();
// Builds the RANGO_APRO* texts from the thresholds.
void CONSTRUIRRANGOSAPRO();
// Sets version "2" and the default thresholds.
void BAREMOSPORDEFECTO();
// The default "baremos.inc" lines joined by the separator ("\n\r" in the file).
QString TEXTOBAREMOSPORDEFECTO(const QString &separador);

// The "Codigo:0059" message text for the given origin.
QString MENSAJEVERSIONBAREMO(OrigenBaremos origen);

} // namespace klov
