#pragma once
// Resumption of an unfinished exam: rebuilds the exam from the exam-progress file "settpru",
// runs only the tests that were chosen and not done, and ends the session like a new exam.
#include <QString>

class QWidget;

namespace klov {

struct VentanaSesion;

// Called by the exam start (INICIOPRUEBA) after the operator chose to continue the open exam;
// MODEUSO and SERVICIO_MODEUSO are already set from line 20. Returns when the session is over.
// The resumed exam starts now (FECHAHORAUNIX := the moment of the resumption), and the next new
// exam never takes the resumed exam's internal number, also when no test was left to run.
void INICIARPRUEBASSINTERMINAR(VentanaSesion &ventana);
// The same for the main window (its controls found by ventanaSesion(); nullptr allowed).
void INICIARPRUEBASSINTERMINAR(QWidget *mainWindow = nullptr);


} // namespace klov
