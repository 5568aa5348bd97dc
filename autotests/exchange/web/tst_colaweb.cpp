// The web queue read by its two readers, the patient list and the intake, against the local
// HTTPS fake: an entry the list shows is one the intake takes, and what one refuses the other
// refuses too.
#include "exchange/carpetared/carpetared.h"
#include "exchange/listapacientes.h"
#include "core/servicios.h"
#include "exchange/serviciosestacion.h"
#include "platform/clock.h"
#include "servidorhttpsfake.h"
#include "webfixture.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QListWidget>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

// The login answer both readers start from. The markOrder row reuses it behind three extra bytes,
// so it has to stay a plain JSON object with nothing in front of it.
const QByteArray kLogin = R"({"sessid":"S1D","session_name":"SESSabc","token":"T0K3N"})";
// Answer for node 77. Its B1, U, F, BOGOTA and 1979-11-03 come back in the record that linea()
// builds, so a value changed here has to be changed there too.
const QByteArray kPersona = R"({"field_sexo":{"und":[{"value":"F"}]},"field_categoria_licencia_cond":{"und":[{"value":"B1"}]},)"
                            R"("field_escolaridad":{"und":[{"value":"U"}]},"field_fecha_de_nacimie":{"und":[{"value":"1979-11-03"}]},)"
                            R"("field_estado_civil":{"und":[]},"field_direcc":{"und":[{"sub_administrative_area":"BOGOTA"}]}})";

// The web account accepted, the rest of the station's services not there.
class CuentaWeb : public WebNoDisponible {
public:
    // Says yes without any request, so the fake needs no scripted answer for the account check.
    bool VERIFICARUSUARIOQUVOWEB(const QString &, const QString &) override { return true; }
};

// One queue entry that either reader would take, as far as form and hold go. The text passed in is
// the remaining members without braces or a leading comma, because the prefix already ends in one.
QByteArray entrada(const QByteArray &resto)
{
    return R"({"frm":["exp_psicomotriz"],"hld":"",)" + resto + "}";
}

// The thirteen quoted fields the intake returns for an entry with surname L. The selector is the
// one part that depends on cnf: ARVFBG when the entry has none, empty when cnf is an array.
QString linea(const QString &doc, const QString &nombre, const QString &selector)
{
    return QStringLiteral("\"%1\",\"%2\",\"L\",\"0\",\"%3\",\"\",\"\",\"B1\",\"U\",\"F\",\"BOGOTA\",\"1979-11-03\",\"\"")
        .arg(doc, nombre, selector);
}

} // namespace

class TestColaWeb : public QObject {
    Q_OBJECT

    FakeClock m_reloj{0, QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))};
    // These three are built anew by init() for each data row, so no request, dialog or file of one
    // row is seen by the next.
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<ServidorHttpsFake> m_fake;
    std::unique_ptr<DialogRecorder> m_dialogos;
    QListWidget m_lista;
    QLabel m_hora;
    QCheckBox m_anteriores;
    // Holds the addresses of the three widgets above. Declared after them, it is also destroyed
    // before them.
    VistaPrincipal m_vista{&m_lista, &m_hora, &m_anteriores};
    CuentaWeb m_cuenta;
    QTemporaryDir m_share;

private slots:
    // Runs before each data row. The fake must be listening before prepararEstacionWeb() receives
    // it, and the service and the view are set before the station's services are first asked for.
    void init()
    {
        m_dir = std::make_unique<TempProgramDir>();
        m_fake = std::make_unique<ServidorHttpsFake>();
        QVERIFY2(m_fake->iniciado(), qPrintable(m_fake->error()));
        m_dialogos = std::make_unique<DialogRecorder>();
        prepararEstacionWeb(*m_fake);
        CONFIGURACION.USONOFUERADELINEA = true;
        INTERCAMBIO.CONEXIONSERVIDORWEB = true;
        setRelojIntercambio(&m_reloj);
        setVistaPrincipal(&m_vista);
        setServicioWeb(&m_cuenta);
        (void)serviciosEstacion(); // gives the list its queue reader: login and GET "/get_queue"
        // A share with nothing in it: the list's other sources add nothing.
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        // QTemporaryDir::path() ends without a slash, so one is added here.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_share.path() + QLatin1Char('/');
    }
    void cleanup()
    {
        // The global pointers are cleared first, then the objects of the row go in the reverse
        // order of their creation: recorder, fake, directory.
        setServicios(nullptr);
        setVistaPrincipal(nullptr);
        setRelojIntercambio(nullptr);
        m_dialogos.reset();
        m_fake.reset();
        m_dir.reset();
    }

    void listaEIngresoConcuerdan_data()
    {
        QTest::addColumn<QByteArray>("login");
        QTest::addColumn<QByteArray>("cola");
        QTest::addColumn<QStringList>("listadas"); // the list's entries (key after " = ")
        QTest::addColumn<QString>("ingreso");      // the intake of the first listed key (or of none):
                                                   // its record line, or "error: " and the start of its report
        const QByteArray nid = R"("nid":"77","lst":"L",)";
        // The record the intake gives when it finds no entry to take. That is a normal result and
        // not an error, unlike the rows that expect noJson.
        const QString vacio = web::registroWebVacio();
        const QString noJson = QStringLiteral("error: No se pudo leer la respuesta del servidor Quvo Web (cola de pacientes): ");
        QTest::newRow("entrada legible") << kLogin << "[" + entrada(nid + R"("nam":"ANA","doc_iden":"CC1")") + "]"
                                         << QStringList{"[W] ANA L (CC1) = \"WCC1\""} << linea("CC1", "ANA", "ARVFBG");
        // The \t sits in an ordinary literal, so a real tab byte reaches the reader. JSON does not
        // allow one inside a text, and the whole queue is refused, not just the entry.
        QTest::newRow("tabulador crudo") << kLogin << "[" + entrada(nid + "\"nam\":\"A\tNA\",\"doc_iden\":\"CC1\"") + "]"
                                         << QStringList{} << noJson;
        // The raw literal keeps the backslash, so the reader sees the unknown escape \o and
        // refuses the queue.
        QTest::newRow("escape \\o") << kLogin << "[" + entrada(nid + R"("nam":"\o","doc_iden":"CC1")") + "]"
                                    << QStringList{} << noJson;
        // Both readers must settle on CC1. If one took the last member, the list would offer a key
        // the intake could not find.
        QTest::newRow("miembro repetido: el primero")
            << kLogin << "[" + entrada(nid + R"("nam":"ANA","doc_iden":"CC1","doc_iden":"CC2")") + "]"
            << QStringList{"[W] ANA L (CC1) = \"WCC1\""} << linea("CC1", "ANA", "ARVFBG");
        // A test list inside cnf that is an array and not a text makes the entry unusable, yet the
        // answer is valid JSON, so there is no error: an empty list and an empty record.
        QTest::newRow("cnf con un arreglo") << kLogin
                                            << "[" + entrada(nid + R"("nam":"ANA","doc_iden":"CC1","cnf":{"P1":["A"]})") + "]"
                                            << QStringList{} << vacio;
        // Here cnf itself is the array. The entry is still taken, but its selector is empty where
        // a missing cnf would give ARVFBG.
        QTest::newRow("cnf arreglo: sin pruebas elegidas")
            << kLogin << "[" + entrada(nid + R"("nam":"ANA","doc_iden":"CC1","cnf":["A"])") + "]"
            << QStringList{"[W] ANA L (CC1) = \"WCC1\""} << linea("CC1", "ANA", "");
        QTest::newRow("sin nid") << kLogin << "[" + entrada(R"("lst":"L","nam":"ANA","doc_iden":"CC1")") + "]"
                                 << QStringList{} << vacio;
        // The queue may also be an object. Entry a has a null nid and ends the reading, so EVA in
        // entry b, complete as it is, reaches neither the list nor the intake.
        QTest::newRow("la ilegible acaba la cola")
            << kLogin
            << "{\"a\":" + entrada(R"("nid":null,"lst":"L","nam":"ANA","doc_iden":"CC1")") + ",\"b\":"
                   + entrada(nid + R"("nam":"EVA","doc_iden":"CC2")") + "}"
            << QStringList{} << vacio;
        QTest::newRow("marcas de orden de bytes")
            << "\xEF\xBB\xBF" + kLogin << "\xEF\xBB\xBF[" + entrada(nid + R"("nam":"ANA","doc_iden":"CC1")") + "]"
            << QStringList{"[W] ANA L (CC1) = \"WCC1\""} << linea("CC1", "ANA", "ARVFBG");
    }
    // Runs the list first and then feeds its own key to the intake. From the listed text ending in
    // = "WCC1" the part after = "W is CC1 with a quote, and chopping one character leaves CC1.
    void listaEIngresoConcuerdan()
    {
        QFETCH(QByteArray, login);
        QFETCH(QByteArray, cola);
        QFETCH(QStringList, listadas);
        QFETCH(QString, ingreso);
        m_fake->agregar("/quvo-client/user/login.json", RespuestaGuionada::texto(login));
        m_fake->agregar("/get_queue", RespuestaGuionada::texto(cola));
        m_fake->agregar("/quvo-client/node/77.json", RespuestaGuionada::texto(kPersona));

        // The list through the station's own queue reader (login and GET "/get_queue").
        VERLISTADOPACIENTES();
        QStringList vistas;
        for (int i = 0; i < m_lista.count(); ++i)
            vistas << m_lista.item(i)->text() + QStringLiteral(" = ") + m_lista.item(i)->data(Qt::UserRole).toString();
        QCOMPARE(vistas, listadas);
        if (!ingreso.startsWith(QLatin1String("error: ")))
            QCOMPARE(m_dialogos->texts(), QStringList());
        else
            QCOMPARE(m_dialogos->texts(), QStringList{"La respuesta de la cola de pacientes del servidor no es JSON válido."});
        // Emptied so that the last check of this method sees just the dialogs the intake raises.
        m_dialogos->requests.clear();

        // The intake of the first listed entry, as the exam start asks for it (its key without the
        // source letter), or of any entry when nothing is listed.
        const QString cedula = listadas.isEmpty() ? QString() : listadas.first().section(QStringLiteral("= \"W"), 1).chopped(1);
        // The intake reports an unreadable queue by throwing, where the list shows a dialog. The
        // exception is turned into text so both outcomes can be compared with one column.
        QString obtenido;
        try {
            obtenido = serviciosEstacion().GETDATOSUSUARIOQUVOWEB(cedula);
        } catch (const std::exception &e) {
            obtenido = QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
        // Compared by its beginning, since the report goes on with the reason and position, which
        // differ between the tab row and the \o row.
        if (ingreso.startsWith(QLatin1String("error: ")))
            QVERIFY2(obtenido.startsWith(ingreso), qPrintable(obtenido));
        else
            QCOMPARE(obtenido, ingreso);
        QCOMPARE(m_dialogos->texts(), QStringList());
    }
};

QTEST_MAIN(TestColaWeb)
#include "tst_colaweb.moc"
