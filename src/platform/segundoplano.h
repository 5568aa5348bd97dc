#pragma once
// Work that must not hold the window's thread (network transfers): it runs on a thread of its
// own while the windows keep painting; and the station's worker threads, their hand-over to the
// GUI thread and their end when the station quits.
#include <QString>
#include <functional>

class QThread;

namespace klov {

// Runs trabajo on a thread of its own and waits for it. Called on the GUI thread of a widget
// application, the windows keep painting and the timers keep running meanwhile, the windows
// wait as an EsperaVentana makes them (platform/esperaventana.h: what the operator clicks or
// types on them meanwhile is dropped, a window opened meanwhile takes input), and the station
// shows that it is working: the busy cursor and the notice window "AvisoTrabajando" with texto.
// Called elsewhere, trabajo runs in place. An exception of trabajo reaches the caller.
void ENSEGUNDOPLANO(const std::function<void()> &trabajo, const QString &texto);

// The notice of the work running for the GUI thread now (empty when none).
QString TRABAJOENCURSO();

// ---- Worker threads ----------------------------------------------------------------------------
// A worker (share connection, mailbox, browser, update download, start-up checks) runs on a thread
// of its own. Every worker can be asked to stop: it ends at its next step, and the calls it waits
// on (commands, web requests) end early. When the station quits (the application's aboutToQuit)
// every worker is asked to stop and waited for, so that no worker outlives the main window.

// Starts trabajo on a worker thread of its own (4 MiB stack) that frees itself when done.
QThread *INICIARTRABAJADOR(std::function<void()> trabajo);
// Makes a thread the station created (not yet started) one of its workers.
void REGISTRARTRABAJADOR(QThread *hilo);
// True when the calling thread is a worker that has been asked to stop, or the station is
// stopping its workers (never on the GUI thread).
bool DETENCIONSOLICITADA();
// Asks every worker to stop and waits for each, at most limiteMs in all; true when every worker
// has ended. Called on the GUI thread; the station calls it when it quits.
bool DETENERTRABAJADORES(int limiteMs = 30000);
// The number of workers that have not ended yet.
int TRABAJADORESACTIVOS();

// Runs f on the GUI thread and waits for it (directly when already there or without an
// application). While the workers are being stopped, a hand-over that has not begun is dropped
// and the call returns at once: the GUI thread that waits for the workers does not run it.
void ENHILOPRINCIPAL(const std::function<void()> &f);

} // namespace klov
