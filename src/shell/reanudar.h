#pragma once
// Resumption of an unfinished exam: rebuilds the exam from the exam-progress file "settpru",
// runs only the tests that were chosen and not done, and ends the session like a new exam.
#include <QString>

class QWidget;

namespace klov {

// Called by the exam start (INICIOPRUEBA) after the operator chose to continue the open exam;
// MODEUSO and SERVICIO_MODEUSO are already set from line 20. The owner is the main window
// (its panels "Panel_Menu" / "Panel_lateral" and status label "Label_ErrorConecRed" are found by
// object name; nullptr is allowed). Returns when the session is over.
void INICIARPRUEBASSINTERMINAR(QWidget *mainWindow = nullptr);

// "general.dat" line of a resumed exam: FECHAHORAUNIX, ",", TIPODOC, ",", NUMERODOCUMENTO, CR, LF.
QString lineaGeneralReanudada(qint64 fechaHoraUnix, const QString &tipoDoc, const QString &numeroDocumento);

} // namespace klov
