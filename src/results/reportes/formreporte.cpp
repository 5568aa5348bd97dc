/*
 * Reads the exam held in the work tables and shows it as one of two previews, detail or summary. A
 * click runs through a prepare method into preparar(), which loads the tables flagged for that
 * report as named data sets, then the template, then the title. The window and the report title
 * share the session object klov::MDIPRINCIPAL; FormCreate() fills its person and exam fields from
 * bd_general when no document is set there. Exceptions thrown during a report click end in a
 * message box.
 */
#include "results/reportes/formreporte.h"
#include "platform/ventanas.h"

#include "platform/dialogs.h"
#include "platform/informe.h"
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "core/mdiprincipal.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <exception>

namespace {

// Ties one work table to the data-set name the templates look up. The two flags say which report
// loads it, so a table that neither report needs is never read.
struct Conjunto {
    const char *nombre; // data-set name the templates use
    const char *tabla;
    bool detalle;
    bool resumen;
};

// The detail report loads all 13 tables, the summary only the six "_resumen" ones; bd_general is
// not among those. A new table reaches a template only through a row here, and its name must match
// the one in the template exactly.
constexpr Conjunto kConjuntos[] = {
    {"frDBDataSet_atencion", "bd_atencion", true, false},
    {"frDBDataSet_atencionresumen", "bd_atencion_resumen", true, true},
    {"frDBDataSet_reaccion", "bd_reaccion", true, false},
    {"frDBDataSet_reaccionresumen", "bd_reaccion_resumen", true, true},
    {"frDBDataSet_frenado", "bd_frenado", true, false},
    {"frDBDataSet_frenadoresumen", "bd_frenado_resumen", true, true},
    {"frDBDataSet_bimanual", "bd_bimanual", true, false},
    {"frDBDataSet_bimanualresumen", "bd_bimanual_resumen", true, true},
    {"frDBDataSet_bimanualgruesa", "bd_bimanualgruesa", true, false},
    {"frDBDataSet_bimanualgruesaresumen", "bd_bimanualgruesa_resumen", true, true},
    {"frDBDataSet_percepcion", "bd_percepcion", true, false},
    {"frDBDataSet_percepcionresumen", "bd_percepcion_resumen", true, true},
    {"frDBDataSet_general", "bd_general", true, false},
};

// All rows of a work table, every column by its name (text columns read under their widths).
klov::informe::DataSet leerTabla(klov::DbConnection &db, const QString &tabla)
{
    klov::informe::DataSet set;
    // A table name cannot be bound as a query parameter, so it is joined to the text. It comes
    // from the constant list above, not from input.
    QSqlQuery q = db.select(QStringLiteral("select * from ") + tabla);
    // The column names come from the query's record, before the first row is read, so an empty
    // table still gives a data set with its columns and no rows.
    const QSqlRecord registro = q.record();
    for (int i = 0; i < registro.count(); ++i)
        set.columns << registro.fieldName(i);
    // Null when the schema does not know the table; the values are then passed on as the database
    // returns them.
    const klov::DbTable *t = klov::schemaTable(tabla);
    while (q.next()) {
        QVariantList fila;
        for (const QString &c : std::as_const(set.columns)) {
            // A NULL becomes an empty text, whatever the column's type. Otherwise a column with a
            // width is read as text through textField(), and one without keeps its own type, so
            // that numbers stay numbers.
            const klov::DbColumn *col = t ? t->column(c) : nullptr;
            if (q.value(c).isNull())
                fila << QString();
            else if (col && col->width() > 0)
                fila << klov::textField(q, tabla, c);
            else
                fila << q.value(c);
        }
        // Values are added in the order of set.columns, one per column, NULLs included. This keeps
        // each value under its own heading.
        set.rows << fila;
    }
    return set;
}

// Common path of both reports; "detalle" picks the flag, the template and the title. Database and
// template errors are not handled here but pass to the caller.
void preparar(klov::informe::Report &report, bool detalle)
{
    klov::DbConnection db;
    for (const Conjunto &c : kConjuntos) {
        if (detalle ? c.detalle : c.resumen)
            report.setDataSet(QString::fromLatin1(c.nombre), leerTabla(db, QString::fromLatin1(c.tabla)));
    }
    const QString plantilla = detalle ? QStringLiteral("BD_PRINCIPAL/reporte1.lrf")
                                      : QStringLiteral("BD_PRINCIPAL/reporte_resumen_resultados.lrf");
    report.loadFromFile(klov::programPath(plantilla));
    // The title ends with the document number of the session, not with one read from the tables,
    // so the session must describe the same exam as the work tables.
    report.setTitle((detalle ? QStringLiteral("Detalle Resultados ") : QStringLiteral("Resumen Resultados "))
                    + klov::MDIPRINCIPAL.NUMERODOCUMENTO);
}

// Makes a label owned by its parent widget, so nobody deletes it by hand. The font is set before
// adjustSize(), because the size is worked out from it. A label made with empty text has no useful
// width yet and must be resized after its text is set.
QLabel *etiqueta(QWidget *padre, const char *nombre, const QString &texto, int x, int y, bool negrita = false)
{
    auto *l = new QLabel(texto, padre);
    l->setObjectName(QString::fromLatin1(nombre));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(19);
    f.setBold(negrita);
    l->setFont(f);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Makes a button owned by its parent widget. The fixed 283 by 45 box does not grow with the text,
// so a longer caption has to be checked against it.
QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto, int x, int y)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(19);
    b->setFont(f);
    b->setGeometry(x, y, 283, 45);
    return b;
}

} // namespace

TFormReporte::TFormReporte(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormReporte"));
    setWindowTitle(QStringLiteral("Reporte Resultados"));
    // Without a frame there is no title bar to close the window by; Button2 does that.
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(684, 513);
    klov::centrarEnPantalla(this);
    // The selector names the class, so the white background applies to the window and is not
    // inherited by its labels and buttons.
    setStyleSheet(QStringLiteral("TFormReporte { background: white; }"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Label3 = etiqueta(this, "Label3", QStringLiteral("IMPRIMIR RESULTADOS"), 232, 8, true);
    Label4 = etiqueta(this, "Label4", QStringLiteral("Nombre del Evaluado:"), 208, 72);
    Label_NomEval = etiqueta(this, "Label_NomEval", QString(), 448, 72);
    Label1 = etiqueta(this, "Label1", QStringLiteral("Número de Documento:"), 208, 97);
    Label_Numdoc = etiqueta(this, "Label_Numdoc", QString(), 448, 97);
    Label2 = etiqueta(this, "Label2", QStringLiteral("Número de Examén:"), 208, 123);
    Label_NumExa = etiqueta(this, "Label_NumExa", QString(), 448, 123);
    Label5 = etiqueta(this, "Label5", QStringLiteral("Número de Refencia:"), 208, 150);
    Label_NReferencia = etiqueta(this, "Label_NReferencia", QString(), 448, 150);
    Button_ReporteDetalles = boton(this, "Button_ReporteDetalles", QStringLiteral("Mostrar Detalle de Pruebas"), 208, 199);
    Button_ReportesResumen = boton(this, "Button_ReportesResumen", QStringLiteral("Mostrar Resumen Resultados"), 208, 253);
    Button_ReenvioResult = boton(this, "Button_ReenvioResult", QStringLiteral("Reenviar Resultados"), 208, 307);
    Button_ReenvioResult->hide();
    Button2 = boton(this, "Button2", QStringLiteral("Volver a Menú Anterior"), 208, 360);

    // A missing template or database is reported; the window stays open.
    const auto protegido = [this](void (TFormReporte::*f)()) {
        // Wraps a click method so that a std::exception ends here; Qt does not support exceptions
        // leaving a slot. The method pointer is captured by value, so the wrapper outlives this
        // constructor call.
        return [this, f]() {
            try {
                (this->*f)();
            } catch (const std::exception &e) {
                klov::Dialogs::message(QString::fromUtf8(e.what()), this);
            }
        };
    };
    connect(Button_ReporteDetalles, &QPushButton::clicked, this, protegido(&TFormReporte::Button_ReporteDetallesClick));
    connect(Button_ReportesResumen, &QPushButton::clicked, this, protegido(&TFormReporte::Button_ReportesResumenClick));
    connect(Button2, &QPushButton::clicked, this, &TFormReporte::Button2Click);
    // Must come after the labels are created, since it writes into them. It runs outside the
    // wrapper above, so a database exception here reaches whoever creates the window.
    FormCreate();
}

// Shows the session's person and exam. If the document type or the number is blank, all six
// session fields are replaced together from the first row of bd_general, so that they describe one
// exam; with no row they stay as they are. The change is seen by all other users of the session
// object.
void TFormReporte::FormCreate()
{
    auto &s = klov::MDIPRINCIPAL;
    if (s.TIPODOC.trimmed().isEmpty() || s.NUMERODOCUMENTO.trimmed().isEmpty()) {
        klov::DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select * from bd_general"));
        if (q.next()) {
            s.NUMERODOCUMENTO = klov::textField(q, QStringLiteral("bd_general"), QStringLiteral("NDOCUMENTO"));
            s.TIPODOC = klov::textField(q, QStringLiteral("bd_general"), QStringLiteral("TIPODOC"));
            s.NUMEROINTEXAMENGUARDAR = klov::intField(q, QStringLiteral("NEXAMEN"));
            s.NUMEROCONSECUTIVO = klov::intField(q, QStringLiteral("NREFERENCIA"));
            s.NOMBREEVALUADO = klov::textField(q, QStringLiteral("bd_general"), QStringLiteral("NOMBRE"));
            s.APELLIDOEVALUADO = klov::textField(q, QStringLiteral("bd_general"), QStringLiteral("APELLIDO"));
        }
    }
    Label_NomEval->setText(s.NOMBREEVALUADO + u' ' + s.APELLIDOEVALUADO);
    Label_Numdoc->setText(s.TIPODOC + u' ' + s.NUMERODOCUMENTO);
    Label_NumExa->setText(QString::number(s.NUMEROINTEXAMENGUARDAR));
    Label_NReferencia->setText(QString::number(s.NUMEROCONSECUTIVO));
    // The labels were sized for empty text, so without this the values would be cut off.
    for (QLabel *l : {Label_NomEval, Label_Numdoc, Label_NumExa, Label_NReferencia})
        l->adjustSize();
}

// Static, so a report can be prepared without creating the window; the caller owns the report and
// handles exceptions.
void TFormReporte::prepararDetalle(klov::informe::Report &report)
{
    preparar(report, true);
}

void TFormReporte::prepararResumen(klov::informe::Report &report)
{
    preparar(report, false);
}

// Reads the tables again at each click, so the preview follows the current work tables. The report
// lives only for this call.
void TFormReporte::Button_ReporteDetallesClick()
{
    klov::informe::Report report;
    prepararDetalle(report);
    report.showPreview(this);
}

void TFormReporte::Button_ReportesResumenClick()
{
    klov::informe::Report report;
    prepararResumen(report);
    report.showPreview(this);
}

void TFormReporte::Button2Click()
{
    close();
}
