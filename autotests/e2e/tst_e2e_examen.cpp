// One whole exam by entry by hand through the real station: start-up (configuration, result
// database, provisioning, norm files), the panel link against the panel emulator, "Iniciar
// Prueba", the entry and selection windows, the chosen tests run on the panel, the end-of-exam
// screen and the save. Checks what the modules hand each other: work rows with T scores from the
// loaded norms, "atencion.dat", the progress file, the exam folder, the history rows, the exam
// record and the exam number.
#include "e2eestacion.h"
#include "fakeservicios.h"
#include "results/basedatos.h"
#include "results/encoder.h"
#include "results/guardado.h"
#include "shell/settpru.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <cmath>

using namespace klov;
using klov::testing::EstacionE2E;
using klov::testing::RespuestaDada;

namespace {

int contar(const QString &tabla)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from ") + tabla);
    return q.next() ? q.value(0).toInt() : -1;
}

QVariantMap fila(const QString &sql, const QVariantList &valores = {})
{
    DbConnection db;
    QSqlQuery q = db.select(sql, valores);
    QVariantMap m;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            m.insert(q.record().fieldName(i), q.value(i));
    return m;
}

QString puntajeT(double dato, double media, double estandar)
{
    return QString::number(qint64(std::trunc(10.0 * (dato - media) / estandar + 50.0)));
}

qint32 mediaPar(qint64 suma, qint64 n)
{
    return n == 0 ? 0 : qint32(std::nearbyint(double(suma) / double(n)));
}

} // namespace

class TstE2EExamen : public QObject {
    Q_OBJECT
private slots:
    void examenCompletoPorIngresoManual()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));

        // Start-up did its share: database, norms, exam number of an empty history.
        QVERIFY(QFile::exists(e.dir.file(QStringLiteral("BD_PRINCIPAL/basedatoszuq.sqlite"))));
        QCOMPARE(e.dir.read(QStringLiteral("inicioklov.txt")), QByteArray("2.0.0.6\n"));
        QVERIFY2(BAREMOS.AC_TMRR_ESTANDAR > 0 && !BAREMOS.VERSION_BAREMO_ACTUAL.isEmpty(), "norm values not loaded");
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 0);
        QCOMPARE(e.principal->Label_TituloModo->text(), QStringLiteral("Ingreso Manual en Modo Local"));

        e.pasosElegidos = {1, 2, 3, 6};
        // After the save the operator prints: the HTML report of this exam goes to the browser.
        e.trasGuardar = [](TFormVisualizarResultados &s) { s.Button_ImprimirClick(); };
        e.emu.setFps(120);
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | windows: ") + e.ventanasPrueba.join(u',')
                                               + QStringLiteral(" | dialogs: ") + e.dialogos.texts().join(u'|')
                                               + QStringLiteral(" | commands: ") + e.runner.lines().join(u'|')));

        const QStringList sesion{QStringLiteral("TFormIngreso"), QStringLiteral("TFormListaPruebas")};
        QCOMPARE(e.ventanasSesion, sesion);
        const QStringList pruebas{QStringLiteral("TFormAtencion"), QStringLiteral("TFormReacciones"),
                                  QStringLiteral("TFormFrenado"), QStringLiteral("TFormPercepcion")};
        QCOMPARE(e.ventanasPrueba, pruebas);
        QCOMPARE(e.pantallasFinales, 1);
        QVERIFY(e.principal->Panel_Menu->isVisible());

        auto &m = MDIPRINCIPAL;
        const QString tipo = m.TIPODOC;
        QCOMPARE(tipo, QStringLiteral("CC"));
        QCOMPARE(m.NUMERODOCUMENTO, e.cedula);
        const QDate hoy = e.reloj.now().date();
        const qint64 inicio = QDateTime(hoy, QTime(9, 30, 11), Qt::UTC).toSecsSinceEpoch();
        const QString dia = QStringLiteral("BD2/") + hoy.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("/CC79123456_0/");
        QCOMPARE(m.FECHAHORAUNIX, inicio);

        // Exam numbers: the exam is number 0 of an empty history; the next one is 1.
        QCOMPARE(e.numeroAntesDePrimeraPrueba, 0);
        QCOMPARE(m.NUMEROINTEXAMENGUARDAR, 0);
        QCOMPARE(m.NUMEROINTERNOEXAMEN, 1);

        // Exam folder and general.dat, in the exam folder and the share.
        const QString carpeta = e.dir.file(dia);
        const QByteArray general = QByteArray::number(inicio) + ",CC,79123456\n";
        QCOMPARE(e.dir.read(dia + QStringLiteral("general.dat")), general);
        QCOMPARE(e.dir.read(QStringLiteral("red/general.dat")), general);

        // Attention: 60 evaluation items answered right at the emulator's panel times.
        QList<RespuestaDada> at;
        for (const RespuestaDada &r : std::as_const(e.respuestas))
            if (r.paso == 1 && r.ESTADO == prueba::ENPRUEBA)
                at << r;
        QCOMPARE(at.size(), 60);
        QByteArray dat;
        qint64 suma = 0;
        for (const RespuestaDada &r : std::as_const(at)) {
            dat += QByteArray::number(inicio) + ",\"CC\",\"79123456\",1," + QByteArray::number(r.estimulo) + ','
                   + QByteArray::number(r.estimulo) + ',' + QByteArray::number(r.tiempo) + "\r\n";
            suma += r.tiempo;
        }
        QCOMPARE(e.dir.read(dia + QStringLiteral("atencion.dat")), dat);
        QCOMPARE(e.dir.read(QStringLiteral("red/atencion.dat")), dat);
        QCOMPARE(contar(QStringLiteral("bd_atencion")), 60);
        {
            DbConnection db;
            QSqlQuery q = db.select(QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, RESULT, ESTPED, ESTCONTE, TIEMPO "
                                                   "from bd_atencion order by ITEM"));
            int i = 0;
            while (q.next()) {
                QCOMPARE(q.value(0).toInt(), i);
                QCOMPARE(q.value(1).toInt(), 0);
                QCOMPARE(q.value(2).toInt(), 4711);
                QCOMPARE(q.value(3).toString(), QStringLiteral("Acierto"));
                QCOMPARE(q.value(4).toString(), atencion::nombreEstimulo(at[i].estimulo));
                QCOMPARE(q.value(5).toString(), q.value(4).toString());
                QCOMPARE(q.value(6).toString(), QString::number(at[i].tiempo));
                ++i;
            }
            QCOMPARE(i, 60);
        }
        const qint32 media = mediaPar(suma, 60);
        const QVariantMap ra = fila(QStringLiteral("select * from bd_atencion_resumen"));
        QCOMPARE(ra.value(QStringLiteral("TACIERTOS")).toInt(), 60);
        QCOMPARE(ra.value(QStringLiteral("TERRORES")).toInt(), 0);
        QCOMPARE(ra.value(QStringLiteral("PTIEMPOS")).toInt(), media);
        QCOMPARE(ra.value(QStringLiteral("PTIEMPACIE")).toInt(), media);
        QCOMPARE(ra.value(QStringLiteral("VALORT_TMRR")).toString(),
                 puntajeT(media, BAREMOS.AC_TMRR_MEDIA, BAREMOS.AC_TMRR_ESTANDAR));
        QCOMPARE(ra.value(QStringLiteral("VALORT_TMRA")).toString(),
                 puntajeT(media, BAREMOS.AC_TMRA_MEDIA, BAREMOS.AC_TMRA_ESTANDAR));
        QCOMPARE(ra.value(QStringLiteral("VALORT_ERR")).toString(), puntajeT(0, BAREMOS.AC_ERR_MEDIA, BAREMOS.AC_ERR_ESTANDAR));
        QCOMPARE(ra.value(QStringLiteral("VER_BAREMO")).toString(), BAREMOS.VERSION_BAREMO_ACTUAL);
        QCOMPARE(ra.value(QStringLiteral("NOMBRE")).toString(), e.nombre);

        // Reactions and braking wrote their items and a scored summary too.
        QVERIFY(contar(QStringLiteral("bd_reaccion")) > 0);
        QCOMPARE(contar(QStringLiteral("bd_reaccion_resumen")), 1);
        const QVariantMap rr = fila(QStringLiteral("select * from bd_reaccion_resumen"));
        QCOMPARE(rr.value(QStringLiteral("TERRORES")).toInt(), 0);
        QCOMPARE(rr.value(QStringLiteral("TANTICIPOS")).toInt(), 0);
        QVERIFY(!rr.value(QStringLiteral("VALORT_TMRR")).toString().isEmpty());
        QVERIFY(contar(QStringLiteral("bd_frenado")) > 0);
        const QVariantMap rf = fila(QStringLiteral("select * from bd_frenado_resumen"));
        QVERIFY2(rf.value(QStringLiteral("TDETENCION")).toInt() > 0, "no braking hit");
        QVERIFY(!rf.value(QStringLiteral("VALORT_TPR")).toString().isEmpty());
        QVERIFY(QFile::exists(carpeta + QStringLiteral("reaccion.dat")));
        // Speed perception: every evaluation run answered inside the hit window.
        const QVariantMap rp = fila(QStringLiteral("select * from bd_percepcion_resumen"));
        QVERIFY2(rp.value(QStringLiteral("TACIERTOS")).toInt() > 0, qPrintable(QString::number(rp.size())));
        QCOMPARE(rp.value(QStringLiteral("TANTICIPOS")).toInt(), 0);
        QCOMPARE(rp.value(QStringLiteral("TSINRESP")).toInt(), 0);
        QVERIFY(!rp.value(QStringLiteral("VALORT_TMD")).toString().isEmpty());

        // The progress file: the exam closed by the save, its tests done.
        const QStringList settpruEsperado{QStringLiteral("1"), e.nombre, e.apellido, QStringLiteral("CC79123456"),
                                          QString(), QStringLiteral("4711"), QStringLiteral("0"),
                                          QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                          QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1"),
                                          QStringLiteral("0"), QStringLiteral("O")};
        QCOMPARE(settpru::leer(), settpruEsperado);

        // History: one row per test run and the general row with the operator's state.
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_atencion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_reaccion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_frenado_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_percepcion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_bimanual_resumen")), 0);
        const QVariantMap pg = fila(QStringLiteral("select * from pr_general_resumen"));
        QCOMPARE(pg.value(QStringLiteral("NEXAMEN")).toInt(), 0);
        QCOMPARE(pg.value(QStringLiteral("RESULTADO")).toString(), QStringLiteral("A"));
        QCOMPARE(pg.value(QStringLiteral("OBSERVACIONES")).toString(), QStringLiteral("Examen sin 'novedad'"));
        QCOMPARE(pg.value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("O"));
        QCOMPARE(pg.value(QStringLiteral("VER_SOFT")).toString(), QStringLiteral("2.0.0.6"));
        QCOMPARE(pg.value(QStringLiteral("VER_BAREMO")).toString(), BAREMOS.VERSION_BAREMO_ACTUAL);
        const QVariantMap pa = fila(QStringLiteral("select * from pr_atencion_resumen"));
        QCOMPARE(pa.value(QStringLiteral("VALORT_TMRR")).toString(), ra.value(QStringLiteral("VALORT_TMRR")).toString());
        QVERIFY(m.FECHAHORAUNIX_GUARDADO > inicio);

        // Exam record: the end-of-exam screen writes it as "resumen.dat" into the share folder and
        // as the summary file into its "Output/" (the exam-folder copy belongs to the remote
        // exchange's summary writer, a stand-in in this station build).
        const QByteArray resumen = e.dir.read(QStringLiteral("red/resumen.dat"));
        QVERIFY(resumen.endsWith('\n') && resumen.count('\n') == 1);
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(resumen, &pe);
        QVERIFY2(doc.isArray(), qPrintable(pe.errorString() + QStringLiteral(": ") + QString::fromUtf8(resumen)));
        const QJsonArray reg = doc.array();
        QCOMPARE(reg.size(), 37);
        for (const QJsonValue &v : reg)
            QVERIFY(v.isString());
        QCOMPARE(reg.at(0).toString(), QStringLiteral("ZUQ-04"));
        QCOMPARE(reg.at(36).toString(), QString());
        QVERIFY(resumen.contains("79123456"));
        const QString salida = e.dir.file(QStringLiteral("red/Output/CC79123456_%1.dat").arg(m.FECHAHORAUNIX_GUARDADO));
        QVERIFY2(QFile::exists(salida), qPrintable(QDir(e.dir.file(QStringLiteral("red/Output"))).entryList().join(u' ')));
        QFile fs(salida);
        QVERIFY(fs.open(QIODevice::ReadOnly));
        QCOMPARE(fs.readAll(), resumen);
        // Test values of the record come from the saved summaries: attention means and errors,
        // the braking total time.
        QCOMPARE(reg.at(1).toString(), QString::number(media));
        QCOMPARE(reg.at(2).toString(), QString::number(media));
        QCOMPARE(reg.at(3).toString(), QStringLiteral("0"));
        QCOMPARE(reg.at(7).toString(), rf.value(QStringLiteral("PTIEMPTOTA")).toString());
        QVERIFY(reg.contains(QJsonValue(e.nombre)));
        QVERIFY(reg.contains(QJsonValue(QStringLiteral("Examen sin 'novedad'"))));
        // The PDF export after the save ran the converter on the exam's HTML report and moved
        // the PDF to the share.
        QVERIFY(e.runner.lines().join(u'|').contains(QStringLiteral("wkhtmltopdf")));
        QVERIFY(QFile::exists(e.dir.file(QStringLiteral("red/Output/CC79123456_%1.pdf").arg(m.FECHAHORAUNIX_GUARDADO))));

        // The printed report carries the saved T scores and the examinee; the browser got it.
        const QString impresion = QString::fromUtf8(e.dir.read(QStringLiteral("Output/imprimir.html")));
        QVERIFY(impresion.contains(e.nombre));
        QVERIFY2(impresion.contains(QStringLiteral("<td>") + ra.value(QStringLiteral("VALORT_TMRR")).toString()
                                    + QStringLiteral("</td>")),
                 qPrintable(impresion));
        QVERIFY2(impresion.contains(QStringLiteral("<td>") + rf.value(QStringLiteral("VALORT_TPR")).toString()
                                    + QStringLiteral("</td>")),
                 qPrintable(impresion));
        QVERIFY(!impresion.contains(QStringLiteral("[AC_")) && !impresion.contains(QStringLiteral("[visible")));
        QVERIFY(e.runner.lines().contains(QStringLiteral("/usr/bin/firefox ") + e.dir.file(QStringLiteral("Output/imprimir.html"))));

        // The current-exam reports the operator opened before saving.
        QVERIFY(e.reporteResumen.contains(e.cedula));
        for (const QString &t : {ra.value(QStringLiteral("VALORT_TMRR")).toString(), rr.value(QStringLiteral("VALORT_TMRR")).toString(),
                                 rf.value(QStringLiteral("VALORT_TPR")).toString(), rp.value(QStringLiteral("VALORT_TMD")).toString()})
            QVERIFY2(e.reporteResumen.contains(QStringLiteral(">") + t + QStringLiteral("<")), qPrintable(t));
        QVERIFY(e.reporteDetalle.count(QStringLiteral("Acierto")) >= 60);

        // The session's log header and the tests' event lines reached the day log.
        const QString diaLog = QString::fromUtf8(
            e.dir.read(QStringLiteral("LogBuzon/temp_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                       + QStringLiteral(".txt")));
        QVERIFY2(diaLog.contains(QStringLiteral("Inicio de Pruebas: No.Consecutivo:0,No.Examen:\"4711\",No.Doc:\"79123456\" -> ")),
                 qPrintable(diaLog.left(3000)));
        QVERIFY(QDir(e.dir.file(QStringLiteral("LogBuzon"))).entryList({QStringLiteral("Error_*")}).isEmpty());

        // No error reached the operator.
        for (const QString &t : e.dialogos.texts())
            QVERIFY2(!t.contains(QStringLiteral("Codigo:")) && !t.contains(QStringLiteral("rror")), qPrintable(t));
    }

    // The operator repeats the braking test from the end-of-exam screen: it runs again, the
    // second screen saves the exam once, with the repeated results; the exam number moves once.
    void repeticionDesdeLaPantallaFinal()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        e.pasosElegidos = {1, 3};
        e.repetir = {3};
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));

        QCOMPARE(e.ventanasPrueba, (QStringList{"TFormAtencion", "TFormFrenado", "TFormFrenado"}));
        QCOMPARE(e.pantallasFinales, 2);
        const QStringList l = settpru::leer();
        QCOMPARE(l.value(0), QStringLiteral("1"));
        QCOMPARE(l.mid(7, 6), (QStringList{"1", "1", "0", "0", "1", "1"}));
        QCOMPARE(l.value(19), QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 0);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 1);
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOFRENADO, 2);

        // One run's worth of braking items and one summary, in the work and history tables.
        int frenadas = 0;
        for (const RespuestaDada &r : std::as_const(e.respuestas))
            frenadas += r.paso == 3 && r.ESTADO == prueba::ENPRUEBA ? 1 : 0;
        QCOMPARE(contar(QStringLiteral("bd_frenado")), frenadas / 2);
        QCOMPARE(contar(QStringLiteral("bd_frenado_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_frenado_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_atencion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 1);
        const QString dia = QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                            + QStringLiteral("/CC79123456_0/");
        QCOMPARE(e.dir.read(dia + QStringLiteral("frenado.dat")).count("\r\n"), frenadas / 2);
    }

    // The station's own test windows (system clock, tone player, shown with exec()): the operator
    // closes each with F2 and Yes. Nothing of them is saved, the next one opens at once; the
    // exam is then saved with no test: no history rows, the exam closed, the number unchanged.
    void pruebasCerradasConF2()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        e.pasosElegidos = {1, 2, 3, 6};
        e.ventanasReales = true;
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));

        QCOMPARE(e.ventanasPrueba,
                 (QStringList{"TFormAtencion", "TFormReacciones", "TFormFrenado", "TFormPercepcion"}));
        QCOMPARE(e.dialogos.texts().count(QStringLiteral("Desea Cerrar La Prueba Atención Concentrada?\n\rSi: Finaliza la Prueba,\n\rNo: Continua con la prueba.")), 1);
        QCOMPARE(e.pantallasFinales, 1);
        QCOMPARE(contar(QStringLiteral("bd_atencion")), 0);
        QCOMPARE(contar(QStringLiteral("bd_atencion_resumen")), 0);
        QCOMPARE(contar(QStringLiteral("pr_general_resumen")), 0);
        const QStringList l = settpru::leer();
        QCOMPARE(l.value(0), QStringLiteral("1"));
        QCOMPARE(l.mid(7, 12), (QStringList{"1", "0", "1", "0", "1", "0", "0", "0", "0", "0", "1", "0"}));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 0);
        for (const QString &t : e.dialogos.texts())
            QVERIFY2(!t.contains(QStringLiteral("rror")) && !t.contains(QStringLiteral("Codigo:")), qPrintable(t));
        QVERIFY(MDIPRINCIPAL.ATENCION_ == nullptr && MDIPRINCIPAL.PERCEPCION_ == nullptr);
        QVERIFY(e.principal->Panel_Menu->isVisible());
    }

    // An examinee from the standard examinee file "klov.klv" on the share, offered in the patient
    // list as an "S" entry, integrator code "2": the entry window only confirms, the selector
    // picks the attention test, the flat files are scrambled, the state is not asked for, and the
    // file is removed from the share at the end.
    void examenDesdeArchivoEstandarConIntegrador()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        QVERIFY2(e.arrancar(), qPrintable(e.error));
        e.dir.write(QStringLiteral("red/klov.klv"),
                    "x\r\ny\r\nTI\r\n1020304050\r\n88\r\nAtencionConcentrada.klov\r\nLUIS\r\nPEREZ\r\n2\r\n");
        auto *item = new QListWidgetItem(QStringLiteral("TI1020304050"), e.principal->ListBox_listapacientes);
        item->setData(Qt::UserRole, QStringLiteral("STI1020304050"));
        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));

        QCOMPARE(e.ventanasSesion, QStringList{QStringLiteral("TFormIngreso")});
        QCOMPARE(e.datosConfirmados, (QStringList{"88", "LUIS", "PEREZ", "1020304050"}));
        QCOMPARE(e.ventanasPrueba, QStringList{QStringLiteral("TFormAtencion")});
        QCOMPARE(MDIPRINCIPAL.INTEGRADOR, QStringLiteral("2"));

        const QString dia = QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                            + QStringLiteral("/TI1020304050_0/");
        const QString lineaGeneral = QString::number(MDIPRINCIPAL.FECHAHORAUNIX) + QStringLiteral(",TI,1020304050");
        const QByteArray general = flatFileBytes(QStringList{lineaGeneral}, QStringLiteral("2"));
        QVERIFY(!general.contains("1020304050"));
        QCOMPARE(e.dir.read(dia + QStringLiteral("general.dat")), general);
        QCOMPARE(e.dir.read(QStringLiteral("red/general.dat")), general);
        QStringList lineas;
        for (const RespuestaDada &r : std::as_const(e.respuestas))
            if (r.paso == 1 && r.ESTADO == prueba::ENPRUEBA)
                lineas << QString::number(MDIPRINCIPAL.FECHAHORAUNIX) + QStringLiteral(",\"TI\",\"1020304050\",1,")
                              + QString::number(r.estimulo) + QLatin1Char(',') + QString::number(r.estimulo)
                              + QLatin1Char(',') + QString::number(r.tiempo) + QLatin1Char('\r');
        QCOMPARE(lineas.size(), 60);
        QCOMPARE(e.dir.read(dia + QStringLiteral("atencion.dat")), flatFileBytes(lineas, QStringLiteral("2")));
        QCOMPARE(e.dir.read(QStringLiteral("red/atencion.dat")), flatFileBytes(lineas, QStringLiteral("2")));

        // Progress file and rows stay plain; the saved exam carries the source and no state.
        QCOMPARE(settpru::leer().value(3), QStringLiteral("TI1020304050"));
        QCOMPARE(settpru::leer().value(20), QStringLiteral("S"));
        QCOMPARE(settpru::leer().value(0), QStringLiteral("1"));
        const QVariantMap pg = fila(QStringLiteral("select * from pr_general_resumen"));
        QCOMPARE(pg.value(QStringLiteral("NDOCUMENTO")).toString(), QStringLiteral("1020304050"));
        QCOMPARE(pg.value(QStringLiteral("NREFERENCIA")).toInt(), 88);
        QCOMPARE(pg.value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("S"));
        QCOMPARE(pg.value(QStringLiteral("RESULTADO")).toString(), QString());
        QCOMPARE(contar(QStringLiteral("pr_atencion_resumen")), 1);
        QCOMPARE(contar(QStringLiteral("pr_reaccion_resumen")), 0);
        QVERIFY(!QFile::exists(e.dir.file(QStringLiteral("red/klov.klv"))));
    }

    // A web-mode exam: the stored account is checked at start-up, step 2 fills the patient list
    // with a "W" entry, the intake takes the examinee from the web queue and marks it for this
    // room, the selector's letters choose attention and braking, and after the save the exam
    // record goes to the web system.
    void examenWebDesdeLaCola()
    {
        struct Web : testing::FakeServicios {
            QString registro;
            int ENVIODATOSQUVOWEB(const QString &r, const QString &d, const QString &t, const QString &bg) override
            {
                registro = r;
                return FakeServicios::ENVIODATOSQUVOWEB(r, d, t, bg);
            }
        } web;
        web.usuarioValido = true;
        web.consultorioOk = true;
        web.estadoEnvio = 1;
        web.datosQuvoWeb = QStringLiteral("\"CC60708090\",\"MARTA\",\"LOPEZ\",\"915\",\"AF\",\"\",\"\",\"B1\",\"U\",\"0\",\"11001\",\"1979-11-03\"");
        EstacionE2E e;
        e.modoConfigurado = QStringLiteral("Gestión Quvo Web");
        e.usuarioWeb = QStringLiteral("estacion1");
        e.passwordWeb = QStringLiteral("clave-web");
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        web.alListar = [&] {
            if (FormPrincipal && FormPrincipal->ListBox_listapacientes->count() == 0) {
                auto *item = new QListWidgetItem(QStringLiteral("CC60708090 MARTA LOPEZ"), FormPrincipal->ListBox_listapacientes);
                item->setData(Qt::UserRole, QStringLiteral("\"WCC60708090\""));
            }
        };
        QVERIFY2(e.arrancar(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        QVERIFY2(web.calls().contains(QStringLiteral("VERIFICARUSUARIOQUVOWEB(estacion1)")), qPrintable(web.calls().join(u' ')));
        QVERIFY(web.count(QStringLiteral("INICIARHILOBUZON")) == 1 && web.count(QStringLiteral("VERLISTADOPACIENTES")) >= 1);
        QCOMPARE(e.principal->ListBox_listapacientes->count(), 1);

        QVERIFY2(e.iniciarPrueba(), qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        QVERIFY(web.calls().contains(QStringLiteral("GETDATOSUSUARIOQUVOWEB(CC60708090)")));
        QVERIFY(web.calls().contains(QStringLiteral("PACIENTEENESTECONSULTORIO(CC60708090,H)")));
        QCOMPARE(e.ventanasSesion, QStringList{QStringLiteral("TFormIngreso")});
        QCOMPARE(e.datosConfirmados, (QStringList{"915", "MARTA", "LOPEZ", "60708090"}));
        QCOMPARE(e.ventanasPrueba, (QStringList{"TFormAtencion", "TFormFrenado"}));
        QCOMPARE(e.principal->LabelUsuario->text(), QStringLiteral("estacion1"));

        const QStringList l = settpru::leer();
        QCOMPARE(l.value(0), QStringLiteral("1"));
        QCOMPARE(l.value(4), QString());
        QCOMPARE(l.value(20), QStringLiteral("W"));
        const QVariantMap pg = fila(QStringLiteral("select * from pr_general_resumen"));
        QCOMPARE(pg.value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("W"));
        QCOMPARE(pg.value(QStringLiteral("NREFERENCIA")).toInt(), 915);
        QCOMPARE(pg.value(QStringLiteral("CATLICENCIA")).toString(), QStringLiteral("B1"));
        QCOMPARE(pg.value(QStringLiteral("FECHA_NACIM")).toString(), QStringLiteral("1979-11-03"));
        QCOMPARE(MDIPRINCIPAL.MODEUSO, QStringLiteral("Gestión Quvo Web"));

        // The saved exam's record was submitted once, after the save.
        QCOMPARE(web.count(QStringLiteral("ENVIODATOSQUVOWEB")), 1);
        QVERIFY(web.calls().indexOf(QStringLiteral("ENVIARARCHPLANODOCUMENTOACTUAL(60708090,CC)"))
                < web.calls().indexOf(QStringLiteral("ENVIODATOSQUVOWEB(60708090,CC)")));
        const QJsonArray reg = QJsonDocument::fromJson(web.registro.toUtf8()).array();
        QCOMPARE(reg.size(), 37);
        QCOMPARE(reg.at(0).toString(), QStringLiteral("ZUQ-04"));
        QVERIFY(reg.contains(QJsonValue(QStringLiteral("MARTA"))));
        QVERIFY(reg.contains(QJsonValue(QStringLiteral("915"))));
        QCOMPARE(reg.at(1).toString(),
                 fila(QStringLiteral("select PTIEMPOS from pr_atencion_resumen")).value(QStringLiteral("PTIEMPOS")).toString());
        // No PDF after the save in web mode.
        QVERIFY(!e.runner.lines().join(u'|').contains(QStringLiteral("wkhtmltopdf")));
    }
};

QTEST_MAIN(TstE2EExamen)
#include "tst_e2e_examen.moc"
