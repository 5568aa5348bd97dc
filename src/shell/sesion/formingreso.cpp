/*
 * Asks for the data of the person to be evaluated. Construction builds the fields, and FormCreate
 * fills the lists from a regional JSON catalogue, each entry showing a text and carrying a code,
 * then preloads values from MDIPRINCIPAL. Continuar checks the fields one after another, writing
 * each into MDIPRINCIPAL on the way, empties the work tables and only then sets DATOSOK and
 * accepts. Closing in another way raises CANCELARPRUEBA, so the outcome is read from those two
 * flags. With INGRESO.MOSTRARDATOS the fields are locked and Continuar merely confirms what is
 * already loaded.
 */
#include "shell/sesion/formingreso.h"
#include "platform/ventanas.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "results/almacen/numeroexamen.h"
#include "core/configuracion.h"
#include "shell/sesion/ingresodatos.h"
#include "core/mdiprincipal.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <stdexcept>

namespace klov {
// MOSTRARDATOS must be set before the dialog is built, since the constructor already locks the
// fields by it; Continuar reads it again.
IngresoUnit INGRESO;

namespace {

// FormCreate picks these by position, and entry 1 fills both licence lists. Changing the order
// would load a list with the codes of another.
const char *const kMiembros[] = {"escolaridad", "categorias", "sexo", "ciudades", "tiposidentificacion"};

// A catalogue that cannot be used: the text is the operator's message.
struct ErrorCatalogo : std::runtime_error {
    // The base class keeps a UTF-8 copy for what(), while texto keeps the QString that goes
    // straight to the message box.
    explicit ErrorCatalogo(const QString &t) : std::runtime_error(t.toStdString()), texto(t) {}
    QString texto;
};

// Member names of a JSON object in file order (QJsonObject sorts them). Reads the object that
// starts at pos and leaves pos after it. Values are skipped.
class OrdenJson {
public:
    // Does not report syntax errors, so it expects text that QJsonDocument has already accepted;
    // FormCreate parses first for this reason.
    explicit OrdenJson(const QByteArray &t) : s(t) {}

    // Top-level object: for each member whose value is an object, its member names in order.
    QList<QPair<QString, QStringList>> miembros()
    {
        // For {"sexo":{"1":"M","0":"F"}} the result is "sexo" with the list 1, 0. Asking
        // QJsonObject for its keys would give 0, 1 and change the order the operator sees.
        QList<QPair<QString, QStringList>> out;
        espacios();
        if (!tomar('{'))
            return out;
        espacios();
        if (tomar('}'))
            return out;
        while (p < s.size()) {
            espacios();
            const QString nombre = cadena();
            espacios();
            tomar(':');
            espacios();
            // Stays empty for a member whose value is not an object; the member is still listed.
            QStringList hijos;
            if (p < s.size() && s[p] == '{')
                hijos = claves();
            else
                saltarValor();
            out.append({nombre, hijos});
            espacios();
            // No comma means the object has ended, and it also stops the scan on text that does
            // not go on as expected.
            if (!tomar(','))
                break;
        }
        return out;
    }

private:
    QStringList claves()
    {
        // Entered with the position on the opening brace and left with it after the closing one,
        // so the caller can look for the next comma at once.
        QStringList out;
        tomar('{');
        espacios();
        if (tomar('}'))
            return out;
        while (p < s.size()) {
            espacios();
            out << cadena();
            espacios();
            tomar(':');
            espacios();
            // Only the order of the keys is wanted here; the values are later looked up in
            // m_catalogo.
            saltarValor();
            espacios();
            if (!tomar(','))
                break;
        }
        espacios();
        tomar('}');
        return out;
    }
    void espacios()
    {
        while (p < s.size() && (s[p] == ' ' || s[p] == '\t' || s[p] == '\r' || s[p] == '\n'))
            ++p;
    }
    bool tomar(char c)
    {
        // Moves on only when the character matches; otherwise the position is unchanged and the
        // caller can try something else.
        if (p < s.size() && s[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    QString cadena()
    {
        const int inicio = p;
        if (!tomar('"'))
            return QString();
        while (p < s.size() && s[p] != '"') {
            // Steps over the backslash and the character after it, so in "a\"b" the inner quote
            // does not end the string.
            if (s[p] == '\\')
                ++p;
            ++p;
        }
        ++p;
        // Let Qt undo the escapes.
        const QByteArray texto = "[" + s.mid(inicio, p - inicio) + "]";
        // The slice keeps its quotes and is wrapped in brackets because QJsonDocument expects an
        // array or an object at the top level.
        return QJsonDocument::fromJson(texto).array().at(0).toString();
    }
    void saltarValor()
    {
        if (p >= s.size())
            return;
        if (s[p] == '"') {
            cadena();
            return;
        }
        if (s[p] == '{' || s[p] == '[') {
            // Counts braces and brackets together; in [{"a":1}] it goes 1, 2, 1, 0, and the value
            // ends at 0.
            int nivel = 0;
            while (p < s.size()) {
                const char c = s[p];
                // Strings are jumped whole, so a brace inside one, as in {"a":"}"}, does not
                // change the level.
                if (c == '"') {
                    cadena();
                    continue;
                }
                if (c == '{' || c == '[')
                    ++nivel;
                else if (c == '}' || c == ']') {
                    --nivel;
                    if (nivel == 0) {
                        ++p;
                        return;
                    }
                }
                ++p;
            }
            return;
        }
        // Numbers, true, false and null have no closing mark of their own; they last until the
        // comma or bracket that follows, which is left for the caller.
        while (p < s.size() && s[p] != ',' && s[p] != '}' && s[p] != ']')
            ++p;
    }

    // Scanned byte by byte. This works with accented text because no byte of a multi-byte UTF-8
    // character equals an ASCII quote, brace or comma.
    QByteArray s;
    int p = 0;
};

QString textoValor(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    // Fifteen significant digits keep numbers as written in ordinary cases: 12 gives "12" and 0.1
    // gives "0.1". Null, arrays and objects give an empty text.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

QComboBox *lista(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(x, y, w, h);
    // Must precede the completer calls below, as a list that is not editable has no completer.
    // NoInsert keeps typed text from becoming an entry without a code.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->completer()->setCompletionMode(QCompleter::InlineCompletion);
    c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

QLineEdit *edit(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, w, h);
    return e;
}

QLabel *etiqueta(QWidget *parent, const QString &text, int x, int y, int px = 16)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    // Coordinates are in the parent's space; the label sizes itself from its text, so one created
    // empty needs a resize afterwards.
    l->move(x, y);
    l->adjustSize();
    return l;
}

// The selected entry's code (its attached JSON string), or empty when none is selected or the
// typed text matches no entry.
QString codigoSeleccionado(const QComboBox *c)
{
    int i = c->currentIndex();
    // Typing does not necessarily move the current index. If entry 2 is current but the field
    // reads like entry 5, the text wins and 5 is returned. The match ignores case but needs the
    // whole text, so a partial name gives no code.
    if (c->isEditable() && (i < 0 || c->currentText() != c->itemText(i))) {
        // Text typed (or completed) in the list's field selects the entry it names.
        i = c->currentText().isEmpty() ? -1 : c->findText(c->currentText(), Qt::MatchFixedString);
    }
    if (i < 0)
        return QString();
    return c->itemData(i).toString();
}

bool haySeleccion(const QComboBox *c)
{
    // An entry without a code counts as no selection, so the design-time entries never pass as an
    // answer.
    return !codigoSeleccionado(c).isEmpty();
}

void seleccionarCodigo(QComboBox *c, const QString &codigo)
{
    // An empty or unknown code selects nothing, and the field is then cleared so that leftover
    // text is not matched to an entry later.
    const int i = codigo.isEmpty() ? -1 : c->findData(codigo);
    c->setCurrentIndex(i);
    if (i < 0)
        c->setEditText(QString());
}

} // namespace
} // namespace klov

using klov::MDIPRINCIPAL;

TFormIngreso::TFormIngreso(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormIngreso"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(805, 424);
    klov::centrarEnPantalla(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(18);
    setFont(f);

    using namespace klov;
    etiqueta(this, QStringLiteral("Número de Referencia:"), 24, 32);
    Edit_Consecutivo = edit(this, "Edit_Consecutivo", 246, 27, 184, 30);
    // The field is numeric and may not be empty on Continuar, so it starts at zero for the modes
    // that preload nothing.
    Edit_Consecutivo->setText(QStringLiteral("0"));
    etiqueta(this, QStringLiteral("Nombre del Evaluado:"), 24, 83);
    etiqueta(this, QStringLiteral("Nombre(s):"), 246, 62, 12);
    etiqueta(this, QStringLiteral("Apellido(s):"), 515, 62, 12);
    Edit_NombreEvaluado = edit(this, "Edit_NombreEvaluado", 246, 78, 258, 30);
    Edit_ApellidoEvaluado = edit(this, "Edit_ApellidoEvaluado", 515, 78, 258, 30);
    etiqueta(this, QStringLiteral("Tipo de Documento:"), 24, 120);
    ComboBox_TipoDoc = lista(this, "ComboBox_TipoDoc", 246, 115, 528, 32);
    etiqueta(this, QStringLiteral("Número de Documento:"), 24, 157);
    Edit_Cedula = edit(this, "Edit_Cedula", 246, 152, 528, 30);
    etiqueta(this, QStringLiteral("Escolaridad:"), 24, 194);
    ComboBox_Escolaridad = lista(this, "ComboBox_Escolaridad", 246, 189, 300, 32);
    etiqueta(this, QStringLiteral("Sexo:"), 560, 194);
    ComboBox_Sexo = lista(this, "ComboBox_Sexo", 662, 189, 111, 32);
    ComboBox_Sexo->lineEdit()->setPlaceholderText(QStringLiteral("Seleccione una..."));
    ajustarListaATextos(ComboBox_Sexo); // the design width cuts the placeholder at the window's font
    etiqueta(this, QStringLiteral("Ciudad:"), 24, 232);
    ComboBox_Ciudad = lista(this, "ComboBox_Ciudad", 246, 227, 300, 32);
    ComboBox_Ciudad->lineEdit()->setPlaceholderText(QStringLiteral("Seleccione una..."));
    etiqueta(this, QStringLiteral("Licencia:"), 560, 232);
    ComboBox_CatLicencia = lista(this, "ComboBox_CatLicencia", 662, 227, 111, 32);
    etiqueta(this, QStringLiteral("Fecha de Nacimiento:"), 24, 268);
    DateEdit_FechaNacimiento = edit(this, "DateEdit_FechaNacimiento", 246, 266, 131, 23);
    auto *hint = etiqueta(this, QStringLiteral("YYYY-MM-DD"), 246, 290, 11);
    QPalette gris = hint->palette();
    gris.setColor(QPalette::WindowText, QColor(128, 128, 128));
    hint->setPalette(gris);
    ComboBox_CatLicencia1 = lista(this, "ComboBox_CatLicencia1", 662, 266, 111, 32);
    Label_StatusCarpetaCompartida = etiqueta(this, QString(), 248, 308);
    Label_StatusCarpetaCompartida->setObjectName(QStringLiteral("Label_StatusCarpetaCompartida"));
    // Created with no text, so it would have almost no size and hide a status written later.
    Label_StatusCarpetaCompartida->resize(520, 24);
    ButtonContinuar = new QPushButton(QStringLiteral("Continuar"), this);
    ButtonContinuar->setObjectName(QStringLiteral("ButtonContinuar"));
    ButtonContinuar->setGeometry(135, 339, 216, 45);
    // Keeps Enter in a field from pressing the button; in the city list Enter means search.
    ButtonContinuar->setAutoDefault(false);
    Button_VolverAlMenu = new QPushButton(QStringLiteral("Cancelar Pruebas"), this);
    Button_VolverAlMenu->setObjectName(QStringLiteral("Button_VolverAlMenu"));
    Button_VolverAlMenu->setGeometry(407, 339, 259, 45);
    Button_VolverAlMenu->setAutoDefault(false);

    // Design-time entries (replaced from the catalogue); they carry no codes.
    ComboBox_Escolaridad->addItems({QStringLiteral("N = Ninguna"), QStringLiteral("P = Primaria"),
                                    QStringLiteral("B = Bachillerato"), QStringLiteral("T = Técnico"),
                                    QStringLiteral("U = Universitario"), QStringLiteral("E = Especialización"),
                                    QStringLiteral("M = Maestría"), QStringLiteral("D = Doctorado")});
    const QStringList cats = {QStringLiteral("NA"), QStringLiteral("A1"), QStringLiteral("A2"),
                              QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"),
                              QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
    ComboBox_CatLicencia->addItems(cats);
    ComboBox_CatLicencia1->addItems(cats);
    // Filling an empty list selects its first entry, which would look like an answer the operator
    // never gave.
    for (QComboBox *c : {ComboBox_TipoDoc, ComboBox_Escolaridad, ComboBox_Sexo, ComboBox_Ciudad,
                         ComboBox_CatLicencia, ComboBox_CatLicencia1})
        c->setCurrentIndex(-1);

    // Only the digits and backspace pass in the two number fields.
    const QValidator *digitos = klov::validadorDigitos(this);
    Edit_Cedula->setValidator(digitos);
    Edit_Consecutivo->setValidator(digitos);
    // The editable list has a text field inside it, and a key press can arrive at either object,
    // so both are watched.
    ComboBox_Ciudad->installEventFilter(this);
    ComboBox_Ciudad->lineEdit()->installEventFilter(this);

    connect(ButtonContinuar, &QPushButton::clicked, this, &TFormIngreso::ButtonContinuarClick);
    connect(Button_VolverAlMenu, &QPushButton::clicked, this, &TFormIngreso::Button_VolverAlMenuClick);
    // activated is emitted for a choice made by the user, not for setCurrentIndex, so loading a
    // person with one category does not reveal the second list.
    connect(ComboBox_CatLicencia, &QComboBox::activated, this, &TFormIngreso::ComboBox_CatLicenciaChange);

    // Comes last because it fills the widgets created above and may show a message over them.
    FormCreate();
}

TFormIngreso::~TFormIngreso() = default;

void TFormIngreso::FormCreate()
{
    using namespace klov;
    auto &m = MDIPRINCIPAL;
    // Stays false until the last list is loaded. If loading stops halfway, Continuar refuses to
    // take new data.
    m_catalogoOk = false;
    try {
        const QString pais = CONFIGURACION.PAIS;
        // Creates just the folder; a missing catalogue still ends in the error below.
        QDir().mkpath(programPath(QStringLiteral("Regional/") + pais));
        // The country names both the folder and the file: with PAIS as XX the path is
        // Regional/XX/XX.inc.
        const QString ruta = programPath(QStringLiteral("Regional/") + pais + QLatin1Char('/') + pais + QStringLiteral(".inc"));
        QFile file(ruta);
        if (!file.open(QIODevice::ReadOnly))
            throw ErrorCatalogo(QStringLiteral("No se pudo leer el catálogo regional ") + ruta + QLatin1Char('.'));
        QByteArray texto = file.readAll();
        // OrdenJson looks for the opening brace in the first bytes and would find no members
        // behind the mark.
        if (texto.startsWith("\xEF\xBB\xBF")) // saved by an editor with a UTF-8 byte-order mark
            texto.remove(0, 3);
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(texto, &err);
        // A valid JSON array is refused too, since the lists are read as members of one object.
        if (err.error != QJsonParseError::NoError || !doc.isObject())
            throw ErrorCatalogo(QStringLiteral("El catálogo regional ") + ruta + QStringLiteral(" no es un JSON válido: ")
                                + err.errorString());
        m_catalogo = doc.object();
        m_orden.clear();
        // m_catalogo holds the values and m_orden the order in the file; filling a list needs
        // both.
        for (const auto &par : OrdenJson(texto).miembros())
            m_orden.insert(par.first, par.second);

        // Clears the design-time entries and adds the catalogue's in file order, with the value as
        // text and the key as code. A list that is absent or not an object aborts the whole load.
        auto llenar = [this, &ruta](QComboBox *c, const char *miembro) {
            const QString nombre = QString::fromLatin1(miembro);
            const QJsonValue v = m_catalogo.value(nombre);
            if (!v.isObject())
                throw ErrorCatalogo(QStringLiteral("El catálogo regional ") + ruta + QStringLiteral(" no tiene la lista \"")
                                    + nombre + QStringLiteral("\"."));
            const QJsonObject o = v.toObject();
            c->clear();
            for (const QString &codigo : m_orden.value(nombre))
                c->addItem(textoValor(o.value(codigo)), codigo);
            c->setCurrentIndex(-1);
        };

        llenar(ComboBox_Escolaridad, kMiembros[0]);
        seleccionarCodigo(ComboBox_Escolaridad, m.ESCOLARIDAD);

        ComboBox_CatLicencia1->setVisible(false);
        QString cat1, cat2;
        // Two-character codes at fixed positions: "B1,C2" has 5 characters and gives "B1" and
        // "C2", while "A2" gives only the first and keeps the second list hidden. Continuar writes
        // the same form.
        if (m.CATLICENCIA.size() > 1)
            cat1 = m.CATLICENCIA.left(2);
        if (m.CATLICENCIA.size() > 4) {
            cat2 = m.CATLICENCIA.mid(3, 2);
            ComboBox_CatLicencia1->setVisible(true);
        }
        llenar(ComboBox_CatLicencia, kMiembros[1]);
        llenar(ComboBox_CatLicencia1, kMiembros[1]);
        seleccionarCodigo(ComboBox_CatLicencia, cat1);
        seleccionarCodigo(ComboBox_CatLicencia1, cat2);

        // The letters are changed to digits in MDIPRINCIPAL itself, before the search by code, and
        // the new value stays there even if the window is cancelled.
        if (m.SEXO == QLatin1String("F"))
            m.SEXO = QStringLiteral("0");
        else if (m.SEXO == QLatin1String("M"))
            m.SEXO = QStringLiteral("1");
        llenar(ComboBox_Sexo, kMiembros[2]);
        seleccionarCodigo(ComboBox_Sexo, m.SEXO);
        // Measured again because the catalogue has replaced the texts the width was computed from.
        klov::ajustarListaATextos(ComboBox_Sexo);

        llenar(ComboBox_Ciudad, kMiembros[3]);
        seleccionarCodigo(ComboBox_Ciudad, m.CIUDAD);

        llenar(ComboBox_TipoDoc, kMiembros[4]);
        seleccionarCodigo(ComboBox_TipoDoc, m.TIPODOC);
        m_catalogoOk = true;
    } catch (const ErrorCatalogo &e) {
        // The creation stops here; the window still opens and can only be cancelled.
        Dialogs::message(e.texto, this);
        // Leaving here also skips the preload and the locking below.
        return;
    }

    const QString modo = m.MODEUSO.trimmed();
    if (modo == QStringLiteral("Gestión Quvo Web") || modo == QLatin1String("Modo Local")) {
        Edit_Cedula->setText(m.NUMERODOCUMENTO);
        Edit_NombreEvaluado->setText(m.NOMBREEVALUADO);
        Edit_ApellidoEvaluado->setText(m.APELLIDOEVALUADO);
        Edit_Consecutivo->setText(QString::number(m.NUMEROCONSECUTIVO));
        // Keeps the date part alone: "1990-05-17 00:00:00" becomes "1990-05-17".
        DateEdit_FechaNacimiento->setText(m.FECHANACIMIENTO.left(10));
    }

    if (INGRESO.MOSTRARDATOS) {
        // The text fields become read-only while the lists and the date are disabled.
        ComboBox_TipoDoc->setEnabled(false);
        for (QLineEdit *e : {Edit_Cedula, Edit_NombreEvaluado, Edit_ApellidoEvaluado, Edit_Consecutivo})
            e->setReadOnly(true);
        for (QComboBox *c : {ComboBox_Ciudad, ComboBox_Escolaridad, ComboBox_CatLicencia,
                             ComboBox_CatLicencia1, ComboBox_Sexo})
            c->setEnabled(false);
        DateEdit_FechaNacimiento->setEnabled(false);
    }
}

void TFormIngreso::ButtonContinuarClick()
{
    using namespace klov;
    auto &m = MDIPRINCIPAL;
    const QString modo = m.MODEUSO.trimmed();
    const bool local = modo == QLatin1String("Modo Local");
    // Only this case demands city, schooling, category, sex and birth date; elsewhere those may
    // stay empty.
    const bool estricta = local && m.SERVICIO_MODEUSO == QLatin1String("O");
    // Withdraws an earlier cancellation. From here each accepted field goes straight into
    // MDIPRINCIPAL, so a later refusal leaves part of the data written; DATOSOK, not the fields,
    // tells that the entry is complete.
    m.CANCELARPRUEBA = false;

    // Local mode needs only the two numbers at this point and may leave the names empty. The
    // document type is checked further down for every mode.
    if (Edit_Consecutivo->text().isEmpty() || Edit_Cedula->text().isEmpty()
        || (!local && (!haySeleccion(ComboBox_TipoDoc) || Edit_NombreEvaluado->text().isEmpty()
                       || Edit_ApellidoEvaluado->text().isEmpty()))) {
        Dialogs::message(QStringLiteral("Ingrese Todos los datos Solicitados!!!!"), this);
        return;
    }

    // The locked fields hold what MDIPRINCIPAL already has, so nothing is read back or validated
    // again. Placed before the catalogue test, which matters only for new data.
    if (INGRESO.MOSTRARDATOS) {
        if (vaciarTablasTrabajo())
            aceptarDatos();
        return;
    }

    if (!m_catalogoOk) {
        Dialogs::message(QStringLiteral("No se pudo leer el catálogo regional: no se pueden tomar los datos del evaluado. "
                                        "Cancele las pruebas y revise la instalación."),
                         this);
        return;
    }

    m.NOMBREEVALUADO = Edit_NombreEvaluado->text().trimmed();
    m.APELLIDOEVALUADO = Edit_ApellidoEvaluado->text().trimmed();
    bool ok = false;
    // The validator admits digits but not a limit: 2147483648 does not fit in 32 bits, so the
    // conversion fails and is refused here.
    const qint32 consecutivo = Edit_Consecutivo->text().toInt(&ok);
    if (!ok) {
        Dialogs::message(QStringLiteral("El Número de Referencia \"") + Edit_Consecutivo->text()
                             + QStringLiteral("\" no es un número valido!!"),
                         this);
        return;
    }
    m.NUMEROCONSECUTIVO = consecutivo;

    if (!haySeleccion(ComboBox_TipoDoc)) {
        Dialogs::message(QStringLiteral("Debe ingresar un Tipo de Documento Valido!!"), this);
        return;
    }
    m.TIPODOC = codigoSeleccionado(ComboBox_TipoDoc).trimmed();
    m.NUMERODOCUMENTO = Edit_Cedula->text().trimmed();

    m.CIUDAD = codigoSeleccionado(ComboBox_Ciudad);
    if (estricta && m.CIUDAD.isEmpty()) {
        Dialogs::message(QStringLiteral("Debe ingresar una Ciudad Valida!!"), this);
        return;
    }
    m.ESCOLARIDAD = codigoSeleccionado(ComboBox_Escolaridad);
    if (estricta && m.ESCOLARIDAD.isEmpty()) {
        Dialogs::message(QStringLiteral("Debe ingresar una Escolaridad Valida!!"), this);
        return;
    }
    m.CATLICENCIA = codigoSeleccionado(ComboBox_CatLicencia);
    if (estricta && m.CATLICENCIA.isEmpty()) {
        Dialogs::message(QStringLiteral("Debe ingresar una Categoria Valida!!"), this);
        return;
    }
    const QString cat2 = codigoSeleccionado(ComboBox_CatLicencia1);
    // The second category follows a comma, as in "B1,C2", the layout FormCreate cuts by position.
    if (!cat2.isEmpty())
        m.CATLICENCIA += QLatin1Char(',') + cat2;
    m.SEXO = codigoSeleccionado(ComboBox_Sexo);
    if (estricta && m.SEXO.isEmpty()) {
        Dialogs::message(QStringLiteral("Debe ingresar un Sexo Valido!!"), this);
        return;
    }

    const QString textoFecha = DateEdit_FechaNacimiento->text();
    m.FECHANACIMIENTO = fechaCampo(textoFecha);
    const QString nula = QStringLiteral("1899-12-30");
    // The typed text must equal its normalised form: "1990-5-7" turns into "1990-05-07" and is
    // refused. The first test is for someone typing 1899-12-30 itself, which would otherwise
    // compare equal.
    if (!textoFecha.isEmpty() && (m.FECHANACIMIENTO == nula || m.FECHANACIMIENTO != textoFecha)) {
        Dialogs::message(QStringLiteral("Debe ingresar una Fecha Valida!!"), this);
        return;
    }
    // Outside the strict case an empty date passes, and FECHANACIMIENTO then holds 1899-12-30.
    if (textoFecha.isEmpty() && estricta) {
        Dialogs::message(QStringLiteral("Debe ingresar una Fecha Valida!!"), this);
        return;
    }

    // The document type and number name the exam folder and the exam's files; the names go into
    // the progress file, one value per line.
    const QString inseguro = VALIDARDATOSARCHIVO();
    if (!inseguro.isEmpty()) {
        Dialogs::message(inseguro, this);
        return;
    }

    // Emptying the tables waits until every check has passed, so a refused entry does not touch
    // them. If it fails, the window stays open with DATOSOK not set here.
    if (vaciarTablasTrabajo())
        aceptarDatos();
}

bool TFormIngreso::vaciarTablasTrabajo()
{
    // A database error is shown here and leaves the window open, like any failing handler.
    try {
        klov::BORRARPRUEBA_BD();
        return true;
    } catch (const std::exception &e) {
        klov::Dialogs::message(QString::fromUtf8(e.what()), this);
        return false;
    }
}

void TFormIngreso::aceptarDatos()
{
    // Set before accept because closeEvent and reject read a false DATOSOK as a cancellation.
    MDIPRINCIPAL.DATOSOK = true;
    accept();
}

QString TFormIngreso::fechaCampo(const QString &texto)
{
    // Year, month and day of one to four, two and two digits, joined by "-"; spaces around it.
    const QStringList partes = texto.trimmed().split(QLatin1Char('-'));
    // The limits are maximums, so short parts pass: "1990-5-7" gives "1990-05-07", and "90-05-07"
    // means the year 90 and gives "0090-05-07". Capping the length also keeps each number within
    // int.
    const int largos[3] = {4, 2, 2};
    int numeros[3] = {0, 0, 0};
    bool bien = partes.size() == 3;
    for (int i = 0; bien && i < 3; ++i) {
        const QString &p = partes.at(i);
        bien = !p.isEmpty() && p.size() <= largos[i] && klov::sonDigitos(p);
        numeros[i] = p.toInt();
    }
    if (bien) {
        const QDate d(numeros[0], numeros[1], numeros[2]);
        // Rejects days the calendar lacks: "1990-02-30" has the right shape but falls through to
        // 1899-12-30.
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QStringLiteral("1899-12-30");
}

void TFormIngreso::Button_VolverAlMenuClick()
{
    auto &m = MDIPRINCIPAL;
    m.CANCELARPRUEBA = true;
    // Cleared before closing, since a true value left from an earlier entry would still announce
    // accepted data.
    m.DATOSOK = false;
    close();
}

void TFormIngreso::ComboBox_CatLicenciaChange()
{
    // Not hidden again if the first category is emptied later.
    ComboBox_CatLicencia1->setVisible(true);
}

void TFormIngreso::ComboBox_CiudadKeyPress()
{
    // Read before clear, which empties the text field along with the entries.
    const QString tecleado = ComboBox_Ciudad->currentText();
    ComboBox_Ciudad->clear();
    const QJsonObject ciudades = m_catalogo.value(QStringLiteral("ciudades")).toObject();
    const QString buscado = tecleado.toUpper();
    // Rebuilt from the catalogue, not from the entries on show, so a narrow search does not limit
    // the next one and an empty text brings every city back.
    for (const QString &codigo : m_orden.value(QStringLiteral("ciudades"))) {
        const QString texto = klov::textoValor(ciudades.value(codigo));
        // Matches anywhere in the name and ignores case, but not accents: "bogota" does not find
        // "Bogotá".
        if (tecleado.isEmpty() || texto.toUpper().contains(buscado))
            ComboBox_Ciudad->addItem(texto, codigo);
    }
    // addItem selects the first match by itself; undoing that and restoring the typed text leaves
    // the choice to the operator. Until a full name is picked or typed, the city counts as not
    // selected.
    ComboBox_Ciudad->setCurrentIndex(-1);
    ComboBox_Ciudad->setEditText(tecleado);
}

void TFormIngreso::closeEvent(QCloseEvent *event)
{
    // Covers closings that come from the window system as well as the cancel button; accepted data
    // is left alone.
    if (!MDIPRINCIPAL.DATOSOK)
        MDIPRINCIPAL.CANCELARPRUEBA = true;
    QDialog::closeEvent(event);
}

void TFormIngreso::reject()
{
    // Escape: like any other way of closing, it cancels.
    if (!MDIPRINCIPAL.DATOSOK)
        MDIPRINCIPAL.CANCELARPRUEBA = true;
    QDialog::reject();
}

bool TFormIngreso::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ComboBox_Ciudad || watched == ComboBox_Ciudad->lineEdit())
        && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Both the main and the keypad Enter start the search. The key is consumed so that the
        // list does not also act on it.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            ComboBox_CiudadKeyPress();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
