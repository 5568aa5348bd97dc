/*
 * Builds the main menu window, wires its controls and passes its events to the start-up chain, the
 * exam start and the modal windows. The constructor makes the controls first, then the Arranque
 * object and the connections, and calls FormCreate last, when all of these exist. Show and
 * activation events reach the start-up chain through zero-delay timers, and FormPaint then lays
 * the buttons out by the mode kept in MDIPRINCIPAL. Each patient entry carries its key in the list
 * item, and both the exam start and the delete command read it through claveEntrada.
 */
#include "shell/principal/formprincipal.h"

#include "core/servicios.h"
#include "exchange/web/webquvo.h"
#include "platform/daylog.h"
#include "platform/commandrunner.h"
#include "platform/dialogs.h"
#include "platform/ventanas.h"
#include "results/reportes/formreporte.h"
#include "results/consultas/frreporteconsultaresul.h"
#include "shell/arranque/arranque.h"
#include "shell/principal/formacerca.h"
#include "shell/configuracion/formconfiguracion.h"
#include "shell/sesion/iniciarexamen.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "shell/sesion/iniciarpruebas.h"

#include <QCloseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

TFormPrincipal *FormPrincipal = nullptr;

namespace {
// The parts below the shell reach the share-status line of the main window FormPrincipal
// through klov::AVISOCARPETARED (core/principal.h).
const bool avisoCarpetaRedInstalado = (klov::setAvisoCarpetaRed([](const QString &texto) {
                                           // A notice can come while there is no main window, or
                                           // before construirControles has made the label; its
                                           // text is then dropped.
                                           if (FormPrincipal && FormPrincipal->Label_ErrorConecRed)
                                               FormPrincipal->Label_ErrorConecRed->setText(texto);
                                       }),
                                       true);
} // namespace

void TLabelEnlace::mousePressEvent(QMouseEvent *event)
{
    // Only the left button counts as a click on the link. The base handler still runs for every
    // button.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}

namespace {
QFont arial(int px, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    // Pixels, not points: the controls have fixed pixel geometry, so the text must not grow with
    // the screen's DPI setting.
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

QPushButton *boton(QWidget *parent, const char *name, const QString &text, int x, int y, int w = 277, int h = 36)
{
    auto *b = new QPushButton(text, parent);
    // The object name lets code that holds only the window find the control with findChild.
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, h);
    b->setFont(arial(15));
    return b;
}

QLabel *etiqueta(QWidget *parent, const char *name, const QString &text, int x, int y, int w = -1, int h = -1)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (w > 0)
        l->setGeometry(x, y, w, h);
    else {
        // Without a positive width the label takes the size of its present text, and a given
        // height is ignored. Labels that start empty and are filled later therefore need an
        // explicit size, or their text would be cut off.
        l->move(x, y);
        l->adjustSize();
    }
    return l;
}
} // namespace

TFormPrincipal::TFormPrincipal() : TFormPrincipal(klov::Clock::system(), klov::pasosEstacion()) {}

TFormPrincipal::TFormPrincipal(klov::Clock &clock, klov::PasosArranque pasos, QWidget *parent) : QWidget(parent)
{
    // Set before the controls and the start-up chain are made, so code that runs during
    // construction can already reach the window through the global. Such code must still check the
    // control pointers, which stay null until construirControles sets them.
    FormPrincipal = this;
    setObjectName(QStringLiteral("FormPrincipal"));
    construirControles();
    m_arranque = std::make_unique<klov::Arranque>(*this, clock, std::move(pasos));
    conectarComandos();
    // FormCreate can ask for the program to end. The constructor still returns normally; main
    // reads the request through terminacionSolicitada before it shows the window.
    m_arranque->FormCreate();
}

TFormPrincipal::~TFormPrincipal()
{
    // The start-up chain was given a reference to this window, so it goes first, while the
    // controls still exist. The child widgets are deleted later, by the QWidget destructor.
    m_arranque.reset();
    // A window created later puts itself into the global, so an older one must not clear an entry
    // that is no longer its own.
    if (FormPrincipal == this)
        FormPrincipal = nullptr;
}

klov::Arranque &TFormPrincipal::arranque()
{
    return *m_arranque;
}

bool TFormPrincipal::terminacionSolicitada() const
{
    return m_arranque->terminacionSolicitada();
}

void TFormPrincipal::construirControles()
{
    setWindowTitle(QStringLiteral("KLOVLinux"));
    // A frameless window has no title bar and so no close button; the M key handlers below call
    // close() instead.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(926, 710);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Child controls inherit this font. It is set before they are made because etiqueta measures
    // text with adjustSize, which uses the font in force at that moment.
    setFont(arial(13));

    Panel_lateral = new QWidget(this);
    Panel_lateral->setObjectName(QStringLiteral("Panel_lateral"));
    Panel_lateral->setGeometry(0, 0, 232, height());
    // Placed from the bottom edge: with a height of 710 the label starts at y 590. resizeEvent
    // repeats this sum when the height changes.
    Image1 = etiqueta(Panel_lateral, "Image1", QStringLiteral("KLOV"), 8, height() - 120, 224, 120);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFont(arial(40, true));
    LabelTituUsuario = etiqueta(Panel_lateral, "LabelTituUsuario", QStringLiteral("Usuario QuvoWeb:"), 21, 12);
    LabelTituUsuario->setStyleSheet(QStringLiteral("color: navy;"));
    // Stays hidden until Button_QuvoWebClick has an accepted login to show.
    LabelTituUsuario->hide();
    LabelUsuario = etiqueta(Panel_lateral, "LabelUsuario", QString(), 21, 29, 264, 17);

    Panel_Menu = new QWidget(this);
    Panel_Menu->setObjectName(QStringLiteral("Panel_Menu"));
    Panel_Menu->setGeometry(0, 0, 552, 692);
    Image2 = etiqueta(Panel_Menu, "Image2", QStringLiteral("Evaluación Psicomotora"), 72, 30, 400, 102);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setFont(arial(28, true));
    Label_ErrorConecRed = etiqueta(Panel_Menu, "Label_ErrorConecRed", QString(), 48, 616, 466, 72);
    Label_ErrorConecRed->setAlignment(Qt::AlignCenter);
    Label_ErrorConecRed->setWordWrap(true);

    Panel_Botones = new QWidget(Panel_Menu);
    Panel_Botones->setObjectName(QStringLiteral("Panel_Botones"));
    Panel_Botones->setGeometry(0, 203, 293, 383);
    Label_TituloModo = etiqueta(Panel_Botones, "Label_TituloModo", QString(), 13, 9, 277, 17);
    Label_TituloModo->setAlignment(Qt::AlignCenter);
    Label_TituloModo->setFont(arial(13));
    Label_TituloModo->setStyleSheet(QStringLiteral("color: #F08080;"));
    Button_Iniciar = boton(Panel_Botones, "Button_Iniciar", QStringLiteral("Iniciar Prueba"), 13, 30);
    Button_Iniciar->setFont(arial(27));
    Button_Iniciar->setEnabled(false);
    Button_ConsultaReportes = boton(Panel_Botones, "Button_ConsultaReportes", QStringLiteral("Consultas"), 13, 77);
    Button_ConsultaReportes->setEnabled(false);
    // Of the six menu buttons, this is the only one that starts enabled.
    Button_Configuracion = boton(Panel_Botones, "Button_Configuracion", QStringLiteral("Configuración"), 13, 125);
    // The positions 173, 221 and 269 of this button and the next two are those of web mode;
    // FormPaint moves them for the other modes.
    Button_QuvoWeb = boton(Panel_Botones, "Button_QuvoWeb", QStringLiteral("Quvo Web"), 13, 173);
    Button_QuvoWeb->setEnabled(false);
    Button_Acerca = boton(Panel_Botones, "Button_Acerca", QStringLiteral("Acerca de..."), 13, 221);
    Button_Acerca->setEnabled(false);
    Button_Apagar = boton(Panel_Botones, "Button_Apagar", QStringLiteral("Apagar..."), 13, 269);
    Button_Apagar->setEnabled(false);
    Label_DescargaAct = etiqueta(Panel_Botones, "Label_DescargaAct",
                                 QStringLiteral("Descarga: OK. Usted puede instalar la actualización"), 3, 323, 299, 14);
    Label_DescargaAct->setAlignment(Qt::AlignCenter);
    Label_DescargaAct->setFont(arial(11));
    Label_DescargaAct->setStyleSheet(QStringLiteral("color: olive;"));
    Label_DescargaAct->hide();
    Button_ReiniciarInstalar =
        boton(Panel_Botones, "Button_ReiniciarInstalar", QStringLiteral("Reiniciar e Instalar"), 90, 344, 125, 21);
    Button_ReiniciarInstalar->setFont(arial(13));
    Button_ReiniciarInstalar->setStyleSheet(QStringLiteral("color: navy;"));
    Button_ReiniciarInstalar->hide();
    Button_Imprimir = boton(Panel_Menu, "Button_Imprimir", QStringLiteral("Imprimir Resultados"), 280, 154);
    Button_Imprimir->setEnabled(false);
    Button_Imprimir->hide();

    Panel_ListaPacientes = new QWidget(Panel_Menu);
    Panel_ListaPacientes->setObjectName(QStringLiteral("Panel_ListaPacientes"));
    Panel_ListaPacientes->setGeometry(296, 194, 255, 389);
    Label1 = etiqueta(Panel_ListaPacientes, "Label1", QStringLiteral("LISTADO DE PACIENTES EN COLA"), 16, 0);
    Label_horaActualizacion = etiqueta(Panel_ListaPacientes, "Label_horaActualizacion", QStringLiteral("00:00:00"), 5, 20);
    ActualizarLista = new TLabelEnlace(QStringLiteral("Actualizar"), Panel_ListaPacientes);
    ActualizarLista->setObjectName(QStringLiteral("ActualizarLista"));
    ActualizarLista->move(180, 20);
    ActualizarLista->adjustSize();
    ActualizarLista->setCursor(Qt::PointingHandCursor);
    ActualizarLista->setStyleSheet(QStringLiteral("color: #3C3C80;"));
    ListBox_listapacientes = new QListWidget(Panel_ListaPacientes);
    ListBox_listapacientes->setObjectName(QStringLiteral("ListBox_listapacientes"));
    ListBox_listapacientes->setGeometry(2, 39, 251, 280);
    ListBox_listapacientes->setFont(arial(13));
    CheckBox_VerPacieAnteriores = new QCheckBox(QStringLiteral("Ver Pacientes dias Anteriores"), Panel_ListaPacientes);
    CheckBox_VerPacieAnteriores->setObjectName(QStringLiteral("CheckBox_VerPacieAnteriores"));
    CheckBox_VerPacieAnteriores->setGeometry(32, 319, 221, 22);
    CheckBox_VerPacieAnteriores->setLayoutDirection(Qt::RightToLeft);
    // The three rows of the legend for the source letters, 13 pixels apart to suit the 11-pixel
    // font set below.
    const int ys[] = {343, 356, 369};
    Label2 = etiqueta(Panel_ListaPacientes, "Label2", QStringLiteral("[W]"), 16, ys[0]);
    Label3 = etiqueta(Panel_ListaPacientes, "Label3", QStringLiteral("Quvo Web."), 44, ys[0]);
    Label4 = etiqueta(Panel_ListaPacientes, "Label4", QStringLiteral("[S]"), 16, ys[1]);
    Label5 = etiqueta(Panel_ListaPacientes, "Label5", QStringLiteral("Sistema de Integración Standard."), 44, ys[1]);
    Label6 = etiqueta(Panel_ListaPacientes, "Label6", QStringLiteral("[O]"), 16, ys[2]);
    Label7 = etiqueta(Panel_ListaPacientes, "Label7", QStringLiteral("Otros Sistemas de Integración."), 44, ys[2]);
    for (QLabel *l : {Label2, Label3, Label4, Label5, Label6, Label7}) {
        l->setFont(arial(11));
        // etiqueta sized these labels for the larger inherited font, so they are measured again
        // after the change.
        l->adjustSize();
    }

    // Tab order of the buttons.
    setTabOrder(Button_Iniciar, Button_Configuracion);
    setTabOrder(Button_Configuracion, Button_Acerca);
    setTabOrder(Button_Acerca, Button_ConsultaReportes);
    setTabOrder(Button_ConsultaReportes, Button_Apagar);
    setTabOrder(Button_Apagar, Button_QuvoWeb);
    setTabOrder(Button_QuvoWeb, Button_ReiniciarInstalar);

    // Centre the menu (design size at this point: left 187, top 4).
    Panel_Menu->move((width() - Panel_Menu->width()) / 2, (height() - Panel_Menu->height()) / 4);
}

void TFormPrincipal::conectarComandos()
{
    connect(Button_Iniciar, &QPushButton::clicked, this, [this] { iniciarPrueba(); });
    connect(ActualizarLista, &TLabelEnlace::clicked, this, [] { klov::servicioCarpeta().VERLISTADOPACIENTES(); });
    // toggled also fires when code changes the tick, not only on a click, so that reloads the list
    // too.
    connect(CheckBox_VerPacieAnteriores, &QCheckBox::toggled, this, [] { klov::servicioCarpeta().VERLISTADOPACIENTES(); });
    connect(Button_QuvoWeb, &QPushButton::clicked, this, &TFormPrincipal::Button_QuvoWebClick);
    connect(Button_ReiniciarInstalar, &QPushButton::clicked, this, &TFormPrincipal::Button_ReiniciarInstalarClick);
    klov::conectarProtegido(Button_ConsultaReportes, &QPushButton::clicked, this, &TFormPrincipal::Button_ConsultaReportesClick);
    klov::conectarProtegido(Button_Configuracion, &QPushButton::clicked, this, &TFormPrincipal::Button_ConfiguracionClick);
    klov::conectarProtegido(Button_Acerca, &QPushButton::clicked, this, &TFormPrincipal::Button_AcercaClick);
    klov::conectarProtegido(Button_Apagar, &QPushButton::clicked, this, &TFormPrincipal::Button_ApagarClick);
    klov::conectarProtegido(Button_Imprimir, &QPushButton::clicked, this, &TFormPrincipal::Button_ImprimirClick);
    // The M key on the window or one of its menu buttons closes the station.
    for (QPushButton *b : {Button_Iniciar, Button_ConsultaReportes, Button_Configuracion, Button_QuvoWeb, Button_Acerca,
                           Button_Apagar})
        b->installEventFilter(this);
    // A double click or Enter on a selected entry starts that entry's exam.
    connect(ListBox_listapacientes, &QListWidget::itemDoubleClicked, this, [this] { iniciarPruebaSeleccionada(); });
    // Key presses go to the list while it has the focus, so this filter is what lets the window
    // act on Enter and Delete there.
    ListBox_listapacientes->installEventFilter(this);
}

QString TFormPrincipal::claveEntrada(const QListWidgetItem *item)
{
    // The entry's value is a JSON string; held in its JSON form ("\"WCC12345\"") its text is the
    // key, as "Iniciar Prueba" takes it.
    QString clave = item->data(Qt::UserRole).toString();
    // The length check keeps out a lone quote character, which both starts and ends with a quote
    // but is no JSON string.
    if (clave.size() >= 2 && clave.startsWith(QLatin1Char('"')) && clave.endsWith(QLatin1Char('"'))) {
        // A JSON document needs an array or object at its root, so the string is wrapped in
        // brackets: "WCC12345" with its quotes becomes ["WCC12345"], and element 0 is WCC12345
        // with any escapes decoded.
        const QJsonDocument doc = QJsonDocument::fromJson(("[" + clave + "]").toUtf8());
        // Text that does not parse gives a document that is no array, and the key is then returned
        // as it was stored.
        if (doc.isArray() && doc.array().at(0).isString())
            clave = doc.array().at(0).toString();
    }
    return clave;
}

void TFormPrincipal::iniciarPruebaSeleccionada()
{
    QListWidgetItem *item = ListBox_listapacientes->currentItem();
    // The current item is the one with the keyboard position and can be unselected, so both
    // conditions are needed before an exam starts.
    if (!item || !item->isSelected())
        return;
    // The key goes on whole, with its source letter in front; only the delete command strips that
    // letter.
    klov::INICIOPRUEBA(this, claveEntrada(item));
}

bool TFormPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox_listapacientes && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the numeric keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            iniciarPruebaSeleccionada();
            // Returning true ends the event here, so the list does not handle the same key press a
            // second time.
            return true;
        }
        if (key == Qt::Key_Delete) {
            klov::protegido(this, [this] { eliminarSolicitudSeleccionada(); });
            return true;
        }
    }
    // Key_M stands for the key with or without Shift. Only the six menu buttons are matched, so M
    // pressed in the patient list keeps its usual effect there.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_M
        && (watched == Button_Iniciar || watched == Button_ConsultaReportes || watched == Button_Configuracion
            || watched == Button_QuvoWeb || watched == Button_Acerca || watched == Button_Apagar)) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormPrincipal::keyPressEvent(QKeyEvent *e)
{
    // A key press that a child control ignores is passed up to the window. The focus test keeps
    // such an M, for example from the check box, from closing the station.
    if (e->key() == Qt::Key_M && (!focusWidget() || focusWidget() == this)) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TFormPrincipal::eliminarSolicitudSeleccionada()
{
    QListWidgetItem *item = ListBox_listapacientes->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString clave = claveEntrada(item);
    // Only entries with the source letter O can be removed; for the others the Delete key has no
    // effect.
    if (!clave.startsWith(QLatin1Char('O')))
        return;
    // Drops the source letter: O12345 gives 12345.
    const QString identificacion = clave.mid(1);
    // The n-th "O" entry of the list owns the n-th kept request time.
    int orden = 0;
    // Counts the O entries above the selected one. With W1, O7, S3, O9 and the last one selected,
    // orden becomes 1, the index of the second kept time.
    for (int i = 0; i < ListBox_listapacientes->row(item); ++i)
        if (claveEntrada(ListBox_listapacientes->item(i)).startsWith(QLatin1Char('O')))
            ++orden;
    if (!klov::Dialogs::question(QStringLiteral("¿Desea Eliminar de la lista el Paciente de Identificación: ") + identificacion
                                     + QStringLiteral("?"),
                                 this))
        return;
    // There can be fewer kept times than O entries; the removal then goes ahead with an empty
    // time, without reading past the end.
    const QString fecha = orden < int(klov::INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA.size())
        ? klov::INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA[size_t(orden)]
        : QString();
    klov::ELIMINARARCHLISTPACIENTE(identificacion, fecha, QStringLiteral("O"));
    // The list is requested again only after the removal, so the order of these two calls matters.
    klov::servicioCarpeta().VERLISTADOPACIENTES();
}

namespace {
// Shows a window with the configured mode in force before and after it (an exam may have
// changed the current mode).
template <typename Ventana>
void conModoConfigurado(QWidget *owner)
{
    auto &m = klov::MDIPRINCIPAL;
    // Set before the window is built, so that its constructor already sees the configured mode.
    m.MODEUSO = m.MODEUSOPRINCIPAL;
    try {
        // The window lives only inside the try block, so it is destroyed before the mode is set
        // again, both on the normal path and after an error.
        Ventana w(owner);
        klov::mostrarVentanaModal(w);
    } catch (...) {
        m.MODEUSO = m.MODEUSOPRINCIPAL;
        // The error goes on to the caller unchanged once the mode has been put back.
        throw;
    }
    m.MODEUSO = m.MODEUSOPRINCIPAL;
}
} // namespace

void TFormPrincipal::Button_ConsultaReportesClick()
{
    conModoConfigurado<TFrreporteconsultaresul>(this);
}

void TFormPrincipal::Button_ConfiguracionClick()
{
    conModoConfigurado<TFormConfiguracion>(this);
}

void TFormPrincipal::Button_AcercaClick()
{
    // A local object although it has an owner: on return its destructor takes it out of the
    // owner's child list, so it is not deleted twice.
    TFormAcerca w(this);
    klov::mostrarVentanaModal(w);
}

void TFormPrincipal::Button_ApagarClick()
{
    // Power off is left to an outside program called with the argument "apagar"; this handler does
    // not close the window.
    klov::Command c;
    c.program = QStringLiteral("/home/.pow/power");
    c.arguments = {QStringLiteral("apagar")};
    klov::runCommand(c);
}

void TFormPrincipal::Button_QuvoWebClick()
{
    // Web mode: the web login window on every click, also with a stored account; an accepted
    // login puts the user into the side panel before the browser starts, a refused one clears it.
    if (klov::MDIPRINCIPAL.MODEUSO.trimmed() == QString::fromUtf8(klov::web::kModoWeb)) {
        const bool aceptado = klov::MOSTRARLOGINQUVOWEB(this);
        const auto &c = klov::CONFIGURACION;
        // Read after the login window has closed, so an account stored by it counts here. Without
        // a user or password the click ends at this point: the side panel stays as it was and no
        // browser opens, whatever the login returned.
        if (c.PASSWORD_QUVOWEB.isEmpty() || c.USUARIO_QUVOWEB.isEmpty())
            return;
        // A refused login also leaves without opening the browser.
        if (!aceptado) {
            LabelUsuario->clear();
            LabelTituUsuario->setVisible(false);
            return;
        }
        LabelUsuario->setText(c.USUARIO_QUVOWEB);
        LabelTituUsuario->setVisible(true);
    }
    // In the other modes this is reached directly, with no login.
    klov::web::abrirEnNavegador();
}

void TFormPrincipal::Button_ReiniciarInstalarClick()
{
    klov::servicioActualizacion().REINICIARINSTALAR();
}

void TFormPrincipal::Button_ImprimirClick()
{
    TFormReporte w(this);
    klov::mostrarVentanaModal(w);
}

void TFormPrincipal::iniciarPrueba()
{
    klov::Button_IniciarClick(this);
}

void TFormPrincipal::FormActivate()
{
    m_arranque->primeraActivacion();
}

void TFormPrincipal::aplicarDisposicionLista()
{
    // The configuration step is optional; when it is not set, the layout follows a default
    // ConfigArranque.
    const klov::ConfigArranque cfg = m_arranque->pasos().configuracion ? m_arranque->pasos().configuracion()
                                                                        : klov::ConfigArranque();
    // The list layout goes by the configured mode, while FormPaint places the buttons by the
    // current one, MODEUSO.
    const QString modo = klov::MDIPRINCIPAL.MODEUSOPRINCIPAL;
    const bool manualLocal = cfg.INGRESOMANUALEVALUADOS && modo == QLatin1String("Modo Local");
    // The list is hidden in two cases: USONOFUERADELINEA is off, or patients are entered by hand
    // in "Modo Local".
    if (!cfg.USONOFUERADELINEA || manualLocal) {
        Panel_ListaPacientes->hide();
        // Centres the buttons in the menu: 552 * 0.5 - 293 * 0.5 = 129.5, cut to 129. The height
        // on the screen does not change.
        Panel_Botones->move(int(Panel_Menu->width() * 0.5 - Panel_Botones->width() * 0.5), Panel_Botones->y());
        Label_TituloModo->setText(QStringLiteral("Uso desconectado en ") + modo);
        // With USONOFUERADELINEA on, only manual entry can lead here, so its title replaces the
        // one just set. With it off, the "desconectado" title stays, even if manual entry is also
        // on.
        if (cfg.USONOFUERADELINEA && manualLocal)
            Label_TituloModo->setText(QStringLiteral("Ingreso Manual en ") + modo);
    } else {
        Panel_ListaPacientes->show();
        Panel_Botones->move(5, Panel_Botones->y());
        Label_TituloModo->clear();
    }
}

// Called by event() when the window is shown or activated, not on each repaint. Outside web mode
// the Quvo Web button is hidden and the two below it move up one row of 48 pixels, which closes
// the gap.
void TFormPrincipal::FormPaint()
{
    if (klov::MDIPRINCIPAL.MODEUSO.trimmed() == QStringLiteral("Gestión Quvo Web")) {
        Button_QuvoWeb->show();
        Button_QuvoWeb->move(Button_QuvoWeb->x(), 173);
        Button_Acerca->move(Button_Acerca->x(), 221);
        Button_Apagar->move(Button_Apagar->x(), 269);
    } else {
        Button_Acerca->move(Button_Acerca->x(), 173);
        Button_Apagar->move(Button_Apagar->x(), 221);
        Button_QuvoWeb->hide();
    }
    aplicarDisposicionLista();
}

bool TFormPrincipal::event(QEvent *e)
{
    // The timer is tied to this window, so a call still waiting when the window is destroyed is
    // dropped.
    if (e->type() == QEvent::WindowActivate) {
        // The first activation shows the access window: leave the event handler first.
        QTimer::singleShot(0, this, [this] {
            // Runs before FormPaint so that the layout uses the mode in force once the access
            // window has closed.
            FormActivate();
            FormPaint();
        });
    } else if (e->type() == QEvent::Show) {
        // The layout is done at once, so the window appears already arranged. Showing a window
        // usually activates it too, so FormActivate can be queued twice and primeraActivacion must
        // bear repeated calls.
        FormPaint();
        // Also when the desktop does not activate the window by itself.
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
    // The base class must get every event, since it is what calls closeEvent, resizeEvent and
    // keyPressEvent.
    return QWidget::event(e);
}

void TFormPrincipal::closeEvent(QCloseEvent *e)
{
    // This step is optional; without it the window closes and leaves the port alone.
    if (m_arranque->pasos().cerrarPuertoSerie)
        m_arranque->pasos().cerrarPuertoSerie();
    // Closing is never refused here. By default Qt leaves the event loop when the last window
    // closes, which lets app.exec() in main return.
    e->accept();
}

void TFormPrincipal::resizeEvent(QResizeEvent *e)
{
    // A hidden widget gets its pending resize event when it is shown, so the resize in
    // construirControles does not lead here before the panels exist.
    QWidget::resizeEvent(e);
    Panel_lateral->setGeometry(0, 0, 232, height());
    // Keeps the label at the bottom edge of the side panel, whose width stays 232.
    Image1->move(8, height() - Image1->height());
    // The menu keeps its place relative to the window's centre.
    Panel_Menu->move(std::max(0, (width() - Panel_Menu->width()) / 2), std::max(0, (height() - Panel_Menu->height()) / 4));
}
