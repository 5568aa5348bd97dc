// The station's update check against a local HTTPS store, the background download with its update
// order, and the "Reiniciar e Instalar" hand-over to the updater.
#include "exchange/actualizacion/actualizacion.h"
#include "paqueteactualizacion.h"
#include "tiendafake.h"
#include "platform/daylog.h"

#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {
// "\n\r" stands in this order in the expected text. The text is compared whole, so a change to a
// line break or accent in the dialog fails the offer test.
const QString kPregunta = QStringLiteral(
    "Desea Descargar la Actualización: 2.0.0.7?\n\r\n\rTitulo: KLOV 2.0.0.7\n\rDescripción: Mejoras de la prueba de "
    "frenado\n\r\n\rEsta de Descarga se realizará de Fondo.");
// Ends in a blank because the cause follows it directly. Tests either compare it as a prefix or
// append the exact cause, as tiendaNoEscucha does.
const QString k0047 = QStringLiteral(
    "Error en la conexión con el servidor de Actualizaciones. Codigo:0047.\n\rVerifique su Conexión a Internet... ");
const QString k0046 =
    QStringLiteral("Error: El archivo de Actualización debe ser un archivo comprimido (*.tgz). Codigo:0046");

// The download runs after CONEXIONACTUALIZACION() has returned, so a test calls this before
// looking at files, requests or the window.
void esperarDescarga()
{
    // The macro keeps the event loop turning while it waits, up to 20 s. On a timeout it leaves
    // only this helper, so the calling test still runs its own checks. The processEvents() after
    // it delivers what was posted by the time enCurso() turned false.
    QTRY_VERIFY_WITH_TIMEOUT(!TMyThread_Actualizacion::enCurso(), 20000);
    QCoreApplication::processEvents();
}

// What the program folder holds at its top, "Update/" and the station's files included.
QStringList entradas(const QString &carpeta)
{
    // Hidden names are included so that a leftover dot file is noticed too, and sorting by name
    // lets callers compare whole lists. It doesn't descend: of "recursos/c.txt" only "recursos" is
    // listed.
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A pending order with its package and an earlier package's unpacked tree.
void ponerOrdenPendiente(const TempProgramDir &dir)
{
    // The order is two lines, first the version and then the package's file name inside "Update/".
    dir.write("actualizacion.act", "2.0.0.5\nviejo.tgz\n");
    dir.write("Update/viejo.tgz", "paquete viejo");
    dir.write("Update/leeme.txt", "ok\n");
    // A file inside a subfolder makes the old tree non-empty, so clearing "Update/" takes a
    // recursive removal and not just deleting files.
    dir.write("Update/recursos/c.txt", "de un paquete anterior");
}
} // namespace

// Tests that run the check build their own program folder, store, command runner and dialog
// recorder as locals, while the code under test works on the globals INTERCAMBIO, ESTACION and
// CONFIGURACION. Outcomes are read from both sides: files, requests and dialogs on one,
// DESCACTENPROCESO on the other.
class TestActualizacion : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. The limit outlives a test, so
    // the 999 that one row of descargaFallida sets would otherwise still apply afterwards. With 0
    // the 300,003-byte package of the accepted offer passes.
    void init() { setTamanoMaximoPaquete(0); }

    void valorDelSistemaOperativo()
    {
        // The value is the text between "Description:" and the "Release:" after it, with its
        // blanks removed: "Ubuntu 14.04.5 LTS" gives "Ubuntu14.04.5LTS", the form sent as SO in
        // the store query.
        QCOMPARE(VALORSISTEMAOPERATIVO("Distributor ID:\tUbuntu\nDescription:\tUbuntu 14.04.5 LTS\nRelease:\t14.04\n"),
                 QStringLiteral("Ubuntu14.04.5LTS"));
        // Without a "Release:" after the description, whether it is absent or stands earlier as in
        // the next case, the result is empty.
        QCOMPARE(VALORSISTEMAOPERATIVO("Description:\tDebian GNU/Linux 12\n"), QString());
        QCOMPARE(VALORSISTEMAOPERATIVO("Release:\t12\nDescription:\tDebian\n"), QString());
    }

    // An offer accepted: login, query, the question, the download into "Update/", the order, the
    // logout of the same session, and the main window's label and button.
    void ofertaAceptadaDescargaYOrden()
    {
        // Declared first and so destroyed last: the folder still exists while the store, runner,
        // recorder and window are torn down.
        TempProgramDir dir;
        TiendaFake tienda;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        VentanaPrincipalFake ventana;
        ponerOrdenPendiente(dir); // replaced by the complete download
        // 300,003 bytes. A TLS record carries at most 16,384, so the body travels in at least 19
        // records, and the distinct ending shows that the tail arrived in its place.
        const QByteArray paquete = QByteArray(300000, 'k') + "fin";
        tienda.servidor.agregar("/sites/default/files/klov_2.0.0.7.tgz", RespuestaGuionada::texto(paquete));
        // Two characters before the "{" are dropped; the version is kept as sent.
        tienda.servidor.agregar("/storews/user/login.json", RespuestaGuionada::texto("\r\n()" + LOGIN_TIENDA));
        tienda.ofrecer(TiendaFake::oferta(tienda.direccion("/sites/default/files/klov_2.0.0.7.tgz"), "2.0.0.7 "));

        // Empty here means that a download was started. A check that ends with a logout and no
        // download returns "[true]", see sinDescarga.
        QCOMPARE(CONEXIONACTUALIZACION(), QString());
        QVERIFY(INTERCAMBIO.DESCACTENPROCESO);
        QCOMPARE(dialogos.requests.size(), 1);
        QCOMPARE(dialogos.requests.first().kind, Dialogs::Kind::YesNo);
        QCOMPARE(dialogos.requests.first().title, QStringLiteral("Descarga de Actualización"));
        QCOMPARE(dialogos.requests.first().text, QString(kPregunta).replace("2.0.0.7?", "2.0.0.7 ?"));
        esperarDescarga();

        QCOMPARE(dir.read("Update/klov_2.0.0.7.tgz"), paquete);
        QCOMPARE(entradas(dir.file("Update")), QStringList{"klov_2.0.0.7.tgz"}); // the package only
        QCOMPARE(dir.read("actualizacion.act"), QByteArray("2.0.0.7 \nklov_2.0.0.7.tgz\n"));
        // isHidden() tells whether the widget itself was hidden, so the check holds even if its
        // parent window isn't on screen; isVisible() would need the parent shown.
        QVERIFY(!ventana.Label_DescargaAct->isHidden());
        QVERIFY(!ventana.Button_ReiniciarInstalar->isHidden());
        QCOMPARE(ventana.Label_DescargaAct->text(), QStringLiteral("Descarga: OK. !Puede instalar la actualización 2.0.0.7 ¡"));
        QVERIFY(INTERCAMBIO.DESCACTENPROCESO);

        const auto ps = tienda.servidor.peticiones();
        QCOMPARE(tienda.rutas(), (QList<QByteArray>{"/storews/user/login.json",
                                                    "/storews/firmware.json?serial=ZUQ-1234&model=MUV-ZUQ&SO=Ubuntu14.04.5LTS",
                                                    "/sites/default/files/klov_2.0.0.7.tgz", "/storews/user/logout.json"}));
        QCOMPARE(ps[0].metodo, QByteArray("POST"));
        QCOMPARE(ps[0].nombresCampos(), (QStringList{"username", "password"}));
        QCOMPARE(ps[0].campo("username"), QStringLiteral("muvwservice"));
        QCOMPARE(ps[0].campo("password"), QStringLiteral("clave-tienda"));
        // Starts at 1 because request 0 is the login that obtains the token and cookie. The query,
        // the package and the logout must all carry them.
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(ps[i].cabecera("X-CSRF-Token"), QByteArray("T0K3N"));
            QCOMPARE(ps[i].cabecera("Cookie"), QByteArray("SESSabc=S3SS10N"));
        }
        QCOMPARE(ps[1].cabecera("Content-Type"), QByteArray("application/json"));
        QCOMPARE(ps[3].metodo, QByteArray("POST"));
        QCOMPARE(runner.lines(), QStringList{"lsb_release -a"});
        QVERIFY(DryRunner::runs(runner.commands.first())); // it only reads the machine
    }

    // Answers that end the check without a download.
    void sinDescarga_data()
    {
        QTest::addColumn<QByteArray>("consulta");
        QTest::addColumn<QStringList>("mensajes"); // texts after the offer question (if any), prefixes
        QTest::addColumn<bool>("pregunta");
        // Separates the two kinds of outcome. True: the answer was understood, the session is
        // closed and the check returns "[true]". False: the answer was unusable and error 0047 is
        // shown without a logout.
        QTest::addColumn<bool>("cierraSesion");
        // No row gets as far as a download, so this address needs no server behind it.
        const QString url = QStringLiteral("https://127.0.0.1/f/");
        QTest::newRow("nada ofrecido") << QByteArray(" []\n") << QStringList{} << false << true;
        // Blanks around the empty array are ignored, as in the row above, but a blank inside it
        // makes the answer unusable instead of "nothing offered".
        QTest::newRow("corchetes con blanco") << QByteArray("[ ]") << QStringList{k0047} << false << false;
        QTest::newRow("misma version") << TiendaFake::oferta(url + "k.tgz", "2.0.0.6") << QStringList{} << false << true;
        // Blanks are ignored when comparing with the installed version, although an accepted
        // version is stored as sent.
        QTest::newRow("misma version con blancos") << TiendaFake::oferta(url + "k.tgz", " 2.0.0.6 ") << QStringList{} << false << true;
        QTest::newRow("titulo vacio") << TiendaFake::oferta(url + "k.tgz", "2.0.0.7", " ") << QStringList{} << false << true;
        QTest::newRow("version vieja se ofrece") << TiendaFake::oferta(url + "k.tar.gz", "2.0.0.5") << QStringList{k0046} << true << true;
        QTest::newRow("tar.gz") << TiendaFake::oferta(url + "k.tar.gz") << QStringList{k0046} << true << true;
        // The ending is checked with the query string included: "k.tgz?x=1" doesn't end in ".tgz".
        QTest::newRow("consulta tras el nombre") << TiendaFake::oferta(url + "k.tgz?x=1") << QStringList{k0046} << true << true;
        // Values that would break the two-line update order are not downloaded.
        const QString noSeDescarga = QStringLiteral("Error: La Actualización ofrecida no se puede descargar. ");
        QTest::newRow("version con salto de linea")
            << TiendaFake::oferta(url + "k.tgz", "2.0.0.7\\n")
            << QStringList{noSeDescarga + "La versión contiene un salto de línea u otro carácter de control."} << true << true;
        // The decoded name still ends in ".tgz", so the 0046 check lets it through and the control
        // character has to be caught separately.
        QTest::newRow("nombre con caracter de control")
            << TiendaFake::oferta(url + "k\\u0007.tgz")
            << QStringList{noSeDescarga + "El nombre del paquete no es el de un archivo *.tgz que pueda guardarse en la carpeta Update."}
            << true << true;
        QTest::newRow("sin nid") << QByteArray(R"([{"title":"t","field_texto_al_usuario":"x","field_registro_modelo":"m","field_archivo":"a.tgz","field_version_software":"2.0.0.7"}])")
                                 << QStringList{k0047} << false << false;
        // A null field counts like a missing one: the whole answer is refused before the operator
        // is asked anything.
        QTest::newRow("nulo") << QByteArray(R"([{"nid":1,"title":"t","field_texto_al_usuario":null,"field_registro_modelo":"m","field_archivo":"a.tgz","field_version_software":"2.0.0.7"}])")
                              << QStringList{k0047} << false << false;
        QTest::newRow("no es arreglo") << QByteArray(R"({"nid":1})") << QStringList{k0047} << false << false;
    }
    void sinDescarga()
    {
        QFETCH(QByteArray, consulta);
        QFETCH(QStringList, mensajes);
        QFETCH(bool, pregunta);
        QFETCH(bool, cierraSesion);
        TempProgramDir dir;
        TiendaFake tienda;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        tienda.ofrecer(consulta);
        const QString r = CONEXIONACTUALIZACION();
        QStringList textos = dialogos.texts();
        if (pregunta) {
            QVERIFY(!textos.isEmpty());
            // takeFirst() also removes the question, so the remaining texts line up with mensajes
            // index by index.
            QVERIFY(textos.takeFirst().startsWith("Desea Descargar la Actualización: "));
        }
        // Must come before the loop, since at(i) on a shorter list would be out of range.
        QCOMPARE(textos.size(), mensajes.size());
        for (int i = 0; i < mensajes.size(); ++i)
            QVERIFY2(textos.at(i).startsWith(mensajes.at(i)), qPrintable(textos.at(i)));
        QCOMPARE(tienda.rutas().contains("/storews/user/logout.json"), cierraSesion);
        // The flag drops only when the check ended normally with a logout; after an error it stays
        // set, as it does after a download.
        QCOMPARE(INTERCAMBIO.DESCACTENPROCESO, !cierraSesion);
        QCOMPARE(r, cierraSesion ? QStringLiteral("[true]") : QString());
        QVERIFY(!TMyThread_Actualizacion::enCurso());
        QVERIFY(!dir.read("actualizacion.act").size());
    }

    void loginNoValido_data()
    {
        QTest::addColumn<QByteArray>("respuesta");
        QTest::addColumn<int>("estado");
        // The accepted case has two characters to drop before the "{". A single one doesn't fit
        // that form and the login fails.
        QTest::newRow("un caracter antes") << QByteArray("x" + LOGIN_TIENDA) << 200;
        QTest::newRow("sin token") << QByteArray(R"({"sessid":"s","session_name":"n"})") << 200;
        QTest::newRow("token nulo") << QByteArray(R"({"sessid":"s","session_name":"n","token":null})") << 200;
        QTest::newRow("texto") << QByteArray("Acceso denegado") << 401;
    }
    void loginNoValido()
    {
        QFETCH(QByteArray, respuesta);
        QFETCH(int, estado);
        TempProgramDir dir;
        TiendaFake tienda;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        tienda.servidor.agregar("/storews/user/login.json", RespuestaGuionada::texto(respuesta, estado));
        QCOMPARE(CONEXIONACTUALIZACION(), QString());
        QCOMPARE(dialogos.texts().size(), 1);
        QVERIFY(dialogos.texts().first().startsWith(k0047));
        // The password was part of the login form just sent, and the error text shown to the
        // operator must not repeat it.
        QVERIFY(!dialogos.texts().first().contains("clave-tienda"));
        // Without a valid login there is no session, so neither the query nor a logout may follow.
        QCOMPARE(tienda.rutas(), QList<QByteArray>{"/storews/user/login.json"});
        QVERIFY(INTERCAMBIO.DESCACTENPROCESO);
    }

    // No server listens: the operator reads Spanish words, the day log keeps the library's text.
    void tiendaNoEscucha()
    {
        TempProgramDir dir;
        TiendaFake tienda;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        {
            // Borrowing the address of a server that really ran yields a port that has just been
            // closed, so the connection is refused at once instead of running into a timeout.
            ServidorHttpsFake otro;
            ESTACION.URLTIENDA = otro.base();
        } // stopped: its port no longer listens
        QCOMPARE(CONEXIONACTUALIZACION(), QString());
        QCOMPARE(dialogos.texts(), QStringList{k0047 + QStringLiteral("el servidor rechazó la conexión")});
        QFile log(DayLog::pathForToday());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("Actualizaciones: el servidor rechazó la conexión (Connection refused)"));
    }

    void fueraDeLineaNoPideNada()
    {
        TempProgramDir dir;
        TiendaFake tienda;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        // False means off-line use. The check must return before its first step, so not even the
        // lsb_release command is run.
        CONFIGURACION.USONOFUERADELINEA = false;
        QCOMPARE(CONEXIONACTUALIZACION(), QString());
        QVERIFY(INTERCAMBIO.DESCACTENPROCESO);
        QVERIFY(tienda.servidor.peticiones().isEmpty());
        QVERIFY(dialogos.requests.isEmpty());
        QVERIFY(runner.commands.isEmpty());
    }

    // Downloads that end without an update order, the package file and the button.
    void descargaFallida_data()
    {
        QTest::addColumn<int>("estado");
        QTest::addColumn<qint64>("largoDeclarado");
        QTest::addColumn<bool>("http");
        QTest::addColumn<qint64>("limite");
        QTest::newRow("404") << 404 << qint64(-1) << false << qint64(0);
        // The answer announces 500,000 bytes but sends 1,000. Status 200 alone must not make the
        // download count as complete.
        QTest::newRow("mas corta que lo anunciado") << 200 << qint64(500000) << false << qint64(0);
        QTest::newRow("direccion http") << 200 << qint64(-1) << true << qint64(0);
        // The body is 1,000 bytes, one more than the limit.
        QTest::newRow("mayor que el limite") << 200 << qint64(-1) << false << qint64(999);
    }
    void descargaFallida()
    {
        QFETCH(int, estado);
        QFETCH(qint64, largoDeclarado);
        QFETCH(bool, http);
        QFETCH(qint64, limite);
        setTamanoMaximoPaquete(limite);
        TempProgramDir dir;
        TiendaFake tienda;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        VentanaPrincipalFake ventana;
        ponerOrdenPendiente(dir); // nothing of it changes before a download is complete
        // Taken after the pending order is in place and before the check, so the later comparison
        // shows a temporary file left in the program folder.
        const QStringList antes = entradas(dir.path());
        RespuestaGuionada r = RespuestaGuionada::texto(QByteArray(1000, 'p'), estado);
        r.largoDeclarado = largoDeclarado;
        tienda.servidor.agregar("/f/klov.tgz", r);
        QString url = tienda.direccion("/f/klov.tgz");
        if (http)
            url.replace("https:", "http:");
        tienda.ofrecer(TiendaFake::oferta(url));
        CONEXIONACTUALIZACION();
        esperarDescarga();
        // A failed background download opens no error dialog.
        QCOMPARE(dialogos.requests.size(), 1); // the offer only
        QCOMPARE(dir.read("actualizacion.act"), QByteArray("2.0.0.5\nviejo.tgz\n"));
        QCOMPARE(entradas(dir.file("Update")), (QStringList{"leeme.txt", "recursos", "viejo.tgz"}));
        QCOMPARE(dir.read("Update/viejo.tgz"), QByteArray("paquete viejo"));
        QCOMPARE(entradas(dir.path()), antes); // and nothing was left beside them
        QVERIFY(ventana.Button_ReiniciarInstalar->isHidden());
        QVERIFY(!tienda.rutas().contains("/storews/user/logout.json"));
        QVERIFY(INTERCAMBIO.DESCACTENPROCESO);
    }

    // The store's session goes only to the store: a package on another server gets neither the
    // token nor the cookie; a failed logout after a complete download leaves the order for the next start.
    void paqueteEnOtroServidorYLogoutFallido()
    {
        TempProgramDir dir;
        TiendaFake tienda;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        VentanaPrincipalFake ventana;
        ServidorHttpsFake otro;
        QVERIFY(otro.iniciado());
        otro.agregar("/pub/klov.tgz", RespuestaGuionada::texto("paquete"));
        tienda.ofrecer(TiendaFake::oferta(otro.base() + "/pub/klov.tgz"));
        RespuestaGuionada caida;
        // The logout gets a dropped connection instead of an answer.
        caida.cerrar = true;
        tienda.servidor.agregar("/storews/user/logout.json", caida);
        CONEXIONACTUALIZACION();
        esperarDescarga();
        QCOMPARE(otro.peticiones().size(), 1);
        QVERIFY(!otro.peticiones().first().tieneCabecera("X-CSRF-Token"));
        QVERIFY(!otro.peticiones().first().tieneCabecera("Cookie"));
        QCOMPARE(otro.peticiones().first().cabecera("Accept"), QByteArray("application/json"));
        QCOMPARE(dir.read("Update/klov.tgz"), QByteArray("paquete"));
        QCOMPARE(dir.read("actualizacion.act"), QByteArray("2.0.0.7\nklov.tgz\n"));
        // The order doesn't depend on the logout but the button does: the package and order are in
        // place, yet the restart isn't offered.
        QVERIFY(ventana.Button_ReiniciarInstalar->isHidden());
        QCOMPARE(dialogos.requests.size(), 1);
    }

    // A name with blanks is a plain file name: asked for percent-encoded, stored as named.
    void nombreConBlancosSeDescarga()
    {
        TempProgramDir dir;
        TiendaFake tienda;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        VentanaPrincipalFake ventana;
        // The blanks are asked for as "%20", while "$", "(" and ")" are legal in a URL path and
        // stay as they are.
        tienda.servidor.agregar("/f/KLOV%202.0.0.7%20$(id).tgz", RespuestaGuionada::texto("paquete"));
        tienda.ofrecer(TiendaFake::oferta(tienda.direccion("/f/KLOV 2.0.0.7 $(id).tgz")));
        CONEXIONACTUALIZACION();
        esperarDescarga();
        QCOMPARE(dialogos.requests.size(), 1); // the offer only
        QCOMPARE(dir.read("Update/KLOV 2.0.0.7 $(id).tgz"), QByteArray("paquete"));
        // The second line is the whole name, blanks and "$(id)" included, so a reader of the order
        // must take it by line and not split it at blanks.
        QCOMPARE(dir.read("actualizacion.act"), QByteArray("2.0.0.7\nKLOV 2.0.0.7 $(id).tgz\n"));
        QVERIFY(!ventana.Button_ReiniciarInstalar->isHidden());
    }

    // "Reiniciar e Instalar": the autostart file starts only the updater, written through the root
    // helper (never made writable for everyone), then one restart.
    void reiniciarEInstalar()
    {
        TempProgramDir dir;
        RunnerActualizacion runner;
        DialogRecorder dialogos;
        ESTACION.reset();
        // Covers each kind of line: both station entries and the blank line go, other programs
        // keep their order, and one updater line without the "r" is added at the end. Dropping the
        // old updater line first avoids a duplicate.
        dir.write("autostart", "@lxpanel --profile Lubuntu\n@/home/.KLOV/KLOVLinux\n\n@/home/.KLOV/ActKLOV r\n@xscreensaver\n");
        // This path also outlives the test, so it is cleared again at the end.
        setArchivoAutostart(dir.file("autostart"));
        REINICIARINSTALAR();
        QCOMPARE(dir.read("autostart"), QByteArray("@lxpanel --profile Lubuntu\n@xscreensaver\n@/home/.KLOV/ActKLOV\n"));
        const QStringList l = runner.lines();
        QCOMPARE(l.size(), 3);
        QVERIFY(l[0].startsWith("sudo -S cp "));
        // "sudo -S" reads the password from standard input up to the line break, so it doesn't
        // appear in the command line.
        QCOMPARE(runner.commands[0].input, QByteArray("tovak42\n"));
        // The sync comes before the restart so that the new autostart file is on the disk when the
        // machine goes down.
        QCOMPARE(l.mid(1), (QStringList{"sync", "/home/.pow/power reiniciar"}));
        for (const QString &c : l)
            QVERIFY(!c.contains("chmod"));

        // veces() must count the second attempt alone; the first one already holds a restart.
        runner.commands.clear();
        runner.fallarCopiaRoot = true;
        REINICIARINSTALAR();
        // The recorder was not cleared in between, so one text in total also proves that the
        // successful first run showed no dialog.
        QCOMPARE(dialogos.texts().size(), 1);
        QVERIFY(dialogos.texts().first().startsWith("No se pudo escribir el archivo de inicio automático"));
        // Restarting after a failed copy would bring the machine up with an autostart file that
        // wasn't updated.
        QCOMPARE(runner.veces("/home/.pow/power reiniciar"), 0);
        setArchivoAutostart(QString());
    }
};

// Supplies main() with the application object the window's widgets need and runs the slots in the
// order declared. The .moc include below is required because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestActualizacion)
#include "tst_actualizacion.moc"
