/*
 * Installs an update package over the program folder, waits for the new version to be confirmed
 * after the restart, and can put the previous version back. FormActivate decides once, from the
 * files it finds, which of these applies. The install (PASO) and the restore (PASO2) are step
 * machines: a one-second timer runs one step per tick, and a step moves on by setting the next
 * number. The runs before and after a restart share no memory, so they communicate through files:
 * the order, the backup in "Temp/", the version record, the pending-confirmation file and the
 * autostart entries.
 */
#include "updater/form1.h"

#include "core/actualizacion/traspaso.h"
#include "updater/revisionpaquete.h"
#include "platform/commandrunner.h"
#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace klov;

namespace {

// The parent owns the label. No layout is used, so adjustSize() has to fit the label to its text.
QLabel *etiqueta(QWidget *parent, const char *nombre, const QString &texto, int x, int y, bool visible)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(QString::fromLatin1(nombre));
    l->move(x, y);
    l->adjustSize();
    l->setVisible(visible);
    return l;
}

// Buttons start disabled; the step that gives a click its meaning enables them.
QPushButton *boton(QWidget *parent, const char *nombre, const QString &texto, int x, int y, int w, int h)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setGeometry(x, y, w, h);
    b->setEnabled(false);
    return b;
}

// Both panels share one size that fits the fixed 388 x 255 window: 8 + 370 = 378 across and, for
// the lower one, 11 + 232 = 243 down.
QFrame *panel(QWidget *parent, const char *nombre, int x, int y)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(nombre));
    p->setFrameShape(QFrame::StyledPanel);
    p->setGeometry(x, y, 370, 232);
    return p;
}

// Line feed first, then carriage return. abandonarPaquete replaces this exact pair to keep a
// reason on one log line, so texts that spell it out must use the same order.
const QString kLinea = QStringLiteral("\n\r");

} // namespace

TForm1::TForm1(Clock &clock, const QStringList &argumentos, const QString &passwordSudo, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_argumentos(argumentos), m_passwordSudo(passwordSudo)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Actualizador ZUQ-MUV"));
    setGeometry(491, 244, 388, 255);
    setFixedSize(388, 255);

    Panel1 = panel(this, "Panel1", 8, 10);
    Label_Instalacion = etiqueta(Panel1, "Label_Instalacion", QStringLiteral("INSTALANDO ACTUALIZACIÓN: "), 32, 12, true);
    QFont negrita = Label_Instalacion->font();
    negrita.setBold(true);
    Label_Instalacion->setFont(negrita);
    Label1 = etiqueta(Panel1, "Label1", QStringLiteral("1. Descomprimiendo Archivos."), 16, 43, true);
    Label2 = etiqueta(Panel1, "Label2", QStringLiteral("2. Revisando Archivos."), 16, 67, false);
    Label3 = etiqueta(Panel1, "Label3", QStringLiteral("3. Respaldando Archivos Antiguos."), 16, 90, false);
    Label4 = etiqueta(Panel1, "Label4", QStringLiteral("4. Remplazando y Agregando Archivos Nuevos."), 16, 114, false);
    Label5 = etiqueta(Panel1, "Label5", QStringLiteral("5. Comprobando instalación."), 16, 137, false);
    Label6 = etiqueta(Panel1, "Label6", QStringLiteral("6. Limpiar Instalación."), 16, 160, false);
    Label7 = etiqueta(Panel1, "Label7", QStringLiteral("7. Actualización Terminada"), 16, 184, false);
    Button_Finalizar = boton(Panel1, "Button_Finalizar", QStringLiteral("Reiniciar Equipo."), 208, 182, 152, 25);

    // Panel2 covers nearly the same area as Panel1, so one is hidden while the other shows.
    Panel2 = panel(this, "Panel2", 8, 11);
    Panel2->hide();
    Label_versionAnterior = etiqueta(Panel2, "Label_versionAnterior", QStringLiteral("VERSION ANTERIOR: "), 32, 15, false);
    Label_versionAnterior->setFont(negrita);
    Label1_desinstalar = etiqueta(Panel2, "Label1_desinstalar", QStringLiteral("1. Comprobando archivos."), 16, 46, false);
    Label2_desinstalar = etiqueta(Panel2, "Label2_desinstalar", QStringLiteral("2. Revisando Archivos."), 16, 69, false);
    Label3_desinstalar =
        etiqueta(Panel2, "Label3_desinstalar", QStringLiteral("3. Respaldando Archivos a modificar."), 16, 93, false);
    Label4_desinstalar =
        etiqueta(Panel2, "Label4_desinstalar", QStringLiteral("4. Restaurando version anterior."), 16, 116, false);
    Label5_desinstalar =
        etiqueta(Panel2, "Label5_desinstalar", QStringLiteral("5. Comprobando Reinstalación."), 16, 140, false);
    Label6_desinstalar =
        etiqueta(Panel2, "Label6_desinstalar", QStringLiteral("6. Reinstalación Terminada."), 16, 164, false);
    Button_RestaurarVerAnt =
        boton(Panel2, "Button_RestaurarVerAnt", QStringLiteral("Restaurar versión anterior"), 68, 194, 232, 25);

    connect(Button_Finalizar, &QPushButton::clicked, this, [this] { Button_FinalizarClick(); });
    connect(Button_RestaurarVerAnt, &QPushButton::clicked, this, [this] { Button_RestaurarVerAntClick(); });

    // The slots are indexed by descriptor line. Both record loops read from slot 1, which leaves
    // slots 1 to 30 for entries.
    for (int i = 0; i < 31; ++i)
        ARCHIVOSARRAY << QString();

    // Both timers come from the injected clock and repeat until stopped. Timer2 is only prepared
    // here; RESTAURARVERSIONANTERIOR starts it.
    m_timer1 = m_clock.createTimer();
    m_timer1->setSingleShot(false);
    m_timer1->setCallback([this] { Timer1Timer(); });
    m_timer2 = m_clock.createTimer();
    m_timer2->setSingleShot(false);
    m_timer2->setCallback([this] { Timer2Timer(); });
    m_timer1->start(1000); // enabled from creation

    // The exit is queued because QCoreApplication::exit() has no effect before the event loop
    // runs; queued, it also lets the current handler return first.
    terminarPrograma = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); }); };
}

TForm1::~TForm1() = default;

void TForm1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event arrives when the window loses activation as well as when it gains it; only the
    // gain counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Some desktops never activate the window: the decision is also taken once it is shown.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TForm1::terminar()
{
    // Several paths can end the program, so a second call must not run terminarPrograma again. The
    // flag also stops later ticks and a late start decision.
    if (m_terminado)
        return;
    m_terminado = true;
    m_timer1->stop();
    m_timer2->stop();
    if (terminarPrograma)
        terminarPrograma();
}

void TForm1::mensaje(const QString &texto)
{
    Dialogs::message(texto, this, windowTitle());
}

// Shows the reason itself when the rewrite fails. paso6Traspaso depends on the result: it rolls
// the install back on false.
bool TForm1::autostart(const QStringList &entradas)
{
    QString error;
    if (reescribirAutostart(entradas, m_passwordSudo, &error))
        return true;
    mensaje(error);
    return false;
}

// A longer text would be cut off at the old size, so the label is resized before it is shown.
void TForm1::mostrarEtiqueta(QLabel *label, const QString &texto)
{
    label->setText(texto);
    label->adjustSize();
    label->show();
}

// ---- Start decision ----------------------------------------------------------------------------

void TForm1::FormActivate()
{
    // Both showEvent and changeEvent lead here, and closing a message box can activate the window
    // again. The flag is therefore set before the first box can open.
    if (m_decidido || m_terminado)
        return;
    m_decidido = true;
    // No tick runs while a box of the decision is open.
    m_enTick = true;
    // The destructor clears m_enTick on each of the many returns below; a return that left it set
    // would block both timers for good.
    struct Fin {
        bool &enTick;
        ~Fin() { enTick = false; }
    } fin{m_enTick};

    DIRPATH_LOCAL = programDir();
    setWindowTitle(QStringLiteral("Actualizador ZUQ-MUV 1.1"));
    ARCH_ACTUALIZACION = ruta(QString::fromLatin1(ARCHIVO_ORDENACTUALIZACION));
    for (QString &a : ARCHIVOSARRAY)
        a.clear();

    // Without the station's program beside it the updater is in the wrong folder, so it ends
    // before touching the autostart file or any other.
    if (!QFileInfo::exists(ruta(QStringLiteral("KLOVLinux")))) {
        mensaje(QStringLiteral("Este archivo no esta ubicado en la carpeta de instalación del KLOVLinux."));
        terminar();
        return;
    }
    if (!QFileInfo::exists(ruta(QStringLiteral("Temp/leeme.txt")))) {
        QDir(DIRPATH_LOCAL).mkdir(QStringLiteral("Temp"));
        escribirLineasTraspaso(ruta(QStringLiteral("Temp/leeme.txt")), {QStringLiteral(" ")});
    }

    // The order is looked at before the confirmation and restore files, so a new install takes
    // precedence over both.
    if (QFileInfo::exists(ARCH_ACTUALIZACION)) {
        QString motivo;
        if (!leerOrdenActualizacion(ARCH_ACTUALIZACION, &VERSIONSOFTWARE_ACTUALI, &FILENAME_, &motivo)) {
            abandonarPaquete({QStringLiteral("Orden de actualización rechazada: ")
                              + QString::fromLatin1(ARCHIVO_ORDENACTUALIZACION) + kLinea + motivo});
            return;
        }
        Label_Instalacion->setText(QStringLiteral("INSTALANDO ACTUALIZACIÓN: ") + VERSIONSOFTWARE_ACTUALI);
        Label_Instalacion->adjustSize();
        // isFile() rather than exists(): a folder of that name must not start an install.
        if (QFileInfo(ruta(QString::fromLatin1(CARPETA_UPDATE) + FILENAME_)).isFile()) {
            INSTALARACTUALIZACION();
            return;
        }
        // Nothing to install: whatever the answer, the next login starts the station.
        autostart({QString::fromLatin1(LINEA_KLOVLINUX)});
        // Answering no keeps the order file, so the same question comes up the next time the
        // updater runs without a package.
        if (Dialogs::question(QStringLiteral("Desea Limpiar y Eliminar archivos de la versión de actualización: ")
                                  + VERSIONSOFTWARE_ACTUALI,
                              this, QStringLiteral("No Existe el Paquete de instalación.")))
            QFile::remove(ARCH_ACTUALIZACION);
        terminar();
        return;
    }

    // A pending confirmation takes precedence over the restore offer when both files exist, as
    // they do right after an install.
    const bool sinFinalizar = QFileInfo::exists(ruta(QString::fromLatin1(ARCHIVO_SINFINALIZAR)));
    if (sinFinalizar || QFileInfo::exists(ruta(QString::fromLatin1(ARCHIVO_DESINSTALAR)))) {
        Panel1->hide();
        Panel2->show();
        // The restore button stays disabled here; confirmacion enables it once it finds that the
        // station is not running.
        if (sinFinalizar)
            return; // Timer1 runs the confirmation check at every tick
        LEERDESINSTALACION();
        Button_RestaurarVerAnt->setEnabled(true);
        // The argument "r" starts the restore without waiting for a click.
        if (!m_argumentos.isEmpty() && m_argumentos.first() == QLatin1String("r"))
            RESTAURARVERSIONANTERIOR();
        return;
    }

    // Nothing to install, confirm or restore: the next login starts the station.
    autostart({QString::fromLatin1(LINEA_KLOVLINUX)});
    mensaje(QStringLiteral("No hay Archivo de descripción para instalación."));
    terminar();
}

// Only arms the first step. Timer1 has been running since construction and does the work from its
// next tick, after FormActivate has released m_enTick.
void TForm1::INSTALARACTUALIZACION()
{
    PASO = 1;
    DIRPATH_LOCAL = programDir();
}

// Stopping Timer1 also ends the confirmation check, so the restore has the files to itself.
// Calling this again after a refused restore starts over at step 1.
void TForm1::RESTAURARVERSIONANTERIOR()
{
    m_timer1->stop();
    m_timer2->start(1000);
    Label1_desinstalar->show();
    PASO2 = 1;
}

void TForm1::LEERDESINSTALACION()
{
    const QString r = ruta(QString::fromLatin1(ARCHIVO_DESINSTALAR));
    if (!QFileInfo::exists(r))
        return;
    VERSIONSOFTWARE_ANTERIOR = lineaTraspaso(r, 1);
    mostrarEtiqueta(Label_versionAnterior, QStringLiteral("VERSION ANTERIOR: ") + VERSIONSOFTWARE_ANTERIOR);
}

// Searches the whole process list for the name, so a process whose name merely contains it counts
// too. Empty output reads as "not running".
bool TForm1::COMPROBARAPPABIERTA()
{
    Command ps;
    ps.program = QStringLiteral("ps");
    ps.arguments = {QStringLiteral("-A")};
    ps.timeoutMs = 30000;
    return QString::fromLocal8Bit(runCommand(ps).standardOutput).contains(QLatin1String("KLOVLinux"));
}

void TForm1::Button_FinalizarClick()
{
    reiniciarEquipo();
}

void TForm1::Button_RestaurarVerAntClick()
{
    // The button's text is its state: step 6 of the restore sets exactly this text, and changing
    // it in one place alone would make the click start a restore instead of the restart.
    if (Button_RestaurarVerAnt->text() == QLatin1String("Reiniciar Equipo"))
        reiniciarEquipo();
    else
        RESTAURARVERSIONANTERIOR();
}

// ---- Install timer ---------------------------------------------------------------------------------

void TForm1::Timer1Timer()
{
    // A step can open a message box, whose event loop keeps delivering timer ticks. Those ticks
    // are dropped here, or the same step would run again inside itself.
    if (m_enTick || m_terminado)
        return;
    m_enTick = true;
    DIRPATH_LOCAL = programDir();
    // Remembered before the step runs, because the step changes PASO. Step 6 leaves PASO at 7 but
    // is still followed by the check; step 7 itself is not.
    const int paso = PASO;
    pasoInstalacion();
    // A step that ended the program or started the restart is not followed by the check.
    if (!m_terminado && !(paso == 7))
        confirmacion();
    m_enTick = false;
}

void TForm1::pasoInstalacion()
{
    // With PASO outside 1 to 7 no install is under way, and the tick serves only the confirmation
    // check.
    switch (PASO) {
    case 1: paso1Descomprimir(); break;
    case 2: paso2Revisar(); break;
    case 3: paso3Respaldar(); break;
    case 4: paso4Instalar(); break;
    case 5: paso5Comprobar(); break;
    case 6: paso6Traspaso(); break;
    case 7: paso7Reiniciar(); break;
    default: break;
    }
}

// Spreads the unpacking over several ticks through INICIODESCOMPRESION: 0 not begun, 1 being
// checked and unpacked, 2 waiting for the marker file, 3 done. The test for 2 comes first, so the
// marker is looked for from the tick after the unpacking.
void TForm1::paso1Descomprimir()
{
    const QString update = ruta(QString::fromLatin1(CARPETA_UPDATE));
    if (INICIODESCOMPRESION == 2) {
        if (QFileInfo::exists(update + QString::fromLatin1(ARCHIVO_LEEME))) {
            INICIODESCOMPRESION = 3;
            PASO = 2;
            mostrarEtiqueta(Label2, QStringLiteral("2. Revisando Archivos."));
        } else if (++m_esperaMarca > ESPERAMAXIMADESCOMPRESION) {
            // The count is raised before it is compared, so a limit of 3 would allow three ticks
            // without the marker and give up on the fourth.
            abandonarPaquete({QStringLiteral("Paquete de actualización rechazado.\n\rAl descomprimir el paquete no "
                                             "apareció el archivo leeme.txt: ")
                              + FILENAME_});
            return;
        }
    }
    if (INICIODESCOMPRESION == 0) {
        INICIODESCOMPRESION = 1;
        const QString paquete = update + FILENAME_;
        // The package is examined before the folder is emptied or anything unpacked; an empty
        // reason means it was accepted.
        const QString motivo = revisarPaquete(paquete);
        if (!motivo.isEmpty()) {
            abandonarPaquete({motivo});
            return;
        }
        // The package is unpacked into a folder that holds nothing else: no file left by an earlier
        // package can stand in for one this package lacks.
        if (!vaciarCarpetaMenos(update, FILENAME_)) {
            abandonarPaquete({QStringLiteral("Paquete de actualización rechazado.\n\rNo se pudo vaciar la carpeta: ")
                              + update});
            return;
        }
        runCommand(comandoDescomprimir(paquete, update));
        INICIODESCOMPRESION = 2;
    }
}

// A package or an order that can never be installed, refused before anything was installed:
// trying it again would only fail again, so the next login starts the station, the order and the
// unpacked package go, and the reasons are shown and kept in the day log. The station checks for
// updates again at its next start.
void TForm1::abandonarPaquete(const QStringList &motivos)
{
    // The clean-up and the disk sync come before the message boxes, so a machine switched off
    // while a box waits for an answer already has its autostart entry and no order left.
    autostart({QString::fromLatin1(LINEA_KLOVLINUX)});
    QFile::remove(ARCH_ACTUALIZACION);
    borrarCarpeta(ruta(QString::fromLatin1(CARPETA_UPDATE)));
    sincronizarDisco();
    // The order's values were checked when it was read (no line breaks); an order that could not
    // be read is not named.
    const QString que = FILENAME_.isEmpty()
        ? QStringLiteral("la orden de actualización no se puede seguir")
        : QStringLiteral("la actualización \"") + VERSIONSOFTWARE_ACTUALI + QStringLiteral("\" (") + FILENAME_
            + QStringLiteral(") no se instala");
    // All reasons are logged before the first box opens, with the line break folded so that a
    // reason stays on one line.
    for (const QString &m : motivos)
        DayLog::append(QStringLiteral("ActKLOV: ") + que + QStringLiteral("; se borran la orden y la carpeta Update: ")
                       + QString(m).replace(kLinea, QStringLiteral(" ")));
    for (const QString &m : motivos)
        mensaje(m);
    terminar();
}

// Checks the unpacked descriptor and the files it names while the installed program is still
// untouched, so every refusal here can simply abandon the package.
void TForm1::paso2Revisar()
{
    const QString faltaDescriptor = QStringLiteral("Paquete incompleto para instalación.") + kLinea
        + QStringLiteral("Falta el Archivo: ") + QString::fromLatin1(ARCHIVO_DESCRIPCION);
    Descriptor d;
    if (!leerDescriptor(ruta(QString::fromLatin1(CARPETA_UPDATE) + QString::fromLatin1(ARCHIVO_DESCRIPCION)), &d)) {
        abandonarPaquete({faltaDescriptor});
        return;
    }
    // This check has to come before any entry's path is joined to a folder name below. A null
    // result means that no entry was refused.
    if (const EntradaDescriptor *mala = primeraEntradaInsegura(d)) {
        abandonarPaquete({QStringLiteral("Paquete de actualización rechazado.\n\rLa descripción de instalación "
                                         "contiene una ruta no permitida: ")
                          + mala->texto});
        return;
    }
    // The loop below uses the entry's line as an index without a bounds test, so the size limit
    // must be enforced first.
    if (d.entradas.size() > MAXENTRADASDESCRIPTOR) {
        abandonarPaquete({QStringLiteral("Paquete de actualización rechazado.\n\rLa descripción de instalación "
                                         "tiene más de 30 entradas.")});
        return;
    }
    // Missing files are collected, so the operator is told about all of them and not just the
    // first.
    QStringList faltan;
    for (const EntradaDescriptor &e : d.entradas) {
        if (e.carpeta)
            continue;
        // Folder entries never get here, so their slots stay empty and appear as blank lines in
        // the record.
        ARCHIVOSARRAY[e.linea] = e.ruta;
        // Kept for paso6Traspaso, which copies slots 1 to TAMDESCRIPCION - 1: with 4 lines, slots
        // 1, 2 and 3.
        TAMDESCRIPCION = d.lineas;
        if (!QFileInfo::exists(ruta(QString::fromLatin1(CARPETA_UPDATE) + e.ruta)))
            faltan << QStringLiteral("Paquete incompleto para instalación.") + kLinea + QStringLiteral("Falta el Archivo: ")
                    + (e.prefijoArch ? QStringLiteral("/") + e.ruta : e.texto);
    }
    if (!faltan.isEmpty()) {
        abandonarPaquete(faltan);
        return;
    }
    PASO = 3;
    mostrarEtiqueta(Label3, QStringLiteral("3. Respaldando Archivos Antiguos."));
}

// Copies to "Temp/" the installed files that the package is about to replace. Nothing in the
// program folder is overwritten until this step has succeeded completely.
void TForm1::paso3Respaldar()
{
    const QString descriptor = ruta(QString::fromLatin1(CARPETA_UPDATE) + QString::fromLatin1(ARCHIVO_DESCRIPCION));
    // Returning without changing PASO means that the step is tried again at the next tick.
    if (!QFileInfo::exists(descriptor))
        return;
    QDir(DIRPATH_LOCAL).mkdir(QStringLiteral("Temp"));
    Descriptor d;
    if (!leerDescriptor(descriptor, &d))
        return;
    const QString temp = ruta(QString::fromLatin1(CARPETA_TEMP));
    // The two lists are what deshacerIntento works from: files to copy back, and files that did
    // not exist before and have to be deleted.
    m_respaldados.clear();
    m_nuevos.clear();
    bool fallo = false;
    for (const EntradaDescriptor &e : d.entradas) {
        if (e.carpeta)
            continue;
        const QFileInfo instalado(ruta(e.ruta));
        if (!instalado.exists()) {
            m_nuevos << e.ruta;
            continue;
        }
        if (instalado.isDir())
            continue;
        if (copiarArchivoTraspaso(instalado.filePath(), temp, e.ruta)) {
            m_respaldados << e.ruta;
        } else {
            mensaje(QStringLiteral("No se pudo respaldar el Archivo: ") + e.ruta);
            fallo = true;
        }
    }
    const QString instaladoDescriptor = ruta(QString::fromLatin1(ARCHIVO_DESCRIPCION));
    // Decides what a rollback does with the descriptor: copy the old one back, or delete the new
    // one when none was installed before.
    m_descriptorPrevio = QFileInfo::exists(instaladoDescriptor);
    const bool descriptorOk = m_descriptorPrevio
        ? copiarArchivoTraspaso(instaladoDescriptor, temp, QString::fromLatin1(ARCHIVO_DESCRIPCION))
        : escribirLineasTraspaso(temp + QString::fromLatin1(ARCHIVO_DESCRIPCION), {}) ;
    if (!descriptorOk) {
        mensaje(QStringLiteral("No se pudo respaldar el Archivo: ") + QString::fromLatin1(ARCHIVO_DESCRIPCION));
        fallo = true;
    }
    // A failed backup does not abort the loop above, so each file that could not be saved is
    // reported. The order file stays, unlike in abandonarPaquete.
    if (fallo) {
        // Nothing has been replaced yet: the install stops here and the station starts again.
        autostart({QString::fromLatin1(LINEA_KLOVLINUX)});
        terminar();
        return;
    }
    PASO = 4;
    mostrarEtiqueta(Label4, QStringLiteral("4. Remplazando y Agregando Archivos Nuevos."));
}

// Copies the package over the program folder. A failed copy is only reported here; paso5Comprobar
// decides whether the install stands.
void TForm1::paso4Instalar()
{
    const QString update = ruta(QString::fromLatin1(CARPETA_UPDATE));
    const QString descriptor = update + QString::fromLatin1(ARCHIVO_DESCRIPCION);
    Descriptor d;
    if (!QFileInfo::exists(descriptor) || !leerDescriptor(descriptor, &d))
        return;
    // Folders come before files so that the copies find their targets. mkdir() makes one level, so
    // a nested folder needs its parent earlier in the descriptor.
    for (const EntradaDescriptor &e : d.entradas) {
        if (e.carpeta && !e.ruta.isEmpty() && !QFileInfo::exists(ruta(e.ruta)))
            QDir(DIRPATH_LOCAL).mkdir(e.ruta);
    }
    for (const EntradaDescriptor &e : d.entradas) {
        if (e.carpeta || !QFileInfo(update + e.ruta).isFile())
            continue;
        if (!copiarArchivoTraspaso(update + e.ruta, DIRPATH_LOCAL, e.ruta))
            mensaje(QStringLiteral("No se pudo copiar el Archivo: ") + e.ruta);
    }
    // The descriptor goes in last. As the installed one, it is what the next update backs up and a
    // later restore reads.
    if (!copiarArchivoTraspaso(descriptor, DIRPATH_LOCAL, QString::fromLatin1(ARCHIVO_DESCRIPCION)))
        mensaje(QStringLiteral("No se pudo copiar el Archivo: ") + QString::fromLatin1(ARCHIVO_DESCRIPCION));
    PASO = 5;
    mostrarEtiqueta(Label5, QStringLiteral("5. Comprobando instalación."));
}

// Compares the installed files with the unpacked ones, which is why "Update/" must survive until
// paso6Traspaso.
void TForm1::paso5Comprobar()
{
    const QString update = ruta(QString::fromLatin1(CARPETA_UPDATE));
    Descriptor d;
    if (!QFileInfo::exists(update + QString::fromLatin1(ARCHIVO_DESCRIPCION))
        || !leerDescriptor(update + QString::fromLatin1(ARCHIVO_DESCRIPCION), &d))
        return;
    bool fallo = false;
    for (const EntradaDescriptor &e : d.entradas) {
        if (e.carpeta)
            continue;
        const QFileInfo origen(update + e.ruta);
        // A regular file in the package must match its installed copy; for anything else it is
        // enough that the path exists.
        const bool instalado = origen.isFile() ? mismoContenido(origen.filePath(), ruta(e.ruta))
                                               : QFileInfo::exists(ruta(e.ruta));
        if (!instalado) {
            mensaje(QStringLiteral("Instalación incompleta.") + kLinea + QStringLiteral("No se instalo el Archivo: ")
                    + e.ruta);
            fallo = true;
        }
    }
    if (fallo) {
        deshacerIntento();
        terminar();
        return;
    }
    PASO = 6;
    mostrarEtiqueta(Label6, QStringLiteral("6. Limpiar Instalación."));
}

// A failed verify: the files this attempt replaced come back from "Temp/", the ones it added go, and
// the next login starts the station again (the update order stays, so the station offers it again).
void TForm1::deshacerIntento()
{
    // Works only from the lists and flag that paso3Respaldar filled in this same run. Folders
    // created by paso4Instalar are left in place.
    const QString temp = ruta(QString::fromLatin1(CARPETA_TEMP));
    bool completo = true;
    for (const QString &r : std::as_const(m_respaldados)) {
        if (!copiarArchivoTraspaso(temp + r, DIRPATH_LOCAL, r)) {
            mensaje(QStringLiteral("No se pudo restaurar el Archivo: ") + r);
            completo = false;
        }
    }
    // A file that was never copied is not there to delete, and the failed remove() is harmless.
    for (const QString &r : std::as_const(m_nuevos))
        QFile::remove(ruta(r));
    const QString descriptor = QString::fromLatin1(ARCHIVO_DESCRIPCION);
    if (m_descriptorPrevio) {
        if (!copiarArchivoTraspaso(temp + descriptor, DIRPATH_LOCAL, descriptor)) {
            mensaje(QStringLiteral("No se pudo restaurar el Archivo: ") + descriptor);
            completo = false;
        }
    } else {
        QFile::remove(ruta(descriptor));
    }
    autostart({QString::fromLatin1(LINEA_KLOVLINUX)});
    sincronizarDisco();
    // Shown only when everything came back; otherwise the boxes above have already named the files
    // that did not.
    if (completo)
        mensaje(QStringLiteral("La actualización no se instaló: se devolvieron los archivos de la versión anterior."));
}

void TForm1::paso6Traspaso()
{
    // The autostart file first: a restart into a file that does not start the station would leave
    // only the updater, in confirmation mode. When it cannot be written, the install is rolled back
    // as after a failed verify, and the machine is not restarted.
    if (!autostart({QString::fromLatin1(LINEA_KLOVLINUX), QString::fromLatin1(LINEA_ACTKLOV)})) {
        deshacerIntento();
        terminar();
        return;
    }
    // The order must be gone before the restart: FormActivate looks at it first and would never
    // reach the confirmation. From here on there is no rollback.
    QFile::remove(ARCH_ACTUALIZACION);
    borrarCarpeta(ruta(QString::fromLatin1(CARPETA_UPDATE)));
    // Only "Temp2/" is cleared. "Temp/" holds the files and descriptor that a restore of the
    // previous version needs.
    borrarCarpeta(ruta(QString::fromLatin1(CARPETA_TEMP2)));
    const QString marca = ruta(QString::fromLatin1(ARCHIVO_MARCAVERSION));
    // The marker's first line names the version being replaced, so it is read before the marker is
    // deleted below. The restore later compares this value with the backed-up descriptor.
    if (QFileInfo::exists(marca))
        VERSIONSOFTWARE_ANTERIOR = lineaTraspaso(marca, 0);
    const QStringList versiones{VERSIONSOFTWARE_ACTUALI, VERSIONSOFTWARE_ANTERIOR};
    if (!escribirLineasTraspaso(ruta(QString::fromLatin1(ARCHIVO_SINFINALIZAR)), versiones))
        mensaje(QStringLiteral("No se pudo escribir el archivo: ") + QString::fromLatin1(ARCHIVO_SINFINALIZAR));
    // Two version lines, then the file slots: with TAMDESCRIPCION 4 the record has 2 + 3 = 5
    // lines. The second bound keeps the index inside the 31 slots.
    QStringList registro = versiones;
    for (int i = 1; i <= TAMDESCRIPCION - 1 && i < ARCHIVOSARRAY.size(); ++i)
        registro << ARCHIVOSARRAY.at(i);
    if (!escribirLineasTraspaso(ruta(QString::fromLatin1(ARCHIVO_DESINSTALAR)), registro))
        mensaje(QStringLiteral("No se pudo escribir el archivo: ") + QString::fromLatin1(ARCHIVO_DESINSTALAR));
    // The marker together with the pending file written above reads as a confirmation, and
    // confirmacion still runs in this very tick. Left in place, it would confirm the new version
    // before it had ever started.
    QFile::remove(marca);
    sincronizarDisco();
    PASO = 7;
    mostrarEtiqueta(Label7, QStringLiteral("7. Actualización Terminada."));
}

// A tick of its own lets the window paint the last label first. The timer is stopped so that it
// asks for the restart once, and the enabled button allows another attempt by hand.
void TForm1::paso7Reiniciar()
{
    Button_Finalizar->setEnabled(true);
    m_timer1->stop();
    sincronizarDisco();
    reiniciarEquipo();
}

// Runs after nearly every install tick and does nothing unless the pending file exists. The
// hand-over deleted the version marker, so finding it again counts as the confirmation of the new
// version.
void TForm1::confirmacion()
{
    const QString sinFinalizar = ruta(QString::fromLatin1(ARCHIVO_SINFINALIZAR));
    const bool marca = QFileInfo::exists(ruta(QString::fromLatin1(ARCHIVO_MARCAVERSION)));
    if (marca && QFileInfo::exists(sinFinalizar)) {
        m_timer1->stop();
        QFile::remove(sinFinalizar);
        // Drops the updater's own entry, so later logins start the station alone.
        autostart({QString::fromLatin1(LINEA_KLOVLINUX)});
        terminar();
        return;
    }
    if (!QFileInfo::exists(sinFinalizar))
        return;
    ++CONTADOR;
    // Counting from 0, the sixth tick is the first with 6 > 5, and the counter then starts again:
    // the process list is read about every six seconds, not at each tick.
    if (CONTADOR > 5) {
        if (COMPROBARAPPABIERTA()) {
            mostrarEtiqueta(Label_versionAnterior,
                            QStringLiteral("ESPERE A QUE FINALICEN") + kLinea + QStringLiteral("PROCESOS DE ACTUALIZACION...."));
        } else {
            // The station is not running and has not confirmed the version, so going back to the
            // previous one is offered.
            LEERDESINSTALACION();
            Button_RestaurarVerAnt->setEnabled(true);
        }
        CONTADOR = 0;
    }
}

// ---- Restore timer ---------------------------------------------------------------------------------

void TForm1::Timer2Timer()
{
    // Same guard as in Timer1Timer: ticks delivered while a step's message box is open are
    // dropped.
    if (m_enTick || m_terminado)
        return;
    m_enTick = true;
    DIRPATH_LOCAL = programDir();
    pasoRestauracion();
    m_enTick = false;
}

// A refused or failed restore: the next login starts the station again, not the restore.
void TForm1::restauracionFallida()
{
    autostart({QString::fromLatin1(LINEA_KLOVLINUX)});
    sincronizarDisco();
}

// Mirrors the install with "Temp/" as the source and its descriptor as the file list. A step that
// returns without changing PASO2 is tried again at the next tick.
void TForm1::pasoRestauracion()
{
    const QString temp = ruta(QString::fromLatin1(CARPETA_TEMP));
    const QString respaldo = temp + QString::fromLatin1(ARCHIVO_DESCRIPCION);
    const QString registro = ruta(QString::fromLatin1(ARCHIVO_DESINSTALAR));
    const QString instalado = ruta(QString::fromLatin1(ARCHIVO_DESCRIPCION));

    switch (PASO2) {
    case 1: {
        if (!QFileInfo::exists(registro))
            return;
        const QString registrada = lineaTraspaso(registro, 1).trimmed();
        const QString respaldada = QFileInfo::exists(respaldo) ? lineaTraspaso(respaldo, 0).trimmed() : QString();
        if (!registrada.isEmpty() && registrada == respaldada) {
            PASO2 = 2;
            Button_RestaurarVerAnt->setEnabled(false);
            mostrarEtiqueta(Label2_desinstalar, QStringLiteral("2. Revisando Archivos."));
            return;
        }
        // The window stays open and the button enabled, so the operator can try again; the timer
        // is stopped before the box so that the error is not repeated at each tick.
        m_timer2->stop();
        restauracionFallida();
        mensaje(QStringLiteral("Error en restauración: no se encuentran la versión registrada para restaurar."));
        return;
    }
    case 2: {
        Descriptor d;
        if (!QFileInfo::exists(respaldo) || !leerDescriptor(respaldo, &d))
            return;
        if (const EntradaDescriptor *mala = primeraEntradaInsegura(d)) {
            restauracionFallida();
            mensaje(QStringLiteral("Restauración rechazada.\n\rLa descripción respaldada contiene una ruta no "
                                   "permitida: ")
                    + mala->texto);
            terminar();
            return;
        }
        bool fallo = false;
        for (const EntradaDescriptor &e : d.entradas) {
            if (e.carpeta || e.linea >= ARCHIVOSARRAY.size())
                continue;
            ARCHIVOSARRAY[e.linea] = e.ruta;
            TAMDESCRIPCION = d.lineas;
            if (!QFileInfo::exists(temp + e.ruta)) {
                mensaje(QStringLiteral("Paquete incompleto para instalación.") + kLinea
                        + QStringLiteral("Falta el Archivo: ") + e.ruta);
                fallo = true;
            }
        }
        // Still before the first overwrite: the program folder is as it was when the restore is
        // given up here.
        if (fallo) {
            restauracionFallida();
            terminar();
            return;
        }
        PASO2 = 3;
        mostrarEtiqueta(Label3_desinstalar, QStringLiteral("3. Respaldando Archivos a modificar."));
        return;
    }
    case 3:
        if (!QFileInfo::exists(respaldo))
            return;
        // Only the installed descriptor is kept in "Temp2/", before step 4 overwrites it.
        QDir(DIRPATH_LOCAL).mkdir(QStringLiteral("Temp2"));
        if (QFileInfo::exists(instalado))
            copiarArchivoTraspaso(instalado, ruta(QString::fromLatin1(CARPETA_TEMP2)),
                                  QString::fromLatin1(ARCHIVO_DESCRIPCION));
        PASO2 = 4;
        mostrarEtiqueta(Label4_desinstalar, QStringLiteral("4. Restaurando version anterior."));
        return;
    case 4: {
        Descriptor d;
        if (!QFileInfo::exists(respaldo) || !leerDescriptor(respaldo, &d))
            return;
        // Entries without a regular file in "Temp/" are skipped, and a failed copy is only
        // reported; step 5 judges the result.
        for (const EntradaDescriptor &e : d.entradas) {
            if (e.carpeta || !QFileInfo(temp + e.ruta).isFile())
                continue;
            if (!copiarArchivoTraspaso(temp + e.ruta, DIRPATH_LOCAL, e.ruta))
                mensaje(QStringLiteral("No se pudo copiar el Archivo: ") + e.ruta);
        }
        if (!copiarArchivoTraspaso(respaldo, DIRPATH_LOCAL, QString::fromLatin1(ARCHIVO_DESCRIPCION)))
            mensaje(QStringLiteral("No se pudo copiar el Archivo: ") + QString::fromLatin1(ARCHIVO_DESCRIPCION));
        PASO2 = 5;
        mostrarEtiqueta(Label5_desinstalar, QStringLiteral("5. Comprobando Reinstalación."));
        return;
    }
    case 5: {
        Descriptor d;
        if (!QFileInfo::exists(respaldo) || !leerDescriptor(respaldo, &d))
            return;
        bool fallo = false;
        for (const EntradaDescriptor &e : d.entradas) {
            if (e.carpeta)
                continue;
            // Same test as in paso5Comprobar: equal content for a regular file, otherwise mere
            // existence.
            const QFileInfo origen(temp + e.ruta);
            const bool puesto = origen.isFile() ? mismoContenido(origen.filePath(), ruta(e.ruta))
                                                : QFileInfo::exists(ruta(e.ruta));
            if (!puesto) {
                mensaje(QStringLiteral("Reinstalación incompleta.") + kLinea
                        + QStringLiteral("No se instalo el Archivo: ") + e.ruta);
                fallo = true;
            }
        }
        if (fallo) {
            // The files stay as they are now; only the autostart entry and the disk are put in
            // order before the program ends.
            restauracionFallida();
            terminar();
            return;
        }
        PASO2 = 6;
        mostrarEtiqueta(Label6_desinstalar, QStringLiteral("6. Reinstalación Terminada."));
        return;
    }
    case 6: {
        // Starts both programs at the next login: the restored version has to be confirmed just
        // like a new one.
        autostart({QString::fromLatin1(LINEA_KLOVLINUX), QString::fromLatin1(LINEA_ACTKLOV)});
        const QString marca = ruta(QString::fromLatin1(ARCHIVO_MARCAVERSION));
        if (QFileInfo::exists(marca))
            VERSIONSOFTWARE_ANTERIOR = lineaTraspaso(marca, 0);
        const QStringList versiones{VERSIONSOFTWARE_ACTUALI, VERSIONSOFTWARE_ANTERIOR};
        escribirLineasTraspaso(ruta(QString::fromLatin1(ARCHIVO_SINFINALIZAR)), versiones);
        QStringList lineas = versiones;
        lineas << QString();
        for (int i = 1; i <= TAMDESCRIPCION - 1 && i < ARCHIVOSARRAY.size(); ++i)
            lineas << ARCHIVOSARRAY.at(i);
        escribirLineasTraspaso(registro, lineas);
        // A marker left behind would confirm the restored version at the first check after the
        // restart.
        QFile::remove(marca);
        sincronizarDisco();
        PASO2 = 7;
        // The new text turns the click into a restart; step 7 does the same on its own a tick
        // later.
        Button_RestaurarVerAnt->setText(QStringLiteral("Reiniciar Equipo"));
        Button_RestaurarVerAnt->setEnabled(true);
        return;
    }
    // With the record and "Temp/" gone, this restore cannot be repeated. The pending file remains
    // and puts the updater into confirmation mode after the restart.
    case 7:
        m_timer2->stop();
        QFile::remove(registro);
        borrarCarpeta(temp);
        sincronizarDisco();
        reiniciarEquipo();
        return;
    default:
        return;
    }
}
