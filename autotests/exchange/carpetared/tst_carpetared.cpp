// Share paths, the credential choice and the SMB mount of the share-connection thread against a
// recording fake of "gvfs-mount" whose mount root is a temporary folder.
#include "core/principal.h"
#include "exchange/carpetared/carpetared.h"
#include "core/servicios.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {
// Three lines, each closed by a line feed. The mount tests compare the standard input of
// gvfs-mount with these exact bytes, so a lost final line feed would already fail them.
const QString kCred = QStringLiteral("usuario1\nDOMINIO\nclave de red\n");
// Differs from kCred in every line, so the bytes fed to the mount tell which of the two files was
// read.
const QString kCredWsc = QStringLiteral("invitado\nWORKGROUP\nclave-wsc\n");
// Compared whole with the status label, line breaks included: the text shown when the share could
// not be mounted.
const QString kFalla = QStringLiteral("Directorio o Carpeta Compartida en la Red No Existe!!!\r\nO no fue posible Montarla.¡¡¡\r\n"
                                      "Verifique La conexión de red y Reinicie el equipo ó el programa.");
} // namespace

// Each slot sets CONFIGURACION, runs the code under test and then looks in three places: the
// commands the runner recorded, the INTERCAMBIO flags and the text of the status label. Those
// globals are shared by the whole process, so init() resets them before each row.
class TestCarpetaRed : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> m_dir;
    // Stands in front of the "/run/user/..." and "/home/muv/.gvfs/..." paths, so a mount folder
    // made by the fake stays inside a temporary folder.
    std::unique_ptr<QTemporaryDir> m_raiz;
    // Records each command and takes its result from gvfsFalso().
    std::unique_ptr<RecordingRunner> m_runner;
    // Receives the share notices through the callback set in init(); the tests read the last text
    // from it.
    std::unique_ptr<QLabel> m_estado;
    // The fake mounts this address (after "smb:") when fed these credentials: it creates the
    // share's mount folder and, when m_conSubcarpeta, the configured sub-folders in it.
    QString m_direccionAceptada;
    // Compared byte for byte with the command's input. Empty means that the mount is expected to
    // run without credentials.
    QByteArray m_credencialesAceptadas;
    // Full folder of the setting, sub-folder included, as OBTENERRUTACOMPARTIDA returns it.
    QString m_carpetaMontaje;
    // The share's own folder: the parent of m_carpetaMontaje for "//Servidor1/Examenes/Sede", the
    // same folder for "//Servidor1/Examenes".
    QString m_carpetaRecurso;
    bool m_conSubcarpeta = true;

    // Answers each command with the same successful result, even when the address or the
    // credentials are wrong. The one trace of a mount is the folder on disk, so the code under
    // test has to look there to learn whether it worked.
    CommandResult gvfsFalso(const Command &c)
    {
        // The whole argument list must match, not just its first entry: an extra option or a
        // missing closing slash creates no folder.
        if (c.program == u"gvfs-mount" && c.arguments == QStringList{QStringLiteral("smb:") + m_direccionAceptada}
            && c.input == m_credencialesAceptadas) {
            // mkpath() also creates the parents, so the first case yields the share's folder and
            // the sub-folder in it, the second the share's folder alone.
            QDir().mkpath(m_conSubcarpeta ? m_carpetaMontaje : m_carpetaRecurso);
        }
        // An unmount takes the share's folder away with all its content, whatever address follows
        // "-u". value(0) gives an empty string for a command without arguments, where at(0) would
        // fail.
        if (c.program == u"gvfs-mount" && c.arguments.value(0) == u"-u")
            QDir(m_carpetaRecurso).removeRecursively();
        return CommandResult{true, 0, {}, {}};
    }

    // Runs the thread for real and waits until it has ended and freed itself.
    void correrHilo()
    {
        // The pointer turns null when the thread object is destroyed, which is the sign that the
        // run is over. A plain pointer would dangle, since the object frees itself.
        QPointer<TMyThread> hilo = new TMyThread(true);
        hilo->start();
        // The macro keeps the event loop turning while it waits. Deletions and label updates
        // posted to the main thread need that loop; a blocking wait would hold them up.
        QTRY_VERIFY_WITH_TIMEOUT(hilo.isNull(), 10000);
    }

private slots:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // the settings, flags or commands of the one before it.
    void init()
    {
        m_dir = std::make_unique<TempProgramDir>();
        m_raiz = std::make_unique<QTemporaryDir>();
        // Must come before a test asks for a mount folder: OBTENERRUTACOMPARTIDA puts this root in
        // front of its result.
        setRaizGvfs(m_raiz->path());
        m_runner = std::make_unique<RecordingRunner>();
        // From here on commands go to the fake, which reads the m_ fields at call time; a test may
        // set them at any point before its run.
        m_runner->answer = [this](const Command &c) { return gvfsFalso(c); };
        m_estado = std::make_unique<QLabel>();
        // The lambda writes to the label of this row and is taken out again in cleanup().
        setAvisoCarpetaRed([this](const QString &t) { m_estado->setText(t); });
        CONFIGURACION.reset();
        MDIPRINCIPAL.reset();
        INTERCAMBIO.reset();
        // Both credential files exist by default. A wrong choice therefore shows up as wrong bytes
        // on the mount's input and not as a file that cannot be read.
        m_dir->write(".cred", kCred.toUtf8());
        m_dir->write(".credwsc", kCredWsc.toUtf8());
        m_conSubcarpeta = true;
    }
    // Takes back what init() set process-wide: the notice callback and the gvfs root go back to
    // none, and the runner is destroyed.
    void cleanup()
    {
        setAvisoCarpetaRed(nullptr);
        setRaizGvfs(QString());
        m_runner.reset();
    }

    // The mount address and both mount folders of a share setting.
    void sharePaths_data()
    {
        // "newer" is the folder for the layout value "1", "older" the one for the other values
        // tried in sharePaths().
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("newer");
        QTest::addColumn<QString>("older");
        // The host is put in lower case everywhere. The share keeps its case in the address when
        // nothing follows it ("Examenes") but is lowered in both folders ("examenes").
        QTest::newRow("share") << "//Servidor1/Examenes" << "//servidor1/Examenes/"
                               << "/run/user/1000/gvfs/smb-share:server=servidor1,share=examenes/"
                               << "/home/muv/.gvfs/examenes en servidor1/";
        // A closing slash in the setting changes nothing: the result is that of the row above,
        // with one slash at the end.
        QTest::newRow("share, closing slash") << "//Servidor1/Examenes/" << "//servidor1/Examenes/"
                                              << "/run/user/1000/gvfs/smb-share:server=servidor1,share=examenes/"
                                              << "/home/muv/.gvfs/examenes en servidor1/";
        // With a rest behind the share, the address lowers the share too, while "Sede Norte/Dia"
        // keeps its case and its blank.
        QTest::newRow("rest with blanks") << "//Servidor1/Examenes/Sede Norte/Dia" << "//servidor1/examenes/Sede Norte/Dia/"
                                          << "/run/user/1000/gvfs/smb-share:server=servidor1,share=examenes/Sede Norte/Dia/"
                                          << "/home/muv/.gvfs/examenes en servidor1/Sede Norte/Dia/";
        QTest::newRow("rest, closing slash") << "//Servidor1/Examenes/Sede Norte/" << "//servidor1/examenes/Sede Norte/"
                                             << "/run/user/1000/gvfs/smb-share:server=servidor1,share=examenes/Sede Norte/"
                                             << "/home/muv/.gvfs/examenes en servidor1/Sede Norte/";
        // No slash follows "//Servidor1", so the host is empty and the name counts as the share.
        // The address is then "//" + "" + "/" + "Servidor1" + "/", which gives three slashes in
        // front.
        QTest::newRow("host only") << "//Servidor1" << "///Servidor1/" << "/run/user/1000/gvfs/smb-share:server=,share=servidor1/"
                                   << "/home/muv/.gvfs/servidor1 en /";
        // Host and share are both empty, so the slashes alone remain: "//" + "/" + "/" makes four.
        QTest::newRow("two slashes") << "//" << "////" << "/run/user/1000/gvfs/smb-share:server=,share=/"
                                     << "/home/muv/.gvfs/ en /";
        // A doubled closing slash is not folded into one: "r//" comes out as "r//".
        QTest::newRow("two closing slashes") << "//S/E/r//" << "//s/e/r//" << "/run/user/1000/gvfs/smb-share:server=s,share=e/r//"
                                             << "/home/muv/.gvfs/e en s/r//";
        // Lower case is applied to ASCII letters alone: "SÉRVER" becomes "sÉrver" and "Ñandú"
        // stays as it is.
        QTest::newRow("accents kept") << "//SÉRVER/Ñandú" << "//sÉrver/Ñandú/" << "/run/user/1000/gvfs/smb-share:server=sÉrver,share=Ñandú/"
                                      << "/home/muv/.gvfs/Ñandú en sÉrver/";
        // The setting is not trimmed. With a blank in front it does not begin with "//", and the
        // address and both folders are empty; the next two rows end the same way.
        QTest::newRow("leading blank") << " //Servidor1/Examenes" << "" << "" << "";
        QTest::newRow("backslashes") << "\\\\Servidor1\\Examenes" << "" << "" << "";
        QTest::newRow("empty") << "" << "" << "" << "";
    }
    void sharePaths()
    {
        QFETCH(QString, setting);
        QFETCH(QString, address);
        QFETCH(QString, newer);
        QFETCH(QString, older);
        // Takes back the temporary root of init(), because the expected folders are the bare
        // system paths.
        setRaizGvfs(QString());
        QCOMPARE(OBTENERRUTADECONEXION(setting), address);
        QCOMPARE(OBTENERRUTACOMPARTIDA(setting, QStringLiteral("1")), newer);
        // Any of these three values gives the older layout; a blank or unset option must not be
        // read as the newer one.
        for (const QString &otro : {QStringLiteral("0"), QStringLiteral(" "), QString()})
            QCOMPARE(OBTENERRUTACOMPARTIDA(setting, otro), older);
    }

    // The rows spell out the rule: a user that is not blank gives ".cred"; without one, the newer
    // layout with a share that is not on Linux gives ".credwsc"; the remaining cases give no file.
    void credentialChoice_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("ubuntu14");
        QTest::addColumn<QString>("enLinux");
        QTest::addColumn<QString>("file");
        QTest::newRow("user, any layout") << "usuario1" << "0" << "1" << ".cred";
        QTest::newRow("user, newer, windows") << "usuario1" << "1" << "0" << ".cred";
        // Three blanks are not a user name. Without trimming, this row would end with ".cred".
        QTest::newRow("blank user counts as none") << "   " << "1" << "0" << ".credwsc";
        // Differs from the row above in the Linux flag as well as the blanks: for a Linux share no
        // guest file is used.
        QTest::newRow("no user, newer, linux") << "" << "1" << "1" << "";
        QTest::newRow("no user, older") << "" << "0" << "0" << "";
    }
    void credentialChoice()
    {
        QFETCH(QString, user);
        QFETCH(QString, ubuntu14);
        QFETCH(QString, enLinux);
        QFETCH(QString, file);
        // The file name is joined to the folder as it stands, so the folder must bring its closing
        // slash. No file is an empty string, not the bare folder.
        QCOMPARE(ARCHIVOCREDENCIALES(QStringLiteral("/p/"), user, ubuntu14, enLinux),
                 file.isEmpty() ? QString() : QStringLiteral("/p/") + file);
    }

    // The thread mounts the share with the chosen credentials on standard input, in both desktop
    // layouts; a share whose configured sub-folder is missing counts as not mounted and is
    // unmounted with the same address and credentials.
    void threadMountsTheShare_data()
    {
        // The user decides between ".cred" and the other cases, the layout decides the mount
        // folder and, without a user, whether ".credwsc" is read.
        QTest::addColumn<QString>("ubuntu14");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("subfolder");
        QTest::newRow("newer layout, user") << "1" << "usuario1" << true;
        QTest::newRow("older layout, user") << "0" << "usuario1" << true;
        QTest::newRow("newer layout, windows share, no user") << "1" << "" << true;
        // No credential file applies here, yet the mount still runs, with nothing on its standard
        // input.
        QTest::newRow("older layout, no user") << "0" << "" << true;
        // The share itself mounts, but "Sede" is not in it, so the run must end as a failure.
        QTest::newRow("sub-folder missing") << "1" << "usuario1" << false;
    }
    void threadMountsTheShare()
    {
        QFETCH(QString, ubuntu14);
        QFETCH(QString, user);
        QFETCH(bool, subfolder);
        auto &c = CONFIGURACION;
        // A setting with a sub-folder, so that the share's folder and the configured folder differ
        // and the missing sub-folder can be told from a missing share.
        c.CARPETACOMPARTIDA = QStringLiteral("//Servidor1/Examenes/Sede");
        c.ID_CONFIG = user;
        c.UBUNTUVERSION14SUP = ubuntu14;
        c.COMPARTIDOISLINUX = QStringLiteral("0");
        m_direccionAceptada = QStringLiteral("//servidor1/examenes/Sede/");
        // Mirrors the credential rule for a Windows share: a user gives kCred, no user with "1"
        // gives kCredWsc, no user with "0" gives no bytes at all.
        m_credencialesAceptadas = user.isEmpty() ? (ubuntu14 == u"1" ? kCredWsc.toUtf8() : QByteArray()) : kCred.toUtf8();
        // The one-argument form takes the layout from CONFIGURACION, so UBUNTUVERSION14SUP has to
        // be set before this call.
        m_carpetaMontaje = OBTENERRUTACOMPARTIDA(c.CARPETACOMPARTIDA);
        // Guards the fake itself: were the folder outside the temporary root, gvfsFalso() would
        // create and remove folders in the real system paths.
        QVERIFY(m_carpetaMontaje.startsWith(m_raiz->path() + (ubuntu14 == u"1" ? "/run/user/1000/gvfs/smb-share:server=servidor1,share=examenes/"
                                                                               : "/home/muv/.gvfs/examenes en servidor1/")));
        // Cuts the five characters of "Sede/" from the end and leaves the share's folder with its
        // closing slash.
        m_carpetaRecurso = m_carpetaMontaje.left(m_carpetaMontaje.size() - QStringLiteral("Sede/").size());
        m_conSubcarpeta = subfolder;
        INTERCAMBIO.FTPCONEXIONOK = true; // an SMB run leaves it alone

        correrHilo();

        const QByteArray credenciales = m_credencialesAceptadas;
        // Leaves the test when no command ran; at(0) below needs at least one entry.
        QVERIFY(m_runner->commands.size() >= 1);
        QCOMPARE(m_runner->commands.at(0).arguments, QStringList{"smb://servidor1/examenes/Sede/"});
        QCOMPARE(m_runner->commands.at(0).input, credenciales);
        // init() has reset this field, so the value comes from the thread's run.
        QCOMPARE(MDIPRINCIPAL.PATHDIRNAME, m_dir->path());
        QVERIFY(INTERCAMBIO.FTPCONEXIONOK);
        if (subfolder) {
            QCOMPARE(m_runner->commands.size(), 1);
            QVERIFY(INTERCAMBIO.CARPETAREDCONECTADA && INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE);
            QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, m_carpetaMontaje);
            QCOMPARE(m_estado->text(), QStringLiteral("Carpeta de Red Conectada"));
        } else {
            // One mount and one unmount: the failed check is not followed by a second try.
            QCOMPARE(m_runner->commands.size(), 2);
            QCOMPARE(m_runner->commands.at(1).program, QStringLiteral("gvfs-mount"));
            QCOMPARE(m_runner->commands.at(1).arguments, (QStringList{"-u", "smb://servidor1/examenes/Sede/"}));
            QCOMPARE(m_runner->commands.at(1).input, credenciales);
            QVERIFY(!INTERCAMBIO.CARPETAREDCONECTADA && !INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE);
            // After a failure the local folder is the program folder, not the path of a share that
            // is not there.
            QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, m_dir->path());
            QCOMPARE(m_estado->text(), kFalla);
            // gvfsFalso() removes this folder on "-u" alone, so its absence shows that the unmount
            // came after the mount.
            QVERIFY(!QFileInfo::exists(m_carpetaRecurso));
        }
    }

    // A blank setting: no command and both flags cleared; a credential file that cannot be read:
    // the mount does not run; the same-thread mount changes no flag.
    void mountWithoutWork()
    {
        // Five runs in a row on one state; the flags and the folder left by one step are the
        // starting point of the next.
        auto &c = CONFIGURACION;
        // Set to the opposite of what is expected, so that the blank setting has to clear it
        // actively.
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = QStringLiteral("/antes/");
        c.CARPETACOMPARTIDA = QStringLiteral("   ");
        m_estado->setText(QStringLiteral("antes"));
        correrHilo();
        QVERIFY(m_runner->commands.isEmpty());
        QVERIFY(!INTERCAMBIO.CARPETAREDCONECTADA);
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, QStringLiteral("/antes/"));
        // The old notice is replaced by an empty text, not left standing.
        QCOMPARE(m_estado->text(), QString());

        c.CARPETACOMPARTIDA = QStringLiteral("//Servidor1/Examenes");
        c.ID_CONFIG = QStringLiteral("usuario1");
        // The configured user asks for ".cred", which is now missing. The expected result is no
        // command at all, not a mount without credentials.
        QFile::remove(m_dir->file(".cred"));
        // The direct call below does not go through the thread, so the test gives it the program
        // folder itself.
        MDIPRINCIPAL.PATHDIRNAME = m_dir->path();
        CONEXIONCARPETAREDSINHILO();
        QVERIFY(m_runner->commands.isEmpty());

        m_dir->write(".cred", kCred.toUtf8());
        m_direccionAceptada = QStringLiteral("//servidor1/Examenes/");
        m_credencialesAceptadas = kCred.toUtf8();
        // The setting names no sub-folder, so both folders are the same one.
        m_carpetaMontaje = m_carpetaRecurso = OBTENERRUTACOMPARTIDA(c.CARPETACOMPARTIDA);
        CONEXIONCARPETAREDSINHILO();
        QCOMPARE(m_runner->lines(), QStringList{"gvfs-mount smb://servidor1/Examenes/"});
        QVERIFY(QFileInfo(m_carpetaMontaje).isDir());
        // The mount folder exists now, but the flag and the local folder keep the values from
        // before: this call mounts and leaves the state to its caller.
        QVERIFY(!INTERCAMBIO.CARPETAREDCONECTADA);
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, QStringLiteral("/antes/"));

        // SFTP mode never mounts: the SFTP account is no share account.
        m_runner->commands.clear();
        c.FTPCONEXION = true;
        CONEXIONCARPETAREDSINHILO();
        QVERIFY(m_runner->commands.isEmpty());
        c.FTPCONEXION = false;

        // A setting that does not begin with "//" mounts "smb:" alone and fails.
        c.CARPETACOMPARTIDA = QStringLiteral("\\\\Servidor1\\Examenes");
        m_runner->commands.clear();
        correrHilo();
        // The address for such a setting is empty (row "backslashes" of sharePaths), which leaves
        // "smb:". The failed mount is followed by its unmount here too.
        QCOMPARE(m_runner->lines(), (QStringList{"gvfs-mount smb:", "gvfs-mount -u smb:"}));
        QCOMPARE(m_estado->text(), kFalla);
    }

    // SFTP mode with a setting whose host is not a host name: no script runs, the check fails
    // and no probe is left behind; the SMB flags stay as they were.
    void sftpCheckRefusesBadHost_data()
    {
        QTest::addColumn<QString>("setting");
        // Without a slash behind the name the host is read as empty, as the row "no folder" of
        // sftpDestination shows.
        QTest::newRow("no host") << "//Servidor1";
        QTest::newRow("shell characters") << "//srv;reboot/examenes";
        // A host beginning with a dash would be read as an option by ssh.
        QTest::newRow("option") << "//-oProxyCommand=x/examenes";
    }
    void sftpCheckRefusesBadHost()
    {
        QFETCH(QString, setting);
        CONFIGURACION.FTPCONEXION = true;
        CONFIGURACION.CARPETACOMPARTIDA = setting;
        // Starts as true, so the failing check has to clear it; the SMB flag below starts as true
        // and has to survive.
        INTERCAMBIO.FTPCONEXIONOK = true;
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        correrHilo();
        QVERIFY(m_runner->commands.isEmpty());
        QVERIFY(!INTERCAMBIO.FTPCONEXIONOK);
        QVERIFY(INTERCAMBIO.CARPETAREDCONECTADA);
        QCOMPARE(m_estado->text(), QStringLiteral("Error en Verificación conexión FTP."));
        // The check works with probe files in these two local folders; both must be empty when it
        // has failed.
        QCOMPARE(QDir(m_dir->file("Input")).entryList(QDir::Files) + QDir(m_dir->file("Output")).entryList(QDir::Files),
                 QStringList());
    }

    // Outside names that must not become a path or an SFTP command line.
    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("identification") << "CC12345" << true;
        QTest::newRow("summary name") << "CC12345_1768473005.dat" << true;
        // A blank is allowed here, although ESVALORSEGUROARCHIVO refuses it in a value.
        QTest::newRow("blank inside") << "CC 123" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("separator") << "CC1/../x" << false;
        QTest::newRow("backslash") << "CC1\\x" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("wildcard") << "CC*" << false;
        QTest::newRow("question mark") << "CC?1" << false;
        QTest::newRow("bracket") << "CC[1]" << false;
        // A line feed would end the batch line and start a second command, here "rm x".
        QTest::newRow("line feed") << "CC1\nrm x" << false;
        QTest::newRow("quote") << "CC1\"x" << false;
        QTest::newRow("option") << "-rf" << false;
        QTest::newRow("comment") << "imp-ssh-keys#1" << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(ESNOMBREARCHIVOSEGURO(name), safe);
    }

    // The three name checks against hostile names, each for what reads the name next: a whole
    // name of an sftp batch (ESNOMBREARCHIVOSEGURO), a value put into names, batches and
    // hand-over lines (ESVALORSEGUROARCHIVO), a whole name read only as a local path
    // (ESNOMBRELOCALSEGURO). Length is the file system's to refuse.
    void nameChecksByReader_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("lote");
        QTest::addColumn<bool>("valor");
        QTest::addColumn<bool>("local");
        QTest::newRow("plain") << "CC12345_9" << true << true << true;
        // An empty value passes, while an empty whole name names no file and fails both other
        // checks.
        QTest::newRow("empty") << "" << false << true << false;
        QTest::newRow("dot dot") << ".." << false << false << false;
        // Two dots are refused anywhere in the name, even where they are no parent folder.
        QTest::newRow("dot dot inside") << "a..b" << false << false << false;
        QTest::newRow("slash") << "CC1/x" << false << false << false;
        QTest::newRow("backslash") << "CC1\\x" << false << false << false;
        // Harmful just at the start of a whole batch name. As a value it is accepted, and a local
        // path has a folder in front of it.
        QTest::newRow("leading dash") << "-rf" << false << true << true;
        QTest::newRow("leading dot") << ".oculto" << false << true << true;
        QTest::newRow("line feed") << "CC1\nrm x" << false << false << false;
        QTest::newRow("carriage return") << "CC1\r" << false << false << false;
        // QStringLiteral keeps the characters behind the NUL; from a plain literal the name would
        // end at "CC1" and pass.
        QTest::newRow("NUL") << QStringLiteral("CC1\0x") << false << false << false;
        QTest::newRow("tab") << "CC\t1" << false << false << false;
        QTest::newRow("DEL") << "CC\x7f" << false << false << false;
        QTest::newRow("C1 next line") << QStringLiteral("CC\u00851") << true << false << true;
        QTest::newRow("double quote") << "CC1\"x" << false << false << true;
        QTest::newRow("single quote") << "CC1'x" << false << false << true;
        QTest::newRow("blank") << "CC 1" << true << false << true;
        QTest::newRow("no-break space") << QStringLiteral("CC\u00A01") << true << false << true;
        // The comma separates the fields of a record line, so the value check refuses it while a
        // whole name may hold it.
        QTest::newRow("comma") << "CC1,2" << true << false << true;
        QTest::newRow("pattern") << "CC*" << false << false << true;
        QTest::newRow("comment") << "CC#1" << false << false << true;
        QTest::newRow("non-ASCII") << QStringLiteral("Peña_Ñandú") << true << true << true;
        QTest::newRow("very long") << QString(300, QLatin1Char('a')) << true << true << true;
    }
    void nameChecksByReader()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, lote);
        QFETCH(bool, valor);
        QFETCH(bool, local);
        QCOMPARE(ESNOMBREARCHIVOSEGURO(nombre), lote);
        QCOMPARE(ESVALORSEGUROARCHIVO(nombre), valor);
        QCOMPARE(ESNOMBRELOCALSEGURO(nombre), local);
    }

    void sftpDestination_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("folder");
        // The host keeps its case here, unlike in the SMB address, and the folder gets a slash at
        // both ends.
        QTest::newRow("folder") << "//Servidor1/srv/examenes" << "Servidor1" << "/srv/examenes/";
        QTest::newRow("closing slash") << "//Servidor1/srv/" << "Servidor1" << "/srv/";
        // No slash after the first two characters: the host stays empty and the whole name falls
        // to the folder.
        QTest::newRow("no folder") << "//Servidor1" << "" << "Servidor1/";
        // The first two characters are dropped without a look at them: "xxhost/data" leaves "host"
        // and "/data/".
        QTest::newRow("first two dropped") << "xxhost/data" << "host" << "/data/";
    }
    void sftpDestination()
    {
        QFETCH(QString, setting);
        QFETCH(QString, host);
        QFETCH(QString, folder);
        const DestinoSftp d = LEERDESTINOSFTP(setting);
        QCOMPARE(d.host, host);
        QCOMPARE(d.carpeta, folder);
    }

    // The helper script gets the password only in SSHPASS; a host that is not a host name or a
    // path with a line break runs nothing.
    void sftpCallForm()
    {
        // The user, the password and the host differ from each other, so a swapped field would
        // show in the argument list below.
        ParametrosSftp p{QStringLiteral("2222"), QStringLiteral("muv"), QStringLiteral("s3creta clave"),
                         QStringLiteral("sftp.centro-1.local"), QStringLiteral("/srv/")};
        QVERIFY(EJECUTARSFTP(p, QStringLiteral("copytoserver"), {QStringLiteral("/srv/Output/"), QStringLiteral("/p/a b.dat")}));
        QCOMPARE(m_runner->commands.size(), 1);
        const Command cmd = m_runner->commands.at(0);
        QCOMPARE(cmd.program, QStringLiteral("./sftp_command"));
        // Order of the call: operation, "-", port, user, host, then the operation's own arguments.
        // A path with a blank stays one argument.
        QCOMPARE(cmd.arguments, (QStringList{"copytoserver", "-", "2222", "muv", "sftp.centro-1.local", "/srv/Output/", "/p/a b.dat"}));
        // The program is given as "./sftp_command", so it is found through the working directory.
        QCOMPARE(cmd.workingDirectory, m_dir->path());
        QCOMPARE(cmd.environment.value(QStringLiteral("SSHPASS")), QStringLiteral("s3creta clave"));
        QVERIFY(!cmd.arguments.join(u' ').contains(QLatin1String("s3creta")));
        // The display text is checked apart from the arguments, because it could be shown or
        // logged.
        QVERIFY(!cmd.display().contains(QLatin1String("s3creta")));

        for (const QString &host : {QStringLiteral(""), QStringLiteral("srv;reboot"), QStringLiteral("-oProxyCommand=x"),
                                    QStringLiteral("srv name")}) {
            p.host = host;
            QVERIFY(!EJECUTARSFTP(p, QStringLiteral("mkdir"), {QStringLiteral("/srv/"), QStringLiteral("Input")}));
        }
        // A valid host again, so that the line breaks below are the sole reason for a refusal.
        p.host = QStringLiteral("srv");
        QVERIFY(!EJECUTARSFTP(p, QStringLiteral("deletefile"), {QStringLiteral("/srv/Input/x\nrm *")}));
        QVERIFY(!EJECUTARSFTP(p, QStringLiteral("deletefile"), {QStringLiteral("/srv/Input/x\rrm *")}));
        p.usuario = QStringLiteral("-oProxyCommand=x");
        QVERIFY(!EJECUTARSFTP(p, QStringLiteral("deletefile"), {QStringLiteral("/srv/Input/x")}));
        // Still the one command of the first call: each refused call returned false before it
        // started anything.
        QCOMPARE(m_runner->commands.size(), 1);
    }
};

// The tests create QLabel objects, which need the application object this macro sets up. The
// include below brings in the meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestCarpetaRed)
#include "tst_carpetared.moc"
