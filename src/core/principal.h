#pragma once
// The main window's data that the parts below the shell read and write (test mode, program
// folder, start-up values) and its share-status line. The window itself is TFormPrincipal
// (shell/principal/formprincipal.h).
#include <QString>
#include <QtGlobal>
#include <functional>

namespace klov {

// Fields of TFormPrincipal. The decoded panel fields (POINTBOTON, POINTTIEMPO, VERIFICARPANEL,
// ...) are those of the panel link, klov::PANELLINK (core/panellink.h).
struct PrincipalCampos {
    bool MODOTESTVELRESPUESTA = false; // response-speed test mode; false after start-up step 1
    bool MODOTESTACT = false;     // test mode unlocked
    bool MODOTESTURLPRUEBAS = false;   // the web system's test address is selected
    QString DIRAPP_;              // program folder with final "/"

    // Unit globals of the start-up
    QString PASSWOR_INICIALAPP;   // access code accepted in this run (never logged or shown)
    qint64 NUMPROCSERVIDORWEB = 0; // id of the running web-account check (0: none)

    void reset() { *this = PrincipalCampos(); }
};

extern PrincipalCampos PRINCIPAL;

// The main window's share-status line Label_ErrorConecRed, for the parts below the shell (the
// battery's save, the exchange): sets its text while a main window exists. The main window
// hands in the setter (shell/principal/formprincipal.cpp); while none is handed in, nothing happens.
void setAvisoCarpetaRed(std::function<void(const QString &texto)> mostrar);
void AVISOCARPETARED(const QString &texto);

} // namespace klov
