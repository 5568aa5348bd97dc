// One whole exam by entry by hand through the real station: start-up (configuration, result
// database, provisioning, norm files), the panel link against the panel emulator, "Iniciar
// Prueba", the entry and selection windows, the chosen tests run on the panel, the end-of-exam
// screen and the save. Checks what the modules hand each other: work rows with T scores from the
// loaded norms, "atencion.dat", the progress file, the exam folder, the history rows, the exam
// record and the exam number.
#include "e2eestacion.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/encoder.h"
#include "results/almacen/guardado.h"
#include "core/settpru.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <cmath>

using namespace klov;
using klov::testing::EstacionE2E;
using klov::testing::contar;
using klov::testing::fila;
using klov::testing::RespuestaDada;

namespace {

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
        QCOMPARE(QString::fromUtf8(e.dir.read(QStringLiteral("settpru"))), settpruEsperado.join(u'\n') + u'\n');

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
        QCOMPARE(reg.at(32).toString(), QStringLiteral("A"));
        QCOMPARE(reg.at(33).toString(), QStringLiteral("Examen sin 'novedad'"));
        QCOMPARE(reg.at(35).toString(), pg.value(QStringLiteral("FECHA_FINAL")).toString());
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
};

QTEST_MAIN(TstE2EExamen)
#include "tst_e2e_examen.moc"
