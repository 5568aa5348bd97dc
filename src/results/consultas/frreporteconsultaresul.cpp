#include "results/consultas/frreporteconsultaresul.h"

#include "core/servicios.h"
#include "platform/dialogs.h"
#include "platform/informe.h"
#include "platform/paths.h"
#include "platform/ventanas.h"
#include "results/almacen/basedatos.h"
#include "results/reportes/exportar.h"
#include "results/almacen/registroexamen.h"
#include "results/reportes/reportehtml.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace klov {
namespace {
// The function-local static is built on first use, so a replacement check can be installed at any
// time. While it is empty, hayConvertidor looks for the program file itself.
std::function<bool()> &existeConvertidor()
{
    static std::function<bool()> f;
    return f;
}
bool hayConvertidor()
{
    if (existeConvertidor())
        return existeConvertidor()();
    return QFileInfo::exists(QStringLiteral("/usr/bin/wkhtmltopdf"));
}

// Pairs a data set name, as handed to the report, with the history table that fills it.
struct ConjuntoConsulta {
    const char *nombre;
    const char *tabla;
};
constexpr ConjuntoConsulta kConjuntos[] = {
    {"frDBDataSet_atencionresumen", "pr_atencion_resumen"},
    {"frDBDataSet_reaccionresumen", "pr_reaccion_resumen"},
    {"frDBDataSet_frenadoresumen", "pr_frenado_resumen"},
    {"frDBDataSet_bimanualresumen", "pr_bimanual_resumen"},
    {"frDBDataSet_bimanualgruesaresumen", "pr_bimanualgruesa_resumen"},
    {"frDBDataSet_percepcionresumen", "pr_percepcion_resumen"},
};

// The table name and condition become part of the SQL text, so they must come from constants in
// the code; user input belongs in valores, which is bound to the placeholders.
informe::DataSet leerConjunto(DbConnection &db, const QString &tabla, const QString &condicion, const QVariantList &valores)
{
    informe::DataSet set;
    QSqlQuery q = db.select(QStringLiteral("select * from ") + tabla + QStringLiteral(" where ") + condicion, valores);
    // Columns come from the query's record, not from a row, so a table without matching exams
    // still gives the report a set with its column names and zero rows.
    const QSqlRecord registro = q.record();
    for (int i = 0; i < registro.count(); ++i)
        set.columns << registro.fieldName(i);
    const DbTable *t = schemaTable(tabla);
    while (q.next()) {
        QVariantList fila;
        // Nulls become empty strings, columns with a declared width go through textField, and the
        // rest keep their database type. A table or column not found in the schema falls into that
        // last case.
        for (const QString &c : std::as_const(set.columns)) {
            const DbColumn *col = t ? t->column(c) : nullptr;
            if (q.value(c).isNull())
                fila << QString();
            else if (col && col->width() > 0)
                fila << textField(q, tabla, c);
            else
                fila << q.value(c);
        }
        set.rows << fila;
    }
    return set;
}

// The label ends at x = 335 (40 + 295), 8 pixels before the input fields at 343, and shares their
// y and height so that both line up.
QLabel *rotulo(QWidget *p, const QString &texto, int yEdit)
{
    auto *l = new QLabel(texto, p);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(40, yEdit, 295, 27);
    return l;
}

// Re-enables a button when the handler ends, also on an error.
struct Reactivar {
    // Not owned: the button must outlive the guard. The destructor enables it whatever its state
    // was before, which suits handlers started by a click on that same button.
    QPushButton *boton;
    explicit Reactivar(QPushButton *b) : boton(b) { boton->setEnabled(false); }
    ~Reactivar() { boton->setEnabled(true); }
};
} // namespace

// Passing an empty function brings back the check for the program file.
void setExisteConvertidorPdf(std::function<bool()> existe)
{
    existeConvertidor() = std::move(existe);
}

} // namespace klov

using namespace klov;

TFrreporteconsultaresul::TFrreporteconsultaresul(QWidget *owner) : QDialog(owner)
{
    prepararVentana(this, "Frreporteconsultaresul", 683, 486);
    setWindowTitle(QStringLiteral("Consulta de Resultados"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(20);
    setFont(f);
    tituloVentana(this, QStringLiteral("CONSULTAS"), 12, 20);

    rotulo(this, QStringLiteral("Número de Documento:"), 50);
    Edit_NumeroDocumento = new QLineEdit(this);
    Edit_NumeroDocumento->setObjectName(QStringLiteral("Edit_NumeroDocumento"));
    Edit_NumeroDocumento->setGeometry(343, 50, 225, 27);
    Edit_NumeroDocumento->setValidator(klov::validadorDigitos(this));
    // The exams of a number are looked up on Enter: said beside the field and in its hint.
    Edit_NumeroDocumento->setToolTip(QStringLiteral("Escriba el número de documento y presione Enter para buscar sus exámenes."));
    etiquetaEn(this, "Label_PresioneEnter", QStringLiteral("y presione Enter"), 573, 56, 13);
    rotulo(this, QStringLiteral("Tipo de Documento:"), 85);
    ComboBox_TipoDoc = new QComboBox(this);
    ComboBox_TipoDoc->setObjectName(QStringLiteral("ComboBox_TipoDoc"));
    ComboBox_TipoDoc->setEditable(true);
    ComboBox_TipoDoc->setGeometry(343, 85, 246, 27);
    rotulo(this, QStringLiteral("Examenes Realizados:"), 115);
    ComboBox_SelExamen = new QComboBox(this);
    ComboBox_SelExamen->setObjectName(QStringLiteral("ComboBox_SelExamen"));
    ComboBox_SelExamen->setEditable(true);
    ComboBox_SelExamen->setGeometry(343, 115, 246, 27);

    Button_ReportesResumen = botonEn(this, "Button_ReportesResumen", QStringLiteral("Mostrar Resumen Resultados"), 202, 173, 283, 38);
    Button_ReenvioResult = botonEn(this, "Button_ReenvioResult", QStringLiteral("Reenviar Resultados"), 202, 215, 283, 38);
    Button_Imprimir = botonEn(this, "Button_Imprimir", QStringLiteral("Imprimir"), 202, 258, 283, 38);
    Button_ExportarPDF = botonEn(this, "Button_ExportarPDF", QStringLiteral("Exportar PDF"), 202, 301, 283, 38);
    auto *linea = new QFrame(this);
    linea->setGeometry(150, 346, 383, 2);
    linea->setStyleSheet(QStringLiteral("background: grey;"));
    Button_EnvioResultPendientes = botonEn(this, "Button_EnvioResultPendientes", QStringLiteral("Envio Resultados Pendientes"), 202, 355, 283, 38);
    Button2 = botonEn(this, "Button2", QStringLiteral("Volver a Menu Principal"), 203, 397, 283, 38);
    // These four need an exam list, so they stay off until llenarExamenes finds one. The pending
    // results button does not depend on the selection.
    for (QPushButton *b : {Button_ReportesResumen, Button_ReenvioResult, Button_Imprimir, Button_ExportarPDF})
        b->setEnabled(false);

    Edit_NumeroDocumento->installEventFilter(this);
    connect(Edit_NumeroDocumento, &QLineEdit::textChanged, this, &TFrreporteconsultaresul::Edit_NumeroDocumentoChange);
    // currentTextChanged fires for each typed character and for changes made by code, so the
    // handler relies on m_llenando to tell them apart. It runs inside protegido because it queries
    // the database.
    connect(ComboBox_TipoDoc, &QComboBox::currentTextChanged, this,
            [this] { protegido(this, [this] { ComboBox_TipoDocChange(); }); });
    // This handler and the one for the number field only touch widgets and m_examenes, without any
    // query, and are connected directly.
    connect(ComboBox_SelExamen, &QComboBox::currentIndexChanged, this, &TFrreporteconsultaresul::ComboBox_SelExamenChange);
    conectarProtegido(Button_ReportesResumen, &QPushButton::clicked, this, &TFrreporteconsultaresul::Button_ReportesResumenClick);
    conectarProtegido(Button_ReenvioResult, &QPushButton::clicked, this, &TFrreporteconsultaresul::Button_ReenvioResultClick);
    conectarProtegido(Button_Imprimir, &QPushButton::clicked, this, &TFrreporteconsultaresul::Button_ImprimirClick);
    conectarProtegido(Button_ExportarPDF, &QPushButton::clicked, this, &TFrreporteconsultaresul::Button_ExportarPDFClick);
    conectarProtegido(Button_EnvioResultPendientes, &QPushButton::clicked, this,
                      &TFrreporteconsultaresul::Button_EnvioResultPendientesClick);
    connect(Button2, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    // Comes last because it fills the widgets created above and may already run the exam query.
    protegido(this, [this] { FormCreate(); });
}

void TFrreporteconsultaresul::FormCreate()
{
    auto &m = MDIPRINCIPAL;
    if (m.NUMERODOCUMENTO.trimmed().isEmpty() && settpru::existe()) {
        // QStringList::value returns an empty string for an index out of range, so a short file
        // does not crash here.
        const QStringList l = settpru::leer();
        if (l.value(settpru::kLineaEstado) == QLatin1String("1")) {
            m.NUMERODOCUMENTOCOMPLETO = l.value(3);
            m.TIPODOC = m.NUMERODOCUMENTOCOMPLETO.left(2);
            m.NUMERODOCUMENTO = m.NUMERODOCUMENTOCOMPLETO.mid(2);
        }
    }
    // Setting the text, and adding types to an empty combo box, both emit change signals. Without
    // the flag the exam query would run for a half-filled form.
    m_llenando = true;
    Edit_NumeroDocumento->setText(m.NUMERODOCUMENTO);
    if (!m.NUMERODOCUMENTO.trimmed().isEmpty()) {
        ComboBox_TipoDoc->clear();
        ComboBox_TipoDoc->addItems(CONSULTATIPOSDOCEXISTENTES(Edit_NumeroDocumento->text().trimmed()));
        // The combo box is editable, so the type is shown even when it is not among the listed
        // ones.
        ComboBox_TipoDoc->setCurrentText(m.TIPODOC);
        m_llenando = false;
        llenarExamenes();
    }
    m_llenando = false;
    Button_EnvioResultPendientes->setEnabled(true);
}

void TFrreporteconsultaresul::llenarExamenes()
{
    m_llenando = true;
    ComboBox_SelExamen->clear();
    m_examenes = EXAMENESDOCUMENTO(Edit_NumeroDocumento->text().trimmed(), ComboBox_TipoDoc->currentText().trimmed());
    if (!m_examenes.isEmpty()) {
        QStringList textos{QStringLiteral("Todos")};
        for (const ExamenHistorial &e : std::as_const(m_examenes))
            textos << e.texto;
        ComboBox_SelExamen->addItems(textos);
        ajustarListaATextos(ComboBox_SelExamen); // "yyyy-mm-dd hh:nn:ss [O]" is wider than the design width
        ComboBox_SelExamen->setCurrentIndex(0);
    }
    // The index signals were ignored during filling, so the buttons are set explicitly below,
    // once.
    m_llenando = false;
    if (m_examenes.isEmpty())
        botonesExamen(false, false);
    else
        ComboBox_SelExamenChange();
}

void TFrreporteconsultaresul::botonesExamen(bool resumen, bool demas)
{
    Button_ReportesResumen->setEnabled(resumen);
    Button_ReenvioResult->setEnabled(demas);
    Button_Imprimir->setEnabled(demas);
    Button_ExportarPDF->setEnabled(demas);
}

bool TFrreporteconsultaresul::examenSeleccionado(ExamenHistorial *examen) const
{
    const int i = ComboBox_SelExamen->currentIndex();
    if (i <= 0 || i > m_examenes.size() || ComboBox_SelExamen->currentText() != ComboBox_SelExamen->itemText(i))
        return false;
    *examen = m_examenes.at(i - 1);
    return true;
}

bool TFrreporteconsultaresul::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit_NumeroDocumento && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            protegido(this, [this] { Edit_NumeroDocumentoEnter(); });
            // Consuming the key keeps it from reaching the dialog, where Enter would press the
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Only an emptied field resets the form. Any other edit leaves the lists as they are until Enter
// starts a new search.
void TFrreporteconsultaresul::Edit_NumeroDocumentoChange()
{
    if (m_llenando || !Edit_NumeroDocumento->text().isEmpty())
        return;
    // Clearing the type box emits currentTextChanged, which would otherwise start an exam query.
    m_llenando = true;
    ComboBox_TipoDoc->clear();
    ComboBox_SelExamen->clear();
    m_examenes.clear();
    m_llenando = false;
    botonesExamen(false, false);
}

// Types arrive ordered from the newest exam, so index 0 selects the type of the latest one. The
// flag holds back the signals of addItems, and llenarExamenes then runs exactly once, also when no
// type was found, so the former list is replaced.
void TFrreporteconsultaresul::Edit_NumeroDocumentoEnter()
{
    m_llenando = true;
    ComboBox_TipoDoc->clear();
    const QStringList tipos = CONSULTATIPOSDOCEXISTENTES(Edit_NumeroDocumento->text().trimmed());
    ComboBox_TipoDoc->addItems(tipos);
    if (!tipos.isEmpty())
        ComboBox_TipoDoc->setCurrentIndex(0);
    m_llenando = false;
    llenarExamenes();
}

void TFrreporteconsultaresul::ComboBox_TipoDocChange()
{
    if (m_llenando)
        return;
    llenarExamenes();
}

void TFrreporteconsultaresul::ComboBox_SelExamenChange()
{
    if (m_llenando)
        return;
    // An empty combo box has index -1, which switches all four buttons off.
    const int i = ComboBox_SelExamen->currentIndex();
    if (i == 0)
        botonesExamen(true, false);
    else if (i > 0)
        botonesExamen(true, true);
    else
        botonesExamen(false, false);
}

void TFrreporteconsultaresul::Button_ReportesResumenClick()
{
    const QString n = Edit_NumeroDocumento->text().trimmed();
    const QString t = ComboBox_TipoDoc->currentText().trimmed();
    informe::Report report;
    {
        DbConnection db;
        ExamenHistorial e;
        const bool uno = examenSeleccionado(&e);
        if (!uno && ComboBox_SelExamen->currentIndex() != 0)
            return;
        for (const ConjuntoConsulta &c : kConjuntos) {
            const QString tabla = QString::fromLatin1(c.tabla);
            const informe::DataSet set = uno
                ? leerConjunto(db, tabla, QStringLiteral("NDOCUMENTO = ? and TIPODOC = ? and NEXAMEN = ?"),
                               {e.numeroDocumento, e.tipoDoc, e.numeroExamen.toInt()})
                : leerConjunto(db, tabla, QStringLiteral("NDOCUMENTO = ? and TIPODOC = ?"), {n, t});
            report.setDataSet(QString::fromLatin1(c.nombre), set);
        }
    }
    report.loadFromFile(programPath(QStringLiteral("BD_PRINCIPAL/reporte_consultaresumen_resultados.lrf")));
    report.setTitle(QStringLiteral("Resumen Resultados ") + n);
    report.showPreview(this);
}

void TFrreporteconsultaresul::Button_ImprimirClick()
{
    Reactivar r(Button_Imprimir);
    ExamenHistorial e;
    if (!examenSeleccionado(&e))
        return;
    imprimirReporteHtml(e.numeroDocumento, e.tipoDoc, e.numeroExamen);
}

// Uses the same base name as ENVIODATOSPDF, for example "CC123_86460", so exporting and sending
// one exam address the same file. Here each outcome on the share is reported to the user. The
// guard re-enables the button on every early return.
void TFrreporteconsultaresul::Button_ExportarPDFClick()
{
    Reactivar r(Button_ExportarPDF);
    // Checked before any folder or file is created, so without the converter nothing is left
    // behind.
    if (!hayConvertidor()) {
        Dialogs::message(QStringLiteral("No Existe el convertidor de HTML a PDF: /usr/bin/wkhtmltopdf"), this);
        return;
    }
    ExamenHistorial e;
    if (!examenSeleccionado(&e))
        return;
    const qint64 sello = SELLOEXPORTACION(e.fechaFinal, e.fechaInicio);
    if (sello < 0) {
        Dialogs::message(QStringLiteral("El examen no tiene fecha: El PDF no puede ser exportado."), this);
        return;
    }
    const QString base = e.tipoDoc + e.numeroDocumento + QLatin1Char('_') + QString::number(sello);
    const QString compartida = INTERCAMBIO.CARPETACOMPARTIDA_LOCAL;
    QDir().mkpath(programPath(QStringLiteral("Output")));
    if (!compartida.isEmpty())
        QDir().mkpath(compartida + QStringLiteral("Output"));
    const QString html = programPath(QStringLiteral("Output/")) + base + QStringLiteral(".html");
    const QString pdf = programPath(QStringLiteral("Output/")) + base + QStringLiteral(".pdf");
    escribirTexto(html, OBTENERDATOSHTML(e.numeroDocumento, e.tipoDoc, e.numeroExamen));
    convertirHtmlPdf(html, pdf);
    QFile::remove(html);

    // The upload must precede the share step, which may remove the local PDF it reads.
    const bool ftp = INTERCAMBIO.FTPCONEXIONOK;
    if (ftp && subirYConfirmar(pdf, base + QStringLiteral(".pdf")))
        Dialogs::message(QStringLiteral("El PDF fue exportado con Exito."), this);
    if (INTERCAMBIO.CARPETAREDCONECTADA && !CONFIGURACION.CARPETACOMPARTIDA.trimmed().isEmpty()) {
        const QString destino = compartida + QStringLiteral("Output/") + base + QStringLiteral(".pdf");
        // If both paths name the same file there is nothing to copy, and removing the destination
        // would remove the export itself.
        const bool mismo = QFileInfo(destino).absoluteFilePath() == QFileInfo(pdf).absoluteFilePath();
        if (!mismo) {
            if (QFileInfo::exists(destino))
                QFile::remove(destino);
            // The local PDF goes only once its copy is on the share.
            if (QFile::copy(pdf, destino) && QFileInfo::exists(destino))
                QFile::remove(pdf);
        }
        // Success is judged by the file being present on the share, which also covers the case
        // where no copy was needed.
        Dialogs::message(QFileInfo::exists(destino) ? QStringLiteral("El PDF fue exportado con Exito.")
                                                    : QStringLiteral("El PDF No fue exportado."),
                         this);
    } else if (!ftp) {
        // Shown only when neither SFTP nor the share is available.
        Dialogs::message(QStringLiteral("La carpeta de Red No esta Conectada!!. El PDF no puede ser exportado."), this);
    }
}

// Works in three steps: read the pending rows, send each one, then write the marks. Neither
// connection stays open during the slow sending. Pending means MODODESCONEC "1" with ENVIADOWEB
// "N" for mode W, or ENVIADORED "N" for mode O.
void TFrreporteconsultaresul::Button_EnvioResultPendientesClick()
{
    Reactivar r(Button_EnvioResultPendientes);
    struct Pendiente {
        QString doc, tipo, referencia, examen, inicio, nombre, apellido, modo;
    };
    QList<Pendiente> pendientes;
    {
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select * from pr_general_resumen where MODODESCONEC = ? and "
                                               "((MODOOPERAC = ? and ENVIADOWEB = ?) or (MODOOPERAC = ? and ENVIADORED = ?)) "
                                               "order by NEXAMEN"),
                                {QStringLiteral("1"), QStringLiteral("W"), QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("N")});
        const QString g = QStringLiteral("pr_general_resumen");
        while (q.next())
            pendientes << Pendiente{textField(q, g, QStringLiteral("NDOCUMENTO")), textField(q, g, QStringLiteral("TIPODOC")),
                                    QString::number(intField(q, QStringLiteral("NREFERENCIA"))),
                                    QString::number(intField(q, QStringLiteral("NEXAMEN"))),
                                    textField(q, g, QStringLiteral("FECHA_INICIO")), textField(q, g, QStringLiteral("NOMBRE")),
                                    textField(q, g, QStringLiteral("APELLIDO")), textField(q, g, QStringLiteral("MODOOPERAC"))};
    }
    int enviados = 0;
    bool errorRed = false;
    // fila points into pendientes, so that list must not be changed once the first mark exists.
    struct Marca {
        QString columna, valor;
        const Pendiente *fila;
    };
    QList<Marca> marcas;
    for (const Pendiente &p : std::as_const(pendientes)) {
        if (p.modo == QLatin1String("W")) {
            // Here the exam number precedes the reference number. Both are QString, so the
            // compiler would not notice a swap.
            const QString registro = OBTENERDATOSDB_PRINC(p.doc, p.tipo, p.examen, p.referencia, p.inicio, p.nombre, p.apellido);
            // The saved form: this exam's own reference number, and the mark below goes to this row.
            const int estado = servicioWeb().ENVIODATOSQUVOWEBGUARDADO(registro, p.doc, p.tipo, p.referencia);
            // Codes 1, 4, 8, 9 and 10 mark the row "S" and count as sent; 3, 6 and anything above
            // 10 mark it "F", which the query above no longer selects. Other codes, such as 0 or
            // 2, leave "N", so the exam is tried again next time.
            if (estado == 1 || estado == 4 || estado == 8 || estado == 9 || estado == 10) {
                marcas << Marca{QStringLiteral("ENVIADOWEB"), QStringLiteral("S"), &p};
                ++enviados;
            } else if (estado == 3 || estado == 6 || estado > 10) {
                marcas << Marca{QStringLiteral("ENVIADOWEB"), QStringLiteral("F"), &p};
            }
        } else if (INTERCAMBIO.CARPETAREDCONECTADA) {
            // Only mode O gets here, since the query admits no other besides W. A failed delivery
            // sets no mark and stays pending; errorRed reports only a disconnected share.
            if (ENVIODATOSPDF(p.doc, p.tipo, p.examen)) {
                marcas << Marca{QStringLiteral("ENVIADORED"), QStringLiteral("S"), &p};
                ++enviados;
            }
        } else {
            errorRed = true;
        }
    }
    {
        // All marks of the walk together, once, after the last exam.
        DbConnection db;
        DbTransaction tx(db);
        // The column name comes from the two literals above, and the values are bound. commit is
        // reached only if every update ran without an exception.
        for (const Marca &m : std::as_const(marcas))
            db.exec(QStringLiteral("update pr_general_resumen set ") + m.columna
                        + QStringLiteral(" = ? where NDOCUMENTO = ? and TIPODOC = ? and NEXAMEN = ?"),
                    {m.valor, m.fila->doc, m.fila->tipo, m.fila->examen.toInt()});
        tx.commit();
    }
    const QString salto = QStringLiteral("\n\r");
    QString texto = QStringLiteral("!El proceso de Envios de Resultados a Finalizado¡") + salto;
    if (errorRed)
        texto += QStringLiteral("Error en Todos ó algunos Envios de Resultados,") + salto
            + QStringLiteral("!la Carpeta de Red esta Desconectada¡");
    // With five pending exams and three delivered, the text ends "Se han Enviado:3 de 5 Resultados
    // de Examenes." Rows marked "F" count in the total only.
    texto += salto + QStringLiteral("Se han Enviado:") + QString::number(enviados) + QStringLiteral(" de ")
        + QString::number(pendientes.size()) + QStringLiteral(" Resultados de Examenes.");
    Dialogs::message(texto, this);
}

// Routes by the exam's mode: O and S go to the folder service, W to the mailbox service, and
// another mode does nothing.
void TFrreporteconsultaresul::Button_ReenvioResultClick()
{
    Reactivar r(Button_ReenvioResult);
    ExamenHistorial e;
    if (!examenSeleccionado(&e))
        return;
    // The end date is part of the key the services receive, so an exam without one cannot be
    // looked up and is refused here.
    if (e.fechaFinal.trimmed().isEmpty()) {
        Dialogs::message(QStringLiteral("El examen no tiene fecha final: sus resultados no pueden ser reenviados."), this);
        return;
    }
    // The services find the exam by document number and end date, the exam's own end date.
    if (e.modoOperac == QLatin1String("O") || e.modoOperac == QLatin1String("S"))
        servicioCarpeta().REENVIARARCHPLANODOCUMENTO(e.numeroDocumento, e.fechaFinal);
    else if (e.modoOperac == QLatin1String("W"))
        servicioBuzon().REENVIARDOCUMENTO(e.numeroDocumento, e.fechaFinal);
}
