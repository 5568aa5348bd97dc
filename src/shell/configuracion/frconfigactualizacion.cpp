/*
 * Shows the installed version, starts an update check on request and offers the way back to the
 * earlier version when the updater left a record of it. Each activation reads that record again
 * and keeps the version in VERSION_RECUP, from which both the button caption and the confirmation
 * question are made. A restore changes nothing by itself: it rewrites the autostart file and then
 * asks for a reboot, in that order.
 */
#include "shell/configuracion/frconfigactualizacion.h"

#include "core/actualizacion/traspaso.h"
#include "core/servicios.h"
#include "platform/commandrunner.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/ventanas.h"
#include "shell/arranque/arranque.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace klov {
// Written by FormActivate when the record is long enough. A shorter record leaves the old value,
// but the restore button is then hidden.
QString VERSION_RECUP;
} // namespace klov

using namespace klov;

TFrConfigActualizacion::TFrConfigActualizacion(QWidget *owner)
    : QDialog(owner), archivoAutostart(QString::fromLatin1(ARCHIVOAUTOSTART))
{
    prepararVentana(this, "FrConfigActualizacion", 707, 425);
    auto *titulo = tituloVentana(this, QStringLiteral("CONFIGURACIÓN DE ACTUALIZACIONES"), 27);
    titulo->move(189, 27);
    etiquetaEn(this, "Label_TituloVersion", QStringLiteral("Version Actual Instalada:"), 161, 85);
    Label_VersionInstalada = etiquetaEn(this, "Label_VersionInstalada", QString(), 334, 85);
    Button_BuscarAct = botonEn(this, "Button_BuscarAct", QStringLiteral("Buscar Actualizaciones"), 156, 120, 171, 25);
    Button_Recuperar = botonEn(this, "Button_Recuperar", QStringLiteral(".."), 352, 120, 75, 25);
    Button_VolverMunuPrin = botonEn(this, "Button_VolverMunuPrin", QStringLiteral("Volver a Menú Configuración"), 203, 328, 299, 49, 20);

    conectarProtegido(Button_BuscarAct, &QPushButton::clicked, this, &TFrConfigActualizacion::Button_BuscarActClick);
    conectarProtegido(Button_Recuperar, &QPushButton::clicked, this, &TFrConfigActualizacion::Button_RecuperarClick);
    connect(Button_VolverMunuPrin, &QPushButton::clicked, this, &TFrConfigActualizacion::Button_VolverMunuPrinClick);
}

// Activation is used instead of construction so that the version and the record are read again
// whenever the user comes back to the window. The event still goes on to QDialog, which needs it
// for its own handling.
bool TFrConfigActualizacion::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        protegido(this, [this] { FormActivate(); });
    return QDialog::event(e);
}

void TFrConfigActualizacion::FormActivate()
{
    Label_VersionInstalada->setText(QString::fromLatin1(VERSIONKLOV));
    // The label was created with empty text, so its size has to follow the new text or it would be
    // cut off.
    Label_VersionInstalada->adjustSize();
    // Read by the updater's own rule (LF, CR or CR LF end a line). The updater always writes at
    // least two lines; a shorter or unreadable record offers no restore.
    QStringList lineas;
    leerLineasTraspaso(programPath(QString::fromLatin1(ARCHIVO_DESINSTALAR)), &lineas);
    // With the two lines "A" and "B", index 1 gives "B" and the caption becomes "Recuperar Version
    // B".
    if (lineas.size() >= 2) {
        VERSION_RECUP = lineas.at(1);
        Button_Recuperar->setText(QStringLiteral("Recuperar Version ") + VERSION_RECUP);
        Button_Recuperar->adjustSize();
        Button_Recuperar->setVisible(true);
    } else {
        Button_Recuperar->setText(QStringLiteral(".."));
        Button_Recuperar->setVisible(false);
    }
}

void TFrConfigActualizacion::Button_BuscarActClick()
{
    // A request made while a check is in progress is dropped without a message.
    if (!INTERCAMBIO.DESCACTENPROCESO)
        servicioActualizacion().CONEXIONACTUALIZACION();
}

void TFrConfigActualizacion::Button_RecuperarClick()
{
    // Answering no leaves the autostart file and the machine as they are.
    if (!Dialogs::question(QStringLiteral("Desea Volver a la versión anterior: ") + VERSION_RECUP, this,
                           QStringLiteral("Volver a Version Anterior")))
        return;
    // Throws (and the machine is not rebooted) when the file could not be rewritten.
    REESCRIBIRAUTOSTART({QString::fromLatin1(AUTOSTARTACTKLOVRESTAURAR)}, archivoAutostart);
    // Must stay after the rewrite: the session that follows the reboot is the one that reads the
    // new autostart entry.
    Command power;
    power.program = QStringLiteral("/home/.pow/power");
    power.arguments = {QStringLiteral("reiniciar")};
    runCommand(power);
}

void TFrConfigActualizacion::Button_VolverMunuPrinClick()
{
    // done() is called directly because reject() is overridden with an empty body and would leave
    // the window open.
    QDialog::done(QDialog::Rejected);
}
