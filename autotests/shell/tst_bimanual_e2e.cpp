// End-to-end runs of both two-hand tests: sequencer, real window (offscreen), real panel link and
// the panel emulator sending knob frames (fine test, knob mode "A") or lever frames (coarse test,
// lever mode "B") at scripted moments of the runs, with the whole run lengths (30 s + 50 s, 30 s +
// 90 s) on the window's fake clock. Checks the work-table rows, both summaries, the flat file byte
// for byte in the exam and share folders, the progress file's done line, the tones and the
// commands. The roads are straight test roads (edges 234 and 344); the pictures are drawn from
// the tables.
#include "caminosrectos.h"
#include "corridapruebas.h"
#include "evaluadocorrida.h"
#include "core/baremos.h"
#include "battery/bimanual/bimanual.h"
#include "battery/bimanualgruesa/bimanualgruesa.h"

#include <QSqlRecord>
#include <QtTest>
#include <cmath>

using namespace klov;
using namespace klov::bimanual;

namespace {

using klov::testing::conCaminosRectos;

struct Evento {
    int ms, izq, der;
};

QString texto(double v)
{
    return QLocale::c().toString(v, 'g', 15);
}

} // namespace

class TstBimanualE2E : public QObject {
    Q_OBJECT
private slots:
    void corridaCompleta_data()
    {
        QTest::addColumn<bool>("gruesa");
        QTest::newRow("fine, knobs") << false;
        QTest::newRow("coarse, levers") << true;
    }
    void corridaCompleta()
    {
        QFETCH(bool, gruesa);
        QLocale::setDefault(QLocale::c());
        const int prueba = gruesa ? settpru::BimanualGruesa : settpru::BimanualFina;
        const int paso = gruesa ? 5 : 4;
        const qint32 largo = gruesa ? 90000 : 50000;
        const QString tabla = gruesa ? QStringLiteral("bd_bimanualgruesa") : QStringLiteral("bd_bimanual");
        const QString dat = gruesa ? QStringLiteral("bimanualgruesa.dat") : QStringLiteral("bimanual.dat");
        klov::testing::CorridaBase c;
        QVERIFY2(c.preparar(prueba), qPrintable(c.error));
        klov::testing::evaluadoDeCorrida();
        BAREMOS.RESUMEN_BF_TTE_RANGO = BAREMOS.RESUMEN_BG_TTE_RANGO = QStringLiteral("<= 3068");
        BAREMOS.RESUMEN_BF_ERR_RANGO = BAREMOS.RESUMEN_BG_ERR_RANGO = QStringLiteral("<= 9");
        BAREMOS.RANGO_APROBIMANUAL = BAREMOS.RANGO_APROBIMANUALGRUESA = QStringLiteral("(Salidas <= 9),(T.T.E <= 3068)");
        BAREMOS.RANGO_APROZUQBIMANUAL = QStringLiteral(" ");
        BAREMOS.BF_TTE_MEDIA = BAREMOS.BG_TTE_MEDIA = 2000;
        BAREMOS.BF_TTE_ESTANDAR = BAREMOS.BG_TTE_ESTANDAR = 500;
        BAREMOS.BF_ERR_MEDIA = BAREMOS.BG_ERR_MEDIA = 5;
        BAREMOS.BF_ERR_ESTANDAR = BAREMOS.BG_ERR_ESTANDAR = 2;

        // Knob or lever 127 puts a disc at column 160, on the road (135 .. 186); 0 and 254 off it.
        const QList<Evento> ensayo{{1000, 0, 127}, {1500, 127, 127}};
        const QList<Evento> evaluacion{{1000, 0, 127},   {1380, 127, 127}, {5000, 0, 0},     {5200, 127, 0},
                                       {5600, 127, 127}, {8000, 127, 254}, {8005, 127, 127}, {largo - 1000, 127, 254}};

        klov::testing::Capturas capturas;
        if (!capturas.carpeta.isEmpty())
            capturas.carpeta += gruesa ? QStringLiteral("/bimanualgruesa") : QStringLiteral("/bimanual");
        capturas.prefijo = gruesa ? QStringLiteral("bimanualgruesa_") : QStringLiteral("bimanual_");
        int siguiente = 0;
        qint32 ultimoMs = -1;
        QStringList erroresEnsayo;
        auto crear = [gruesa](QWidget *o, PruebaEntorno e) -> TFormBimanualComun * {
            if (gruesa)
                return new TFormBimanualGruesa(o, e, conCaminosRectos(parametrosGruesa()));
            return new TFormBimanual(o, e, conCaminosRectos(parametrosFina()));
        };
        const bool ok = c.correrPaso<TFormBimanualComun>(paso, crear, [&](TFormBimanualComun *w) {
            BimanualLogica &l = *w->bimanual();
            // The screen size of the pictures (the offscreen screen may maximise a first window).
            for (int i = 0; i < 3 && w->size() != QSize(1024, 768); ++i) {
                w->setWindowState(Qt::WindowNoState);
                w->setGeometry(0, 0, 1024, 768);
                QCoreApplication::processEvents();
            }
            for (int vuelta = 0; vuelta < 100000; ++vuelta) {
                if (!c.esperarEnlace())
                    return false;
                if (l.cerrada())
                    return true;
                const bool aviso = l.visible(QStringLiteral("Label_titulo3"));
                switch (l.ESTADO) {
                case prueba::INICIADO:
                    if (!aviso)
                        break;
                    capturas.tomar(w, QStringLiteral("01_titulo"));
                    if (!c.tocar(1, 0))
                        return false;
                    continue;
                case prueba::PANTALLAINICIOENSAYO:
                case prueba::PANTALLAINICIOPRUEBA:
                    capturas.tomar(w, l.ESTADO == prueba::PANTALLAINICIOENSAYO ? QStringLiteral("02_instrucciones_ensayo")
                                                                               : QStringLiteral("05_instrucciones_evaluacion"));
                    siguiente = 0;
                    if (!c.tocar(2, 0))
                        return false;
                    continue;
                case prueba::PANTALLARESULTADOFASEENSAYO:
                    if (!aviso)
                        break;
                    erroresEnsayo << l.control(QStringLiteral("Label_Resultados2A1")).texto;
                    capturas.tomar(w, QStringLiteral("04_resultados_ensayo"));
                    if (!c.tocar(4, 0))
                        return false;
                    continue;
                case prueba::ENENSAYO:
                case prueba::ENPRUEBA: {
                    const QList<Evento> &plan = l.ESTADO == prueba::ENENSAYO ? ensayo : evaluacion;
                    if (siguiente >= plan.size())
                        break;
                    const Evento &e = plan[siguiente];
                    const qint64 ahora = c.clock.tickMs() - qint64(l.TIEMPOINICIOCAMINO);
                    if (ahora < e.ms) {
                        c.clock.advance(e.ms - ahora);
                        continue;
                    }
                    ++siguiente;
                    if (!c.perillas(e.izq, e.der))
                        return false;
                    QString clave;
                    if (l.ESTADO == prueba::ENENSAYO && siguiente == 1)
                        clave = QStringLiteral("03_ensayo_disco_izquierdo_fuera");
                    if (l.ESTADO == prueba::ENPRUEBA && siguiente == 3)
                        clave = QStringLiteral("06_evaluacion_ambos_discos_fuera");
                    if (l.ESTADO == prueba::ENPRUEBA && siguiente == 5)
                        clave = QStringLiteral("07_evaluacion_en_el_camino");
                    if (!clave.isEmpty()) {
                        c.clock.advance(l.parametros().INTERVALOTIMER1 + 1); // the next road frame
                        capturas.tomar(w, clave);
                    }
                    continue;
                }
                case prueba::PANTALLAFINALPRUEBA:
                    ultimoMs = l.MILISEGUNDOS;
                    capturas.tomar(w, QStringLiteral("08_fin_prueba"));
                    if (!c.tocar(1, 0))
                        return false;
                    continue;
                default:
                    break;
                }
                c.clock.advance(50);
            }
            return c.fallar(QStringLiteral("the test did not end"));
        });
        QVERIFY2(ok, qPrintable(c.error));
        QCOMPARE(erroresEnsayo, QStringList{"Errores: 1"});
        QVERIFY(ultimoMs >= largo && ultimoMs < largo + 13);
        QCOMPARE(c.comandos.first(), QStringLiteral("F"));
        QCOMPARE(c.comandos.at(1), QString::fromLatin1(gruesa ? "B" : "A"));
        QCOMPARE(c.comandos.last(), QStringLiteral("F"));
        QVERIFY(!PANELLINK.PERILLASBIMANUAL);
        // High tone for the left disc, low for the right: trial 1 left, evaluation 2 left and 3 right;
        // each ends when its disc is back or the run ends, and the close silences both once more.
        QCOMPARE(c.tonos.log.count(QStringLiteral("on1")), 3);
        QCOMPARE(c.tonos.log.count(QStringLiteral("off1")), 3 + 1);
        QCOMPARE(c.tonos.log.count(QStringLiteral("on2")), 3);
        QCOMPARE(c.tonos.log.count(QStringLiteral("off2")), 3 + 1);

        const qint32 d = ultimoMs - (largo - 1000); // the right period still open at the end
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, IZQINICIO, "
                                               "IZQLAPSO, DERINICIO, DERLAPSO, CONJINICIO, CONJLAPSO from ")
                                + tabla + QStringLiteral(" order by ITEM"));
        QStringList eventos;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 11; ++i)
                f << q.value(i).toString();
            eventos << f.join(u'|');
        }
        QCOMPARE(eventos, (QStringList{QStringLiteral("0|154|4711|CC|12345678|1000|380|5000|600|5000|200"),
                                       QStringLiteral("1|154|4711|CC|12345678|5000|200|%1|%2|0|0").arg(largo - 1000).arg(d)}));

        auto resumen = [&](const QString &t) {
            QSqlQuery s = db.select(QStringLiteral("select * from ") + t);
            QHash<QString, QString> v;
            if (s.next())
                for (int i = 0; i < s.record().count(); ++i)
                    v.insert(s.record().fieldName(i), s.value(i).toString());
            return v;
        };
        const QHash<QString, QString> r = resumen(tabla + QStringLiteral("_resumen"));
        const qint32 ttotal = 580 + 600 + d;
        QCOMPARE(r.value("NEXAMEN"), QStringLiteral("154"));
        QCOMPARE(r.value("NREFERENCIA"), QStringLiteral("4711"));
        QCOMPARE(r.value("NOMBRE"), QStringLiteral("Ana María"));
        QCOMPARE(r.value("SIZQ") + r.value("SDER") + r.value("SCONJUNT") + r.value("STOTAL"), QStringLiteral("2214"));
        QCOMPARE(r.value("TIZQ"), QStringLiteral("580"));
        QCOMPARE(r.value("TDER"), QString::number(600 + d));
        QCOMPARE(r.value("TCONJUNT"), QStringLiteral("200"));
        QCOMPARE(r.value("TTOTAL"), QString::number(ttotal));
        QCOMPARE(r.value("PIZQ"), texto(58000.0 / largo));
        QCOMPARE(r.value("PDER"), texto(double((600 + d) * 100) / largo));
        QCOMPARE(r.value("PCONJUNT"), texto(20000.0 / largo));
        QCOMPARE(r.value("RANGO_APRO"), QStringLiteral("(Salidas <= 9),(T.T.E <= 3068)"));
        QCOMPARE(r.value("TTE_RANGO") + r.value("ERR_RANGO"), QStringLiteral("<= 3068<= 9"));
        QCOMPARE(r.value("VALORT_TTE"), QString::number(qint64(std::trunc(10.0 * (ttotal - 2000) / 500 + 50))));
        QCOMPARE(r.value("VALORT_ERR"), QStringLiteral("45"));
        const QHash<QString, QString> z = resumen(tabla + QStringLiteral("_zuq_resumen"));
        QCOMPARE(z.value("SIZQ") + z.value("SDER") + z.value("SCONJUNT") + z.value("STOTAL"), QStringLiteral("2315"));
        QCOMPARE(z.value("TDER"), QString::number(605 + d));
        QCOMPARE(z.value("RANGO_APRO"), QStringLiteral(" "));
        QCOMPARE(z.value("VALORT_TTE") + z.value("VALORT_ERR") + z.value("TTE_RANGO"), QString());

        QByteArray esperado;
        for (const ITEMSREGBIMANUAL &p : QList<ITEMSREGBIMANUAL>{
                 {1, 1000, 380}, {3, 5000, 200}, {1, 5000, 200}, {2, 5000, 600}, {2, largo - 1000, d}})
            esperado += QStringLiteral("1767225600,\"CC\",\"12345678\",%1,%2,%3,%4\r\n")
                            .arg(p.TIPO)
                            .arg(p.INICIO)
                            .arg(p.DURACION)
                            .arg(largo)
                            .toUtf8();
        QCOMPARE(klov::testing::leerDatExamen(c.dir, QStringLiteral("CC12345678_154"), dat), esperado);
        QCOMPARE(c.dir.read(QStringLiteral("red/") + dat), esperado);
        QCOMPARE(settpru::leer()[settpru::lineaHecha(prueba)], QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155); // the exam's first saved test
    }
};

QTEST_MAIN(TstBimanualE2E)
#include "tst_bimanual_e2e.moc"
