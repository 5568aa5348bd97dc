#pragma once
// Exam start: "Iniciar Prueba", a double click or Enter on an entry of the patient list.
// Decides between resuming an unfinished exam and a new one, refuses a silent panel, sets the
// exam's operating mode from the entry's source letter, asks for the web account in web mode,
// then runs the whole exam (new: INICIARPRUEBAS, resumed: INICIARPRUEBASSINTERMINAR) inside
// the call and finally puts the operating mode back to the configured one.
#include "shell/sesion/iniciarpruebas.h"

#include <QString>
#include <functional>

class QWidget;

namespace klov {

// Handler of "Iniciar Prueba" (Button_Iniciar): takes the key of the selected entry of the
// patient list (or of its first entry), or an empty key for entry by hand, and starts the exam.
// With an empty list it also shows "NO Hay Pacientes en la Lista.." and refreshes the list.
void Button_IniciarClick(QWidget *mainWindow);
void Button_IniciarClick(VentanaSesion &ventana);

// Starts an exam for a list key (source letter + identification, e.g. "WCC12345") or an
// empty key. Also called by the list's double click and Enter with the selected entry's key.
void INICIOPRUEBA(QWidget *mainWindow, const QString &CEDULA_);
void INICIOPRUEBA(VentanaSesion &ventana, const QString &CEDULA_);

// The web login window TFormLoginQuvoWeb, modal and maximized, owned by parent: true when an
// account was accepted (LOGIN_OK).
bool MOSTRARLOGINQUVOWEB(QWidget *parent);
// Tests put a scripted login in the window's place; an empty function restores the window.
void setLoginQuvoWeb(std::function<bool(QWidget *)> login);

} // namespace klov
