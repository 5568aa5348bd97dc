#pragma once
// The network share and the SFTP server: the mount address and mount folder of the share
// setting, the mount through "gvfs-mount", the share-connection thread TMyThread (SMB mount or
// SFTP round trip) and the calls of the helper script "sftp_command".
#include "core/sftp.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

class QCheckBox;
class QLabel;
class QListWidget;

namespace klov {

class Clock;

// ---- Share paths -------------------------------------------------------------------------

// Mount address: the text that follows "smb:" in the mount and unmount commands
// ("//host/share/rest/"); empty when the setting does not begin with "//".
QString OBTENERRUTADECONEXION(const QString &CARPETARED);
// Mount folder: the local folder under which the desktop shows the mounted share, in the layout
// chosen by UBUNTUVERSION14SUP ("1": "/run/user/1000/gvfs/smb-share:server=...,share=.../",
// otherwise "/home/muv/.gvfs/<share> en <host>/"); empty when the setting does not begin with "//".
QString OBTENERRUTACOMPARTIDA(const QString &CARPETARED, const QString &UBUNTUVERSION14SUP);
// The same with the configured UBUNTUVERSION14SUP.
QString OBTENERRUTACOMPARTIDA(const QString &CARPETARED);
// Tests put the desktop's mount folders under a folder of their own ("" = the real root "/").
void setRaizGvfs(const QString &raiz);

// ---- SFTP --------------------------------------------------------------------------------

// A host name or address that may reach the helper scripts: letters, digits, ".", "-", "_" and
// ":" only, not empty, not starting with "-".
bool ESNOMBREHOST(const QString &host);
// A name built from exam values that stays one local file or folder name: not empty, no path
// separators, not "..", no control characters (ESNOMBRESEGURO, core/sftp.h, for a whole name read
// only as a local path: the values were checked for the sftp batches and hand-over lines when the
// examinee was taken, and the name itself goes into neither).
bool ESNOMBRELOCALSEGURO(const QString &nombre);

// ---- Share connection --------------------------------------------------------------------

// The main window's widgets that the patient list reads and writes. Found by object name among
// the application's windows unless a test set them.
struct VistaPrincipal {
    QPointer<QListWidget> ListBox_listapacientes;
    QPointer<QLabel> Label_horaActualizacion;
    QPointer<QCheckBox> CheckBox_VerPacieAnteriores;
};
VistaPrincipal vistaPrincipal();
void setVistaPrincipal(const VistaPrincipal *vista); // nullptr: look the widgets up again
// Sets the main window's status line Label_ErrorConecRed (GUI thread, AVISOCARPETARED).
void MOSTRARESTADORED(const QString &texto);

// Clock of the exchange (probe names, the date filter of request files, the day folder of the
// summary files): the exam's clock (core/relojexamen.h) unless one is set here; nullptr: back to
// the exam's clock.
void setRelojIntercambio(Clock *reloj);
Clock &relojIntercambio();

// Credential file fed to "gvfs-mount" on standard input (full path), or empty for none.
QString ARCHIVOCREDENCIALES(const QString &programa, const QString &usuario, const QString &ubuntu14,
                            const QString &compartidoLinux);

// Mount ("gvfs-mount smb:<address>") or unmount ("gvfs-mount -u smb:<address>") with the chosen
// credential file on standard input; a credential file that cannot be read: nothing runs.
void MONTARCARPETA(const QString &carpeta, const QString &credenciales, bool desmontar = false);

// Mounts the configured share on the calling thread; outcome not checked, nothing changed.
// In SFTP mode nothing is mounted.
void CONEXIONCARPETAREDSINHILO();

// What the thread works from: the settings, taken when it is created.
struct AjustesHiloRed {
    QString programa; // program folder with its final "/"
    QString CARPETACOMPARTIDA;
    bool FTPCONEXION = false;
    QString ID_CONFIG;
    QString COMPARTIDOISLINUX;
    QString UBUNTUVERSION14SUP;
    ParametrosSftp sftp;
    static AjustesHiloRed configurados();
};

// The SFTP check (probe to the server's "Input/" and "Output/" and back) on the calling
// thread, each transfer off the window's thread; the first transfer that stalls ends it as a
// failed check. Sets FTPCONEXIONOK and reports its start and outcome texts through mostrar.
// False when the program folder cannot be written (no outcome).
bool VERIFICARCONEXIONSFTP(const AjustesHiloRed &ajustes, const std::function<void(const QString &)> &mostrar);
// True while an SFTP check runs (on any thread).
bool VERIFICACIONSFTPENCURSO();

// The share-connection thread: created suspended with a 4 MiB stack, frees itself when done.
class TMyThread : public QThread {
    Q_OBJECT
public:
    explicit TMyThread(bool CREATESUSPENDED, const AjustesHiloRed &ajustes = AjustesHiloRed::configurados());
    // The thread's body (also run directly by tests).
    void Execute();

protected:
    void run() override { Execute(); }

private:
    void ShowStatus();
    void VERIFICARSFTP();
    void MONTARSMB();

    QString FSTATUSTEXT;
    AjustesHiloRed m_ajustes;
};

// Starts a new share-connection thread (start-up step 1, usage-settings save).
TMyThread *INICIARHILOCARPETARED();

} // namespace klov
