// Request files and the patient list: what the list shows for each kind of request file, the
// order of the three sources, the kept selection, the bounded request-time table, the web queue
// rules and the share remount through the gvfs fake.
#include "core/principal.h"
#include "exchange/carpetared/archivossolicitud.h"
#include "exchange/carpetared/carpetared.h"
#include "exchange/listapacientes.h"
#include "core/servicios.h"
#include "platform/clock.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

// A web account service whose answer a test can switch. It is registered for as long as the object
// lives, so a test holds one on its stack; the other calls keep the behaviour of WebNoDisponible.
class CuentaWeb : public WebNoDisponible {
public:
    CuentaWeb() { setServicioWeb(this); }
    // Runs also when a failed QCOMPARE leaves the test early, so no pointer to a dead object stays
    // registered.
    ~CuentaWeb() override { setServicioWeb(nullptr); }
    bool VERIFICARUSUARIOQUVOWEB(const QString &, const QString &) override { return valida; }
    // Read at each call; a test may change it between two refreshes.
    bool valida = true;
};

// A request of version 2 for the identification, with the names and, when given, another
// identification in its content.
QByteArray solicitud(const QString &id, const QString &nombre = QStringLiteral("Ana"), const QString &idContenido = QString())
{
    // The blanks in " 2 " and " Ríos " are there on purpose: the list must show "Ana Ríos", and
    // the version must still count as 2. Both place marks are filled in one arg() call, so a
    // percent sign in a name is not taken for a mark.
    return QStringLiteral(R"({"VERSION":" 2 ","IDENTIFICACION":"%1","NOMBRE":"%2","APELLIDO":" Ríos ","NUMREFERENCIA":15,)"
                          R"("EXAMENES":"ARF","INTEGRADOR":"1","CATLICENCIA":"B1","ESCOLARIDAD":"4","SEXO":"F",)"
                          R"("CIUDAD":"11001","FECHANACIMIENTO":"1990-05-02"})")
        .arg(idContenido.isEmpty() ? id : idContenido, nombre)
        .toUtf8();
}

} // namespace

// Most slots follow one path: write files into the share, call VERLISTADOPACIENTES() and compare
// the list entries, the dialogs, the time label and the recorded commands. The share is a plain
// temporary folder marked as connected, and the clock stands at 10:00:00 on 15 January 2026.
class TestListaPacientes : public QObject {
    Q_OBJECT
    FakeClock m_reloj{0, QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))};
    std::unique_ptr<TempProgramDir> m_dir;
    // Plays the mounted share; request files go into its "Input/" and "klov.klv" into its root.
    std::unique_ptr<QTemporaryDir> m_share;
    // Catches the messages that would otherwise open a dialog, so that texts() can be compared.
    std::unique_ptr<DialogRecorder> m_dialogs;
    // Records the commands of the mount and SFTP tests; in the tests on a connected share it has
    // nothing to record.
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<QLabel> m_estado, m_hora;
    std::unique_ptr<QListWidget> m_lista;
    std::unique_ptr<QCheckBox> m_anteriores;
    // Holds bare pointers to the three widgets above, which this class owns. It has to be filled
    // anew each time init() replaces them.
    VistaPrincipal m_vista;

    // Seconds counted from midnight of the test day, taken as UTC so that the stamp does not
    // depend on the machine's time zone: hoy(100) is 00:01:40 of that day, hoy(-100) is 23:58:20
    // of the day before.
    qint64 hoy(qint64 segundos) const { return QDateTime(QDate(2026, 1, 15), QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + segundos; }
    // Ends with a slash because file names are appended to it directly.
    QString share() const { return m_share->path() + u'/'; }
    void escribir(const QString &relativo, const QByteArray &contenido)
    {
        // Creates "Input/" on first use; opening the file for writing would fail without its
        // folder.
        QDir().mkpath(QFileInfo(share() + relativo).absolutePath());
        QFile f(share() + relativo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }
    // Joins the visible text and the hidden value of each entry, so that one comparison covers
    // both and their order.
    QStringList entradas() const
    {
        QStringList out;
        for (int i = 0; i < m_lista->count(); ++i)
            out << m_lista->item(i)->text() + QStringLiteral(" = ") + m_lista->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    // The share setting in SFTP mode, with its account.
    static void sftpConfigurado()
    {
        // The folder holds a blank, so a path split at blanks would show up in the recorded
        // arguments.
        auto &c = CONFIGURACION;
        c.CARPETACOMPARTIDA = QStringLiteral("//srv/datos/Sede Norte");
        c.FTPCONEXION = true;
        c.FTPPUERTO = QStringLiteral("2222");
        c.ID_CONFIG = QStringLiteral("muv");
        c.PASSWORD_CONFIG = QStringLiteral("s3creta");
    }

private slots:
    // Leaves a state in which a refresh needs neither a mount nor the web: the share is connected
    // and no queue reader is set. Tests of the other paths change just that part.
    void init()
    {
        // Without the fixed clock, the limit between today and earlier days would move with the
        // real date and the request rows would fail.
        setRelojIntercambio(&m_reloj);
        m_dir = std::make_unique<TempProgramDir>();
        m_share = std::make_unique<QTemporaryDir>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_runner = std::make_unique<RecordingRunner>();
        m_estado = std::make_unique<QLabel>();
        // A start text that differs from the clock's 10:00:00, so that a refresh that writes the
        // time can be told from one that does not.
        m_hora = std::make_unique<QLabel>(QStringLiteral("00:00:00"));
        m_lista = std::make_unique<QListWidget>();
        m_anteriores = std::make_unique<QCheckBox>();
        // Has to come after the widgets are created, since it copies their addresses.
        m_vista = VistaPrincipal{m_lista.get(), m_hora.get(), m_anteriores.get()};
        setVistaPrincipal(&m_vista);
        setAvisoCarpetaRed([this](const QString &t) { m_estado->setText(t); });
        CONFIGURACION.reset();
        MDIPRINCIPAL.reset();
        INTERCAMBIO.reset();
        // Keeps VERLISTADOPACIENTES() from trying to mount; the mount and SFTP tests set it to
        // false.
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share();
        CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//srv/examenes");
        setLectorColaWeb(nullptr);
    }
    void cleanup()
    {
        // The view points at widgets that the next init() destroys, so the pointer is withdrawn
        // first.
        setVistaPrincipal(nullptr);
        setAvisoCarpetaRed(nullptr);
        setRelojIntercambio(nullptr);
        setLectorColaWeb(nullptr);
        // remountsTheShare() sets a root that is gone when it returns; here the default comes
        // back.
        setRaizGvfs(QString());
        m_dialogs.reset();
        m_runner.reset();
        m_dir.reset();
    }

    // What the list shows for each kind of request file, and what it says.
    void requestFiles_data()
    {
        // names and contents belong together by index: the first content goes into the first file.
        QTest::addColumn<QStringList>("names");    // files in "Input/"
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::addColumn<bool>("earlierDays");     // "Ver Pacientes dias Anteriores" ticked
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("message");      // start of the one message, or empty: none
        // 00:01:40 of the test day, so a file with this stamp passes the filter for today's
        // requests.
        const QString t = QString::number(hoy(100));
        // The entry shows the source letter, the names without their outer blanks and the
        // identification. The hidden value is the same letter and identification, with the quotes
        // as part of it.
        const QString ana = QStringLiteral("[O] Ana Ríos (CC111) = \"OCC111\"");
        QTest::newRow("good") << QStringList{"CC111_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC111")} << false
                              << QStringList{ana} << QString();
        // Earlier days are ticked here, so the date filter cannot be the reason why the file is
        // missing from the list. The next row does the same.
        QTest::newRow("bad name: letters in the time") << QStringList{"CC111_12ab.zuq"} << QList<QByteArray>{solicitud("CC111")}
                                                       << true << QStringList() << "Archivo de solicitud no válido: CC111_12ab.zuq";
        QTest::newRow("bad name: no time") << QStringList{"CC111.zuq"} << QList<QByteArray>{solicitud("CC111")} << true
                                           << QStringList() << "Archivo de solicitud no válido: CC111.zuq";
        // A valid stamp and matching content: the star in the name is all that is wrong.
        QTest::newRow("bad name: wildcard") << QStringList{"CC*_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC*")} << false
                                            << QStringList() << "Archivo de solicitud no válido: CC*_";
        // 99999999999 is all digits but larger than 2147483647, the largest signed 32-bit number.
        QTest::newRow("bad name: beyond 32 bits") << QStringList{"CC111_99999999999.zuq"} << QList<QByteArray>{solicitud("CC111")}
                                                  << true << QStringList() << "Archivo de solicitud no válido: CC111_99999999999";
        QTest::newRow("bad content: not JSON") << QStringList{"CC111_" + t + ".zuq"} << QList<QByteArray>{"VERSION=2"} << false
                                               << QStringList() << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rEl contenido";
        // The member is cut out together with its comma, so the content is still valid JSON and
        // just the version is missing.
        QTest::newRow("bad content: no VERSION")
            << QStringList{"CC111_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC111").replace("\"VERSION\":\" 2 \",", "")}
            << false << QStringList() << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rFalta \"VERSION\"";
        // A missing field gives another message than a broken file: the one with "Error: 80".
        QTest::newRow("bad content: key missing")
            << QStringList{"CC111_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC111").replace("\"SEXO\":\"F\",", "")} << false
            << QStringList() << "Error en los Datos ó faltan Datos del Archivo: CC111_" + t + ".zuq\n\rError: 80";
        // A null value is treated like a missing key and gives the same message as the row above.
        QTest::newRow("bad content: null value")
            << QStringList{"CC111_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC111").replace("\"SEXO\":\"F\"", "\"SEXO\":null")}
            << false << QStringList() << "Error en los Datos ó faltan Datos del Archivo: CC111_" + t + ".zuq\n\rError: 80";
        // In the JSON text the name is An\"a, which is well formed and reads as An"a. The quote in
        // the value is refused, as values stand between quotes in the record line.
        QTest::newRow("bad content: quote in a value")
            << QStringList{"CC111_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC111", "An\\\"a")} << false << QStringList()
            << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rEl valor de \"NOMBRE\"";
        // Blanks behind the object do not harm the JSON. With 70000 of them the file exceeds 65536
        // bytes, so the size limit alone can refuse it.
        QTest::newRow("bad content: beyond the size of a request")
            << QStringList{"CC111_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC111") + QByteArray(70000, ' ')} << false
            << QStringList() << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rEl archivo mide más de 65536 bytes";
        // 1e20 is valid JSON but lies beyond the signed 64-bit range, which ends near 9.2e18.
        QTest::newRow("bad content: number beyond 64 bits")
            << QStringList{"CC111_" + t + ".zuq"}
            << QList<QByteArray>{solicitud("CC111").replace("\"NUMREFERENCIA\":15", "\"NUMREFERENCIA\":1e20")} << false
            << QStringList()
            << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rEl valor de \"NUMREFERENCIA\" es un número fuera del rango";
        // The same limit for a number written as text: twenty nines are about 1e20.
        QTest::newRow("bad content: VERSION beyond 64 bits")
            << QStringList{"CC111_" + t + ".zuq"}
            << QList<QByteArray>{solicitud("CC111").replace("\" 2 \"", "\"99999999999999999999\"")} << false << QStringList()
            << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rEl valor de \"VERSION\" es un número fuera del rango";
        // Requests the intake would refuse are not listed: the operator is told why.
        QTest::newRow("intake refuses: reference beyond 32 bits")
            << QStringList{"CC111_" + t + ".zuq"}
            << QList<QByteArray>{solicitud("CC111").replace("\"NUMREFERENCIA\":15", "\"NUMREFERENCIA\":10000000000")} << false
            << QStringList()
            << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rEl valor de \"NUMREFERENCIA\" (10000000000) no es un número entero";
        // The message repeats the refused value in brackets, so the operator sees what to correct.
        QTest::newRow("intake refuses: reference not a number")
            << QStringList{"CC111_" + t + ".zuq"}
            << QList<QByteArray>{solicitud("CC111").replace("\"NUMREFERENCIA\":15", "\"NUMREFERENCIA\":\"A15\"")} << false
            << QStringList() << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rEl valor de \"NUMREFERENCIA\" (A15)";
        // The first two characters, "CC", are the document type; the rest, " 1006", is the number,
        // and its leading blank is refused.
        QTest::newRow("intake refuses: blank in the number")
            << QStringList{"CC 1006_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC 1006")} << false << QStringList()
            << "Archivo de solicitud no válido: CC 1006_" + t + ".zuq\n\rEl Número de Documento \" 1006\" contiene caracteres no permitidos";
        // The comma is the separator of the record line, so it may not stand in the number either.
        QTest::newRow("intake refuses: comma in the number")
            << QStringList{"CC10,08_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC10,08")} << false << QStringList()
            << "Archivo de solicitud no válido: CC10,08_" + t + ".zuq\n\rEl Número de Documento \"10,08\" contiene caracteres no permitidos";
        // The name says CC111 and the content CC999: a request is refused when the two disagree.
        QTest::newRow("identification mismatch")
            << QStringList{"CC111_" + t + ".zuq"} << QList<QByteArray>{solicitud("CC111", "Ana", "CC999")} << false << QStringList()
            << "Archivo de solicitud no válido: CC111_" + t + ".zuq\n\rLa identificación del contenido (CC999) no coincide";
        // Stamped 23:58:20 of the day before. The request is left out without a message, since
        // nothing is wrong with it.
        QTest::newRow("yesterday's, not ticked") << QStringList{"CC111_" + QString::number(hoy(-100)) + ".zuq"}
                                                 << QList<QByteArray>{solicitud("CC111")} << false << QStringList() << QString();
        QTest::newRow("yesterday's, ticked") << QStringList{"CC111_" + QString::number(hoy(-100)) + ".zuq"}
                                             << QList<QByteArray>{solicitud("CC111")} << true << QStringList{ana} << QString();
        // The limit is exclusive: a stamp equal to midnight does not count as today, one second
        // later does.
        QTest::newRow("stamped at midnight is yesterday's") << QStringList{"CC111_" + QString::number(hoy(0)) + ".zuq"}
                                                            << QList<QByteArray>{solicitud("CC111")} << false << QStringList()
                                                            << QString();
        // Two requests of one person are both listed; the identification is not used to merge
        // entries.
        QTest::newRow("duplicate identification")
            << QStringList{"CC111_" + QString::number(hoy(200)) + ".zuq", "CC111_" + t + ".zuq"}
            << QList<QByteArray>{solicitud("CC111", "Ana"), solicitud("CC111", "Ana")} << false << QStringList{ana, ana} << QString();
        // The quoted " 2 " is replaced by the bare number 1. Such a request is passed over in
        // silence, not reported as broken.
        QTest::newRow("version 1") << QStringList{"CC111_" + t + ".zuq"}
                                   << QList<QByteArray>{solicitud("CC111").replace("\" 2 \"", "1")} << false << QStringList()
                                   << QString();
        // The extension is compared with its case, so ".ZUQ" is no request file and gives no
        // message.
        QTest::newRow("capital extension not seen") << QStringList{"CC111_" + t + ".ZUQ"} << QList<QByteArray>{solicitud("CC111")}
                                                    << false << QStringList() << QString();
        // The bad file brings its message, and the reading goes on to the good one.
        QTest::newRow("bad file does not hide a good one")
            << QStringList{"CC222_1x.zuq", "CC111_" + t + ".zuq"} << QList<QByteArray>{"{}", solicitud("CC111")} << false
            << QStringList{ana} << "Archivo de solicitud no válido: CC222_1x.zuq";
    }
    void requestFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<QByteArray>, contents);
        QFETCH(bool, earlierDays);
        QFETCH(QStringList, shown);
        QFETCH(QString, message);
        for (int i = 0; i < names.size(); ++i)
            escribir("Input/" + names.at(i), contents.at(i));
        m_anteriores->setChecked(earlierDays);

        VERLISTADOPACIENTES();

        QCOMPARE(entradas(), shown);
        if (message.isEmpty()) {
            QCOMPARE(m_dialogs->texts(), QStringList());
        } else {
            // Checked before at(0), which needs an entry; it also shows that one bad file gives
            // one message and no more.
            QCOMPARE(m_dialogs->texts().size(), 1);
            // Compares just the beginning, as the rows leave out the end of the longer texts; on
            // failure the real text is printed.
            QVERIFY2(m_dialogs->texts().at(0).startsWith(message), qPrintable(m_dialogs->texts().at(0)));
        }
        // Holds for the rows with a message as well: a refused file does not stop the refresh from
        // writing the time.
        QCOMPARE(m_hora->text(), QStringLiteral("10:00:00"));
        // In SMB mode the helper script never runs.
        QCOMPARE(m_runner->commands.size(), 0);
    }

    // The reader behind the exam start: the record line of the sought request, the first in
    // folder order that passes; a bad request of another identification does not stop it.
    void readerOfTheExamStart()
    {
        const QString t = QString::number(hoy(100));
        // A broken request of someone else. The check for an empty dialog list further down shows
        // that the search passes over it without a message.
        escribir("Input/CC222_1x.zuq", "{}");
        escribir("Input/CC111_" + t + ".zuq", solicitud("CC111"));
        // Named CC333 but with CC999 inside, so it is found by its name and refused by its
        // content.
        escribir("Input/CC333_" + t + ".zuq", solicitud("CC333", "Ana", "CC999"));
        // Twelve quoted fields separated by commas. The seventh is the stamp from the file name;
        // the others come from the content, trimmed, and the number 15 becomes text.
        const QString linea = QStringLiteral(R"("CC111","Ana","Ríos","15","ARF","1","%1","B1","4","F","11001","1990-05-02")").arg(t);
        QCOMPARE(GETDATOSUSUARIOCARPETA(QStringLiteral("CC111"), false), linea);
        // Not found gives the same line with each field empty, so a caller that splits it still
        // gets its fields.
        QCOMPARE(GETDATOSUSUARIOCARPETA(QStringLiteral("CC444"), false), QStringLiteral(R"("","","","","","","","","","","","")"));
        // Must stand before the CC333 call, which adds the first message.
        QCOMPARE(m_dialogs->texts(), QStringList());
        // The refused request of CC333: its message and no record.
        QCOMPARE(GETDATOSUSUARIOCARPETA(QStringLiteral("CC333"), false), QString());
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY(m_dialogs->texts().at(0).contains(QStringLiteral("no coincide")));
        // No share reachable: no candidates.
        INTERCAMBIO.CARPETAREDCONECTADA = false;
        // The files are still on disk, but with the flag cleared the folder is not searched: the
        // answer is the one for "not found".
        QCOMPARE(GETDATOSUSUARIOCARPETA(QStringLiteral("CC111"), false), QStringLiteral(R"("","","","","","","","","","","","")"));
    }

    // Web entries in queue order, then "klov.klv", then requests oldest first; the request times
    // stand at their list positions; the selection is kept by position.
    void sourcesInOrder()
    {
        // Registers an accepted account for the length of this test; without it the queue would
        // not be listed.
        CuentaWeb web;
        INTERCAMBIO.CONEXIONSERVIDORWEB = true;
        // A top-level object keeps its members' order; items whose "hld" is set or missing, or
        // which are not psychomotor exams, are not listed; the first unreadable item ends the queue.
        setLectorColaWeb([] {
            // "z" stands before "a", so sorting by key would show in the result. "frm" is accepted
            // as an array or as an object, "nid" as text or as a number. "b" has no "frm" and ends
            // the queue, which is why the well-formed "c" behind it is not listed.
            return RespuestaColaWeb{true, R"({"z":{"frm":["otro","exp_psicomotriz"],"hld":"","nid":"1","nam":"Zoe","lst":"Paz","doc_iden":"CC9"},
                "a":{"frm":{"k":"exp_psicomotriz"},"hld":"","nid":2,"nam":" Al ","lst":"Bo","doc_iden":"TI8"},
                "h":{"frm":["exp_psicomotriz"],"hld":"H2","nam":"X","lst":"Y","doc_iden":"CC7"},
                "m":{"frm":["exp_psicomotriz"],"nam":"X","lst":"Y","doc_iden":"CC6"},
                "o":{"frm":["exp_visual"],"hld":"","nam":"X","lst":"Y","doc_iden":"CC5"},
                "b":{"hld":"","nam":"X","lst":"Y","doc_iden":"CC4"},
                "c":{"frm":["exp_psicomotriz"],"hld":"","nam":"X","lst":"Y","doc_iden":"CC3"}})"};
        });
        // Read by line position: the third line is the document type, the fourth the number, the
        // seventh the first name and the eighth the surname. The blanks around them are removed.
        escribir("klov.klv", "x\ny\n CC \n 555 \n\n\n Eva \n Luna \n");
        // Written in the order 300, 100, 200, so that the expected order has to come from sorting
        // by time.
        escribir("Input/CC300_" + QString::number(hoy(300)) + ".zuq", solicitud("CC300", "C"));
        escribir("Input/CC100_" + QString::number(hoy(100)) + ".zuq", solicitud("CC100", "A"));
        escribir("Input/CC200_" + QString::number(hoy(200)) + ".zuq", solicitud("CC200", "B"));
        m_lista->addItem(QStringLiteral("antes 0"));
        m_lista->addItem(QStringLiteral("antes 1"));
        m_lista->addItem(QStringLiteral("antes 2"));
        m_lista->addItem(QStringLiteral("antes 3"));
        // The selected row belongs to an old entry that is about to vanish; what must survive is
        // the position.
        m_lista->setCurrentRow(3);
        // A leftover beyond the six new entries, to show that the whole table is cleared and not
        // just the positions in use.
        INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA[10] = QStringLiteral("viejo");

        VERLISTADOPACIENTES();

        // The web names are taken as they come, hence the double blanks around "Al", while the
        // names from "klov.klv" and from the requests are trimmed.
        QCOMPARE(entradas(), (QStringList{"[W] Zoe Paz (CC9) = \"WCC9\"", "[W]  Al  Bo (TI8) = \"WTI8\"",
                                          "[S] Eva Luna (CC555) = \"SCC555\"", "[O] A Ríos (CC100) = \"OCC100\"",
                                          "[O] B Ríos (CC200) = \"OCC200\"", "[O] C Ríos (CC300) = \"OCC300\""}));
        const auto &t = INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA;
        // Positions 0 to 2 belong to the two web entries and the "klov.klv" entry, which have no
        // request time; their places stay empty and are not filled by later ones.
        QCOMPARE(t[0] + t[1] + t[2], QString());
        // The table is indexed by list position, so the first request stands at 3 and not at 0.
        QCOMPARE(t[3], QString::number(hoy(100)));
        QCOMPARE(t[4], QString::number(hoy(200)));
        QCOMPARE(t[5], QString::number(hoy(300)));
        QCOMPARE(t[10], QString());
        // Row 3 was "antes 3" and is now "[O] A Ríos": the selection follows the position, not the
        // patient.
        QCOMPARE(m_lista->currentRow(), 3);
        QCOMPARE(m_dialogs->texts(), QStringList());

        // Fewer entries than the selected position: nothing selected.
        QFile::remove(share() + "klov.klv");
        setLectorColaWeb(nullptr);
        m_lista->setCurrentRow(5);
        VERLISTADOPACIENTES();
        QCOMPARE(m_lista->count(), 3);
        // Asks for the selected items, as the selection must be empty and not moved to the last
        // entry.
        QVERIFY(m_lista->selectedItems().isEmpty());
    }

    // Only 20 list positions have a request time: requests beyond them are left out (day log),
    // never written past the table.
    void requestTimeTableBounded()
    {
        // The stamps rise with i from hoy(100) to hoy(124), so the order by time is also the order
        // of the numbers.
        for (int i = 0; i < 25; ++i)
            escribir(QStringLiteral("Input/CC%1_%2.zuq").arg(i).arg(hoy(100 + i)), solicitud(QStringLiteral("CC%1").arg(i)));
        VERLISTADOPACIENTES();
        // Positions 0 to 19 are filled; the five latest requests, CC20 to CC24, are the ones left
        // out.
        QCOMPARE(m_lista->count(), 20);
        // The last place holds 100 + 19 seconds, and the entry at the same position below is CC19:
        // list and table stay in step up to the limit.
        QCOMPARE(INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA[19], QString::number(hoy(119)));
        QVERIFY(m_lista->item(19)->text().contains(QStringLiteral("(CC19)")));
    }

    // A web error ends the refresh with one message and an empty list; a queue that is not JSON
    // is reported; off-line use empties the list and leaves the time label.
    void failures()
    {
        CuentaWeb web;
        INTERCAMBIO.CONEXIONSERVIDORWEB = true;
        // A good request lies ready, so an empty list below means that the refresh has ended early
        // and not that there was nothing to show.
        escribir("Input/CC100_" + QString::number(hoy(100)) + ".zuq", solicitud("CC100"));
        // The first member set to false stands for a queue that could not be fetched.
        setLectorColaWeb([] { return RespuestaColaWeb{false, {}}; });
        VERLISTADOPACIENTES();
        QCOMPARE(m_dialogs->texts(), QStringList{"Error en la conexion con el servidor Login (1)."});
        QCOMPARE(m_lista->count(), 0);
        // Still the text from init(): the error ends the refresh before the time is written.
        QCOMPARE(m_hora->text(), QStringLiteral("00:00:00"));

        m_dialogs->requests.clear();
        setLectorColaWeb([] { return RespuestaColaWeb{true, "<html>"}; });
        VERLISTADOPACIENTES();
        QCOMPARE(m_dialogs->texts(), QStringList{"La respuesta de la cola de pacientes del servidor no es JSON válido."});
        // The fetch worked but the text is no JSON; the list stays empty here too, although the
        // request could be read.
        QCOMPARE(m_lista->count(), 0);

        // An account the web system does not accept: no web entries, the other sources listed.
        m_dialogs->requests.clear();
        // The reader still returns "<html>". That no JSON message appears shows that the queue is
        // not looked at for a refused account.
        web.valida = false;
        VERLISTADOPACIENTES();
        QCOMPARE(m_lista->count(), 1);
        QCOMPARE(m_dialogs->texts(), QStringList());

        // From here on the list is emptied even though the share still holds a request.
        CONFIGURACION.USONOFUERADELINEA = false;
        // Another text than the clock's 10:00:00, so that a rewritten label would be noticed.
        m_hora->setText(QStringLiteral("09:00:00"));
        VERLISTADOPACIENTES();
        QCOMPARE(m_lista->count(), 0);
        QCOMPARE(m_hora->text(), QStringLiteral("09:00:00"));
    }

    // Not connected: the list mounts the share again (gvfs fake) and lists its requests; a mount
    // that fails leaves no "S" or "O" entries and says the share is disconnected.
    void remountsTheShare()
    {
        QTemporaryDir raiz;
        // Has to precede OBTENERRUTACOMPARTIDA below, whose result begins with this root.
        setRaizGvfs(raiz.path());
        auto &c = CONFIGURACION;
        c.CARPETACOMPARTIDA = QStringLiteral("//Servidor1/Examenes");
        c.UBUNTUVERSION14SUP = QStringLiteral("1");
        // Taken after the setting and the layout are in place, since both go into the path.
        const QString montaje = OBTENERRUTACOMPARTIDA(c.CARPETACOMPARTIDA);
        m_dir->write(".credwsc", "invitado\nWORKGROUP\nclave\n"); // newer layout, Windows share, no user
        // Switches the fake between a share that mounts and one that does not; the lambda holds it
        // by reference and sees the later change.
        bool monta = true;
        m_runner->answer = [&](const Command &cmd) {
            // The address and the credentials must both fit. With other bytes on its input the
            // fake creates nothing, and the refresh would count the mount as failed.
            if (monta && cmd.program == u"gvfs-mount" && cmd.arguments == QStringList{"smb://servidor1/Examenes/"}
                && cmd.input == "invitado\nWORKGROUP\nclave\n") {
                // Creates the mount folder and "Input" in it in one step; montaje already ends
                // with a slash.
                QDir().mkpath(montaje + "Input");
                QFile f(montaje + "Input/CC100_" + QString::number(hoy(100)) + ".zuq");
                f.open(QIODevice::WriteOnly);
                f.write(solicitud("CC100"));
            }
            // The result is the same for a failed mount, so the refresh has to judge by the
            // folder.
            return CommandResult{true, 0, {}, {}};
        };
        INTERCAMBIO.CARPETAREDCONECTADA = false;
        VERLISTADOPACIENTES();
        // One command for the whole refresh: a mount that worked is neither repeated nor undone.
        QCOMPARE(m_runner->lines(), QStringList{"gvfs-mount smb://servidor1/Examenes/"});
        QVERIFY(INTERCAMBIO.CARPETAREDCONECTADA && INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE);
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, montaje);
        // Ends with a full stop, unlike the notice of the share-connection thread.
        QCOMPARE(m_estado->text(), QStringLiteral("Carpeta de Red Conectada."));
        QCOMPARE(entradas(), QStringList{"[O] Ana Ríos (CC100) = \"OCC100\""});

        // The folder of the first mount has to go, or the second refresh would find it and take
        // the share as mounted.
        QDir(raiz.path()).removeRecursively();
        monta = false;
        INTERCAMBIO.CARPETAREDCONECTADA = false;
        VERLISTADOPACIENTES();
        QVERIFY(!INTERCAMBIO.CARPETAREDCONECTADA);
        // As after a failed thread run, the local folder is the program folder.
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, m_dir->path());
        QCOMPARE(m_estado->text(), QStringLiteral("La Carpeta de Red Esta Desconectada."));
        QCOMPARE(m_lista->count(), 0);
        // A failed mount does not end the refresh: the time is still written, unlike after a web
        // error.
        QCOMPARE(m_hora->text(), QStringLiteral("10:00:00"));
    }

    // SFTP mode after a failed check: the refresh never mounts (no SMB command, no SFTP
    // credentials on a mount's standard input) and checks the SFTP server again; once the check
    // passes, the server's requests are fetched.
    void sftpModeChecksTheServerAgain()
    {
        sftpConfigurado();
        // While this is false the fake reports success but writes no file, so the success result
        // alone must not pass the check.
        bool responde = false;
        // Argument 0 is the operation, 5 the remote path and 6 the local one, in the order that
        // sftpCallForm() fixes.
        m_runner->answer = [&](const Command &cmd) {
            // A server that answers: the probe fetched back lands at the local name asked for.
            if (responde && cmd.program == u"./sftp_command" && cmd.arguments.value(0) == u"copytolocal"
                && cmd.arguments.value(5).endsWith(u".pru")) {
                QFile f(cmd.arguments.value(6));
                f.open(QIODevice::WriteOnly);
                // The probe's content is its own file name with a line feed, so the fake can
                // rebuild what was sent from the remote path alone.
                f.write(cmd.arguments.value(5).section(u'/', -1).toUtf8() + '\n'); // what the check sent
            }
            return CommandResult{true, 0, {}, {}};
        };
        INTERCAMBIO.FTPCONEXIONOK = false;
        INTERCAMBIO.CARPETAREDCONECTADA = false;
        VERLISTADOPACIENTES();
        QStringList programas;
        // Keeps the program and the operation, which is enough to compare the order of the calls;
        // the probes' names are left out.
        for (const Command &cmd : m_runner->commands)
            programas << cmd.program + u' ' + cmd.arguments.value(0);
        // One round for each of the two folders: create it, send the probe, fetch it back, delete
        // it. The second round runs although the first has already failed.
        QCOMPARE(programas, (QStringList{"./sftp_command mkdir", "./sftp_command copytoserver", "./sftp_command copytolocal",
                                         "./sftp_command deletefile", "./sftp_command mkdir", "./sftp_command copytoserver",
                                         "./sftp_command copytolocal", "./sftp_command deletefile"}));
        QVERIFY(!INTERCAMBIO.FTPCONEXIONOK);
        QCOMPARE(m_estado->text(), QStringLiteral("Error en Verificación conexión FTP."));

        // Drops the eight calls of the failed check so that the count below covers the second
        // refresh alone.
        m_runner->commands.clear();
        responde = true;
        VERLISTADOPACIENTES();
        QVERIFY(INTERCAMBIO.FTPCONEXIONOK);
        QCOMPARE(m_estado->text(), QStringLiteral("Verificación conexión FTP: OK."));
        // The check (8 calls), the removal of the failed check's two probes from the server with
        // a fetch that shows each is gone (4), the request list (1).
        QCOMPARE(m_runner->commands.size(), 13);
        // mid(5) skips the operation, the "-", the port, the user and the host. What remains is
        // the remote pattern, whose folder keeps its blank, and the local folder the requests are
        // fetched into.
        QCOMPARE(m_runner->commands.last().arguments.mid(5),
                 (QStringList{"/datos/Sede Norte/Input/*.zuq", m_dir->path() + "Input/"}));
        // Covers the second refresh; the exact list compared above has already ruled out a mount
        // in the first.
        for (const Command &cmd : m_runner->commands)
            QVERIFY2(cmd.program != u"gvfs-mount", qPrintable(cmd.display()));
    }

    // The SFTP check passes only when both probes come back with the bytes it sent: a fetch that
    // leaves an empty, cut or other file at the local name proves no connection.
    void sftpCheckConfirmedByTheProbesBytes_data()
    {
        // Names what the fake writes for a fetched probe: the full bytes or one kind of damage.
        QTest::addColumn<QString>("vuelta");
        QTest::addColumn<bool>("pasa");
        QTest::newRow("the probe's bytes") << "igual" << true;
        QTest::newRow("empty file") << "vacio" << false;
        QTest::newRow("cut short") << "cortado" << false;
        QTest::newRow("other bytes") << "otro" << false;
        // The probe of "Output" comes back whole and that of "Input" empty: one good probe out of
        // two does not pass.
        QTest::newRow("output probe only whole") << "salida" << false;
    }
    void sftpCheckConfirmedByTheProbesBytes()
    {
        QFETCH(QString, vuelta);
        QFETCH(bool, pasa);
        sftpConfigurado();
        m_runner->answer = [&](const Command &cmd) {
            if (cmd.program == u"./sftp_command" && cmd.arguments.value(0) == u"copytolocal"
                && cmd.arguments.value(5).endsWith(u".pru")) {
                // The last part of the remote path with a line feed: a probe at ".../Input/x.pru"
                // holds "x.pru" and a line break.
                const QByteArray enviado = cmd.arguments.value(5).section(u'/', -1).toUtf8() + '\n';
                // Tells the two probes apart by their remote folder; used by the "salida" row
                // alone.
                const bool entrada = cmd.arguments.value(5).contains(u"/Input/");
                QByteArray bytes = enviado;
                // One damage is applied to the full bytes; "igual" matches no branch and leaves
                // them whole. "cortado" drops the last three, so the file is neither empty nor
                // complete.
                if (vuelta == u"vacio")
                    bytes.clear();
                else if (vuelta == u"cortado")
                    bytes.chop(3);
                else if (vuelta == u"otro")
                    bytes = "sonda\n";
                else if (vuelta == u"salida" && entrada)
                    bytes.clear();
                // The file is written in each row, even when empty, so the mere presence of a file
                // cannot be what decides.
                QFile f(cmd.arguments.value(6));
                f.open(QIODevice::WriteOnly);
                f.write(bytes);
            }
            return CommandResult{true, 0, {}, {}};
        };
        // Starts as failed, which makes the refresh run the check; the passing row has to turn it
        // to true.
        INTERCAMBIO.FTPCONEXIONOK = false;
        INTERCAMBIO.CARPETAREDCONECTADA = false;
        VERLISTADOPACIENTES();
        QCOMPARE(INTERCAMBIO.FTPCONEXIONOK, pasa);
        // The notice must agree with the flag, as it is what the operator sees.
        QCOMPARE(m_estado->text(), pasa ? QStringLiteral("Verificación conexión FTP: OK.")
                                        : QStringLiteral("Error en Verificación conexión FTP."));
    }
};

// Sets up the application object that the list, label and check box widgets need before the first
// init() creates them.
QTEST_MAIN(TestListaPacientes)
#include "tst_listapacientes.moc"
