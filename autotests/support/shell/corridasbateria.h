#pragma once
// The six battery tests run end to end, each by its own scripted examinee: sequencer, real window
// (offscreen), real panel link and the panel emulator. Each run is one CasoBateria: its norms, its
// script (the inputs the examinee sends, and the screens it photographs), and what the run must
// leave as data (the work table's rows, the summaries, the flat file, the progress file's done
// line). The end-to-end test compares a run against its data (tst_bateria_e2e); `tools/capturas`
// runs the same scripts to write the screens' pictures under docs/. Header-only.
#include "caminosrectos.h"
#include "corridaatencion.h"
#include "corridapercepcion.h"
#include "corridapruebas.h"
#include "pantallasfase.h"
#include "evaluadocorrida.h"
#include "core/baremos.h"
#include "battery/bimanual/bimanual.h"
#include "battery/bimanualgruesa/bimanualgruesa.h"
#include "battery/frenado/frenado.h"
#include "battery/reacciones/reacciones.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>
#include <array>
#include <cmath>
#include <memory>

namespace klov::testing {

// An expected cell that must be SQL NULL (any other expected text is compared with the value's text).
inline const QString NULO = QStringLiteral("(NULL)");

struct Columna {
    QString nombre, valor;
    bool patron = false; // valor is a regular expression the whole text must match
};

struct ResumenEsperado {
    QString tabla;
    QList<Columna> columnas; // the one row's columns that are checked
};

// What a run must leave behind.
struct Esperado {
    QString consulta;              // the work table's rows, ordered by ITEM
    QList<QStringList> filas;      // every row, every selected column
    QList<ResumenEsperado> resumenes;
    QString dat;                   // the flat file, in the exam folder and in the share folder
    QByteArray bytes;
    QList<std::pair<int, QString>> lineasSettpru; // progress file lines
    int numeroExamen = 155;
    const qint32 *conteoGuardado = nullptr; // the test's save count, which must be 1
    QString modoPanel = QStringLiteral("A");
};

// Compares the rows of `consulta` with `filas`; empty when they match, else the first mismatch
// named by row and column.
inline QString compararFilas(const QString &consulta, const QList<QStringList> &filas)
{
    DbConnection db;
    QSqlQuery q = db.select(consulta);
    int n = 0;
    for (; q.next(); ++n) {
        if (n >= filas.size())
            return QStringLiteral("row %1: not expected (%2 rows expected)").arg(n).arg(filas.size());
        const QStringList &e = filas[n];
        const QSqlRecord r = q.record();
        if (r.count() != e.size())
            return QStringLiteral("row %1: %2 columns, %3 expected").arg(n).arg(r.count()).arg(e.size());
        for (int i = 0; i < r.count(); ++i) {
            const bool nulo = q.value(i).isNull();
            const QString v = q.value(i).toString();
            if (e[i] == NULO ? !nulo : v != e[i])
                return QStringLiteral("row %1, column %2: \"%3\"%4, expected \"%5\"")
                    .arg(n).arg(r.fieldName(i), v, nulo ? QStringLiteral(" (NULL)") : QString(), e[i]);
        }
    }
    if (n != filas.size())
        return QStringLiteral("%1 rows, %2 expected").arg(n).arg(filas.size());
    return QString();
}

// The summary table holds one row whose columns are as given; empty, or the first mismatch.
inline QString compararResumen(const ResumenEsperado &r)
{
    DbConnection db;
    QSqlQuery s = db.select(QStringLiteral("select * from ") + r.tabla);
    if (!s.next())
        return r.tabla + QStringLiteral(": no row");
    for (const Columna &c : r.columnas) {
        if (s.record().indexOf(c.nombre) < 0)
            return QStringLiteral("%1: no column %2").arg(r.tabla, c.nombre);
        const QVariant v = s.value(c.nombre);
        const bool bien = c.valor == NULO ? v.isNull()
            : c.patron ? QRegularExpression(QRegularExpression::anchoredPattern(c.valor)).match(v.toString()).hasMatch()
                       : v.toString() == c.valor;
        if (!bien)
            return QStringLiteral("%1, column %2: \"%3\"%4, expected %5\"%6\"")
                .arg(r.tabla, c.nombre, v.toString(), v.isNull() ? QStringLiteral(" (NULL)") : QString(),
                     c.patron ? QStringLiteral("a match of ") : QString(), c.valor);
    }
    if (s.next())
        return r.tabla + QStringLiteral(": more than one row");
    return QString();
}

// The T value of a norm, as the summaries store it.
inline QString valorT(double dato, double media, double estandar)
{
    return QString::number(qint64(std::trunc(10.0 * (dato - media) / estandar + 50.0)));
}

// The columns every summary shares: the examinee and the start time of the run.
inline QList<Columna> columnasEvaluado(bool documento = false)
{
    QList<Columna> c{{QStringLiteral("NEXAMEN"), QStringLiteral("154")}, {QStringLiteral("NREFERENCIA"), QStringLiteral("4711")}};
    if (documento)
        c << Columna{QStringLiteral("TIPODOC"), QStringLiteral("CC")} << Columna{QStringLiteral("NDOCUMENTO"), QStringLiteral("12345678")};
    c << Columna{QStringLiteral("NOMBRE"), QStringLiteral("Ana María")};
    return c;
}
inline Columna columnaApellido() { return {QStringLiteral("APELLIDO"), QStringLiteral("Gómez Peña")}; }
inline Columna columnaFecha() { return {QStringLiteral("FECHA"), QStringLiteral("2026-03-02 09:3\\d:\\d\\d"), true}; }
// The leading columns of a work-table row of item `n`.
inline QStringList columnasFila(int n, const QString &examen = QStringLiteral("154"), const QString &referencia = QStringLiteral("4711"))
{
    return {QString::number(n), examen, referencia, QStringLiteral("CC"), QStringLiteral("12345678")};
}
// A line of a flat file: the exam's start, the document, then the values.
inline QByteArray lineaDat(const QStringList &valores)
{
    return (QStringLiteral("1767225600,\"CC\",\"12345678\",") + valores.join(u',') + QStringLiteral("\r\n")).toUtf8();
}

// The summary of a reaction-time test (attention, multiple reactions) after the examinee's
// columns: the counts, the mean times of answers and of hits, the norms' ranges and T values.
struct Tiempos {
    int aciertos, errores, sinRespuesta, ptiempos, ptiempacie;
};
inline QList<Columna> resumenTiempos(QList<Columna> r, const Tiempos &t, const QString &rango,
                                     const std::array<QString, 3> &rangos, const std::array<double, 6> &norma)
{
    r << columnaApellido() << columnaFecha() << Columna{QStringLiteral("TACIERTOS"), QString::number(t.aciertos)}
      << Columna{QStringLiteral("TERRORES"), QString::number(t.errores)} << Columna{QStringLiteral("TANTICIPOS"), QStringLiteral("0")}
      << Columna{QStringLiteral("TSINRESP"), QString::number(t.sinRespuesta)}
      << Columna{QStringLiteral("PTIEMPOS"), QString::number(t.ptiempos)}
      << Columna{QStringLiteral("PTIEMPACIE"), QString::number(t.ptiempacie)}
      << Columna{QStringLiteral("VER_BAREMO"), QStringLiteral("2")} << Columna{QStringLiteral("RANGO_APRO"), rango}
      << Columna{QStringLiteral("TMRR_RANGO"), rangos[0]} << Columna{QStringLiteral("TMRA_RANGO"), rangos[1]}
      << Columna{QStringLiteral("ERR_RANGO"), rangos[2]}
      << Columna{QStringLiteral("VALORT_TMRR"), valorT(t.ptiempos, norma[0], norma[1])}
      << Columna{QStringLiteral("VALORT_TMRA"), valorT(t.ptiempacie, norma[2], norma[3])}
      << Columna{QStringLiteral("VALORT_ERR"), valorT(t.errores + t.sinRespuesta, norma[4], norma[5])};
    return r;
}

// One battery test's run: its norms and script; what it saw is kept for the test's own checks.
class CasoBateria {
public:
    virtual ~CasoBateria() = default;
    // The folder of the pictures under docs/ (and the test's row name).
    virtual QString nombre() const = 0;
    // Sets the examinee and the norms and runs the script; with `carpeta` not empty, saves a PNG
    // of each screen there once. False with error() on a hang or a fault.
    virtual bool correr(const QString &carpeta = QString()) = 0;
    virtual QString error() const = 0;
    virtual const QStringList &comandos() const = 0;
    virtual const TempProgramDir &dir() const = 0;
    // The screens against their full render and their reference table; empty when all hold.
    virtual QString pantallas() = 0;
    // What the run must leave (after the run: some values follow the run's own timing).
    virtual Esperado esperado() const = 0;
};

// A run on CorridaBase (every test but attention).
class CasoCorrida : public CasoBateria {
public:
    QString error() const override { return c.error; }
    const QStringList &comandos() const override { return c.comandos; }
    const TempProgramDir &dir() const override { return c.dir; }
    // A test without a reference table (the two-hand tests) has no screens checked.
    QString pantallas() override
    {
        return capturas.pantallas.prueba.isEmpty() ? QString() : capturas.pantallas.resultado();
    }

    CorridaBase c;
    Capturas capturas;

protected:
    void aCarpeta(const QString &carpeta, const QString &prefijo, const QString &tabla)
    {
        capturas.carpeta = carpeta;
        capturas.prefijo = prefijo;
        capturas.pantallas.prueba = tabla;
    }
};

// ---------------------------------------------------------------------------------------------
// Concentrated attention: the panel answers every "X"; the script answers each stimulus.
class CasoAtencion : public CasoBateria {
public:
    struct Item {
        QString result;
        qint32 pedido, contestado, tiempo;
        int codigo;
    };
    CorridaAtencion c;
    klov::testing::Pantallas vistas;
    QList<Item> items; // the evaluation's 60 items, as planned
    QString bordeFoco;
    int triangulosEnPantalla = 0;
    bool receptorVisto = false;
    QSet<QString> hechas;

    QString nombre() const override { return QStringLiteral("atencion"); }
    QString error() const override { return c.error; }
    const QStringList &comandos() const override { return c.comandos; }
    const TempProgramDir &dir() const override { return c.dir; }
    QString pantallas() override { return vistas.resultado(); }

    bool correr(const QString &carpeta = QString()) override
    {
        if (!c.preparar())
            return false;
        evaluadoDeCorrida();
        BAREMOS.RANGO_APROATENCION = QStringLiteral("TMRR <= 715, TMRA <= 714, ERR <= 8");
        BAREMOS.RESUMEN_AC_TMRR_RANGO = QStringLiteral("<= 715");
        BAREMOS.RESUMEN_AC_TMRA_RANGO = QStringLiteral("<= 714");
        BAREMOS.RESUMEN_AC_ERR_RANGO = QStringLiteral("<= 8");
        BAREMOS.AC_TMRR_MEDIA = 520.5;
        BAREMOS.AC_TMRR_ESTANDAR = 95.25;
        BAREMOS.AC_TMRA_MEDIA = 505;
        BAREMOS.AC_TMRA_ESTANDAR = 90;
        BAREMOS.AC_ERR_MEDIA = 4;
        BAREMOS.AC_ERR_ESTANDAR = 3.5;

        // Trial: the first answer wrong (then corrected by the driver), the rest right.
        for (int i = 0; i < 12; ++i) {
            const qint32 est = atencion::ORDENESTIMULOS[size_t(i % 4 + 1)];
            c.respuestas << CorridaAtencion::Respuesta{i == 0 ? prueba::MANOIZQ : CorridaAtencion::mascaraCorrecta(est),
                                                       350 + i};
        }
        c.incidentesEnsayo = true;
        // Evaluation: right answers at varying panel times, one wrong input, one missing
        // response, one press of two inputs at once.
        qint32 ultimoCodigo = 0;
        for (int i = 0; i < 60; ++i) {
            const qint32 est = atencion::ORDENESTIMULOS[size_t(i % 4 + 1)];
            const int tiempo = 300 + (i * 37) % 400;
            if (i == 10) {
                const qint32 otro = est % 4 + 1;
                c.respuestas << CorridaAtencion::Respuesta{CorridaAtencion::mascaraCorrecta(otro), 520};
                items << Item{QStringLiteral("Error"), est, otro, 520, 3};
                ultimoCodigo = otro;
            } else if (i == 20) {
                c.respuestas << CorridaAtencion::Respuesta{0, 0};
                items << Item{QStringLiteral("Sin Respuesta"), est, 0, 0, 5};
            } else if (i == 33) {
                c.respuestas << CorridaAtencion::Respuesta{prueba::MANOIZQ | prueba::MANODER, 610};
                items << Item{QStringLiteral("Error"), est, ultimoCodigo, 610, 3};
            } else {
                c.respuestas << CorridaAtencion::Respuesta{CorridaAtencion::mascaraCorrecta(est), tiempo};
                items << Item{QStringLiteral("Acierto"), est, est, tiempo, 1};
                ultimoCodigo = est;
            }
        }

        if (!carpeta.isEmpty())
            QDir().mkpath(carpeta);
        vistas.prueba = QStringLiteral("atencion");
        // The edit that holds the focus for F2 shows nothing at the top left: no focus frame, no
        // cursor; its two columns are those beside it.
        c.pantallaAsentada = [&](TFormAtencion *w, const QString &k) {
            vistas.mirar(w, k);
            const QImage i = w->grab().toImage();
            for (int y = 0; y < 26 && bordeFoco.isEmpty(); ++y) {
                for (int x = 0; x < 2; ++x) {
                    if (i.pixel(x, y) != i.pixel(x + 4, y))
                        bordeFoco = QStringLiteral("%1: pixel %2,%3 differs from the one beside it").arg(k).arg(x).arg(y);
                }
            }
        };
        c.pantalla = [this, carpeta](TFormAtencion *w, const QString &k) {
            // A stimulus frame is on the screen as soon as its "P" has been handled.
            if (k == QLatin1String("03_estimulo_triangulo")
                && w->panel_Estimulo()->grab().toImage().pixelColor(275, 150) == QColor(0, 128, 0))
                ++triangulosEnPantalla;
            if (carpeta.isEmpty() || hechas.contains(k))
                return;
            hechas.insert(k);
            w->grab().save(QDir(carpeta).filePath(k + QStringLiteral(".png")));
        };
        c.alMostrar = [&](TFormAtencion *w) {
            receptorVisto = MDIPRINCIPAL.ATENCION_ == w && panelReceiver(PanelReceiver::Atencion) == w;
        };
        return c.correr();
    }

    Esperado esperado() const override
    {
        Esperado e;
        e.consulta = QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, ESTPED, ESTCONTE, "
                                    "TIEMPO from bd_atencion order by ITEM");
        qint64 sumaA = 0, sumaE = 0;
        int nA = 0, nE = 0, nS = 0;
        for (int n = 0; n < items.size(); ++n) {
            const Item &i = items[n];
            e.filas << (columnasFila(n) << i.result << atencion::nombreEstimulo(i.pedido)
                                        << atencion::nombreEstimulo(i.contestado) << QString::number(i.tiempo));
            e.bytes += lineaDat({QString::number(i.codigo), QString::number(i.pedido), QString::number(i.contestado),
                                 QString::number(i.tiempo)});
            if (i.codigo == 1) {
                ++nA;
                sumaA += i.tiempo;
            } else if (i.codigo == 3) {
                ++nE;
                sumaE += i.tiempo;
            } else {
                ++nS;
            }
        }
        const int ptiempos = int(std::nearbyint(double(sumaA + sumaE) / (nA + nE)));
        const int ptiempacie = int(std::nearbyint(double(sumaA) / nA));
        e.resumenes << ResumenEsperado{QStringLiteral("bd_atencion_resumen"),
                                       resumenTiempos(columnasEvaluado(true), {nA, nE, nS, ptiempos, ptiempacie},
                                                      QStringLiteral("TMRR <= 715, TMRA <= 714, ERR <= 8"),
                                                      {"<= 715", "<= 714", "<= 8"}, {520.5, 95.25, 505, 90, 4, 3.5})};
        e.dat = QStringLiteral("atencion.dat");
        e.lineasSettpru = {{8, QStringLiteral("1")}};
        e.conteoGuardado = &MDIPRINCIPAL.CONTEOGUARDADOATENCION;
        return e;
    }
};

// ---------------------------------------------------------------------------------------------
// Multiple reactions: the series orders come from a seeded random source, so the script knows
// every stimulus.
class CasoReacciones : public CasoCorrida {
public:
    struct Item {
        QString result;
        qint32 pedido, contestado, tiempo;
        int codigo;
    };
    QList<qint32> orden; // the 36 evaluation stimuli
    QList<Item> items;
    QList<qint32> vistosEnsayo, vistosPrueba;
    bool receptor = false;

    QString nombre() const override { return QStringLiteral("reacciones"); }

    static int codigoDe(int mascara)
    {
        switch (mascara) {
        case 1: return 1;
        case 2: return 2;
        case 4: return 3;
        case 8: return 4;
        default: return 0;
        }
    }

    static QString clave(const ReaccionesLogica &l)
    {
        using namespace prueba;
        static const char *nombres[] = {"", "rectangulo_azul", "elipse_amarilla", "tono_agudo", "tono_grave",
                                        "rombo_rojo", "cruz_verde"};
        switch (l.ESTADO) {
        case INICIADO: return QStringLiteral("01_titulo");
        case PANTALLAINICIOENSAYO: return QStringLiteral("02_instrucciones_ensayo");
        case PANTALLARESULTADOFASEENSAYO: return QStringLiteral("07_resultados_ensayo");
        case PANTALLAINICIOPRUEBA: return QStringLiteral("08_instrucciones_evaluacion");
        case PANTALLAFINALPRUEBA: return QStringLiteral("09_fin_prueba");
        case ENENSAYO: break;
        default: return QString();
        }
        if (l.PINTARESTIMULO)
            return QString(); // the frame waits for the panel's "P"
        if (l.ESTADOESTIMULO == ENESTIMULO)
            return QStringLiteral("03_estimulo_") + QString::fromLatin1(nombres[l.NUM_ESTIMULO % 7]);
        if (l.ESTADOESTIMULO == ENMENSAJEESTIMULO) {
            if (l.NOACERTOENSAYO)
                return QStringLiteral("05_debe_responder");
            if (l.ACIERTO_)
                return QStringLiteral("04_bien");
            if (l.RESPUESTAERRONEA && l.NUM_ESTIMULO >= 5)
                return QStringLiteral("06_no_haciendo_nada");
        }
        return QString();
    }

    bool correr(const QString &carpeta = QString()) override
    {
        using namespace prueba;
        if (!c.preparar(settpru::Reacciones))
            return false;
        evaluadoDeCorrida();
        BAREMOS.RANGO_APROREACCION = QStringLiteral("(T.M.R.R <= 750 ms.),(T.M.R.A <= 740 ms.),(Errores <= 7)");
        BAREMOS.RESUMEN_RM_TMRR_RANGO = QStringLiteral("<= 750");
        BAREMOS.RESUMEN_RM_TMRA_RANGO = QStringLiteral("<= 740");
        BAREMOS.RESUMEN_RM_ERR_RANGO = QStringLiteral("<= 7");
        BAREMOS.RM_TMRR_MEDIA = 610.5;
        BAREMOS.RM_TMRR_ESTANDAR = 101.25;
        BAREMOS.RM_TMRA_MEDIA = 600;
        BAREMOS.RM_TMRA_ESTANDAR = 98;
        BAREMOS.RM_ERR_MEDIA = 3;
        BAREMOS.RM_ERR_ESTANDAR = 2.5;

        // Rows of the order table: trial 5, 9, 19; evaluation 19 again, then 2, 30, 14, 22, 7.
        const QList<int> filas = {5, 9, 19, 2, 30, 14, 22, 7};
        for (int f : filas)
            c.random.script.push_back(f - 1);
        for (int f : {19, 2, 30, 14, 22, 7})
            for (int slot = 0; slot < 6; ++slot)
                orden << reacciones::estimuloDeValor(reacciones::defaultDato[size_t(f - 1)][size_t(slot)]);

        // The evaluation's answers: mostly right at varying panel times; a wrong input, a missed
        // answer stimulus, a press on each no-go stimulus of the fourth series.
        QList<int> mascaras, tiempos;
        for (int i = 0; i < 36; ++i) {
            const qint32 e = orden[i];
            const int ms = 300 + (i * 37) % 400;
            int m = reacciones::mascaraEsperada(e);
            if (i == 3 || i == 25)
                m = m == 1 ? 2 : 1; // a wrong input (or a press on a no-go stimulus)
            if (i == 7 && e <= 4)
                m = 0; // missed
            if (i >= 18 && i < 24 && e >= 5)
                m = 8; // pressed on a no-go stimulus
            mascaras << m;
            tiempos << ms;
            if (m == 0)
                items << (e <= 4 ? Item{QStringLiteral("Sin Respuesta"), e, 0, 0, 5}
                                 : Item{QStringLiteral("Acierto Sin Respuesta"), e, 0, 0, 2});
            else if (e <= 4 && m == reacciones::mascaraEsperada(e))
                items << Item{QStringLiteral("Acierto"), e, codigoDe(m), ms, 1};
            else
                items << Item{QStringLiteral("Error"), e, codigoDe(m), ms, 3};
        }

        aCarpeta(carpeta, QStringLiteral("reacciones_"), QStringLiteral("reacciones"));
        bool fallaEnsayo = false, nogoEnsayo = false;
        int respondidos = 0;
        quint64 ultimoInicio = ~0ull;
        return c.correrPaso<TFormReacciones>(
            2, [](QWidget *o, PruebaEntorno e) { return new TFormReacciones(o, e); },
            [&](TFormReacciones *w) {
                ReaccionesLogica &l = *w->reacciones();
                receptor = MDIPRINCIPAL.REACCIONES_ == w && panelReceiver(PanelReceiver::Reacciones) == w;
                for (int vuelta = 0; vuelta < 400000; ++vuelta) {
                    if (!c.esperarEnlace())
                        return false;
                    if (l.cerrada())
                        return true;
                    capturas.tomar(w, clave(l));
                    if (pantallaDeFase(l.ESTADO)) {
                        if (!c.tocar(1, 0))
                            return false;
                        continue;
                    }
                    if (l.ESTADO == ENENSAYO && l.NOACERTOENSAYO && !l.PINTARESTIMULO) {
                        c.clock.advance(700); // the expected indicator is marked (it blinks every 600 ms)
                        capturas.tomar(w, QStringLiteral("05_debe_responder_intermitente"));
                        if (!c.esperarEnlace() || !c.tocar(reacciones::mascaraEsperada(l.NUM_ESTIMULO), 777))
                            return false;
                        continue;
                    }
                    // A stimulus on show (its frame painted on the panel's "P"): answer it once.
                    if (l.ESTADOESTIMULO == ENESTIMULO && !l.PINTARESTIMULO && l.MEMOMILISEGUNDOS1 != ultimoInicio) {
                        ultimoInicio = l.MEMOMILISEGUNDOS1;
                        if (l.ESTADO == ENENSAYO) {
                            vistosEnsayo << l.NUM_ESTIMULO;
                            int m = reacciones::mascaraEsperada(l.NUM_ESTIMULO);
                            if (!m && !nogoEnsayo) {
                                nogoEnsayo = true; // a press on the first no-go stimulus
                                m = prueba::MANOIZQ;
                            } else if (m && !fallaEnsayo) {
                                fallaEnsayo = true; // the first answer stimulus is missed
                                m = 0;
                            }
                            if (m && !c.tocar(m, 350))
                                return false;
                        } else {
                            vistosPrueba << l.NUM_ESTIMULO;
                            const int i = respondidos++;
                            if (i < mascaras.size() && mascaras[i] && !c.tocar(mascaras[i], tiempos[i]))
                                return false;
                        }
                        continue;
                    }
                    c.clock.advance(10);
                }
                return c.fallar(QStringLiteral("the test did not end"));
            });
    }

    // Items of each result code in the evaluation (1 hit, 2 hit without answer, 3 error, 5 none).
    int cuenta(int codigo) const
    {
        return int(std::count_if(items.begin(), items.end(), [codigo](const Item &i) { return i.codigo == codigo; }));
    }

    Esperado esperado() const override
    {
        Esperado e;
        e.consulta = QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, ESTPED, ESTCONTE, "
                                    "TIEMPO from bd_reaccion order by ITEM");
        qint64 sumaA = 0, sumaE = 0;
        for (int n = 0; n < items.size(); ++n) {
            const Item &i = items[n];
            e.filas << (columnasFila(n) << i.result << reacciones::nombreBD(i.pedido) << reacciones::nombreBD(i.contestado)
                                        << QString::number(i.tiempo));
            e.bytes += lineaDat({QString::number(i.codigo), QString::number(i.pedido), QString::number(i.contestado),
                                 QString::number(i.tiempo)});
            if (i.codigo == 1)
                sumaA += i.tiempo;
            else if (i.codigo == 3)
                sumaE += i.tiempo;
        }
        const int nA = cuenta(1), nAcs = cuenta(2), nE = cuenta(3), nS = items.size() - nA - nAcs - nE;
        const int ptiempos = int(std::nearbyint(double(sumaA + sumaE) / (nA + nE)));
        const int ptiempacie = int(std::nearbyint(double(sumaA) / nA));
        e.resumenes << ResumenEsperado{QStringLiteral("bd_reaccion_resumen"),
                                       resumenTiempos(columnasEvaluado(), {nA + nAcs, nE, nS, ptiempos, ptiempacie},
                                                      QStringLiteral("(T.M.R.R <= 750 ms.),(T.M.R.A <= 740 ms.),(Errores <= 7)"),
                                                      {"<= 750", "<= 740", "<= 7"}, {610.5, 101.25, 600, 98, 3, 2.5})};
        e.dat = QStringLiteral("reaccion.dat");
        e.lineasSettpru = {{10, QStringLiteral("1")}, {8, QStringLiteral("0")}};
        e.conteoGuardado = &MDIPRINCIPAL.CONTEOGUARDADOREACCIONES;
        return e;
    }
};

// ---------------------------------------------------------------------------------------------
// Braking: the pedal frames of a script of trials (hits with known release and brake times, a
// missed green, an anticipation, a wrong input, both pedals).
class CasoFrenado : public CasoCorrida {
public:
    // Trials: H hit, N accelerator never pressed, A released while green, W hand button in the
    // red, B both pedals in the red (no item, the trial runs again).
    const QString ensayo = QStringLiteral("HNHH");
    const QString plan = QStringLiteral("HNHAHWHBHHHHHH");
    QStringList textosEnsayo;

    QString nombre() const override { return QStringLiteral("frenado"); }

    static QString clave(const FrenadoLogica &l)
    {
        using namespace frenado;
        switch (l.ESTADO) {
        case prueba::INICIADO: return QStringLiteral("01_titulo");
        case prueba::PANTALLAINICIOENSAYO: return QStringLiteral("02_instrucciones_ensayo");
        case prueba::PANTALLARESULTADOFASEENSAYO: return QStringLiteral("07_resultados_ensayo");
        case prueba::PANTALLAINICIOPRUEBA: return QStringLiteral("08_instrucciones_evaluacion");
        case prueba::PANTALLAFINALPRUEBA: return QStringLiteral("09_fin_prueba");
        case prueba::ENENSAYO: break;
        default: return QString();
        }
        if (l.PINTARESTIMULO)
            return QString();
        if (l.ESTADOESTIMULO == ENESTIMULOVERDE)
            return QStringLiteral("03_bola_verde");
        if (l.ESTADOESTIMULO == ENESTIMULOROJO)
            return QStringLiteral("04_bola_roja");
        const QStringList t = l.retroalimentacion();
        if (t.value(0) == QLatin1String("Bien!"))
            return QStringLiteral("05_bien");
        if (t.value(1).startsWith(QLatin1String("Debe Responder con pedal derecho")))
            return QStringLiteral("06_debe_responder_pedal_derecho");
        return QString();
    }

    bool correr(const QString &carpeta = QString()) override
    {
        using namespace frenado;
        if (!c.preparar(settpru::Frenado))
            return false;
        evaluadoDeCorrida();
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 155; // another test of the exam saved before
        MDIPRINCIPAL.REPETIR_EXAMEN = 1;
        BAREMOS.RESUMEN_RF_TPR_RANGO = QStringLiteral("<= 798");
        BAREMOS.RANGO_APROFRENADO = QStringLiteral("(T.P.R <= 798 ms.)");
        BAREMOS.RF_TPR_MEDIA = 480.5;
        BAREMOS.RF_TPR_ESTANDAR = 90.25;

        aCarpeta(carpeta, QStringLiteral("frenado_"), QStringLiteral("frenado"));
        int intento = -1;       // attempt of the running phase (one per pause)
        bool enPausa = false;
        bool hecho = false;     // this attempt's scripted input was sent
        int aciertoN = 0;
        bool evaluacion = false;
        return c.correrPaso<TFormFrenado>(
            3, [](QWidget *o, PruebaEntorno e) { return new TFormFrenado(o, e); },
            [&](TFormFrenado *w) {
                FrenadoLogica &l = *w->frenado();
                for (int vuelta = 0; vuelta < 400000; ++vuelta) {
                    if (!c.esperarEnlace())
                        return false;
                    if (l.cerrada())
                        return true;
                    capturas.tomar(w, clave(l));
                    if (pantallaDeFase(l.ESTADO)) {
                        if (l.ESTADO == prueba::PANTALLARESULTADOFASEENSAYO)
                            textosEnsayo << l.control(QStringLiteral("Label_Resultados2A2")).texto
                                         << l.control(QStringLiteral("Label_Resultados2A3")).texto;
                        if (l.ESTADO == prueba::PANTALLAINICIOPRUEBA) {
                            evaluacion = true;
                            intento = -1;
                        }
                        if (!c.tocar(1, 0))
                            return false;
                        continue;
                    }
                    const QString &fase = evaluacion ? plan : ensayo;
                    const bool pausa = l.ESTADOESTIMULO == ENPAUSAESTIMULO;
                    if (pausa && !enPausa) {
                        ++intento;
                        hecho = false;
                    }
                    enPausa = pausa;
                    const QChar k = intento >= 0 && intento < fase.size() ? fase[intento] : QChar(u'H');
                    const bool pintado = !l.PINTARESTIMULO;
                    if (pausa && pintado && k != u'N' && c.emu.buttons() == 0 && !hecho) {
                        if (!c.presionar(PEDALDERECHO, 0)) // the accelerator, held
                            return false;
                        continue;
                    }
                    if (l.ESTADOESTIMULO == ENESTIMULOVERDE && pintado && k == u'A' && !hecho) {
                        hecho = true;
                        if (!c.soltar(100))
                            return false;
                        continue;
                    }
                    if (l.ESTADOESTIMULO == ENESTIMULOROJO && pintado && !hecho) {
                        hecho = true;
                        if (k == u'H') {
                            const int j = evaluacion ? aciertoN++ : 0;
                            const int parcial = evaluacion ? 250 + 7 * j : 300, total = evaluacion ? 420 + 11 * j : 470;
                            if (!c.soltar(parcial) || !c.presionar(PEDALIZQUIERDO, total) || !c.soltar(total + 60))
                                return false;
                        } else if (k == u'W') {
                            if (!c.presionar(PEDALDERECHO | 1, 200))
                                return false;
                        } else if (k == u'B') {
                            if (!c.presionar(PEDALDERECHO | PEDALIZQUIERDO, 150))
                                return false;
                        }
                        continue;
                    }
                    if (l.ESTADOESTIMULO == ENMENSAJEESTIMULO && c.emu.buttons() != 0 && hecho) {
                        if (!c.soltar(999))
                            return false;
                        continue;
                    }
                    c.clock.advance(10);
                }
                return c.fallar(QStringLiteral("the test did not end"));
            });
    }

    Esperado esperado() const override
    {
        Esperado e;
        e.consulta = QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, TIEMPOPARC, TIEMPOTOTA "
                                    "from bd_frenado order by ITEM");
        static const QHash<int, QString> texto{{1, "Acierto"}, {3, "Error"}, {4, "Anticipo"}, {5, "Sin Respuesta"}};
        // The items of the evaluation's trials (B leaves none); NEXAMEN is the exam's own number,
        // as its summary row.
        int hit = 0;
        qint64 sumaP = 0, sumaT = 0;
        for (QChar k : plan) {
            int codigo = 0, parcial = 0, total = 0;
            if (k == u'H') {
                codigo = 1;
                parcial = 250 + 7 * hit;
                total = 420 + 11 * hit;
                ++hit;
            } else if (k == u'N') {
                codigo = 5;
            } else if (k == u'A') {
                codigo = 4;
            } else if (k == u'W') {
                codigo = 3;
            } else {
                continue;
            }
            e.filas << (columnasFila(int(e.filas.size())) << texto.value(codigo) << QString::number(parcial)
                                                          << QString::number(total));
            e.bytes += lineaDat({QString::number(codigo), QString::number(parcial), QString::number(total)});
            sumaP += parcial;
            sumaT += total;
        }
        const qint64 ptot = sumaT / hit;
        QList<Columna> r = columnasEvaluado();
        r << columnaApellido() << columnaFecha() << Columna{QStringLiteral("TDETENCION"), QString::number(hit)}
          << Columna{QStringLiteral("TANTICIPOS"), QStringLiteral("1")} << Columna{QStringLiteral("TSINRESP"), QStringLiteral("1")}
          << Columna{QStringLiteral("PTIEMPOPAR"), QString::number(sumaP / hit)} // truncated
          << Columna{QStringLiteral("PTIEMPTOTA"), QString::number(ptot)}
          << Columna{QStringLiteral("VER_BAREMO"), QStringLiteral("2")}
          << Columna{QStringLiteral("RANGO_APRO"), QStringLiteral("(T.P.R <= 798 ms.)")}
          << Columna{QStringLiteral("TPR_RANGO"), QStringLiteral("<= 798")}
          << Columna{QStringLiteral("VALORT_TPR"), valorT(double(ptot), 480.5, 90.25)};
        e.resumenes << ResumenEsperado{QStringLiteral("bd_frenado_resumen"), r};
        e.dat = QStringLiteral("frenado.dat");
        e.lineasSettpru = {{12, QStringLiteral("1")}};
        e.numeroExamen = 155; // not the first test of the exam: no advance
        e.conteoGuardado = &MDIPRINCIPAL.CONTEOGUARDADOFRENADO;
        return e;
    }
};

// ---------------------------------------------------------------------------------------------
// The two-hand tests: knob frames (fine test, knob mode "A") or lever frames (coarse test, lever
// mode "B") at scripted moments, over the whole run lengths (30 s + 50 s, 30 s + 90 s) on the
// window's fake clock. The roads are straight test roads (edges 234 and 344); the pictures are
// drawn from the tables.
class CasoBimanual : public CasoCorrida {
public:
    struct Evento {
        int ms, izq, der;
    };
    explicit CasoBimanual(bool gruesa) : gruesa(gruesa) {}
    const bool gruesa;
    const int prueba = gruesa ? settpru::BimanualGruesa : settpru::BimanualFina;
    const qint32 largo = gruesa ? 90000 : 50000;
    const QString tabla = gruesa ? QStringLiteral("bd_bimanualgruesa") : QStringLiteral("bd_bimanual");
    QStringList erroresEnsayo;
    qint32 ultimoMs = -1;

    QString nombre() const override { return gruesa ? QStringLiteral("bimanualgruesa") : QStringLiteral("bimanual"); }

    bool correr(const QString &carpeta = QString()) override
    {
        using namespace bimanual;
        QLocale::setDefault(QLocale::c());
        if (!c.preparar(prueba))
            return false;
        evaluadoDeCorrida();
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

        aCarpeta(carpeta, nombre() + u'_', QString());
        int siguiente = 0;
        auto crear = [this](QWidget *o, PruebaEntorno e) -> TFormBimanualComun * {
            if (gruesa)
                return new TFormBimanualGruesa(o, e, conCaminosRectos(parametrosGruesa()));
            return new TFormBimanual(o, e, conCaminosRectos(parametrosFina()));
        };
        return c.correrPaso<TFormBimanualComun>(gruesa ? 5 : 4, crear, [&](TFormBimanualComun *w) {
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
                    const QList<Evento> &fase = l.ESTADO == prueba::ENENSAYO ? ensayo : evaluacion;
                    if (siguiente >= fase.size())
                        break;
                    const Evento &e = fase[siguiente];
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
    }

    static QString texto(double v) { return QLocale::c().toString(v, 'g', 15); }

    Esperado esperado() const override
    {
        Esperado e;
        const qint32 d = ultimoMs - (largo - 1000); // the right period still open at the end
        const QString fin = QString::number(largo - 1000), abierto = QString::number(d);
        e.consulta = QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, IZQINICIO, IZQLAPSO, DERINICIO, "
                                    "DERLAPSO, CONJINICIO, CONJLAPSO from ")
            + tabla + QStringLiteral(" order by ITEM");
        e.filas = {columnasFila(0) << "1000" << "380" << "5000" << "600" << "5000" << "200",
                   columnasFila(1) << "5000" << "200" << fin << abierto << "0" << "0"};
        const qint32 ttotal = 580 + 600 + d;
        QList<Columna> r = columnasEvaluado();
        r << Columna{"SIZQ", "2"} << Columna{"SDER", "2"} << Columna{"SCONJUNT", "1"} << Columna{"STOTAL", "4"}
          << Columna{"TIZQ", "580"} << Columna{"TDER", QString::number(600 + d)} << Columna{"TCONJUNT", "200"}
          << Columna{"TTOTAL", QString::number(ttotal)} << Columna{"PIZQ", texto(58000.0 / largo)}
          << Columna{"PDER", texto(double((600 + d) * 100) / largo)} << Columna{"PCONJUNT", texto(20000.0 / largo)}
          << Columna{"RANGO_APRO", "(Salidas <= 9),(T.T.E <= 3068)"} << Columna{"TTE_RANGO", "<= 3068"}
          << Columna{"ERR_RANGO", "<= 9"} << Columna{"VALORT_TTE", valorT(ttotal, 2000, 500)} << Columna{"VALORT_ERR", "45"};
        e.resumenes << ResumenEsperado{tabla + QStringLiteral("_resumen"), r};
        e.resumenes << ResumenEsperado{tabla + QStringLiteral("_zuq_resumen"),
                                       {{"SIZQ", "2"}, {"SDER", "3"}, {"SCONJUNT", "1"}, {"STOTAL", "5"},
                                        {"TDER", QString::number(605 + d)}, {"RANGO_APRO", " "}, {"VALORT_TTE", ""},
                                        {"VALORT_ERR", ""}, {"TTE_RANGO", ""}}};
        for (const QStringList &p : QList<QStringList>{{"1", "1000", "380"}, {"3", "5000", "200"}, {"1", "5000", "200"},
                                                       {"2", "5000", "600"}, {"2", fin, abierto}})
            e.bytes += lineaDat(p + QStringList{QString::number(largo)});
        e.dat = tabla.mid(3) + QStringLiteral(".dat");
        e.lineasSettpru = {{settpru::lineaHecha(prueba), QStringLiteral("1")}};
        e.modoPanel = gruesa ? QStringLiteral("B") : QStringLiteral("A");
        return e;
    }
};

// ---------------------------------------------------------------------------------------------
// Speed perception at 120 display frames a second: the panel emulator streams "P" after "FY"
// while presses and knob frames arrive.
class CasoPercepcion : public CasoBateria {
public:
    CorridaPercepcion c;

    QString nombre() const override { return QStringLiteral("percepcion"); }
    QString error() const override { return c.error; }
    const QStringList &comandos() const override { return c.comandos; }
    const TempProgramDir &dir() const override { return c.dir; }
    QString pantallas() override { return c.capturas.pantallas.resultado(); }

    bool correr(const QString &carpeta = QString()) override
    {
        QLocale::setDefault(QLocale::c());
        if (!c.preparar(settpru::Percepcion))
            return false;
        evaluadoDeCorrida();
        BAREMOS.RESUMEN_PV_TMD_RANGO = QStringLiteral("<= 400");
        BAREMOS.RANGO_APROPERCEPCION = QStringLiteral("(T.M.D <= 400 ms.)");
        BAREMOS.PV_TMD_MEDIA = 180.5;
        BAREMOS.PV_TMD_ESTANDAR = 60.25;

        // Practice: a run without a press, an anticipation, then four hits. Evaluation: a run
        // without a press, hits, an anticipation.
        c.plan = {0, 100, 290, 200, 290, 200, /* evaluation */ 0, 290, 200, 290, 200, 150, 290, 200};
        c.fps = 120;
        c.capturas.carpeta = carpeta;
        c.capturas.prefijo = QStringLiteral("percepcion_");
        c.capturas.pantallas.prueba = QStringLiteral("percepcion");
        // The moving disc's place on a look depends on the real frame stream.
        c.capturas.pantallas.sinReferencia = {QStringLiteral("03_vehiculo_en_movimiento"),
                                              QStringLiteral("09_evaluacion_en_movimiento")};
        return c.correr();
    }

    Esperado esperado() const override
    {
        // result, direction, speed, code, hidden, visible, response, delta, delta c.
        const QList<QStringList> items = {
            {"Sin Respuesta", "Izquierda", "16.00", "5", "1250", "3625", "0", "0", "0"},
            {"Acierto", "Izquierda", "16.00", "1", "1250", "3625", QString::number(4833 - 3625), "42", "0.672"},
            {"Acierto", "Izquierda", "23.00", "1", "869", "2521", QString::number(3333 - 2521), "57", "1.311"},
            {"Acierto", "Izquierda", "16.00", "1", "1250", "3625", "1208", "42", "0.672"},
            {"Acierto", "Derecha", "23.00", "1", "869", "2521", "812", "57", "1.311"},
            {"Anticipo", "Derecha", "16.00", "4", "1250", "3625", "0", "0", "0"},
            {"Acierto", "Derecha", "16.00", "1", "1250", "3625", "1208", "42", "0.672"},
            {"Acierto", "Derecha", "23.00", "1", "869", "2521", "812", "57", "1.311"},
        };
        Esperado e;
        e.consulta = QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, SENTIDO, VELOCIDAD, "
                                    "OCULTO, VISIBLE, RESPUESMS, DELTAMS, DELTAC from bd_percepcion order by ITEM");
        for (int n = 0; n < items.size(); ++n) {
            const QStringList &i = items[n];
            // NEXAMEN holds the reference number; NREFERENCIA is not written.
            e.filas << (columnasFila(n, QStringLiteral("4711"), NULO) << i[0] << i[1] << i[2] << i[4] << i[5] << i[6] << i[7]
                                                                      << i[8]);
            e.bytes += lineaDat({i[3], i[7], i[2], i[4], i[5], i[6], i[7]});
        }
        QList<Columna> r = columnasEvaluado();
        r << columnaFecha() << Columna{"TACIERTOS", "6"} << Columna{"TANTICIPOS", "1"} << Columna{"TSINRESP", "1"}
          << Columna{"TDESVPROM", "50"} // (3 * 42 + 3 * 57) / 6 = 49.5, to even
          << Columna{"DISTPROMDE", "0.9915"} << Columna{"PORCENPROM", NULO} << Columna{"VER_BAREMO", "2"}
          << Columna{"RANGO_APRO", "(T.M.D <= 400 ms.)"} << Columna{"TMD_RANGO", "<= 400"}
          << Columna{"VALORT_TMD", valorT(50, 180.5, 60.25)};
        e.resumenes << ResumenEsperado{QStringLiteral("bd_percepcion_resumen"), r};
        e.dat = QStringLiteral("percepcion.dat");
        e.lineasSettpru = {{18, QStringLiteral("1")}};
        e.conteoGuardado = &MDIPRINCIPAL.CONTEOGUARDADOPERCEPCION;
        return e;
    }
};

// The six runs, in the sequencer's order.
inline std::unique_ptr<CasoBateria> casoBateria(int i)
{
    switch (i) {
    case 0: return std::make_unique<CasoAtencion>();
    case 1: return std::make_unique<CasoReacciones>();
    case 2: return std::make_unique<CasoFrenado>();
    case 3: return std::make_unique<CasoBimanual>(false);
    case 4: return std::make_unique<CasoBimanual>(true);
    case 5: return std::make_unique<CasoPercepcion>();
    default: return nullptr;
    }
}
inline constexpr int CASOSBATERIA = 6;

} // namespace klov::testing
