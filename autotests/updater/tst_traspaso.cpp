// The hand-over rules both programs share: line reading, descriptor grammar, path and name checks,
// the copy rule, the package check before unpacking and the autostart rewrite.
#include "core/actualizacion/traspaso.h"
#include "updater/revisionpaquete.h"
#include "paqueteactualizacion.h"
#include "testsupport.h"

#include <QtTest>
#include <sys/stat.h>

// Runs the hand-over functions on small literal inputs and on real files in temporary folders,
// then compares results, file contents and messages exactly or by their start. Table tests come in
// pairs: the slot ending in _data fills named rows and its partner runs once per row through
// QFETCH. Package tests build a real archive from a list of MiembroPaquete, a type declared to Qt
// here because such lists travel through the data table. Where commands matter, a
// RunnerActualizacion is created before the call and its list is read afterwards, to pin the exact
// command or to show that none ran.
Q_DECLARE_METATYPE(klov::testing::MiembroPaquete)

using namespace klov;
using namespace klov::testing;

// Holds no fields. A slot that touches the disk makes its own TempProgramDir, so slots and rows
// can run alone or in another order.
class TestTraspaso : public QObject {
    Q_OBJECT
private slots:
    void lineasTerminanEnCrLfYCrLf()
    {
        // The pair \r\n must count as one terminator; taken as two it would put an empty line
        // between "b" and "c".
        QCOMPARE(lineasTraspaso("a\nb\r\nc\rd"), (QStringList{"a", "b", "c", "d"}));
        // A terminator closes its line and does not open another, so "a\n" is one line. Blank
        // lines inside are kept, since callers address lines by index.
        QCOMPARE(lineasTraspaso("a\n"), QStringList{"a"});
        QCOMPARE(lineasTraspaso("a\n\nb\n"), (QStringList{"a", "", "b"}));
        // One empty line and no line at all are different results: a lone terminator gives a list
        // of one, empty text a list of none.
        QCOMPARE(lineasTraspaso("\n"), QStringList{""});
        QCOMPARE(lineasTraspaso(""), QStringList{});
        TempProgramDir dir;
        // Values are written as they are, trailing blank included, and the last one gets its \n
        // too, so reading the file gives back the same list.
        QVERIFY(escribirLineasTraspaso(dir.file("x.act"), {"2.0.0.7 ", "", "b"}));
        QCOMPARE(dir.read("x.act"), QByteArray("2.0.0.7 \n\nb\n"));
        QCOMPARE(lineaTraspaso(dir.file("x.act"), 0), QStringLiteral("2.0.0.7 "));
        // An index past the end and a missing file both compare equal to an empty string, just as
        // the blank line at index 1 would. The result alone does not tell these cases apart.
        QCOMPARE(lineaTraspaso(dir.file("x.act"), 5), QString());
        QCOMPARE(lineaTraspaso(dir.file("falta.act"), 0), QString());
        // A value with a line break or another control character is refused; the file stays.
        for (const QString &malo : {QStringLiteral("2.0.0.7\n"), QStringLiteral("a\rb"), QStringLiteral("\t"),
                                    QStringLiteral("x\u0085"), QStringLiteral("x\u2028"), QString(QChar(0))}) {
            QVERIFY(!valorTraspasoValido(malo));
            // The good value comes first on purpose: the whole list has to be checked before the
            // file is opened for writing, or the old content would be lost when the second value
            // is refused.
            QVERIFY(!escribirLineasTraspaso(dir.file("x.act"), {"2.0.0.8", malo}));
            QCOMPARE(dir.read("x.act"), QByteArray("2.0.0.7 \n\nb\n"));
        }
        // Blanks and letters outside ASCII pass; the refusal is about control characters and line
        // breaks, including the Unicode ones above.
        QVERIFY(valorTraspasoValido(QStringLiteral(" 2.0.0.7 ñ")));
    }

    void descriptorClasificaCadaLinea()
    {
        const Descriptor d = analizarDescriptor(
            {"2.0.0.7", "arch:KLOVLinux", "dir:recursos", "recursos/a.png", "Arch:x", "", "dir:"});
        QCOMPARE(d.version, QStringLiteral("2.0.0.7"));
        QCOMPARE(d.lineas, 7);
        QCOMPARE(d.entradas.size(), 6);
        auto e = [&](int i) { return d.entradas.at(i); };
        QVERIFY(e(0).prefijoArch && !e(0).carpeta);
        QCOMPARE(e(0).ruta, QStringLiteral("KLOVLinux"));
        // linea is the zero-based index in the whole descriptor, version line included, so the
        // first entry has 1 and not 0.
        QCOMPARE(e(0).linea, 1);
        QVERIFY(e(1).carpeta);
        QCOMPARE(e(1).ruta, QStringLiteral("recursos"));
        QVERIFY(!e(2).carpeta && !e(2).prefijoArch);
        QCOMPARE(e(2).ruta, QStringLiteral("recursos/a.png"));
        // A capital letter makes a bare entry whose path is the whole line.
        QVERIFY(!e(3).carpeta && !e(3).prefijoArch);
        QCOMPARE(e(3).ruta, QStringLiteral("Arch:x"));
        // A blank line is kept as a bare entry with an empty path instead of being skipped, which
        // keeps entries and lines in step.
        QCOMPARE(e(4).ruta, QString());
        QVERIFY(e(5).carpeta);
    }

    void rutasSeguras_data()
    {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<bool>("segura");
        QTest::newRow("simple") << "KLOVLinux" << true;
        QTest::newRow("anidada") << "recursos/img/a.png" << true;
        // Safe only means that the path does not lead outside; an empty path passes, so this check
        // does not prove that there is a name.
        QTest::newRow("vacia") << "" << true;
        QTest::newRow("punto") << "./a" << true;
        // Two dots matter only as a whole path component; inside a name they are ordinary
        // characters.
        QTest::newRow("dos puntos en el nombre") << "a..b" << true;
        QTest::newRow("absoluta") << "/etc/passwd" << false;
        QTest::newRow("sube") << "../fuera" << false;
        // Starts with a harmless folder: one level down, then two up, ends one level above the
        // base. Looking only at the start of the path would miss it.
        QTest::newRow("sube dentro") << "recursos/../../fuera" << false;
        QTest::newRow("solo sube") << ".." << false;
        // Refused in a path, although the package name check below accepts a backslash.
        QTest::newRow("barra invertida") << "a\\b" << false;
        QTest::newRow("salto de linea") << "a\nb" << false;
    }
    void rutasSeguras()
    {
        QFETCH(QString, ruta);
        QFETCH(bool, segura);
        QCOMPARE(rutaRelativaSegura(ruta), segura);
    }

    void nombresDePaquete_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("valido");
        QTest::newRow("simple") << "klov_2.0.0.7.tgz" << true;
        // The suffix is compared without regard to case.
        QTest::newRow("mayusculas") << "KLOV-2.0.0.7.TGZ" << true;
        // Plain file names, whatever a shell would make of them.
        QTest::newRow("oculto") << ".klov.tgz" << true;
        QTest::newRow("opcion") << "-klov.tgz" << true;
        QTest::newRow("espacio") << "KLOV 2.0.0.7.tgz" << true;
        QTest::newRow("codificado") << "klov%2F.tgz" << true;
        QTest::newRow("shell") << "k;$(id)`x`'\"&|<>*.tgz" << true;
        QTest::newRow("barra invertida") << "k\\x.tgz" << true;
        QTest::newRow("no ascii") << "actualización.tgz" << true;
        // 251 letters plus the 4 of ".tgz" make 255, the usual Linux limit for a file name; the
        // next row is one over.
        QTest::newRow("255 bytes") << QString(251, 'k') + ".tgz" << true;
        QTest::newRow("256 bytes") << QString(252, 'k') + ".tgz" << false;
        QTest::newRow("tar.gz") << "klov.tar.gz" << false;
        // The name must end in .tgz, so anything after the suffix, such as a query left from a
        // download address, makes it invalid.
        QTest::newRow("consulta") << "klov.tgz?x=1" << false;
        QTest::newRow("ruta") << "../klov.tgz" << false;
        QTest::newRow("carpeta") << "a/klov.tgz" << false;
        QTest::newRow("salto de linea") << "klov\n.tgz" << false;
        // Joined from pieces because a NUL inside a plain literal would end the string there.
        QTest::newRow("nul") << QString("k") + QChar(0) + ".tgz" << false;
        QTest::newRow("vacio") << "" << false;
    }
    void nombresDePaquete()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, valido);
        QCOMPARE(nombrePaqueteValido(nombre), valido);
    }

    void reglaDeAutostart_data()
    {
        // The rule under test drops blank lines, the station's line and lines naming the updater,
        // keeps the others in their order, and appends the new entries at the end.
        QTest::addColumn<QStringList>("actuales");
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList escritorio{"@lxpanel --profile Lubuntu", "@pcmanfm --desktop --profile lubuntu"};
        QTest::newRow("estacion a actualizador")
            << (escritorio + QStringList{"@/home/.KLOV/KLOVLinux"}) << QStringList{"@/home/.KLOV/ActKLOV"}
            << (escritorio + QStringList{"@/home/.KLOV/ActKLOV"});
        // Five lines come in. The empty one, the one of blanks and the updater's with its argument
        // go; the two desktop lines stay and the two entries follow, making four.
        QTest::newRow("restauracion y lineas en blanco")
            << QStringList{"", escritorio.at(0), "   ", "@/home/.KLOV/ActKLOV r", escritorio.at(1)}
            << QStringList{"@/home/.KLOV/KLOVLinux", "@/home/.KLOV/ActKLOV"}
            << (escritorio + QStringList{"@/home/.KLOV/KLOVLinux", "@/home/.KLOV/ActKLOV"});
        // Only the exact station line goes; any line naming the updater goes, a comment too.
        QTest::newRow("linea de estacion con blanco final")
            << QStringList{"@/home/.KLOV/KLOVLinux ", "# ActKLOV viejo", escritorio.at(0)}
            << QStringList{"@/home/.KLOV/KLOVLinux"}
            << QStringList{"@/home/.KLOV/KLOVLinux ", escritorio.at(0), "@/home/.KLOV/KLOVLinux"};
    }
    void reglaDeAutostart()
    {
        QFETCH(QStringList, actuales);
        QFETCH(QStringList, entradas);
        QFETCH(QStringList, esperadas);
        QCOMPARE(lineasAutostart(actuales, entradas), esperadas);
    }

    // The rewrite goes through "sudo -S cp" with the password only on standard input.
    void autostartSeEscribeComoRoot()
    {
        TempProgramDir dir;
        RunnerActualizacion runner;
        // Written with \r\n so that the result also shows the rewrite leaving plain \n endings;
        // the station line must be recognised despite its \r.
        dir.write("autostart", "@lxpanel\r\n@/home/.KLOV/KLOVLinux\r\n");
        // Starts without write permission for others, so the check after the rewrite would notice
        // if it had been added.
        QFile::setPermissions(dir.file("autostart"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QString error;
        QVERIFY(reescribirAutostart({LINEA_ACTKLOV}, "clave-sudo", &error, dir.file("autostart")));
        QCOMPARE(dir.read("autostart"), QByteArray("@lxpanel\n@/home/.KLOV/ActKLOV\n"));
        QCOMPARE(runner.commands.size(), 1);
        const Command &c = runner.commands.first();
        QCOMPARE(c.program, QStringLiteral("sudo"));
        QCOMPARE(c.arguments.mid(0, 2), (QStringList{"-S", "cp"}));
        // The target is the last argument of cp. The source before it is not pinned here.
        QCOMPARE(c.arguments.last(), dir.file("autostart"));
        // With -S sudo reads the password from standard input up to the line break, hence the \n.
        // Arguments are visible in the process list, so the password must stay out of them.
        QCOMPARE(c.input, QByteArray("clave-sudo\n"));
        QVERIFY(!c.display().contains("clave-sudo"));
        QVERIFY(!(QFile::permissions(dir.file("autostart")) & QFile::WriteOther));

        runner.fallarCopiaRoot = true;
        QVERIFY(!reescribirAutostart({LINEA_KLOVLINUX}, "clave-sudo", &error, dir.file("autostart")));
        QVERIFY(error.startsWith("No se pudo escribir el archivo de inicio automático"));
        // The root copy is still set to fail, yet the reading message is expected: the file is
        // read before any copy is tried.
        QVERIFY(!reescribirAutostart({LINEA_KLOVLINUX}, "clave-sudo", &error, dir.file("no-existe")));
        QVERIFY(error.startsWith("No se puede leer el archivo de inicio automático"));
    }

    void copiaCreaDosNivelesYConservaPermisos()
    {
        TempProgramDir dir;
        dir.write("origen", "nuevo");
        const QString base = dir.path();
        // Grandparent and parent are made; a third level must exist already.
        QVERIFY(copiarArchivoTraspaso(dir.file("origen"), base, "a/b/f.txt"));
        QCOMPARE(dir.read("a/b/f.txt"), QByteArray("nuevo"));
        QVERIFY(!copiarArchivoTraspaso(dir.file("origen"), base, "x/y/z/f.txt"));
        QVERIFY(!QFileInfo::exists(dir.file("x/y/z/f.txt")));
        // An existing target gets the new content and keeps its permissions.
        dir.write("bin/programa", "viejo");
        // The execute bit is what matters: a program replaced without it could not be started
        // afterwards.
        QFile::setPermissions(dir.file("bin/programa"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(copiarArchivoTraspaso(dir.file("origen"), base, "bin/programa"));
        QCOMPARE(dir.read("bin/programa"), QByteArray("nuevo"));
        QVERIFY(QFile::permissions(dir.file("bin/programa")) & QFile::ExeOwner);
        // A missing source or a folder in the way fails and is reported by the result.
        QVERIFY(!copiarArchivoTraspaso(dir.file("no-existe"), base, "g.txt"));
        QDir().mkpath(dir.file("carpeta"));
        QVERIFY(!copiarArchivoTraspaso(dir.file("origen"), base, "carpeta"));
        // The copy applies the path rule itself and does not rely on its caller having checked.
        QVERIFY(!copiarArchivoTraspaso(dir.file("origen"), base, "../fuera.txt"));
        QVERIFY(mismoContenido(dir.file("origen"), dir.file("a/b/f.txt")));
        // Same length as "nuevo" with one byte changed, so comparing sizes would not be enough.
        dir.write("otro", "nuev0");
        QVERIFY(!mismoContenido(dir.file("origen"), dir.file("otro")));
        QVERIFY(!mismoContenido(dir.file("origen"), dir.file("no-existe")));
    }

    void revisionDelPaquete_data()
    {
        QTest::addColumn<QList<MiembroPaquete>>("miembros");
        QTest::addColumn<QString>("motivo"); // start of the refusal, empty: accepted
        using M = MiembroPaquete;
        // Three ordinary members that pass on their own; a row that appends one more to them is
        // therefore refused because of that member.
        const QList<M> base{{"leeme.txt", "ok"}, {"descrip_install.txt", "2.0.0.7\nKLOVLinux\n"}, {"KLOVLinux", "v"}};
        QTest::newRow("correcto") << (base + QList<M>{{"recursos", {}, M::Carpeta}, {"recursos/a.png", "p"}}) << QString();
        QTest::newRow("con ./") << QList<M>{{"./leeme.txt", "ok"}} << QString();
        QTest::newRow("sube") << (base + QList<M>{{"../fuera.txt", "x"}})
                              << "Paquete de actualización rechazado.\n\rEl paquete contiene una ruta no permitida: ../fuera.txt";
        QTest::newRow("sube dentro") << (base + QList<M>{{"recursos", {}, M::Carpeta}, {"recursos/../../fuera.txt", "x"}})
                                     << "Paquete de actualización rechazado.\n\rEl paquete contiene una ruta no permitida";
        // The process id keeps runs at the same time from sharing this file. The expected text
        // stops at the first slash because the rest varies.
        QTest::newRow("absoluta") << (base + QList<M>{{QDir::tempPath() + "/klov-abs-" + QString::number(QCoreApplication::applicationPid()) + ".txt", "x"}})
                                  << "Paquete de actualización rechazado.\n\rEl paquete contiene una ruta no permitida: /";
        QTest::newRow("enlace simbolico") << (base + QList<M>{{"KLOVLinux2", "/etc/passwd", M::EnlaceSimbolico}})
                                          << "Paquete de actualización rechazado.\n\rEl paquete contiene un enlace o un archivo especial: KLOVLinux2";
        QTest::newRow("enlace duro") << (base + QList<M>{{"duro", "KLOVLinux", M::EnlaceDuro}})
                                     << "Paquete de actualización rechazado.\n\rEl paquete contiene un enlace o un archivo especial: duro";
        // The target is a member of the package itself: links are refused for their kind, wherever
        // they point.
        QTest::newRow("enlace hacia dentro") << (base + QList<M>{{"otro", "KLOVLinux", M::EnlaceSimbolico}})
                                             << "Paquete de actualización rechazado.\n\rEl paquete contiene un enlace o un archivo especial: otro";
        // A name longer than a tar header holds (GNU long-name member) is read whole.
        const QString largo = QStringLiteral("recursos/") + QString(120, QLatin1Char('n'));
        // The long name is 129 characters, over the 100 of a tar header's name field. Two levels
        // down and three up ends outside; a reader that cut the name would lose the climbing part.
        QTest::newRow("nombre largo que sube")
            << (base + QList<M>{{"recursos", {}, M::Carpeta}, {largo, {}, M::Carpeta}, {largo + "/../../../fuera.txt", "x"}})
            << "Paquete de actualización rechazado.\n\rEl paquete contiene una ruta no permitida: recursos/nnnn";
        QTest::newRow("tubería") << (base + QList<M>{{"fifo", {}, M::Tuberia}})
                                 << "Paquete de actualización rechazado.\n\rEl paquete contiene un enlace o un archivo especial: fifo";
        // On Linux this is a single odd file name and no climb, but it is refused all the same.
        QTest::newRow("barra invertida") << (base + QList<M>{{"a\\..\\b.txt", "x"}})
                                         << "Paquete de actualización rechazado.\n\rEl paquete contiene una ruta no permitida: a\\..\\b.txt";
        QTest::newRow("salto de línea") << (base + QList<M>{{"a\nb.txt", "x"}})
                                        << "Paquete de actualización rechazado.\n\rEl paquete contiene una ruta no permitida: a\nb.txt";
    }
    void revisionDelPaquete()
    {
        QFETCH(QList<MiembroPaquete>, miembros);
        QFETCH(QString, motivo);
        TempProgramDir dir;
        RunnerActualizacion runner;
        const QString paquete = dir.file("p.tgz");
        QVERIFY(construirPaquete(paquete, miembros));
        for (const MiembroPaquete &m : miembros) {
            if (m.nombre.startsWith(QLatin1Char('/')))
                QFile::remove(m.nombre); // made outside the folder only to be archived
        }
        const QString r = revisarPaquete(paquete);
        // Acceptance is exactly an empty string. A refusal is compared by its start, since some
        // rows leave out the variable end of the message.
        if (motivo.isEmpty())
            QCOMPARE(r, QString());
        else
            QVERIFY2(r.startsWith(motivo), qPrintable(r));
        // Read in-process: no command ran, nothing was unpacked.
        QVERIFY(runner.commands.isEmpty());
    }

    void paqueteIlegibleSeRechaza()
    {
        TempProgramDir dir;
        RunnerActualizacion runner;
        dir.write("roto.tgz", "esto no es un archivo comprimido");
        QVERIFY(revisarPaquete(dir.file("roto.tgz")).startsWith(
            "Paquete de actualización rechazado.\n\rNo se pudo leer el contenido del paquete: "));
        QVERIFY(revisarPaquete(dir.file("falta.tgz")).contains("No se pudo leer el contenido del paquete"));

        // Cut short (its last member's data missing), or compressed other than with gzip: refused
        // before anything is unpacked, although its first members read well.
        const QList<MiembroPaquete> miembros{{"leeme.txt", "ok"}, {"KLOVLinux", QByteArray(200000, 'v')}};
        // Without this option tar would choose gzip from the .tgz suffix. Uncompressed, the place
        // of the cut below can be foreseen.
        QVERIFY(construirPaquete(dir.file("entero.tgz"), miembros, QStringLiteral("--no-auto-compress")));
        QCOMPARE(revisarPaquete(dir.file("entero.tgz")), QString()); // a plain tar reads
        QFile entero(dir.file("entero.tgz"));
        QVERIFY(entero.open(QIODevice::ReadOnly));
        // Half of more than 200000 bytes lies well past the small first member, so the cut falls
        // inside the data of KLOVLinux, after both headers.
        dir.write("corto.tgz", entero.read(entero.size() / 2));
        QVERIFY(revisarPaquete(dir.file("corto.tgz")).startsWith(
            "Paquete de actualización rechazado.\n\rNo se pudo leer el contenido del paquete: "));
        QVERIFY(construirPaquete(dir.file("bz.tgz"), miembros, QStringLiteral("--bzip2")));
        QVERIFY(revisarPaquete(dir.file("bz.tgz")).startsWith(
            "Paquete de actualización rechazado.\n\rNo se pudo leer el contenido del paquete: "));
        // A pipe named as the package is not waited on.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.file("tuberia.tgz")).constData(), 0644), 0);
        QVERIFY(revisarPaquete(dir.file("tuberia.tgz")).contains("No se pudo leer el contenido del paquete"));
        QVERIFY(runner.commands.isEmpty()); // read in-process: no tar listing
    }
};

// Generates main, which runs the slots. The .moc include after it is needed because a Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(TestTraspaso)
#include "tst_traspaso.moc"
