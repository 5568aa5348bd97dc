// PDF export and summary files: to the mounted share or through the SFTP helper.
#include "examenfixture.h"
#include "core/servicios.h"
#include "results/almacen/basedatos.h"
#include "results/reportes/exportar.h"
#include "results/almacen/registroexamen.h"
#include "results/reportes/reportehtml.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/sftp.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

// Runs the exam export against a temporary program folder, a temporary share and a recording
// command runner, and checks what the operator, the disk and the database end up with. init()
// builds a fresh station with one stored exam before each test and cleanup() tears it down, so
// tests share no files or settings. Most tests set the connection flags and local share folder in
// INTERCAMBIO, call EXPORTARPDF() or ENVIARARCHPLANODOCUMENTO(), then compare recorded commands,
// dialog texts, files and the ENVIADORED mark. responder() plays the converter and the SFTP
// helper; one test swaps in the real converter instead.
class TestExportar : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_share;
    ExamenFixture fx;
    QStringList m_existiaAlSubir; // local PDF present when each "copytoserver" ran
    bool m_servidorTiene = true;  // the SFTP fetch-back finds the file

    // Document type, document number and saved stamp joined as the export names its files: "CC",
    // "123", "_" and 1768473005. It must agree with the values init() puts in MDIPRINCIPAL, or the
    // file checks look for names that were never written.
    QString base() const { return QStringLiteral("CC123_1768473005"); }

    // The fake system: the converter writes the PDF; the helper's fetch-back writes the uploaded
    // file at the local name asked for.
    CommandResult responder(const Command &c)
    {
        // The two arguments are the HTML input and the PDF output, so argument 1 is the file to
        // create. The fake text ends in the end-of-file marker because the export rejects a PDF
        // without it.
        if (c.program == u"/usr/bin/wkhtmltopdf" && c.arguments.size() == 2) {
            QFile f(c.arguments.at(1));
            if (f.open(QIODevice::WriteOnly))
                f.write("%PDF-1.4 fake\n%%EOF\n");
        } else if (c.program == u"./sftp_command" && c.arguments.value(0) == u"copytoserver") {
            // Argument 6 is the local file in both helper commands. Recording its existence at the
            // moment of the call is what lets a test prove the order of upload and removal, which
            // the final state of the disk cannot show.
            m_existiaAlSubir << (QFileInfo::exists(c.arguments.value(6)) ? QStringLiteral("si") : QStringLiteral("no"));
        } else if (c.program == u"./sftp_command" && c.arguments.value(0) == u"copytolocal" && m_servidorTiene) {
            // The server holds what was uploaded from "Output/"; it lands at the name asked for.
            const QString nombre = c.arguments.value(5).section(u'/', -1);
            // Argument 5 is the full remote path, of which only the last part is kept:
            // "/exams/station1/Output/X.pdf" is taken from "Output/X.pdf" in the program folder.
            // QFile::copy fails when the source is missing, so a file that was never produced also
            // counts as not found on the server.
            QFile::copy(m_dir->file("Output/" + nombre), c.arguments.value(6));
        }
        // Success is reported even when the fetch-back delivered nothing. The absence of the
        // fetched file is then the only sign of failure, and the export has to look for it rather
        // than rely on the exit code.
        return CommandResult{true, 0, {}, {}};
    }
    // Keeps the helper calls in the order they ran and leaves out the converter's. Each call
    // becomes one text joined with "|", so a single comparison covers argument count, order and
    // content.
    QStringList sftpLines() const
    {
        QStringList l;
        for (const Command &c : m_runner->commands)
            if (c.program == u"./sftp_command")
                l << c.arguments.join(u'|');
        return l;
    }

private slots:
    void init()
    {
        m_runner = std::make_unique<RecordingRunner>();
        // The answer function reads m_dir and m_servidorTiene at call time, so a test can change
        // m_servidorTiene after init() and still affect the next export.
        m_runner->answer = [this](const Command &c) { return responder(c); };
        m_dir = std::make_unique<TempProgramDir>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_share = std::make_unique<QTemporaryDir>();
        m_existiaAlSubir.clear();
        m_servidorTiene = true;
        VERIFICARCREAR_DB();
        // Commands recorded during database creation are dropped, so index 0 in the tests is the
        // first command of the export itself.
        m_runner->commands.clear();
        {
            // The inner block closes the connection before the test starts. cleanup() requires
            // that no named connection is left, which would also catch one left open by the
            // export.
            DbConnection db;
            fx.completo(db, QStringLiteral("pr_"));
        }
        // A minimal template is enough for the faked converter, which never reads the HTML. The
        // test with the real converter overwrites it with the shipped one.
        m_dir->write("BD_PRINCIPAL/reporte.html", "<html><body>[doc] [nombres] [AC_TMRR_T]</body></html>");
        MDIPRINCIPAL.reset();
        // The export finds its exam through these globals, so they must match the row the fixture
        // has just stored.
        MDIPRINCIPAL.TIPODOC = fx.tipo;
        MDIPRINCIPAL.NUMERODOCUMENTO = fx.documento;
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = fx.examen;
        MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO = 1768473005;
        CONFIGURACION.reset();
        CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//srv/exams/station1");
        CONFIGURACION.ID_CONFIG = QStringLiteral("operador");
        CONFIGURACION.PASSWORD_CONFIG = QStringLiteral("s3cr3t");
        CONFIGURACION.FTPPUERTO = QStringLiteral("2222");
        INTERCAMBIO.reset();
    }
    void cleanup()
    {
        // Checked first, while the program folder still exists. The objects are then released in
        // the reverse of the order in which init() created them.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        INTERCAMBIO.reset();
        m_share.reset();
        m_dialogs.reset();
        m_dir.reset();
        m_runner.reset();
    }

    void remoteFolder_data()
    {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("carpeta");
        // The host is the part between the double slash and the next slash; the rest becomes the
        // remote folder, which gains a closing slash if it lacks one. "//srv/exams" gives "srv"
        // and "/exams/", so a file name can be appended directly.
        QTest::newRow("folders") << "//srv/exams/station1" << "srv" << "/exams/station1/";
        QTest::newRow("no trailing slash") << "//srv/exams" << "srv" << "/exams/";
        QTest::newRow("trailing slash") << "//10.0.0.5/a/" << "10.0.0.5" << "/a/";
        // No folder after the host: the export reads the setting as the SFTP check does (host
        // empty), so it never sends to a server the check did not pass.
        QTest::newRow("host only") << "//srv" << "" << "srv/";
    }
    void remoteFolder()
    {
        QFETCH(QString, direccion);
        QFETCH(QString, host);
        QFETCH(QString, carpeta);
        CONFIGURACION.CARPETACOMPARTIDA = direccion;
        const ParametrosSftp d = parametrosSftpConfigurados();
        QCOMPARE(d.host, host);
        QCOMPARE(d.carpeta, carpeta);
    }

    // Mounted share: the PDF ends on the share, the program folder keeps no copy, the row is marked.
    void pdfToMountedShare()
    {
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        // QTemporaryDir gives its path without a closing slash, and file names are appended
        // straight to this setting, so the slash must be added here.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_share->path() + u'/';
        // A leftover page of the same name must neither stop the export nor survive it.
        m_dir->write("Output/" + base().toUtf8() + ".html", "old");
        EXPORTARPDF();
        // A single command means that only the converter ran: with a mounted share alone, the SFTP
        // helper is not called.
        QCOMPARE(m_runner->commands.size(), 1);
        QCOMPARE(m_runner->commands.at(0).arguments,
                 (QStringList{m_dir->file("Output/" + base() + ".html"), m_dir->file("Output/" + base() + ".pdf")}));
        QVERIFY(QFileInfo::exists(m_share->filePath("Output/" + base() + ".pdf")));
        QVERIFY(!QFileInfo::exists(m_dir->file("Output/" + base() + ".pdf")));
        QVERIFY(!QFileInfo::exists(m_dir->file("Output/" + base() + ".html")));
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen").value("ENVIADORED").toString(), QStringLiteral("S"));
        QCOMPARE(m_dialogs->texts(), QStringList{"El PDF fue exportado con Exito."});
        // Exporting again gives the same names and replaces the share file (an older copy there
        // gives way to the new PDF).
        const QString enRed = m_share->filePath("Output/" + base() + ".pdf");
        {
            // The block closes the file, so the old text is on disk before the second export. The
            // test then needs a true replacement, since QFile::copy and QFile::rename refuse an
            // existing target.
            QFile viejo(enRed);
            QVERIFY(viejo.open(QIODevice::WriteOnly | QIODevice::Truncate));
            viejo.write("copia anterior");
        }
        EXPORTARPDF();
        // Comparing the whole listing also shows that no second or temporary file is left beside
        // the PDF.
        QCOMPARE(QDir(m_share->filePath("Output")).entryList(QDir::Files), QStringList{base() + ".pdf"});
        QFile nuevo(enRed);
        QVERIFY(nuevo.open(QIODevice::ReadOnly));
        QCOMPARE(nuevo.readAll(), QByteArray("%PDF-1.4 fake\n%%EOF\n"));
    }

    // SFTP: uploaded and fetched back into Temp/; the local PDF is kept; the password only in SSHPASS.
    void pdfThroughSftp()
    {
        INTERCAMBIO.FTPCONEXIONOK = true;
        // In SFTP mode the local share folder is the program folder itself, so the PDF is already
        // in its final local place and has to stay there.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_dir->path();
        EXPORTARPDF();
        const QString pdf = m_dir->file("Output/" + base() + ".pdf");
        // The upload names a remote folder ending in a slash, while the fetch-back names the full
        // remote file. The fetched copy goes to Temp/ so that it cannot be mistaken for the
        // original in Output/, whose presence would prove nothing about the server.
        QCOMPARE(sftpLines(),
                 (QStringList{"copytoserver|-|2222|operador|srv|/exams/station1/Output/|" + pdf,
                              "copytolocal|-|2222|operador|srv|/exams/station1/Output/" + base() + ".pdf|" + m_dir->file("Temp/" + base() + ".pdf")}));
        for (const Command &c : m_runner->commands) {
            if (c.program != u"./sftp_command")
                continue;
            // The helper is started by a relative name, "./sftp_command", so it is found only when
            // the working directory is the program folder.
            QCOMPARE(c.workingDirectory, m_dir->path());
            QCOMPARE(c.environment.value("SSHPASS"), QStringLiteral("s3cr3t"));
            QVERIFY(!c.arguments.contains(QStringLiteral("s3cr3t")));
        }
        QVERIFY(QFileInfo::exists(pdf));
        // The fetched copy serves only as confirmation and is removed afterwards.
        QVERIFY(!QFileInfo::exists(m_dir->file("Temp/" + base() + ".pdf")));
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen").value("ENVIADORED").toString(), QStringLiteral("S"));
        QCOMPARE(m_dialogs->texts(), QStringList{"El PDF fue exportado con Exito."});
    }

    // A failed fetch-back is silent and leaves the mark as it was.
    void sftpFailureIsSilent()
    {
        INTERCAMBIO.FTPCONEXIONOK = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_dir->path();
        // Both helper calls still report success here; only the file in Temp/ is missing. "N" is
        // the value the exam row had before the export.
        m_servidorTiene = false;
        EXPORTARPDF();
        QVERIFY(m_dialogs->requests.isEmpty());
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen").value("ENVIADORED").toString(), QStringLiteral("N"));
        QVERIFY(QFileInfo::exists(m_dir->file("Output/" + base() + ".pdf")));
    }

    // Share and SFTP both on: the upload runs while the local PDF still exists, then the share copy.
    void pdfBothShareAndSftp_data()
    {
        QTest::addColumn<bool>("compartidaEsPrograma");
        QTest::newRow("share folder elsewhere") << false;
        QTest::newRow("share folder is the program folder") << true;
    }
    void pdfBothShareAndSftp()
    {
        QFETCH(bool, compartidaEsPrograma);
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.FTPCONEXIONOK = true;
        // When both folders are the same, source and target are one path. Clearing the target
        // before copying, or deleting the source afterwards, would destroy the only PDF; the
        // second data row guards against that.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = compartidaEsPrograma ? m_dir->path() : m_share->path() + u'/';
        EXPORTARPDF();
        // One "si" proves both that there was a single upload and that the PDF still existed when
        // it ran. Moving the file to the share first would record "no".
        QCOMPARE(m_existiaAlSubir, QStringList{"si"});
        const QString enCompartida = INTERCAMBIO.CARPETACOMPARTIDA_LOCAL + "Output/" + base() + ".pdf";
        QVERIFY2(QFileInfo::exists(enCompartida), "the PDF must not be lost");
        // The fake PDF is 14 bytes for its first line and 6 for the marker line, 20 in all, so an
        // empty or cut copy fails here.
        QCOMPARE(QFile(enCompartida).size(), qint64(20));
        QCOMPARE(m_dialogs->texts(), QStringList{"El PDF fue exportado con Exito."});
    }

    // No connection: the PDF stays local; the message only on-line and outside web mode.
    void noConnection_data()
    {
        QTest::addColumn<bool>("enLinea");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("mensaje");
        QTest::newRow("on-line, local mode") << true << "Modo Local" << true;
        QTest::newRow("on-line, web mode") << true << "Gestión Quvo Web" << false;
        QTest::newRow("off-line, local mode") << false << "Modo Local" << false;
    }
    void noConnection()
    {
        QFETCH(bool, enLinea);
        QFETCH(QString, modo);
        QFETCH(bool, mensaje);
        // Despite how the name reads, true means on-line: the rows with true are the ones in which
        // the message can appear.
        CONFIGURACION.USONOFUERADELINEA = enLinea;
        MDIPRINCIPAL.MODEUSO = modo;
        EXPORTARPDF();
        QCOMPARE(m_dialogs->texts(),
                 mensaje ? QStringList{"No hay conexión con la carpeta de Red ò servidor FTP!!. El PDF no puede ser exportado."}
                         : QStringList{});
        QVERIFY(QFileInfo::exists(m_dir->file("Output/" + base() + ".pdf")));
        QVERIFY(sftpLines().isEmpty());
    }

    // The converter produced nothing: the operator is told and nothing is marked delivered.
    void converterFailure()
    {
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_share->path() + u'/';
        // Replaces responder() entirely, so no PDF is written and the command itself counts as
        // failed.
        m_runner->answer = [](const Command &) { return CommandResult{false, -1, {}, {}}; };
        EXPORTARPDF();
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY(m_dialogs->texts().at(0).startsWith(QStringLiteral("No se pudo generar el PDF del examen")));
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen").value("ENVIADORED").toString(), QStringLiteral("N"));
        // The intermediate page is removed on failure too, not only after a good conversion.
        QVERIFY(!QFileInfo::exists(m_dir->file("Output/" + base() + ".html")));
    }

    // An earlier PDF of the same name is there (a former export): a converter that fails, is
    // killed at its time limit or leaves a truncated file is a failure, and neither the old nor
    // the partial PDF reaches the share.
    void converterOutcome_data()
    {
        QTest::addColumn<int>("salida");
        QTest::addColumn<QByteArray>("escribe");
        QTest::addColumn<bool>("exito");
        // The rows fix one rule: the exit code must be 0 or 1 and the PDF must end with its
        // marker. Code 1 with a complete file passes, code 1 with a cut file fails, and code 2
        // fails even with a complete file.
        QTest::newRow("ends well, complete PDF") << 0 << QByteArray("%PDF-1.4 nuevo\n%%EOF\n") << true;
        QTest::newRow("ends with an error, nothing written") << 1 << QByteArray() << false;
        QTest::newRow("ends with 1 after a complete PDF (a picture not loaded)") << 1 << QByteArray("%PDF-1.4 x\n%%EOF\n") << true;
        QTest::newRow("ends with 1, truncated PDF") << 1 << QByteArray("%PDF-1.4 sin final") << false;
        QTest::newRow("killed at its time limit, half written") << -1 << QByteArray("%PDF-1.4 a medias") << false;
        QTest::newRow("ends well, truncated PDF") << 0 << QByteArray("%PDF-1.4 sin final del archivo") << false;
        QTest::newRow("ends with an error after a complete PDF") << 2 << QByteArray("%PDF-1.4 x\n%%EOF\n") << false;
    }
    void converterOutcome()
    {
        QFETCH(int, salida);
        QFETCH(QByteArray, escribe);
        QFETCH(bool, exito);
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_share->path() + u'/';
        QDir().mkpath(m_dir->file("Output"));
        // The earlier PDF is complete on purpose. In the row with exit code 1 and nothing written,
        // it would pass as the new result unless the export removes it before converting, and an
        // old exam report would be delivered.
        m_dir->write("Output/" + base() + ".pdf", "%PDF-1.4 examen anterior\n%%EOF\n");
        // The lambda holds references to this function's locals, so it may be called only while
        // the test runs; the next init() installs a new runner. With empty content it leaves the
        // file untouched, as a converter that stopped early would.
        m_runner->answer = [&](const Command &c) {
            if (c.program == u"/usr/bin/wkhtmltopdf" && !escribe.isEmpty()) {
                QFile f(c.arguments.at(1));
                if (f.open(QIODevice::WriteOnly))
                    f.write(escribe);
            }
            return CommandResult{true, salida, {}, {}};
        };
        EXPORTARPDF();
        const QString enRed = m_share->filePath("Output/" + base() + ".pdf");
        QCOMPARE(m_dialogs->texts().size(), 1);
        const QString envio = primeraFila("select ENVIADORED from pr_general_resumen").value("ENVIADORED").toString();
        if (exito) {
            QCOMPARE(m_dialogs->texts().at(0), QStringLiteral("El PDF fue exportado con Exito."));
            QCOMPARE(envio, QStringLiteral("S"));
            QFile f(enRed);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), escribe);
        } else {
            QVERIFY(m_dialogs->texts().at(0).startsWith(QStringLiteral("No se pudo generar el PDF del examen")));
            QCOMPARE(envio, QStringLiteral("N"));
            QVERIFY(!QFileInfo::exists(enRed));
            // The unusable PDF is also removed from the program folder, so a later step cannot
            // pick it up.
            QVERIFY(!QFileInfo::exists(m_dir->file("Output/" + base() + ".pdf")));
        }
    }

    // Stamp 0: the files are named by the exam's own time, which is kept for what follows.
    void stampFromExamTime()
    {
        MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO = 0;
        MDIPRINCIPAL.FECHAHORAUNIX = 1700000000;
        QCOMPARE(nombreBaseExportacion(), QStringLiteral("CC123_1700000000"));
        QCOMPARE(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO, qint64(1700000000));
        // The second call must ignore the changed exam time: using it would give "CC123_5", and
        // the PDF and summary of one exam would get different names.
        MDIPRINCIPAL.FECHAHORAUNIX = 5;
        QCOMPARE(nombreBaseExportacion(), QStringLiteral("CC123_1700000000"));
    }

    // A document number with blanks and shell characters stays one argument everywhere.
    void documentWithShellCharacters()
    {
        // The text has a blank, a semicolon and a command substitution but no slash, so it remains
        // a single file name and responder() can still cut the remote path at its last slash.
        const QString doc = QStringLiteral("12 3;$(rm -rf ~)");
        {
            DbConnection db;
            ExamenFixture otro;
            otro.documento = doc;
            otro.examen = 200;
            otro.general(db, {}, QStringLiteral("pr_general_resumen"));
        }
        MDIPRINCIPAL.NUMERODOCUMENTO = doc;
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 200;
        INTERCAMBIO.FTPCONEXIONOK = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_dir->path();
        EXPORTARPDF();
        const QString nombre = QStringLiteral("CC") + doc + QStringLiteral("_1768473005.pdf");
        // Commands 0, 1 and 2 are the conversion, the upload and the fetch-back. The unchanged
        // name in each shows that nothing was quoted, split or replaced on the way.
        QCOMPARE(m_runner->commands.at(0).arguments.at(1), m_dir->file("Output/" + nombre));
        QCOMPARE(m_runner->commands.at(1).arguments.value(6), m_dir->file("Output/" + nombre));
        QCOMPARE(m_runner->commands.at(2).arguments.value(5), "/exams/station1/Output/" + nombre);
        // The fixture's own exam is in the same table, so the row has to be picked by its number.
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen where NEXAMEN = 200").value("ENVIADORED").toString(),
                 QStringLiteral("S"));
    }

    // A document number with a wildcard never reaches the helper: the PDF stays local and the
    // exam is not marked as delivered.
    void documentWithWildcardNotSent()
    {
        const QString doc = QStringLiteral("12*");
        {
            DbConnection db;
            ExamenFixture otro;
            otro.documento = doc;
            otro.examen = 201;
            otro.general(db, {}, QStringLiteral("pr_general_resumen"));
        }
        MDIPRINCIPAL.NUMERODOCUMENTO = doc;
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 201;
        INTERCAMBIO.FTPCONEXIONOK = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_dir->path();
        EXPORTARPDF();
        // The refusal covers the summary file as well as the PDF, and the empty helper list below
        // counts for both calls.
        QVERIFY(ENVIARARCHPLANODOCUMENTO() == false);
        QVERIFY(sftpLines().isEmpty());
        QVERIFY(QFileInfo::exists(m_dir->file("Output/CC12*_1768473005.pdf")));
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen where NEXAMEN = 201").value("ENVIADORED").toString(),
                 QStringLiteral("N"));
    }

    // Summary files: "resumen.dat" and "Output/B.dat" hold the row-form record and a line feed.
    void summaryFiles_data()
    {
        QTest::addColumn<bool>("sftp");
        QTest::addColumn<bool>("servidorTiene");
        QTest::addColumn<bool>("resultado");
        // The result tells only whether SFTP delivery was confirmed. With a mounted share it is
        // false although both files are written, so callers cannot read false as a failed write.
        QTest::newRow("mounted share") << false << true << false;
        QTest::newRow("sftp confirmed") << true << true << true;
        QTest::newRow("sftp not confirmed") << true << false << false;
    }
    void summaryFiles()
    {
        QFETCH(bool, sftp);
        QFETCH(bool, servidorTiene);
        QFETCH(bool, resultado);
        m_servidorTiene = servidorTiene;
        INTERCAMBIO.FTPCONEXIONOK = sftp;
        INTERCAMBIO.CARPETAREDCONECTADA = !sftp;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = sftp ? m_dir->path() : m_share->path() + u'/';
        QCOMPARE(ENVIARARCHPLANODOCUMENTO(), resultado);
        const QByteArray esperado = OBTENERDATOSDB_PRINC("123", "CC", "154", "", "", "", "").toUtf8() + '\n';
        // The expected text comes from the same database as the files, so an empty record would
        // match on both sides. Checking its first fields rules that out.
        QVERIFY(esperado.startsWith("[\"ZUQ-04\",\"612\""));
        QFile resumen(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL + "resumen.dat");
        QVERIFY(resumen.open(QIODevice::ReadOnly));
        QCOMPARE(resumen.readAll(), esperado);
        QFile copia(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL + "Output/" + base() + ".dat");
        QVERIFY(copia.open(QIODevice::ReadOnly));
        QCOMPARE(copia.readAll(), esperado);
        // Two calls are expected even when the server lacks the file, because the missing file is
        // noticed only by trying to fetch it.
        QCOMPARE(sftpLines().size(), sftp ? 2 : 0);
        // The copy uploaded is the one named after the exam, not "resumen.dat", whose fixed name
        // is the same for each exam.
        if (sftp)
            QVERIFY(sftpLines().at(0).endsWith("|" + INTERCAMBIO.CARPETACOMPARTIDA_LOCAL + "Output/" + base() + ".dat"));
    }

    void summaryWithoutShareFolder()
    {
        // A missing share folder must give false and must not be created, since writing into a new
        // local folder would look like a delivery.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_share->path() + QStringLiteral("/no-existe/");
        QVERIFY(!ENVIARARCHPLANODOCUMENTO());
        QVERIFY(!QFileInfo::exists(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL));
    }

    // The export end to end with the real converter, the shipped report template and the shipped
    // organisation file (whose logo "recursos/logo.png" is named from the program folder): the PDF
    // reaches the mounted share and the exam is marked delivered. With the picture in the program
    // folder the PDF carries it; without it the page leaves it out.
    void exportWithRealConverter_data()
    {
        QTest::addColumn<bool>("conLogo");
        QTest::addColumn<bool>("seco");
        QTest::newRow("default installation, no logo picture") << false << false;
        QTest::newRow("logo picture in the program folder") << true << false;
        // The converter is the station's own helper: it runs in dry mode too.
        QTest::newRow("logo picture, KLOV_SYSTEM=dry") << true << true;
    }
    void exportWithRealConverter()
    {
        QFETCH(bool, conLogo);
        QFETCH(bool, seco);
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/wkhtmltopdf")))
            QSKIP("/usr/bin/wkhtmltopdf is not installed");
        m_runner.reset(); // the real command runner
        DryRunner dry;
        if (seco)
            CommandRunner::setInstance(&dry);
        // The macros of Qt Test return from the function on failure or skip, so the runner is
        // restored by a destructor. This object is declared after "dry" and is therefore destroyed
        // first, which clears the pointer before the runner it refers to is gone.
        struct Restaurar {
            ~Restaurar() { CommandRunner::setInstance(nullptr); }
        } restaurar;
        for (const char *archivo : {"BD_PRINCIPAL/reporte.html", "Organizacion/Organizacion.inc"}) {
            QFile f(QStringLiteral(KLOV_SOURCE_DIR "/resources/") + QLatin1String(archivo));
            QVERIFY(f.open(QIODevice::ReadOnly));
            m_dir->write(archivo, f.readAll());
        }
        // Has to follow the copy of the organisation file, from which it fills the logo path
        // checked next.
        CARGARORGANIZACION();
        QCOMPARE(CONFIGURACION.ORG_URLLOGO, QStringLiteral("recursos/logo.png"));
        if (conLogo) {
            // The size is what identifies the picture in the PDF at the end. The format has no
            // alpha channel, so no separate transparency mask should add a second entry to the
            // list.
            QImage logo(30, 20, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            QDir().mkpath(m_dir->file("recursos"));
            QVERIFY(logo.save(m_dir->file("recursos/logo.png"), "PNG"));
        }
        ESTACION.SETSERIALPANEL = QStringLiteral("0042");
        {
            DbConnection db;
            db.exec("update pr_general_resumen set RESULTADO = 'A', OBSERVACIONES = 'Evaluado sin novedades.', "
                    "FECHA_FINAL = '2026-01-15 10:30:05'");
        }
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_share->path() + u'/';

        EXPORTARPDF();

        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("El PDF fue exportado con Exito.")});
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen").value("ENVIADORED").toString(), QStringLiteral("S"));
        const QString enRed = m_share->filePath("Output/" + base() + ".pdf");
        QVERIFY(pdfCompleto(enRed));
        // A coarse lower limit that a nearly empty document would not reach.
        QVERIFY(QFileInfo(enRed).size() > 1000);
        QVERIFY(!QFileInfo::exists(m_dir->file("Output/" + base() + ".pdf")));
        QVERIFY(!QFileInfo::exists(m_dir->file("Output/" + base() + ".html")));
        // Keeps a copy for viewing, since the share folder is deleted with the test. An existing
        // file at the chosen path is not overwritten.
        if (qEnvironmentVariableIsSet("KLOV_KEEP_PDF"))
            QFile::copy(enRed, qEnvironmentVariable("KLOV_KEEP_PDF"));

        // The pictures in the PDF: the logo of 30 x 20, or none (no picture left unloaded).
        const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
        // The delivery checks above have already run by now; only the count of embedded pictures
        // is skipped.
        if (pdfimages.isEmpty())
            QSKIP("pdfimages (poppler-utils) is not installed");
        QProcess p;
        p.start(pdfimages, {QStringLiteral("-list"), enRed});
        QVERIFY(p.waitForFinished(60000));
        QStringList tamanos;
        // The listing starts with a heading and a line of dashes, which mid(2) drops. Columns 3
        // and 4, counted from zero, are width and height: "1 0 image 30 20" gives "30x20". A PDF
        // without pictures leaves the list empty.
        const QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
        for (const QString &l : lineas) {
            const QStringList c = l.simplified().split(u' ');
            tamanos << c.value(3) + u'x' + c.value(4);
        }
        QCOMPARE(tamanos, conLogo ? QStringList{QStringLiteral("30x20")} : QStringList());
    }

    // The logo as the report page gets it.
    void logoOfTheReport()
    {
        QImage logo(3, 2, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QDir().mkpath(m_dir->file("recursos"));
        QVERIFY(logo.save(m_dir->file("recursos/logo.png"), "PNG"));
        m_dir->write("recursos/no-es-imagen.png", "texto");
        QFile png(m_dir->file("recursos/logo.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        // Built from the bytes of the file as stored, so the logo has to be embedded unchanged and
        // not encoded again.
        const QString datos = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.readAll().toBase64());
        // A path relative to the program folder, an absolute path and a file URL must all give the
        // same embedded data.
        QCOMPARE(logoReporte(QStringLiteral("recursos/logo.png")), datos);
        QCOMPARE(logoReporte(m_dir->file("recursos/logo.png")), datos);
        QCOMPARE(logoReporte(QUrl::fromLocalFile(m_dir->file("recursos/logo.png")).toString()), datos);
        // A missing file, a text named .png, a folder and an empty setting all give an empty
        // string, which lets the page leave the picture out instead of pointing to one that cannot
        // load.
        QCOMPARE(logoReporte(QStringLiteral("recursos/falta.png")), QString());
        QCOMPARE(logoReporte(QStringLiteral("recursos/no-es-imagen.png")), QString());
        QCOMPARE(logoReporte(QStringLiteral("recursos")), QString());
        QCOMPARE(logoReporte(QString()), QString());
        // A web address is passed on as written, without being fetched or embedded here.
        QCOMPARE(logoReporte(QStringLiteral("https://centro.example/logo.png")), QStringLiteral("https://centro.example/logo.png"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it; without that the test would not link.
QTEST_MAIN(TestExportar)
#include "tst_exportar.moc"
