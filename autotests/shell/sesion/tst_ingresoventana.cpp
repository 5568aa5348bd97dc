// Examinee entry window: the regional catalogue (file order, codes), presets from the session,
// confirmation mode, validation by hand, city search, and a missing or broken catalogue.
#include "results/almacen/basedatos.h"
#include "sesionfakes.h"
#include "shell/sesion/formingreso.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {

// The mode is held as its display text, so a test switches mode by assigning one of these two
// strings to MODEUSO; the letter in SERVICIO_MODEUSO is set separately and must be chosen to go
// with it.
const QString kLocal = QStringLiteral("Modo Local");
const QString kWeb = QStringLiteral("Gestión Quvo Web");

// Member order differs from the alphabetical one on purpose.
const QByteArray kCatalogo = R"({
  "tiposidentificacion": {"TI": "Tarjeta de Identidad", "CC": "Cédula de Ciudadanía"},
  "escolaridad": {"U": "Universitario", "B": "Bachillerato", "N": "Ninguna"},
  "categorias": {"NA": "NA", "B1": "B1", "C1": "C1", "A2": "A2"},
  "sexo": {"1": "Masculino", "0": "Femenino"},
  "ciudades": {"76001": "Cali", "11001": "Bogotá D.C.", "25754": "Soacha", "13001": "Cartagena", "08001": "Barranquilla"}
})";

// Collects the visible texts in row order, so comparing the result with a literal list checks the
// number of entries and their order as well as their content.
QStringList textos(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// Reads the code stored in each row's user data, which is what the session variables receive; the
// text beside it is only for display. Comparing strings keeps leading zeros, as in "08001".
QStringList codigos(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemData(i).toString();
    return l;
}

// Selects by code, independent of row order. findData gives -1 for a code that is not in the list,
// and setCurrentIndex(-1) then leaves nothing selected, so the helper can also be called on lists
// that a broken catalogue left empty.
void elegir(QComboBox *c, const QString &codigo)
{
    c->setCurrentIndex(c->findData(codigo));
}

// Shows whether the work tables were emptied: a test inserts one row in bd_general beforehand, and
// the count then reads 0 after an accepted entry and 1 after a refused one.
int filasGeneral()
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from bd_general"));
    // A QSqlQuery stands before its first row, so it has to be advanced once; count(*) gives
    // exactly one row even for an empty table.
    q.next();
    return q.value(0).toInt();
}

} // namespace

// Each test gets a new program directory, database and catalogue from init(). The form takes its
// lists, presets and confirmation mode while it is being constructed, so a test must set
// MDIPRINCIPAL, INGRESO and the catalogue file before it declares a TFormIngreso.
class TestIngresoVentana : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    // Collects the message boxes that the form asks for, so tests can check their number and text
    // without anyone having to close them.
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<RecordingRunner> runner;

    // A complete entry by hand for an integrator exam in local mode (strict validation).
    void llenarTodo(TFormIngreso &f)
    {
        // The values filled in here are the ones the accepting rows of validationByHand() expect
        // back (CC, 123, 3, 11001, 2001-02-03), so a change here must be made there too.
        f.Edit_NombreEvaluado->setText(QStringLiteral("ANA"));
        f.Edit_ApellidoEvaluado->setText(QStringLiteral("PEREZ"));
        f.Edit_Consecutivo->setText(QStringLiteral("3"));
        elegir(f.ComboBox_TipoDoc, QStringLiteral("CC"));
        f.Edit_Cedula->setText(QStringLiteral("123"));
        elegir(f.ComboBox_Ciudad, QStringLiteral("11001"));
        elegir(f.ComboBox_Escolaridad, QStringLiteral("B"));
        elegir(f.ComboBox_CatLicencia, QStringLiteral("B1"));
        elegir(f.ComboBox_Sexo, QStringLiteral("1"));
        f.DateEdit_FechaNacimiento->setText(QStringLiteral("2001-02-03"));
    }

private slots:
    void init()
    {
        // The session units are globals that outlive a test, so they go back to their initial
        // state before this test's own values are written.
        reiniciarUnidadesSesion();
        dir = std::make_unique<TempProgramDir>();
        dialogs = std::make_unique<DialogRecorder>();
        runner = std::make_unique<RecordingRunner>();
        // The tables must exist before a test inserts a row or drops a table, and before a form
        // tries to empty them.
        VERIFICARCREAR_DB();
        // Written ahead of any form because the constructor loads it; tests about a damaged
        // catalogue overwrite or remove this copy first.
        dir->write(QStringLiteral("Regional/CO/CO.inc"), kCatalogo);
        MDIPRINCIPAL.MODEUSO = kLocal;
        // Together with local mode this letter gives the strictest rules: city, schooling,
        // category, sex and birth date are all required. Tests that need looser rules replace both
        // values.
        MDIPRINCIPAL.SERVICIO_MODEUSO = QStringLiteral("O");
    }
    void cleanup()
    {
        // Released in the reverse order of creation, with the program directory last because the
        // other objects were set up while it existed.
        runner.reset();
        dialogs.reset();
        dir.reset();
        reiniciarUnidadesSesion();
    }

    void listsFollowTheCatalogueOrder()
    {
        TFormIngreso f;
        QVERIFY(f.catalogoCargado());
        // Alphabetical order would give Bachillerato, Ninguna, Universitario, so this comparison
        // fails if the JSON members are sorted on the way into the list, as a QJsonObject would
        // do.
        QCOMPARE(textos(f.ComboBox_Escolaridad), (QStringList{"Universitario", "Bachillerato", "Ninguna"}));
        QCOMPARE(codigos(f.ComboBox_Escolaridad), (QStringList{"U", "B", "N"}));
        QCOMPARE(codigos(f.ComboBox_TipoDoc), (QStringList{"TI", "CC"}));
        QCOMPARE(codigos(f.ComboBox_Sexo), (QStringList{"1", "0"}));
        // At its design size the list shows its placeholder and its entries whole.
        f.show();
        QCOMPARE(f.ComboBox_Sexo->size(), QSize(111, 32));
        // The list is editable, so it has a line edit whose placeholder shows while nothing is
        // selected. That text is measured along with the entries, because it has to fit in the
        // same 111 pixels of width.
        const QStringList sexo = textos(f.ComboBox_Sexo) << f.ComboBox_Sexo->lineEdit()->placeholderText();
        for (const QString &t : sexo)
            QVERIFY2(cabeEnLista(f.ComboBox_Sexo, t), qPrintable(t));
        // "08001" comes last here as in the file, although it would sort first, and it keeps its
        // leading zero because codes are handled as text.
        QCOMPARE(codigos(f.ComboBox_Ciudad), (QStringList{"76001", "11001", "25754", "13001", "08001"}));
        QCOMPARE(codigos(f.ComboBox_CatLicencia1), codigos(f.ComboBox_CatLicencia));
        // isHidden() tells whether the list itself was hidden. isVisible() would also be false
        // whenever the window is not on screen, which is the case in the tests that never call
        // show().
        QVERIFY(f.ComboBox_CatLicencia1->isHidden());
        QCOMPARE(f.Edit_Consecutivo->text(), QStringLiteral("0"));
        QCOMPARE(f.DateEdit_FechaNacimiento->text(), QString());
        QVERIFY(dialogs->requests.isEmpty());
    }

    // A catalogue saved with a UTF-8 byte-order mark fills the lists like one without it.
    void catalogueWithByteOrderMark()
    {
        // Replaces the copy written by init(). The three mark bytes come before the opening brace,
        // so they have to be skipped before the text is parsed as JSON.
        dir->write(QStringLiteral("Regional/CO/CO.inc"), QByteArray("\xEF\xBB\xBF") + kCatalogo);
        TFormIngreso f;
        QVERIFY(f.catalogoCargado());
        QCOMPARE(codigos(f.ComboBox_Escolaridad), (QStringList{"U", "B", "N"}));
        QCOMPARE(codigos(f.ComboBox_Ciudad), (QStringList{"76001", "11001", "25754", "13001", "08001"}));
        QVERIFY(dialogs->requests.isEmpty());
    }

    // Data from a source preselect the lists; in confirmation mode only the buttons work and
    // "Continuar" accepts even without city or category, emptying the work tables.
    void confirmationShowsSourceData()
    {
        auto &m = MDIPRINCIPAL;
        m.TIPODOC = QStringLiteral("CC");
        m.NUMERODOCUMENTO = QStringLiteral("555");
        m.NOMBREEVALUADO = QStringLiteral("LUIS");
        m.APELLIDOEVALUADO = QStringLiteral("GOMEZ");
        m.NUMEROCONSECUTIVO = 12;
        // One field carries both categories, separated by a comma: "B1,C1" preselects B1 in the
        // first list and C1 in the second, and the second list is shown because there is a second
        // value.
        m.CATLICENCIA = QStringLiteral("B1,C1");
        // The source gives a letter while the catalogue uses digits. The constructor turns "F"
        // into "0" and writes it back to the session, so m.SEXO is already "0" before any button
        // is pressed.
        m.SEXO = QStringLiteral("F");
        m.FECHANACIMIENTO = QStringLiteral("1980-01-02T00:00:00");
        // Must be set before the form is built, since the read-only fields and disabled lists are
        // checked right after construction.
        INGRESO.MOSTRARDATOS = true;
        {
            // The inner block ends this connection before the form opens its own. The row gives
            // the later count something to lose: 1 before the click, 0 after.
            DbConnection db;
            db.exec(QStringLiteral("insert into bd_general (NEXAMEN) values (?)"), {QVariant(1)});
        }
        TFormIngreso f;
        QCOMPARE(f.ComboBox_TipoDoc->currentData().toString(), QStringLiteral("CC"));
        QCOMPARE(f.ComboBox_CatLicencia->currentData().toString(), QStringLiteral("B1"));
        QVERIFY(!f.ComboBox_CatLicencia1->isHidden());
        QCOMPARE(f.ComboBox_CatLicencia1->currentData().toString(), QStringLiteral("C1"));
        QCOMPARE(m.SEXO, QStringLiteral("0"));
        QCOMPARE(f.ComboBox_Sexo->currentText(), QStringLiteral("Femenino"));
        // No city was put in the session, so the list has no selection. The click below is still
        // accepted, which would be refused for a manual entry with letter "O".
        QCOMPARE(f.ComboBox_Ciudad->currentIndex(), -1);
        QCOMPARE(f.Edit_Consecutivo->text(), QStringLiteral("12"));
        QCOMPARE(f.DateEdit_FechaNacimiento->text(), QStringLiteral("1980-01-02"));
        for (QLineEdit *e : {f.Edit_Cedula, f.Edit_NombreEvaluado, f.Edit_ApellidoEvaluado, f.Edit_Consecutivo})
            QVERIFY(e->isReadOnly());
        // The element type is spelled out because the pointers have different classes, and a plain
        // braced list in a range-for cannot deduce a common one.
        for (QWidget *w : std::initializer_list<QWidget *>{f.ComboBox_TipoDoc, f.ComboBox_Ciudad, f.ComboBox_Escolaridad,
                                                           f.ComboBox_CatLicencia, f.ComboBox_CatLicencia1,
                                                           f.ComboBox_Sexo, f.DateEdit_FechaNacimiento})
            QVERIFY(!w->isEnabled());
        f.ButtonContinuar->click();
        QVERIFY(dialogs->requests.isEmpty());
        QVERIFY(m.DATOSOK);
        QVERIFY(!m.CANCELARPRUEBA);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(filasGeneral(), 0);
        QCOMPARE(m.CATLICENCIA, QStringLiteral("B1,C1")); // the source's values stay
    }

    // A web examinee whose document type is not in the catalogue can only be cancelled.
    void unknownWebDocumentTypeCannotContinue()
    {
        MDIPRINCIPAL.MODEUSO = kWeb;
        MDIPRINCIPAL.SERVICIO_MODEUSO = QStringLiteral("W");
        // The code matches no entry of the catalogue, so the list stays without a selection. As
        // confirmation mode disables that list, the operator has no way to choose another type,
        // and only the return button is left.
        MDIPRINCIPAL.TIPODOC = QStringLiteral("XX");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("9");
        MDIPRINCIPAL.NOMBREEVALUADO = QStringLiteral("A");
        MDIPRINCIPAL.APELLIDOEVALUADO = QStringLiteral("B");
        INGRESO.MOSTRARDATOS = true;
        TFormIngreso f;
        f.ButtonContinuar->click();
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Ingrese Todos los datos Solicitados!!!!")});
        QVERIFY(!MDIPRINCIPAL.DATOSOK);
        f.Button_VolverAlMenu->click();
        QVERIFY(MDIPRINCIPAL.CANCELARPRUEBA);
    }

    void validationByHand_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("letra");
        // Names the one field to spoil after a complete fill, either alone ("ciudad") or with a
        // new value after a colon ("fecha:ayer"). An empty text leaves the entry complete.
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("mensaje"); // empty: accepted
        const QString ciudad = QStringLiteral("Debe ingresar una Ciudad Valida!!");
        const QString fecha = QStringLiteral("Debe ingresar una Fecha Valida!!");
        const QString todos = QStringLiteral("Ingrese Todos los datos Solicitados!!!!");
        QTest::newRow("complete") << kLocal << "O" << "" << "";
        QTest::newRow("integrator: no city") << kLocal << "O" << "ciudad" << ciudad;
        // The mode and the letter are both the web ones here, and the missing city is accepted;
        // the row above shows the same gap refused for letter "O" in local mode.
        QTest::newRow("web taken off-line: no city is fine") << kWeb << "W" << "ciudad" << "";
        QTest::newRow("local manual entry of a standard file: no city is fine") << kLocal << "S" << "ciudad" << "";
        QTest::newRow("integrator: no schooling") << kLocal << "O" << "escolaridad" << "Debe ingresar una Escolaridad Valida!!";
        QTest::newRow("integrator: no category") << kLocal << "O" << "categoria" << "Debe ingresar una Categoria Valida!!";
        QTest::newRow("integrator: no sex") << kLocal << "O" << "sexo" << "Debe ingresar un Sexo Valido!!";
        QTest::newRow("no document type") << kLocal << "O" << "tipo" << "Debe ingresar un Tipo de Documento Valido!!";
        QTest::newRow("web: no document type") << kWeb << "W" << "tipo" << todos;
        QTest::newRow("web: names empty") << kWeb << "W" << "nombre" << todos;
        QTest::newRow("local: names may be empty") << kLocal << "O" << "nombre" << "";
        QTest::newRow("no document number") << kLocal << "O" << "cedula" << todos;
        QTest::newRow("no reference number") << kLocal << "O" << "consecutivo" << todos;
        // The field demands two-digit month and day when the operator presses the button, although
        // fechaCampo() by itself reads the same text as 2001-02-03 (see dateFieldRead_data).
        QTest::newRow("date 2001-2-3") << kLocal << "O" << "fecha:2001-2-3" << fecha;
        QTest::newRow("date not a date") << kLocal << "O" << "fecha:ayer" << fecha;
        QTest::newRow("date 2001-02-30") << kLocal << "O" << "fecha:2001-02-30" << fecha;
        QTest::newRow("integrator: empty date") << kLocal << "O" << "fecha:" << fecha;
        QTest::newRow("web: empty date is fine") << kWeb << "W" << "fecha:" << "";
        // The value consists of digits only but exceeds 2147483647, the largest 32-bit int, so it
        // passes the digits-only rule of the field and must be caught at conversion. The message
        // quotes the text as typed.
        QTest::newRow("reference number too large") << kLocal << "O" << "consecutivo:99999999999"
                                                    << "El Número de Referencia \"99999999999\" no es un número valido!!";
        QTest::newRow("name with a tab") << kLocal << "O" << "nombre:AN\tA"
                                         << "El Nombre del evaluado contiene caracteres de control no permitidos. No se puede realizar el examen con este dato: corríjalo e intente de nuevo.";
    }
    void validationByHand()
    {
        QFETCH(QString, modo);
        QFETCH(QString, letra);
        QFETCH(QString, cambio);
        QFETCH(QString, mensaje);
        MDIPRINCIPAL.MODEUSO = modo;
        MDIPRINCIPAL.SERVICIO_MODEUSO = letra;
        {
            DbConnection db;
            db.exec(QStringLiteral("insert into bd_general (NEXAMEN) values (?)"), {QVariant(1)});
        }
        TFormIngreso f;
        llenarTodo(f);
        // Splits at the first colon: "fecha:2001-2-3" gives the field "fecha" and the value
        // "2001-2-3". Without a colon the value is empty, so "nombre" and "consecutivo" alone
        // clear their fields.
        const QString campo = cambio.section(QLatin1Char(':'), 0, 0);
        const QString valor = cambio.section(QLatin1Char(':'), 1);
        // Exactly one field is spoiled per row, so the message that appears can be traced to it.
        // The empty text of the "complete" row matches no branch and leaves the form as filled.
        if (campo == QLatin1String("ciudad"))
            f.ComboBox_Ciudad->setCurrentIndex(-1);
        else if (campo == QLatin1String("escolaridad"))
            f.ComboBox_Escolaridad->setCurrentIndex(-1);
        else if (campo == QLatin1String("categoria"))
            f.ComboBox_CatLicencia->setCurrentIndex(-1);
        else if (campo == QLatin1String("sexo"))
            f.ComboBox_Sexo->setCurrentIndex(-1);
        else if (campo == QLatin1String("tipo"))
            f.ComboBox_TipoDoc->setCurrentIndex(-1);
        else if (campo == QLatin1String("nombre"))
            f.Edit_NombreEvaluado->setText(valor);
        else if (campo == QLatin1String("cedula"))
            f.Edit_Cedula->clear();
        else if (campo == QLatin1String("consecutivo"))
            f.Edit_Consecutivo->setText(valor);
        else if (campo == QLatin1String("fecha"))
            f.DateEdit_FechaNacimiento->setText(valor);
        f.ButtonContinuar->click();
        const auto &m = MDIPRINCIPAL;
        if (mensaje.isEmpty()) {
            // On failure the recorded texts are printed, which names the refused field at once.
            QVERIFY2(dialogs->requests.isEmpty(), qPrintable(dialogs->texts().join(QLatin1Char('|'))));
            QVERIFY(m.DATOSOK);
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QCOMPARE(filasGeneral(), 0);
            QCOMPARE(m.TIPODOC, QStringLiteral("CC"));
            QCOMPARE(m.NUMERODOCUMENTO, QStringLiteral("123"));
            QCOMPARE(m.NUMEROCONSECUTIVO, 3);
            QCOMPARE(m.CIUDAD, campo == QLatin1String("ciudad") ? QString() : QStringLiteral("11001"));
            // The only accepted row that touches the date empties it, and an empty date is stored
            // as 1899-12-30, the same text that fechaCampo() returns for input it cannot read.
            QCOMPARE(m.FECHANACIMIENTO, campo == QLatin1String("fecha") ? QStringLiteral("1899-12-30") : QStringLiteral("2001-02-03"));
        } else {
            QCOMPARE(dialogs->texts(), QStringList{mensaje});
            QVERIFY(!m.DATOSOK);
            QVERIFY(!m.CANCELARPRUEBA);
            // Rejected is also the result of a dialog that was never finished, so this shows that
            // the entry was not accepted; the absence of CANCELARPRUEBA above shows that it was
            // not cancelled either.
            QCOMPARE(f.result(), int(QDialog::Rejected));
            QCOMPARE(filasGeneral(), 1); // nothing emptied
        }
    }

    // The date field read as year-month-day.
    void dateFieldRead_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("fecha");
        // Returned for input that is not a date, so callers get a well-formed date text in every
        // row of this table and must compare with this value to recognise a missing one.
        const QString nula = QStringLiteral("1899-12-30");
        QTest::newRow("whole") << "2001-02-03" << "2001-02-03";
        // Blanks at both ends are dropped and the parts padded with zeros, so 2 becomes 02. A
        // blank inside a part, as in the "space inside" row, makes the whole text unreadable.
        QTest::newRow("short month and day, spaces around") << " 2001-2-3\t" << "2001-02-03";
        QTest::newRow("one-digit year") << "1-1-1" << "0001-01-01";
        QTest::newRow("no such day") << "2001-02-30" << nula;
        QTest::newRow("five-digit year") << "12345-01-01" << nula;
        QTest::newRow("three-digit month") << "2001-002-03" << nula;
        QTest::newRow("two parts") << "2001-02" << nula;
        QTest::newRow("four parts") << "2001-02-03-04" << nula;
        QTest::newRow("empty part") << "2001--03" << nula;
        QTest::newRow("a sign") << "+2001-02-03" << nula;
        QTest::newRow("trailing letter") << "2001-02-03x" << nula;
        QTest::newRow("space inside") << "2001- 2-03" << nula;
        // Qt counts these characters as digits too (QChar::isDigit), so a check by character class
        // would let them through; only 0 to 9 are accepted.
        QTest::newRow("other digits (Arabic-Indic)") << QString::fromUtf8("\u0662\u0660\u0660\u0661-02-03") << nula;
        QTest::newRow("empty") << "" << nula;
    }
    void dateFieldRead()
    {
        QFETCH(QString, texto);
        QFETCH(QString, fecha);
        QCOMPARE(TFormIngreso::fechaCampo(texto), fecha);
    }

    // A database that cannot be emptied: the error is shown and the window stays open.
    void databaseErrorKeepsTheWindowOpen()
    {
        {
            DbConnection db;
            // With one of the work tables gone, emptying them fails after all fields have passed
            // validation. This reaches the error path that comes after the checks, where DATOSOK
            // must still be false.
            db.exec(QStringLiteral("drop table bd_percepcion_resumen"));
        }
        TFormIngreso f;
        llenarTodo(f);
        f.ButtonContinuar->click();
        QCOMPARE(dialogs->requests.size(), 1);
        QVERIFY(!MDIPRINCIPAL.DATOSOK);
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void valuesTakenByHand()
    {
        TFormIngreso f;
        llenarTodo(f);
        // The blanks at the ends are removed and the one between the two names stays.
        f.Edit_NombreEvaluado->setText(QStringLiteral("  ANA MARIA "));
        // The second category is joined to the first with a comma, B1 and C1 giving "B1,C1", the
        // same form in which a source delivers them.
        f.ComboBox_CatLicencia1->setCurrentIndex(f.ComboBox_CatLicencia1->findData(QStringLiteral("C1")));
        f.ButtonContinuar->click();
        const auto &m = MDIPRINCIPAL;
        QVERIFY(m.DATOSOK);
        QCOMPARE(m.NOMBREEVALUADO, QStringLiteral("ANA MARIA"));
        QCOMPARE(m.APELLIDOEVALUADO, QStringLiteral("PEREZ"));
        QCOMPARE(m.CATLICENCIA, QStringLiteral("B1,C1"));
        QCOMPARE(m.ESCOLARIDAD, QStringLiteral("B"));
        QCOMPARE(m.SEXO, QStringLiteral("1"));
        QCOMPARE(m.CIUDAD, QStringLiteral("11001"));
    }

    // A list entry can be named by typing its text (any letter case); other text selects nothing.
    void typedTextSelectsTheEntry()
    {
        TFormIngreso f;
        llenarTodo(f);
        // Clears the 11001 chosen by llenarTodo(), so that the typed text alone can lead to 25754.
        // setEditText() changes the text without moving the current index.
        f.ComboBox_Ciudad->setCurrentIndex(-1);
        f.ComboBox_Ciudad->setEditText(QStringLiteral("soacha"));
        f.ButtonContinuar->click();
        QVERIFY(MDIPRINCIPAL.DATOSOK);
        QCOMPARE(MDIPRINCIPAL.CIUDAD, QStringLiteral("25754"));

        // The first form left this global true; without the reset it would still read as accepted
        // while the second form is tried.
        MDIPRINCIPAL.DATOSOK = false;
        TFormIngreso g;
        llenarTodo(g);
        // The index of 11001 is still current here, yet the text no longer matches it. The refusal
        // shows that the text decides, and that the start of a name is not enough.
        g.ComboBox_Ciudad->setEditText(QStringLiteral("Soach"));
        g.ButtonContinuar->click();
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Debe ingresar una Ciudad Valida!!")});
    }

    void choosingACategoryShowsTheSecondList()
    {
        TFormIngreso f;
        QVERIFY(f.ComboBox_CatLicencia1->isHidden());
        // Emits the signal that Qt sends when a user picks an entry. setCurrentIndex() does not
        // emit it, so selecting from code would not show the second list this way.
        f.ComboBox_CatLicencia->activated(1);
        QVERIFY(!f.ComboBox_CatLicencia1->isHidden());
    }

    void citySearch_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QStringList>("ciudades");
        QTest::newRow("bog") << "bog" << QStringList{"Bogotá D.C."};
        // The typed text may stand anywhere in the name: C-ar-tagena and B-ar-ranquilla match,
        // while Cali, Bogotá D.C. and Soacha do not. Sorted by name, the two would be the other
        // way round.
        QTest::newRow("ar, in catalogue order") << "ar" << QStringList{"Cartagena", "Barranquilla"};
        QTest::newRow("empty: all cities") << "" << QStringList{"Cali", "Bogotá D.C.", "Soacha", "Cartagena", "Barranquilla"};
    }
    void citySearch()
    {
        QFETCH(QString, tecleado);
        QFETCH(QStringList, ciudades);
        TFormIngreso f;
        f.ComboBox_Ciudad->setEditText(tecleado);
        // Return in the list's own line edit starts the search; setting the text above does not
        // filter anything by itself in this test.
        QTest::keyClick(f.ComboBox_Ciudad->lineEdit(), Qt::Key_Return);
        QCOMPARE(textos(f.ComboBox_Ciudad), ciudades);
        // Refilling a combo box can change its edit text, so the search has to leave what was
        // typed in place for the operator to go on from.
        QCOMPARE(f.ComboBox_Ciudad->currentText(), tecleado);
        // The filtered rows must still carry their codes, otherwise a city picked after a search
        // would be stored without one.
        f.ComboBox_Ciudad->setCurrentIndex(0);
        QCOMPARE(f.ComboBox_Ciudad->currentData().toString().isEmpty(), false);
    }

    void numberFieldsTakeDigitsOnly()
    {
        TFormIngreso f;
        // Keys are sent one by one because setText() bypasses a line edit's validator. The
        // letters, the hyphen and the point are dropped: "12ab-3." leaves 123.
        QTest::keyClicks(f.Edit_Cedula, QStringLiteral("12ab-3."));
        QCOMPARE(f.Edit_Cedula->text(), QStringLiteral("123"));
        f.Edit_Consecutivo->clear();
        QTest::keyClicks(f.Edit_Consecutivo, QStringLiteral("4x5"));
        // "4x5" has left 45, and Backspace takes it to 4, so the digit filter does not swallow
        // editing keys.
        QTest::keyClick(f.Edit_Consecutivo, Qt::Key_Backspace);
        QCOMPARE(f.Edit_Consecutivo->text(), QStringLiteral("4"));
    }

    void closingOtherwiseCancels_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("window closed") << false;
        QTest::newRow("Escape") << true;
    }
    void closingOtherwiseCancels()
    {
        QFETCH(bool, escape);
        TFormIngreso f;
        if (escape)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.close();
        QVERIFY(MDIPRINCIPAL.CANCELARPRUEBA);
        QVERIFY(!MDIPRINCIPAL.DATOSOK);
    }

    void brokenCatalogue_data()
    {
        QTest::addColumn<QByteArray>("contenido"); // empty: no file
        QTest::addColumn<QString>("inicioMensaje");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("No se pudo leer el catálogo regional");
        QTest::newRow("not JSON") << QByteArray("{\"escolaridad\": {") << QStringLiteral("El catálogo regional");
        // This text is valid JSON and two members are readable, but document types, sex and cities
        // are absent; a partly usable catalogue counts as not loaded.
        QTest::newRow("member missing")
            << QByteArray(R"({"escolaridad": {"N": "Ninguna"}, "categorias": {"B1": "B1"}})")
            << QStringLiteral("El catálogo regional");
    }
    void brokenCatalogue()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, inicioMensaje);
        // Removes the good copy from init(). For the "missing" row nothing is written in its
        // place, so the constructor finds no file.
        QFile::remove(dir->file(QStringLiteral("Regional/CO/CO.inc")));
        if (!contenido.isEmpty())
            dir->write(QStringLiteral("Regional/CO/CO.inc"), contenido);
        // A preset that would normally appear in Edit_Cedula; the field staying empty shows that
        // the constructor gave up before applying it.
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("77");
        TFormIngreso f;
        QVERIFY(!f.catalogoCargado());
        QCOMPARE(dialogs->requests.size(), 1);
        QVERIFY2(dialogs->texts().at(0).startsWith(inicioMensaje), qPrintable(dialogs->texts().at(0)));
        QVERIFY(f.Edit_Cedula->text().isEmpty()); // later presets not applied
        QVERIFY(f.ComboBox_Sexo->count() == 0 || f.ComboBox_Sexo->itemData(0).toString().isEmpty());
        // Choosing codes in lists that lack them selects nothing, so the form remains incomplete
        // and the click below adds a second message to the one from construction.
        llenarTodo(f);
        f.Edit_Cedula->setText(QStringLiteral("1"));
        f.ButtonContinuar->click();
        QVERIFY(!MDIPRINCIPAL.DATOSOK);
        QCOMPARE(dialogs->requests.size(), 2);
        f.Button_VolverAlMenu->click();
        QVERIFY(MDIPRINCIPAL.CANCELARPRUEBA);
        QVERIFY(QDir(dir->file(QStringLiteral("Regional/CO"))).exists());
    }
};

// Widgets need a QApplication, which this macro creates before running the slots. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestIngresoVentana)
#include "tst_ingresoventana.moc"
