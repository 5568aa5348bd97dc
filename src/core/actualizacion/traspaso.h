#pragma once
// Hand-over between the station (KLOVLinux) and the updater (ActKLOV): the files both programs
// read and write in the program folder, the package descriptor, the file-copy rule, the check of
// an update package before it is unpacked, and the desktop autostart rewrite rule.
//
// The two programs never run an update together: they meet through these files and the autostart
// file, with a reboot between them. Everything here is plain functions over files and commands
// (through klov::runCommand), with no window.
#include "platform/commandrunner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace klov {

// Files and folders of the update road, relative to the program folder.
inline constexpr const char *ARCHIVO_ORDENACTUALIZACION = "actualizacion.act"; // update order
inline constexpr const char *ARCHIVO_DESINSTALAR = "desinstalar.act";           // install record
inline constexpr const char *ARCHIVO_SINFINALIZAR = "installsinfinalizar.act";  // pending confirmation
inline constexpr const char *ARCHIVO_MARCAVERSION = "inicioklov.txt";           // station's version marker
inline constexpr const char *ARCHIVO_DESCRIPCION = "descrip_install.txt";       // descriptor
inline constexpr const char *ARCHIVO_LEEME = "leeme.txt";                       // completion marker
inline constexpr const char *CARPETA_UPDATE = "Update/";
inline constexpr const char *CARPETA_TEMP = "Temp/";
inline constexpr const char *CARPETA_TEMP2 = "Temp2/";

// Desktop autostart file and the program lines of the system.
inline constexpr const char *AUTOSTART_SISTEMA = "/etc/xdg/lxsession/Lubuntu/autostart";
inline constexpr const char *LINEA_KLOVLINUX = "@/home/.KLOV/KLOVLinux";
inline constexpr const char *LINEA_ACTKLOV = "@/home/.KLOV/ActKLOV";
inline constexpr const char *LINEA_ACTKLOV_RESTAURAR = "@/home/.KLOV/ActKLOV r";

// The machine's power helper and the unpacking program.
inline constexpr const char *PROGRAMA_POWER = "/home/.pow/power";
inline constexpr const char *PROGRAMA_TAR = "/bin/tar";

// ---- Text files ------------------------------------------------------------------------------
// Lines of a hand-over text: LF, CR and CR LF end a line; a break at the end adds no empty line.
QStringList lineasTraspaso(const QByteArray &contenido);
// Reads a whole file as lines (UTF-8). False when it cannot be read.
bool leerLineasTraspaso(const QString &ruta, QStringList *lineas);
// Line i of a file, or an empty text when the file or the line is missing.
QString lineaTraspaso(const QString &ruta, int indice);
// A value that can be one line of a hand-over file: it holds no line break (LF, CR, the Unicode
// line and paragraph separators) and no other control character.
bool valorTraspasoValido(const QString &valor);
// Writes the lines, each ended by a line feed, replacing the file as a whole. False on failure and
// when a line is not a valid hand-over value (the file is then left as it was).
bool escribirLineasTraspaso(const QString &ruta, const QStringList &lineas);

// ---- Package descriptor ("descrip_install.txt") ---------------------------------------------
struct EntradaDescriptor {
    int linea = 0;          // line number in the descriptor (1 and on)
    bool carpeta = false;   // "dir:" entry
    bool prefijoArch = false; // file entry written with "arch:"
    QString ruta;           // path relative to the program folder
    QString texto;          // the whole line
};

struct Descriptor {
    QString version;                 // line 0
    int lineas = 0;                  // number of lines
    QList<EntradaDescriptor> entradas; // lines 1 and on, in order
};

// Most entry lines a descriptor may hold (lines 1 to 30).
inline constexpr int MAXENTRADASDESCRIPTOR = 30;

Descriptor analizarDescriptor(const QStringList &lineas);
// False when the file cannot be read.
bool leerDescriptor(const QString &ruta, Descriptor *descriptor);

// A path that stays inside the folder it is put under: not absolute, no ".." component, no
// back-slash and no control character. The empty path (a blank entry) is the folder itself.
bool rutaRelativaSegura(const QString &ruta);
// The first entry whose path is not safe, or nullptr.
const EntradaDescriptor *primeraEntradaInsegura(const Descriptor &descriptor);

// A package file name that can be a plain file name in "Update/" and a line of the update order:
// ends in ".tgz" (any letter case), holds no "/" and no NUL, line break or other control
// character, is not "." or "..", and is at most 255 bytes long. Blanks and characters a shell
// would read are fine: tar is run without one.
bool nombrePaqueteValido(const QString &nombre);

// ---- Update order ("actualizacion.act") ----------------------------------------------------------
// Why an update order of this version and package name cannot be written or followed (Spanish,
// one sentence), or an empty text when it can: the version holds something besides blanks and no
// control character; the name passes nombrePaqueteValido.
QString motivoOrdenNoValida(const QString &version, const QString &nombre);
// Reads the update order: exactly two lines, checked by motivoOrdenNoValida. False, with the
// reason in motivo, when the file cannot be read or the order cannot be followed.
bool leerOrdenActualizacion(const QString &ruta, QString *version, QString *nombre, QString *motivo);

// ---- File copies -------------------------------------------------------------------------------
// Copies origen to destino (a file path under base): first the grandparent and then the parent
// folder of the relative path are created under base, each only when missing and one level deep;
// the content of an existing target is replaced and its permissions kept, a missing target becomes
// a new plain file. The target is replaced whole (written beside it, then renamed). False when the
// copy failed (the target is then unchanged).
bool copiarArchivoTraspaso(const QString &origen, const QString &base, const QString &relativa);
// True when both files exist and hold the same bytes.
bool mismoContenido(const QString &a, const QString &b);
// Removes a folder with everything in it (false when it is still there afterwards).
bool borrarCarpeta(const QString &ruta);
// Removes everything in a folder except the entry named conservar (links are removed, not
// followed). False when something else is still there afterwards.
bool vaciarCarpetaMenos(const QString &carpeta, const QString &conservar);

// ---- Update package ------------------------------------------------------------------------------
// "/bin/tar --extract --file <paquete> -C <destino>", arguments as a list.
Command comandoDescomprimir(const QString &paquete, const QString &destino);

// ---- Autostart file ---------------------------------------------------------------------------
// The file the autostart rewrite works on (tests point it into their temporary folder).
QString archivoAutostart();
// Empty text: back to the system's file.
void setArchivoAutostart(const QString &ruta);

// The rewrite rule: keeps, in order, every line that is not blank (after trimming), is not exactly
// "@/home/.KLOV/KLOVLinux" and does not contain "ActKLOV", then appends the entries.
QStringList lineasAutostart(const QStringList &actuales, const QStringList &entradas);
// Rewrites the autostart file by the rule with root rights: the new text is written to a private
// temporary file and copied over the file with "sudo -S cp" (password on sudo's standard input
// only), so the file keeps its owner and permissions. False, with the Spanish reason in error,
// when the file cannot be read or the copy fails.
bool reescribirAutostart(const QStringList &entradas, const QString &passwordSudo, QString *error = nullptr,
                         const QString &archivo = QString());

// ---- Commands ---------------------------------------------------------------------------------
// Runs a command with root rights as "sudo -S <program> <arguments...>", the password (when not
// empty) on sudo's standard input followed by a line break.
CommandResult ejecutarComoRoot(const Command &command, const QString &passwordSudo);
// "/home/.pow/power reiniciar": the machine restarts.
void reiniciarEquipo();
// "sync": the written files reach the disk.
void sincronizarDisco();

} // namespace klov
