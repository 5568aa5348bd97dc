/*
 * Lets the user set tone volume, event logging and test mode, and starts the tools for the log,
 * printers, date and mixer. FormCreate loads the controls from the shared configuration and
 * session state and opens a tone player that keeps running muted; the volume bar and the two test
 * buttons raise one tone, and a timer mutes it again. Most handlers write to the shared state at
 * once, so saving mainly puts that state into the file. FormClose releases the timer and the
 * player, and both done() and the destructor lead to it.
 */
#include "shell/configuracion/frconfigotras.h"

#include "core/servicios.h"
#include "platform/commandrunner.h"
#include "platform/paths.h"
#include "platform/ventanas.h"
#include "core/comandos.h"
#include "core/configuracion.h"
#include "shell/principal/formprincipal.h"
#include "shell/arranque/provision.h"
#include "battery/alplayersound.h"
#include "battery/componentes/ajustebarras.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <cmath>

namespace klov {

namespace {
// The volume last set by the bar or a test button, which Timer1Timer compares with the current
// setting. It lives at file level, so it outlasts a single window.
double MEMOVALOR = 0;

// Switches the address used by the running session between the station's two configured ones;
// nothing is written to a file here.
void direccionWeb(bool pruebas)
{
    INTERCAMBIO.CONEXIONSERVIDORQUVOWEB = pruebas ? ESTACION.URLQUVOWEBPRUEBA : ESTACION.URLQUVOWEB;
}
} // namespace

// Counts backwards eleven times and wraps from 1 to 12. For month 3 the numbers are 2, 1, 12, 11
// and so on down to 4, so with the empty entry the list has twelve items and the current month
// does not appear twice.
QStringList MESESLOG(int mesActual)
{
    // The names the event file's rotation gives the files of earlier months.
    QStringList l{QString()};
    int mes = mesActual;
    for (int i = 0; i < 11; ++i) {
        mes = mes == 1 ? 12 : mes - 1;
        l << QLatin1Char('_') + NOMBREMES(mes).left(3);
    }
    return l;
}

void LEERAJUSTEBARRAS()
{
    QFile f(programPath(QStringLiteral("ajustebarrastest")));
    // A missing file is a normal case and leaves both settings as they are; a file that exists but
    // cannot be opened is an error.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("No se puede leer el archivo ajustebarrastest.");
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // A number outside the bar adjustment window's range reads as the default.
    const ConfiguracionUnit porDefecto;
    // Returning early keeps the current value, while a number that was read but is unusable is
    // replaced by the default. A number too large for an int makes toInt fail, so ok is false and
    // it too becomes the default.
    auto tomar = [&lineas](int linea, qint32 &valor, qint32 defecto) {
        if (lineas.size() <= linea || !ISNUMBER(lineas.at(linea)))
            return;
        bool ok = false;
        const int v = lineas.at(linea).trimmed().toInt(&ok);
        valor = ok && v >= AJUSTEBARRAS_MINIMO && v <= AJUSTEBARRAS_MAXIMO ? v : defecto;
    };
    tomar(0, CONFIGURACION.AJUSTEBARRASTESTANCHO, porDefecto.AJUSTEBARRASTESTANCHO);
    tomar(1, CONFIGURACION.AJUSTEBARRASTESTESPACIO, porDefecto.AJUSTEBARRASTESTESPACIO);
}

} // namespace klov

using namespace klov;

// Creates the controls, then connects them, and loads the values last. Loading sets off some of
// the handlers, so they need all controls and the timer to exist by then.
TFrConfigOtras::TFrConfigOtras(QWidget *owner, Clock &clock) : QDialog(owner), m_clock(clock)
{
    prepararVentana(this, "FrConfigOtras", 692, 451);
    tituloVentana(this, QStringLiteral("OTRAS CONFIGURACIONES"), 20);

    Button_Guardar = botonEn(this, "Button_Guardar", QStringLiteral("Guardar"), 63, 349, 226, 49, 20);
    Button_VolverMunuPrin = botonEn(this, "Button_VolverMunuPrin", QStringLiteral("Volver a Menú Configuración"), 329, 349, 299, 49, 20);
    Button_log_eventos = botonEn(this, "Button_log_eventos", QStringLiteral("Log de eventos"), 337, 138, 155, 25);
    ComboBox_logMes = new QComboBox(this);
    ComboBox_logMes->setObjectName(QStringLiteral("ComboBox_logMes"));
    ComboBox_logMes->setGeometry(496, 138, 61, 27);
    QFont chica = ComboBox_logMes->font();
    chica.setPixelSize(11);
    ComboBox_logMes->setFont(chica);
    Button_Fecha = botonEn(this, "Button_Fecha", QStringLiteral("Ajustar Fecha y Hora"), 142, 172, 171, 25);
    Button_Impresoras = botonEn(this, "Button_Impresoras", QStringLiteral("Impresoras"), 337, 172, 155, 25);
    Button_Volumen = botonEn(this, "Button_Volumen", QStringLiteral("Control Mixer Audio"), 142, 206, 171, 25);
    Button_ModoTest = botonEn(this, "Button_ModoTest", QStringLiteral("Activar Modo Test"), 337, 206, 155, 25);
    Button_AjusteBarras = botonEn(this, "Button_AjusteBarras", QStringLiteral("..."), 496, 206, 22, 25);
    Button_AjusteBarras->setToolTip(QStringLiteral("Ajuste Barras para Test"));
    // "..." alone does not say what it opens: its hint as a small caption above it.
    etiquetaEn(this, "Label_AjusteBarras", QStringLiteral("Ajuste Barras para Test"), 496, 190, 11);
    Edit_passModoTest = new QLineEdit(this);
    Edit_passModoTest->setObjectName(QStringLiteral("Edit_passModoTest"));
    Edit_passModoTest->setEchoMode(QLineEdit::Password);
    Edit_passModoTest->setGeometry(523, 207, 102, 23);
    etiquetaEn(this, "Label_VolumenTonos", QStringLiteral("Volumen Tonos:"), 142, 241);
    ScrollBar_Volumentonos = new QScrollBar(Qt::Horizontal, this);
    ScrollBar_Volumentonos->setObjectName(QStringLiteral("ScrollBar_Volumentonos"));
    ScrollBar_Volumentonos->setGeometry(142, 260, 170, 16);
    ScrollBar_Volumentonos->setRange(5, 100);
    ScrollBar_Volumentonos->setPageStep(0);
    // Set before the bar is connected, so this start value does not reach the configuration.
    ScrollBar_Volumentonos->setValue(25);
    Button_ProbarTonoAlto = botonEn(this, "Button_ProbarTonoAlto", QStringLiteral("Probar Tono Alto"), 141, 280, 84, 16, 9);
    Button_ProbarTonoBajo = botonEn(this, "Button_ProbarTonoBajo", QStringLiteral("Probar Tono Bajo"), 228, 280, 84, 16, 9);
    CheckBox_logEvent = new QCheckBox(QStringLiteral("activar registro de eventos"), this);
    CheckBox_logEvent->setObjectName(QStringLiteral("CheckBox_logEvent"));
    CheckBox_logEvent->move(337, 246);
    CheckBox_logEvent->adjustSize();
    CheckBox_UnirBimanualGruesa = new QCheckBox(QStringLiteral("Unir Bimanual Gruesa a todas las pruebas"), this);
    CheckBox_UnirBimanualGruesa->setObjectName(QStringLiteral("CheckBox_UnirBimanualGruesa"));
    CheckBox_UnirBimanualGruesa->move(337, 270);
    CheckBox_UnirBimanualGruesa->adjustSize();
    CheckBox_UrlPruebas = new QCheckBox(QStringLiteral("Usar Url de Pruebas"), this);
    CheckBox_UrlPruebas->setObjectName(QStringLiteral("CheckBox_UrlPruebas"));
    CheckBox_UrlPruebas->move(337, 293);
    CheckBox_UrlPruebas->adjustSize();
    CheckBox_UrlPruebas->hide();

    m_timer1 = m_clock.createTimer();
    // The timer repeats until Timer1Timer stops it.
    m_timer1->setSingleShot(false);
    m_timer1->setCallback([this] { Timer1Timer(); });

    connect(ScrollBar_Volumentonos, &QScrollBar::valueChanged, this, &TFrConfigOtras::ScrollBar_VolumentonosChange);
    connect(Button_ProbarTonoAlto, &QPushButton::clicked, this, &TFrConfigOtras::Button_ProbarTonoAltoClick);
    connect(Button_ProbarTonoBajo, &QPushButton::clicked, this, &TFrConfigOtras::Button_ProbarTonoBajoClick);
    // Takes effect in the running session at once; the file changes when the configuration is
    // saved.
    connect(CheckBox_logEvent, &QCheckBox::toggled, this, [](bool on) { CONFIGURACION.GUADARLOGEVENT = on; });
    conectarProtegido(Button_log_eventos, &QPushButton::clicked, this, &TFrConfigOtras::Button_log_eventosClick);
    conectarProtegido(Button_Impresoras, &QPushButton::clicked, this, &TFrConfigOtras::Button_ImpresorasClick);
    conectarProtegido(Button_Fecha, &QPushButton::clicked, this, &TFrConfigOtras::Button_FechaClick);
    conectarProtegido(Button_Volumen, &QPushButton::clicked, this, &TFrConfigOtras::Button_VolumenClick);
    conectarProtegido(Button_AjusteBarras, &QPushButton::clicked, this, &TFrConfigOtras::Button_AjusteBarrasClick);
    connect(Button_ModoTest, &QPushButton::clicked, this, &TFrConfigOtras::Button_ModoTestClick);
    connect(CheckBox_UrlPruebas, &QCheckBox::toggled, this, &TFrConfigOtras::CheckBox_UrlPruebasChange);
    conectarProtegido(Button_Guardar, &QPushButton::clicked, this, &TFrConfigOtras::Button_GuardarClick);
    connect(Button_VolverMunuPrin, &QPushButton::clicked, this, &TFrConfigOtras::Button_VolverMunuPrinClick);

    protegido(this, [this] { FormCreate(); });
}

// Covers a window destroyed without passing through done(). After a normal close the call finds
// m_cerrada set and does nothing.
TFrConfigOtras::~TFrConfigOtras()
{
    FormClose();
}

// Loads the controls and starts the sound. The player has to exist before the bar is positioned,
// because the change handler sends the volume to it.
void TFrConfigOtras::FormCreate()
{
    SELECTTONE = true;
    CheckBox_UnirBimanualGruesa->setChecked(CONFIGURACION.UNIRBIMANUALGRUESAATODAS);
    if (PRINCIPAL.MODOTESTACT) {
        Button_ModoTest->setText(QStringLiteral("Desactivar Modo Test"));
        Edit_passModoTest->hide();
    } else {
        Button_ModoTest->setText(QStringLiteral("Activar Modo Test"));
    }

    // Paired with FINALICE in FormClose, which is called there when a player exists.
    INICIALICE();
    PLAYSOUND = std::make_unique<TAlplayersound>();
    PLAYSOUND->CREACIONTONOS(3);
    PLAYSOUND->VOLUMENCONTROL(CONFIGURACION.VOLUMEN_TONOS);
    // Sounds for 200 ms at the configured volume and is then muted, not stopped. The tests later
    // just raise the volume of a player that is already running. The sleep blocks the GUI thread
    // for that time.
    PLAYSOUND->PLAY();
    QThread::msleep(200);
    PLAYSOUND->VOLUMENCONTROL(0);

    // Halves go to the even neighbour; the bar clamps to 5..100 and reports a change itself.
    const int posicion = int(std::nearbyint(CONFIGURACION.VOLUMEN_TONOS * 100));
    ScrollBar_Volumentonos->setValue(posicion);

    CheckBox_logEvent->setChecked(CONFIGURACION.GUADARLOGEVENT);
    LEERAJUSTEBARRAS();

    ComboBox_logMes->clear();
    ComboBox_logMes->addItems(MESESLOG(m_clock.now().date().month()));

    {
        // Without the blocker, setting the box could run CheckBox_UrlPruebasChange and rewrite the
        // session's address and response-speed flag merely because the window was opened.
        const QSignalBlocker b(CheckBox_UrlPruebas);
        CheckBox_UrlPruebas->setChecked(PRINCIPAL.MODOTESTURLPRUEBAS);
    }
    CheckBox_UrlPruebas->setVisible(PRINCIPAL.MODOTESTACT);
}

// Safe to reach more than once: the first call sets m_cerrada and later ones return.
void TFrConfigOtras::FormClose()
{
    if (m_cerrada)
        return;
    m_cerrada = true;
    // Stopped first so no further tick arrives while the player is being taken down.
    m_timer1->stop();
    if (PLAYSOUND) {
        // The order matters: mute, stop, close and free the player, and only then shut down what
        // INICIALICE set up, as the player depends on it.
        PLAYSOUND->VOLUMENCONTROL(0);
        PLAYSOUND->STOP();
        PLAYSOUND->CLOSE();
        PLAYSOUND.reset();
        FINALICE();
    }
}

// QDialog::accept() also ends in done(), so saving and returning both release the sound before the
// window closes.
void TFrConfigOtras::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrConfigOtras::ScrollBar_VolumentonosChange()
{
    // Turns the bar's 5 to 100 into 0.05 to 1.0. The divisor has to be a floating-point number, as
    // an integer division would give 0 for every position below 100.
    CONFIGURACION.VOLUMEN_TONOS = ScrollBar_Volumentonos->value() / 100.0;
    if (PLAYSOUND) {
        // Just the tone chosen last follows the bar; the other one keeps its volume.
        if (SELECTTONE)
            PLAYSOUND->VOLUMENCONTROLTONEALTO(CONFIGURACION.VOLUMEN_TONOS);
        else
            PLAYSOUND->VOLUMENCONTROLTONEBAJO(CONFIGURACION.VOLUMEN_TONOS);
    }
    // A running timer is not started again, so dragging the bar does not put off the next muting.
    if (!m_timer1->isActive())
        m_timer1->start(2000);
    MEMOVALOR = CONFIGURACION.VOLUMEN_TONOS;
}

// Common part of both test buttons: picks the tone, takes the volume from the bar and lets the
// timer mute it later.
void TFrConfigOtras::probarTono(bool alto)
{
    // Remembered so that later movements of the bar change this same tone.
    SELECTTONE = alto;
    CONFIGURACION.VOLUMEN_TONOS = ScrollBar_Volumentonos->value() / 100.0;
    if (PLAYSOUND) {
        if (alto)
            PLAYSOUND->VOLUMENCONTROLTONEALTO(CONFIGURACION.VOLUMEN_TONOS);
        else
            PLAYSOUND->VOLUMENCONTROLTONEBAJO(CONFIGURACION.VOLUMEN_TONOS);
    }
    if (!m_timer1->isActive())
        if (!m_timer1->isActive())
        m_timer1->start(2000);
    MEMOVALOR = CONFIGURACION.VOLUMEN_TONOS;
}

void TFrConfigOtras::Button_ProbarTonoAltoClick()
{
    probarTono(true);
}

void TFrConfigOtras::Button_ProbarTonoBajoClick()
{
    probarTono(false);
}

void TFrConfigOtras::Timer1Timer()
{
    // Mutes both tones by volume and leaves the player running for the next test.
    if (PLAYSOUND)
        PLAYSOUND->VOLUMENCONTROL(0);
    // The bar and test handlers store the same value in both variables, so the timer normally ends
    // at its first tick. It goes on ticking while the setting differs from the value they stored.
    if (MEMOVALOR == CONFIGURACION.VOLUMEN_TONOS)
        m_timer1->stop();
}

void TFrConfigOtras::Button_log_eventosClick()
{
    Command c;
    c.program = QStringLiteral("leafpad");
    // The empty entry opens "Log/log_eventos"; an entry such as "_feb" opens
    // "Log/log_eventos_feb".
    c.arguments = {programPath(QStringLiteral("Log/log_eventos") + ComboBox_logMes->currentText())};
    c.detached = true;
    c.stationHelper = true;
    runCommand(c);
}

void TFrConfigOtras::Button_ImpresorasClick()
{
    RUNAPPROOT(QStringLiteral("/usr/bin/system-config-printer"));
}

void TFrConfigOtras::Button_FechaClick()
{
    RUNAPPROOT(QStringLiteral("/usr/bin/time-admin"));
}

void TFrConfigOtras::Button_VolumenClick()
{
    Command c;
    c.program = QStringLiteral("/usr/bin/pavucontrol");
    c.timeoutMs = -1;
    runCommand(c);
}

void TFrConfigOtras::Button_AjusteBarrasClick()
{
    // Lives on the stack, which is enough because the modal call returns after the window has
    // closed.
    TForm_AjusteBarrasTest dialogo(this);
    mostrarVentanaModal(dialogo);
}

void TFrConfigOtras::Button_ModoTestClick()
{
    auto &p = PRINCIPAL;
    // Switching the mode on needs the matching password; switching it off needs none. With a wrong
    // password the mode stays off and the second branch below sets the same off state again.
    if (Edit_passModoTest->text() == ESTACION.CLAVE_MODOTEST || p.MODOTESTACT)
        p.MODOTESTACT = !p.MODOTESTACT;
    if (p.MODOTESTACT) {
        Button_ModoTest->setText(QStringLiteral("Desactivar Modo Test"));
        Edit_passModoTest->hide();
        CheckBox_UrlPruebas->show();
        // The box picks one of two variants of test mode: unchecked turns the response-speed flag
        // on and keeps the normal address, checked turns the flag off and uses the test address.
        p.MODOTESTVELRESPUESTA = !CheckBox_UrlPruebas->isChecked();
        direccionWeb(CheckBox_UrlPruebas->isChecked());
    } else {
        Button_ModoTest->setText(QStringLiteral("Activar Modo Test"));
        Edit_passModoTest->show();
        CheckBox_UrlPruebas->hide();
        // Leaving test mode always returns to the normal address, whatever the hidden box says.
        p.MODOTESTVELRESPUESTA = false;
        direccionWeb(false);
    }
}

void TFrConfigOtras::CheckBox_UrlPruebasChange()
{
    auto &p = PRINCIPAL;
    const bool marcada = CheckBox_UrlPruebas->isChecked();
    // Applies the same rule as Button_ModoTestClick, so the two must be changed together.
    if (p.MODOTESTACT) {
        p.MODOTESTVELRESPUESTA = !marcada;
        direccionWeb(marcada);
    } else {
        p.MODOTESTVELRESPUESTA = false;
        direccionWeb(false);
    }
    // Kept apart from the mode itself, so that FormCreate can show the box as it was when the
    // window is opened again.
    p.MODOTESTURLPRUEBAS = marcada;
}

void TFrConfigOtras::Button_GuardarClick()
{
    // This box has no handler of its own, so its value enters the configuration here. Leaving with
    // the return button drops it, while the volume and the logging switch stay changed for the
    // session.
    CONFIGURACION.UNIRBIMANUALGRUESAATODAS = CheckBox_UnirBimanualGruesa->isChecked();
    // On failure the exception skips accept(), and the window stays open.
    if (!GUARDARCONFIG())
        throw std::runtime_error("No se puede escribir el archivo configuracion.txt.");
    accept();
}

void TFrConfigOtras::Button_VolverMunuPrinClick()
{
    // Calls this class's own done(), which releases the sound. The empty reject() could not be
    // used to close the window.
    done(QDialog::Rejected);
}
