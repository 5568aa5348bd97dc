/*
 * Turns a press of the start button, or a list key, into one exam run. Button_IniciarClick picks
 * the key and INICIOPRUEBA does the rest in a fixed order: it looks for an unfinished exam, checks
 * the panel, settles the operating mode and the web account, and only then empties old work data
 * and runs the exam. The steps share MDIPRINCIPAL, whose MODEUSO holds the mode of this exam while
 * the call lasts. The QWidget overloads wrap the VentanaSesion ones and show an exception as a
 * message; the VentanaSesion overloads let it through to their caller.
 */
#include "shell/sesion/iniciarexamen.h"

#include "core/servicios.h"
#include "exchange/web/formloginquvoweb.h"
#include "platform/dialogs.h"
#include "results/almacen/numeroexamen.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "core/settpru.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <exception>

namespace klov {

namespace {
// Holds the scripted login. It is a static inside a function, so it exists from the first use on,
// whichever of the login functions is called first.
std::function<bool(QWidget *)> &loginGuionado()
{
    static std::function<bool(QWidget *)> f;
    return f;
}
} // namespace

bool MOSTRARLOGINQUVOWEB(QWidget *parent)
{
    // A scripted login answers with its own return value; LOGIN_OK is not read on this path.
    if (loginGuionado())
        return loginGuionado()(parent);
    TFormLoginQuvoWeb login(parent);
    login.setWindowState(Qt::WindowMaximized);
    login.exec();
    // The result of exec() is not used: how the window was closed says nothing here, only the flag
    // counts.
    return INTERCAMBIO.LOGIN_OK;
}

void setLoginQuvoWeb(std::function<bool(QWidget *)> login)
{
    loginGuionado() = std::move(login);
}

namespace {

// These texts are compared whole with the configured mode and are written to MODEUSO, which
// iniciarpruebas.cpp compares with its own copies. Change them together.
const QString kModoLocal = QStringLiteral("Modo Local");
const QString kModoWeb = QStringLiteral("Gestión Quvo Web");
const QString kLFCR = QStringLiteral("\n\r");

// The key of a list entry: its data under Qt::UserRole (source letter + identification), also
// when it is held as a JSON string value.
QString claveEntrada(const QListWidgetItem *item)
{
    // No entry gives an empty key, which INICIOPRUEBA takes as entry by hand.
    if (!item)
        return QString();
    const QString dato = item->data(Qt::UserRole).toString();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (dato.size() >= 2 && dato.startsWith(QLatin1Char('"')) && dato.endsWith(QLatin1Char('"'))) {
        // QJsonDocument is given an array because a bare string is not accepted as a document by
        // every Qt version. The quoted text "WCC12345" becomes ["WCC12345"], and element 0 is
        // WCC12345 without quotes and with its escapes resolved.
        const QJsonDocument doc = QJsonDocument::fromJson(("[" + dato + "]").toUtf8());
        if (doc.isArray() && doc.array().at(0).isString())
            return doc.array().at(0).toString();
    }
    // Plain data, and quoted data that does not parse as one JSON string, is used as it stands.
    return dato;
}

QString preguntaExamenPendiente(const settpru::Estado &e)
{
    // Indexed by the same k as e.pendiente(k), so the order of the names must follow the test
    // order of settpru.
    static const char *const nombres[settpru::kPruebas] = {"- Atención.", "- Reacciones Multiples.", "- Frenado.",
                                                          "- Bimanual.", "- Bimanual Gruesa.",
                                                          "- Percepción de la Velocidad."};
    QString t = QStringLiteral("El Examen Con Datos. ") + kLFCR + QStringLiteral("Nombre:") + e.nombre + QLatin1Char(' ')
                + e.apellido + kLFCR + QStringLiteral("Documento:") + e.identificacion + QStringLiteral(", Fecha: ")
                + e.fechaHoraUnix + kLFCR + QStringLiteral("NumeroConsecutivo:") + e.consecutivo + kLFCR
                + QStringLiteral("Pruebas sin Finalizar.") + kLFCR;
    if (e.algunaPendiente()) {
        for (int k = 0; k < settpru::kPruebas; ++k)
            if (e.pendiente(k))
                t += QString::fromUtf8(nombres[k]) + kLFCR;
        t += QStringLiteral("Desea Cerrar ó Continuar Con estas Pruebas Pendientes?") + kLFCR
             + QStringLiteral("Si: Continua las Pruebas Pendientes,") + kLFCR
             + QStringLiteral("No: Cierra las pruebas pendientes.");
    } else {
        // An exam can be open with no test pending: its tests are done but the exam is still not
        // closed, so the question speaks of saving instead of listing tests.
        t += QStringLiteral("* ESTA PRUEBA NO ESTA GUARDADA!!!.") + kLFCR + kLFCR
             + QStringLiteral("Desea Cerrar ó Continuar Con Proceso de Pruebas Pendientes?") + kLFCR
             + QStringLiteral("Si: Continua Proceso de Pruebas Pendientes,") + kLFCR
             + QStringLiteral("No: Cierra las pruebas pendientes.");
    }
    return t;
}

// The whole start, run by the main window's handlers: an error that abandons the exam is shown
// to the operator here (the session has already given the menu back).
template <typename F>
void conInforme(QWidget *owner, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        Dialogs::message(QString::fromUtf8(e.what()), owner);
    }
}

} // namespace

void Button_IniciarClick(QWidget *mainWindow)
{
    VentanaSesion v = ventanaSesion(mainWindow);
    conInforme(mainWindow, [&] { Button_IniciarClick(v); });
}

void Button_IniciarClick(VentanaSesion &v)
{
    auto &m = MDIPRINCIPAL;
    const auto &c = CONFIGURACION;
    // In these cases the list is not consulted at all, even when an entry is selected.
    if (!c.USONOFUERADELINEA || (c.INGRESOMANUALEVALUADOS && m.MODEUSOPRINCIPAL == kModoLocal)) {
        INICIOPRUEBA(v, QString());
        return;
    }
    QListWidget *lista = v.ListBox_listapacientes;
    // A list can have a current item that is not selected; in that case the first entry is taken
    // below, not the current one.
    if (lista && lista->currentItem() && lista->currentItem()->isSelected()) {
        INICIOPRUEBA(v, claveEntrada(lista->currentItem()));
        return;
    }
    if (lista && lista->count() > 0) {
        INICIOPRUEBA(v, claveEntrada(lista->item(0)));
        return;
    }
    // While this is set, answering No to the question about an unfinished exam makes INICIOPRUEBA
    // return with that exam untouched, instead of discarding it for a new one.
    m.VERIFICAEXAMENSINTERMINAR = true;
    INICIOPRUEBA(v, QString());
    Dialogs::message(QStringLiteral("NO Hay Pacientes en la Lista.."), v.owner);
    servicioCarpeta().VERLISTADOPACIENTES();
    m.VERIFICAEXAMENSINTERMINAR = false;
}

void INICIOPRUEBA(QWidget *mainWindow, const QString &CEDULA_)
{
    VentanaSesion v = ventanaSesion(mainWindow);
    conInforme(mainWindow, [&] { INICIOPRUEBA(v, CEDULA_); });
}

void INICIOPRUEBA(VentanaSesion &v, const QString &CEDULA_)
{
    auto &m = MDIPRINCIPAL;
    const auto &c = CONFIGURACION;

    // An exam does not wait for the start-up's share check: what waited for it (the summary files
    // of the last exam) runs now, before this exam changes the session and the work tables.
    CONEXIONREDTERMINADA();

    // 1.
    m.MODEUSO = m.MODEUSOPRINCIPAL;
    m.SEREPITIOPRUEBAS = false;
    bool nuevo = true;
    bool descartarPendiente = false;
    QString letraPendiente;
    // The destructor runs on each way out from here on, early returns and exceptions included, so
    // neither the mode of this exam nor the flag leaks into the next start.
    struct Restaurar {
        ~Restaurar() { MDIPRINCIPAL.MODEUSO = MDIPRINCIPAL.MODEUSOPRINCIPAL; MDIPRINCIPAL.VERIFICAEXAMENSINTERMINAR = false; }
    } restaurar;

    // 2. Unfinished exam.
    if (!settpru::existe()) {
        settpru::crearSiNoExiste();
    } else {
        const settpru::Estado e = settpru::leerEstado();
        // A progress file that is not open belongs to no unfinished exam, so the start goes on as
        // a new one.
        if (e.abierto) {
            letraPendiente = e.servicio;
            if (Dialogs::question(preguntaExamenPendiente(e), v.owner, QStringLiteral("Finalización de Prueba: Pendiente"))) {
                nuevo = false;
            } else if (m.VERIFICAEXAMENSINTERMINAR) {
                return;
            } else {
                // The work tables are emptied only once the exam can really start (panel present,
                // web account at hand): a refused start keeps the unfinished exam resumable.
                descartarPendiente = true;
            }
        }
    }

    // 3.
    m.VERIFICAEXAMENSINTERMINAR = false;

    // 4. Panel.
    if (PANELLINK.VERIFICARPANEL == 0) {
        if (PANELLINK.VSYNC)
            panelSend(QByteArrayLiteral("F"));
        Dialogs::message(QStringLiteral("Error en la comunicación con el Panel. Codigo:0001"), v.owner);
        return;
    }

    // 5. Source letter and operating mode.
    QString letra;
    // The key "WCC12345" gives W. An empty or one-character key carries no usable letter, so the
    // configured mode decides; a mode that is neither of the two texts leaves the letter empty.
    if (nuevo) {
        if (CEDULA_.size() > 1)
            letra = CEDULA_.left(1);
        else if (m.MODEUSOPRINCIPAL == kModoLocal)
            letra = QStringLiteral("O");
        else if (m.MODEUSOPRINCIPAL == kModoWeb)
            letra = QStringLiteral("W");
    } else {
        // A resumed exam takes the letter from its progress file, so it goes on in the mode of its
        // own source, whatever entry is selected now.
        letra = letraPendiente;
    }
    m.SERVICIO_MODEUSO = letra;
    // A letter other than O, S or W leaves MODEUSO at the configured mode set in step 1.
    if (letra == QLatin1String("O") || letra == QLatin1String("S"))
        m.MODEUSO = kModoLocal;
    else if (letra == QLatin1String("W"))
        m.MODEUSO = kModoWeb;

    // 6. Web account.
    if (m.MODEUSO.trimmed() == kModoWeb) {
        if (c.USUARIO_QUVOWEB.isEmpty() || c.PASSWORD_QUVOWEB.isEmpty())
            MOSTRARLOGINQUVOWEB(v.owner);
        // The account is read again from the configuration after the login, and its presence
        // decides, not the login's return value. These returns come before BORRARPRUEBA_BD, so a
        // missing account does not cost the unfinished exam.
        if (!CONFIGURACION.USUARIO_QUVOWEB.isEmpty()) {
            if (v.LabelUsuario)
                v.LabelUsuario->setText(CONFIGURACION.USUARIO_QUVOWEB);
            if (v.LabelTituUsuario)
                v.LabelTituUsuario->setVisible(true);
            if (CONFIGURACION.PASSWORD_QUVOWEB.isEmpty())
                return;
        } else {
            if (v.LabelUsuario)
                v.LabelUsuario->clear();
            if (v.LabelTituUsuario)
                v.LabelTituUsuario->setVisible(false);
            return;
        }
    }

    // 7. Run.
    if (descartarPendiente)
        BORRARPRUEBA_BD();
    // CEDULA_ matters for a new exam only; a resumed one goes on with its own examinee.
    if (nuevo)
        INICIARPRUEBAS(v, CEDULA_);
    else if (SESIONPASOS.reanudar)
        SESIONPASOS.reanudar(v);
    // 8. Restaurar puts MODEUSO back to the configured mode.
}

} // namespace klov
