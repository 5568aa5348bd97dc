#include "platform/paths.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

using namespace klov;
using klov::testing::TempProgramDir;

namespace {

const QByteArray kOrganizacion = R"({"NOMBRE_ORGANIZACION":"Centro Norte","NOMBRE_CENTROMEDICO":"CRC Norte",)"
                                 R"("NIT":900123,"DIRECCION":"Calle 1","TELEFONO":"555","CODIGOS":"A1",)"
                                 R"("URL_LOGO":"recursos/logo.png"})";

// The file a station without "configuracion.txt" writes back.
const QByteArray kArchivoPorDefecto =
    "Modo Local\n"  // 0
    " \n"           // 1
    " \n"           // 2
    " \n"           // 3
    " \n"           // 4
    "False\n"       // 5
    " \n" " \n" " \n" " \n" " \n" " \n" " \n" // 6..12
    " \n"           // 13
    " \n" " \n"     // 14, 15
    "0.25\n"        // 16
    "True\n"        // 17
    "True\n"        // 18
    "True\n"        // 19
    "\n" "\n"       // 20, 21
    "1\n"           // 22
    "True\n"        // 23
    " \n"           // 24
    "False\n"       // 25
    "False\n"       // 26
    "\n";           // 27

void resetTodo()
{
    MDIPRINCIPAL.reset();
    CONFIGURACION.reset();
    ESTACION.reset();
}

QStringList lineasPorDefecto()
{
    QStringList l = QString::fromUtf8(kArchivoPorDefecto).split(QLatin1Char('\n'));
    l.removeLast();
    return l;
}

QByteArray unir(const QStringList &l)
{
    QByteArray out;
    for (const QString &s : l)
        out += s.toUtf8() + '\n';
    return out;
}

// Current value of a configuration global as text, by name.
QString valor(const QString &nombre)
{
    const ConfiguracionUnit &c = CONFIGURACION;
    const QMap<QString, QString> m{
        {"MODEUSOPRINCIPAL", MDIPRINCIPAL.MODEUSOPRINCIPAL},
        {"MODEUSO", MDIPRINCIPAL.MODEUSO},
        {"CARPETACOMPARTIDA", c.CARPETACOMPARTIDA},
        {"PASSWORD_CONFIG", c.PASSWORD_CONFIG},
        {"DHCPAUTO", booleanoATexto(c.DHCPAUTO)},
        {"VOLUMEN_TONOS", QString::number(c.VOLUMEN_TONOS)},
        {"GUADARLOGEVENT", booleanoATexto(c.GUADARLOGEVENT)},
        {"USONOFUERADELINEA", booleanoATexto(c.USONOFUERADELINEA)},
        {"USUARIO_QUVOWEB", c.USUARIO_QUVOWEB},
        {"FTPPUERTO", c.FTPPUERTO},
    };
    return m.value(nombre, QStringLiteral("<desconocido>"));
}

} // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT
private slots:
    void init() { resetTodo(); }
    void cleanup() { resetTodo(); }

    void withoutFileBuiltInValuesAndTheirFile()
    {
        TempProgramDir dir;
        dir.write("Organizacion/Organizacion.inc", kOrganizacion);
        CONFIGURACION.FTPPUERTO = QStringLiteral("22"); // not a default: keeps its value
        CARGARCONFIG();
        QCOMPARE(MDIPRINCIPAL.MODEUSOPRINCIPAL, QStringLiteral("Modo Local"));
        QCOMPARE(MDIPRINCIPAL.MODEUSO, QStringLiteral("Modo Local"));
        QCOMPARE(CONFIGURACION.CARPETACOMPARTIDA, QStringLiteral(" "));
        QCOMPARE(CONFIGURACION.COMPARTIDOISLINUX, QStringLiteral(" "));
        QCOMPARE(CONFIGURACION.VOLUMEN_TONOS, 0.25);
        QCOMPARE(CONFIGURACION.SELENVIARBUZON, QStringLiteral("1"));
        QVERIFY(CONFIGURACION.USONOFUERADELINEA);
        QVERIFY(CONFIGURACION.CONEXIONREDOBLIGATORIA);
        QVERIFY(CONFIGURACION.UNIRBIMANUALGRUESAATODAS);
        QVERIFY(CONFIGURACION.GUADARLOGEVENT);
        QVERIFY(!CONFIGURACION.DHCPAUTO);
        QVERIFY(CONFIGURACION.USUARIO_QUVOWEB.isEmpty());
        QCOMPARE(CONFIGURACION.FTPPUERTO, QStringLiteral("22"));
        QCOMPARE(CONFIGURACION.PAIS, QStringLiteral("CO"));

        CONFIGURACION.FTPPUERTO.clear();
        QVERIFY(GUARDARCONFIG());
        QCOMPARE(dir.read("configuracion.txt"), kArchivoPorDefecto);
        QCOMPARE(QFile::permissions(dir.file("configuracion.txt")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    void writeThenLoadGivesTheSameValues()
    {
        TempProgramDir dir;
        dir.write("Organizacion/Organizacion.inc", kOrganizacion);
        ConfiguracionUnit &c = CONFIGURACION;
        MDIPRINCIPAL.MODEUSOPRINCIPAL = QStringLiteral("Gestión Quvo Web");
        c.CARPETACOMPARTIDA = QStringLiteral("//servidor/klov/entrada ");
        c.ID_CONFIG = QStringLiteral("usuario");
        c.PASSWORD_CONFIG = QStringLiteral(" clave con espacios ");
        c.DHCPAUTO = true;
        c.IP_RED = QStringLiteral("192.168.1.20");
        c.MASK_RED = QStringLiteral("255.255.255.0");
        c.PUERTA_RED = QStringLiteral("192.168.1.1");
        c.DNS_P = QStringLiteral("8.8.8.8");
        c.DNS_A = QStringLiteral("8.8.4.4");
        c.LISTCOMBODOCUMENTO = QStringLiteral("CC;TI;CE");
        c.CONSULTORIO_CONFIG = QStringLiteral("3");
        c.COMPARTIDOISLINUX = QStringLiteral("1");
        c.UBUNTUVERSION14SUP = QStringLiteral("0");
        c.VOLUMEN_TONOS = 0.65;
        c.GUADARLOGEVENT = false;
        c.USONOFUERADELINEA = false;
        c.USUARIO_QUVOWEB = QStringLiteral("equipo7");
        c.PASSWORD_QUVOWEB = QStringLiteral("secreto");
        c.SELENVIARBUZON = QStringLiteral("0");
        c.UNIRBIMANUALGRUESAATODAS = false;
        c.DOMINIO_CONFIG = QStringLiteral("CENTRO");
        c.INGRESOMANUALEVALUADOS = true;
        c.FTPCONEXION = true;
        c.FTPPUERTO = QStringLiteral("2222");
        const ConfiguracionUnit antes = c;
        const QByteArray escrito = TEXTOCONFIG();
        QVERIFY(GUARDARCONFIG());

        const QStringList l = QString::fromUtf8(dir.read("configuracion.txt")).split(QLatin1Char('\n'));
        QCOMPARE(l.size(), 29); // 28 lines, each ending with a line feed
        QCOMPARE(l.at(2), QStringLiteral(" "));
        QCOMPARE(l.at(13), QStringLiteral(" "));
        QCOMPARE(l.at(19), QStringLiteral("True"));
        QCOMPARE(l.at(16), QStringLiteral("0.65"));
        QCOMPARE(l.at(21), QStringLiteral("secreto"));

        resetTodo();
        CARGARCONFIG();
        QCOMPARE(MDIPRINCIPAL.MODEUSOPRINCIPAL, QStringLiteral("Gestión Quvo Web"));
        QCOMPARE(MDIPRINCIPAL.MODEUSO, QStringLiteral("Gestión Quvo Web"));
        QCOMPARE(c.PASSWORD_CONFIG, antes.PASSWORD_CONFIG);
        QCOMPARE(c.CARPETACOMPARTIDA, antes.CARPETACOMPARTIDA);
        QCOMPARE(c.VOLUMEN_TONOS, antes.VOLUMEN_TONOS);
        QCOMPARE(c.DHCPAUTO, true);
        QCOMPARE(c.GUADARLOGEVENT, false);
        QCOMPARE(c.USONOFUERADELINEA, false);
        QCOMPARE(c.UNIRBIMANUALGRUESAATODAS, false);
        QCOMPARE(c.INGRESOMANUALEVALUADOS, true);
        QCOMPARE(c.FTPCONEXION, true);
        QCOMPARE(TEXTOCONFIG(), escrito); // every other value came back too
    }

    void lineRules_data()
    {
        QTest::addColumn<int>("linea");
        QTest::addColumn<QString>("contenido");
        QTest::addColumn<QString>("global");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("modo antiguo con blancos") << 0 << "  Stand Alone  " << "MODEUSO" << "Modo Local";
        QTest::newRow("modo carpeta de red") << 0 << "Guardar en Carpeta de Red" << "MODEUSOPRINCIPAL" << "Modo Local";
        QTest::newRow("modo vacio") << 0 << "   " << "MODEUSOPRINCIPAL" << "Modo Local";
        QTest::newRow("modo web recortado") << 0 << " Gestión Quvo Web " << "MODEUSOPRINCIPAL" << "Gestión Quvo Web";
        QTest::newRow("texto sin recortar") << 1 << "  //srv/share  " << "CARPETACOMPARTIDA" << "  //srv/share  ";
        QTest::newRow("clave sin recortar") << 4 << " a b " << "PASSWORD_CONFIG" << " a b ";
        QTest::newRow("texto vacio") << 20 << "" << "USUARIO_QUVOWEB" << "";
        QTest::newRow("volumen vacio es cero") << 16 << "" << "VOLUMEN_TONOS" << "0";
        QTest::newRow("volumen") << 16 << "0.8" << "VOLUMEN_TONOS" << "0.8";
        QTest::newRow("volumen uno") << 16 << "1" << "VOLUMEN_TONOS" << "1";
        QTest::newRow("volumen nan: por defecto") << 16 << "nan" << "VOLUMEN_TONOS" << "0.25";
        QTest::newRow("volumen inf: por defecto") << 16 << "inf" << "VOLUMEN_TONOS" << "0.25";
        QTest::newRow("volumen negativo: por defecto") << 16 << "-0.5" << "VOLUMEN_TONOS" << "0.25";
        QTest::newRow("volumen sobre uno: por defecto") << 16 << "1.5" << "VOLUMEN_TONOS" << "0.25";
        QTest::newRow("volumen 1e308: por defecto") << 16 << "1e308" << "VOLUMEN_TONOS" << "0.25";
        QTest::newRow("booleano minusculas") << 17 << "false" << "GUADARLOGEVENT" << "False";
        QTest::newRow("booleano TRUE") << 5 << "TRUE" << "DHCPAUTO" << "True";
        QTest::newRow("booleano numero 1") << 5 << "1" << "DHCPAUTO" << "True";
        QTest::newRow("booleano numero 0") << 18 << "0" << "USONOFUERADELINEA" << "False";
        QTest::newRow("booleano numero -2") << 5 << "-2" << "DHCPAUTO" << "True";
    }

    void lineRules()
    {
        QFETCH(int, linea);
        QFETCH(QString, contenido);
        QFETCH(QString, global);
        QFETCH(QString, esperado);
        TempProgramDir dir;
        QStringList l = lineasPorDefecto();
        l[linea] = contenido;
        dir.write("configuracion.txt", unir(l));
        CARGARARCHIVOCONFIG();
        QCOMPARE(valor(global), esperado);
    }

    // A station set to the Spanish locale, or to C, writes and reads the gain as "0.25"; the lines
    // after it and the organisation file are read.
    void spanishLocaleKeepsTheNumberForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("es_CO") << "es_CO";
        QTest::newRow("C") << "C";
    }
    void spanishLocaleKeepsTheNumberForm()
    {
        QFETCH(QString, locale);
        const klov::testing::LocaleEstacion estacion(locale);
        TempProgramDir dir;
        dir.write("Organizacion/Organizacion.inc", kOrganizacion);
        CONFIGURACION.VOLUMEN_TONOS = 0.25;
        CONFIGURACION.USONOFUERADELINEA = false;
        QVERIFY(GUARDARCONFIG());
        QCOMPARE(LINEASCONFIG().at(16), QStringLiteral("0.25"));
        CONFIGURACION.VOLUMEN_TONOS = 0.9;
        CONFIGURACION.USONOFUERADELINEA = true;
        CARGARCONFIG();
        QCOMPARE(CONFIGURACION.VOLUMEN_TONOS, 0.25);
        QVERIFY(!CONFIGURACION.USONOFUERADELINEA);
        QVERIFY(!CONFIGURACION.ORG_NOMBRE.isEmpty());
    }

    void badValueStopsLoadingAfterEarlierLines_data()
    {
        QTest::addColumn<int>("linea");
        QTest::addColumn<QString>("contenido");
        QTest::newRow("booleano yes") << 17 << "yes";
        QTest::newRow("booleano con blanco") << 17 << "True ";
        QTest::newRow("volumen no numerico") << 16 << "abc";
    }

    void badValueStopsLoadingAfterEarlierLines()
    {
        QFETCH(int, linea);
        QFETCH(QString, contenido);
        TempProgramDir dir;
        dir.write("Organizacion/Organizacion.inc", kOrganizacion);
        QStringList l = lineasPorDefecto();
        l[1] = QStringLiteral("//nuevo/share");
        l[linea] = contenido;
        l[18] = QStringLiteral("False");
        dir.write("configuracion.txt", unir(l));
        bool lanzada = false;
        try {
            CARGARCONFIG();
        } catch (const ErrorConfiguracion &e) {
            lanzada = true;
            QVERIFY2(e.texto().contains(contenido), qPrintable(e.texto()));
            QVERIFY2(e.texto().contains(QStringLiteral("línea %1").arg(linea + 1)), qPrintable(e.texto()));
        }
        QVERIFY(lanzada);
        QCOMPARE(CONFIGURACION.CARPETACOMPARTIDA, QStringLiteral("//nuevo/share")); // read before the failure
        QVERIFY(CONFIGURACION.USONOFUERADELINEA);                                 // after it: unchanged
        QVERIFY(CONFIGURACION.ORG_NOMBRE.isEmpty());                             // organisation not reached
    }

    void shortFileKeepsMissingValues()
    {
        TempProgramDir dir;
        QStringList l = lineasPorDefecto().mid(0, 17);
        l[16] = QStringLiteral("0.5");
        dir.write("configuracion.txt", unir(l));
        CONFIGURACION.USUARIO_QUVOWEB = QStringLiteral("previo");
        CARGARARCHIVOCONFIG();
        QCOMPARE(CONFIGURACION.VOLUMEN_TONOS, 0.5);
        QVERIFY(CONFIGURACION.GUADARLOGEVENT);
        QVERIFY(CONFIGURACION.USONOFUERADELINEA);
        QCOMPARE(CONFIGURACION.USUARIO_QUVOWEB, QStringLiteral("previo"));
        QCOMPARE(CONFIGURACION.SELENVIARBUZON, QString()); // no built-in value for an existing file

        // CR LF line ends read the same way.
        resetTodo();
        dir.write("configuracion.txt", "Stand Alone\r\n//a/b\r\n");
        CARGARARCHIVOCONFIG();
        QCOMPARE(MDIPRINCIPAL.MODEUSO, QStringLiteral("Modo Local"));
        QCOMPARE(CONFIGURACION.CARPETACOMPARTIDA, QStringLiteral("//a/b"));
    }

    void organisationFile_data()
    {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("valido");
        QTest::newRow("completo") << kOrganizacion << true;
        QTest::newRow("no es JSON") << QByteArray("NOMBRE_ORGANIZACION=x") << false;
        QTest::newRow("arreglo") << QByteArray("[1,2]") << false;
        QTest::newRow("falta URL_LOGO") << QByteArray(kOrganizacion).replace("\"URL_LOGO\"", "\"URL\"") << false;
        QTest::newRow("sin archivo") << QByteArray() << false;
    }

    void organisationFile()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, valido);
        TempProgramDir dir;
        if (!contenido.isEmpty())
            dir.write("Organizacion/Organizacion.inc", contenido);
        if (!valido) {
            QVERIFY_THROWS_EXCEPTION(ErrorConfiguracion, CARGARCONFIG());
            return;
        }
        CARGARCONFIG();
        QCOMPARE(CONFIGURACION.ORG_NOMBRE, QStringLiteral("Centro Norte"));
        QCOMPARE(CONFIGURACION.ORG_CENTROMEDICO, QStringLiteral("CRC Norte"));
        QCOMPARE(CONFIGURACION.ORG_NIT, QStringLiteral("900123")); // a number is read as text
        QCOMPARE(CONFIGURACION.ORG_DIR, QStringLiteral("Calle 1"));
        QCOMPARE(CONFIGURACION.ORG_TEL, QStringLiteral("555"));
        QCOMPARE(CONFIGURACION.ORG_CODIGOS, QStringLiteral("A1"));
        QCOMPARE(CONFIGURACION.ORG_URLLOGO, QStringLiteral("recursos/logo.png"));
    }

    void stationSettingsDefaultsFileAndPrivacy()
    {
        TempProgramDir dir;
        QCOMPARE(ESTACION.PASSWORD_SUDO, QStringLiteral("tovak42"));
        QCOMPARE(ESTACION.CLAVE_INICIALAPP, QStringLiteral("RW8-KFN"));
        QCOMPARE(ESTACION.CLAVE_MODOTEST, QStringLiteral("quilo63"));
        QCOMPARE(ESTACION.PASSWORD_CREDWSC, QStringLiteral("tovak42"));
        QCOMPARE(ESTACION.CLAVEENCRIPELVARO, QStringLiteral("KEWOMB"));
        QCOMPARE(ESTACION.CLAVEENCRITUSKO, QStringLiteral("ZARVIQ"));
        QVERIFY(ESTACION.SETSERIALPANEL.isEmpty());

        dir.write(".estacion", "SETSERIALPANEL=A1234\nPASSWORD_SUDO=otra=clave\nDESCONOCIDO=x\n");
        CARGARAJUSTESESTACION();
        QCOMPARE(ESTACION.SETSERIALPANEL, QStringLiteral("A1234"));
        QCOMPARE(ESTACION.PASSWORD_SUDO, QStringLiteral("otra=clave"));
        QCOMPARE(ESTACION.CLAVE_INICIALAPP, QStringLiteral("RW8-KFN"));

        // Only what differs from the built-in values is written, privately.
        QVERIFY(GUARDARAJUSTESESTACION());
        QCOMPARE(dir.read(".estacion"), QByteArray("SETSERIALPANEL=A1234\nPASSWORD_SUDO=otra=clave\n"));
        QCOMPARE(QFile::permissions(dir.file(".estacion")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    void privateFileReplacesAnOpenOne()
    {
        TempProgramDir dir;
        dir.write(".cred", "viejo\n");
        QFile::setPermissions(dir.file(".cred"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QVERIFY(guardarArchivoPrivado(dir.file(".cred"), "muv\n\nclave\n"));
        QCOMPARE(dir.read(".cred"), QByteArray("muv\n\nclave\n"));
        QCOMPARE(QFile::permissions(dir.file(".cred")),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QVERIFY(!guardarArchivoPrivado(dir.file("no/existe/.cred"), "x"));
    }

    void valueWithLineBreakCannotShiftLines()
    {
        CONFIGURACION.PASSWORD_CONFIG = QStringLiteral("a\nb");
        const QStringList l = LINEASCONFIG();
        QCOMPARE(l.size(), 28);
        QCOMPARE(l.at(4), QStringLiteral("ab"));
    }
};

QTEST_GUILESS_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"
