#pragma once
// Examinee intake: the first step of a new exam session. Takes the examinee and the test
// selector from the exam's source (web queue "W", integrator request "O", standard examinee
// file "klov.klv" "S"), or nothing for entry by hand; shows fetched data once for confirmation;
// makes sure the share is mounted and shows the network state.
#include <QString>
#include <QStringList>

#include "core/mdiprincipal.h"

namespace klov {

struct VentanaSesion;

// Unit state of the intake.
struct IngresoDatosUnit {
    QString SELECTPRUEBA;      // test selector of the request
    QString ESTADOCARPETA;     // status text shown in the entry window
    void reset() { *this = IngresoDatosUnit(); }
};
extern IngresoDatosUnit INGRESODATOS_;

// Outcome of the intake.
enum class ResultadoIngreso {
    Continuar,   // go on (with an examinee from the source, or none: entry by hand)
    Terminar,    // the session ended early (panels shown, list refreshed)
};

// Empties TIPODOC, NUMERODOCUMENTO, NUMERODOCUMENTOCOMPLETO, the names, CATLICENCIA,
// ESCOLARIDAD, SEXO, CIUDAD, FECHANACIMIENTO, FECHAHORAUNIXEXAMEN, INTEGRADOR,
// NUMEROCONSECUTIVO := 0 and the selector.
void VACIARDATOSEVALUADO();

// Share check: mounts the share when it was not mounted at start-up (and SFTP is not in use),
// works out its local folder and sets the share flags, the status text and Label_ErrorConecRed.
void VERIFICARCARPETARED(VentanaSesion &ventana);

// The intake for an identification (possibly empty) of the exam's source (SERVICIO_MODEUSO).
ResultadoIngreso INGRESODATOSEVALUADO(VentanaSesion &ventana, const QString &identificacion);

// Takes the fields of an examinee record line (REGISTROEVALUADO) into the session state.
// integrador: an integrator request ("O": fields 5 and 6 are read). False when a field cannot
// be taken (a reference number that is not a number).
bool TOMARREGISTROEVALUADO(const QString &registro, bool integrador);

// Splits a record line: everything before the first double quote is dropped, the rest is
// comma-separated text with double-quote quoting.
QStringList DIVIDIRREGISTRO(const QString &registro);

// Reads the standard examinee file (lines 2 to 8). False when the reference number is not a
// number.
bool LEERARCHIVOKLOV(const QString &ruta);

// The session's examinee values checked with MOTIVODATOSEVALUADO (core/mdiprincipal.h): the
// Spanish refusal text for the first unsafe value, or an empty text when all are safe.
QString VALIDARDATOSARCHIVO();

} // namespace klov
