/*
 * Shows the end-of-exam dialog and runs the steps around it. CONTROLREPETICIONPRUEBASENVIODATOS
 * opens the dialog modally, then reads from VISUALIZARRESULTADOS whether a repeat was asked for;
 * if so it runs the sequencer again and opens a second dialog, and at the end it saves what is
 * pending and delivers by mode. The dialog gives no return value that matters: flags and results
 * travel through VISUALIZARRESULTADOS and MDIPRINCIPAL. Its buttons unlock in order: seeing the
 * report enables saving, and a successful save enables printing, PDF export and leaving. Ctrl+R
 * takes the other path, which turns the screen into a choice of tests.
 */
#include "shell/sesion/formfinexamen.h"
#include "platform/ventanas.h"

#include "platform/dialogs.h"
#include "results/reportes/exportar.h"
#include "core/servicios.h"
#include "results/reportes/formreporte.h"
#include "results/almacen/guardado.h"
#include "results/almacen/registroexamen.h"
#include "results/reportes/reportehtml.h"
#include "core/configuracion.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <memory>

namespace klov {

VisualizarResultadosUnit VISUALIZARRESULTADOS;

namespace {

// Compared with MODEUSO letter by letter. The handlers of the dialog spell the same two texts out
// again, so a change here must be made there too.
const QString kModoLocal = QStringLiteral("Modo Local");
const QString kModoWeb = QStringLiteral("Gestión Quvo Web");

// Creates one screen with the owner, shows it modally and frees it; an error raised meanwhile
// reaches the caller after the screen is freed.
void mostrarPantalla(QWidget *owner)
{
    // Owned here although it also has a Qt parent: deleting it first takes it off the parent's
    // child list, so it is not freed twice, and the second screen is built only after the first is
    // gone.
    auto pantalla = std::make_unique<TFormVisualizarResultados>(owner);
    if (VISUALIZARRESULTADOS.mostrarPantalla)
        VISUALIZARRESULTADOS.mostrarPantalla(*pantalla);
    else
        pantalla->exec();
}

// A handler's failure is shown to the operator; the screen stays as it is.
template <typename F>
void protegido(QWidget *padre, F &&f)
{
    // Qt does not support exceptions that leave a slot and cross the event loop, so they have to
    // end here.
    try {
        f();
    } catch (const std::exception &e) {
        Dialogs::message(QString::fromUtf8(e.what()), padre);
    }
}

} // namespace

// Paired by position with the texts in FormCreate: index 1 is "NO APROBADO" and gets "N". Reorder
// both lists together.
QStringList codigosEstadoExamen()
{
    return {QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("P"), QStringLiteral("C")};
}

void CONTROLREPETICIONPRUEBASENVIODATOS(VentanaSesion &ventana)
{
    auto &s = MDIPRINCIPAL;
    // Both flags are cleared before the first screen is built, since its FormCreate reads
    // PASOFINAL and Ctrl+R is refused while REPETIRPRUEBAS is still true.
    VISUALIZARRESULTADOS.REPETIRPRUEBAS = false;
    VISUALIZARRESULTADOS.PASOFINAL = false;
    mostrarPantalla(ventana.owner);
    // REPETIRPRUEBAS stays true through the second screen. That refuses another Ctrl+R there, so
    // at most one repeat happens per call.
    if (VISUALIZARRESULTADOS.REPETIRPRUEBAS) {
        // The sequencer starts at the current step and leaves the counter at 7 when it ends, so it
        // must go back to 1 or the repeat would run nothing.
        s.CONTROLPRUEBAS = 1;
        if (SESIONPASOS.ctrPruebas)
            SESIONPASOS.ctrPruebas(ventana);
        // Must be set before the second screen is built: it hides the repeat hint and makes
        // Finalizar close the screen without asking for tests.
        VISUALIZARRESULTADOS.PASOFINAL = true;
        mostrarPantalla(ventana.owner);
    }
    // The callers enter with -1, so this save runs only if something raised the value meanwhile.
    // Setting it to 0 afterwards marks the save as done.
    if (s.GUARDARTODO > 0) {
        GUARDADOGENERAL();
        s.GUARDARTODO = 0;
    }
    // A web station with USONOFUERADELINEA false matches neither branch, so nothing is delivered
    // from here.
    if (s.MODEUSO == kModoWeb && CONFIGURACION.USONOFUERADELINEA) {
        servicioWeb().ENVIODATOSQUVOWEB(OBTENERDATOSPRUEBA(), s.NUMERODOCUMENTO, s.TIPODOC, OBTENERDATOSBG());
    } else if (s.MODEUSO == kModoLocal) {
        servicioCarpeta().ENVIODATOSRED(s.NUMERODOCUMENTO, s.TIPODOC, s.NUMEROINTEXAMENGUARDAR);
        // The delivery copied the exam folder's "resumen.dat": no summary file is left to write.
        TERMINARRESUMENPENDIENTE();
    }
}

void CONTROLREPETICIONPRUEBASENVIODATOS(QWidget *mainWindow)
{
    // Needs a named variable because the other overload takes its argument by non-const reference.
    VentanaSesion ventana = ventanaSesion(mainWindow);
    CONTROLREPETICIONPRUEBASENVIODATOS(ventana);
}

} // namespace klov

using klov::MDIPRINCIPAL;
using klov::VISUALIZARRESULTADOS;

namespace {

QFont fuente(int pixeles, bool negrita = false)
{
    // Sized in pixels, not points, so the text keeps its proportion to the fixed pixel coordinates
    // of the layout whatever the screen's DPI.
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixeles);
    f.setBold(negrita);
    return f;
}

template <typename T>
T *control(QWidget *padre, const char *nombre, const QString &texto, int x, int y)
{
    // Works for widget types built from a text and a parent, here QLabel and QCheckBox. The size
    // is adjusted after the font is set because it is computed from that font.
    auto *w = new T(texto, padre);
    w->setObjectName(QString::fromLatin1(nombre));
    w->setFont(fuente(19));
    w->move(x, y);
    w->adjustSize();
    return w;
}

} // namespace

TFormVisualizarResultados::TFormVisualizarResultados(QWidget *owner) : QDialog(owner)
{
    // Has to come first: FormCreate uses the widget pointers that construir fills.
    construir();
    FormCreate();
}

// The widgets are children of the dialog or of its panel, so Qt deletes them; the member pointers
// own nothing.
TFormVisualizarResultados::~TFormVisualizarResultados() = default;

void TFormVisualizarResultados::construir()
{
    setObjectName(QStringLiteral("FormVisualizarResultados"));
    setWindowTitle(QStringLiteral("Visualizar Resultados"));
    // Without a frame there is no caption button to close the window with; keyPressEvent blocks
    // Escape for the same purpose.
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(688, 488);
    klov::centrarEnPantalla(this);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Label3 = control<QLabel>(this, "Label3", QStringLiteral("FINAL PRUEBAS"), 268, 21);
    Label3->setFont(fuente(20, true));
    // The helper measured the text at 19 pixels, so the larger bold font needs a new measurement
    // or the text is cut.
    Label3->adjustSize();
    CheckBox_Todas = control<QCheckBox>(this, "CheckBox_Todas", QString(), 26, 73);
    LabelRealizarTodas = control<QLabel>(this, "LabelRealizarTodas", QStringLiteral("Repetir Todas las Pruebas"), 49, 75);
    CheckBox_Atencion = control<QCheckBox>(this, "CheckBox_Atencion", QStringLiteral("Atención Concentrada"), 69, 104);
    CheckBox_Reaccion = control<QCheckBox>(this, "CheckBox_Reaccion", QStringLiteral("Reacciónes Multiples"), 69, 125);
    CheckBox_Frenado = control<QCheckBox>(this, "CheckBox_Frenado", QStringLiteral("Reacción al Frenado"), 69, 150);
    CheckBox_Bimanual = control<QCheckBox>(this, "CheckBox_Bimanual", QStringLiteral("Bimanual"), 69, 174);
    CheckBox_BimanualGruesa = control<QCheckBox>(this, "CheckBox_BimanualGruesa", QStringLiteral("Bimanual Gruesa"), 69, 199);
    CheckBox_Percepcion =
        control<QCheckBox>(this, "CheckBox_Percepcion", QStringLiteral("Percepción de la Velocidad"), 69, 225);
    LabelNota = control<QLabel>(this, "LabelNota", QString(), 68, 253);
    // The label starts empty and would stay too narrow for the note that aplicarTodas writes into
    // it later.
    LabelNota->setFixedWidth(360);
    Label_repetir = control<QLabel>(this, "Label_repetir", QStringLiteral("(Ctr + R) Repetir."), 40, 274);
    // Between the note line and the button at 296: a smaller font keeps it off the button.
    Label_repetir->setFont(fuente(16));
    Label_repetir->adjustSize();

    const auto boton = [this](const char *nombre, const QString &texto, int x, int y, int w, int h) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setFont(fuente(19));
        b->setGeometry(x, y, w, h);
        // Otherwise QDialog could press one of these buttons when Enter is typed in another
        // control.
        b->setAutoDefault(false);
        return b;
    };
    Button_DetalleResultados = boton("Button_DetalleResultados", QStringLiteral("Ver Resultado Pruebas"), 40, 296, 258, 33);
    Button_Imprimir = boton("Button_Imprimir", QStringLiteral("Imprimir"), 40, 336, 258, 33);
    Button_ExportarPDF = boton("Button_ExportarPDF", QStringLiteral("Exportar PDF"), 40, 376, 258, 33);
    Button_GuardarExamen = boton("Button_GuardarExamen", QStringLiteral("Guardar Examén"), 40, 416, 258, 33);
    Button_Finalizar = boton("Button_Finalizar", QStringLiteral("Finalizar"), 439, 404, 222, 45);

    Panel_EstadoObservaciones = new QWidget(this);
    Panel_EstadoObservaciones->setObjectName(QStringLiteral("Panel_EstadoObservaciones"));
    Panel_EstadoObservaciones->setGeometry(344, 66, 336, 331);
    Label2 = control<QLabel>(Panel_EstadoObservaciones, "Label2", QStringLiteral("Estado Examén:"), 8, 8);
    ComboBox_EstadoExamen = new QComboBox(Panel_EstadoObservaciones);
    ComboBox_EstadoExamen->setObjectName(QStringLiteral("ComboBox_EstadoExamen"));
    ComboBox_EstadoExamen->setFont(fuente(19));
    ComboBox_EstadoExamen->setGeometry(8, 36, 318, 34);
    Label1 = control<QLabel>(Panel_EstadoObservaciones, "Label1", QStringLiteral("Observaciones:"), 8, 84);
    Memo_Observaciones = new QPlainTextEdit(Panel_EstadoObservaciones);
    Memo_Observaciones->setObjectName(QStringLiteral("Memo_Observaciones"));
    Memo_Observaciones->setFont(fuente(17));
    Memo_Observaciones->setGeometry(8, 112, 318, 211);
    // At most 255 characters.
    connect(Memo_Observaciones, &QPlainTextEdit::textChanged, this, [this]() {
        // setPlainText fires textChanged again; with 300 characters pasted, the nested call finds
        // 255 and does nothing, which ends the recursion. It also sends the cursor to the start,
        // hence the move to the end.
        const QString t = Memo_Observaciones->toPlainText();
        if (t.size() > 255) {
            Memo_Observaciones->setPlainText(t.left(255));
            Memo_Observaciones->moveCursor(QTextCursor::End);
        }
    });

    // Initial states.
    CheckBox_Todas->hide();
    // Checked before the toggled handlers are connected below, so building the screen does not run
    // aplicarTodas or change the test flags in MDIPRINCIPAL.
    CheckBox_Todas->setChecked(true);
    LabelRealizarTodas->hide();
    for (QCheckBox *c : {CheckBox_Atencion, CheckBox_Reaccion, CheckBox_Frenado, CheckBox_Bimanual,
                         CheckBox_BimanualGruesa, CheckBox_Percepcion}) {
        c->setEnabled(false);
        c->setChecked(false);
    }
    // These three stay closed until the exam is saved; Finalizar also opens in repeat mode.
    Button_Imprimir->setEnabled(false);
    Button_ExportarPDF->setEnabled(false);
    Button_GuardarExamen->setEnabled(false);
    Button_Finalizar->setEnabled(false);
    Panel_EstadoObservaciones->hide();

    connect(Button_DetalleResultados, &QPushButton::clicked, this, [this]() { klov::protegido(this, [this] { Button_DetalleResultadosClick(); }); });
    connect(Button_GuardarExamen, &QPushButton::clicked, this, [this]() { klov::protegido(this, [this] { Button_GuardarExamenClick(); }); });
    connect(Button_Imprimir, &QPushButton::clicked, this, [this]() { klov::protegido(this, [this] { Button_ImprimirClick(); }); });
    connect(Button_ExportarPDF, &QPushButton::clicked, this, [this]() { klov::protegido(this, [this] { Button_ExportarPDFClick(); }); });
    connect(Button_Finalizar, &QPushButton::clicked, this, [this]() { klov::protegido(this, [this] { Button_FinalizarClick(); }); });
    connect(CheckBox_Todas, &QCheckBox::toggled, this, [this]() { CheckBox_TodasChange(); });
    auto &s = MDIPRINCIPAL;
    // toggled is emitted only when a box really changes, so a flag and its box can differ until
    // the first change. aplicarTodas therefore writes all six flags itself.
    connect(CheckBox_Atencion, &QCheckBox::toggled, this, [&s](bool v) { s.HACERATENCION = v; });
    connect(CheckBox_Reaccion, &QCheckBox::toggled, this, [&s](bool v) { s.HACERREACCIONES = v; });
    connect(CheckBox_Frenado, &QCheckBox::toggled, this, [&s](bool v) { s.HACERFRENADO = v; });
    connect(CheckBox_Bimanual, &QCheckBox::toggled, this, [&s](bool v) { s.HACERBIMANUAL = v; });
    connect(CheckBox_BimanualGruesa, &QCheckBox::toggled, this, [&s](bool v) { s.HACERBIMANUALGRUESA = v; });
    connect(CheckBox_Percepcion, &QCheckBox::toggled, this, [&s](bool v) { s.HACERPERCEPCION = v; });

    // Ctrl+R on the screen and on its controls (all but the speed-perception box).
    for (QWidget *w : std::initializer_list<QWidget *>{CheckBox_Todas, CheckBox_Atencion, CheckBox_Reaccion,
                                                       CheckBox_Frenado, CheckBox_Bimanual, CheckBox_BimanualGruesa,
                                                       Button_DetalleResultados, Button_Imprimir, Button_ExportarPDF,
                                                       Button_GuardarExamen, Button_Finalizar, ComboBox_EstadoExamen,
                                                       Memo_Observaciones})
        w->installEventFilter(this);
    // A label has no clicked signal; eventFilter catches the mouse release on it instead.
    LabelRealizarTodas->installEventFilter(this);
}

void TFormVisualizarResultados::FormCreate()
{
    // Starts each screen as unsaved, the second one included. Were EXAMENGUARDARDO left true by an
    // earlier exam, Ctrl+R would be ignored on this screen.
    YA_GUARDO = false;
    VISUALIZARRESULTADOS.EXAMENGUARDARDO = false;
    ComboBox_EstadoExamen->clear();
    const QStringList textos{QStringLiteral("APROBADO"), QStringLiteral("NO APROBADO"), QStringLiteral("CON RESTRICCION"),
                             QStringLiteral("APLAZADO"), QStringLiteral("CANCELADO")};
    const QStringList codigos = klov::codigosEstadoExamen();
    // The code travels as item data next to its text, and saving reads that data, not the visible
    // text.
    for (int i = 0; i < textos.size(); ++i)
        ComboBox_EstadoExamen->addItem(textos.at(i), codigos.at(i));
    ComboBox_EstadoExamen->setPlaceholderText(QStringLiteral("Seleccionar..."));
    // Adding entries selects the first one. Index -1 brings the placeholder back and is what
    // saving takes as no state chosen.
    ComboBox_EstadoExamen->setCurrentIndex(-1);
    for (QCheckBox *c : {CheckBox_Atencion, CheckBox_Reaccion, CheckBox_Frenado, CheckBox_Bimanual,
                         CheckBox_BimanualGruesa, CheckBox_Percepcion})
        c->setChecked(false);
    CheckBox_Todas->hide();
    LabelRealizarTodas->hide();
    Panel_EstadoObservaciones->hide();
    Button_GuardarExamen->setEnabled(false);
    // Clears what an earlier exam left, so its state and observations cannot pass for those of
    // this one.
    MDIPRINCIPAL.RESULTESTADOEXAMEN.clear();
    MDIPRINCIPAL.RESULTOBSERVACIONESEXAMEN.clear();
    if (VISUALIZARRESULTADOS.PASOFINAL || MDIPRINCIPAL.SEREPITIOPRUEBAS)
        Label_repetir->hide();
}

void TFormVisualizarResultados::Button_DetalleResultadosClick()
{
    if (abrirReporte) {
        abrirReporte();
    } else {
        // The report gets the owner of this screen as its parent, not the screen itself.
        auto reporte = std::make_unique<TFormReporte>(parentWidget());
        reporte->exec();
    }
    // With "S" the panel stays hidden, so the operator enters no state or observations and both
    // are saved empty.
    if (MDIPRINCIPAL.SERVICIO_MODEUSO != u"S")
        Panel_EstadoObservaciones->show();
    // The report can be opened again after saving, and that must not reopen the save.
    if (!YA_GUARDO)
        Button_GuardarExamen->setEnabled(true);
}

void TFormVisualizarResultados::Button_GuardarExamenClick()
{
    auto &s = MDIPRINCIPAL;
    // YA_GUARDO is read after the operator confirms, so a repeated call cannot save the same exam
    // twice.
    if (!klov::Dialogs::okCancel(QStringLiteral("Desea Guardar este Examén?"), this, QStringLiteral("Guardar Examenes"))
        || YA_GUARDO)
        return;
    const int indice = ComboBox_EstadoExamen->currentIndex();
    s.RESULTESTADOEXAMEN = indice >= 0 ? ComboBox_EstadoExamen->itemData(indice).toString().trimmed() : QString();
    // Only this combination makes the state and the observations mandatory; in others an index of
    // -1 is saved as an empty state.
    if (s.MODEUSO == QStringLiteral("Modo Local") && s.SERVICIO_MODEUSO == u"O") {
        if (indice < 0) {
            klov::Dialogs::message(QStringLiteral("Debe seleccionar Estado Examén!!"), this);
            return;
        }
        if (Memo_Observaciones->toPlainText().trimmed().isEmpty()) {
            klov::Dialogs::message(QStringLiteral("Debe ingresar Observaciones..!!"), this);
            return;
        }
    }
    // Double quotes become single ones: an observation typed as "leve" is stored as 'leve'.
    s.RESULTOBSERVACIONESEXAMEN = Memo_Observaciones->toPlainText().trimmed().replace(u'"', u'\'');
    // Takes no arguments, so the two results must already be in MDIPRINCIPAL when it is called.
    klov::UPDATE_RESULTADO_OBSERVACIONES();
    if (!klov::GUARDADOGENERAL())
        return; // the operator was told; the exam can be saved again
    // Reached only after a successful save. Everything below locks the entry, so the screen keeps
    // showing what was stored, and opens the exits that need a saved exam.
    VISUALIZARRESULTADOS.EXAMENGUARDARDO = true;
    YA_GUARDO = true;
    Button_Imprimir->setEnabled(true);
    Button_Finalizar->setEnabled(true);
    Button_ExportarPDF->setEnabled(true);
    ComboBox_EstadoExamen->setEnabled(false);
    Memo_Observaciones->setEnabled(false);
    Button_GuardarExamen->setEnabled(false);
    Label_repetir->hide();
    // The summary files an integrator reads come first, before any box of the PDF export can
    // hold the station; each step reports its own failure and the other still runs.
    if (s.MODEUSO == QStringLiteral("Modo Local")) {
        klov::protegido(this, [this] { ENVIARARCHPLANODOCUMENTO(); });
        klov::MARCARRESUMENPANTALLA();
    }
    // Web mode skips only the automatic export; its button was enabled above and still works.
    if (s.MODEUSO != QStringLiteral("Gestión Quvo Web"))
        klov::protegido(this, [this] { Button_ExportarPDFClick(); });
}

void TFormVisualizarResultados::Button_ImprimirClick()
{
    klov::imprimirReporteHtml(MDIPRINCIPAL.NUMERODOCUMENTO, MDIPRINCIPAL.TIPODOC,
                              QString::number(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR));
}

void TFormVisualizarResultados::Button_ExportarPDFClick()
{
    klov::EXPORTARPDF();
}

bool TFormVisualizarResultados::ENVIARARCHPLANODOCUMENTO()
{
    // The klov:: prefix is essential: without it the name finds this member and the call recurses
    // forever.
    return klov::ENVIARARCHPLANODOCUMENTO();
}

void TFormVisualizarResultados::aplicarTodas()
{
    auto &s = MDIPRINCIPAL;
    const bool todas = CheckBox_Todas->isChecked();
    for (QCheckBox *c : {CheckBox_Atencion, CheckBox_Reaccion, CheckBox_Frenado, CheckBox_Bimanual,
                         CheckBox_BimanualGruesa, CheckBox_Percepcion}) {
        // Ticking the general box ticks all six and locks them; clearing it clears all six and
        // frees them to be chosen one by one.
        c->setChecked(todas);
        c->setEnabled(!todas);
    }
    // Boxes that were already in the wanted state emitted nothing. On entering repeat mode the six
    // are already clear while flags from the finished run may still be true, and without this line
    // they would count as chosen.
    s.HACERATENCION = s.HACERREACCIONES = s.HACERFRENADO = s.HACERBIMANUAL = s.HACERBIMANUALGRUESA =
        s.HACERPERCEPCION = todas;
    QPalette p = LabelRealizarTodas->palette();
    p.setColor(QPalette::WindowText, todas ? QColor(0, 0, 0) : QColor(0xAA, 0xAA, 0xAA));
    LabelRealizarTodas->setPalette(p);
    // Blanks, not a hidden label, take the place of the note when all tests are selected.
    LabelNota->setText(todas ? QString(35, u' ') : QStringLiteral("(*) Debe seleccionar Una ó mas Pruebas."));
}

void TFormVisualizarResultados::CheckBox_TodasChange()
{
    aplicarTodas();
}

void TFormVisualizarResultados::LabelRealizarTodasClick()
{
    // Goes through the box so that its toggled signal runs aplicarTodas and keeps boxes, flags and
    // note in step.
    CheckBox_Todas->setChecked(!CheckBox_Todas->isChecked());
}

bool TFormVisualizarResultados::CheckBox_AtencionKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Control must be the one modifier held, apart from the keypad bit: Ctrl+Shift+R is not taken.
    // False hands the key on to normal handling.
    if (key != Qt::Key_R || (modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    // The key is consumed without effect once a repeat was chosen, was already done, or the exam
    // is saved.
    if (VISUALIZARRESULTADOS.REPETIRPRUEBAS || MDIPRINCIPAL.SEREPITIOPRUEBAS || VISUALIZARRESULTADOS.EXAMENGUARDARDO)
        return true;
    VISUALIZARRESULTADOS.REPETIRPRUEBAS = true;
    CheckBox_Todas->show();
    LabelRealizarTodas->show();
    {
        // The box starts checked, so clearing it would fire toggled and run aplicarTodas a first
        // time; the explicit call below does it once.
        const QSignalBlocker bloqueo(CheckBox_Todas);
        CheckBox_Todas->setChecked(false);
    }
    aplicarTodas();
    Button_Finalizar->setText(QStringLiteral("Continuar"));
    // Finalizar is normally opened by saving. In repeat mode, where the save button is hidden, it
    // becomes the way on.
    Button_Finalizar->setEnabled(true);
    Label_repetir->hide();
    Button_DetalleResultados->hide();
    Panel_EstadoObservaciones->hide();
    Button_Imprimir->hide();
    Button_ExportarPDF->hide();
    Button_GuardarExamen->hide();
    return true;
}

void TFormVisualizarResultados::Button_FinalizarClick()
{
    auto &s = MDIPRINCIPAL;
    // True only on the first screen after Ctrl+R. On the second screen PASOFINAL is set and the
    // button just closes.
    if (VISUALIZARRESULTADOS.REPETIRPRUEBAS && !VISUALIZARRESULTADOS.PASOFINAL) {
        // The positions follow the order of the sequencer: attention, reactions, braking, fine
        // two-hand, coarse two-hand, speed perception. marcarRepeticion receives them by index, so
        // keep the order.
        const std::array<bool, klov::settpru::kPruebas> repetir{s.HACERATENCION, s.HACERREACCIONES, s.HACERFRENADO,
                                                                 s.HACERBIMANUAL, s.HACERBIMANUALGRUESA,
                                                                 s.HACERPERCEPCION};
        if (std::none_of(repetir.begin(), repetir.end(), [](bool b) { return b; })) {
            klov::Dialogs::message(QStringLiteral("Seleccione Una o Mas Pruebas!!!!"), this);
            return;
        }
        // Marked before closing, because the completion routine starts the sequencer as soon as
        // the modal call returns.
        klov::settpru::marcarRepeticion(repetir);
        VISUALIZARRESULTADOS.EXAMENGUARDARDO = false;
        accept();
        return;
    }
    accept();
}

bool TFormVisualizarResultados::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabelRealizarTodas && event->type() == QEvent::MouseButtonRelease) {
        LabelRealizarTodasClick();
        return true;
    }
    // The focused control receives the key first, so the filter tests it before that control can
    // use it. Keys a control ignores rise to keyPressEvent, which makes the same test.
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (CheckBox_AtencionKeyDown(k->key(), k->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormVisualizarResultados::keyPressEvent(QKeyEvent *event)
{
    if (CheckBox_AtencionKeyDown(event->key(), event->modifiers()))
        return;
    // The screen is left through "Finalizar" only.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
