// The screens of a test: the states of its named controls, as the logic wants them shown.
#include "battery/prueba.h"

namespace klov {

using namespace prueba;

// Holds the wanted state of the window's controls in CONTROLES, keyed by object name, without
// touching a widget. The screen methods edit entries through setControl, setTexto and setTop, then
// call m_vista->aplicarControles(), which carries the differences to the widgets. Those three
// setters do not notify the view, so the changes of one screen arrive together. The practice
// results screen also recounts ITEMS before it writes its figures.
void PruebaLogica::crearControles()
{
    CONTROLES.clear();
    auto def = [this](const char *name, const QString &texto, bool visible = true) {
        EstadoControl c;
        c.visible = visible;
        c.texto = texto;
        // The key must equal the widget's object name: the window looks each widget up by it and
        // skips a key that has no widget.
        CONTROLES.insert(QString::fromLatin1(name), c);
    };
    def("Label_titulFase2", QStringLiteral("Fase de Ensayo"));
    def("Label_titulFase", QStringLiteral("Fase de Ensayo"));
    def("Label_Fondo", QString());
    def("Label_titulo1", TITULO1());
    def("Label_titulo2", QStringLiteral("Ensayo"));
    def("Label_titulo3", QStringLiteral("Presione cualquier botón o pedal para continuar"));
    def("Label_Instruccion1", QStringLiteral("Después de recibir instrucciones"));
    def("Label_Instruccion2", QStringLiteral("presione un botón o pedal para iniciar"));
    def("Label_Subtitulo", QStringLiteral("Responda así:"));
    def("Label_Resultados1A", QStringLiteral("Durante la fase de ensayo obtuvo los siguientes resultados"));
    def("Label_Resultados2A1", QStringLiteral("Errores"));
    def("Label_Resultados2A2", QStringLiteral("Errores"));
    def("Label_Resultados2A3", QStringLiteral("Errores"));
    def("panel_Frame_Indicativos", QString());
    def("panel_Estimulo", QString(), false);
}

void PruebaLogica::setControl(const QString &name, bool visible)
{
    // operator[] adds a default entry for an unknown name, so a misspelt one raises no error and
    // simply changes nothing on screen.
    CONTROLES[name].visible = visible;
}

void PruebaLogica::setControl(const QString &name, bool visible, const QString &texto)
{
    EstadoControl &c = CONTROLES[name];
    c.visible = visible;
    c.texto = texto;
}

void PruebaLogica::setTexto(const QString &name, const QString &texto)
{
    CONTROLES[name].texto = texto;
}

void PruebaLogica::setTop(const QString &name, int top)
{
    // The window applies a top only when it is 0 or more, and leaves the widget's x as it is.
    CONTROLES[name].top = top;
}

void PruebaLogica::VISUALTITULO1(bool v)
{
    setControl(QStringLiteral("Label_titulo1"), v);
    setControl(QStringLiteral("Label_titulo2"), v);
    // The results screens move this line up to 568, so the title screen has to put it back at 626.
    setTop(QStringLiteral("Label_titulo3"), 626);
    setControl(QStringLiteral("Label_titulo3"), v);
    // The results screen and the final screen write other texts into this same label, so the
    // prompt is restored whenever the title is shown.
    if (v)
        setTexto(QStringLiteral("Label_titulo3"), QStringLiteral("Presione cualquier botón o pedal para continuar"));
    m_vista->aplicarControles();
}

void PruebaLogica::FASEENSAYO(bool v)
{
    for (const char *n : {"Label_titulFase", "Label_titulFase2", "Label_Fondo", "Label_Instruccion1",
                          "Label_Instruccion2", "Label_Subtitulo", "panel_Frame_Indicativos"})
        setControl(QString::fromLatin1(n), v);
    m_vista->aplicarControles();
}

void PruebaLogica::FASEPRUEBA(bool v)
{
    setControl(QStringLiteral("Label_titulFase"), v);
    setControl(QStringLiteral("Label_titulFase2"), v);
    if (v)
        setTexto(QStringLiteral("Label_titulFase"), QStringLiteral("Fase de Evaluación"));
    setControl(QStringLiteral("Label_Fondo"), v);
    setControl(QStringLiteral("Label_Instruccion1"), v);
    setControl(QStringLiteral("Label_Instruccion2"), v);
    // Hidden for both values of v: the indicator board belongs to the practice screen, which
    // FASEENSAYO shows.
    setControl(QStringLiteral("panel_Frame_Indicativos"), false);
    m_vista->aplicarControles();
}

namespace {
// Shared by the screens and textosPrevistos, so the text drawn ahead is exactly the one shown
// later.
const QString kAvisoEvaluacion =
    QStringLiteral("A continuación presentará la evaluación, presione cualquier botón o pedal para iniciarla");
const QString kTituloFin = QStringLiteral("Fin de la Prueba");
} // namespace

QList<QPair<QString, QString>> PruebaLogica::textosPrevistos() const
{
    // The window prepares these label and text pairs at start-up; a text changed here and not on
    // its screen would be prepared for nothing.
    return {{QStringLiteral("Label_titulo3"), kAvisoEvaluacion}, {QStringLiteral("Label_titulo2"), kTituloFin}};
}

// Leaves the view unnotified, so that the callers can finish their texts before the window is
// updated once.
void PruebaLogica::marcoResultados(bool v, bool avisoEvaluacion)
{
    setControl(QStringLiteral("Label_titulo1"), v);
    setTop(QStringLiteral("Label_titulo3"), 568);
    setControl(QStringLiteral("Label_titulo3"), v);
    if (v && avisoEvaluacion)
        setTexto(QStringLiteral("Label_titulo3"), kAvisoEvaluacion);
    for (const char *n : {"Label_Resultados1A", "Label_Resultados2A1", "Label_Resultados2A2", "Label_Resultados2A3"})
        setControl(QString::fromLatin1(n), v);
}

void PruebaLogica::VISUALRESULTADOSFASE(bool v)
{
    marcoResultados(v, true);
    if (v) {
        // Has to run before the texts below, which read the counters it fills.
        RESUMENRESULTADOS();
        setTexto(QStringLiteral("Label_Resultados2A1"), QStringLiteral("Estimulos: ") + QString::number(estimulosEnsayo()));
        setTexto(QStringLiteral("Label_Resultados2A2"), QStringLiteral("Aciertos: ") + QString::number(ACIERTOS));
        // The figure joins three counters: 2 wrong answers, 1 anticipation and 1 missing answer
        // show as "Errores: 4".
        setTexto(QStringLiteral("Label_Resultados2A3"),
                 QStringLiteral("Errores: ") + QString::number(ERRORES + ANTICIPOS + SINRESPUESTAS));
    }
    m_vista->aplicarControles();
}

void PruebaLogica::VISUALRESULTADOSFASEPRUEBA(bool v)
{
    marcoResultados(v, false);
    m_vista->aplicarControles();
}

void PruebaLogica::VISUALTITULOFINPRUEBA(bool v)
{
    // The single space blanks the title while the label stays shown. This form of setControl
    // writes the text even when v is false.
    setControl(QStringLiteral("Label_titulo1"), v, QStringLiteral(" "));
    setControl(QStringLiteral("Label_titulo2"), v, kTituloFin);
    setTop(QStringLiteral("Label_titulo3"), 626);
    setControl(QStringLiteral("Label_titulo3"), v, QStringLiteral("Presione un botón para continuar"));
    m_vista->aplicarControles();
}

void PruebaLogica::VERLABELINSTRUCCION(bool v)
{
    setControl(QStringLiteral("Label_Instruccion1"), v);
    setControl(QStringLiteral("Label_Instruccion2"), v);
    m_vista->aplicarControles();
}

void PruebaLogica::PANELVISIBLEESTIMULOMENSAJES(bool v)
{
    setControl(QStringLiteral("panel_Estimulo"), v);
    m_vista->aplicarControles();
}

void PruebaLogica::RESUMENRESULTADOS()
{
    // Starting from zero lets the count be repeated without adding up earlier calls.
    ACIERTOS = ERRORES = ANTICIPOS = SINRESPUESTAS = 0;
    for (const ITEMSREG &it : ITEMS) {
        if (it.ACIERTO) {
            ++ACIERTOS;
        } else {
            // A wrong answer is counted apart from the other two, so an item with both
            // RESPUESTAERRONEA and ANTICIPO adds to two counters. A missing answer counts only
            // without ANTICIPO.
            if (it.RESPUESTAERRONEA)
                ++ERRORES;
            if (it.ANTICIPO)
                ++ANTICIPOS;
            else if (it.SINRESPUESTA)
                ++SINRESPUESTAS;
        }
    }
}

} // namespace klov
