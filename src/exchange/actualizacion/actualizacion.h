#pragma once
// Update check against the maker's store (CONEXIONACTUALIZACION), the background download of an
// accepted offer (TMyThread_Actualizacion, DESCARGAACTUALIZACION) with its update order
// "actualizacion.act", and the hand-over to the updater (REINICIARINSTALAR, which the main
// window's Button_ReiniciarInstalarClick runs).
//
// The store's base address and account are the station settings URLTIENDA, USUARIOTIENDA and
// PASSWORDTIENDA; its certificate is verified against the system's and CERTIFICADOSCA.
#include <QString>
#include <QThread>

namespace klov {

// Unit-level state of the update check, read by the download thread.
struct EstadoActualizacion {
    QString TOKEN;
    QString SESIONID;
    QString SESIONNAME;
    QString NID_;
    QString TITLE_;
    QString TEXTOUSUARIO_;
    QString MODELO_;
    QString URL_DOWNLOAD_;
    QString VERSIONSOFTWARE_;
    QString FILENAME_;
    QString FILEEXTENSION_;

    void reset() { *this = EstadoActualizacion(); }
};

extern EstadoActualizacion ACTUALIZACION;

// Largest update package the download accepts (256 MiB); tests may set a smaller bound (0: back to
// the default).
qint64 TAMANOMAXIMOPAQUETE();
void setTamanoMaximoPaquete(qint64 bytes);

// The operating-system value of the store query from the output of "lsb_release -a": the text
// between the first "Description:" and the first "Release:", trimmed, every space removed; empty
// when there is no "Release:" after a "Description:".
QString VALORSISTEMAOPERATIVO(const QString &salidaLsbRelease);

// The update check (GUI thread). Sets INTERCAMBIO.DESCACTENPROCESO; clears it only when the check
// reaches its logout without starting a download. Returns the trimmed logout answer, or an empty
// text when it ended without a logout.
QString CONEXIONACTUALIZACION();

// The download (on the download thread). True when the package and the update order were written
// and the logout answered; false on any failure (nothing is shown). logout receives the trimmed
// logout answer.
bool DESCARGAACTUALIZACION(QString *logout = nullptr);

// Download thread: runs the download and, when it succeeded, ShowStatus on the GUI thread; frees
// itself when done.
class TMyThread_Actualizacion : public QThread {
    Q_OBJECT
public:
    explicit TMyThread_Actualizacion(bool CREATESUSPENDED);
    QString FSTATUSTEXT;
    // Label_DescargaAct of the main window gets "Descarga: OK. !Puede instalar la actualización "
    // + version + "¡" and is shown, with Button_ReiniciarInstalar.
    static void ShowStatus();
    // A download thread is running (tests wait for it).
    static bool enCurso();

protected:
    void run() override; // Execute
};

// "Reiniciar e Instalar": the autostart file starts only the updater at the next login, then the
// machine restarts. A failure to rewrite the autostart file is shown and there is no restart.
void REINICIARINSTALAR();

} // namespace klov
